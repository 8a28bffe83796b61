// The house sprites and plot effects on a headless scene with the fake game clock: which sprites a plot
// carries, what they show over time, the worker trucks, the launchers, the level-end earnings and the
// house image manager's saved theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/SpriteAnimations.h"
#include "game/app/GenericLogics.h"
#include "game/app/SpriteRoutines.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseSprites.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "CityMapFixture.h"
#include "PlotActionLogFixture.h"
#include "game/play/PlotLogics.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/SpriteNum.h"
#include "platform/WinRand.h"

namespace {

// Game clock value that every test starts from. The launch-order check reads each firework's start
// time as an offset from g_nGameClock, so only differences from this value matter.
constexpr DWORD kStart = 100000;

// The sprite list, the scene and the helpers MakeSet, UpdateAfter, AddAni, CountSpritesById and
// RemoveSpritesById all come from GameStateFixture. Each test works on one headless sprite list
// whose clock it steps by hand.
class HouseSpritesTest : public GameStateFixture {
protected:
  void SetUp() override {
    // The base fixture must set up first, because the sprite logics are registered on its scene
    // and the globals below sit on top of its state.
    GameStateFixture::SetUp();
    RegisterSpriteLogics(&scene);
    // Level 5 and play state 2 are the baseline that the counting tests expect, for example 20
    // fireworks. Tests that change them set them back before going on.
    g_nGameMode = 0;
    g_nCurrentLevel = 5;
    g_LevelMgr.SetLevelNumber(5);
    g_CityMap.ClearPlots();
    g_HouseImageMgr.Init();
    g_Player.Reset();
    g_PlotActionLog = CPlotActionLog();
    g_nPlayStateValue = 2;
    g_nGameClock = kStart;
    // Every marker, explosion and truck set gets five frames, which covers the prime marker's 1..5
    // cycle that is checked further down.
    for (const char* set : {"GAME_HOUSES_ICONS_PRIME", "GAME_HOUSES_ICONS_INSPECTED", "GAME_HOUSES_ICONS_DONATE",
                            "GAME_HOUSES_ICONS_LIGHTNING", "GAME_HOUSES_ICONS_APPEAL_POS", "GAME_HOUSES_EXPLO",
                            "GAME_HOUSES_ICONS_DRIVE"})
      MakeSet(set, {1, 2, 3, 4, 5});
    std::initializer_list<int> twenty = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // These three sets need twenty frames because the state icon climbs to frame 12 and its
    // reminder animation reaches frame 20.
    for (const char* set : {"GAME_HOUSES_ICONS_DAMAGED", "GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_SOLD"})
      MakeSet(set, twenty);
    // The repair meter is made 40 wide. The job bar test expects its clip to span exactly those 40
    // pixels, starting at the bar's x minus 20.
    MakeSet("GAME_HOUSES_METERS_REPAIR", {1, 2}, 40, 8);
    // The number sets have thirteen frames, 0 to 12, so the digit frames and CSpriteNum::kFrameP
    // all exist.
    for (const char* set : {"GAME_NUMBERS_GOLD", "GAME_NUMBERS_BLUE", "GAME_NUMBERS_RED", "GAME_EARNINGS_NUMBERS"})
      MakeSet(set, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  }
  void TearDown() override {
    // Plots are cleared before the purge, so the purge also drops the house sprites the plots had
    // listed, before the base fixture tears the list down.
    g_CityMap.ClearPlots();
    list.PurgeRemoved();
    g_HouseImageMgr.Term();
    g_Player.Reset();
    GameStateFixture::TearDown();
  }
  // A player plot of the model at (x, 300) with one path point beside it and its house sprites.
  CPlot& Add(int model, int x = 300) {
    // Adding can fail. EXPECT is used here because gtest's ASSERT macros only compile in functions
    // that return void, and this one returns a reference.
    CPlot* plot = g_CityMap.AddPlot(x, 300, 0);
    EXPECT_NE(plot, nullptr);
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, kOwnerPlayer, false, false));
    // The path point lies 40 pixels below the anchor at y 300. The trucks use it when a job
    // starts.
    plot->AddPathPoint(x, 340);
    EXPECT_TRUE(plot->Sprites.Init(plot->Index));
    return *plot;
  }
  // The game clock moves on by ms, then one sprite-list pass.
  void Step(DWORD ms) {
    // The clock moves first, so the logics in this pass already see the new time.
    g_nGameClock += ms;
    UpdateAfter(ms);
  }
  // Steps of 25 ms until ms have passed.
  void Run(DWORD ms) {
    // This rounds up to whole 25 ms steps. Run(100) takes four steps, and Run(10) still takes one
    // step of 25 ms.
    for (DWORD t = 0; t < ms; t += 25) Step(25);
  }
  // Looks up the row whose id matches in the shared kRows table, then finds that row's serial on
  // this plot. An id with no row gives nullptr.
  CZekSprite* SpriteOf(const CPlot& plot, int32_t id) {
    for (int row = 0; row < CHouseSprites::kSpriteCount; ++row)
      if (CHouseSprites::kRows[row].id == id) return list.FindSpriteBySerial(plot.Sprites.Serials[row]);
    return nullptr;
  }
  // A missing sprite counts as not shown, so a test can check a sprite that has already been
  // deleted.
  static bool Shown(const CZekSprite* s) { return s != nullptr && (s->m_drawFlags & kDrawHidden) == 0; }
  static int Count(const std::string& prefix) {
    int n = 0;
    // rfind with position 0 only matches at the start, so this counts the log entries that begin
    // with the prefix.
    for (const std::string& call : g_PlotActionLog.calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(HouseSpritesTest, EveryPlotCarriesItsOwnNineteenSprites) {
  CHouseSprites none;
  // A negative plot index is refused before any sprite is made, which is why the list stays empty.
  EXPECT_FALSE(none.Init(-1));
  EXPECT_EQ(list.CountListed(), 0);

  CPlot& a = Add(1, 200);
  CPlot& b = Add(1, 500);
  ASSERT_EQ(list.CountListed(), 2 * CHouseSprites::kSpriteCount);
  // The expected id and depth for each row, in the plot's row order. The static_assert keeps this
  // table the same length as kSpriteCount.
  const struct {
    int32_t id;
    int32_t depth;
  } rows[] = {{5502, 100}, {5503, 110}, {5501, 100}, {5504, 105}, {5507, 40},  {5508, 35},  {5510, 112},
              {5511, 105}, {5512, 105}, {5514, 105}, {5515, 105}, {5516, 104}, {5517, 10},  {5518, 12},
              {5519, 120}, {5520, 105}, {5521, 15},  {5522, 40},  {5523, 80}};
  static_assert(sizeof(rows) / sizeof(rows[0]) == CHouseSprites::kSpriteCount);
  for (int i = 0; i < CHouseSprites::kSpriteCount; ++i) {
    CZekSprite* s = list.FindSpriteBySerial(b.Sprites.Serials[i]);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->m_id, rows[i].id) << i;
    EXPECT_EQ(s->m_z, rows[i].depth) << i;
    EXPECT_EQ(b.Sprites.Ids[i], rows[i].id);
  }
  // Clearing one plot's sprites leaves the other's, which share their ids.
  a.Sprites.Reset();
  // The step lets the list drop the sprites that Reset took off before they are counted. Plot b's
  // sprites are still found by serial, even though their ids match plot a's.
  Step(25);
  EXPECT_EQ(list.CountListed(), CHouseSprites::kSpriteCount);
  for (uint32_t serial : b.Sprites.Serials) EXPECT_NE(list.FindSpriteBySerial(serial), nullptr);

  // The saved map makes them again; a damaged index is refused.
  std::vector<uint8_t> block(CCityMap::kSnapshotSize);
  // Saving both plots and loading them back rebuilds their house sprites. After one step, two more
  // sprites are listed, as the message below says.
  CSnapshotCursor out = CSnapshotCursor::ForWrite(block.data(), block.size());
  ASSERT_TRUE(g_CityMap.SaveSnapshot(out));
  CSnapshotCursor in = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(g_CityMap.Load(in));
  Step(25);
  EXPECT_EQ(list.CountListed(), 2 * CHouseSprites::kSpriteCount + 2) << "both plots, the selection and the hover";
  for (int i = 0; i < 2; ++i)
    for (uint32_t serial : g_CityMap.GetPlot(i)->Sprites.Serials) EXPECT_NE(list.FindSpriteBySerial(serial), nullptr);
  // Four bytes holding the plot index 99 are refused, and the load leaves PlotIndex at -1.
  int32_t bad = 99;
  CSnapshotCursor badIn = CSnapshotCursor::ForRead(reinterpret_cast<uint8_t*>(&bad), 4);
  CHouseSprites loaded;
  EXPECT_FALSE(loaded.Load(badIn));
  EXPECT_EQ(loaded.PlotIndex, -1);
}

TEST_F(HouseSpritesTest, MarkersFadeInAndOutAndMoveOffThePrimeMarker) {
  struct Row {
    int32_t id;
    void (*set)(CPlot&, bool);
  };
  // Each marker id is paired with the plot field that turns it on. The same timeline is then run
  // for all five markers.
  const Row rows[] = {
      {kHousePrimeId, [](CPlot& p, bool on) { p.Prime = on ? 1 : 0; }},
      {kHouseInspectedId, [](CPlot& p, bool on) { p.Property.Inspected = on; }},
      {kHouseDonateId, [](CPlot& p, bool on) { p.Property.Donated = on; }},
      {kHouseLightningId, [](CPlot& p, bool on) { p.Property.Lightning = on; }},
      {kHouseAppealId, [](CPlot& p, bool on) { p.Property.Appeal = on ? 10 : 0; }},
  };
  CPlot& plot = Add(1);
  for (const Row& r : rows) {
    CZekSprite* s = SpriteOf(plot, r.id);
    ASSERT_NE(s, nullptr);
    Step(25);
    EXPECT_FALSE(Shown(s)) << r.id;
    r.set(plot, true);
    // m_alpha falls towards 0 as a marker fades in, so 0 means fully drawn. About 100 ms after the
    // fade starts it is near 128, and about 225 ms after it reaches 0.
    Step(25);  // the fade starts
    Step(100);
    EXPECT_TRUE(Shown(s)) << r.id;
    EXPECT_NEAR(s->m_alpha, 128, 2) << r.id;
    Step(100);
    Step(25);
    EXPECT_EQ(s->m_alpha, 0) << r.id;
    r.set(plot, false);
    // Fading out is slower. It is still near 128 after 275 ms, and the marker is hidden after
    // about 550 ms.
    Step(25);
    Step(250);
    EXPECT_NEAR(s->m_alpha, 128, 2) << r.id;
    Step(250);
    Step(25);
    EXPECT_FALSE(Shown(s)) << r.id;
  }
  int dx = 0, dy = 0;
  // The prime marker sits at (-57, 55). The inspected marker changes its place when prime is on,
  // and never takes the prime marker's spot.
  GetMarkerOffset(kHousePrimeId, true, &dx, &dy);
  EXPECT_EQ(dx, -57);
  EXPECT_EQ(dy, 55);
  int px = 0, py = 0;
  GetMarkerOffset(kHouseInspectedId, false, &dx, &dy);
  GetMarkerOffset(kHouseInspectedId, true, &px, &py);
  EXPECT_NE(std::make_pair(dx, dy), std::make_pair(px, py));
  EXPECT_NE(std::make_pair(px, py), std::make_pair(-57, 55));
}

TEST_F(HouseSpritesTest, StateIconPopsUpRemindsAndFadesOnAChange) {
  CPlot& plot = Add(1);
  CZekSprite* s = SpriteOf(plot, kHouseStateId);
  Step(25);
  EXPECT_FALSE(Shown(s));
  plot.SetState(kPlotDamaged);
  // The pop-up starts on frame 1, is near frame 10 at 150 ms and stops on frame 12 after about 450
  // ms.
  Step(25);  // t = 0
  EXPECT_EQ(s->m_frameIndex, 1);
  Step(150);
  EXPECT_NEAR(s->m_frameIndex, 10, 1);
  Step(150);  // 300
  Step(125);  // 425
  Step(25);
  EXPECT_EQ(s->m_frameIndex, 12);
  // Play state 5 stops the icon's frame player. Switching back to 2 and to the normal state then
  // fades it, to about half after 150 ms, until it is hidden by about 300 ms.
  g_nPlayStateValue = 5;
  Step(25);
  EXPECT_NE(s->m_player.m_stopped, 0) << "frozen outside play";
  g_nPlayStateValue = 2;
  plot.SetState(kPlotNormal);
  Step(25);
  Step(125);
  EXPECT_NEAR(s->m_alpha, 128, 2);
  Step(150);
  EXPECT_FALSE(Shown(s));

  // States 9 and 17 share the mail reminder, and states 0 and 3 have none. The loop below compares
  // nullptr as an empty string, so an expected nullptr only matches nullptr or "".
  const struct {
    int state;
    const char* reminder;
  } reminders[] = {{1, "GAME_DAMAGEREMINDER"},      {7, "GAME_OFFERREMINDER"},       {8, "GAME_TAXREMINDER"},
                   {9, "GAME_MAILREMINDER"},        {17, "GAME_MAILREMINDER"},       {13, "GAME_HELPWANTEDREMINDER"},
                   {14, "GAME_PARKDIRTYREMINDER"},  {20, "GAME_SMOKEREMINDER"},      {22, "GAME_MEDICREMINDER"},
                   {24, "GAME_ROWDYREMINDER"},      {26, "GAME_ROYALTYCHECKREMINDER"}, {0, nullptr}, {3, nullptr}};
  for (const auto& r : reminders) {
    const char* got = GetPlotStateReminder(r.state);
    EXPECT_STREQ(got == nullptr ? "" : got, r.reminder == nullptr ? "" : r.reminder) << r.state;
  }
  // The for-sale icon colour comes from the two flags: both true gives gold, false then true gives
  // blue, and both false gives red. The normal state has no icon.
  EXPECT_STREQ(GetPlotStateIconName(kPlotForSale, true, true), "GAME_HOUSES_ICONS_FORSALE_GOLD");
  EXPECT_STREQ(GetPlotStateIconName(kPlotForSale, false, true), "GAME_HOUSES_ICONS_FORSALE_BLUE");
  EXPECT_STREQ(GetPlotStateIconName(kPlotForSale, false, false), "GAME_HOUSES_ICONS_FORSALE_RED");
  EXPECT_EQ(GetPlotStateIconName(kPlotNormal, false, false), nullptr);
}

TEST_F(HouseSpritesTest, JobMeterShowsAfterTheWorkersArriveAndItsBarFills) {
  // The meter's y for an anchor at 300, by model and casual mode. Model 1 sits 29 pixels above the
  // anchor.
  const struct {
    int model;
    bool casual;
    int y;
  } heights[] = {{0, false, 300 - 32}, {2, false, 300 - 25}, {6, false, 300 - 25},
                 {1, false, 300 - (84 - 55)}, {1, false, 300 - 29}, {6, false, 275}};
  for (const auto& h : heights) EXPECT_EQ(GetJobMeterY(300, h.model, h.casual), h.y) << h.model;
  // Near the top, the meter does not follow the usual offset. At anchor 40, model 0 would give 40
  // - 32 = 8, but 45 comes back instead, or 25 in casual mode.
  EXPECT_EQ(GetJobMeterY(40, 0, false), 45);
  EXPECT_EQ(GetJobMeterY(40, 0, true), 25);
  // Income jobs and the unknown type 99 have no meter set. The last block of this test checks that
  // such a job never shows the meter.
  EXPECT_EQ(GetJobMeterName(kJobBuildingIncome), nullptr);
  EXPECT_EQ(GetJobMeterName(kJobShopIncome), nullptr);
  EXPECT_EQ(GetJobMeterName(99), nullptr);

  CPlot& plot = Add(1);
  CZekSprite* meter = SpriteOf(plot, kHouseJobId);
  // A started repair is not running until its workers arrive. Here Running is set by hand in place
  // of the trucks, and the meter only shows after that.
  ASSERT_TRUE(plot.Job.Start(plot.Index, kJobRepair, 1, 1000, 1, false));
  Run(100);
  EXPECT_FALSE(Shown(meter)) << "workers still on the way";
  plot.Job.Running = true;
  Run(300);
  EXPECT_TRUE(Shown(meter));
  EXPECT_EQ(meter->m_alpha, 0);
  EXPECT_EQ(meter->m_y, 300 - 29);
  CZekSprite* bar = list.FindSpriteById(kHouseJobBarId);
  ASSERT_NE(bar, nullptr);
  // The bar is clipped from 20 pixels left of its x. At 50% the clip ends at left + 20 - 1 = left
  // + 19, at 100% at left + 39, and at 0% the bar is hidden.
  const int left = bar->m_x - 20;
  for (int percent : {0, 50, 100}) {
    plot.Job.Elapsed = plot.Job.Duration * percent / 100;
    Step(25);
    if (percent == 0) {
      EXPECT_FALSE(Shown(bar));
    } else {
      EXPECT_EQ(bar->m_clip.right, left + 40 * percent / 100 - 1) << percent;
    }
  }
  // After the job is reset, the meter hides again within 300 ms.
  plot.Job.Reset();
  Run(300);
  EXPECT_FALSE(Shown(meter));
  plot.Job.Start(plot.Index, kJobBuildingIncome, 0, 1000, 0, false);
  plot.Job.Running = true;
  Run(300);
  EXPECT_FALSE(Shown(meter)) << "never for income jobs";
}

TEST_F(HouseSpritesTest, DemolitionExplodesAndLateExplosionsEndAtOnce) {
  CPlot& plot = Add(1);
  // A running demolition puts its explosion 32 pixels above the anchor at y 300 on the first pass.
  ASSERT_TRUE(plot.Job.Start(plot.Index, kJobDemolish, 0, 10000, 2, false));
  plot.Job.Running = true;
  Step(25);
  CZekSprite* explo = list.FindSpriteById(kHouseDemolishExploId);
  ASSERT_NE(explo, nullptr);
  EXPECT_EQ(explo->m_y, 300 - 32);
  EXPECT_TRUE(Shown(explo));
  g_CityMap.Update();  // takes the redraw flag the load may have left
  // The explosion asks for a background redraw somewhere between 250 and 325 ms. It is off the
  // list by about 1025 ms.
  Run(250);
  EXPECT_FALSE(g_CityMap.IsBackgroundRedrawPending());
  Run(75);
  EXPECT_TRUE(g_CityMap.IsBackgroundRedrawPending());
  Run(700);
  EXPECT_EQ(list.FindSpriteById(kHouseDemolishExploId), nullptr);

  plot.Job.Elapsed = 1001;  // past 10%
  // An explosion created once the job is past 10% of its 10000 ms, here at 1001 ms, ends within
  // two passes. kParamPlot ties it to the plot whose progress it reads.
  CZekSprite* late = list.CreateSprite(kHouseDemolishExploId, 0, 0, 38, "HouseDemolishExploLogic", 0);
  late->m_pLogic->Param[kParamPlot] = plot.Index;
  Step(25);
  Step(25);
  EXPECT_EQ(list.FindSpriteById(kHouseDemolishExploId), nullptr);
}

TEST_F(HouseSpritesTest, PriceTagByPrimeAndSeller) {
  CPlot& plot = Add(1);
  struct Row {
    int state;
    bool prime;
    int owner;
    const char* set;
  };
  // The digit set is gold for prime and blue otherwise on the player's own sale, red for a city
  // sale, and red for any offer to buy.
  const Row rows[] = {{kPlotForSale, true, kOwnerPlayer, "GAME_NUMBERS_GOLD"},
                      {kPlotForSale, false, kOwnerPlayer, "GAME_NUMBERS_BLUE"},
                      {kPlotForSale, false, kOwnerCity, "GAME_NUMBERS_RED"},
                      {kPlotOfferToBuy, true, kOwnerPlayer, "GAME_NUMBERS_RED"}};
  // An offer of 123456789 has more digits than are shown, and the tag shows 99999999. A sale shows
  // the property's value instead.
  plot.Property.OfferAmount = 123456789;
  for (const Row& r : rows) {
    plot.Prime = r.prime ? 1 : 0;
    plot.Property.Owner = r.owner;
    plot.SetState(r.state);
    Run(300);
    CZekSprite* tag = SpriteOf(plot, kHousePriceId);
    // The tag keeps its number sprite's serial in kParamChild. The number is looked up among all
    // sprites by that serial.
    auto* number = static_cast<CSpriteNum*>(list.FindInAllSprites(static_cast<uint32_t>(tag->m_pLogic->Param[kParamChild])));
    ASSERT_NE(number, nullptr) << r.set;
    ASSERT_NE(number->m_pImageSet, nullptr);
    EXPECT_STREQ(number->m_pImageSet->GetName(), r.set);
    EXPECT_EQ(number->GetValue(), r.state == kPlotOfferToBuy ? 99999999 : plot.Property.GetValue(0));
    // A price is money: its first shown character is the digit set's "$" (the frame of "P").
    CZekSprite* first = number->GetFirstDigit();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Shown(first)) << r.set;
    EXPECT_EQ(first->m_frameIndex, CSpriteNum::kFrameP) << r.set;
    // Back in the normal state, the tag lets its number go within 600 ms, and kParamChild returns
    // to 0.
    plot.SetState(kPlotNormal);
    Run(600);
    EXPECT_EQ(tag->m_pLogic->Param[kParamChild], 0);
  }
}

TEST_F(HouseSpritesTest, PopUpSequenceAndItsCues) {
  CPlot& plot = Add(1);
  ShowCollectPopup(plot);
  CZekSprite* s = list.FindSpriteById(kPlotEffectId);
  ASSERT_NE(s, nullptr);
  // Each row gives a time after the pop-up started, the expected frame within one, the alpha
  // within two, and how far the sprite has risen above y 300. By 1150 ms it is half faded and 15
  // pixels up.
  const struct {
    DWORD at;
    int frame, alpha, rise;
  } rows[] = {{0, 1, 0, 0}, {300, 19, 0, 0}, {425, 10, 0, 0}, {925, 10, 0, 0}, {1150, 10, 127, 15}};
  DWORD t = 0;
  for (const auto& r : rows) {
    // The first row steps 0 ms, which runs one pass without moving the clock.
    Step(r.at - t);
    t = r.at;
    EXPECT_NEAR(s->m_frameIndex, r.frame, 1) << r.at;
    EXPECT_NEAR(s->m_alpha, r.alpha, 2) << r.at;
    EXPECT_EQ(s->m_y, 300 - r.rise) << r.at;
  }
  // The pop-up is gone one pass after 1375 ms.
  Step(1375 - t);
  Step(25);
  EXPECT_EQ(list.FindSpriteById(kPlotEffectId), nullptr);

  ShowSoldPopup(plot);
  CZekSprite* sold = list.FindSpriteById(kPlotEffectId);
  // Run(675) takes 27 steps, which is 675 ms, so the sold pop-up is still hidden. Two more steps
  // take it past 700 ms, and it shows.
  Run(675);
  EXPECT_FALSE(Shown(sold)) << "waits 700 ms";
  Run(50);
  EXPECT_TRUE(Shown(sold));
}

TEST_F(HouseSpritesTest, TrucksDriveLeadAndCountTheirArrival) {
  const struct {
    bool flag, station;
    double speed;
  } speeds[] = {{false, false, 0.35}, {true, false, 0.40}, {true, true, 0.45}, {false, true, 0.45}};
  // The base truck speed is 0.35 px/ms. It rises to 0.40 with the first flag and to 0.45 with the
  // station, whether or not the first flag is set.
  for (const auto& r : speeds) EXPECT_DOUBLE_EQ(GetTruckSpeed(r.flag, r.station), r.speed);
  // The per-step increment falls from 0.05 at 1 to 0.01 at 16, and lies strictly between the two
  // at 8.
  EXPECT_DOUBLE_EQ(GetTruckSpeedIncrement(1), 0.05);
  EXPECT_DOUBLE_EQ(GetTruckSpeedIncrement(16), 0.01);
  EXPECT_GT(GetTruckSpeedIncrement(8), 0.01);
  EXPECT_LT(GetTruckSpeedIncrement(8), 0.05);

  // Money, workers and materials are given first, because StartRepair is expected to succeed.
  g_Player.Reset();
  g_Player.AddMoney(100000, false);
  g_Player.AddWorkers(10);
  g_Player.AddMaterials(1000);
  CPlot& plot = Add(3, 191);  // a Townhome: two trucks, one path point 276 pixels down from the start... up
  plot.Property.DamageCategory = 1;
  plot.SetState(kPlotDamaged);
  ASSERT_TRUE(plot.StartRepair());
  // The repair adds exactly two sprites beyond the plot's own, the two trucks.
  EXPECT_EQ(list.CountListed() - CHouseSprites::kSpriteCount, 2);
  Run(200);
  // Trail sprites only appear once a truck is on the move, and none has left by 200 ms.
  EXPECT_EQ(CountSpritesById(kTrailSpriteId), 0) << "not left yet";
  // 616 - 340 = 276 pixels at 0.35 px/ms: about 790 ms after leaving at 250 ms.
  Run(600);
  // The trucks are already driving and leaving trails, but the job only starts running with the
  // first arrival, between 800 and 1100 ms.
  EXPECT_GT(CountSpritesById(kTrailSpriteId), 0);
  EXPECT_FALSE(plot.Job.Running);
  Run(300);
  EXPECT_TRUE(plot.Job.Running);
  EXPECT_EQ(plot.Job.TrucksArrived, 1);
  // The second truck arrives by 1600 ms, and both truck sprites are gone.
  Run(500);
  EXPECT_EQ(plot.Job.TrucksArrived, 2);
  EXPECT_EQ(CountSpritesById(kPlotTruckId), 0);

  // A plot without path points gets its trucks at the anchor.
  CPlot& bare = Add(1, 400);
  // With no path point, the trucks start at the anchor, and the job is running within two seconds.
  bare.PathCount = 0;
  bare.Property.DamageCategory = 1;
  bare.SetState(kPlotDamaged);
  ASSERT_TRUE(bare.StartRepair());
  Run(2000);
  EXPECT_TRUE(bare.Job.Running);

  // Trucks cleared off the road before arriving: the workers still come, on the game clock.
  CPlot& cleared = Add(3, 520);
  // A second Townhome, so that two trucks are deleted before either arrives.
  cleared.Property.DamageCategory = 1;
  cleared.SetState(kPlotDamaged);
  ASSERT_TRUE(cleared.StartRepair());
  Run(100);
  while (CZekSprite* truck = list.FindSpriteById(kPlotTruckId)) ASSERT_TRUE(list.DeleteSprite(truck));
  // Deleting the trucks does not start the job by itself. The plot's own UpdateJob, driven by the
  // game clock, counts both trucks as arrived and starts it.
  Run(200);
  EXPECT_FALSE(cleared.Job.Running) << "the plot rules have not run yet";
  cleared.UpdateJob();
  EXPECT_TRUE(cleared.Job.Running);
  EXPECT_EQ(cleared.Job.TrucksArrived, 2);
}

TEST_F(HouseSpritesTest, LaunchersMakeTheirCounts) {
  CPlot& plot = Add(1);
  auto effects = [&] { return CountSpritesById(kPlotEffectId); };
  // A fixed seed makes the random launch times the same on every run.
  WinSrand(7);
  // Counts by level, play state, model and the before flag. Level 2 halves the 20 to 10, the
  // before flag or model 33 gives 7, and play state 5 gives 5.
  const struct {
    int level, phase, model;
    bool before;
    int count;
  } fireworks[] = {{5, 2, 1, false, 20}, {2, 2, 1, false, 10}, {5, 2, 1, true, 7},
                   {5, 2, 33, false, 7}, {5, 5, 1, false, 5}};
  for (const auto& r : fireworks) {
    g_nCurrentLevel = r.level;
    g_LevelMgr.SetLevelNumber(r.level);
    g_nPlayStateValue = r.phase;
    EXPECT_EQ(GetFireworkCount(r.model, r.before), r.count) << r.level << " " << r.phase << " " << r.model;
  }
  // The baseline of level 5 and play state 2 is put back, so LaunchFireworks makes 20.
  g_nPlayStateValue = 2;
  g_nCurrentLevel = 5;
  g_LevelMgr.SetLevelNumber(5);
  LaunchFireworks(plot, false);
  EXPECT_EQ(effects(), 20);
  RemoveSpritesById(kPlotEffectId, true);
  // Each launcher is counted on an empty effect list: 21 for the stars, 13 for three paint
  // sparkles and 18 for the flowers.
  LaunchUpgradeStars(plot);
  EXPECT_EQ(effects(), 21) << "20 stars and the glow";
  RemoveSpritesById(kPlotEffectId, true);
  LaunchPaintSparkles(plot, 3);
  EXPECT_EQ(effects(), 13);
  RemoveSpritesById(kPlotEffectId, true);
  LaunchLandscapeFlowers(plot);
  EXPECT_EQ(effects(), 18);
  RemoveSpritesById(kPlotEffectId, true);
  // The first firework waits 500 ms; the rest follow 100..500 ms apart.
  LaunchFireworks(plot, true);
  // Start times are read relative to the clock. None has run yet, because no step has been taken.
  std::vector<int32_t> starts;
  for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kPlotEffectId) starts.push_back(s->m_pLogic->Time[kTimeStart] - static_cast<int32_t>(g_nGameClock));
  // Seven fireworks. The first starts 500 ms ahead, and each later one starts 100 to 500 ms after
  // the one before it.
  ASSERT_EQ(starts.size(), 7u);
  EXPECT_EQ(starts[0], 500);
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], 100);
    EXPECT_LE(starts[i] - starts[i - 1], 500);
  }
}

