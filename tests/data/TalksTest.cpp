// The shipped talk files as the level reset loads them: every career level and casual map (with its row's
// hood and mayor) and the globe (hood 1, person 10) find all six groups; each file keeps within the talk
// manager's limits; every topic the game asks for by name is found where it is asked for; the goal-reveal
// topics loop, so a fifth reveal on a replayed level still finds a line; the mayor's lines fit their bubbles,
// and only a line too long for the small bubble takes the large one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Person.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/GlobeState.h"
#include "game/screens/TravelState.h"

namespace {

bool SameWord(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Every career level (mode 0) and casual map (mode 1).
struct Level {
  int mode;
  int level;
};
std::vector<Level> AllLevels() {
  std::vector<Level> levels;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) levels.push_back({0, level});
  for (int map = 1; map <= CLevelMgr::kCasualMaps; ++map) levels.push_back({1, map});
  return levels;
}

class Talks : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rez.Open(DataFolder()));
    g_MainSceneLinks.m_pMainArchive = &rez;
  }
  void TearDown() override {
    g_MainSceneLinks.m_pMainArchive = nullptr;
    rez.Close();
  }
  // Loads the talks of a career level (mode 0) or casual map (mode 1) as the level reset does.
  bool LoadLevel(int mode, int level) {
    const CLevelParams* row = CLevelMgr::GetTableRow(mode, level);
    return row != nullptr && talks->LoadTalks(level, row->hood, row->mayor);
  }
  CRezMgr rez;
  std::unique_ptr<CTalkMgr> talks = std::make_unique<CTalkMgr>();
};

TEST_F(Talks, EveryLevelAndTheGlobeLoadAllSixGroups) {
  for (const Level& l : AllLevels()) {
    const CLevelParams* row = CLevelMgr::GetTableRow(l.mode, l.level);
    ASSERT_NE(row, nullptr) << l.mode << "/" << l.level;
    EXPECT_TRUE(talks->LoadTalks(l.level, row->hood, row->mayor))
        << "mode " << l.mode << " level " << l.level << " hood " << row->hood << " person " << row->mayor;
    EXPECT_EQ(talks->GetGroupCount(), 6);
    for (int g = 0; g < talks->GetGroupCount(); ++g)
      EXPECT_GT(talks->GetGroup(g)->m_nTopicCount, 0) << talks->GetGroup(g)->m_szName << " of level " << l.level;
  }
  EXPECT_TRUE(talks->LoadTalks(1, 1, 10));
}

// Read as plain info files, so nothing the manager would cut or drop goes unseen: at most 160 topics a
// file, each with a first line, at most 20 lines of at most 511 bytes, and only the keywords the manager
// knows (an unknown word silently falls back to the default look).
TEST_F(Talks, EveryFileKeepsWithinTheLimits) {
  int files = 0;
  for (const std::string& path : ListDataPaths(false)) {
    if (path.rfind("TALKS/", 0) != 0) continue;
    ++files;
    SCOPED_TRACE(path);
    CZekInfo info;
    ASSERT_TRUE(LoadDataInfo(path, &info));
    int topics = 0;
    for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
      ++topics;
      const CZekInfoBlock* block = type->GetFirstBlock();
      ASSERT_NE(block, nullptr);
      SCOPED_TRACE(type->GetName());
      EXPECT_LT(std::strlen(type->GetName()), static_cast<size_t>(kTalkNameSize));
      EXPECT_NE(block->GetString("text1", nullptr), nullptr);
      int lines = 0;
      for (int i = 1; i <= kTalkMaxLines + 1; ++i) {
        const std::string key = "text" + std::to_string(i);
        const char* text = block->GetString(key.c_str(), nullptr);
        if (text == nullptr) break;
        ++lines;
        EXPECT_LE(std::strlen(text), static_cast<size_t>(kTalkMaxLineBytes)) << key;
      }
      EXPECT_LE(lines, kTalkMaxLines);
      struct Keyword {
        const char* key;
        std::vector<std::string> words;
      };
      const Keyword keywords[] = {{"Mood", {"normal", "looking", "happy", "concerned"}},
                                  {"BubbleSize", {"default", "small", "large", "worker", "glober"}},
                                  {"FontColor", {"red", "normal"}},
                                  {"Loop", {"true", "false"}},
                                  {"Chain", {"true", "false"}},
                                  {"Randomize", {"true", "false"}}};
      for (const Keyword& k : keywords) {
        const char* value = block->GetString(k.key, nullptr);
        if (value == nullptr) continue;
        bool known = false;
        for (const std::string& w : k.words) known |= SameWord(w, value);
        EXPECT_TRUE(known) << k.key << "=" << value;
      }
    }
    EXPECT_GT(topics, 0);
    EXPECT_LE(topics, kTalkMaxTopics);
  }
  // General, Worker, Glober, 30 levels, 11 hoods, 9 people.
  EXPECT_EQ(files, 3 + 30 + 11 + 9);
}

// Where a topic is asked for: on every career level, on career levels first..last, or on every casual map.
enum Where { kEveryLevel, kCasual };
struct Asked {
  const char* topic;
  int first;  // 0: by `where`
  int last;
  Where where;
};

