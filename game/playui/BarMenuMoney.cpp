#include "game/playui/BarMenuMoney.h"

#include <string>

#include "engine/graphics/ZekScene.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMeterSprite.h"

namespace {

// The engine's text flags and 1/64-pixel sizes of the panel's texts.
constexpr DWORD kIncomeFlags = 0x801;
constexpr DWORD kGoalsHeaderFlags = 0x804;
constexpr DWORD kGoalFlags = 0xc05;
constexpr int kIncomeSize = 800;
constexpr int kGoalsHeaderSize = 850;
constexpr int kGoalSize = 720;
constexpr RECT kIncomeRect{120, 77, 520, 93};
constexpr int kIncomeLineStep = 20;
constexpr RECT kGoalsHeaderRect{522, 12, 962, 28};
constexpr RECT kFirstGoalRect{546, 34, 962, 98};
constexpr int kGoalIconDx = -15;
constexpr int kGoalIconDy = 7;

int GoalLineStep() {
  return g_pMainScene != nullptr && g_pMainScene->m_lineSpacing > 1 ? kGoalLineStepSpread : kGoalLineStep;
}

class CBarMenuMoney final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_MONEY"; }
  int GetTab() const override { return 1; }

  bool AttachMeters() override {
    return CreateBarResMeter(kMoneyMeterSpriteId, kMoneyMeterX, kMoneyMeterY, "GAME_BAR_METERS_MONEY",
                             &g_Player.GetPaydayTimer()) != nullptr;
  }
  void RemoveMeters() override { RemoveSpritesById(kMoneyMeterSpriteId, true); }

  bool Describe() override {
    m_sDrawnGoals = ShownGoals();
    CBarMenu::Describe();
    DrawTitleKey("ZIS_GENERAL_MONEY_AND_GOALS");
    DrawIcon("GAME_BAR_MENUS_MONEY", 1);
    DrawImage("GAME_BAR_METERS_MONEY", 2, 320, 51);
    DrawLabelAtKey("ZIS_MONEY_3", 320, 20);

    // Without both income lines the panel stops here, goals and all.
    if (!DrawIncomeLine("ZIS_MONEY_1", g_CityMap.GetPaydayIncome(), 0) ||
        !DrawIncomeLine("ZIS_MONEY_2", g_CityMap.GetProjectedIncome(), kIncomeLineStep))
      return true;
    DrawTextKey("ZIS_MONEY_4", kGoalsHeaderRect, kGoalsHeaderSize, kGoalsHeaderFlags, kBarTextWhite);
    DrawGoals();
    return true;
  }

  // A goal's count can move ("(1 to go)") without its tick changing, and the goal manager asks for a
  // rebuild only on a tick: while the level is played (the goals updated), the open panel is drawn again
  // whenever the lines it would show differ from the ones it shows. Once the level is over the goals stand
  // still, and the next level's number may already be set, whose wording is not these goals'.
  void UpdateHover() override {
    CBarMenu::UpdateHover();
    if (g_nPlayStateValue != kSubPlaying || g_bLevelOver) return;
    if (ShownGoals() != m_sDrawnGoals) Redraw();
  }

private:
  // The shown goals' long texts with their ticks, in list order.
  static std::string ShownGoals() {
    std::string lines;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      char text[kGoalTextSize] = "";
      if (goal == nullptr || goal->hidden || !goal->GetDescription(text) || text[0] == '\0') continue;
      lines += goal->IsComplete() ? '+' : '-';
      lines += text;
      lines += '\n';
    }
    return lines;
  }

  bool DrawIncomeLine(const char* key, int amount, int dy) {
    char money[kMoneyTextSize];
    if (!FormatMoney(money, amount)) return false;
    char text[kLocTextMax + 1];
    FormatLocText(text, key, static_cast<const char*>(money));
    RECT rect = kIncomeRect;
    rect.top += dy;
    rect.bottom += dy;
    return DrawText(text, rect, kIncomeSize, kIncomeFlags, kBarTextWhite);
  }

  void DrawGoals() {
    if (g_GoalMgr.GetCount() <= 0) return;
    const int step = GoalLineStep();
    RECT rect = kFirstGoalRect;
    g_GoalMgr.SetCursor(0);
    for (CGoal* goal = g_GoalMgr.GetGoal(0); goal != nullptr; goal = g_GoalMgr.GetNextGoal()) {
      char text[kGoalTextSize] = "";
      if (goal->hidden || !goal->GetDescription(text) || text[0] == '\0') continue;
      DrawImage("GAME_BAR_ICONS_GOALS", goal->IsComplete() ? 2 : 1, rect.left + kGoalIconDx, rect.top + kGoalIconDy);
      DrawText(text, rect, kGoalSize, kGoalFlags, kBarTextWhite);
      rect.top += step;
      rect.bottom += step;
    }
  }

  std::string m_sDrawnGoals;
};

}  // namespace

CBarMenu* CreateBarMenuMoney(const BarMenuRow&) { return new CBarMenuMoney(); }
