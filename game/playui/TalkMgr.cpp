/*
 * Loads talk files into groups of topics of lines, hands out each topic's lines one by one, and
 * saves or restores the per-topic reading state in the saved game. LoadTalks fills up to ten group
 * slots, and each group parses every block type of its file as a topic through CTalkTopic::Parse.
 * Lookups by topic name walk the groups in the fixed search order and stop at the first group
 * holding the name. Save writes only counters, flags and seeds; Load expects the same files to
 * have been loaded again first, and restores the shuffled line order from each topic's saved seed.
 */
#include "game/playui/TalkMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/RandomPicker.h"
#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"
#include "engine/core/ZekMissHook.h"

CTalkMgr g_TalkMgr;

namespace {

// The numbers a talk file or a saved talk may hold. A file's font adjustment outside its row is taken as
// 0 (the sizes they adjust, and their sums, stay within what the text engine draws); a saved one fails the
// load. A shuffled topic's seed is 1000..9999, 0 when it was not shuffled.
constexpr CValueRange kTalkRanges[] = {
    {"FontAdj", -kTextMaxSize26, kTextMaxSize26},
    {"RandomSeed", 0, 9999},
};

}  // namespace

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points,
// and a cut made just before a lead byte never splits a character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A keyword value compared without regard to case or surrounding blanks.
bool KeywordIs(const char* value, const char* keyword) { return CompareTrimmed(value, keyword, true) == 0; }

// A missing or unknown word gives the normal mood.
int32_t MoodOf(const char* value) {
  if (KeywordIs(value, "looking")) return kTalkMoodLooking;
  if (KeywordIs(value, "happy")) return kTalkMoodHappy;
  if (KeywordIs(value, "concerned")) return kTalkMoodConcerned;
  return kTalkMoodNormal;
}

// Any other word, including the "default" that Parse passes when the key is absent, gives the
// small bubble.
int32_t BubbleSizeOf(const char* value) {
  if (KeywordIs(value, "large")) return kTalkBubbleLarge;
  if (KeywordIs(value, "worker")) return kTalkBubbleWorker;
  if (KeywordIs(value, "glober")) return kTalkBubbleGlober;
  return kTalkBubbleSmall;
}

// The order in which a topic is looked for: a level's own file first, the general one last.
const char* const kSearchOrder[] = {"Level", "Person", "Hood", "Worker", "Glober", "General"};

