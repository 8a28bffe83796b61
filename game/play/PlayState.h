// The play state (state 4, PLAY): it owns the running level. It starts a new game or resumes a saved one,
// resets the world for each level, drives the play modules once per frame in their fixed order
// (PlayModules.h), runs the level clock, decides the end of a level (goals met, or time out in career
// mode), walks the level through its sub-states, routes the play screen's commands and mouse, auto-stores
// the game and writes and reads the whole-game snapshot.
//
// Times are game-clock milliseconds (the clock stands still while a dialog is open, so schedules freeze
// with it); the map-click deadline alone is a tick count, compared by signed 32-bit difference.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/app/GameState.h"

class CSnapshotCursor;
class CZekGuiMgr;

enum PlaySubState : int {
  kSubNone = 0,
  kSubReset = 1,
  kSubPlaying = 2,
  kSubGoalsMet = 5,
  kSubEarningsTally = 6,
  kSubLevelPassed = 7,
  kSubLevelFailed = 8,
  kSubIntro = 9,
  kSubTutorialSetup = 10,
  kSubStartPlay = 11,
  kSubLevelEnd = 12,
  kSubCampaignEnd = 13,
  kSubScoreEntry = 14,
  kSubLeaving = 99,
};

// Commands the play state handles, and those it posts.
enum PlayCommand : WORD {
  kCmdPlaySubState = 42021,      // enter sub-state n
  kCmdPlayJumpSubState = 43034,  // enter sub-state n; 0 starts the level the level jump chose
  kCmdPlayScheduleSubState = 43067,  // enter sub-state n after 500 ms unless one is scheduled
  kCmdPlayMenu = 40019,
  kCmdPlayHelp = 42060,
  kCmdPlayMinimize = 43079,
  kCmdPlayClose = 43080,
  kCmdSkipTutorial = 45251,
  kTagQuitToMap = 45267,
  // The level signs' steps: the gift sign at once, the rating and end-of-campaign signs after 500 ms.
  kCmdShowGiftSign = 45235,
  kCmdShowRatingSign = 45253,
  kCmdShowEndSign = 45261,
  kCmdNextLevel = 43142,         // level + 1, its status raised, the level end
  kCmdNextLevelToGlobe = 45238,  // the same, between levels: the level end leads to the globe
  kCmdPlayLevelEnd = 45249,      // the level end
  kCmdNextLevelBetween = 45244,
  kCmdPlayQuitDialog = 40013,
  kCmdPlayLevelDialog = 43143,
  kCmdLevelEndSignSeen = 45043,  // posted by the level-end sign once it has gone
};

// Play values shared with the modules (one instance each; the play state writes them).
extern int32_t g_nLevelElapsedMs;        // time played in this level (stops at the largest value)
extern int32_t g_nLevelTimeRemainingMs;  // counts down from LevelTimeSecs x 1000 (not below 0)
// What the first tutorial's reminder adds to the level's remaining time, once.
constexpr int32_t kTutorialReminderExtraMs = 300;
extern uint32_t g_nTotalPlayMs;          // all play time of this game, pauses in sub-states included
extern uint32_t g_nPlayFrameCounter;     // play frames since Init
extern DWORD g_nLastPopupTime;           // game clock of the level reset or the last popup tip dialog
extern int64_t g_nGameStartTime;         // system time (100 ns units) when the game was created
extern int32_t g_nCityAppealTotal;       // the map's appeal, recomputed each playing frame
extern BYTE g_bOwnsModel41;              // the player owns a plot holding house model 41
extern BYTE g_bLevelOver;                // the level has ended: its clock and the goal updates stop
extern BYTE g_bBetweenLevels;            // the level is finished and the game resumes on the globe
extern BYTE g_bToGlobe;                  // the passed level's sign leads to the globe
extern BYTE g_bNewCity;                  // the globe shows a newly opened city
extern BYTE g_bNoAutoSave;               // Term skips its auto-save
extern BYTE g_bScoreEntry;               // the score screens' score-entry flag
extern BYTE g_bScoreMarker;              // set by the score screens: Term and Suspend raise the flag above
extern BYTE g_bGameStartFlag;            // set at every game start, cleared by the title screen
extern BYTE g_bPlayDeveloperByte;        // the developer byte of command 42192
extern BYTE g_bFpsOverlay;               // toggled by command 44094
extern DWORD g_nMapClickDeadline;        // tick count before which map clicks are ignored
extern int32_t g_nPlayCounterWord;       // commands 40010/44210

