// The plot actions on small fixture maps with the fake clock: costs, refusals, trading and bills, the
// bar menu that fits a plot, the income figures, the worker trucks and job sounds, the finish rules of
// every job kind, and one scripted round of buying, building, upgrading, painting and selling.
#include "game/playui/TipMgr.h"
#include "game/play/PlotActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "game/app/GameFrame.h"
#include "game/app/User.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "PlotActionLogFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Adds to PlayWorld a reset of the plots, the action log, the user profile, the job sounds, the
// game clock and the offer flags, and sets level 5. Clean runs after the base SetUp and before the
// base TearDown, so the base reset wraps it on both sides. Table tests also call Clean for each
// row.
class PlotActionsTest : public PlayWorld {
protected:
  void SetUp() override {
    PlayWorld::SetUp();
    Clean();
  }
  void TearDown() override {
    Clean();
    PlayWorld::TearDown();
  }
  static void Clean() {
    g_CityMap.ClearPlots();
    g_PlotActionLog = CPlotActionLog();
    g_CurrentUser.Reset();
    StopAllJobSounds();
    g_nGameClock = 0;
    g_bOwnsModel41 = 0;
    g_bOfferRejected = 0;
    g_bLowOfferRejected = 0;
    g_LevelMgr.SetLevelNumber(5);
    g_GameStats = CPlayStats();
    g_LevelStats = CPlayStats();
  }

