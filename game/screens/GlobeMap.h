// The globe map: the career's levels in stops that open one after another, each stop in groups of levels
// whose buttons appear together, with the button places and popup sides of the property levels and the
// gift places. The map holds no controls: it says which groups are shown and asks its owner, through the
// group callback, to make their buttons.
//
// What callers may rely on:
// - The place table is indexed only for levels 4 to 30; every other level has no place.
// - A build that would pass 16 stops, 10 groups or 5 levels stops there and answers false.
#pragma once

#include <cstdint>

// Popup sides of a button: the popup opens above, to the right, below or to the left of it.
enum GlobeSide : int { kSideAbove = 1, kSideRight = 2, kSideBelow = 3, kSideLeft = 4 };

struct GlobePlace {
  int x, y;
  int side;
};

// The place of a property level's button (levels 4..30), else null.
const GlobePlace* GetGlobeLevelPlace(int level);
// The place of gift 1..8, else null.
const GlobePlace* GetGlobeGiftPlace(int gift);

struct CGlobeGroup {
  static constexpr int kMaxLevels = 5;
  int levelCount = 0;
  int levels[kMaxLevels] = {};
  int x[kMaxLevels] = {};  // 0, 0: no button
  int y[kMaxLevels] = {};
  bool shown = false;
  bool AddLevel(int level);
};

class CGlobeMap;

struct CGlobeStop {
  static constexpr int kMaxGroups = 10;
  int index = 0;
  CGlobeGroup groups[kMaxGroups];
  int groupCount = 0;
  // The reveal: running, groups shown so far, ms until the next group.
  bool revealing = false;
  int groupsShown = 0;
  int countdown = 0;
  CGlobeMap* map = nullptr;
  CGlobeGroup* AddGroup();
};

class CGlobeMap {
public:
  static constexpr int kMaxStops = 16;
  static constexpr int kRevealWaitMs = 3500;
  static constexpr int kRevealGroupMs = 500;
  static constexpr int kFirstPropertyLevel = 4;
  static constexpr int kLastPlacedLevel = 30;

  // Called when a group's buttons are to appear; withCue when the reveal shows it (the appear sound).
  using GroupShown = void (*)(void* owner, const CGlobeGroup& group, bool withCue);
  // Called when a reveal has shown its last group.
  using RevealDone = void (*)(void* owner, const CGlobeStop& stop);

  void SetCallbacks(void* owner, GroupShown shown, RevealDone done) {
    m_pOwner = owner;
    m_pShown = shown;
    m_pDone = done;
  }
  // Clears the map and builds it for the current level with the profile's globe flag and the new-level
  // flag (see the globe screen); false when a limit stopped the build (the stops before it stay).
  bool Build(int currentLevel, bool globeFlag, bool newLevelFlag);
  void Clear();
  CGlobeStop* AddStop();
  // Opens a stop: every group shown at once.
  void OpenStop(int stop);
  // Starts showing a stop's groups one by one (nothing for a stop out of range or already open).
  bool StartReveal(int stop);
  bool IsRevealing() const;
  // Advances the reveals by the frame time.
  void Update(int frameMs);

  // The stop holding the level, or -1.
  int FindStopOfLevel(int level) const;
  const CGlobeStop* GetStop(int stop) const { return stop >= 0 && stop < m_nStopCount ? &m_stops[stop] : nullptr; }
  int GetStopCount() const { return m_nStopCount; }
  int GetOpenStopCount() const { return m_nOpenStopCount; }
  // Levels with a button place among the shown groups.
  int CountButtons() const;
  bool IsLevelShown(int level) const;
  int GetSelectedLevel() const { return m_nSelectedLevel; }
  void SetSelectedLevel(int level) { m_nSelectedLevel = level; }
  bool GetGlobeFlag() const { return m_bGlobeFlag; }
  bool IsBuilt() const { return m_nStopCount > 0; }

private:
  void ShowGroup(CGlobeGroup& group, bool withCue);

  CGlobeStop m_stops[kMaxStops];
  int m_nStopCount = 0;
  bool m_bGlobeFlag = false;
  int m_nSelectedLevel = 0;
  int m_nOpenStopCount = 0;
  void* m_pOwner = nullptr;
  GroupShown m_pShown = nullptr;
  RevealDone m_pDone = nullptr;
};

extern CGlobeMap g_GlobeMap;