// The names the game builds into its tips, signs, menus and people (the tutorial scripts and the globe's
// stops are asked of the game itself below).
const Asked kAsked[] = {
    // Signs.
    {"Intro", 0, 0, kEveryLevel}, {"Pass", 0, 0, kEveryLevel}, {"Fail", 0, 0, kEveryLevel},
    {"Gift", 0, 0, kEveryLevel}, {"Rate", 0, 0, kEveryLevel}, {"LevelPerfect", 0, 0, kEveryLevel},
    {"IntroWinner", 0, 0, kEveryLevel}, {"PassWinner", 0, 0, kEveryLevel}, {"Expert", 0, 0, kEveryLevel},
    {"EndCampaign", 30, 30, kEveryLevel}, {"Intro", 0, 0, kCasual}, {"PassEndless", 0, 0, kCasual},
    {"IntroWinner", 0, 0, kCasual},
    // The map's own remarks.
    {"EarningsAdd", 0, 0, kEveryLevel}, {"EarningsAdd", 0, 0, kCasual}, {"EndlessIntro", 0, 0, kCasual},
    // General tips.
    {"TrySelling", 0, 0, kEveryLevel}, {"GoalMetWithDamage", 0, 0, kEveryLevel},
    {"GoalMetWithService", 0, 0, kEveryLevel}, {"GoalMetWithServices", 0, 0, kEveryLevel},
    {"GoalMetWithDamageAndServices", 0, 0, kEveryLevel}, {"CellPhoneClickReminder", 0, 0, kEveryLevel},
    {"FirstMail", 0, 0, kEveryLevel}, {"FirstMailEndless", 0, 0, kCasual}, {"FirstInspection", 0, 0, kEveryLevel},
    {"HowToMultiTask", 0, 0, kEveryLevel}, {"OfferLessButton", 0, 0, kEveryLevel},
    {"OfferLessButton", 0, 0, kCasual}, {"WhyOfferLessFailed", 0, 0, kEveryLevel},
    {"WhyLowBallFailed", 0, 0, kEveryLevel}, {"FirstRepaint", 0, 0, kEveryLevel},
    {"FirstDirtyPark", 0, 0, kEveryLevel}, {"LandmarkMaintenance", 0, 0, kEveryLevel},
    {"FirstHelpWanted", 0, 0, kEveryLevel}, {"FirstRain", 0, 0, kEveryLevel},
    {"FirstRowdyNeighbors", 0, 0, kEveryLevel}, {"FirstMedicalEmergency", 0, 0, kEveryLevel},
    {"Worker_GeneralButtonHelp", 0, 0, kEveryLevel}, {"Worker_GeneralButtonHelp2", 0, 0, kEveryLevel},
    // Career tips.
    {"Intro2", 0, 0, kEveryLevel}, {"FirstCareerEarnings", 0, 0, kEveryLevel},
    {"DeadlineApproaching", 0, 0, kEveryLevel}, {"GoalMetExceptRent", 0, 0, kEveryLevel},
    {"HowToIncreaseRent", 0, 0, kEveryLevel}, {"GoalReminder", 4, 10, kEveryLevel},
    // Casual tips.
    {"EndlessIntro_FirstDamage", 0, 0, kCasual}, {"EndlessIntro_PremierLots", 0, 0, kCasual},
    {"EndlessIntro_Inspections", 0, 0, kCasual}, {"EndlessIntro_Donations", 0, 0, kCasual},
    {"EndlessIntro_Permits", 0, 0, kCasual}, {"EndlessIntro_CompoundDamage", 0, 0, kCasual},
    {"EndlessIntro_CompoundTaxes", 0, 0, kCasual},
    // Tutorials 2 and 3 (level 1's is asked of the script itself), with the reminders of all three.
    {"TutReviewGoals0", 2, 3, kEveryLevel}, {"TutClickMoney", 1, 3, kEveryLevel},
    {"TutReviewGoals2", 2, 3, kEveryLevel}, {"TutBuyHouse0", 2, 2, kEveryLevel}, {"TutBuyHouse2", 2, 2, kEveryLevel},
    {"TutBuyHouseClickHouse", 2, 2, kEveryLevel}, {"TutBuyHouse4", 2, 2, kEveryLevel},
    {"TutBuyHouseClickBuyButton", 2, 2, kEveryLevel}, {"TutBuyHouse6", 2, 2, kEveryLevel},
    {"TutUpgradeHouse0", 2, 2, kEveryLevel}, {"TutUpgradeHouse1", 2, 2, kEveryLevel},
    {"TutUpgradeHouse_HoverOverUpgrade", 2, 2, kEveryLevel}, {"TutUpgradeHouse3", 2, 2, kEveryLevel},
    {"TutUpgradeHouseClickUpgrade", 2, 2, kEveryLevel}, {"TutUpgradeHouse5", 2, 2, kEveryLevel},
    {"TutUpgradeHouse7", 2, 2, kEveryLevel}, {"TutUpdatedGoals0", 1, 3, kEveryLevel},
    {"TutUpdatedGoals2", 1, 3, kEveryLevel}, {"TutUpdatedGoals3", 1, 2, kEveryLevel},
    {"TutSkipTutorial", 1, 3, kEveryLevel}, {"TutDontSellEmptyLot", 1, 1, kEveryLevel},
    {"TutOnlyOneMoreRambler", 1, 1, kEveryLevel}, {"TutUpgradeReminder", 2, 2, kEveryLevel},
    {"TutUpgradeOneMore", 2, 2, kEveryLevel}, {"TutConstructHouse0", 3, 3, kEveryLevel},
    {"TutConstructHouse2", 3, 3, kEveryLevel}, {"TutConstructHouse4", 3, 3, kEveryLevel},
    {"TutConstructHouse_HoverOverRambler", 3, 3, kEveryLevel}, {"TutConstructHouse6", 3, 3, kEveryLevel},
    {"TutClickMaterialsTab", 3, 3, kEveryLevel}, {"TutConstructHouse8", 3, 3, kEveryLevel},
    {"TutClickMaterialsButton", 3, 3, kEveryLevel}, {"TutConstructHouse10", 3, 3, kEveryLevel},
    {"TutConstructHouse12", 3, 3, kEveryLevel}, {"TutConstructHouseClickLot", 3, 3, kEveryLevel},
    {"TutConstructHouse14", 3, 3, kEveryLevel}, {"TutConstructHouseClickConstructButton", 3, 3, kEveryLevel},
    {"TutConstructHouse16", 3, 3, kEveryLevel}, {"TutConstructHouseClickRamblerButton", 3, 3, kEveryLevel},
    {"TutConstructHouse18", 3, 3, kEveryLevel}, {"TutSellHouse0", 3, 3, kEveryLevel},
    {"TutSellHouseClickHouse", 3, 3, kEveryLevel}, {"TutSellHouse2", 3, 3, kEveryLevel},
    {"TutSellHouseClickSellButton", 3, 3, kEveryLevel}, {"TutSellHouse4", 3, 3, kEveryLevel},
    {"TutSellHouse6", 3, 3, kEveryLevel}, {"TutSellHouseClickAcceptlButton", 3, 3, kEveryLevel},
    {"TutFinalGoals0", 3, 3, kEveryLevel}, {"TutFinalGoals2", 3, 3, kEveryLevel},
    {"TutFinalGoals3", 3, 3, kEveryLevel}, {"TutMaterialsReminder", 3, 3, kEveryLevel},
    {"TutConstructReminder", 3, 3, kEveryLevel}, {"TutSellReminder", 3, 3, kEveryLevel},
    // Level scripts.
    {"DeadlineMeter", 4, 4, kEveryLevel}, {"DeadlineMeterPerfect", 4, 4, kEveryLevel},
    {"ClickBlueprintTab", 4, 4, kEveryLevel}, {"BlueprintCategories", 4, 4, kEveryLevel},
    {"NewBlueprint", 4, 4, kEveryLevel}, {"ColonialReminder", 4, 4, kEveryLevel},
    {"UpgradeReminder", 4, 4, kEveryLevel}, {"ExplainHoodAppeal", 5, 5, kEveryLevel},
    {"ExplainHouseAppealIcon", 5, 5, kEveryLevel}, {"ExplainRundownHouses", 5, 5, kEveryLevel},
    {"ClickRestoreButton", 5, 5, kEveryLevel}, {"HouseRestored", 5, 5, kEveryLevel},
    {"TryBuyingEmptyLot", 5, 5, kEveryLevel}, {"CottageReminder", 5, 5, kEveryLevel},
    {"SecondCottageHelp", 5, 5, kEveryLevel}, {"SecondCottageHelpHaveLot", 5, 5, kEveryLevel},
    {"CottageUpgradeReminder", 5, 5, kEveryLevel}, {"ServiceBlueprints", 6, 6, kEveryLevel},
    {"BuyWorker", 6, 6, kEveryLevel}, {"ClickBuyWorkerButton", 6, 6, kEveryLevel},
    {"ServiceConstruction", 6, 6, kEveryLevel}, {"UpgradesAndAppeal", 6, 6, kEveryLevel},
    {"ZeroHoodAppeal", 6, 6, kEveryLevel}, {"ClickPaintButton", 7, 7, kEveryLevel},
    {"ClickColorButton", 7, 7, kEveryLevel}, {"PaintNotUpgrade", 7, 7, kEveryLevel},
    {"ConstructInn", 7, 7, kEveryLevel}, {"InnIncome", 7, 7, kEveryLevel}, {"FirstLeak", 8, 8, kEveryLevel},
    {"LeakRespond", 8, 8, kEveryLevel}, {"ServiceBlueprints", 8, 8, kEveryLevel}, {"BuyWorker", 8, 8, kEveryLevel},
    {"ClickBuyWorkerButton", 8, 8, kEveryLevel}, {"PipeIcon", 9, 9, kEveryLevel}, {"DamageIntro", 9, 9, kEveryLevel},
    {"BuildingBlueprints", 9, 10, kEveryLevel}, {"BuildingConstruction", 9, 10, kEveryLevel},
    {"HoverOverBuildingButton", 9, 10, kEveryLevel}, {"BuildingConstructed", 9, 10, kEveryLevel},
    {"UpgradeColonials", 9, 9, kEveryLevel}, {"ParkNotNextToHouse", 11, 11, kEveryLevel},
    {"ParkIsNextToHouse", 11, 11, kEveryLevel}, {"ParkAndPaintHint", 11, 11, kEveryLevel},
    {"DemolishHouses", 13, 13, kEveryLevel}, {"TrainStation2", 13, 13, kEveryLevel},
    {"GardenCenterLandmark", 14, 14, kEveryLevel}, {"TryLandscaping", 14, 14, kEveryLevel},
    {"TryInspection", 19, 19, kEveryLevel}, {"TrainStation2", 20, 20, kEveryLevel},
    {"TrainStation2", 27, 27, kEveryLevel},
    // The worker's refusals, as the bar menus name them.
    {"Worker_CantBuyWorkers", 0, 0, kEveryLevel}, {"Worker_BlueprintAlreadyOwned", 0, 0, kEveryLevel},
    {"Worker_BlueprintLocked", 0, 0, kEveryLevel}, {"Worker_CantBuyBlueprint", 0, 0, kEveryLevel},
    {"Worker_CantConstructBuilding", 0, 0, kEveryLevel}, {"Worker_CantConstructHouse", 0, 0, kEveryLevel},
    {"Worker_CantConstructPark", 0, 0, kEveryLevel}, {"Worker_CantConstructParkUnique", 0, 0, kEveryLevel},
    {"Worker_CantConstructShop", 0, 0, kEveryLevel}, {"Worker_CantConstructService", 0, 0, kEveryLevel},
    {"Worker_CantConstructHotel", 0, 0, kEveryLevel}, {"Worker_CantConstructHotel02", 0, 0, kEveryLevel},
    {"Worker_CantConstructHotel03", 0, 0, kEveryLevel}, {"Worker_CantConstructHotel04", 0, 0, kEveryLevel},
    {"Worker_CantConstructHotel05", 0, 0, kEveryLevel}, {"Worker_CantDemolishBuilding", 0, 0, kEveryLevel},
    {"Worker_CantHireBankAdvisor", 0, 0, kEveryLevel}, {"Worker_CantBuyMaterialsOnTutorial", 1, 3, kEveryLevel},
    {"Worker_CantBuyMaterials", 0, 0, kEveryLevel}, {"Worker_AlreadyPaintedThatColor", 0, 0, kEveryLevel},
    {"Worker_CantPerformActionBecauseLotIsForSale", 0, 0, kEveryLevel},
    {"Worker_CantBuyLotBecauseYouOwnIt", 0, 0, kEveryLevel}, {"Worker_CantAffordLot", 0, 0, kEveryLevel},
    {"Worker_LotNotForSale", 0, 0, kEveryLevel}, {"Worker_NotTheOwnerOfLot", 0, 0, kEveryLevel},
    {"Worker_CantAffordHouse", 0, 0, kEveryLevel}, {"Worker_CantAffordHotel", 0, 0, kEveryLevel},
    {"Worker_HouseNotForSale", 0, 0, kEveryLevel}, {"Worker_HotelNotForSale", 0, 0, kEveryLevel},
    {"Worker_NotTheOwnerOfHouse", 0, 0, kEveryLevel}, {"Worker_NotTheOwnerOfHotel", 0, 0, kEveryLevel},
    {"Worker_CantPerformActionBecauseHouseIsForSale", 0, 0, kEveryLevel},
    {"Worker_CantPerformActionBecauseHotelIsForSale", 0, 0, kEveryLevel},
    {"Worker_CantPerformActionBecauseHouseIsDamaged", 0, 0, kEveryLevel},
    {"Worker_CantPerformActionBecauseHotelIsDamaged", 0, 0, kEveryLevel},
    {"Worker_CantBuyHouseBecauseYouOwnIt", 0, 0, kEveryLevel},
    {"Worker_CantBuyHotelBecauseYouOwnIt", 0, 0, kEveryLevel},
    {"Worker_HouseAlreadyAtMaxUpgrade", 0, 0, kEveryLevel}, {"Worker_HotelAlreadyAtMaxUpgrade", 0, 0, kEveryLevel},
    {"Worker_CantUpgradeHouse", 0, 0, kEveryLevel}, {"Worker_CantUpgradeHotel", 0, 0, kEveryLevel},
    {"Worker_CantRepairHouse", 0, 0, kEveryLevel}, {"Worker_HouseNotDamaged", 0, 0, kEveryLevel},
    {"Worker_CantDemolishHouse", 0, 0, kEveryLevel}, {"Worker_CantDemolishHotel", 0, 0, kEveryLevel},
    {"Worker_HouseAlreadyInspected", 0, 0, kEveryLevel}, {"Worker_CantInspectHouse", 0, 0, kEveryLevel},
    {"Worker_CantBuyPermit", 0, 0, kEveryLevel}, {"Worker_CantPaintHouse", 0, 0, kEveryLevel},
    {"Worker_CantPaintHotel", 0, 0, kEveryLevel}, {"Worker_HouseAlreadyLandscaped", 0, 0, kEveryLevel},
    {"Worker_CantLandscapeHouse", 0, 0, kEveryLevel}, {"Worker_CantRestoreHouse", 0, 0, kEveryLevel},
    {"Worker_CantRestoreHotel", 0, 0, kEveryLevel}, {"Worker_CantDemolishPark", 0, 0, kEveryLevel},
    {"Worker_CantCleanPark", 0, 0, kEveryLevel}, {"Worker_CantDemolishShop", 0, 0, kEveryLevel},
    {"Worker_CantAssignWorkerToShop", 0, 0, kEveryLevel}, {"Worker_CantDemolishService", 0, 0, kEveryLevel},
    {"Worker_CantRespondWater", 0, 0, kEveryLevel}, {"Worker_CantRespondUtility", 0, 0, kEveryLevel},
    {"Worker_CantRespondMedic", 0, 0, kEveryLevel},
};

