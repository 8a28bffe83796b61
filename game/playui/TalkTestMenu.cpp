/*
 * Runs a paged developer menu that plays chosen talk lines through the mayor or the worker. Open
 * places a menu sprite and hands off to ShowPage, which rebuilds the page's buttons and either
 * starts browsing the page's talk group or just redraws. Button commands come back through
 * OnCommand, which moves a (topic, line) cursor with First, Last and Step; PlayCurrent then speaks
 * that line and redraws the title and page text onto the sprite's own frame. Every cursor move
 * looks the page's group up again by name, and the cursor is -1/-1 while no browsable topic
 * exists.
 */
#include "game/playui/TalkTestMenu.h"

#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TalkMgr.h"

// The one menu instance; all its state lives in members, so only one menu can be open at a time.
CTalkTestMenu g_TalkTestMenu;

namespace {

// The sign buttons show the level sign of their kind at once.
bool ShowLevelSignNow(int kind) { return g_LevelSignMgr.ShowSign(kind, 0); }

constexpr int kPageCount = 6;
constexpr int kMaxButtons = 8;
constexpr uint32_t kButtonFlags = 0x280;
constexpr int32_t kTitleFontSize = 14 * 64;
constexpr int32_t kTextFontSize = 12 * 64;
constexpr int32_t kMenuTextFlags = 2048;  // centred, wrapped, clipped

struct PageDef {
  const char* title;
  const char* group;  // null: a page of buttons only
  int32_t spacing;
  int32_t buttons[kMaxButtons];  // 0 ends the list
};

// Indexed by page - 1. Pages 1 and 2 list their own buttons, while pages 3..6 name a talk group
// and all use kBrowseButtons, so their empty button lists are not read. Page 4's title is replaced
// in UpdateTexts by one that carries the current level.
const PageDef kPages[kPageCount] = {
    {"Talk Test:\nMain Menu", nullptr, 40,
     {kTalkTestCmdMayorDialogs, kTalkTestCmdGeneralBubbles, kTalkTestCmdLevelBubbles, kTalkTestCmdWorkerBubbles,
      kTalkTestCmdClose}},
    {"Talk Test:\nMayor Dialogs", nullptr, 38,
     {kTalkTestCmdIntro, kTalkTestCmdPass, kTalkTestCmdFail, kTalkTestCmdGift, kTalkTestCmdRate, kTalkTestCmdClose}},
    {"Talk Test:\nGeneral Mayor Bubbles", "General", 38, {}},
    {"Talk Test:\nLevel %i Mayor Bubbles", "Level", 38, {}},
    {"Talk Test:\nWorker Bubbles", "Worker", 38, {}},
    {"Talk Test:\nGlober Bubbles", "Glober", 38, {}},
};

// Seven browse buttons, which fit the eight slots of m_buttons.
const int32_t kBrowseButtons[] = {kTalkTestCmdFirst,    kTalkTestCmdLast,     kTalkTestCmdPrev, kTalkTestCmdNext,
                                  kTalkTestCmdJumpBack, kTalkTestCmdJumpAhead, kTalkTestCmdClose};

struct ButtonImage {
  int32_t command;
  const char* imageSet;
};
const ButtonImage kButtonImages[] = {
    {kTalkTestCmdClose, "GAME_TALKTEST_BUTTONS_CLOSE"},
    {kTalkTestCmdMayorDialogs, "GAME_TALKTEST_BUTTONS_MAYORDIALOGS"},
    {kTalkTestCmdGeneralBubbles, "GAME_TALKTEST_BUTTONS_GENERALBUBBLES"},
    {kTalkTestCmdLevelBubbles, "GAME_TALKTEST_BUTTONS_LEVELBUBBLES"},
    {kTalkTestCmdWorkerBubbles, "GAME_TALKTEST_BUTTONS_WORKERBUBBLES"},
    {kTalkTestCmdFirst, "GAME_TALKTEST_BUTTONS_FIRST"},
    {kTalkTestCmdLast, "GAME_TALKTEST_BUTTONS_LAST"},
    {kTalkTestCmdNext, "GAME_TALKTEST_BUTTONS_NEXT"},
    {kTalkTestCmdPrev, "GAME_TALKTEST_BUTTONS_PREV"},
    {kTalkTestCmdJumpAhead, "GAME_TALKTEST_BUTTONS_JUMPAHEAD"},
    {kTalkTestCmdJumpBack, "GAME_TALKTEST_BUTTONS_JUMPBACK"},
    {kTalkTestCmdIntro, "GAME_TALKTEST_BUTTONS_INTRO"},
    {kTalkTestCmdPass, "GAME_TALKTEST_BUTTONS_PASS"},
    {kTalkTestCmdFail, "GAME_TALKTEST_BUTTONS_FAIL"},
    {kTalkTestCmdGift, "GAME_TALKTEST_BUTTONS_GIFT"},
    {kTalkTestCmdRate, "GAME_TALKTEST_BUTTONS_RATE"},
};

// Linear search of kButtonImages; null for a command it lacks, such as kTalkTestCmdGloberBubbles.
const char* ButtonImageOf(int32_t command) {
  for (const ButtonImage& b : kButtonImages)
    if (b.command == command) return b.imageSet;
  return nullptr;
}

// Every topic a level sign shows.
const char* const kSignTopics[] = {"Intro", "IntroWinner", "Pass",        "PassWinner", "PassEndless", "Fail",
                                   "Gift",  "Rate",        "LevelPerfect", "EndCampaign", "Expert"};

// Sign kinds of the commands 8814..8818: goals, passed, failed, gift, rating.
const int kSignKinds[] = {1, 3, 2, 4, 5};

// The main scene, or null while it is missing or uninitialised. Callers then skip sprite and
// button work but still keep the menu's state.
CZekScene* ReadyScene() {
  CZekScene* scene = g_pMainScene;
  return scene && scene->m_initialised ? scene : nullptr;
}

}  // namespace

