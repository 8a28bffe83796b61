// The mail catalogue from small mail files written by the tests: keys and defaults, the 200-card limit,
// long texts and bad values, trigger goals, the draw without repeats, and the saved block with its
// refusals of bad blocks.
#include "game/play/MailCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/ValueRangeProbes.h"
#include "engine/core/ZekInfo.h"
#include "game/play/Goal.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"

namespace {

class MailCatalogueTest : public PlayWorld {
protected:
  void SetUp() override {
    PlayWorld::SetUp();
    catalogue = std::make_unique<CMailCatalogue>();
  }
  void Read(const std::string& text) {
    CZekInfo info;
    info.Load(text.data(), static_cast<int32_t>(text.size()));
    catalogue->LoadFromInfo(info);
  }
  std::vector<uint8_t> Saved() const {
    std::vector<uint8_t> block(200000);
    auto c = CSnapshotCursor::ForWrite(block.data(), block.size());
    EXPECT_TRUE(catalogue->Save(c));
    block.resize(c.Position());
    return block;
  }
  std::unique_ptr<CMailCatalogue> catalogue;
};

constexpr char kCards[] =
    "[Mail]\nText=First\nMoney=-500\nMinLevel=2\nMaxLevel=0\nFontAdj=-100\nIsLucket=1\n"
    "[Mail]\nText=Second\n"
    "[Mail]\nText=Third\nMoney=abc\nMaxLevel=x\nTriggerGoal_Type=NOSUCHGOAL\n"
    "[Mail]\nText=Fourth\nTriggerGoal_Type=money\nTriggerGoal_Data1=7000\n";

TEST_F(MailCatalogueTest, KeysDefaultsAndTriggers) {
  Read(kCards);
  ASSERT_EQ(catalogue->GetCount(), 4);
  const CMailCard& first = *catalogue->GetCard(0);
  EXPECT_STREQ(first.text, "First");
  EXPECT_EQ(first.money, -500);
  EXPECT_EQ(first.minLevel, 2);
  EXPECT_EQ(first.maxLevel, 99);  // MaxLevel 0 stands for 99
  EXPECT_EQ(first.fontAdjust, -100);
  EXPECT_TRUE(first.isLucket);
  const CMailCard& second = *catalogue->GetCard(1);
  EXPECT_EQ(second.money, 0);
  EXPECT_EQ(second.minLevel, 0);
  EXPECT_EQ(second.maxLevel, 9999);
  EXPECT_EQ(second.fontAdjust, 0);
  EXPECT_FALSE(second.isLucket);
  EXPECT_EQ(second.trigger, nullptr);
  // Bad numbers keep their defaults; an unknown keyword adds no trigger.
  const CMailCard& third = *catalogue->GetCard(2);
  EXPECT_STREQ(third.text, "Third");
  EXPECT_EQ(third.money, 0);
  EXPECT_EQ(third.maxLevel, 9999);
  EXPECT_EQ(third.trigger, nullptr);
  const CMailCard& fourth = *catalogue->GetCard(3);
  ASSERT_NE(fourth.trigger, nullptr);
  EXPECT_EQ(fourth.trigger->GetType(), 1);
  EXPECT_EQ(catalogue->GetCard(4), nullptr);
}

TEST_F(MailCatalogueTest, LimitsOfBadFiles) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += "[Mail]\nText=Card " + std::to_string(i) + "\nMoney=" + std::to_string(i) + "\n";
  Read(many);
  EXPECT_EQ(catalogue->GetCount(), 200);
  EXPECT_STREQ(catalogue->GetCard(199)->text, "Card 199");
  // A 2000-character text keeps kMaxCardTextBytes (176); a cut never ends inside a character.
  Read("[Mail]\nText=" + std::string(2000, 'a') + "\n[Mail]\nText=" + std::string(175, 'b') + "\xC3\xA9zz\n");
  EXPECT_EQ(std::strlen(catalogue->GetCard(0)->text), 176u);
  EXPECT_EQ(std::strlen(catalogue->GetCard(1)->text), 175u);
  // Every block is a card, whatever its type.
  Read("[Mail]\nText=a\n[Note]\nText=b\n");
  EXPECT_EQ(catalogue->GetCount(), 2);
  Read("");
  EXPECT_EQ(catalogue->GetCount(), 0);
  EXPECT_EQ(catalogue->DrawMailCard(1, kMailAnyCard), nullptr);
}