// The names built from numbers: goal reveals, earnings tiers, first upgrades and first houses.
std::vector<std::string> NumberedTopics() {
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i) names.push_back("NewGoal" + std::to_string(i));
  for (int i = 0; i <= 9; ++i) names.push_back("Earnings_" + std::to_string(i));
  for (int i = 1; i <= 27; ++i) names.push_back("FirstUpgrade_" + std::to_string(i));
  for (int model = 1; model <= 31; ++model) names.push_back("FirstTimeHouse_" + std::to_string(model));
  return names;
}

// Whether the game asks for the topic on the level.
bool IsAskedOn(const Asked& a, const Level& l) {
  if (l.mode == 1) return a.where == kCasual;
  return a.where == kEveryLevel && (a.first == 0 || (l.level >= a.first && l.level <= a.last));
}

TEST_F(Talks, EveryTopicTheGameAsksForIsFoundWhereItIsAsked) {
  for (const Level& l : AllLevels()) {
    SCOPED_TRACE((l.mode == 0 ? "career level " : "casual map ") + std::to_string(l.level));
    ASSERT_TRUE(LoadLevel(l.mode, l.level));
    for (const Asked& a : kAsked)
      if (IsAskedOn(a, l)) { EXPECT_NE(talks->FindTopic(a.topic), nullptr) << a.topic; }
    for (const std::string& name : NumberedTopics()) EXPECT_NE(talks->FindTopic(name.c_str()), nullptr) << name;
    if (l.mode != 0) continue;
    // A missing tutorial topic would stall its step for good.
    for (int step = 1; step <= CTipMgr::GetTutorialStepCount(l.level); ++step)
      if (const char* topic = CTipMgr::GetTutorialTopic(l.level, step)) {
        EXPECT_NE(talks->FindTopic(topic), nullptr) << "tutorial step " << step << ": " << topic;
      }
    // Nor would a level script's topic ever be told; each is in the level's own file.
    for (int i = 0; const char* topic = CTipMgr::GetLevelScriptTopic(l.level, i); ++i)
      EXPECT_NE(talks->FindTopicInGroup("Level", topic), nullptr) << "level script: " << topic;
  }
}

