// The respond menu (id 30): a flooded house, a house without power or a medical emergency, with the one
// crew button the plot's state calls for. The crews need no ownership: the player may pay for a city
// house's crew.
//
// What callers may rely on:
// - In any other state (the menu opened by a request) there is no button and the panel shows only the
//   title, the picture and the two value rows; Init still succeeds.
// - A crew command starts its crew and then asks for the plot's menu on the bar's next message.
#pragma once

struct BarMenuRow;
class CBarMenu;
class CPlot;
struct BarPlotPanel;

enum RespondCommand : int {
  kCmdRespondWater = 3901,
  kCmdRespondUtility = 3902,
  kCmdRespondMedic = 3903,
};

CBarMenu* CreateBarMenuRespond(const BarMenuRow& row);
// The panel by the plot's state (the hovered button can only be the state's own).
BarPlotPanel DecideRespondPanel(const CPlot& plot);
