/*
 * Runs the career globe screen. Init makes a GUI manager, loads the agent's talks, wires
 * g_GlobeMap's callbacks to this state and builds the map, so that each shown group becomes level
 * buttons through OnGroupShown. Each Update advances the map's reveals first, then the talk phase
 * chosen at Init, then the hover popup, the agent and the GUI. RunPhase walks a short script per
 * phase of talk lines, reveals, selection and reminders, tracked by m_nStep and m_nMsInStep.
 * Commands select a level, start one (through the travel state when it has a path) or leave. Term
 * unwires the callbacks before freeing the manager, and the sprite logics at the end drive the
 * selection glow, the gift fade-in and the city-name card.
 */
#include "game/screens/GlobeState.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteFade.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/playui/TalkMgr.h"
#include "game/screens/GlobeMap.h"
#include "game/screens/ScreenTransition.h"
#include "game/screens/TravelState.h"
#include "platform/Win32Window.h"

namespace {

constexpr uint32_t kButtonFlags = 0x280;
constexpr uint32_t kDisabledFlags = 0x8 | 0x4;
constexpr int kButtonDepth = 10;
constexpr int kButtonY = 715;
constexpr int kMenuX = 512, kPlayX = 712, kTutorialX = 100, kPlayShift = 100;
constexpr int kTitleX = 169, kTitleY = 66, kTitleDepth = 1890;
constexpr int kGlowDepth = 20;
constexpr int kPopupDepth = 2550;
constexpr int kStatusX = 110, kStatusY = 185;
constexpr int kGiftDepth = 10;
constexpr int kAgentHood = 1;
constexpr int kFadeInMs = 750;
constexpr int kPhaseOneLines = 4;  // the line whose start flashes TUTORIAL

// The game clock as a signed 32-bit value, the form the logics store in their Time slots.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
void Post(DWORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }

void ShowCursorAgain() {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // ShowCursor returns the display counter and the cursor shows once it is non-negative; the loop
  // raises it until then, but stops after 64 calls.
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
}

void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
void Show(CZekSprite* s) { s->m_drawFlags &= ~kDrawHidden; }

// Fades a sprite in between the two times (transparency 255 to 0).
void FadeIn(CZekSprite* s, int32_t start, int32_t end, int32_t now) {
  // The alpha flag is set on every call so the interpolated value is always used when drawing.
  s->m_drawFlags |= kDrawAlpha;
  s->m_alpha = static_cast<uint8_t>(ClockInterpolate(start, end, 255, 0, now));
}

struct IntroStop {
  const char* kind;
  int number;
  int count;
};
// Stops 1..12.
constexpr IntroStop kIntroTopics[] = {{"AREA", 1, 3},  {"TRAIN", 1, 4}, {"AREA", 2, 3}, {"AREA", 3, 3},
                                      {"TRAIN", 2, 4}, {"AREA", 4, 3},  {"AREA", 5, 3}, {"TRAIN", 3, 4},
                                      {"AREA", 6, 3},  {"AREA", 7, 3},  {"TRAIN", 4, 4}, {"AREA", 8, 3}};

// Only stops 1..12 have topics; stop 0 (levels 1..3) and -1 give 0, so GetGlobeIntroTopic refuses
// them.
int IntroTopicCount(int stop) { return stop >= 1 && stop <= 12 ? kIntroTopics[stop - 1].count : 0; }

}  // namespace

void ShowGlobe() {
  g_nGameMode = 0;
  Post(kCmdChangeState, kStateGlobe);
}

int GlobeLevelStatus(int level) {
  const int status = g_CurrentUser.GetLevelStatus(level);
  // Any status outside 0..3 counts as 0, which disables the level's button and makes the glow
  // normal.
  return status >= 0 && status <= 3 ? status : 0;
}

int ChooseGlobeTalkPhase(bool globeFlag, int currentLevel, int currentStatus, int levelOneStatus, bool newLevelFlag) {
  if (currentStatus < 0 || currentStatus > 3) currentStatus = 0;
  if (levelOneStatus < 0 || levelOneStatus > 3) levelOneStatus = 0;
  // Level 1 with status at most 1 gives 1; otherwise a set globe flag gives 3, and without it a
  // status of 1 or more gives 4, else 2. E.g. flag off, level 12, status 2, no new-level flag: 4.
  int phase = globeFlag ? 3 : 2;
  if (currentLevel == 1 && levelOneStatus <= 1)
    phase = 1;
  else if (globeFlag) {
    if (currentStatus > 1) phase = 3;
  } else if (currentStatus >= 1) {
    phase = 4;
  }
  // A placed level (4..30) with the new-level flag always ends at phase 2, overriding the choices
  // above.
  if (GetGlobeLevelPlace(currentLevel) && newLevelFlag && currentLevel > 1) phase = 2;
  return phase;
}

