// The title town on a headless scene with a seeded generator and the fake clocks: reading the plots and
// layout, the event generator, the jobs, the composed picture, the house and effect logics, the
// developer's speed-up, a long run, and bad files.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/SpriteAnimations.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "game/app/GameFrame.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/screens/TitleHouseLogics.h"
#include "game/screens/TitleLogics.h"
#include "game/screens/TitleMap.h"
#include "platform/WinRand.h"
#include "platform/Win32Window.h"

namespace {

// Tests the title town held in g_TitleMap: loading plots and layout text from the archive, the
// event generator that starts jobs on fitting plots, the jobs and their sprites, sounds and
// results, the picture composed into the GAME_DUMMY_MAPS frames, and the house and effect logics.
// The fixture seeds the generator, starts the game clock at 1000, and builds the TITLE_SCREENS
// picture filled with kPictureColour plus the two target frames. LoadTown writes the two text
// files, reopens the archive and calls Load; Frame moves the frame time, game clock and fake ticks
// together, then updates the map before the sprite list. Setup, Arrive and Finish place a plot in
// a chosen state or drive its job to the end without the worker's trip, and Quiet holds back every
// event so only the test's own calls act.
constexpr int kMapW = 256, kMapH = 200;
constexpr uint32_t kPictureColour = 0x102030;

// Packs each pixel as three bytes, red, green, blue, and encodes them as an RGB PNG through the
// fixtures' encoder.
fixtures::Bytes Solid(int w, int h, uint32_t rgb) {
  fixtures::Bytes pixels;
  for (int i = 0; i < w * h; ++i) {
    pixels.push_back(static_cast<uint8_t>(rgb >> 16));
    pixels.push_back(static_cast<uint8_t>(rgb >> 8));
    pixels.push_back(static_cast<uint8_t>(rgb));
  }
  return fixtures::Png(w, h, PNG_FORMAT_RGB, pixels);
}

// n plots in a row, 40 pixels apart from (40, 100), each with the path point (x, 180).
std::string Row(int n) {
  std::string text = "[Plots]\nNumPlots=" + std::to_string(n) + "\n";
  // Plot sections are numbered from 1, and the path point of each plot is 80 pixels below it.
  for (int i = 1; i <= n; ++i)
    text += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(i * 40) + "\nyMap=100\nxPath1=" +
            std::to_string(i * 40) + "\nyPath1=180\n";
  return text;
}

struct TitleMapTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_nGameClock = 1000;
    g_nFrameTime = 0;
    g_bTitleLogoShake = false;
    g_HouseImageMgr.Init();
    g_TitleMap.Reset();
    // A fixed seed makes the shuffle and every random draw of the generator repeat from run to
    // run.
    WinSrand(54);
    // Frame 1 of TITLE_SCREENS is the bare picture; the picture tests expect kPictureColour
    // wherever no house is drawn.
    MakeSet("TITLE_SCREENS", {1}, kMapW, kMapH)->GetFrame(1)->m_pSurface->Fill(kPictureColour);
    // Frames 0 and 1 receive the picture: the tests expect frame 0 to stay bare and frame 1 to
    // carry the houses.
    MakeSet("GAME_DUMMY_MAPS", {0, 1}, kMapW, kMapH);
  }
  void TearDown() override {
    // Reset marks the town's sprites removed, and PurgeRemoved then frees them before the house
    // image manager is shut down.
    g_TitleMap.Reset();
    list.PurgeRemoved();
    g_HouseImageMgr.Term();
    // Developer mode, the held space key and the frame time are globals; restoring them keeps the
    // speed-up test from reaching other tests.
    g_bDeveloperMode = 0;
    PlatformSetKeyHeld(VK_SPACE, false);
    g_nFrameTime = 0;
    GameStateFixture::TearDown();
  }
  void WriteText(const std::string& path, const std::string& text) { Write(path, fixtures::Bytes(text.begin(), text.end())); }
  // The town's files written and loaded.
  bool LoadTown(const std::string& plots, const std::string& layout) {
    WriteText("MAPS/PLOTS/TITLE.ZIF", plots);
    WriteText("MAPS/LAYOUTS/TITLE.ZIF", layout);
    // The archive is reopened after both writes, so Load reads the new files.
    OpenArchive();
    return g_TitleMap.Load();
  }
  void Town(int n, const std::string& layout) { ASSERT_TRUE(LoadTown(Row(n), layout)); }
  static void Quiet() {
    // 1 << 30 ms is far beyond any run in these tests, so no event fires by itself.
    for (int e = 0; e < kTitleEventCount; ++e) g_TitleMap.SetCountdown(e, 1 << 30);
  }
  void Frame(DWORD ms) {
    // Frame time, game clock and fake ticks move by the same amount, so logics timed on any of
    // them agree.
    g_nFrameTime = ms;
    g_nGameClock += ms;
    PlatformAdvanceFakeTicks(ms);
    // The map updates before the sprite list, so sprites it adds or moves this frame are drawn in
    // the same frame.
    g_TitleMap.Update();
    list.Update(true);
  }
  // A plot with this house and owner, idle for that long.
  static CTitlePlot* Setup(int index, int model, int owner, int32_t stateTime = 0) {
    CTitlePlot* plot = g_TitleMap.GetPlot(index);
    EXPECT_NE(plot, nullptr);
    plot->Property.Model = model;
    plot->Property.Owner = owner;
    // The state is set first and the idle time after it, so the plot keeps the time the test
    // passes in.
    plot->SetState(kTitleStateIdle);
    plot->StateTime = stateTime;
    return plot;
  }
  // Starts the plot's job at once, as if its leader had arrived.
  static void Arrive(CTitlePlot* plot) { plot->OnLeaderArrived(); }
  static void Finish(CTitlePlot* plot) {
    Arrive(plot);
    // With Elapsed one short of Duration, the single 1 ms frame below brings it to Duration and
    // ends the job; for a 6000 ms job, 5999 + 1 = 6000.
    plot->Job.Elapsed = plot->Job.Duration - 1;
    g_nFrameTime = 1;
    plot->Update();
    // Frame time goes back to 0, so later direct Update calls add nothing unless a test sets it.
    g_nFrameTime = 0;
  }
  uint32_t Pixel(int frame, int x, int y) {
    CDirSurf* surface = sets.FindFrame("GAME_DUMMY_MAPS", frame)->m_pSurface;
    // Returns a sentinel that matches none of the expected colours when the surface cannot be
    // locked.
    auto* bytes = static_cast<uint8_t*>(surface->Lock(nullptr));
    if (bytes == nullptr) return 0xDEAD;
    uint32_t value = 0;
    // Four bytes per pixel, with rows lPitch bytes apart; the top byte is masked off below, so
    // only the colour is compared.
    std::memcpy(&value, bytes + y * surface->GetDesc().lPitch + x * 4, 4);
    surface->Unlock();
    return value & 0xFFFFFF;
  }
  int Live() {
    // Removed sprites stay in the list until purged, so they are purged first and only live title
    // sprites are counted.
    list.PurgeRemoved();
    int count = 0;
    for (int32_t id : kTitleSpriteIds) count += CountSpritesById(id);
    return count;
  }
  // Each plot keeps one sprite serial per row, and tests fetch a row's sprite by that serial.
  CZekSprite* HouseSprite(CTitlePlot* plot, int row) { return list.FindSpriteBySerial(plot->SpriteSerials[row]); }
};

// --- Loading -------------------------------------------------------------------------------------

