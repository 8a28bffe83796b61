#include "game/play/PlayState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/RandomPicker.h"
#include "engine/core/ValueRange.h"
#include "engine/core/ZekGameMgr.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/AmbientSound.h"
#include "game/app/CheatCodes.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SaveGame.h"
#include "game/app/SoundBankOps.h"
#include "game/app/ScreenMode.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/Person.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlayModules.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/PlotLogics.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

int32_t g_nLevelElapsedMs = 0;
int32_t g_nLevelTimeRemainingMs = 0;
uint32_t g_nTotalPlayMs = 0;
uint32_t g_nPlayFrameCounter = 0;
DWORD g_nLastPopupTime = 0;
int g_nQuitDialogChoice = kQuitResume;
int64_t g_nGameStartTime = 0;
int32_t g_nCityAppealTotal = 0;
BYTE g_bOwnsModel41 = 0;
BYTE g_bLevelOver = 0;
BYTE g_bBetweenLevels = 0;
BYTE g_bToGlobe = 0;
BYTE g_bNewCity = 0;
BYTE g_bNoAutoSave = 0;
BYTE g_bScoreEntry = 0;
BYTE g_bScoreMarker = 0;
BYTE g_bGameStartFlag = 0;
BYTE g_bPlayDeveloperByte = 0;
BYTE g_bFpsOverlay = 0;
// HoldMapClicks(ms) to the commands that hold the map: this deadline set ms ahead (the play state's own field).
DWORD g_nMapClickDeadline = 0;
int32_t g_nPlayCounterWord = 0;
char g_szQuitConfirmationKey[64] = "";

namespace {

// The tally runs while any plot's earnings sprite flies to the career number.
constexpr int kSpriteTally = kEarningsId;
constexpr int kSpriteRemovedAtReset[] = {201, 1305, 5306};
// Layout of the Yes/No box after the quit dialog's quit to map.
constexpr int kQuitBoxLayout = 1;
constexpr int kTrackWithoutCity = 20;
constexpr int kTutorialRecordedTimeMs = 30000;
constexpr int kGoalsMetStarPairs = 7;
constexpr DWORD kResultSignDelayMs = 500;
// A left click inside this band (the bar's resource part) does not count as taken by the GUI.
constexpr RECT kGuiClickExempt{15, 275, 375, 365};
// Player house states that hold a level whose goals are met until they are gone.
constexpr int kBusyHouseStates[] = {1, 2, 20, 21, 22, 23, 24, 25};

struct PlayButton {
  int id;
  const char* imageSet;
  int x, y;
  WORD command;
  bool windowOnly;
};
constexpr PlayButton kPlayButtons[] = {
    {.id = kCmdPlayMenu, .imageSet = "PLAY_BUTTONS_MENU", .x = 880, .y = 653, .command = kCmdPlayMenu},
    {.id = kCmdPlayHelp, .imageSet = "PLAY_BUTTONS_HELP", .x = 971, .y = 653, .command = kCmdPlayHelp},
    {.id = kCmdPlayMinimize, .imageSet = "GAME_BUTTONS_PLAYMINIMIZE", .x = 1008, .y = 6, .command = kCmdPlayMinimize,
     .windowOnly = true},
    {.id = kCmdPlayClose, .imageSet = "GAME_BUTTONS_PLAYCLOSE", .x = 1019, .y = 6, .command = kCmdPlayClose,
     .windowOnly = true},
};
constexpr int kButtonDepth = 10;
constexpr uint32_t kButtonFlags = 0x280;

// Game-clock comparisons by signed difference, so a clock near its wrap still orders correctly.
bool IsDue(DWORD due) { return static_cast<int32_t>(g_nGameClock - due) >= 0; }

void SetWaitCursor(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

bool IsCareer() { return g_nGameMode == 0; }

// What a stop at a tutorial level's pass sign leaves stored between levels: the level passed behind, the
// next level, a tutorial level not yet passed, ahead. (A tutorial left for the map stores its own level.)
bool GoesOnIntoTutorial(int level) {
  return CLevelMgr::IsTutorialLevel(level) && !g_CurrentUser.IsLevelPassed(level) &&
         g_LevelMgr.GetLevel() == level - 1 && g_CurrentUser.IsLevelPassed(level - 1);
}

int LevelMusicTrack() {
  const int city = g_LevelMgr.GetParams().city;
  return city == 0 ? kTrackWithoutCity : city;
}

CRandomPicker s_ambiencePicker;
bool s_ambiencePickerReady = false;

constexpr DWORD kPlayTransitionMs = 650;

// The delays of what the level schedules (game-clock ms; a saved game holds nothing due later): a sub-state
// after the mayor's speech waits 500..5000 ms, the end of the goals-met fanfare comes 3100 ms after it
// began, the casual intro's setup after 100 ms and the start of play 500 ms after the setup.
constexpr DWORD kMayorDelayMinMs = 500;
constexpr DWORD kMayorDelayMaxMs = 5000;
constexpr DWORD kFanfareEndMs = 3100;
constexpr DWORD kIntroSetupDelayMs = 100;
constexpr DWORD kSetupPlayDelayMs = 500;

// Cuts the mayor's speech to end within withinMs; the delay before the next sub-state: the fallback while
// he is silent, else what is left of his talk plus 500 ms, kept to 500..5000.
DWORD CutMayorTalk(int32_t withinMs, DWORD fallback) {
  g_Mayor.HurryTalkAfter(withinMs - kPersonHurryMs);
  if (!g_Mayor.IsTalking()) return fallback;
  const int32_t left = ClockSince(g_Mayor.GetTalkEnd(), static_cast<int32_t>(g_nGameClock));
  if (left <= 0) return fallback;
  return std::clamp<DWORD>(static_cast<DWORD>(left) + kMayorDelayMinMs, kMayorDelayMinMs, kMayorDelayMaxMs);
}

// A click on the body or the bubble of a talking mayor or worker hurries that speech.
bool HurryTalkAt(int x, int y) {
  if (!IsMainSceneReady() || g_pMainScene->m_pSpriteList == nullptr) return false;
  for (CPerson* person : {&g_Mayor, &g_Worker}) {
    if (!person->IsTalking()) continue;
    for (int32_t id : {person->GetBodySpriteId(), person->GetBubbleSpriteId()}) {
      if (IsPointNearSprite(g_pMainScene->m_pSpriteList->FindSpriteById(id), x, y, 0, 0)) {
        person->HurryTalk();
        return true;
      }
    }
  }
  return false;
}

}  // namespace

CPlayState::CPlayState() { Reset(); }

CPlayState::~CPlayState() {
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
}

void CPlayState::AdoptGuiMgr(CZekGuiMgr* gui) {
  delete m_pGuiMgr;
  m_pGuiMgr = gui;
}

void CPlayState::Reset() {
  CGameState::Reset();
  m_nSubState = kSubNone;
  m_nTimeInSubState = 0;
  m_nScheduledSubState = 0;
  m_nScheduledSubStateDue = 0;
  m_nScheduledCommand = 0;
  m_nScheduledCommandDue = 0;
  m_nClickSubState = 0;
  m_nClickCommand = 0;
  m_nClickParam = 0;
  m_bMapClickBlock = false;
  std::memset(m_PopupRequest, 0, sizeof(m_PopupRequest));
  m_nAutoStoreCountdown = 0;
  m_nPaydaysWritten = -1;
  m_nReservedValue = 0;
  m_nLevelStarted = 0;
  m_nMusicTrack = 0;
  m_nTimeOutWaitMs = 0;
  m_bFollowUpPosted = false;
  m_bRaining = false;
  g_bPlayRaining = 0;
  m_bTerminating = false;
}

// --- Init and Term --------------------------------------------------------------------------------

bool CPlayState::Init(int id, DWORD a, DWORD b, DWORD c) {
  DebugPrintf("CPlayState::Init() - Enter\n");
  SetWaitCursor(true);
  if (!CGameState::Init(id, a, b, c)) {
    SetWaitCursor(false);
    return false;
  }
  m_bInitialised = true;
  g_pPlayState = this;
  delete m_pGuiMgr;
  m_pGuiMgr = new CZekGuiMgr();
  m_pGuiMgr->Init(g_GameMgr.GetMainWindow(), nullptr);
  if (auto init = GetPlayScreenModule(kPlayScreenLevelSigns).Init) init();
  g_AmbientSound.Init(g_soundMusicVolume);
  std::snprintf(g_szQuitConfirmationKey, sizeof(g_szQuitConfirmationKey), "%s", "MSG_QUITCONFIRMATION_PLAY");
  // Mended fault: a career left between levels (on the globe) kept the flag, so a casual game started
  // afterwards skipped its new-game start and played the career's next level number as its map.
  if (!IsCareer()) g_bBetweenLevels = 0;
  if (!g_bBetweenLevels) StartNewGame();
  g_bLevelOver = 0;
  ClearFrameInput();
  m_nAutoStoreCountdown = 0;
  StartPlayModules(!g_bBetweenLevels);
  ShowScreenImage("Play", kTargetBackground, false);
  ShowScreenImage("Play", 1, false);
  AddPlayButtons();
  g_SavedGames.WriteSnapshot = &CPlayState::WriteSnapshot;

  if (g_SavedGames.LoadPending) {
    ResumeSavedGame();
  } else {
    SetSubState(kSubReset);
    g_CurrentUser.AddLevelPlay(g_nCurrentLevel);
  }
  DebugPrintf("CPlayState::Init() - Exit\n");
  return true;
}

void CPlayState::StartNewGame() {
  if (IsCareer()) {
    g_nLevelToPlay = std::max(g_nLevelToPlay, 1);
  } else {
    // A casual game plays the map the map select chose.
    g_nLevelToPlay = std::clamp(g_nCurrentCasualMap, 1, CLevelMgr::kCasualMaps);
  }
  g_bPlayDeveloperMode = 0;
  g_nGameStartTime = GetSystemTimeAsInt64();
  if (!MakeGuidText(g_PlayResults.gameGuid, false)) g_PlayResults.gameGuid[0] = '\0';
  g_nGameClock = 0;
  g_nTotalPlayMs = 0;
  g_nPlayFrameCounter = 0;
  g_bNoAutoSave = 0;
  g_bScoreEntry = 0;
  g_bGameStartFlag = 1;
  g_bToGlobe = 0;
  g_bNewCity = 0;
  g_nCurrentLevel = g_nLevelToPlay;
  g_UserMgr.EnsureDefaultUser();
  g_CurrentUser.AddGameStarted(static_cast<int>(g_nGameMode));
  LoadMailCatalogue();
}

bool CPlayState::ResumeSavedGame() {
  g_nCurrentLevel = g_nLevelToPlay = g_CurrentUser.GetLastOpenLevel();
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(g_SavedGames.GetSnapshot(), g_nStoredSaveLength);
  const bool loaded = LoadGame(cursor);
  g_SavedGames.LoadPending = 0;
  if (loaded && g_bBetweenLevels && IsCareer() && GoesOnIntoTutorial(g_nCurrentLevel)) {
    // The pass of a tutorial level leads straight into the next one, which has no place on the globe: the
    // globe offered nothing to play and its Tutorial button the first tutorial again. Continue after a stop
    // at the pass sign goes on there as the sign's way on does, in this game.
    DebugPrintf("Load game going on into tutorial level %i...\n", g_nCurrentLevel);
    SetSubState(kSubReset);
    return true;
  }
  if (loaded && g_bBetweenLevels && IsCareer()) {
    if (g_CurrentUser.AreAllLevelsPassed()) g_nCurrentLevel = -1;
    SetNoSubState();
    PostCommand(kCmdChangeState, kStateGlobe);
    DebugPrintf("Load game taking us to the travel screen...\n");
    return true;
  }
  if (!loaded) {
    SetNoSubState();
    if (IsCareer()) {
      PostCommand(kCmdChangeState, kStateGlobe);
      g_bBetweenLevels = 1;
      DebugPrintf("Load game data failure, going to travel screen...\n");
    } else {
      PostCommand(kCmdChangeState, kStateTitle);
      PostCommand(kCmdLoadGameFailed, 0);
      DebugPrintf("Load game data failure...\n");
    }
    return false;
  }
  if (CLevelMgr::IsTutorialLevel() && PlayView().AreTutorialTipsOn()) AddSkipTutorialButton();
  const int saved = m_nSubState;
  SetSubState(saved);
  ShowLevelMapCover();
  PlayMusicTrack(LevelMusicTrack(), 3000);
  RevealLevel();
  return true;
}

// The transition reveals the level's first frame whole: the sprites of the play before (the old radius
// circle, the old tabs) are gone, the top bar shows the level's numbers, and every sprite has had the first
// run of its logic, where the tabs, the top bar's smiley and boxes and the meters take their pictures. The
// clock stays where it is.
void CPlayState::RevealLevel() {
  if (auto update = GetPlayScreenModule(kPlayScreenTopBar).Update) update();
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList != nullptr) {
    // A click that led here is the coming frame's to act on, not this pass's.
    const BYTE click = g_bLButtonWentDown;
    g_bLButtonWentDown = 0;
    g_pMainScene->m_pSpriteList->Update(false);
    g_bLButtonWentDown = click;
  }
  Draw(1);
  g_GameHooks.PlayScreenTransition(kPlayTransitionMs);
}

