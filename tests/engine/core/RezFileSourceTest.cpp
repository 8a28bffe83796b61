/*
 * Tests CRezFileSource::Read against an in-memory archive from reztest::PartnerArchive, opened
 * through CRezMgr and attached to the source in SetUp. A read can allocate or fill the data,
 * honour a size limit, report only the size, and give back the name a pattern matched. Anything
 * Read allocates is released with CRezFileSource::FreeData.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezTestArchive.h"

namespace {

class RezFileSourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    bytes_ = reztest::PartnerArchive();
    ASSERT_TRUE(rez_.OpenFromMemory(bytes_.data(), (uint32_t)bytes_.size()));
    source_.SetRezMgr(&rez_);
  }

  // Declared first, so the archive bytes are destroyed after rez_ and source_.
  std::vector<uint8_t> bytes_;
  CRezMgr rez_;
  CRezFileSource source_;
};

TEST_F(RezFileSourceTest, AllocatesExactlyTheResourceWithoutALimit) {
  void* data = nullptr;
  int32_t size = -1;
  // Lookups ignore case and accept either slash, as the later "info/build.zif" read shows.
  ASSERT_TRUE(source_.Read("INFO\\BUILD.ZIF", &data, &size, nullptr, nullptr));
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(498, size);
  EXPECT_EQ(reztest::PartnerBuildText(), std::string((const char*)data, 498));
  CRezFileSource::FreeData(data);

  size = 12345;
  // A null data pointer asks only for the size; the 12345 passed in is replaced by 498.
  EXPECT_TRUE(source_.Read("info/build.zif", nullptr, &size, nullptr, nullptr));  // the size only
  EXPECT_EQ(498, size);
}

TEST_F(RezFileSourceTest, LimitsAndSuppliedBuffers) {
  struct Case {
    const char* what;
    int32_t limit;
    bool buffer;  // the caller supplies a 16-byte buffer
    bool sizeGiven;
    bool ok;
    int32_t count;
  } cases[] = {
      {"limit 10", 10, false, true, true, 10},
      {"limit 0", 0, false, true, true, 0},
      {"limit above the size", 100000, false, true, true, 498},
      {"no size pointer", 0, false, false, true, 498},
      {"caller's buffer with limit 16", 16, true, true, true, 16},
      {"caller's buffer without a size", 0, true, false, false, 0},
  };
  // The size passed in acts as a limit: 10 reads 10 bytes, 0 reads and allocates nothing, and a
  // limit above 498 reads 498. A caller's buffer is only accepted together with a size.
  for (const Case& c : cases) {
    char own[16] = {};
    void* data = c.buffer ? own : nullptr;
    int32_t size = c.limit;
    bool ok = source_.Read("INFO\\BUILD.ZIF", &data, c.sizeGiven ? &size : nullptr, nullptr, nullptr);
    EXPECT_EQ(c.ok, ok) << c.what;
    if (!ok) {
      // A refused read leaves the caller's data pointer as it was.
      EXPECT_EQ((void*)own, data) << c.what;
      continue;
    }
    if (c.sizeGiven) { EXPECT_EQ(c.count, size) << c.what; }
    if (c.count > 0) {
      ASSERT_NE(nullptr, data) << c.what;
      EXPECT_EQ(0, std::memcmp(data, reztest::PartnerBuildText().data(), c.count)) << c.what;
    } else {
      EXPECT_EQ(nullptr, data) << c.what;
    }
    // Only memory that Read allocated is freed; the stack buffer is not.
    if (!c.buffer) CRezFileSource::FreeData(data);
  }
}

TEST_F(RezFileSourceTest, PatternsNameTheResourceFound) {
  char* found = nullptr;
  int32_t foundSize = 0;
  int32_t size = 0;
  ASSERT_TRUE(source_.Read("INFO\\*.ZIF", nullptr, &size, &found, &foundSize));
  // The matched name uses forward slashes. foundSize 15 counts the 14 characters of
  // "INFO/BUILD.ZIF" plus the terminator.
  EXPECT_STREQ("INFO/BUILD.ZIF", found);
  EXPECT_EQ(15, foundSize);
  EXPECT_EQ(498, size);
  CRezFileSource::FreeData(found);

  found = nullptr;
  ASSERT_TRUE(source_.Read("info\\b?ild.*", nullptr, nullptr, &found, nullptr));
  // The folder part keeps the case of the pattern, while the file name comes from the archive.
  EXPECT_STREQ("info/BUILD.ZIF", found);
  CRezFileSource::FreeData(found);

  // A plain path is given back as written.
  found = nullptr;
  ASSERT_TRUE(source_.Read("info\\build.zif", nullptr, nullptr, &found, &foundSize));
  EXPECT_STREQ("info\\build.zif", found);
  EXPECT_EQ(15, foundSize);
  CRezFileSource::FreeData(found);

  // A caller's buffer is never written past its size.
  char small[8];
  std::memset(small, '#', sizeof(small));
  char* into = small;
  foundSize = 6;
  // A size of 6 allows "INFO/" plus its terminator, and small[6] keeps its fill.
  ASSERT_TRUE(source_.Read("INFO\\*.ZIF", nullptr, nullptr, &into, &foundSize));
  EXPECT_STREQ("INFO/", small);
  EXPECT_EQ('#', small[6]);
  EXPECT_FALSE(source_.Read("INFO\\*.ZIF", nullptr, nullptr, &into, nullptr));  // a buffer needs its size
}

TEST_F(RezFileSourceTest, FailuresLeaveNoAllocatedName) {
  // Covers patterns without a folder, a leading separator, no matching type, a missing folder, a
  // trailing separator, a missing file and a null path.
  const char* paths[] = {"*.ZIF", "\\*.ZIF", "INFO\\*.PNG", "NONE\\*.ZIF", "INFO\\", "INFO\\MISSING.ZIF", nullptr};
  for (const char* path : paths) {
    char* found = nullptr;
    int32_t foundSize = 77;
    void* data = nullptr;
    int32_t size = -1;
    EXPECT_FALSE(source_.Read(path, &data, &size, &found, &foundSize)) << (path ? path : "null");
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(nullptr, data);
  }
  // A failure after the name was allocated frees it and resets both outputs.
  char* found = nullptr;
  int32_t foundSize = 0;
  char own[4];
  void* data = own;
  // A caller's buffer without a size fails only after the name is allocated; the name is freed and
  // its size reset to 0.
  EXPECT_FALSE(source_.Read("INFO\\*.ZIF", &data, nullptr, &found, &foundSize));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(0, foundSize);

  CRezFileSource none;
  int32_t size = -1;
  // A source with no archive attached fails.
  EXPECT_FALSE(none.Read("INFO\\BUILD.ZIF", nullptr, &size, nullptr, nullptr));
}

}  // namespace