bool GetGlobeIntroTopic(int stop, int index, char* out, int size) {
  if (!out || size <= 0 || index < 0 || index >= IntroTopicCount(stop)) return false;
  const IntroStop& row = kIntroTopics[stop - 1];
  // Stop 2, index 3 reads the row TRAIN, 1, 4 and gives "TYFRMAP_TRAIN_1_3"; index 4 is refused.
  std::snprintf(out, static_cast<size_t>(size), "TYFRMAP_%s_%i_%i", row.kind, row.number, index);
  return true;
}

void GetGlobeLevelButtonImage(int level, char* out, int size) {
  if (!out || size <= 0) return;
  // Level 4 gives "GLOBE_PROPERTIES_LEVEL01" and level 30 gives "GLOBE_PROPERTIES_LEVEL27".
  std::snprintf(out, static_cast<size_t>(size), "GLOBE_PROPERTIES_LEVEL%02i", level - 3);
}

CGlobeState::CGlobeState() : m_pGuiMgr(nullptr) { CGlobeState::Reset(); }

CGlobeState::~CGlobeState() {
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
  m_popupFrame.Release();
}

void CGlobeState::Reset() {
  m_nTime = 0;
  m_nPhase = 0;
  m_nStep = 0;
  m_nMsInStep = 0;
  m_nCounter = 0;
  m_Reminder.Reset();
  m_nHoverId = 0;
  m_nPopupBuilds = 0;
  // -1 means no popup frame has been chosen yet.
  m_nPopupLevelFrame = -1;
  m_nPopupStatusFrame = -1;
  m_nGiftCounter = 0;
  CGameState::Reset();
}

void CGlobeState::AddButton(DWORD command, int x, int y, const char* imageSet) {
  if (!m_pGuiMgr || !IsMainSceneReady()) return;
  auto* button = new CZekGuiSpriteButton();
  // The command doubles as the control id, so FindControl and Flash reach a button by its command;
  // a button that fails to initialise or to be added is deleted.
  if (!button->InitByName(static_cast<int32_t>(command), x, y, kButtonDepth, static_cast<int32_t>(command),
                          g_pMainScene, imageSet, kButtonFlags) ||
      !m_pGuiMgr->AddControl(button, true))
    delete button;
}

void CGlobeState::OnGroupShown(void* owner, const CGlobeGroup& group, bool withCue) {
  auto* self = static_cast<CGlobeState*>(owner);
  if (!self || !self->m_pGuiMgr) return;
  if (withCue) PlaySoundGlobeButtonAppear();
  for (int i = 0; i < group.levelCount; ++i) {
    const int level = group.levels[i];
    // Levels without a place are skipped, so levels 1..3 never get a button.
    if (!GetGlobeLevelPlace(level)) continue;
    char name[48];
    GetGlobeLevelButtonImage(level, name, sizeof(name));
    const DWORD command = kCmdGlobeLevelBase + static_cast<DWORD>(level);
    self->AddButton(command, group.x[i], group.y[i], name);
    if (CZekGuiCtrl* button = self->m_pGuiMgr->FindControl(static_cast<int32_t>(command))) {
      // The button is looked up again by its id so a level of status 0 is drawn disabled.
      if (GlobeLevelStatus(level) == 0) button->m_flags |= kDisabledFlags;
    }
  }
}

void CGlobeState::OnRevealDone(void* owner, const CGlobeStop& stop) {
  auto* self = static_cast<CGlobeState*>(owner);
  // Only for a new city: the first level of the just-revealed stop's first group is selected.
  if (!self || !g_bNewCity || stop.groupCount == 0 || stop.groups[0].levelCount == 0) return;
  self->SelectLevel(stop.groups[0].levels[0]);
}