void CPlayState::Term() {
  if (!m_bInitialised) {
    CGameState::Term();
    return;
  }
  m_bInitialised = false;
  DebugPrintf("CPlayState::Term() - Enter\n");
  m_bTerminating = true;
  if (!g_bNoAutoSave && g_pPlayState != nullptr) {
    if (g_bBetweenLevels) SetWaitCursor(true);
    TryAutoStore(true);
    DebugPrintf("CPlayState::Term() - Auto-saving the game data...\n");
    // Mended fault: a failed save was silent; the older save file stays as it was. The write is queued: the
    // screen that follows does not wait for the disk, and whatever reads the save next waits for it.
    if (!g_SavedGames.QueueSaveGame()) DebugPrintf("CPlayState::Term() - Auto-save failed\n");
  }
  g_SavedGames.WriteSnapshot = nullptr;
  StopMusic(3000);
  if (g_bScoreMarker) g_bScoreEntry = 1;
  TermPlayModules(g_bBetweenLevels != 0);
  // The buttons and their sprites go before the layer's Term releases the images they show, so no sprite is
  // left pointing at a released frame for the next screen.
  RemovePlayButtons();
  CGameState::Term();
  if (CUser* user = g_UserMgr.FindUserByGuid(g_CurrentUser.Guid)) user->CopyFrom(g_CurrentUser);
  g_SavedGames.LoadPending = 0;
  SetMapCover(0);
  RemoveLevelSprites();
  // Mended fault: the next screen keeps the sprite list, so flakes and drops left here would fall on it.
  PlayView().RemoveSnow();
  PlayView().RemoveRain();
  Reset();
  if (g_pPlayState == this) g_pPlayState = nullptr;
  g_nPlayStateValue = 0;
  g_nLevelToPlay = 1;
  DebugPrintf("CPlayState::Term() - Exit\n");
}

void CPlayState::AddPlayButtons() {
  if (m_pGuiMgr == nullptr || g_pMainScene == nullptr || !IsMainSceneReady()) return;
  const bool windowed = (g_pMainScene->m_flags & kSceneWindowed) != 0;
  for (const PlayButton& b : kPlayButtons) {
    auto* button = new CZekGuiSpriteButton();
    if (!button->InitByName(b.id, b.x, b.y, kButtonDepth, b.command, g_pMainScene, b.imageSet, kButtonFlags) ||
        !m_pGuiMgr->AddControl(button, true)) {
      delete button;
      continue;
    }
    if (b.windowOnly && !windowed) {
      button->m_flags |= kGuiDisabled;
      if (CZekSprite* sprite = button->FindSprite()) sprite->m_drawFlags |= kDrawHidden;
    }
  }
}

void CPlayState::RemovePlayButtons() {
  if (m_pGuiMgr == nullptr) return;
  m_pGuiMgr->RemoveAll();
  for (const PlayButton& b : kPlayButtons) RemoveSpritesById(b.id, true);
  RemoveSpritesById(kCmdSkipTutorial, true);
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
}

