// The developer goal editor of career levels: a dialog of the program's own ("LEVEL_GOALS") over the play
// screen that shows and edits the level's times, start resources, four goals and their trigger goals,
// writes them into the level's file beside the executable, and can dump the goals of every career level
// to the clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

class CGoal;
class CGoalMgr;
struct CLevelParams;

// Runs the editor over the current career level (false at once in casual mode). Cancel gives the goals back
// as they were; OK and restart (result 3) write the level file unless it cannot be written, and restart
// replays the level from it (command 43034 with 1). True when the dialog ended with OK or restart.
bool OpenGoalEditor();

// The level file's full path: "MAPS\LEVELS\CAREER%02i.zif" beside the executable.
bool GetGoalLevelFilePath(int level, char* out, size_t size);
// Whether the file (or, when missing, its folder, made when needed) can be written.
bool CanWriteGoalLevelFile(int level);
// Writes the times, start resources, goal rows and triggers of the goals into the level's file, keeping
// the file's other keys: the whole file is made as "<file>.tmp" and put over the file in one step, so a
// failure (logged) leaves the old file as it was.
bool WriteGoalLevelFile(int level, const CLevelParams& params, const CGoalMgr& goals);
// Test seam: the one step through which the writer (and the opening probe) writes a key; null restores
// WritePrivateProfileStringA.
typedef BOOL (*GoalLevelFileWrite)(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
void SetGoalLevelFileWriteForTest(GoalLevelFileWrite write);

// A goal as the row the level's reader takes back into the same goal: type id and Data1..Data4.
struct CGoalFileRow {
  int32_t type;
  int32_t data[4];
};
// isTrigger: the trigger reader's mapping (SetGoalData) instead of the goal rows' (AddGoal). A house-appeal
// goal row can only name houses 1..6; another model is written as "any" (logged).
CGoalFileRow GoalToFileRow(const CGoal& goal, bool isTrigger);

// The text of every career level's times, resources and goals (with triggers), cut after the last whole
// level that fits in limit bytes (a terminator included).
constexpr size_t kGoalDumpLimit = 64 * 1024;
std::string BuildGoalDump(size_t limit = kGoalDumpLimit);
// Levels the dump covers (test seam: fewer levels keep a golden text short); 0 restores all 30.
void SetGoalDumpLevelCountForTest(int count);
