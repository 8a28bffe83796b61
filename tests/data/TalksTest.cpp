// The shipped talk files as the level reset loads them: every career level and casual map (with its row's
// hood and mayor) and the globe (hood 1, person 10) find all six groups, each file holds at least one
// topic, and the topics the game asks for by name are there.
#include <gtest/gtest.h>

#include <memory>

#include "data/DataSet.h"
#include "engine/core/RezMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/LevelMgr.h"
#include "game/playui/TalkMgr.h"

namespace {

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
  CRezMgr rez;
  std::unique_ptr<CTalkMgr> talks = std::make_unique<CTalkMgr>();
};

TEST_F(Talks, EveryLevelAndTheGlobeLoadAllSixGroups) {
  struct Load {
    int mode;
    int level;
  };
  std::vector<Load> loads;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) loads.push_back({0, level});
  for (int map = 1; map <= CLevelMgr::kCasualMaps; ++map) loads.push_back({1, map});
  for (const Load& l : loads) {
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

TEST_F(Talks, TopicsTheGameAsksForAreThere) {
  ASSERT_TRUE(talks->LoadTalks(5, CLevelMgr::GetTableRow(0, 5)->hood, CLevelMgr::GetTableRow(0, 5)->mayor));
  for (const char* topic : {"Intro", "Pass", "Fail", "Gift", "Rate", "IntroWinner", "PassEndless", "LevelPerfect",
                            "EndCampaign", "Expert", "EndlessIntro", "EarningsAdd",
                            "DeadlineApproaching", "Worker_CantBuyWorkers", "Worker_BlueprintAlreadyOwned",
                            "Worker_CantConstructBuilding", "Worker_CantDemolishBuilding", "Worker_CantHireBankAdvisor",
                            "Worker_CantBuyMaterialsOnTutorial", "Worker_CantBuyMaterials",
                            "Worker_AlreadyPaintedThatColor", "Glober_ClickPlayReminder", "Travel_ClickPlayReminder",
                            "Travel_NewCountry_0_Generic", "FirstUpgrade_1", "FirstUpgrade_27", "Earnings_9"})
    EXPECT_NE(talks->FindTopic(topic), nullptr) << topic;
  // Each topic costs 24 bytes of the saved game: the talks stay moderate.
  int topics = 0;
  for (int g = 0; g < talks->GetGroupCount(); ++g) topics += talks->GetGroup(g)->m_nTopicCount;
  EXPECT_LT(topics * kTalkTopicRecordSize, 8192);
}

}  // namespace
