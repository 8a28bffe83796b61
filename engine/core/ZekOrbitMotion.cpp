/*
 * Rotates the point it is given about a fixed centre. GetPosition reads the point's radius and
 * polar angle, then adds an angle that grows linearly with the time since the start time.
 */
#include "engine/core/ZekOrbitMotion.h"

#include <cmath>

bool CZekOrbitMotion::Init(double centreX, double centreY, double period, double startTime, double startAngle,
                           int direction) {
  if (!(period > 0)) return false;
  m_centreX = centreX;
  m_centreY = centreY;
  m_period = period;
  m_startTime = startTime;
  m_startAngle = startAngle;
  // Any direction other than 1 turns the other way.
  m_counterWise = direction == 1;
  m_active = true;
  return true;
}

double CZekOrbitMotion::PolarAngle(double dx, double dy) {
  if (dx > 0) return dy >= 0 ? std::atan(dy / dx) : std::atan(-dx / dy) + 4.712388975;
  if (dx < 0) return dy >= 0 ? std::atan(-dx / dy) + 1.570796325 : std::atan(dy / dx) + 3.14159265;
  // A point on the centre still gets an angle here, but its radius is 0, so it stays on the
  // centre.
  return dy < 0 ? 4.712388975 : 1.570796325;
}

bool CZekOrbitMotion::GetPosition(double time, double& x, double& y) {
  if (!m_active) return false;
  const double dx = x - m_centreX;
  const double dy = y - m_centreY;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double pointAngle = PolarAngle(dx, dy);
  const double turned = (time - m_startTime) / m_period * 6.283185307;
  const double angle = m_counterWise ? m_startAngle + turned : m_startAngle - turned;
  const double nx = m_centreX + r * std::cos(angle + pointAngle);
  const double ny = m_centreY + r * std::sin(angle + pointAngle);
  // A NaN point or time gives false and leaves x and y untouched.
  if (std::isnan(nx) || std::isnan(ny)) return false;
  x = nx;
  y = ny;
  return true;
}
