/*
 * Builds the path of a bouncing body as a list of constant-acceleration segments, each after the
 * first starting where the body meets floorY, and answers position queries against that list. Init
 * scales its millisecond and rate inputs by 0.001 and fills the list, while queries pick the last
 * segment whose start is not after the asked time. Term or a refused Init empties the list and
 * marks the path inactive.
 */
#include "engine/core/ZekAccelPath.h"

#include <cmath>

#include "engine/core/ZekMotion.h"

// Solves from + v·t + a·t²/2 = to and keeps the first positive finite root tried: with v 0, a 2,
// from 0 and to 4, disc is 16 and t is 2. Without acceleration, a time of 0 is accepted.
bool CZekAccelPath::SolveTime(double v, double a, double from, double to, double& t) {
  if (a != 0) {
    const double disc = v * v - 2 * a * (from - to);
    if (!(disc >= 0)) return false;
    const double root = std::sqrt(disc);
    double r = (-v + root) / a;
    if (r > 0 && std::isfinite(r)) {
      t = r;
      return true;
    }
    r = (-v - root) / a;
    if (r > 0 && std::isfinite(r)) {
      t = r;
      return true;
    }
    return false;
  }
  if (v == 0) return false;
  const double r = (to - from) / v;
  if (!(r >= 0) || !std::isfinite(r)) return false;
  t = r;
  return true;
}

bool CZekAccelPath::Init(int startMs, double x, double y, double vx, double vy, double ax, double ay, double floorY,
                         int bounceMs, double restitution, int bounces) {
  m_segments.clear();
  m_active = false;
  if (bounces < 1 || bounceMs < 1) return false;
  // Each landing scales the vertical speed by keep, so a restitution of 250 gives sqrt(0.25) =
  // 0.5.
  const double keep = std::sqrt(std::fmax(restitution * 0.001, 0.0));
  Segment s{x, y, vx * 0.001, vy * 0.001, ax * 0.001, ay * 0.001, bounceMs * 0.001, startMs * 0.001};
  m_segments.push_back(s);
  // Stays true only while every bounce reaches the floor; only then is a resting segment added at
  // the next landing.
  bool landed = true;
  for (int i = 0; i < bounces; ++i) {
    double t = 0;
    if (!SolveTime(s.vy, s.ay, s.y, floorY, t)) {
      landed = false;
      break;
    }
    Segment next = s;
    next.start = s.start + t;
    next.x = s.x + s.vx * t + 0.5 * s.ax * t * t;
    next.y = floorY;
    next.vx = s.vx + s.ax * t;
    next.vy = std::fabs(s.vy + s.ay * t) * keep;
    m_segments.push_back(next);
    s = next;
  }
  double t = 0;
  if (landed && SolveTime(s.vy, s.ay, s.y, floorY, t)) {
    Segment rest{s.x + s.vx * t + 0.5 * s.ax * t * t, floorY, 0, 0, 0, 0, s.bounceDuration, s.start + t};
    m_segments.push_back(rest);
  }
  m_active = true;
  return true;
}

void CZekAccelPath::Term() {
  m_segments.clear();
  m_active = false;
}

int CZekAccelPath::GetSegmentIndex(int timeMs) const {
  if (!m_active) return 0;
  const double t = timeMs * 0.001;
  int n = 0;
  for (const Segment& s : m_segments) {
    if (s.start <= t) ++n;
  }
  // This is a count rather than an index: 0 before the first start or when inactive, and 1 inside
  // the first segment.
  return n;
}

double CZekAccelPath::GetSegmentStart(int index) const {
  if (index < 0 || index >= GetSegmentCount()) return 0;
  return m_segments[static_cast<size_t>(index)].start;
}

bool CZekAccelPath::GetPositionI(int timeMs, int& x, int& y) const {
  if (!m_active || m_segments.empty()) return false;
  const double t = timeMs * 0.001;
  const Segment* current = nullptr;
  for (const Segment& s : m_segments) {
    if (s.start <= t) current = &s;
  }
  double px;
  double py;
  if (current == nullptr) {
    px = m_segments[0].x;
    py = m_segments[0].y;
  } else {
    const double dt = t - current->start;
    px = current->x + current->vx * dt + 0.5 * current->ax * dt * dt;
    py = current->y + current->vy * dt + 0.5 * current->ay * dt * dt;
  }
  int ix = 0;
  int iy = 0;
  if (!ZekMotionToInt(px, ix) || !ZekMotionToInt(py, iy)) return false;
  x = ix;
  y = iy;
  return true;
}
