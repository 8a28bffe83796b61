/*
 * Tests check the talk test menu, which browses the General, level, worker and glober talk topics,
 * plays each line through the mayor or worker person and asks for level signs through a
 * replaceable callback. SetUp fills the global talk manager from in-memory texts, sets up both
 * persons, sets level 5 and points the sign callback at a recorder; TearDown closes the menu and
 * resets these shared globals. The tests drive the menu through OnCommand ids and read its state
 * back from its getters, the GUI controls and the sprite list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameStateFixture.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TalkTestMenu.h"

namespace {

// Sign topics between and around the browsable ones; "Many" has twelve lines.
const char kGeneral[] =
    "[Intro]\ntext1=sign\n"
    "[First]\ntext1=f1\ntext2=f2\n"
    "[Pass]\ntext1=sign\n[Fail]\ntext1=sign\n[Gift]\ntext1=sign\n[Rate]\ntext1=sign\n[IntroWinner]\ntext1=s\n"
    "[PassWinner]\ntext1=s\n[PassEndless]\ntext1=s\n[LevelPerfect]\ntext1=s\n[EndCampaign]\ntext1=s\n"
    "[Expert]\ntext1=s\n"
    "[Single]\ntext1=only\n"
    "[Many]\ntext1=m1\ntext2=m2\ntext3=m3\ntext4=m4\ntext5=m5\ntext6=m6\ntext7=m7\ntext8=m8\ntext9=m9\n"
    "text10=m10\ntext11=m11\ntext12=m12\n"
    "[Rate]\ntext1=sign again\n";
// The same text is used for both the Worker and Level groups.
const char kWorker[] = "[Worker_Hint]\ntext1=w1\n";

std::vector<int> g_signsShown;
// Keeps each requested sign kind in call order.
bool RecordSign(int kind) {
  g_signsShown.push_back(kind);
  return false;
}

struct TalkTestMenuTest : GameStateFixture {
  CZekGuiMgr gui;

  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    ASSERT_TRUE(gui.Init(nullptr, nullptr));
    // The talk manager is global and shared with other tests, so it is emptied before these groups
    // are added.
    g_TalkMgr.Term();
    AddGroup("General", kGeneral);
    AddGroup("Worker", kWorker);
    AddGroup("Level", kWorker);
    ASSERT_TRUE(g_Mayor.Init(1, true));
    ASSERT_TRUE(g_Worker.Init(11, true));
    g_nGameMode = 0;
    g_nCurrentLevel = 5;
    g_signsShown.clear();
    // Sign requests go to the recorder instead of the real display.
    g_pTalkTestShowSign = &RecordSign;
  }
  void TearDown() override {
    g_TalkTestMenu.Close();
    g_Mayor.Term();
    g_Worker.Term();
    g_TalkMgr.Term();
    gui.RemoveAll();
    // Puts back the level that SetUp set to 5.
    g_nCurrentLevel = 1;
    GameStateFixture::TearDown();
  }
  static void AddGroup(const char* name, const char* text) {
    CZekInfo info;
    // Groups are built from parsed in-memory text through AddGroup instead of from archive files.
    ASSERT_TRUE(info.Load(text, static_cast<int32_t>(std::strlen(text))));
    ASSERT_TRUE(g_TalkMgr.AddGroup(name, info));
  }
  static std::string Said(const CPerson& p) { return p.IsTalking() ? p.GetLine().GetText() : "<silent>"; }
  static std::string Topic() {
    CTalkGroup* group = g_TalkMgr.FindGroup("General");
    const int t = g_TalkTestMenu.GetTopicIndex();
    // A negative topic index means no topic is selected; otherwise it indexes the General group's
    // topics.
    return t >= 0 ? group->m_topics[t].m_szName : "<none>";
  }
  std::vector<int32_t> ButtonIds() {
    std::vector<int32_t> ids;
    for (int32_t id = kTalkTestCmdClose; id <= kTalkTestCmdRate; ++id)
      if (gui.FindControl(id)) ids.push_back(id);
    return ids;
  }
};

TEST_F(TalkTestMenuTest, PagesShowTheirButtonsInOneColumn) {
  for (const char* name :
       {"GAME_TALKTEST_BUTTONS_CLOSE", "GAME_TALKTEST_BUTTONS_MAYORDIALOGS", "GAME_TALKTEST_BUTTONS_GENERALBUBBLES",
        "GAME_TALKTEST_BUTTONS_LEVELBUBBLES", "GAME_TALKTEST_BUTTONS_WORKERBUBBLES", "GAME_TALKTEST_BUTTONS_FIRST",
        "GAME_TALKTEST_BUTTONS_LAST", "GAME_TALKTEST_BUTTONS_NEXT", "GAME_TALKTEST_BUTTONS_PREV",
        "GAME_TALKTEST_BUTTONS_JUMPAHEAD", "GAME_TALKTEST_BUTTONS_JUMPBACK", "GAME_TALKTEST_BUTTONS_INTRO",
        "GAME_TALKTEST_BUTTONS_PASS", "GAME_TALKTEST_BUTTONS_FAIL", "GAME_TALKTEST_BUTTONS_GIFT",
        "GAME_TALKTEST_BUTTONS_RATE"})
    MakeSet(name, {1, 2, 3, 4}, 120, 30);
  MakeSet("GAME_TALKTEST_MENU", {1}, 280, 460);

  ASSERT_TRUE(g_TalkTestMenu.Open(1, kTalkTestMenuPlayX, kTalkTestMenuPlayY, &gui));
  EXPECT_TRUE(g_TalkTestMenu.IsOpen());
  EXPECT_STREQ(g_TalkTestMenu.GetTitle(), "Talk Test:\nMain Menu");
  ASSERT_NE(list.FindSpriteById(kTalkTestMenuSpriteId), nullptr);
  // The main menu shows close plus the four page buttons 8803 to 8806.
  EXPECT_EQ(ButtonIds(), (std::vector<int32_t>{8801, 8803, 8804, 8805, 8806}));
  // One column 40 pixels apart, the close button last; all inside the play area above the bar.
  const int32_t order[] = {8803, 8804, 8805, 8806, 8801};
  for (int i = 0; i < 5; ++i) {
    CZekSprite* button = list.FindSpriteById(order[i]);
    ASSERT_NE(button, nullptr) << order[i];
    EXPECT_EQ(button->m_x, kTalkTestMenuPlayX);
    EXPECT_EQ(button->m_y, kTalkTestMenuPlayY + kTalkTestFirstButtonDy + 40 * i);
  }

  struct Row {
    int32_t command;
    int page;
    const char* title;
    std::vector<int32_t> buttons;
    int spacing;
  } rows[] = {
      {8803, 2, "Talk Test:\nMayor Dialogs", {8801, 8814, 8815, 8816, 8817, 8818}, 38},
      {8804, 3, "Talk Test:\nGeneral Mayor Bubbles", {8801, 8808, 8809, 8810, 8811, 8812, 8813}, 38},
      {8805, 4, "Talk Test:\nLevel 5 Mayor Bubbles", {8801, 8808, 8809, 8810, 8811, 8812, 8813}, 38},
      {8806, 5, "Talk Test:\nWorker Bubbles", {8801, 8808, 8809, 8810, 8811, 8812, 8813}, 38},
      {8807, 6, "Talk Test:\nGlober Bubbles", {8801, 8808, 8809, 8810, 8811, 8812, 8813}, 38},
  };
  for (const Row& r : rows) {
    // Page commands are accepted from any page: 8807 works although no page shown here has that
    // button.
    ASSERT_TRUE(g_TalkTestMenu.OnCommand(r.command)) << r.command;
    EXPECT_EQ(g_TalkTestMenu.GetPage(), r.page);
    EXPECT_STREQ(g_TalkTestMenu.GetTitle(), r.title);
    EXPECT_EQ(ButtonIds(), r.buttons) << r.page;
    // Removed sprites of the page just left are purged so the lookup finds the new page's close
    // button.
    list.PurgeRemoved();
    CZekSprite* close = list.FindSpriteById(kTalkTestCmdClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->m_y,
              kTalkTestMenuPlayY + kTalkTestFirstButtonDy + r.spacing * (static_cast<int>(r.buttons.size()) - 1));
    // Even on the longest page, the close button must end inside the play area.
    EXPECT_LE(gui.FindControl(kTalkTestCmdClose)->m_rect.bottom, 650);
  }
  // On a tutorial level the gift and rating signs are left out.
  g_nCurrentLevel = 2;
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8803));
  // On level 2 only three sign buttons are left on the mayor dialog page.
  EXPECT_EQ(ButtonIds(), (std::vector<int32_t>{8801, 8814, 8815, 8816}));
  // 8802 and an unknown id are not handled and return false.
  EXPECT_FALSE(g_TalkTestMenu.OnCommand(8802));
  EXPECT_FALSE(g_TalkTestMenu.OnCommand(42032));
}

TEST_F(TalkTestMenuTest, BrowsingCrossesTopicsAndSkipsSignTopics) {
  ASSERT_TRUE(g_TalkTestMenu.Open(1, kTalkTestMenuPlayX, kTalkTestMenuPlayY, &gui));
  // 8810 is next, 8811 previous, 8812 ten ahead, 8813 ten back, 8808 first and 8809 last; each
  // step is checked for topic, item and spoken line.
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8804));
  struct Step {
    int32_t command;
    const char* topic;
    int item;
    const char* said;
  } steps[] = {
      {0, "First", 0, "f1"},     // the page plays its first topic
      {8810, "First", 1, "f2"},  {8810, "Single", 0, "only"},  {8810, "Many", 0, "m1"},
      {8811, "Single", 0, "only"}, {8811, "First", 1, "f2"},  {8811, "First", 0, "f1"},
      {8811, "First", 0, "f1"},  // nothing before the first line
      {8812, "Many", 7, "m8"},   // ten steps: f2, only, m1..m8
      {8812, "Many", 11, "m12"}, // fewer than ten left
      {8810, "Many", 11, "m12"}, {8813, "Many", 1, "m2"},     {8808, "First", 0, "f1"},
      {8809, "Many", 11, "m12"},
  };
  for (const Step& s : steps) {
    if (s.command) { ASSERT_TRUE(g_TalkTestMenu.OnCommand(s.command)) << s.command; }
    EXPECT_EQ(Topic(), s.topic) << s.command;
    EXPECT_EQ(g_TalkTestMenu.GetItemIndex(), s.item) << s.command;
    EXPECT_EQ(Said(g_Mayor), s.said) << s.command;
    // The mayor stays held throughout browsing.
    EXPECT_TRUE(g_Mayor.IsHeld());
  }
  // The number is the topic's index in the group counting the sign topics, so Many is 13.
  EXPECT_STREQ(g_TalkTestMenu.GetPageText(), "Topic 13:\nMany\nItem Index: 11");
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8808));
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8810));
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8810));
  // From First, two steps reach Single, whose one-line page shows no item index.
  EXPECT_STREQ(g_TalkTestMenu.GetPageText(), "Topic 12:\nSingle");

  // The worker's page speaks through the worker.
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8806));
  EXPECT_EQ(Said(g_Worker), "w1");
  // The sign buttons ask the level-sign manager for kinds 1, 3, 2, 4 and 5.
  for (int32_t command = 8814; command <= 8818; ++command) ASSERT_TRUE(g_TalkTestMenu.OnCommand(command));
  EXPECT_EQ(g_signsShown, (std::vector<int>{1, 3, 2, 4, 5}));

  // Closing dismisses the speech.
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8801));
  EXPECT_FALSE(g_TalkTestMenu.IsOpen());
  // Closing ends speech for both persons, removes all buttons and the menu sprite, and later
  // commands are refused.
  EXPECT_FALSE(g_Worker.IsTalking());
  EXPECT_FALSE(g_Mayor.IsTalking());
  EXPECT_FALSE(g_TalkTestMenu.OnCommand(8810));
  EXPECT_TRUE(ButtonIds().empty());
  EXPECT_EQ(list.FindSpriteById(kTalkTestMenuSpriteId), nullptr);
}

TEST_F(TalkTestMenuTest, SignTopicsAreTheLevelSignsNames) {
  for (const char* name : {"Intro", "IntroWinner", "Pass", "PassWinner", "PassEndless", "Fail", "Gift", "Rate",
                           "LevelPerfect", "EndCampaign", "Expert", "intro"})
    EXPECT_TRUE(CTalkTestMenu::IsSignTopic(name)) << name;
  for (const char* name : {"EndlessIntro", "First", "", "Worker_Hint"})
    EXPECT_FALSE(CTalkTestMenu::IsSignTopic(name)) << name;
  EXPECT_FALSE(CTalkTestMenu::IsSignTopic(nullptr));
}

TEST_F(TalkTestMenuTest, ReloadReadsTheTalksAgainAndReplaysTheLine) {
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {"TALKS/GENERAL.ZIF", "[X]\ntext1=x\n[A]\ntext1=a1\ntext2=a2\n"},
           {"TALKS/WORKER.ZIF", "[W]\ntext1=w\n"},
           {"TALKS/GLOBER.ZIF", "[G]\ntext1=g\n"},
           {"TALKS/LEVELS/LEVEL5.ZIF", "[L]\ntext1=l\n"},
           {"TALKS/HOODS/HOOD2.ZIF", "[H]\ntext1=h\n"},
           {"TALKS/PEOPLE/PERSON3.ZIF", "[P]\ntext1=p\n"}})
    Write(path, fixtures::Bytes(text.begin(), text.end()));
  OpenArchive();
  ASSERT_TRUE(g_TalkTestMenu.Open(3, kTalkTestMenuPlayX, kTalkTestMenuPlayY, &gui));
  // Open plays the first browsable topic of the groups SetUp added, not of the files just written.
  EXPECT_EQ(Said(g_Mayor), "f1");
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8810));
  // The arguments pick LEVEL5, HOOD2 and PERSON3, and all six files load.
  ASSERT_TRUE(g_TalkTestMenu.Reload(5, 2, 3));
  EXPECT_EQ(g_TalkMgr.GetGroupCount(), 6);
  // Topic 1 of the new file has two lines: the browse position is kept and played again.
  EXPECT_EQ(Said(g_Mayor), "a2");
  EXPECT_STREQ(g_TalkTestMenu.GetPageText(), "Topic 1:\nA\nItem Index: 1");
  // A position the new files no longer hold starts again at the first topic.
  ASSERT_TRUE(g_TalkTestMenu.OnCommand(8809));
  Write("TALKS/GENERAL.ZIF", fixtures::Bytes{'[', 'B', ']', '\n', 't', 'e', 'x', 't', '1', '=', 'b', '\n'});
  // The archive is reopened so the rewritten general file is read.
  archive.Close();
  OpenArchive();
  ASSERT_TRUE(g_TalkTestMenu.Reload(5, 2, 3));
  // The new file has only topic B, so the saved position is gone and browsing starts again at the
  // first topic.
  EXPECT_EQ(Said(g_Mayor), "b");
}

}  // namespace