TEST_F(TitleMapTest, PlotsAreCappedSkippedAndEndTheirPathAtTheAnchor) {
  const std::string thirty = Row(30);
  ASSERT_TRUE(g_TitleMap.LoadPlotsText(thirty.c_str(), static_cast<int>(thirty.size())));
  // Thirty plots are written, but at most 24 are read.
  EXPECT_EQ(g_TitleMap.GetPlotCount(), 24);

  const std::string text =
      "[Plots]\nNumPlots=3\n"
      "[Plot 1]\nxMap=100\nyMap=50\nPrime=7\nxPath1=5\nyPath1=6\nxPath2=7\nyPath2=8\nxPath3=9\nxPath4=1\nyPath4=2\n"
      "[Plot 2]\nxMap=0\nyMap=50\n"
      "[Plot 3]\nxMap=300\nyMap=60\n";
  ASSERT_TRUE(g_TitleMap.LoadPlotsText(text.c_str(), static_cast<int>(text.size())));
  // Plot 2, with xMap 0, is dropped, so plot 3 becomes index 1.
  ASSERT_EQ(g_TitleMap.GetPlotCount(), 2);
  const CTitlePlot* first = g_TitleMap.GetPlot(0);
  // Points while both keys are there (yPath3 is missing), then the anchor 40 below the plot.
  ASSERT_EQ(first->PathCount, 3);
  EXPECT_EQ(first->Path[0].x, 5);
  EXPECT_EQ(first->Path[1].y, 8);
  // The anchor is (xMap, yMap + 40): (100, 50 + 40).
  EXPECT_EQ(first->Path[2].x, 100);
  EXPECT_EQ(first->Path[2].y, 90);
  EXPECT_EQ(g_TitleMap.GetPlot(1)->XMap, 300);
  // Plot 3 has no path keys, so its path is the anchor alone.
  EXPECT_EQ(g_TitleMap.GetPlot(1)->PathCount, 1);
}

TEST_F(TitleMapTest, LayoutHandsOutPlayerHousesModelByModelThenTheTownsOnTheShuffle) {
  const std::string layout = "[Player Plots]\nHouseModel0=1\nHouseModel3=2\n[Game Plots]\nHouseModel1=1\n";
  std::vector<int> orders[2];
  for (std::vector<int>& order : orders) {
    // The same seed before each load must give the same shuffle.
    WinSrand(9);
    Town(6, layout);
    for (int i = 0; i < 6; ++i) order.push_back(g_TitleMap.GetShuffled(i));
  }
  EXPECT_EQ(orders[0], orders[1]) << "the same seed, the same town";
  EXPECT_EQ(std::set<int>(orders[0].begin(), orders[0].end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
  // Past the last plot the shuffle answers -1.
  EXPECT_EQ(g_TitleMap.GetShuffled(6), -1);
  struct Expect {
    int model, owner;
  };
  // In shuffle order: HouseModel0=1 gives one player plot of model 0, HouseModel3=2 gives two of
  // model 3, then the game plot of model 1, then the remaining plots, which stay the town's and
  // empty.
  const Expect expected[6] = {{0, 1}, {3, 1}, {3, 1}, {1, 0}, {0, 0}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    const CTitleProperty& p = g_TitleMap.GetPlot(orders[0][i])->Property;
    EXPECT_EQ(p.Model, expected[i].model) << i;
    EXPECT_EQ(p.Owner, expected[i].owner) << i;
  }
}

TEST_F(TitleMapTest, AMissingPieceFailsTheLoadOnceAndTheTitleRunsWithoutATown) {
  struct Case {
    const char* what;
    bool plots, layout, picture;
  };
  const Case cases[] = {{"no plots", false, true, true}, {"no layout", true, false, true}, {"no picture", true, true, false},
                        {"all there", true, true, true}};
  for (const Case& c : cases) {
    // Removing the MAPS tree means each case starts without the files of the case before.
    std::filesystem::remove_all(root / "MAPS");
    if (c.plots) WriteText("MAPS/PLOTS/TITLE.ZIF", Row(2));
    if (c.layout) WriteText("MAPS/LAYOUTS/TITLE.ZIF", "[Player Plots]\nHouseModel1=2\n");
    OpenArchive();
    sets.DeleteImageSet("TITLE_SCREENS");
    if (c.picture) MakeSet("TITLE_SCREENS", {1}, kMapW, kMapH);
    const bool loaded = g_TitleMap.Load();
    // Load succeeds only when the plots, the layout and the picture are all present.
    EXPECT_EQ(loaded, c.plots && c.layout && c.picture) << c.what;
    // The missing piece arrives: the title does not load again by itself.
    WriteText("MAPS/PLOTS/TITLE.ZIF", Row(2));
    WriteText("MAPS/LAYOUTS/TITLE.ZIF", "[Player Plots]\nHouseModel1=2\n");
    OpenArchive();
    if (!c.picture) MakeSet("TITLE_SCREENS", {1}, kMapW, kMapH);
    // Five frames with every piece now present show that Update never retries a failed load.
    for (int i = 0; i < 5; ++i) Frame(50);
    EXPECT_EQ(g_TitleMap.IsLoaded(), loaded) << c.what;
    EXPECT_EQ(g_TitleMap.HasTown(), loaded) << c.what;
    // A loaded town of Row(2) has two plots, each with its full set of house sprites; a failed one
    // has no title sprites.
    EXPECT_EQ(Live(), loaded ? 2 * CTitlePlot::kHouseSpriteCount : 0) << c.what;
    // The theme is "Normal" whether or not the load succeeded.
    EXPECT_STREQ(g_TitleMap.GetTheme(), "Normal") << c.what;
    g_TitleMap.Reset();
  }
}

// --- Event generator -----------------------------------------------------------------------------

TEST_F(TitleMapTest, CountdownsStartAndRestartByEvent) {
  Town(3, "[Player Plots]\nHouseModel1=3\n");
  // The first countdown of each event after a load, in event order.
  const int32_t first[] = {2000, 5000, 1000, 1000, 1000, 1000, 3000, 3000};
  for (int e = 0; e < kTitleEventCount; ++e) EXPECT_EQ(g_TitleMap.GetCountdown(e), first[e]) << e;
  struct Case {
    int event;
    int emptyPlots;  // player plots left empty
    int state;
    int32_t restart;
  };
  const Case cases[] = {
      {kTitleEventConstruct, 1, 0, 3000},  {kTitleEventDemolish, 2, 0, 4000},  {kTitleEventDemolish, 1, 0, 2000},
      {kTitleEventPaint, 0, 0, 4000},      {kTitleEventLandscape, 0, 0, 4000}, {kTitleEventForSale, 0, 0, 7000},
      {kTitleEventSell, 0, 3, 5000},       {kTitleEventCollectRent, 0, 0, 7500}, {kTitleEventUpgrade, 0, 0, 7500},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      // Plots below emptyPlots are left empty (model 0) and the rest get model 1; all are the
      // player's and idle for 10000 ms, past every idle threshold.
      CTitlePlot* plot = Setup(i, i < c.emptyPlots ? 0 : 1, 1, 10000);
      plot->Job.Reset();
      plot->Property.PaintColor = 0;
      plot->Property.Landscaped = false;
      plot->State = c.state;
    }
    Quiet();
    bool acted = false;
    for (int frame = 0; frame < 500 && !acted; ++frame) {
      // The event is forced due on every try; a try that finds no fitting plot leaves a countdown
      // of 1000, so any other value marks a success and its restart.
      g_TitleMap.SetCountdown(c.event, 0);
      // Up to 500 tries are allowed because the generator picks plots at random and may miss the
      // one that fits.
      g_TitleMap.RunEvents();
      const int32_t now = g_TitleMap.GetCountdown(c.event);
      acted = now != 1000;
      // Demolish restarts after 4000 ms with two empty plots but after 2000 with one, so its
      // restart depends on how many player plots are empty.
      if (acted) { EXPECT_EQ(now, c.restart) << c.event; }
    }
    EXPECT_TRUE(acted) << c.event;
  }
}

TEST_F(TitleMapTest, EachEventActsOnlyOnPlotsThatFit) {
  Town(1, "[Player Plots]\nHouseModel1=1\n");
  struct Case {
    int event, state, owner, model;
    int32_t idle;
    bool painted, landscaped, acts;
  };
  // Per event: Construct needs an empty idle player plot; Demolish any player house, parks
  // included; Paint and Landscape more than 2000 ms idle, Paint on an unpainted non-park and
  // Landscape on an unlandscaped one; ForSale more than 3000 ms idle in state 0; Sell more than
  // 3000 ms in state 3; CollectRent more than 5000 ms on a player plot; Upgrade more than 1000 ms
  // on a built plot.
  const Case cases[] = {
      {kTitleEventConstruct, 0, 1, 0, 0, false, false, true},
      {kTitleEventConstruct, 0, 0, 0, 0, false, false, false},  // the town's own plot
      {kTitleEventConstruct, 3, 1, 0, 0, false, false, false},
      {kTitleEventConstruct, 0, 1, 1, 0, false, false, false},
      {kTitleEventDemolish, 0, 1, 1, 0, false, false, true},
      {kTitleEventDemolish, 0, 1, 23, 0, false, false, true},   // a park: kind 4
      {kTitleEventDemolish, 0, 1, 0, 0, false, false, false},
      {kTitleEventDemolish, 0, 0, 1, 0, false, false, false},
      {kTitleEventPaint, 0, 1, 1, 2001, false, false, true},
      {kTitleEventPaint, 0, 1, 1, 2000, false, false, false},
      {kTitleEventPaint, 0, 1, 1, 2001, true, false, false},
      {kTitleEventPaint, 0, 1, 23, 2001, false, false, false},
      {kTitleEventLandscape, 0, 1, 1, 2001, true, false, true},
      {kTitleEventLandscape, 0, 1, 1, 2001, false, true, false},
      {kTitleEventLandscape, 0, 1, 1, 1999, false, false, false},
      {kTitleEventForSale, 0, 1, 1, 3001, false, false, true},
      {kTitleEventForSale, 0, 1, 1, 3000, false, false, false},
      {kTitleEventForSale, 3, 1, 1, 9000, false, false, false},
      {kTitleEventSell, 3, 1, 1, 3001, false, false, true},
      {kTitleEventSell, 3, 1, 1, 3000, false, false, false},
      {kTitleEventSell, 0, 1, 1, 9000, false, false, false},
      {kTitleEventCollectRent, 0, 1, 1, 5001, false, false, true},
      {kTitleEventCollectRent, 0, 1, 1, 5000, false, false, false},
      {kTitleEventCollectRent, 0, 0, 1, 9000, false, false, false},
      {kTitleEventUpgrade, 0, 1, 1, 1001, false, false, true},
      {kTitleEventUpgrade, 0, 1, 1, 1000, false, false, false},
      {kTitleEventUpgrade, 0, 1, 0, 9000, false, false, false},
  };
  // Model 23 must be a park, of category 4, for the park rows to test what they claim.
  ASSERT_EQ(GetHouseModel(23)->category, 4);
  int row = 0;
  for (const Case& c : cases) {
    CTitlePlot* plot = Setup(0, c.model, c.owner, c.idle);
    plot->Job.Reset();
    plot->State = c.state;
    plot->Property.PaintColor = c.painted ? 2 : 0;
    plot->Property.Landscaped = c.landscaped;
    // A draw of model 32 builds nothing; the next draw builds.
    const bool acted =
        g_TitleMap.TryEvent(c.event) || (c.event == kTitleEventConstruct && g_TitleMap.TryEvent(c.event));
    EXPECT_EQ(acted, c.acts) << "row " << row;
    ++row;
  }
  // A running job keeps every event off the plot.
  CTitlePlot* plot = Setup(0, 1, 1, 9000);
  // Demolish starts a job, and while it is active no event may act on the plot, whatever its
  // state.
  ASSERT_TRUE(g_TitleMap.Demolish(plot));
  for (int e = 0; e < kTitleEventCount; ++e) EXPECT_FALSE(g_TitleMap.TryEvent(e)) << e;
}

TEST_F(TitleMapTest, ConstructRetriesEveryFrameWhileNoPlotIsEmpty) {
  // HouseModel1=2 builds on both plots, so Construct never finds an empty one.
  Town(2, "[Player Plots]\nHouseModel1=2\n");
  Quiet();
  g_TitleMap.SetCountdown(kTitleEventConstruct, 0);
  int retries = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    // 50 ms a frame, so a countdown of 1000 comes due again within 20 frames.
    g_nFrameTime = 50;
    g_TitleMap.RunEvents();
    const int32_t left = g_TitleMap.GetCountdown(kTitleEventConstruct);
    ASSERT_LE(left, 1000) << "never a success's 3000";
    // Frames that end with the countdown at 0 are counted; none of the tries may start a job.
    retries += left == 0 ? 1 : 0;
  }
  EXPECT_GE(retries, 3);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(g_TitleMap.GetPlot(i)->Job.IsActive());
}

