/*
 * Gives one value over time from a straight run, from one or more arcs over an apex, and from a
 * list that asks its members in turn. The linear and arc Init clear the active flag before any
 * check, so a refused Init leaves the curve answering false. Their GetValue measure time from the
 * start and give a held end value, no value, or one computed for that time.
 */
#include "engine/core/ZekCurve.h"

#include <cmath>

bool CZekLinearMotion::Init(double startMs, double durationMs, double from, double to, bool holdEnd) {
  m_active = false;
  // The negated test also refuses a NaN duration.
  if (!(durationMs > 0)) return false;
  m_start = startMs;
  m_duration = durationMs;
  m_from = from;
  m_to = to;
  m_holdEnd = holdEnd;
  m_active = true;
  return true;
}

bool CZekLinearMotion::GetValue(double timeMs, double& value) {
  if (!m_active || std::isnan(timeMs)) return false;
  const double t = timeMs - m_start;
  if (t <= 0) {
    value = m_from;
    return true;
  }
  if (t >= m_duration) {
    if (!m_holdEnd) return false;
    value = m_to;
    return true;
  }
  // Example: from 10, to 30, duration 200 and t 50 give 10 + 20 * 0.25 = 15.
  value = m_from + (m_to - m_from) * (t / m_duration);
  return true;
}

bool CZekArcMotion::Init(double startMs, double durationMs, double from, double apex, double to, bool holdStart,
                         bool holdEnd, bool straight, int count) {
  m_active = false;
  if (!(durationMs > 0) || count < 1) return false;
  // The apex must lie strictly beyond both ends on one side, which keeps h and d in ArcValue above
  // zero.
  const bool above = apex > from && apex > to;
  const bool below = apex < from && apex < to;
  if (!above && !below) return false;
  m_start = startMs;
  m_duration = durationMs;
  m_from = from;
  m_apex = apex;
  m_to = to;
  m_holdStart = holdStart;
  m_holdEnd = holdEnd;
  m_straight = straight;
  m_count = count;
  m_active = true;
  return true;
}

double CZekArcMotion::ArcValue(double t, double duration, double from, double apex, double to, bool straight) {
  const double h = std::fabs(apex - from);
  const double d = std::fabs(apex - to);
  // Rising h and falling d under one acceleration take times in the ratio sqrt(h) : sqrt(d). From
  // 0, apex 100, to 75 and duration 300 give d/h = 0.25 and apexTime 300 / 1.5 = 200.
  const double apexTime = from == to ? duration / 2 : duration / (std::sqrt(d / h) + 1);
  if (straight) {
    if (t <= apexTime) return from + (apex - from) * (t / apexTime);
    return apex + (to - apex) * ((t - apexTime) / (duration - apexTime));
  }
  const double sign = apex > from ? 1.0 : -1.0;
  const double g = 2 * h / (apexTime * apexTime);
  const double v = g * apexTime;
  return from + sign * (v * t - 0.5 * g * t * t);
}

bool CZekArcMotion::GetValue(double timeMs, double& value) {
  if (!m_active || std::isnan(timeMs)) return false;
  const double t = timeMs - m_start;
  if (t < 0) {
    if (!m_holdStart) return false;
    value = m_from;
    return true;
  }
  if (t >= m_duration) {
    if (!m_holdEnd) return false;
    value = m_to;
    return true;
  }
  const double each = m_duration / m_count;
  int arc = static_cast<int>(t / each);
  if (arc >= m_count) arc = m_count - 1;
  const double local = t - arc * each;
  // Example: duration 900, count 3 and t 650 give arc 2 with local time 50, and that arc starts
  // from to.
  value = ArcValue(local, each, arc == 0 ? m_from : m_to, m_apex, m_to, m_straight);
  return true;
}

bool CZekMotionList::Init(int capacity, bool owns) {
  Term();
  if (capacity < 1) return false;
  m_capacity = capacity;
  m_owns = owns;
  return true;
}

void CZekMotionList::Term() {
  if (m_owns) {
    for (CZekCurve* motion : m_motions) delete motion;
  }
  m_motions.clear();
  m_capacity = 0;
}

bool CZekMotionList::AddMotion(CZekCurve* motion) {
  if (motion == nullptr || static_cast<int>(m_motions.size()) >= m_capacity) return false;
  m_motions.push_back(motion);
  return true;
}

bool CZekMotionList::GetValue(double timeMs, double& value) {
  // The first member in adding order that answers hides the rest.
  for (CZekCurve* motion : m_motions) {
    if (motion->GetValue(timeMs, value)) return true;
  }
  return false;
}