TEST_F(Talks, TheGlobeAndTravelScreensFindTheirTopics) {
  ASSERT_TRUE(talks->LoadTalks(1, 1, 10));
  std::vector<std::string> names = {"Glober_ClickPlayReminder", "Glober_SelectLevel_0", "Glober_ContinueLevel_1",
                                    "Travel_ClickPlayReminder", "Travel_NewGame_0",     "Travel_NewGame_1",
                                    "Travel_NewGame_2"};
  for (int i = 0; i <= 2; ++i) names.push_back("Travel_NewCountry_" + std::to_string(i) + "_Generic");
  // The new-game lines run until one is missing; the line that flashes TUTORIAL (the fifth) must be there.
  for (int i = 0; i <= 4; ++i) names.push_back("TYFRMAP_NewGame_" + std::to_string(i));
  for (int stop = 1; stop <= 12; ++stop) {
    char topic[48];
    for (int index = 0; GetGlobeIntroTopic(stop, index, topic, sizeof(topic)); ++index) names.push_back(topic);
  }
  for (const std::string& name : names) EXPECT_NE(talks->FindTopic(name.c_str()), nullptr) << name;
}

// Every trip of the career to a new country has the agent's own three lines for its target level, loaded as
// the travel screen loads them (the level's talks with the agent's hood 1 and person 10); without them the
// agent falls back on the generic lines. The first trip (level 1) says the new-game lines instead.
TEST_F(Talks, EveryTravelTargetOfTheCareerHasItsLines) {
  int trips = 0;
  for (int level = 2; level <= CLevelMgr::kCareerLevels; ++level) {
    if (!HasTravelPath(level)) continue;
    ++trips;
    SCOPED_TRACE("travel to level " + std::to_string(level));
    ASSERT_TRUE(talks->LoadTalks(level, 1, kPersonAgent));
    for (int step = 0; step <= 2; ++step) {
      const std::string name = "Travel_NewCountry_" + std::to_string(step) + "_TargetLevel_" + std::to_string(level);
      EXPECT_NE(talks->FindTopic(name.c_str()), nullptr) << name;
    }
  }
  EXPECT_EQ(trips, 13);
}