void CGlobeState::CreateButtons() {
  // Play appears once level 3 reaches status 2; then Menu moves to 412 and Play sits at 612,
  // otherwise Menu stays at 512.
  const bool playShown = GlobeLevelStatus(3) >= 2;
  const int shift = playShown ? kPlayShift : 0;
  AddButton(kCmdGlobeMenu, kMenuX - shift, kButtonY, "GLOBE_BUTTONS_MENU");
  if (playShown) AddButton(kCmdGlobePlay, kPlayX - shift, kButtonY, "GLOBE_BUTTONS_PLAY");
  AddButton(kCmdGlobeTutorial, kTutorialX, kButtonY, "GLOBE_BUTTONS_TUTORIAL");
}

// Made once at Init: a redraw adds no control.
void CGlobeState::CreateGiftButtons() {
  for (int gift = 1; gift <= 8; ++gift) {
    // Gifts the user does not hold get no button.
    if (!g_CurrentUser.AllGifts[gift]) continue;
    const GlobePlace* place = GetGlobeGiftPlace(gift);
    char name[32];
    std::snprintf(name, sizeof(name), "GLOBE_GIFTS_GIFT%d", gift);
    AddButton(kCmdGlobeGiftBase + static_cast<DWORD>(gift), place->x, place->y, name);
  }
}

bool CGlobeState::Init(int id, DWORD a, DWORD b, DWORD c) {
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(before);
  if (!loaded) return false;
  g_nGameMode = 0;
  m_Reminder.Reset();
  m_nPhase = m_nStep = m_nMsInStep = m_nCounter = 0;
  // A manager from an earlier Init is freed before a new one replaces it.
  delete m_pGuiMgr;
  m_pGuiMgr = new CZekGuiMgr();
  m_pGuiMgr->Init(g_GameMgr.GetMainWindow(), nullptr);
  // The globe's own topics load before the level's file, so a missing level file keeps them.
  g_TalkMgr.LoadTalks(g_nCurrentLevel, kAgentHood, kPersonAgent);
  g_Mayor.Init(kPersonAgent, true);
  // Callbacks must be set before Build, because Build opens stops and only OnGroupShown turns
  // their groups into buttons; m_pGuiMgr must already exist for that.
  g_GlobeMap.SetCallbacks(this, &CGlobeState::OnGroupShown, &CGlobeState::OnRevealDone);
  g_GlobeMap.Build(g_nCurrentLevel, g_CurrentUser.GlobeSelectLevel != 0, g_bNewCity != 0);
  m_nPhase = ChooseGlobeTalkPhase(g_CurrentUser.GlobeSelectLevel != 0, g_nCurrentLevel,
                                  GlobeLevelStatus(g_nCurrentLevel), GlobeLevelStatus(1), g_bNewCity != 0);
  CreateButtons();
  CreateGiftButtons();
  PlayMusicTrack(kMusicTrack, kMusicFadeMs);
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList)
    if (CZekSprite* title = g_pMainScene->m_pSpriteList->CreateSprite(kGlobeTitleSpriteId, kTitleX, kTitleY,
                                                                      kTitleDepth, "DoNothing", 0))
      if (!title->SetImageSet("GLOBE_TITLE", 1)) title->m_flags |= kSpriteRemove;
  Draw(1);
  PlayScreenTransition(kTransitionMs);
  ShowCursorAgain();
  return true;
}

void CGlobeState::Term() {
  // Callbacks are cleared before the map is cleared and the manager freed, so later map calls
  // cannot reach this state.
  CGameState::Term();
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DeleteAll();
  g_TalkMgr.Term();
  g_GlobeMap.SetCallbacks(nullptr, nullptr, nullptr);
  g_GlobeMap.Clear();
  g_Mayor.Term();
  if (m_pGuiMgr) m_pGuiMgr->RemoveAll();
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
  m_popupFrame.Release();
  Reset();
}

bool CGlobeState::AgentIdle() const { return !g_Mayor.IsTalking() && g_Mayor.GetIdleTime() > kIdleMs; }

void CGlobeState::Flash(DWORD command, uint32_t ms) {
  if (!m_pGuiMgr) return;
  if (CZekGuiCtrl* button = m_pGuiMgr->FindControl(static_cast<int32_t>(command))) button->Flash(ms, kFlashPeriodMs);
}

