// One value over time: a straight run, an arc over an apex, and a list that answers with the first
// member that has a value. Times are in milliseconds.
#pragma once

#include <vector>

class CZekCurve {
 public:
  virtual ~CZekCurve() = default;
  // False when the curve has no value at that time.
  virtual bool GetValue(double timeMs, double& value) = 0;
};

class CZekLinearMotion : public CZekCurve {
 public:
  // False for a duration not above 0. Before the start: from; after the end: to with holdEnd, else none.
  bool Init(double startMs, double durationMs, double from, double to, bool holdEnd);
  bool GetValue(double timeMs, double& value) override;

 private:
  bool m_active = false;
  double m_start = 0;
  double m_duration = 0;
  double m_from = 0;
  double m_to = 0;
  bool m_holdEnd = false;
};

// From `from` over the apex to `to` under one constant acceleration (the apex time found as the jump
// motion finds it), or in two straight pieces with `straight`. With count > 1 the arcs share the duration
// and the later ones run from `to` to `to` over the same apex.
class CZekArcMotion : public CZekCurve {
 public:
  // False for a duration not above 0, a count below 1, or an apex not strictly beyond both ends.
  bool Init(double startMs, double durationMs, double from, double apex, double to, bool holdStart, bool holdEnd,
            bool straight, int count);
  bool GetValue(double timeMs, double& value) override;

 private:
  static double ArcValue(double t, double duration, double from, double apex, double to, bool straight);

  bool m_active = false;
  double m_start = 0;
  double m_duration = 0;
  double m_from = 0;
  double m_apex = 0;
  double m_to = 0;
  bool m_holdStart = false;
  bool m_holdEnd = false;
  bool m_straight = false;
  int m_count = 1;
};

class CZekMotionList : public CZekCurve {
 public:
  ~CZekMotionList() override { Term(); }
  // False for a capacity below 1; with owns the list deletes its members.
  bool Init(int capacity, bool owns);
  void Term();
  // False when null or full.
  bool AddMotion(CZekCurve* motion);
  bool GetValue(double timeMs, double& value) override;

 private:
  std::vector<CZekCurve*> m_motions;
  int m_capacity = 0;
  bool m_owns = false;
};
