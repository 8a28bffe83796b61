#include "game/app/GameMgr.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/LogFile.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekWindow.h"
#include "engine/graphics/RecolorDefs.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekText.h"
#include "engine/net/ZekServerPost.h"
#include "game/app/DebugLog.h"
#include "game/app/DebugTrace.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameOptions.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/MissRecord.h"
#include "game/app/MusicLoader.h"
#include "game/app/SaveGame.h"
#include "game/app/ScoreTables.h"
#include "game/app/ScreenMode.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StartupLoader.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/UserMgr.h"
#include "game/app/WriteFailureNotice.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "platform/FileWriter.h"
#include "platform/Win32Paint.h"
#include "platform/WriteFailures.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

CGameMgr g_GameMgr;
CZekServerPost g_ServerPost;
char g_szPendingMessageKey[256] = "";

namespace {

// The survey page opens at most once in a run, however many managers shut down.
bool g_bSurveyOpened = false;

// The message boxes of the command table: frame 1, body size 16, header given as a key, dim behind.
constexpr int kBoxFrame = 1;
constexpr int kBoxBodySize = 16;
constexpr int kResourceBodyFormat = 17;

// State ids arrive as LPARAM; one that is no int names no state (rather than the state its low bits name).
bool StateIdFromParam(LPARAM lParam, int* id) {
  if (lParam < INT_MIN || lParam > INT_MAX) return false;
  *id = static_cast<int>(lParam);
  return true;
}

// The screen or dialog that took this frame's left press, and its id (a state made where a deleted one
// was has another id).
const CGameState* g_pPressedState = nullptr;
int g_nPressedStateId = -1;

}  // namespace

CGameMgr::CGameMgr() { CGameMgr::Reset(); }

CGameMgr::~CGameMgr() { CGameMgr::Term(); }

void CGameMgr::Reset() {
  m_nFullScreen = 1;
  m_bMute = 0;
  m_nReserved = 0;
  m_nDesktopWidth = 0;
  m_nDesktopHeight = 0;
  CZekGameMgr::Reset();
}

bool CGameMgr::Init(CZekWindow* window, const char* commandLine) {
  // Whatever happens from here, shut-down releases what was started.
  m_bReleasePending = true;
  // A game started again in this process (after a shut-down closed the writer) writes again.
  PlatformReopenFileWrites();
  ResetWriteFailureNotice();
  if (!g_GameHooks.StartUp(*this, window, commandLine)) return false;
  // From here on shut-down writes the options and profiles back: they hold what was read.
  m_bShutdownPending = true;
  // Each frame commits what changed rather than leaving it all to shut-down, so progress and settings
  // survive a crash or a kill. This first commit puts a profile made at this start on the disk at once.
  EnableUserCommits(true);
  EnableOptionCommits(true);
  CommitSettings();
  return true;
}

CGameState* CGameMgr::CurrentState() const { return g_GameStateMgr.GetCurrentGameState(); }

HWND CGameMgr::GetMainWindow() const {
  if (g_hMainWnd) return g_hMainWnd;
  return m_pWindow ? m_pWindow->GetHandle() : nullptr;
}

void CGameMgr::Log(const char* line) { DebugPrintf("%s", line); }

void CGameMgr::PostClose() { PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0); }

void CGameMgr::RunTwoFrames() {
  Update();
  Update();
}