  // A plot far enough from the others (columns of 250, rows of 200) that no appeal reaches across.
  CPlot& Add(int model, int owner, int state = kPlotNormal) {
    // Plots go four to a row: plot n lands in column n % 4 and row n / 4, so plot 5 sits at (350,
    // 300).
    const int n = g_CityMap.GetPlotCount();
    CPlot* plot = g_CityMap.AddPlot(100 + (n % 4) * 250, 100 + (n / 4) * 200, 0);
    EXPECT_NE(plot, nullptr);
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
    // The state is set after SetupPlot, so it overrides whatever state SetupPlot chose.
    plot->State = state;
    return *plot;
  }
  // A plot at a given place.
  CPlot& AddAt(int x, int y, int model, int owner) {
    // Unlike Add, AddAt keeps the state that SetupPlot chose, and the caller picks the spacing.
    CPlot* plot = g_CityMap.AddPlot(x, y, 0);
    EXPECT_NE(plot, nullptr);
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
    return *plot;
  }
  // StartLevel sets the resources rather than adding to them, so a later call replaces the money
  // an earlier one gave.
  static void GiveResources(int money, int materials, int workers) {
    // The level start also hands out the blueprints level 5 unlocks (the Bungalow and Farmhouse, not
    // the Townhome).
    g_Player.StartLevel(money, materials, workers);
  }
  // The model's blueprint through the drafting desk.
  static void GrantBlueprint(int model) {
    // The million is added so that any blueprint's price is covered.
    g_Player.AddMoney(1000000, false);
    ASSERT_TRUE(g_Player.BuyBlueprint(model));
    // One 60000 ms frame reaches the longest duration a timer may load with, so the drafting ends
    // in that frame. The frame time then goes back to 0 so that later updates advance nothing.
    g_nFrameTime = 60000;
    g_Player.Update();
    g_nFrameTime = 0;
    ASSERT_TRUE(g_Player.HasBlueprint(model));
  }
  // Runs the job's frames until it ends (bounded).
  static void RunJob(CPlot& plot) {
    g_nFrameTime = 100;
    // Income jobs never end, so the loop stops when the job becomes one as well as when it goes
    // idle; 10000 frames of 100 ms bound the run at 1000 s.
    for (int frame = 0; frame < 10000 && plot.Job.IsActive() && !IsIncomeJob(plot.Job.Kind); ++frame) {
      // The game clock moves with each frame because the truck arrivals and job starts read it.
      g_nGameClock += g_nFrameTime;
      plot.UpdateJob();
    }
    g_nFrameTime = 0;
  }
  // True when the call appears anywhere in the log, however many times.
  static bool Recorded(const std::string& call) {
    const Calls& calls = g_PlotActionLog.calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// --- Costs -------------------------------------------------------------------------------------------

TEST_F(PlotActionsTest, RepairCostAtDamageLevelThree) {
  CPlot& plot = Add(kModelBungalow, kOwnerPlayer, kPlotDamaged);
  plot.Property.DamageLevel = 3;
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  // Option 0 at damage level 3 asks for 2 workers and 5 s.
  ASSERT_TRUE(plot.GetRepairCost(0, &workers, &materials, &seconds));
  EXPECT_EQ(workers, 2);
  EXPECT_EQ(seconds, 5);
  EXPECT_EQ(materials, 60);  // 40 x 160% = 64, cut to a multiple of 5
  plot.Property.DamageLevel = 1;
  ASSERT_TRUE(plot.GetRepairCost(0, &workers, &materials, &seconds));
  EXPECT_EQ(workers, 1);
  EXPECT_EQ(materials, 45);  // 48
  // Option 2 is refused for a damaged Bungalow.
  EXPECT_FALSE(plot.GetRepairCost(2, &workers, &materials, &seconds));
  // A plot with no model has nothing to repair or demolish.
  CPlot& none = Add(kModelNone, kOwnerPlayer);
  EXPECT_FALSE(none.GetRepairCost(0, &workers, &materials, &seconds));
  EXPECT_FALSE(none.GetDemolishCost(&workers, &seconds));
}

TEST_F(PlotActionsTest, TutorialLevelsTakeSevenSecondsAndSixForUpgrades) {
  // Level 2 is a tutorial level. Every cost call here is given null outputs for the parts it isn't
  // asked for, and it still returns true.
  g_LevelMgr.SetLevelNumber(2);
  CPlot& house = Add(kModelBungalow, kOwnerPlayer);
  int seconds = 0;
  ASSERT_TRUE(house.GetConstructionCost(6, nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 7);
  ASSERT_TRUE(house.GetRepairCost(1, nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 7);
  ASSERT_TRUE(house.GetDemolishCost(nullptr, &seconds));
  EXPECT_EQ(seconds, 7);
  ASSERT_TRUE(house.GetRestoreCost(nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 7);
  ASSERT_TRUE(house.GetUpgradeCost(3, nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 6);
  ASSERT_TRUE(house.GetPaintCost(nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 8);  // not a building job
}

TEST_F(PlotActionsTest, ServiceStationCutsBuildingTimesAndHalvesTheJob) {
  // The service station alone isn't enough; the cut applies once g_bOwnsModel41 is set too.
  CPlot& station = Add(kModelServiceStation, kOwnerPlayer);
  CPlot& lot = Add(kModelEmptyLot, kOwnerPlayer);
  GiveResources(0, 1000, 10);
  g_bOwnsModel41 = 1;
  int seconds = 0;
  // The Bungalow's 12 s becomes 9, 80% being 9.6 cut to whole seconds.
  ASSERT_TRUE(lot.GetConstructionCost(kModelBungalow, nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 9);  // 80% of 12
  ASSERT_TRUE(lot.StartConstruction(kModelBungalow));
  // The started job runs 4500 ms with SpeedFlag set, half of the 9 s it quotes.
  EXPECT_EQ(lot.Job.Duration, 4500);
  EXPECT_TRUE(lot.Job.SpeedFlag);
  // A station under demolition still counts.
  station.Job.Kind = kJobDemolish;
  ASSERT_TRUE(lot.GetConstructionCost(kModelBungalow, nullptr, nullptr, &seconds));
  EXPECT_EQ(seconds, 9);
}

TEST_F(PlotActionsTest, CrewsCostAndTakeEightSecondsInEveryCase) {
  struct Row {
    void (*cost)(int*, int*);
    int price;
  };
  const Row rows[] = {{&CPlot::GetWaterResponseCost, 5000},
                      {&CPlot::GetUtilityResponseCost, 10000},
                      {&CPlot::GetMedicResponseCost, 20000}};
  for (const Row& row : rows) {
    int money = 0;
    int seconds = 0;
    // The crew cost calls are static and take no plot, so they can be called through plain
    // function pointers.
    row.cost(&money, &seconds);
    EXPECT_EQ(money, row.price);
    EXPECT_EQ(seconds, 8);
  }
  Add(kModelServiceStation, kOwnerPlayer);
  g_bOwnsModel41 = 1;
  g_LevelMgr.SetLevelNumber(2);  // a tutorial level changes nothing either
  CPlot& house = Add(kModelBungalow, kOwnerCity, kPlotMedicalEmergency);  // no owner test
  GiveResources(20000, 0, 0);
  // The medics take all 20000, leaving 0, and count it as spent. They run 8000 ms with no
  // SpeedFlag and no workers, even with the station, the model 41 flag and the tutorial level.
  ASSERT_TRUE(house.StartMedicResponse());
  EXPECT_EQ(house.Job.Kind, kJobMedics);
  EXPECT_EQ(house.Job.Duration, 8000);
  EXPECT_FALSE(house.Job.SpeedFlag);
  EXPECT_EQ(house.Job.Workers, 0);
  EXPECT_EQ(house.State, kPlotMedics);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent), 20000);
  CPlot& flooded = Add(kModelBungalow, kOwnerPlayer, kPlotFlooded);
  EXPECT_FALSE(flooded.CanStartWaterResponse());  // money short
  g_Player.AddMoney(5000, false);
  // With 5000 more the water crew starts and moves the plot to the water crew state.
  ASSERT_TRUE(flooded.StartWaterResponse());
  EXPECT_EQ(flooded.State, kPlotWaterCrew);
}

TEST_F(PlotActionsTest, InspectionLandscapingAndPermitsWaitForTheirBuilding) {
  CPlot& house = Add(kModelBungalow, kOwnerPlayer);
  GiveResources(1000000, 1000, 10);
  bool available = true;
  int workers = 0;
  int seconds = 0;
  int price = 0;
  // The cost calls answer even when the action can't start: the house quotes 1 worker and 10 s for
  // inspection and 2000 for a permit, with available false.
  ASSERT_TRUE(house.GetInspectionCost(&workers, &available, &seconds));
  EXPECT_FALSE(available);
  EXPECT_EQ(workers, 1);
  EXPECT_EQ(seconds, 10);
  ASSERT_TRUE(house.GetLandscapeCost(nullptr, nullptr, &available, nullptr));
  EXPECT_FALSE(available);
  ASSERT_TRUE(house.GetPermitCost(&price, &available));
  EXPECT_FALSE(available);
  EXPECT_EQ(price, 2000);
  EXPECT_FALSE(house.CanInspect());
  EXPECT_FALSE(house.CanLandscape());
  EXPECT_FALSE(house.BuyPermit());

  // Together, the model 8, garden center and model 9 plots open all three actions; TaxesAndPermits
  // shows that the model 9 plot alone is enough for the permit.
  Add(8, kOwnerPlayer);
  Add(kModelGardenCenter, kOwnerPlayer);
  Add(9, kOwnerPlayer);
  ASSERT_TRUE(house.GetInspectionCost(nullptr, &available, nullptr));
  EXPECT_TRUE(available);
  ASSERT_TRUE(house.GetLandscapeCost(nullptr, nullptr, &available, nullptr));
  EXPECT_TRUE(available);
  ASSERT_TRUE(house.GetPermitCost(nullptr, &available));
  EXPECT_TRUE(available);
  EXPECT_TRUE(house.CanInspect());
  EXPECT_TRUE(house.CanLandscape());
}

// --- Refusals ----------------------------------------------------------------------------------------

TEST_F(PlotActionsTest, RefusalsChangeNothing) {
  struct Row {
    const char* name;
    std::function<void(CPlot&)> setup;
    std::function<bool(CPlot&)> action;
  };
  // Each row breaks one precondition of a plot that would otherwise pass: a damaged player
  // Bungalow with plumbing damage, resources to spare and blueprints 13 and 37 owned. The not
  // rundown row shows that the state alone, without Property.Rundown, doesn't allow a restore.
  const Row rows[] = {
      {"owner", [](CPlot& p) { p.Property.Owner = kOwnerCity; }, [](CPlot& p) { return p.StartRepair(); }},
      {"job running", [](CPlot& p) { p.Job.Kind = kJobPaint; }, [](CPlot& p) { return p.StartRepair(); }},
      {"free workers", [](CPlot&) { GiveResources(1000000, 1000, 0); }, [](CPlot& p) { return p.StartRepair(); }},
      {"materials", [](CPlot&) { GiveResources(1000000, 39, 10); }, [](CPlot& p) { return p.StartRepair(); }},
      {"category", [](CPlot& p) { p.Property.Model = 37; }, [](CPlot& p) { return p.StartInspection(); }},
      {"no damage", [](CPlot& p) { p.Property.DamageCategory = 0; }, [](CPlot& p) { return p.StartRepair(); }},
      {"state", [](CPlot& p) { p.Property.Init(p.Index, 23, kOwnerPlayer); },
       [](CPlot& p) { return p.StartParkCleaning(); }},
      {"shop not asking", [](CPlot& p) { p.Property.Init(p.Index, 27, kOwnerPlayer); },
       [](CPlot& p) { return p.StartAssignWorker(); }},
      {"not rundown", [](CPlot& p) { p.State = kPlotRundown; }, [](CPlot& p) { return p.StartRestore(); }},
      {"no blueprint", [](CPlot& p) { p.Property.Init(p.Index, 0, kOwnerPlayer); },
       [](CPlot& p) { return p.StartConstruction(3); }},
      {"not empty", [](CPlot&) {}, [](CPlot& p) { return p.StartConstruction(1); }},
      {"landmark off a prime plot", [](CPlot& p) { p.Property.Init(p.Index, 0, kOwnerPlayer); },
       [](CPlot& p) { return p.CanConstruct(13); }},
      {"hotel before the hotel rule", [](CPlot& p) { p.Property.Init(p.Index, 0, kOwnerPlayer); },
       [](CPlot& p) { return p.CanConstruct(37); }},
      {"fully upgraded", [](CPlot& p) { for (int i = 0; i < 3; ++i) p.Property.AddUpgrade(); },
       [](CPlot& p) { return p.StartUpgrade(); }},
      {"paint colour 9", [](CPlot&) {}, [](CPlot& p) { return p.StartPaint(9); }},
      {"demolish an empty plot", [](CPlot& p) { p.Property.Init(p.Index, 0, kOwnerPlayer); },
       [](CPlot& p) { return p.StartDemolish(); }},
      {"demolish under a job", [](CPlot& p) { p.Job.Kind = kJobPaint; }, [](CPlot& p) { return p.CanDemolish(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clean();
    GiveResources(1000000, 1000, 10);
    // The grants run again for each row because Clean resets the player between rows.
    GrantBlueprint(13);
    GrantBlueprint(37);
    CPlot& plot = Add(kModelBungalow, kOwnerPlayer, kPlotDamaged);
    plot.Property.DamageCategory = kDamagePlumbing;
    row.setup(plot);
    const int money = g_Player.GetMoney();
    const int materials = g_Player.GetMaterials();
    const int state = plot.State;
    const int kind = plot.Job.Kind;
    // The counters are cleared after the setup, which spends and grants, so any materials used can
    // only come from the refused action.
    g_GameStats = CPlayStats();
    g_LevelStats = CPlayStats();
    EXPECT_FALSE(row.action(plot));
    EXPECT_EQ(plot.State, state);
    EXPECT_EQ(plot.Job.Kind, kind);
    EXPECT_EQ(g_Player.GetMoney(), money);
    EXPECT_EQ(g_Player.GetMaterials(), materials);
    EXPECT_EQ(g_GameStats.Get(kCountMaterialsUsed), 0);
    EXPECT_EQ(g_LevelStats.Get(kCountMaterialsUsed), 0);
  }
}

TEST_F(PlotActionsTest, ConstructionRulesAndDemolitionDuringIncome) {
  GiveResources(1000000, 5000, 20);
  GrantBlueprint(13);
  GrantBlueprint(37);
  CPlot& lot = Add(kModelEmptyLot, kOwnerPlayer);
  // Model 13 needs a prime plot even with its blueprint, and marking the lot kPrimeEmptyPlot
  // allows it.
  EXPECT_FALSE(lot.CanConstruct(13));
  lot.Prime = kPrimeEmptyPlot;
  EXPECT_TRUE(lot.CanConstruct(13));
  // Model 37 also waits for the hotel flag.
  EXPECT_FALSE(lot.CanConstruct(37));
  g_Player.SetFlag(CPlayer::kFlagHotelBuilt);
  EXPECT_TRUE(lot.CanConstruct(37));

  CPlot& bank = Add(7, kOwnerPlayer);
  // A model 7 plot's income cycle starts running at once.
  ASSERT_TRUE(bank.StartIncomeCycle());
  EXPECT_TRUE(bank.Job.Running);
  EXPECT_TRUE(bank.CanDemolish());    // the menu clears the cycle first
  // CanDemolish ignores the running cycle, but StartDemolish refuses any job, so the job is reset
  // before demolishing.
  EXPECT_FALSE(bank.StartDemolish());  // the start itself wants no job
  bank.Property.Donated = true;
  bank.Job.Reset();
  ASSERT_TRUE(bank.StartDemolish());
  // Demolition clears the donation.
  EXPECT_FALSE(bank.Property.Donated);
  EXPECT_EQ(bank.State, kPlotDemolishing);
}

// --- Trading and bills -------------------------------------------------------------------------------

TEST_F(PlotActionsTest, BuyingAtTheAskingPrice) {
  CPlot& house = Add(kModelBungalow, kOwnerCity, kPlotForSale);
  GiveResources(49999, 0, 0);
  // 49999 is one short of the Bungalow's 50000 asking price.
  EXPECT_FALSE(house.CanBuyAtAskingPrice());
  g_Player.AddMoney(10001, false);
  ASSERT_TRUE(house.BuyAtAskingPrice());
  // 60000 pays the 50000 and leaves 10000.
  EXPECT_EQ(g_Player.GetMoney(), 10000);
  EXPECT_EQ(house.Property.Owner, kOwnerPlayer);
  EXPECT_EQ(house.State, kPlotNormal);
  // Buying clears the resale countdown, counts the house and its model, and logs a sold popup for
  // plot 0.
  EXPECT_EQ(house.ResaleCountdown, 0);
  EXPECT_EQ(g_LevelStats.Get(kCountHousesBought), 1);
  EXPECT_EQ(g_GameStats.GetPurchasesOfModel(kModelBungalow), 1);
  EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent), 50000);
  EXPECT_TRUE(Recorded("SoldPopup 0"));
  EXPECT_FALSE(house.CanBuyAtAskingPrice());  // the player's own
}

TEST_F(PlotActionsTest, OffersNeedCompetingSales) {
  struct Row {
    std::vector<int> competitors;  // models of the other plots for sale
    int points;
  };
  // Competing sales score by model: a model 2 plot gives 1, a model 1 plot, the same model as the
  // house, gives 2, and the scores add up.
  const Row rows[] = {{{2}, 1}, {{1}, 2}, {{1, 2}, 3}, {{1, 1}, 4}};
  for (const Row& row : rows) {
    for (bool low : {false, true}) {
      SCOPED_TRACE(std::to_string(row.points) + (low ? " points, low offer" : " points, offer"));
      Clean();
      GiveResources(1000000, 0, 0);
      CPlot& house = Add(kModelBungalow, kOwnerCity, kPlotForSale);
      for (int model : row.competitors) Add(model, kOwnerCity, kPlotOfferToBuy);
      EXPECT_EQ(g_CityMap.CountCompetingSales(&house), row.points);
      // An offer needs 2 points and a low offer 4, so only the two-Bungalow row sells at the low
      // price.
      const bool accepted = row.points >= (low ? 4 : 2);
      EXPECT_EQ(low ? house.BuyAtLowOffer() : house.BuyAtOffer(), accepted);
      if (accepted) {
        // The offer costs 42500 and the low offer 35000, which is 85% and 70% of the 50000 asking
        // price.
        EXPECT_EQ(g_Player.GetMoney(), 1000000 - (low ? 35000 : 42500));
        EXPECT_EQ(house.Property.Owner, kOwnerPlayer);
        EXPECT_EQ(g_LevelStats.Get(kCountHousesBought), 1);
      } else {
        EXPECT_EQ(g_Player.GetMoney(), 1000000);
        EXPECT_EQ(house.Property.Owner, kOwnerCity);
        EXPECT_EQ(house.State, kPlotNormal);
        // Only the flag of the kind of offer refused is set, and the plot falls back to the normal
        // state.
        EXPECT_EQ(low ? g_bLowOfferRejected : g_bOfferRejected, 1);
        EXPECT_EQ(low ? g_bOfferRejected : g_bLowOfferRejected, 0);
        EXPECT_TRUE(Recorded("RejectPopup 0"));
      }
    }
  }
  // A refused offer sends even a rundown house to state 0.
  Clean();
  GiveResources(1000000, 0, 0);
  CPlot& rundown = Add(kModelBungalow, kOwnerCity, kPlotForSale);
  rundown.Property.Rundown = true;
  EXPECT_FALSE(rundown.BuyAtOffer());
  EXPECT_EQ(rundown.State, kPlotNormal);
}

TEST_F(PlotActionsTest, SellingChangingOwnersAndListing) {
  CPlot& house = Add(kModelBungalow, kOwnerPlayer);
  house.TimeUnsold = 20000;
  // A price of 0, or a buyer other than the city such as owner 2, is refused.
  EXPECT_FALSE(house.Sell(0, kOwnerCity));
  EXPECT_FALSE(house.Sell(1000, 2));
  // Selling for 80000 adds it as level earnings, sets the resale countdown to 120000, zeroes the
  // unsold time and asks for a background redraw.
  ASSERT_TRUE(house.Sell(80000, kOwnerCity));
  EXPECT_EQ(g_Player.GetMoney(), 80000);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 80000);
  EXPECT_EQ(g_LevelStats.Get(kCountHousesSold), 1);
  EXPECT_EQ(house.Property.Owner, kOwnerCity);
  EXPECT_EQ(house.ResaleCountdown, 120000);
  EXPECT_EQ(house.TimeUnsold, 0);
  EXPECT_TRUE(g_CityMap.IsBackgroundRedrawPending());
  EXPECT_TRUE(Recorded("SoldPopup 0"));
  EXPECT_FALSE(house.Sell(80000, kOwnerCity));  // no longer the player's

  house.Property.Rundown = true;
  // When the player takes back a rundown house it goes into the rundown state, and its countdown
  // is cleared.
  house.ChangeOwner(kOwnerPlayer);
  EXPECT_EQ(house.State, kPlotRundown);
  EXPECT_EQ(house.ResaleCountdown, 0);

  EXPECT_TRUE(house.ListForSale());
  EXPECT_EQ(house.State, kPlotForSale);
  // Unlisting returns to the rundown state while Property.Rundown is set, and to normal once it's
  // cleared.
  EXPECT_TRUE(house.UnlistForSale());
  EXPECT_EQ(house.State, kPlotRundown);
  house.Property.Rundown = false;
  house.ListForSale();
  EXPECT_TRUE(house.UnlistForSale());
  EXPECT_EQ(house.State, kPlotNormal);
  EXPECT_TRUE(Recorded("Cue GAME_HOUSE_FORSALEUNLIST"));
  house.ChangeOwner(kOwnerCity);
  // A city-owned house can be neither listed nor unlisted.
  EXPECT_FALSE(house.ListForSale());
  EXPECT_FALSE(house.UnlistForSale());
}

TEST_F(PlotActionsTest, TaxesAndPermits) {
  CPlot& house = Add(kModelBungalow, kOwnerPlayer, kPlotTaxesDue);
  GiveResources(4999, 0, 0);
  EXPECT_FALSE(house.PayTaxes());  // 10% of 50000 is 5000
  EXPECT_EQ(house.State, kPlotTaxesDue);
  g_Player.AddMoney(1001, false);
  // 6000 pays the 5000 tax and leaves 1000.
  ASSERT_TRUE(house.PayTaxes());
  EXPECT_EQ(g_Player.GetMoney(), 1000);
  EXPECT_EQ(house.State, kPlotNormal);
  EXPECT_TRUE(Recorded("Cue GAME_HOUSE_TAXESPAID"));
  CPlot& nothing = Add(kModelNone, kOwnerPlayer, kPlotTaxesDue);
  EXPECT_TRUE(nothing.PayTaxes());  // no taxes: nothing done
  EXPECT_EQ(nothing.State, kPlotTaxesDue);

  Add(9, kOwnerPlayer);  // a Sawmill
  // GiveResources replaces the 1000 left after the taxes with 1999, one short of the 2000 permit.
  GiveResources(1999, 0, 0);
  EXPECT_FALSE(house.BuyPermit());
  g_Player.AddMoney(1, false);
  // 2000 pays the permit exactly, marks the property and counts the permit.
  ASSERT_TRUE(house.BuyPermit());
  EXPECT_TRUE(house.Property.PermitBought);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_EQ(g_LevelStats.Get(kCountPermits), 1);
  EXPECT_TRUE(Recorded("Cue GAME_HOUSE_BUYPERMIT"));
  g_Player.AddMoney(5000, false);
  EXPECT_FALSE(house.BuyPermit());  // once
}

// --- Menus, income figures, trucks and sounds ---------------------------------------------------------

TEST_F(PlotActionsTest, OpenPlotBarMenuFitsStateCategoryAndJob) {
  struct Row {
    int model;
    int state;
    int job;
    int menu;
  };
  // State 7 opens the offer menu and state 8 the tax menu for a house or a hotel, and states 20,
  // 22 and 24 the respond menu. A job usually opens the job-in-progress menu, but job 5 on model 7
  // keeps the building menu and job 9 on model 27 keeps the shop menu, while job 4 on model 7 does
  // not.
  const Row rows[] = {
      {0, 0, 0, kBarMenuPlot},        {0, 7, 0, kBarMenuOffer},         {0, 0, 3, kBarMenuJobInProgress},
      {1, 0, 0, kBarMenuHouse},       {1, 7, 0, kBarMenuOffer},         {1, 8, 0, kBarMenuTax},
      {1, 20, 0, kBarMenuRespond},    {1, 22, 0, kBarMenuRespond},      {1, 24, 0, kBarMenuRespond},
      {37, 0, 0, kBarMenuHotel},      {37, 8, 0, kBarMenuTax},          {1, 0, 7, kBarMenuJobInProgress},
      {7, 0, 0, kBarMenuBuilding},    {7, 0, 5, kBarMenuBuilding},      {7, 0, 4, kBarMenuJobInProgress},
      {27, 0, 9, kBarMenuShop},       {27, 16, 11, kBarMenuJobInProgress}, {23, 14, 0, kBarMenuPark},
      {31, 0, 0, kBarMenuService},    {1, 3, 0, kBarMenuHouse},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.model) + " state " + std::to_string(row.state) + " job " +
                 std::to_string(row.job));
    g_PlotActionLog = CPlotActionLog();
    // A bare plot that isn't on the map is enough, since the menu is chosen from the plot's own
    // model, state and job.
    CPlot plot;
    plot.Index = 0;
    plot.Property.Init(0, row.model, kOwnerPlayer);
    plot.State = row.state;
    plot.Job.Kind = row.job;
    EXPECT_EQ(OpenPlotBarMenu(&plot, true), row.menu);
    // Each call logs exactly one BarMenu request for the chosen menu, deferred as the true
    // argument asks.
    EXPECT_EQ(g_PlotActionLog.calls, (Calls{"BarMenu " + std::to_string(row.menu) + " deferred 1"}));
  }
  // A null plot opens nothing and returns 0.
  EXPECT_EQ(OpenPlotBarMenu(nullptr, false), 0);
}

TEST_F(PlotActionsTest, PlotEarningsWithPendingAppeal) {
  struct Row {
    const char* name;
    int targetModel;
    int targetJob;
    int targetArgument;
    int neighbourModel;
    int neighbourJob;
    int neighbourArgument;
    int earnings;
  };
  // Pending work counts as if done: a house beside a model 26 park under construction earns 900
  // instead of 750, and so does one beside a bank coming down. Painting adds 25 and an upgrade
  // makes 900. A demolition earns 0 and a bank's income job nothing.
  const Row rows[] = {
      {"plain", 1, 0, 0, 0, 0, 0, 750},
      {"next to a park being built", 1, 0, 0, 0, kJobConstruct, 26, 900},
      {"next to a bank coming down", 1, 0, 0, 7, kJobDemolish, 0, 900},
      {"next to a shop getting help", 1, 0, 0, 27, kJobAssignWorker, 0, 775},
      {"painting", 1, kJobPaint, 2, 0, 0, 0, 775},
      {"landscaping beside a park being built", 1, kJobLandscape, 0, 0, kJobConstruct, 26, 925},
      {"upgrading", 1, kJobUpgrade, 0, 0, 0, 0, 900},
      {"building a Farmhouse", 0, kJobConstruct, 2, 0, 0, 0, 1500},
      {"building next to a park being built", 0, kJobConstruct, 2, 0, kJobConstruct, 26, 1800},
      {"demolishing", 1, kJobDemolish, 0, 0, 0, 0, 0},
      {"restoring", 1, kJobRestore, 0, 0, 0, 0, 750},
      {"a bank", 7, kJobBuildingIncome, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clean();
    CPlot& target = AddAt(300, 300, row.targetModel, kOwnerPlayer);
    target.Job.Kind = row.targetJob;
    target.Job.Argument = row.targetArgument;
    // The neighbour sits 120 to the right, close enough for appeal to reach, where Add's 250
    // spacing keeps plots apart.
    CPlot& neighbour = AddAt(420, 300, row.neighbourModel, kOwnerPlayer);
    neighbour.Job.Kind = row.neighbourJob;
    neighbour.Job.Argument = row.neighbourArgument;
    EXPECT_EQ(g_CityMap.GetPlotEarnings(&target), row.earnings);
  }
}

TEST_F(PlotActionsTest, TrainBonusPaydayAndProjectedIncome) {
  Add(kModelBungalow, kOwnerPlayer);                   // 750 rent
  Add(2, kOwnerPlayer, kPlotForSale);                  // 1500 earnings, no payday rent while listed
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 750);
  EXPECT_EQ(g_CityMap.GetProjectedIncome(), 2250);
  Add(kModelTrainStation, kOwnerPlayer);
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 750 + 225);  // the sum / 10
  EXPECT_EQ(g_CityMap.GetProjectedIncome(), 2250 + 225);
  Add(37, kOwnerPlayer);                               // an Inn: 3500, and the bonus becomes / 5
  // With the model 37 plot the owned sum is 750 + 1500 + 3500 = 5750, and a fifth of it is 1150.
  // The payday adds that to 750 + 3500, since the listed model 2 plot pays no rent.
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 750 + 3500 + 1150);
  EXPECT_EQ(g_CityMap.GetProjectedIncome(), 5750 + 1150);
  Add(3, kOwnerCity);  // the city's houses count for nothing
  // 750 + 3500 + 1150 = 5400, unchanged by the city's Townhome.
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 5400);
}

TEST_F(PlotActionsTest, TrucksLeaveAndTheWorkersArriveThroughTheInterimPath) {
  // The gap between trucks shrinks with their count: 400 for 0 or 1, 334 for 4, and 200 from 10
  // up.
  EXPECT_EQ(GetTruckIntervalMs(0), 400);
  EXPECT_EQ(GetTruckIntervalMs(1), 400);
  EXPECT_EQ(GetTruckIntervalMs(4), 334);
  EXPECT_EQ(GetTruckIntervalMs(10), 200);
  EXPECT_EQ(GetTruckIntervalMs(12), 200);

  GiveResources(100000, 1000, 10);
  CPlot& house = Add(3, kOwnerPlayer, kPlotDamaged);  // a Townhome: 2 workers
  house.Property.DamageCategory = kDamagePest;
  // The clock starts at 1000 so the arrival can be read off: at 1249 the workers have not arrived,
  // and at 1250, 250 after the start, both trucks have.
  g_nGameClock = 1000;
  ASSERT_TRUE(house.StartRepair());
  EXPECT_EQ(house.State, kPlotRepairing);
  EXPECT_EQ(house.Job.Argument, kDamagePest);
  // Two trucks leave for the Townhome's 2 workers, 378 apart, and the drive cue plays.
  EXPECT_EQ(g_PlotActionLog.calls, (Calls{"Trucks 0 count 2 interval 378", "Cue GAME_JOBDRIVESTART"}));
  g_nGameClock = 1249;
  house.UpdateJob();
  EXPECT_FALSE(house.Job.Running);
  // No repair sound plays until the workers arrive, and -1 means none.
  EXPECT_EQ(GetJobSoundLevel(kJobRepair), -1);
  g_nGameClock = 1250;
  house.UpdateJob();
  EXPECT_TRUE(house.Job.Running);
  EXPECT_EQ(house.Job.TrucksArrived, 2);
  EXPECT_TRUE(Recorded("Cue GAME_HOUSE_JOBSTART"));
  EXPECT_EQ(GetJobSoundLevel(kJobRepair), 100);

  // A utility crew on a city house sends one truck at the 400 interval, and it too arrives 250
  // later.
  CPlot& flooded = Add(kModelBungalow, kOwnerCity, kPlotOutage);
  ASSERT_TRUE(flooded.StartUtilityResponse());
  EXPECT_TRUE(Recorded("Trucks 1 count 1 interval 400"));
  EXPECT_TRUE(Recorded("Cue GAME_JOBUTILITYCODRIVESTART"));
  g_nGameClock += 250;
  flooded.UpdateJob();
  EXPECT_EQ(flooded.Job.TrucksArrived, 1);
}

TEST_F(PlotActionsTest, JobSoundsAreSharedPerKind) {
  GiveResources(100000, 1000, 10);
  CPlot& a = Add(kModelBungalow, kOwnerPlayer);
  CPlot& b = Add(kModelBungalow, kOwnerPlayer);
  // Two plots paint at once, so the paint sound is shared between them.
  ASSERT_TRUE(a.StartPaint(1));
  ASSERT_TRUE(b.StartPaint(2));
  a.OnWorkersArrived();
  b.OnWorkersArrived();
  EXPECT_EQ(GetJobSoundLevel(kJobPaint), 100);
  b.SetJobSoundLevel(40);  // the last call wins
  EXPECT_EQ(GetJobSoundLevel(kJobPaint), 40);
  a.FinishJob();
  EXPECT_EQ(GetJobSoundLevel(kJobPaint), 40);  // b still paints
  // The paint sound stops, back to -1, only when the last painting plot finishes.
  b.FinishJob();
  EXPECT_EQ(GetJobSoundLevel(kJobPaint), -1);
  CPlot& park = Add(23, kOwnerPlayer, kPlotParkDirty);
  ASSERT_TRUE(park.StartParkCleaning());
  park.OnWorkersArrived();
  EXPECT_EQ(GetJobSoundLevel(kJobParkCleaning), -1);  // no loop for cleaning
}

// --- Finish rules ------------------------------------------------------------------------------------

TEST_F(PlotActionsTest, FinishRulesByKind) {
  struct Row {
    const char* name;
    std::function<CPlot&()> setup;
    std::function<void(CPlot&)> check;
  };
  // Starts a 1000 ms job with 1 worker, marks it running as though the workers had arrived, and
  // sets the plot's state, so FinishJob can be called at once.
  auto job = [](CPlot& p, int kind, int argument, int state) -> CPlot& {
    p.Job.Start(p.Index, kind, argument, 1000, 1, false);
    p.Job.Running = true;
    p.State = state;
    return p;
  };
  const Row rows[] = {
      {"repair",
       [&]() -> CPlot& {
         CPlot& p = Add(kModelBungalow, kOwnerPlayer);
         p.Property.DamageCategory = 2;
         p.Property.DamageLevel = 2;
         return job(p, kJobRepair, 2, kPlotRepairing);
       },
       [](CPlot& p) {
         // A finished repair clears both the damage category and the level.
         EXPECT_EQ(p.Property.DamageCategory, 0);
         EXPECT_EQ(p.Property.DamageLevel, 0);
         EXPECT_EQ(g_LevelStats.Get(kCountRepairs), 1);
         EXPECT_TRUE(Recorded("Cue GAME_HOUSE_DOORBELL"));
       }},
      {"upgrade",
       [&]() -> CPlot& {
         CPlot& p = Add(kModelBungalow, kOwnerPlayer);
         p.Property.Inspected = true;
         return job(p, kJobUpgrade, 0, kPlotUpgrading);
       },
       [](CPlot& p) {
         // An upgrade uses up the inspection, so Inspected is false again.
         EXPECT_EQ(p.Property.GetUpgradeCount(), 1);
         EXPECT_FALSE(p.Property.Inspected);
         EXPECT_EQ(g_GameStats.Get(kCountUpgrades), 1);
         EXPECT_TRUE(Recorded("UpgradeStars 0"));
         EXPECT_TRUE(Recorded("Say FirstUpgrade_1"));
         // AllHouseUpgrades is indexed by the upgrade count minus one: the first upgrade sets [0]
         // and says FirstUpgrade_1.
         EXPECT_TRUE(g_CurrentUser.AllHouseUpgrades[0]);
       }},
      {"construct a Bungalow",
       [&]() -> CPlot& { return job(Add(kModelEmptyLot, kOwnerPlayer), kJobConstruct, 1, kPlotConstructing); },
       [](CPlot& p) {
         EXPECT_EQ(p.Property.Model, kModelBungalow);
         EXPECT_EQ(p.Property.Owner, kOwnerPlayer);
         EXPECT_EQ(g_LevelStats.Get(kCountConstructions), 1);
         EXPECT_EQ(g_GameStats.GetConstructionsOfModel(1), 1);
         // The first construction of model 1 logs fireworks for plot 0 with built-before 0 and
         // says the first-time topic.
         EXPECT_EQ(g_CurrentUser.AllLevelConstructions[kCategoryHouse], 1);
         EXPECT_TRUE(Recorded("Fireworks 0 built-before 0"));
         EXPECT_TRUE(Recorded("Say FirstTimeHouse_1"));
         EXPECT_TRUE(Recorded("Cue GAME_HOUSE_DOORBELL"));
       }},
      {"construct a Workshop (career: no topic)",
       [&]() -> CPlot& { return job(Add(kModelEmptyLot, kOwnerPlayer), kJobConstruct, 8, kPlotConstructing); },
       [](CPlot& p) {
         EXPECT_EQ(p.Property.Model, 8);
         // Model 8 counts as a building in the profile; in career mode no first-time topic is said
         // for it.
         EXPECT_TRUE(g_CurrentUser.AllHouseConstructs[8]);
         EXPECT_EQ(g_CurrentUser.AllLevelConstructions[kCategoryBuilding], 1);
         EXPECT_FALSE(Recorded("Say FirstTimeHouse_8"));
         EXPECT_TRUE(Recorded("Cue GAME_HOUSE_ELEVATOR"));
       }},
      {"construct an Inn",
       [&]() -> CPlot& { return job(Add(kModelEmptyLot, kOwnerPlayer), kJobConstruct, 37, kPlotConstructing); },
       [](CPlot&) {
         EXPECT_NE(g_Player.GetFlags() & CPlayer::kFlagHotelBuilt, 0u);
         EXPECT_TRUE(Recorded("Fireworks 0 built-before 1"));  // 32 and above
         EXPECT_TRUE(Recorded("Cue GAME_HOUSE_ELEVATOR"));
       }},
      {"construct a Bank",
       [&]() -> CPlot& { return job(Add(kModelEmptyLot, kOwnerPlayer), kJobConstruct, 7, kPlotConstructing); },
       [](CPlot& p) {
         // Finishing a model 7 construction starts its 30000 ms income cycle, already running.
         EXPECT_EQ(p.Job.Kind, kJobBuildingIncome);
         EXPECT_TRUE(p.Job.Running);
         EXPECT_EQ(p.Job.Duration, 30000);
       }},
      {"construct a Cafe",
       [&]() -> CPlot& { return job(Add(kModelEmptyLot, kOwnerPlayer), kJobConstruct, 30, kPlotConstructing); },
       [](CPlot& p) { EXPECT_EQ(p.Job.Kind, kJobShopIncome); }},
      {"demolish",
       [&]() -> CPlot& { return job(Add(kModelBungalow, kOwnerPlayer), kJobDemolish, 0, kPlotDemolishing); },
       [](CPlot& p) {
         EXPECT_EQ(p.Property.Model, kModelEmptyLot);
         EXPECT_EQ(p.Property.Owner, kOwnerPlayer);
         // A demolition returns 25 materials, and 75 when a model 19 plot is on the map.
         EXPECT_EQ(g_Player.GetMaterials(), 25);
         EXPECT_EQ(g_LevelStats.Get(kCountDemolitions), 1);
         EXPECT_TRUE(Recorded("Cue GAME_HOUSE_REVERSE"));
       }},
      {"demolish with a Recycling Center",
       [&]() -> CPlot& {
         Add(19, kOwnerPlayer);
         return job(Add(kModelBungalow, kOwnerPlayer), kJobDemolish, 0, kPlotDemolishing);
       },
       [](CPlot&) { EXPECT_EQ(g_Player.GetMaterials(), 75); }},
      {"Cost-Mart",
       [&]() -> CPlot& {
         Add(kModelBungalow, kOwnerCity);
         Add(2, kOwnerPlayer);
         Add(3, kOwnerCity);
         return job(Add(18, kOwnerPlayer), kJobBuildingIncome, 0, kPlotNormal);
       },
       [](CPlot& p) {
         // The model 18 plot pays 3000 money and 500 materials, counted as level earnings.
         EXPECT_EQ(g_Player.GetMoney(), 3000);
         EXPECT_EQ(g_Player.GetMaterials(), 500);
         EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 3000);
         EXPECT_EQ(p.Job.Kind, kJobBuildingIncome);
         // The popup names plot 3, the model 18 plot added fourth.
         EXPECT_TRUE(Recorded("CollectPopup 3"));
       }},
      {"train station",
       [&]() -> CPlot& { return job(Add(kModelTrainStation, kOwnerPlayer), kJobBuildingIncome, 0, kPlotNormal); },
       [](CPlot&) { EXPECT_EQ(g_Player.GetMoney(), 2000); }},
      {"shop",
       [&]() -> CPlot& {
         Add(kModelBungalow, kOwnerCity);
         Add(kModelBungalow, kOwnerPlayer);
         return job(Add(27, kOwnerPlayer), kJobShopIncome, 0, kPlotNormal);
       },
       [](CPlot& p) {
         EXPECT_EQ(g_Player.GetMoney(), 3000);
         EXPECT_EQ(p.Job.Kind, kJobShopIncome);
       }},
      {"shop with a Business Center and no houses",
       [&]() -> CPlot& {
         Add(kModelBusinessCenter, kOwnerPlayer);
         return job(Add(27, kOwnerPlayer), kJobShopIncome, 0, kPlotNormal);
       },
       [](CPlot&) { EXPECT_EQ(g_Player.GetMoney(), 3000); }},
      {"shop income at least 1000",
       [&]() -> CPlot& { return job(Add(kModelNone, kOwnerPlayer), kJobShopIncome, 0, kPlotNormal); },
       [](CPlot&) { EXPECT_EQ(g_Player.GetMoney(), 1000); }},
      {"inspect",
       [&]() -> CPlot& { return job(Add(kModelBungalow, kOwnerPlayer), kJobInspect, 0, kPlotInspecting); },
       [](CPlot& p) {
         EXPECT_TRUE(p.Property.Inspected);
         EXPECT_EQ(g_LevelStats.Get(kCountInspections), 1);
       }},
      {"paint",
       [&]() -> CPlot& { return job(Add(kModelBungalow, kOwnerPlayer), kJobPaint, 3, kPlotPainting); },
       [](CPlot& p) {
         // Painting sets the colour and raises the appeal to 5.
         EXPECT_EQ(p.Property.PaintColor, 3);
         EXPECT_EQ(p.Property.Appeal, 5);
         EXPECT_EQ(g_LevelStats.Get(kCountPaints), 1);
         EXPECT_TRUE(Recorded("PaintSparkles 0 colour 3"));
       }},
      {"landscape",
       [&]() -> CPlot& { return job(Add(kModelBungalow, kOwnerPlayer), kJobLandscape, 0, kPlotLandscaping); },
       [](CPlot& p) {
         EXPECT_TRUE(p.Property.Landscaped);
         EXPECT_EQ(g_LevelStats.Get(kCountLandscapings), 1);
         EXPECT_TRUE(Recorded("LandscapeFlowers 0"));
       }},
      {"park cleaning",
       [&]() -> CPlot& { return job(Add(23, kOwnerPlayer), kJobParkCleaning, 0, kPlotParkCleaning); },
       [](CPlot&) { EXPECT_EQ(g_LevelStats.Get(kCountParkCleanings), 1); }},
      {"worker assigned",
       [&]() -> CPlot& {
         g_Player.AddWorkers(3);
         CPlot& p = Add(28, kOwnerPlayer);
         p.Property.HeldJobElapsed = 12345;
         return job(p, kJobAssignWorker, 0, kPlotWorkerAssigned);
       },
       [](CPlot& p) {
         // Assigning takes one of the player's workers and hands the shop back to its income job.
         EXPECT_EQ(g_Player.GetWorkers(), 2);
         EXPECT_EQ(g_LevelStats.Get(kCountWorkerAssignments), 1);
         EXPECT_EQ(p.Job.Kind, kJobShopIncome);
         // The income job resumes from the HeldJobElapsed saved on the property.
         EXPECT_EQ(p.Job.Elapsed, 12345);
       }},
      {"restore",
       [&]() -> CPlot& {
         CPlot& p = Add(kModelBungalow, kOwnerPlayer);
         p.Property.Rundown = true;
         return job(p, kJobRestore, 0, kPlotRestoring);
       },
       [](CPlot& p) {
         EXPECT_FALSE(p.Property.Rundown);
         EXPECT_EQ(g_LevelStats.Get(kCountRestorations), 1);
       }},
      {"medics", [&]() -> CPlot& { return job(Add(kModelBungalow, kOwnerCity), kJobMedics, 0, kPlotMedics); },
       [](CPlot&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clean();
    // Each row starts from no resources and cleared counters, so the check sees only what
    // FinishJob added.
    GiveResources(0, 0, 0);
    g_GameStats = CPlayStats();
    g_LevelStats = CPlayStats();
    CPlot& plot = row.setup();
    plot.FinishJob();
    EXPECT_EQ(plot.State, kPlotNormal);
    // An income job stays on its plot after finishing, so only the other kinds must end idle.
    if (!IsIncomeJob(plot.Job.Kind)) { EXPECT_FALSE(plot.Job.IsActive()); }
    row.check(plot);
  }
}

TEST_F(PlotActionsTest, BankInterestByBanksOwned) {
  struct Row {
    int banks;
    int money;
    bool donated;
    int interest;
  };
  // One bank pays 10% of the money; more banks pay 6%, 4% and 3%, then 2% for 5 to 10 banks and 1%
  // at 11. A donated bank doubles it. With no money one bank pays 50, and 3 donated banks on 1234
  // pay 100.
  const Row rows[] = {{1, 100000, false, 10000}, {2, 100000, false, 6000}, {3, 100000, false, 4000},
                      {4, 100000, false, 3000},  {5, 100000, false, 2000}, {10, 100000, false, 2000},
                      {11, 100000, false, 1000}, {1, 100000, true, 20000}, {1, 0, false, 50},
                      {3, 1234, true, 100}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.banks) + " banks");
    Clean();
    GiveResources(row.money, 0, 0);
    for (int i = 0; i < row.banks; ++i) Add(7, kOwnerPlayer);
    // Plot 0, the first bank added, runs the cycle, while the others only count.
    CPlot& bank = *g_CityMap.GetPlot(0);
    bank.Property.Donated = row.donated;
    ASSERT_TRUE(bank.StartIncomeCycle());
    bank.FinishJob();
    EXPECT_EQ(g_Player.GetMoney(), row.money + row.interest);
    EXPECT_EQ(bank.Job.Kind, kJobBuildingIncome);
  }
}

