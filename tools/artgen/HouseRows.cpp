#include "tools/artgen/HouseRows.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The rows of the catalogue. halfWidth, top and depth are the catalogue's anchor (half its width, half its
// height, its depth offset); base is where the drawing's front stands below the middle of its drawing box
// (the landscaping strip's bushes stand against the front wall). The data tests hold these to the game's
// anchors and the manifest's sizes.
constexpr HouseRow kRows[kHouseModels] = {
    {0, HouseLook::kLot, 54, 39, 13, 34, false, false},
    {1, HouseLook::kBungalow, 42, 42, 14, 26, true, false},
    {2, HouseLook::kFarmhouse, 37, 53, 17, 16, true, false},
    {3, HouseLook::kTownhome, 57, 48, 12, 20, true, false},
    {4, HouseLook::kModern, 72, 50, 12, 18, true, false},
    {5, HouseLook::kHacienda, 71, 53, 13, 18, true, false},
    {6, HouseLook::kPalace, 72, 71, 17, 5, true, false},
    {7, HouseLook::kBank, 71, 58, 14, 12, false, false},
    {8, HouseLook::kWorkshop, 70, 50, 12, 20, false, false},
    {9, HouseLook::kSawmill, 70, 60, 15, 16, false, false},
    {10, HouseLook::kOffice, 45, 37, 9, 32, false, false},
    {11, HouseLook::kLibrary, 66, 56, 14, 15, false, false},
    {12, HouseLook::kWaterWorks, 66, 56, 14, 15, false, false},
    {13, HouseLook::kMuseum, 66, 56, 14, 15, false, false},
    {14, HouseLook::kIceRink, 66, 56, 14, 15, false, false},
    {15, HouseLook::kSurfShop, 66, 56, 14, 15, false, false},
    {16, HouseLook::kCinema, 66, 56, 14, 15, false, false},
    {17, HouseLook::kMarina, 66, 56, 14, 15, false, false},
    {18, HouseLook::kCostMart, 66, 56, 14, 15, false, false},
    {19, HouseLook::kRecycling, 72, 53, 13, 17, false, false},
    {20, HouseLook::kGardenCenter, 70, 50, 12, 15, false, false},
    {21, HouseLook::kRefinery, 70, 58, 14, 15, false, false},
    {22, HouseLook::kBusiness, 72, 65, 16, 5, false, false},
    {23, HouseLook::kPlayPark, 61, 59, 19, 3, false, true},
    {24, HouseLook::kPicnicPark, 63, 66, 22, 10, false, true},
    {25, HouseLook::kZenPark, 68, 52, 13, 10, false, true},
    {26, HouseLook::kFormalPark, 72, 55, 13, 15, false, true},
    {27, HouseLook::kCoffee, 65, 55, 13, 16, false, false},
    {28, HouseLook::kFlorist, 66, 56, 14, 15, false, false},
    {29, HouseLook::kBookstore, 66, 55, 13, 18, false, false},
    {30, HouseLook::kCafe, 72, 66, 16, 15, false, false},
    {31, HouseLook::kUtilityCo, 60, 47, 11, 20, false, false},
    {32, HouseLook::kNone, 66, 56, 14, 15, false, false},
    {33, HouseLook::kOpenAirCinema, 71, 60, 15, 10, false, true},
    {34, HouseLook::kParkSpace, 71, 48, 12, 14, false, true},
    {35, HouseLook::kJazzVenue, 71, 66, 16, 4, false, true},
    {36, HouseLook::kStatue, 71, 45, 11, 21, false, true},
    {37, HouseLook::kInn, 66, 56, 14, 15, true, false},
    {38, HouseLook::kChalet, 66, 56, 14, 15, true, false},
    {39, HouseLook::kGrandHotel, 66, 56, 14, 15, true, false},
    {40, HouseLook::kTrainStation, 66, 56, 14, 15, false, false},
    {41, HouseLook::kServiceStation, 66, 56, 14, 15, false, false},
};

}  // namespace

const HouseRow& HouseRowOf(int model) { return kRows[model >= 0 && model < kHouseModels ? model : 32]; }

PlotBox HouseRoomOf(const HouseRow& row) {
  return {std::max(-row.halfWidth, kPlotLot.left), std::max(row.depth - row.top, kPlotRise),
          std::min(row.halfWidth - 1, kPlotLot.right), std::min(row.depth + row.top - 1, kPlotLot.bottom)};
}

int HouseFrontOf(const HouseRow& row) { return HouseRoomOf(row).bottom + 1 - kFrontYard; }

PlotBox HouseYardOf(const HouseRow& row) {
  return {std::max(kPlotLot.left, -row.halfWidth - kPlotHitSlack), kPlotLot.top,
          std::min(kPlotLot.right, row.halfWidth + kPlotHitSlack), std::min(kPlotLot.bottom, row.depth + row.top + kPlotHitSlack)};
}

bool HouseYardNarrowed(const HouseRow& row) {
  const PlotBox yard = HouseYardOf(row);
  return yard.left != kPlotLot.left || yard.right != kPlotLot.right || yard.bottom != kPlotLot.bottom;
}

void HouseFrameSize(const HouseRow& row, int* width, int* height) {
  PlotBox room = HouseRoomOf(row);
  // A model whose yard is narrowed covers the whole lot, a pixel in from its frame's edges.
  if (HouseYardNarrowed(row))
    room = {kPlotLot.left - 1, std::min(room.top, kPlotLot.top) - 1, kPlotLot.right + 1, kPlotLot.bottom + 1};
  // A frame's hot spot is its centre: half the frame lies to either side of it, the right half one
  // pixel short.
  *width = 2 * std::max(-room.left, room.right + 1);
  *height = 2 * std::max(-room.top, room.bottom + 1);
}

void HouseStripSize(const HouseRow& row, int* width, int* height) {
  *width = row.halfWidth;
  *height = 2 * HouseFrontOf(row);
}

int HouseModelOfLabel(const char* label) {
  if (label == nullptr || label[0] != 'H') return -1;
  char* end = nullptr;
  const long model = std::strtol(label + 1, &end, 10);
  if (end == label + 1 || *end != '\0' || model < 0 || model >= kHouseModels) return -1;
  return static_cast<int>(model);
}
