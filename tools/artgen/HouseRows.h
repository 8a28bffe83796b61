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

// A model's row: its look, the box the game clicks it in (the catalogue's anchor: halfWidth to either side
// of the plot's position, top above and below the box's middle, which lies depth below the position) and
// base, where the drawing's front stands below the middle of the box it is drawn in (HouseArt.h). On its
// plot the drawing stands with that front on the model's front line (HouseFrontOf). HouseRows.cpp holds
// the rows.
struct HouseRow {
  int model;
  HouseLook look;
  int halfWidth, top, base;
  int depth;
  bool paintable;  // a house or hotel: its walls take the paint colours
  bool park;       // drawn as grounds (parks and landmarks) rather than a building
};

inline constexpr int kHouseModels = 42;

// A box of pixels in plot coordinates (the plot's position at 0, 0), edges included.
struct PlotBox {
  int left, top, right, bottom;
};

// The plot's lot: the yard whose kerb the map draws around every plot, exactly where the game clicks an
// empty lot (the box of model 0), so that every pixel of an empty lot takes its click and the marks the
// game puts below a plot's position (the upgrade marks 68 pixels down, the workers 62) stand on it. Every
// picture a plot shows of its house keeps inside the lot's sides and above its front; a building may rise
// above the lot's back edge, up to kPlotRise above the plot's position, as it does inside its own box.
inline constexpr PlotBox kPlotLot{-54, -5, 53, 72};
// The highest a plot's picture reaches above the plot's position: the largest maps put their first row
// of plots this far below the top bar.
inline constexpr int kPlotRise = -30;

// The slack the game's hit test adds to every side of a model's box.
inline constexpr int kPlotHitSlack = 2;
// The yard a plot holding the model shows: the lot, narrowed to the box the game clicks the model in (its
// anchor and the hit test's slack) where that box is narrower than the lot or ends above its front. Where
// it is smaller than the lot, the model's pictures lay grass over the rest of the lot and draw the yard's
// kerb round it, so that every pixel of a yard takes its plot's click.
PlotBox HouseYardOf(const HouseRow& row);
// Whether the model's yard is smaller than the lot.
bool HouseYardNarrowed(const HouseRow& row);

// The row of a model 0..41 (model 32, which has no catalogue entry, gets a plain row of its own).
const HouseRow& HouseRowOf(int model);
// Where the model's pictures on its plot may show: inside its box, the lot's sides and front, and no higher
// than kPlotRise.
PlotBox HouseRoomOf(const HouseRow& row);
// How far above the bottom of a model's room its front stands: room for the yard in front of a building
// (the owner's pennant, flower beds, litter).
inline constexpr int kFrontYard = 22;
// How far below the plot's position the model's front stands on its plot: kFrontYard above the bottom of
// its room, so that every building stands on its lot with its yard in front of it.
int HouseFrontOf(const HouseRow& row);
// The size of the frames a plot shows the model in (its house, construction, demolition, restoration,
// paint and outline sets): the smallest frame centred on the plot's position that holds the model's room.
void HouseFrameSize(const HouseRow& row, int* width, int* height);
// The size of the model's small sets drawn along its front (landscaping strip, glows, idle animation):
// half its box wide, reaching from its front line as far above the plot's position as below it, so that
// their hot spot stays on the plot's position and their foot is the front.
void HouseStripSize(const HouseRow& row, int* width, int* height);
// The model a label names: "H12" gives 12; -1 when the label names none.
int HouseModelOfLabel(const char* label);
