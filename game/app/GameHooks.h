// What the game asks of the folders above game/app: the start-up sequence, the states, the dialogs and
// screens a command or the play opens, and the play's house pictures. This folder owns the table and its
// defaults (GameHooks.cpp), which do nothing but say in the log that nothing answered; game/main sets the
// real calls once at start-up (game/main/GameWiring.cpp), so game/app and game/play build, link and run
// without the folders that answer. Any folder may call them; tests replace entries to watch the calls.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CGameMgr;
class CGameState;
class CZekWindow;

// The popup tip dialog's key length and pointer directions (ShowPopupTip below): 1..9 point as on a
// numeric keypad, None is no pointer, Choose picks one from the anchor.
constexpr int kPopupKeyMax = 127;
constexpr int kPopupDirectionNone = 5;
constexpr int kPopupDirectionChoose = 99;

struct CGameHooks {
  // Start the game up (CGameMgr::Init's sequence): true once the starting state has been entered.
  bool (*StartUp)(CGameMgr& mgr, CZekWindow* window, const char* commandLine);
  // A new state for the id, constructed and Reset, not yet initialised; null for an id without one.
  CGameState* (*CreateState)(int id);

  // Open the options dialog (with its dim-behind flag), the quit dialog (with its caller flag) or the
  // gameplay help; false when a dialog is open already.
  bool (*ShowOptions)(bool dimBehind);
  bool (*OpenQuitDialog)(int callerFlag);
  bool (*ShowGameplayHelp)(bool dimBehind);
  // Show the popup tip dialog pointing at (x, y) moved by (dx, dy), with the title and body keys (at most
  // kPopupKeyMax characters each), only while no dialog is open.
  bool (*ShowPopupTip)(const char* titleKey, const char* bodyKey, int x, int y, int direction, int dx, int dy,
                       bool dim);
  // Offer the e-mail sign-up, and post it once its dialog closed with the command given.
  void (*ShowEmailSignUp)();
  void (*PostEmailSignUp)(LPARAM command);
  // Asked every frame: follow the sign-up post on its way, without waiting for it, and keep or tell its
  // outcome. Unwired it does nothing and says nothing.
  void (*PollEmailSignUp)();
  // Open a web link (checking the connection first when the options ask), then launch it once the
  // connection check answered (LaunchWebLink) or once a box's answer agreed (LaunchWebLinkOnCommand).
  bool (*OpenWebLink)(const char* address, bool closeAfterwards);
  void (*LaunchWebLink)(LPARAM result);
  void (*LaunchWebLinkOnCommand)(LPARAM result);
  // Play a screen transition over durationMs from the visible page to the back buffer.
  void (*PlayScreenTransition)(DWORD durationMs);
  // Take one of the play's mail commands (the mail's cards and dialogs); true when it was one.
  bool (*HandleMailCommand)(WORD id, LPARAM parameter);

  // The house pictures of the map: made again after a change of screen mode, restored after lost
  // surfaces, released at shut-down.
  void (*RecreateHouseImages)();
  void (*RestoreHouseImages)();
  void (*ReleaseHouseImages)();
  // The demolish cheat's step on the city map: a random plot of the player's (plot state 0, category 1;
  // then state 1, category 1; then state 0, category 2) gets the workers its demolition needs beyond the
  // free ones hired and its demolition started. False when no such plot exists.
  bool (*DemolishRandomPlayerBuilding)();
  // Another profile became the current one (the profile manager calls it): the play forgets where the career
  // of the profile left stands (between levels, its level, the globe's flags), so the next one starts as
  // at a fresh start; the profile left finds its place again in its saved game. Unwired it does nothing and
  // says nothing: the application alone keeps no such place.
  void (*ProfileSwitched)();
};

extern CGameHooks g_GameHooks;

// Every entry back to its default: nothing done, the call named in the log, false or null answered.
void ResetGameHooks();
