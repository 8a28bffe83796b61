/*
 * Tests CZekInfo, a parser that turns text into types (from bracketed header lines), blocks (one
 * per header line) and name=value entries, then answers lookups with optional selection of a block
 * by one entry's value. Text reaches it from a memory buffer, a file source, a packed archive,
 * disk or a resource. LogCapture, LoadText and DumpText let a test compare the parser's whole log
 * or dump with an expected string; LoadText also checks that the input buffer is left unchanged.
 * The groups cover the line reader, how lines are classified, lookups, meta files split by
 * [[name]] lines and a filter, maintenance calls, the sources and bad input. WalkForBlock restates
 * the selection rule as a plain walk over blocks, so that answers from many-block types can be
 * checked against it.
 */
#include "engine/core/ZekInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LogFile.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "platform/Win32File.h"
#include "platform/Win32Resource.h"
#include "engine/core/RezTestArchive.h"

namespace {

// A log file of the test's own name in the working folder; Text() stops the log and returns what it got.
class LogCapture {
public:
  // The file name comes from the suite and test names, so each test writes its own log and tests
  // never read each other's output.
  LogCapture() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::string("zekinfo_") + info->test_suite_name() + "_" + info->name() + ".log";
    // A '/' in a test name would otherwise name a subfolder that does not exist, and the log could
    // not be opened.
    for (char& c : m_path) {
      if (c == '/') c = '_';
    }
    // Removes a file left over from an earlier run, so Text returns only what this test wrote.
    DeleteFileA(m_path.c_str());
    m_log.Init(m_path.c_str(), false, false);
  }
  // Stops the log again even when Text already did, and deletes the file so that no logs pile up
  // in the working folder.
  ~LogCapture() {
    m_log.Term();
    DeleteFileA(m_path.c_str());
  }
  CLogFile* Log() { return &m_log; }
  // Term comes first so that everything logged is in the file before it is read; binary mode keeps
  // the line ends byte for byte.
  std::string Text() {
    m_log.Term();
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

private:
  std::string m_path;
  CLogFile m_log;
};

// Exactly 'text.size()' heap bytes with no terminator behind them, so a read past the end is caught.
class ExactBuffer {
public:
  // For empty text this is a zero-length array, so the parser has no byte at all that it may read.
  explicit ExactBuffer(const std::string& text) : m_size(text.size()), m_data(new char[text.size()]) {
    std::memcpy(m_data.get(), text.data(), text.size());
  }
  const char* Data() const { return m_data.get(); }
  // Narrowed to int32_t because that is the length type Load takes.
  int32_t Size() const { return static_cast<int32_t>(m_size); }
  std::string Copy() const { return std::string(m_data.get(), m_size); }

private:
  size_t m_size;
  std::unique_ptr<char[]> m_data;
};

// Load's result is passed through; the copy comparison afterwards fails the test if any byte of
// the input changed, even when loading succeeded.
bool LoadText(CZekInfo* info, const std::string& text, const char* filter = nullptr) {
  ExactBuffer buffer(text);
  bool ok = info->Load(buffer.Data(), buffer.Size(), filter);
  EXPECT_EQ(buffer.Copy(), text) << "the parser wrote into its input";
  return ok;
}

// Rebuilds the line the parser logs for each logical line it reads, so a test can state just the
// logical lines it expects.
std::string ParsedLinesLog(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "CZekInfo::Load line = " + line + "\n";
  return out;
}

std::string DumpText(const CZekInfo& info) {
  std::string out;
  // FormatDump hands each formatted line, with its own line end, to the callback with the context;
  // the lambda appends it to 'out'.
  info.FormatDump([](void* context, const char* line) { *static_cast<std::string*>(context) += line; }, &out);
  return out;
}

int CountBlocks(const CZekInfoType* type) {
  int n = 0;
  // A null type counts as zero blocks, so a test can pass FindType's result straight in.
  for (const CZekInfoBlock* b = type ? type->GetFirstBlock() : nullptr; b; b = b->GetNext()) ++n;
  return n;
}

int CountEntries(const CZekInfoBlock* block) {
  int n = 0;
  // A null block counts as zero entries.
  for (const CZekInfoEntry* e = block ? block->GetFirstEntry() : nullptr; e; e = e->GetNext()) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------------------
// Line reader

struct LineCase {
  // Names the case in SCOPED_TRACE output.
  const char* what;
  std::string text;
  // The logical lines in the order the parser logs them.
  std::vector<std::string> lines;
};

TEST(ZekInfoLineReader, TurnsTextIntoLogicalLines) {
  // Worked examples: "x=1  # note" keeps the two blanks before the '#'; "\q" turns into "q"; a
  // backslash just before a line end is dropped and the line still ends there; "\n\r" is two line
  // ends whose blank line in between gets skipped.
  const std::vector<LineCase> cases = {
      {"blank and indented lines", "\n\n   [a]\n\t \t x=1\n\n  \n", {"[a]", "x=1"}},
      {"comment at the start", "# one\n   # two\n[a]\n#\n", {"[a]"}},
      {"comment after text keeps blanks before it", "x=1  # note\ny=2#\n", {"x=1  ", "y=2"}},
      {"every escape", "v=\\n\\t\\v\\b\\r\\f\\a\\\\\\#\\q\\=", {"v=\n\t\v\b\r\f\a\\#q="}},
      {"backslash at the end of a line is dropped", "a=1\\\nb=2\\\r\nc=3", {"a=1", "b=2", "c=3"}},
      {"backslash at the end of the buffer is dropped", "a=1\\", {"a=1"}},
      {"lone backslash line", "\\\nx=1", {"", "x=1"}},
      {"CR, LF and CR LF", "a=1\rb=2\nc=3\r\nd=4\n\re=5", {"a=1", "b=2", "c=3", "d=4", "e=5"}},
      {"trailing blanks kept", "a=1  \t\n[b] \n", {"a=1  \t", "[b] "}},
      {"no line end at the end of the buffer", "[a]", {"[a]"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log and parser per case, so the log holds only this case's lines.
    LogCapture capture;
    CZekInfo info;
    info.SetLogFile(capture.Log());
    EXPECT_TRUE(LoadText(&info, c.text));
    // Compares the whole log, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(capture.Text(), ParsedLinesLog(c.lines));
  }
}

TEST(ZekInfoLineReader, EscapesReachTheStoredValue) {
  CZekInfo info;
  // In the file text the first value reads x\\y\#z # cut: an escaped '#' is kept, while " #"
  // starts a comment and cuts the rest, leaving the blank before it.
  ASSERT_TRUE(LoadText(&info, "[a]\nv=x\\\\y\\#z # cut\nw=\\n\\\\\\t\n"));
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "v", nullptr), "x\\y#z ");
  // The second value mixes a newline escape, a doubled backslash and a tab escape.
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "w", nullptr), "\n\\\t");
}

