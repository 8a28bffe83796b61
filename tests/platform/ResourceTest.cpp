// Resources built into the program and the test seam that adds more.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Win32Resource.h"

namespace {

std::string Bytes(HRSRC found) {
  // A null from either LoadResource or LockResource, a missing resource included, gives an empty
  // string; otherwise SizeofResource bytes are copied, embedded zeros and all.
  const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  if (data == nullptr) return {};
  return std::string(data, SizeofResource(nullptr, found));
}

TEST(Resources, NamesAndTypesMatchWithoutCase) {
  const HRSRC reference = FindResourceA(nullptr, "STARTUP", "ZIFFILE");
  ASSERT_NE(reference, nullptr);
  // Lower-case and mixed-case spellings of name and type return the very handle the upper-case
  // lookup gave.
  for (auto [name, type] : {std::pair{"startup", "ziffile"}, std::pair{"StartUp", "ZifFile"}}) {
    EXPECT_EQ(FindResourceA(nullptr, name, type), reference) << name;
  }
  EXPECT_EQ(Bytes(reference), "[startup]\nnowindowmenu=false\n");
  // A zero byte follows the data, so the text may be read as a C string.
  const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, reference)));
  // strlen equals the size only if a zero follows the data and none appears inside it.
  EXPECT_EQ(std::strlen(text), SizeofResource(nullptr, reference));
  EXPECT_FALSE(FreeResource(LoadResource(nullptr, reference)));
}

TEST(Resources, ApplicationResourcesAreBuiltIn) {
  const struct {
    LPCSTR type;
    const char* starts;
  } cases[] = {{RT_MENU, "POPUP \"&Game\""}, {"Accelerator", ""}, {RT_ICON, "BM"}, {RT_CURSOR, "BM"}};
  for (const auto& c : cases) {
    const HRSRC found = FindResourceA(nullptr, "TYCORAMAFRAMEWICK", c.type);
    ASSERT_NE(found, nullptr);
    const std::string bytes = Bytes(found);
    EXPECT_EQ(bytes.compare(0, std::strlen(c.starts), c.starts), 0);
  }
  // The bitmaps' own size fields agree with the resource sizes.
  for (LPCSTR type : {RT_ICON, RT_CURSOR}) {
    const std::string bmp = Bytes(FindResourceA(nullptr, "TYCORAMAFRAMEWICK", type));
    // 54 bytes are the 14-byte file header plus the 40-byte info header of a BMP; the header's
    // total-size field at offset 2 is compared with the resource size.
    ASSERT_GE(bmp.size(), 54u);
    uint32_t size = 0;
    std::memcpy(&size, bmp.data() + 2, 4);
    EXPECT_EQ(size, bmp.size());
  }
}

TEST(Resources, MissingOnesAreNull) {
  SetLastError(0);
  EXPECT_EQ(FindResourceA(nullptr, "NOPE", "ZIFFILE"), nullptr);
  // The last error tells a missing name apart from a missing type.
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
  EXPECT_EQ(FindResourceA(nullptr, "STARTUP", "NOTYPE"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_TYPE_NOT_FOUND});
  EXPECT_EQ(FindResourceA(nullptr, nullptr, "ZIFFILE"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "STARTUP", nullptr), nullptr);
  // A name that only begins with a known name does not match it.
  EXPECT_EQ(FindResourceA(nullptr, "STARTUPX", "ZIFFILE"), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  int bogus = 0;
  // Handles that did not come from FindResourceA give null or 0 instead of being read.
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&bogus)), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&bogus)), 0u);
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(&bogus)), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(Resources, AddedEntriesAreFoundByTextOrNumber) {
  // "#101" is found by the text "#101" and by MAKEINTRESOURCEA(101) alike.
  PlatformAddResource("RCDATA", "#101", "one", 3);
  PlatformAddResource("Custom", "Data", "first", 5);
  // A later entry with the same name and type, in any letter case, is the one found.
  PlatformAddResource("CUSTOM", "DATA", "second", 6);  // hides the first
  // Null data with size 0 still adds an entry, of size 0.
  PlatformAddResource("EMPTY", "NOTHING", nullptr, 0);
  PlatformAddResource("Bitmap", "LOGO", "BM", 2);
  EXPECT_EQ(Bytes(FindResourceA(nullptr, "logo", RT_BITMAP)), "BM");
  EXPECT_EQ(Bytes(FindResourceA(nullptr, MAKEINTRESOURCEA(101), RT_RCDATA)), "one");
  EXPECT_EQ(Bytes(FindResourceA(nullptr, "#101", "rcdata")), "one");
  EXPECT_EQ(Bytes(FindResourceA(nullptr, "data", "custom")), "second");
  const HRSRC empty = FindResourceA(nullptr, "NOTHING", "EMPTY");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(102), RT_RCDATA), nullptr);
  // A null type, or null data with a nonzero size, adds nothing.
  PlatformAddResource(nullptr, "X", "x", 1);  // ignored
  PlatformAddResource("X", "X", nullptr, 4);  // ignored
  EXPECT_EQ(FindResourceA(nullptr, "X", "X"), nullptr);
}

}  // namespace