TEST_F(PlotActionsTest, FirstTimeTopicsOncePerProfileAndNeverWithTipsOn) {
  GiveResources(1000000, 10000, 20);
  CPlot& a = Add(kModelEmptyLot, kOwnerPlayer);
  CPlot& b = Add(kModelEmptyLot, kOwnerPlayer);
  for (CPlot* p : {&a, &b}) {
    ASSERT_TRUE(p->StartConstruction(kModelBungalow));
    RunJob(*p);
  }
  // Two Bungalows are built, yet the topic is said once; the second build's fireworks, on plot 1,
  // show built-before 1.
  EXPECT_EQ(std::count(g_PlotActionLog.calls.begin(), g_PlotActionLog.calls.end(), "Say FirstTimeHouse_1"), 1);
  EXPECT_TRUE(Recorded("Fireworks 1 built-before 1"));
  for (CPlot* p : {&a, &b}) {
    ASSERT_TRUE(p->StartUpgrade());
    RunJob(*p);
  }
  // Two first upgrades, but the profile keeps the flag after the first, so the topic is said once.
  EXPECT_EQ(std::count(g_PlotActionLog.calls.begin(), g_PlotActionLog.calls.end(), "Say FirstUpgrade_1"), 1);

  // With the tips on the flag is kept but nothing is said.
  g_TipMgr.SetTipsOn(true);
  g_PlotActionLog = CPlotActionLog();
  ASSERT_TRUE(a.StartUpgrade());
  RunJob(a);
  // The second upgrade of plot a sets [1], but says nothing.
  EXPECT_TRUE(g_CurrentUser.AllHouseUpgrades[1]);
  EXPECT_FALSE(Recorded("Say FirstUpgrade_2"));
}

