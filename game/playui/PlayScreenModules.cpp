// Each row's calls exactly as the play state's orders ran them before the table.
#include "game/playui/PlayScreenModules.h"

#include <iterator>

#include "game/app/GameMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TalkTestMenu.h"
#include "game/playui/TipMgr.h"
#include "game/playui/TopBar.h"

namespace {

// The bar opens on its first menu, except on the tutorial levels, whose script opens it.
void StartBar() {
  // Menu 1 opens only when Init succeeds and the level is not a tutorial.
  if (g_Bar.Init(1, 0) && !CLevelMgr::IsTutorialLevel()) g_Bar.ShowMenu(1, false);
}
void UpdateBar() { g_Bar.Update(); }
void TermBar() { g_Bar.Term(); }
bool SaveBar(CSnapshotCursor& c) { return g_Bar.Save(c); }
bool LoadBar(CSnapshotCursor& c) { return g_Bar.Load(c); }

// Game mode 0 gets the career top bar; any other mode gets the casual one.
void StartTopBar() { g_TopBar.Init(g_nGameMode == 0 ? kTopBarCareer : kTopBarCasual); }
void UpdateTopBar() { g_TopBar.Update(); }
void TermTopBar() { g_TopBar.Term(); }
bool SaveTopBar(CSnapshotCursor& c) { return g_TopBar.Save(c); }
bool LoadTopBar(CSnapshotCursor& c) { return g_TopBar.Load(c); }

void StartTalks() {
  const CLevelParams& p = g_LevelMgr.GetParams();
  // Starting uses the current level number, while LoadTalks uses the level manager's level, which
  // has already been read from the save.
  g_TalkMgr.LoadTalks(g_nCurrentLevel, p.hood, p.mayor);
}
void TermTalks() {
  // The test menu is closed before the talks it works on are terminated.
  g_TalkTestMenu.Close();
  g_TalkMgr.Term();
}
bool SaveTalks(CSnapshotCursor& c) { return g_TalkMgr.Save(c); }
// The talks of the saved level are read from their files again before the record goes over them (the
// level manager's block, read first, names the level, hood and mayor).
bool LoadTalks(CSnapshotCursor& c) {
  const CLevelParams& p = g_LevelMgr.GetParams();
  g_TalkMgr.LoadTalks(g_LevelMgr.GetLevel(), p.hood, p.mayor);
  return g_TalkMgr.Load(c);
}

void StartTips() {
  g_TipMgr.Init();
  g_TipMgr.StartLevel(g_nCurrentLevel);
}
void UpdateTips() { g_TipMgr.Update(); }
void TermTips() { g_TipMgr.Term(); }
bool SaveTips(CSnapshotCursor& c) { return g_TipMgr.Save(c); }
bool LoadTips(CSnapshotCursor& c) { return g_TipMgr.Load(c); }

void InitLevelSigns() { g_LevelSignMgr.Init(); }
void UpdateLevelSigns() { g_LevelSignMgr.Update(); }
void TermLevelSigns() { g_LevelSignMgr.Term(); }
// The same no-op serves as both Save and Load, so the signs' block takes no bytes.
bool SaveLoadLevelSigns(CSnapshotCursor& c) { return g_LevelSignMgr.SaveLoad(c); }

void StartRadiusCircle() { g_RadiusCircle.Init(); }
void UpdateRadiusCircle() { g_RadiusCircle.Update(); }
void TermRadiusCircle() { g_RadiusCircle.Term(); }
// The radius circle's block is 20 bytes and 4 more per neighbour; its load reads the count first.
bool SaveRadiusCircle(CSnapshotCursor& c) {
  // Reserves the whole size up front. Save returns the end of what it wrote, and the cursor moves
  // to that point.
  uint8_t* at = c.Reserve(g_RadiusCircle.GetSaveSize());
  return at != nullptr && c.Advance(g_RadiusCircle.Save(at));
}
bool LoadRadiusCircle(CSnapshotCursor& c) {
  // The room is measured before Reserve, so Load sees the header and the neighbours that follow
  // it. A null result marks the cursor as failed.
  const size_t room = c.Remaining();
  uint8_t* at = c.Reserve(CRadiusCircle::kSaveHeaderSize);
  const uint8_t* end = at != nullptr ? g_RadiusCircle.Load(at, room) : nullptr;
  if (end == nullptr) c.Fail();
  return end != nullptr && c.Advance(end);
}

// The rows must follow the ids' order, though the static_assert checks only the count. Members
// left out of a row are null: the talks have no Update, and the signs use Init rather than Start.
constexpr CPlayScreenModule kRows[] = {
    {.name = kPlayScreenModuleNames[kPlayScreenBar],
     .Start = StartBar,
     .Update = UpdateBar,
     .Term = TermBar,
     .Save = SaveBar,
     .Load = LoadBar},
    {.name = kPlayScreenModuleNames[kPlayScreenTopBar],
     .Start = StartTopBar,
     .Update = UpdateTopBar,
     .Term = TermTopBar,
     .Save = SaveTopBar,
     .Load = LoadTopBar},
    {.name = kPlayScreenModuleNames[kPlayScreenTalks],
     .Start = StartTalks,
     .Term = TermTalks,
     .Save = SaveTalks,
     .Load = LoadTalks},
    {.name = kPlayScreenModuleNames[kPlayScreenTips],
     .Start = StartTips,
     .Update = UpdateTips,
     .Term = TermTips,
     .Save = SaveTips,
     .Load = LoadTips},
    {.name = kPlayScreenModuleNames[kPlayScreenLevelSigns],
     .Init = InitLevelSigns,
     .Update = UpdateLevelSigns,
     .Term = TermLevelSigns,
     .Save = SaveLoadLevelSigns,
     .Load = SaveLoadLevelSigns},
    {.name = kPlayScreenModuleNames[kPlayScreenRadiusCircle],
     .Start = StartRadiusCircle,
     .Update = UpdateRadiusCircle,
     .Term = TermRadiusCircle,
     .Save = SaveRadiusCircle,
     .Load = LoadRadiusCircle},
};
static_assert(std::size(kRows) == kPlayScreenModuleCount, "one row per play-screen module, in the ids' order");

}  // namespace

// Returns the first of kPlayScreenModuleCount rows.
const CPlayScreenModule* PlayScreenModules() { return kRows; }
