// The construct menus of an owned empty plot (ids 10 house, 12 building, 21 park, 22 shop, 32 service,
// 33 hotel): one button per available house model of the menu's table, each disabled while the model
// cannot be built on the selected plot now; a click starts the construction and switches the bar to
// the job-in-progress menu within the same call. Hovering a model describes what it costs and needs.
//
// What callers may rely on:
// - A menu acts only on the map's selected plot; without one it neither opens nor handles commands.
// - A model button is enabled exactly when AssessConstruction says canBuild: besides the plot's own rule,
//   a landmark park needs no twin of its model on the player's plots or under construction, and an
//   advanced model or a landmark building (Museum, Ice Rink: the building menu, career levels 25 and 30 on)
//   needs a prime plot, so the button never contradicts the description.
// - A started construction destroys the menu inside its own OnCommand: nothing of the menu is touched
//   after the switch.
#pragma once

struct BarMenuRow;
class CBarMenu;
class CPlot;

enum ConstructCommand : int {
  kCmdConstructBack = 3354,
  kCmdConstructHouseMore = 3356,
  // The building menu's landmark buttons (career levels 25 and 30 on).
  kCmdConstructMuseum = 3207,
  kCmdConstructIceRink = 3208,
};

// The construct menu ids.
enum ConstructMenuId : int {
  kBarMenuConstructHouse = 10,
  kBarMenuConstructHouseMore = 11,
  kBarMenuConstructBuilding = 12,
  kBarMenuConstructPark = 21,
  kBarMenuConstructShop = 22,
  kBarMenuConstructService = 32,
  kBarMenuConstructHotel = 33,
};

// The requirement state of one model on a plot, as the construct menu of menuId sees it.
struct ConstructNeeds {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  bool workersShort = false;
  bool materialsShort = false;
  bool noBlueprint = false;
  // An advanced model or a landmark on a plot that is not prime (never in the house menus).
  bool primeNeeded = false;
  // Hotel menu only: the player may not build hotels yet.
  bool hotelsNotAllowed = false;
  // Park menu only: the player holds a plot of the model, or a plot is being built with it.
  bool parkExists = false;
  bool canBuild = false;
};
ConstructNeeds AssessConstruction(int menuId, const CPlot& plot, int model);

// The model a command of the menu builds, looked up in the menu's table; -1 for any other command.
int GetConstructModel(int menuId, int commandId);

// The table menu above whose rows hold the model (the first one: 10 for the houses 1 to 6), with its
// button's command in *command when given; 0 (command untouched) for a model no construct menu offers.
int FindConstructMenu(int model, int* command);

// Every table menu above (not 11); null for another row.
CBarMenu* CreateBarMenuConstruct(const BarMenuRow& row);