// --- A scripted round ----------------------------------------------------------------------------------

TEST_F(PlotActionsTest, BuyBuildUpgradePaintAndSell) {
  g_Player.StartLevel(200000, 500, 3);
  g_GameStats = CPlayStats();
  g_LevelStats = CPlayStats();
  CPlot& lot = Add(kModelEmptyLot, kOwnerCity, kPlotForSale);

  ASSERT_TRUE(lot.BuyAtAskingPrice());
  // The empty lot's asking price is 25000.
  EXPECT_EQ(g_Player.GetMoney(), 175000);
  ASSERT_TRUE(lot.StartConstruction(kModelBungalow));
  EXPECT_EQ(lot.State, kPlotConstructing);
  RunJob(lot);
  EXPECT_EQ(lot.Property.Model, kModelBungalow);
  ASSERT_TRUE(lot.StartUpgrade());
  RunJob(lot);
  EXPECT_EQ(lot.Property.GetUpgradeCount(), 1);
  ASSERT_TRUE(lot.StartPaint(2));
  RunJob(lot);
  EXPECT_EQ(lot.Property.PaintColor, 2);
  EXPECT_EQ(lot.State, kPlotNormal);
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 900 * 105 / 100 / 25 * 25);  // 945 cut to 925
  const int value = lot.Property.GetValue(0);
  EXPECT_EQ(value, 57750);  // 55000 at 105%
  ASSERT_TRUE(lot.Sell(value, kOwnerCity));

  // 200000 - 25000 + 57750 = 232750: only the lot cost money, and the building work used
  // materials.
  EXPECT_EQ(g_Player.GetMoney(), 232750);
  EXPECT_EQ(g_Player.GetMaterials(), 400);  // 75 + 15 + 10 used
  // Jobs don't use up workers, so the count stays at the 3 StartLevel gave; only the free workers
  // change while a job holds them.
  EXPECT_EQ(g_Player.GetWorkers(), 3);
  for (const CPlayStats* stats : {&g_GameStats, &g_LevelStats}) {
    EXPECT_EQ(stats->Get(kCountHousesBought), 1);
    EXPECT_EQ(stats->Get(kCountConstructions), 1);
    EXPECT_EQ(stats->Get(kCountUpgrades), 1);
    EXPECT_EQ(stats->Get(kCountPaints), 1);
    EXPECT_EQ(stats->Get(kCountHousesSold), 1);
    EXPECT_EQ(stats->Get(kCountMaterialsUsed), 100);
    // The money spent is just the lot's 25000, and the money earned just the sale, because
    // StartLevel's counts were cleared before the round began.
    EXPECT_EQ(stats->Get(kCountMoneySpent), 25000);
    EXPECT_EQ(stats->Get(kCountMoneyEarned), 57750);
    EXPECT_EQ(stats->GetLevelEarnings(), 57750);
    EXPECT_EQ(stats->GetPurchasesOfModel(0), 1);
    EXPECT_EQ(stats->GetConstructionsOfModel(1), 1);
  }
  EXPECT_EQ(lot.Property.Owner, kOwnerCity);
  // A sale to the city sets the same 120000 resale countdown as in
  // SellingChangingOwnersAndListing.
  EXPECT_EQ(lot.ResaleCountdown, 120000);
  EXPECT_EQ(g_CurrentUser.AllLevelConstructions[kCategoryHouse], 1);
}

}  // namespace