TEST_F(TitleMapTest, ModelWithoutACatalogueEntryIsSkippedToTheNextModel) {
  Town(1, "[Player Plots]\nHouseModel0=1\n");
  CTitlePlot* plot = g_TitleMap.GetPlot(0);
  // Model 32 has no catalogue entry: Construct refuses it and leaves the plot idle with no job.
  EXPECT_FALSE(g_TitleMap.Construct(plot, 32));
  EXPECT_FALSE(plot->Job.IsActive());
  EXPECT_EQ(plot->State, kTitleStateIdle);
  // The 22 entries of the list come once each: one try (model 32) builds nothing, and the next try builds.
  std::vector<int> built;
  int failedAt = -1;
  for (int attempt = 0; attempt < CTitleMap::kModelListSize; ++attempt) {
    if (!g_TitleMap.TryEvent(kTitleEventConstruct)) {
      failedAt = attempt;
      continue;
    }
    // The job's argument holds the model under construction.
    built.push_back(plot->Job.Argument);
    plot->Job.Reset();
    // Job and state are cleared after each try, so the plot is empty and idle for the next one.
    plot->SetState(kTitleStateIdle);
  }
  EXPECT_GE(failedAt, 0);
  // Of the 22 tries, the one that draws model 32 fails and the other 21 each build a model.
  EXPECT_EQ(built.size(), 21u);
  for (int model : built) EXPECT_NE(model, 32);
}

// --- Jobs ----------------------------------------------------------------------------------------

TEST_F(TitleMapTest, JobTimeWaitsForTheLeadingWorkerAndFastJobsTakeHalf) {
  Town(1, "[Player Plots]\nHouseModel0=1\n");
  Frame(0);  // the town is built
  Quiet();
  CTitlePlot* plot = g_TitleMap.GetPlot(0);
  ASSERT_TRUE(g_TitleMap.Construct(plot, 3));
  EXPECT_EQ(plot->State, kTitleStateConstructing);
  // SpeedFlag halves the job: 3000 ms instead of 6000.
  EXPECT_EQ(plot->Job.Duration, plot->Job.SpeedFlag ? 3000 : 6000);
  // Starting the job adds the one worker sprite.
  EXPECT_EQ(CountSpritesById(kTitleHardhatSpriteId), 1);
  // The worker leaves after 250 ms and drives 80 pixels (from (40, 180) to (40, 140)... at 0.25 or 0.35).
  int frames = 0;
  while (!plot->Job.Running && frames++ < 200) {
    // Elapsed stays at 0 until the worker has arrived and the job is running.
    EXPECT_EQ(plot->Job.Elapsed, 0);
    Frame(20);
  }
  ASSERT_TRUE(plot->Job.Running);
  // At 20 ms a frame, at least 12 frames pass before the job runs.
  EXPECT_GE(frames, 12);
  // The job's sound is counted once the job runs.
  EXPECT_EQ(g_TitleMap.GetJobSoundCount(kJobConstruct), 1);
  Frame(100);
  // Once running, each frame adds its frame time to Elapsed.
  EXPECT_EQ(plot->Job.Elapsed, 100);

  // Over many seeds both speeds come up, each with its duration.
  std::set<int32_t> durations;
  for (unsigned seed = 1; seed < 40; ++seed) {
    WinSrand(seed);
    plot->Job.Reset();
    // The model is reset to 0 so the plot is empty again for the next Construct.
    plot->Property.Model = 0;
    ASSERT_TRUE(g_TitleMap.Construct(plot, 4));
    durations.insert(plot->Job.Duration);
    EXPECT_EQ(plot->Job.Duration, plot->Job.SpeedFlag ? 3000 : 6000);
  }
  // Over 39 seeds both durations must come up.
  EXPECT_EQ(durations, (std::set<int32_t>{3000, 6000}));
}