// A firework runs its animation to the set's last frame and ends with it: none stays over the plot.
TEST_F(HouseSpritesTest, FireworksRunTheirAnimationAndEnd) {
  // This test needs the real animation and the firework frame sets, so it registers both before
  // launching.
  CPlot& plot = Add(1);
  // As the shipped GAME_FORWARD100: the first frame, a step every 100 ms up to the last, then a stop.
  ASSERT_NE(AddAni("GAME_FORWARD100", BuildAni({{.command = 4, .duration = 100},
                                                {.command = 1, .condition = 3, .duration = 100},
                                                {.condition = 9}})),
            nullptr);
  // There is one eight-frame set per colour, so frame 8 is the last frame whichever colour a
  // firework picks.
  for (const char* colour : {"RED", "PURPLE", "YELLOW"})
    MakeSet((std::string("GAME_PARTICLES_FIREWORKS_") + colour).c_str(), {1, 2, 3, 4, 5, 6, 7, 8});
  LaunchFireworks(plot, true);
  ASSERT_EQ(CountSpritesById(kPlotEffectId), 7);
  int highest = 0;
  // At most 120 steps of 50 ms, six seconds in all, keep the loop bounded if a firework never
  // ends.
  for (int step = 0; step < 120 && CountSpritesById(kPlotEffectId) > 0; ++step) {
    Step(50);
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == kPlotEffectId && Shown(s)) highest = std::max(highest, s->m_frameIndex);
  }
  // Seeing frame 8 shows the animation reached the last frame, and an empty list afterwards shows
  // each firework ended with it.
  EXPECT_EQ(highest, 8) << "the fireworks burst through their frames";
  EXPECT_EQ(CountSpritesById(kPlotEffectId), 0);
}

