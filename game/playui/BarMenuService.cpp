/*
 * Builds the service menu on the shared facility menu, giving it the service facts and a
 * description key per model. No special button is configured (command 0, no set, state -1), so the
 * menu offers demolition only, and StartSpecial always refuses.
 */
#include "game/playui/BarMenuService.h"

#include "game/playui/BarMenuFacility.h"

namespace {

constexpr FacilityMenuFacts kServiceFacts{
    .nameKey = "GAME_BAR_MENUS_SERVICE",
    .keyPrefix = "ZIS_SERVICE_",
    .demolishCommand = kCmdServiceDemolish,
    .demolishTopic = "Worker_CantDemolishService",
    .specialCommand = 0,
    .specialSet = nullptr,
    .specialState = -1,
    .specialTopic = nullptr,
    .descriptionLine = 2,
    .descriptionExtraWidth = 56,
    .clearsIncomeCycle = true,
};

class CBarMenuService final : public CBarMenuFacility {
public:
  CBarMenuService() : CBarMenuFacility(kServiceFacts) {}

  // Models other than the four listed get no description key (null).
  const char* GetDescriptionKey(int model) const override {
    switch (model) {
      case 10: return "ZIS_SERVICE_DESC_PHNLUCKETOFFICE";
      case 12: return "ZIS_SERVICE_DESC_WATERWORKS";
      case 31: return "ZIS_SERVICE_DESC_UTILITYCO";
      case 41: return "ZIS_SERVICE_DESC_AUTOREPAIR";
      default: return nullptr;
    }
  }

protected:
  bool StartSpecial(CPlot&) override { return false; }
};

}  // namespace

CBarMenu* CreateBarMenuService(const BarMenuRow&) { return new CBarMenuService(); }
