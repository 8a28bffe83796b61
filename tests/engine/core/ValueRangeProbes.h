// The out-of-range probes the readers' range tests share: for a field accepting min..max, the values one
// below the minimum, one above the maximum, INT32_MIN and INT32_MAX, each kept only when it lies outside
// the range and fits 32 bits.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<int32_t> OutOfRangeProbes(int64_t min, int64_t max) {
  std::vector<int32_t> probes;
  for (int64_t v : {min - 1, max + 1, int64_t{INT32_MIN}, int64_t{INT32_MAX}}) {
    if (v >= min && v <= max) continue;
    if (v < INT32_MIN || v > INT32_MAX) continue;
    bool seen = false;
    for (int32_t p : probes) seen |= p == v;
    if (!seen) probes.push_back(static_cast<int32_t>(v));
  }
  return probes;
}

// A field of a reader's table as a test states it: its name and the values it accepts.
struct FieldRange {
  const char* field;
  int64_t min;
  int64_t max;
};