void CGlobeState::MakeGlow() {
  if (!GetGlobeLevelPlace(g_GlobeMap.GetSelectedLevel()) || !IsMainSceneReady() || !g_pMainScene->m_pSpriteList)
    return;
  // Any older glow is removed first, so only one glow sprite exists; its logic then follows the
  // selected level.
  RemoveSpritesById(kGlobeGlowSpriteId, true);
  const GlobePlace* place = GetGlobeLevelPlace(g_GlobeMap.GetSelectedLevel());
  g_pMainScene->m_pSpriteList->CreateSprite(kGlobeGlowSpriteId, place->x, place->y, kGlowDepth,
                                            "GlobeButtonGlowLogic", 0);
}

void CGlobeState::SelectLevel(int level) {
  g_GlobeMap.SetSelectedLevel(level);
  if (m_pGuiMgr)
    for (CZekGuiCtrl* c = m_pGuiMgr->GetFirst(); c; c = m_pGuiMgr->GetNext()) {
      // Only ids from base+1 to base+50 are level buttons; every one of them loses the selected
      // flag and is marked dirty, and only the chosen one gets it back.
      if (c->m_id <= static_cast<int32_t>(kCmdGlobeLevelBase) || c->m_id > static_cast<int32_t>(kCmdGlobeLevelBase) + 50)
        continue;
      c->m_flags &= ~kGlobeSelectedFlag;
      if (c->m_id == static_cast<int32_t>(kCmdGlobeLevelBase) + level) c->m_flags |= kGlobeSelectedFlag;
      c->m_flags |= kGuiDirty;
    }
  // Before the map is built, only the selection and flags change, with no flash and no glow.
  if (!g_GlobeMap.IsBuilt()) return;
  Flash(kCmdGlobePlay, kSelectFlashMs);
  MakeGlow();
}

void CGlobeState::StartLevel(int level) {
  g_nCurrentLevel = level;
  g_nLevelToPlay = level;
  // A level with a travel path goes to the travel state first; any other level starts a new game
  // at once.
  if (HasTravelPath(level))
    Post(kCmdChangeState, kStateTravel);
  else
    Post(kCmdNewGame, 0);
}

void CGlobeState::RunPhase(int frameMs) {
  // Time in the current step; the waits below compare it with 300, 500, 1000 and 5000 ms.
  m_nMsInStep += frameMs;
  const int level = g_nCurrentLevel;
  const bool selectable = level > 3;
  switch (m_nPhase) {
    case 1:
      // Phase 1 says NewGame_0, _1 and so on while the agent is idle; the line with counter 4
      // flashes Tutorial, and the first missing or refused line ends the talk.
      if (m_nStep == 0) {
        if (!AgentIdle()) break;
        char topic[48];
        std::snprintf(topic, sizeof(topic), "TYFRMAP_NewGame_%i", m_nCounter);
        // The number after the last line ends the talk: asked quietly, it is no miss of the data set.
        if (g_TalkMgr.HasTopic(topic) && g_Mayor.SayTopic(topic, 0, false)) {
          if (m_nCounter == kPhaseOneLines) Flash(kCmdGlobeTutorial, kTalkFlashMs);
          ++m_nCounter;
        } else {
          NextStep();
        }
      } else if (m_nStep == 1 && m_nMsInStep >= 5000) {
        m_Reminder.on = true;
        NextStep();
      }
      break;
    case 2: {
      // The 0-based stop index matches kIntroTopics after the minus one, so the stop of levels 4
      // and 5 reads the "AREA 1" row.
      const int stop = g_GlobeMap.FindStopOfLevel(level);
      if (m_nStep == 0) {
        // Waits at least 300 ms and for an idle agent before saying topic 0; the counter then
        // starts at 1.
        if (m_nMsInStep < 300 || !AgentIdle()) break;
        char topic[48];
        if (GetGlobeIntroTopic(stop, 0, topic, sizeof(topic))) g_Mayor.SayTopic(topic, 0, false);
        m_nCounter = 1;
        NextStep();
      } else if (m_nStep == 1) {
        if (m_nMsInStep < 1000) break;
        // Raised before the reveal makes the level's button, so it appears enabled.
        g_CurrentUser.RaiseLevelStatus(level, 1);
        g_GlobeMap.StartReveal(stop);
        NextStep();
      } else if (m_nStep == 2) {
        // Waits for the reveal to finish, then says topics 1 up to count minus 1; for an AREA stop
        // of 3 that is topics 1 and 2, with Play flashing at topic 2.
        if (!AgentIdle() || g_GlobeMap.IsRevealing()) break;
        char topic[48];
        if (GetGlobeIntroTopic(stop, m_nCounter, topic, sizeof(topic)) && g_Mayor.SayTopic(topic, 0, false)) {
          if (m_nCounter == IntroTopicCount(stop) - 1) Flash(kCmdGlobePlay, kTalkFlashMs);
          ++m_nCounter;
        } else {
          NextStep();
        }
      } else if (m_nStep == 3 && m_nMsInStep >= 5000) {
        m_Reminder.on = true;
        Flash(kCmdGlobePlay, kTalkFlashMs);
        NextStep();
      }
      break;
    }
    case 3:
      if (m_nStep == 0) {
        // Only levels above 3, which have buttons, are selected.
        if (level > 0 && selectable) SelectLevel(level);
        NextStep();
      } else if (m_nStep == 1) {
        if (!AgentIdle()) break;
        g_Mayor.SayTopic("Glober_SelectLevel_0", 0, false);
        NextStep();
      } else if (m_nStep == 2 && m_nMsInStep >= 5000) {
        m_Reminder.on = true;
        NextStep();
      }
      break;
    case 4:
      if (m_nStep == 0) {
        // Waits 500 ms before selecting, so the selection is not made on the first frame.
        if (m_nMsInStep < 500) break;
        if (selectable) SelectLevel(level);
        NextStep();
      } else if (m_nStep == 1) {
        // Waits for any reveal to end before the agent speaks.
        if (!AgentIdle() || g_GlobeMap.IsRevealing()) break;
        g_Mayor.SayTopic("Glober_ContinueLevel_1", 1000, false);
        NextStep();
      } else if (m_nStep == 2 && m_nMsInStep >= 5000) {
        Flash(kCmdGlobePlay, kTalkFlashMs);
        m_Reminder.on = true;
        NextStep();
      }
      break;
    default:
      break;
  }
}

