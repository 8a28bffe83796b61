// The plot menu (bar menu 9): what the bar shows for a selected empty plot. A plot of the city offers the
// purchase at the asking price and, off the tutorial levels, the two lower offers; the player's own plot
// offers selling (or unlisting) and the construct menus. Clicks on disabled buttons make the worker say
// why.
#pragma once

struct BarMenuRow;
class CBarMenu;
class CPlot;

enum PlotMenuCommand : int {
  kPlotCmdBuy = 3041,
  kPlotCmdSell = 3042,
  kPlotCmdUnlist = 3043,
  kPlotCmdConstructHouse = 3045,
  kPlotCmdConstructBuilding = 3046,
  kPlotCmdBuyOfferless = 3047,
  kPlotCmdBuyLowball = 3048,
  // No button shows it, but it is handled and described like the other construct commands.
  kPlotCmdConstructShop = 3049,
  kPlotCmdConstructLandmark = 3050,
  kPlotCmdConstructService = 3051,
  kPlotCmdConstructHotel = 3052,
};

CBarMenu* CreateBarMenuPlot(const BarMenuRow& row);

// The player's own empty plot, and a plot listed for sale (states 3 and 7).
bool IsPlayersEmptyPlot(const CPlot& plot);
bool IsPlotForSale(const CPlot& plot);
// The body key of the panel for the hovered command (0: none), and the worker's topic for a refused click
// on the command (null: nothing is said).
const char* PlotMenuBodyKey(const CPlot& plot, int hoveredId);
const char* PlotMenuRefusalTopic(const CPlot& plot, int commandId);
