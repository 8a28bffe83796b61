// The one clock of the online classes: monotonic, so a step of the wall clock neither ends nor
// stretches a time-out. Tests replace it to run long schedules at once.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary fixed point; never goes back.
int64_t ZekNetNowMs();
// Whole seconds of the same clock (ZekNetNowMs() / 1000).
int64_t ZekNetNowSeconds();

// Replaces the clock for the whole process with a function returning milliseconds; null restores
// the real one. Set it before the online objects that read it start.
typedef int64_t (*ZekNetClockSource)();
void ZekNetSetClock(ZekNetClockSource source);
