// The play state's command and key tables (see PlayCommands.h).
#include "game/play/PlayCommands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/AmbientSound.h"
#include "game/app/CheatCodes.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SaveGame.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/GoalEditor.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/PlotEffects.h"
#include "game/play/Player.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// The first level opened by skipping the tutorial; SkipToLevelFour marks the three levels before
// it as done.
constexpr int kTipsFirstLevelAfterTutorial = 4;
constexpr int kLastCareerLevel = 30;
// Upper bound for the developer Left and Right keys; they keep g_nCurrentLevel within 1..9999.
constexpr int kMaxLevelKey = 9999;
// Shift+C raises levels 1 through this number, inclusive, to status 2.
constexpr int kAllLevelsForShiftC = 45;
// The sprite id doubles as a presence check: kPcDemolishCursor creates the sprite only while no
// sprite with this id exists.
constexpr int kDemolishCursorId = 2401;
constexpr int kDemolishCursorDepth = 9500;
constexpr int kTalkTestMainPage = 1, kTalkTestX = 512, kTalkTestY = 385;
// Toggled only by kPcDeveloperFlag while developer mode is on.
BYTE s_bDeveloperFlag = 0;

// GetKeyState sets the high bit of its result while the key is down, so this is true only for a
// key held at the moment of the call.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool IsCareerMode() { return g_nGameMode == 0; }

// Adds with saturation at INT_MAX and never below 0.
int32_t SaturatedCounter(int32_t value, int64_t delta) {
  // The sum is taken in 64 bits, so neither the addition nor the negation in kPcPlayCounterTake
  // can overflow first. For example, INT_MAX-5 plus 10 gives INT_MAX, and 3 minus 10 gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, INT_MAX));
}

}  // namespace