TEST_F(TitleMapTest, EachJobEndsWithItsResultAndEffects) {
  Town(1, "[Player Plots]\nHouseModel0=1\n");
  Frame(0);
  Quiet();
  CTitlePlot* plot = g_TitleMap.GetPlot(0);
  struct Case {
    const char* what;
    int model;  // before
    int kind, payload;
    int modelAfter, colourAfter;
    bool landscapedAfter, shake;
    int particles, glows;
  };
  const Case cases[] = {
      {"construct model 10", 0, kJobConstruct, 10, 10, 0, false, false, 10, 0},
      {"construct model 9", 0, kJobConstruct, 9, 9, 0, false, false, 0, 0},
      {"demolish", 3, kJobDemolish, 0, 0, 0, false, true, 0, 0},
      {"paint", 1, kJobPaint, 6, 1, 6, false, false, 12, 1},
      {"landscape", 1, kJobLandscape, 0, 1, 0, true, false, 17, 1},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the town, so particles, glows and sounds from earlier cases are not
    // counted.
    g_TitleMap.Reset();
    list.PurgeRemoved();
    Town(1, "[Player Plots]\nHouseModel0=1\n");
    plot = Setup(0, c.model, 1, 9000);
    g_bTitleLogoShake = false;
    bool started = false;
    switch (c.kind) {
      case kJobConstruct: started = g_TitleMap.Construct(plot, c.payload); break;
      case kJobDemolish: started = g_TitleMap.Demolish(plot); break;
      case kJobPaint: started = g_TitleMap.Paint(plot, c.payload); break;
      default: started = g_TitleMap.Landscape(plot); break;
    }
    ASSERT_TRUE(started) << c.what;
    Arrive(plot);
    // Only Demolish sets the logo shake, and it does so when the worker arrives, before the job
    // ends.
    EXPECT_EQ(g_bTitleLogoShake, c.shake) << c.what;
    Finish(plot);
    EXPECT_FALSE(plot->Job.IsActive()) << c.what;
    EXPECT_EQ(plot->State, kTitleStateIdle) << c.what;
    EXPECT_EQ(plot->Property.Model, c.modelAfter) << c.what;
    EXPECT_EQ(plot->Property.PaintColor, c.colourAfter) << c.what;
    EXPECT_EQ(plot->Property.Landscaped, c.landscapedAfter) << c.what;
    EXPECT_EQ(CountSpritesById(kTitleParticleSpriteId), c.particles) << c.what;
    EXPECT_EQ(CountSpritesById(kTitleGlowSpriteId), c.glows) << c.what;
    // The job's sound is no longer counted once the job has ended.
    EXPECT_EQ(g_TitleMap.GetJobSoundCount(c.kind), 0) << c.what;
  }
  // The demolished plot is empty and is the next construction's.
  g_TitleMap.Reset();
  Town(1, "[Player Plots]\nHouseModel2=1\n");
  plot = g_TitleMap.GetPlot(0);
  ASSERT_TRUE(g_TitleMap.Demolish(plot));
  Finish(plot);
  // The demolished plot counts as empty (model 0) and is still the player's (owner 1).
  EXPECT_EQ(g_TitleMap.CountPlots(0, 1), 1);
  EXPECT_TRUE(g_TitleMap.TryEvent(kTitleEventConstruct));
}

TEST_F(TitleMapTest, ForSaleTimesOutAndSellingWaitsThreeSeconds) {
  Town(1, "[Player Plots]\nHouseModel1=1\n");
  Frame(0);
  Quiet();
  CTitlePlot* plot = Setup(0, 1, 1);
  plot->SetState(kTitleStateForSale);
  for (int i = 0; i < 100; ++i) Frame(100);
  // After 100 frames of 100 ms the plot has been for sale for exactly 10000 ms and stays for sale.
  EXPECT_EQ(plot->State, kTitleStateForSale) << "10000 ms is not more than 10000";
  Frame(1);
  // One more millisecond passes 10000 and the plot goes back to idle.
  EXPECT_EQ(plot->State, kTitleStateIdle);

  plot->SetState(kTitleStateForSale);
  plot->StateTime = 3000;
  EXPECT_FALSE(g_TitleMap.TryEvent(kTitleEventSell));
  plot->StateTime = 3001;
  // Selling needs more than 3000 ms for sale; a sale returns the plot to idle and shows one
  // pop-up.
  EXPECT_TRUE(g_TitleMap.TryEvent(kTitleEventSell));
  EXPECT_EQ(plot->State, kTitleStateIdle);
  EXPECT_EQ(CountSpritesById(kTitlePopupSpriteId), 1);
}

TEST_F(TitleMapTest, AJobSoundOutlastsOnePlotWhileAnotherRunsTheKind) {
  Town(2, "[Player Plots]\nHouseModel0=2\n");
  Quiet();
  CTitlePlot* a = g_TitleMap.GetPlot(0);
  CTitlePlot* b = g_TitleMap.GetPlot(1);
  ASSERT_TRUE(g_TitleMap.Construct(a, 3));
  ASSERT_TRUE(g_TitleMap.Construct(b, 4));
  Arrive(a);
  Arrive(b);
  // The count is kept per kind: two plots running Construct make it 2.
  EXPECT_EQ(g_TitleMap.GetJobSoundCount(kJobConstruct), 2);
  Finish(a);
  // Finishing one plot lowers the count but leaves the kind's sound for the other.
  EXPECT_EQ(g_TitleMap.GetJobSoundCount(kJobConstruct), 1);
  Finish(b);
  EXPECT_EQ(g_TitleMap.GetJobSoundCount(kJobConstruct), 0);
  EXPECT_STREQ(CTitleMap::GetJobSoundCue(kJobConstruct), "TITLE_CONSTRUCT");
  EXPECT_STREQ(CTitleMap::GetJobSoundCue(kJobDemolish), "GAME_HOUSE_DEMOLISH");
  // Paint has no sound cue.
  EXPECT_EQ(CTitleMap::GetJobSoundCue(kJobPaint), nullptr);
  ASSERT_TRUE(g_TitleMap.Demolish(a));
  Arrive(a);
  g_TitleMap.Reset();
  // Reset clears the Demolish count even while that job is running.
  EXPECT_EQ(g_TitleMap.GetJobSoundCount(kJobDemolish), 0);
}

// --- Picture -------------------------------------------------------------------------------------

struct TitleMapPictureTest : TitleMapTest {
  void SetUp() override {
    TitleMapTest::SetUp();
    // Model 1: the town's frame 0 red, the player's frame 1 green; paint 1..8 blue; landscape 1..3 with
    // the last white.
    Write("MAPS/HOUSES/NORMAL/HOUSE1/0.PNG", Solid(3, 3, 0xC80000));
    Write("MAPS/HOUSES/NORMAL/HOUSE1/1.PNG", Solid(3, 3, 0x00C800));
    for (int f = 1; f <= 8; ++f) Write("MAPS/HOUSES/NORMAL/HOUSE1/PAINT/" + std::to_string(f) + ".PNG", Solid(1, 1, 0x0000C8));
    for (int f = 1; f <= 3; ++f)
      Write("MAPS/HOUSES/NORMAL/HOUSE1/LANDSCAPE/" + std::to_string(f) + ".PNG", Solid(1, 1, f == 3 ? 0xFFFFFF : 0x101010));
    // The common folder stands in for a set the theme lacks.
    Write("GAME/HOUSES/MODELS/COMMON/HOUSE7/0.PNG", Solid(3, 3, 0xAA00AA));
    // Reopened after the writes, so the house image manager finds the new images.
    OpenArchive();
  }
};