void CPlayState::RemoveSkipTutorialButton() {
  if (m_pGuiMgr != nullptr) m_pGuiMgr->RemoveControlById(kCmdSkipTutorial);
  RemoveSpritesById(kCmdSkipTutorial, false);
}

void CPlayState::AddSkipTutorialButton() {
  if (m_pGuiMgr == nullptr || g_pMainScene == nullptr || !IsMainSceneReady()) return;
  if (m_pGuiMgr->FindControl(kCmdSkipTutorial) != nullptr) return;
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitByName(kCmdSkipTutorial, 105, 70, kButtonDepth, kCmdSkipTutorial, g_pMainScene,
                          "PLAY_BUTTONS_SKIPENTIRETUTORIAL", kButtonFlags) ||
      !m_pGuiMgr->AddControl(button, true)) {
    delete button;
  }
}

// --- Level reset ----------------------------------------------------------------------------------

bool CPlayState::SetSub_Reset() {
  DebugPrintf("CPlayState::SetSub_Reset() - ENTER (Level = %i\n", g_nCurrentLevel);
  PlayView().ClearConfetti(true);
  // Mended fault: a sign of the level left (its goals sign, when a developer key or the go-to-level dialog
  // left it at once) stayed up, so the new level's goals sign was refused and the new level ran under it.
  PlayView().WithdrawLevelSign();
  EndRain();
  PlayView().RemoveRain();
  m_GoalsSoundFades.clear();  // the record covers one level, so a long game never grows it
  g_LevelMgr.SetLevel(g_nCurrentLevel, static_cast<int>(g_nGameMode));
  g_nCurrentLevel = g_LevelMgr.GetLevel();
  if (IsCareer())
    g_nLastLevelPlayed = g_nCurrentLevel;
  else
    g_nCurrentCasualMap = g_nCurrentLevel;
  g_CurrentUser.GlobeSelectLevel = 1;
  g_bLevelOver = 0;
  g_nCityAppealTotal = 0;
  g_bOwnsModel41 = 0;
  g_bToGlobe = 0;
  g_bNewCity = 0;
  g_bPlayInputGuiTookClick = 0;
  g_bPlayInputClick = 0;
  if (GetMusicTrack() != LevelMusicTrack()) PlayMusicTrack(LevelMusicTrack(), 5000);
  g_CurrentUser.RaiseLevelStatus(g_nCurrentLevel, 1);
  g_nLevelTimeRemainingMs = SecondsToClampedMs(g_LevelMgr.GetParams().levelTimeSecs);
  g_nLevelElapsedMs = 0;
  // Mended fault: the mark set on the way to the globe stayed on through the next level, so a save of a
  // level entered from the globe resumed on the globe and the level started again from nothing. A level
  // that starts is in play, not between levels.
  g_bBetweenLevels = 0;
  // Mended fault: a sub-state scheduled in the level before (a given-up level's fail, a goals-met end)
  // came due in this one, failing or passing it at its start.
  m_nScheduledSubState = 0;
  m_nScheduledSubStateDue = 0;
  // Mended fault: the button an ended tutorial had hidden and disabled stayed in the play screen, so the
  // next tutorial level, started in the same play screen, found it and added no button of its own.
  RemoveSkipTutorialButton();
  g_nLastPopupTime = g_nGameClock;
  m_nLevelStarted = 1;
  if (!ResetPlayModules(*this)) {
    DebugPrintf("CPlayState::SetSub_Reset() - Level reset failed (Level = %i)\n", g_nCurrentLevel);
    return false;
  }
  RevealLevel();
  SetWaitCursor(false);
  SetSubState(kSubIntro);
  return true;
}

void CPlayState::RemoveLevelSprites() {
  for (int id : kSpriteRemovedAtReset) RemoveSpritesById(id, false);
  // A restart clears every effect of the play before it: fireworks, pop-ups and splashes of the old
  // plots would otherwise play on over the new map.
  g_CityMap.ClearEffects();
  const int mode = IsCareer() ? 0 : 1;
  g_GameMgr.m_nLastLevel[mode] = g_nCurrentLevel;
  g_GameMgr.m_nHighestLevel[mode] = std::max(g_GameMgr.m_nHighestLevel[mode], g_nCurrentLevel);
}

void CPlayState::StartCityAmbience() { PlayCityAmbience(1000); }

void CPlayState::ResetAmbiencePicker() { s_ambiencePickerReady = false; }

void CPlayState::PlayCityAmbience(DWORD fadeMs) {
  const char* weather = g_LevelMgr.GetParams().weather;
  if (std::strcmp(weather, "Night") == 0) {
    g_AmbientSound.Play("AMBIENTS_NIGHT", "NIGHT", fadeMs);
  } else if (std::strcmp(weather, "Snow") == 0) {
    g_AmbientSound.Play("AMBIENTS_SNOW", "SNOW", fadeMs);
  } else {
    static const char* const kBirds[][2] = {
        {"AMBIENTS_BIRDSINPARK", "BIRDSINPARK"}, {"AMBIENTS_BURBBIRDS", "BURBBIRDS"},
        {"AMBIENTS_COUNTRYBIRDS", "COUNTRYBIRDS"}};
    if (!s_ambiencePickerReady) s_ambiencePickerReady = s_ambiencePicker.Init(1, 3);
    const int pick = s_ambiencePicker.Next(1, true);
    g_AmbientSound.Play(kBirds[pick - 1][0], kBirds[pick - 1][1], fadeMs);
  }
}

void CPlayState::ShowLevelMapCover() {
  SetMapCover(IsCareer() ? g_nCurrentLevel : 50 + g_nCurrentLevel);
}

void CPlayState::RecomputeAppeal() { g_nCityAppealTotal = g_CityMap.RecomputeAppeal(); }

void CPlayState::StartLevelWeather() {
  g_AmbientSound.ResetRainCycle();
  // A level before may have left its flakes; a snowy map starts with a fresh set.
  PlayView().RemoveSnow();
  if (std::strcmp(g_LevelMgr.GetParams().weather, "Snow") == 0) PlayView().StartSnow();
  if (IsCareer() && g_nCurrentLevel == 11) {
    m_bRaining = true;
    g_bPlayRaining = 1;
    g_AmbientSound.Play("AMBIENTS_RAIN", "RAIN", 1000);
    PlayView().RemoveRain();
    PlayView().StartRain();
  }
}

void CPlayState::EndRain() {
  if (!m_bRaining) return;
  m_bRaining = false;
  g_bPlayRaining = 0;
  // The drops finish their fall.
  PlayView().StopRain();
  PlayCityAmbience(2000);
}

// --- Sub-states -----------------------------------------------------------------------------------

bool CPlayState::IsValidSubState(int n) {
  return n == kSubReset || n == kSubPlaying || (n >= kSubGoalsMet && n <= kSubScoreEntry) || n == kSubLeaving;
}

bool CPlayState::SetSubState(int n) {
  // Mended fault: an unknown sub-state used to drop the level to 0, where nothing runs any more.
  if (!IsValidSubState(n)) {
    DebugPrintf("CPlayState::SetSubState() - Refused sub-state %i (staying in %i)\n", n, m_nSubState);
    return false;
  }
  if (m_nSubState == kSubEarningsTally && n != kSubEarningsTally) FadeGoalsCompletedSound(65, 500);
  m_nSubState = n;
  m_nTimeInSubState = 0;
  m_bFollowUpPosted = false;
  g_nPlayStateValue = n;
  EnterSubState(n);
  return true;
}

void CPlayState::FadeGoalsCompletedSound(int percent, DWORD ms) {
  m_GoalsSoundFades.emplace_back(percent, ms);
  FadeSound(GetItemSound(FindBankSound("GAME_GOALSCOMPLETED")), percent, ms, false);
}

void CPlayState::SetNoSubState() {
  m_nSubState = kSubNone;
  m_nTimeInSubState = 0;
  g_nPlayStateValue = kSubNone;
}

