#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezHash.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/RezTestArchive.h"
#include "platform/Win32Resource.h"

using reztest::Block;
using reztest::Image;
using reztest::Type;

namespace {

std::string Data(CRezItem* item) {
  if (!item) return "<none>";
  const char* p = (const char*)item->Load();
  return p ? std::string(p, item->GetSize()) : std::string();
}

// Counts the items in every type list of this directory and, recursively, of all its
// subdirectories; duplicates that an open or overlay dropped are therefore not counted.
int CountItems(const CRezDir* dir) {
  int n = 0;
  for (CRezType* t = dir->GetFirstType(); t; t = dir->GetNextType(t)) {
    for (CRezItem* i = t->GetFirstItem(); i; i = t->GetNextItem(i)) ++n;
  }
  for (CRezDir* d = dir->GetFirstSubDir(); d; d = dir->GetNextSubDir(d)) n += CountItems(d);
  return n;
}

TEST(RezMgr, OpensThePartnerLayout) {
  std::vector<uint8_t> bytes = reztest::PartnerArchive();
  // 757 bytes is the root block's position 736 plus its 21 bytes, the last thing in the image.
  ASSERT_EQ(757u, bytes.size());
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(bytes.data(), (uint32_t)bytes.size()));
  EXPECT_STREQ("PARTNER", rez.GetTitle());
  EXPECT_EQ(1u, rez.GetVersion());
  // These come from header offsets 131 and 135, which hold the root block's position and size.
  EXPECT_EQ(736u, rez.GetRootPos());
  EXPECT_EQ(21u, rez.GetRootSize());
  CRezDir* info = rez.GetDirFromPath("INFO");
  ASSERT_NE(nullptr, info);
  // The INFO block is one item entry: seven 32-bit fields (28 bytes) plus "BUILD" and an empty
  // description with their zeros, 28 + 6 + 1 = 35.
  EXPECT_EQ(666u, info->GetPos());
  EXPECT_EQ(35u, info->GetSize());
  // The total sums the sizes of the items below INFO (one of 498 bytes), and the lowest position
  // is where the earliest of their data starts.
  EXPECT_EQ(498u, info->GetTotalSize());
  EXPECT_EQ(168u, info->GetLowestPos());
  CRezItem* build = rez.GetItemFromPath("INFO\\BUILD", Type("ZIF"));
  ASSERT_NE(nullptr, build);
  EXPECT_EQ(Type("ZIF"), build->GetType());
  EXPECT_EQ(498u, build->GetSize());
  EXPECT_EQ(reztest::PartnerBuildText(), Data(build));
  EXPECT_EQ(0, std::strncmp((const char*)build->Load(), "[build]", 7));
  // The file-path form takes "/" and a lower-case ".zif" ending and resolves to the very same item
  // object.
  EXPECT_EQ(build, rez.GetItemFromFilePath("info/build.zif"));
}