// The order a seed gives: position i takes the line at order[i].
void ShuffleOrder(int32_t seed, int count, int* order) {
  // The generator's state is saved, the generator is reseeded for the shuffle and the state is
  // then restored, so the order depends only on the seed and the game's own sequence is not moved.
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
  // strnlen reads at most size bytes, so a long or unterminated text is not scanned further; n
  // equals size only when the text does not fit.
  size_t n = strnlen(text, static_cast<size_t>(size));
  // Example: size 4 and the text "ab" followed by the three bytes E2 82 AC. n is 4, so it is cut
  // to 3; text[3] is the continuation byte 82, so n falls to 2, where E2 is a lead byte. The
  // result is "ab".
  if (n > static_cast<size_t>(size - 1)) {
    n = static_cast<size_t>(size - 1);
    // Back off to the start of the character the cut falls into.
    while (n > 0 && IsContinuationByte(text[n])) --n;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

int32_t GetTalkLineShowTime(const char* text) {
  // A text of 31 code points gets 4500 ms, and one of 128 or more gets 12000 ms; lengths 32..127
  // go to the interpolation.
  if (!text || !text[0]) return 0;
  int chars = 0;
  for (const char* p = text; *p; ++p)
    if (!IsContinuationByte(*p)) ++chars;
  if (chars < 32) return 4500;
  if (chars >= 128) return 12000;
  return InterpolateInt(32, 128, 4500, 12000, chars);
}

// ---- CTalkLine ----

bool CTalkLine::Init(const char* text, int32_t fontAdj) {
  if (!text) return false;
  // The limit of kTalkMaxLineBytes + 1 keeps at most 511 bytes of text, however large the buffer
  // is.
  CopyTalkText(m_szText, kTalkMaxLineBytes + 1, text);
  m_nFontAdj = fontAdj;
  return true;
}

void CTalkLine::Set(const CTalkLine& other) {
  if (&other == this) return;
  // The whole buffer is copied, bytes past the terminator included, so the copy saves exactly the
  // same bytes.
  std::memcpy(m_szText, other.m_szText, sizeof(m_szText));
  m_nFontAdj = other.m_nFontAdj;
}

bool CTalkLine::Save(CSnapshotCursor& cursor) const {
  // The full buffer is written, not only the text, so every line record has the fixed size
  // kTalkLineRecordSize.
  cursor.PutText(m_szText, sizeof(m_szText));
  return cursor.PutInt(m_nFontAdj);
}

bool CTalkLine::Load(CSnapshotCursor& cursor) {
  char text[kTalkLineBufferSize];
  int32_t fontAdj = 0;
  // Both values are read into locals first, so a failed or unterminated record leaves the line
  // unchanged. The terminator must lie within the first 512 bytes.
  if (!cursor.GetBytes(text, sizeof(text)) || !cursor.GetIntIn(&fontAdj, RangeOf(kTalkRanges, "FontAdj"))) return false;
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
  // The topic is reset first, so a failed parse leaves it empty.
  Reset();
  const CZekInfoBlock* block = type ? type->GetFirstBlock() : nullptr;
  if (!block) return false;
  CopyTalkText(m_szName, kTalkNameSize, type->GetName());
  char key[32];
  // Lines are read from text1 upward until the first missing key. For example, a block with text1
  // and text3 but no text2 gives a topic of one line.
  for (int number = 1; number <= kTalkMaxLines; ++number) {
    std::snprintf(key, sizeof(key), "FontAdj%i", number);
    int32_t fontAdj = block->GetInt(key, 0);
    if (!RangeOf(kTalkRanges, "FontAdj").Holds(fontAdj)) fontAdj = 0;
    std::snprintf(key, sizeof(key), "text%i", number);
    if (!AddLine(block->GetString(key, nullptr), fontAdj)) break;
  }
  // A topic without lines is refused, so AddTopic does not count it and the next block type reuses
  // its slot.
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
    // The seed itself is drawn from the game's generator, so each Randomize topic read advances
    // that sequence once.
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
  // For a topic without Loop the index reaches the line count after the last line, so every later
  // call returns null.
  if (m_nNextLine < 0 || m_nNextLine >= m_nLineCount) return nullptr;
  const CTalkLine* line = &m_lines[m_nNextLine++];
  // Example with 3 lines: with Loop the calls give 0, 1, 2, 0, ...; without Loop they give 0, 1,
  // 2, then null.
  if (m_bLoop && m_nNextLine >= m_nLineCount) m_nNextLine = 0;
  return line;
}

void CTalkTopic::Shuffle(int32_t seed) {
  const int count = m_nLineCount;
  if (count < 2) return;
  int order[kTalkMaxLines];
  ShuffleOrder(seed, count, order);
  // The lines are copied out first because writing into m_lines while reading from it would
  // overwrite lines not yet moved.
  auto copy = std::make_unique<CTalkLine[]>(kTalkMaxLines);
  for (int i = 0; i < count; ++i) copy[i].Set(m_lines[i]);
  // Example: order {2,0,1} turns lines A,B,C into C,A,B.
  for (int i = 0; i < count; ++i) m_lines[i].Set(copy[order[i]]);
}

void CTalkTopic::Unshuffle() {
  const int count = m_nLineCount;
  // A seed of 0 marks a topic that was never shuffled, so its lines are already in file order.
  if (m_nRandomSeed <= 0 || count < 2) return;
  int order[kTalkMaxLines];
  ShuffleOrder(m_nRandomSeed, count, order);
  auto copy = std::make_unique<CTalkLine[]>(kTalkMaxLines);
  for (int i = 0; i < count; ++i) copy[i].Set(m_lines[i]);
  // This is the inverse placement: with order {2,0,1}, C,A,B goes back to A,B,C.
  for (int i = 0; i < count; ++i) m_lines[order[i]].Set(copy[i]);
}

bool CTalkTopic::Save(CSnapshotCursor& cursor) const {
  // Only the reading state is written. Texts, mood and Chain come from the files read again before
  // Load.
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

// ---- CTalkGroup ----

bool CTalkGroup::LoadFile(const char* groupName, const char* fileName) {
  // The group is reset before the arguments are checked, so every failure leaves it empty.
  Reset();
  if (!groupName || !fileName) return false;
  CZekInfo info;
  if (!LoadInfoFile(&info, fileName)) return false;
  return LoadInfo(groupName, info);
}

bool CTalkGroup::LoadInfo(const char* groupName, const CZekInfo& info) {
  Reset();
  if (!groupName) return false;
  CopyTalkText(m_szName, kTalkNameSize, groupName);
  // The result is true even when no topic parses. Types past 160 topics, and types without lines,
  // are skipped.
  for (const CZekInfoType* type = info.GetFirstType(); type; type = type->GetNext()) AddTopic(info, type);
  return true;
}

bool CTalkGroup::AddTopic(const CZekInfo& info, const CZekInfoType* type) {
  if (m_nTopicCount >= kTalkMaxTopics) return false;
  if (!m_topics[m_nTopicCount].Parse(info, type)) return false;
  ++m_nTopicCount;
  return true;
}

CTalkTopic* CTalkGroup::FindTopic(const char* topicName) {
  if (!topicName) return nullptr;
  for (int i = 0; i < m_nTopicCount; ++i)
    if (CompareNoCase(m_topics[i].m_szName, topicName) == 0) return &m_topics[i];
  return nullptr;
}

bool CTalkGroup::Save(CSnapshotCursor& cursor) const {
  // The name is written as the full 64-byte buffer, so Load can read a fixed number of bytes.
  cursor.PutText(m_szName, kTalkNameSize);
  cursor.PutInt(m_nTopicCount);
  for (int i = 0; i < m_nTopicCount; ++i) m_topics[i].Save(cursor);
  return cursor.Ok();
}

bool CTalkGroup::Load(CSnapshotCursor& cursor, bool apply) {
  char name[kTalkNameSize];
  int32_t topicCount = 0;
  if (!cursor.GetBytes(name, sizeof(name))) return false;
  if (!std::memchr(name, 0, sizeof(name))) {
    cursor.Fail();
    return false;
  }
  // The record holds no line texts, so a topic record takes a fixed number of values.
  if (!cursor.GetIntIn(&topicCount, 0, kTalkMaxTopics)) return false;
  // A group of another name at this place means the files changed since the save: its records are read
  // and ignored.
  apply = apply && std::strcmp(name, m_szName) == 0;
  for (int i = 0; i < topicCount; ++i) {
    int32_t lineCount = 0, nextLine = 0, seed = 0, bubbleSize = 0, fontColor = 0;
    bool loop = false;
    cursor.GetIntIn(&lineCount, 0, kTalkMaxLines);
    cursor.GetIntIn(&nextLine, 0, kTalkMaxLines);
    cursor.GetBool(&loop);
    cursor.GetIntIn(&seed, RangeOf(kTalkRanges, "RandomSeed"));
    cursor.GetIntIn(&bubbleSize, kTalkBubbleSmall, kTalkBubbleGlober);
    cursor.GetIntIn(&fontColor, kTalkFontColorNormal, kTalkFontColorRed);
    if (!cursor.Ok()) return false;
    // Records that are not applied are still read in full, which keeps the cursor in step for the
    // records after them.
    if (!apply || i >= m_nTopicCount) continue;
    CTalkTopic& topic = m_topics[i];
    // The files were read afresh and shuffled with new seeds: back to file order, then the saved seed's
    // order, so the saved game goes on with the lines it showed.
    topic.Unshuffle();
    // Example: saved next index 7 with a file that now has 5 lines gives index 5. GetNextLine then
    // returns null even with Loop, because it checks the range before wrapping.
    if (lineCount < topic.m_nLineCount) topic.m_nLineCount = lineCount;
    topic.m_nNextLine = nextLine < topic.m_nLineCount ? nextLine : topic.m_nLineCount;
    topic.m_bLoop = loop ? 1 : 0;
    topic.m_nRandomSeed = seed;
    topic.m_nBubbleSize = bubbleSize;
    topic.m_nFontColor = fontColor;
    // Applied after the count cut, so the shuffle covers only the lines kept.
    if (seed > 0) topic.Shuffle(seed);
  }
  return cursor.Ok();
}

void CTalkGroup::Term() {
  // Only loaded topics are terminated; Reset then clears all 160 slots.
  for (int i = 0; i < m_nTopicCount; ++i) m_topics[i].Term();
  Reset();
}

void CTalkGroup::Reset() {
  m_szName[0] = '\0';
  for (CTalkTopic& topic : m_topics) topic.Reset();
  m_nTopicCount = 0;
}

// ---- CTalkMgr ----

bool CTalkMgr::LoadTalks(int level, int hood, int person) {
  // Earlier groups are dropped before loading, so calling this again replaces the talks rather
  // than adding to them.
  Term();
  char levelFile[64], hoodFile[64], personFile[64];
  std::snprintf(levelFile, sizeof(levelFile), "Talks\\Levels\\Level%i.zif", level);
  std::snprintf(hoodFile, sizeof(hoodFile), "Talks\\Hoods\\Hood%i.zif", hood);
  std::snprintf(personFile, sizeof(personFile), "Talks\\People\\Person%i.zif", person);
  const char* const groups[][2] = {
      {"General", "Talks\\General.zif"}, {"Worker", "Talks\\Worker.zif"}, {"Glober", "Talks\\Glober.zif"},
      {"Level", levelFile},              {"Hood", hoodFile},              {"Person", personFile},
  };
  // Example: if the Hood file cannot be read, General, Worker, Glober and Level stay loaded, the
  // Hood slot is left cleared and Person is never tried.
  for (const auto& group : groups)
    if (!LoadGroup(group[0], group[1])) return false;
  return true;
}

bool CTalkMgr::LoadGroup(const char* groupName, const char* fileName) {
  if (!groupName || !fileName || m_nGroupCount >= kTalkMaxGroups) return false;
  // The count grows only on success, so a failed slot is reused by the next LoadGroup.
  if (!Groups()[m_nGroupCount].LoadFile(groupName, fileName)) return false;
  ++m_nGroupCount;
  return true;
}

bool CTalkMgr::AddGroup(const char* groupName, const CZekInfo& info) {
  if (!groupName || m_nGroupCount >= kTalkMaxGroups) return false;
  if (!Groups()[m_nGroupCount].LoadInfo(groupName, info)) return false;
  ++m_nGroupCount;
  return true;
}

CTalkGroup* CTalkMgr::FindGroup(const char* groupName) {
  if (!groupName) return nullptr;
  // Group names compare with regard to case, unlike topic names.
  for (int i = 0; i < m_nGroupCount; ++i)
    if (std::strcmp(m_groups[i].m_szName, groupName) == 0) return &m_groups[i];
  return nullptr;
}

CTalkTopic* CTalkMgr::FindTopicInGroup(const char* groupName, const char* topicName) {
  CTalkGroup* group = FindGroup(groupName);
  return group ? group->FindTopic(topicName) : nullptr;
}

const CTalkLine* CTalkMgr::GetNextLineInGroup(const char* groupName, const char* topicName) {
  CTalkTopic* topic = FindTopicInGroup(groupName, topicName);
  return topic ? topic->GetNextLine() : nullptr;
}

CTalkTopic* CTalkMgr::FindTopic(const char* topicName) {
  // Example: a topic named in both the Level and General files is taken from Level.
  for (const char* groupName : kSearchOrder)
    if (CTalkTopic* topic = FindTopicInGroup(groupName, topicName)) return topic;
  // A miss is reported only for a non-null name.
  if (topicName) ReportZekMiss(ZekMissKind::kTalkTopic, topicName);
  return nullptr;
}

// Same walk as FindTopic but without reporting a miss.
bool CTalkMgr::HasTopic(const char* topicName) {
  for (const char* groupName : kSearchOrder)
    if (FindTopicInGroup(groupName, topicName) != nullptr) return true;
  return false;
}

const CTalkLine* CTalkMgr::GetNextLineOfTopic(const char* topicName) {
  // A topic used up in one group falls through to the same name in a later group. For example,
  // once Level's copy returns null, General's copy gives its lines.
  for (const char* groupName : kSearchOrder)
    if (const CTalkLine* line = GetNextLineInGroup(groupName, topicName)) return line;
  // A used-up topic is no miss; one that no group holds is reported by the search.
  FindTopic(topicName);
  return nullptr;
}

bool CTalkMgr::Save(CSnapshotCursor& cursor) const {
  // Groups are written in slot order; ReadRecord pairs each record with the group at the same
  // slot.
  cursor.PutInt(m_nGroupCount);
  for (int i = 0; i < m_nGroupCount; ++i) m_groups[i].Save(cursor);
  return cursor.Ok();
}

bool CTalkMgr::Load(CSnapshotCursor& cursor) {
  // The whole record is checked on a copy of the cursor first, so a bad record changes no topic.
  CSnapshotCursor probe = cursor;
  if (!ReadRecord(probe, false)) {
    cursor.Fail();
    return false;
  }
  return ReadRecord(cursor, true);
}

bool CTalkMgr::ReadRecord(CSnapshotCursor& cursor, bool apply) {
  int32_t groupCount = 0;
  // Reaching through Groups() makes the table, so a Load before any talks are loaded still has all
  // ten slots to read into.
  if (!cursor.GetIntIn(&groupCount, 0, kTalkMaxGroups)) return false;
  CTalkGroup* groups = Groups();
  for (int i = 0; i < groupCount; ++i)
    if (!groups[i].Load(cursor, apply && i < m_nGroupCount)) return false;
  return cursor.Ok();
}

void CTalkMgr::Term() {
  // The table is kept; only the groups in use are cleared.
  for (int i = 0; i < m_nGroupCount; ++i) m_groups[i].Term();
  m_nGroupCount = 0;
}

void CTalkMgr::Reset() {
  m_nGroupCount = 0;
  // Only an existing table is touched, so Reset never allocates.
  if (m_groups)
    for (int i = 0; i < kTalkMaxGroups; ++i) m_groups[i].Reset();
}

CTalkGroup* CTalkMgr::Groups() {
  if (!m_groups) m_groups = std::make_unique<CTalkGroup[]>(kTalkMaxGroups);
  return m_groups.get();
}