TalkTestShowSign g_pTalkTestShowSign = &ShowLevelSignNow;

// Case-insensitive match against kSignTopics; a null name is never a sign topic.
bool CTalkTestMenu::IsSignTopic(const char* topicName) {
  if (!topicName) return false;
  for (const char* sign : kSignTopics)
    if (CompareNoCase(sign, topicName) == 0) return true;
  return false;
}

bool CTalkTestMenu::Open(int page, int32_t x, int32_t y, CZekGuiMgr* gui) {
  if (page < 1 || page > kPageCount) return false;
  // Closing first removes the old buttons and menu sprite before new ones with the same ids are
  // made.
  if (m_bOpen) Close();
  m_bOpen = true;
  m_nX = x;
  m_nY = y;
  m_pGui = gui;
  if (CZekScene* scene = ReadyScene()) {
    // The menu sprite does nothing by itself; DrawMenu later finds it by kTalkTestMenuSpriteId and
    // gives it the text frame.
    if (CZekSprite* s = scene->m_pSpriteList
                            ? scene->m_pSpriteList->CreateSprite(kTalkTestMenuSpriteId, x, y, kTalkTestMenuDepth,
                                                                 "DoNothing", 0)
                            : nullptr)
      s->m_flags |= kSpriteNoCollide;
  }
  ShowPage(page);
  return true;
}

void CTalkTestMenu::Close() {
  if (!m_bOpen) return;
  g_Mayor.StopTalking();
  g_Worker.StopTalking();
  RemoveButtons();
  // The sprite goes before m_frame is released, because DrawMenu left the sprite pointing at
  // m_frame.
  RemoveSpritesById(kTalkTestMenuSpriteId, true);
  m_frame.Release();
  m_bOpen = false;
  m_nPage = 0;
  m_nTopic = m_nItem = -1;
  // Cleared only after RemoveButtons, which needs the GUI manager to remove the controls by id.
  m_pGui = nullptr;
  m_szTitle[0] = m_szPageText[0] = '\0';
}

bool CTalkTestMenu::OnCommand(int32_t command) {
  if (!m_bOpen) return false;
  switch (command) {
    case kTalkTestCmdClose:
      Close();
      return true;
    case kTalkTestCmdMayorDialogs:
    case kTalkTestCmdGeneralBubbles:
    case kTalkTestCmdLevelBubbles:
    case kTalkTestCmdWorkerBubbles:
    case kTalkTestCmdGloberBubbles:
      // Maps the command to its page: 8803 gives page 2, 8804 page 3, and so on up to 8807, which
      // gives page 6.
      ShowPage(command - kTalkTestCmdMayorDialogs + 2);
      return true;
    case kTalkTestCmdFirst:
      First();
      PlayCurrent();
      return true;
    case kTalkTestCmdLast:
      Last();
      PlayCurrent();
      return true;
    case kTalkTestCmdNext:
    case kTalkTestCmdPrev:
      Step(command == kTalkTestCmdNext ? 1 : -1);
      PlayCurrent();
      return true;
    case kTalkTestCmdJumpAhead:
    case kTalkTestCmdJumpBack:
      // Up to kTalkTestJumpSteps single steps; the loop stops early when Step fails at either end
      // of the group.
      for (int i = 0; i < kTalkTestJumpSteps && Step(command == kTalkTestCmdJumpAhead ? 1 : -1); ++i) {
      }
      PlayCurrent();
      return true;
    case kTalkTestCmdIntro:
    case kTalkTestCmdPass:
    case kTalkTestCmdFail:
    case kTalkTestCmdGift:
    case kTalkTestCmdRate:
      // Command 8814 gives index 0 and sign kind 1; command 8818 gives index 4 and sign kind 5.
      if (g_pTalkTestShowSign) g_pTalkTestShowSign(kSignKinds[command - kTalkTestCmdIntro]);
      return true;
    default:
      return false;
  }
}

