/*
 * Shows the bar menu of a finished building: its name, value and description, a demolish button
 * and, for income buildings, a donate button and a pair of money meter sprites. CreateButtons lays
 * out the buttons for the selected plot, and AttachMeters creates the frame and job meter sprites.
 * Describe runs again on each hover, hiding the meters while demolish or donate is described and
 * showing them otherwise. OnCommand acts on the plot and the player's money, then reopens the
 * plot's menu so the buttons follow the new state. The selected plot is fetched anew in each call
 * rather than stored.
 */
#include "game/playui/BarMenuBuilding.h"

#include <cstdio>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlotActions.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kDemolishX = 625;
constexpr int kDemolishBesideDonateX = 585;
constexpr int kDonateOffset = 80;
constexpr int kMeterFrameX = 246;
constexpr int kJobMeterX = 245;
constexpr int kMeterY = 742;
constexpr int kMeterFrameDepth = 99;
constexpr int kJobMeterDepth = 100;
constexpr const char* kMoneyMeterSet = "GAME_BAR_METERS_MONEY";
constexpr const char* kDonateCue = "GAME_HOUSE_DONATE";

struct BuildingText {
  int model;
  const char* key;
};
// Maps a model number to the text key for its extra description line. Models not listed get no
// extra line.
constexpr BuildingText kBuildingTexts[] = {
    {7, "ZIS_BUILDING_7"},   {8, "ZIS_BUILDING_8"},   {9, "ZIS_BUILDING_9"},
    {10, "ZIS_BUILDING_10"}, {11, "ZIS_BUILDING_11"}, {12, "ZIS_BUILDING_12"},
    {13, "ZIS_BUILDING_13"}, {14, "ZIS_BUILDING_14"}, {15, "ZIS_BUILDING_15"},
    {16, "ZIS_BUILDING_16"}, {17, "ZIS_BUILDING_17"}, {18, "ZIS_BUILDING_18"},
    {19, "ZIS_BUILDING_RECYLING"}, {20, "ZIS_BUILDING_GARDEN"}, {21, "ZIS_BUILDING_REFINERY"},
    {22, "ZIS_BUILDING_BUSINESS"}, {40, "ZIS_BUILDING_TRAINSTATION"}, {41, "ZIS_BUILDING_AUTOREPAIR"},
};

const char* BuildingTextKey(int model) {
  for (const BuildingText& t : kBuildingTexts)
    if (t.model == model) return t.key;
  return nullptr;
}

// Returns null until the main scene is initialised, so sprite work before then is skipped.
CZekSpriteList* MainSprites() {
  return g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
}

// A null sprite is ignored, so a lookup result can be passed straight in. Only the kDrawHidden bit
// changes.
void SetHidden(CZekSprite* sprite, bool hidden) {
  if (sprite == nullptr) return;
  if (hidden)
    sprite->m_drawFlags |= kDrawHidden;
  else
    sprite->m_drawFlags &= ~static_cast<uint32_t>(kDrawHidden);
}

// Donations are offered from the advanced levels on, or in any mode beyond career and casual; and on a
// level whose goals ask for a donation, which could never be met otherwise.
bool DonationsOffered() {
  return g_nCurrentLevel >= kAdvancedLevel || (g_nGameMode != 0 && g_nGameMode != 1) ||
         g_GoalMgr.HasGoalOfType(kGoalTypeDonate);
}

class CBarMenuBuilding final : public CBarMenu {
public:
  explicit CBarMenuBuilding(const BarMenuRow& row) : m_Row(row) {}

  const char* GetNameKey() const override { return m_Row.nameKey; }
  int GetTab() const override { return m_Row.tab; }