// Each row spoils one header byte, rewrites the version at offset 127 or cuts the image, then
// checks that a plain open and an overlay agree: both succeed or both refuse.
TEST(RezMgr, HeaderChecksTable) {
  struct Case {
    const char* what;
    int offset;  // byte to spoil; -1 for none
    uint8_t value;
    uint32_t version;
    size_t keep;  // bytes of the archive kept
    bool opens;
  } cases[] = {
      {"intact", -1, 0, 1, 757, true},
      {"byte 1 is free", 1, 'X', 1, 757, true},
      {"byte 0", 0, 0x0A, 1, 757, false},
      {"byte 63", 63, ' ', 1, 757, false},
      {"byte 126", 126, 0x1B, 1, 757, false},
      {"version 2", -1, 0, 2, 757, false},
      {"version 0", -1, 0, 0, 757, false},
      {"short header", -1, 0, 1, 167, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = reztest::PartnerArchive();
    if (c.offset >= 0) bytes[c.offset] = c.value;
    Image img{bytes};
    // The version is written in every row, 1 where it is kept, so the loop needs no special case.
    img.U32(127, c.version);
    bytes = img.bytes;
    // Keeping 167 bytes cuts one byte off the 168-byte header.
    bytes.resize(c.keep);
    CRezMgr rez;
    EXPECT_EQ(c.opens, rez.OpenFromMemory(bytes.data(), (uint32_t)bytes.size())) << c.what;
    // A refused archive leaves no tree, so the lookup fails as well.
    EXPECT_EQ(c.opens, rez.GetItemFromPath("INFO\\BUILD", Type("ZIF")) != nullptr) << c.what;
    // A refused overlay changes nothing.
    std::vector<uint8_t> base = reztest::Build({{"INFO/BUILD.ZIF", "base"}});
    CRezMgr layered;
    ASSERT_TRUE(layered.OpenFromMemory(base.data(), (uint32_t)base.size()));
    EXPECT_EQ(c.opens, layered.AddFromMemory(bytes.data(), (uint32_t)bytes.size(), true)) << c.what;
    EXPECT_EQ(c.opens ? reztest::PartnerBuildText() : "base", Data(layered.GetItemFromPath("INFO\\BUILD", Type("ZIF"))))
        << c.what;
  }
}

TEST(RezMgr, FirstOfTwoEqualNamesInABlockStays) {
  Image img;
  // Header(0, 0) leaves the root fields empty; offsets 131 and 135 are filled once the block's
  // place (179) and size are known.
  img.Header(0, 0);
  // "first" (5 bytes) lands at 168 and "second" (6 bytes) at 173, the positions the entries below
  // name.
  img.Raw(168, "firstsecond", 11);
  Block b;
  // Names compare without regard to case, so the second PNG entry duplicates the first and is
  // dropped; the JPG entry is another type and stays.
  b.Item("LOGO", "PNG", 168, 5).Item("logo", "PNG", 173, 6).Item("LOGO", "JPG", 173, 6);
  img.Raw(179, b.bytes.data(), b.Size());
  img.U32(131, 179);
  img.U32(135, b.Size());
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(img.bytes.data(), (uint32_t)img.bytes.size()));
  EXPECT_EQ("first", Data(rez.GetItemFromPath("LOGO", Type("PNG"))));
  EXPECT_EQ("second", Data(rez.GetItemFromPath("LOGO", Type("JPG"))));
  EXPECT_EQ(2, CountItems(rez.GetRootDir()));
  // 11 = 5 + 6, the two kept items; the dropped duplicate's 6 bytes are not counted.
  EXPECT_EQ(11u, rez.GetRootDir()->GetTotalSize());
}

// Base and overlay both hold IMAGES and SOUNDS; each pass opens the base afresh and applies the
// overlay in one mode, replace or keep.
TEST(RezMgr, OverlaysReplaceOrKeepAndLeaveUnlistedFoldersAlone) {
  std::vector<uint8_t> base = reztest::Build({{"IMAGES/LOGO.PNG", "old logo"},
                                              {"IMAGES/ICON.PNG", "icon"},
                                              {"SOUNDS/CLICK.WAV", "click"},
                                              {"SOUNDS/DEEP/BOOM.WAV", "boom"}});
  std::vector<uint8_t> over = reztest::Build({{"IMAGES/LOGO.PNG", "new logo"},
                                              {"IMAGES/EXTRA.PNG", "extra"},
                                              {"SOUNDS/CLICK.WAV", "new click"}});
  // The base's sorted flag is set; an overlay clears it.
  base[167] = 1;
  for (bool replace : {true, false}) {
    CRezMgr rez;
    ASSERT_TRUE(rez.OpenFromMemory(base.data(), (uint32_t)base.size()));
    EXPECT_TRUE(rez.IsSorted());
    CRezItem* oldLogo = rez.GetItemFromPath("IMAGES\\LOGO", Type("PNG"));
    // The old logo is loaded before the overlay, so the replace meets an item that already holds
    // its data.
    ASSERT_NE(nullptr, oldLogo->Load());
    ASSERT_TRUE(rez.AddFromMemory(over.data(), (uint32_t)over.size(), replace));
    EXPECT_FALSE(rez.IsSorted());
    EXPECT_EQ(replace ? "new logo" : "old logo", Data(rez.GetItemFromPath("IMAGES\\LOGO", Type("PNG"))));
    EXPECT_EQ(replace ? "new click" : "click", Data(rez.GetItemFromPath("SOUNDS\\CLICK", Type("WAV"))));
    EXPECT_EQ("extra", Data(rez.GetItemFromPath("IMAGES\\EXTRA", Type("PNG"))));
    EXPECT_EQ("icon", Data(rez.GetItemFromPath("IMAGES\\ICON", Type("PNG"))));
    // SOUNDS\DEEP is not in the overlay's SOUNDS block and keeps its content.
    EXPECT_EQ("boom", Data(rez.GetItemFromPath("SOUNDS\\DEEP\\BOOM", Type("WAV"))));
    // Five items: LOGO, ICON and EXTRA in IMAGES, CLICK and DEEP\BOOM in SOUNDS; a replaced item
    // is swapped, not added alongside.
    EXPECT_EQ(5, CountItems(rez.GetRootDir()));
    // "old logo" and "new logo" are both 8 bytes, so with icon (4) and extra (5) IMAGES totals 17
    // in both modes.
    EXPECT_EQ(8u + 4 + 5, rez.GetDirFromPath("IMAGES")->GetTotalSize());
  }
}

