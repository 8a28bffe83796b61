/*
 * Builds talk topics from info blocks and hands out their lines in turn; each line holds UTF-8
 * text and a font adjustment. Parse reads numbered text and font-adjust keys until the first
 * missing text or the line cap. It then reads the mood, bubble, color, loop and chain keywords,
 * and can shuffle the lines under a random seed. Shuffle and Unshuffle rebuild the same order from
 * that seed, so a shuffle can be undone. GetNextLine advances an index that wraps when the topic
 * loops.
 */
#include "game/play/TalkTopic.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/RandomPicker.h"
#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFormat.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"

namespace {

// The numbers a talk file or a saved line may hold. A file's font adjustment outside its row is taken as 0
// (the sizes they adjust, and their sums, stay within what the text engine draws); a saved one fails the
// load.
constexpr CValueRange kTalkRanges[] = {
    {"FontAdj", -kTextMaxSize26, kTextMaxSize26},
};

// UTF-8 continuation bytes start with the bits 10; counting only the other bytes counts
// characters, and a cut is never left on a continuation byte.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A keyword value compared without regard to case or surrounding blanks.
bool KeywordIs(const char* value, const char* keyword) { return CompareTrimmed(value, keyword, true) == 0; }

// A missing or unknown keyword falls back to the normal mood, just as BubbleSizeOf falls back to
// small.
int32_t MoodOf(const char* value) {
  if (KeywordIs(value, "looking")) return kTalkMoodLooking;
  if (KeywordIs(value, "happy")) return kTalkMoodHappy;
  if (KeywordIs(value, "concerned")) return kTalkMoodConcerned;
  return kTalkMoodNormal;
}

int32_t BubbleSizeOf(const char* value) {
  if (KeywordIs(value, "large")) return kTalkBubbleLarge;
  if (KeywordIs(value, "worker")) return kTalkBubbleWorker;
  if (KeywordIs(value, "glober")) return kTalkBubbleGlober;
  return kTalkBubbleSmall;
}

// The order a seed gives: position i takes the line at order[i].
void ShuffleOrder(int32_t seed, int count, int* order) {
  // The global generator's state is saved and restored around the seeded draws, so rebuilding an
  // order leaves every other random sequence unchanged.
  const unsigned int saved = WinRandGetState();
  WinSrand(static_cast<unsigned int>(seed));
  auto picker = std::make_unique<CRandomPicker>();
  picker->Init(0, count - 1);
  for (int i = 0; i < count; ++i) order[i] = picker->Next(0, false);
  WinRandRestoreState(saved);
}

}  // namespace

