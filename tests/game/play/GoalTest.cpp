// The goal types: set rules and stored fields through AddGoal and SetGoalData, each condition measured
// on a small map, the player and the level counters, the keyword table, and the texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/ValueRangeProbes.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"

namespace {

// The play world with an empty map and no goals; the language holds only what a test loads.
class GoalTest : public PlayWorld {
protected:
  // Each test starts from an empty map and goal list, level 5, a city appeal total of 0 and no
  // language. Level 5 is the number the level-text key ZIS_GOAL_1_LEVEL_5 names, so the level-text
  // test depends on this value.
  void SetUp() override {
    PlayWorld::SetUp();
    g_CityMap.ClearPlots();
    g_GoalMgr.Term();
    g_LevelMgr.SetLevelNumber(5);
    g_nCityAppealTotal = 0;
    g_GameInfo.Free();
  }
  // Clears the same globals and puts the level number back to 1, so no other suite sees this
  // test's plots, goals, appeal total or texts.
  void TearDown() override {
    g_CityMap.ClearPlots();
    g_GoalMgr.Term();
    g_nCityAppealTotal = 0;
    g_GameInfo.Free();
    g_LevelMgr.SetLevelNumber(1);
    PlayWorld::TearDown();
  }
  // A plot of the map, far from the others, holding the model.
  static CPlot& Add(int model, int owner) {
    // The plot count before adding gives the grid slot. Plots are laid out three to a row, 300
    // apart, starting at 100. For example, the fourth plot (n = 3) lands at (100, 400), which
    // keeps each plot well away from the others.
    const int n = g_CityMap.GetPlotCount();
    CPlot* plot = g_CityMap.AddPlot(100 + 300 * (n % 3), 100 + 300 * (n / 3), 0);
    EXPECT_NE(plot, nullptr);
    // The EXPECT checks record a failure but let the test go on, and the caller receives the plot
    // by reference.
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
    return *plot;
  }
  // The language: one text per key.
  static void LoadTexts(const std::vector<std::pair<const char*, const char*>>& texts) {
    // Builds one "[string]" section per pair. For example, {"A", "b"} becomes
    // "[string]\nID=A\nval=b\n". Freeing first means each call replaces the whole language rather
    // than adding to it.
    std::string zif;
    for (const auto& t : texts) zif += std::string("[string]\nID=") + t.first + "\nval=" + t.second + "\n";
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  }
  // A goal made as the manager's AddGoal makes it (viaAdd) or by CreateGoal and SetGoalData.
  static CGoal* Make(int32_t id, int32_t d1, int32_t d2, int32_t d3, bool viaAdd) {
    // Term empties the manager, so the new goal is always at index 0 and any pointer from an
    // earlier AddGoal call is invalid. The last argument, 77, is the same on both paths.
    if (viaAdd) {
      g_GoalMgr.Term();
      return g_GoalMgr.AddGoal(id, d1, d2, d3, 77) ? g_GoalMgr.GetGoal(0) : nullptr;
    }
    // The static holder takes the new goal, so every kSet call destroys the goal from the previous
    // one. A pointer from Make lives only until the next Make.
    made.reset(CGoalMgr::CreateGoal(id));
    // A refused set returns null, but the holder keeps the goal until the next reset.
    return made != nullptr && CGoalMgr::SetGoalData(made.get(), id, d1, d2, d3, 77) ? made.get() : nullptr;
  }
  static std::string Long(CGoal* goal) {
    char text[kGoalTextSize];
    // A false return is shown as "<false>", so a refused description can be told apart from an
    // empty text.
    return goal->GetDescription(text) ? text : "<false>";
  }
  static std::string Short(CGoal* goal) {
    char text[kGoalTextSize];
    return goal->GetShortDescription(text) ? text : "<false>";
  }
  // Shared by all tests in the suite. It keeps the last kSet goal alive after Make returns.
  static std::unique_ptr<CGoal> made;
};
std::unique_ptr<CGoal> GoalTest::made;

// Readable names for Make's viaAdd argument in the tables.
constexpr bool kAdd = true;
constexpr bool kSet = false;

// Checks every goal id against both construction paths: accepted or refused, the stored type, how
// many data fields GetData reports, and their values.
TEST_F(GoalTest, SetRulesStoreTheirFieldsOrRefuse) {
  struct Row {
    int32_t id;
    bool viaAdd;
    int32_t d1, d2, d3;
    bool accepted;
    int32_t type, fields;
    int32_t data[3];
  };
  // The table shows that the two paths differ. Type 1 via AddGoal with 0 stores 10000, while
  // SetGoalData keeps 700. Type 26 via AddGoal (3, 20, 6) stores {3, 0, 20}, dropping the third
  // argument, while SetGoalData stores {3, 6, 20}. Ids 101 to 104 become type 15 with rating 1 to
  // 4. Ids 201 to 208 become type 23 with colour 1 to 8, so 208 stores 8 even when 7 is passed.
  // Ids 301 and 306 become type 26 with model 1 and 6. Ids 5, 32, 100, 209 and -1 are refused.
  const Row kRows[] = {
      {1, kAdd, 0, 0, 0, true, 1, 1, {10000}},       {1, kSet, 700, 0, 0, true, 1, 1, {700}},
      {1, kAdd, -1, 0, 0, false},                    {2, kAdd, 0, 0, 0, true, 2, 2, {1, 1}},
      {2, kSet, 5, 2, 0, true, 2, 2, {5, 2}},         {2, kAdd, 0, 4, 0, true, 2, 2, {0, 4}},
      {2, kAdd, 42, 1, 0, false},                    {2, kSet, 3, -1, 0, false},
      {3, kAdd, 0, 0, 0, true, 3, 1, {1}},           {3, kSet, -2, 0, 0, false},
      {4, kAdd, 0, 0, 0, true, 4, 1, {1}},           {4, kSet, 7, 0, 0, true, 4, 1, {7}},
      {4, kSet, 42, 0, 0, false},                    {6, kAdd, 0, 0, 0, true, 6, 1, {1}},
      {6, kSet, 3, 9, 9, true, 6, 1, {3}},           {7, kAdd, 0, 0, 0, true, 7, 1, {1}},
      {8, kSet, 2, 0, 0, true, 8, 1, {2}},           {8, kSet, -1, 0, 0, false},
      {9, kAdd, 0, 0, 0, true, 9, 1, {5000}},        {9, kSet, -5, 0, 0, false},
      {10, kAdd, 0, 0, 0, true, 10, 1, {1}},         {11, kAdd, 4, 0, 0, true, 11, 1, {4}},
      {12, kAdd, 0, 0, 0, true, 12, 1, {1}},         {13, kAdd, 0, 0, 0, true, 13, 2, {1, 1}},
      {13, kSet, 5, 1, 0, true, 13, 2, {5, 1}},       {13, kSet, -1, 1, 0, false},
      {14, kAdd, 0, 0, 0, true, 14, 1, {1}},         {15, kAdd, 0, 0, 0, true, 15, 3, {1, 1, 1}},
      {15, kSet, 2, 3, 4, true, 15, 3, {2, 3, 4}},    {15, kSet, 2, 3, 5, false},
      {15, kAdd, 2, 3, -1, false},                   {16, kAdd, 0, 0, 0, true, 16, 1, {1}},
      {17, kAdd, 5, 5, 5, true, 17, 0, {}},          {18, kAdd, 0, 0, 0, true, 18, 1, {1}},
      {18, kSet, -3, 0, 0, true, 18, 1, {-3}},        {19, kAdd, 0, 0, 0, true, 19, 1, {1}},
      {20, kAdd, 0, 0, 0, true, 20, 1, {1}},         {21, kSet, -1, 0, 0, false},
      {22, kAdd, -10, 0, 0, true, 22, 1, {-10}},     {22, kSet, 0, 0, 0, true, 22, 1, {0}},
      {23, kAdd, 0, 0, 0, true, 23, 3, {1, 0, 0}},   {23, kSet, 2, 3, 5, true, 23, 3, {2, 3, 5}},
      {23, kSet, -1, 0, 0, false},                   {24, kAdd, 0, 0, 0, true, 24, 2, {1, 0}},
      {24, kSet, 2, 4, 0, true, 24, 2, {2, 4}},       {24, kSet, -2, 4, 0, false},
      {25, kAdd, 1, 1, 1, true, 25, 0, {}},          {26, kAdd, 0, 0, 0, true, 26, 3, {1, 0, 5}},
      {26, kAdd, 3, 20, 6, true, 26, 3, {3, 0, 20}}, {26, kSet, 3, 20, 6, true, 26, 3, {3, 6, 20}},
      {27, kAdd, 0, 0, 0, true, 27, 1, {5}},         {27, kSet, -4, 0, 0, true, 27, 1, {-4}},
      {28, kAdd, 0, 0, 0, true, 28, 2, {1, 2}},      {28, kSet, 3, 5, 0, true, 28, 2, {3, 5}},
      {28, kSet, -1, 5, 0, false},                   {29, kAdd, 0, 0, 0, true, 29, 1, {1}},
      {30, kAdd, 0, 0, 0, true, 30, 0, {}},          {31, kAdd, 0, 0, 0, true, 31, 2, {1, 0}},
      {31, kSet, 3, 2, 0, true, 31, 2, {2, 3}},       {31, kSet, 1, -1, 0, false},
      {101, kAdd, 2, 3, 0, true, 15, 3, {2, 3, 1}},  {102, kSet, 2, 3, 9, true, 15, 3, {2, 3, 2}},
      {103, kAdd, 1, 1, 0, true, 15, 3, {1, 1, 3}},  {104, kAdd, 1, 1, 0, true, 15, 3, {1, 1, 4}},
      {201, kAdd, 1, 0, 0, true, 23, 3, {1, 0, 1}},  {205, kSet, 2, 4, 0, true, 23, 3, {2, 4, 5}},
      {208, kAdd, 1, 2, 7, true, 23, 3, {1, 2, 8}},  {301, kAdd, 2, 10, 0, true, 26, 3, {2, 1, 10}},
      {306, kSet, 1, 15, 3, true, 26, 3, {1, 6, 15}}, {5, kAdd, 1, 0, 0, false},
      {32, kAdd, 1, 0, 0, false},                    {100, kSet, 1, 0, 0, false},
      {209, kAdd, 1, 0, 0, false},                   {-1, kAdd, 1, 0, 0, false},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << "id " << r.id << (r.viaAdd ? " AddGoal" : " SetGoalData") << " " << r.d1
                                    << "," << r.d2 << "," << r.d3);
    CGoal* goal = Make(r.id, r.d1, r.d2, r.d3, r.viaAdd);
    // Stops at the first row whose acceptance differs, since the checks that follow would
    // dereference the goal.
    ASSERT_EQ(goal != nullptr, r.accepted);
    // Only the AddGoal path touches the manager, and a refused add must leave it with no goal.
    if (r.viaAdd) { EXPECT_EQ(g_GoalMgr.GetCount(), r.accepted ? 1 : 0); }
    if (!r.accepted) continue;
    EXPECT_EQ(goal->GetType(), r.type);
    // The -99 sentinels show that GetData writes only the first `fields` outputs and leaves the
    // others untouched.
    int32_t out[4] = {-99, -99, -99, -99};
    EXPECT_EQ(goal->GetData(&out[0], &out[1], &out[2], &out[3]), r.fields);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], i < r.fields ? r.data[i] : -99) << "field " << i + 1;
    // Every accepted goal, on either path, starts neither complete nor hidden.
    EXPECT_FALSE(goal->complete);
    EXPECT_FALSE(goal->hidden);
  }
  // Type 0 succeeds without adding a goal; a refused set leaves the goal as it was.
  g_GoalMgr.Term();
  // AddGoal reports success for type 0 while the count stays 0.
  EXPECT_TRUE(g_GoalMgr.AddGoal(0, 1, 2, 3, 4));
  EXPECT_EQ(g_GoalMgr.GetCount(), 0);
  std::unique_ptr<CGoal> money(CGoalMgr::CreateGoal(1));
  // Sets a valid amount first, so the two refused sets after it can be checked against a known
  // value.
  ASSERT_TRUE(CGoalMgr::SetGoalData(money.get(), 1, 300, 0, 0, 0));
  EXPECT_FALSE(CGoalMgr::SetGoalData(money.get(), 1, -1, 0, 0, 0));
  EXPECT_FALSE(CGoalMgr::SetGoalData(money.get(), 2, 1, 1, 0, 0));  // not its class
  int32_t amount = 0;
  // Null pointers are passed for the outputs not wanted here.
  money->GetData(&amount, nullptr, nullptr, nullptr);
  EXPECT_EQ(amount, 300);
  // A fifth goal is refused.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(g_GoalMgr.AddGoal(1, 100, 0, 0, 0));
  EXPECT_FALSE(g_GoalMgr.AddGoal(1, 100, 0, 0, 0));
  EXPECT_EQ(g_GoalMgr.GetCount(), 4);
}

