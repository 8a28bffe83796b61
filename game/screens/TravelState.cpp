/*
 * Runs the travel map screen shown before a level is played. Two constant tables, map spots and
 * per-level paths, decide each level's country and the trip that leads to it. The state moves
 * through numbered steps: the agent speaks, the destination spot appears, the path draws itself,
 * and the flags swap. Sprite logics and OnCommand pass control back and forth through posted
 * WM_COMMAND messages: kCmdTravelSpotShown starts the path, and kCmdTravelPathBegins and
 * kCmdTravelPathEnds each advance m_nStep so that RunSteps can resume. Init must run before
 * Update, and Term deletes every sprite along with the GUI manager.
 */
#include "game/screens/TravelState.h"

#include <algorithm>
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
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteFade.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TalkTestMenu.h"
#include "game/screens/ScreenTransition.h"
#include "platform/Win32Window.h"

namespace {

// Index 0 is the off-map start point with no country, and 1..9 are the countries. The fields are
// the spot position, the point where paths end, and the name position.
constexpr TravelSpot kSpots[kTravelSpots] = {
    {nullptr, -32, 242, -32, 315, -100, -100},      {"England", 382, 242, 412, 315, 416, 297},
    {"Italy", 646, 557, 630, 527, 616, 509},        {"Switzerland", 581, 436, 553, 432, 611, 429},
    {"Portugal", 98, 540, 110, 550, 112, 534},      {"Spain", 262, 543, 251, 610, 219, 559},
    {"Ireland", 287, 258, 301, 253, 301, 236},      {"Germany", 602, 347, 599, 365, 600, 349},
    {"France", 423, 429, 422, 435, 425, 417},       {"Greece", 911, 609, 869, 616, 872, 600},
};

// Rows are in ascending level order, and each row's from equals the previous row's to, so the rows
// form one chained trip. GetLevelCountry depends on both of these facts.
constexpr TravelPath kPaths[] = {
    {1, 210, 315, 0, 1},  {4, 521, 421, 1, 2},  {7, 591, 480, 2, 3},  {9, 332, 491, 3, 4},
    {11, 261, 433, 4, 1}, {12, 521, 421, 1, 2}, {14, 465, 390, 2, 6}, {16, 427, 343, 6, 3},
    {19, 332, 491, 3, 4}, {21, 181, 580, 4, 5}, {23, 332, 463, 5, 1}, {24, 357, 284, 1, 6},
    {27, 450, 309, 6, 7}, {30, 506, 340, 7, 1}, {31, 483, 374, 1, 3}, {32, 488, 434, 3, 8},
    {34, 362, 344, 8, 6}, {36, 276, 432, 6, 5}, {37, 440, 569, 5, 2}, {38, 526, 481, 2, 8},
    {39, 511, 400, 8, 7}, {40, 355, 458, 7, 4}, {41, 490, 583, 4, 9},
};

constexpr uint32_t kButtonFlags = 0x280;
constexpr int kButtonDepth = 10;
constexpr int kMenuX = 412, kPlayX = 612, kButtonY = 746;
constexpr int kTitleX = 179, kTitleY = 66, kTitleDepth = 1890;
// The flag sits at this offset from its spot's path end point. For England (412, 315) that gives
// (431, 278).
constexpr int kFlagDx = 19, kFlagDy = -37;
constexpr int kAgentHood = 1;
// This is how long a spot that was already reached waits after its creation before posting
// kCmdTravelSpotShown.
constexpr int kReachedPostMs = 1000;
constexpr int kFlagFadeInMs = 1000, kFlagFadeOutMs = 2500;
constexpr int kNameFadeFromMs = 2000, kNameFadeToMs = 3000;
// Padding in pixels around the revealed part of a path.
constexpr int kPathMargin = 8;
// The window after a path's start time during which its logic may still post kCmdTravelPathBegins.
constexpr int kPathBeginGraceMs = 1000;
constexpr int kStepThreeIdleMs = 2000;
// Delay after the play button starts flashing before m_Reminder is switched on.
constexpr int kReminderAfterMs = 5000;
constexpr uint32_t kPlayFlashMs = 30000, kPlayFlashPeriodMs = 500;
constexpr int kTalkTestPage = 6, kTalkTestX = 512, kTalkTestY = 385;
// The completion line is drawn into this rectangle on both the background and the back buffer.
constexpr RECT kCompletionRect{4, 694, 450, 710};

// Logic fields.
enum : int { kParamReached = 0, kParamVisible = 0, kParamFadeOut = 1, kParamFrom = 0, kParamTo = 1, kParamBegun = 2 };
// Slots in a sprite's Logic arrays. The Param indices overlap: slot 0 means Reached on spots,
// Visible on flags and names, and From on paths.
enum : int { kTimeStart = 0, kTimeEnd = 1, kTimeMade = 2, kTimeFadeOut = 3 };

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t now, int32_t when) { return ClockReached(now, when); }
// The message is posted rather than handled directly, so the handler runs on a later pass of the
// message loop and not inside the sprite logic that sent it.
void Post(DWORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }
void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
void Show(CZekSprite* s) { s->m_drawFlags &= ~kDrawHidden; }
// Clamping before narrowing to uint8_t stops an overshoot from wrapping around. For example, 300
// becomes 255 instead of 44.
void SetAlpha(CZekSprite* s, int alpha) {
  s->m_drawFlags |= kDrawAlpha;
  s->m_alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

// ShowCursor keeps a display counter and the cursor is visible only when the counter is 0 or more.
// The loop raises it until that holds, stopping after 64 tries.
void ShowCursorAgain() {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
}

// Returns null while the main scene is not ready or has no sprite list, and every caller checks
// for that.
CZekSpriteList* Sprites() {
  return IsMainSceneReady() && g_pMainScene->m_pSpriteList ? g_pMainScene->m_pSpriteList : nullptr;
}

CZekSprite* FindSprite(int32_t id) {
  CZekSpriteList* list = Sprites();
  return list ? list->FindSpriteById(id) : nullptr;
}

}  // namespace