bool CGameMgr::Update() {
  Sleep(0);
  if (g_bDeveloperPause && g_bDeveloperMode) {
    // What a command changed while paused is kept as well.
    CommitSettings();
    PollWriteFailures();
    return true;
  }
  // Start-up's last loads take the time the frame would otherwise wait for its turn.
  if (g_StartupLoader.Pending()) g_StartupLoader.RunFor(CStartupLoader::kSliceMs);
  CZekGameMgr::Update();
  g_MusicLoader.Update();

  if (!g_bPaused) {
    g_nFrameTime = GetFrameDelta();
    g_nGameClock += g_nFrameTime;
  } else {
    g_nFrameTime = 0;
  }
  g_MainSceneLinks.m_nGameClock = g_nGameClock;

  DWORD tick = GetTickCount();
  g_nTickDelta = tick - g_nLastTick;
  g_nLastTick = tick;

  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(GetMainWindow(), &cursor);
  g_nCursorX = cursor.x;
  g_nCursorY = cursor.y;

  ++g_nFrameCounter;
  if (g_nRedrawFrame != 0 && g_nRedrawFrame == g_nFrameCounter && g_bDrawingSuspended) {
    // A screen toggle is rebuilding the surfaces: the redraw waits for the first frame after it.
    g_nRedrawFrame = g_nFrameCounter + 1;
  } else if (g_nRedrawFrame != 0 && g_nRedrawFrame == g_nFrameCounter) {
    g_nRedrawFrame = 0;
    if (CGameState* state = CurrentState()) {
      state->PrepareRedraw();
      state->Draw(0);
    }
  }

  // Surfaces lost during the last frame are rebuilt here, before anything draws on them.
  DDrawMgr::RunPendingRestore();
  // Mended fault: a quick click on a dialog's button (press and release within one frame) closed the
  // dialog, and the screen below took the press as its own in this frame's update: after OK in the options
  // had switched full screen to a window, the pointer lay over a bar tab of the play screen, which opened.
  // The press counts only for the screen or dialog that took it.
  if (g_bLButtonWentDown) {
    const CGameState* state = CurrentState();
    if (state != g_pPressedState || !state || state->GetId() != g_nPressedStateId) g_bLButtonWentDown = 0;
  }
  if (CGameState* state = CurrentState()) state->Update();
  g_GameHooks.PollEmailSignUp();

  if (g_pMainScene && g_pMainScene->m_pSoundMgr) g_pMainScene->m_pSoundMgr->Update(static_cast<DWORD>(-1));
  g_bLButtonWentDown = 0;
  // What this frame and the commands before it earned or set (a level passed, a gift, a profile made, a
  // score, an option) goes to the writer thread before the next frame; a frame that changed nothing writes
  // nothing.
  CommitSettings();
  // A write the disk refused is logged, and told to the player once while the disk refuses.
  PollWriteFailures();
  return true;
}

void CGameMgr::KeepOptionValues() {
  // The manager holds the level and run counters the options read at start-up; the options write its values.
  for (int mode = 0; mode < 2; ++mode) {
    g_GameOptions.lastLevel[mode] = m_nLastLevel[mode];
    g_GameOptions.maxLevel[mode] = m_nHighestLevel[mode];
    g_GameOptions.numModeRuns[mode] = static_cast<int32_t>(m_nRunsPerMode[mode]);
  }
}

void CGameMgr::CommitSettings() {
  KeepOptionValues();
  CommitOptionsToDataFolder();
  CommitUsersToDataFolder();
}

