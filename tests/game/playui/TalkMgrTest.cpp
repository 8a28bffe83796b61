/*
 * Tests check how the talk manager reads talk files from a folder archive into named groups of
 * topics. Each topic is a bracketed section with numbered text keys and options. The tests cover
 * looking a topic up across groups in load order, handing out lines in order with looping and
 * seeded shuffling, and saving and restoring each topic's progress through a snapshot record. The
 * fixture writes files under TALKS/ and must open the archive afterwards, because the archive
 * lists its files only when opened. Groups come either one at a time from LoadGroup or all six at
 * once from LoadTalks(level, hood, person).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameStateFixture.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/TalkMgr.h"
#include "platform/WinRand.h"

namespace {

// The talks on talk files written into the folder archive that stands in as the main archive.
struct TalkMgrTest : GameStateFixture {
  // Each test gets its own manager, so groups loaded by one test never reach another.
  std::unique_ptr<CTalkMgr> talks = std::make_unique<CTalkMgr>();

  void WriteTalk(const std::string& relative, const std::string& text) {
    // Files are written with upper-case names and '/' but loaded as "Talks\\X.zif", so the tests
    // rely on lookup ignoring case and separator style.
    Write("TALKS/" + relative, fixtures::Bytes(text.begin(), text.end()));
  }
  // The six files of level 1 with hood 1 and person 1, each with a topic naming its group.
  void WriteLevelFiles(bool withHood = true) {
    // "Shared" is in both GENERAL and LEVEL1, so the tests can see which group answers first and
    // what happens when that group's lines run out.
    WriteTalk("GENERAL.ZIF", "[Shared]\ntext1=from general\n[GeneralOnly]\ntext1=general line\n");
    WriteTalk("WORKER.ZIF", "[Worker_Hint]\ntext1=worker line\n");
    WriteTalk("GLOBER.ZIF", "[Glober_Hello]\ntext1=glober line\n");
    WriteTalk("LEVELS/LEVEL1.ZIF", "[Shared]\ntext1=from level\n");
    if (withHood) WriteTalk("HOODS/HOOD1.ZIF", "[HoodTopic]\ntext1=hood line\n");
    WriteTalk("PEOPLE/PERSON1.ZIF", "[PersonTopic]\ntext1=person line\n");
  }
  // The folder archive reads its listing when opened.
  void ReopenArchive() {
    // Closing before opening again makes the archive list files written after its first opening.
    archive.Close();
    OpenArchive();
  }
  static std::vector<std::string> Drain(CTalkTopic* topic, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      const CTalkLine* line = topic->GetNextLine();
      out.push_back(line ? line->GetText() : "<none>");
    }
    return out;
  }
  static std::vector<std::string> Lines(const CTalkTopic* topic) {
    std::vector<std::string> out;
    // Reads the stored line array directly, in its current order, without moving the topic's
    // next-line position; this is how shuffled order is compared.
    for (int i = 0; i < topic->m_nLineCount; ++i) out.push_back(topic->m_lines[i].GetText());
    return out;
  }
  std::vector<uint8_t> SaveRecord() {
    // A 1 MiB buffer is written, then cut to the cursor position, so the returned record holds
    // exactly the bytes Save wrote.
    std::vector<uint8_t> buffer(1 << 20);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(talks->Save(cursor));
    buffer.resize(cursor.Position());
    return buffer;
  }
  bool LoadRecord(const std::vector<uint8_t>& record) {
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(record.data(), record.size());
    const bool ok = talks->Load(cursor);
    // Load's result must always agree with the cursor's own error state.
    EXPECT_EQ(ok, cursor.Ok());
    return ok;
  }
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(TalkMgrTest, ParsesTopicsByTheTableOfKeys) {
  // The sections cover key names in any case, unknown option values, per-line FontAdjN, an escaped
  // '#' against a comment '#', a section without text1, a gap in the numbering, multi-byte text
  // longer than a line holds, an over-long name and 21 lines.
  std::string file =
      "[Keywords]\nTEXT1=one\nmood=HAPPY\nBUBBLESIZE=Large\nfontcolor=RED\nLOOP=TRUE\nchain=true\n"
      "[Unknowns]\ntext1=one\nMood=grumpy\nBubbleSize=huge\nFontColor=blue\n"
      "[Defaults]\ntext1=one\n"
      "[Adjusted]\ntext1=a\ntext2=b\ntext3=c\nFontAdj3=-64\nFontAdj1=128\n"
      "[Escaped]\ntext1=Number \\#1 # a comment\n"
      "[NoFirstLine]\ntext2=orphan\n"
      "[Gap]\ntext1=a\ntext3=c\n"
      "[WideChars]\ntext1=" + Repeat("\xC3\xA9", 300) + "\n"
      "[LongName" + Repeat("x", 80) + "]\ntext1=x\n"
      "[TwentyOne]\n";
  for (int i = 1; i <= 21; ++i) file += "text" + std::to_string(i) + "=line " + std::to_string(i) + "\n";
  WriteTalk("TEST.ZIF", file);
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Test.zif"));
  CTalkGroup* group = talks->FindGroup("Level");
  ASSERT_NE(group, nullptr);
  // Nine of the ten sections are kept; NoFirstLine has no text1 and is dropped.
  EXPECT_EQ(group->m_nTopicCount, 9);
  EXPECT_EQ(group->FindTopic("NoFirstLine"), nullptr);

  // Gap keeps one line because reading stops at the first missing textN; TwentyOne keeps 20 of its
  // 21 lines.
  struct Row {
    const char* topic;
    int lines;
    int mood;
    int bubble;
    int fontColor;
    int loop;
    int chain;
  } rows[] = {
      {"Keywords", 1, kTalkMoodHappy, kTalkBubbleLarge, kTalkFontColorRed, 1, 1},
      {"Unknowns", 1, kTalkMoodNormal, kTalkBubbleSmall, kTalkFontColorNormal, 0, 0},
      {"Defaults", 1, kTalkMoodNormal, kTalkBubbleSmall, kTalkFontColorNormal, 0, 0},
      {"Adjusted", 3, 0, 0, 0, 0, 0},
      {"Gap", 1, 0, 0, 0, 0, 0},
      {"TwentyOne", 20, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    CTalkTopic* topic = group->FindTopic(r.topic);
    ASSERT_NE(topic, nullptr) << r.topic;
    EXPECT_EQ(topic->m_nLineCount, r.lines) << r.topic;
    EXPECT_EQ(topic->m_nMood, r.mood) << r.topic;
    EXPECT_EQ(topic->m_nBubbleSize, r.bubble) << r.topic;
    EXPECT_EQ(topic->m_nFontColor, r.fontColor) << r.topic;
    EXPECT_EQ(topic->m_bLoop, r.loop) << r.topic;
    EXPECT_EQ(topic->m_bChain, r.chain) << r.topic;
  }
  CTalkTopic* adjusted = group->FindTopic("adjusted");
  EXPECT_EQ(adjusted->m_lines[0].GetFontAdj(), 128);
  EXPECT_EQ(adjusted->m_lines[1].GetFontAdj(), 0);
  EXPECT_EQ(adjusted->m_lines[2].GetFontAdj(), -64);
  // The file holds "\#", which is kept as '#'; the bare " # a comment" is cut off, while the space
  // before it stays.
  EXPECT_STREQ(group->FindTopic("Escaped")->m_lines[0].GetText(), "Number #1 ");
  EXPECT_EQ(group->FindTopic("TwentyOne")->m_lines[19].GetText(), std::string("line 20"));
  // 300 two-byte characters: 255 whole ones fit the 511 bytes.
  EXPECT_EQ(group->FindTopic("WideChars")->m_lines[0].GetText(), Repeat("\xC3\xA9", 255));
  // The name keeps 63 characters: the 8 of "LongName" and 55 x's.
  EXPECT_EQ(std::string(group->m_topics[7].m_szName), "LongName" + Repeat("x", 55));

  CTalkTopic cleared;
  // A topic built directly starts with the red font colour and no lines, unlike a parsed topic
  // without FontColor.
  EXPECT_EQ(cleared.m_nFontColor, kTalkFontColorRed);
  EXPECT_EQ(cleared.GetFirstLine(), nullptr);
}

TEST_F(TalkMgrTest, AGroupHoldsAtMost160TopicsAndBadBytesLoadWhatFits) {
  std::string file;
  // 161 sections, one more than a group holds; the last one must be dropped.
  for (int i = 1; i <= 161; ++i) file += "[Topic" + std::to_string(i) + "]\ntext1=x\n";
  file += std::string("[Binary\x01\xFF\x80]\ntext1=\xFF\xFE\x01 raw\n", 25);
  WriteTalk("MANY.ZIF", file);
  // The explicit length keeps the embedded zero byte and high bytes in the file instead of
  // stopping at the NUL.
  WriteTalk("BINARY.ZIF", std::string("[Bin\xC3]\ntext1=\xC3\xA9\xFF\x00tail\n[Ok]\ntext1=fine\n", 36));
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("General", "Talks\\Many.zif"));
  CTalkGroup* group = talks->FindGroup("General");
  EXPECT_EQ(group->m_nTopicCount, kTalkMaxTopics);
  EXPECT_NE(group->FindTopic("Topic160"), nullptr);
  EXPECT_EQ(group->FindTopic("Topic161"), nullptr);
  ASSERT_TRUE(talks->LoadGroup("Worker", "Talks\\Binary.zif"));
  EXPECT_NE(talks->FindTopicInGroup("Worker", "Ok"), nullptr);
  // A missing file fails and adds no group, so the count stays at General and Worker.
  EXPECT_FALSE(talks->LoadGroup("Glober", "Talks\\Missing.zif"));
  EXPECT_EQ(talks->GetGroupCount(), 2);
  EXPECT_FALSE(talks->LoadGroup(nullptr, "Talks\\Many.zif"));
  EXPECT_FALSE(talks->LoadGroup("Glober", nullptr));
}

// LoadTalks(1, 1, 1) reads GENERAL, WORKER, GLOBER, LEVEL1, HOOD1 and PERSON1; topic lookup asks
// the Level group before General.
TEST_F(TalkMgrTest, LevelFileWinsAndUsedUpTopicsFallThroughToTheNextGroup) {
  WriteLevelFiles();
  OpenArchive();
  ASSERT_TRUE(talks->LoadTalks(1, 1, 1));
  EXPECT_EQ(talks->GetGroupCount(), 6);
  EXPECT_STREQ(talks->FindTopic("Shared")->m_lines[0].GetText(), "from level");
  for (const char* topic : {"GeneralOnly", "Worker_Hint", "Glober_Hello", "HoodTopic", "PersonTopic"})
    EXPECT_NE(talks->FindTopic(topic), nullptr) << topic;
  EXPECT_EQ(talks->FindTopic("Nobody"), nullptr);
  EXPECT_STREQ(talks->GetNextLineOfTopic("Shared")->GetText(), "from level");
  // Once Level's single "Shared" line is used up, the next call falls through to General's
  // "Shared", and after that returns null.
  EXPECT_STREQ(talks->GetNextLineOfTopic("Shared")->GetText(), "from general");
  EXPECT_EQ(talks->GetNextLineOfTopic("Shared"), nullptr);
  // The Hood group has no "Shared" topic, so asking only that group gives null.
  EXPECT_EQ(talks->GetNextLineInGroup("Hood", "Shared"), nullptr);
}

TEST_F(TalkMgrTest, LinesComeInOrderThenStopOrLoop) {
  WriteTalk("ORDER.ZIF",
            "[Plain]\ntext1=1\ntext2=2\ntext3=3\n[Looping]\ntext1=1\ntext2=2\ntext3=3\nLoop=true\n");
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("General", "Talks\\Order.zif"));
  EXPECT_EQ(Drain(talks->FindTopic("Plain"), 5), (std::vector<std::string>{"1", "2", "3", "<none>", "<none>"}));
  EXPECT_EQ(Drain(talks->FindTopic("Looping"), 5), (std::vector<std::string>{"1", "2", "3", "1", "2"}));
  EXPECT_STREQ(talks->FindTopic("Plain")->GetFirstLine()->GetText(), "1");
}

TEST_F(TalkMgrTest, AMissingHoodFileKeepsTheGroupsBeforeItAndAnEleventhGroupIsRefused) {
  WriteLevelFiles(false);
  OpenArchive();
  // Without HOOD1 the load fails, yet the four groups read before the hood stay, and the person
  // file is never reached.
  EXPECT_FALSE(talks->LoadTalks(1, 1, 1));
  EXPECT_EQ(talks->GetGroupCount(), 4);
  EXPECT_NE(talks->FindGroup("Level"), nullptr);
  EXPECT_EQ(talks->FindGroup("Hood"), nullptr);
  EXPECT_EQ(talks->FindTopic("PersonTopic"), nullptr);
  // Group names need not be unique: "Extra" is added again and again until the group limit is
  // reached.
  for (int i = 4; i < kTalkMaxGroups; ++i) ASSERT_TRUE(talks->LoadGroup("Extra", "Talks\\General.zif"));
  EXPECT_FALSE(talks->LoadGroup("Eleventh", "Talks\\General.zif"));
  EXPECT_EQ(talks->GetGroupCount(), kTalkMaxGroups);
  // Loading again starts from an empty manager.
  WriteTalk("HOODS/HOOD1.ZIF", "[HoodTopic]\ntext1=hood line\n");
  ReopenArchive();
  // With the hood file present, LoadTalks empties the manager first, so the count is 6 again, not
  // 6 plus the ten already there.
  EXPECT_TRUE(talks->LoadTalks(1, 1, 1));
  EXPECT_EQ(talks->GetGroupCount(), 6);
}

TEST_F(TalkMgrTest, ShuffleIsRepeatableAndLeavesTheGameSequenceAlone) {
  std::string file = "[Many]\nRandomize=true\n";
  for (int i = 1; i <= 12; ++i) file += "text" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  file += "[Single]\ntext1=only\nRandomize=true\n";
  WriteTalk("SHUFFLE.ZIF", file);
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("General", "Talks\\Shuffle.zif"));
  CTalkTopic* many = talks->FindTopic("Many");
  // A Randomize topic stores a four-digit seed drawn at load.
  EXPECT_GE(many->m_nRandomSeed, 1000);
  EXPECT_LE(many->m_nRandomSeed, 9999);
  EXPECT_EQ(Lines(talks->FindTopic("Single")), std::vector<std::string>{"only"});

  std::vector<std::string> fileOrder;
  CTalkTopic fresh, fresh2;
  for (int i = 1; i <= 12; ++i) {
    fileOrder.push_back(std::to_string(i));
    fresh.AddLine(fileOrder.back().c_str(), 0);
    fresh2.AddLine(fileOrder.back().c_str(), 0);
  }
  // The generator is reseeded to 77 before both draws, so equal results show that Shuffle left the
  // shared WinRand sequence untouched.
  WinSrand(77);
  const std::vector<int> before = {WinRand(), WinRand(), WinRand()};
  WinSrand(77);
  fresh.Shuffle(4321);
  const std::vector<int> after = {WinRand(), WinRand(), WinRand()};
  EXPECT_EQ(before, after);
  // The same seed on the same twelve lines must give the same order, and sorting must get back the
  // file order, so a shuffle only reorders lines.
  fresh2.Shuffle(4321);
  EXPECT_EQ(Lines(&fresh), Lines(&fresh2));
  EXPECT_NE(Lines(&fresh), fileOrder);
  std::vector<std::string> sorted = Lines(&fresh);
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  EXPECT_EQ(sorted, fileOrder);
}

TEST_F(TalkMgrTest, ASavedGameGoesOnWithTheSameShuffledOrderAndNextLine) {
  std::string file = "[Many]\nRandomize=true\n";
  for (int i = 1; i <= 10; ++i) file += "text" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  file += "[Plain]\ntext1=a\ntext2=b\ntext3=c\n";
  WriteTalk("LEVELS/LEVEL1.ZIF", file);
  OpenArchive();
  WinSrand(5);
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Levels\\Level1.zif"));
  const std::vector<std::string> order = Lines(talks->FindTopic("Many"));
  talks->FindTopic("Many")->GetNextLine();
  talks->FindTopic("Many")->GetNextLine();
  talks->FindTopic("Plain")->GetNextLine();
  // Many has handed out two lines and Plain one when the record is taken.
  const std::vector<uint8_t> record = SaveRecord();
  // 4 bytes of group count, 68 for the one group (a 64-byte name and a 4-byte topic count), then
  // one topic record for each of the two topics.
  EXPECT_EQ(record.size(), 4u + 68u + 2u * kTalkTopicRecordSize);

  // The files are read again (with a different draw of seeds), then the record.
  WinSrand(999);
  talks->Term();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Levels\\Level1.zif"));
  ASSERT_TRUE(LoadRecord(record));
  EXPECT_EQ(Lines(talks->FindTopic("Many")), order);
  // Two lines were used before saving, so the next is the third in the saved order.
  EXPECT_STREQ(talks->FindTopic("Many")->GetNextLine()->GetText(), order[2].c_str());
  EXPECT_STREQ(talks->FindTopic("Plain")->GetNextLine()->GetText(), "b");
}

TEST_F(TalkMgrTest, ASaveOfOtherFilesStillLoadsAndIsCutToWhatTheFilesHold) {
  WriteTalk("LEVELS/LEVEL1.ZIF", "[A]\ntext1=1\ntext2=2\ntext3=3\n[B]\ntext1=x\n");
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Levels\\Level1.zif"));
  // The same file is loaded under two group names, so the record holds groups "Level" and
  // "General", each with topics A and B.
  ASSERT_TRUE(talks->LoadGroup("General", "Talks\\Levels\\Level1.zif"));
  for (int i = 0; i < 3; ++i) talks->FindTopicInGroup("Level", "A")->GetNextLine();
  const std::vector<uint8_t> record = SaveRecord();

  // Now the file holds fewer lines and topics, and the second group has another name.
  WriteTalk("LEVELS/LEVEL1.ZIF", "[A]\ntext1=1\n");
  ReopenArchive();
  talks->Term();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Levels\\Level1.zif"));
  ASSERT_TRUE(talks->LoadGroup("Other", "Talks\\Levels\\Level1.zif"));
  // Sets a known start, so a change to Other's topic A would show.
  talks->FindTopicInGroup("Other", "A")->m_nNextLine = 0;
  ASSERT_TRUE(LoadRecord(record));
  CTalkTopic* a = talks->FindTopicInGroup("Level", "A");
  // The file now has one line for A, so the saved next position of 3 is cut to 1 instead of
  // failing the load, and the missing B is passed over.
  EXPECT_EQ(a->m_nLineCount, 1);
  EXPECT_EQ(a->m_nNextLine, 1);
  // The record has no group named Other, so groups are matched by name and Other is left alone.
  EXPECT_EQ(talks->FindTopicInGroup("Other", "A")->m_nNextLine, 0);
}

// A talk record as ints, with the group name as a 64-byte text.
struct RecordWriter {
  std::vector<uint8_t> bytes;
  void Int(int32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
  }
  void Name(const char* name, bool terminated = true) {
    // A terminated name is zero-padded to kTalkNameSize with at most kTalkNameSize - 1 characters;
    // an unterminated one fills every byte with non-zero characters.
    std::vector<uint8_t> text(kTalkNameSize, terminated ? 0 : 'n');
    std::memcpy(text.data(), name, std::min<size_t>(std::strlen(name), terminated ? kTalkNameSize - 1 : kTalkNameSize));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  // Writes the six ints of one topic in this order: line count, next line, loop, seed, bubble size
  // and font colour.
  void Topic(int32_t lines, int32_t next, int32_t loop = 0, int32_t seed = 0, int32_t bubble = 0, int32_t colour = 0) {
    for (int32_t v : {lines, next, loop, seed, bubble, colour}) Int(v);
  }
};

TEST_F(TalkMgrTest, BadTalkRecordsFailWithoutReadingPastTheBufferOrChangingTopics) {
  WriteTalk("LEVELS/LEVEL1.ZIF", "[A]\ntext1=1\ntext2=2\n");
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Levels\\Level1.zif"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto record = [](auto fill) {
    RecordWriter w;
    fill(w);
    return w.bytes;
  };
  cases.push_back({"huge group count", record([](RecordWriter& w) { w.Int(0x7FFFFFFF); })});
  cases.push_back({"negative group count", record([](RecordWriter& w) { w.Int(-1); })});
  cases.push_back({"eleven groups", record([](RecordWriter& w) { w.Int(11); })});
  cases.push_back({"huge topic count", record([](RecordWriter& w) {
                     w.Int(1);
                     w.Name("Level");
                     w.Int(161);
                   })});
  cases.push_back({"negative topic count", record([](RecordWriter& w) {
                     w.Int(1);
                     w.Name("Level");
                     w.Int(-5);
                   })});
  cases.push_back({"unterminated name", record([](RecordWriter& w) {
                     w.Int(1);
                     w.Name("Level", false);
                     w.Int(0);
                   })});
  // A line count of 21 or -1, a next line of 21 or -1, bubble size 4 and font colour 2 must each
  // fail, unlike the in-range next line that the earlier test only cut down.
  for (auto bad : {std::vector<int32_t>{21, 0}, {-1, 0}, {2, 21}, {2, -1}, {2, 0, 0, 0, 4, 0}, {2, 0, 0, 0, 0, 2}}) {
    cases.push_back({"bad topic values", record([&](RecordWriter& w) {
                       w.Int(1);
                       w.Name("Level");
                       w.Int(1);
                       // Missing fields are padded with zeros to the six a topic needs.
                       bad.resize(6, 0);
                       w.Topic(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]);
                     })});
  }
  std::vector<uint8_t> good = record([](RecordWriter& w) {
    w.Int(1);
    w.Name("Level");
    w.Int(1);
    w.Topic(2, 2);
  });
  // Cuts every 3 bytes from empty up to one byte short of the whole, so cuts land inside ints and
  // inside the name.
  for (size_t cut = 0; cut < good.size(); cut += 3)
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
  // A good first topic followed by a bad second one changes nothing.
  cases.push_back({"bad after good", record([](RecordWriter& w) {
                     w.Int(1);
                     w.Name("Level");
                     w.Int(2);
                     w.Topic(2, 2);
                     w.Topic(2, 99);
                   })});
  // Every case must fail and leave A's next line at 0, so Load checks the whole record before it
  // changes any topic.
  for (const Case& c : cases) {
    // An exact-size heap copy, so a read past the end is caught.
    std::vector<uint8_t> copy(c.bytes);
    EXPECT_FALSE(LoadRecord(copy)) << c.what;
    EXPECT_EQ(talks->FindTopic("A")->m_nNextLine, 0) << c.what;
  }
  // The same layout, complete and valid, loads and sets A's next line to 2.
  EXPECT_TRUE(LoadRecord(good));
  EXPECT_EQ(talks->FindTopic("A")->m_nNextLine, 2);
}

TEST_F(TalkMgrTest, ShowTimeFollowsTheLengthInCharacters) {
  struct Row {
    std::string text;
    int32_t ms;
  } rows[] = {
      {"", 0},
      {std::string(31, 'a'), 4500},
      {std::string(32, 'a'), 4500},
      {std::string(80, 'a'), 8250},
      {std::string(128, 'a'), 12000},
      {std::string(400, 'a'), 12000},
      {Repeat("\xC3\xA9", 40), 5125},
  };
  // The rows fit 2000 ms plus 78.125 ms per character, held between 4500 and 12000, with 0 for
  // empty text; 80 characters give 2000 + 6250 = 8250, and 40 two-byte characters give 5125, so
  // characters are counted rather than bytes.
  for (const Row& r : rows) EXPECT_EQ(GetTalkLineShowTime(r.text.c_str()), r.ms) << r.text.size();
  EXPECT_EQ(GetTalkLineShowTime(nullptr), 0);
}

// A line's font adjustment lies within +-32768 (1/64 pixel, the text engine's largest size): outside, a
// file's takes 0 and a saved one fails the record.
TEST_F(TalkMgrTest, FontAdjustmentsOutsideTheirRangeTakeZeroOrFailTheRecord) {
  std::string file = "[Adj]\n";
  const int64_t kValues[] = {-32769, 32769, INT32_MIN, INT32_MAX, -32768, 32768};
  for (int i = 0; i < 6; ++i)
    file += "text" + std::to_string(i + 1) + "=x\nFontAdj" + std::to_string(i + 1) + "=" + std::to_string(kValues[i]) + "\n";
  WriteTalk("ADJ.ZIF", file);
  OpenArchive();
  ASSERT_TRUE(talks->LoadGroup("Level", "Talks\\Adj.zif"));
  CTalkTopic* topic = talks->FindGroup("Level")->FindTopic("Adj");
  ASSERT_NE(topic, nullptr);
  ASSERT_EQ(topic->m_nLineCount, 6);
  // The first four values are out of range and read as 0; -32768 and 32768 are kept as written.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(topic->m_lines[i].GetFontAdj(), i < 4 ? 0 : kValues[i]) << kValues[i];

  CTalkLine line;
  ASSERT_TRUE(line.Init("hello", 7));
  std::vector<uint8_t> buffer(kTalkLineRecordSize);
  CSnapshotCursor write = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  ASSERT_TRUE(line.Save(write));
  for (int32_t probe : {-32769, 32769, INT32_MIN, INT32_MAX}) {
    std::vector<uint8_t> bad = buffer;
    // The offset shows the font adjustment stored right after the text buffer; each out-of-range
    // value there must fail the load.
    std::memcpy(bad.data() + kTalkLineBufferSize, &probe, 4);
    CTalkLine back;
    CSnapshotCursor read = CSnapshotCursor::ForRead(bad.data(), bad.size());
    EXPECT_FALSE(back.Load(read)) << probe;
  }
}

TEST_F(TalkMgrTest, LineRecordIs518BytesAndRefusesAnUnterminatedText) {
  CTalkLine line;
  ASSERT_TRUE(line.Init("hello", 7));
  EXPECT_FALSE(line.Init(nullptr, 1));
  std::vector<uint8_t> buffer(kTalkLineRecordSize);
  CSnapshotCursor write = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  ASSERT_TRUE(line.Save(write));
  // 518 bytes for one line record.
  EXPECT_EQ(write.Position(), 518u);
  CTalkLine back;
  CSnapshotCursor read = CSnapshotCursor::ForRead(buffer.data(), buffer.size());
  ASSERT_TRUE(back.Load(read));
  EXPECT_STREQ(back.GetText(), "hello");
  EXPECT_EQ(back.GetFontAdj(), 7);
  // Filling the whole text buffer leaves no terminator, so Load refuses it and leaves the earlier
  // text in place.
  std::memset(buffer.data(), 'x', kTalkLineBufferSize);
  CSnapshotCursor bad = CSnapshotCursor::ForRead(buffer.data(), buffer.size());
  EXPECT_FALSE(back.Load(bad));
  EXPECT_STREQ(back.GetText(), "hello");
}

}  // namespace