// Without a base archive the overlay is refused and adds nothing.
TEST(RezMgr, OverlayNeedsAnOpenArchive) {
  std::vector<uint8_t> over = reztest::Build({{"A.PNG", "a"}});
  CRezMgr rez;
  EXPECT_FALSE(rez.AddFromMemory(over.data(), (uint32_t)over.size(), true));
  EXPECT_EQ(nullptr, rez.GetItemFromPath("A", Type("PNG")));
}

// From the cases: "\", "/", "_" and ":" all separate folders, empty parts before, between or after
// them are skipped, and lower case matches.
TEST(RezMgr, PathLookupTable) {
  std::vector<uint8_t> bytes = reztest::Build({{"GAME/BAR/BUTTONS/SELL.PNG", "sell"},
                                               {"IMAGES/LOGO.PNG", "logo"},
                                               {"NAME.ZIF", "top name"},
                                               {"A/NAME.ZIF", "inside A"},
                                               {"MAPS/READ ME", "no type"}});
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(bytes.data(), (uint32_t)bytes.size()));
  // The expected directory is reached one FindSubDir at a time, so the parsed lookups below are
  // compared with an object found without path parsing.
  CRezDir* buttons = rez.GetRootDir()->FindSubDir("GAME")->FindSubDir("BAR")->FindSubDir("BUTTONS");
  ASSERT_NE(nullptr, buttons);
  // 1023 characters, used both as a directory path and as an item path; neither finds anything.
  const std::string longPath = std::string(1023, 'A');
  struct DirCase {
    std::string path;
    CRezDir* expected;
  } dirs[] = {
      {"GAME_BAR\\BUTTONS", buttons},
      {"\\GAME\\BAR\\BUTTONS", buttons},
      {"game/bar/buttons", buttons},
      {"GAME:BAR__BUTTONS\\", buttons},
      {"GAME\\BAR\\MISSING", nullptr},
      {"GAME\\NONE\\BUTTONS", nullptr},
      {"", nullptr},
      {"\\", nullptr},
      {longPath, nullptr},
  };
  for (const DirCase& c : dirs) EXPECT_EQ(c.expected, rez.GetDirFromPath(c.path.c_str())) << c.path;

  // Rows with file set use GetItemFromFilePath, where the text after the last dot is the type;
  // "MAPS\READ ME" has no dot and is found both that way and with an empty type code.
  struct ItemCase {
    std::string path;
    const char* type;
    bool file;
    const char* expected;
  } items[] = {
      {"GAME_BAR_BUTTONS_SELL", "PNG", false, "sell"},
      {"game\\bar\\buttons\\sell", "PNG", false, "sell"},
      {"A\\NAME", "ZIF", false, "top name"},  // a one-byte folder in front is not looked up
      {"\\A\\NAME", "ZIF", false, "top name"},
      {"IMAGES\\LOGO.PNG", "", true, "logo"},
      {"images/logo.png", "", true, "logo"},
      {"MAPS\\READ ME", "", true, "no type"},
      {"MAPS\\READ ME", "", false, "no type"},
      {"IMAGES\\LOGO", "JPG", false, "<none>"},
      {"IMAGES\\LOGO.JPG", "", true, "<none>"},
      {"NOWHERE\\LOGO", "PNG", false, "<none>"},
      {longPath, "PNG", false, "<none>"},
      {std::string(1022, 'B'), "PNG", false, "<none>"},
      {"IMAGES\\" + std::string(300, 'L') + ".PNG", "", true, "<none>"},
  };
  for (const ItemCase& c : items) {
    CRezItem* item = c.file ? rez.GetItemFromFilePath(c.path.c_str()) : rez.GetItemFromPath(c.path.c_str(), Type(c.type));
    EXPECT_EQ(c.expected, Data(item)) << c.path;
  }
}