void CPlayState::EnterSubState(int n) {
  switch (n) {
    case kSubReset:
      EndRain();
      SetWaitCursor(true);
      if (!SetSub_Reset()) {
        SetWaitCursor(false);
        SetNoSubState();
      }
      break;
    case kSubGoalsMet:
      EndRain();
      PlayView().ShowBarMenu(1, false);
      PlaySoundGoalsCompleted(IsCareer() && g_nCurrentLevel > 3);
      FadeMusicVolume(35, 3000);
      PlayView().LaunchStars(kGoalsMetStarPairs);
      break;
    case kSubEarningsTally:
      EndRain();
      PlayView().ShowBarMenu(1, false);
      g_CityMap.CollectRentAnimations();
      FadeGoalsCompletedSound(ScaleEffectsVolume(65), 5000);
      break;
    case kSubLevelPassed:
      EndRain();
      LevelPassed();
      ClearMapAndBarEffects();
      PlayView().ShowLevelSign(kSignPassed, kResultSignDelayMs);
      PlayView().LaunchConfetti();
      break;
    case kSubLevelFailed:
      EndRain();
      SnapshotGame();
      ClearMapAndBarEffects();
      PlayView().ShowBarMenu(1, false);
      PlayView().ShowLevelSign(kSignFailed, kResultSignDelayMs);
      break;
    case kSubIntro:
      // Mended fault: the save on disk was written only when the game was left, so after a stop (a kill,
      // a crash) the mode's older saved game, of another level, came back with Continue although a new
      // game had begun. A level that starts is the mode's game: its save replaces the older one at once.
      WriteStoredGame(SnapshotGame());
      if (IsCareer()) {
        // Mended fault: a goals sign that cannot show (no board) held the level at its intro for good; the
        // level then starts as the sign's Continue would start it.
        if (!PlayView().ShowLevelSign(kSignGoals, 0)) PostCommand(kCmdPlayJumpSubState, kSubTutorialSetup);
      } else {
        ScheduleSubState(kSubTutorialSetup, kIntroSetupDelayMs);
      }
      break;
    case kSubTutorialSetup:
      if (CLevelMgr::IsTutorialLevel()) {
        PlayView().LockBarTabs();
        g_CityMap.DisablePlotInput();
        AddSkipTutorialButton();
      }
      ScheduleSubState(kSubStartPlay, kSetupPlayDelayMs);
      break;
    case kSubStartPlay:
      SetSubState(kSubPlaying);
      break;
    case kSubLevelEnd:
      EndRain();
      PlayView().ClearConfetti(false);
      FadeMusicVolume(100, 5000);
      break;
    case kSubCampaignEnd:
      g_bNoAutoSave = 1;
      ClearMapAndBarEffects();
      g_SavedGames.DeleteSaveGame(static_cast<int>(g_nGameMode));
      PostCommand(kCmdPlayJumpSubState, kSubScoreEntry);
      break;
    case kSubScoreEntry:
      ClearMapAndBarEffects();
      g_SavedGames.DeleteSaveGame(static_cast<int>(g_nGameMode));
      PostCommand(kCmdScoreName, 0);
      break;
    case kSubLeaving:
      EndRain();
      break;
    default:
      break;
  }
}

void CPlayState::ClearMapAndBarEffects() {
  g_CityMap.ClearEffects();
  g_CityMap.ClearSelection();
}

void CPlayState::LevelPassed() {
  CUser& user = g_CurrentUser;
  const int level = g_nCurrentLevel;
  if (IsCareer() && level > 3)
    user.CareerEarnings = CUser::SumEarnings(user.CareerEarnings, g_LevelStats.GetLevelEarnings());
  g_LevelStats.ClearLevelEarnings();
  if (!IsCareer()) {
    // What the score entry records of this game.
    g_PlayResults.completionTime = g_nLevelElapsedMs;
    g_PlayResults.workersEmployed = g_LevelStats.Get(kCountWorkersHired);
    g_PlayResults.materialsUsed = g_LevelStats.Get(kCountMaterialsUsed);
    std::snprintf(g_PlayResults.installGuid, sizeof(g_PlayResults.installGuid), "%s", g_GameOptions.appGuid);
    if (level >= 1 && level < CUser::kNumCasualLevels) {
      user.AllCasualLevelStatus[level] = std::max(user.AllCasualLevelStatus[level], 2);
      if (level + 1 < CUser::kNumCasualLevels)
        user.AllCasualLevelStatus[level + 1] = std::max(user.AllCasualLevelStatus[level + 1], 1);
    }
    return;
  }
  const int32_t expertMs = SecondsToClampedMs(g_LevelMgr.GetParams().levelExpertTimeSecs);
  user.RaiseLevelStatus(level, g_nLevelElapsedMs <= expertMs ? 3 : 2);
  if (level >= 1 && level < CUser::kNumLevels) {
    const int32_t time = CLevelMgr::IsTutorialLevel(level) ? kTutorialRecordedTimeMs : g_nLevelElapsedMs;
    int32_t& best = user.AllLevelBestTimes[level];
    if (best == 0 || time < best) best = time;
  }
  const bool nextOpen = CLevelMgr::IsLevelOpen(level + 1);
  if (user.AreAllLevelsPassed()) {
    g_bToGlobe = 1;
  } else if (g_LevelMgr.IsLastLevelOfCity(level)) {
    g_bToGlobe = 1;
    if (!nextOpen) g_bNewCity = 1;
  } else if (nextOpen) {
    g_bToGlobe = 1;
  }
  user.RaiseLevelStatus(level + 1, 1);
  StorePassBetweenLevels();
}

// Mended fault: the pass was stored as the level still in play and reached the disk only when the game was
// left, so after a stop at the pass sign Continue resumed the level's start (or an older level), and passing
// it again counted its earnings, already in the profile, a second time. The pass is stored as the game
// between levels and written at once: Continue then opens the globe with the level passed. The live mark
// stays as it is, so the pass sign's way on still leads where it did.
void CPlayState::StorePassBetweenLevels() {
  const BYTE between = g_bBetweenLevels;
  const int level = g_nCurrentLevel;
  g_bBetweenLevels = 1;
  // Between levels the stored level is the one the career goes on to, as the sign's way on stores it: the
  // globe that Continue opens after a stop at the sign then picks the next level, not the one just passed.
  g_nCurrentLevel = level + 1;
  const bool stored = SnapshotGame();
  g_nCurrentLevel = level;
  g_bBetweenLevels = between;
  // Mended fault: the profile that records the pass was written after this save but did not depend on it, so
  // when the save could not be written (a nearly full disk) the save of the level in play stayed beside a
  // profile that had counted the pass; Continue then resumed the passed level, and passing it again counted
  // its earnings twice. The older save is removed unless this one is on the disk before the profile.
  if (g_bNoAutoSave) return;
  if (!g_SavedGames.QueueSaveGameReplacingOld(stored))
    DebugPrintf("CPlayState::StorePassBetweenLevels() - Save failed\n");
}

void CPlayState::WriteStoredGame(bool stored) {
  if (!stored || g_bNoAutoSave) return;
  // Queued: the frame does not wait for the disk. A failed write keeps the older file as it was; the game
  // writes again when it is left.
  if (!g_SavedGames.QueueSaveGame()) DebugPrintf("CPlayState::WriteStoredGame() - Save failed\n");
}

void CPlayState::ScheduleSubState(int n, DWORD ms) {
  m_nScheduledSubState = n;
  m_nScheduledSubStateDue = g_nGameClock + ms;
}

void CPlayState::ScheduleCommand(WORD id, DWORD ms) {
  m_nScheduledCommand = id;
  m_nScheduledCommandDue = g_nGameClock + ms;
}

void CPlayState::PostCommand(WORD id, LPARAM param) const {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, id, param);
}

void CPlayState::LockPlayScreen() {
  PostCommand(kCmdShowBarMenu, 1);
  PlayView().LockPlayScreen();
}

// --- Frame ----------------------------------------------------------------------------------------

