// The appeal radius circle on a headless scene with the fake game clock: which plots it holds, its
// neighbours, the pulsing sprite, the hover outline of the plots inside it and its saved block.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/SpriteRoutines.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlotLogics.h"
#include "game/playui/RadiusCircle.h"

namespace {

// The fake clock starts here in SetUp, and Step only adds to it.
constexpr DWORD kStart = 200000;

class RadiusCircleTest : public GameStateFixture {
protected:
  void SetUp() override {
    // The sprite logics are registered on the test scene so the circle and house-touch sprites run
    // their logics on each update.
    GameStateFixture::SetUp();
    RegisterSpriteLogics(&scene);
    g_CityMap.ClearPlots();
    g_RadiusCircle.Clear();
    g_nPlayStateValue = 2;
    g_nGameClock = kStart;
    // Frames 0, 1 and 2 of the circle set are the ones the pulse test expects for zero, positive
    // and negative effect.
    MakeSet("GAME_RADIUS_CIRCLE", {0, 1, 2}, 36, 18);
    // Plots 100 pixels apart: a house at 300 reaches the lot at 200 and the house at 400, not 600.
    lot = Add(200, 0);
    house = Add(300, 1);
    near = Add(400, 1);
    far = Add(600, 1);
  }
  void TearDown() override {
    // The circle is ended before the plots are cleared. PurgeRemoved then deletes the sprites
    // flagged for removal.
    g_RadiusCircle.Term();
    g_CityMap.ClearPlots();
    list.PurgeRemoved();
    GameStateFixture::TearDown();
  }
  // Returns a value, so the checks here use EXPECT; gtest's ASSERT macros only work in functions
  // returning void. The plot's y is 300 and its owner is the player.
  CPlot* Add(int x, int model) {
    CPlot* plot = g_CityMap.AddPlot(x, 300, 0);
    EXPECT_NE(plot, nullptr);
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, kOwnerPlayer, false, false));
    return plot;
  }
  void Step(DWORD ms) {
    // The clock and the scene update move by the same amount, so logics that read the clock see
    // time in step with their updates.
    g_nGameClock += ms;
    UpdateAfter(ms);
  }
  // Looked up by serial, so after Load makes the sprite again the new one is found.
  CZekSprite* Circle() { return list.FindSpriteBySerial(g_RadiusCircle.GetSpriteSerial()); }
  static bool Shown(const CZekSprite* s) { return s != nullptr && (s->m_drawFlags & kDrawHidden) == 0; }
  // A model whose appeal effect has the sign asked for.
  static int ModelWithEffect(int sign) {
    // Scans models 1 to 41 and returns the first whose appeal effect has the asked sign.
    for (int model = 1; model <= 41; ++model) {
      const int effect = CCityMap::GetModelAppealEffect(model);
      if ((sign > 0 && effect > 0) || (sign < 0 && effect < 0)) return model;
    }
    ADD_FAILURE() << "no model with that sign";
    return 1;
  }

  CPlot* lot = nullptr;
  CPlot* house = nullptr;
  CPlot* near = nullptr;
  CPlot* far = nullptr;
};

TEST_F(RadiusCircleTest, HoldsPlotsAndGathersNeighbours) {
  // SetPlot refuses a null plot, an unknown mode 3, an empty lot in selected mode and a house
  // whose job is running. The job is cleared by assigning a fresh CHouseJob.
  EXPECT_FALSE(g_RadiusCircle.SetPlot(nullptr, kRadiusCircleSelected, 0));
  EXPECT_FALSE(g_RadiusCircle.SetPlot(house, 3, 0));
  EXPECT_FALSE(g_RadiusCircle.SetPlot(lot, kRadiusCircleSelected, 0)) << "no house to show";
  ASSERT_TRUE(house->Job.Start(house->Index, kJobRepair, 0, 5000, 1, false));
  EXPECT_FALSE(g_RadiusCircle.SetPlot(house, kRadiusCircleSelected, 0)) << "a job runs there";
  house->Job = CHouseJob();
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleNone);

  // The held house at 300 gathers the plots 100 away, the lot at 200 and the house at 400. The
  // house at 600 is out of reach, and the held plot is not its own neighbour.
  ASSERT_TRUE(g_RadiusCircle.SetPlot(house, kRadiusCircleSelected, 0));
  EXPECT_EQ(g_RadiusCircle.GetNeighbourCount(), 2);
  EXPECT_TRUE(g_RadiusCircle.IsPlotInRadius(lot));
  EXPECT_TRUE(g_RadiusCircle.IsPlotInRadius(near));
  EXPECT_FALSE(g_RadiusCircle.IsPlotInRadius(far));
  EXPECT_FALSE(g_RadiusCircle.IsPlotInRadius(house));
  // In selected mode the effect is read from the house's Appeal at call time, so a change after
  // SetPlot shows at once.
  house->Property.Appeal = -7;
  EXPECT_EQ(g_RadiusCircle.GetAppealEffect(), -7) << "the held house's own appeal";

  // Hovering one model after another over the same lot follows the model.
  const int up = ModelWithEffect(1), down = ModelWithEffect(-1);
  // In placing mode the effect comes from the model, not the plot. Each SetPlot on the same lot
  // replaces the model.
  ASSERT_TRUE(g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, up));
  EXPECT_EQ(g_RadiusCircle.GetAppealEffect(), CCityMap::GetModelAppealEffect(up));
  ASSERT_TRUE(g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, down));
  EXPECT_EQ(g_RadiusCircle.GetModel(), down);
  EXPECT_LT(g_RadiusCircle.GetAppealEffect(), 0);
  // The lot at 200 reaches only the house at 300. The house at 400 is 200 away.
  EXPECT_EQ(g_RadiusCircle.GetNeighbourCount(), 1) << "only the house at 300 is near the lot";
}