// Every animated sprite of a plot runs its animation on the frame clock: the state icon's reminder, the
// prime marker, the idle animation, the smoke and the selection and hover outlines go round for as long as
// they show; the appeal ring spreads once through its frames and hides.
TEST_F(HouseSpritesTest, AnimatedSpritesStepTheirFramesAndLoopOrHide) {
  // Cycle animations at three speeds and a reminder animation of 1200 ms, under the names the
  // sprites look up.
  ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
  ASSERT_NE(AddAni("GAME_CYCLE75", CycleAni(75)), nullptr);
  ASSERT_NE(AddAni("GAME_CYCLE200", CycleAni(200)), nullptr);
  ASSERT_NE(AddAni("GAME_DAMAGEREMINDER", ReminderAni(1200)), nullptr);
  // As the shipped GAME_PRIME: the first frame, then a step every 100 ms for ever.
  ASSERT_NE(AddAni("GAME_PRIME", BuildAni({{.command = 4, .duration = 100}, {.command = 1, .condition = 7, .duration = 100}})),
            nullptr);
  // An eight-frame ring, so the appeal ring's single pass runs 1 to 8 and then hides.
  MakeSet("GAME_HOUSES_ICONS_APPEAL_POS_RING", {1, 2, 3, 4, 5, 6, 7, 8});
  for (const char* set : {"GAME_HOUSES_MOUSE_SELECTED_HOUSE1", "GAME_HOUSES_MOUSE_HOVER_HOUSE1"}) MakeSet(set, {1, 2, 3, 4});
  // The idle animation and the smoke read their frames as PNG files from theme folders. Four grey
  // frames are written to each, and the archive is opened before the theme is set.
  for (const char* folder : {"MAPS/HOUSES/NORMAL/HOUSE1/ANI/", "MAPS/HOUSES/NORMAL/SMOKE/"})
    for (int frame = 1; frame <= 4; ++frame) Write(folder + std::to_string(frame) + ".PNG", SolidPng(2, 2, 90, 90, 90));
  OpenArchive();
  g_HouseImageMgr.SetTheme("Normal");

  // One row per animated sprite. The row's start function sets up the plot and returns the sprite
  // to watch.
  struct Row {
    const char* what;
    std::function<CZekSprite*(CPlot&)> start;  // sets the plot up and answers the sprite to watch
    std::vector<int> shown;                    // the frames it shows first, -1 hidden
    bool loops;                                // still shown at the end, else hidden for good
  };
  const Row rows[] = {
      {"state icon's reminder",
       [&](CPlot& p) {
         p.SetState(kPlotDamaged);
         Run(500);  // the pop-up to frame 12
         return SpriteOf(p, kHouseStateId);
       },
       {12, 14, 16, 18, 20, 17, 14, 12, 14}, true},
      {"prime marker",
       [&](CPlot& p) {
         p.Prime = 1;
         return SpriteOf(p, kHousePrimeId);
       },
       {1, 2, 3, 4, 5, 1, 2}, true},
      {"idle animation", [&](CPlot& p) { return SpriteOf(p, kHouseAniId); }, {2, 3, 4, 1, 2}, true},
      {"smoke",
       [&](CPlot& p) {
         p.SetState(kPlotFlooded);
         return SpriteOf(p, kHouseSmokeId);
       },
       {2, 3, 4, 1, 2}, true},
      {"selection outline",
       [&](CPlot& p) {
         g_CityMap.SelectPlot(&p);
         return list.CreateSprite(5304, 0, 0, 50, "PlotSelectionLogic", 0);
       },
       {2, 3, 4, 1, 2}, true},
      {"hover outline",
       [&](CPlot& p) {
         g_CityMap.SetHoveredPlot(&p);
         return list.CreateSprite(5305, 0, 0, 45, "PlotHoverLogic", 0);
       },
       {2, 3, 4, 1, 2}, true},
      {"appeal ring",
       [&](CPlot& p) {
         Step(25);  // its first look notes the appeal
         p.Property.Appeal = 10;
         return SpriteOf(p, kHouseAppealRingId);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, -1}, false},
  };
  for (const Row& r : rows) {
    // Each row starts from one fresh plot, so sprites left by an earlier row cannot be found in
    // place of this row's.
    g_CityMap.ClearPlots();
    list.PurgeRemoved();
    CPlot& plot = Add(1);
    CZekSprite* s = r.start(plot);
    ASSERT_NE(s, nullptr) << r.what;
    // Frames are sampled over 160 steps of 25 ms. ShowsInTurn checks that the expected frames
    // appear in this order, with the first frame matched exactly.
    const std::vector<int> shown = ShownFrames(s, 160, [&] { Step(25); });  // 4 seconds
    EXPECT_EQ(shown.front(), r.shown.front()) << r.what;
    EXPECT_TRUE(ShowsInTurn(shown, r.shown)) << r.what;
    // A looping sprite is still shown at the end. The appeal ring must end hidden, shown by -1 as
    // the last sample.
    EXPECT_EQ(shown.back() != -1, r.loops) << r.what;
    // The selection, the hover and their two sprites are cleared, so the next row's outline rows
    // create their own.
    g_CityMap.SelectPlot(nullptr);
    g_CityMap.SetHoveredPlot(nullptr);
    RemoveSpritesById(5304, true);
    RemoveSpritesById(5305, true);
  }
}

