#include "game/playui/BarMenuJobInProgress.h"

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseJob.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarJobPanel.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarPlotPanel.h"

namespace {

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
    // The job has ended without the player: the plot's own menu follows by itself.
    if (plot != nullptr && plot->Job.Kind == kJobNone) OpenPlotBarMenuByItself(plot);
  }

  // The job's meter word and caption, then its title, picture and value rows; without a selected plot
  // only the background and the menu's icon.
  bool Describe() override {
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) {
      DrawBackground();
      DrawIcon(GetNameKey(), 1);
      return true;
    }
    DrawBarPlotPanel(*this, DecideJobPanel(*plot));
    return true;
  }
};

}  // namespace

const char* GetJobMeterImageSet(int kind) { return GetJobMeterSet(kind); }

CBarMenu* CreateBarMenuJobInProgress(const BarMenuRow&) { return new CBarMenuJobInProgress(); }