// Each row builds a world where the goal is unmet, checks that Evaluate is false, makes one
// change, and checks that Evaluate is then true.
TEST_F(GoalTest, EachConditionTurnsFromUnmetToMet) {
  // Model 7 is used as a bank-like building for the donate and own-buildings rows.
  const int bank = 7;
  struct Row {
    const char* what;
    int32_t id;
    bool viaAdd;
    int32_t d1, d2, d3;
    std::function<void()> before;  // the fixture while unmet
    std::function<void()> meet;    // what makes it met
  };
  auto none = [] {};
  // Worked cases from the rows. For money, 9999 is unmet and one more dollar meets 10000. For
  // houses, a city-owned model 2 does not count toward the player's two. The four-star need
  // depends on the level: three upgrades on level 22 and four on level 999. An appeal target of
  // -10 is met at or below -10 (so -9 and 0 fail), while a target of 0 is met at 0 or above. Red
  // farmhouses (id 205) count a player's model 2 painted colour 5, not colour 4. Type 26 via
  // SetGoalData counts only model d3 (3), not model 2.
  const Row kRows[] = {
      {"money 0 asks 10000", 1, kAdd, 0, 0, 0, [] { g_Player.AddMoney(9999, false); },
       [] { g_Player.AddMoney(1, false); }},
      {"house model 2 x2", 2, kAdd, 2, 2, 0, [] { Add(2, kOwnerPlayer); Add(2, kOwnerCity); }, [] { Add(2, kOwnerPlayer); }},
      {"count of houses", 3, kAdd, 1, 0, 0, [] { Add(7, kOwnerPlayer); }, [] { Add(1, kOwnerPlayer); }},
      {"blueprint of model 1", 4, kAdd, 1, 0, 0, none, [] { g_Player.StartLevel(0, 0, 0); }},
      {"buy", 6, kAdd, 2, 0, 0, [] { CountHousePurchase(1); }, [] { CountHousePurchase(40); }},
      {"sell", 7, kAdd, 1, 0, 0, none, [] { CountPlay(kCountHousesSold); }},
      {"construct", 8, kAdd, 1, 0, 0, none, [] { CountConstruction(3); }},
      {"rent 0 asks 5000", 9, kAdd, 0, 0, 0, [] { Add(3, kOwnerPlayer); Add(2, kOwnerPlayer); Add(4, kOwnerCity); },
       [] { Add(1, kOwnerPlayer); }},  // the map's payday rent: 3000 + 1500, then 750 more
      {"prime", 10, kAdd, 1, 0, 0, [] { Add(1, kOwnerCity).Prime = 1; }, [] { Add(1, kOwnerPlayer).Prime = 1; }},
      {"inspect", 11, kAdd, 1, 0, 0, none, [] { CountPlay(kCountInspections); }},
      {"permit", 12, kAdd, 1, 0, 0, none, [] { CountPlay(kCountPermits); }},
      {"premier", 13, kAdd, 3, 1, 0, [] { Add(3, kOwnerPlayer); }, [] { g_CityMap.GetPlot(0)->Prime = 3; }},
      {"donate", 14, kAdd, 1, 0, 0, [&] { Add(bank, kOwnerCity); }, [] { g_CityMap.GetPlot(0)->Property.Donated = true; }},
      {"upgrade 2 stars", 15, kAdd, 1, 1, 2, [] { Add(1, kOwnerPlayer).Property.AddUpgrade(); },
       [] { g_CityMap.GetPlot(0)->Property.AddUpgrade(); }},
      {"four-star, 3 upgrades on level 22", 16, kAdd, 1, 0, 0,
       [] {
         g_LevelMgr.SetLevelNumber(22);
         CProperty& p = Add(1, kOwnerPlayer).Property;
         p.AddUpgrade();
         p.AddUpgrade();
       },
       [] { g_CityMap.GetPlot(0)->Property.AddUpgrade(); }},
      {"four-star, 4 upgrades on level 999", 16, kAdd, 1, 0, 0,
       [] {
         g_LevelMgr.SetLevelNumber(999);
         CProperty& p = Add(1, kOwnerPlayer).Property;
         for (int i = 0; i < 3; ++i) p.AddUpgrade();
       },
       [] { g_CityMap.GetPlot(0)->Property.AddUpgrade(); }},
      {"full: an empty lot", 17, kAdd, 0, 0, 0, [] { Add(0, kOwnerCity); Add(1, kOwnerCity); },
       [] { g_CityMap.SetupPlot(0, 2, kOwnerCity, false, false); }},
      {"full: a demolition runs", 17, kAdd, 0, 0, 0, [] { Add(1, kOwnerCity).Job.Kind = kJobDemolish; },
       [] { g_CityMap.GetPlot(0)->Job.Kind = kJobNone; }},
      {"empty lots not under construction", 18, kAdd, 2, 0, 0,
       [] {
         Add(0, kOwnerCity);
         Add(0, kOwnerPlayer).Job.Kind = kJobConstruct;
       },
       [] { g_CityMap.GetPlot(1)->Job.Kind = kJobNone; }},
      {"workers", 19, kAdd, 3, 0, 0, [] { g_Player.AddWorkers(2); }, [] { g_Player.AddWorkers(1); }},
      {"demolish", 20, kAdd, 1, 0, 0, none, [] { CountPlay(kCountDemolitions); }},
      {"repair", 21, kAdd, 1, 0, 0, none, [] { CountPlay(kCountRepairs); }},
      {"appeal -10 at -10", 22, kAdd, -10, 0, 0, [] { g_nCityAppealTotal = -9; }, [] { g_nCityAppealTotal = -10; }},
      {"appeal -10 below", 22, kAdd, -10, 0, 0, [] { g_nCityAppealTotal = 0; }, [] { g_nCityAppealTotal = -40; }},
      {"appeal 0 at 0", 22, kAdd, 0, 0, 0, [] { g_nCityAppealTotal = -1; }, [] { g_nCityAppealTotal = 0; }},
      {"appeal 0 above", 22, kAdd, 0, 0, 0, [] { g_nCityAppealTotal = -5; }, [] { g_nCityAppealTotal = 30; }},
      {"paint, any colour, any model", 23, kAdd, 0, 0, 0, [] { Add(2, kOwnerCity).Property.PaintColor = 4; },
       [] { Add(5, kOwnerPlayer).Property.PaintColor = 8; }},
      {"paint red farmhouses", 205, kAdd, 1, 2, 0, [] { Add(2, kOwnerPlayer).Property.PaintColor = 4; },
       [] { Add(2, kOwnerPlayer).Property.PaintColor = 5; }},
      {"landscape any model", 24, kAdd, 0, 0, 0, [] { Add(3, kOwnerPlayer); },
       [] { g_CityMap.GetPlot(0)->Property.Landscaped = true; }},
      {"no negative appeal", 25, kAdd, 0, 0, 0, [] { Add(1, kOwnerCity).Property.Appeal = -1; },
       [] { g_CityMap.GetPlot(0)->Property.Appeal = 0; }},
      {"house appeal via AddGoal: any model", 26, kAdd, 1, 10, 3, [] { Add(2, kOwnerCity).Property.Appeal = 9; },
       [] { g_CityMap.GetPlot(0)->Property.Appeal = 10; }},
      {"house appeal via SetGoalData: model d3", 26, kSet, 1, 10, 3, [] { Add(2, kOwnerCity).Property.Appeal = 10; },
       [] { Add(3, kOwnerCity).Property.Appeal = 10; }},
      {"house appeal of model 6", 306, kAdd, 1, 10, 0, [] { Add(5, kOwnerCity).Property.Appeal = 10; },
       [] { Add(6, kOwnerPlayer).Property.Appeal = 10; }},
      {"minimum appeal 0 asks 5", 27, kAdd, 0, 0, 0, [] { Add(1, kOwnerCity).Property.Appeal = 4; },
       [] { g_CityMap.GetPlot(0)->Property.Appeal = 5; }},
      {"own buildings", 28, kAdd, 0, 0, 0, [&] { Add(bank, kOwnerCity); }, [&] { Add(bank, kOwnerPlayer); }},
      {"restore", 29, kAdd, 1, 0, 0, none, [] { CountPlay(kCountRestorations); }},
      {"no rundown", 30, kAdd, 0, 0, 0, [] { Add(1, kOwnerCity).Property.Rundown = true; },
       [] { g_CityMap.GetPlot(0)->Property.Rundown = false; }},
      {"buy houses by category, model 35 ignored", 31, kAdd, 1, 2, 0,
       [] {
         CountHousePurchase(1);
         CountHousePurchase(35);
         CountHousePurchase(7);
       },
       [] { CountHousePurchase(4); }},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    // Every row builds its own world, so the player, map and counters are reset first.
    ResetPlayWorld();
    g_CityMap.ClearPlots();
    // The four-star rows change the level number, so it is put back to 5 for the rows that follow.
    g_LevelMgr.SetLevelNumber(5);
    g_nCityAppealTotal = 0;
    CGoal* goal = Make(r.id, r.d1, r.d2, r.d3, r.viaAdd);
    ASSERT_NE(goal, nullptr);
    r.before();
    // The unmet check comes first, so a goal that is always true cannot pass the row.
    EXPECT_FALSE(goal->Evaluate());
    r.meet();
    EXPECT_TRUE(goal->Evaluate());
  }
  // Blueprints, money and workers come from the player's own rules; the no-goal type is never met.
  CGoal* none0 = Make(0, 0, 0, 0, kSet);
  ASSERT_NE(none0, nullptr);
  EXPECT_FALSE(none0->Evaluate());
}

