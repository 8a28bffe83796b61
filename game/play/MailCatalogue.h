// The mail catalogue: up to 200 cards read from the game mode's mail file when a new game starts, each a
// text with an amount of money paid (or charged) when the card is opened, the levels it may arrive on and
// an optional trigger goal that must be met before it is sent. Cards are LUCKET or PURSEHALL cards; a
// card is never drawn twice in one game.
//
// What callers may rely on:
// - Reading never fails on a bad file: unknown or non-numeric values, and values outside their ranges (the
//   table beside the reader), take their defaults, texts are cut to kMaxCardTextBytes, blocks past 200 are
//   ignored, an unknown goal keyword or a trigger the goal refuses adds no trigger.
// - Cards with a trigger are never drawn at random; FindTriggeredCard finds them once their goal is met.
// - Load builds the whole catalogue aside and replaces the old one only when every card read.
#pragma once

#include <cstdint>

class CGoal;
class CSnapshotCursor;
class CZekInfo;

// The kinds DrawMailCard filters by.
enum MailCardKind : int {
  kMailAnyCard = 0,
  kMailLucketOnly = 1,
  kMailPursehallOnly = 2,
};

struct CMailCard {
  static constexpr int kTextSize = 512;
  // A card's text is drawn at this size plus its font adjustment (a royalty check at the larger one).
  static constexpr int kCardTextSize = 900;
  static constexpr int kRoyaltyTextSize = 1800;

  CMailCard() = default;
  ~CMailCard();
  CMailCard(const CMailCard&) = delete;
  CMailCard& operator=(const CMailCard&) = delete;

  // Every field cleared, the trigger deleted.
  void Clear();
  bool InLevelRange(int level) const { return minLevel <= level && level <= maxLevel; }
  bool MatchesKind(int kind) const;

  char text[kTextSize] = {};
  int32_t money = 0;
  int32_t fontAdjust = 0;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  int32_t timesRead = 0;
  CGoal* trigger = nullptr;  // owned
  bool isLucket = false;
};

class CMailCatalogue {
public:
  static constexpr int kMaxCards = 200;
  static constexpr int kDefaultMaxLevel = 9999;
  // MaxLevel 0 in a file stands for this.
  static constexpr int kZeroMaxLevel = 99;
  // The longest card text the catalogue keeps: a full catalogue of such cards, each with the largest
  // trigger, still fits the saved game beside every other block at its largest (the worst-case save test).
  static constexpr int kMaxCardTextBytes = 176;

  CMailCatalogue() = default;
  ~CMailCatalogue() { Term(); }
  CMailCatalogue(const CMailCatalogue&) = delete;
  CMailCatalogue& operator=(const CMailCatalogue&) = delete;

  // The catalogue cleared, then "Mail\CareerMail.zif" (mode 0) or "Mail\EndlessMail.zif" read. False
  // (the catalogue empty) when the file is missing.
  bool LoadForMode(int mode);
  // The catalogue cleared, then every block of the parsed file as one card, in file order.
  void LoadFromInfo(const CZekInfo& info);
  // Every card cleared (goals deleted), count and cursor 0.
  void Term();

  // From a random card, wrapping once: the first unread card without a trigger of the kind whose level
  // range holds level; null when none.
  CMailCard* DrawMailCard(int level, int kind);
  // In catalogue order, the first unread card of the kind within the level range that has a trigger goal
  // which, updated now, is complete; null when none.
  CMailCard* FindTriggeredCard(int level, int kind = kMailAnyCard);

  int GetCount() const { return m_nCount; }
  int GetCursor() const { return m_nCursor; }
  void SetCursor(int cursor) { m_nCursor = cursor; }
  // Null outside 0..count - 1.
  CMailCard* GetCard(int index);

  // Count, cursor, then per card: the text's length and its bytes padded to a multiple of 4, money, min
  // and max level, font adjustment, times read, IsLucket, has-trigger and the trigger's type and record.
  bool Save(CSnapshotCursor& cursor) const;
  // Fails (the catalogue as it was) on a count above 200, a cursor outside the count, a text longer than
  // 511 bytes, a has-trigger other than 0 or 1, a trigger type without a goal class or a bad goal record.
  // A text longer than kMaxCardTextBytes (written before texts were cut) is cut as the file's texts are.
  bool Load(CSnapshotCursor& cursor);

private:
  bool ReadCard(CSnapshotCursor& cursor, CMailCard* card);

  CMailCard m_Cards[kMaxCards];
  int32_t m_nCount = 0;
  int32_t m_nCursor = 0;
};

extern CMailCatalogue g_MailCatalogue;

// The game start's load of the catalogue for the current game mode.
bool LoadMailCatalogue();
