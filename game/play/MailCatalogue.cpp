/*
 * Loads the current mode's mail cards from a catalogue info file into a fixed array, hands out
 * random untriggered cards or cards whose trigger goal has completed, and saves and restores the
 * cards in a snapshot. LoadForMode picks the career or endless file, and LoadFromInfo turns each
 * block of every type into the next free card, checking numbers against kMailCardRanges and
 * cutting texts at a character boundary. Each card owns its trigger goal, which Clear deletes.
 * Load reads all cards into a separate catalogue first and replaces the running cards only once
 * every card has been read.
 */
#include "game/play/MailCatalogue.h"

#include <cstring>
#include <memory>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekText.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"

CMailCatalogue g_MailCatalogue;

namespace {

constexpr char kCareerMailFile[] = "Mail\\CareerMail.zif";
constexpr char kEndlessMailFile[] = "Mail\\EndlessMail.zif";
// What a saved card may hold: saves written before the catalogue's texts were capped keep texts of up to
// 511 bytes. They still load, cut as the catalogue file's texts are, so a game resumed from one is saved
// within the worst-case size again.
constexpr int32_t kMaxTextLength = CMailCard::kTextSize - 1;

// The values a catalogue block may give a card; outside its row a value takes its default. Money is
// paid or charged within the player's cap; the adjusted sizes stay within what the text engine draws. A
// saved card has these and its times read: a card is drawn only while unread.
constexpr CValueRange kMailCardRanges[] = {
    {"Money", -CPlayer::kMaxMoney, CPlayer::kMaxMoney},
    {"MinLevel", 0, CMailCatalogue::kDefaultMaxLevel},
    {"MaxLevel", 0, CMailCatalogue::kDefaultMaxLevel},
    {"FontAdj", 1 - CMailCard::kCardTextSize, kTextMaxSize26 - CMailCard::kRoyaltyTextSize},
    {"TimesRead", 0, 1},
};

// A value outside its key's row falls back to def and is logged; for example, a FontAdj below 1 -
// kCardTextSize becomes 0.
int32_t ReadCardInt(const CZekInfoBlock& block, const char* key, int32_t def) {
  const int32_t value = block.GetInt(key, def);
  if (RangeOf(kMailCardRanges, key).Holds(value)) return value;
  DebugPrintf("LoadMailCatalogue() - %s=%i out of range, %i taken\n", key, value, def);
  return def;
}

// Copies at most kMaxCardTextBytes bytes, never ending inside a multi-byte character.
void CopyCardText(char* out, const char* text) {
  // A null text copies as empty; out needs room for kMaxCardTextBytes bytes plus the terminator.
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n > static_cast<size_t>(CMailCatalogue::kMaxCardTextBytes)) {
    n = CMailCatalogue::kMaxCardTextBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

// The trigger goal a block names, null when it names none the goal factory makes and the data fit.
CGoal* ReadTrigger(const CZekInfoBlock& block) {
  const char* keyword = block.GetString("TriggerGoal_Type", nullptr);
  if (keyword == nullptr) return nullptr;
  const int32_t type = ParseGoalKeyword(keyword);
  if (type <= 0) return nullptr;
  std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(type));
  // The factory's goal or a goal that SetGoalData rejects is freed here by the unique_ptr; only
  // Data1 and Data2 come from the block.
  if (goal == nullptr ||
      !CGoalMgr::SetGoalData(goal.get(), type, block.GetInt("TriggerGoal_Data1", 0), block.GetInt("TriggerGoal_Data2", 0),
                             0, 0))
    return nullptr;
  // Ownership passes to the caller, which stores the goal in a card.
  return goal.release();
}

// Hands over the trigger: from.trigger is nulled before from.Clear, so the goal now held by to is
// not deleted, and to.Clear first frees to's old goal.
void MoveCard(CMailCard& to, CMailCard& from) {
  to.Clear();
  std::memcpy(to.text, from.text, sizeof(to.text));
  to.money = from.money;
  to.fontAdjust = from.fontAdjust;
  to.minLevel = from.minLevel;
  to.maxLevel = from.maxLevel;
  to.timesRead = from.timesRead;
  to.isLucket = from.isLucket;
  to.trigger = from.trigger;
  from.trigger = nullptr;
  from.Clear();
}

}  // namespace