bool CGlobeState::Update() {
  const int frame = static_cast<int>(g_nFrameTime);
  m_nTime += g_nFrameTime;
  // The reminder is ticked before the phase step, so one switched on this frame counts from the
  // next.
  m_Reminder.Tick(frame, "Glober_ClickPlayReminder");
  // The map first: a reveal started by this frame's phase step waits its full time from the next frame.
  g_GlobeMap.Update(frame);
  RunPhase(frame);
  UpdateHover();
  g_Mayor.Update();
  if (m_pGuiMgr) {
    m_pGuiMgr->Update();
    m_pGuiMgr->Draw(false);
  }
  return CGameState::Update();
}

void CGlobeState::UpdateHover() {
  if (!m_pGuiMgr) return;
  const CZekGuiCtrl* control = m_pGuiMgr->HitTest(g_nCursorX, g_nCursorY);
  const int id = control ? control->m_id : 0;
  // The popup is rebuilt only when the hovered id changes; id 0 just removes it.
  if (id == m_nHoverId) return;
  m_nHoverId = id;
  RemoveSpritesById(kGlobePopupSpriteId, true);
  BuildPopup(id);
}

void CGlobeState::BuildPopup(int id) {
  if (!IsMainSceneReady() || !g_pMainScene->m_pSpriteList || !g_pMainScene->m_pImageSetMgr) return;
  CZekImageSetMgr* sets = g_pMainScene->m_pImageSetMgr;
  int x = 0, y = 0;
  CZekFrameImage* base = nullptr;
  // Both offsets are taken from the same id; a level result 1..50 with a place means 4..30, and a
  // gift result 1..8.
  const int level = id - static_cast<int>(kCmdGlobeLevelBase);
  const int gift = id - static_cast<int>(kCmdGlobeGiftBase);
  if (level >= 1 && level <= 50 && GetGlobeLevelPlace(level)) {
    const GlobePlace* place = GetGlobeLevelPlace(level);
    // Offsets are indexed by side 1..4; level 4 at 75, 326 opens to the right, so the popup sits
    // at 215, 326.
    static constexpr int kDx[] = {0, 0, 140, 0, -140}, kDy[] = {0, -160, 0, 160, 0};
    x = place->x + kDx[place->side];
    y = place->y + kDy[place->side];
    base = sets->FindFrame("GLOBE_PROPPOPUPS", 0);
    // The base frame is copied into m_popupFrame, then the level picture is drawn at its hot spot
    // and the status picture at 110, 185; every level popup reuses this one frame.
    if (!base || !CopyFrameForText(&m_popupFrame, base, g_pMainScene)) return;
    // Level 4 uses frame 1 and level 30 frame 27 of the popup set.
    m_nPopupLevelFrame = level - 3;
    m_nPopupStatusFrame = GlobeLevelStatus(level);
    // Missing frames are skipped: the popup shows what there is.
    if (CZekFrameImage* levelFrame = sets->FindFrame("GLOBE_PROPPOPUPS", m_nPopupLevelFrame))
      BlitFrameImageAt(&m_popupFrame, levelFrame, m_popupFrame.m_hotX, m_popupFrame.m_hotY);
    if (CZekFrameImage* status = sets->FindFrame("GLOBE_PROPPOPUPS_STATUS", m_nPopupStatusFrame))
      BlitFrameImageAt(&m_popupFrame, status, kStatusX, kStatusY);
    base = &m_popupFrame;
  } else if (gift >= 1 && gift <= 8) {
    const GlobePlace* place = GetGlobeGiftPlace(gift);
    // Gift 1 at 466, 296 opens below, so its popup sits at 466, 506 with the set's own frame, not
    // a copy.
    static constexpr int kDx[] = {0, 0, 200, 0, -200}, kDy[] = {0, -210, 0, 210, 0};
    x = place->x + kDx[place->side];
    y = place->y + kDy[place->side];
    base = sets->FindFrame("GLOBE_GIFTPOPUPS", gift);
    if (!base) return;
  } else {
    return;
  }
  CZekSprite* popup =
      g_pMainScene->m_pSpriteList->CreateSprite(kGlobePopupSpriteId, x, y, kPopupDepth, "DoNothing", 0);
  if (!popup) return;
  // The sprite draws the chosen frame directly, without an image set.
  popup->m_pFrameImage = base;
  ++m_nPopupBuilds;
}