// Returns true when the command was handled here or by the talk test. Ids not in this table go to
// HandleDeveloperCommand, which returns false for anything it does not know, so the caller can
// route them elsewhere.
bool CPlayState::HandleTableCommand(WORD id, LPARAM lParam) {
  // The parameter is cut to int; the menu, dialog and counter commands read it as their argument.
  const int n = static_cast<int>(lParam);
  // The talk test is checked before the table, so it can take any id, including ones listed below.
  if (PlayView().OnTalkTestCommand(id)) return true;
  switch (id) {
    case kCmdPlayMinimize:
      PostMessageA(g_GameMgr.GetMainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return true;
    case kCmdPlayClose:
      ShowYesNoBoxWithHeader("GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION", "MSG_QUITCONFIRMATION_PLAY", 1,
                             kTagQuitConfirm);
      return true;
    case kPcQuitDialog:
      g_GameHooks.OpenQuitDialog(0);
      return true;
    case kPcToggleRain:
      // The rain toggle works only while playing and never in a level whose weather is "Snow".
      // Outside those cases the command is still consumed.
      if (m_nSubState == kSubPlaying && std::strcmp(g_LevelMgr.GetParams().weather, "Snow") != 0) ToggleRain();
      return true;
    case kPcMenuEnded:
      return HandleMenuChoice(static_cast<WORD>(n));
    case kCmdDialogEnded:
      return HandleDialogResult(n);
    case kPcSaveAndQuit:
      // Update runs before the save, so the snapshot is taken after it.
      Update();
      // On success the state changes to the title screen; on failure an OK box is shown and play
      // stays where it is.
      if (g_SavedGames.SaveGame()) {
        PostCommand(kCmdChangeState, kStateTitle);
      } else {
        ShowOkBox("ERROR_SAVEGAME", 1, kTagPlainMessage);
      }
      return true;
    case kPcLevelDialog:
      Update();
      g_GameStateMgr.PushDialog(kStateLevel, 512, 320, 0);
      return true;
    case kPcShowHowToPlay:
      // The three popup commands read the request array someone else filled, then zero all of it.
      // Each request is therefore shown once, and a repeat command without a new request passes
      // zeros.
      PlayView().ShowHowToPlay(m_PopupRequest[1], m_PopupRequest[3], m_PopupRequest[4]);
      std::fill(std::begin(m_PopupRequest), std::end(m_PopupRequest), 0);
      return true;
    case kPcShowPopupHint:
      PlayView().ShowPopupHint(m_PopupRequest[1], m_PopupRequest[3], m_PopupRequest[4], m_PopupRequest[2]);
      std::fill(std::begin(m_PopupRequest), std::end(m_PopupRequest), 0);
      return true;
    case kPcShowPopupTipSign:
      PlayView().ShowPopupTipSign(m_PopupRequest[1]);
      std::fill(std::begin(m_PopupRequest), std::end(m_PopupRequest), 0);
      return true;
    case kPcClosePopupTipSign:
      PlayView().ClosePopupTipSign();
      return true;
    case kPcDisablePopupTipSign:
      PlayView().ClosePopupTipSign();
      // Closing the sign this way also turns tips off for the current user, unlike
      // kPcClosePopupTipSign.
      g_CurrentUser.DisableTips = 1;
      return true;
    case kPcBarLayout:
      PlayView().ToggleBarMode();
      return true;
    case kPcTutorialSkipped:
      Update();
      PlayView().SkipTutorial();
      return true;
    case kCmdSkipTutorial:
      ShowYesNoBoxWithHeader("GAME_MESSAGEBOXHEADERS_SKIPTUTORIALS", "ZIS_SKIP_ENTIRE_TUTORIAL_BODY", 1,
                             kTagSkipTutorial);
      return true;
    case kPcPlayCounterAdd:
      // Add and Take share SaturatedCounter, so the counter always stays within 0..INT_MAX
      // whatever the sign or size of the parameter.
      g_nPlayCounterWord = SaturatedCounter(g_nPlayCounterWord, n);
      return true;
    case kPcPlayCounterTake:
      g_nPlayCounterWord = SaturatedCounter(g_nPlayCounterWord, -static_cast<int64_t>(n));
      return true;
    case kPcTipsByteSet:
      g_CurrentUser.DisableTips = 1;
      return true;
    case kPcTipsByteClear:
      g_CurrentUser.DisableTips = 0;
      return true;
    case kPcAmbientToggle:
      g_AmbientSound.Toggle(250);
      return true;
    case kPcConsumed42131:
    case kPcConsumed40020:
    case kPcConsumed42200:
      // These ids are swallowed with no effect, so they never reach the developer table.
      return true;
    default:
      return HandleDeveloperCommand(id, lParam);
  }
}

// Always returns true. Choices not listed here, such as resume, are consumed without action.
bool CPlayState::HandleMenuChoice(WORD choice) {
  switch (choice) {
    case kMenuQuitDialog:
      g_GameHooks.OpenQuitDialog(0);
      break;
    case kMenuEndLevel:
      ShowYesNoBoxWithHeader("GAME_MESSAGEBOXHEADERS_ENDCONFIRMATION", "MSG_ENDCONFIRMATION", 1, kTagEndLevel);
      break;
    case kMenuClose:
      ShowYesNoBoxWithHeader("GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION", "MSG_QUITCONFIRMATION_PLAY", 1,
                             kTagQuitConfirm);
      break;
    case kMenuHelp:
      g_GameHooks.ShowGameplayHelp(true);
      break;
    case kMenuOptions:
      g_GameHooks.ShowOptions(true);
      break;
    case kMenuClearTips:
      g_CurrentUser.ClearTips();
      break;
    case kMenuRestart:
      // The restart is counted in both the per-level and the whole-game counters before the reset
      // sub-state is posted.
      g_LevelStats.Add(kCountLevelRestarts, 1);
      g_GameStats.Add(kCountLevelRestarts, 1);
      PostCommand(kCmdPlayJumpSubState, kSubReset);
      break;
    case kMenuLevelDialog:
      g_GameStateMgr.PushDialog(kStateLevel, 512, 320, 0);
      break;
    default:
      // The menu's resume and its other choices need nothing of the play screen.
      break;
  }
  return true;
}

// Tags not in this table (42046, 42165 and the others) are left to the game manager's own rows.
bool CPlayState::HandleDialogResult(int tag) {
  // The answer is read from the global dialog result, not from the tag; Yes is the only answer
  // that counts as positive.
  const bool yes = g_nDialogResult == kCmdYes;
  switch (tag) {
    case kTagEndLevel:
      // A Yes is ignored while the state is already leaving. Otherwise the failure is scheduled
      // kGiveUpFailDelayMs later, and the map-click deadline is set 750 ms past the current tick
      // count.
      if (yes && m_nSubState != kSubLeaving) {
        ScheduleSubState(kSubLevelFailed, kGiveUpFailDelayMs);
        g_nMapClickDeadline = GetTickCount() + 750;
      }
      return true;
    case kTagSaveAndQuit:
      if (yes) PostCommand(kPcSaveAndQuit, 0);
      return true;
    case kTagTitleLater:
      // The title screen is scheduled whatever the answer was.
      ScheduleCommand(kPcTitle, kTitleLaterDelayMs);
      return true;
    case kTagSkipTutorial:
      if (yes) SkipToLevelFour();
      return true;
    case kTagQuitToMap:
      // Both the Yes and the quit dialog's choice of going to the map are needed; any other choice
      // leaves play unchanged.
      if (yes && g_nQuitDialogChoice == kQuitToMap) {
        // The career goes on from the globe: the level left there is no longer in play (Continue then
        // opens the globe), and the level started from it continues this game rather than a new one.
        if (IsCareerMode()) MarkBetweenLevels();
        PostCommand(kCmdChangeState, kStateGlobe);
      }
      return true;
    case kTagLevelOutcome:
      if (yes) {
        // A Yes while playing ends the level; a Yes in any other sub-state starts a new game.
        if (m_nSubState == kSubPlaying)
          PostCommand(kCmdPlayJumpSubState, kSubLevelEnd);
        else
          PostCommand(kCmdNewGame, 0);
      } else if (IsCareerMode()) {
        // No to a level picked over a running level keeps that level running: the Passport comes back on it,
        // and closing it goes on with the level as it was.
        g_nCurrentLevel = m_nSubState == kSubPlaying ? g_LevelMgr.GetLevel() : g_CurrentUser.GetLastOpenLevel();
        // The level dialog is pushed by a posted command, not directly, so it opens after this
        // dialog has finished closing.
        PostCommand(kCmdPushDialog, kStateLevel);
      } else {
        // Outside career mode a No goes to the endless state instead.
        PostCommand(kCmdChangeState, kStateEndless);
      }
      return true;
    default:
      return false;
  }
}

void CPlayState::SkipToLevelFour() {
  // Levels 1 to 3 are raised to status 2, and level 4 to status 1 further down.
  g_CurrentUser.RaiseLevelStatus(1, 2);
  g_CurrentUser.RaiseLevelStatus(2, 2);
  g_CurrentUser.RaiseLevelStatus(3, 2);
  g_nCurrentLevel = kTipsFirstLevelAfterTutorial;
  RemoveSkipTutorialButton();
  g_bToGlobe = 1;
  // The open check must come before level 4 is raised below. Otherwise it would always find level
  // 4 open, and g_bNewCity would never be set.
  if (!CLevelMgr::IsLevelOpen(kTipsFirstLevelAfterTutorial)) g_bNewCity = 1;
  g_CurrentUser.RaiseLevelStatus(kTipsFirstLevelAfterTutorial, 1);
  // The state change goes through PostCommand, so it happens after this handler returns.
  MarkBetweenLevels();
  PostCommand(kCmdChangeState, kStateGlobe);
}

// The first switch only decides whether the id is a developer command, including the blitter range
// 44095..44099. Unknown ids return false before developer mode is checked, so they stay free for
// other handlers.
bool CPlayState::HandleDeveloperCommand(WORD id, LPARAM) {
  const bool playing = m_nSubState == kSubPlaying;
  switch (id) {
    case kPcDeveloperMode:
      // This toggle acts even with developer mode off, so developer mode can be switched on at
      // all.
      g_bPlayDeveloperMode = g_bPlayDeveloperMode ? 0 : 1;
      PlaySoundCheat();
      return true;
    case kPcDeveloperFlag:
    case kPcDeveloperByte:
    case kPcFpsOverlay:
    case kPcPassLevel:
    case kPcFailLevel:
    case kPcDemolishCursor:
    case kPcMoney:
    case kPcMaterialsWorkers:
    case kPcNextCity:
    case kPcPrevCity:
    case kPcNextLevelAndEnd:
    case kPcNextLevelBetween:
    case kPcJumpToLast:
      break;
    default:
      if (id < kPcBlitterFirst || id > kPcBlitterLast) return false;
      break;
  }
  // A developer command with developer mode off is taken and does nothing.
  if (!g_bPlayDeveloperMode) return true;
  PlaySoundCheat();
  // Every case here runs only with developer mode on, and the cheat sound has already played.
  switch (id) {
    case kPcDeveloperFlag:
      s_bDeveloperFlag = s_bDeveloperFlag ? 0 : 1;
      break;
    case kPcDeveloperByte:
      g_bPlayDeveloperByte = g_bPlayDeveloperByte ? 0 : 1;
      break;
    case kPcFpsOverlay:
      g_bFpsOverlay = g_bFpsOverlay ? 0 : 1;
      break;
    case kPcPassLevel:
      // Passing the level needs the playing sub-state; failing it below does not.
      if (playing) DeveloperPassLevel();
      break;
    case kPcFailLevel:
      SetSubState(kSubLevelFailed);
      g_bLevelOver = 1;
      break;
    case kPcDemolishCursor:
      // The sprite is created only while playing, with the main scene and its sprite list present
      // and no sprite of this id yet. A repeated command therefore never adds a second cursor.
      if (playing && IsMainSceneReady() && g_pMainScene->m_pSpriteList != nullptr && !SpriteIdExists(kDemolishCursorId))
        g_pMainScene->m_pSpriteList->CreateSprite(kDemolishCursorId, 0, 0, kDemolishCursorDepth, "DemolishCheatLogic", 0);
      break;
    case kPcMoney:
      g_Player.AddMoney(100000, false);
      break;
    case kPcMaterialsWorkers:
      g_Player.AddMaterials(2000);
      g_Player.AddWorkers(7);
      break;
    case kPcNextCity:
    case kPcPrevCity: {
      // A city level of zero or below means there is none in that direction, and nothing changes.
      const int level = id == kPcNextCity ? g_LevelMgr.GetNextCityLevel() : g_LevelMgr.GetPrevCityLevel();
      if (level <= 0) break;
      g_nCurrentLevel = level;
      SetSubState(kSubReset);
      break;
    }
    case kPcNextLevelAndEnd:
      // Unlike the next case, this one does not set g_bToGlobe or mark between levels.
      ++g_nCurrentLevel;
      SetSubState(kSubLevelEnd);
      break;
    case kPcNextLevelBetween:
      ++g_nCurrentLevel;
      g_bToGlobe = 1;
      MarkBetweenLevels();
      SetSubState(kSubLevelEnd);
      break;
    case kPcJumpToLast:
      g_nCurrentLevel = kLastCareerLevel;
      SetSubState(kSubReset);
      break;
    default:
      // Only blitter ids reach the default, because the first switch returned false for every
      // other unknown id. id - kPcBlitterFirst is therefore 0..4, which indexes the five entries
      // of kPlayBlitterLevels.
      SetBlitterLevel(kPlayBlitterLevels[id - kPcBlitterFirst]);
      break;
  }
  return true;
}

// Shared by kPcPassLevel, Shift+E and the Up key.
void CPlayState::DeveloperPassLevel() {
  g_bLevelOver = 1;
  SetSubState(kSubGoalsMet);
}

void CPlayState::ToggleRain() {
  // A second toggle ends the rain through EndRain instead of starting it again.
  if (m_bRaining) {
    EndRain();
    return;
  }
  m_bRaining = true;
  g_bPlayRaining = 1;
  g_AmbientSound.Play("AMBIENTS_RAIN", "RAIN", 1000);
  // Drops still finishing the last shower go at once, so the new one starts from a full, fresh set.
  PlayView().RemoveRain();
  PlayView().StartRain();
}

// --- Keys ----------------------------------------------------------------------------------------------

bool CPlayState::HandleKey(WPARAM vk) {
  // Keys are refused while the state is leaving, and the cheat-code recogniser then does not see
  // them either.
  if (m_nSubState == kSubLeaving) return false;
  g_bPlayInputKey = 1;
  // Every other key reaches the typed-code recogniser, even one that ends up consumed as a click.
  g_CheatCodes.OnKey(static_cast<UINT>(vk));
  const bool menuKey = vk == VK_ESCAPE || vk == VK_PAUSE;
  // While a click sub-state or click command is pending, any key other than Escape or Pause acts
  // as a left click at 0,0 and goes no further.
  if (!menuKey && (m_nClickSubState != 0 || m_nClickCommand != 0)) {
    OnLButtonDown(0, 0, 0);
    return true;
  }
  // Space can do several things at once: press the popup sign, and hurry the worker and the mayor
  // if each has been shown long enough.
  if (vk == VK_SPACE) PlayView().PressPopupSignSpace();
  if (vk == VK_SPACE && g_Worker.IsShown() && g_Worker.HasShownLongEnough()) g_Worker.HurryTalk();
  if (vk == VK_SPACE && g_Mayor.IsShown() && g_Mayor.HasShownLongEnough()) g_Mayor.HurryTalk();
  // Escape always opens the menu. Pause opens it only with developer mode off; with it on, Pause
  // is passed on to the developer keys.
  if (vk == VK_ESCAPE || (vk == VK_PAUSE && !g_bPlayDeveloperMode)) {
    PostCommand(kCmdPlayMenu, 0);
    return true;
  }
  if (!g_bPlayDeveloperMode) return false;
  return HandleDeveloperKey(vk);
}

bool CPlayState::HandleDeveloperKey(WPARAM vk) {
  // Ctrl and Shift together take the first table and Shift alone the second. Ctrl alone falls
  // through to the unmodified table.
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
  bool acted = true;
  if (ctrl && shift) {
    switch (vk) {
      case 'L':
        ShowGotoLevelDialog();
        break;
      case 'T':
        PlayView().OpenTalkTestMenu(kTalkTestMainPage, kTalkTestX, kTalkTestY, m_pGuiMgr);
        break;
      case 'O':
        PostCommand(kPcGiftSign, 0);
        break;
      case 'G':
        if (IsCareerMode()) OpenGoalEditor();
        break;
      default:
        acted = false;
        break;
    }
  } else if (shift) {
    switch (vk) {
      case 'C':
        // Raises the status of every level from 1 to kAllLevelsForShiftC, inclusive.
        for (int level = 1; level <= kAllLevelsForShiftC; ++level) g_CurrentUser.RaiseLevelStatus(level, 2);
        break;
      case 'R':
        SetSubState(kSubReset);
        break;
      case 'P':
        g_GameStateMgr.PushDialog(kStateLevel, 512, 320, 0);
        break;
      case 'M':
        g_EventMgr.ForceMailEvent();
        break;
      case 'N':
        g_EventMgr.ForceRowdyEvent();
        break;
      case 'B':
        g_EventMgr.ForceSmokeEvent();
        break;
      case 'I':
        g_EventMgr.ForceMedicEvent();
        break;
      case 'E':
        DeveloperPassLevel();
        break;
      case 'A':
        if (IsCareerMode()) {
          // In career mode 10 s move from remaining to elapsed only while more than 10 s remain,
          // so the remaining time never reaches zero this way. For example, 15000 becomes 5000,
          // and 8000 is left alone.
          if (g_nLevelTimeRemainingMs > 10000) {
            g_nLevelTimeRemainingMs -= 10000;
            g_nLevelElapsedMs = SaturatingAdd(g_nLevelElapsedMs, 10000);
          }
        } else {
          // Outside career mode the key adds 60 s to the elapsed time.
          g_nLevelElapsedMs = SaturatingAdd(g_nLevelElapsedMs, 60000);
        }
        break;
      case 'S':
        // The earnings are raised only in career mode and past the first three levels.
        if (IsCareerMode() && g_nCurrentLevel > 3)
          g_CurrentUser.CareerEarnings = CUser::SumEarnings(g_CurrentUser.CareerEarnings, 1500000);
        break;
      case 'T':
        g_Mayor.SayTopic("DeadlineApproaching", 0, false);
        break;
      case 'W':
        ToggleRain();
        break;
      case 'F':
        // Stars over the selected plot, as an upgrade ends.
        if (const CPlot* plot = g_CityMap.GetSelectedPlot()) LaunchUpgradeStars(*plot);
        break;
      default:
        acted = false;
        break;
    }
  } else {
    switch (vk) {
      case VK_DOWN:
        SetSubState(kSubLevelFailed);
        g_bLevelOver = 1;
        break;
      case VK_UP:
        DeveloperPassLevel();
        break;
      case VK_LEFT:
      case VK_RIGHT:
        // The clamp keeps the level in 1..kMaxLevelKey: Left at level 1 stays at 1, and the level
        // resets anyway.
        g_nCurrentLevel = std::clamp(g_nCurrentLevel + (vk == VK_RIGHT ? 1 : -1), 1, kMaxLevelKey);
        SetSubState(kSubReset);
        break;
      case VK_PRIOR:
        // Page Up posts the next-city command and Page Down the previous one. That command does
        // nothing unless developer mode is on, which it is whenever this method runs.
        PostCommand(kPcNextCity, 0);
        break;
      case VK_NEXT:
        PostCommand(kPcPrevCity, 0);
        break;
      case VK_F9:
        // Auto-save is turned off before the title screen is posted.
        g_bNoAutoSave = 1;
        PostCommand(kCmdChangeState, kStateTitle);
        break;
      case VK_F2:
        g_Player.AddMoney(100000, false);
        g_Player.AddMaterials(2500);
        // Workers are added only below 50; F4 adds them only below 74.
        if (g_Player.GetWorkers() < 50) g_Player.AddWorkers(5);
        g_Player.GiveAllBlueprints();
        break;
      case VK_F3:
        g_Player.AddMoney(500000, false);
        break;
      case VK_F4:
        g_Player.AddMaterials(250);
        if (g_Player.GetWorkers() < 74) g_Player.AddWorkers(1);
        break;
      case VK_F6:
        g_EventMgr.ForceDamageEvent();
        break;
      case VK_F7:
        g_EventMgr.ForceBuyOfferEvent();
        break;
      case VK_F8:
        g_EventMgr.ForceForSaleEvent();
        break;
      default:
        acted = false;
        break;
    }
  }
  // The cheat sound plays only when a key matched one of the tables.
  if (acted) PlaySoundCheat();
  return acted;
}