bool CTalkTestMenu::Reload(int level, int hood, int person) {
  const bool loaded = g_TalkMgr.LoadTalks(level, hood, person);
  if (!m_bOpen) return loaded;
  // The group and topic are looked up again so the kept indices are checked against the talks just
  // loaded.
  CTalkGroup* group = PageGroup();
  CTalkTopic* topic = group ? group->GetTopic(m_nTopic) : nullptr;
  // If the old topic is gone or is now a sign topic, browsing restarts at the first browsable
  // topic. Otherwise the line index is clamped to the topic's last line, which is -1 for a topic
  // with no lines.
  if (!topic || IsSignTopic(topic->m_szName)) {
    First();
  } else if (m_nItem >= topic->m_nLineCount) {
    m_nItem = topic->m_nLineCount - 1;
  }
  PlayCurrent();
  return loaded;
}

void CTalkTestMenu::ShowPage(int page) {
  RemoveButtons();
  m_nPage = page;
  m_nTopic = m_nItem = -1;
  MakeButtons();
  // Only pages with a group (3..6) have a cursor to set; pages 1 and 2 just show their title.
  if (PageGroup()) {
    First();
    PlayCurrent();
  } else {
    UpdateTexts();
    DrawMenu();
  }
}

void CTalkTestMenu::MakeButtons() {
  const PageDef& def = kPages[m_nPage - 1];
  const int32_t* list = def.group ? kBrowseButtons : def.buttons;
  // A page's own list is read up to kMaxButtons entries or its first 0, whichever comes first.
  const int count = def.group ? static_cast<int>(sizeof(kBrowseButtons) / sizeof(kBrowseButtons[0])) : kMaxButtons;
  const bool tutorial = CLevelMgr::IsTutorialLevel();
  m_nButtons = 0;
  for (int i = 0; i < count && list[i] != 0; ++i) {
    const int32_t command = list[i];
    // The gift and rating signs are not shown on the tutorial levels.
    if (tutorial && (command == kTalkTestCmdGift || command == kTalkTestCmdRate)) continue;
    // Buttons are counted by m_nButtons rather than i, so a skipped button leaves no gap. For
    // example, on a browse page with spacing 38 the third button lies at m_nY - 35 + 2 * 38 = m_nY
    // + 41.
    const int32_t y = m_nY + kTalkTestFirstButtonDy + m_nButtons * def.spacing;
    // The command is recorded even when no control is made, so RemoveButtons may ask to remove ids
    // that were never added.
    m_buttons[m_nButtons++] = command;
    CZekScene* scene = ReadyScene();
    if (!m_pGui || !scene) continue;
    auto* button = new CZekGuiSpriteButton();
    // The control id is the command itself. Once AddControl succeeds, the GUI manager keeps the
    // button; if either call fails, it is deleted here.
    if (button->InitByName(command, m_nX, y, kTalkTestButtonDepth, command, scene, ButtonImageOf(command),
                           kButtonFlags) &&
        m_pGui->AddControl(button, true))
      continue;
    delete button;
  }
}

void CTalkTestMenu::RemoveButtons() {
  if (m_pGui)
    for (int i = 0; i < m_nButtons; ++i) m_pGui->RemoveControlById(m_buttons[i]);
  m_nButtons = 0;
}

CTalkGroup* CTalkTestMenu::PageGroup() const {
  if (m_nPage < 1 || m_nPage > kPageCount || !kPages[m_nPage - 1].group) return nullptr;
  return g_TalkMgr.FindGroup(kPages[m_nPage - 1].group);
}

// Page 5 (Worker) is spoken by the worker; every other page is spoken by the mayor.
CPerson& CTalkTestMenu::Speaker() const { return m_nPage == 5 ? g_Worker : g_Mayor; }

int CTalkTestMenu::NextTopic(int index, int step) const {
  CTalkGroup* group = PageGroup();
  if (!group) return -1;
  // Scans from index + step in the step's direction, skipping sign topics. For topics [Intro,
  // Hello, Pass, Bye], NextTopic(-1, 1) gives 1 and NextTopic(4, -1) gives 3.
  for (int i = index + step; i >= 0 && i < group->m_nTopicCount; i += step)
    if (!IsSignTopic(group->m_topics[i].m_szName)) return i;
  return -1;
}

