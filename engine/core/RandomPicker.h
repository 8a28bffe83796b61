// Gives every value of a range once, in random order (WinRand), before any value repeats.
#pragma once

#include <cstdint>

class CRandomPicker {
public:
  static const int kMaxValues = 4096;

  // Prepares the range lo..hi with no value used yet. False, leaving the picker as it was, for more than
  // 4096 values or for hi < lo.
  bool Init(int lo, int hi);

  // A plain random value in lo..hi: lo + WinRand() % count.
  int Random();

  // Picks a random value; when it was already given, walks forward (wrapping) to the first value not yet
  // given. Marks and returns it. When every value was given: defaultValue, or with allowRestart the marks
  // are cleared and the pick starts over. Before a successful Init: defaultValue.
  int Next(int defaultValue, bool allowRestart);

private:
  int PickUnused();

  int m_values[kMaxValues] = {};
  uint8_t m_used[kMaxValues] = {};
  int m_lo = 0;
  int m_hi = 0;
  int m_count = 0;
};
