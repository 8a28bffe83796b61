// The bar's row of five tabs (money, workers, materials, blueprints, plot): each a sprite running
// BarTabHeaderLogic that shows the tab normal, hovered or open and posts the tab's bar command when
// clicked, and, for the four resource tabs, a header with a title and the player's current count.
//
// What callers may rely on:
// - Record 0 stays empty; records 1..5 are the tabs of kinds 1..5. Kinds outside 1..5 are ignored.
// - A header is redrawn by first restoring frames 2 to 4 from the tab's "_CLEAN" twin, so texts never
//   pile up; frames of different sizes, or a missing set, make the header answer false.
#pragma once

#include <cstdint>

class CSnapshotCursor;
class CZekSprite;

enum BarTabKind : int {
  kBarTabNone = 0,
  kBarTabMoney = 1,
  kBarTabWorkers = 2,
  kBarTabMaterials = 3,
  kBarTabBlueprints = 4,
  kBarTabPlot = 5,
};

constexpr int32_t kBarTabSpriteId = 40012;
constexpr int32_t kBarTabDepth = 200;
// A tab's bar command is its kind + 2999.
constexpr int kBarTabCommandBase = 2999;
// The logic state the tab logic runs in once it has its image set.
constexpr uint32_t kBarTabLogicReady = 15;

uint32_t BarTabHeaderLogic(CZekSprite* sprite);

struct CBarTab {
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t spriteId = 0;
  bool locked = false;
  // Not saved: the one sprite of this record (all tab sprites share the id).
  uint32_t spriteSerial = 0;

  // Refused outside 1..5: terminates the record, keeps kind, x and y and makes the tab sprite.
  bool Create(int kind, int x, int y);
  // Removes the sprite and clears the record.
  void Term();
};

class CBarTabs {
public:
  static constexpr int kRecords = 6;

  bool Init();
  void Term();
  void Reset() { Term(); }
  // Locks every tab but `kind` (0 locks all five).
  void LockAllExcept(int kind);
  void UnlockAll();
  void Unlock(int kind);
  // Tabs 1 to 4: the clean frames, then the title and the count in each of frames 2, 3 and 4.
  bool DrawHeader(int kind);
  // Kind 1..5, null otherwise.
  CBarTab* GetTab(int kind);
  const CBarTab* GetTab(int kind) const;
  bool IsInitialised() const { return m_bInitialised; }

  // Initialised byte, then per record kind, x, y and the locked byte (4 bytes each).
  bool Save(CSnapshotCursor& cursor) const;
  // Reads a block into `out` without touching this row; each record's kind must be 0 or its index.
  static bool Read(CSnapshotCursor& cursor, bool* initialised, CBarTab (&out)[kRecords]);
  // Takes a read block: the records with a kind make their sprites again.
  void Apply(bool initialised, const CBarTab (&records)[kRecords]);

  // "GAME_BAR_TABS_<NAME>" of the kind (with "_CLEAN"), null outside 1..5.
  static const char* GetImageSetName(int kind);
  static const char* GetCleanImageSetName(int kind);
  static int GetTabX(int kind);
  static int GetTabY(int kind);
  // The part of a tab's frame that its title and count take in any of frames 2, 3 and 4, from the frame's
  // top-left corner (right and bottom not included): what nothing drawn over the tabs should cover.
  static void GetHeaderBounds(int* left, int* top, int* right, int* bottom);

private:
  bool m_bInitialised = false;
  CBarTab m_Tabs[kRecords];
};
