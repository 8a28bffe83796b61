// A bouncing path: segments of constant acceleration, each starting where the one before reaches the
// floor, with a share of its vertical energy kept; the last segment rests on the floor. The maths is
// y-up: a falling object has a negative vertical acceleration.
#pragma once

#include <vector>

class CZekAccelPath {
 public:
  // Speeds, accelerations and the restitution are given in thousandths (stored x 0.001), times in ms.
  // False when bounces < 1 or bounceMs < 1.
  bool Init(int startMs, double x, double y, double vx, double vy, double ax, double ay, double floorY,
            int bounceMs, double restitution, int bounces);
  void Term();
  bool IsActive() const { return m_active; }

  // The segment running at the time; before the first has started, its start point. False when inactive.
  bool GetPositionI(int timeMs, int& x, int& y) const;
  // The number of segments that have started by the time (0 when inactive).
  int GetSegmentIndex(int timeMs) const;
  int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
  // Start time of a segment in seconds (0 for an index out of range).
  double GetSegmentStart(int index) const;

  // The earliest t > 0 with from + v*t + a*t*t/2 = to.
  static bool SolveTime(double v, double a, double from, double to, double& t);

 private:
  struct Segment {
    double x, y, vx, vy, ax, ay, bounceDuration, start;
  };

  bool m_active = false;
  std::vector<Segment> m_segments;
};