  bool CreateButtons() override {
    RemoveButtons();
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    const CProperty& property = plot->Property;
    // The donate button appears only for an income building that is not yet donated, where
    // donations are offered. With it, demolish moves from 625 to 585 and donate sits at 665, so
    // the pair stays centred on 625.
    const bool donate = IsIncomeBuildingModel(property.Model) && !property.Donated && DonationsOffered();
    const int demolishX = donate ? kDemolishBesideDonateX : kDemolishX;
    // The button is disabled when the plot refuses demolition.
    AddButton(kCmdBuildingDemolish, demolishX, kButtonY, "GAME_BAR_BUTTONS_DEMOLISH", !plot->CanDemolish(), false, 0);
    if (donate) {
      AddButton(kCmdBuildingDonate, demolishX + kDonateOffset, kButtonY, "GAME_BAR_BUTTONS_DONATE",
                g_Player.GetMoney() < kBuildingDonation || property.Donated, false, 0);
    }
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    gui->RemoveControlById(kCmdBuildingDemolish);
    gui->RemoveControlById(kCmdBuildingDonate);
  }

  bool AttachMeters() override {
    CPlot* plot = GetSelectedPlot();
    // Other models have no meters, and returning true treats that as success rather than failure.
    if (plot == nullptr || !IsIncomeBuildingModel(plot->Property.Model)) return true;
    // The old meters are removed first so that attaching twice never leaves two pairs.
    RemoveMeters();
    CZekSpriteList* list = MainSprites();
    if (list == nullptr) return false;
    CZekSprite* frame =
        list->CreateSprite(kBuildingMeterFrameSpriteId, kMeterFrameX, kMeterY, kMeterFrameDepth, "DoNothing", 0);
    if (frame == nullptr) return false;
    frame->SetImageSet(kMoneyMeterSet, 2);
    // The job meter draws at depth 100, above the frame at depth 99, one pixel to its left.
    CZekSprite* meter = list->CreateSprite(kBuildingJobMeterSpriteId, kJobMeterX, kMeterY, kJobMeterDepth,
                                           "BarMenuBankJobMeterLogic", 0);
    if (meter == nullptr || meter->m_pLogic == nullptr) return false;
    // The logic reads the plot through Owner, so Owner must be set before RunSpriteLogic runs the
    // logic once here.
    meter->m_pLogic->Owner = plot;
    meter->SetImageSet(kMoneyMeterSet, 1);
    RunSpriteLogic(meter);
    // The meter starts hidden if demolish is already hovered, matching DescribeDemolish, which
    // hides the meters.
    if (GetHoveredId() == kCmdBuildingDemolish) SetHidden(meter, true);
    return true;
  }

  void RemoveMeters() override {
    RemoveSpritesById(kBuildingJobMeterSpriteId, true);
    RemoveSpritesById(kBuildingMeterFrameSpriteId, true);
  }

  bool Describe() override {
    DrawBackground();
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return true;
    switch (GetHoveredId()) {
      case kCmdBuildingDemolish:
        DescribeDemolish(*plot);
        break;
      case kCmdBuildingDonate:
        DescribeDonate(*plot);
        break;
      default:
        DescribeGeneral(*plot);
        break;
    }
    return true;
  }

  bool OnCommand(int commandId) override {
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    if (commandId == kCmdBuildingDemolish) {
      // Only the income cycle is cleared: a worker job keeps its bound workers and the plot refuses.
      if (plot->Job.Kind == kJobBuildingIncome && plot->CanDemolish()) plot->Job.Reset();
      // StartDemolish is called whatever the job, and the plot decides whether to proceed. The
      // menu is reopened either way so its buttons reflect the outcome.
      plot->StartDemolish();
      OpenPlotBarMenu(plot, true);
      return true;
    }
    if (commandId == kCmdBuildingDonate) {
      // Checked here, not only by the button: the money can fall after the button was made.
      if (g_Player.GetMoney() >= kBuildingDonation && !plot->Property.Donated && g_Player.Pay(kBuildingDonation)) {
        plot->Property.Donated = true;
        PlaySoundCue(kDonateCue);
        OpenPlotBarMenu(plot, true);
        g_Bar.GetMenuMgr().SetUpdatePending();
      }
      // This returns true even when nothing was paid, because the command still belongs to this
      // menu.
      return true;
    }
    return false;
  }

  bool OnButtonHover(int) override {
    // Any hover redraws, so Describe picks the text and meter visibility for the newly hovered id.
    Redraw();
    return true;
  }

