// A parabolic hop from (x0, y0) to (x1, y1) with an arc height, timed in milliseconds. The maths is y-up:
// the apex lies at y0 + |arc height|. The integer form is the real evaluation; the double form gives its
// position at its time truncated to whole milliseconds, also past the int range, and the float form (the
// motion's own) goes through the double one.
#pragma once

#include "engine/core/ZekMotion.h"

class CZekJumpMotion : public CZekMotion {
 public:
  // False for a duration below 1 ms. The motion is shifted so that it passes referenceX at the start
  // time (no shift when x0 = x1). With an arc height of 0 it moves in a straight line to (x1, y1).
  bool Init(int startMs, double x0, double y0, double x1, double y1, int durationMs, double arcHeight,
            double referenceX, bool holdStart, bool holdEnd);
  void Term() { m_active = false; }
  bool IsActive() const { return m_active; }

  bool GetPosition(double time, double& x, double& y) override;
  // Before the (shifted) start with hold-start: (x0, y0); from the end on with hold-end: (x1, y1).
  bool GetPositionI(int timeMs, int& x, int& y) override;

  // The shifted start and the full duration, in seconds.
  double GetShiftedStart() const { return m_shiftedStart; }
  double GetDuration() const { return m_duration; }
  double GetRemaining() const { return m_remaining; }

 private:
  // The integer form at a whole number of milliseconds.
  bool PositionAt(double timeMs, int& x, int& y) const;

  bool m_active = false;
  bool m_holdStart = false;
  bool m_holdEnd = false;
  double m_dx = 0;
  double m_duration = 0;
  double m_height = 0;
  double m_gravity = 0;
  double m_shiftedStart = 0;
  double m_start = 0;
  double m_x0 = 0;
  double m_y0 = 0;
  double m_vx = 0;
  double m_vy = 0;
  double m_absVx = 0;
  double m_x1 = 0;
  double m_y1 = 0;
  double m_remaining = 0;
};