// The choice the quit dialog (state 25) closed with, read by the play state when it resumes.
enum QuitDialogChoice : int {
  kQuitResume = 0,
  kQuitToMap = 1,
  kQuitToTitle = 2,
  kQuitToDesktop = 3,
};
extern int g_nQuitDialogChoice;
extern char g_szQuitConfirmationKey[64];

// The career place of the run (between levels, the current level and the level to play, the globe's to-globe
// and new-city flags) back to what a fresh start has: another profile became current, and the place was the
// profile left's (its saved game keeps it).
void ForgetCareerPlace();

class CPlayState : public CGameState {
public:
  static constexpr int kBlockSize = 220;
  static constexpr DWORD kAutoStorePeriodMs = 1000;
  static constexpr DWORD kAutoStoreTutorialMs = 333;
  // The longest a level whose time ran out waits for the people to go before it fails all the same.
  static constexpr DWORD kTimeOutWaitMaxMs = 5000;

  CPlayState();
  ~CPlayState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool Suspend(int dialogId) override;
  bool Resume(int dialogId) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnRButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool Draw(DWORD flag) override;

  // The level reset of sub-state 1: false (nothing entered) when the map or a goal row fails.
  bool SetSub_Reset();
  // Enters a sub-state now: 1, 2, 5 to 14 or 99; any other is refused and the current one stays.
  bool SetSubState(int n);
  // Due = game clock + ms; one of each at a time, a later call replaces the earlier.
  void ScheduleSubState(int n, DWORD ms);
  void ScheduleCommand(WORD id, DWORD ms);
  // Arms the next left click on the map: a sub-state to enter, or a command to post with its parameter.
  void ArmClickSubState(int n) { m_nClickSubState = n; }
  void ArmClickCommand(WORD id, LPARAM param) {
    m_nClickCommand = id;
    m_nClickParam = param;
  }
  void SetMapClickBlock(bool on) { m_bMapClickBlock = on; }
  // The pending popup request that 44068, 45102 and 45103 show and clear (nothing in play fills it; a
  // saved game carries it).
  void SetPopupRequest(int32_t tipOrFrame, int32_t direction, int32_t x, int32_t y) {
    m_PopupRequest[1] = tipOrFrame;
    m_PopupRequest[2] = direction;
    m_PopupRequest[3] = x;
    m_PopupRequest[4] = y;
  }

  // The whole-game snapshot: the clocks, every module in order, then the play state's 220-byte block.
  bool SaveGame(CSnapshotCursor& cursor) const;
  bool LoadGame(CSnapshotCursor& cursor);
  // Stores the snapshot into the saved games' buffer (only while the scene is ready).
  bool SnapshotGame();
  // The level is left for the globe (passed, skipped or quit to the map): between levels, and stored so.
  void MarkBetweenLevels();
  // Strict: also waits while signs, tips and popups are up. Only in sub-state 2.
  bool TryAutoStore(bool strict);
  // The payday's store: as the auto-store, without waiting for tip arrows or star bursts to go.
  bool StoreLeavingOutDecorations();
  // The strict auto-store, and after a payday the game stored (arrows and bursts left out when they are up)
  // and queued for its save file.
  void AutoStoreAndWrite();
  bool IsActive() const { return m_nSubState != kSubLeaving; }

  int GetSubState() const { return m_nSubState; }
  DWORD GetTimeInSubState() const { return m_nTimeInSubState; }
  int GetScheduledSubState() const { return m_nScheduledSubState; }
  DWORD GetScheduledSubStateDue() const { return m_nScheduledSubStateDue; }
  WORD GetScheduledCommand() const { return m_nScheduledCommand; }
  CZekGuiMgr* GetGuiMgr() const { return m_pGuiMgr; }
  // Tests give a play state its GUI manager (owned from then on) without running Init.
  void AdoptGuiMgr(CZekGuiMgr* gui);
  // Each fade of the goals-completed sound asked for in this level, as (volume percent, ms), oldest first.
  const std::vector<std::pair<int, DWORD>>& GetGoalsSoundFades() const { return m_GoalsSoundFades; }