// Case sensitivity and the separator set can be changed after the archive is open and take effect
// on the next lookup.
TEST(RezMgr, CaseSensitiveArchiveAndOwnSeparators) {
  std::vector<uint8_t> bytes = reztest::Build({{"Game/Logo.PNG", "logo"}, {"MY_DIR/X.PNG", "x"}});
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(bytes.data(), (uint32_t)bytes.size()));
  rez.SetCaseSensitive(true);
  EXPECT_EQ("logo", Data(rez.GetItemFromPath("Game\\Logo", Type("PNG"))));
  EXPECT_EQ(nullptr, rez.GetItemFromPath("GAME\\Logo", Type("PNG")));
  EXPECT_EQ(nullptr, rez.GetItemFromPath("Game\\LOGO", Type("PNG")));
  rez.SetCaseSensitive(false);
  EXPECT_EQ("logo", Data(rez.GetItemFromPath("GAME\\LOGO", Type("PNG"))));
  // "_" separates by default; with a set of only "\" it is part of the name.
  EXPECT_EQ(nullptr, rez.GetItemFromPath("MY_DIR\\X", Type("PNG")));
  rez.SetSeparators("\\");
  EXPECT_EQ("x", Data(rez.GetItemFromPath("MY_DIR\\X", Type("PNG"))));
  // nullptr restores the default set, so "_" splits "MY_DIR" again and the lookup fails.
  rez.SetSeparators(nullptr);
  EXPECT_EQ(nullptr, rez.GetItemFromPath("MY_DIR\\X", Type("PNG")));
}

// Up to four characters pack into one code, each shifting the earlier ones up a byte: "PNG" gives
// 0x50, 0x4E, 0x47 = 0x504E47; a fifth character is dropped, and empty or null text gives 0.
TEST(RezType, PacksAndPrintsTypeTexts) {
  struct Case {
    const char* text;
    uint32_t code;
    const char* back;
  } cases[] = {
      {"PNG", 0x504E47u, "PNG"}, {"ANI", 0x414E49u, "ANI"}, {"ZIF", 0x5A4946u, "ZIF"}, {"WAVE", 0x57415645u, "WAVE"},
      {"JPEG2", 0x4A504547u, "JPEG"}, {"A", 0x41u, "A"}, {"", 0u, ""}, {nullptr, 0u, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, RezTypeFromString(c.text)) << (c.text ? c.text : "null");
    // Prefilled so the check shows RezTypeToString writes its own terminating zero, even for code
    // 0.
    char out[5] = "????";
    EXPECT_STREQ(c.back, RezTypeToString(c.code, out));
  }
}

// A record the hash table can hold: the node gets the record's address and the address of its name
// field, so lookups read the name through it and GetRecord hands back the record.
struct NamedRecord {
  char* name;
  CRezNameHashNode node{this, &name};
};

TEST(RezHash, SameLengthNamesShareABucketAndCaseFoldingIsAsked) {
  CRezHash table;
  // 19 buckets, the count every GetBucket call below is given.
  ASSERT_TRUE(table.Init(19));
  char a[] = "logo", b[] = "ICON", c[] = "click";
  NamedRecord ra{a}, rb{b}, rc{c};
  table.Insert(&ra.node);
  table.Insert(&rb.node);
  table.Insert(&rc.node);
  // "logo" and "ICON" are both four letters and share a bucket; "click" has five and goes
  // elsewhere.
  EXPECT_EQ(ra.node.GetBucket(19), rb.node.GetBucket(19));
  EXPECT_EQ(4u, rb.node.GetBucket(19));
  // The second argument asks for case folding: with true "LOGO" finds "logo", with false only the
  // exact spelling matches.
  EXPECT_EQ(&ra, table.FindName("LOGO", true));
  EXPECT_EQ(nullptr, table.FindName("LOGO", false));
  EXPECT_EQ(&ra, table.FindName("logo", false));
  EXPECT_EQ(&rb, table.FindName("icon", true));
  EXPECT_EQ(nullptr, table.FindName("logos", true));
  EXPECT_EQ(nullptr, table.FindName(nullptr, true));
  // Iteration: bucket 4 newest first (ICON, logo), then bucket 5.
  std::vector<void*> order;
  for (CRezHashNode* n = table.GetFirst(); n; n = table.GetNext(n)) order.push_back(n->GetRecord());
  EXPECT_EQ((std::vector<void*>{&rb, &ra, &rc}), order);
  // Removing unlinks only that node; "logo" in the same bucket is still found.
  table.Remove(&rb.node);
  EXPECT_EQ(nullptr, table.FindName("icon", true));
  EXPECT_EQ(&ra, table.FindName("logo", true));
}

