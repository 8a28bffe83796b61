// What the job-in-progress menu shows per job kind: meter picture, meter word, caption, title with its
// argument, picture and value rows; kinds without a row show nothing.
#include <gtest/gtest.h>

#include <string>

#include "PlotMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"
#include "game/playui/BarJobPanel.h"
#include "game/playui/BarPlotPanel.h"

namespace {

using BarJobPanelTest = PlotMenuFixture;

// For each row the map is cleared, a plot of the row's model is added for owner 1, the row's job
// is started on it, and the panel that DecideJobPanel builds from that plot is checked field by
// field.
TEST_F(BarJobPanelTest, EachJobKindHasItsMeterCaptionTitleAndValues) {
  // These texts give the titles the rows expect, e.g. "Build %s" filled with the name of model 1
  // gives the construct row's "Build Bungalow", and "Medics at %s" gives the kind 15 row's title.
  const std::string titles = "[string]\nID=ZIS_JOB_IN_PROGRESS_2\nval=Fix %s\n[string]\nID=ZIS_JOB_IN_PROGRESS_3\n"
                             "val=Build %s\n[string]\nID=ZIS_JOB_IN_PROGRESS_28\nval=Medics at %s\n";
  ASSERT_TRUE(g_GameInfo.Load(titles.c_str(), static_cast<int32_t>(titles.size())));
  // The argument is passed to the job's Start; for a repair it is also the plot's damage category
  // and the expected picture frame, and for a construction it picks the model whose picture is
  // shown.
  const struct {
    int kind, model, argument;
    const char* word;
    const char* caption;
    const char* title;  // as drawn, before upper case; null for none
    const char* row1;
    const char* row2;  // null for none
  } rows[] = {
      {1, 1, 2, "REPAIRING", "ZIS_JOB_IN_PROGRESS_14", "Fix electrical", "ZIS_GENERAL_RENTAL_INCOME",
       "ZIS_GENERAL_HOUSE_VALUE"},
      {1, 7, 2, "REPAIRING", "ZIS_JOB_IN_PROGRESS_14", "Fix electrical", "ZIS_GENERAL_BUILDING_VALUE", nullptr},
      {2, 1, 0, "UPGRADING", "ZIS_JOB_IN_PROGRESS_13", "", "ZIS_GENERAL_UPGRADED_INCOME", "ZIS_GENERAL_UPGRADED_VALUE"},
      {3, 0, 1, "CONSTRUCTING", "ZIS_JOB_IN_PROGRESS_16", "Build Bungalow", "ZIS_GENERAL_RENTAL_INCOME",
       "ZIS_GENERAL_HOUSE_VALUE"},
      {4, 1, 0, "DEMOLISHING", "ZIS_JOB_IN_PROGRESS_15", "", "ZIS_GENERAL_RENTAL_INCOME", "ZIS_GENERAL_HOUSE_VALUE"},
      {6, 1, 0, "INSPECTING", "ZIS_JOB_IN_PROGRESS_17", "", "ZIS_GENERAL_RENTAL_INCOME", "ZIS_GENERAL_HOUSE_VALUE"},
      {7, 1, 3, "PAINTING", "ZIS_JOB_IN_PROGRESS_18", nullptr, "ZIS_GENERAL_PAINTED_INCOME",
       "ZIS_GENERAL_PAINTED_VALUE"},
      {8, 1, 0, "LANDSCAPING", "ZIS_JOB_IN_PROGRESS_19", nullptr, "ZIS_GENERAL_LANDSCAPED_INCOME",
       "ZIS_GENERAL_LANDSCAPED_VALUE"},
      {10, 23, 0, "CLEANING", "ZIS_JOB_IN_PROGRESS_20", nullptr, "ZIS_GENERAL_PARK_VALUE", nullptr},
      {11, 27, 0, "ASSIGNING", "ZIS_JOB_IN_PROGRESS_21", nullptr, "ZIS_GENERAL_SHOP_VALUE", nullptr},
      {12, 1, 0, "RESTORING", "ZIS_JOB_IN_PROGRESS_22", nullptr, "ZIS_GENERAL_RESTORED_INCOME",
       "ZIS_GENERAL_RESTORED_VALUE"},
      {13, 1, 0, "WATER", "ZIS_JOB_IN_PROGRESS_23", "", "ZIS_GENERAL_RENTAL_INCOME", "ZIS_GENERAL_HOUSE_VALUE"},
      {14, 1, 0, "UTILITYCO", "ZIS_JOB_IN_PROGRESS_25", "", "ZIS_GENERAL_RENTAL_INCOME", "ZIS_GENERAL_HOUSE_VALUE"},
      // The medics show the restoring word and the utility crew's caption.
      {15, 1, 0, "RESTORING", "ZIS_JOB_IN_PROGRESS_25", "Medics at Bungalow", "ZIS_GENERAL_RENTAL_INCOME",
       "ZIS_GENERAL_HOUSE_VALUE"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    // The map is cleared each round, so AddPlot starts fresh and no earlier job or plot state
    // carries into the next row.
    g_CityMap.ClearPlots();
    CPlot& plot = AddPlot(r.model, 1);
    // Only a repair gets a damage category, equal to its argument, so the damages picture frame
    // can be matched against it; every other kind starts undamaged.
    plot.Property.DamageCategory = r.kind == kJobRepair ? r.argument : 0;
    // The job runs for 5000 with one worker; the panel is built right after, while the job is
    // still in progress.
    ASSERT_TRUE(plot.Job.Start(plot.Index, r.kind, r.argument, 5000, 1, false));
    const BarPlotPanel p = DecideJobPanel(plot);
    EXPECT_EQ(p.meterWord, r.word);
    // The meter set is the prefix plus the meter word, e.g. kind 1 gives
    // GAME_BAR_METERS_REPAIRING; only kind 15 differs, showing RESTORING while its set is
    // GAME_BAR_METERS_MEDIC.
    EXPECT_EQ(GetJobMeterSet(r.kind), std::string("GAME_BAR_METERS_") +
                                          (r.kind == 15 ? "MEDIC" : r.word));
    EXPECT_EQ(p.captionKey, r.caption);
    // A null title must come out empty, an empty one is left unchecked, and any other is compared
    // with MakePanelTitle of it capped at 255.
    if (r.title == nullptr) {
      EXPECT_EQ(p.title, "");
    } else if (r.title[0] != '\0') {
      EXPECT_EQ(p.title, MakePanelTitle(r.title, 255));
    }
    ASSERT_NE(p.Row(1), nullptr);
    EXPECT_EQ(p.Row(1)->key, r.row1);
    if (r.row2 != nullptr) {
      ASSERT_NE(p.Row(2), nullptr);
      EXPECT_EQ(p.Row(2)->key, r.row2);
    } else {
      EXPECT_EQ(p.Row(2), nullptr);
    }
    // Every kind in the table asks for the plot's icons.
    EXPECT_TRUE(p.plotIcons);
    if (r.kind == kJobRepair) {
      EXPECT_EQ(p.picture, "GAME_BAR_MENUS_PICTURES_DAMAGES");
      EXPECT_EQ(p.pictureFrame, r.argument);
    } else if (r.kind == kJobUpgrade) {
      EXPECT_EQ(p.picture, "GAME_BAR_MENUS_PICTURES_UPGRADES");
      // The upgrade picture frame is the kind held by the plot's first upgrade slot.
      EXPECT_EQ(p.pictureFrame, plot.Property.Upgrades[0].kind);
    } else {
      // Other kinds show the model's picture; a construction shows the model being built, e.g. row
      // kind 3 on model 0 shows model 1's picture.
      EXPECT_EQ(p.picture, ModelPictureSet(r.kind == kJobConstruct ? r.argument : r.model));
    }
  }
}

TEST_F(BarJobPanelTest, KindsWithoutARowShowNothingAndAZeroDurationIsHarmless) {
  CPlot& plot = AddPlot(1, 1);
  // The kind is set directly rather than through Start, so it covers kinds that have no row,
  // including -1, which Start might not accept.
  for (int kind : {0, 5, 9, 16, -1}) {
    SCOPED_TRACE(kind);
    plot.Job.Kind = kind;
    const BarPlotPanel p = DecideJobPanel(plot);
    EXPECT_EQ(GetJobMeterSet(kind), nullptr);
    EXPECT_TRUE(p.meterWord.empty());
    EXPECT_TRUE(p.title.empty());
    EXPECT_TRUE(p.rows.empty());
  }
  // A fully upgraded house upgrading (a damaged save) has no next slot: no upgrade picture, no title text.
  for (CUpgradeSlot& slot : plot.Property.Upgrades) slot.done = true;
  plot.Job.Kind = kJobUpgrade;
  // With the duration at 0 as well, the panel must still be built; the picture falls back to the
  // model's own.
  plot.Job.Duration = 0;
  const BarPlotPanel p = DecideJobPanel(plot);
  EXPECT_EQ(p.picture, ModelPictureSet(1));
}

}  // namespace