TEST(ZekInfoLineReader, SplitsALongLineAtTheLineLimit) {
  // "v=" plus 11998 letters makes 12000 bytes, more than one logical line holds.
  std::string line = "v=" + std::string(11998, 'a');  // 12000 bytes
  LogCapture capture;
  CZekInfo info;
  info.SetLogFile(capture.Log());
  ASSERT_TRUE(LoadText(&info, "[a]\n" + line + "\n"));
  // The first 10239 bytes form one logical line and the remaining 1761 form the next; that second
  // piece has no '=', so it adds no entry.
  EXPECT_EQ(capture.Text(), ParsedLinesLog({"[a]", line.substr(0, 10239), line.substr(10239)}));
  // 10239 bytes less the two of "v=".
  EXPECT_EQ(std::strlen(info.GetString("a", nullptr, nullptr, "v", "")), 10237u);
}

TEST(ZekInfoLineReader, LineLimitCountsBytesAfterEscapes) {
  // 10239 stored bytes come from 2 + 2 * 10237 text bytes; the rest of the physical line starts the next.
  std::string escaped;
  // Each pair of text backslashes stores one byte: 20474 text bytes for 10237 stored ones.
  for (int i = 0; i < 10237; ++i) escaped += "\\\\";
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, "[a]\nv=" + escaped + "w=1\n"));
  // The logical line ends after 10239 stored bytes: 2 for "v=" and 10237 backslashes.
  EXPECT_EQ(std::string(info.GetString("a", nullptr, nullptr, "v", "")), std::string(10237, '\\'));
  // "w=1" is read as its own entry, so the split happened at the count of stored bytes and not of
  // text bytes.
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "w", 0), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Classification

TEST(ZekInfoClassification, RepeatedHeaderMakesASecondBlock) {
  CZekInfo info;
  // "[A ]" matches type "a" once trimmed and folded, so it adds a second block to that type rather
  // than a new type.
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\nk=p\n[A ]\nx=2\nk=q\n"));
  const CZekInfoType* type = info.FindType("a");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(CountBlocks(type), 2);
  EXPECT_EQ(info.GetFirstType()->GetNext(), nullptr);
  // With no selection the first block answers, so x is 1.
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "x", 0), 1);
  // Selecting k=q picks the second block, whose x is 2.
  EXPECT_EQ(info.GetInt("a", "k", "q", "x", 0), 2);
  EXPECT_EQ(info.FindBlock("a", "k", "q"), type->GetFirstBlock()->GetNext());
  // Blocks point back to the type that holds them.
  EXPECT_EQ(type->GetFirstBlock()->GetNext()->GetType(), type);
}

TEST(ZekInfoClassification, HeaderWithoutBracketDropsLinesUpToTheNextHeader) {
  CZekInfo info;
  // "[b" has no closing ']', so it is no header; "y=2" and "x=9" are then dropped rather than
  // joining block a.
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\n[b\ny=2\nx=9\n[c]\nz=3\n"));
  EXPECT_EQ(info.FindType("b"), nullptr);
  // Neither the bare name nor the text with its bracket became a type.
  EXPECT_EQ(info.FindType("[b"), nullptr);
  EXPECT_EQ(CountEntries(info.FindBlock("a", nullptr, nullptr)), 1);
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "x", 0), 1);
  EXPECT_EQ(info.GetInt("c", nullptr, nullptr, "z", 0), 3);
}

TEST(ZekInfoClassification, IgnoresLinesThatAreNotEntries) {
  CZekInfo info;
  // "early=1" comes before any header, "=v" and "=" have empty names, "no equals" has no '='; all
  // are dropped, while "[]" still makes a type with an empty name and an empty block.
  ASSERT_TRUE(LoadText(&info, "early=1\n[a]\n=v\nno equals\ny=1\n[]\n=\n"));
  EXPECT_EQ(DumpText(info),
            "CZekInfo::DumpToLog start\n"
            "  type = a\n"
            "    ---\n"
            "      name = y val = 1\n"
            "  type = \n"
            "    ---\n"
            "CZekInfo::DumpToLog end\n");
}

TEST(ZekInfoClassification, FirstEntryOfANameWins) {
  CZekInfo info;
  // "X =3" and "\tx\t=4" name the same entry once trimmed and folded, so only the first x is kept.
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\nx=2\nX =3\n\tx\t=4\n"));
  const CZekInfoBlock* block = info.FindBlock("a", nullptr, nullptr);
  EXPECT_EQ(CountEntries(block), 1);
  EXPECT_STREQ(block->GetString("x", nullptr), "1");
}

TEST(ZekInfoClassification, NamesAreStoredAsWritten) {
  CZekInfo info;
  // The line reader drops the indentation before "Key", but the tab before '=' and the blanks
  // around "Val" stay in the stored text.
  ASSERT_TRUE(LoadText(&info, "[ Blk ]\n Key\t= Val \n"));
  // Found although the stored name is " Blk ": lookups trim and fold.
  const CZekInfoType* type = info.FindType("blk");
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->GetName(), " Blk ");
  // An upper-case lookup finds the entry stored as "Key\t".
  const CZekInfoEntry* entry = type->GetFirstBlock()->FindEntry("KEY");
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->GetName(), "Key\t");  // indentation is dropped by the line reader
  EXPECT_STREQ(entry->GetValue(), " Val ");
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

TEST(ZekInfoLookup, BlanksAroundEquals) {
  CZekInfo info;
  // Blanks around '=' stay in the stored value, but the number and boolean readers still take it.
  ASSERT_TRUE(LoadText(&info, "[a]\nk = 5 \nb = true \n"));
  // The raw string keeps both blanks.
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "k", nullptr), " 5 ");
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "k", 0), 5);
  EXPECT_TRUE(info.GetBool("a", nullptr, nullptr, "b", false));
}

TEST(ZekInfoLookup, GetIntConvertsLikeStrtolClampedTo32Bits) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  // 77 marks the default: a value with no digits gives it; "0x1F" reads as base 10 and stops after
  // "0"; values past the 32-bit range clamp to INT32_MAX or INT32_MIN.
  const Case cases[] = {
      {"abc", 77},         {"-", 77},          {"", 77},           {"+", 77},
      {"12ab", 12},        {"0x1F", 0},        {"+5", 5},          {" -7", -7},
      {"007", 7},          {"2147483647", INT32_MAX},              {"2147483648", INT32_MAX},
      {"99999999999", INT32_MAX},              {"-99999999999", INT32_MIN},
      {"-2147483648", INT32_MIN},              {"999999999999999999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CZekInfo info;
    ASSERT_TRUE(LoadText(&info, std::string("[a]\nv=") + c.value + "\n"));
    // The manager's getter and the block's getter must agree on each case.
    EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "v", 77), c.expected);
    EXPECT_EQ(info.FindBlock("a", nullptr, nullptr)->GetInt("v", 77), c.expected);
  }
}