void CopyTalkText(char* out, int size, const char* text) {
  if (!out || size < 1) return;
  if (!text) {
    out[0] = '\0';
    return;
  }
  size_t n = strnlen(text, static_cast<size_t>(size));
  // Example: with size 5 and a text of two single-byte characters followed by a three-byte one, n
  // starts at 4, steps back over two continuation bytes, and copies only the first two bytes.
  if (n > static_cast<size_t>(size - 1)) {
    n = static_cast<size_t>(size - 1);
    // Back off to the start of the character the cut falls into.
    while (n > 0 && IsContinuationByte(text[n])) --n;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

int32_t GetTalkLineShowTime(const char* text) {
  if (!text || !text[0]) return 0;
  int chars = 0;
  for (const char* p = text; *p; ++p)
    if (!IsContinuationByte(*p)) ++chars;
  // Counts characters, not bytes: under 32 characters shows for 4500 ms, 128 or more for 12000 ms,
  // and InterpolateInt scales the counts between them across that span.
  if (chars < 32) return 4500;
  if (chars >= 128) return 12000;
  return InterpolateInt(32, 128, 4500, 12000, chars);
}

// ---- CTalkLine ----

bool CTalkLine::Init(const char* text, int32_t fontAdj) {
  if (!text) return false;
  // The font adjustment is stored unchecked here; Parse replaces out-of-range values with 0 before
  // calling, and Load checks its own.
  CopyTalkText(m_szText, kTalkMaxLineBytes + 1, text);
  m_nFontAdj = fontAdj;
  return true;
}

void CTalkLine::Set(const CTalkLine& other) {
  // A self-copy would hand memcpy overlapping regions.
  if (&other == this) return;
  std::memcpy(m_szText, other.m_szText, sizeof(m_szText));
  m_nFontAdj = other.m_nFontAdj;
}

bool CTalkLine::Save(CSnapshotCursor& cursor) const {
  cursor.PutText(m_szText, sizeof(m_szText));
  return cursor.PutInt(m_nFontAdj);
}

bool CTalkLine::Load(CSnapshotCursor& cursor) {
  char text[kTalkLineBufferSize];
  int32_t fontAdj = 0;
  if (!cursor.GetBytes(text, sizeof(text)) || !cursor.GetIntIn(&fontAdj, RangeOf(kTalkRanges, "FontAdj"))) return false;
  // Requires a terminator within the line's first kTalkMaxLineBytes + 1 bytes; otherwise the
  // cursor is failed and the line is kept as it was.
  if (!std::memchr(text, 0, kTalkMaxLineBytes + 1)) {
    cursor.Fail();
    return false;
  }
  std::memcpy(m_szText, text, sizeof(m_szText));
  m_nFontAdj = fontAdj;
  return true;
}

void CTalkLine::Reset() {
  m_szText[0] = '\0';
  m_nFontAdj = 0;
}

// ---- CTalkTopic ----

bool CTalkTopic::Parse(const CZekInfo& info, const CZekInfoType* type) {
  Reset();
  const CZekInfoBlock* block = type ? type->GetFirstBlock() : nullptr;
  if (!block) return false;
  CopyTalkText(m_szName, kTalkNameSize, type->GetName());
  char key[32];
  // Lines are numbered from 1; the first missing textN ends the list, so lines after a gap are
  // never read.
  for (int number = 1; number <= kTalkMaxLines; ++number) {
    std::snprintf(key, sizeof(key), "FontAdj%i", number);
    int32_t fontAdj = block->GetInt(key, 0);
    if (!RangeOf(kTalkRanges, "FontAdj").Holds(fontAdj)) fontAdj = 0;
    std::snprintf(key, sizeof(key), "text%i", number);
    if (!AddLine(block->GetString(key, nullptr), fontAdj)) break;
  }
  // A topic without a single line is cleared and rejected.
  if (m_nLineCount == 0) {
    Reset();
    return false;
  }
  m_nMood = MoodOf(block->GetString("Mood", "normal"));
  m_nBubbleSize = BubbleSizeOf(block->GetString("BubbleSize", "default"));
  m_nFontColor = KeywordIs(block->GetString("FontColor", "normal"), "red") ? kTalkFontColorRed : kTalkFontColorNormal;
  m_bLoop = block->GetBool("Loop", false) ? 1 : 0;
  m_bChain = block->GetBool("Chain", false) ? 1 : 0;
  if (block->GetBool("Randomize", false)) {
    // The seed is kept so that Unshuffle can rebuild the same order; 0, the reset value, marks a
    // topic that was not shuffled.
    m_nRandomSeed = RandomRange(1000, 9999);
    Shuffle(m_nRandomSeed);
  }
  return true;
}

bool CTalkTopic::AddLine(const char* text, int32_t fontAdj) {
  if (!text || m_nLineCount >= kTalkMaxLines) return false;
  if (!m_lines[m_nLineCount].Init(text, fontAdj)) return false;
  ++m_nLineCount;
  return true;
}

const CTalkLine* CTalkTopic::GetNextLine() {
  if (m_nNextLine < 0 || m_nNextLine >= m_nLineCount) return nullptr;
  const CTalkLine* line = &m_lines[m_nNextLine++];
  if (m_bLoop && m_nNextLine >= m_nLineCount) m_nNextLine = 0;
  return line;
}

void CTalkTopic::Shuffle(int32_t seed) {
  const int count = m_nLineCount;
  if (count < 2) return;
  int order[kTalkMaxLines];
  ShuffleOrder(seed, count, order);
  // The lines are copied out first because rewriting them in place would overwrite sources that
  // are still to be read.
  auto copy = std::make_unique<CTalkLine[]>(kTalkMaxLines);
  for (int i = 0; i < count; ++i) copy[i].Set(m_lines[i]);
  for (int i = 0; i < count; ++i) m_lines[i].Set(copy[order[i]]);
}

void CTalkTopic::Unshuffle() {
  const int count = m_nLineCount;
  if (m_nRandomSeed <= 0 || count < 2) return;
  int order[kTalkMaxLines];
  ShuffleOrder(m_nRandomSeed, count, order);
  auto copy = std::make_unique<CTalkLine[]>(kTalkMaxLines);
  for (int i = 0; i < count; ++i) copy[i].Set(m_lines[i]);
  // Undoes Shuffle: copy[i] goes back to position order[i], which needs the same line count the
  // seed was used with.
  for (int i = 0; i < count; ++i) m_lines[order[i]].Set(copy[i]);
}

bool CTalkTopic::Save(CSnapshotCursor& cursor) const {
  // Writes six four-byte values in this order; a reader must take them in the same order.
  cursor.PutInt(m_nLineCount);
  cursor.PutInt(m_nNextLine);
  cursor.PutBool(m_bLoop != 0);
  cursor.PutInt(m_nRandomSeed);
  cursor.PutInt(m_nBubbleSize);
  return cursor.PutInt(m_nFontColor);
}

void CTalkTopic::Term() {
  for (CTalkLine& line : m_lines) line.Term();
  Reset();
}

void CTalkTopic::Reset() {
  m_szName[0] = '\0';
  for (CTalkLine& line : m_lines) line.Reset();
  m_nLineCount = 0;
  m_nNextLine = 0;
  m_bLoop = 0;
  m_bChain = 0;
  m_nMood = kTalkMoodNormal;
  m_nRandomSeed = 0;
  m_nBubbleSize = kTalkBubbleSmall;
  m_nFontColor = kTalkFontColorRed;
}

