// The talks' records: a line (its text and font adjustment) and a topic (up to 20 lines with its mood,
// bubble, font colour and the Loop, Chain and Randomize keys), as the talk manager loads them
// (game/playui/TalkMgr.h). They lie with the play simulation because its people keep the line they say
// and the topic they say it from in their saved speech.
//
// What callers may rely on:
// - Texts are UTF-8. A line keeps at most 511 bytes and a name 63, always cut on a character boundary, so a
//   cut never leaves half a character for the text engine to refuse.
// - A topic shuffled with a seed leaves the game's random sequence where it found it, and the same seed on
//   the same lines always gives the same order.
#pragma once

#include <cstdint>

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
