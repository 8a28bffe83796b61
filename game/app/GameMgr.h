// The game's frame object, the one global game manager the application creates with its window.
//
// Each frame (Update) it runs the engine's frame clock, advances the game clock (not while paused),
// reads the cursor, runs a pending full redraw, lets the display finish a deferred restore, runs the
// current state, follows the e-mail sign-up's post (a game hook), steps the sound fades, commits the
// profiles when they changed (CommitUsersToDataFolder, also while the developer pause holds the rest) and
// looks at the writes the disk refused (PollWriteFailures: logged, and told to the player once while the
// disk refuses). It routes input to the current state, dispatches the window commands the state does not
// take, paints in a window, and shuts the whole game down in one fixed order (Term). Start-up (Init) takes
// the file writer up again when an earlier shut-down in this process closed it, then runs the game's start-up
// sequence, the game hooks' StartUp (game/main wires game/main/GameStartup.cpp): true once the starting state
// has been entered; the profile commits are then turned on and the first one made (Term turns them off once
// the profiles are saved). Term, called as the window is destroyed (while it is still on the screen), gives
// what the writer still holds its last attempt for kFileWritesCloseMs at most and closes the writer
// (PlatformCloseFileWrites), then tells the player in one system box what could not be saved
// (TellUnsavedAtExit).
#pragma once

#include <cstdint>

#include "engine/core/ZekGameMgr.h"

class CGameState;
class CZekServerPost;

// Window commands the game manager handles itself (after the current state declined them).
enum GameCommand : WORD {
  kCmdTitle = 40001,
  kCmdExit = 40002,
  kCmdNewGame = 40005,
  kCmdAbout = 40007,
  kCmdToggleScreen = 40009,
  kCmdSelect = 40011,
  kCmdTitle2 = 40012,
  kCmdOptionsDim = 40014,
  kCmdChangeState = 42023,
  kCmdPushDialog = 42024,
  kCmdOk = 42032,
  kCmdCancel = 42033,
  kCmdYes = 42036,
  kCmdNo = 42037,
  kCmdDialogEnded = 42045,
  kCmdGameMenu = 42047,
  kCmdOptionsEnded = 42054,
  kCmdOptions = 42057,
  kCmdRedraw = 42059,
  kCmdResourceMessage = 42063,
  kCmdScoreName = 42069,
  kCmdScores = 42070,
  kCmdFlipToGdi = 42076,
  kCmdPendingMessage = 42077,
  kCmdTitleUnlessThere = 42080,
  kCmdEmailSignUpResult = 42085,
  kCmdEmailSignUp = 42086,
  kCmdMoreGames = 42094,
  kCmdWebLinkResult = 42097,
  kCmdWebLinkOnAnswer = 42098,
  kCmdHoldClose = 42106,
  kCmdReleaseClose = 42107,
  kCmdResumeGame = 42167,
  kCmdResourceMessage2 = 42210,
  kCmdNothing1 = 42211,
  kCmdNothing3 = 42213,
  kCmdMoreGamesOrExit = 42214,
  kCmdLoadGame = 43042,
  kCmdDownload = 43081,
  kCmdLoadGameFailed = 43090,
  kCmdTellFriend = 45174,
};

// Result tags of the game manager's own message boxes.
enum : DWORD {
  kTagQuitConfirm = 42046,
  kTagPlainMessage = 42064,
  kTagResetScoresConfirm = 42165,
  kParamResetScores = 42162,
};

class CGameMgr : public CZekGameMgr {
public:
  // Frames per second the game runs at (a 16 ms period).
  static constexpr DWORD kFrameRate = 60;
  // Score tables: 8 local (one per casual map), then 8 daily and 8 all-time server views.
  static constexpr int kLocalScoreTables = 8;
  static constexpr int kScoreTables = 24;

  CGameMgr();
  ~CGameMgr() override;

  bool Init(CZekWindow* window, const char* commandLine) override;
  // The engine frame base's start, one step of the start-up sequence.
  bool InitFrame(CZekWindow* window, const char* commandLine) { return CZekGameMgr::Init(window, commandLine); }
  // The shut-down of the whole game, each step logged first. The first call after a start-up releases
  // everything, and saves the options and profiles only when that start-up succeeded; any other call (a
  // second one, or one on a manager that never started) terminates the state manager and the play state
  // and returns after the one-shot line.
  void Term() override;
  // Full-screen setting 1; mute, the word before it and the desktop size 0; then the base Reset.
  void Reset() override;
  // One frame; always true.
  bool Update() override;
  // The state takes a command first; then the game manager's own table. False for ids not in it.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // In a window: the state presents the frame, or the scene's sprites are drawn and presented; then the
  // paint is acknowledged. False without a window.
  bool OnPaint() override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  // Marks the left button as gone down this frame before the state sees it.
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnRButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool OnRButtonUp(WPARAM keys, int x, int y) override;
  // The state first; a Pause key it does not take toggles the developer pause in developer mode.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeChar(WPARAM wParam, LPARAM lParam) override;
  bool OnUniChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

  // Runs Update twice, so the pressed button is on screen before a slow step.
  void RunTwoFrames();
  // The main window's handle (the one the frame data names, else this manager's window's).
  HWND GetMainWindow() const;
  // True from a successful start-up until the one-shot part of Term has run.
  bool IsShutdownPending() const { return m_bShutdownPending; }
  // Hands what changed of the options and profiles to the settings file's writer thread (no disk access).
  // Every frame ends with it; a command whose result must not wait for the next frame (a score entered just
  // before its dialog fades out) calls it at once.
  void CommitSettings();

  BYTE m_bMute = 0;
  DWORD m_nNumRuns = 0;
  DWORD m_nNumScoreSubmits = 0;
  DWORD m_nReserved = 0;
  DWORD m_nFullScreen = 1;
  int32_t m_nDesktopWidth = 0;
  int32_t m_nDesktopHeight = 0;
  DWORD m_nPaletteDisplay = 0;
  int32_t m_nLastLevel[2] = {0, 0};
  int32_t m_nHighestLevel[2] = {0, 0};
  DWORD m_nRunsPerMode[2] = {0, 0};

protected:
  // Armed by start-up. A manager that never started has loaded no options and no profiles, so it must
  // not write them: the settings file would be overwritten with defaults (a second instance that ends at
  // once, a start-up that failed early).
  bool m_bShutdownPending = false;
  // Set as start-up begins: what it started is released by the next Term, even after a failure.
  bool m_bReleasePending = false;

private:
  CGameState* CurrentState() const;
  // The level and run counters held here, copied into the options the settings file gets.
  void KeepOptionValues();
  void Log(const char* line);
  void PostClose();
  bool HandleOwnCommand(WORD id, LPARAM lParam);
  void ShowScoresResetBox();
};

extern CGameMgr g_GameMgr;
// The game's one queued post service; started by start-up, stopped by Term.
extern CZekServerPost g_ServerPost;
// Message key of the box that command 42077 opens, left by the screen-mode toggle.
extern char g_szPendingMessageKey[256];
