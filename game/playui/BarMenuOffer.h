// The offer menu (id 18): a buyer's offer for one of the player's houses, with ACCEPT and REJECT.
//
// What callers may rely on:
// - ACCEPT sells at the offer amount to the city (the buy offer always comes from a private party, owner
//   0); REJECT puts the house back on the market. Only an action that succeeds asks for the plot's next
//   menu (on the bar's next message); a refused one leaves the menu as it is.
#pragma once

struct BarMenuRow;
class CBarMenu;
class CPlot;
struct BarPlotPanel;

enum OfferCommand : int {
  kCmdOfferAccept = 3351,
  kCmdOfferReject = 3352,
};

CBarMenu* CreateBarMenuOffer(const BarMenuRow& row);
// The panel for the plot with `hovered` under the cursor (0 none).
BarPlotPanel DecideOfferPanel(const CPlot& plot, int hovered);
