/*
 * Moves a point along a lemniscate about a centre. Init sets the phase and direction and, for
 * uniform speed, tables cumulative chord lengths at samples over a parameter span of pi.
 * GetPosition maps elapsed time to a parameter u, either in proportion to time or through the
 * table entry that covers the same share of the total length, and PointAt turns u into an offset.
 * m_cursor keeps the last entry found between calls.
 */
#include "engine/core/ZekFigureEightMotion.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kQuarterPi = 0.785398163375;

// A remainder in 0..period whatever the sign of the value.
double PositiveRemainder(double value, double period) {
  double r = std::fmod(value, period);
  if (r < 0) r += period;
  // A tiny negative remainder plus the period can round to the period itself.
  if (r >= period) r = 0;
  return r;
}

}  // namespace

bool CZekFigureEightMotion::Init(double startTime, double centreX, double centreY, double size, double period,
                                 double startAngle, bool reverse, bool mirror, bool uniformSpeed, int samples) {
  Term();
  if (!(period > 0) || samples < 1 || size == 0 || !std::isfinite(startAngle)) return false;
  m_startTime = startTime;
  m_centreX = centreX;
  m_centreY = centreY;
  m_size = size;
  m_sizeSquared = size * size;
  m_period = period;
  // The phase is half the angle, brought into 0..2pi. Mirror turns it into 2pi minus that phase
  // and flips the direction, so reverse together with mirror runs forwards.
  m_startPhase = PositiveRemainder(startAngle / 2, kTwoPi);
  if (mirror) m_startPhase = kTwoPi - m_startPhase;
  m_mirror = mirror;
  m_reversed = reverse != mirror;
  m_uniform = uniformSpeed;
  m_samples = samples;
  m_cursor = 0;
  if (uniformSpeed) {
    m_arcLength.assign(static_cast<size_t>(samples), 0.0);
    double px = 0;
    double py = 0;
    for (int i = 0; i < samples; ++i) {
      double x = 0;
      double y = 0;
      PointAt(i * kPi / samples, x, y);
      if (i > 0) m_arcLength[i] = m_arcLength[i - 1] + std::hypot(x - px, y - py);
      px = x;
      py = y;
    }
  }
  m_active = true;
  return true;
}

void CZekFigureEightMotion::Term() {
  m_arcLength.clear();
  m_arcLength.shrink_to_fit();
  m_active = false;
}

void CZekFigureEightMotion::PointAt(double u, double& x, double& y) const {
  const double theta = m_reversed ? m_startPhase - u : m_startPhase + u;
  // A positive remainder: a reversed motion runs theta below zero, where the C remainder would turn
  // negative and leave the curve.
  double t = PositiveRemainder(theta, kPi) - kHalfPi;
  double sign = 1;
  // t starts in -pi/2..pi/2, and outside ±pi/4 cos 2t is negative, so t is moved by pi/2 and x
  // mirrored. For example, 3pi/8 becomes -pi/8 on the other lobe.
  if (t < -kQuarterPi) {
    t += kHalfPi;
    sign = -1;
  } else if (t >= kQuarterPi) {
    t -= kHalfPi;
    sign = -1;
  }
  const double square = m_sizeSquared * std::cos(2 * t);
  // Absorbs rounding near ±pi/4, where the square can fall just below zero.
  const double r = std::sqrt(square > 0 ? square : 0.0);
  x = sign * r * std::cos(t);
  y = r * std::sin(t);
}

bool CZekFigureEightMotion::GetPosition(double time, double& x, double& y) {
  if (!m_active || std::isnan(time)) return false;
  const double t = std::fmax(time, m_startTime) - m_startTime;
  double u;
  if (m_uniform) {
    const double total = m_arcLength.back();
    const double s = PositiveRemainder(t, m_period) / m_period * total;
    // Walks from the last cursor to the first entry not below s. The table {0,1,2,3} with s 1.5
    // gives c 2.
    int c = m_cursor;
    const int last = m_samples - 1;
    while (c > 0 && m_arcLength[c - 1] >= s) --c;
    while (c < last && m_arcLength[c] < s) ++c;
    m_cursor = c;
    u = c * kPi / m_samples;
  } else {
    u = t / m_period * kPi;
  }
  if (!std::isfinite(u)) return false;
  double px = 0;
  double py = 0;
  PointAt(u, px, py);
  x = m_centreX + px;
  y = m_centreY + py;
  return true;
}
