// When a settings file's rewrite that failed is tried again.
//
// What callers may rely on:
// - A failed rewrite is tried again by one job posted with its delay, which grows while the file keeps failing
//   (5 s, then twice as long each time, up to a minute). A change, a synchronous write or a flush of the file
//   tries at once.
// - A try that a flush asked for (one the flush posted, or a retry whose delay a flush or the writer's close
//   waived) and that failed posts no other: whoever asked is told, and a shut-down is not held by tries posted
//   again and again.
// - A file that cannot be read is never written (platform/ProfileRewrite.h): its failed try posts no other.
// - A try the writer refuses to take (it has closed) is dropped: the changes stay in memory, bounded, and
//   nothing loops.
#pragma once

#include <cstdint>
#include <string>

namespace profile {

// The delay before the next try after failuresInARow failed rewrites of a file, the last one run early or
// not; 0: no timed try.
uint32_t RetryDelayMs(int failuresInARow, bool ranEarly);

// Posts the rewrite of the file to the writer thread, to begin no earlier than delayMs from now (it then
// replaces a try of the file waiting for its time); false when the writer refuses it. forFlush: a flush asks for
// it (a failure then posts no retry). Called with the pending files' lock held. A failed try posts its retry only
// when no other was posted after it: a change or a flush that posted one meanwhile is not put off by the retry's
// delay.
bool PostRewrite(const std::string& path, uint32_t delayMs, bool forFlush = false);

}  // namespace profile