TEST(ZekInfoLookup, GetBoolReadsTrueAndFalseOnly) {
  struct Case {
    const char* value;
    int expected;  // -1: the default
  };
  // Only "true" or "false", in any case and with blanks around them, are read; "1", "0", "yes",
  // "truex" and "t rue" give the default.
  const Case cases[] = {
      {"true", 1}, {"TRUE", 1},  {" True\t", 1}, {"false", 0},  {"FaLsE ", 0}, {"1", -1},
      {"0", -1},   {"yes", -1},  {"", -1},       {"truex", -1}, {"t rue", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CZekInfo info;
    ASSERT_TRUE(LoadText(&info, std::string("[a]\nv=") + c.value + "\n"));
    // Both defaults are tried, so a default that happens to equal the parsed answer cannot hide a
    // wrong read.
    for (bool def : {false, true}) {
      bool expected = c.expected < 0 ? def : c.expected == 1;
      EXPECT_EQ(info.GetBool("a", nullptr, nullptr, "v", def), expected);
    }
  }
}

TEST(ZekInfoLookup, MissingOrNullArgumentsGiveTheDefault) {
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, "[a]\nid=1\nx=hello\n"));
  // A selection name with a null value selects no block at all, even though a block holds an id
  // entry, so the default comes back.
  EXPECT_STREQ(info.GetString("a", "id", nullptr, "x", "dflt"), "dflt");
  EXPECT_EQ(info.FindBlock("a", "id", nullptr), nullptr);
  EXPECT_STREQ(info.GetString(nullptr, nullptr, nullptr, "x", "dflt"), "dflt");
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, nullptr, "dflt"), "dflt");
  EXPECT_EQ(info.GetInt(nullptr, nullptr, nullptr, "id", 5), 5);
  EXPECT_EQ(info.GetBool("a", nullptr, nullptr, nullptr, true), true);
  EXPECT_STREQ(info.GetString("b", nullptr, nullptr, "x", "dflt"), "dflt");
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "y", "dflt"), "dflt");
  // The block's id is 1, not 2, so no block is selected.
  EXPECT_STREQ(info.GetString("a", "id", "2", "x", "dflt"), "dflt");
  // No block has the entry "nokey", so no selection can succeed.
  EXPECT_STREQ(info.GetString("a", "nokey", "1", "x", "dflt"), "dflt");
  EXPECT_EQ(info.FindType(nullptr), nullptr);
  // A null entry name finds nothing, even in a block that exists.
  EXPECT_EQ(info.FindBlock("a", nullptr, nullptr)->FindEntry(nullptr), nullptr);
}

TEST(ZekInfoLookup, SelectionValueCaseFollowsTheFlag) {
  CZekInfo info;
  // Three blocks of one type: id "Alpha", id "alpha", and " ID = Beta " whose name and value carry
  // blanks.
  ASSERT_TRUE(LoadText(&info, "[p]\nid=Alpha\nv=1\n[p]\nid=alpha\nv=2\n[p]\n ID = Beta \nv=3\n"));
  struct Case {
    const char* selValue;
    int ignoreCase;
    int32_t expected;
  };
  const Case cases[] = {
      {"alpha", 1, 1}, {"alpha", 0, 2}, {"ALPHA", 1, 1}, {"ALPHA", 0, -1}, {"Alpha", 0, 1},
      {" beta ", 1, 3}, {"Beta", 0, 3}, {"beta", 0, -1}, {"gamma", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selValue) + (c.ignoreCase ? " ignoring case" : " exact case"));
    // The sixth argument sets whether the selection value's case is ignored.
    EXPECT_EQ(info.GetInt("p", "id", c.selValue, "v", -1, c.ignoreCase), c.expected);
  }
  // The shorter call form compares case-insensitively.
  EXPECT_EQ(info.GetInt("P", "Id", "ALPHA", "v", -1), 1);
}

TEST(ZekInfoLookup, BlockLevelGettersWalkBlocksInFileOrder) {
  CZekInfo info;
  // A block of another type in between does not break the chain of "item" blocks.
  ASSERT_TRUE(LoadText(&info, "[item]\nn=one\nc=1\nok=true\n[other]\nn=x\n[item]\nn=two\nc=zz\n"));
  std::vector<std::string> names;
  std::vector<int32_t> counts;
  std::vector<bool> flags;
  for (const CZekInfoBlock* b = info.FindType("ITEM")->GetFirstBlock(); b; b = b->GetNext()) {
    names.push_back(b->GetString("n", "?"));
    counts.push_back(b->GetInt("c", -1));
    flags.push_back(b->GetBool("ok", false));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  // "zz" is not a number, so the second block gives the default -1.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, -1}));
  // The second block has no "ok" entry, so it gives the default false.
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  // Types are listed in the order of their first header.
  EXPECT_STREQ(info.GetFirstType()->GetNext()->GetName(), "other");
}

TEST(ZekInfoLookup, RepeatedLoadsMergeWithTheFirstFileWinning) {
  CZekInfo info;
  // The first file to load.
  ASSERT_TRUE(LoadText(&info, "[BUILD]\nfile=game\nlevel=1\n[string]\nID=a\nval=A1\n"));
  // The second file's "[build]" and "[STRING]" match the existing types, so their blocks are
  // appended to them.
  ASSERT_TRUE(LoadText(&info, "[build]\nfile=build\nlevel=2\nextra=5\n[STRING]\nID=a\nval=A2\nID=b\n"));
  EXPECT_EQ(CountBlocks(info.FindType("build")), 2);
  // Unselected lookups use the first block, from the first file, so level is 1.
  EXPECT_EQ(info.GetInt("build", nullptr, nullptr, "level", 0), 1);
  // "extra" exists only in the second file's block, which an unselected lookup never reaches.
  EXPECT_EQ(info.GetInt("build", nullptr, nullptr, "extra", 0), 0);
  // Selecting file=BUILD, folded, matches "build" and so reaches the second block.
  EXPECT_EQ(info.GetInt("build", "file", "BUILD", "extra", 0), 5);
  // Both files have an "a" block; the first file's comes first and wins.
  EXPECT_STREQ(info.GetString("string", "ID", "a", "val", ""), "A1");
  // The type keeps the spelling of its first header.
  EXPECT_STREQ(info.GetFirstType()->GetName(), "BUILD");
}

TEST(ZekInfoLookup, LargeBlockFindsEveryEntryLikeAWalk) {
  std::string text = "[big]\n";
  for (int i = 0; i < 300; ++i) text += "Name" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // Two duplicates that match existing names once trimmed and folded, so both are dropped and the
  // count stays at 300.
  text += "name7 =dup\n  NAME299\t=dup\n";
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, text));
  const CZekInfoBlock* block = info.FindBlock("big", nullptr, nullptr);
  EXPECT_EQ(CountEntries(block), 300);
  int32_t i = 0;
  for (const CZekInfoEntry* e = block->GetFirstEntry(); e; e = e->GetNext(), ++i) {
    // FindEntry on each stored name gives back that same entry, as a linear walk would.
    EXPECT_EQ(block->FindEntry(e->GetName()), e);
    // Blanks around the name and upper case still find entry i.
    EXPECT_EQ(info.GetInt("big", nullptr, nullptr, (" NAME" + std::to_string(i) + " ").c_str(), -1), i);
  }
  // No 300th entry exists, since the counter stops at 299.
  EXPECT_EQ(block->FindEntry("name300"), nullptr);
}

