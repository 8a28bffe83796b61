/*
 * Tests of the snapshot cursor: a write cursor over a caller's buffer puts fixed-size fields and
 * reports its position, and a read cursor over those bytes gets them back in the same order. A
 * failed call, whether an overrun, a value out of range, a write on a read cursor or a null
 * buffer, leaves the cursor failed. Reserve and Advance let a caller fill a block by pointer and
 * then move the cursor on, within the buffer.
 */
#include "game/play/SnapshotCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(SnapshotCursor, RoundTripsEveryKindOfField) {
  uint8_t buffer[64] = {};
  auto out = CSnapshotCursor::ForWrite(buffer, sizeof buffer);
  EXPECT_TRUE(out.PutInt(-7));
  EXPECT_TRUE(out.PutBool(true));
  EXPECT_TRUE(out.PutInt64(999999999999LL));
  EXPECT_TRUE(out.PutText("Plot 1", 8));
  // 24 bytes: 4 for the int, 8 for the int64 and 8 for the text at its given size, which leaves 4
  // for the bool.
  EXPECT_EQ(out.Position(), 24u);

  auto in = CSnapshotCursor::ForRead(buffer, out.Position());
  int32_t i = 0;
  bool b = false;
  int64_t l = 0;
  char text[8];
  EXPECT_TRUE(in.GetInt(&i));
  EXPECT_TRUE(in.GetBool(&b));
  EXPECT_TRUE(in.GetInt64(&l));
  EXPECT_TRUE(in.GetText(text, sizeof text));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(b);
  EXPECT_EQ(l, 999999999999LL);
  EXPECT_STREQ(text, "Plot 1");
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(SnapshotCursor, TextIsZeroFilledAndTerminatedWhenRead) {
  uint8_t buffer[8];
  // The 0xAA fill shows that the write itself puts the zero into the last byte.
  std::memset(buffer, 0xAA, sizeof buffer);
  auto out = CSnapshotCursor::ForWrite(buffer, sizeof buffer);
  ASSERT_TRUE(out.PutText("abcdefghijk", 8));  // cut to size - 1
  EXPECT_EQ(buffer[7], 0);
  EXPECT_EQ(std::memcmp(buffer, "abcdefg", 7), 0);

  std::memset(buffer, 'x', sizeof buffer);  // a stored text without its terminator
  char text[8];
  auto in = CSnapshotCursor::ForRead(buffer, sizeof buffer);
  ASSERT_TRUE(in.GetText(text, sizeof text));
  EXPECT_STREQ(text, "xxxxxxx");
}

TEST(SnapshotCursor, BytesReadAsZeroOrOne) {
  int32_t stored = 0x100;
  // 0x100 has a zero low byte, yet it reads as 1, so any nonzero stored value gives 1.
  auto in = CSnapshotCursor::ForRead(reinterpret_cast<uint8_t*>(&stored), 4);
  uint8_t byte = 0;
  ASSERT_TRUE(in.GetByte(&byte));
  EXPECT_EQ(byte, 1);
}

TEST(SnapshotCursor, OverrunsAndRangesFailForGood) {
  uint8_t buffer[6] = {};
  auto out = CSnapshotCursor::ForWrite(buffer, sizeof buffer);
  EXPECT_TRUE(out.PutInt(1));
  EXPECT_FALSE(out.PutInt(2));  // 2 bytes left
  EXPECT_FALSE(out.PutBytes("", 0));  // stays failed
  EXPECT_EQ(out.Remaining(), 0u);

  int32_t value = 42;
  std::memcpy(buffer, &value, 4);
  auto in = CSnapshotCursor::ForRead(buffer, 4);
  int32_t read = -1;
  // 42 lies outside 0..41: the read fails, leaves the output untouched and fails the cursor.
  EXPECT_FALSE(in.GetIntIn(&read, 0, 41));
  EXPECT_EQ(read, -1);
  EXPECT_FALSE(in.Ok());

  auto shortRead = CSnapshotCursor::ForRead(buffer, 3);
  EXPECT_FALSE(shortRead.GetInt(&read));

  auto wrongWay = CSnapshotCursor::ForRead(buffer, 4);
  EXPECT_FALSE(wrongWay.PutInt(1));

  auto none = CSnapshotCursor::ForWrite(nullptr, 100);
  EXPECT_FALSE(none.Ok());
}

TEST(SnapshotCursor, PositionBasedBlocksAreBounded) {
  std::vector<uint8_t> buffer(10);
  auto out = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  uint8_t* at = out.Reserve(4);
  ASSERT_NE(at, nullptr);
  EXPECT_TRUE(out.Advance(at + 4));
  EXPECT_EQ(out.Position(), 4u);
  // 4 bytes are used and 7 more would pass 10, so the reserve returns null and fails the cursor.
  EXPECT_EQ(out.Reserve(7), nullptr);
  EXPECT_FALSE(out.Ok());

  auto back = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  ASSERT_TRUE(back.Advance(buffer.data() + 4));
  EXPECT_FALSE(back.Advance(buffer.data() + 2));  // never backwards
  auto past = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  // data() + 10 is the buffer's end, so data() + 11 lies past it.
  EXPECT_FALSE(past.Advance(buffer.data() + 11));
}