bool CGlobeState::OnMouseMove(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnMouseMove(keys, x, y); }

bool CGlobeState::OnLButtonDown(WPARAM keys, int x, int y) {
  if (m_pGuiMgr && m_pGuiMgr->OnLButtonDown(keys, x, y)) return true;
  // A click the GUI does not take hurries the agent's talk once it has shown long enough.
  if (g_Mayor.HasShownLongEnough()) {
    g_Mayor.HurryTalk();
    return true;
  }
  return false;
}

bool CGlobeState::OnLButtonUp(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnLButtonUp(keys, x, y); }

void CGlobeState::Reload() {
  // The new-city flag makes the next Init treat the level as new, which affects reveals and phase
  // choice.
  g_bNewCity = 1;
  Post(kCmdChangeState, kStateGlobe);
}

bool CGlobeState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_ESCAPE) {
    Post(kCmdGlobeMenu, 0);
    return true;
  }
  // R, P, T and G act only in developer mode; Escape works in every mode.
  if (!g_bDeveloperMode) return false;
  switch (vk) {
    case 'R':
      g_CurrentUser.ClearProgress();
      Reload();
      return true;
    case 'P':
      for (int level = 1; level <= 49; ++level) g_CurrentUser.RaiseLevelStatus(level, 1);
      for (int gift = 1; gift <= 9; ++gift) g_CurrentUser.AllGifts[gift] = true;
      Reload();
      return true;
    case 'T':
      // Starts a reveal on the first stop after the open ones; past the last stop StartReveal
      // refuses.
      g_GlobeMap.StartReveal(g_GlobeMap.GetOpenStopCount());
      return true;
    case 'G': {
      // Cycles through 1..8: after 8 comes 1.
      m_nGiftCounter = m_nGiftCounter % 8 + 1;
      const GlobePlace* place = GetGlobeGiftPlace(m_nGiftCounter);
      if (IsMainSceneReady() && g_pMainScene->m_pSpriteList)
        if (CZekSprite* gift = g_pMainScene->m_pSpriteList->CreateSprite(kGlobeGiftSpriteId, place->x, place->y,
                                                                         kGiftDepth, "GlobeGiftLogic", 0)) {
          gift->SetImageSet("GLOBE_GIFTS", m_nGiftCounter);
          Hide(gift);
          // GlobeGiftLogic waits until Time[0] before its sound and fade-in.
          gift->m_pLogic->Time[0] = Now();
        }
      return true;
    }
    default:
      return false;
  }
}

