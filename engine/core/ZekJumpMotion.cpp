/*
 * Init turns the end points, duration and arc height into a horizontal speed, an upward start
 * speed and a gravity, all in seconds. PositionAt evaluates that throw at any time and truncates
 * the point to ints. Both public position calls end in PositionAt.
 */
#include "engine/core/ZekJumpMotion.h"

#include <cmath>

bool CZekJumpMotion::Init(int startMs, double x0, double y0, double x1, double y1, int durationMs,
                          double arcHeight, double referenceX, bool holdStart, bool holdEnd) {
  if (durationMs < 1) return false;
  m_start = startMs * 0.001;
  m_duration = durationMs * 0.001;
  m_height = std::fabs(arcHeight);
  m_x0 = x0;
  m_y0 = y0;
  m_x1 = x1;
  m_y1 = y1;
  m_holdStart = holdStart;
  m_holdEnd = holdEnd;
  m_dx = x1 - x0;
  const double T = m_duration;
  if (m_height == 0) {
    // No arc: a straight line (the apex formula would divide zero by zero).
    m_gravity = 0;
    m_vy = (y1 - y0) / T;
  } else {
    double apexTime;
    if (y0 == y1) {
      apexTime = T / 2;
    } else {
      // The apex time splits T so that the fall from the apex over the drop d takes sqrt(d/h)
      // times the rise. Example: y0 0, h 10, y1 -30, T 1 s gives d 40, apex at 1/3 s, gravity 180
      // and vy 60, so y(1) = 60 - 90 = -30.
      const double d = std::fabs(y0 + m_height - y1);
      apexTime = d <= 0 ? T : T / (std::sqrt(d / m_height) + 1);
    }
    m_gravity = 2 * m_height / (apexTime * apexTime);
    m_vy = m_gravity * apexTime;
  }
  m_vx = m_dx / T;
  m_absVx = std::fabs(m_vx);
  double shift = 0;
  // Example: x0 0, x1 100, T 1 s and referenceX 25 give a speed of 100 and a shift of 0.25 s. So
  // at the start time x is 25, and 0.75 s remain.
  if (m_absVx > 0) shift = referenceX < x1 ? (referenceX - x0) / m_absVx : (x0 - referenceX) / m_absVx;
  m_shiftedStart = m_start - shift;
  m_remaining = T - shift;
  m_active = true;
  return true;
}

bool CZekJumpMotion::GetPositionI(int timeMs, int& x, int& y) { return PositionAt(timeMs, x, y); }

bool CZekJumpMotion::PositionAt(double timeMs, int& x, int& y) const {
  if (!m_active) return false;
  const double t = timeMs * 0.001 - m_shiftedStart;
  double px;
  double py;
  if (t < 0 && m_holdStart) {
    px = m_x0;
    py = m_y0;
  } else if (t >= m_duration && m_holdEnd) {
    px = m_x1;
    py = m_y1;
  } else {
    px = m_x0 + m_vx * t;
    py = m_y0 + m_vy * t - 0.5 * m_gravity * t * t;
  }
  int ix = 0;
  int iy = 0;
  if (!ZekMotionToInt(px, ix) || !ZekMotionToInt(py, iy)) return false;
  x = ix;
  y = iy;
  return true;
}

bool CZekJumpMotion::GetPosition(double time, double& x, double& y) {
  if (std::isnan(time)) return false;
  int ix = 0;
  int iy = 0;
  if (!PositionAt(std::trunc(time), ix, iy)) return false;
  x = ix;
  y = iy;
  return true;
}

