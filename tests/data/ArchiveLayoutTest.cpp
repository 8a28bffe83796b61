// The main archive folder holds what start-up reads, under names the archive reader splits correctly.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"

namespace {

// Bytes that stay inside one name part: the archive splits paths at every other byte ("_" among them).
bool IsNameByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u <= 0x2E) || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

TEST(ArchiveLayout, NamesHoldNoUnderscoreAndNoOtherSeparator) {
  const std::vector<std::string> paths = ListDataPaths(true);
  ASSERT_FALSE(paths.empty()) << "nothing found behind " << DataFolder();
  for (const std::string& path : paths) {
    size_t start = 0;
    while (start < path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      EXPECT_FALSE(part.empty()) << path;
      // A hidden file reads as a resource without a name.
      EXPECT_NE(part[0], '.') << path;
      for (char c : part) EXPECT_TRUE(IsNameByte(c)) << path << ": byte '" << c << "' splits the name";
      start = end + 1;
    }
  }
}

// The files of the first data set, each found through the archive reader by the path the game uses.
TEST(ArchiveLayout, StartUpFilesAreFoundThroughTheArchiveReader) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  const char* kPaths[] = {
      "INFO\\BUILD.ZIF",
      "INFO\\LANGUAGE.ZIF",
      "INFO\\LANG-ENGLISH.ZIF",
      "INFO\\GAME.ZIF",
      "FONTS\\PRIMARY.TTF",
      "FONTS\\TITLE.TTF",
      "FONTS\\COMIC.TTF",
      "FONTS\\CARTOON.TTF",
      "FONTS\\TAHOMA.TTF",
      "LOADING\\SCREENS\\LOADING.PNG",
      "LOGO\\SCREENS\\LOGO.PNG",
      "GAME\\IMAGES\\MESSAGEBOXES\\0.PNG",
      "GAME\\IMAGES\\MESSAGEBOXES\\1.PNG",
      "GAME\\IMAGES\\MESSAGEBOXES\\2.PNG",
      "GAME\\IMAGES\\MESSAGEBOXHEADERS\\DEFAULT\\0.ZIM",
      "GAME\\IMAGES\\MESSAGEBOXHEADERS\\DEFAULT\\1.ZIM",
      "GAME\\IMAGES\\MESSAGEBOXHEADERS\\DEFAULT\\2.ZIM",
      "GAME\\BACKDROPS\\HEADER.PNG",
      "GAME\\SOUNDS\\DIALOGPOPUP.WAV",
      "GAME\\SOUNDS\\BADCLICK.OGG",
      "GAME\\ANIS\\PRIME.ANI",
  };
  for (const char* path : kPaths) {
    CRezItem* item = rez.GetItemFromFilePath(path);
    ASSERT_NE(item, nullptr) << path;
    EXPECT_GT(item->GetSize(), 0u) << path;
  }
  // The image-set names built with "_" reach the same folders.
  EXPECT_NE(rez.GetDirFromPath("GAME_IMAGES_MESSAGEBOXHEADERS_DEFAULT"), nullptr);
  EXPECT_NE(rez.GetDirFromPath("GAME_SOUNDS"), nullptr);
}

// Frame numbers come from a name's first digits: every image folder numbers its frames apart, and the
// message-box header folder holds frames 0, 1 and 2; the message boxes add the in-game menu's 3, the
// options' 4, the offline box 12, the score name box 34 and the quit dialog 36.
TEST(ArchiveLayout, FrameNumbersOfEveryImageFolderAreDistinct) {
  std::map<std::string, std::multiset<int>> frames;
  for (const std::string& path : ListDataPaths(false)) {
    if (path.rfind("GAME/IMAGES/", 0) != 0) continue;
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1, path.rfind('.') - slash - 1);
    frames[path.substr(0, slash)].insert(FrameNumberOf(name));
  }
  for (const auto& [folder, numbers] : frames) {
    for (int n : numbers) EXPECT_EQ(numbers.count(n), 1u) << folder << " has two frames numbered " << n;
  }
  const std::multiset<int> kThree{0, 1, 2};
  EXPECT_EQ(frames["GAME/IMAGES/MESSAGEBOXES"], (std::multiset<int>{0, 1, 2, 3, 4, 7, 9, 10, 12, 29, 34, 36, 38}));
  EXPECT_EQ(frames["GAME/IMAGES/MESSAGEBOXHEADERS/DEFAULT"], kThree);
}

// A folder holds at least one file somewhere below it: a folder left empty by a dropped manifest line
// would still read as an image set without frames.
TEST(ArchiveLayout, NoFolderIsLeftEmpty) {
  const std::vector<std::string> paths = ListDataPaths(true);
  std::set<std::string> holding;
  for (const std::string& p : paths)
    if (!p.empty() && p.back() != '/')
      for (size_t slash = p.find('/'); slash != std::string::npos; slash = p.find('/', slash + 1))
        holding.insert(p.substr(0, slash + 1));
  for (const std::string& folder : paths)
    if (!folder.empty() && folder.back() == '/') { EXPECT_EQ(holding.count(folder), 1u) << folder << " is empty"; }
}

}  // namespace
