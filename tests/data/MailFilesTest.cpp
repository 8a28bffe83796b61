// The shipped mail catalogues as a new game loads them: each mode's file is there and holds LUCKET and
// PURSEHALL cards, a charge, a card with a trigger goal the goal factory makes, and texts within the card.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/DataSet.h"
#include "engine/core/RezMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/MailCatalogue.h"

namespace {

TEST(MailFiles, EachModeHasBothKindsAChargeAndATrigger) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  g_MainSceneLinks.m_pMainArchive = &rez;
  auto catalogue = std::make_unique<CMailCatalogue>();
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(catalogue->LoadForMode(mode));
    int lucket = 0, pursehall = 0, charges = 0, triggers = 0;
    for (int i = 0; i < catalogue->GetCount(); ++i) {
      const CMailCard& card = *catalogue->GetCard(i);
      EXPECT_GT(std::strlen(card.text), 0u);
      EXPECT_LT(std::strlen(card.text), 200u);  // fits the card's text box
      (card.isLucket ? lucket : pursehall)++;
      if (card.money < 0) ++charges;
      if (card.trigger != nullptr) ++triggers;
    }
    EXPECT_GT(lucket, 0);
    EXPECT_GT(pursehall, 0);
    EXPECT_GT(charges, 0);
    EXPECT_GT(triggers, 0);
  }
  catalogue->Term();
  g_MainSceneLinks.m_pMainArchive = nullptr;
  rez.Close();
}

}  // namespace