TEST_F(TitleMapPictureTest, HousesAreComposedByOwnerWithPaintAndLandscape) {
  Town(1, "[Player Plots]\nHouseModel1=1\n");
  // The 3 × 3 house frame centred on (40, 100) covers (39, 99), while (45, 100) lies outside it.
  CTitlePlot* plot = g_TitleMap.GetPlot(0);  // at (40, 100)
  struct Case {
    const char* what;
    int owner, paint;
    bool landscaped;
    int job;
    uint32_t centre, corner;
  };
  const Case cases[] = {
      {"the town's house", 0, 0, false, kJobNone, 0xC80000, 0xC80000},
      {"the player's house", 1, 0, false, kJobNone, 0x00C800, 0x00C800},
      {"painted", 1, 4, false, kJobNone, 0x0000C8, 0x00C800},
      {"the town's paint is not drawn", 0, 4, false, kJobNone, 0xC80000, 0xC80000},
      {"landscaped: the last frame", 1, 0, true, kJobNone, 0xFFFFFF, 0x00C800},
      {"under construction", 1, 0, false, kJobConstruct, kPictureColour, kPictureColour},
      {"being demolished", 1, 0, false, kJobDemolish, kPictureColour, kPictureColour},
      {"being painted", 1, 0, false, kJobPaint, 0x00C800, 0x00C800},
  };
  for (const Case& c : cases) {
    plot->Property.Owner = c.owner;
    plot->Property.PaintColor = c.paint;
    plot->Property.Landscaped = c.landscaped;
    // Only Job.Kind is set and no job is started: Construct and Demolish hide the house in the
    // picture, Paint does not.
    plot->Job.Kind = c.job;
    ASSERT_TRUE(g_TitleMap.Compose()) << c.what;
    EXPECT_EQ(Pixel(1, 40, 100), c.centre) << c.what;
    // The paint is a single pixel at the centre, so the corner keeps the house's own colour.
    EXPECT_EQ(Pixel(1, 39, 99), c.corner) << c.what;
    EXPECT_EQ(Pixel(1, 45, 100), kPictureColour) << c.what;
    EXPECT_EQ(Pixel(0, 40, 100), kPictureColour) << c.what << ": the clean frame stays";
  }
  plot->Job.Kind = kJobNone;
  // Members not named in the initialiser take their defaults, so paint and landscape are cleared.
  plot->Property = {.PlotIndex = 0, .Model = 7, .Owner = 0};
  ASSERT_TRUE(g_TitleMap.Compose());
  EXPECT_EQ(Pixel(1, 40, 100), 0xAA00AAu) << "from the common folder";
}

TEST_F(TitleMapPictureTest, RecomposingOnePlotTouchesOnlyItsRectangleClippedAtTheEdge) {
  const std::string plots = "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=20\nyMap=100\n";
  // Plots, layout and picture are loaded one by one, so Compose never runs and RecomposePlot alone
  // draws.
  ASSERT_TRUE(g_TitleMap.LoadPlotsText(plots.c_str(), static_cast<int>(plots.size())));
  const std::string layout = "[Player Plots]\nHouseModel1=1\n";
  ASSERT_TRUE(g_TitleMap.LoadLayoutText(layout.c_str(), static_cast<int>(layout.size())));
  ASSERT_TRUE(g_TitleMap.LoadImageRecord("LEVEL12", "Normal"));
  // Filling frame 1 with another colour first shows which pixels RecomposePlot writes.
  sets.FindFrame("GAME_DUMMY_MAPS", 1)->m_pSurface->Fill(0x777777);
  ASSERT_TRUE(g_TitleMap.RecomposePlot(*g_TitleMap.GetPlot(0)));
  // The rectangle is (20 - 73, 100 - 74) to (20 + 73, 100 + 75), cut at x 0.
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  // The rectangle spans x -53 to 93 and y 26 to 175, the right and bottom edges excluded; clipped
  // at x 0, that gives (0, 26) and (92, 174) inside, (93, 100), (50, 25) and (50, 175) outside.
  const Probe probes[] = {{20, 100, 0x00C800}, {0, 26, kPictureColour}, {92, 174, kPictureColour},
                          {93, 100, 0x777777}, {50, 25, 0x777777},     {50, 175, 0x777777}};
  for (const Probe& p : probes) EXPECT_EQ(Pixel(1, p.x, p.y), p.colour) << p.x << ", " << p.y;
}

// The rectangles of plots in neighbouring rows overlap: redrawing one plot puts back, as Compose draws
// them, the houses of the others that reach into its rectangle, not the bare picture under them.
TEST_F(TitleMapPictureTest, RecomposingAPlotKeepsTheOtherHousesThatReachIntoItsRectangle) {
  // Model 2's player frame: a column 121 pixels tall about its plot.
  Write("MAPS/HOUSES/NORMAL/HOUSE2/1.PNG", Solid(3, 121, 0x00C8C8));
  // Both plots share x 40: one at y 60, the other 120 pixels below it at y 180.
  const std::string plots = "[Plots]\nNumPlots=2\n[Plot 1]\nxMap=40\nyMap=60\n[Plot 2]\nxMap=40\nyMap=180\n";
  ASSERT_TRUE(LoadTown(plots, "[Player Plots]\nHouseModel1=2\n"));
  CTitlePlot* above = Setup(0, 2, 1);
  CTitlePlot* below = Setup(1, 1, 1);
  ASSERT_TRUE(g_TitleMap.Compose());
  // The house above reaches down to y 120; the rectangle below starts at y 180 - 74.
  ASSERT_EQ(Pixel(1, 40, 115), 0x00C8C8u);
  ASSERT_TRUE(g_TitleMap.RecomposePlot(*below));
  EXPECT_EQ(Pixel(1, 40, 115), 0x00C8C8u) << "the foot of the house above";
  // Inside the rectangle below but past the house above, the bare picture shows.
  EXPECT_EQ(Pixel(1, 40, 125), kPictureColour);
  EXPECT_EQ(Pixel(1, 40, 180), 0x00C800u) << "the house below";
  // A house its job hides stays off, as Compose leaves it.
  above->Job.Kind = kJobConstruct;
  ASSERT_TRUE(g_TitleMap.RecomposePlot(*below));
  // With the house above hidden by its job, the overlap shows the bare picture.
  EXPECT_EQ(Pixel(1, 40, 115), kPictureColour);
  EXPECT_EQ(Pixel(1, 40, 100), 0x00C8C8u) << "outside the rectangle nothing changes";
}

TEST_F(TitleMapPictureTest, RefreshPutsTheTitlePictureBackAfterAModeChange) {
  Town(1, "[Player Plots]\nHouseModel1=1\n");
  ASSERT_TRUE(g_TitleMap.Compose());
  // Both target frames are wiped, as a display mode change can leave them.
  sets.FindFrame("GAME_DUMMY_MAPS", 0)->m_pSurface->Fill(0);
  sets.FindFrame("GAME_DUMMY_MAPS", 1)->m_pSurface->Fill(0);
  ASSERT_TRUE(g_TitleMap.Refresh());
  EXPECT_EQ(Pixel(0, 40, 100), kPictureColour);
  EXPECT_EQ(Pixel(1, 40, 100), kPictureColour);
  sets.DeleteImageSet("TITLE_SCREENS");
  // Without the picture set, Refresh fails.
  EXPECT_FALSE(g_TitleMap.Refresh());
}

// --- Logics --------------------------------------------------------------------------------------

