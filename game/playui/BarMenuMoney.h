// The money menu (bar menu 1): the next payday's income and the projected income, the payday meter, and
// the level's shown goals with a check mark on each one met.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

constexpr int32_t kMoneyMeterSpriteId = 40001;
constexpr int kMoneyMeterX = 330;
constexpr int kMoneyMeterY = 699;
// Goal lines follow each other this far apart, or wider while the main scene spreads its lines.
constexpr int kGoalLineStep = 20;
constexpr int kGoalLineStepSpread = 32;

CBarMenu* CreateBarMenuMoney(const BarMenuRow& row);
