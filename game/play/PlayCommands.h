// The play screen's command and key tables (the play state's OnCommand after the bar, the signs and the
// mail; its OnKeyDown). Developer commands and keys act only while the developer-mode byte is set, and
// each then plays the cheat sound; 42039, which switches that byte, always acts.
#pragma once

#include "platform/Win32Types.h"

enum PlayTableCommand : WORD {
  kPcTitle = 40012,
  kPcPlayCounterAdd = 40010,
  kPcQuitDialog = 40013,
  kPcConsumed40020 = 40020,
  kPcDeveloperMode = 42039,
  kPcToggleRain = 42040,
  kPcMenuEnded = 42053,
  kPcConsumed42131 = 42131,
  kPcConsumed42200 = 42200,
  kPcDeveloperByte = 42192,
  kPcSaveAndQuit = 43040,
  kPcNextLevel = 43142,
  kPcLevelDialog = 43143,
  kPcDeveloperFlag = 44056,
  kPcShowHowToPlay = 44068,
  kPcFpsOverlay = 44094,
  kPcBlitterFirst = 44095,
  kPcBlitterLast = 44099,
  kPcPassLevel = 44204,
  kPcFailLevel = 44205,
  kPcPlayCounterTake = 44210,
  kPcAmbientToggle = 44233,
  kPcShowPopupHint = 45102,
  kPcShowPopupTipSign = 45103,
  kPcClosePopupTipSign = 45104,
  kPcDisablePopupTipSign = 45105,
  kPcTipsByteSet = 45106,
  kPcTipsByteClear = 45107,
  kPcBarLayout = 45229,
  kPcTutorialSkipped = 45233,
  kPcDemolishCursor = 45234,
  kPcGiftSign = 45235,
  kPcNextLevelToGlobe = 45238,
  kPcNextCity = 45242,
  kPcPrevCity = 45243,
  kPcMoney = 45245,
  kPcMaterialsWorkers = 45246,
  kPcLevelEnd = 45249,
  kPcRatingSign = 45253,
  kPcJumpToLast = 45256,
  kPcNextLevelAndEnd = 45043,
  kPcNextLevelBetween = 45244,
  kPcEndSign = 45261,
  // Dialog tags.
  kTagEndLevel = 42058,
  kTagSaveAndQuit = 43043,
  kTagTitleLater = 45120,
  kTagLevelOutcome = 45164,
  kTagSkipTutorial = 45252,
};

// Menu choices (the parameter of 42053).
enum PlayMenuChoice : WORD {
  kMenuEndLevel = 42048,
  kMenuClose = 42049,
  kMenuHelp = 42050,
  kMenuOptions = 42051,
  kMenuQuitDialog = 44092,
  kMenuClearTips = 44093,
  kMenuRestart = 45241,
  kMenuLevelDialog = 45257,
};

// What the dialogs' answers schedule (game-clock ms): a given-up level fails this long after the Yes, and
// the title screen comes this long after a "later" answer.
constexpr DWORD kGiveUpFailDelayMs = 500;
constexpr DWORD kTitleLaterDelayMs = 200;

// The blitter levels of 44095..44099.
constexpr int kPlayBlitterLevels[] = {-1, 0, 1, 3, 4};
