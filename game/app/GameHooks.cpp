/*
 * A table of game hooks whose every entry starts as a default that answers nothing: most log one
 * line naming the call and return false or null. g_GameHooks is the live copy the application
 * replaces entries in; ResetGameHooks puts every entry back to these defaults.
 */
#include "game/app/GameHooks.h"

#include "game/app/DebugLog.h"

namespace {

// One debug line per unanswered call, naming the hook.
void Unanswered(const char* call) { DebugPrintf("%s: nothing above the application answers it\n", call); }

// Captureless lambdas, so the whole table is a compile-time constant that the live copy and each
// reset start from.
constexpr CGameHooks kDefaults = {
    .StartUp = [](CGameMgr&, CZekWindow*, const char*) {
      Unanswered("StartUp");
      return false;
    },
    .CreateState = [](int) -> CGameState* {
      Unanswered("CreateState");
      return nullptr;
    },
    .ShowOptions = [](bool) {
      Unanswered("ShowOptions");
      return false;
    },
    .OpenQuitDialog = [](int) {
      Unanswered("OpenQuitDialog");
      return false;
    },
    .ShowGameplayHelp = [](bool) {
      Unanswered("ShowGameplayHelp");
      return false;
    },
    .ShowPopupTip = [](const char*, const char*, int, int, int, int, int, bool) {
      Unanswered("ShowPopupTip");
      return false;
    },
    .ShowEmailSignUp = [] { Unanswered("ShowEmailSignUp"); },
    .PostEmailSignUp = [](LPARAM) { Unanswered("PostEmailSignUp"); },
    // Asked every frame: unanswered, it does nothing without a line each time.
    .PollEmailSignUp = [] {},
    .OpenWebLink = [](const char*, bool) {
      Unanswered("OpenWebLink");
      return false;
    },
    .LaunchWebLink = [](LPARAM) { Unanswered("LaunchWebLink"); },
    .LaunchWebLinkOnCommand = [](LPARAM) { Unanswered("LaunchWebLinkOnCommand"); },
    .PlayScreenTransition = [](DWORD) { Unanswered("PlayScreenTransition"); },
    // Asked for every command the play state gets: unanswered, it declines without a line each time.
    .HandleMailCommand = [](WORD, LPARAM) { return false; },
    .RecreateHouseImages = [] { Unanswered("RecreateHouseImages"); },
    .RestoreHouseImages = [] { Unanswered("RestoreHouseImages"); },
    .ReleaseHouseImages = [] { Unanswered("ReleaseHouseImages"); },
    .DemolishRandomPlayerBuilding = [] {
      Unanswered("DemolishRandomPlayerBuilding");
      return false;
    },
    .ProfileSwitched = [] {},
};

}  // namespace

// A copy, so replacing an entry at run time leaves kDefaults intact for ResetGameHooks.
CGameHooks g_GameHooks = kDefaults;

// Undoes every replacement at once, including those made after start-up.
void ResetGameHooks() { g_GameHooks = kDefaults; }
