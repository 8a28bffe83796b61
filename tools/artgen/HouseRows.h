// The house models as artgen draws them: one row per model with the look of its class and the box its
// drawing keeps to. Plain data, so the data checks can hold it to the manifest without drawing.
#pragma once

enum class HouseLook {
  kLot, kBungalow, kFarmhouse, kTownhome, kModern, kHacienda, kPalace, kBank, kWorkshop, kSawmill, kOffice,
  kLibrary, kWaterWorks, kMuseum, kIceRink, kSurfShop, kCinema, kMarina, kCostMart, kRecycling, kGardenCenter,
  kRefinery, kBusiness, kPlayPark, kPicnicPark, kZenPark, kFormalPark, kCoffee, kFlorist, kBookstore, kCafe,
  kUtilityCo, kNone, kOpenAirCinema, kParkSpace, kJazzVenue, kStatue, kInn, kChalet, kGrandHotel,
  kTrainStation, kServiceStation
};

// A model's row: its look and the box its drawing keeps to around the plot's position: halfWidth to
// either side and top above it (from the model's outline frames), base the ground line its front stands
// on below it (the foot of the landscaping strip). HouseRows.cpp holds the rows.
struct HouseRow {
  int model;
  HouseLook look;
  int halfWidth, top, base;
  bool paintable;  // a house or hotel: its walls take the paint colours
  bool park;       // drawn as grounds (parks and landmarks) rather than a building
};

inline constexpr int kHouseModels = 42;

// The lot every picture a plot shows of its house keeps to, in plot coordinates (edges included): the
// map draws the yard's kerb along it and artgen fits each model's frames into it. It is as large as the
// maps leave room for: the top bar ends 64 pixels above the first row of plots (y 100 on the largest
// maps), the kerb of the street in front of a row begins 46 pixels below it (the street 60 below), that
// of the street above 79 over it, the trunk street's kerb ends 61 pixels left of the plot nearest to it,
// and the title town puts plots 130 pixels apart.
struct PlotLot {
  int left, top, right, bottom;
};
inline constexpr PlotLot kPlotLot{-60, -64, 60, 44};
// The row of a model 0..41 (model 32, which has no catalogue entry, gets a plain row of its own).
const HouseRow& HouseRowOf(int model);
// The model a label names: "H12" gives 12; -1 when the label names none.
int HouseModelOfLabel(const char* label);