const TravelSpot* GetTravelSpot(int spot) { return spot >= 0 && spot < kTravelSpots ? &kSpots[spot] : nullptr; }

// Levels outside 1..50 return null without a search. Because each level occurs at most once in
// kPaths, the first match is the only match.
const TravelPath* GetTravelPath(int level) {
  if (level < 1 || level > kTravelMaxPathLevel) return nullptr;
  for (const TravelPath& path : kPaths)
    if (path.level == level) return &path;
  return nullptr;
}

bool HasTravelPath(int level) { return GetTravelPath(level) != nullptr; }

// Takes the to-spot of the last path whose level is at or below the given one. For example, level
// 5 gives 2 (Italy, from the level 4 row), and any level below 1 gives spot 0.
int GetLevelCountry(int level) {
  int country = 0;
  for (const TravelPath& path : kPaths)
    if (path.level <= level) country = path.to;
  return country;
}

// Level 1 starts at the off-map spot 0. Every later level starts at the country of the level
// before it.
int GetTravelFromCountry(int level) { return level <= 1 ? 0 : GetLevelCountry(level - 1); }

// Spot 0 and out-of-range spots give 0. Otherwise this is the first career level that maps to the
// spot: for example, spot 2 gives level 4.
int GetCountryFirstLevel(int spot) {
  if (spot < 1 || spot >= kTravelSpots) return 0;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level)
    if (GetLevelCountry(level) == spot) return level;
  return 0;
}

// When currentLevel is the country's first level, the spot counts as reached only after that level
// has been played. Until then Draw does not stamp it, and StartSpot fades it in instead of showing
// it at once.
bool IsTravelSpotReached(int spot, int currentLevel) {
  const int first = GetCountryFirstLevel(spot);
  if (first == 0 || g_CurrentUser.GetLevelStatus(first) <= 0) return false;
  if (currentLevel == first) return g_CurrentUser.AllLevelNumPlays[first] > 0;
  return true;
}

// Counts career levels with a status of 2 or more.
int CountTravelPassedLevels() {
  int count = 0;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level)
    if (g_CurrentUser.GetLevelStatus(level) >= 2) ++count;
  return count;
}