TEST_F(RadiusCircleTest, FollowsTheMapSelection) {
  // Update follows the map's selected plot in selected mode. It lets go of a plot whose Model has
  // become 0.
  g_RadiusCircle.Update();
  EXPECT_EQ(g_RadiusCircle.GetPlot(), nullptr);
  g_CityMap.SelectPlot(house);
  g_RadiusCircle.Update();
  EXPECT_EQ(g_RadiusCircle.GetPlot(), house);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleSelected);
  g_CityMap.SelectPlot(near);
  g_RadiusCircle.Update();
  EXPECT_EQ(g_RadiusCircle.GetPlot(), near) << "let go of the old plot, took the new one";
  near->Property.Model = 0;
  g_RadiusCircle.Update();
  EXPECT_EQ(g_RadiusCircle.GetPlot(), nullptr) << "the house is gone";
  // A placing circle is the construct menu's: the selection does not move it.
  ASSERT_TRUE(g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, 1));
  g_RadiusCircle.Update();
  EXPECT_EQ(g_RadiusCircle.GetPlot(), lot);
}

TEST_F(RadiusCircleTest, SpritePulsesAtThePlotInTheEffectsColour) {
  // Init makes the sprite at once, but it stays hidden while nothing is held.
  g_RadiusCircle.Init();
  ASSERT_NE(Circle(), nullptr);
  Step(25);
  EXPECT_FALSE(Shown(Circle())) << "nothing held";

  ASSERT_TRUE(g_RadiusCircle.SetPlot(house, kRadiusCircleSelected, 0));
  struct {
    CPlot* plot;
    int mode;
    int model;
    int appeal;
    int frame;
    int dy;
  } rows[] = {
      {house, kRadiusCircleSelected, 0, 12, 1, 0},
      {house, kRadiusCircleSelected, 0, -3, 2, 0},
      {house, kRadiusCircleSelected, 0, 0, 0, 0},
      {lot, kRadiusCirclePlacing, ModelWithEffect(-1), 0, 2, CRadiusCircle::kEmptyPlotDrop},
      {lot, kRadiusCirclePlacing, ModelWithEffect(1), 0, 1, CRadiusCircle::kEmptyPlotDrop},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(g_RadiusCircle.SetPlot(row.plot, row.mode, row.model));
    row.plot->Property.Appeal = row.appeal;
    Step(25);
    CZekSprite* s = Circle();
    ASSERT_TRUE(Shown(s));
    EXPECT_EQ(s->m_frameIndex, row.frame) << row.appeal << " " << row.model;
    EXPECT_EQ(s->m_x, row.plot->XMap);
    EXPECT_EQ(s->m_y, row.plot->YMap + row.dy);
    EXPECT_EQ(s->m_id, CRadiusCircle::kSpriteId);
    EXPECT_EQ(s->m_z, CRadiusCircle::kDepth);
  }

  // The pulse from its first shown frame: 0 -> 100 in 500 ms and back.
  g_RadiusCircle.Clear();
  Step(25);
  EXPECT_FALSE(Shown(Circle()));
  ASSERT_TRUE(g_RadiusCircle.SetPlot(house, kRadiusCircleSelected, 0));
  Step(25);
  EXPECT_EQ(Circle()->m_alpha, 0);
  for (int expected : {50, 100, 50, 0}) {
    Step(250);
    EXPECT_EQ(Circle()->m_alpha, expected);
  }
  // State value 4 hides the circle. Value 2 is restored for the checks after.
  g_nPlayStateValue = 4;
  Step(25);
  EXPECT_FALSE(Shown(Circle())) << "only while playing";
  g_nPlayStateValue = 2;

  // The house sprites of the neighbours outline themselves; the far plot stays plain.
  MakeSet("GAME_HOUSES_MOUSE_HOVER_HOUSE1", {1, 2, 3, 4});
  CZekSprite* touchNear = list.CreateSprite(kHouseTouchId, 0, 0, 120, "HouseTouchLogic", 0);
  CZekSprite* touchFar = list.CreateSprite(kHouseTouchId, 0, 0, 120, "HouseTouchLogic", 0);
  ASSERT_TRUE(touchNear != nullptr && touchFar != nullptr);
  touchNear->m_pLogic->Param[kParamPlot] = near->Index;
  touchFar->m_pLogic->Param[kParamPlot] = far->Index;
  Step(25);
  EXPECT_TRUE(Shown(touchNear));
  EXPECT_EQ(touchNear->m_x, near->XMap);
  EXPECT_FALSE(Shown(touchFar));
  g_RadiusCircle.Clear();
  Step(25);
  EXPECT_FALSE(Shown(touchNear));

  // After Term and one update, no sprite with the circle's id is left.
  g_RadiusCircle.Term();
  Step(25);
  EXPECT_EQ(CountSpritesById(CRadiusCircle::kSpriteId), 0);
}

