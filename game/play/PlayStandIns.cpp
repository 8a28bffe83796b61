#include "game/play/PlayStandIns.h"

#include <cstdio>
#include <string>

#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "platform/Win32Window.h"

CPlayStandIns g_PlayStandIns;

namespace {
constexpr WORD kCmdEnterSubState = 43034;
constexpr DWORD kSignCommandDelayMs = 2000;

bool IsDue(DWORD due) { return static_cast<int32_t>(g_nGameClock - due) >= 0; }
}  // namespace

void ResetPlayStandIns() { g_PlayStandIns = CPlayStandIns(); }

void ShowLevelSign(int sign, DWORD delayMs) {
  CPlayStandIns& s = g_PlayStandIns;
  s.signPending = sign;
  s.signShowDue = g_nGameClock + delayMs;
  s.signCommand = 0;
  UpdateLevelSigns();
}

void UpdateLevelSigns() {
  CPlayStandIns& s = g_PlayStandIns;
  if (s.signPending != 0 && IsDue(s.signShowDue)) {
    s.signShown = s.signPending;
    s.signPending = 0;
    s.signCommand = kCmdEnterSubState;
    s.signParam = s.signShown == 1 ? 10 : (s.signShown == 2 ? 1 : 12);
    s.signCommandDue = g_nGameClock + (s.signShown == 1 ? 0 : kSignCommandDelayMs);
  }
  if (s.signCommand != 0 && IsDue(s.signCommandDue)) {
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, s.signCommand, s.signParam);
    s.signCommand = 0;
    s.signShown = 0;
  }
}

bool IsLevelSignShown() { return g_PlayStandIns.signShown != 0; }

void TermLevelSigns() {
  CPlayStandIns& s = g_PlayStandIns;
  s.signShown = 0;
  s.signPending = 0;
  s.signCommand = 0;
}

const CGoalStandIn* GetGoalAt(int position) {
  if (position < 0 || position >= g_PlayStandIns.goalRows || position >= 4) return nullptr;
  const CGoalStandIn& goal = g_PlayStandIns.goals[position];
  return goal.type != 0 ? &goal : nullptr;
}

bool GetVisibleGoalsText(char* out, int size) {
  if (out == nullptr || size <= 0) return false;
  std::string text = " ";
  bool first = true;
  for (int i = 0; i < 4; ++i) {
    const CGoalStandIn* goal = GetGoalAt(i);
    if (goal == nullptr || goal->hidden) continue;
    if (!first) text += "     ";
    text += "# " + (goal->text.empty() ? "Goal " + std::to_string(i + 1) : goal->text);
    first = false;
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
  return true;
}
