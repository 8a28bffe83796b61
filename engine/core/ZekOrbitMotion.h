// Turns the incoming point about a centre: a full turn per period, counter-wise (adding to the angle) with
// direction 1, the other way with 0. Chained after a path it turns the whole path.
#pragma once

#include "engine/core/ZekMotion.h"

class CZekOrbitMotion : public CZekMotion {
 public:
  // False for a period not above 0.
  bool Init(double centreX, double centreY, double period, double startTime, double startAngle, int direction);
  void Term() { m_active = false; }
  bool GetPosition(double time, double& x, double& y) override;

  // The polar angle of (dx, dy) about the centre, in 0..2pi.
  static double PolarAngle(double dx, double dy);

 private:
  double m_startTime = 0;
  double m_centreX = 0;
  double m_centreY = 0;
  double m_startAngle = 0;
  double m_period = 0;
  bool m_active = false;
  bool m_counterWise = true;
};