TEST_F(MailCatalogueTest, DrawNeverRepeatsAndFilters) {
  Read("[Mail]\nText=L1\nIsLucket=1\n[Mail]\nText=P1\n[Mail]\nText=L2\nIsLucket=1\nMinLevel=5\nMaxLevel=6\n"
       "[Mail]\nText=T\nTriggerGoal_Type=MONEY\nTriggerGoal_Data1=1\n");
  WinSrand(3);
  EXPECT_EQ(catalogue->DrawMailCard(9, kMailLucketOnly), catalogue->GetCard(0));  // L2 is out of range
  std::vector<std::string> drawn;
  for (int i = 0; i < 5; ++i) {
    CMailCard* card = catalogue->DrawMailCard(5, kMailAnyCard);
    if (card == nullptr) break;
    drawn.push_back(card->text);
    ++card->timesRead;
  }
  std::sort(drawn.begin(), drawn.end());
  // The card with a trigger is never drawn at random.
  EXPECT_EQ(drawn, (std::vector<std::string>{"L1", "L2", "P1"}));
  EXPECT_EQ(catalogue->DrawMailCard(5, kMailPursehallOnly), nullptr);
  // Found once its goal is met, and only while unread.
  g_Player.AddMoney(1, false);
  EXPECT_EQ(catalogue->FindTriggeredCard(5, kMailLucketOnly), nullptr);
  ASSERT_EQ(catalogue->FindTriggeredCard(5), catalogue->GetCard(3));
  catalogue->GetCard(3)->timesRead = 1;
  EXPECT_EQ(catalogue->FindTriggeredCard(5), nullptr);
}

TEST_F(MailCatalogueTest, SaveAndLoadRoundTripWithTriggers) {
  Read(kCards);
  catalogue->GetCard(1)->timesRead = 1;
  catalogue->SetCursor(2);
  const std::vector<uint8_t> block = Saved();
  // Count, cursor; "First" takes 4 + 8 bytes, then 7 values of 4.
  EXPECT_EQ(block.size() % 4, 0u);
  CMailCatalogue loaded;
  auto c = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(loaded.Load(c));
  EXPECT_EQ(c.Position(), block.size());
  ASSERT_EQ(loaded.GetCount(), 4);
  EXPECT_EQ(loaded.GetCursor(), 2);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CMailCard& a = *catalogue->GetCard(i);
    const CMailCard& b = *loaded.GetCard(i);
    EXPECT_STREQ(a.text, b.text);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.minLevel, b.minLevel);
    EXPECT_EQ(a.maxLevel, b.maxLevel);
    EXPECT_EQ(a.fontAdjust, b.fontAdjust);
    EXPECT_EQ(a.timesRead, b.timesRead);
    EXPECT_EQ(a.isLucket, b.isLucket);
    EXPECT_EQ(a.trigger != nullptr, b.trigger != nullptr);
  }
  int32_t data = 0;
  ASSERT_NE(loaded.GetCard(3)->trigger, nullptr);
  loaded.GetCard(3)->trigger->GetData(&data, nullptr, nullptr, nullptr);
  EXPECT_EQ(data, 7000);
  // A full catalogue of plain cards fits the saved game.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "[Mail]\nText=You have received a small gift from a neighbour.\n";
  Read(many);
  EXPECT_LT(Saved().size(), 104950u / 4);
}

TEST_F(MailCatalogueTest, LoadRefusesBadBlocks) {
  Read(kCards);
  const std::vector<uint8_t> cards = Saved();
  Read("[Mail]\nText=Fourth\nTriggerGoal_Type=money\nTriggerGoal_Data1=7000\n");
  const std::vector<uint8_t> triggered = Saved();
  // Offsets of the first card: text length 8, its text 12..19, money 20 .. times read 36, IsLucket 40,
  // has-trigger 44, the trigger's type 48. A card is drawn only while unread, so it is read at most once.
  const struct {
    const char* label;
    const std::vector<uint8_t>& block;
    size_t at;
    int32_t value;
    size_t cut;
  } cases[] = {
      {"count 500", cards, 0, 500, 0},         {"negative count", cards, 0, -1, 0},
      {"cursor outside", cards, 4, 4, 0},      {"text length 9999", cards, 8, 9999, 0},
      {"has-trigger 2", cards, 44, 2, 0},      {"unknown goal type", triggered, 48, 5, 0},
      {"read twice", cards, 36, 2, 0},         {"read -1 times", cards, 36, -1, 0},
      {"cut short", cards, 0, 4, cards.size() - 3},
  };
  CZekInfo one;
  one.Load("[Mail]\nText=Kept\n", 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> bad = c.block;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    if (c.cut != 0) bad.resize(c.cut);
    CMailCatalogue target;
    target.LoadFromInfo(one);
    auto cursor = CSnapshotCursor::ForRead(bad.data(), bad.size());
    EXPECT_FALSE(target.Load(cursor));
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_STREQ(target.GetCard(0)->text, "Kept");
  }
}

