// Lookups by name that find nothing (an image set or frame, a sound, an animation, a font) report here,
// so the game can keep a record of what its data set lacks. The engine only reports; what a report
// means is the hook's business. Reports come from the thread that made the lookup.
#pragma once

enum class ZekMissKind : int {
  kImageSet,
  kImageFrame,
  kSound,
  kAnimation,
  kFont,
  kTalkTopic,
  kTextKey,
  kFormat,
  kCount
};

// name is the name looked up (never null when reported); number is the frame for kImageFrame, -1 else.
using ZekMissHook = void (*)(ZekMissKind kind, const char* name, int number);

// One hook for the process; null turns reporting off. The previous hook.
ZekMissHook SetZekMissHook(ZekMissHook hook);
// Calls the hook when one is set and name is not null.
void ReportZekMiss(ZekMissKind kind, const char* name, int number = -1);

// Loads the program has put off (the game leaves some of its start-up to the time its logo shows). A lookup
// about to report a miss runs them first and looks again, so nothing is missed for being asked early.
// One setting for the process, used from the main thread; null: nothing is pending.
using ZekPendingLoads = void (*)();
void SetZekPendingLoads(ZekPendingLoads run);
// Runs the pending loads when there are any (the setting is cleared first, so they run once); true when
// they ran and the lookup should look again.
bool RunZekPendingLoads();