// Parses every keyword in upper and lower case. Two spellings both name 25, and the numbered or
// coloured variants map to their own ids.
TEST_F(GoalTest, KeywordsNameTheirIds) {
  const std::pair<const char*, int32_t> kTable[] = {
      {"NONE", 0},          {"MONEY", 1},          {"HOUSE", 2},           {"COUNT", 3},          {"BLUEPRINT", 4},
      {"BUY", 6},           {"BUYTYPE", 31},       {"SELL", 7},            {"CONSTRUCT", 8},      {"RENT", 9},
      {"INSPECT", 11},      {"PERMIT", 12},        {"PREMIER", 13},        {"DONATE", 14},        {"UPGRADE", 15},
      {"FOURSTAR", 16},     {"FULL", 17},          {"EMPTY", 18},          {"WORKERS", 19},       {"DEMOLISH", 20},
      {"REPAIR", 21},       {"APPEAL", 22},        {"LANDSCAPE", 24},      {"UPGRADE1", 101},     {"UPGRADE2", 102},
      {"UPGRADE3", 103},    {"UPGRADE4", 104},     {"PAINT", 23},          {"BROWN", 201},        {"LIGHTBLUE", 202},
      {"PINK", 203},        {"ORANGE", 204},       {"RED", 205},           {"YELLOW", 206},       {"GREEN", 207},
      {"BLUE", 208},        {"NONNEGAPPEAL", 25},  {"NONEGAPPEAL", 25},    {"HOUSEAPPEAL", 26},   {"HOUSEAPPEAL_1BR", 301},
      {"HOUSEAPPEAL_2BR", 302}, {"HOUSEAPPEAL_3BR", 303}, {"HOUSEAPPEAL_4BR", 304}, {"HOUSEAPPEAL_5BR", 305},
      {"HOUSEAPPEAL_6BR", 306}, {"MINAPPEAL", 27},  {"OWNTYPE", 28},        {"NORUNDOWN", 30},
  };
  for (const auto& k : kTable) {
    SCOPED_TRACE(k.first);
    EXPECT_EQ(ParseGoalKeyword(k.first), k.second);
    std::string lower = k.first;
    // Casts to unsigned char before tolower, because passing a negative char to it is undefined
    // behaviour.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ParseGoalKeyword(lower.c_str()), k.second);
  }
  // Matching ignores case and surrounding spaces and tabs. A prefix ("HOUSEAPP"), extra letters
  // ("HOUSES"), an empty string and unlisted words all give -1, even though goal types 10 and 29
  // exist.
  const std::pair<const char*, int32_t> kOthers[] = {
      {"HouseAppeal_3br", 303}, {"  Money \t", 1}, {"HOUSEAPPEAL", 26}, {"HOUSE", 2}, {"HOUSEAPP", -1},
      {"HOUSES", -1},           {"", -1},          {"PRIME", -1},       {"RESTORE", -1}, {"UPGRADE5", -1},
  };
  for (const auto& k : kOthers) EXPECT_EQ(ParseGoalKeyword(k.first), k.second) << "'" << k.first << "'";
  // A null keyword is refused the same way as an unknown one.
  EXPECT_EQ(ParseGoalKeyword(nullptr), -1);
}