// A topic without Loop is used up after its last line until the talks load again, so everything said
// more than once a level loops: the goal reveals ("NewGoal<slot>" with each reveal), the worker's
// refusals (one for every refused click) and the tutorials' repeated prompts.
TEST_F(Talks, TopicsSaidAgainLoopAndTheSavedTalksStayModerate) {
  ASSERT_TRUE(LoadLevel(0, 30));
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "NewGoal" + std::to_string(i);
    const CTalkTopic* topic = talks->FindTopicInGroup("General", name.c_str());
    ASSERT_NE(topic, nullptr) << name;
    EXPECT_EQ(topic->m_bLoop, 1) << name;
  }
  CTalkGroup* worker = talks->FindGroup("Worker");
  ASSERT_NE(worker, nullptr);
  for (int i = 0; i < worker->m_nTopicCount; ++i)
    EXPECT_EQ(worker->GetTopic(i)->m_bLoop, 1) << worker->GetTopic(i)->m_szName;
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(LoadLevel(0, level));
    CTalkGroup* own = talks->FindGroup("Level");
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < own->m_nTopicCount; ++i) {
      const std::string name = own->GetTopic(i)->m_szName;
      if (name.find("Click") != std::string::npos || name.find("HoverOver") != std::string::npos) {
        EXPECT_EQ(own->GetTopic(i)->m_bLoop, 1) << name << " of level " << level;
      }
    }
  }
  // Each topic costs 24 bytes of the saved game.
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    ASSERT_TRUE(LoadLevel(0, level));
    int topics = 0;
    for (int g = 0; g < talks->GetGroupCount(); ++g) topics += talks->GetGroup(g)->m_nTopicCount;
    EXPECT_LT(topics * kTalkTopicRecordSize, 8192) << "level " << level;
  }
}