CMailCard::~CMailCard() { Clear(); }

void CMailCard::Clear() {
  delete trigger;
  trigger = nullptr;
  std::memset(text, 0, sizeof(text));
  money = fontAdjust = minLevel = maxLevel = timesRead = 0;
  isLucket = false;
}

bool CMailCard::MatchesKind(int kind) const {
  // Any kind other than the two filters matches every card.
  if (kind == kMailLucketOnly) return isLucket;
  if (kind == kMailPursehallOnly) return !isLucket;
  return true;
}

void CMailCatalogue::Term() {
  for (CMailCard& card : m_Cards) card.Clear();
  m_nCount = 0;
  m_nCursor = 0;
}

bool CMailCatalogue::LoadForMode(int mode) {
  Term();
  CZekInfo info;
  const char* name = mode == 0 ? kCareerMailFile : kEndlessMailFile;
  // When the file is missing the catalogue stays empty, because Term has already run.
  if (!LoadInfoFile(&info, name)) {
    DebugPrintf("LoadMailCatalogue() - %s not found\n", name);
    return false;
  }
  LoadFromInfo(info);
  return true;
}

void CMailCatalogue::LoadFromInfo(const CZekInfo& info) {
  Term();
  for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
    for (CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr; block = block->GetNext()) {
      // Blocks beyond kMaxCards are dropped; the return leaves both loops.
      if (m_nCount >= kMaxCards) return;
      CMailCard& card = m_Cards[m_nCount++];
      card.money = ReadCardInt(*block, "Money", 0);
      card.minLevel = ReadCardInt(*block, "MinLevel", 0);
      card.maxLevel = ReadCardInt(*block, "MaxLevel", kDefaultMaxLevel);
      // A MaxLevel of 0, whether given or read as default, is replaced by kZeroMaxLevel.
      if (card.maxLevel == 0) card.maxLevel = kZeroMaxLevel;
      card.fontAdjust = ReadCardInt(*block, "FontAdj", 0);
      // IsLucket is not range-checked; any nonzero value makes the card a lucket card.
      card.isLucket = block->GetInt("IsLucket", 0) != 0;
      CopyCardText(card.text, block->GetString("Text", ""));
      card.trigger = ReadTrigger(*block);
    }
  }
}

CMailCard* CMailCatalogue::GetCard(int index) {
  return index >= 0 && index < m_nCount ? &m_Cards[index] : nullptr;
}

CMailCard* CMailCatalogue::DrawMailCard(int level, int kind) {
  if (m_nCount <= 0) return nullptr;
  // The scan starts at a random card and wraps around once; with 5 cards and start 3 it checks 3,
  // 4, 0, 1, 2 and returns the first unread, untriggered card that fits.
  const int start = RandomRange(0, m_nCount - 1);
  for (int step = 0; step < m_nCount; ++step) {
    CMailCard& card = m_Cards[(start + step) % m_nCount];
    if (card.timesRead == 0 && card.trigger == nullptr && card.MatchesKind(kind) && card.InLevelRange(level))
      return &card;
  }
  return nullptr;
}

CMailCard* CMailCatalogue::FindTriggeredCard(int level, int kind) {
  for (int i = 0; i < m_nCount; ++i) {
    CMailCard& card = m_Cards[i];
    if (card.timesRead != 0 || card.trigger == nullptr || !card.MatchesKind(kind) || !card.InLevelRange(level))
      continue;
    // Triggers are updated in array order, so a call advances each eligible trigger up to the
    // first complete one and none after it.
    card.trigger->Update(false);
    if (card.trigger->IsComplete()) return &card;
  }
  return nullptr;
}