// The first block of the type, in file order, whose entry of the selection name holds the value: the
// lookup's rule written out as a plain walk, with its own trimming and letter folding.
std::string TrimFold(const char* text, bool fold) {
  // Taking each byte as signed char makes bytes 128 to 255 negative, so they are stripped as
  // blanks too.
  std::string s(text);
  while (!s.empty() && static_cast<signed char>(s.front()) <= 32) s.erase(s.begin());
  while (!s.empty() && static_cast<signed char>(s.back()) <= 32) s.pop_back();
  if (fold) {
    // Folds only ASCII A to Z; other bytes stay as they are.
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
  }
  return s;
}

// selName and selValue must not be null, since std::string is built from them; an unknown type
// gives nullptr.
const CZekInfoBlock* WalkForBlock(const CZekInfo& info, const char* type, const char* selName, const char* selValue,
                                  bool ignoreCase) {
  const CZekInfoType* t = info.FindType(type);
  for (const CZekInfoBlock* b = t ? t->GetFirstBlock() : nullptr; b; b = b->GetNext()) {
    for (const CZekInfoEntry* e = b->GetFirstEntry(); e; e = e->GetNext()) {
      // Names always compare trimmed and folded; only the value's folding follows ignoreCase.
      if (TrimFold(e->GetName(), true) != TrimFold(selName, true)) continue;
      if (TrimFold(e->GetValue(), ignoreCase) == TrimFold(selValue, ignoreCase)) return b;
      break;  // a block holds one entry of a name
    }
  }
  return nullptr;
}

// Types of many blocks answer selections through an index; the answers are those of the walk.
TEST(ZekInfoLookup, SelectionInAManyBlockTypeAnswersLikeTheWalk) {
  CZekInfo info;
  // Nine "p" blocks follow and a "q" block last, whose "alpha" must never answer a "p" selection.
  ASSERT_TRUE(LoadText(&info,
                       "[p]\nid=Alpha\nv=1\n"
                       "[p]\nid=alpha\nv=2\n"
                       "[p]\n ID = Beta \nv=3\n"
                       "[p]\nid=alpha\nv=4\n"          // the same value again: block 2 stays the answer
                       "[p]\nid=first\nid=second\nv=5\n"  // a second id in a block is not kept
                       "[p]\nid=\nv=6\n"
                       "[p]\nv=7\n"
                       "[p]\nid=second\nv=8\n"
                       "[p]\nname=Alpha\nv=9\n"
                       "[q]\nid=alpha\nv=100\n"));
  struct Case {
    const char* selName;
    const char* selValue;
    int ignoreCase;
    int32_t expected;
  };
  // Traced: "first" hits block 5 and "second" hits block 8, as block 5's second id is dropped; ""
  // and "  " both trim to empty and hit block 6; " 4" trims to "4" and hits block 4; "name"
  // matches only block 9.
  const Case cases[] = {
      {"id", "alpha", 1, 1},   {"id", "alpha", 0, 2},  {"id", "ALPHA", 0, -1}, {"id", "Alpha", 0, 1},
      {" Id\t", "beta ", 1, 3}, {"ID", "Beta", 0, 3},  {"id", "beta", 0, -1},  {"id", "first", 1, 5},
      {"id", "second", 1, 8},  {"id", "", 1, 6},      {"id", "  ", 0, 6},     {"v", "7", 1, 7},
      {"v", " 4", 0, 4},       {"name", "ALPHA", 1, 9}, {"name", "Alpha", 0, 9}, {"id", "gamma", 1, -1},
      {"nosuch", "alpha", 1, -1},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(std::string(c.selName) + "=" + c.selValue + (c.ignoreCase ? " ignoring case" : " exact case"));
    // Only the exact-case ALPHA finds the second file's block; every other answer stays.
    const bool late = std::strcmp(c.selValue, "ALPHA") == 0 && !c.ignoreCase && info.GetInt("p", "id", "late", "v", 0);
    // An upper-case type name must select the same blocks.
    EXPECT_EQ(info.GetInt("P", c.selName, c.selValue, "v", -1, c.ignoreCase), late ? 21 : c.expected);
    // The indexed lookup and the walk must return the same block pointer, or both nullptr.
    EXPECT_EQ(info.FindBlock("p", c.selName, c.selValue, c.ignoreCase),
              WalkForBlock(info, "p", c.selName, c.selValue, c.ignoreCase != 0));
  };
  for (const Case& c : cases) check(c);
  // A null selection value selects nothing.
  EXPECT_EQ(info.FindBlock("p", "id", nullptr), nullptr);

  // A second file appends blocks after the first file's, which keep winning.
  ASSERT_TRUE(LoadText(&info, "[P]\nid=late\nv=20\n[p]\nid=ALPHA\nv=21\n"));
  for (const Case& c : cases) check(c);
  EXPECT_EQ(info.GetInt("p", "id", "late", "v", -1), 20);
  // Block 2 no longer matches exact "ALPHA", so the new block is the first match.
  EXPECT_EQ(info.GetInt("p", "id", "ALPHA", "v", -1, 0), 21);

  // An entry added to a block after the load is found by a selection at once.
  CZekInfoBlock* block = info.FindBlock("p", "v", "7");
  ASSERT_NE(block, nullptr);
  auto copy = [](const char* text) {
    char* out = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(out, text);
    return out;
  };
  // Name and value are malloc'd copies set straight into the entry's fields.
  auto* entry = new CZekInfoEntry;
  entry->m_pName = copy("id");
  entry->m_pValue = copy("added");
  // The block had no id entry before, so the new one is accepted.
  ASSERT_TRUE(block->AddEntry(entry));
  // A later lookup sees the new entry with no reload, matching "added" regardless of case.
  EXPECT_EQ(info.FindBlock("p", "id", "ADDED"), block);

  // Overwritten values select as they now read.
  info.ReplaceChars("p", "id", 'X', nullptr);
  // No id reads "alpha" any longer.
  EXPECT_EQ(info.GetInt("p", "id", "alpha", "v", -1), -1);
  // "Alpha" became "XXXXX"; block 1 is still the first match, though block 5's "first" also became
  // five X's.
  EXPECT_EQ(info.GetInt("p", "id", "xxxxx", "v", -1), 1);
  EXPECT_EQ(info.GetInt("p", "id", "XXXXXX", "v", -1), 3);  // " Beta " had six bytes
  // Four X's match only "late", now "XXXX", which the walk must agree with.
  EXPECT_EQ(info.FindBlock("p", "id", "XXXX"), WalkForBlock(info, "p", "id", "XXXX", true));
}