TEST_F(RadiusCircleTest, SavedBlockRoundTripsAndRefusesBadCounts) {
  g_RadiusCircle.Init();
  ASSERT_TRUE(g_RadiusCircle.SetPlot(house, kRadiusCircleSelected, 0));
  // The buffer is 8 bytes longer than GetSaveSize and filled with 0xEE. Save must write exactly 20
  // header bytes plus 4 per neighbour: 28 for two.
  std::vector<uint8_t> block(g_RadiusCircle.GetSaveSize() + 8, 0xEE);
  ASSERT_EQ(g_RadiusCircle.Save(block.data()) - block.data(), 20 + 4 * 2);
  const uint32_t oldSerial = g_RadiusCircle.GetSpriteSerial();

  g_RadiusCircle.Clear();
  // Loading restores plot, mode and neighbours and makes a new sprite, hence a new serial. One
  // update later exactly one circle sprite exists.
  ASSERT_EQ(g_RadiusCircle.Load(block.data(), 28) - block.data(), 28);
  EXPECT_EQ(g_RadiusCircle.GetPlot(), house);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleSelected);
  EXPECT_TRUE(g_RadiusCircle.IsPlotInRadius(lot));
  EXPECT_TRUE(g_RadiusCircle.IsPlotInRadius(near));
  EXPECT_NE(g_RadiusCircle.GetSpriteSerial(), oldSerial) << "the sprite made again";
  Step(25);
  EXPECT_EQ(CountSpritesById(CRadiusCircle::kSpriteId), 1);

  // Damaged blocks: counts outside 0..24, a short buffer, a bad mode; indexes off the map become none.
  auto setInt = [](std::vector<uint8_t>& b, int at, int32_t v) { std::memcpy(b.data() + at * 4, &v, 4); };
  // Counts above 24 or below 0 are refused even with room for 25 neighbours (20 + 100 bytes). A
  // refused load leaves no held plot.
  for (int32_t count : {25, -1, INT_MAX}) {
    std::vector<uint8_t> bad(block);
    bad.resize(20 + 4 * 25);
    setInt(bad, 4, count);
    EXPECT_EQ(g_RadiusCircle.Load(bad.data(), bad.size()), nullptr) << count;
    EXPECT_EQ(g_RadiusCircle.GetPlot(), nullptr);
  }
  // Twenty-seven bytes are one short of the second neighbour, and 12 is short of the header. Mode
  // 7 is refused.
  EXPECT_EQ(g_RadiusCircle.Load(block.data(), 27), nullptr) << "short of its last index";
  EXPECT_EQ(g_RadiusCircle.Load(block.data(), 12), nullptr);
  std::vector<uint8_t> badMode(block);
  setInt(badMode, 0, 7);
  EXPECT_EQ(g_RadiusCircle.Load(badMode.data(), 28), nullptr);
  // Indexes off the map become null rather than failing the load: held plot 99 and neighbour -5
  // are dropped while near is kept. With no held plot the sprite stays hidden.
  std::vector<uint8_t> badIndexes(block);
  setInt(badIndexes, 3, 99);
  setInt(badIndexes, 5, -5);
  setInt(badIndexes, 6, near->Index);
  ASSERT_NE(g_RadiusCircle.Load(badIndexes.data(), 28), nullptr);
  EXPECT_EQ(g_RadiusCircle.GetPlot(), nullptr);
  EXPECT_EQ(g_RadiusCircle.GetNeighbour(0), nullptr);
  EXPECT_EQ(g_RadiusCircle.GetNeighbour(1), near);
  Step(25);
  EXPECT_FALSE(Shown(Circle()));
}

}  // namespace
