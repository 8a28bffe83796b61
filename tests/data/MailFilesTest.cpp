// The shipped mail catalogues as a new game loads them: each mode's file is there and holds LUCKET and
// PURSEHALL cards, a charge, texts within the card, at most 100 cards (the saved game holds them all), a
// card for every level (or map) of its mode of each kind, one card per goal keyword whose trigger the
// goal factory makes, a card open to the end (MaxLevel 0) and one with a font adjustment.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"

namespace {

// Every keyword the goal reader knows, but "NONE".
const char* const kGoalKeywords[] = {
    "MONEY",     "HOUSE",       "COUNT",           "BLUEPRINT",       "BUY",           "BUYTYPE",         "SELL",
    "CONSTRUCT", "RENT",        "INSPECT",         "PERMIT",          "PREMIER",       "DONATE",          "UPGRADE",
    "FOURSTAR",  "FULL",        "EMPTY",           "WORKERS",         "DEMOLISH",      "REPAIR",          "APPEAL",
    "LANDSCAPE", "UPGRADE1",    "UPGRADE2",        "UPGRADE3",        "UPGRADE4",      "PAINT",           "BROWN",
    "LIGHTBLUE", "PINK",        "ORANGE",          "RED",             "YELLOW",        "GREEN",           "BLUE",
    "NONNEGAPPEAL", "NONEGAPPEAL", "HOUSEAPPEAL", "HOUSEAPPEAL_1BR", "HOUSEAPPEAL_2BR", "HOUSEAPPEAL_3BR",
    "HOUSEAPPEAL_4BR", "HOUSEAPPEAL_5BR", "HOUSEAPPEAL_6BR", "MINAPPEAL", "OWNTYPE", "NORUNDOWN",
};

TEST(MailFiles, EachModeCoversItsLevelsBothKindsAndEveryGoalKeyword) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  g_MainSceneLinks.m_pMainArchive = &rez;
  auto catalogue = std::make_unique<CMailCatalogue>();
  struct Mode {
    int mode;
    const char* file;
    int levels;
  };
  for (const Mode& m : {Mode{0, "MAIL/CAREERMAIL.ZIF", CLevelMgr::kCareerLevels},
                        Mode{1, "MAIL/ENDLESSMAIL.ZIF", CLevelMgr::kCasualMaps}}) {
    SCOPED_TRACE(m.file);
    // The file read as it stands, so the catalogue's own cap cannot hide a card too many.
    CZekInfo info;
    ASSERT_TRUE(LoadDataInfo(m.file, &info));
    std::vector<const CZekInfoBlock*> blocks;
    for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext())
      for (CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr; block = block->GetNext())
        blocks.push_back(block);
    EXPECT_LE(blocks.size(), 100u);

    ASSERT_TRUE(catalogue->LoadForMode(m.mode));
    ASSERT_EQ(catalogue->GetCount(), static_cast<int>(blocks.size()));
    int charges = 0, openEnded = 0, adjusted = 0;
    std::map<std::string, int> keywords;
    for (int i = 0; i < catalogue->GetCount(); ++i) {
      const CMailCard& card = *catalogue->GetCard(i);
      SCOPED_TRACE("card " + std::to_string(i + 1) + ": " + card.text);
      EXPECT_GT(std::strlen(card.text), 0u);
      EXPECT_LT(std::strlen(card.text), 200u);  // fits the card's text box
      EXPECT_LE(card.minLevel, card.maxLevel);
      if (card.money < 0) ++charges;
      if (card.maxLevel == CMailCatalogue::kZeroMaxLevel) ++openEnded;
      if (card.fontAdjust != 0) ++adjusted;
      if (const char* keyword = blocks[i]->GetString("TriggerGoal_Type", nullptr)) {
        ++keywords[keyword];
        EXPECT_NE(card.trigger, nullptr) << "the goal factory refuses " << keyword;
      }
    }
    EXPECT_GT(charges, 0);
    EXPECT_GT(openEnded, 0);
    EXPECT_GT(adjusted, 0);
    for (const char* keyword : kGoalKeywords) EXPECT_EQ(keywords[keyword], 1) << keyword;
    EXPECT_EQ(keywords.size(), std::size(kGoalKeywords));

    // A level with no card of a kind shows the fallback text instead of mail.
    for (int level = 1; level <= m.levels; ++level) {
      int lucket = 0, pursehall = 0;
      for (int i = 0; i < catalogue->GetCount(); ++i) {
        const CMailCard& card = *catalogue->GetCard(i);
        if (card.trigger != nullptr || !card.InLevelRange(level)) continue;
        (card.isLucket ? lucket : pursehall)++;
      }
      EXPECT_GE(lucket, 2) << "level " << level;
      EXPECT_GE(pursehall, 2) << "level " << level;
    }
  }
  catalogue->Term();
  g_MainSceneLinks.m_pMainArchive = nullptr;
  rez.Close();
}

}  // namespace
