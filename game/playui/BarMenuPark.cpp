/*
 * Configures the park menu on the shared facility menu through kParkFacts. The subclass supplies
 * three things: a description key for each park model, removal of the job-meter sprites, and park
 * cleaning as the special CLEAN action.
 */
#include "game/playui/BarMenuPark.h"

#include "game/play/Plot.h"
#include "game/playui/BarJobMeterLogic.h"
#include "game/playui/BarMenuFacility.h"
#include "game/app/SpriteRoutines.h"

namespace {

// A park's description text always stands in row 3: the row-2 models (7, 18, 40) are never parks.
constexpr FacilityMenuFacts kParkFacts{
    .nameKey = "GAME_BAR_MENUS_PARK",
    .keyPrefix = "ZIS_PARK_",
    .demolishCommand = kCmdParkDemolish,
    .demolishTopic = "Worker_CantDemolishPark",
    .specialCommand = kCmdParkClean,
    .specialSet = "GAME_BAR_BUTTONS_CLEAN",
    .specialState = kPlotParkDirty,
    .specialTopic = "Worker_CantCleanPark",
    .descriptionLine = 3,
    .descriptionExtraWidth = 0,
    .clearsIncomeCycle = false,
};

class CBarMenuPark final : public CBarMenuFacility {
public:
  CBarMenuPark() : CBarMenuFacility(kParkFacts) {}

  // Only these eight models have a park description; any other model returns null.
  const char* GetDescriptionKey(int model) const override {
    switch (model) {
      case 23: return "ZIS_PARK_DESC_KID";
      case 24: return "ZIS_PARK_DESC_PICNIC";
      case 25: return "ZIS_PARK_DESC_ZEN";
      case 26: return "ZIS_PARK_DESC_FORMAL";
      case 33: return "ZIS_PARK_DESC_CINEMA";
      case 34: return "ZIS_PARK_DESC_PARKSPACE";
      case 35: return "ZIS_PARK_DESC_JAZZVENUE";
      case 36: return "ZIS_PARK_DESC_MRTYCORAMASTATUE";
      default: return nullptr;
    }
  }
  void RemoveMeters() override {
    // The frame and the fill of the job meter are separate sprites, so both ids are removed.
    RemoveSpritesById(kBarMeterFrameSpriteId, true);
    RemoveSpritesById(kBarMeterSpriteId, true);
  }

protected:
  // The CLEAN button starts cleaning on the plot, and its success is returned to the facility
  // base.
  bool StartSpecial(CPlot& plot) override { return plot.StartParkCleaning(); }
};

}  // namespace

CBarMenu* CreateBarMenuPark(const BarMenuRow&) { return new CBarMenuPark(); }
