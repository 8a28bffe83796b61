// When a settings file's rewrite that failed is tried again.
//
// What callers may rely on:
// - A failed rewrite is tried again after a delay that grows while it keeps failing (5 s, then twice as long
//   each time up to a minute), for at most kMaxTimedRetries failures in a row; past those the changes wait for
//   the next change, synchronous write or flush of the file, which try at once.
// - A try that the writer ran before its time (a flush or the writer's close waived its delay) and that failed
//   is followed by no timed one: the one asking is told, and at shut-down nothing is posted again.
// - A try the writer refuses to take (it has closed) is dropped: the changes stay in memory, bounded, and
//   nothing loops.
#pragma once

#include <cstdint>
#include <string>

namespace profile {

constexpr int kMaxTimedRetries = 12;

// The delay before the next try after failuresInARow failed rewrites of a file, the last one run early or
// not; 0: no timed try.
uint32_t RetryDelayMs(int failuresInARow, bool ranEarly);

// Posts the rewrite of the file to the writer thread, to begin no earlier than delayMs from now (it then
// replaces a try of the file waiting for its time); false when the writer refuses it.
bool PostRewrite(const std::string& path, uint32_t delayMs);

}  // namespace profile