// Returns false for a null buffer, a size of 0 or less, or no passed level, and in that case Draw
// skips the line. It also returns false when formatting writes no characters.
bool CTravelState::FormatCompletionLine(char* out, int size) {
  const int passed = CountTravelPassedLevels();
  if (!out || size <= 0 || passed < 1) return false;
  char format[256];
  GetLocText("ZIS_TRAVEL_COMPLETION", format, sizeof(format), "Levels completed: %i");
  const LocFormatArg args[] = {MakeLocFormatArg(passed)};
  return FormatCheckedText(out, size, format, args, 1) > 0;
}

// m_pGuiMgr is set here because Reset does not touch it.
CTravelState::CTravelState() : m_pGuiMgr(nullptr) { CTravelState::Reset(); }

CTravelState::~CTravelState() {
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
}

// Leaves m_pGuiMgr alone, since Init and Term create and destroy it.
void CTravelState::Reset() {
  m_nTime = 0;
  m_nMode = 0;
  m_nStep = 0;
  m_nMsInStep = 0;
  m_bSpotStarted = false;
  m_Reminder.Reset();
  m_nDevX = m_nDevY = 0;
  CGameState::Reset();
}

// Does nothing without a GUI manager or a ready scene. The button is deleted here only when its
// setup or AddControl fails, so a failed button is simply missing from the screen.
void CTravelState::AddButton(DWORD command, int x, int y, const char* imageSet) {
  if (!m_pGuiMgr || !IsMainSceneReady()) return;
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitByName(static_cast<int32_t>(command), x, y, kButtonDepth, static_cast<int32_t>(command),
                          g_pMainScene, imageSet, kButtonFlags) ||
      !m_pGuiMgr->AddControl(button, true))
    delete button;
}