bool CGlobeState::OnCommand(WORD, WORD id, LPARAM) {
  if (id > kCmdGlobeLevelBase && id <= kCmdGlobeLevelBase + 50) {
    SelectLevel(id - static_cast<int>(kCmdGlobeLevelBase));
    return true;
  }
  // Gift commands are consumed with no action; their hover popup is the only response.
  if (id > kCmdGlobeGiftBase && id <= kCmdGlobeGiftBase + 8) return true;
  switch (id) {
    case kCmdGlobeMenu:
      Post(kCmdTitle2, 0);
      return true;
    case kCmdGlobePlay:
      // Play does nothing until a level is selected.
      if (g_GlobeMap.GetSelectedLevel() > 0) StartLevel(g_GlobeMap.GetSelectedLevel());
      return true;
    case kCmdGlobeTutorial:
      StartLevel(1);
      return true;
    default:
      return false;
  }
}

bool CGlobeState::Draw(DWORD) {
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (g_pMainScene->m_pImageSpriteList)
    g_pMainScene->m_pImageSpriteList->AddImageSprite(512, 384, "GLOBE_SCREENS", 1, 0);
  if (m_pGuiMgr) m_pGuiMgr->Draw(true);
  if (back && back->m_pSurface) {
    if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
    if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
  }
  return true;
}

// --- Logics ---------------------------------------------------------------------------------------

uint32_t GlobeButtonGlowLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // The first run only sets the hidden normal glow and its cycle; from then on the sprite follows
  // the selected level.
  if (l->m_state == 0) {
    Hide(s);
    s->SetImageSet("GLOBE_GLOW_NORMAL", 1);
    s->SetAnimation("GAME_CYCLE100", false);
    l->m_state = 1;
    return 1;
  }
  const int level = g_GlobeMap.GetSelectedLevel();
  const GlobePlace* place = GetGlobeLevelPlace(level);
  // Without a placed selection the glow hides but keeps running.
  if (!place) {
    Hide(s);
    return 1;
  }
  s->m_x = place->x;
  s->m_y = place->y;
  // Status 3 wants the perfect glow; the set changes only when the wanted kind differs, and keeps
  // the current frame so the cycle does not restart, falling back to frame 1.
  const int wanted = GlobeLevelStatus(level) == 3 ? 2 : 1;
  if (l->Param[0] != wanted) {
    l->Param[0] = wanted;
    const int frame = s->m_frameIndex > 0 ? s->m_frameIndex : 1;
    if (!s->SetImageSet(wanted == 2 ? "GLOBE_GLOW_PERFECT" : "GLOBE_GLOW_NORMAL", frame))
      s->SetImageSet(wanted == 2 ? "GLOBE_GLOW_PERFECT" : "GLOBE_GLOW_NORMAL", 1);
  }
  Show(s);
  spritefade::RunAnimation(s);
  return 1;
}

uint32_t GlobeGiftLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    Hide(s);
    l->m_state = 1;
  }
  if (l->m_state == 1) {
    // Waits while ClockSince is negative, that is until Time[0] is reached; the sound then plays
    // once and the fade runs 750 ms.
    if (ClockSince(now, l->Time[0]) < 0) return 1;
    PlaySoundGlobeGiftAppear();
    l->Time[1] = now;
    l->Time[2] = ClockAdd(now, kFadeInMs);
    l->m_state = 2;
    Show(s);
  }
  if (l->m_state == 2) {
    FadeIn(s, l->Time[1], l->Time[2], now);
    // State 3 is final: the gift stays fully shown.
    if (ClockSince(now, l->Time[2]) >= 0) l->m_state = 3;
  }
  return 1;
}

uint32_t GlobeCityNameIntroLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    // Param[0] chooses the card's frame.
    s->SetImageSet("GLOBE_COLORS_CARDS", l->Param[0]);
    Hide(s);
    PlaySoundGlobeCityNameAppear();
    l->Time[1] = now;
    l->Time[2] = ClockAdd(now, kFadeInMs);
    l->m_state = 1;
    Show(s);
  }
  if (l->m_state == 1) {
    FadeIn(s, l->Time[1], l->Time[2], now);
    if (ClockSince(now, l->Time[2]) >= 0) l->m_state = 2;
  }
  // When Owner is set it points at a bool, and the card is removed as soon as that bool is false.
  if (l->Owner && !*static_cast<const bool*>(l->Owner)) s->m_flags |= kSpriteRemove;
  return 1;
}
