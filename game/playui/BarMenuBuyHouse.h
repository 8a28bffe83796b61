// The buy-house menu (id 17): the player sets an offer for a house with increase and decrease buttons over
// a number display, and the buy button returns to the plot's own menu. Nothing in play opens it but a
// request for its id.
//
// What callers may rely on:
// - The offer lives only in the number display; it starts at the smaller of the house's value and the
//   player's money and never leaves 1000..9000000, nor goes above the player's money.
// - Rebuilding the menu never leaves a second display behind.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

enum BuyHouseMenuCommand : int {
  kCmdBuyHouseIncrease = 3370,
  kCmdBuyHouseDecrease = 3371,
  kCmdBuyHouseBuy = 3372,
};

constexpr int32_t kBuyHouseOfferSpriteId = 40007;
constexpr int kBuyHouseLowestOffer = 1000;
constexpr int kBuyHouseHighestOffer = 9000000;

// The offer step for a house of that value: 1000 below 100000, 2500 from 100000, 5000 from 250000,
// 10000 from 500000.
int GetBuyHouseOfferStep(int value);
// The offer one step up (increase) or down; false, and *offer unchanged, when the step would leave the
// bounds or, going up, pass the money.
bool StepBuyHouseOffer(int* offer, int step, int money, bool increase);

CBarMenu* CreateBarMenuBuyHouse(const BarMenuRow& row);
