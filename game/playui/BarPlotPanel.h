// The description panel the plot menus share (park, shop, service, offer, tax, respond and the job in
// progress): decided first as plain data from the plot, then drawn on the bar's plate in one fixed order,
// so a menu's choices can be read without pixels.
//
// What callers may rely on:
// - Deciding reads the plot, its property and the player and changes nothing.
// - Localised texts are formatted through the checked formatter: a text whose conversions do not fit its
//   values prints them literally.
// - Drawing skips every empty part (no meter word, no caption, no title, no picture, an empty text row).
#pragma once

#include <string>
#include <vector>

class CBarMenu;
class CPlot;

struct BarPanelRow {
  enum Kind : int {
    kValue,    // DrawLabelKeyAndMoney(line, key, amount)
    kMoney,    // DrawCostMoney(line, amount, met)
    kWorkers,  // DrawCostWorkers(line, amount, met)
    kText,     // DrawLineTall(line, text, extraWidth); key names where the text came from
  };
  Kind kind = kValue;
  int line = 0;
  std::string key;
  std::string text;
  int amount = 0;
  bool met = false;
  int extraWidth = 0;
};

struct BarPlotPanel {
  // DrawResourceMeter and DrawCaptionKey (the job in progress only).
  std::string meterWord;
  std::string captionKey;
  // The key the title was formatted from (empty for the plain model name) and the title as drawn.
  std::string titleKey;
  std::string title;
  std::string picture;
  int pictureFrame = 0;
  bool plotIcons = false;
  std::vector<BarPanelRow> rows;
  std::string bodyKey;
  std::string body;

  // The row on that line, null when none.
  const BarPanelRow* Row(int line) const;
};

// The bar base's background, "GAME_BAR_MENUS_HOUSE" frame 3 at (589, 61), then the panel's meter,
// caption, title, picture (and the plot's icon column), rows and body. True when the background frame was
// drawn.
bool DrawBarPlotPanel(CBarMenu& menu, const BarPlotPanel& panel);

// A title as the menus show it: cut to `most` characters and upper-cased under the language's
// upper-case-titles setting.
std::string MakePanelTitle(const char* text, int most);
// "GAME_BAR_HOUSES_MODELS_HOUSE<model>".
std::string ModelPictureSet(int model);
// The localised key formatted with the money text of the amount (empty for a missing key).
std::string FormatKeyWithMoney(const char* key, int amount);
// The money text of the amount.
std::string MoneyText(int amount);
// The localised text of the key, at most 255 characters.
std::string LocalText(const char* key);
