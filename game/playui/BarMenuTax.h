// The tax menu (id 19): a house's tax bill, with PAYTAXES while the player's money covers it.
#pragma once

struct BarMenuRow;
class CBarMenu;
class CPlot;
struct BarPlotPanel;

constexpr int kCmdPayTaxes = 3395;

CBarMenu* CreateBarMenuTax(const BarMenuRow& row);
BarPlotPanel DecideTaxPanel(const CPlot& plot, int hovered);