bool CGameMgr::OnPaint() {
  if (!m_pWindow) return false;
  if (IsMainSceneReady() && !g_bDrawingSuspended && (g_pMainScene->m_flags & kSceneWindowed)) {
    CGameState* state = CurrentState();
    if (!state || !state->Present()) {
      CZekImage* back = MainScreenImage(kImageBackBuffer);
      if (back && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
      PresentMainScreen();
    }
  }
  PAINTSTRUCT paint;
  BeginPaint(m_pWindow->GetHandle(), &paint);
  EndPaint(m_pWindow->GetHandle(), &paint);
  return true;
}

bool CGameMgr::OnMouseMove(WPARAM keys, int x, int y) {
  CGameState* state = CurrentState();
  return state ? state->OnMouseMove(keys, x, y) : false;
}

bool CGameMgr::OnLButtonDown(WPARAM keys, int x, int y) {
  g_bLButtonWentDown = 1;
  CGameState* state = CurrentState();
  g_pPressedState = state;
  g_nPressedStateId = state ? state->GetId() : -1;
  return state ? state->OnLButtonDown(keys, x, y) : false;
}

bool CGameMgr::OnRButtonDown(WPARAM keys, int x, int y) {
  CGameState* state = CurrentState();
  return state ? state->OnRButtonDown(keys, x, y) : false;
}

bool CGameMgr::OnLButtonUp(WPARAM keys, int x, int y) {
  CGameState* state = CurrentState();
  return state ? state->OnLButtonUp(keys, x, y) : false;
}

bool CGameMgr::OnRButtonUp(WPARAM keys, int x, int y) {
  CGameState* state = CurrentState();
  return state ? state->OnRButtonUp(keys, x, y) : false;
}

bool CGameMgr::OnKeyDown(WPARAM vk, LPARAM lParam) {
  CGameState* state = CurrentState();
  if (!state) return false;
  if (state->OnKeyDown(vk, lParam)) return true;
  if (vk == VK_PAUSE && g_bDeveloperMode) {
    g_bDeveloperPause = g_bDeveloperPause ? 0 : 1;
    return true;
  }
  return false;
}

bool CGameMgr::OnChar(WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnChar(wParam, lParam) : false;
}

bool CGameMgr::OnImeChar(WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnImeChar(wParam, lParam) : false;
}

bool CGameMgr::OnUniChar(WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnUniChar(wParam, lParam) : false;
}

bool CGameMgr::OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnImeComposition(hwnd, wParam, lParam) : false;
}

bool CGameMgr::OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnImeStartComposition(hwnd, wParam, lParam) : false;
}

bool CGameMgr::OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  CGameState* state = CurrentState();
  return state ? state->OnImeEndComposition(hwnd, wParam, lParam) : false;
}

bool CGameMgr::OnCommand(WORD notify, WORD id, LPARAM lParam) {
  if (CGameState* state = CurrentState())
    if (state->OnCommand(notify, id, lParam)) return true;
  return HandleOwnCommand(id, lParam);
}

void CGameMgr::ShowScoresResetBox() {
  static constexpr const char* kHeader = "GAME_MESSAGEBOXHEADERS_HIGHSCORES";
  CRezMgr* archive = GetMainArchive();
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  if (archive && sets)
    if (CRezDir* dir = archive->GetDirFromPath("GAME_IMAGES_MESSAGEBOXHEADERS_HIGHSCORES")) sets->LoadSet(dir, kHeader);
  ShowMessageBox(kTagResetScoresConfirm, kHeader, "MSG_RESETHOMERECORDSCONFIRMATON", kCmdYes, kCmdNo, 0, 0, true,
                 kBoxBodySize, true, kBoxFrame);
}