// Returns null for the start point, for an unknown spot, and when this spot's flag sprite already
// exists, so calling it twice never creates two flags. The image set name is the country in upper
// case, for example "TRAVEL_FLAGS_ENGLAND".
CZekSprite* CTravelState::MakeFlag(int spot, bool visible) {
  const TravelSpot* where = GetTravelSpot(spot);
  CZekSpriteList* list = Sprites();
  if (!where || !where->country || !list || list->FindSpriteById(kTravelFlagSpriteBase + spot)) return nullptr;
  CZekSprite* flag = list->CreateSprite(kTravelFlagSpriteBase + spot, where->pathX + kFlagDx, where->pathY + kFlagDy,
                                        kTravelFlagDepth, "TravelSpotFlagLogic", 0);
  if (!flag) return nullptr;
  char set[48];
  std::snprintf(set, sizeof(set), "TRAVEL_FLAGS_%s", where->country);
  // Only ASCII a..z are upper-cased, and the rest of the name is kept as it is.
  for (char* c = set; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  flag->SetImageSetFirstFrame(set);
  // TravelSpotFlagLogic reads this value on its first run: 1 makes the flag show at once, while 0
  // makes it fade in with a sound.
  flag->m_pLogic->Param[kParamVisible] = visible ? 1 : 0;
  if (!visible) Hide(flag);
  return flag;
}

// The wait cursor is shown only while the base class loads, and the earlier cursor is restored
// even when loading fails.
bool CTravelState::Init(int id, DWORD a, DWORD b, DWORD c) {
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(before);
  if (!loaded) return false;
  m_Reminder.Reset();
  delete m_pGuiMgr;
  m_pGuiMgr = new CZekGuiMgr();
  m_pGuiMgr->Init(g_GameMgr.GetMainWindow(), nullptr);
  // Talks are loaded before the agent is initialised and before RunSteps asks it for topics.
  g_TalkMgr.LoadTalks(g_nCurrentLevel, kAgentHood, kPersonAgent);
  g_Mayor.Init(kPersonAgent, true);
  // From level 4 onward, the previous country's flag is already showing, so kCmdTravelPathBegins
  // can fade it out.
  if (g_nCurrentLevel > 3) MakeFlag(GetTravelFromCountry(g_nCurrentLevel), true);
  // Mode 1 is the new-game script for level 1, and mode 2 is the script for every other level.
  m_nMode = g_nCurrentLevel == 1 ? 1 : 2;
  m_nStep = 0;
  m_nMsInStep = 0;
  // m_pGuiMgr has to exist before these calls, because AddButton does nothing without it.
  AddButton(kCmdTravelMenu, kMenuX, kButtonY, "TRAVEL_BUTTONS_MENU");
  AddButton(kCmdTravelPlay, kPlayX, kButtonY, "TRAVEL_BUTTONS_PLAY");
  PlayMusicTrack(kMusicTrack, kMusicFadeMs);
  if (CZekSpriteList* list = Sprites())
    if (CZekSprite* title = list->CreateSprite(kTravelTitleSpriteId, kTitleX, kTitleY, kTitleDepth, "DoNothing", 0))
      if (!title->SetImageSet("TRAVEL_TITLE", 1)) title->m_flags |= kSpriteRemove;
  // The screen is drawn once before the transition starts, so the transition has a finished frame
  // to show.
  Draw(1);
  PlayScreenTransition(kTransitionMs);
  ShowCursorAgain();
  return true;
}

// The talk test menu is closed before the base state ends. Afterwards all sprites, the agent and
// the GUI are dropped, and Reset sets the mode and step back to 0.
void CTravelState::Term() {
  if (g_TalkTestMenu.IsOpen()) g_TalkTestMenu.Close();
  CGameState::Term();
  if (CZekSpriteList* list = Sprites()) list->DeleteAll();
  g_TalkMgr.Term();
  g_Mayor.Term();
  if (m_pGuiMgr) m_pGuiMgr->RemoveAll();
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
  Reset();
}

// True only while the agent is silent and has been idle for longer than ms.
bool CTravelState::AgentIdle(int ms) const { return !g_Mayor.IsTalking() && g_Mayor.GetIdleTime() > ms; }

// If the spot's sprite already exists, kCmdTravelSpotShown is posted at once; if the sprite cannot
// be made, it is posted too. Either way the path step still follows.
void CTravelState::StartSpot(int spot) {
  const TravelSpot* where = GetTravelSpot(spot);
  CZekSpriteList* list = Sprites();
  if (!where || !list) return;
  if (list->FindSpriteById(kTravelSpotSpriteBase + spot)) {
    Post(kCmdTravelSpotShown, 0);
    return;
  }
  CZekSprite* sprite =
      list->CreateSprite(kTravelSpotSpriteBase + spot, where->x, where->y, kTravelSpotDepth, "TravelSpotLogic", 0);
  if (!sprite) {
    // Without a sprite the trip still goes on.
    Post(kCmdTravelSpotShown, 0);
    return;
  }
  sprite->SetImageSet("TRAVEL_SPOTS", spot);
  CZekLogic* l = sprite->m_pLogic;
  // Fade window: starts 2000 ms from now and ends 1000 ms after that. The hidden name sprite fades
  // in over the same window, because its logic counts 2000..3000 ms from its own creation.
  l->Time[kTimeStart] = ClockAdd(Now(), kSpotStartMs);
  l->Time[kTimeEnd] = ClockAdd(l->Time[kTimeStart], kSpotFadeMs);
  l->Time[kTimeMade] = Now();
  l->Param[kParamReached] = IsTravelSpotReached(spot, g_nCurrentLevel) ? 1 : 0;
  Hide(sprite);
  if (!list->FindSpriteById(kTravelNameSpriteBase + spot))
    if (CZekSprite* name = list->CreateSprite(kTravelNameSpriteBase + spot, where->nameX, where->nameY,
                                              kTravelNameDepth, "TravelSpotNameLogic", 0)) {
      name->SetImageSet("TRAVEL_NAMES", spot);
      Hide(name);
    }
}

// Returns false when the level has no path row or there is no sprite list. The caller then posts
// both path commands itself.
bool CTravelState::StartPath(int level, int delayMs, int durationMs) {
  const TravelPath* path = GetTravelPath(level);
  CZekSpriteList* list = Sprites();
  if (!path || !list) return false;
  RemoveSpritesById(kTravelPathSpriteBase + level, true);
  CZekSprite* sprite =
      list->CreateSprite(kTravelPathSpriteBase + level, path->x, path->y, kTravelPathDepth, "TravelPathLogic", 0);
  if (!sprite) return false;
  sprite->SetImageSet("TRAVEL_PATHS", level);
  CZekLogic* l = sprite->m_pLogic;
  // With the values OnCommand passes, drawing starts 1000 ms after the call and ends 3000 ms after
  // that.
  l->Time[kTimeStart] = ClockAdd(Now(), delayMs);
  l->Time[kTimeEnd] = ClockAdd(l->Time[kTimeStart], durationMs);
  l->Param[kParamFrom] = path->from;
  l->Param[kParamTo] = path->to;
  Hide(sprite);
  return true;
}

// Tries the level-specific topic first, for example "Travel_NewCountry_1_TargetLevel_7", and falls
// back to "Travel_NewCountry_1_Generic".
bool CTravelState::SayNewCountry(int number) {
  char topic[64];
  std::snprintf(topic, sizeof(topic), "Travel_NewCountry_%i_TargetLevel_%i", number, g_nCurrentLevel);
  if (!g_TalkMgr.FindTopic(topic)) std::snprintf(topic, sizeof(topic), "Travel_NewCountry_%i_Generic", number);
  return g_Mayor.SayTopic(topic, 0, false);
}

// A step advances here or in OnCommand. Steps that have no case below are waiting for the posted
// path commands. In mode 1, step 1 does not advance by itself; OnCommand moves it to 2 and then 3.
// In mode 2, steps 2 and 3 wait the same way.
void CTravelState::RunSteps(int frameMs) {
  m_nMsInStep += frameMs;
  const auto next = [this] {
    ++m_nStep;
    m_nMsInStep = 0;
  };
  if (m_nMode == 1) {
    switch (m_nStep) {
      case 0:
        // If SayTopic fails, the step is not advanced, so the same topic is tried again on the
        // next frame.
        if (AgentIdle(kIdleMs) && g_Mayor.SayTopic("Travel_NewGame_0", 0, false)) next();
        break;
      case 1:
        // m_bSpotStarted keeps the spot from being started again while step 1 waits for the path
        // commands.
        if (!m_bSpotStarted && AgentIdle(kIdleMs) && g_Mayor.SayTopic("Travel_NewGame_1", 0, false)) {
          m_bSpotStarted = true;
          StartSpot(GetLevelCountry(1));
        }
        break;
      case 3:
        if (AgentIdle(kStepThreeIdleMs) && g_Mayor.SayTopic("Travel_NewGame_2", 0, false)) {
          if (CZekGuiCtrl* play = m_pGuiMgr ? m_pGuiMgr->FindControl(kCmdTravelPlay) : nullptr)
            play->Flash(kPlayFlashMs, kPlayFlashPeriodMs);
          next();
        }
        break;
      case 4:
        // 5000 ms after the play button starts flashing, the reminder is switched on. The step
        // then moves past every case, so the script ends.
        if (m_nMsInStep >= kReminderAfterMs) {
          m_Reminder.on = true;
          next();
        }
        break;
      default:
        break;
    }
    return;
  }
  switch (m_nStep) {
    case 0:
      if (AgentIdle(kIdleMs) && SayNewCountry(0)) next();
      break;
    case 1:
      if (AgentIdle(kIdleMs) && SayNewCountry(1)) {
        StartSpot(GetLevelCountry(g_nCurrentLevel));
        next();
      }
      break;
    case 4:
      if (AgentIdle(kIdleMs) && SayNewCountry(2)) {
        if (CZekGuiCtrl* play = m_pGuiMgr ? m_pGuiMgr->FindControl(kCmdTravelPlay) : nullptr)
          play->Flash(kPlayFlashMs, kPlayFlashPeriodMs);
        next();
      }
      break;
    case 5:
      // Same as mode 1, step 4, one step later because mode 2 advances out of step 1 here.
      if (m_nMsInStep >= kReminderAfterMs) {
        m_Reminder.on = true;
        next();
      }
      break;
    default:
      break;
  }
}

// The reminder ticks before RunSteps, so a reminder switched on this frame is first ticked on the
// next one.
bool CTravelState::Update() {
  const int frame = static_cast<int>(g_nFrameTime);
  m_nTime += g_nFrameTime;
  m_Reminder.Tick(frame, "Travel_ClickPlayReminder");
  RunSteps(frame);
  g_Mayor.Update();
  if (m_pGuiMgr) {
    m_pGuiMgr->Update();
    m_pGuiMgr->Draw(false);
  }
  return CGameState::Update();
}

bool CTravelState::OnMouseMove(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnMouseMove(keys, x, y); }

// The GUI gets the click first. Otherwise the click hurries the agent's talk once it has been
// shown long enough.
bool CTravelState::OnLButtonDown(WPARAM keys, int x, int y) {
  if (m_pGuiMgr && m_pGuiMgr->OnLButtonDown(keys, x, y)) return true;
  if (g_Mayor.HasShownLongEnough()) {
    g_Mayor.HurryTalk();
    return true;
  }
  return false;
}

bool CTravelState::OnLButtonUp(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnLButtonUp(keys, x, y); }

// The travel state is re-entered through a posted change-state command, so the screen is rebuilt
// from the changed profile.
void CTravelState::Reload() { Post(kCmdChangeState, kStateTravel); }

// Escape behaves like the MENU button. All other keys work only in developer mode.
// GetAsyncKeyState returns a negative value while a key is held down.
bool CTravelState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_ESCAPE) {
    Post(kCmdTravelMenu, 0);
    return true;
  }
  if (!g_bDeveloperMode) return false;
  const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0, shift = GetAsyncKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case 'T':
      if (ctrl && shift) {
        g_TalkTestMenu.Open(kTalkTestPage, kTalkTestX, kTalkTestY, m_pGuiMgr);
        return true;
      }
      // Ctrl+Shift+T opens the talk test menu. T without both modifiers raises levels 1..34 and
      // gifts 1..9 and then rebuilds the screen.
      for (int level = 1; level <= 34; ++level) g_CurrentUser.RaiseLevelStatus(level, 1);
      // Gifts are numbered from 1; there is no gift 0.
      for (int gift = 1; gift <= 9; ++gift) g_CurrentUser.AllGifts[gift] = true;
      Reload();
      return true;
    case 'R':
      g_CurrentUser.ClearProgress();
      Reload();
      return true;
    case 'P':
      // P raises every level below CUser::kNumLevels and every gift below CUser::kNumGifts.
      for (int level = 1; level < CUser::kNumLevels; ++level) g_CurrentUser.RaiseLevelStatus(level, 1);
      for (int gift = 1; gift < CUser::kNumGifts; ++gift) g_CurrentUser.AllGifts[gift] = true;
      Reload();
      return true;
    case VK_LEFT:
      --m_nDevX;
      return true;
    case VK_RIGHT:
      ++m_nDevX;
      return true;
    case VK_UP:
      --m_nDevY;
      return true;
    case VK_DOWN:
      ++m_nDevY;
      return true;
    default:
      return false;
  }
}