TEST(ZekInfoLookup, RandomSelectionsAnswerLikeTheWalk) {
  // A fixed seed makes the texts the same on every run.
  std::mt19937 random(5);
  const char* const values[] = {"a", "A", " a ", "b", "B\t", "ab", "", "Ab", "ba"};
  const char* const names[] = {"id", "ID", " Id ", "key", "Key"};
  // Two up to five blocks and then forty, so both small and large types are compared with the
  // walk.
  for (int blocks : {2, 3, 4, 5, 40}) {
    std::string text;
    for (int b = 0; b < blocks; ++b) {
      text += "[t]\n";
      for (int e = 0; e < 3; ++e)
        text += std::string(names[random() % 5]) + "=" + values[random() % 9] + "\n";
      // "n" gives each block its own entry that none of the selections use.
      text += "n=" + std::to_string(b) + "\n";
    }
    CZekInfo info;
    ASSERT_TRUE(LoadText(&info, text));
    for (const char* name : names) {
      for (const char* value : values) {
        for (int ignoreCase : {0, 1}) {
          SCOPED_TRACE(std::to_string(blocks) + " blocks, " + name + "=" + value + " " + std::to_string(ignoreCase));
          // Every name, value and case flag is tried, including selections that find nothing.
          EXPECT_EQ(info.FindBlock("t", name, value, ignoreCase),
                    WalkForBlock(info, "t", name, value, ignoreCase != 0));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Meta files

const char kMeta[] =
    "[top]\nv=0\n"
    "[[info\\\\one.zif]]\n[a]\nv=1\n"
    "[[info\\\\two.zif]]\n[a]\nv=2\n[b]\nw=2\n"
    "[[]]\n[c]\nv=3\n"
    "[[x]]\n[d]\nv=4\n";

// In kMeta each doubled backslash in the C++ text is a backslash in the file, which escapes to
// one, so the sub-file names read info\one.zif and info\two.zif; the filter INFO\TWO.ZIF, in other
// case, matches only the second.
TEST(ZekInfoMeta, FilterInOtherCaseTakesOnlyItsPart) {
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, kMeta, "INFO\\TWO.ZIF"));
  EXPECT_EQ(DumpText(info),
            "CZekInfo::DumpToLog start\n"
            "  type = a\n    ---\n      name = v val = 2\n"
            "  type = b\n    ---\n      name = w val = 2\n"
            "CZekInfo::DumpToLog end\n");
}

// With an empty filter, the dump keeps the lines before the first sub-file line and the parts from
// "[[]]" on, and drops both named "info" parts.
TEST(ZekInfoMeta, EmptyFilterTakesTheUnnamedParts) {
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, kMeta, ""));
  EXPECT_EQ(DumpText(info),
            "CZekInfo::DumpToLog start\n"
            "  type = top\n    ---\n      name = v val = 0\n"
            "  type = c\n    ---\n      name = v val = 3\n"
            "  type = d\n    ---\n      name = v val = 4\n"
            "CZekInfo::DumpToLog end\n");
}

TEST(ZekInfoMeta, SubFileNameIsReadAfterEscapes) {
  // A single backslash escapes the next letter, so the name becomes "infolang-english.zif".
  CZekInfo single;
  // The filter matches no sub-file name, so no type loads, though Load still reports success.
  ASSERT_TRUE(LoadText(&single, "[[info\\lang-english.zif]]\n[s]\nv=1\n", "info\\lang-english.zif"));
  EXPECT_EQ(single.GetFirstType(), nullptr);
  CZekInfo doubled;
  ASSERT_TRUE(LoadText(&doubled, "[[info\\\\lang-english.zif]]\n[s]\nv=1\n", "info\\lang-english.zif"));
  EXPECT_EQ(doubled.GetInt("s", nullptr, nullptr, "v", 0), 1);
}

TEST(ZekInfoMeta, SubFileLineWithoutBracketFailsButKeepsWhatWasParsed) {
  CZekInfo info;
  // With a filter given, a "[[" line that has no closing brackets makes Load fail; what was parsed
  // before it stays, and nothing after it is taken.
  EXPECT_FALSE(LoadText(&info, "[a]\nx=1\n[[broken\n[b]\ny=2\n", ""));
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "x", 0), 1);
  EXPECT_EQ(info.FindType("b"), nullptr);
}

TEST(ZekInfoMeta, WithoutFilterDoubleBracketOpensAType) {
  CZekInfo info;
  // Without a filter, "[[x]]" is a plain header named "[x"; "[[broken" has no ']' and, with "k=w"
  // after it, is dropped.
  ASSERT_TRUE(LoadText(&info, "[[x]]\nk=v\n[[broken\nk=w\n"));
  EXPECT_STREQ(info.GetString("[x", nullptr, nullptr, "k", nullptr), "v");
  EXPECT_EQ(info.FindType("[broken"), nullptr);
}

TEST(ZekInfoMeta, EntriesAfterAnIncludedSubFileLineGoToTheLastBlock) {
  CZekInfo info;
  // "[[other]]" drops "[b]" and "y=2"; "[[]]" takes lines again, but since no header follows,
  // "z=3" joins block a, the last one made.
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\n[[other]]\n[b]\ny=2\n[[]]\nz=3\n", ""));
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "z", 0), 3);
  EXPECT_EQ(info.FindType("b"), nullptr);
}

