// A path through timed points, straight between them, optionally looping. Times are in whatever unit the
// caller uses throughout (the game uses milliseconds).
//
// What callers may rely on:
// - Points are kept in increasing time; two points never share a time.
// - Before the first point the path answers the first point; past the last without loop the last point,
//   and it reports itself finished. A looping path with a single point (or all points gone by in no
//   time) answers that point.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ZekMotion.h"

class CZekPointPath : public CZekMotion {
 public:
  ~CZekPointPath() override = default;

  // Frees an old table; false for a capacity below 1.
  bool Init(double startTime, double timeBase, bool loop, int capacity);
  void Term();
  bool IsActive() const { return m_active; }
  bool IsFinished() const { return m_finished; }
  int GetCount() const { return m_count; }

  // Stored at time - timeBase, in time order. False when inactive, full or the time is taken.
  bool AddPoint(double time, double x, double y);
  // Appends (x, y) reached from the last point at speed (distance per time unit). False without a point,
  // for a speed not above 0 or a point equal to the last.
  bool AddPointAtSpeed(double speed, double x, double y);

  // False when inactive or empty.
  bool GetPosition(double time, double& x, double& y) override;

 private:
  struct Point {
    double time;
    double x;
    double y;
  };

  bool m_active = false;
  double m_startTime = 0;
  double m_timeBase = 0;
  bool m_loop = false;
  bool m_finished = false;
  double m_loopOffset = 0;
  int m_capacity = 0;
  int m_count = 0;
  std::vector<Point> m_points;
  int m_cursor = 0;
};
