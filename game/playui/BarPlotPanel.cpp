/*
 * Draws a decided panel and provides the small text helpers the deciders use. DrawBarPlotPanel
 * paints in a fixed order, background first and body last, so later parts lie over earlier ones.
 */
#include "game/playui/BarPlotPanel.h"

#include <cstdio>

#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/playui/BarMenu.h"

namespace {

constexpr int kFrameX = 589;
constexpr int kFrameY = 61;
constexpr int kTitleMax = 255;

}  // namespace

const BarPanelRow* BarPlotPanel::Row(int line) const {
  // Rows are searched in order; when two rows share a line, the first is returned.
  for (const BarPanelRow& row : rows)
    if (row.line == line) return &row;
  return nullptr;
}

bool DrawBarPlotPanel(CBarMenu& menu, const BarPlotPanel& panel) {
  menu.DrawBackground();
  const bool framed = menu.DrawImage("GAME_BAR_MENUS_HOUSE", 3, kFrameX, kFrameY);
  if (!panel.meterWord.empty()) menu.DrawResourceMeter(panel.meterWord.c_str());
  if (!panel.captionKey.empty()) menu.DrawCaptionKey(panel.captionKey.c_str());
  if (!panel.title.empty()) menu.DrawTitle(panel.title.c_str());
  if (!panel.picture.empty()) menu.DrawIcon(panel.picture.c_str(), panel.pictureFrame);
  if (panel.plotIcons) menu.DrawPlotIcons();
  for (const BarPanelRow& row : panel.rows) {
    switch (row.kind) {
      case BarPanelRow::kValue:
        menu.DrawLabelKeyAndMoney(row.line, row.key.c_str(), row.amount);
        break;
      case BarPanelRow::kMoney:
        menu.DrawCostMoney(row.line, row.amount, row.met);
        break;
      case BarPanelRow::kWorkers:
        menu.DrawCostWorkers(row.line, row.amount, row.met);
        break;
      case BarPanelRow::kText:
        if (!row.text.empty()) menu.DrawLineTall(row.line, row.text.c_str(), row.extraWidth);
        break;
    }
  }
  if (!panel.body.empty()) menu.DrawDescription(panel.body.c_str());
  // Only the frame's result is returned; the drawing calls for the other parts are not checked.
  return framed;
}

std::string MakePanelTitle(const char* text, int most) {
  if (text == nullptr || most <= 0) return std::string();
  char title[kTitleMax + 1];
  // The cut is at most 255 characters: most 300 keeps 255, and most 40 keeps 40. Null text, or
  // most of zero or less, gives an empty title.
  std::snprintf(title, sizeof(title), "%.*s", most < kTitleMax ? most : kTitleMax, text);
  if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
  return title;
}

// Model 12 gives "GAME_BAR_HOUSES_MODELS_HOUSE12".
std::string ModelPictureSet(int model) { return "GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(model); }

std::string MoneyText(int amount) {
  char money[kMoneyTextSize];
  // A failed money format gives an empty string, which FormatKeyWithMoney then passes on as the
  // money text.
  if (!FormatMoney(money, amount)) return std::string();
  return money;
}

std::string FormatKeyWithMoney(const char* key, int amount) {
  const std::string money = MoneyText(amount);
  char text[kLocTextMax + 1];
  FormatLocText(text, key, money.c_str());
  return text;
}

std::string LocalText(const char* key) {
  char text[kLocTextMax + 1];
  CopyLocText(text, key);
  return text;
}
