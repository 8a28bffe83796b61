#include "game/play/PlayerStandIns.h"

#include "game/play/PlayStandIns.h"

CPlayerStandIn g_PlayerStandIn;

namespace {

// The bar's tab row: record 0 stays empty, 1 money to 5 plot.
constexpr CBarTabPosition kBarTabs[6] = {
    {0, 0, 0}, {1, 84, 618}, {2, 245, 618}, {3, 409, 618}, {4, 573, 618}, {5, 0, 618},
};

}  // namespace

void RecordPlayerStandInCall(const std::string& call) { g_PlayerStandIn.calls.push_back(call); }

int GetBarOpenMenuKind() { return g_PlayerStandIn.openMenuKind; }

const CBarTabPosition* GetBarTab(int kind) { return kind >= 1 && kind <= 5 ? &kBarTabs[kind] : nullptr; }

bool ShowBarSplash(int x, int y, const char* suffix) {
  RecordPlayerStandInCall("Splash " + std::to_string(x) + " " + std::to_string(y) + " " + (suffix ? suffix : ""));
  return true;
}

bool FlashBarTab(const CBarTabPosition* tab) {
  if (tab == nullptr) return false;
  RecordPlayerStandInCall("FlashTab " + std::to_string(tab->kind));
  return true;
}

void MarkBarForRefresh() { RecordPlayerStandInCall("BarRefresh"); }

void PlaySoundBarResGetDone() { RecordPlayerStandInCall("ResGetDone"); }

bool AreTutorialTipsOn() { return g_PlayStandIns.tutorialScriptRunning; }

void HoldEvents(int ms) { RecordPlayerStandInCall("HoldEvents " + std::to_string(ms)); }