struct TitleLogicsTownTest : TitleMapTest {
  void SetUp() override {
    TitleMapTest::SetUp();
    // Each frame gets its own grey, 0x404040 plus its number, so the frames can be told apart.
    auto frames = [&](const std::string& folder, int count, int w, int h) {
      for (int f = 1; f <= count; ++f) Write(folder + "/" + std::to_string(f) + ".PNG", Solid(w, h, 0x404040 + f));
    };
    frames("MAPS/HOUSES/NORMAL/HOUSE3/CONSTRUCT", 8, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE1/LANDSCAPE", 4, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE1/DEMOLISH", 8, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE3/DEMOLISH", 10, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE21/DEMOLISH", 10, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE23/DEMOLISH", 10, 2, 2);
    frames("MAPS/HOUSES/NORMAL/HOUSE1/PAINT", 8, 10, 20);
    frames("MAPS/HOUSES/NORMAL/HOUSE2/PAINT", 8, 10, 20);
    frames("MAPS/HOUSES/NORMAL/HOUSE1/UPGRADE", 1, 4, 4);
    frames("GAME/IMAGES/HOUSES/ICONS/COLLECTRENT", 20, 4, 4);
    frames("GAME/IMAGES/HOUSES/ICONS/COLLECTRENT/GOLD", 20, 4, 4);
    frames("GAME/IMAGES/HOUSES/ICONS/FORSALE/BLUE", 20, 4, 4);
    frames("GAME/IMAGES/HOUSES/ICONS/DAMAGED", 20, 4, 4);
    frames("GAME/IMAGES/HOUSES/ICONS/DRIVE", 2, 4, 4);
    frames("MAPS/HOUSES/NORMAL/HOUSE1/ANI", 4, 2, 2);
    ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
    ASSERT_NE(AddAni("GAME_DAMAGEREMINDER", ReminderAni(1200)), nullptr);
    WriteText("MAPS/PLOTS/TITLE.ZIF", Row(1));
    WriteText("MAPS/LAYOUTS/TITLE.ZIF", "[Player Plots]\nHouseModel1=1\n");
    OpenArchive();
    // The icon folders are loaded as sets named from their paths joined with "_", such as
    // GAME_HOUSES_ICONS_DAMAGED.
    ASSERT_GT(sets.LoadDirTree(archive.GetDirFromPath("GAME_IMAGES_HOUSES_ICONS"), "GAME_HOUSES_ICONS", "_"), 0);
    ASSERT_TRUE(g_TitleMap.Load());
    // One frame creates the plot's house sprites before Quiet holds back the events.
    Frame(0);
    Quiet();
    plot = g_TitleMap.GetPlot(0);
  }
  // Runs a logic at the job's per-thousand and answers its frame.
  int FrameAt(CZekSprite* s, uint32_t (*logic)(CZekSprite*), int per1000) {
    // The job's Elapsed is set to that share of its Duration; with a 10000 ms job, 475 gives 4750.
    plot->Job.Elapsed = plot->Job.Duration * per1000 / 1000;
    logic(s);
    return s->m_frameIndex;
  }
  void Start(int kind, int payload, int model) {
    plot->Job.Reset();
    // Construction needs an empty plot, so its model is 0; the other jobs keep the given model.
    plot->Property.Model = kind == kJobConstruct ? 0 : model;
    ASSERT_TRUE(plot->Job.Start(0, kind, payload, 10000, 1, false));
    // Running is set directly, so the logics act as if the workers had already arrived.
    plot->Job.Running = true;
  }
  CTitlePlot* plot = nullptr;
};

TEST_F(TitleLogicsTownTest, ConstructionAndLandscapeFollowTheJobOverNinetyFivePercent) {
  const int per1000[] = {0, 100, 475, 800, 950, 1000};
  // The values fit frame 1 + 7 × per-thousand / 950 with integer division: 475 gives 1 + 3 = 4,
  // 800 gives 1 + 5 = 6, and anything from 950 up gives 8.
  const int expected[] = {1, 1, 4, 6, 8, 8};  // frames 1..8 over 0..95 %
  Start(kJobConstruct, 3, 0);
  CZekSprite* construct = HouseSprite(plot, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FrameAt(construct, TitleHouseConstructLogic, per1000[i]), expected[i]) << per1000[i];
  // Four frames, the same way: 1 + 3 × per-thousand / 950, so 800 gives 3.
  const int landscape[] = {1, 1, 2, 3, 4, 4};  // frames 1..4
  Start(kJobLandscape, 0, 1);
  // Row 0 is the construction sprite, row 6 the landscape sprite.
  CZekSprite* sprite = HouseSprite(plot, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FrameAt(sprite, TitleHouseLandscapeLogic, per1000[i]), landscape[i]) << per1000[i];
  plot->Job.Running = false;
  TitleHouseLandscapeLogic(sprite);
  // The landscape sprite stays hidden while the job is not running.
  EXPECT_TRUE(sprite->m_drawFlags & kDrawHidden) << "nothing before the workers arrive";
}

TEST_F(TitleLogicsTownTest, DemolitionFallsToFrameSevenBorrowingTheBungalowsFrameFour) {
  // Row 1 is the demolition sprite.
  CZekSprite* sprite = HouseSprite(plot, 1);
  struct Case {
    int model;
    int per1000;
    int frame;
    int fromModel;
  };
  const Case cases[] = {
      {3, 0, 1, 3},     {3, 500, 4, 1},   {3, 950, 7, 3},     // a house: frames 1..7, the fourth the bungalow's
      {21, 500, 4, 21}, {21, 950, 7, 21},                     // the refinery keeps its own fourth
      {23, 950, 10, 23}, {23, 350, 4, 23},                    // a park falls through all its frames
      {1, 950, 8, 1},                                         // the bungalow itself
  };
  for (const Case& c : cases) {
    Start(kJobDemolish, 0, c.model);
    // The image set the sprite ends on shows whose demolition frames were used, not only which
    // frame.
    EXPECT_EQ(FrameAt(sprite, TitleHouseDemolishLogic, c.per1000), c.frame) << c.model << " at " << c.per1000;
    char name[64];
    std::snprintf(name, sizeof(name), "MAPS_HOUSES_NORMAL_HOUSE%i_DEMOLISH", c.fromModel);
    ASSERT_NE(sprite->m_pImageSet, nullptr);
    EXPECT_STREQ(sprite->m_pImageSet->GetName(), name) << c.model << " at " << c.per1000;
  }
  // One explosion when the demolition shows.
  EXPECT_EQ(CountSpritesById(kTitleExploSpriteId), 1);
}

TEST_F(TitleLogicsTownTest, StateIconPopsPlaysItsReminderAndFadesOnAChange) {
  struct Icon {
    int state;
    bool player;
    const char* icon;
    const char* reminder;
  };
  const Icon icons[] = {
      {1, true, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER"},
      {3, true, "GAME_HOUSES_ICONS_FORSALE_BLUE", nullptr},
      {3, false, "GAME_HOUSES_ICONS_FORSALE_RED", nullptr},
      {7, true, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER"},
      {8, true, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER"},
      {9, true, "GAME_HOUSES_ICONS_LUCKET", "GAME_MAILREMINDER"},
      {17, true, "GAME_HOUSES_ICONS_PURSEHALL", "GAME_MAILREMINDER"},
      {0, true, "GAME_HOUSES_ICONS_NOTHING", nullptr},
      {12, true, "GAME_HOUSES_ICONS_NOTHING", nullptr},
  };
  for (const Icon& i : icons) {
    // The player's and the town's for-sale icons differ; states without an icon of their own get
    // NOTHING.
    EXPECT_STREQ(GetTitleStateIcon(i.state, i.player), i.icon) << i.state;
    if (i.reminder != nullptr) EXPECT_STREQ(GetTitleStateReminder(i.state), i.reminder) << i.state;
    else EXPECT_EQ(GetTitleStateReminder(i.state), nullptr) << i.state;
  }
  CZekSprite* icon = HouseSprite(plot, 2);
  plot->SetState(kTitleStateForSale);
  // t0 is the time of the first call after the change, from which the pop-up is timed.
  const DWORD t0 = g_nGameClock;
  TitleHouseStateLogic(icon);
  struct Step {
    DWORD at;
    int frame;
  };
  // The icon pops from 1 to 19 by 300 ms, settles back to 12 by 425 ms and holds there.
  const Step steps[] = {{0, 1}, {150, 10}, {299, 19}, {300, 19}, {362, 16}, {425, 12}, {1000, 12}};
  for (const Step& s : steps) {
    g_nGameClock = t0 + s.at;
    TitleHouseStateLogic(icon);
    EXPECT_EQ(icon->m_frameIndex, s.frame) << s.at;
  }
  EXPECT_STREQ(icon->m_pImageSet->GetName(), "GAME_HOUSES_ICONS_FORSALE_BLUE");
  // A change: 250 ms of fading, then the next state's icon pops.
  plot->SetState(1);
  // This call sees the change and starts a 250 ms fade.
  TitleHouseStateLogic(icon);
  g_nGameClock += 125;
  TitleHouseStateLogic(icon);
  EXPECT_NEAR(icon->m_alpha, 127, 2);
  g_nGameClock += 125;
  TitleHouseStateLogic(icon);
  // The first call after the fade only hides the old icon; the next one shows the new state's icon
  // from frame 1.
  EXPECT_TRUE(icon->m_drawFlags & kDrawHidden);
  TitleHouseStateLogic(icon);
  EXPECT_STREQ(icon->m_pImageSet->GetName(), "GAME_HOUSES_ICONS_DAMAGED");
  EXPECT_EQ(icon->m_frameIndex, 1);
}

// The town's animated house sprites run their animations on the frame clock: the state icon's reminder
// goes round while the icon shows, the house's own animation for as long as the house stands.
TEST_F(TitleLogicsTownTest, TheReminderAndTheHouseAnimationGoRound) {
  const struct {
    const char* what;
    int row;
    int state;
    std::vector<int> shown;  // frames it shows in turn
  } rows[] = {
      {"house animation", 7, kTitleStateIdle, {2, 3, 4, 1, 2}},
      {"state icon's reminder", 2, 1, {12, 14, 16, 18, 20, 17, 14, 12, 14}},
  };
  for (const auto& r : rows) {
    plot->SetState(r.state);
    for (int i = 0; i < 10; ++i) Frame(50);  // the icon pops up to its frame 12
    // Row 7 is the house's own animation, row 2 its state icon.
    CZekSprite* s = HouseSprite(plot, r.row);
    ASSERT_NE(s, nullptr) << r.what;
    // 160 frames of 25 ms, sampling the shown frame each time.
    const std::vector<int> shown = ShownFrames(s, 160, [&] { Frame(25); });  // 4 seconds
    EXPECT_TRUE(ShowsInTurn(shown, r.shown)) << r.what;
    EXPECT_NE(shown.back(), -1) << r.what;
  }
}

TEST_F(TitleLogicsTownTest, PaintIsRevealedFromTheTopWithTheBungalowsMargin) {
  CZekSprite* paint = HouseSprite(plot, 5);
  struct Case {
    int model, per1000, bottom;  // the clip's last row; -1 hidden
  };
  // The 10 x 20 frame's hot spot is its centre: its top row is y 100 - 10.
  // Model 1 shows 11 of its 20 rows at 97 %, model 2 all of them.
  const Case cases[] = {{1, 0, -1}, {1, 485, 94}, {1, 970, 100}, {1, 1000, 100}, {2, 485, 98}, {2, 970, 109}};
  for (const Case& c : cases) {
    Start(kJobPaint, 5, c.model);
    plot->Job.Elapsed = plot->Job.Duration * c.per1000 / 1000;
    TitleHousePaintLogic(paint);
    if (c.bottom < 0) {
      EXPECT_TRUE(paint->m_drawFlags & kDrawHidden) << c.model << " at " << c.per1000;
      continue;
    }
    EXPECT_FALSE(paint->m_drawFlags & kDrawHidden) << c.model << " at " << c.per1000;
    // Frame 5 is the payload passed to the paint job.
    EXPECT_EQ(paint->m_frameIndex, 5);
    EXPECT_EQ(paint->m_clip.top, 90) << c.model << " at " << c.per1000;
    EXPECT_EQ(paint->m_clip.bottom, c.bottom) << c.model << " at " << c.per1000;
  }
}

TEST_F(TitleLogicsTownTest, EffectsPopHoldRiseAndFadeAndGlowsHold) {
  // The collect-rent pop-up: 1 -> 20 in 300 ms, 19 -> 10 in 125 ms, 500 ms held, then rising as it fades.
  ASSERT_TRUE(g_TitleMap.CollectRent(Setup(0, 1, 1)));
  CZekSprite* popup = list.FindSpriteById(kTitlePopupSpriteId);
  ASSERT_NE(popup, nullptr);
  const DWORD t0 = g_nGameClock;
  struct Step {
    DWORD at;
    int frame, rise;
    bool opaque;
  };
  const Step steps[] = {{0, 1, 0, true}, {300, 19, 0, true}, {425, 10, 0, true}, {925, 10, 0, true}, {1150, 10, 15, false}};
  for (const Step& s : steps) {
    g_nGameClock = t0 + s.at;
    TitlePlotCollectRentAniLogic(popup);
    EXPECT_EQ(popup->m_frameIndex, s.frame) << s.at;
    EXPECT_EQ(popup->m_y, 100 - s.rise) << s.at;
    // Alpha 0 is the fully shown state in these checks; fading raises it.
    EXPECT_EQ(popup->m_alpha == 0, s.opaque) << s.at;
  }
  g_nGameClock = t0 + 1375;
  TitlePlotCollectRentAniLogic(popup);
  // Once the fade is over the pop-up marks itself for removal.
  EXPECT_TRUE(popup->m_flags & kSpriteRemove);

  // The upgrade glow: 250 ms in, 1500 ms held, 250 ms out.
  ASSERT_TRUE(g_TitleMap.UpgradeShow(plot));
  CZekSprite* glow = list.FindSpriteById(kTitleGlowSpriteId);
  ASSERT_NE(glow, nullptr);
  const DWORD g0 = g_nGameClock;
  TitlePlotGlowLogic(glow);
  for (DWORD at : {250u, 1000u, 1750u}) {
    g_nGameClock = g0 + at;
    TitlePlotGlowLogic(glow);
    // Alpha is still 0 at 250, 1000 and 1750 ms: the glow stays fully shown through the hold.
    EXPECT_EQ(glow->m_alpha, 0) << at;
  }
  g_nGameClock = g0 + 2000;
  TitlePlotGlowLogic(glow);
  // 250 + 1500 + 250 = 2000 ms, when the glow marks itself for removal.
  EXPECT_TRUE(glow->m_flags & kSpriteRemove);

  // The worker and its trails stay above the title's buttons.
  ASSERT_TRUE(g_TitleMap.Demolish(plot));
  // 14 frames of 20 ms are 280 ms, past the worker's start, so the worker and a trail exist.
  for (int i = 0; i < 14; ++i) Frame(20);
  CZekSprite* hardhat = list.FindSpriteById(kTitleHardhatSpriteId);
  CZekSprite* trail = list.FindSpriteById(kTitleTrailSpriteId);
  ASSERT_NE(hardhat, nullptr);
  ASSERT_NE(trail, nullptr);
  for (CZekSprite* s : {hardhat, trail}) {
    EXPECT_EQ(s->m_clip.left, 0);
    EXPECT_EQ(s->m_clip.right, 1023);
    // The clip keeps them to x 0 to 1023 and above row 665.
    EXPECT_EQ(s->m_clip.bottom, 664);
  }
}

// A title firework runs its animation through the set's frames and ends with it.
TEST_F(TitleLogicsTownTest, FireworksBurstThroughTheirFramesAndEnd) {
  // As the shipped GAME_FORWARD100: the first frame, a step every 100 ms up to the last, then a stop.
  ASSERT_NE(AddAni("GAME_FORWARD100", BuildAni({{.command = 4, .duration = 100},
                                                {.command = 1, .condition = 3, .duration = 100},
                                                {.condition = 9}})),
            nullptr);
  // Six frames per colour, so the highest frame any particle can show is 6.
  for (const char* colour : {"PURPLE", "YELLOW"})
    MakeSet((std::string("GAME_PARTICLES_FIREWORKS_") + colour).c_str(), {1, 2, 3, 4, 5, 6});
  const int made = g_TitleMap.LaunchFireworks(*plot);
  ASSERT_GT(made, 0);
  int highest = 0;
  // The loop ends when no particle is left, or after 200 frames of 50 ms.
  for (int frame = 0; frame < 200 && CountSpritesById(kTitleParticleSpriteId) > 0; ++frame) {
    Frame(50);
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == kTitleParticleSpriteId && (s->m_drawFlags & kDrawHidden) == 0)
        highest = std::max(highest, s->m_frameIndex);
  }
  // A visible particle reaching frame 6 shows the animation runs to the last frame, and none left
  // shows each one ends with it.
  EXPECT_EQ(highest, 6);
  EXPECT_EQ(CountSpritesById(kTitleParticleSpriteId), 0);
}

// --- Speed-up, long run, bad input ---------------------------------------------------------------

TEST_F(TitleMapTest, JobsRunEightTimesFasterOnlyWithDeveloperModeAndSpaceHeld) {
  Town(1, "[Player Plots]\nHouseModel0=1\n");
  Quiet();
  CTitlePlot* plot = g_TitleMap.GetPlot(0);
  struct Case {
    BYTE developer;
    bool space;
    int32_t elapsed;
  };
  // Only developer mode with space held multiplies the 50 ms frame by eight, giving 400 ms of job
  // time.
  const Case cases[] = {{1, true, 400}, {1, false, 50}, {0, true, 50}, {0, false, 50}};
  for (const Case& c : cases) {
    g_bDeveloperMode = c.developer;
    PlatformSetKeyHeld(VK_SPACE, c.space);
    plot->Job.Reset();
    plot->Property.Model = 0;
    ASSERT_TRUE(g_TitleMap.Construct(plot, 3));
    // The job runs at once, so the one Update adds the frame time, multiplied or not.
    Arrive(plot);
    g_nFrameTime = 50;
    plot->Update();
    EXPECT_EQ(plot->Job.Elapsed, c.elapsed) << int(c.developer) << c.space;
    // GetSpeedUp reports the multiplier: 8, or 1 otherwise.
    EXPECT_EQ(CTitleMap::GetSpeedUp(), c.elapsed / 50);
  }
}

TEST_F(TitleMapTest, ThirtyMinutesOfTownLeakNoSpriteAndEveryJobEnds) {
  Town(18, "[Player Plots]\nHouseModel0=5\nHouseModel1=4\nHouseModel2=3\nHouseModel10=2\n[Game Plots]\nHouseModel3=2\n");
  int most = 0;
  int jobsSeen = 0;
  // 36000 frames of 50 ms make thirty minutes; every hundredth frame is sampled.
  for (int frame = 0; frame < 30 * 60 * 20; ++frame) {
    Frame(50);
    if (frame % 100 == 0) {
      const int live = Live();
      most = live > most ? live : most;
      for (int i = 0; i < g_TitleMap.GetPlotCount(); ++i) jobsSeen += g_TitleMap.GetPlot(i)->Job.IsActive() ? 1 : 0;
    }
  }
  EXPECT_GT(jobsSeen, 0);
  // The bound allows every house sprite of the 18 plots plus 120 effect sprites at the worst
  // sample.
  EXPECT_LT(most, 18 * CTitlePlot::kHouseSpriteCount + 120);
  // The generator quiet, every job ends.
  Quiet();
  // With the generator quiet, 400 frames of 50 ms (20 s) are enough for every running job to end.
  for (int frame = 0; frame < 400; ++frame) Frame(50);
  for (int i = 0; i < g_TitleMap.GetPlotCount(); ++i) EXPECT_FALSE(g_TitleMap.GetPlot(i)->Job.IsActive()) << i;
  g_TitleMap.Reset();
  // After Reset no title sprite is left.
  EXPECT_EQ(Live(), 0);
}

TEST_F(TitleMapTest, BadFilesGiveClampedOrSkippedEntriesAndAWorkingTown) {
  std::string forty = "[Plots]\nNumPlots=2\n[Plot 1]\nxMap=50\nyMap=60\n";
  for (int i = 1; i <= 40; ++i)
    forty += "xPath" + std::to_string(i) + "=" + std::to_string(i) + "\nyPath" + std::to_string(i) + "=2147483647\n";
  // Plot 2's xMap of 2^31 - 1 is dropped, so the case keeps one plot.
  forty += "[Plot 2]\nxMap=2147483647\nyMap=60\n";
  struct Case {
    const char* what;
    std::string plots, layout;
    int plotCount;
  };
  const Case cases[] = {
      {"NumPlots -1", "[Plots]\nNumPlots=-1\n[Plot 1]\nxMap=5\nyMap=5\n", "[Player Plots]\nHouseModel1=1\n", 0},
      {"NumPlots 10^9", "[Plots]\nNumPlots=1000000000\n" + Row(30).substr(Row(30).find("[Plot 1]")),
       "[Player Plots]\nHouseModel0=1000000000\n[Game Plots]\nHouseModel1=1000000000\n", 24},
      {"coordinates of 2^31", "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=-2147483648\nyMap=5\n[Plot 2]\nxMap=2147483648\nyMap=5\n"
                              "[Plot 3]\nxMap=9\nyMap=-2147483648\n",
       "[Player Plots]\nHouseModel1=1\n", 0},
      {"40 path points", forty, "[Player Plots]\nHouseModel0=1\nHouseModel1=5\n", 1},
      {"bad models", Row(3), "[Player Plots]\nHouseModel-5=1\nHouseModel42=1\nHouseModel99=1\nHouseModel32=2\nHouseModel0=1\n", 3},
  };
  for (const Case& c : cases) {
    // The load succeeds only when at least one plot is kept.
    EXPECT_EQ(LoadTown(c.plots, c.layout), c.plotCount > 0) << c.what;
    EXPECT_EQ(g_TitleMap.GetPlotCount(), c.plotCount) << c.what;
    for (int i = 0; i < g_TitleMap.GetPlotCount(); ++i) {
      const CTitlePlot* plot = g_TitleMap.GetPlot(i);
      EXPECT_LE(plot->PathCount, kTitleMaxPathPoints) << c.what;
      EXPECT_GE(plot->Property.Model, 0) << c.what;
      EXPECT_NE(plot->Property.Model, 32) << c.what;
      EXPECT_LT(plot->Property.Model, kTitleModelCount) << c.what;
    }
    // Thirty seconds of frames on each loaded town must run without failing.
    for (int frame = 0; frame < 600; ++frame) Frame(50);
  }
  // The 40 points: 31 kept and the anchor; the 2^31 y pulled in.
  g_TitleMap.Reset();
  ASSERT_TRUE(g_TitleMap.LoadPlotsText(forty.c_str(), static_cast<int>(forty.size())));
  // 31 points are kept and the anchor fills the last place.
  EXPECT_EQ(g_TitleMap.GetPlot(0)->PathCount, kTitleMaxPathPoints);
  // The anchor is 60 + 40 = 100.
  EXPECT_EQ(g_TitleMap.GetPlot(0)->Path[31].y, 100);
  // The y of 2^31 - 1 is brought down to within twice the 768-pixel screen height.
  EXPECT_LE(g_TitleMap.GetPlot(0)->Path[0].y, 2 * 768);
}

}  // namespace
