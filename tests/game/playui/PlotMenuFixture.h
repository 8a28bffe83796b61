// The plot menus on the bar fixture: a small city map whose plots the tests put into each state and job,
// the player's resources, the worker with the refusal topics, the button, meter and flash sets, and the
// selection of a plot; shared by the park, shop, service, offer, tax, respond and meter tests.
#pragma once

#include <string>
#include <vector>

#include "BarFixture.h"

class CBarMenu;
class CPlot;

struct PlotMenuFixture : BarFixture {
  void SetUp() override;
  void TearDown() override;

  // A plot of the model and owner in the state, far from the others (no appeal reaches across).
  CPlot& AddPlot(int model, int owner, int state = 0);
  // The plot becomes the map's selected plot.
  static void Select(const CPlot& plot);
  // Money, materials and workers (the level start's hand-out).
  static void Give(int money, int materials, int workers);
  // The topic the worker is saying now, "" when silent; then silence again.
  static std::string TakeWorkerTopic();
  // The bar opens the menu of the id (false when its Init failed).
  bool Open(int id);
  CBarMenu* Menu();
  // The menu's buttons by id, x and disabled flag, in x order.
  struct Button {
    int id, x;
    bool disabled;
    bool operator==(const Button&) const = default;
  };
  std::vector<Button> Buttons();
  // The commands posted since the last call (all WM_COMMAND ids and parameters), taken off the queue.
  std::vector<std::pair<int, int>> TakePosted();
  // The cursor put on the button (0: off the bar) and the menu's hover step run.
  void Hover(int id);
  // The width of the button's click area, -1 without the button.
  int Width(int id);
  // A left click on the button through the menu's hover step (refusals need it disabled).
  void ClickDisabled(int id);
};
