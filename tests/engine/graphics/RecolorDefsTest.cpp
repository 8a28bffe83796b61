/*
 * Checks how a recolor table is built from info text: a [recolor] block with a name and a known
 * type can become a range map, a select record, or, for multi, a chain of copies of single
 * records. The fixture parses text into info_ and loads table_ from it. Map and Select look a name
 * up and cast only when the record has the matching kind. Names and types match regardless of
 * case, and a table takes one load until Free.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/RecolorDefs.h"

namespace {

class RecolorDefsTest : public ::testing::Test {
protected:
  void Load(const std::string& text) {
    ASSERT_TRUE(info_.Load(text.data(), (int32_t)text.size()));
    ASSERT_TRUE(table_.Load(&info_));
  }
  const RecolorRangeMapRecord* Map(const char* name) {
    const RecolorRecord* r = table_.Find(name);
    if (!r || r->kind != kRecolorRangeMap) return nullptr;
    return static_cast<const RecolorRangeMapRecord*>(r);
  }
  const RecolorSelectRecord* Select(const char* name) {
    const RecolorRecord* r = table_.Find(name);
    if (!r || r->kind != kRecolorSelect) return nullptr;
    return static_cast<const RecolorSelectRecord*>(r);
  }

  CZekInfo info_;
  CRecolorTable table_;
};

// Inside 100..200 each value scales onto 0..255, so 150 gives 50*255/100 = 127.5, truncated to
// 127; values outside the range map to themselves.
TEST_F(RecolorDefsTest, LinearRangeMapScalesTheRangeAndKeepsTheRest) {
  Load("[recolor]\nname=lin\ntype=rangemap_linear\nfromlow=100 100 100\nfromhigh=200 200 200\n"
       "tolow=0 0 0\ntohigh=255 255 255\n");
  const RecolorRangeMapRecord* m = Map("LIN");
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(nullptr, m->next);
  for (const uint8_t* t : {m->red, m->green, m->blue}) {
    EXPECT_EQ(0, t[100]);
    EXPECT_EQ(127, t[150]);
    EXPECT_EQ(255, t[200]);
    EXPECT_EQ(50, t[50]);
    EXPECT_EQ(250, t[250]);
  }
  EXPECT_EQ(100, m->redLow);
  EXPECT_EQ(200, m->blueHigh);
}

TEST_F(RecolorDefsTest, LinearRangesAreOrderedAndRawRangesKeptAsWritten) {
  Load("[recolor]\nname=lin\ntype=rangemap_linear\nfromlow=200 5 0\nfromhigh=100 5 255\ntolow=10\n"
       "tohigh=20\n"
       "[recolor]\nname=raw\ntype=rangemap_raw\nfromlow=10 30 0\nfromhigh=13 20 0\nred=1 2\n"
       "green=9 9 9\nblue=300 7 7\n");
  const RecolorRangeMapRecord* lin = Map("lin");
  ASSERT_NE(nullptr, lin);
  // fromlow 200 lies above fromhigh 100, so the two are swapped to give 100..200. A lone tolow of
  // 10 sets only red, so red maps onto 10..20.
  EXPECT_EQ(100, lin->redLow);
  EXPECT_EQ(200, lin->redHigh);
  EXPECT_EQ(10, lin->red[100]);
  EXPECT_EQ(20, lin->red[200]);
  EXPECT_EQ(0, lin->green[5]);  // an empty range maps onto the low end (missing tolow reads as 0)
  EXPECT_EQ(0, lin->blue[255]);

  const RecolorRangeMapRecord* raw = Map("raw");
  ASSERT_NE(nullptr, raw);
  EXPECT_EQ(30, raw->greenLow);
  EXPECT_EQ(20, raw->greenHigh);
  // The raw red list 1 2 fills indexes 10 and 11 from the start of the range.
  EXPECT_EQ(1, raw->red[10]);
  EXPECT_EQ(2, raw->red[11]);
  EXPECT_EQ(12, raw->red[12]);  // a short list leaves the identity
  EXPECT_EQ(13, raw->red[13]);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(i, raw->green[i]);  // reversed range: nothing written
  EXPECT_EQ(255, raw->blue[0]);                                  // clamped; extra values ignored
  EXPECT_EQ(1, raw->blue[1]);
}

TEST_F(RecolorDefsTest, SelectRecordsClampEveryField) {
  // Without a divisor line, the divisor is the sum of the clamped selects: 10+20+30 = 60 and
  // 63+0+63 = 126, and a zero sum gives 1. An explicit divisor is clamped to 1..65535 instead, so
  // 0 becomes 1 even when the selects sum to 3. Selects clamp to 0..63, colours to 0..255 and adds
  // to -255..255.
  struct Case {
    const char* entries;
    int select[3], color[3], add[3], divisor;
  } cases[] = {
      {"select=10 20 30\ncolor=1 2 3\n", {10, 20, 30}, {1, 2, 3}, {0, 0, 0}, 60},
      {"select=99 -1 63\ncolor=-5 300 7\nadd=-300 300 4\n", {63, 0, 63}, {0, 255, 7}, {-255, 255, 4}, 126},
      {"select=0 0 0\n", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1},
      {"select=1 1 1\ndivisor=0\n", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1},
      {"select=1 1 1\ndivisor=99999999\n", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 65535},
      {"select=63 63 63\ndivisor=7\n", {63, 63, 63}, {0, 0, 0}, {0, 0, 0}, 7},
      // The ends of 32 bits are clamped like any other value outside the fields' ranges.
      {"select=2147483647 -2147483648 64\ncolor=-2147483648 2147483647 256\nadd=-2147483648 2147483647 -256\n"
       "divisor=-2147483648\n",
       {63, 0, 63}, {0, 255, 255}, {-255, 255, -255}, 1},
  };
  for (const Case& c : cases) {
    CZekInfo info;
    CRecolorTable table;
    // Each case loads its own info and table, since a table takes only one load.
    std::string text = std::string("[recolor]\nname=s\ntype=rgbselect\n") + c.entries;
    ASSERT_TRUE(info.Load(text.data(), (int32_t)text.size()));
    ASSERT_TRUE(table.Load(&info));
    const RecolorRecord* r = table.Find("s");
    ASSERT_TRUE(r && r->kind == kRecolorSelect) << c.entries;
    const auto* s = static_cast<const RecolorSelectRecord*>(r);
    EXPECT_EQ(c.select[0], s->selectRed) << c.entries;
    EXPECT_EQ(c.select[1], s->selectGreen) << c.entries;
    EXPECT_EQ(c.select[2], s->selectBlue) << c.entries;
    EXPECT_EQ(c.color[0], s->colorRed) << c.entries;
    EXPECT_EQ(c.color[1], s->colorGreen) << c.entries;
    EXPECT_EQ(c.color[2], s->colorBlue) << c.entries;
    EXPECT_EQ(c.add[0], s->addRed) << c.entries;
    EXPECT_EQ(c.add[1], s->addGreen) << c.entries;
    EXPECT_EQ(c.add[2], s->addBlue) << c.entries;
    EXPECT_EQ(c.divisor, s->divisor) << c.entries;
  }
}

// The second dup block replaces the first even with its type in capitals. Blocks with no name, an
// unknown type or no type give no record, and a null name finds nothing.
TEST_F(RecolorDefsTest, LaterDefinitionOfANameWinsAndOddBlocksAreSkipped) {
  Load("[recolor]\nname=dup\ntype=rgbselect\nselect=1 0 0\n"
       "[recolor]\nname=dup\ntype=RGBSELECT\nselect=2 0 0\n"
       "[recolor]\ntype=rgbselect\n"
       "[recolor]\nname=odd\ntype=sepia\n"
       "[recolor]\nname=untyped\n");
  ASSERT_NE(nullptr, Select("Dup"));
  EXPECT_EQ(2, Select("Dup")->selectRed);
  EXPECT_EQ(nullptr, table_.Find("odd"));
  EXPECT_EQ(nullptr, table_.Find("untyped"));
  EXPECT_EQ(nullptr, table_.Find(nullptr));
  EXPECT_EQ(2, table_.GetCount());
}

// chain's own record is a copy of a, linked to a copy of b. Keys other than recolor1, recolor2 and
// recolor3 are ignored, and a key naming a multi adds nothing. Single definitions written after
// the multi are still found.
TEST_F(RecolorDefsTest, MultiChainsCopiesOfSingleDefinitionsEvenWhenWrittenLater) {
  Load("[recolor]\nname=chain\ntype=multi\nrecolor1=a\nRecolorX=missing\nrecolor2=b\nother=a\n"
       "recolor3=chain0\n"
       "[recolor]\nname=chain0\ntype=multi\nrecolor1=b\n"
       "[recolor]\nname=meta\ntype=multi\nrecolor1=chain\n"
       "[recolor]\nname=a\ntype=rgbselect\nselect=5 0 0\n"
       "[recolor]\nname=b\ntype=rangemap_linear\nfromlow=0 0 0\nfromhigh=255 255 255\ntolow=255 255 255\n"
       "tohigh=0 0 0\n");
  const RecolorRecord* chain = table_.Find("chain");
  ASSERT_NE(nullptr, chain);
  ASSERT_EQ(kRecolorSelect, chain->kind);
  EXPECT_NE(table_.Find("a"), chain);  // a copy, not the definition itself
  EXPECT_EQ(5, static_cast<const RecolorSelectRecord*>(chain)->selectRed);
  ASSERT_NE(nullptr, chain->next);
  ASSERT_EQ(kRecolorRangeMap, chain->next->kind);
  // b maps 0..255 onto 255..0, so red 0 becomes 255.
  EXPECT_EQ(255, static_cast<const RecolorRangeMapRecord*>(chain->next)->red[0]);
  EXPECT_EQ(nullptr, chain->next->next);  // "chain0" is a multi and is not picked up
  EXPECT_EQ(nullptr, table_.Find("meta"));  // it names only a multi: nothing to chain
  ASSERT_NE(nullptr, table_.Find("chain0"));
}

TEST_F(RecolorDefsTest, LoadsOnceUntilFreed) {
  // Loading with no info only marks the table loaded; a later load with real info is then refused
  // without reading it.
  EXPECT_TRUE(table_.Load(nullptr));  // no info: just loaded
  EXPECT_TRUE(table_.IsLoaded());
  std::string text = "[recolor]\nname=a\ntype=rgbselect\nselect=1 2 3\n";
  ASSERT_TRUE(info_.Load(text.data(), (int32_t)text.size()));
  EXPECT_FALSE(table_.Load(&info_));
  EXPECT_EQ(nullptr, table_.Find("a"));
  table_.Free();
  EXPECT_FALSE(table_.IsLoaded());
  EXPECT_TRUE(table_.Load(&info_));
  ASSERT_NE(nullptr, Select("a"));
  // 6 is the default divisor 1+2+3.
  EXPECT_EQ(6, Select("a")->divisor);
  EXPECT_FALSE(table_.Load(&info_));
  EXPECT_NE(nullptr, table_.Find("a"));  // a refused second load keeps the table
  table_.Free();
  EXPECT_EQ(nullptr, table_.Find("a"));
  EXPECT_EQ(0, table_.GetCount());
}

}  // namespace
