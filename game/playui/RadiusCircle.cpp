#include "game/playui/RadiusCircle.h"

CRadiusCircle g_RadiusCircle;

bool CRadiusCircle::SetPlot(CPlot* plot, int mode, int model) {
  if (plot == nullptr || (mode != kRadiusCircleSelected && mode != kRadiusCirclePlacing)) return false;
  m_pPlot = plot;
  m_nMode = mode;
  m_nModel = mode == kRadiusCirclePlacing ? model : 0;
  return true;
}

void CRadiusCircle::Clear() {
  m_pPlot = nullptr;
  m_nMode = kRadiusCircleNone;
  m_nModel = 0;
}
