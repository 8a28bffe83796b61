/*
 * Holds motions by pointer and, when told to own them, deletes them at Term. Init calls Term
 * first, so owned motions from an earlier use are freed.
 */
#include "engine/core/ZekMotionChain.h"

bool CZekMotionChain::Init(int capacity, bool owns) {
  Term();
  if (capacity < 1) return false;
  m_capacity = capacity;
  m_owns = owns;
  m_active = true;
  return true;
}

void CZekMotionChain::Term() {
  if (m_owns) {
    for (CZekMotion* motion : m_motions) delete motion;
  }
  m_motions.clear();
  m_capacity = 0;
  m_active = false;
}

bool CZekMotionChain::AddMotion(CZekMotion* motion) {
  if (!m_active || motion == nullptr || GetCount() >= m_capacity) return false;
  m_motions.push_back(motion);
  return true;
}

bool CZekMotionChain::GetPosition(double time, double& x, double& y) {
  if (!m_active) return false;
  // Each motion's own result is ignored; the chain answers true whenever it is active.
  for (CZekMotion* motion : m_motions) motion->GetPosition(time, x, y);
  return true;
}