// ---- Texts ---------------------------------------------------------------------------------------------

const std::vector<std::pair<const char*, const char*>> kTexts = {
    {"ZIS_GOAL_BASE_1", "(%i to go)"},
    {"ZIS_GOAL_MONEY_1", "Bank %s"},
    {"ZIS_GOAL_MONEY_2", "%s cash"},
    {"ZIS_GOAL_HOUSE_1", "Own %i %s"},
    {"ZIS_GOAL_HOUSE_2", "Own %i %s!"},
    {"ZIS_GOAL_HOUSE_3", "%i %s"},
    {"ZIS_GOAL_HOUSE_4", "%i %s!"},
    {"ZIS_GOAL_COUNT_2", "Own %s houses"},
    {"ZIS_GOAL_BUY_1", "Buy %i house"},
    {"ZIS_GOAL_BUY_2", "Buy %i houses"},
    {"ZIS_GOAL_BUY_3", "buy %i"},
    {"ZIS_GOAL_BUY_4", "buy %i+"},
    {"ZIS_GOAL_BUYTYPE_2", "Buy %i %s"},
    {"ZIS_GOAL_UPGRADE_1", "Own %i %s with %s"},
    {"ZIS_GOAL_UPGRADE_3", "2-star"},
    {"ZIS_GOAL_UPGRADE_7", "two upgrades"},
    {"ZIS_GOAL_FULL_1", "Fill every lot"},
    {"ZIS_GOAL_APPEAL_1", "Appeal %i"},
    {"ZIS_GOAL_APPEAL_1_NEG", "Appeal down to %i"},
    {"ZIS_GOAL_APPEAL_3", "A %i"},
    {"ZIS_GOAL_APPEAL_3_NEG", "A %i-"},
    {"ZIS_GOAL_PAINT_1", "Paint %i %s %s"},
    {"ZIS_GOAL_PAINT_2", "Paint %i %s %s"},
    {"ZIS_GOAL_PAINT_3", "%i %s %s"},
    {"ZIS_GOAL_PAINT_PAINTED", "Painted"},
    {"ZIS_COLOR_RED", "Red"},
    {"ZIS_GOAL_NONNEGAPPEAL_1", "No negative appeal"},
    {"ZIS_GOAL_NONNEGAPPEAL_3", "(%i left)"},
    {"ZIS_GOAL_HOUSEAPPEAL_1", "Have %i %s at %i"},
    {"ZIS_GOAL_HOUSEAPPEAL_2", "%i %s @%i"},
    {"ZIS_GOAL_OWNTYPE_1", "Own %i %s"},
    {"ZIS_TYPE_NAME_BUILDING", "building"},
    {"ZIS_TYPE_NAME_BUILDING_PLURAL", "buildings"},
    {"ZIS_TYPE_NAME_SHOP_PLURAL", "shops"},
    {"ZIS_HOUSE", "house"},
    {"ZIS_HOUSES", "houses"},
    {"ZIS_GOAL_1_LEVEL_5", "Level five: %i homes of %s"},
};

