/*
 * Builds the job-in-progress panel for a plot from a fixed table. The table maps each job kind to
 * a meter image set, a meter word, a caption key, an optional title key and the set of value rows
 * to show. DecideJobPanel fills the picture, the title formatted with an argument chosen per kind,
 * and the value rows. GetJobMeterSet uses the same table, and a kind missing from it gives an
 * empty panel or null.
 */
#include "game/playui/BarJobPanel.h"

#include <string>

#include "game/app/LocText.h"
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"
#include "game/playui/BarPlotPanel.h"

namespace {

constexpr int kTitleMost = 255;
constexpr int kNextSlots = 4;

enum class Values { kRentAndValue, kRepairOrDemolish, kUpgraded, kBuilt, kPainted, kLandscaped, kPark, kShop,
                    kRestored };

struct JobRow {
  int kind;
  const char* meterSet;
  const char* word;
  const char* caption;
  const char* titleKey;  // null: no title
  Values values;
};

// The medic job shows the restoring meter word and the utility crew's caption: kept as the job was made.
constexpr JobRow kJobRows[] = {
    {kJobRepair, "GAME_BAR_METERS_REPAIRING", "REPAIRING", "ZIS_JOB_IN_PROGRESS_14", "ZIS_JOB_IN_PROGRESS_2",
     Values::kRepairOrDemolish},
    {kJobUpgrade, "GAME_BAR_METERS_UPGRADING", "UPGRADING", "ZIS_JOB_IN_PROGRESS_13", "ZIS_JOB_IN_PROGRESS_1",
     Values::kUpgraded},
    {kJobConstruct, "GAME_BAR_METERS_CONSTRUCTING", "CONSTRUCTING", "ZIS_JOB_IN_PROGRESS_16",
     "ZIS_JOB_IN_PROGRESS_3", Values::kBuilt},
    {kJobDemolish, "GAME_BAR_METERS_DEMOLISHING", "DEMOLISHING", "ZIS_JOB_IN_PROGRESS_15", "ZIS_JOB_IN_PROGRESS_6",
     Values::kRepairOrDemolish},
    {kJobInspect, "GAME_BAR_METERS_INSPECTING", "INSPECTING", "ZIS_JOB_IN_PROGRESS_17", "ZIS_JOB_IN_PROGRESS_7",
     Values::kRentAndValue},
    {kJobPaint, "GAME_BAR_METERS_PAINTING", "PAINTING", "ZIS_JOB_IN_PROGRESS_18", nullptr, Values::kPainted},
    {kJobLandscape, "GAME_BAR_METERS_LANDSCAPING", "LANDSCAPING", "ZIS_JOB_IN_PROGRESS_19", nullptr,
     Values::kLandscaped},
    {kJobParkCleaning, "GAME_BAR_METERS_CLEANING", "CLEANING", "ZIS_JOB_IN_PROGRESS_20", nullptr, Values::kPark},
    {kJobAssignWorker, "GAME_BAR_METERS_ASSIGNING", "ASSIGNING", "ZIS_JOB_IN_PROGRESS_21", nullptr, Values::kShop},
    {kJobRestore, "GAME_BAR_METERS_RESTORING", "RESTORING", "ZIS_JOB_IN_PROGRESS_22", nullptr, Values::kRestored},
    {kJobWaterCrew, "GAME_BAR_METERS_WATER", "WATER", "ZIS_JOB_IN_PROGRESS_23", "ZIS_JOB_IN_PROGRESS_26",
     Values::kRentAndValue},
    {kJobUtilityCrew, "GAME_BAR_METERS_UTILITYCO", "UTILITYCO", "ZIS_JOB_IN_PROGRESS_25", "ZIS_JOB_IN_PROGRESS_27",
     Values::kRentAndValue},
    {kJobMedics, "GAME_BAR_METERS_MEDIC", "RESTORING", "ZIS_JOB_IN_PROGRESS_25", "ZIS_JOB_IN_PROGRESS_28",
     Values::kRentAndValue},
};

// Linear search that returns the first row of the kind.
const JobRow* FindRow(int kind) {
  for (const JobRow& row : kJobRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

void AddValue(BarPlotPanel& panel, int line, const char* key, int amount) {
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = line, .key = key, .amount = amount});
}

// The slot of the next upgrade (the one the job is adding), null when all four are done.
const CUpgradeSlot* NextSlot(const CProperty& property) {
  const int count = property.GetUpgradeCount();
  // The next slot is indexed by the upgrade count: 2 done gives Upgrades[2], and 4 or more gives
  // null.
  return count < kNextSlots ? &property.Upgrades[count] : nullptr;
}

}  // namespace

const char* GetJobMeterSet(int kind) {
  const JobRow* row = FindRow(kind);
  return row != nullptr ? row->meterSet : nullptr;
}