TEST(RezItem, LoadAndReadFollowTheRules) {
  std::vector<uint8_t> bytes = reztest::Build({{"EMPTY.TXT", ""}, {"DIGITS.TXT", "0123456789"}});
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(bytes.data(), (uint32_t)bytes.size()));
  CRezItem* empty = rez.GetItemFromPath("EMPTY", Type("TXT"));
  ASSERT_NE(nullptr, empty);
  // A zero-size item has nothing to load, so Load returns null.
  EXPECT_EQ(nullptr, empty->Load());
  CRezItem* digits = rez.GetItemFromPath("DIGITS", Type("TXT"));
  // The read checks run twice, before and after loading, so Read must give the same bytes from the
  // archive and from the loaded buffer.
  for (bool loaded : {false, true}) {
    if (loaded) {
      void* first = digits->Load();
      ASSERT_NE(nullptr, first);
      // A second Load returns the buffer already held.
      EXPECT_EQ(first, digits->Load());
      // Memory archives still hand out the item's own buffer.
      EXPECT_TRUE((uint8_t*)first < bytes.data() || (uint8_t*)first >= bytes.data() + bytes.size());
    }
    char buf[16] = {};
    // The third argument sets the read position; without it a read continues where the last one
    // stopped.
    EXPECT_EQ(4u, digits->Read(buf, 4, 0));
    EXPECT_EQ("0123", std::string(buf, 4));
    EXPECT_EQ(3u, digits->Read(buf, 3));  // from where the last read stopped
    EXPECT_EQ("456", std::string(buf, 3));
    EXPECT_EQ(3u, digits->Read(buf, 16));  // clamped to what is left
    EXPECT_EQ("789", std::string(buf, 3));
    EXPECT_EQ(0u, digits->Read(buf, 16));
    // Position 10 equals the size, so nothing is left to read.
    EXPECT_EQ(0u, digits->Read(buf, 1, 10));
    EXPECT_EQ(0u, digits->Read(buf, 1, 4000000000LL));
    EXPECT_EQ(1u, digits->Read(buf, 1, 9));
    EXPECT_EQ('9', buf[0]);
    // The read at 9 moved the position on to 10.
    EXPECT_EQ(10u, digits->GetReadPos());
  }
  EXPECT_TRUE(digits->Unload());
  EXPECT_FALSE(digits->IsLoaded());
}