  // Steps of the level reset and the frame that the module lists call back.
  void RemoveLevelSprites();
  void StartCityAmbience();
  // The next city ambience deals from a new shuffle (the game's start-up calls it).
  static void ResetAmbiencePicker();
  void ShowLevelMapCover();
  void RecomputeAppeal();
  void StartLevelWeather();
  void UpdateGui();
  void DrawGui();
  void RenderPlayFrame();

  // The snapshot writer the saved games call (null while no play state exists).
  static BYTE* WriteSnapshot(BYTE* buffer);

private:
  static bool IsValidSubState(int n);
  void FadeGoalsCompletedSound(int percent, DWORD ms);
  void EnterSubState(int n);
  void SetNoSubState();
  void EndRain();
  void PlayCityAmbience(DWORD fadeMs);
  void ClearFrameInput();
  void LevelPassed();
  bool MayStoreWithoutDecorations() const;
  // A career pass stored as the game between levels, and written to the mode's save.
  void StorePassBetweenLevels();
  // Writes the stored snapshot to the mode's save when it was just stored and the game still saves.
  void WriteStoredGame(bool stored);
  void ClearMapAndBarEffects();
  void CheckGoalsAndTime();
  void RunFollowUps();
  void RunSchedules();
  void AddPlayButtons();
  void AddSkipTutorialButton();
  // Removes the skip-tutorial button, control and sprite, wherever the tutorial left it.
  void RemoveSkipTutorialButton();
  void RemovePlayButtons();
  void StartNewGame();
  bool ResumeSavedGame();
  // Draws the level as its first frame shows it and reveals it with the transition.
  void RevealLevel();
  void StartChosenLevel();
  void PostCommand(WORD id, LPARAM param) const;
  void LockPlayScreen();
  bool SaveBlock(CSnapshotCursor& cursor) const;
  // The command and key tables (PlayCommands.cpp).
  bool HandleTableCommand(WORD id, LPARAM lParam);
  bool HandleMenuChoice(WORD choice);
  bool HandleDialogResult(int tag);
  bool HandleDeveloperCommand(WORD id, LPARAM lParam);
  bool HandleKey(WPARAM vk);
  bool HandleDeveloperKey(WPARAM vk);
  void SkipToLevelFour();
  void DeveloperPassLevel();
  void ToggleRain();
  // The block of a game stored at the saved game clock `clock`; refused when it holds what the game never
  // stores.
  bool LoadBlock(CSnapshotCursor& cursor, DWORD clock);

  int m_nSubState = 0;
  DWORD m_nTimeInSubState = 0;
  int m_nScheduledSubState = 0;
  DWORD m_nScheduledSubStateDue = 0;
  WORD m_nScheduledCommand = 0;
  DWORD m_nScheduledCommandDue = 0;
  int m_nClickSubState = 0;
  std::vector<std::pair<int, DWORD>> m_GoalsSoundFades;
  WORD m_nClickCommand = 0;
  LPARAM m_nClickParam = 0;
  bool m_bMapClickBlock = false;
  int32_t m_PopupRequest[5] = {};
  DWORD m_nAutoStoreCountdown = 0;
  // The level's payday count when the running game was last written to its save file (-1: not yet).
  int64_t m_nPaydaysWritten = -1;
  int32_t m_nReservedValue = 0;
  int32_t m_nLevelStarted = 0;
  int32_t m_nMusicTrack = 0;
  // Time waited, with the level's time out, for the people to go before the level fails.
  DWORD m_nTimeOutWaitMs = 0;
  bool m_bFollowUpPosted = false;
  bool m_bRaining = false;
  bool m_bTerminating = false;
  bool m_bInitialised = false;
  CZekGuiMgr* m_pGuiMgr = nullptr;
};