// The mayor's lines, laid out in the shipped bubble font as the bubble lays them out, fit the text rectangle
// of the bubble their topic names. The large bubble reaches down over the map's top row of plots, where the
// tutorials' arrows point, so a topic takes it only for a line that the small bubble cannot hold. The sign
// topics are drawn on the level signs, the worker's and the globe's lines in bubbles of their own.
TEST_F(Talks, TheMayorsLinesFitTheirBubblesAndOnlyLongOnesTakeTheLargeOne) {
  CRezFileSource source(&rez);
  CZekInfo fonts;
  CZekText text;
  ASSERT_TRUE(InitShippedFaces(&source, &fonts, &text, "bubble_fonts"));
  const auto fits = [&](const std::string& line, int adjust, int kind) {
    const PersonBubbleKind& bubble = GetPersonBubbleKind(kind);
    LONG l = bubble.left, t = bubble.top, r = bubble.right, b = bubble.bottom;
    const long size = bubble.fontSize + adjust;
    const bool laid = text.DrawText(nullptr, nullptr, line.c_str(), l, t, r, b, kPersonBubbleFont, size, size, 0, 255,
                                    0, 0, 0, 0, 0, kPersonBubbleTextFlags | kTextMeasure, 0);
    return laid && !text.GetOverflow() && t >= bubble.top && b <= bubble.bottom;
  };
  const std::vector<std::string> signs = {"Intro", "IntroWinner", "Pass",         "PassWinner", "PassEndless",
                                          "Fail",  "Gift",        "LevelPerfect", "Rate",       "EndCampaign",
                                          "Expert"};
  int lines = 0;
  for (const std::string& path : ListDataPaths(false)) {
    if (path.rfind("TALKS/", 0) != 0 || path == "TALKS/WORKER.ZIF" || path == "TALKS/GLOBER.ZIF") continue;
    CZekInfo info;
    ASSERT_TRUE(LoadDataInfo(path, &info));
    for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
      const std::string topic = type->GetName();
      if (std::find(signs.begin(), signs.end(), topic) != signs.end()) continue;
      SCOPED_TRACE(path + " " + topic);
      const CZekInfoBlock* block = type->GetFirstBlock();
      const char* size = block->GetString("BubbleSize", nullptr);
      const bool large = size != nullptr && SameWord(size, "large");
      bool needsLarge = false;
      for (int i = 1; i <= kTalkMaxLines; ++i) {
        const char* line = block->GetString(("text" + std::to_string(i)).c_str(), nullptr);
        if (line == nullptr) break;
        const int adjust = block->GetInt(("FontAdj" + std::to_string(i)).c_str(), 0);
        ++lines;
        EXPECT_TRUE(fits(line, adjust, large ? kTalkBubbleLarge : kTalkBubbleSmall)) << line;
        needsLarge |= !fits(line, adjust, kTalkBubbleSmall);
      }
      if (large) { EXPECT_TRUE(needsLarge) << "every line fits the small bubble"; }
    }
  }
  text.Term();
  EXPECT_GT(lines, 250);
}

// The tutorials' lines agree with what the screen shows when they are said: the construct-house button
// reads "Houses"; on career level 1 the player starts with empty lots and no house, so no rent yet, and its
// one goal (two new houses) is still open after the first house; level 2 has no goal of upgrades.
TEST_F(Talks, TutorialLinesAgreeWithTheScreen) {
  const struct {
    const char* file;
    const char* topic;
    const char* says;     // null: nothing asked for
    const char* saysNot;
  } kLines[] = {
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutYouOwnHouses", "empty lots", "houses are yours"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutYouCollectRent", nullptr, "tenants"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutMoneyMenu", "next payday", "earned"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutConstructHouse2", "Houses button", "Construct"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutConstructHouseClickConstructButton", "Houses button", "Construct"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutConstructHouse6", nullptr, "more rent"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutUpdatedGoals2", "one more", "goal is done"},
      {"TALKS/LEVELS/LEVEL1.ZIF", "TutUpdatedGoals3", "another", "other empty lot,"},
      {"TALKS/LEVELS/LEVEL2.ZIF", "TutUpgradeOneMore", nullptr, "goal is met"},
      {"TALKS/LEVELS/LEVEL3.ZIF", "TutConstructHouse2", "Houses button", "Construct"},
      {"TALKS/LEVELS/LEVEL3.ZIF", "TutConstructHouse14", "Houses button", "Construct"},
      {"TALKS/LEVELS/LEVEL3.ZIF", "TutConstructHouseClickConstructButton", "Houses button", "Construct"},
      // The first pass only shows the bungalow, greyed for want of materials: the line says why, and
      // asks for the pointer, not a pick the button would refuse.
      {"TALKS/LEVELS/LEVEL3.ZIF", "TutConstructHouse4", "materials", "Pick"},
      // Said with the arrow at the money tab, which the goals are on.
      {"TALKS/LEVELS/LEVEL3.ZIF", "TutFinalGoals0", "Money tab", "Finish"},
      // Said once the goals sign has gone and held until its bubble is clicked.
      {"TALKS/GENERAL.ZIF", "Intro2", "Click this bubble", "Continue"},
  };
  for (const auto& l : kLines) {
    SCOPED_TRACE(std::string(l.file) + " " + l.topic);
    CZekInfo info;
    ASSERT_TRUE(LoadDataInfo(l.file, &info));
    const char* text = info.GetString(l.topic, nullptr, nullptr, "text1", nullptr);
    ASSERT_NE(text, nullptr);
    if (l.says) { EXPECT_NE(std::string(text).find(l.says), std::string::npos) << text; }
    EXPECT_EQ(std::string(text).find(l.saysNot), std::string::npos) << text;
  }
  // What the level 1 lines rest on: the player's plots of the layout are empty lots (model 0) only.
  CZekInfo info;
  ASSERT_TRUE(LoadDataInfo("MAPS/LAYOUTS/LEVEL01.ZIF", &info));
  EXPECT_GT(info.GetInt("Player Plots", nullptr, nullptr, "HouseModel0", 0), 1);
  for (int model = 1; model < 42; ++model) {
    const std::string key = "HouseModel" + std::to_string(model);
    EXPECT_EQ(info.GetInt("Player Plots", nullptr, nullptr, key.c_str(), 0), 0) << key;
  }
}

}  // namespace