// An open talk test menu gets first chance at every command.
bool CTravelState::OnCommand(WORD, WORD id, LPARAM) {
  if (g_TalkTestMenu.IsOpen() && g_TalkTestMenu.OnCommand(id)) return true;
  switch (id) {
    case kCmdTravelMenu:
      Post(kCmdTitle2, 0);
      return true;
    case kCmdTravelPlay:
      Post(kCmdNewGame, 0);
      return true;
    case kCmdTravelReloadTalks:
      if (g_TalkTestMenu.IsOpen()) g_TalkTestMenu.Reload(g_nCurrentLevel, kAgentHood, kPersonAgent);
      return true;
    case kCmdTravelSpotShown:
      // Posting both commands advances m_nStep twice, just as a path that actually drew would.
      if (!StartPath(g_nCurrentLevel, kPathDelayMs, kPathMs)) {
        // A level without a path still reaches its end of the trip.
        Post(kCmdTravelPathBegins, 0);
        Post(kCmdTravelPathEnds, 0);
      }
      return true;
    case kCmdTravelPathBegins:
      // Fades out the flag of the country the trip starts from; that flag only exists when Init
      // made it from level 4 onward.
      ++m_nStep;
      m_nMsInStep = 0;
      if (CZekSprite* flag = FindSprite(kTravelFlagSpriteBase + GetTravelFromCountry(g_nCurrentLevel)))
        flag->m_pLogic->Param[kParamFadeOut] = 1;
      return true;
    case kCmdTravelPathEnds:
      ++m_nStep;
      m_nMsInStep = 0;
      // The new country's flag is created hidden, so its logic fades it in with a sound.
      MakeFlag(GetLevelCountry(g_nCurrentLevel), false);
      return true;
    default:
      return false;
  }
}

