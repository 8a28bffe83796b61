// The bar, tip-manager and event-scheduler calls the player's resources make, each a stand-in until
// its issue builds the module: the bar issue replaces the bar's (CBar::GetOpenMenuKind, CBar::GetTab,
// ShowBarSplash, FlashBarTab, the bar's refresh mark, PlaySoundBarResGetDone), the tips-and-tutorial
// issue the tips-on flag (CTipMgr; until then the play state's stand-in flag of the running tutorial
// script, g_PlayStandIns.tutorialScriptRunning), the event-scheduler issue HoldEvents (CEventMgr).
//
// The stand-ins answer what a test set in g_PlayerStandIn and record every call they take, in order, so
// tests can read what the player asked for.
#pragma once

#include <string>
#include <vector>

// The bar's tab records as the splash and the flash need them: kind 1 money to 5 plot, and the tab
// sprite's screen position.
struct CBarTabPosition {
  int kind;
  int x;
  int y;
};

// The id of the open bar menu, 0 when none.
int GetBarOpenMenuKind();
// The tab of kind 1 to 5; null for any other kind.
const CBarTabPosition* GetBarTab(int kind);
// A splash at x, y with the suffix appended to the splash image set's name. Recorded.
bool ShowBarSplash(int x, int y, const char* suffix);
// Flashes the tab. Recorded; false for a null tab.
bool FlashBarTab(const CBarTabPosition* tab);
// The bar redraws its counters and its open menu on its next update. Recorded.
void MarkBarForRefresh();
// The cue of a finished worker, materials or blueprint purchase. Recorded.
void PlaySoundBarResGetDone();
// The tip manager's tips-on flag: the tutorial script runs (g_PlayStandIns.tutorialScriptRunning).
bool AreTutorialTipsOn();
// The event scheduler holds every event for at least ms. Recorded; does nothing else.
void HoldEvents(int ms);

struct CPlayerStandIn {
  int openMenuKind = 0;
  std::vector<std::string> calls;  // "Splash 190 618 _WHITE", "FlashTab 2", "HoldEvents 3000", ...
};
extern CPlayerStandIn g_PlayerStandIn;

// Adds one line to g_PlayerStandIn.calls.
void RecordPlayerStandInCall(const std::string& call);
