/*
 * Builds the shop menu on the shared facility menu and adds a money meter: a frame sprite and a
 * meter sprite whose logic reads the selected plot. AttachMeters makes both after clearing old
 * ones, RemoveMeters deletes them by id, and AfterDescribe hides or shows them on each redraw
 * according to the hovered button and the plot's state.
 */
#include "game/playui/BarMenuShop.h"

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"
#include "game/playui/BarJobMeterLogic.h"
#include "game/playui/BarMenuFacility.h"

namespace {

constexpr FacilityMenuFacts kShopFacts{
    .nameKey = "GAME_BAR_MENUS_SHOP",
    .keyPrefix = "ZIS_SHOP_",
    .demolishCommand = kCmdShopDemolish,
    .demolishTopic = "Worker_CantDemolishShop",
    .specialCommand = kCmdShopAssign,
    .specialSet = "GAME_BAR_BUTTONS_ASSIGN",
    .specialState = kPlotHelpWanted,
    .specialTopic = "Worker_CantAssignWorkerToShop",
    .descriptionLine = 2,
    .descriptionExtraWidth = 56,
    .clearsIncomeCycle = true,
};

constexpr const char* kMoneyMeterSet = "GAME_BAR_METERS_MONEY";
constexpr int kFrameX = 246;
constexpr int kMeterX = 245;
constexpr int kMeterY = 742;
constexpr int kFrameDepth = 99;
constexpr int kMeterDepth = 100;

// Both sprites sit on the meter's row (kMeterY), and z is the draw depth, so the frame at 99 lies
// under the meter at 100. The result is null when the main scene is absent, not initialised, or
// has no sprite list.
CZekSprite* MakeSprite(int32_t id, int x, int z, const char* logic, int frame) {
  CZekScene* scene = g_pMainScene;
  if (scene == nullptr || !scene->m_initialised || scene->m_pSpriteList == nullptr) return nullptr;
  CZekSprite* sprite = scene->m_pSpriteList->CreateSprite(id, x, kMeterY, z, logic, 0);
  // A missing picture leaves the sprite without one; the meter logic then takes its default.
  if (sprite != nullptr) sprite->SetImageSet(kMoneyMeterSet, frame);
  return sprite;
}

class CBarMenuShop final : public CBarMenuFacility {
public:
  CBarMenuShop() : CBarMenuFacility(kShopFacts) {}

  const char* GetDescriptionKey(int model) const override {
    switch (model) {
      case 27: return "ZIS_SHOP_DESC_COFFEE";
      case 28: return "ZIS_SHOP_DESC_FLORIST";
      case 29: return "ZIS_SHOP_DESC_BOOKSTORE";
      case 30: return "ZIS_SHOP_DESC_CAFE";
      default: return nullptr;
    }
  }
  bool AttachMeters() override {
    CPlot* plot = GetSelectedPlot();
    // A plot that is not a shop is not a failure: there is simply no meter, and the menu still
    // opens.
    if (plot == nullptr || plot->Property.GetCategory() != kCategoryShop) return true;
    // Removing first keeps a second attach from leaving two sprites with each id.
    RemoveMeters();
    if (MakeSprite(kBarMeterFrameSpriteId, kFrameX, kFrameDepth, "DoNothing", 2) == nullptr) return false;
    CZekSprite* meter = MakeSprite(kBarMeterSpriteId, kMeterX, kMeterDepth, "BarMenuBankJobMeterLogic", 1);
    if (meter == nullptr || meter->m_pLogic == nullptr) return false;
    // The plot is one of the map's records, which outlive every menu.
    meter->m_pLogic->Owner = plot;
    // Runs the logic once right away, with the owner already set.
    meter->RunLogic();
    if (m_nHoveredId == kCmdShopDemolish) HoldBarMeter(kBarMeterSpriteId, true);
    return true;
  }
  void RemoveMeters() override {
    RemoveSpritesById(kBarMeterFrameSpriteId, true);
    RemoveSpritesById(kBarMeterSpriteId, true);
  }

protected:
  bool StartSpecial(CPlot& plot) override { return plot.StartAssignWorker(); }
  void AfterDescribe(const CPlot& plot) override {
    // The meter is hidden while either button is hovered or while the shop waits for help, and
    // shown again otherwise.
    const bool hide = m_nHoveredId == kCmdShopDemolish || m_nHoveredId == kCmdShopAssign ||
                      plot.State == kPlotHelpWanted;
    HoldBarMeter(kBarMeterFrameSpriteId, hide);
    HoldBarMeter(kBarMeterSpriteId, hide);
  }
};

}  // namespace

CBarMenu* CreateBarMenuShop(const BarMenuRow&) { return new CBarMenuShop(); }