bool CPlayState::Update() {
  if (m_nSubState == kSubLeaving) return true;
  ++g_nPlayFrameCounter;
  g_nPlayStateValue = m_nSubState;
  if (g_bPlayDeveloperMode && (GetKeyState(VK_SHIFT) & 0x8000) != 0) {
    char elapsed[32];
    char remaining[32];
    FormatTime(elapsed, static_cast<DWORD>(g_nLevelElapsedMs));
    FormatTime(remaining, static_cast<DWORD>(g_nLevelTimeRemainingMs));
    char suffix[128];  // room for both times at their longest (31 characters each)
    std::snprintf(suffix, sizeof(suffix), " (level time = %s (time remaining = %s)", elapsed, remaining);
    DrawFpsOverlay(suffix);
  }
  g_nTotalPlayMs += g_nFrameTime;
  m_nTimeInSubState += g_nFrameTime;
  if (m_nSubState == kSubPlaying && !g_bLevelOver) {
    // The level clock of a level played for weeks stops at its largest value.
    g_nLevelElapsedMs = SaturatingAdd(g_nLevelElapsedMs, g_nFrameTime);
    if (!PlayView().AreTutorialTipsOn())
      g_nLevelTimeRemainingMs = std::max(0, g_nLevelTimeRemainingMs - static_cast<int32_t>(g_nFrameTime));
  }
  if (g_nPlayStateValue == kSubPlaying) {
    RecomputeAppeal();
    g_bOwnsModel41 = g_CityMap.PlayerHasModel(41) ? 1 : 0;
  }
  UpdatePlayModules(*this);
  if (m_nAutoStoreCountdown > g_nFrameTime) {
    m_nAutoStoreCountdown -= g_nFrameTime;
  } else {
    AutoStoreAndWrite();
    m_nAutoStoreCountdown =
        CLevelMgr::IsTutorialLevel() && PlayView().AreTutorialTipsOn() ? kAutoStoreTutorialMs : kAutoStorePeriodMs;
  }
  CheckGoalsAndTime();
  RunFollowUps();
  RunSchedules();
  ClearFrameInput();
  if (g_bFpsOverlay) DrawFpsOverlay("");
  return true;
}

void CPlayState::ClearFrameInput() {
  g_bPlayInputLButton = 0;
  g_bPlayInputRButton = 0;
  g_bPlayInputKey = 0;
  g_bPlayInputGuiTookClick = 0;
  g_bPlayInputClick = 0;
}

void CPlayState::CheckGoalsAndTime() {
  if (m_nSubState != kSubPlaying || m_nScheduledSubState != 0) return;
  if (g_GoalMgr.AreAllComplete() && !g_CityMap.AnyPlayerPlotInStates(kBusyHouseStates, 8)) {
    DWORD delay = 100;
    if (g_Worker.IsShown()) {
      delay = 500;
      g_Worker.HurryTalk();
    }
    if (g_Mayor.IsShown()) delay = CutMayorTalk(5000, 2500);
    ScheduleSubState(kSubGoalsMet, delay);
    g_bLevelOver = 1;
    LockPlayScreen();
    return;
  }
  if (g_nLevelTimeRemainingMs > 0) m_nTimeOutWaitMs = 0;
  if (IsCareer() && g_nLevelTimeRemainingMs <= 0) {
    // The level fails once nobody is left on screen; the test repeats every frame. Mended fault: a held line
    // (kept until the player clicks it) kept its speaker on screen after it was hurried, so the level never
    // failed. The speeches are hurried and the holds let go, so each person leaves as an idle one does; and
    // a talk that never ends (a topic chained in a loop) is cut once the wait has lasted its longest.
    if ((g_Worker.IsShown() || g_Mayor.IsShown()) && m_nTimeOutWaitMs < kTimeOutWaitMaxMs) {
      m_nTimeOutWaitMs += g_nFrameTime;
      for (CPerson* person : {&g_Worker, &g_Mayor}) {
        person->HurryTalk();
        person->LetGo();
      }
      return;
    }
    g_Worker.StopTalking();
    g_Mayor.StopTalking();
    LockPlayScreen();
    SetSubState(kSubLevelFailed);
    g_bLevelOver = 1;
  }
}

void CPlayState::RunFollowUps() {
  switch (m_nSubState) {
    case kSubGoalsMet:
      if (m_nScheduledSubState == 0 && !g_CityMap.AnyJobRunning()) {
        const int next = IsCareer() && g_nCurrentLevel > 3 ? kSubEarningsTally : kSubLevelPassed;
        ScheduleSubState(next, m_nTimeInSubState <= 3000 ? kFanfareEndMs - m_nTimeInSubState : 100);
      }
      break;
    case kSubEarningsTally:
      if (m_nScheduledSubState == 0 && !SpriteIdExists(kSpriteTally)) {
        DWORD delay = 250;
        if (g_Mayor.IsShown()) delay = CutMayorTalk(1500, 1500);
        ScheduleSubState(kSubLevelPassed, delay);
        FadeGoalsCompletedSound(0, 4000);
      }
      break;
    case kSubLevelEnd:
      if (!m_bFollowUpPosted && !PlayView().IsConfettiFalling()) {
        m_bFollowUpPosted = true;
        if (!IsCareer())
          PostCommand(kCmdPlayJumpSubState, kSubCampaignEnd);
        else if (!g_bBetweenLevels)
          PostCommand(kCmdPlaySubState, kSubReset);
        else
          PostCommand(kCmdChangeState, kStateGlobe);
      }
      break;
    default:
      break;
  }
}

void CPlayState::RunSchedules() {
  if (m_nScheduledSubState != 0 && IsDue(m_nScheduledSubStateDue)) {
    PostCommand(kCmdPlaySubState, m_nScheduledSubState);
    m_nScheduledSubState = 0;
    m_nScheduledSubStateDue = 0;
  }
  if (m_nScheduledCommand != 0 && IsDue(m_nScheduledCommandDue)) {
    PostCommand(m_nScheduledCommand, 0);
    m_nScheduledCommand = 0;
    m_nScheduledCommandDue = 0;
  }
}

void CPlayState::UpdateGui() {
  if (m_pGuiMgr != nullptr) m_pGuiMgr->Update();
}

void CPlayState::DrawGui() {
  if (m_pGuiMgr != nullptr) m_pGuiMgr->Draw(false);
}

void CPlayState::RenderPlayFrame() { RenderFrame(); }

bool CPlayState::Draw(DWORD) {
  ShowScreenImage("Play", kTargetBackground, false);
  ShowScreenImage("Play", 1, false);
  // The map with its houses lies over the play screen's picture.
  g_CityMap.DrawBackground();
  // After a display change the reloaded tab and plate frames have lost their texts.
  // The strip of the top bar goes onto the fresh background after them.
  PlayView().RedrawBars();
  if (m_pGuiMgr != nullptr) m_pGuiMgr->Draw(true);
  // The bar's plate and the top bar's strip are stamps: a dialog opening over the play screen takes the
  // screen as this leaves it, so they go onto it now rather than with the next frame.
  DrawSceneSprites();
  return true;
}

// The help tells the player the game saves itself as he plays, and a save made only when play is left would
// lose every move since the level began (or since the last Save and quit) to a kill or a power cut. So the
// running game also goes to its save file after each payday, at the first auto-store after it (a moment with
// no sign, dialog or pending action on screen), through the writer thread, so the frame never waits on the
// disk and a kill loses at most the time since the last payday.
void CPlayState::AutoStoreAndWrite() {
  const bool stored = TryAutoStore(true);
  const int64_t paydays = g_LevelStats.Get(kCountPaydays);
  if (paydays == m_nPaydaysWritten || g_bNoAutoSave) return;
  // Mended fault: the payday's write waited for the strict store, which also waits out the decorations (a
  // tip arrow, a sign's star bursts); an arrow a tip keeps until the player clicks put every payday off while
  // it stayed, so a kill lost minutes of play. The payday's write takes the store without them.
  if (!stored && !StoreLeavingOutDecorations()) return;
  if (g_SavedGames.QueueSaveGame()) m_nPaydaysWritten = paydays;
}

bool CPlayState::TryAutoStore(bool strict) {
  if (m_nSubState != kSubPlaying) return false;
  if (strict && (SpriteIdExists(201) || SpriteIdExists(503))) return false;
  if (SpriteIdExists(1305) || !MayStoreWithoutDecorations()) return false;
  return g_SavedGames.StoreGame();
}