// Checks the long and short texts of goals made through AddGoal against the small language above.
// Each value is filled in once, and the progress clause is added where it applies.
TEST_F(GoalTest, LongAndShortTextsFormatTheirValuesOnce) {
  LoadTexts(kTexts);
  g_nGameMode = 1;  // no level texts here
  struct Row {
    int32_t id, d1, d2, d3;
    std::function<void()> world;
    const char* longText;
    const char* shortText;
  };
  auto none = [] {};
  // Counts choose between the singular and plural keys. Buy 1 gives "Buy 1 house" and "buy 1",
  // while Buy 5 gives the plural text and "buy 5+". Model 32 has no catalogue entry, so both texts
  // are refused. With one house owned out of 3, the remaining count is 3 - 1 = 2, which gives "(2
  // to go)". After five purchases for 5 the remaining count is 0 and no clause is shown.
  const Row kRows[] = {
      {1, 2500, 0, 0, none, "Bank $2,500", "$2,500 cash"},
      {2, 2, 1, 0, none, "Own 1 Farmhouse", "1 Farmhouse"},
      {2, 2, 3, 0, [] { Add(2, kOwnerPlayer); }, "Own 3 Farmhouses! (2 to go)", "3 Farmhouses!"},
      {2, 32, 2, 0, none, "<false>", "<false>"},  // no catalogue entry
      {3, 4, 0, 0, none, "Own %s houses", "<key>"},  // a "%s" where the count comes prints as written
      {6, 1, 0, 0, none, "Buy 1 house", "buy 1"},
      {6, 5, 0, 0, [] { CountHousePurchase(1); }, "Buy 5 houses (4 to go)", "buy 5+"},
      {6, 5, 0, 0, [] { for (int i = 0; i < 5; ++i) CountHousePurchase(1); }, "Buy 5 houses", "buy 5+"},
      {31, 3, 2, 0, none, "Buy 2 shops", "<key>"},
      {102, 2, 1, 0, [] { Add(1, kOwnerPlayer); }, "Own 2 Bungalows with two upgrades", "2 Bungalows 2-star"},
      {17, 0, 0, 0, [] { Add(0, kOwnerCity); Add(0, kOwnerCity); }, "Fill every lot (2 to go)", "<key>"},
      {17, 0, 0, 0, none, "Fill every lot", "<key>"},
      {22, 10, 0, 0, [] { g_nCityAppealTotal = 4; }, "Appeal 10 (6 to go)", "A 10"},
      {22, 10, 0, 0, [] { g_nCityAppealTotal = -4; }, "Appeal 10", "A 10"},
      {22, 0, 0, 0, none, "Appeal down to 0", "A 0-"},
      {22, -10, 0, 0, none, "Appeal down to -10", "A -10-"},
      {23, 2, 0, 0, none, "Paint 2 painted houses", "2 painted houses"},
      {205, 1, 2, 0, none, "Paint 1 Farmhouse red", "1 red Farmhouse"},
      {25, 0, 0, 0, [] { Add(1, kOwnerCity).Property.Appeal = -2; }, "No negative appeal (1 left)", "<key>"},
      {25, 0, 0, 0, none, "No negative appeal", "<key>"},
      {26, 1, 7, 0, none, "Have 1 house at 7", "1 house @7"},
      {303, 2, 7, 0, none, "Have 2 Townhomes at 7", "2 Townhomes @7"},
      {28, 1, 2, 0, none, "Own 1 building", "<key>"},
      {28, 4, 2, 0, [] { Add(7, kOwnerPlayer); }, "Own 4 buildings (3 to go)", "<key>"},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << r.id << " " << r.d1 << "," << r.d2 << "," << r.d3);
    ResetPlayWorld();
    // ResetPlayWorld may change the game mode, so it is set back to the mode without level texts
    // for each row.
    g_nGameMode = 1;
    g_CityMap.ClearPlots();
    g_nCityAppealTotal = 0;
    // Through AddGoal, the goal sits in the manager's list. The text test below relies on that
    // list.
    CGoal* goal = Make(r.id, r.d1, r.d2, r.d3, kAdd);
    ASSERT_NE(goal, nullptr);
    r.world();
    EXPECT_EQ(Long(goal), r.longText);
    // "<key>": a key the test language lacks gives an empty text.
    EXPECT_EQ(Short(goal), std::string(r.shortText) == "<key>" ? "" : r.shortText);
  }
}

