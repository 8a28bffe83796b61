// The talks: everything the characters say, loaded from the level's talk files into one global talk
// manager of fixed size (10 groups of 160 topics of 20 lines; nothing is allocated per topic). Its group
// table is made on first use, so a process that never talks does not clear its 16 MB at start.
//
// A talk file is an info file whose block types are topics: "text1".."text20" are the lines (with
// "FontAdj%i" beside them), "Mood", "BubbleSize" and "FontColor" are keywords, "Loop", "Chain" and
// "Randomize" booleans; key names and keyword values compare without regard to case.
//
// What callers may rely on:
// - Texts are UTF-8. A line keeps at most 511 bytes and a name 63, always cut on a character boundary, so a
//   cut never leaves half a character for the text engine to refuse.
// - A Randomize topic is shuffled with a seed of its own (1000..9999, drawn from the game's generator when
//   the file is read); the shuffle itself leaves the game's random sequence where it found it, and the same
//   seed on the same file always gives the same order.
// - FindTopic and GetNextLineOfTopic search the groups "Level", "Person", "Hood", "Worker", "Glober",
//   "General" in that order, so a level's own file overrides the general ones.
// - Save and Load go through the bounded snapshot cursor and answer its Ok(). Load refuses (fails the
//   cursor) more than 10 groups, 160 topics or 20 lines, a next-line index outside 0..20, a bubble size
//   outside 0..3, a font colour outside 0..1 and a group name without its terminator. Records for groups
//   or topics the files no longer hold, and a group record whose name differs from the group at its
//   place, are read and ignored; line counts and indexes beyond the loaded lines are cut to them.
#pragma once

#include <cstdint>
#include <memory>

class CSnapshotCursor;
class CZekInfo;
class CZekInfoType;

constexpr int kTalkLineBufferSize = 514;
constexpr int kTalkMaxLineBytes = 511;
constexpr int kTalkNameSize = 64;
constexpr int kTalkMaxNameBytes = 63;
constexpr int kTalkMaxLines = 20;
constexpr int kTalkMaxTopics = 160;
constexpr int kTalkMaxGroups = 10;
// Bytes of one saved line (the text buffer, then the font adjustment) and of one saved topic.
constexpr int kTalkLineRecordSize = kTalkLineBufferSize + 4;
constexpr int kTalkTopicRecordSize = 24;

// Moods, bubble sizes and font colours of a topic.
enum : int32_t {
  kTalkMoodNormal = 0,
  kTalkMoodLooking = 1,
  kTalkMoodHappy = 2,
  kTalkMoodConcerned = 3,
};
enum : int32_t {
  kTalkBubbleSmall = 0,
  kTalkBubbleLarge = 1,
  kTalkBubbleWorker = 2,
  kTalkBubbleGlober = 3,
};
enum : int32_t {
  kTalkFontColorNormal = 0,
  kTalkFontColorRed = 1,
};

// Copies text into out (size bytes) cut to at most size - 1 bytes on a UTF-8 character boundary; an empty
// text for a null one.
void CopyTalkText(char* out, int size, const char* text);
// How long a line stays on screen, by its length in characters (code points): 4500 ms below 32, 12000 from
// 128 on, linear between; 0 for a missing or empty text.
int32_t GetTalkLineShowTime(const char* text);

class CTalkLine {
public:
  // False (nothing changed) for a missing text.
  bool Init(const char* text, int32_t fontAdj);
  void Set(const CTalkLine& other);
  bool Save(CSnapshotCursor& cursor) const;
  // Refuses a text that is not terminated within its 511 bytes.
  bool Load(CSnapshotCursor& cursor);
  void Term() { Reset(); }
  void Reset();

  const char* GetText() const { return m_szText; }
  int32_t GetFontAdj() const { return m_nFontAdj; }

  char m_szText[kTalkLineBufferSize] = {};
  int32_t m_nFontAdj = 0;
};

class CTalkTopic {
public:
  CTalkTopic() { Reset(); }

