// A figure-eight (lemniscate) of size a about a centre, one lobe per half period, optionally at uniform
// speed along its arc (from a table of cumulative arc lengths).
#pragma once

#include <vector>

#include "engine/core/ZekMotion.h"

class CZekFigureEightMotion : public CZekMotion {
 public:
  // False unless period > 0, samples >= 1 and size != 0. Any start angle is brought into range.
  bool Init(double startTime, double centreX, double centreY, double size, double period, double startAngle,
            bool reverse, bool mirror, bool uniformSpeed, int samples);
  void Term();
  bool GetPosition(double time, double& x, double& y) override;
  double GetStartPhase() const { return m_startPhase; }

 private:
  // The point at curve parameter u, relative to the centre.
  void PointAt(double u, double& x, double& y) const;

  bool m_active = false;
  double m_startTime = 0;
  double m_centreX = 0;
  double m_centreY = 0;
  double m_period = 0;
  double m_startPhase = 0;
  bool m_mirror = false;
  bool m_reversed = false;
  bool m_uniform = false;
  int m_samples = 0;
  double m_size = 0;
  double m_sizeSquared = 0;
  std::vector<double> m_arcLength;
  int m_cursor = 0;
};