// The level's wording is used only in game mode 0, on the level its key names, and for a goal in
// the manager's list. Otherwise the goal's own long text is used.
TEST_F(GoalTest, LevelTextOnlyInCareerAndForListedGoals) {
  LoadTexts(kTexts);
  g_nGameMode = 0;
  ASSERT_TRUE(g_GoalMgr.AddGoal(2, 2, 3, 0, 0));
  CGoal* goal = g_GoalMgr.GetGoal(0);
  // One owned farmhouse against a target of 3 gives the "(2 to go)" clause in every long text
  // below.
  Add(2, kOwnerPlayer);
  // The level's wording takes the goal's values, then the progress clause.
  EXPECT_EQ(Long(goal), "Level five: 3 homes of Farmhouses (2 to go)");
  // The short text never takes the level's wording.
  EXPECT_EQ(Short(goal), "3 Farmhouses!");
  g_nGameMode = 1;
  EXPECT_EQ(Long(goal), "Own 3 Farmhouses! (2 to go)");
  g_nGameMode = 0;
  // The test language has no key for level 6, so the goal's own text is used.
  g_LevelMgr.SetLevelNumber(6);
  EXPECT_EQ(Long(goal), "Own 3 Farmhouses! (2 to go)");
  g_LevelMgr.SetLevelNumber(5);
  // A goal outside the list (a trigger) has no level text.
  std::unique_ptr<CGoal> trigger(CGoalMgr::CreateGoal(2));
  ASSERT_TRUE(CGoalMgr::SetGoalData(trigger.get(), 2, 2, 3, 0, 0));
  char text[kGoalTextSize];
  EXPECT_FALSE(trigger->GetLevelText(text));
  EXPECT_EQ(Long(trigger.get()), "Own 3 Farmhouses! (2 to go)");
  // An empty level text counts as none.
  LoadTexts({{"ZIS_GOAL_1_LEVEL_5", ""}});
  EXPECT_FALSE(goal->GetLevelText(text));
}