TEST(ZekInfoMeta, LogsIncludingAndSkippingLines) {
  LogCapture capture;
  CZekInfo info;
  info.SetLogFile(capture.Log());
  // The line before the first sub-file line is skipped under the filter "TWO"; each sub-file line
  // is logged with the state it had before that line.
  ASSERT_TRUE(LoadText(&info, "[a]\n[[two]]\nv=2\n[[one]]\nv=1\n", "TWO"));
  EXPECT_EQ(capture.Text(),
            "CZekInfo::Load skipping line = [a]\n"
            "CZekInfo::Load skipping line = [[two]]\n"
            "CZekInfo::Load including line = v=2\n"
            "CZekInfo::Load including line = [[one]]\n"
            "CZekInfo::Load skipping line = v=1\n");
}

// ---------------------------------------------------------------------------------------------------------
// Maintenance

TEST(ZekInfoMaintenance, DumpToLogWritesEveryRecord) {
  LogCapture capture;
  CZekInfo info;
  // "[a]" appears twice, so type a has two blocks; "[b]" has none; "%s" tests that a value is
  // logged as text.
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\ny = 2\n[b]\n[a]\nz=%s\n"));
  // No log is set yet, so this writes nothing to the capture made later.
  info.DumpToLog();  // without a log target: nothing
  info.SetLogFile(capture.Log());
  info.DumpToLog();
  // The blank of "y " and the blank of " 2" appear beside the dump's own spaces.
  EXPECT_EQ(capture.Text(),
            "CZekInfo::DumpToLog start\n"
            "  type = a\n"
            "    ---\n"
            "      name = x val = 1\n"
            "      name = y  val =  2\n"
            "    ---\n"
            "      name = z val = %s\n"
            "  type = b\n"
            "    ---\n"
            "CZekInfo::DumpToLog end\n");
}

TEST(ZekInfoMaintenance, ReplaceCharsHonoursNamesAndKeepSet) {
  struct Case {
    const char* type;
    const char* entry;
    const char* keep;
    const char* expected;  // the four values in file order
  };
  // Values in file order: text/val, text/key, the second text block's val, string/val. A null type
  // or entry means all; keep lists bytes left alone: with keep " ", "ab cd" becomes "XX XX", and
  // keep "a" gives "aXXXX".
  const Case cases[] = {
      {"text", "val", " ", "XX XX|ab cd|XX|ab cd"},
      {"TEXT ", nullptr, nullptr, "XXXXX|XXXXX|XX|ab cd"},
      {nullptr, "VAL", "a", "aXXXX|ab cd|XX|aXXXX"},
      {nullptr, nullptr, "", "XXXXX|XXXXX|XX|XXXXX"},
      {"none", nullptr, nullptr, "ab cd|ab cd|ID|ab cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type ? c.type : "(all)") + "/" + (c.entry ? c.entry : "(all)"));
    CZekInfo info;
    // Reloaded per case, so each case starts from the original values.
    ASSERT_TRUE(LoadText(&info, "[text]\nval=ab cd\nkey=ab cd\n[text]\nval=ID\n[string]\nval=ab cd\n"));
    info.ReplaceChars(c.type, c.entry, 'X', c.keep);
    std::string got;
    // Joins all values with '|' in type, block and entry order.
    for (const CZekInfoType* t = info.GetFirstType(); t; t = t->GetNext())
      for (const CZekInfoBlock* b = t->GetFirstBlock(); b; b = b->GetNext())
        for (const CZekInfoEntry* e = b->GetFirstEntry(); e; e = e->GetNext())
          got += std::string(got.empty() ? "" : "|") + e->GetValue();
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ZekInfoMaintenance, FreeEmptiesAndTheObjectLoadsAgain) {
  CZekInfo info;
  ASSERT_TRUE(LoadText(&info, "[a]\nx=1\n"));
  // Free leaves no types, so lookups give their defaults.
  info.Free();
  EXPECT_EQ(info.GetFirstType(), nullptr);
  EXPECT_EQ(info.FindType("a"), nullptr);
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "x", 0), 0);
  ASSERT_TRUE(LoadText(&info, "[a]\nx=2\n"));
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "x", 0), 2);
  // Loading after Free yields one fresh block and not a block appended to freed ones.
  EXPECT_EQ(CountBlocks(info.FindType("a")), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Sources

TEST(ZekInfoSource, MemoryBufferReadsExactlyLengthBytes) {
  CZekInfo info;
  // A null buffer, a zero length or a negative length makes Load fail.
  EXPECT_FALSE(info.Load(static_cast<const char*>(nullptr), 5));
  EXPECT_FALSE(info.Load("[a]", 0));
  EXPECT_FALSE(info.Load("[a]", -1));
  ExactBuffer buffer("[a]\nx=12345");
  // Three bytes short, so "345" lies outside the range; ExactBuffer has no byte past the end to
  // lean on.
  ASSERT_TRUE(info.Load(buffer.Data(), buffer.Size() - 3));
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "x", nullptr), "12");
}

// Serves files from a table, allocating each buffer as the archive source does.
class CTableFileSource : public CRezFileSource {
public:
  // Path to content; lookups are exact-case, so the paths Load passes must match these keys as
  // written.
  std::map<std::string, std::string> files;
  // Each path Read is called with, in order, so a test can see which loads reach the source.
  std::vector<std::string> reads;

  bool Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) override {
    reads.push_back(path ? path : "(null)");
    // The test expects Load to pass null for the found-name outputs and, just below, a null buffer
    // and size -1.
    EXPECT_EQ(foundName, nullptr);
    EXPECT_EQ(foundSize, nullptr);
    auto it = files.find(path ? path : "");
    if (it == files.end() || !data || !size) return false;
    EXPECT_EQ(*data, nullptr);
    EXPECT_EQ(*size, -1);
    *size = static_cast<int32_t>(it->second.size());
    // An empty file succeeds with size 0 and no buffer.
    if (it->second.empty()) return true;
    *data = std::malloc(it->second.size());
    std::memcpy(*data, it->second.data(), it->second.size());
    return true;
  }
};

TEST(ZekInfoSource, ArchiveReadsThroughTheFileSource) {
  CTableFileSource source;
  source.files["INFO\\BUILD.ZIF"] = "[build]\nversion=3";
  source.files["info\\meta-english.zif"] = "[[info\\\\lang-english.zif]]\n[string]\nID=a\nval=b";
  source.files["EMPTY.ZIF"] = "";
  CZekInfo info;
  // Reads and parses the build file through the source.
  EXPECT_TRUE(info.Load("INFO\\BUILD.ZIF", &source));
  // Reads the meta file and keeps only its part named by the first argument.
  EXPECT_TRUE(info.Load("info\\lang-english.zif", &source, "info\\meta-english.zif"));
  EXPECT_FALSE(info.Load("MISSING.ZIF", &source));
  // A zero-size file makes Load fail.
  EXPECT_FALSE(info.Load("EMPTY.ZIF", &source));
  // An empty path fails before any Read, which 'reads' confirms.
  EXPECT_FALSE(info.Load("", &source));
  EXPECT_EQ(source.reads, (std::vector<std::string>{"INFO\\BUILD.ZIF", "info\\meta-english.zif", "MISSING.ZIF",
                                                    "EMPTY.ZIF"}));
  EXPECT_EQ(info.GetInt("build", nullptr, nullptr, "version", 0), 3);
  // The selection value "A" matches "a", as the short call form ignores case.
  EXPECT_STREQ(info.GetString("string", "id", "A", "val", nullptr), "b");
}

