// The play modules in the fixed orders the play state drives them: the game start, the level reset, the
// per-frame update, the end of play and the whole-game snapshot. Each order is one explicit list in
// PlayModules.cpp; each row names its module and runs one or two calls.
//
// The play screen's modules (bar, top bar, talks, tips, level signs, radius circle) run through a table the
// play screen fills (game/playui/PlayScreenModules.h) and the game's wiring sets, so the play code names
// none of them; their rows keep their places in each order. Until a table is set the rows are announced
// and run nothing, so a run without the play screen plays on without it.
//
// Every row is announced to the listener before its body runs, so tests record the orders; a listener
// answering false makes that row fail (a failing snapshot row aborts the whole save or load, a failing
// reset row the level reset). Rows that cannot fail ignore the answer.
#pragma once

class CPlayState;
class CSnapshotCursor;

enum class PlayModuleOrder { kGameStart, kLevelReset, kUpdate, kTerm, kSave, kLoad };

// A module of the play screen as the play state drives it: when the play state starts, at the level
// reset, every frame, at the end of play, and in the snapshot. A null call is a row the module lacks.
struct CPlayScreenModule {
  const char* name;  // the row's name as the orders announce it
  void (*Init)();
  void (*Start)();
  void (*Update)();
  void (*Term)();
  bool (*Save)(CSnapshotCursor& cursor);
  bool (*Load)(CSnapshotCursor& cursor);
};
enum PlayScreenModuleId : int {
  kPlayScreenBar,
  kPlayScreenTopBar,
  kPlayScreenTalks,
  kPlayScreenTips,
  kPlayScreenLevelSigns,
  kPlayScreenRadiusCircle,
  kPlayScreenModuleCount
};
// The rows' names, in the ids' order.
constexpr const char* kPlayScreenModuleNames[kPlayScreenModuleCount] = {"bar",  "top bar",     "talks",
                                                                        "tips", "level signs", "radius circle"};
// Sets the table the orders use, one row per id in the ids' order (the game's wiring, tests, headless
// runs); null puts the rows that run nothing back.
void SetPlayScreenModules(const CPlayScreenModule* table);
// The row of one module in the table in use.
const CPlayScreenModule& GetPlayScreenModule(PlayScreenModuleId id);

using PlayModuleListener = bool (*)(PlayModuleOrder order, const char* module, void* context);
// Null removes the listener.
void SetPlayModuleListener(PlayModuleListener listener, void* context);

// Init of the play state: on a new game (not between levels) the typed-code recogniser and the
// whole-game counters; always the per-level counters.
void StartPlayModules(bool newGame);
// The level reset after the level parameters are set: the per-level counters, the map load (false ends
// the reset), then talks, events, tips, player, persons, goals (false ends it) and the play screen. The
// play state's own steps between them are called back on state.
bool ResetPlayModules(CPlayState& state);
// One frame, from the map to the frame render.
void UpdatePlayModules(CPlayState& state);
// The end of play; the typed-code recogniser, tips and mail stay between levels.
void TermPlayModules(bool betweenLevels);
// Every module block in the snapshot order (after the clocks, before the play state's own block).
bool SavePlayModules(CSnapshotCursor& cursor);
bool LoadPlayModules(CSnapshotCursor& cursor);