void CTalkTestMenu::First() {
  m_nTopic = NextTopic(-1, 1);
  m_nItem = m_nTopic >= 0 ? 0 : -1;
}

void CTalkTestMenu::Last() {
  CTalkGroup* group = PageGroup();
  m_nTopic = group ? NextTopic(group->m_nTopicCount, -1) : -1;
  // Starting at the topic count makes the scan begin with the last topic; the cursor lands on that
  // topic's last line.
  m_nItem = m_nTopic >= 0 ? group->m_topics[m_nTopic].m_nLineCount - 1 : -1;
}

bool CTalkTestMenu::Step(int direction) {
  CTalkGroup* group = PageGroup();
  CTalkTopic* topic = group ? group->GetTopic(m_nTopic) : nullptr;
  if (!topic) return false;
  if (direction > 0 && m_nItem + 1 < topic->m_nLineCount) {
    ++m_nItem;
    return true;
  }
  if (direction < 0 && m_nItem > 0) {
    --m_nItem;
    return true;
  }
  const int next = NextTopic(m_nTopic, direction);
  // At either end the cursor is left unchanged and false is returned, which ends a jump.
  if (next < 0) return false;
  m_nTopic = next;
  m_nItem = direction > 0 ? 0 : group->m_topics[next].m_nLineCount - 1;
  return true;
}

void CTalkTestMenu::PlayCurrent() {
  CTalkGroup* group = PageGroup();
  CTalkTopic* topic = group ? group->GetTopic(m_nTopic) : nullptr;
  if (const CTalkLine* line = topic ? topic->GetLine(m_nItem) : nullptr) {
    CPerson& speaker = Speaker();
    // The speaker's running speech is stopped first, so the chosen line replaces it.
    speaker.StopTalking();
    speaker.SayItem(topic, line, 0, true);
  }
  // The texts are redrawn even when there is no line to play, so the page still shows its title.
  UpdateTexts();
  DrawMenu();
}

void CTalkTestMenu::UpdateTexts() {
  m_szTitle[0] = m_szPageText[0] = '\0';
  if (m_nPage < 1 || m_nPage > kPageCount) return;
  // The table title for page 4 carries a %i, which would be printed literally through "%s", so it
  // is formatted here with the current level.
  if (m_nPage == 4)
    std::snprintf(m_szTitle, sizeof(m_szTitle), "Talk Test:\nLevel %i Mayor Bubbles", g_nCurrentLevel);
  else
    std::snprintf(m_szTitle, sizeof(m_szTitle), "%s", kPages[m_nPage - 1].title);
  CTalkGroup* group = PageGroup();
  CTalkTopic* topic = group ? group->GetTopic(m_nTopic) : nullptr;
  if (!topic) return;
  // The line index is shown only for topics with more than one line. snprintf cuts longer text to
  // the buffer sizes.
  if (topic->m_nLineCount > 1)
    std::snprintf(m_szPageText, sizeof(m_szPageText), "Topic %i:\n%s\nItem Index: %i", m_nTopic, topic->m_szName,
                  m_nItem);
  else
    std::snprintf(m_szPageText, sizeof(m_szPageText), "Topic %i:\n%s", m_nTopic, topic->m_szName);
}

void CTalkTestMenu::DrawMenu() {
  CZekScene* scene = ReadyScene();
  CZekSprite* sprite = scene && scene->m_pSpriteList ? scene->m_pSpriteList->FindSpriteById(kTalkTestMenuSpriteId)
                                                     : nullptr;
  CZekImageSet* set = scene && scene->m_pImageSetMgr ? scene->m_pImageSetMgr->FindSet("GAME_TALKTEST_MENU") : nullptr;
  if (!sprite || !set) return;
  CZekFrameImage* source = set->GetFrame(set->GetLowest());
  if (!CopyFrameForText(&m_frame, source, scene)) return;
  // Clearing the image set makes the sprite show m_frame, which holds the drawn text, rather than
  // a frame of the set.
  sprite->m_pImageSet = nullptr;
  sprite->m_pFrameImage = &m_frame;
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "Primary");
  style.alpha = 255;
  style.flags = kMenuTextFlags;
  style.size = kTitleFontSize;
  // The title fills the band from y 8 to 56, and the page text the band from y 60 to 150, each
  // inset 10 pixels from the frame's sides.
  const RECT title{10, 8, m_frame.m_width - 10, 56};
  DrawTextStyled(&m_frame, m_szTitle, &title, &style, 0);
  style.size = kTextFontSize;
  const RECT text{10, 60, m_frame.m_width - 10, 150};
  DrawTextStyled(&m_frame, m_szPageText, &text, &style, 0);
}
