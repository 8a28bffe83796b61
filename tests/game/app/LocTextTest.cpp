/*
 * Tests for localised-text lookup and checked formatting. Each fixture test loads a small string
 * table into the global g_GameInfo and reads keys back through GetLocText, CopyLocText,
 * GetInfoString and FormatLocText, comparing both the returned counts and the buffer contents.
 * FormatCheckedText is driven directly from a table of formats and typed LocFormatArg values. The
 * table pins down which conversions accept which kinds of argument, and how output is clamped to
 * the buffer. The LoadInfoFile tests build a temporary folder archive plus loose files on disk,
 * then point the global main archive and the startup meta-file settings at them. Teardown restores
 * the globals the tests change, so cases do not leak into each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/RezMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/StartupValues.h"

namespace {

// Blocks of ID/val pairs, plus a trailing [font] section for GetInfoString. game_title and
// GAME_TITLE differ only in case, so a lookup that ignores case has to settle on one of them.
// ZIS_COST and ZIS_HOSTILE hold printf-style conversions for FormatLocText; ZIS_HOSTILE mixes in
// ones the formatter refuses.
const char kStrings[] =
    "[string]\nID=ZIS_USER_GUEST\nval=Guest of honour\n"
    "[string]\nID=game_title\nval=Tycorama\n"
    "[string]\nID=GAME_TITLE\nval=second block\n"
    "[string]\nID=ZIS_COST\nval=Cost: %s is %i (%05.1f%%)\n"
    "[string]\nID=ZIS_HOSTILE\nval=%n%s%d%*d%1$d\n"
    "[font]\nname=x\n";

class LocTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Free before Load so the table holds only kStrings and not what an earlier test loaded.
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(kStrings, static_cast<int32_t>(std::strlen(kStrings))));
    // Snapshot the startup values because derived fixtures rewrite the meta-file settings;
    // TearDown copies the snapshot back.
    saved_ = g_StartupValues;
  }
  void TearDown() override {
    g_GameInfo.Free();
    g_StartupValues = saved_;
    // LoadInfoFileTest publishes its archive here and closes it in its own TearDown, so the global
    // pointer is cleared afterwards.
    g_MainSceneLinks.m_pMainArchive = nullptr;
  }
  CStartupValues saved_;
};

TEST_F(LocTextTest, GetLocTextCutsAtTheSizeAndFallsBackToTheDefault) {
  // Size counts the terminator, so a size of 3 yields two characters. A missing key falls back to
  // the default, or to "" when the default is null. Matching ignores case and surrounding spaces,
  // and the first matching block is used. A null key returns 0 yet still writes the default.
  struct Case {
    const char* key;
    int size;
    const char* def;
    int result;
    const char* text;
  } cases[] = {
      {"ZIS_MISSING", 64, "Guest", 5, "Guest"},
      {"ZIS_MISSING", 3, "Guest", 2, "Gu"},
      {"ZIS_MISSING", 64, nullptr, 0, ""},
      {"zis_user_guest", 64, "Guest", 15, "Guest of honour"},
      {"ZIS_USER_GUEST", 6, "Guest", 5, "Guest"},  // the found text cut, not the default
      {"ZIS_USER_GUEST", 1, "Guest", 0, ""},
      {"GAME_TITLE", 64, nullptr, 8, "Tycorama"},  // lower-case ID, and the first block wins
      {"  GAME_TITLE ", 64, nullptr, 8, "Tycorama"},
      {nullptr, 64, "Guest", 0, "Guest"},
  };
  for (const Case& c : cases) {
    char out[64];
    // Pre-filling with 'z' makes a missing terminator show up as trailing z's in the string
    // comparison.
    std::memset(out, 'z', sizeof(out));
    EXPECT_EQ(c.result, GetLocText(c.key, out, c.size, c.def)) << (c.key ? c.key : "null") << " " << c.size;
    EXPECT_STREQ(c.text, out) << (c.key ? c.key : "null") << " " << c.size;
  }
  char untouched[4] = "abc";
  // A size of 0 must leave the buffer untouched; a null buffer likewise returns 0 without writing.
  EXPECT_EQ(0, GetLocText("GAME_TITLE", untouched, 0, "x"));
  EXPECT_STREQ("abc", untouched);
  EXPECT_EQ(0, GetLocText("GAME_TITLE", nullptr, 10, "x"));
}

TEST_F(LocTextTest, CopyLocTextAndGetInfoString) {
  // kLocTextMax + 1 leaves room for the terminator after the longest text CopyLocText copies.
  char out[kLocTextMax + 1];
  EXPECT_EQ(8, CopyLocText(out, "Game_Title"));
  EXPECT_STREQ("Tycorama", out);
  EXPECT_EQ(0, CopyLocText(out, "NOPE"));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, CopyLocText(out, nullptr));
  EXPECT_EQ(0, CopyLocText(nullptr, "GAME_TITLE"));

  std::string longText(400, 'q');
  std::string file = "[string]\nID=LONG\nval=" + longText + "\n";
  // Loaded without Free: the 400-character value of LONG must come back cut to kLocTextMax
  // characters.
  ASSERT_TRUE(g_GameInfo.Load(file.c_str(), static_cast<int32_t>(file.size())));
  EXPECT_EQ(kLocTextMax, CopyLocText(out, "LONG"));
  EXPECT_EQ(std::string(kLocTextMax, 'q'), out);

  char small[4];
  // GetInfoString returns its buffer. Four bytes hold three characters, so the default "default"
  // comes out as "def".
  EXPECT_EQ(small, GetInfoString(small, sizeof(small), "font", "name", "def"));
  EXPECT_STREQ("x", small);
  GetInfoString(small, sizeof(small), "font", "missing", "default");
  EXPECT_STREQ("def", small);
  EXPECT_EQ(nullptr, GetInfoString(nullptr, 4, "font", "name", "d"));
}

TEST_F(LocTextTest, FormatLocTextTakesOnlyArgumentsThatFitTheirConversion) {
  char out[kLocTextMax + 1];
  // Worked count: "Cost: " 6, "a house" 7, " is " 4, "1500" 4, " (" 2, "012.3" 5 (width 5,
  // zero-padded, one decimal), "%)" 2, giving 30.
  EXPECT_EQ(30, FormatLocText(out, "ZIS_COST", "a house", 1500, 12.34));
  EXPECT_STREQ("Cost: a house is 1500 (012.3%)", out);
  // The wrong kinds come out as text and keep their argument for the next fitting conversion.
  FormatLocText(out, "ZIS_COST", 7, 8, 9);
  EXPECT_STREQ("Cost: %s is 7 (%05.1f%)", out);
  // %n, %*d and the positional %1$d are never filled, and %s refuses the int, so 42 lands at the
  // plain %d.
  FormatLocText(out, "ZIS_HOSTILE", 42);
  EXPECT_STREQ("%n%s42%*d%1$d", out);
  // A missing key, a null key and a null buffer each return 0.
  EXPECT_EQ(0, FormatLocText(out, "ZIS_MISSING", 1));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, FormatLocText(out, nullptr, 1));
  EXPECT_EQ(0, FormatLocText(nullptr, "ZIS_COST", 1));
}

TEST(CheckedFormat, TableOfFormatsArgumentsAndOutputs) {
  // Each MakeLocFormatArg overload tags its value with a kind (int, unsigned, 64-bit, double,
  // string, null, char), and the format checker matches conversions against that kind.
  const LocFormatArg i5 = MakeLocFormatArg(5), neg = MakeLocFormatArg(-12), u = MakeLocFormatArg(4000000000u),
                     big = MakeLocFormatArg(int64_t{5000000000}), ubig = MakeLocFormatArg(uint64_t{1} << 63),
                     d = MakeLocFormatArg(2.5), s = MakeLocFormatArg("abc"), null = MakeLocFormatArg(nullptr),
                     c = MakeLocFormatArg('Z');
  // Examples: "%d" with 4000000000u prints 4000000000 − 4294967296 = −294967296, while a 64-bit
  // 5000000000 prints whole even under plain %d. A %c of 0 adds nothing to the count. Conversions
  // left without an argument, refused ones, unknown ones and incomplete ones all stay as literal
  // text, and surplus arguments are ignored.
  struct Case {
    const char* format;
    std::initializer_list<LocFormatArg> args;
    const char* output;
  } cases[] = {
      {"plain", {}, "plain"},
      {"100%% sure", {}, "100% sure"},
      {"%d", {i5}, "5"},
      {"%i|%u|%x|%X", {neg, u, MakeLocFormatArg(255), MakeLocFormatArg(255)}, "-12|4000000000|ff|FF"},
      {"%5d|%-5d|%05d|%+d", {i5, i5, i5, i5}, "    5|5    |00005|+5"},
      {"%I64i %lld %ld %hd", {big, big, i5, i5}, "5000000000 5000000000 5 5"},
      {"%d", {big}, "5000000000"},
      {"%u", {ubig}, "9223372036854775808"},
      {"%d", {u}, "-294967296"},
      {"%c%c", {c, MakeLocFormatArg(0)}, "Z"},
      {"%s|%.2s|%5s|%s", {s, s, s, null}, "abc|ab|  abc|(null)"},
      {"%f %.1e %g", {d, d, d}, "2.500000 2.5e+00 2.5"},
      {"%s", {i5}, "%s"},
      {"%d", {s}, "%d"},
      {"%f", {i5}, "%f"},
      {"%n", {i5}, "%n"},
      {"%*d", {i5, i5}, "%*d"},
      {"%1$d", {i5}, "%1$d"},
      {"%d %d", {i5}, "5 %d"},
      {"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", {i5}, "5%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d"},
      {"%d", {i5, i5, s}, "5"},
      {"%p %y %", {i5}, "%p %y %"},
      {"%ll", {i5}, "%ll"},
      {"%.3", {i5}, "%.3"},
  };
  for (const Case& cs : cases) {
    // A vector supplies the contiguous pointer and count that FormatCheckedText takes.
    std::vector<LocFormatArg> args(cs.args);
    char out[256];
    int n = FormatCheckedText(out, sizeof(out), cs.format, args.data(), static_cast<int>(args.size()));
    EXPECT_STREQ(cs.output, out) << cs.format;
    // The return value must equal the length actually written, not the length the format would
    // have wanted.
    EXPECT_EQ(static_cast<int>(std::strlen(cs.output)), n) << cs.format;
  }
}

TEST(CheckedFormat, OutputStopsAtTheBufferAndStaysTerminated) {
  const LocFormatArg i5 = MakeLocFormatArg(5);
  char out[256];
  // The width 999999999999 far exceeds the buffer: 255 pad spaces are written and the 256th byte
  // holds the terminator.
  EXPECT_EQ(255, FormatCheckedText(out, sizeof(out), "%999999999999d", &i5, 1));
  EXPECT_EQ(std::string(255, ' '), out);
  // Left-justified, so '5' comes first and the padding fills to 255; the '|' never fits.
  EXPECT_EQ(255, FormatCheckedText(out, sizeof(out), "%-400d|", &i5, 1));
  EXPECT_EQ('5', out[0]);
  EXPECT_EQ(255u, std::strlen(out));
  const LocFormatArg huge = MakeLocFormatArg(1e308);
  // 1e308 with 400 decimals needs about 709 characters, which is clamped to 255.
  EXPECT_EQ(255, FormatCheckedText(out, sizeof(out), "%.400f", &huge, 1));
  char tiny[4];
  // "abcdef" into 4 bytes gives "abc" and returns 3, the count written.
  EXPECT_EQ(3, FormatCheckedText(tiny, sizeof(tiny), "abcdef", nullptr, 0));
  EXPECT_STREQ("abc", tiny);
  // A null format still terminates the buffer and returns 0.
  EXPECT_EQ(0, FormatCheckedText(tiny, sizeof(tiny), nullptr, nullptr, 0));
  EXPECT_STREQ("", tiny);
}

// Info files through the language's meta file, from a folder archive and from disk.
class LoadInfoFileTest : public LocTextTest {
protected:
  void SetUp() override {
    LocTextTest::SetUp();
    // The random suffix keeps concurrent or leftover runs from sharing a folder.
    root_ = std::filesystem::path(testing::TempDir()) / ("loctext_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root_ / "arch" / "INFO");
    Write("arch/INFO/EXTRA.ZIF", "[extra]\nfrom=archive\n");
    // The [[...]] line names the file the following part belongs to; loading info\extra.zif must
    // pick up this [meta] section first. The archive copy is written upper-case under INFO while
    // the tests ask for lower-case backslash paths.
    Write("arch/INFO/META-ENGLISH.ZIF", "[[info\\\\extra.zif]]\n[meta]\nfrom=archive meta\n");
    Write("loose.zif", "[extra]\nfrom=disk\n");
    Write("meta-english.zif", "[[info\\\\extra.zif]]\n[meta]\nfrom=disk meta\n");
    // The folder is opened as an archive and published through g_MainSceneLinks, which
    // LoadInfoFile reads it from.
    ASSERT_TRUE(archive_.Open((root_ / "arch").c_str()));
    g_MainSceneLinks.m_pMainArchive = &archive_;
  }
  void TearDown() override {
    // Close before removing the files; the error_code overload keeps remove_all from throwing
    // during teardown.
    archive_.Close();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    LocTextTest::TearDown();
  }
  void Write(const std::string& relative, const std::string& text) {
    FILE* f = std::fopen((root_ / relative).c_str(), "wb");
    // ASSERT in a void helper only returns from Write, so a failed open leaves the test running
    // without that file.
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  void UseMeta(const std::string& name, bool fromDisk) {
    // snprintf with "%s" copies the name, cuts it to the array and always terminates it.
    std::snprintf(g_StartupValues.metaFileName, sizeof(g_StartupValues.metaFileName), "%s", name.c_str());
    g_StartupValues.metaFileFromDisk = fromDisk;
  }
  std::filesystem::path root_;
  CRezMgr archive_;
};

TEST_F(LoadInfoFileTest, MetaFilePartFirstThenTheFileItself) {
  const std::string diskMeta = (root_ / "meta-english.zif").string();
  const std::string loose = (root_ / "loose.zif").string();
  struct Case {
    const char* what;
    std::string meta;
    bool fromDisk;
    bool loose;
    const char* meta_value;
    const char* extra_value;
  } cases[] = {
      {"no meta file, archive", "", false, false, "none", "archive"},
      {"archive meta file", "info\\meta-english.zif", false, false, "archive meta", "archive"},
      {"disk meta file", diskMeta, true, false, "disk meta", "archive"},
      {"no meta file, loose", "", false, true, "none", "disk"},
      {"archive meta file, loose", "info\\meta-english.zif", false, true, "archive meta", "disk"},
      {"disk meta file, loose", diskMeta, true, true, "disk meta", "disk"},
  };
  for (const Case& c : cases) {
    // A fresh CZekInfo per case keeps values from carrying over between cases.
    CZekInfo info;
    UseMeta(c.meta, c.fromDisk);
    bool ok = c.loose ? LoadInfoFileLoose(&info, "info\\extra.zif", loose.c_str())
                      : LoadInfoFile(&info, "info\\extra.zif");
    EXPECT_TRUE(ok) << c.what;
    EXPECT_STREQ(c.meta_value, info.GetString("meta", nullptr, nullptr, "from", "none")) << c.what;
    EXPECT_STREQ(c.extra_value, info.GetString("extra", nullptr, nullptr, "from", "none")) << c.what;
  }
}

TEST_F(LoadInfoFileTest, TheResultIsTheLastLoad) {
  CZekInfo info;
  UseMeta("info\\meta-english.zif", false);
  // Both loads fail on the file itself, yet the meta part read along the way stays in info, so the
  // result reports only the file's own load.
  EXPECT_FALSE(LoadInfoFile(&info, "info\\missing.zif"));
  EXPECT_FALSE(LoadInfoFileLoose(&info, "info\\extra.zif", (root_ / "missing.zif").c_str()));
  EXPECT_STREQ("archive meta", info.GetString("meta", nullptr, nullptr, "from", "none"));
  EXPECT_FALSE(LoadInfoFile(nullptr, "info\\extra.zif"));
  // With no archive, LoadInfoFile must fail rather than fall back to disk.
  g_MainSceneLinks.m_pMainArchive = nullptr;
  UseMeta("", false);
  // Without the archive nothing is read from disk in its place.
  EXPECT_FALSE(LoadInfoFile(&info, "info\\extra.zif"));
}

}  // namespace