// Directory blocks and resources that a damaged or hostile archive may hold.
TEST(RezMgr, HostileArchivesAreReadPartlyWithFailure) {
  // Every case must fail to open; keepsGood says whether the entry placed before the fault must
  // still be found.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool keepsGood;  // the resource GOOD.TXT read before the fault is still found
  };
  std::vector<Case> cases;
  // Each image holds "good" at 168, the root block at rootPos and any extra blocks at the matching
  // offsets in at.
  auto archive = [](const Block& root, uint32_t rootPos, std::vector<Block> more = {}, std::vector<uint32_t> at = {}) {
    Image img;
    img.Header(rootPos, root.Size());
    img.Raw(168, "good", 4);
    img.Raw(rootPos, root.bytes.data(), root.Size());
    for (size_t i = 0; i < more.size(); ++i) img.Raw(at[i], more[i].bytes.data(), more[i].Size());
    return img.bytes;
  };
  {
    // SUB lists itself as its own child: the loop stops at the second visit of its block.
    Block probe;
    // probe holds the same entries as sub with a zero size, and entry sizes do not depend on field
    // values, so probe.Size() is the exact size sub records for itself.
    probe.Item("GOOD", "TXT", 168, 4).Dir("SUB", 300, 0);
    Block sub;
    sub.Item("GOOD", "TXT", 168, 4).Dir("SUB", 300, probe.Size());
    Block root;
    root.Item("GOOD", "TXT", 168, 4).Dir("SUB", 300, sub.Size());
    cases.push_back({"cycle", archive(root, 200, {sub}, {300}), true});
  }
  {
    // Twenty entries all naming one block: it is read once.
    Block shared;
    shared.Item("GOOD", "TXT", 168, 4);
    Block root;
    root.Item("GOOD", "TXT", 168, 4);
    // Names D0 to D19, each pointing at the one block at 600.
    for (int i = 0; i < 20; ++i) root.Dir('D' + std::to_string(i), 600, shared.Size());
    cases.push_back({"shared block", archive(root, 200, {shared}, {600}), true});
  }
  {
    Block root;
    // Position 190 lies inside the image, but its 100000 bytes run far past the end.
    root.Item("GOOD", "TXT", 168, 4).Dir("FAR", 190, 100000);
    cases.push_back({"block past the end", archive(root, 200), true});
  }
  {
    Block root;
    root.Item("GOOD", "TXT", 168, 4).Item("HUGE", "TXT", 168, 0x7FFFFFFF);
    cases.push_back({"resource past the end", archive(root, 200), true});
  }
  {
    Block root;
    root.Item("GOOD", "TXT", 168, 4);
    // A hand-made item entry: kind 0, then 168 in each of the six fields position, size, time, id,
    // type and key count, then a name with no zero.
    root.Put(0);
    for (int i = 0; i < 6; ++i) root.Put(168);
    root.bytes.push_back('X');  // a name without its zero
    cases.push_back({"unterminated name", archive(root, 200), true});
  }
  {
    Block root;
    root.Item("GOOD", "TXT", 168, 4);
    // Kind 0, position 168, size 4, time and id 0, then the type before the key count.
    root.Put(0);
    root.Put(168);
    root.Put(4);
    root.Put(0);
    root.Put(0);
    root.Put(Type("TXT"));
    root.Put(0xFFFFFFFF);  // keys
    root.PutText("MANY");
    root.PutText("");
    cases.push_back({"huge key count", archive(root, 200), true});
  }
  {
    Block root;
    root.Item("GOOD", "TXT", 168, 4);
    // Kind 7 is neither 0 (item) nor 1 (directory), and one field follows it.
    root.Put(7);
    root.Put(0);
    cases.push_back({"unknown kind", archive(root, 200), true});
  }
  {
    Block root;
    root.Item("GOOD", "TXT", 168, 4);
    root.Put(1);
    root.Put(5);  // subdirectory entry cut inside its fixed fields
    cases.push_back({"cut entry", archive(root, 200), true});
  }
  for (const Case& c : cases) {
    CRezMgr rez;
    // The open reports failure, yet entries read before the fault remain (GOOD) and those after it
    // are never added (HUGE, MANY).
    EXPECT_FALSE(rez.OpenFromMemory(c.bytes.data(), (uint32_t)c.bytes.size())) << c.what;
    if (c.keepsGood) { EXPECT_EQ("good", Data(rez.GetItemFromPath("GOOD", Type("TXT")))) << c.what; }
    EXPECT_EQ(nullptr, rez.GetItemFromPath("HUGE", Type("TXT"))) << c.what;
    EXPECT_EQ(nullptr, rez.GetItemFromPath("MANY", Type("TXT"))) << c.what;
  }
}