// The store waits out what is on the screen that the snapshot would lose and the game needs: a level sign, a
// house blowing up (5509), a worker's truck on its way (5306: its arrival starts the job). The tips' arrows
// (1305) and a sign's star bursts (201, 503) it need not wait for: the snapshot holds no sprite, and a game
// stored while they are up comes back as the screen is once they have gone (the tip is told, its record says
// so; the sign is over).
bool CPlayState::MayStoreWithoutDecorations() const {
  return !PlayView().IsLevelSignShowing() && !SpriteIdExists(5509) && !SpriteIdExists(5306);
}

bool CPlayState::StoreLeavingOutDecorations() {
  if (m_nSubState != kSubPlaying || !MayStoreWithoutDecorations()) return false;
  return g_SavedGames.StoreGame();
}

void ForgetCareerPlace() {
  g_bBetweenLevels = 0;
  g_bToGlobe = 0;
  g_bNewCity = 0;
  g_nCurrentLevel = 1;
  g_nLevelToPlay = 1;
  g_nSelectedLevel = 1;
}

void CPlayState::MarkBetweenLevels() {
  g_bBetweenLevels = 1;
  // The stored game says so too: a save written on the way to the globe, or from it, resumes there. The
  // level's intro was stored while it was in play; its pass is stored between levels already.
  SnapshotGame();
}

bool CPlayState::SnapshotGame() {
  if (g_pPlayState == nullptr || !IsMainSceneReady()) return false;
  return g_SavedGames.StoreGame();
}

BYTE* CPlayState::WriteSnapshot(BYTE* buffer) {
  auto* state = static_cast<CPlayState*>(g_pPlayState);
  if (state == nullptr || buffer == nullptr) return nullptr;
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(buffer, CSavedGames::kImageSize);
  if (!state->SaveGame(cursor)) return nullptr;
  return buffer + cursor.Position();
}

// --- Dialogs, commands, keys, mouse ---------------------------------------------------------------

bool CPlayState::Suspend(int dialogId) {
  if (dialogId == kStateScoreName && g_bScoreMarker) g_bScoreEntry = 1;
  return true;
}

bool CPlayState::Resume(int dialogId) {
  switch (dialogId) {
    case kStateScoreName:
      SetSubState(kSubLeaving);
      PostCommand(kCmdScores, 0);
      break;
    case kStateQuit:
      switch (g_nQuitDialogChoice) {
        case kQuitToMap:
          ShowYesNoBoxWithTitle("ZIS_QUIT_GAME_WARNING_TITLE", "ZIS_QUIT_GAME_WARNING_BODY", kQuitBoxLayout, kTagQuitToMap);
          break;
        case kQuitToTitle:
          PostCommand(kCmdTitle2, 0);
          break;
        case kQuitToDesktop:
          PostMessageA(g_GameMgr.GetMainWindow(), WM_CLOSE, 0, 0);
          break;
        default:
          Draw(1);
          break;
      }
      break;
    case kStateMail:
      break;
    default:
      Draw(1);
      break;
  }
  return true;
}

void CPlayState::StartChosenLevel() {
  g_nCurrentLevel = g_nLevelToPlay;
  if (!IsCareer()) g_nCurrentCasualMap = g_nLevelToPlay;
  SetSubState(kSubReset);
}

bool CPlayState::OnCommand(WORD, WORD id, LPARAM lParam) {
  const int n = static_cast<int>(lParam);
  // The play screen's bar and signs take a command first, then the mail, then the play-state command table.
  if (PlayView().OnBarOrSignCommand(id)) return true;
  if (g_GameHooks.HandleMailCommand(id, lParam)) return true;
  if (HandleTableCommand(id, lParam)) return true;
  switch (id) {
    // The level signs' steps, answered in every mode.
    case kCmdShowGiftSign:
      PlayView().ShowLevelSign(kSignGift, 0);
      return true;
    case kCmdShowRatingSign:
      PlayView().ShowLevelSign(kSignRating, kResultSignDelayMs);
      return true;
    case kCmdShowEndSign:
      PlayView().ShowLevelSign(kSignEnd, kResultSignDelayMs);
      return true;
    case kCmdNextLevel:
    case kCmdNextLevelToGlobe:
      // Mended fault: the globe's way on (45238) also marks the game between levels, so the level end
      // leads to the globe instead of straight into the next level.
      ++g_nCurrentLevel;
      g_CurrentUser.RaiseLevelStatus(g_nCurrentLevel, 1);
      if (id == kCmdNextLevelToGlobe) MarkBetweenLevels();
      SetSubState(kSubLevelEnd);
      return true;
    case kCmdPlayLevelEnd:
      SetSubState(kSubLevelEnd);
      return true;
    case kCmdShowBarMenu:
      if (n > 0 && (n & kBarMenuByItselfBit) != 0)
        PlayView().ShowBarMenuByItself(n & ~kBarMenuByItselfBit, false);
      else
        PlayView().ShowBarMenu(n, false);
      return true;
    case kCmdPlaySubState:
      SetSubState(n);
      return true;
    case kCmdPlayJumpSubState:
      if (n == 0)
        StartChosenLevel();
      else
        SetSubState(n);
      return true;
    case kCmdPlayScheduleSubState:
      if (m_nScheduledSubState == 0) ScheduleSubState(n, 500);
      return true;
    case kCmdPlayMenu:
      Update();
      g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0);
      return true;
    case kCmdPlayHelp:
      if (m_nClickSubState != 0 || m_nClickCommand != 0 || m_nSubState == kSubLeaving) return true;
      Update();
      g_GameHooks.ShowGameplayHelp(true);
      return true;
    default:
      return false;
  }
}

bool CPlayState::OnKeyDown(WPARAM vk, LPARAM) { return HandleKey(vk); }

bool CPlayState::OnMouseMove(WPARAM keys, int x, int y) {
  if (m_nSubState == kSubLeaving) return false;
  g_nPlayMouseX = x;
  g_nPlayMouseY = y;
  if (m_pGuiMgr != nullptr) m_pGuiMgr->OnMouseMove(keys, x, y);
  g_CityMap.OnMouseMove(x, y);
  return true;
}

bool CPlayState::OnLButtonDown(WPARAM keys, int x, int y) {
  if (m_nSubState == kSubLeaving) return false;
  g_bPlayInputLButton = 1;
  g_bPlayInputClick = 1;
  if (!HurryTalkAt(x, y) && g_Worker.IsShown() && g_Worker.HasShownLongEnough()) g_Worker.HurryTalk();
  const bool armed = m_nClickSubState != 0 || m_nClickCommand != 0;
  // A press on a menu that just came up by itself was aimed at the one it replaced: it goes nowhere.
  if (!armed && PlayView().HoldsBarPress(x, y)) {
    g_bPlayInputLButton = 0;
    g_bPlayInputGuiTookClick = 1;
    return true;
  }
  if (!armed && m_pGuiMgr != nullptr && m_pGuiMgr->OnLButtonDown(keys, x, y)) {
    g_bPlayInputLButton = 0;
    const bool exempt = x >= kGuiClickExempt.left && x <= kGuiClickExempt.right && y >= kGuiClickExempt.top &&
                        y <= kGuiClickExempt.bottom;
    g_bPlayInputGuiTookClick = exempt ? 0 : 1;
    return true;
  }
  // Mended fault: the deadline is a tick count of this run, compared by signed difference.
  if (m_bMapClickBlock || static_cast<int32_t>(GetTickCount() - g_nMapClickDeadline) < 0) return true;
  if (!armed) {
    g_CityMap.OnClick(x, y);
    return true;
  }
  if (m_nClickCommand != 0) {
    const WORD command = m_nClickCommand;
    m_nClickCommand = 0;
    PostCommand(command, m_nClickParam);
    m_nClickParam = 0;
  }
  if (m_nClickSubState != 0) {
    const int next = m_nClickSubState;
    m_nClickSubState = 0;
    SetSubState(next);
  }
  return true;
}