bool CMailCatalogue::Save(CSnapshotCursor& c) const {
  c.PutInt(m_nCount);
  c.PutInt(m_nCursor);
  for (int i = 0; i < m_nCount && c.Ok(); ++i) {
    const CMailCard& card = m_Cards[i];
    // strnlen caps the saved text at kMaxTextLength bytes, the bound that ReadCard accepts.
    const int32_t length = static_cast<int32_t>(strnlen(card.text, kMaxTextLength));
    c.PutInt(length);
    c.PutBytes(card.text, static_cast<size_t>(length));
    const uint8_t zeros[4] = {};
    // Pads the text to a multiple of 4: length 5 gives 3 zero bytes, length 8 gives none.
    c.PutBytes(zeros, static_cast<size_t>((4 - length % 4) % 4));
    for (int32_t v : {card.money, card.minLevel, card.maxLevel, card.fontAdjust, card.timesRead}) c.PutInt(v);
    c.PutBool(card.isLucket);
    c.PutBool(card.trigger != nullptr);
    if (card.trigger != nullptr) {
      c.PutInt(card.trigger->GetType());
      // The type is written first so that ReadCard can create the matching goal before the goal
      // reads its own data.
      card.trigger->Save(c);
    }
  }
  return c.Ok();
}

bool CMailCatalogue::ReadCard(CSnapshotCursor& c, CMailCard* card) {
  int32_t length = 0;
  // The length is at most kTextSize - 1, so text[length] stays inside the buffer.
  if (!c.GetIntIn(&length, 0, kMaxTextLength)) return false;
  char text[CMailCard::kTextSize] = {};
  c.GetBytes(text, static_cast<size_t>(length));
  text[length] = '\0';
  // Cuts a longer saved text to kMaxCardTextBytes, as for texts from the catalogue file.
  CopyCardText(card->text, text);
  uint8_t pad[4];
  c.GetBytes(pad, static_cast<size_t>((4 - length % 4) % 4));
  c.GetIntIn(&card->money, RangeOf(kMailCardRanges, "Money"));
  c.GetIntIn(&card->minLevel, RangeOf(kMailCardRanges, "MinLevel"));
  c.GetIntIn(&card->maxLevel, RangeOf(kMailCardRanges, "MaxLevel"));
  c.GetIntIn(&card->fontAdjust, RangeOf(kMailCardRanges, "FontAdj"));
  c.GetIntIn(&card->timesRead, RangeOf(kMailCardRanges, "TimesRead"));
  int32_t lucket = 0, hasTrigger = 0;
  c.GetInt(&lucket);
  c.GetIntIn(&hasTrigger, 0, 1);
  // A single c.Ok() covers all the reads above; lucket is taken as any nonzero value.
  if (!c.Ok()) return false;
  card->isLucket = lucket != 0;
  if (hasTrigger == 0) return true;
  int32_t type = 0;
  if (!c.GetInt(&type)) return false;
  std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(type));
  if (goal == nullptr || !goal->Load(c)) {
    // An unknown goal type or a failed goal Load marks the whole snapshot as failed.
    c.Fail();
    return false;
  }
  card->trigger = goal.release();
  return true;
}

bool CMailCatalogue::Load(CSnapshotCursor& c) {
  int32_t count = 0, cursor = 0;
  c.GetIntIn(&count, 0, kMaxCards);
  c.GetInt(&cursor);
  if (!c.Ok()) return false;
  // The cursor must lie in 0..count-1, or be 0 when count is 0; for count 3 that is 0..2.
  if (cursor < 0 || cursor > (count > 0 ? count - 1 : 0)) {
    c.Fail();
    return false;
  }
  // Built aside (on the heap: 200 cards), so a bad card leaves the running catalogue untouched.
  auto loaded = std::make_unique<CMailCatalogue>();
  for (int i = 0; i < count; ++i)
    if (!ReadCard(c, &loaded->m_Cards[i])) {
      c.Fail();
      return false;
    }
  // Term runs only after every card has been read, which frees the old triggers; cards from count
  // upward stay cleared.
  Term();
  for (int i = 0; i < count; ++i) MoveCard(m_Cards[i], loaded->m_Cards[i]);
  m_nCount = count;
  m_nCursor = cursor;
  return true;
}

// g_nGameMode 0 loads the career catalogue; any other value loads the endless one.
bool LoadMailCatalogue() { return g_MailCatalogue.LoadForMode(static_cast<int>(g_nGameMode)); }