// Level 4 is set before the plots are added. Collecting rent then makes one earnings sprite for
// each of the three plots.
TEST_F(HouseSpritesTest, EarningsFlyToTheCareerNumberAndEnd) {
  g_nCurrentLevel = 4;
  g_LevelMgr.SetLevelNumber(4);
  Add(1, 200);
  Add(1, 400);
  Add(1, 600);
  EXPECT_EQ(g_CityMap.CollectRentAnimations(), 3);
  EXPECT_EQ(CountSpritesById(kEarningsId), 3);
  // 3000 + 2500 + 650 + 100 = 6250 ms, by which time every earnings sprite has ended on its own.
  Run(3000 + 5 * 500 + 2 * 325 + 100);
  EXPECT_EQ(CountSpritesById(kEarningsId), 0);
}

TEST_F(HouseSpritesTest, ClearingTheMapsEffectsTakesThePopupsAndLeavesTheEarnings) {
  g_nCurrentLevel = 4;
  g_LevelMgr.SetLevelNumber(4);
  const CPlot& plot = Add(1, 200);
  ShowSoldPopup(plot);
  LaunchFireworks(plot, false);
  EXPECT_EQ(g_CityMap.CollectRentAnimations(), 1);
  ASSERT_GE(CountSpritesById(kPlotEffectId), 2);
  // ClearEffects takes every plot effect, the sold pop-up and all its fireworks, but leaves the
  // earnings sprite in place.
  g_CityMap.ClearEffects();
  EXPECT_EQ(CountSpritesById(kPlotEffectId), 0);
  EXPECT_EQ(CountSpritesById(kEarningsId), 1);
}

