/*
 * Builds the globe's layout from kLayout into stops and groups, keeps track of which groups are
 * shown, and runs timed reveals. Build clears the map, fills every stop, then opens the stops up
 * to the stop of the last open level, or all stops once every level is passed. All showing goes
 * through ShowGroup, which calls the owner's GroupShown callback once per group. Update counts
 * down each revealing stop and, after the last group, raises the open-stop count and calls
 * RevealDone. The owner has to set the callbacks before Build, or the groups Build opens make no
 * buttons.
 */
#include "game/screens/GlobeMap.h"

#include "game/app/User.h"

CGlobeMap g_GlobeMap;

namespace {

// Levels 4..30 in order.
constexpr GlobePlace kLevelPlaces[] = {
    {75, 326, kSideRight},  {168, 235, kSideRight}, {208, 300, kSideBelow}, {263, 260, kSideBelow},
    {330, 204, kSideBelow}, {438, 230, kSideBelow}, {514, 246, kSideBelow}, {610, 228, kSideBelow},
    {695, 246, kSideBelow}, {751, 269, kSideBelow}, {806, 276, kSideLeft},  {883, 303, kSideLeft},
    {943, 356, kSideLeft},  {959, 456, kSideLeft},  {975, 568, kSideLeft},  {847, 655, kSideAbove},
    {778, 626, kSideAbove}, {725, 591, kSideAbove}, {623, 570, kSideAbove}, {518, 584, kSideAbove},
    {431, 573, kSideAbove}, {356, 529, kSideAbove}, {270, 548, kSideAbove}, {213, 555, kSideAbove},
    {151, 554, kSideAbove}, {69, 494, kSideRight},  {56, 426, kSideRight},
};
// 27 entries for levels 4 through 30, so GetGlobeLevelPlace can index with level minus 4.
static_assert(sizeof(kLevelPlaces) / sizeof(kLevelPlaces[0]) ==
                  CGlobeMap::kLastPlacedLevel - CGlobeMap::kFirstPropertyLevel + 1,
              "one place per property level");

constexpr GlobePlace kGiftPlaces[] = {
    {466, 296, kSideBelow}, {569, 296, kSideBelow}, {636, 344, kSideLeft},  {636, 430, kSideLeft},
    {569, 488, kSideAbove}, {466, 488, kSideAbove}, {396, 425, kSideRight}, {396, 344, kSideRight},
};

// The layout: per stop its groups, each group's levels ending in 0, a stop ending in an empty group.
constexpr int kLayout[][4][4] = {
    {{1, 2, 3, 0}},          {{4, 0}, {5, 0}},        {{6, 0}},  {{7, 0}, {8, 0}, {9, 0}},
    {{10, 0}, {11, 0}, {12, 0}}, {{13, 0}},           {{14, 0}, {15, 0}, {16, 0}},
    {{17, 0}, {18, 0}, {19, 0}}, {{20, 0}},           {{21, 0}, {22, 0}, {23, 0}},
    {{24, 0}, {25, 0}, {26, 0}}, {{27, 0}},           {{28, 0}, {29, 0}, {30, 0}},
};

}  // namespace

const GlobePlace* GetGlobeLevelPlace(int level) {
  // Levels 1 to 3 and levels past 30 have no place and get null.
  if (level < CGlobeMap::kFirstPropertyLevel || level > CGlobeMap::kLastPlacedLevel) return nullptr;
  return &kLevelPlaces[level - CGlobeMap::kFirstPropertyLevel];
}

const GlobePlace* GetGlobeGiftPlace(int gift) { return gift >= 1 && gift <= 8 ? &kGiftPlaces[gift - 1] : nullptr; }

bool CGlobeGroup::AddLevel(int level) {
  // A sixth level is refused; a level without a place is stored at 0, 0, which CountButtons treats
  // as having no button.
  if (levelCount >= kMaxLevels) return false;
  levels[levelCount] = level;
  const GlobePlace* place = GetGlobeLevelPlace(level);
  x[levelCount] = place ? place->x : 0;
  y[levelCount] = place ? place->y : 0;
  ++levelCount;
  return true;
}

CGlobeGroup* CGlobeStop::AddGroup() {
  if (groupCount >= kMaxGroups) return nullptr;
  // The slot is reset because Clear is not the only way in, and a reused slot could still hold a
  // previous group.
  groups[groupCount] = CGlobeGroup();
  return &groups[groupCount++];
}

void CGlobeMap::Clear() {
  // Every slot is reset, not just the used ones; the callbacks and owner are left untouched.
  for (CGlobeStop& stop : m_stops) stop = CGlobeStop();
  m_nStopCount = 0;
  m_bGlobeFlag = false;
  m_nSelectedLevel = 0;
  m_nOpenStopCount = 0;
}

CGlobeStop* CGlobeMap::AddStop() {
  if (m_nStopCount >= kMaxStops) return nullptr;
  CGlobeStop& stop = m_stops[m_nStopCount];
  // Index and map are set after the reset, which would otherwise wipe them.
  stop = CGlobeStop();
  stop.index = m_nStopCount;
  stop.map = this;
  ++m_nStopCount;
  return &stop;
}

