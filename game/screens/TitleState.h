// The title screen (TITLE 3): the game's home. Buttons start a career or casual game, change the profile,
// open the options and leave; the logo falls onto the town picture; the town's ambient sound plays and the
// title music starts 3500 ms after the title is entered (or when the big house has risen); the current
// profile is greeted by name. The answers of the profile, mode-select and save-warning dialogs come back
// here as commands.
//
// The town behind the buttons is the title map (TitleMap.h).
#pragma once

#include <cstdint>

#include "engine/core/RandomPicker.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameState.h"

// Commands the title sends or takes.
enum TitleCommand : DWORD {
  kCmdTitleCareer = 24201,
  kCmdTitleCasual = 24202,
  kCmdTitleCasualLocked = 24203,
  kCmdTitleOptions = 40014,
  kCmdTitleExit = 40002,
  kCmdTitleChangeProfile = 44075,
  kCmdTitleVerlom = 42211,
  kCmdTitleTallowby = 42212,
  kCmdTitleZeksoft = 42213,
  kCmdTitleMoreGames = 42094,
  kCmdTitleContinue = 43078,
  kCmdProfileNameEnded = 44069,
  kCmdProfileListEnded = 44074,
  kCmdProfileListDelete = 44072,
  kCmdProfileListNew = 44073,
  kCmdSaveWarning = 45163,
  kCmdTellFriendChecked = 45166,
  kCmdTellFriendDone = 45175,
  kCmdTellFriendBadValues = 45176,
  kCmdTellFriendCommError = 45177,
  kCmdTitleRestart = 45239,
  kCmdTitleBigHouse = 45240,
  kCmdCasualScores = 45243,
};

// Result tags of the title's message boxes.
enum TitleTag : DWORD {
  kTagDeleteProfile = 44076,
  kTagBackToProfiles = 44077,
  kTagSaveWarning = 45164,
};

// Sprite ids of the title.
constexpr int32_t kTitleTipArrowSpriteId = 1305;

// Values kept across title visits unless said.
struct CTitleValues {
  DWORD time = 0;  // ms since Init, advanced by the frame time
  bool musicPlaying = false;
  DWORD musicStartTime = 0;  // game clock; 0 none
  bool leaving = false;
  // Once-flags, cleared at Init.
  bool careerHintGiven = false;
  bool tipArrowShown = false;
  bool bigHouseRising = false;
  // Once per run.
  bool emailPromptDone = false;
  // Title time at which 42086 is posted (the e-mail prompt's 333 ms); 0 none.
  DWORD emailPromptAt = 0;
  int restartCounter = 0;
  DWORD hintDelay = 0;
};
extern CTitleValues g_TitleValues;
// The level the career continues on (the globe's and the level dialog's choice); 1 at each title Init.
// Kept with the level globals.

class CTitleState : public CGameState {
public:
  static constexpr DWORD kTransitionMs = 750;
  static constexpr DWORD kMusicDelayMs = 3500;
  static constexpr DWORD kMusicFadeMs = 750;
  static constexpr DWORD kHighlightAtMs = 20000;
  static constexpr DWORD kTipArrowAtMs = 45000;
  static constexpr DWORD kQuietClickMs = 5000;
  static constexpr int kClickBandBottom = 659;
  static constexpr DWORD kEmailPromptDelayMs = 333;
  static constexpr int kRestartPresses = 3;

  CTitleState();
  ~CTitleState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Leave(int next) override;
  bool Update() override;
  bool Resume(int dialog) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool OnScreenChange() override;
  bool OnRestore() override;
  // The background, then the town picture, the second logo, the controls, the image sprites and sprites,
  // the version text and the welcome text.
  bool Draw(DWORD full) override;

  // The casual button opens once career level 3 is passed by the current profile.
  static bool CasualOpen();
  // Swaps the casual button between its open and locked form when that changed.
  void RefreshCasualButton();
  // The welcome text's size (1/64 pixel) for a profile name: under 15 characters 1200, under 21 1100,
  // under 25 1000, else 950.
  static int WelcomeTextSize(const char* name);
  // "ZIS_TITLE_WELCOME_USER" and the name joined by "%s %s" (the name is an argument, never a format).
  static void FormatWelcomeText(char* out, int size, const char* name);
  // The key of the version text: "%s" with the start-up version text; empty when the build hides it.
  static const char* VersionText();
  // The title music: track 0 at once, no fade; the playing flag set.
  static void StartTitleMusic();
  // The theme's ambient sound: "normal" draws 1..3 without repeats until all were used; "Night" and
  // "Snow" their own; any other theme none. The cue key played, or null.
  static const char* PlayAmbientFor(const char* theme);
  // The next PlayAmbientFor deals from a new shuffle (the game's start-up calls it).
  static void ResetAmbiencePicker();
  // The tip arrow at (197, 662); the flag set.
  static void ShowTipArrow();

  CZekGuiMgr& GetGuiMgr() { return m_guiMgr; }

private:
  bool CreateButtons();
  bool AddButton(DWORD command, const char* imageSet, int x, int y, int depth, uint32_t flags);
  void CreateMoreGamesButton();
  void DrawTexts();
  void EmailPromptStep();
  void UpdateOnce() { Update(); }

  CZekGuiMgr m_guiMgr;
  bool m_bHighlightDone;
};