bool CGameMgr::HandleOwnCommand(WORD id, LPARAM lParam) {
  int stateId = 0;
  switch (id) {
    case kCmdTitle:
    case kCmdTitle2:
      g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    case kCmdExit:
      RunTwoFrames();
      PostClose();
      return false;
    case kCmdNewGame:
      RunTwoFrames();
      if (g_nGameMode < 2) ++m_nRunsPerMode[g_nGameMode];
      g_nStoredSaveLength = 0;
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case kCmdAbout:
      ShowAboutBox();
      return true;
    case kCmdToggleScreen:
      if (!ToggleScreen()) DebugTrace("Toggle Screen failed!!!\n");
      return true;
    case kCmdSelect:
      RunTwoFrames();
      g_GameStateMgr.ChangeState(kStateSelect, 0, 0, 0);
      return true;
    case kCmdOptionsDim:
      g_GameHooks.ShowOptions(true);
      return true;
    case kCmdChangeState:
      if (StateIdFromParam(lParam, &stateId)) g_GameStateMgr.ChangeState(stateId, 0, 0, 0);
      return true;
    case kCmdPushDialog:
      if (StateIdFromParam(lParam, &stateId)) g_GameStateMgr.PushDialog(stateId, 0, 0, 0);
      return true;
    case kCmdDialogEnded:
      if (g_nDialogResult == kCmdYes) {
        if (lParam == kTagQuitConfirm) {
          PostClose();
        } else if (lParam == kTagResetScoresConfirm) {
          for (CHighScoreMgr& scores : g_LocalScoreTables) scores.ClearEntries();
        }
      }
      return true;
    case kCmdGameMenu:
      g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0);
      return true;
    case kCmdOptionsEnded:
      if (lParam == kParamResetScores) ShowScoresResetBox();
      return true;
    case kCmdOptions:
      RunTwoFrames();
      g_GameStateMgr.PushDialog(kStateOptions, 0, 0, 0);
      return true;
    case kCmdRedraw:
      if (CGameState* state = CurrentState()) {
        state->PrepareRedraw();
        state->Draw(0);
      }
      return true;
    case kCmdResourceMessage:
    case kCmdResourceMessage2:
      ShowMessageBoxRes(kTagPlainMessage, "GAME_MESSAGEBOXHEADERS_DEFAULT", static_cast<UINT>(lParam), kCmdOk, 0, 0, 0,
                        true, kBoxBodySize, true, kBoxFrame, kResourceBodyFormat);
      return true;
    case kCmdScoreName:
      RunTwoFrames();
      g_GameStateMgr.PushDialog(kStateScoreName, 0, 0, 0);
      return true;
    case kCmdScores:
      RunTwoFrames();
      g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0);
      return true;
    case kCmdFlipToGdi:
      if (CGameState* state = CurrentState()) state->Draw(0);
      if (g_pMainScene && g_pMainScene->m_pDDrawMgr && g_pMainScene->m_pDDrawMgr->GetDirectDraw())
        g_pMainScene->m_pDDrawMgr->GetDirectDraw()->FlipToGDISurface();
      return true;
    case kCmdPendingMessage:
      ShowMessageBox(kTagPlainMessage, "GAME_MESSAGEBOXHEADERS_QUALDERTARTS", g_szPendingMessageKey, kCmdOk, 0, 0, 0,
                     true, kBoxBodySize, true, kBoxFrame);
      return true;
    case kCmdTitleUnlessThere: {
      CGameState* state = CurrentState();
      if (!state || state->GetId() != kStateTitle) g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    }
    case kCmdEmailSignUpResult:
      g_GameHooks.PostEmailSignUp(lParam);
      return true;
    case kCmdEmailSignUp:
      g_GameHooks.ShowEmailSignUp();
      return true;
    case kCmdMoreGames:
      RunTwoFrames();
      g_GameHooks.OpenWebLink(g_StartupValues.moreGamesUrl, false);
      return true;
    case kCmdWebLinkResult:
      g_GameHooks.LaunchWebLink(lParam);
      return true;
    case kCmdWebLinkOnAnswer:
      g_GameHooks.LaunchWebLinkOnCommand(lParam);
      return true;
    case kCmdHoldClose:
      if (m_pWindow) m_pWindow->SetClosing(true);
      return true;
    case kCmdReleaseClose:
      if (m_pWindow) m_pWindow->SetClosing(false);
      return true;
    case kCmdResumeGame:
      RunTwoFrames();
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case kCmdNothing1:
    case kCmdNothing1 + 1:
    case kCmdNothing3:
      return true;
    case kCmdMoreGamesOrExit:
      if (lParam == kCmdMoreGames)
        g_GameHooks.OpenWebLink(g_StartupValues.moreGamesUrl, true);
      else
        PostClose();
      return true;
    case kCmdLoadGame:
      RunTwoFrames();
      if (!g_SavedGames.LoadGame()) {
        if (g_nGameMode == 0) {
          PostMessageA(GetMainWindow(), WM_COMMAND, kCmdChangeState, kStateGlobe);
          Log("Load game data failure, going to globe screen...\n");
        } else {
          ShowOkBox("ERROR_LOADGAME", 0, kTagPlainMessage);
        }
      }
      return true;
    case kCmdDownload:
      RunTwoFrames();
      g_GameStateMgr.PushDialog(kStateDownload, 0, 0, 0);
      return true;
    case kCmdLoadGameFailed:
      ShowOkBox("ERROR_LOADGAME", 0, kTagPlainMessage);
      return true;
    case kCmdTellFriend:
      RunTwoFrames();
      g_GameStateMgr.PushDialog(kStateWorkingTellAFriend, 0, 0, 0);
      return true;
    default:
      return false;
  }
}