TEST_F(HouseSpritesTest, SelectionMarkerHidesOutsidePlayAndComesBack) {
  MakeSet("GAME_HOUSES_MOUSE_SELECTED_HOUSE1", {1, 2});
  MakeSet("GAME_HOUSES_MOUSE_HOVER_HOUSE1", {1, 2});
  CPlot& a = Add(1, 200);
  CPlot& b = Add(1, 500);
  // The outline sprites are created by hand here, and with no selection the selection outline
  // stays hidden.
  CZekSprite* sel = list.CreateSprite(5304, 0, 0, 50, "PlotSelectionLogic", 0);
  CZekSprite* hover = list.CreateSprite(5305, 0, 0, 45, "PlotHoverLogic", 0);
  Step(25);
  EXPECT_FALSE(Shown(sel));
  // Each outline moves to its plot's x: 500 for the selected plot b, 200 for the hovered plot a.
  g_CityMap.SelectPlot(&b);
  g_CityMap.SetHoveredPlot(&a);
  Step(25);
  EXPECT_TRUE(Shown(sel));
  EXPECT_EQ(sel->m_x, 500);
  EXPECT_TRUE(Shown(hover));
  EXPECT_EQ(hover->m_x, 200);
  // Outside play, play state 5, the selection outline hides. Back in play it shows again at the
  // same place.
  g_nPlayStateValue = 5;
  Step(25);
  EXPECT_FALSE(Shown(sel));
  g_nPlayStateValue = 2;
  Step(25);
  EXPECT_TRUE(Shown(sel));
  EXPECT_EQ(sel->m_x, 500);
  // Hovering the selected plot hides the hover outline.
  g_CityMap.SetHoveredPlot(&b);
  Step(25);
  EXPECT_FALSE(Shown(hover)) << "the selected plot is not hovered";
}

