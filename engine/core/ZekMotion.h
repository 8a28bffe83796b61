// Time-driven 2D motions that sprite logics ask for a position each frame. All arithmetic is in double
// precision; integer positions are truncated toward zero (and held inside the int range, a value that is
// not a number giving false).
//
// What callers may rely on:
// - A motion answers false until its Init succeeds and after its Term.
// - x and y are in/out: motions that transform a point (the orbit) read their incoming values, and the
//   float and integer forms convert the incoming values as well as the results.
#pragma once

#include <cstdint>

// Milliseconds as seconds.
inline double MsToSeconds(double ms) { return ms * 0.001; }

class CZekMotion {
 public:
  virtual ~CZekMotion() = default;
  virtual bool GetPosition(double time, double& x, double& y) = 0;
  virtual bool GetPositionF(float time, float& x, float& y);
  virtual bool GetPositionI(int time, int& x, int& y);
  // The integer form at a time past the int range, as a clock carried on across its wraps gives.
  bool GetPositionIAt(double time, int& x, int& y);
};

// A double truncated toward zero into an int; false (value untouched) for a value that is not a number.
bool ZekMotionToInt(double value, int& out);