bool CPlayState::OnRButtonDown(WPARAM keys, int x, int y) {
  if (m_nSubState == kSubLeaving) return false;
  g_bPlayInputRButton = 1;
  g_bPlayInputClick = 1;
  if (m_pGuiMgr != nullptr) m_pGuiMgr->OnRButtonDown(keys, x, y);
  return true;
}

bool CPlayState::OnLButtonUp(WPARAM keys, int x, int y) {
  if (m_nSubState == kSubLeaving) return false;
  const bool armed = m_nClickSubState != 0 || m_nClickCommand != 0;
  if (!armed && m_pGuiMgr != nullptr) m_pGuiMgr->OnLButtonUp(keys, x, y);
  return true;
}

// --- Snapshot -------------------------------------------------------------------------------------

bool CPlayState::SaveGame(CSnapshotCursor& c) const {
  c.PutUInt(g_nGameClock);
  c.PutUInt(g_nTotalPlayMs);
  return SavePlayModules(c) && SaveBlock(c);
}

bool CPlayState::LoadGame(CSnapshotCursor& c) {
  uint32_t clock = 0;
  uint32_t total = 0;
  c.GetUInt(&clock);
  c.GetUInt(&total);
  if (!c.Ok() || !LoadPlayModules(c) || !LoadBlock(c, clock)) return false;
  g_nGameClock = clock;
  g_nTotalPlayMs = total;
  g_nPlayStateValue = m_nSubState;
  // A level in play with no end coming has its screen unlocked: locks belong to an end on its way (the
  // goals-met end, a sign) or to the tutorial's steps, and a save taken in play holds neither otherwise.
  if (!g_bBetweenLevels && m_nSubState == kSubPlaying && m_nScheduledSubState == 0 && !CLevelMgr::IsTutorialLevel())
    PlayView().UnlockPlayScreen();
  // The goal- and gift-sign pictures stay loaded with the GAME folder from start-up: none to fetch here.
  UpdateGui();
  return true;
}

bool CPlayState::SaveBlock(CSnapshotCursor& c) const {
  const size_t start = c.Position();
  c.PutInt(g_nCurrentLevel);
  c.PutInt(g_nPlayCounterWord);
  c.PutInt(m_nReservedValue);
  c.PutInt(g_nLevelToPlay);
  c.PutInt(m_nLevelStarted);
  c.PutUInt(g_nLastPopupTime);
  for (BYTE flag : {g_bScoreEntry, g_bPlayDeveloperMode, g_bNoAutoSave, g_bGameStartFlag, g_bPlayInputLButton,
                    g_bPlayInputRButton, g_bPlayInputKey, g_bLevelOver})
    c.PutBool(flag != 0);
  c.PutUInt(g_nMapClickDeadline);
  c.PutBool(g_bPlayDeveloperByte != 0);
  c.PutInt(1);
  c.PutBool(g_bBetweenLevels != 0);
  c.PutInt64(g_nGameStartTime);
  c.PutText(g_PlayResults.gameGuid, sizeof(g_PlayResults.gameGuid));
  c.PutInt(g_nLevelTimeRemainingMs);
  c.PutInt(g_nLevelElapsedMs);
  c.PutInt(GetMusicTrack());
  c.PutInt(g_nCityAppealTotal);
  c.PutBool(g_bOwnsModel41 != 0);
  c.PutInt(m_nSubState);
  c.PutUInt(m_nTimeInSubState);
  c.PutInt(m_nScheduledSubState);
  c.PutUInt(m_nScheduledSubStateDue);
  c.PutInt(m_nScheduledCommand);
  c.PutUInt(m_nScheduledCommandDue);
  c.PutInt(m_nClickSubState);
  c.PutInt(m_nClickCommand);
  c.PutInt(static_cast<int32_t>(m_nClickParam));
  for (int32_t v : m_PopupRequest) c.PutInt(v);
  return c.Ok() && c.Position() - start == kBlockSize;
}

namespace {

// The values of the play state's block that the rules take as numbers: the level numbers of the level
// manager, the level-started marker, the level clock within the longest level and the one tutorial
// reminder's extra time (remaining) or up to the largest 32-bit count, where it stops (elapsed, casual
// play has no limit), the neighbourhood's appeal total, a popup request's tip number, direction and
// anchor on or near the screen; flags are 0 or 1. The counter word only counts (from 0, stopping at the
// largest value); the reserved value, the constant, the score-entry and no-auto-save flags, the click
// action and the popup request's spare value are what play leaves in them when it stores a game (nothing
// arms a click, the score screens never mark a score, the game stops storing once it turns auto-save
// off). The music track is kept for the record and takes any number; the game start time is a time of
// the system clock.
constexpr CValueRange kBlockRanges[] = {
    {"level", 1, CLevelMgr::kMaxLevel},
    {"counterWord", 0, INT32_MAX},
    {"reserved", 0, 0},
    {"levelToPlay", 1, CLevelMgr::kMaxLevel},
    {"started", 0, 1},
    {"scoreEntry", 0, 0},
    {"developerMode", 0, 1},
    {"noAutoSave", 0, 0},
    {"startFlag", 0, 1},
    {"leftPressed", 0, 1},
    {"rightPressed", 0, 1},
    {"keyPressed", 0, 1},
    {"levelOver", 0, 1},
    {"constantOne", 1, 1},
    {"startTime", 0, INT64_MAX},
    {"timeRemaining", 0, int64_t{CLevelMgr::kMaxLevelTimeSecs} * 1000 + kTutorialReminderExtraMs},
    {"elapsed", 0, INT32_MAX},
    {"cityAppeal", -kMaxCityAppeal, kMaxCityAppeal},
    {"scheduledCommand", 0, 0xFFFF},
    {"clickSubState", 0, 0},
    {"clickCommand", 0, 0},
    {"clickParam", 0, 0},
    {"popupSpare", 0, 0},
    {"popupNumber", 0, 9999},
    {"popupDirection", 0, 100},
    {"popupX", -1024, 2047},
    {"popupY", -768, 1535},
};

// The sub-states a game is stored in: playing (the auto-store), a level's intro, a career pass and a
// fail (their entries store it). A casual pass stores nothing.
bool IsStoredSubState(int n, bool career) {
  return n == kSubPlaying || n == kSubIntro || n == kSubLevelFailed || (career && n == kSubLevelPassed);
}

// Between levels (career), the level left behind may be in any sub-state from its intro to its end, where
// the player can pass it, skip the tutorial or quit to the map; resume opens the globe and enters none.
bool IsBetweenLevelsSubState(int n) {
  return n == kSubPlaying || (n >= kSubGoalsMet && n <= kSubLevelEnd);
}

// The sub-states play schedules, and the longest delay it gives each (game-clock ms): the goals-met end
// after the mayor's speech, the tally or the pass after the fanfare or the mayor, a given-up level's fail,
// the casual intro's setup and the start of play.
struct ScheduleRow {
  int subState;
  DWORD longestMs;
};
constexpr ScheduleRow kScheduleRows[] = {
    {.subState = kSubGoalsMet, .longestMs = kMayorDelayMaxMs},
    {.subState = kSubEarningsTally, .longestMs = kFanfareEndMs},
    {.subState = kSubLevelPassed, .longestMs = kMayorDelayMaxMs},
    {.subState = kSubLevelFailed, .longestMs = kGiveUpFailDelayMs},
    {.subState = kSubTutorialSetup, .longestMs = kIntroSetupDelayMs},
    {.subState = kSubStartPlay, .longestMs = kSetupPlayDelayMs},
};

// A due time play could have set: at most the longest delay after the saved clock, and at most one frame
// before it (a store within a frame comes after the clock moved and before the schedules ran).
bool IsDueWithin(DWORD due, DWORD clock, DWORD longestMs) {
  const int64_t ahead = static_cast<int32_t>(due - clock);
  return ahead >= -static_cast<int64_t>(CZekGameMgr::kMaxFrameDeltaMs) && ahead <= static_cast<int64_t>(longestMs);
}

// A sub-state play schedules, due within its delay of the saved clock. In play, only the goals-met end and
// a given-up level's fail can be on their way; at the stored intro, pass and fail nothing is (a level's
// reset drops what the level before had scheduled, and these entries follow a schedule that has run).
bool IsStoredSchedule(int subState, int scheduled, DWORD due, DWORD clock, bool betweenLevels) {
  if (scheduled == 0) return due == 0;
  if (!betweenLevels && !(subState == kSubPlaying && (scheduled == kSubGoalsMet || scheduled == kSubLevelFailed)))
    return false;
  for (const ScheduleRow& row : kScheduleRows)
    if (row.subState == scheduled) return IsDueWithin(due, clock, row.longestMs);
  return false;
}

// The one command play schedules: the title screen a moment after a "later" answer.
bool IsStoredCommand(int32_t command, DWORD due, DWORD clock) {
  if (command == 0) return due == 0;
  return command == kPcTitle && IsDueWithin(due, clock, kTitleLaterDelayMs);
}

// The game's GUID as the game writes it: braces, dashes and upper-case hex digits, or nothing when none
// could be made. Score posts carry it.
bool IsGuidText(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (std::strchr("{}-0123456789ABCDEF", *c) == nullptr) return false;
  return std::strlen(text) <= static_cast<size_t>(kGuidTextMax);
}

}  // namespace