// Drawing order: the background stamp, then the GUI, the reached spots, the completion line, and
// the sprites last.
bool CTravelState::Draw(DWORD) {
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  CZekImageSpriteList* stamps = g_pMainScene->m_pImageSpriteList;
  if (stamps) stamps->AddImageSprite(512, 384, "TRAVEL_SCREENS", 1, 0);
  if (m_pGuiMgr) m_pGuiMgr->Draw(true);
  for (int spot = 1; spot < kTravelSpots; ++spot) {
    // A spot whose animated sprite exists is skipped, so the fading sprite and a static stamp are
    // never drawn together.
    if (!IsTravelSpotReached(spot, g_nCurrentLevel) || FindSprite(kTravelSpotSpriteBase + spot)) continue;
    const TravelSpot& where = kSpots[spot];
    if (stamps) stamps->AddImageSprite(where.x, where.y, "TRAVEL_SPOTS", spot, 0);
    CZekSpriteList* list = Sprites();
    if (list && !list->FindSpriteById(kTravelNameSpriteBase + spot))
      if (CZekSprite* name = list->CreateSprite(kTravelNameSpriteBase + spot, where.nameX, where.nameY,
                                                kTravelNameDepth, "TravelSpotNameLogic", 0)) {
        name->SetImageSet("TRAVEL_NAMES", spot);
        // Names created here are marked visible, so their logic shows them at once instead of
        // fading them in.
        name->m_pLogic->Param[kParamVisible] = 1;
      }
  }
  if (back && back->m_pSurface && stamps) stamps->DrawAll(back, background);
  char line[256];
  if (FormatCompletionLine(line, sizeof(line))) {
    // On both the background and the back buffer, so every frame restored from the background keeps it.
    const RECT rect = kCompletionRect;
    for (CZekImage* image : {background, back})
      if (image && image->m_pSurface)
        DrawTextOnSurface(image->m_pSurface, line, &rect, "Primary", 800, 800, RGB(240, 240, 240), 255, 0, 0, 0, 0, 0,
                          0, 0);
  }
  // Sprites go onto the back buffer last, above the stamps and the completion text.
  if (back && back->m_pSurface && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
  return true;
}

// --- Logics ---------------------------------------------------------------------------------------

uint32_t TravelSpotLogic(CZekSprite* s) {
  // The states are checked in order, so a state change takes effect in the same frame. The states
  // are: 0 setup, 1 waiting, 2 fading, 3 already reached, 4 done.
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    if (l->Param[kParamReached]) {
      Show(s);
      l->m_state = 3;
    } else {
      l->m_state = 1;
    }
  }
  if (l->m_state == 3) {
    if (Reached(now, ClockAdd(l->Time[kTimeMade], kReachedPostMs))) {
      Post(kCmdTravelSpotShown, 0);
      l->m_state = 4;
    }
    return 1;
  }
  if (l->m_state == 1) {
    if (!Reached(now, l->Time[kTimeStart])) return 1;
    PlaySoundTravelSpotAppear();
    Show(s);
    l->m_state = 2;
  }
  if (l->m_state == 2) {
    // m_alpha runs from 255 at Time[kTimeStart] to 0 at Time[kTimeEnd].
    SetAlpha(s, ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], 255, 0, now));
    if (Reached(now, l->Time[kTimeEnd])) {
      Post(kCmdTravelSpotShown, 0);
      l->m_state = 4;
    }
  }
  return 1;
}