  bool OnRefusedClick(int id) override {
    // While tutorial tips are on, the worker stays silent but the click still counts as handled.
    if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return true;
    if (id == kCmdBuildingDemolish)
      g_Worker.SayTopic("Worker_CantDemolishBuilding", 0, false);
    else if (id == kCmdBuildingDonate)
      g_Worker.SayTopic("Worker_CantHireBankAdvisor", 0, false);
    return true;
  }

private:
  // This only changes the visibility of meter sprites that already exist. SetHidden skips any
  // sprite that is not found.
  void ShowMeters(const CPlot& plot, bool shown) {
    if (!IsIncomeBuildingModel(plot.Property.Model)) return;
    CZekSpriteList* list = MainSprites();
    if (list == nullptr) return;
    SetHidden(list->FindSpriteById(kBuildingJobMeterSpriteId), !shown);
    SetHidden(list->FindSpriteById(kBuildingMeterFrameSpriteId), !shown);
  }

  void DrawTitleAndIcon(const CPlot& plot) {
    char title[128];
    // The name is copied into a local buffer, cut at 127 characters, so UpperCase changes the copy
    // and not the property's name.
    std::snprintf(title, sizeof(title), "%s", plot.Property.GetName());
    if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
    DrawTitle(title);
    char set[64];
    // Model 7 gives GAME_BAR_HOUSES_MODELS_HOUSE7, and the owner picks the frame of that set.
    std::snprintf(set, sizeof(set), "GAME_BAR_HOUSES_MODELS_HOUSE%i", plot.Property.Model);
    DrawIcon(set, plot.Property.Owner);
    DrawPlotIconsOf(plot);
  }

  void DrawDescriptionKey(const char* key) {
    char text[kLocTextMax + 1];
    FormatLocText(text, key);
    DrawDescription(text);
  }

  void DescribeGeneral(const CPlot& plot) {
    ShowMeters(plot, true);
    DrawTitleAndIcon(plot);
    DrawLabelKeyAndMoney(1, "ZIS_BUILDING_20", plot.Property.GetValue(0));
    if (const char* key = BuildingTextKey(plot.Property.Model)) {
      char text[kLocTextMax + 1];
      FormatLocText(text, key);
      DrawLineTall(IsIncomeBuildingModel(plot.Property.Model) ? 2 : 3, text, 0);
    }
    DrawDescriptionKey("ZIS_BUILDING_1");
  }

  void DescribeDemolish(const CPlot& plot) {
    ShowMeters(plot, false);
    DrawTitleAndIcon(plot);
    int workers = 0;
    // Only the worker count of the demolition is requested; the second output is left out.
    plot.GetDemolishCost(&workers, nullptr);
    const bool workersShort = g_Player.GetFreeWorkers() < workers;
    const bool owned = plot.Property.Owner == kOwnerPlayer;
    DrawLabelKeyAndMoney(1, "ZIS_BUILDING_21", plot.Property.GetValue(0));
    if (owned) DrawCostWorkers(2, workers, !workersShort);
    // A building the player does not own gets ZIS_BUILDING_4 whatever the workers. An owned one
    // gets ZIS_BUILDING_2 when workers are short and ZIS_BUILDING_3 otherwise.
    DrawDescriptionKey(!owned ? "ZIS_BUILDING_4" : workersShort ? "ZIS_BUILDING_2" : "ZIS_BUILDING_3");
  }

  void DescribeDonate(const CPlot& plot) {
    ShowMeters(plot, false);
    DrawTitleAndIcon(plot);
    DrawLineKey(1, "ZIS_BUILDING_22");
    const bool enough = g_Player.GetMoney() >= kBuildingDonation;
    DrawCostMoney(4, kBuildingDonation, enough);
    // An earlier donation takes priority over a lack of money. Only a building that is not
    // donated, with enough money available, gets ZIS_BUILDING_5.
    DrawDescriptionKey(plot.Property.Donated ? "ZIS_BUILDING_27" : !enough ? "ZIS_BUILDING_28" : "ZIS_BUILDING_5");
  }

  // This is a reference to the caller's row, so the row must outlive the menu.
  const BarMenuRow& m_Row;
};

}  // namespace

bool IsIncomeBuildingModel(int model) { return model == 7 || model == 18 || model == 40; }

CBarMenu* CreateBarMenuBuilding(const BarMenuRow& row) { return new CBarMenuBuilding(row); }