BarPlotPanel DecideJobPanel(const CPlot& plot) {
  BarPlotPanel panel;
  const JobRow* row = FindRow(plot.Job.Kind);
  if (row == nullptr) return panel;
  const CProperty& property = plot.Property;
  panel.meterWord = row->word;
  panel.captionKey = row->caption;
  // The job argument is read as the model being built; only construction uses it.
  const int built = plot.Job.Argument;
  const bool construct = row->kind == kJobConstruct;
  // Construction pictures the model being built, and other jobs picture the current model; the
  // frame is chosen by the owner.
  panel.picture = ModelPictureSet(construct ? built : property.Model);
  panel.pictureFrame = property.Owner;
  panel.plotIcons = true;
  const CUpgradeSlot* next = NextSlot(property);
  if (row->titleKey != nullptr) {
    const char* argument = property.GetName();
    // The title argument depends on the kind: damage text for repair, the next upgrade's name for
    // upgrade (empty once all four are done), the model name for construction (empty when
    // unknown), and the property name otherwise.
    if (row->kind == kJobRepair)
      argument = GetDamageCategoryText(property.DamageCategory);
    else if (row->kind == kJobUpgrade)
      argument = next != nullptr ? GetHouseUpgradeName(next->kind) : "";
    else if (construct)
      argument = GetHouseModelName(built) != nullptr ? GetHouseModelName(built) : "";
    char title[kLocTextMax + 1];
    FormatLocText(title, row->titleKey, argument);
    panel.titleKey = row->titleKey;
    // The formatted title is passed on limited to 255.
    panel.title = MakePanelTitle(title, kTitleMost);
  }
  // These override the model picture after the title is built. An upgrade with no next slot keeps
  // the model picture.
  if (row->kind == kJobRepair) {
    panel.picture = "GAME_BAR_MENUS_PICTURES_DAMAGES";
    panel.pictureFrame = property.DamageCategory;
  } else if (row->kind == kJobUpgrade && next != nullptr) {
    panel.picture = "GAME_BAR_MENUS_PICTURES_UPGRADES";
    panel.pictureFrame = next->kind;
  }
  // Paint and landscape value the house with the +5 appeal a first coat of paint brings.
  const int paintDelta = property.PaintColor == 0 ? 5 : 0;
  switch (row->values) {
    case Values::kRepairOrDemolish:
      if (property.GetCategory() == kCategoryBuilding) {
        AddValue(panel, 1, "ZIS_GENERAL_BUILDING_VALUE", property.GetValue(0));
        break;
      }
      [[fallthrough]];
    case Values::kRentAndValue:
      AddValue(panel, 1, "ZIS_GENERAL_RENTAL_INCOME", property.GetRent(0));
      AddValue(panel, 2, "ZIS_GENERAL_HOUSE_VALUE", property.GetValue(0));
      break;
    case Values::kUpgraded:
      AddValue(panel, 1, "ZIS_GENERAL_UPGRADED_INCOME", property.GetUpgradedRent(0));
      AddValue(panel, 2, "ZIS_GENERAL_UPGRADED_VALUE", property.GetUpgradedValue());
      break;
    case Values::kBuilt:
      AddValue(panel, 1, "ZIS_GENERAL_RENTAL_INCOME", GetHouseModelRent(&plot, built, 0));
      AddValue(panel, 2, "ZIS_GENERAL_HOUSE_VALUE", GetHouseModelPrice(&plot, built));
      break;
    case Values::kPainted:
      AddValue(panel, 1, "ZIS_GENERAL_PAINTED_INCOME", property.GetRent(paintDelta));
      AddValue(panel, 2, "ZIS_GENERAL_PAINTED_VALUE", property.GetValue(paintDelta));
      break;
    case Values::kLandscaped:
      AddValue(panel, 1, "ZIS_GENERAL_LANDSCAPED_INCOME", property.GetRent(paintDelta));
      AddValue(panel, 2, "ZIS_GENERAL_LANDSCAPED_VALUE", property.GetValue(paintDelta));
      break;
    case Values::kPark:
      AddValue(panel, 1, "ZIS_GENERAL_PARK_VALUE", property.GetValue(0));
      break;
    case Values::kShop:
      AddValue(panel, 1, "ZIS_GENERAL_SHOP_VALUE", property.GetValue(0));
      break;
    case Values::kRestored: {
      // A copy is taken so the plot's own property is untouched; clearing Rundown on the copy
      // prices the house as restored.
      CProperty restored = property;
      restored.Rundown = false;
      AddValue(panel, 1, "ZIS_GENERAL_RESTORED_INCOME", restored.GetRent(0));
      AddValue(panel, 2, "ZIS_GENERAL_RESTORED_VALUE", restored.GetValue(0));
      break;
    }
  }
  return panel;
}