namespace {

// Level 10's building tips tell the player what the level rests on: where the Workshop's plans are, what
// they cost, which houses to upgrade while saving for them and after, what its construction needs, what the
// Workshop does and what rent the goal asks for, in the figures the game uses; its rent tips say that the goal
// counts the next payday, on which damaged and flooded houses pay nothing; and the Workshop's tips on levels
// 9 and 10 no longer praise it for a help to its neighbours that it does not give (it costs them appeal).
TEST_F(Talks, TheWorkshopTipsGiveTheFiguresTheLevelRestsOn) {
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  LocalizeHouseModelNames();
  const std::string workshop = GetHouseModelName(8);
  char category[kLocTextMax + 1];
  ASSERT_GT(CopyLocText(category, "ZIS_BLUEPRINTS_16"), 0);
  CPurchaseOption plans;
  ASSERT_TRUE(g_Player.GetBlueprintOption(8, &plans));
  CPlot lot;
  int workers = 0;
  int materials = 0;
  ASSERT_TRUE(lot.GetConstructionCost(8, &workers, &materials, nullptr));
  g_LevelMgr.SetLevel(10, 0);
  int rent = 0;
  for (int row = 0; row < CLevelParams::kGoalRows; ++row)
    if (g_LevelMgr.GetParams().goals[row].type == 9) rent = g_LevelMgr.GetParams().goals[row].data[0];
  ASSERT_GT(rent, 0);
  auto money = [](int amount) {
    char text[kMoneyTextSize];
    EXPECT_TRUE(FormatMoney(text, amount));
    return std::string(text);
  };
  const std::string townhomes = Lower(GetHouseModelPluralName(3));
  const std::string farmhouses = Lower(GetHouseModelPluralName(2));
  const struct {
    const char* file;
    const char* topic;
    std::vector<std::string> says;
  } kLines[] = {
      {"TALKS/LEVELS/LEVEL10.ZIF", "Intro", {workshop, category}},
      {"TALKS/LEVELS/LEVEL10.ZIF", "BuildingBlueprints", {workshop, category, money(plans.cost), "upgrade", townhomes}},
      {"TALKS/LEVELS/LEVEL10.ZIF", "BuildingConstruction",
       {workshop, std::to_string(workers) + " workers", std::to_string(materials) + " materials"}},
      {"TALKS/LEVELS/LEVEL10.ZIF", "BuildingConstructed", {workshop, "half price", "upgrade", farmhouses, money(rent)}},
      {"TALKS/LEVELS/LEVEL10.ZIF", "GoalMetExceptRent",
       {"next payday", money(rent), "Damaged and flooded houses pay nothing", "being upgraded", "repair"}},
      {"TALKS/LEVELS/LEVEL10.ZIF", "DeadlineApproaching", {"Damaged and flooded houses pay nothing", "being upgraded", "next payday"}},
      {"TALKS/LEVELS/LEVEL9.ZIF", "BuildingConstructed", {workshop, "half price"}},
  };
  ASSERT_LT(CCityMap::GetModelAppealEffect(8), 0);
  for (const auto& l : kLines) {
    SCOPED_TRACE(std::string(l.file) + " " + l.topic);
    CZekInfo info;
    ASSERT_TRUE(LoadDataInfo(l.file, &info));
    const char* text = info.GetString(l.topic, nullptr, nullptr, "text1", nullptr);
    ASSERT_NE(text, nullptr);
    for (const std::string& part : l.says) EXPECT_NE(std::string(text).find(part), std::string::npos) << part << ": " << text;
    EXPECT_EQ(std::string(text).find("helps"), std::string::npos) << text;
  }
  g_GameInfo.Free();
}

}  // namespace

namespace {

constexpr int32_t kRentGoalType = 9;

// The models the level's layout puts on its map, for the player or the city.
std::set<int> ModelsOnTheMap(const CLevelParams& params) {
  std::string name = params.layoutName;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  CZekInfo layout;
  std::set<int> models;
  EXPECT_TRUE(LoadDataInfo("MAPS/LAYOUTS/" + name + ".ZIF", &layout)) << name;
  for (const char* owner : {"Player Plots", "Game Plots"})
    for (int model = 0; model < kHouseModelCount; ++model)
      if (layout.GetInt(owner, nullptr, nullptr, ("HouseModel" + std::to_string(model)).c_str(), 0) > 0)
        models.insert(model);
  return models;
}

// Every career level with a rent goal tells, when only that goal is left (the tip the game asks for by name,
// found as the level finds it), what the goal counts: the next payday, on which damaged and flooded houses
// pay nothing, nor houses whose upgrade is still running, so that a player who sees the money tab's "once jobs and repairs are done" figure above the
// goal knows why the goal is not met. "Keep collecting!" once sent players waiting for rent that never came.
TEST_F(Talks, EveryRentGoalLevelSaysWhatTheNextPaydayCounts) {
  int levels = 0;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    g_LevelMgr.SetLevel(level, 0);
    bool rentGoal = false;
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) rentGoal |= g_LevelMgr.GetParams().goals[row].type == kRentGoalType;
    if (!rentGoal) continue;
    ++levels;
    SCOPED_TRACE("career level " + std::to_string(level));
    ASSERT_TRUE(LoadLevel(0, level));
    const CTalkTopic* topic = talks->FindTopic("GoalMetExceptRent");
    ASSERT_NE(topic, nullptr);
    for (int i = 0; const CTalkLine* line = topic->GetLine(i); ++i) {
      const std::string text = Lower(line->GetText());
      for (const char* part : {"next payday", "damaged", "flooded", "pay nothing", "being upgraded"})
        EXPECT_NE(text.find(part), std::string::npos) << part << ": " << line->GetText();
    }
  }
  g_LevelMgr.SetLevel(1, 0);
  EXPECT_GT(levels, 10);
}