// The card numbers and their ranges: money within the player's cap either way, levels 0..9999, a font
// adjustment that keeps the card sizes (900 and 1800 plus it) within what the text engine draws. A file's
// value outside takes its default; a saved one fails the block. Mended: FontAdj was added to 900 unchecked.
TEST_F(MailCatalogueTest, NumbersOutsideTheirRangesTakeDefaultsOrFailTheBlock) {
  const struct {
    FieldRange range;
    int32_t CMailCard::*field;
    int32_t fileDefault;
    size_t savedOffset;  // of the first card of a one-card block, text "First"
  } kFields[] = {
      {{"Money", -99999999, 99999999}, &CMailCard::money, 0, 20},
      {{"MinLevel", 0, 9999}, &CMailCard::minLevel, 0, 24},
      {{"MaxLevel", 0, 9999}, &CMailCard::maxLevel, 9999, 28},
      {{"FontAdj", -899, 30968}, &CMailCard::fontAdjust, 0, 32},
  };
  Read("[Mail]\nText=First\n");
  const std::vector<uint8_t> good = Saved();
  for (const auto& f : kFields) {
    for (int64_t inside : {f.range.min, f.range.max}) {
      Read("[Mail]\nText=First\n" + std::string(f.range.field) + "=" + std::to_string(inside) + "\n");
      EXPECT_EQ(catalogue->GetCard(0)->*f.field, inside == 0 && f.field == &CMailCard::maxLevel ? 99 : inside);
    }
    for (int32_t probe : OutOfRangeProbes(f.range.min, f.range.max)) {
      SCOPED_TRACE(std::string(f.range.field) + "=" + std::to_string(probe));
      Read("[Mail]\nText=First\n" + std::string(f.range.field) + "=" + std::to_string(probe) + "\n");
      ASSERT_EQ(catalogue->GetCount(), 1);
      EXPECT_EQ(catalogue->GetCard(0)->*f.field, f.fileDefault);
      std::vector<uint8_t> bad = good;
      std::memcpy(bad.data() + f.savedOffset, &probe, 4);
      CMailCatalogue target;
      auto cursor = CSnapshotCursor::ForRead(bad.data(), bad.size());
      EXPECT_FALSE(target.Load(cursor));
    }
  }
  CMailCatalogue target;
  auto cursor = CSnapshotCursor::ForRead(good.data(), good.size());
  EXPECT_TRUE(target.Load(cursor));
}

// A catalogue's texts are cut to kMaxCardTextBytes, so a full catalogue of the longest cards, each with a
// trigger of three values, fits the saved game (the play state's worst-case save test adds the rest).
// Saves written before the cut, with texts of up to 511 bytes, still load, cut the same way, so the game
// they resume is saved within that size again.
TEST_F(MailCatalogueTest, TextsAreCutSoAFullCatalogueFitsTheSave) {
  std::string many;
  for (int i = 0; i < CMailCatalogue::kMaxCards; ++i)
    many += "[Mail]\nText=" + std::string(600, 'w') + "\nTriggerGoal_Type=UPGRADE4\nTriggerGoal_Data1=999999\n"
            "TriggerGoal_Data2=41\n";
  Read(many);
  ASSERT_EQ(catalogue->GetCount(), CMailCatalogue::kMaxCards);
  EXPECT_EQ(std::strlen(catalogue->GetCard(0)->text), static_cast<size_t>(CMailCatalogue::kMaxCardTextBytes));
  ASSERT_NE(catalogue->GetCard(199)->trigger, nullptr);
  const size_t full = Saved().size();
  // count, cursor; per card: length, the text padded to 4, five values, two flags, the trigger's type and
  // its record of five values and three data.
  const size_t card = 4 + (CMailCatalogue::kMaxCardTextBytes + 3) / 4 * 4 + 20 + 8 + 4 + 20 + 12;
  EXPECT_EQ(full, 8 + CMailCatalogue::kMaxCards * card);
  RecordProperty("mail_block_worst_bytes", static_cast<int>(full));

  // An older save's cards of 511 bytes; the first has a two-byte character across the cut.
  for (int i = 0; i < CMailCatalogue::kMaxCards; ++i) {
    CMailCard& card = *catalogue->GetCard(i);
    std::memset(card.text, 'o', 511);
    card.text[511] = '\0';
  }
  char* first = catalogue->GetCard(0)->text;
  first[CMailCatalogue::kMaxCardTextBytes - 1] = '\xC3';
  first[CMailCatalogue::kMaxCardTextBytes] = '\x89';
  const std::vector<uint8_t> older = Saved();
  ASSERT_GT(older.size(), full);
  auto cursor = CSnapshotCursor::ForRead(older.data(), older.size());
  ASSERT_TRUE(catalogue->Load(cursor));
  EXPECT_EQ(std::string(catalogue->GetCard(0)->text), std::string(CMailCatalogue::kMaxCardTextBytes - 1, 'o'));
  EXPECT_EQ(std::strlen(catalogue->GetCard(1)->text), static_cast<size_t>(CMailCatalogue::kMaxCardTextBytes));
  EXPECT_LE(Saved().size(), full);
}

}  // namespace