bool CGlobeMap::Build(int currentLevel, bool globeFlag, bool newLevelFlag) {
  Clear();
  m_bGlobeFlag = globeFlag;
  // A current level past 30 falls back to level 4.
  if (currentLevel > kLastPlacedLevel) currentLevel = kFirstPropertyLevel;
  const bool allPassed = g_CurrentUser.AreAllLevelsPassed();
  // The last open level is selected only when the globe flag is set and not every level is passed;
  // otherwise the (clamped) current level is selected.
  m_nSelectedLevel = !allPassed && globeFlag ? g_CurrentUser.GetLastOpenLevel() : currentLevel;

  for (const auto& stopRow : kLayout) {
    CGlobeStop* stop = AddStop();
    // A false return leaves the stops built so far, with none of them opened.
    if (!stop) return false;
    for (const auto& groupRow : stopRow) {
      if (groupRow[0] == 0) break;
      CGlobeGroup* group = stop->AddGroup();
      if (!group) return false;
      for (int level : groupRow) {
        if (level == 0) break;
        if (!group->AddLevel(level)) return false;
      }
    }
  }

  if (allPassed) {
    // With every level passed, all stops open at once and no group is shown with a cue.
    for (int s = 0; s < m_nStopCount; ++s) OpenStop(s);
    return true;
  }
  int lastOpen = g_CurrentUser.GetLastOpenLevel();
  // Clamped so a last open level past the map still finds stop 12, the stop of levels 28..30.
  if (lastOpen > kLastPlacedLevel) lastOpen = kLastPlacedLevel;
  const int n = FindStopOfLevel(lastOpen);
  for (int s = 0; s < n; ++s) OpenStop(s);
  // With the new-level flag, stop n stays closed so it can be revealed; e.g. last open 13 gives n
  // 5, stops 0..4 open, and stop 5 opens only without the flag. When n is -1 nothing opens.
  if (n >= 0 && !newLevelFlag) OpenStop(n);
  return true;
}

void CGlobeMap::ShowGroup(CGlobeGroup& group, bool withCue) {
  // The callback runs at most once per group per build, since only Clear or AddGroup reset shown.
  if (group.shown) return;
  group.shown = true;
  if (m_pShown) m_pShown(m_pOwner, group, withCue);
}

void CGlobeMap::OpenStop(int s) {
  if (s < 0 || s >= m_nStopCount) return;
  CGlobeStop& stop = m_stops[s];
  for (int g = 0; g < stop.groupCount; ++g) ShowGroup(stop.groups[g], false);
  // Setting groupsShown to the full count also ends any reveal running on this stop.
  stop.groupsShown = stop.groupCount;
  stop.revealing = false;
  // The count only grows and means one past the highest open stop, not how many stops are open.
  if (s + 1 > m_nOpenStopCount) m_nOpenStopCount = s + 1;
}

bool CGlobeMap::StartReveal(int s) {
  if (s < 0 || s >= m_nStopCount) return false;
  CGlobeStop& stop = m_stops[s];
  // A stop already revealing or fully shown is refused; a stop with no groups can still start and
  // ends on its first countdown.
  if (stop.revealing || (stop.groupCount > 0 && stop.groupsShown >= stop.groupCount)) return false;
  stop.revealing = true;
  stop.groupsShown = 0;
  // The first group waits 3500 ms, each later group 500 ms.
  stop.countdown = kRevealWaitMs;
  return true;
}

bool CGlobeMap::IsRevealing() const {
  for (int s = 0; s < m_nStopCount; ++s)
    if (m_stops[s].revealing) return true;
  return false;
}

void CGlobeMap::Update(int frameMs) {
  for (int s = 0; s < m_nStopCount; ++s) {
    CGlobeStop& stop = m_stops[s];
    if (!stop.revealing) continue;
    // With 16 ms frames, the first group shows on the 219th frame; with three groups they show
    // near 3500, 4000 and 4500 ms. Any overshoot is dropped, because countdown is set back to 500
    // rather than added to.
    stop.countdown -= frameMs;
    if (stop.countdown > 0) continue;
    if (stop.groupsShown < stop.groupCount) ShowGroup(stop.groups[stop.groupsShown++], true);
    stop.countdown = kRevealGroupMs;
    // RevealDone fires on the same frame as the last group shows.
    if (stop.groupsShown >= stop.groupCount) {
      stop.revealing = false;
      if (s + 1 > m_nOpenStopCount) m_nOpenStopCount = s + 1;
      if (m_pDone) m_pDone(m_pOwner, stop);
    }
  }
}

int CGlobeMap::FindStopOfLevel(int level) const {
  for (int s = 0; s < m_nStopCount; ++s)
    for (int g = 0; g < m_stops[s].groupCount; ++g)
      for (int i = 0; i < m_stops[s].groups[g].levelCount; ++i)
        if (m_stops[s].groups[g].levels[i] == level) return s;
  return -1;
}

int CGlobeMap::CountButtons() const {
  int count = 0;
  for (int s = 0; s < m_nStopCount; ++s)
    for (int g = 0; g < m_stops[s].groupCount; ++g) {
      const CGlobeGroup& group = m_stops[s].groups[g];
      if (!group.shown) continue;
      for (int i = 0; i < group.levelCount; ++i)
        if (group.x[i] != 0 || group.y[i] != 0) ++count;
    }
  return count;
}

bool CGlobeMap::IsLevelShown(int level) const {
  for (int s = 0; s < m_nStopCount; ++s)
    for (int g = 0; g < m_stops[s].groupCount; ++g)
      for (int i = 0; i < m_stops[s].groups[g].levelCount; ++i)
        if (m_stops[s].groups[g].levels[i] == level) return m_stops[s].groups[g].shown;
  return false;
}
