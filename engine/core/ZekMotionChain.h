// Several motions applied in turn to one point: each works on the previous one's result.
#pragma once

#include <vector>

#include "engine/core/ZekMotion.h"

class CZekMotionChain : public CZekMotion {
 public:
  ~CZekMotionChain() override { Term(); }
  // False for a capacity below 1. With owns, the chain deletes its motions at Term.
  bool Init(int capacity, bool owns);
  void Term();
  // False when null, full or the chain is not initialised.
  bool AddMotion(CZekMotion* motion);
  int GetCount() const { return static_cast<int>(m_motions.size()); }
  // Calls every motion in order with the same time and the running x and y; true when active.
  bool GetPosition(double time, double& x, double& y) override;

 private:
  std::vector<CZekMotion*> m_motions;
  int m_capacity = 0;
  bool m_owns = false;
  bool m_active = false;
};