TEST_F(HouseSpritesTest, ImageManagerSavesItsThemeAndRefusesBadNames) {
  // Stored names are upper-cased. NO_GOOD, a name with a backslash and an empty name all fall back
  // to NORMAL, yet Load still succeeds.
  const struct {
    const char* stored;
    const char* theme;
  } rows[] = {{"winter2", "WINTER2"}, {"NO_GOOD", "NORMAL"}, {"BACK\\SLASH", "NORMAL"}, {"", "NORMAL"}};
  for (const auto& r : rows) {
    // The block is zero-filled first, so the copied name ends with a terminator inside the block.
    uint8_t block[CHouseImageMgr::kSavedThemeSize] = {};
    std::memcpy(block, r.stored, std::strlen(r.stored));
    CSnapshotCursor in = CSnapshotCursor::ForRead(block, sizeof(block));
    EXPECT_TRUE(g_HouseImageMgr.Load(in));
    EXPECT_STREQ(g_HouseImageMgr.GetTheme(), r.theme) << r.stored;
  }
  // A block filled with 'A' has no terminator, and the theme falls back to NORMAL.
  uint8_t full[CHouseImageMgr::kSavedThemeSize];
  std::memset(full, 'A', sizeof(full));
  CSnapshotCursor in = CSnapshotCursor::ForRead(full, sizeof(full));
  EXPECT_TRUE(g_HouseImageMgr.Load(in));
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "NORMAL") << "no terminator";

  g_HouseImageMgr.SetTheme("Snowy");
  uint8_t saved[CHouseImageMgr::kSavedThemeSize];
  CSnapshotCursor out = CSnapshotCursor::ForWrite(saved, sizeof(saved));
  // Save writes exactly kSavedThemeSize bytes. Loading them back after a change restores the
  // upper-cased SNOWY.
  ASSERT_TRUE(g_HouseImageMgr.Save(out));
  EXPECT_EQ(out.Position(), sizeof(saved));
  g_HouseImageMgr.SetTheme("Other");
  CSnapshotCursor back = CSnapshotCursor::ForRead(saved, sizeof(saved));
  ASSERT_TRUE(g_HouseImageMgr.Load(back));
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "SNOWY");
  // A 10-byte block is shorter than the saved size, so Load fails.
  CSnapshotCursor shortBlock = CSnapshotCursor::ForRead(saved, 10);
  EXPECT_FALSE(g_HouseImageMgr.Load(shortBlock));
}

}  // namespace
