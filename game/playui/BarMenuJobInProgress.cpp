#include "game/playui/BarMenuJobInProgress.h"

#include <iterator>

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseJob.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"

namespace {

// By job kind 0..15; kinds 5 and 9 are the income cycles, which the building menus show.
constexpr const char* kMeterSets[kJobKindCount] = {
    nullptr,
    "GAME_BAR_METERS_REPAIRING",
    "GAME_BAR_METERS_UPGRADING",
    "GAME_BAR_METERS_CONSTRUCTING",
    "GAME_BAR_METERS_DEMOLISHING",
    nullptr,
    "GAME_BAR_METERS_INSPECTING",
    "GAME_BAR_METERS_PAINTING",
    "GAME_BAR_METERS_LANDSCAPING",
    nullptr,
    "GAME_BAR_METERS_CLEANING",
    "GAME_BAR_METERS_ASSIGNING",
    "GAME_BAR_METERS_RESTORING",
    "GAME_BAR_METERS_WATER",
    "GAME_BAR_METERS_UTILITYCO",
    "GAME_BAR_METERS_MEDIC",
};
static_assert(std::size(kMeterSets) == kJobKindCount, "one meter row per job kind");

constexpr const char* kMeterLogic = "BarMenuJobMeterLogic";

class CBarMenuJobInProgress final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_JOBINPROGRESS"; }
  int GetTab() const override { return 5; }

  bool AttachMeters() override {
    RemoveMeters();
    CPlot* plot = GetSelectedPlot();
    CZekSpriteList* list =
        g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
    if (plot == nullptr || list == nullptr) return true;
    CZekSprite* meter = list->CreateSprite(kJobMeterSpriteId, kJobMeterX, kJobMeterY, kJobMeterDepth, kMeterLogic, 0);
    if (meter == nullptr) return true;
    if (meter->m_pLogic != nullptr) meter->m_pLogic->Owner = plot;
    // Other kinds keep what the meter logic gives a sprite without an image.
    if (const char* set = GetJobMeterImageSet(plot->Job.Kind)) meter->SetImageSet(set, 1);
    return true;
  }

  void RemoveMeters() override { RemoveSpritesById(kJobMeterSpriteId, false); }

  void UpdateHover() override {
    CBarMenu::UpdateHover();
    CPlot* plot = GetSelectedPlot();
    if (plot != nullptr && plot->Job.Kind == kJobNone) OpenPlotBarMenu(plot, true);
  }

  // The panel stays the bar's plain one until the job descriptions are built.
  bool Describe() override {
    DrawBackground();
    DrawIcon(GetNameKey(), 1);
    return true;
  }
};

}  // namespace

const char* GetJobMeterImageSet(int kind) {
  return kind >= 0 && kind < kJobKindCount ? kMeterSets[kind] : nullptr;
}

CBarMenu* CreateBarMenuJobInProgress(const BarMenuRow&) { return new CBarMenuJobInProgress(); }