void CGameMgr::Term() {
  Log("CGameMgr::Term() - Enter\n");
  g_StartupLoader.Clear();
  Log("Terminating the state manager...\n");
  g_GameStateMgr.Term();
  if (g_pPlayState) {
    Log("Terminating the play state...\n");
    g_pPlayState->Term();
  }
  if (!m_bShutdownPending && !m_bReleasePending) {
    Log("CGameMgr::Term() - Exit (one-shot early return)\n");
    return;
  }
  m_bReleasePending = false;

  EnableOptionCommits(false);
  if (m_bShutdownPending) {
    Log("Saving options...\n");
    KeepOptionValues();
    SaveOptionsToDataFolder();
    Log("Saving users...\n");
    SaveUsersToDataFolder();
    // Mended fault: the version record was queued with the options, ahead of them, and on a slow disk the
    // exit's bounded close spent its time on it and left the settings file unsaved.
    QueueVersionRecord();
  }
  m_bShutdownPending = false;
  // The profiles are cleared next: nothing may write that over the file.
  EnableUserCommits(false);
  // What the writer thread still holds (a saved game, settings) gets its last attempt now, for a few seconds
  // at most whatever the disk does; then the writer is closed, so no image made by this run lands on the
  // disk after the window is gone (over what a later start may have written). The player is told what could
  // not be saved while the window is still there.
  std::vector<std::string> unsaved;
  PlatformCloseFileWrites(kFileWritesCloseMs, &unsaved);
  TellUnsavedAtExit(unsaved, GetMainWindow());
  PlatformResetWriteFailures();
  Log("Terminating the User manager...\n");
  g_UserMgr.Clear();
  Log("Terminating the HighScores manager...\n");
  Log("Terminating the music loader...\n");
  g_MusicLoader.Clear();

  if (g_StartupValues.surveyLinkOn && !g_bSurveyOpened) {
    g_bSurveyOpened = true;
    char address[1024];
    std::snprintf(address, sizeof(address), "%s", g_StartupValues.surveyLink);
    OpenUrl(address);
  }
  ReleaseMapCover();

  Log("Terminating HouseImageMgr...\n");
  g_GameHooks.ReleaseHouseImages();
  Log("Terminating Quillon...\n");
  // The message-box surfaces live on the scene's display; they go before it does.
  ReleaseDialogSurfaces();
  if (g_pMainScene) g_pMainScene->Term();
  g_MainSceneLinks.m_pImageSetMgr = nullptr;
  g_MainSceneLinks.m_pMainSoundBank = nullptr;
  g_RecolorTable.Free();
  Log("Closing RezMgr...\n");
  if (CRezMgr* archive = GetMainArchive())
    if (archive->IsOpen()) archive->Close();
  g_MainSceneLinks.m_pMainArchive = nullptr;
  Log("Terminating ZekText...\n");
  if (g_MainSceneLinks.m_pTextEngine) g_MainSceneLinks.m_pTextEngine->Term();
  g_MainSceneLinks.m_pTextEngine = nullptr;
  Log("Terminating the FreeType library...\n");
  DoneFreeType();

  if (g_pOggSoundDecoder) Log("Deleting the OggVorbis decoder...\n");
  if (g_pZimImageDecoder) Log("Deleting the Zim decoder...\n");
  DeleteDecoders();

  Log("Terminating the leaderboards...\n");
  for (CHighScoreMgr& scores : g_ServerScoreTables) scores.Term();
  Log("Terminating the network communications...\n");
  g_ServerPost.Term();
  Log("Terminating the base class...\n");
  CZekGameMgr::Term();
  g_MissRecord.Term();
  // The last line goes straight into the log as it stops; without a log it goes to the log call.
  if (g_StartupValues.loggingOn && g_LogFile.IsInitialized())
    StopLogFile();
  else
    Log("Terminating the log system - END\n");
}