TEST(ZekInfoSource, PackedArchiveLoadsThroughTheArchiveManager) {
  // Archive names use forward slashes and upper case, and one file has CRLF line ends.
  const std::vector<uint8_t> image = reztest::Build({
      {"INFO/BUILD.ZIF", "[BUILD]\r\nVERSION_SUFFIX=abc\r\nTITLE_LOGO2_X=114\r\n"},
      {"INFO/META-ENGLISH.ZIF", "[[info\\\\lang-english.zif]]\n[string]\nID=ZIS_OK\nval=OK\n[[x]]\n[y]\nz=1\n"},
      {"INFO/EMPTY.ZIF", ""},
  });
  CRezMgr rezMgr;
  ASSERT_TRUE(rezMgr.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
  CRezFileSource source(&rezMgr);
  CZekInfo info;
  // A lower-case path with backslashes finds "INFO/BUILD.ZIF" through the archive manager.
  EXPECT_TRUE(info.Load("info\\build.zif", &source));
  EXPECT_TRUE(info.Load("info\\lang-english.zif", &source, "INFO\\META-ENGLISH.ZIF"));
  // Present in the archive but empty, so Load fails as with the table source.
  EXPECT_FALSE(info.Load("INFO\\EMPTY.ZIF", &source));
  EXPECT_FALSE(info.Load("INFO\\MISSING.ZIF", &source));
  EXPECT_STREQ(info.GetString("build", nullptr, nullptr, "VERSION_SUFFIX", nullptr), "abc");
  EXPECT_EQ(info.GetInt("BUILD", nullptr, nullptr, "title_logo2_x", 0), 114);
  EXPECT_STREQ(info.GetString("string", "ID", "zis_ok", "val", nullptr), "OK");
  // Type "y" is in the "[[x]]" part, which the lang-english filter drops.
  EXPECT_EQ(info.FindType("y"), nullptr);
}

TEST(ZekInfoSource, PartnerArchiveBuildFileLoads) {
  // An archive image built by the test helper; the test only checks that its build file loads and
  // gives one string.
  const std::vector<uint8_t> image = reztest::PartnerArchive();
  CRezMgr rezMgr;
  ASSERT_TRUE(rezMgr.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
  CRezFileSource source(&rezMgr);
  CZekInfo info;
  ASSERT_TRUE(info.Load("INFO\\BUILD.ZIF", &source));
  EXPECT_STREQ(info.GetString("build", nullptr, nullptr, "PartnerName", nullptr), "Framewick");
}

std::string MaskPointer(const std::string& log) {
  // The printed pointer differs from run to run, so it is replaced with "P" before comparing logs.
  return std::regex_replace(log, std::regex("pRez = [^ ]+ sMetaFile"), "pRez = P sMetaFile");
}

class ZekInfoDisk : public ::testing::Test {
protected:
  void SetUp() override {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder named after the test in the working folder; leftovers from an earlier run are
    // removed first.
    m_dir = std::string("zekinfo_") + t->name();
    RemoveAll();
    // Failing here ends the test before Write would try to use a missing folder.
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
  }
  void TearDown() override { RemoveAll(); }
  void Write(const std::string& name, const std::string& text) {
    FILE* f = std::fopen((m_dir + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Only one level is removed: files in the folder, then the folder itself.
  void RemoveAll() {
    std::vector<std::string> names;
    if (PlatformListFolder(m_dir.c_str(), &names)) {
      for (const std::string& n : names) DeleteFileA((m_dir + "/" + n).c_str());
    }
    RemoveDirectoryA(m_dir.c_str());
  }
  std::string m_dir;
};

TEST_F(ZekInfoDisk, LoadsAFileByCaseInsensitivePathWithBackslashes) {
  // Written as "Startup.zif" and loaded below as "\STARTUP.ZIF", so the load depends on case- and
  // separator-insensitive path handling.
  Write("Startup.zif", "[STARTUP]\r\nnowindowmenu=true\r\n");
  LogCapture capture;
  CZekInfo info;
  info.SetLogFile(capture.Log());
  std::string path = m_dir + "\\STARTUP.ZIF";
  ASSERT_TRUE(info.Load(path.c_str()));
  EXPECT_TRUE(info.GetBool("startup", nullptr, nullptr, "nowindowmenu", false));
  // The first log line names the path, the source pointer and a meta file of "(null)" when none is
  // given.
  EXPECT_EQ(MaskPointer(capture.Text()), "CZekInfo::Load file name = " + path +
                                             " pRez = P sMetaFile = (null)\n"
                                             "CZekInfo::Load line = [STARTUP]\n"
                                             "CZekInfo::Load line = nowindowmenu=true\n");
}

TEST_F(ZekInfoDisk, MetaFileOnDiskSelectsBySubFileName) {
  Write("meta-english.zif", "[[info\\\\lang-english.zif]]\n[string]\nID=k\nval=v\n[[other]]\n[x]\ny=1\n");
  CZekInfo info;
  // The sub-file name is the file to load, and the meta file on disk holds it.
  ASSERT_TRUE(info.Load("info\\lang-english.zif", nullptr, (m_dir + "/meta-english.zif").c_str()));
  EXPECT_STREQ(info.GetString("string", "ID", "k", "val", nullptr), "v");
  // Type x is in the "[[other]]" part, so it is not loaded.
  EXPECT_EQ(info.FindType("x"), nullptr);
}

TEST_F(ZekInfoDisk, FailuresAreLoggedWithTheSystemErrorText) {
  Write("empty.zif", "");
  struct Case {
    std::string path;
    const char* errorLine;  // null: no failure line
  };
  // A missing file and a missing folder both log the system's "not found" text, a folder logs "Is
  // a directory", and an empty file fails with no error line.
  const Case cases[] = {
      {m_dir + "/missing.zif", "CZekInfo::Load failed error = No such file or directory\n"},
      {m_dir + "/nofolder/x.zif", "CZekInfo::Load failed error = No such file or directory\n"},
      {m_dir, "CZekInfo::Load failed error = Is a directory\n"},
      {m_dir + "/empty.zif", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture capture;
    CZekInfo info;
    info.SetLogFile(capture.Log());
    EXPECT_FALSE(info.Load(c.path.c_str(), nullptr, ""));
    EXPECT_EQ(MaskPointer(capture.Text()), "CZekInfo::Load file name = " + c.path +
                                               " pRez = P sMetaFile = \n" + (c.errorLine ? c.errorLine : ""));
  }
  LogCapture capture;
  CZekInfo info;
  info.SetLogFile(capture.Log());
  // A null or empty path fails before anything is logged.
  EXPECT_FALSE(info.Load(nullptr));
  EXPECT_FALSE(info.Load(""));
  EXPECT_EQ(capture.Text(), "");
}

TEST(ZekInfoResource, BuiltInStartupResourceLoads) {
  CZekInfo info;
  // The built-in resource "STARTUP" of resource type "ZIFFILE".
  ASSERT_TRUE(info.LoadFromResource("STARTUP", "ZIFFILE", nullptr));
  ASSERT_NE(info.FindType("STARTUP"), nullptr);
  // Found by upper case but stored in lower case.
  EXPECT_STREQ(info.FindType("STARTUP")->GetName(), "startup");
  // The default passed is true, so a false answer shows the value was read.
  EXPECT_FALSE(info.GetBool("STARTUP", nullptr, nullptr, "nowindowmenu", true));
}

TEST(ZekInfoResource, ResourceNameMakesNameTheFilter) {
  const char text[] = "[[one]]\n[a]\nv=1\n[[two]]\n[a]\nv=2\n";
  // Registers the bytes without the array's terminating zero.
  PlatformAddResource("ZIFTEST", "META", text, sizeof(text) - 1);
  CZekInfo info;
  // With a resource name given, the first argument becomes the filter, so only the "[[two]]" part
  // loads.
  ASSERT_TRUE(info.LoadFromResource("TWO", "ZIFTEST", nullptr, "META"));
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "v", 0), 2);
  EXPECT_EQ(CountBlocks(info.FindType("a")), 1);
  // No resource of that name, so loading fails.
  EXPECT_FALSE(info.LoadFromResource("NOPE", "ZIFTEST", nullptr));
  EXPECT_FALSE(info.LoadFromResource("STARTUP", "NOTYPE", nullptr));
  // A null name fails as well.
  EXPECT_FALSE(info.LoadFromResource(nullptr, "ZIFTEST", nullptr));
}

// ---------------------------------------------------------------------------------------------------------
// Bad input

TEST(ZekInfoBadInput, RandomBytesGiveABooleanResult) {
  // Checks only that loading, dumping and replacing finish on random input; Load's result is not
  // checked.
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    std::string text(1 + random() % 2000, '\0');
    for (char& c : text) {
      // Mostly structure bytes, so that headers, entries and escapes actually occur.
      static const char kAlphabet[] = "[]=\\#\n\r \tab";
      // Two of three bytes come from the alphabet; the rest can be any byte, zero included.
      c = (random() % 3) ? kAlphabet[random() % (sizeof(kAlphabet) - 1)] : static_cast<char>(random());
    }
    // Each text runs with no filter, with an empty one and with a named one, so the sub-file
    // handling is reached.
    for (const char* filter : {static_cast<const char*>(nullptr), "", "ab"}) {
      CZekInfo info;
      LoadText(&info, text, filter);
      DumpText(info);
      info.ReplaceChars(nullptr, nullptr, '#', "a");
    }
  }
}

TEST(ZekInfoBadInput, ZeroByteEndsTheStoredLine) {
  CZekInfo info;
  // Zeros sit inside physical lines: "x=1" then "tail", and "y" then "=2".
  const char raw[] = "[a]\nx=1\0tail\ny\0=2\nz=3";
  ASSERT_TRUE(LoadText(&info, std::string(raw, sizeof(raw) - 1)));
  // The zero ends the stored value, so "tail" is not part of it.
  EXPECT_STREQ(info.GetString("a", nullptr, nullptr, "x", nullptr), "1");
  // The stored line "y" has no '=', so no entry y exists.
  EXPECT_EQ(info.GetString("a", nullptr, nullptr, "y", nullptr), nullptr);
  // The line after still parses normally.
  EXPECT_EQ(info.GetInt("a", nullptr, nullptr, "z", 0), 3);
}

TEST(ZekInfoBadInput, HugeInputsStayWellFormed) {
  struct Case {
    const char* what;
    std::string text;
    const char* filter;
    int types;
    int blocksOfFirst;
    int entriesOfFirstBlock;
  };
  std::string headers, entries, metaLines, escapes;
  // 20000 headers, each its own type with one empty block.
  for (int i = 0; i < 20000; ++i) headers += "[t" + std::to_string(i) + "]\n";
  entries = "[big]\n";
  for (int i = 0; i < 20000; ++i) entries += 'k' + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // The filter "n3" keeps parts with i%7 == 3, merging all their "[m]" blocks into one type.
  for (int i = 0; i < 20000; ++i) metaLines += "[[n" + std::to_string(i % 7) + "]]\n[m]\nv" + std::to_string(i) + "=1\n";
  escapes = "[e]\nv=";
  // 30000 escapes store 30000 newline bytes, far past the line limit, so the value is split across
  // logical lines.
  for (int i = 0; i < 30000; ++i) escapes += "\\n";
  const Case cases[] = {
      {"one huge line", std::string(1 << 20, 'a'), nullptr, 0, 0, 0},
      {"huge value", "[a]\nv=" + std::string(1 << 20, 'b'), nullptr, 1, 1, 1},
      {"thousands of headers", headers, nullptr, 20000, 1, 0},
      {"thousands of entries in one block", entries, nullptr, 1, 1, 20000},
      {"many sub-file lines", metaLines, "n3", 1, (20000 - 3 + 6) / 7, 1},
      {"values made only of escapes", escapes, nullptr, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZekInfo info;
    // Each text must load successfully as well as keep its counts.
    EXPECT_TRUE(LoadText(&info, c.text, c.filter));
    int types = 0;
    for (const CZekInfoType* t = info.GetFirstType(); t; t = t->GetNext()) ++types;
    EXPECT_EQ(types, c.types);
    // Block and entry counts apply only to cases that produce a type.
    if (c.types) {
      EXPECT_EQ(CountBlocks(info.GetFirstType()), c.blocksOfFirst);
      EXPECT_EQ(CountEntries(info.GetFirstType()->GetFirstBlock()), c.entriesOfFirstBlock);
    }
  }
}

}  // namespace