// Every data field has a range, whoever sets it (a level file, a mail trigger, a saved record): a count
// within +-999999, a money amount within the player's cap, a model 0..41, a star rating 0..4, a colour
// 0..8, a category 0..6, the neighbourhood's appeal within +-11520 and a house's within +-100. A value
// outside refuses the set (a level skips the row) and the saved record. Mended: a level's upgrade or
// house-appeal goal took a count of INT32_MIN, and its text took the count minus the measure in 32 bits.
TEST_F(GoalTest, DataOutsideTheirRangesAreRefused) {
  // The bounds match the ranges listed in the comment above.
  constexpr FieldRange kCount{"count", -999999, 999999}, kAmount{"amount", 0, 99999999}, kModel{"model", 0, 41},
      kRating{"rating", 0, 4}, kColour{"colour", 0, 8}, kCategory{"category", 0, 6},
      kCityAppeal{"cityAppeal", -11520, 11520}, kHouseAppeal{"houseAppeal", -100, 100};
  struct Row {
    int32_t id;
    int32_t args[3];  // a set that is accepted
    int arg;          // the argument probed
    FieldRange range;
  };
  const Row kRows[] = {
      {1, {5, 0, 0}, 0, kAmount},      {9, {5, 0, 0}, 0, kAmount},       {2, {1, 2, 0}, 0, kModel},
      {2, {1, 2, 0}, 1, kCount},       {13, {1, 2, 0}, 1, kCount},       {3, {2, 0, 0}, 0, kCount},
      {4, {2, 0, 0}, 0, kModel},       {18, {2, 0, 0}, 0, kCount},       {19, {2, 0, 0}, 0, kCount},
      {15, {2, 3, 1}, 0, kCount},      {15, {2, 3, 1}, 1, kModel},       {15, {2, 3, 1}, 2, kRating},
      {101, {2, 3, 0}, 0, kCount},     {101, {2, 3, 0}, 1, kModel},      {22, {5, 0, 0}, 0, kCityAppeal},
      {23, {2, 3, 1}, 0, kCount},      {23, {2, 3, 1}, 1, kModel},       {23, {2, 3, 1}, 2, kColour},
      {24, {2, 3, 0}, 1, kModel},      {26, {2, 10, 3}, 0, kCount},      {26, {2, 10, 3}, 1, kHouseAppeal},
      {26, {2, 10, 3}, 2, kModel},     {301, {2, 10, 0}, 0, kCount},     {301, {2, 10, 0}, 1, kHouseAppeal},
      {27, {5, 0, 0}, 0, kHouseAppeal}, {28, {2, 3, 0}, 1, kCategory},   {31, {3, 2, 0}, 0, kCategory},
      {31, {3, 2, 0}, 1, kCount},
  };
  // Both construction paths are probed, because each one applies the ranges.
  for (const Row& r : kRows) {
    for (bool viaAdd : {kAdd, kSet}) {
      // Type 26 through AddGoal ignores its third argument (any model).
      if (r.id == 26 && viaAdd && r.arg == 2) continue;
      SCOPED_TRACE(testing::Message() << "id " << r.id << " argument " << r.arg + 1 << (viaAdd ? " AddGoal" : " SetGoalData"));
      // The unchanged arguments are accepted first, so a later refusal can only come from the
      // probed argument.
      ASSERT_NE(Make(r.id, r.args[0], r.args[1], r.args[2], viaAdd), nullptr);
      // Each value the helper gives outside [min, max] replaces just one argument, and every such
      // set must be refused.
      for (int32_t probe : OutOfRangeProbes(r.range.min, r.range.max)) {
        int32_t args[3] = {r.args[0], r.args[1], r.args[2]};
        args[r.arg] = probe;
        EXPECT_EQ(Make(r.id, args[0], args[1], args[2], viaAdd), nullptr) << r.range.field << "=" << probe;
      }
    }
  }
}

