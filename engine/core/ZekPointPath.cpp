/*
 * Keeps a fixed-capacity table of points sorted by time and answers positions by straight
 * interpolation between neighbours. GetPosition keeps a cursor and a loop offset between calls.
 * Nearby, rising times then walk only a few entries, and a looping path folds later times back
 * into its span.
 */
#include "engine/core/ZekPointPath.h"

#include <cmath>

bool CZekPointPath::Init(double startTime, double timeBase, bool loop, int capacity) {
  m_points.clear();
  m_points.shrink_to_fit();
  m_active = false;
  if (capacity < 1) return false;
  m_startTime = startTime;
  m_timeBase = timeBase;
  m_loop = loop;
  m_count = 0;
  m_cursor = 0;
  m_loopOffset = 0;
  m_finished = false;
  m_capacity = capacity;
  // The table is sized to capacity at once, so adding a point only writes slots and moves entries.
  m_points.resize(static_cast<size_t>(capacity));
  m_active = true;
  return true;
}

void CZekPointPath::Term() {
  m_points.clear();
  m_points.shrink_to_fit();
  m_count = 0;
  m_capacity = 0;
  m_active = false;
}

bool CZekPointPath::AddPoint(double time, double x, double y) {
  if (!m_active || m_count >= m_capacity) return false;
  const double stored = time - m_timeBase;
  if (std::isnan(stored)) return false;
  int at = 0;
  while (at < m_count && m_points[at].time < stored) ++at;
  if (at < m_count && m_points[at].time == stored) return false;
  // Later points move up one slot. Adding 15 to the times 0, 10, 20 puts it at index 2 and moves
  // 20 to index 3.
  for (int i = m_count; i > at; --i) m_points[i] = m_points[i - 1];
  m_points[at] = Point{stored, x, y};
  ++m_count;
  return true;
}

bool CZekPointPath::AddPointAtSpeed(double speed, double x, double y) {
  if (!m_active || m_count < 1 || !(speed > 0) || m_count >= m_capacity) return false;
  const Point& last = m_points[m_count - 1];
  const double d = std::hypot(x - last.x, y - last.y);
  if (!(d > 0)) return false;
  // Times here are already stored ones, so timeBase is not taken off. Going from a last point
  // (0,0) at 100 to (30,40) at speed 2 gives d 50 and time 125.
  const double time = last.time + d / speed;
  if (!(time > last.time)) return false;  // a step too small to tell apart in time
  m_points[m_count++] = Point{time, x, y};
  return true;
}

bool CZekPointPath::GetPosition(double time, double& x, double& y) {
  if (!m_active || m_count < 1) return false;
  double t = time - (m_startTime + m_loopOffset);
  if (std::isnan(t)) return false;
  const double first = m_points[0].time;
  const double last = m_points[m_count - 1].time;
  if (t > last) {
    const double period = last - first;
    if (!m_loop) {
      m_finished = true;
      m_cursor = m_count - 1;
      x = m_points[m_cursor].x;
      y = m_points[m_cursor].y;
      return true;
    }
    if (!(period > 0)) {
      // One point, looping: there is nothing to run through again.
      m_cursor = 0;
      x = m_points[0].x;
      y = m_points[0].y;
      return true;
    }
    // All the laps that went by at once, rather than one lap per step.
    double laps = std::ceil((t - last) / period);
    m_loopOffset += laps * period;
    t -= laps * period;
    for (int guard = 0; t > last && guard < 4; ++guard) {
      m_loopOffset += period;
      t -= period;
    }
    if (t > last || std::isinf(m_loopOffset)) t = last;
    m_cursor = 0;
  }
  // The cursor moves back only while t lies before both it and its predecessor. It then moves
  // forward to the first point later than t, or to the last point. Past the two checks below, t
  // therefore lies from point c-1 up to point c.
  int c = m_cursor < m_count ? m_cursor : m_count - 1;
  while (c > 0 && t < m_points[c].time && t < m_points[c - 1].time) --c;
  while (c < m_count - 1 && t >= m_points[c].time) ++c;
  m_cursor = c;
  if (t <= first) {
    x = m_points[0].x;
    y = m_points[0].y;
    return true;
  }
  if (t >= m_points[c].time) {  // the last point, exactly
    x = m_points[c].x;
    y = m_points[c].y;
    return true;
  }
  const Point& a = m_points[c - 1];
  const Point& b = m_points[c];
  if (t == a.time) {
    x = a.x;
    y = a.y;
    return true;
  }
  const double f = (t - a.time) / (b.time - a.time);
  x = a.x + (b.x - a.x) * f;
  y = a.y + (b.y - a.y) * f;
  return true;
}