  // The topic of one block type of a talk file, by the keys of the type's first block; false (topic
  // reset) when no line was read.
  bool Parse(const CZekInfo& info, const CZekInfoType* type);
  // False when the text is missing or 20 lines are held.
  bool AddLine(const char* text, int32_t fontAdj);
  // The line at the next line index, which then advances (back to 0 past the last line with Loop); none
  // once a topic without Loop is used up.
  const CTalkLine* GetNextLine();
  const CTalkLine* GetFirstLine() const { return m_nLineCount > 0 ? &m_lines[0] : nullptr; }
  const CTalkLine* GetLine(int index) const {
    return index >= 0 && index < m_nLineCount ? &m_lines[index] : nullptr;
  }
  // Reorders the lines by the seed: the generator seeded with it drives a non-repeating picker over the
  // lines; nothing for fewer than two lines. The game's generator is left as it was.
  void Shuffle(int32_t seed);
  bool Save(CSnapshotCursor& cursor) const;
  void Term();
  void Reset();

  char m_szName[kTalkNameSize];
  CTalkLine m_lines[kTalkMaxLines];
  int32_t m_nLineCount;
  int32_t m_nNextLine;
  uint8_t m_bLoop;
  uint8_t m_bChain;
  int32_t m_nMood;
  int32_t m_nRandomSeed;
  int32_t m_nBubbleSize;
  int32_t m_nFontColor;

private:
  friend class CTalkGroup;
  // Puts the lines of a topic shuffled with its current seed back in file order.
  void Unshuffle();
};

class CTalkGroup {
public:
  CTalkGroup() { Reset(); }

  // Clears the group, takes the name and adds every block type of the file as a topic; false only for a
  // missing argument or a file that cannot be read (the group is then left cleared).
  bool LoadFile(const char* groupName, const char* fileName);
  // The same from an info object already read.
  bool LoadInfo(const char* groupName, const CZekInfo& info);
  // False when 160 topics are held or the topic is dropped.
  bool AddTopic(const CZekInfo& info, const CZekInfoType* type);
  // The first topic of that name (compared without regard to case).
  CTalkTopic* FindTopic(const char* topicName);
  CTalkTopic* GetTopic(int index) { return index >= 0 && index < m_nTopicCount ? &m_topics[index] : nullptr; }
  bool Save(CSnapshotCursor& cursor) const;
  // Reads one group record; applied only when apply is set and the name matches this group's.
  bool Load(CSnapshotCursor& cursor, bool apply);
  void Term();
  void Reset();

  char m_szName[kTalkNameSize];
  CTalkTopic m_topics[kTalkMaxTopics];
  int32_t m_nTopicCount;
};

class CTalkMgr {
public:
  CTalkMgr() = default;

  // Terminates the manager, then loads "General", "Worker", "Glober", "Level" (the level's file), "Hood"
  // and "Person" in that order; stops with false at the first group that fails, keeping those before it.
  bool LoadTalks(int level, int hood, int person);
  // False for a missing name, when 10 groups are loaded or when the file cannot be loaded.
  bool LoadGroup(const char* groupName, const char* fileName);
  // The same from an info object already read.
  bool AddGroup(const char* groupName, const CZekInfo& info);
  CTalkGroup* FindGroup(const char* groupName);
  CTalkGroup* GetGroup(int index) { return index >= 0 && index < m_nGroupCount ? &m_groups[index] : nullptr; }
  int GetGroupCount() const { return m_nGroupCount; }
  CTalkTopic* FindTopicInGroup(const char* groupName, const char* topicName);
  const CTalkLine* GetNextLineInGroup(const char* groupName, const char* topicName);
  CTalkTopic* FindTopic(const char* topicName);
  // Whether any group holds the topic, asked without counting a miss: for talks that run through
  // numbered topics until the first number the talks lack.
  bool HasTopic(const char* topicName);
  // The next line of the first group's topic that still gives one, in the search order.
  const CTalkLine* GetNextLineOfTopic(const char* topicName);
  // The talk record of the saved game: group count; per group its name (64) and topic count; per topic
  // line count, next line index, Loop, seed, bubble size and font colour. Load reads it over the talks
  // loaded from the files and shuffles the Randomize topics again by their saved seeds.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);
  void Term();
  void Reset();

private:
  bool ReadRecord(CSnapshotCursor& cursor, bool apply);
  // The group table, made (every group reset) when first asked for.
  CTalkGroup* Groups();

  std::unique_ptr<CTalkGroup[]> m_groups;
  int32_t m_nGroupCount = 0;
};

extern CTalkMgr g_TalkMgr;