uint32_t TravelSpotFlagLogic(CZekSprite* s) {
  // States: 0 setup, 1 fade after appearing, 2 steady, 3 fade before hiding, 4 hidden. The
  // animation runs in every state except 4.
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->SetAnimation("GAME_CYCLE100", false);
    if (l->Param[kParamVisible]) {
      Show(s);
      l->m_state = 2;
    } else {
      PlaySoundTravelFlagAppear();
      l->Time[kTimeStart] = now;
      l->Time[kTimeEnd] = ClockAdd(now, kFlagFadeInMs);
      Show(s);
      SetAlpha(s, 255);
      l->m_state = 1;
    }
  }
  if (l->m_state == 1) {
    SetAlpha(s, ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], 255, 0, now));
    if (Reached(now, l->Time[kTimeEnd])) l->m_state = 2;
  }
  // Param[kParamFadeOut] is set by OnCommand on kCmdTravelPathBegins. The fade-out is timed from
  // the first frame that sees it.
  if (l->m_state == 2 && l->Param[kParamFadeOut]) {
    l->Time[kTimeFadeOut] = now;
    l->m_state = 3;
  }
  if (l->m_state == 3) {
    // m_alpha runs from 0 to 255 over 2500 ms, and then the flag is hidden.
    SetAlpha(s, ClockInterpolate(l->Time[kTimeFadeOut], ClockAdd(l->Time[kTimeFadeOut], kFlagFadeOutMs), 0, 255, now));
    if (Reached(now, ClockAdd(l->Time[kTimeFadeOut], kFlagFadeOutMs))) {
      Hide(s);
      l->m_state = 4;
    }
  }
  if (l->m_state != 4) spritefade::RunAnimation(s);
  return 1;
}

