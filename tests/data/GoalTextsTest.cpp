// The shipped English texts give every goal type and compound id a long and a short text whose
// conversions all take their values (a missing key would show nothing, a conversion of the wrong kind
// would show as "%s" or "%i"), the mayor has a new-goal topic for every goal slot, and every career level
// words each of its goals, and no more, in its own text, which takes the same values (a rent goal's as what
// it counts).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"

namespace {

TEST(GoalTexts, EveryGoalHasItsTextsWithEveryValueFilledIn) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  g_nGameMode = 1;
  g_CityMap.ClearPlots();
  // One empty lot and one house with negative appeal bring in the count clauses.
  ASSERT_NE(g_CityMap.AddPlot(100, 100, 0), nullptr);
  CPlot* house = g_CityMap.AddPlot(400, 100, 0);
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(g_CityMap.SetupPlot(house->Index, 1, 0, true, false));
  house->Property.Appeal = -3;
  g_nCityAppealTotal = 5;

  const struct {
    int32_t id, d1, d2, d3;
  } kGoals[] = {
      {1, 0, 0, 0},   {2, 2, 1, 0},   {2, 2, 3, 0},   {3, 1, 0, 0},   {3, 4, 0, 0},   {4, 3, 0, 0},   {6, 1, 0, 0},
      {6, 4, 0, 0},   {7, 1, 0, 0},   {7, 4, 0, 0},   {8, 1, 0, 0},   {8, 4, 0, 0},   {9, 0, 0, 0},   {10, 1, 0, 0},
      {10, 4, 0, 0},  {11, 1, 0, 0},  {11, 4, 0, 0},  {12, 1, 0, 0},  {12, 4, 0, 0},  {13, 3, 1, 0},  {13, 3, 4, 0},
      {14, 1, 0, 0},  {14, 4, 0, 0},  {15, 2, 1, 1},  {16, 1, 0, 0},  {16, 4, 0, 0},  {17, 0, 0, 0},  {18, 3, 0, 0},
      {19, 1, 0, 0},  {19, 4, 0, 0},  {20, 1, 0, 0},  {20, 4, 0, 0},  {21, 1, 0, 0},  {21, 4, 0, 0},  {22, 40, 0, 0},
      {22, -10, 0, 0}, {23, 2, 0, 0}, {24, 1, 0, 0},  {24, 3, 2, 0},  {25, 0, 0, 0},  {26, 2, 10, 0}, {27, 5, 0, 0},
      {28, 1, 2, 0},  {28, 3, 6, 0},  {29, 1, 0, 0},  {29, 4, 0, 0},  {30, 0, 0, 0},  {31, 1, 1, 0},  {31, 3, 3, 0},
      {101, 2, 1, 0}, {102, 1, 2, 0}, {103, 2, 3, 0}, {104, 2, 4, 0}, {201, 1, 0, 0}, {202, 2, 1, 0}, {203, 2, 2, 0},
      {204, 2, 3, 0}, {205, 2, 4, 0}, {206, 2, 5, 0}, {207, 2, 6, 0}, {208, 2, 0, 0}, {301, 2, 10, 0}, {306, 1, 5, 0},
  };
  for (const auto& g : kGoals) {
    SCOPED_TRACE(testing::Message() << g.id << " " << g.d1 << "," << g.d2 << "," << g.d3);
    std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(g.id));
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(CGoalMgr::SetGoalData(goal.get(), g.id, g.d1, g.d2, g.d3, 0));
    char text[kGoalTextSize];
    ASSERT_TRUE(goal->GetDescription(text));
    EXPECT_GT(std::string(text).size(), 3u);
    EXPECT_EQ(std::string(text).find('%'), std::string::npos) << text;
    ASSERT_TRUE(goal->GetShortDescription(text));
    EXPECT_GT(std::string(text).size(), 3u);
    EXPECT_EQ(std::string(text).find('%'), std::string::npos) << text;
  }
  g_CityMap.ClearPlots();
  g_nCityAppealTotal = 0;
  g_nGameMode = 0;

  CZekInfo talks;
  ASSERT_TRUE(talks.Load("TALKS\\GENERAL.ZIF", &source));
  for (const char* topic : {"NewGoal1", "NewGoal2", "NewGoal3", "NewGoal4"}) {
    EXPECT_NE(talks.GetString(topic, nullptr, nullptr, "text1", nullptr), nullptr) << topic;
    EXPECT_TRUE(talks.GetBool(topic, nullptr, nullptr, "Loop", false)) << topic;
  }
  g_GameInfo.Free();
}

constexpr int32_t kRentGoal = 9;

TEST(GoalTexts, EveryCareerLevelWordsEachOfItsGoalsWithItsValuesFilledIn) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  CRezMgr* const archive = g_MainSceneLinks.m_pMainArchive;
  g_MainSceneLinks.m_pMainArchive = &rez;  // the levels' own files
  g_nGameMode = 0;
  g_CityMap.ClearPlots();
  int rentGoals = 0;
  for (int level = 1; level <= 30; ++level) {
    SCOPED_TRACE(testing::Message() << "career level " << level);
    g_nCurrentLevel = level;
    g_LevelMgr.SetLevel(level, 0);
    g_GoalMgr.Term();
    for (int row = 0; row < 4; ++row) {
      CLevelGoalRow r{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &r));
      g_GoalMgr.AddGoal(r.type, r.data[0], r.data[1], r.data[2], r.data[3]);
    }
    EXPECT_GT(g_GoalMgr.GetCount(), 0);
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      char text[kGoalTextSize] = "";
      EXPECT_TRUE(goal->GetLevelText(text)) << "no ZIS_GOAL_" << i + 1 << "_LEVEL_" << level;
      const std::string levelText = text;
      ASSERT_TRUE(goal->GetDescription(text));
      EXPECT_EQ(std::string(text).find('%'), std::string::npos) << "goal " << i + 1 << ": " << text;
      // The rent goal is met by the rent the next payday would bring (the money tab's "Next payday"), before
      // any payday is paid: its words speak of the rent per payday, not of money collected on one.
      if (goal->GetType() != kRentGoal) continue;
      ++rentGoals;
      for (const std::string& words : {levelText, std::string(text)}) {
        EXPECT_NE(words.find("per payday"), std::string::npos) << words;
        EXPECT_EQ(words.find("ollect"), std::string::npos) << words;
      }
    }
    // A wording for a place the level holds no goal in is left from goals the level no longer has.
    for (int place = g_GoalMgr.GetCount() + 1; place <= 4; ++place) {
      const std::string key = "ZIS_GOAL_" + std::to_string(place) + "_LEVEL_" + std::to_string(level);
      char text[kGoalTextSize] = "";
      EXPECT_EQ(GetLocText(key.c_str(), text, sizeof(text), ""), 0) << key << " words no goal: " << text;
    }
  }
  EXPECT_GT(rentGoals, 0) << "no career level has a rent goal to word";
  g_GoalMgr.Term();
  g_MainSceneLinks.m_pMainArchive = archive;
  g_nCurrentLevel = 1;
  g_GameInfo.Free();
}

}  // namespace