// Whether the text names the word as a word of its own, letter case aside.
bool NamesWord(const std::string& text, const std::string& word) {
  const std::string lower = Lower(text), wanted = Lower(word);
  for (size_t at = lower.find(wanted); at != std::string::npos; at = lower.find(wanted, at + 1)) {
    const size_t end = at + wanted.size();
    const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
    const bool endsWord = end == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]));
    if (startsWord && endsWord) return true;
  }
  return false;
}

// A career level's own lines speak of what the level has: every house model they name (singular or plural)
// can be built there (its plans are not locked by the level, or its goals ask for it) or stands on its map,
// and a rent they name is the one its rent goal asks for. Level 5 once spoke of townhomes, whose plans open on
// level 8, beside its goal of farmhouses.
TEST_F(Talks, EachLevelsLinesNameOnlyTheModelsAndRentItHas) {
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  LocalizeHouseModelNames();
  // Models that share a name (the two Cinemas, the train stations) are one name.
  std::map<std::string, std::vector<int>> modelsByName;
  for (int model = 1; model < kHouseModelCount; ++model)
    for (const char* name : {GetHouseModelName(model), GetHouseModelPluralName(model)})
      if (name != nullptr && name[0] != '\0') modelsByName[name].push_back(model);
  const std::regex rent("\\$([0-9,]+) rent|rent (?:of|to) \\$([0-9,]+)");
  g_nGameMode = 0;
  int modelsNamed = 0;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    SCOPED_TRACE("career level " + std::to_string(level));
    g_nCurrentLevel = level;
    g_LevelMgr.SetLevel(level, 0);
    g_GoalMgr.Term();
    int rentGoal = 0;
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      CLevelGoalRow r{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &r));
      g_GoalMgr.AddGoal(r.type, r.data[0], r.data[1], r.data[2], r.data[3]);
      if (r.type == kRentGoalType) rentGoal = r.data[0];
    }
    const std::set<int> onTheMap = ModelsOnTheMap(g_LevelMgr.GetParams());
    auto has = [&](int model) {
      return onTheMap.count(model) != 0 ||
             (!CBarMenu::IsLockedByLevel(kBarCmdBlueprintModelBase + model) && CBarMenu::IsModelAvailable(model));
    };
    CZekInfo info;
    const std::string file = "TALKS/LEVELS/LEVEL" + std::to_string(level) + ".ZIF";
    ASSERT_TRUE(LoadDataInfo(file, &info));
    for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
      const CZekInfoBlock* block = type->GetFirstBlock();
      for (int i = 1; const char* line = block->GetString(("text" + std::to_string(i)).c_str(), nullptr); ++i) {
        const std::string text = line;
        for (const auto& [name, models] : modelsByName) {
          if (!NamesWord(text, name)) continue;
          ++modelsNamed;
          EXPECT_TRUE(std::any_of(models.begin(), models.end(), has))
              << type->GetName() << " names " << name << ", which the level does not have: " << text;
        }
        for (std::sregex_iterator m(text.begin(), text.end(), rent), end; m != end; ++m) {
          std::string figure = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
          figure.erase(std::remove(figure.begin(), figure.end(), ','), figure.end());
          EXPECT_EQ(std::stoi(figure), rentGoal) << type->GetName() << " names a rent the goals do not ask: " << text;
        }
      }
    }
  }
  EXPECT_GT(modelsNamed, 10);
  g_GoalMgr.Term();
  g_nCurrentLevel = 1;
  g_LevelMgr.SetLevel(1, 0);
  g_GameInfo.Free();
}

}  // namespace

// A construct button refused for any of its reasons (money, workers, materials, plans, a prime lot) has the
// worker say its menu's one refusal line, so the line names no reason of its own: it sends the player to the
// button's description, which names the real one. "We can't build that here yet" stood beside a button that
// said materials.
TEST_F(Talks, TheConstructRefusalsNameNoReasonTheButtonCouldContradict) {
  CZekInfo info;
  ASSERT_TRUE(LoadDataInfo("TALKS/WORKER.ZIF", &info));
  const char* const kRefusals[] = {"Worker_CantConstructBuilding", "Worker_CantConstructHouse",
                                   "Worker_CantConstructPark",     "Worker_CantConstructShop",
                                   "Worker_CantConstructService",  "Worker_CantConstructHotel"};
  const char* const kReasons[] = {"here", "prime", "material", "worker", "blueprint", "plan", "money", "afford"};
  for (const char* topic : kRefusals) {
    SCOPED_TRACE(topic);
    const CZekInfoType* type = info.FindType(topic);
    ASSERT_NE(type, nullptr);
    int lines = 0;
    for (int i = 1; const char* line = type->GetFirstBlock()->GetString(("text" + std::to_string(i)).c_str(), nullptr);
         ++i, ++lines) {
      std::string text = line;
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* reason : kReasons) EXPECT_EQ(text.find(reason), std::string::npos) << line << " names " << reason;
      EXPECT_NE(text.find("button"), std::string::npos) << line;
    }
    EXPECT_GT(lines, 0);
  }
}
