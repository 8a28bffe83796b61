/*
 * Gives the base motion its float and integer forms, both built on the double GetPosition, and the
 * clamping conversion they share.
 */
#include "engine/core/ZekMotion.h"

#include <climits>
#include <cmath>

bool ZekMotionToInt(double value, int& out) {
  if (std::isnan(value)) return false;
  // Values out of range clamp, so 3e9 gives INT_MAX. Values inside the range truncate toward zero,
  // so -2.7 gives -2.
  if (value >= static_cast<double>(INT_MAX)) {
    out = INT_MAX;
  } else if (value <= static_cast<double>(INT_MIN)) {
    out = INT_MIN;
  } else {
    out = static_cast<int>(value);
  }
  return true;
}

bool CZekMotion::GetPositionF(float time, float& x, float& y) {
  double dx = x;
  double dy = y;
  if (!GetPosition(time, dx, dy)) return false;
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  return true;
}

bool CZekMotion::GetPositionI(int time, int& x, int& y) { return GetPositionIAt(time, x, y); }

bool CZekMotion::GetPositionIAt(double time, int& x, int& y) {
  // The incoming ints are widened, so motions that transform a point start from them.
  double dx = x;
  double dy = y;
  if (!GetPosition(time, dx, dy)) return false;
  int ix = 0;
  int iy = 0;
  if (!ZekMotionToInt(dx, ix) || !ZekMotionToInt(dy, iy)) return false;
  x = ix;
  y = iy;
  return true;
}
