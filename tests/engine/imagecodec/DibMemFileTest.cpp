/*
 * Tests CDibMemFile, a file-like reader and writer over a memory buffer. It covers item-counted
 * reads, seek clamping, line reads, growth of an owned buffer in 65536-byte steps, copying of a
 * borrowed buffer on growth, and write failures. Allocation failure is forced through the static
 * SetReallocHook. That hook is shared state, so each test that installs it resets it to nullptr
 * before its next allocation-dependent assertion.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/imagecodec/DibMemFile.h"

namespace {

TEST(DibMemFile, ReadCountsWholeItemsOnly) {
  uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CDibMemFile file(data, 10);
  uint8_t out[16] = {};
  // Asking for 3 items of 4 bytes from 10 bytes returns 2 whole items, yet all 10 bytes are copied
  // and the position reaches the end.
  EXPECT_EQ(file.Read(out, 4, 3), 2u);
  EXPECT_EQ(out[9], 9);
  EXPECT_EQ(file.Tell(), 10);
  EXPECT_EQ(file.Read(out, 4, 3), 0u);
  EXPECT_TRUE(file.Eof());
  file.Seek(0, 0);
  // A size times count that wraps in 32 or 64 bits must not become a small request.
  EXPECT_EQ(file.Read(out, SIZE_MAX, 2), 0u);
  EXPECT_EQ(file.Tell(), 10);  // the partial item was still copied
  file.Seek(0, 0);
  // With item size 1, the huge count is capped at the 10 bytes available.
  EXPECT_EQ(file.Read(out, 1, SIZE_MAX), 10u);
}

TEST(DibMemFile, SeekClampsBelowAndRefusesUnknownOrigins) {
  uint8_t data[10] = {};
  CDibMemFile file(data, 10);
  // A negative absolute position clamps to 0. Origin 2 seeks from the end (10 − 2 = 8) and origin
  // 1 from the current position.
  EXPECT_TRUE(file.Seek(-5, 0));
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_FALSE(file.Seek(5, 7));
  EXPECT_TRUE(file.Seek(-2, 2));
  EXPECT_EQ(file.Tell(), 8);
  // Seeking past the end succeeds; afterwards Error reports 1 and GetC returns −1.
  EXPECT_TRUE(file.Seek(20, 1));
  EXPECT_EQ(file.Error(), 1);
  EXPECT_EQ(file.GetC(), -1);
  // Without a buffer, Tell, Size and Error answer −1, Seek and Flush fail, and Eof is true.
  CDibMemFile none;
  EXPECT_FALSE(none.Seek(0, 0));
  EXPECT_EQ(none.Tell(), -1);
  EXPECT_EQ(none.Size(), -1);
  EXPECT_EQ(none.Error(), -1);
  EXPECT_TRUE(none.Eof());
  EXPECT_FALSE(none.Flush());
}

TEST(DibMemFile, GetSStopsAfterLineFeedOrAtTheEnd) {
  uint8_t data[5] = {'a', 'b', '\n', 'c', 'd'};
  CDibMemFile file(data, 5);
  char text[10];
  // GetS keeps the line feed and returns the buffer. A last line with no line feed returns
  // nullptr, though its bytes are still copied.
  EXPECT_EQ(file.GetS(text, 10), text);
  EXPECT_STREQ(text, "ab\n");
  EXPECT_EQ(file.GetS(text, 10), nullptr);
  EXPECT_EQ(text[0], 'c');
  EXPECT_EQ(text[1], 'd');
  EXPECT_EQ(file.Scanf("%d", nullptr), 0);
}

TEST(DibMemFile, GrowsInSixtyFourKilobyteSteps) {
  CDibMemFile file;
  EXPECT_TRUE(file.OwnsBuffer());
  const uint8_t byte = 7;
  EXPECT_EQ(file.Write(&byte, 1, 1), 1u);
  // The first write allocates 65536 bytes. One byte at 65536 grows the capacity to 131072, and
  // Size becomes 65537.
  EXPECT_EQ(file.GetCapacity(), 65536);
  EXPECT_EQ(file.Size(), 1);
  file.Seek(65536, 0);
  EXPECT_TRUE(file.PutC(9));
  EXPECT_EQ(file.GetCapacity(), 131072);
  EXPECT_EQ(file.Size(), 65537);
  file.Seek(0, 0);
  EXPECT_EQ(file.GetC(), 7);
}

TEST(DibMemFile, WritingIntoABorrowedBufferCopiesItBeforeGrowing) {
  uint8_t data[4] = {1, 2, 3, 4};
  CDibMemFile file(data, 4);
  file.Seek(4, 0);
  const uint8_t more[2] = {5, 6};
  // Writing past the end of a borrowed buffer moves the contents into a new owned buffer and
  // leaves the caller's array untouched.
  EXPECT_EQ(file.Write(more, 1, 2), 2u);
  EXPECT_NE(file.GetBuffer(), data);
  EXPECT_EQ(file.GetBuffer()[0], 1);
  EXPECT_EQ(file.GetBuffer()[5], 6);
  EXPECT_EQ(data[3], 4);
}

// Always fails, so any growth attempted while it is installed fails.
void* FailingRealloc(void*, size_t) { return nullptr; }

TEST(DibMemFile, FailedGrowthKeepsBufferSizeAndCapacity) {
  CDibMemFile file;
  uint8_t block[16] = {1};
  ASSERT_EQ(file.Write(block, 1, 16), 16u);
  uint8_t* before = file.GetBuffer();
  CDibMemFile::SetReallocHook(FailingRealloc);
  file.Seek(65530, 0);
  // At 65530 a 16-byte write would end at 65546, past the capacity, so it writes nothing. PutC at
  // 65530 still fits.
  const size_t written = file.Write(block, 1, 16);
  const bool put = file.PutC(1);
  CDibMemFile::SetReallocHook(nullptr);
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(put);  // still inside the old capacity
  file.Seek(65536, 0);
  CDibMemFile::SetReallocHook(FailingRealloc);
  EXPECT_FALSE(file.PutC(1));
  CDibMemFile::SetReallocHook(nullptr);
  // The failed growths keep the pointer, capacity and contents. Size 65531 comes from the single
  // PutC at 65530.
  EXPECT_EQ(file.GetBuffer(), before);
  EXPECT_EQ(file.GetCapacity(), 65536);
  EXPECT_EQ(file.Size(), 65531);
  EXPECT_EQ(file.GetBuffer()[0], 1);
}

TEST(DibMemFile, WriteEndingPastTheLargestPositionFails) {
  CDibMemFile file;
  uint8_t byte = 1;
  file.Write(&byte, 1, 1);
  // A write at INT32_MAX would end past the largest position, so Write and PutC fail without
  // growing. Null data or a zero item size also writes nothing.
  file.Seek(INT32_MAX, 0);
  EXPECT_EQ(file.Write(&byte, 1, 1), 0u);
  EXPECT_FALSE(file.PutC(1));
  EXPECT_EQ(file.GetCapacity(), 65536);
  EXPECT_EQ(file.Write(nullptr, 1, 1), 0u);
  EXPECT_EQ(file.Write(&byte, 0, 1), 0u);
}

}  // namespace