TEST(RezMgr, NestingStopsAtItsDepthLimit) {
  // A chain of 70 directories, each block naming the next one.
  Image img;
  const int levels = 70;
  std::vector<Block> blocks(levels);
  uint32_t pos = 168;
  std::vector<uint32_t> at(levels);
  // Blocks are built deepest first so each can name the next block's position and size; the
  // deepest lands at 168 and the root last.
  for (int i = levels - 1; i >= 0; --i) {
    if (i + 1 < levels) blocks[i].Dir("D", at[i + 1], blocks[i + 1].Size());
    // LEVELi sits i directories below the root; every such item has size 0.
    blocks[i].Item("LEVEL" + std::to_string(i), "TXT", 168, 0);
    at[i] = pos;
    pos += blocks[i].Size();
  }
  img.Header(at[0], blocks[0].Size());
  for (int i = 0; i < levels; ++i) img.Raw(at[i], blocks[i].bytes.data(), blocks[i].Size());
  CRezMgr rez;
  // The open fails at the depth limit, but the levels already read stay.
  EXPECT_FALSE(rez.OpenFromMemory(img.bytes.data(), (uint32_t)img.bytes.size()));
  std::string path;
  // The path names kMaxDirDepth folders; with LEVEL64 found there and LEVEL65 not, the test
  // expects a limit of 64.
  for (int i = 1; i <= CRezMgr::kMaxDirDepth; ++i) path += "D\\";
  EXPECT_NE(nullptr, rez.GetItemFromPath((path + "LEVEL64").c_str(), Type("TXT")));
  EXPECT_EQ(nullptr, rez.GetItemFromPath((path + "D\\LEVEL65").c_str(), Type("TXT")));
}

TEST(RezMgr, OpensFilesAndClosesEverything) {
  std::vector<uint8_t> bytes = reztest::PartnerArchive();
  std::string path = testing::TempDir() + "partner_test.rez";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  CRezMgr rez;
  // These two flag combinations are refused for this file, while the default arguments open it.
  EXPECT_FALSE(rez.Open(path.c_str(), false, false));
  EXPECT_FALSE(rez.Open(path.c_str(), true, true));
  ASSERT_TRUE(rez.Open(path.c_str()));
  EXPECT_STREQ(path.c_str(), rez.GetPath());
  EXPECT_EQ(reztest::PartnerBuildText(), Data(rez.GetItemFromPath("INFO\\BUILD", Type("ZIF"))));
  // Close drops the directory tree and every stream.
  EXPECT_TRUE(rez.Close());
  EXPECT_EQ(nullptr, rez.GetRootDir());
  EXPECT_EQ(0u, rez.GetStreamCount());
  EXPECT_FALSE(rez.Open((path + ".missing").c_str()));
  std::remove(path.c_str());
}

}  // namespace

namespace {

// PlatformAddResource registers a byte buffer under a resource type and name; without a type
// argument, open and overlay look under "REZFILE", so a name registered only as OTHERTYPE is not
// found.
TEST(RezMgr, OpensAndLaysBuiltInArchives) {
  std::vector<uint8_t> partner = reztest::PartnerArchive();
  std::vector<uint8_t> main = reztest::Build({{"INFO/BUILD.ZIF", "main build"}, {"INFO/GAME.ZIF", "game"}});
  PlatformAddResource("REZFILE", "RezTestMain", main.data(), main.size());
  PlatformAddResource("REZFILE", "RezTestPartner", partner.data(), partner.size());
  PlatformAddResource("OTHERTYPE", "RezTestOther", partner.data(), partner.size());
  PlatformAddResource("REZFILE", "RezTestEmpty", "", 0);
  CRezMgr rez;
  EXPECT_FALSE(rez.OpenFromResource(nullptr, "RezTestMissing"));
  // An empty resource is refused like a missing one.
  EXPECT_FALSE(rez.OpenFromResource(nullptr, "RezTestEmpty"));
  ASSERT_TRUE(rez.OpenFromResource(nullptr, "RezTestMain"));
  EXPECT_FALSE(rez.AddFromResource(nullptr, "RezTestOther", true));
  EXPECT_EQ("main build", Data(rez.GetItemFromFilePath("INFO\\BUILD.ZIF")));
  ASSERT_TRUE(rez.AddFromResource(nullptr, "RezTestPartner", true));
  EXPECT_EQ(reztest::PartnerBuildText(), Data(rez.GetItemFromFilePath("INFO\\BUILD.ZIF")));
  EXPECT_EQ("game", Data(rez.GetItemFromFilePath("INFO\\GAME.ZIF")));
  // Opening again replaces the whole archive: GAME.ZIF, only in main, is gone.
  ASSERT_TRUE(rez.OpenFromResource(nullptr, "RezTestOther", "OTHERTYPE"));
  EXPECT_EQ(nullptr, rez.GetItemFromFilePath("INFO\\GAME.ZIF"));
}

}  // namespace
