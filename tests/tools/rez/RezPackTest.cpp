/*
 * Checks RezPackFolder and the rez tool's list, cat and pack commands against CRezMgr, which opens
 * both packed archives and plain folders. ExpectSameTree compares two trees by name, type, id and
 * content, and is called both ways so extras on either side are caught. The tests cover
 * byte-identical repacking, time stamps, overlays, id range checks and the tool's exit statuses.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "tools/rez/RezPack.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// An empty string when Load returns null, so a failed load compares equal to an empty resource.
std::string Data(CRezItem* item) {
  const char* p = (const char*)item->Load();
  return p ? std::string(p, item->GetSize()) : std::string();
}

// Every resource and directory of 'a' is in 'b' with the same content, id and type, and the counts agree.
void ExpectSameTree(const CRezDir* a, const CRezDir* b, const std::string& where) {
  // Matches are found by name and type code. Extras in b are caught only through the item, type
  // and folder counts.
  int typesA = 0, typesB = 0, dirsA = 0, dirsB = 0;
  for (CRezType* t = a->GetFirstType(); t; t = a->GetNextType(t)) {
    ++typesA;
    int itemsA = 0, itemsB = 0;
    for (CRezItem* item = t->GetFirstItem(); item; item = t->GetNextItem(item)) {
      ++itemsA;
      CRezItem* other = b->FindItem(item->GetName(), t->GetCode());
      ASSERT_NE(nullptr, other) << where << item->GetName();
      EXPECT_EQ(Data(item), Data(other)) << where << item->GetName();
      EXPECT_EQ(item->GetId(), other->GetId()) << where << item->GetName();
    }
    CRezType* bt = b->FindType(t->GetCode());
    // If b lacks the type, bt is null, itemsB stays 0 and the count check fails.
    for (CRezItem* item = bt ? bt->GetFirstItem() : nullptr; item; item = bt->GetNextItem(item)) ++itemsB;
    EXPECT_EQ(itemsA, itemsB) << where;
  }
  for (CRezType* t = b->GetFirstType(); t; t = b->GetNextType(t)) ++typesB;
  EXPECT_EQ(typesA, typesB) << where;
  for (CRezDir* d = a->GetFirstSubDir(); d; d = a->GetNextSubDir(d)) {
    ++dirsA;
    CRezDir* other = b->FindSubDir(d->GetName());
    ASSERT_NE(nullptr, other) << where << d->GetName();
    EXPECT_STREQ(d->GetName(), other->GetName());
    // Failure messages name the path with backslashes, the form the archive itself uses.
    ExpectSameTree(d, other, where + d->GetName() + "\\");
  }
  for (CRezDir* d = b->GetFirstSubDir(); d; d = b->GetNextSubDir(d)) ++dirsB;
  EXPECT_EQ(dirsA, dirsB) << where;
}

class RezPackTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("rezpack_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool through the shell; returns its exit status, with standard output in *out.
  int Run(const std::string& args, std::string* out) {
    fs::path outFile = dir_ / "out.txt", codeFile = dir_ / "code.txt";
    std::string cmd = std::string("\"") + REZ_TOOL + "\" " + args + " > \"" + outFile.string() + "\" 2>/dev/null; echo $? > \"" +
                      codeFile.string() + "\"";
    std::system(cmd.c_str());
    *out = ReadAll(outFile);
    return std::atoi(ReadAll(codeFile).c_str());
  }

  fs::path dir_;
};

TEST_F(RezPackTest, PackedTreeReadsAsTheFolderAndPacksToTheSameBytes) {
  // The tree holds an all-digit name, a name with no extension, an empty file, a dot file, a
  // five-letter extension, nested and underscore folders, and an empty folder.
  fs::path tree = dir_ / "tree";
  WriteFile(tree / "12.png", "twelve");
  WriteFile(tree / "logo.png", "logo");
  WriteFile(tree / "read me", "no type");
  WriteFile(tree / "empty.txt", "");
  WriteFile(tree / ".gitkeep", "");
  WriteFile(tree / "Game" / "Bar" / "sell-button.png", "sell");
  WriteFile(tree / "Game" / "Bar" / "pic.jpeg2", "five letter type");
  WriteFile(tree / "game_extra" / "a.txt", "underscore folder");
  WriteFile(tree / "sounds" / "1.wav", "one");
  WriteFile(tree / "sounds" / "click.wav", "click");
  fs::create_directories(tree / "empty folder");

  RezPackResult first = RezPackFolder(tree.string(), (dir_ / "a.rez").string(), 0);
  ASSERT_TRUE(first.ok) << first.error;
  RezPackResult second = RezPackFolder(tree.string(), (dir_ / "b.rez").string(), 0);
  ASSERT_TRUE(second.ok) << second.error;
  // Packing the same folder twice with time 0 gives identical bytes, and the .part file used while
  // writing is gone afterwards.
  EXPECT_EQ(ReadAll(dir_ / "a.rez"), ReadAll(dir_ / "b.rez"));
  EXPECT_FALSE(fs::exists(dir_ / "a.rez.part"));
  // Ten files give nine resources.
  EXPECT_EQ(9u, first.resources);
  ASSERT_EQ(1u, first.warnings.size());  // GAME_EXTRA can be reached only by iteration
  EXPECT_NE(std::string::npos, first.warnings[0].find("game_extra"));

  CRezMgr packed, folder;
  ASSERT_TRUE(packed.Open((dir_ / "a.rez").c_str()));
  ASSERT_TRUE(folder.Open(tree.c_str()));
  // The title is the packed folder's name in upper case.
  EXPECT_STREQ("TREE", packed.GetTitle());
  EXPECT_EQ(0u, packed.GetArchiveTime());
  EXPECT_FALSE(packed.IsSorted());
  ExpectSameTree(folder.GetRootDir(), packed.GetRootDir(), "\\");
  ExpectSameTree(packed.GetRootDir(), folder.GetRootDir(), "\\");
  // A lower-case file path with its extension finds the item. The same resource is also named
  // GAME_BAR_PIC, and "jpeg2" becomes type JPEG.
  EXPECT_EQ("sell", Data(packed.GetItemFromFilePath("game\\bar\\sell-button.png")));
  EXPECT_EQ("five letter type", Data(packed.GetItemFromPath("GAME_BAR_PIC", RezTypeFromString("JPEG"))));
  // The empty folder survives as a directory, with its name upper-cased and its blank kept.
  EXPECT_NE(nullptr, packed.GetDirFromPath("EMPTY FOLDER"));

  // A packing time reaches every time field.
  ASSERT_TRUE(RezPackFolder(tree.string(), (dir_ / "t.rez").string(), 1234567).ok);
  CRezMgr timed;
  ASSERT_TRUE(timed.Open((dir_ / "t.rez").c_str()));
  // The time passed to the packer is stored both in the archive header and on each item.
  EXPECT_EQ(1234567u, timed.GetArchiveTime());
  EXPECT_EQ(1234567u, timed.GetItemFromPath("LOGO", RezTypeFromString("PNG"))->GetTime());

  // A missing source folder fails and leaves no archive behind.
  EXPECT_FALSE(RezPackFolder((dir_ / "missing").string(), (dir_ / "c.rez").string(), 0).ok);
  EXPECT_FALSE(fs::exists(dir_ / "c.rez"));
}

// The archive packed during the build must match the folder it came from, compared both ways.
TEST_F(RezPackTest, BuildTimePackedFixtureMatchesItsFolder) {
  CRezMgr packed, folder;
  ASSERT_TRUE(packed.Open(REZ_PACKED_FIXTURE));
  ASSERT_TRUE(folder.Open(REZ_FIXTURE_FOLDER));
  ExpectSameTree(folder.GetRootDir(), packed.GetRootDir(), "\\");
  ExpectSameTree(packed.GetRootDir(), folder.GetRootDir(), "\\");
}

TEST_F(RezPackTest, ListAndCatCommands) {
  std::string out;
  const std::string fixture = std::string("\"") + REZ_PACKED_FIXTURE + "\"";
  ASSERT_EQ(0, Run("list " + fixture, &out));
  // Each line is path, tab, type, tab, size in bytes; a resource with no type has an empty middle
  // field.
  EXPECT_EQ(
      "EMPTY\tTXT\t0\n"
      "IMAGES\\12\tPNG\t6\n"
      "IMAGES\\BUTTON_SELL\tPNG\t10\n"
      "IMAGES\\LOGO\tPNG\t14\n"
      "INFO\\BUILD\tZIF\t41\n"
      "INFO\\GAME\tZIF\t23\n"
      "MAPS\\LEVELS\\CAREER01\tZIF\t17\n"
      "READ ME\t\t13\n"
      "SOUNDS\\CLICK\tWAV\t10\n",
      out);
  // Words after "--" are the path and type. The C++ text INFO\\\\GAME reaches the shell as
  // INFO\\GAME, which the shell passes on as INFO\GAME.
  ASSERT_EQ(0, Run("cat " + fixture + " -- INFO\\\\GAME ZIF", &out));
  EXPECT_EQ("[game]\r\nName=Tycorama\r\n", out);

  // An overlay replaces what it names.
  fs::path over = dir_ / "over";
  WriteFile(over / "info" / "game.zif", "replaced");
  WriteFile(over / "extra.txt", "extra");
  // Packs the overlay folder with time 5 through the command line.
  ASSERT_EQ(0, Run("pack --time 5 \"" + over.string() + "\" \"" + (dir_ / "over.rez").string() + "\"", &out));
  const std::string overlay = '"' + (dir_ / "over.rez").string() + '"';
  // An archive named after the base one overrides it. The lower-case path with a slash still finds
  // the replaced resource.
  ASSERT_EQ(0, Run("cat " + fixture + " " + overlay + " -- info/game ZIF", &out));
  EXPECT_EQ("replaced", out);
  ASSERT_EQ(0, Run("list " + fixture + " " + overlay, &out));
  // The merged list stays in order, so EXTRA comes before IMAGES, and GAME now shows the 8 bytes
  // of "replaced".
  EXPECT_NE(std::string::npos, out.find("EXTRA\tTXT\t5\nIMAGES"));
  EXPECT_NE(std::string::npos, out.find("INFO\\GAME\tZIF\t8\n"));

  // Status 1 means a missing resource or archive. Status 2 means a usage error: no archive, no
  // "--" before the path, too few pack arguments, or an unknown command.
  struct Case {
    std::string args;
    int status;
  } failures[] = {
      {"cat " + fixture + " -- INFO\\\\NONE ZIF", 1},
      {"list \"" + (dir_ / "missing.rez").string() + "\"", 1},
      {"list " + fixture + " \"" + (dir_ / "missing.rez").string() + "\"", 1},
      {"list", 2},
      {"cat " + fixture + " INFO\\\\GAME ZIF", 2},
      {"pack onlyone", 2},
      {"frobnicate", 2},
  };
  for (const Case& c : failures) EXPECT_EQ(c.status, Run(c.args, &out)) << c.args;
}

// All-digit names are resource ids: one past 2^32 - 1 is refused with a message instead of wrapping,
// by the packer and by the folder reader; the largest id still packs.
TEST_F(RezPackTest, AllDigitNamesPastTheIdRangeAreRefused) {
  fs::path tree = dir_ / "digits";
  WriteFile(tree / "4294967295.txt", "largest");
  // With its leading zero this name is 2^32, one past the largest id, and would wrap to 0.
  WriteFile(tree / "04294967296.txt", "wraps to 0");
  RezPackResult result = RezPackFolder(tree.string(), (dir_ / "digits.rez").string(), 5);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(std::string::npos, result.error.find("04294967296 is past 4294967295")) << result.error;

  CRezMgr folder;
  ASSERT_TRUE(folder.Open(tree.string().c_str()));
  // The folder reader still opens the folder but leaves out the name past the range, while the
  // largest id keeps its full value.
  EXPECT_EQ(nullptr, folder.GetItemFromPath("04294967296", RezTypeFromString("TXT")));
  CRezItem* largest = folder.GetItemFromPath("4294967295", RezTypeFromString("TXT"));
  ASSERT_NE(nullptr, largest);
  EXPECT_EQ(4294967295u, largest->GetId());

  fs::remove(tree / "04294967296.txt");
  result = RezPackFolder(tree.string(), (dir_ / "digits.rez").string(), 5);
  EXPECT_TRUE(result.ok) << result.error;
}

// A folder given as an overlay is refused with a message that says so.
TEST_F(RezPackTest, AFolderOverlayIsRefusedSayingWhy) {
  // Runs the tool by hand instead of through Run, because Run throws stderr away and the message
  // is needed here.
  const fs::path err = dir_ / "err.txt", code = dir_ / "code.txt";
  const fs::path over = dir_ / "overfolder";
  WriteFile(over / "a.txt", "a");
  const std::string cmd = std::string("\"") + REZ_TOOL + "\" list \"" + REZ_PACKED_FIXTURE + "\" \"" +
                          over.string() + "\" >/dev/null 2>\"" + err.string() + "\"; echo $? >\"" + code.string() + "\"";
  std::system(cmd.c_str());
  EXPECT_EQ(1, std::atoi(ReadAll(code).c_str()));
  EXPECT_NE(std::string::npos, ReadAll(err).find("is a folder; an overlay must be a .rez file")) << ReadAll(err);
}

}  // namespace