// A saved record is read against the same ranges: a count of INT32_MIN fails the record (and so the load).
TEST_F(GoalTest, SavedRecordsOutsideTheRangesFailToLoad) {
  // Saves a valid type 15 goal (count 2, model 3, rating 1) to get a record to corrupt.
  std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(15));
  ASSERT_TRUE(CGoalMgr::SetGoalData(goal.get(), 15, 2, 3, 1, 0));
  // 64 bytes is the write room. The record is then cut to the bytes actually written.
  std::vector<uint8_t> record(64);
  CSnapshotCursor w = CSnapshotCursor::ForWrite(record.data(), record.size());
  ASSERT_TRUE(goal->Save(w));
  record.resize(w.Position());
  // complete, hidden, countdown, reveal time, has-trigger, then count, model, rating.
  const struct {
    size_t offset;
    FieldRange range;
  } kFields[] = {{8, {"revealCountdown", 0, 86400000}}, {12, {"revealTime", 0, 86400000}},
                 {16, {"hasTrigger", 0, 1}},            {20, {"count", -999999, 999999}},
                 {24, {"model", 0, 41}},                {28, {"rating", 0, 4}}};
  for (const auto& f : kFields) {
    for (int32_t probe : OutOfRangeProbes(f.range.min, f.range.max)) {
      std::vector<uint8_t> bad = record;
      // Writes the probe in the host's byte order over one field of a fresh copy, leaving the rest
      // of the record valid.
      std::memcpy(bad.data() + f.offset, &probe, 4);
      std::unique_ptr<CGoal> loaded(CGoalMgr::CreateGoal(15));
      CSnapshotCursor r = CSnapshotCursor::ForRead(bad.data(), bad.size());
      // A failure counts whether Load returns false or the cursor ends up not Ok.
      EXPECT_FALSE(loaded->Load(r) && r.Ok()) << f.range.field << "=" << probe;
    }
  }
  std::unique_ptr<CGoal> loaded(CGoalMgr::CreateGoal(15));
  CSnapshotCursor r = CSnapshotCursor::ForRead(record.data(), record.size());
  // The untouched record must load, which shows that the probes, not the layout, cause the
  // failures.
  EXPECT_TRUE(loaded->Load(r));
}

// The progress clause's remaining count is the target minus the measure in 64 bits: a goal at the edge of
// its range with a house owned describes itself without overflow.
TEST_F(GoalTest, TextsOfGoalsAtTheirRangeEdgesDescribeThemselves) {
  // Only the base, upgrade and house-appeal keys are loaded. One player house with appeal 50 gives
  // each measuring goal something to subtract.
  LoadTexts({{"ZIS_GOAL_BASE_1", "(%i to go)"}, {"ZIS_GOAL_UPGRADE_1", "%i %s %s"}, {"ZIS_GOAL_HOUSEAPPEAL_1", "%i %s %i"}});
  Add(1, kOwnerPlayer).Property.Appeal = 50;
  for (int32_t id : {15, 26, 2, 3, 18, 23, 24, 28, 31, 22}) {
    for (int32_t count : {-999999, 999999}) {
      // Type 2 takes the model first, so the count goes in the second argument. The others take
      // the count first, with 1 for the rest. Type 22 reads the count as a city appeal, and both
      // ±999999 fall outside ±11520.
      CGoal* goal = Make(id, id == 2 ? 1 : count, id == 2 ? count : 1, 1, kSet);
      if (goal == nullptr) continue;  // a class that refuses negative counts
      SCOPED_TRACE(testing::Message() << "id " << id << " count " << count);
      // The sanitizers catch any overflow; the texts hold whatever the language gives.
      Long(goal);
      Short(goal);
      goal->Evaluate();
    }
  }
}

// Calls AppendProgress directly on a type 6 goal that has no data set.
TEST_F(GoalTest, ProgressClauseOnlyBetweenStartAndGoal) {
  LoadTexts({{"ZIS_GOAL_BASE_1", "(%i to go)"}});
  std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(6));
  const struct {
    int32_t target, remaining;
    const char* text;
  } kCases[] = {
      {1, 1, "x"}, {1, -3, "x"}, {5, 5, "x"}, {5, 0, "x"}, {5, -1, "x"}, {5, 2, "x (2 to go)"}, {5, 6, "x (6 to go)"},
  };
  for (const auto& c : kCases) {
    char text[kGoalTextSize] = "x";
    goal->AppendProgress(text, c.target, c.remaining);
    EXPECT_STREQ(text, c.text) << c.target << "/" << c.remaining;
  }
  // The clause never runs past the buffer, and its text is at most 60 characters.
  LoadTexts({{"ZIS_GOAL_BASE_1", std::string(100, 'y').c_str()}});
  char text[kGoalTextSize];
  // The buffer is already full up to its terminator, so any appended text would have to spill past
  // it.
  std::memset(text, 'x', sizeof(text) - 1);
  text[sizeof(text) - 1] = '\0';
  goal->AppendProgress(text, 5, 2);
  // The length is unchanged, so nothing was written beyond the buffer.
  EXPECT_EQ(std::strlen(text), sizeof(text) - 1);
  char shortText[kGoalTextSize] = "x";
  goal->AppendProgress(shortText, 5, 2);
  // With room to spare, the clause comes after a space and is cut to its first 60 characters.
  EXPECT_EQ(std::string(shortText), std::string("x ").append(60, 'y'));
}

}  // namespace
