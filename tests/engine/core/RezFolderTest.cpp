/*
 * Tests CRezMgr opened on a folder instead of an archive. Each file becomes a resource whose
 * upper-cased name and extension give its path and type. Names that are numbers become ids, and
 * other files get ids counting up from 2000000000. CRezFolderStream keeps at most four file
 * streams open. ReadFolder lays another folder over an opened tree, either replacing or keeping
 * duplicate names. Each test works in its own temporary root, removed in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezFolderFileStream.h"
#include "engine/core/RezFolderStream.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"

namespace fs = std::filesystem;

namespace {

uint32_t Type(const char* t) { return RezTypeFromString(t); }

std::string Data(CRezItem* item) {
  if (!item) return "<none>";
  const char* p = (const char*)item->Load();
  return p ? std::string(p, item->GetSize()) : std::string();
}

class RezFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("rezfolder_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are restored first, because remove_all cannot clear a folder left with no
    // permissions; the error_code overloads ignore a missing folder.
    fs::permissions(root_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string Root() const { return root_.string(); }

  fs::path root_;
};

TEST_F(RezFolderTest, FilesBecomeResourcesNamedAndNumberedByTheirNames) {
  Write("12.png", "twelve");
  Write("logo.png", "logo");
  Write("read me", "text");
  Write(".gitkeep", "");
  Write("sounds/Sub/deep.Jpg", "deep");
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(Root().c_str()));
  struct Case {
    const char* path;
    const char* type;
    uint32_t id;
    const char* data;
  } cases[] = {
      {"12", "PNG", 12, "twelve"},
      {"LOGO", "PNG", 2000000000u, "logo"},
      {"READ ME", "", 2000000001u, "text"},
      {"SOUNDS\\SUB\\DEEP", "JPG", 2000000002u, "deep"},
      {"sounds_sub_deep", "JPG", 2000000002u, "deep"},
  };
  for (const Case& c : cases) {
    CRezItem* item = rez.GetItemFromPath(c.path, Type(c.type));
    ASSERT_NE(nullptr, item) << c.path;
    EXPECT_EQ(c.id, item->GetId()) << c.path;
    EXPECT_EQ(Type(c.type), item->GetType()) << c.path;
    EXPECT_EQ(c.data, Data(item)) << c.path;
    // Each file is its own stream, so every resource starts at position 0.
    EXPECT_EQ(0u, item->GetPos()) << c.path;
  }
  EXPECT_EQ(2000000003u, rez.GetNextId());
  // ".gitkeep" would have been a resource with an empty name of type GITK.
  EXPECT_EQ(nullptr, rez.GetRootDir()->FindType(Type("GITKEEP")));
  EXPECT_STREQ("SOUNDS", rez.GetDirFromPath("sounds")->GetName());
}

// Reading five files opens five streams. The fifth closes A, the first opened, and the count stays
// at 4.
TEST_F(RezFolderTest, AtMostFourFilesStayOpenAndTheOldestCloses) {
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (const char* n : names) Write(std::string(n) + ".txt", n);
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(Root().c_str()));
  CRezFolderStream* folder = static_cast<CRezFolderStream*>(rez.GetStream());
  std::vector<CRezItem*> items;
  for (const char* n : names) {
    items.push_back(rez.GetItemFromPath(n, Type("TXT")));
    ASSERT_NE(nullptr, items.back());
    char c = 0;
    ASSERT_EQ(1u, items.back()->Read(&c, 1, 0));
    EXPECT_EQ(n[0], c);
  }
  EXPECT_EQ(4, folder->GetOpenCount());
  auto isOpen = [](CRezItem* item) { return static_cast<CRezFolderFileStream*>(item->GetStream())->IsOpen(); };
  EXPECT_FALSE(isOpen(items[0]));
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(isOpen(items[i])) << i;
  // Reading an open file again does not make it newer: B, opened first of the four, closes next.
  char c;
  ASSERT_EQ(1u, items[1]->Read(&c, 1, 0));
  // Reading A again reopens it and closes B.
  ASSERT_EQ(1u, items[0]->Read(&c, 1, 0));
  EXPECT_FALSE(isOpen(items[1]));
  EXPECT_TRUE(isOpen(items[0]));
  EXPECT_EQ(4, folder->GetOpenCount());
  // Closing the manager succeeds while four files are still open.
  EXPECT_TRUE(rez.Close());
}

TEST_F(RezFolderTest, ReadOnlyTogetherWithCreateFails) {
  Write("a.txt", "a");
  CRezMgr rez;
  // Asking for read-only and create together is refused, and no resources are read.
  EXPECT_FALSE(rez.Open(Root().c_str(), true, true));
  EXPECT_EQ(nullptr, rez.GetItemFromPath("A", Type("TXT")));

  CRezFolderStream folder(nullptr, 3);
  EXPECT_FALSE(folder.Open(Root().c_str(), true, true));
  CRezFolderFileStream* file = folder.AddFile((root_ / "a.txt").c_str());
  char c;
  EXPECT_EQ(1u, file->ReadAt(0, 0, 1, &c));  // the refused Open kept the read-only flags
  EXPECT_EQ(0u, file->ReadAt(0, 1, 1, &c));  // past the end: nothing, at once
}

TEST_F(RezFolderTest, LinkLoopsEndAndUnlistableFoldersAreHandled) {
  Write("top/file.txt", "file");
  std::error_code ec;
  // The link points back at its own parent, forming a loop.
  fs::create_directory_symlink(root_ / "top", root_ / "top" / "again", ec);
  ASSERT_FALSE(ec) << ec.message();
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(Root().c_str()));
  EXPECT_EQ("file", Data(rez.GetItemFromPath("TOP\\FILE", Type("TXT"))));
  // The link is a folder once, pointing back at TOP: it is made but not followed.
  CRezDir* again = rez.GetDirFromPath("TOP\\AGAIN");
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(nullptr, again->GetFirstType());
  EXPECT_EQ(nullptr, again->GetFirstSubDir());

  // A folder that cannot be listed fails as the root and is skipped below it.
  CRezMgr other;
  ASSERT_TRUE(other.Open(Root().c_str()));
  CRezFolderStream* folder = static_cast<CRezFolderStream*>(other.GetStream());
  // Reading fails for a missing path and for a path that is a file rather than a folder.
  EXPECT_FALSE(other.ReadFolder(folder, other.GetRootDir(), (Root() + "/missing").c_str(), false));
  EXPECT_FALSE(other.ReadFolder(folder, other.GetRootDir(), (Root() + "/top/file.txt").c_str(), false));
  Write("locked/hidden.txt", "x");
  fs::permissions(root_ / "locked", fs::perms::none, ec);
  fs::directory_iterator listing(root_ / "locked", ec);
  if (ec) {  // the permissions bind this user (they do not bind root)
    CRezMgr third;
    EXPECT_TRUE(third.Open(Root().c_str()));
    EXPECT_EQ(nullptr, third.GetItemFromPath("LOCKED\\HIDDEN", Type("TXT")));
    // Under the root the unlistable folder is skipped, but opened as the root itself it fails.
    EXPECT_FALSE(third.Open((root_ / "locked").c_str()));
  }
}

// Overlaying "over" on "base": A.TXT matches a.txt despite the case and replaces it only when
// replace is true. B stays from base, and C is added either way.
TEST_F(RezFolderTest, FolderOverlayReplacesOrKeeps) {
  Write("base/a.txt", "base a");
  Write("base/b.txt", "base b");
  Write("over/A.TXT", "over a");
  Write("over/c.txt", "over c");
  for (bool replace : {true, false}) {
    CRezMgr rez;
    ASSERT_TRUE(rez.Open((root_ / "base").c_str()));
    CRezFolderStream* folder = static_cast<CRezFolderStream*>(rez.GetStream());
    ASSERT_TRUE(rez.ReadFolder(folder, rez.GetRootDir(), (root_ / "over").c_str(), replace));
    EXPECT_EQ(replace ? "over a" : "base a", Data(rez.GetItemFromPath("A", Type("TXT"))));
    EXPECT_EQ("base b", Data(rez.GetItemFromPath("B", Type("TXT"))));
    EXPECT_EQ("over c", Data(rez.GetItemFromPath("C", Type("TXT"))));
  }
}

}  // namespace
