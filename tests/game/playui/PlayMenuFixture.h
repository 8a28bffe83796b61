// The bar fixture with a small city map and the people and sounds the plot and resource menus use: the
// menus' image sets, English texts for their keys, the worker with the refusal topics, the bad-click and
// delivery sounds, and the plots: a city empty lot for sale (kCityLot), a second one for sale (kCityLot2),
// the player's empty lot (kOwnLot), house (kHouse) and hotel (kHotel).
#pragma once

#include <string>
#include <vector>

#include "BarFixture.h"

class CBarMenu;
class CPlot;

struct PlayMenuFixture : BarFixture {
  enum : int { kCityLot = 0, kOwnLot = 1, kHouse = 2, kHotel = 3, kCityLot2 = 4 };

  void SetUp() override;
  void TearDown() override;

  // The plot of that index, and the map's selection set to it (-1: none).
  static CPlot& Plot(int index);
  static void Select(int index);
  // Opens the menu at once; the open menu or null.
  static CBarMenu* Open(int id);
  // The cursor moved onto the button's centre (or off the bar for 0) and one hover step of the open
  // menu run, which describes what is hovered.
  void Hover(int commandId);
  // The texts drawn inside the rectangle, in order.
  std::vector<std::string> TextsIn(const RECT& rect) const;
  // The bar commands 45223 taken from the queue: their menu ids, in order.
  static std::vector<int> TakeMenuRequests();
  // The menus the plot actions asked the bar for since the last call ("BarMenu 9 deferred 1", ...).
  static std::vector<std::string> TakePlotMenuRequests();
  // What the worker says: its topic, then silence again; empty when it said nothing.
  static std::string TakeWorkerTopic();
  // The control of the id in the play screen's GUI (null when absent).
  CZekGuiCtrl* Button(int id) const;
  static int CentreX(const CZekGuiCtrl* control);
  static bool Disabled(const CZekGuiCtrl* control);
};