bool CPlayState::LoadBlock(CSnapshotCursor& c, DWORD clock) {
  int32_t level = 0, counterWord = 0, reserved = 0, toPlay = 0, started = 0;
  uint32_t popupTime = 0, deadline = 0;
  int32_t flags[8] = {};
  bool developerByte = false, betweenLevels = false, owns41 = false;
  int32_t constantOne = 0;
  int64_t startTime = 0;
  char guid[sizeof(g_PlayResults.gameGuid)];
  int32_t remaining = 0, elapsed = 0, music = 0, appeal = 0;
  int32_t subState = 0, scheduledSub = 0, scheduledCmd = 0, clickSub = 0, clickCmd = 0, clickParam = 0;
  uint32_t timeInSub = 0, scheduledSubDue = 0, scheduledCmdDue = 0;
  int32_t popup[5] = {};

  c.GetIntIn(&level, RangeOf(kBlockRanges, "level"));
  c.GetIntIn(&counterWord, RangeOf(kBlockRanges, "counterWord"));
  c.GetIntIn(&reserved, RangeOf(kBlockRanges, "reserved"));
  c.GetIntIn(&toPlay, RangeOf(kBlockRanges, "levelToPlay"));
  c.GetIntIn(&started, RangeOf(kBlockRanges, "started"));
  c.GetUInt(&popupTime);
  static const char* const kFlagFields[] = {"scoreEntry", "developerMode", "noAutoSave", "startFlag",
                                            "leftPressed", "rightPressed", "keyPressed", "levelOver"};
  for (int i = 0; i < 8; ++i) c.GetIntIn(&flags[i], RangeOf(kBlockRanges, kFlagFields[i]));
  c.GetUInt(&deadline);
  c.GetBool(&developerByte);
  c.GetIntIn(&constantOne, RangeOf(kBlockRanges, "constantOne"));
  c.GetBool(&betweenLevels);
  c.GetInt64(&startTime);
  c.GetText(guid, sizeof(guid));
  c.GetIntIn(&remaining, RangeOf(kBlockRanges, "timeRemaining"));
  c.GetIntIn(&elapsed, RangeOf(kBlockRanges, "elapsed"));
  c.GetInt(&music);  // written for the record; the level's own track plays on resume
  c.GetIntIn(&appeal, RangeOf(kBlockRanges, "cityAppeal"));
  c.GetBool(&owns41);
  c.GetInt(&subState);
  c.GetUInt(&timeInSub);
  c.GetInt(&scheduledSub);
  c.GetUInt(&scheduledSubDue);
  c.GetIntIn(&scheduledCmd, RangeOf(kBlockRanges, "scheduledCommand"));
  c.GetUInt(&scheduledCmdDue);
  c.GetIntIn(&clickSub, RangeOf(kBlockRanges, "clickSubState"));
  c.GetIntIn(&clickCmd, RangeOf(kBlockRanges, "clickCommand"));
  c.GetIntIn(&clickParam, RangeOf(kBlockRanges, "clickParam"));
  static const char* const kPopupFields[] = {"popupSpare", "popupNumber", "popupDirection", "popupX", "popupY"};
  for (int i = 0; i < 5; ++i) c.GetIntIn(&popup[i], RangeOf(kBlockRanges, kPopupFields[i]));
  if (!c.Ok()) return false;

  // Mended fault: the block took any sub-state the play knows and any due time, so a save could resume into
  // a level that neither updated nor took input (99), never failed (a schedule due 24.8 days on), or ended
  // the campaign and deleted itself (13, 14). It now holds what the game itself stores.
  const bool career = IsCareer();
  const bool stateStored =
      betweenLevels ? career && IsBetweenLevelsSubState(subState) : IsStoredSubState(subState, career);
  // In play the block's level is the level manager's (a level's reset sets both); between levels it is the
  // next one, or the level a jump chose.
  const bool levelStored = g_LevelMgr.GetMode() == static_cast<int>(g_nGameMode) &&
                           (betweenLevels || level == g_LevelMgr.GetLevel());
  if (!stateStored || !levelStored || !RangeOf(kBlockRanges, "startTime").Holds(startTime) || !IsGuidText(guid) ||
      !IsStoredSchedule(subState, scheduledSub, scheduledSubDue, clock, betweenLevels) ||
      !IsStoredCommand(scheduledCmd, scheduledCmdDue, clock)) {
    c.Fail();
    return false;
  }

  g_nCurrentLevel = level;
  if (!IsCareer()) g_nCurrentCasualMap = level;
  g_nPlayCounterWord = counterWord;
  m_nReservedValue = reserved;
  g_nLevelToPlay = toPlay;
  m_nLevelStarted = started;
  g_nLastPopupTime = popupTime;
  g_bScoreEntry = static_cast<BYTE>(flags[0]);
  g_bPlayDeveloperMode = static_cast<BYTE>(flags[1]);
  g_bNoAutoSave = static_cast<BYTE>(flags[2]);
  g_bGameStartFlag = static_cast<BYTE>(flags[3]);
  g_bPlayInputLButton = static_cast<BYTE>(flags[4]);
  g_bPlayInputRButton = static_cast<BYTE>(flags[5]);
  g_bPlayInputKey = static_cast<BYTE>(flags[6]);
  g_bLevelOver = static_cast<BYTE>(flags[7]);
  // The level-over mark stops the level clock in play; play sets it with the goals-met end it schedules,
  // and a level's reset clears it before the intro. A saved mark without its end would stop the clock of a
  // level that can no longer fail, so in play it follows the schedule, and at the intro it is clear.
  if (!betweenLevels && subState == kSubPlaying) g_bLevelOver = scheduledSub == kSubGoalsMet ? 1 : 0;
  if (!betweenLevels && subState == kSubIntro) g_bLevelOver = 0;
  // Mended fault: the saved deadline is a tick count of the run that saved it; this run starts afresh.
  (void)deadline;
  g_nMapClickDeadline = GetTickCount();
  g_bPlayDeveloperByte = developerByte;
  g_bBetweenLevels = betweenLevels;
  g_nGameStartTime = startTime;
  std::memcpy(g_PlayResults.gameGuid, guid, sizeof(guid));
  g_nLevelTimeRemainingMs = remaining;
  g_nLevelElapsedMs = elapsed;
  g_nCityAppealTotal = appeal;
  g_bOwnsModel41 = owns41;
  m_nSubState = subState;
  m_nTimeInSubState = timeInSub;
  m_nScheduledSubState = scheduledSub;
  m_nScheduledSubStateDue = scheduledSubDue;
  m_nScheduledCommand = static_cast<WORD>(scheduledCmd);
  m_nScheduledCommandDue = scheduledCmdDue;
  m_nClickSubState = clickSub;
  m_nClickCommand = static_cast<WORD>(clickCmd);
  m_nClickParam = clickParam;
  std::memcpy(m_PopupRequest, popup, sizeof(popup));
  return true;
}