uint32_t TravelSpotNameLogic(CZekSprite* s) {
  // A hidden name is shown from 2000 ms to 3000 ms after its first logic run, with m_alpha falling
  // from 255 to 0 over that time.
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    l->Time[kTimeMade] = now;
    if (l->Param[kParamVisible]) {
      Show(s);
      l->m_state = 2;
      return 1;
    }
    Hide(s);
    l->m_state = 1;
  }
  if (l->m_state == 1) {
    const int32_t from = ClockAdd(l->Time[kTimeMade], kNameFadeFromMs);
    const int32_t to = ClockAdd(l->Time[kTimeMade], kNameFadeToMs);
    if (!Reached(now, from)) return 1;
    Show(s);
    SetAlpha(s, ClockInterpolate(from, to, 255, 0, now));
    if (Reached(now, to)) l->m_state = 2;
  }
  return 1;
}

uint32_t TravelPathLogic(CZekSprite* s) {
  // The sprite marks itself for removal if either endpoint is not a valid spot.
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  const TravelSpot* from = GetTravelSpot(l->Param[kParamFrom]);
  const TravelSpot* to = GetTravelSpot(l->Param[kParamTo]);
  if (!from || !to) {
    s->m_flags |= kSpriteRemove;
    return 1;
  }
  if (l->m_state == 0) {
    // The clip starts as an empty rectangle at the from point, so nothing is visible before
    // drawing begins.
    s->m_clip = {from->pathX, from->pathY, from->pathX, from->pathY};
    l->m_state = 1;
  }
  if (l->m_state == 1) {
    // Param[kParamBegun] makes the begin command and its sound happen once. They can only happen
    // before start plus 1000 ms.
    if (!l->Param[kParamBegun] && !Reached(now, ClockAdd(l->Time[kTimeStart], kPathBeginGraceMs))) {
      l->Param[kParamBegun] = 1;
      Post(kCmdTravelPathBegins, 0);
      PlaySoundTravelPathBegin();
    }
    if (!Reached(now, l->Time[kTimeStart])) return 1;
    l->m_state = 2;
  }
  if (l->m_state == 2) {
    const int32_t x = ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], from->pathX, to->pathX, now);
    const int32_t y = ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], from->pathY, to->pathY, now);
    // The clip covers the from point and the moving point, plus 8 px. For example, on level 4
    // (from (412, 315) to (630, 527)), halfway through at (521, 421) the clip is 404, 307, 529,
    // 429. Only the left edge is held at 0, which applies to paths from the start point at x -32.
    s->m_clip.left = std::max(0, std::min(from->pathX, x) - kPathMargin);
    s->m_clip.top = std::min(from->pathY, y) - kPathMargin;
    s->m_clip.right = std::max(from->pathX, x) + kPathMargin;
    s->m_clip.bottom = std::max(from->pathY, y) + kPathMargin;
    Show(s);
    if (Reached(now, l->Time[kTimeEnd])) {
      Post(kCmdTravelPathEnds, 0);
      l->m_state = 3;
    }
  }
  return 1;
}
