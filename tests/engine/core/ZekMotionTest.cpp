#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ZekAccelPath.h"
#include "engine/core/ZekCurve.h"
#include "engine/core/ZekFigureEightMotion.h"
#include "engine/core/ZekJumpMotion.h"
#include "engine/core/ZekMotionChain.h"
#include "engine/core/ZekOrbitMotion.h"
#include "engine/core/ZekPointPath.h"

namespace {

TEST(JumpMotion, HopPeaksHalfwayAndHoldsItsEnd) {
  CZekJumpMotion jump;
  ASSERT_TRUE(jump.Init(0, 0, 100, 200, 100, 1000, 50, 0, true, true));
  struct Case {
    int ms;
    int x;
    int y;
  } cases[] = {{0, 0, 100}, {500, 100, 150}, {1000, 200, 100}, {2000, 200, 100}, {250, 50, 137}};
  for (const Case& c : cases) {
    int x = -1;
    int y = -1;
    ASSERT_TRUE(jump.GetPositionI(c.ms, x, y)) << c.ms;
    EXPECT_EQ(x, c.x) << c.ms;
    EXPECT_EQ(y, c.y) << c.ms;
  }
  // The apex is the highest point.
  int x = 0;
  int y = 0;
  for (int ms = 0; ms <= 1000; ms += 10) {
    jump.GetPositionI(ms, x, y);
    EXPECT_LE(y, 150);
  }
}

TEST(JumpMotion, ReachesALowerTargetAndShiftsToTheReference) {
  CZekJumpMotion jump;
  ASSERT_TRUE(jump.Init(1000, 0, 100, 100, 40, 2000, 30, 50, false, false));
  // Passing x 50 at the start time: half of the flight already lies behind.
  EXPECT_DOUBLE_EQ(jump.GetShiftedStart(), 0.0);
  EXPECT_DOUBLE_EQ(jump.GetRemaining(), 1.0);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(jump.GetPositionI(1000, x, y));
  EXPECT_EQ(x, 50);
  ASSERT_TRUE(jump.GetPositionI(2000, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 40);
  double dx = 0;
  double dy = 0;
  ASSERT_TRUE(jump.GetPosition(2000.0, dx, dy));
  EXPECT_EQ(dx, 100.0);
}

// A hop started just before the int range ends, asked at a time carried on past it, is where an
// ordinary hop is as long after its start; the double form drops the part of a millisecond.
TEST(JumpMotion, TheDoubleFormsRunOnPastTheIntRange) {
  constexpr int kStart = INT_MAX - 500;
  CZekJumpMotion ordinary;
  CZekJumpMotion late;
  ASSERT_TRUE(ordinary.Init(1000, 0, 100, 200, 100, 1000, 50, 0, false, false));
  ASSERT_TRUE(late.Init(kStart, 0, 100, 200, 100, 1000, 50, 0, false, false));
  for (int ms : {333, 777, 1250}) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ordinary.GetPositionI(1000 + ms, x, y));
    float fx = 0;
    float fy = 0;
    ASSERT_TRUE(ordinary.GetPositionF(1000.0f + ms + 0.75f, fx, fy)) << ms;
    EXPECT_EQ(fx, static_cast<float>(x)) << ms;
    EXPECT_EQ(fy, static_cast<float>(y)) << ms;
    double dx = 0;
    double dy = 0;
    ASSERT_TRUE(late.GetPosition(static_cast<double>(kStart) + ms + 0.75, dx, dy)) << ms;
    EXPECT_EQ(dx, x) << ms;
    EXPECT_EQ(dy, y) << ms;
    int ix = 0;
    int iy = 0;
    ASSERT_TRUE(late.GetPositionIAt(static_cast<double>(kStart) + ms, ix, iy)) << ms;
    EXPECT_EQ(ix, x) << ms;
    EXPECT_EQ(iy, y) << ms;
  }
}

TEST(JumpMotion, GuardsDegenerateArguments) {
  CZekJumpMotion jump;
  int x = 7;
  int y = 7;
  EXPECT_FALSE(jump.GetPositionI(0, x, y));  // not initialised
  EXPECT_FALSE(jump.Init(0, 0, 0, 10, 10, 0, 5, 0, true, true));
  EXPECT_FALSE(jump.Init(0, 0, 0, 10, 10, -5, 5, 0, true, true));

  // Straight up and down: no reference shift, no division by a zero speed.
  ASSERT_TRUE(jump.Init(0, 10, 0, 10, 0, 1000, 40, 99, false, false));
  EXPECT_EQ(jump.GetShiftedStart(), 0.0);
  ASSERT_TRUE(jump.GetPositionI(500, x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 40);

  // No arc: a straight line to the end.
  ASSERT_TRUE(jump.Init(0, 0, 0, 100, 50, 1000, 0, 0, false, false));
  ASSERT_TRUE(jump.GetPositionI(500, x, y));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);
  ASSERT_TRUE(jump.GetPositionI(1000, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);

  // Far times stay finite integers.
  ASSERT_TRUE(jump.Init(0, 0, 0, 100, 0, 1, 1000, 0, false, false));
  ASSERT_TRUE(jump.GetPositionI(2000000000, x, y));
  EXPECT_EQ(y, INT_MIN);
  jump.Term();
  EXPECT_FALSE(jump.GetPositionI(0, x, y));
}

TEST(PointPath, InterpolatesInsertsInOrderAndFinishes) {
  CZekPointPath path;
  ASSERT_TRUE(path.Init(0, 0, false, 4));
  ASSERT_TRUE(path.AddPoint(2, 30, 0));
  ASSERT_TRUE(path.AddPoint(0, 0, 0));
  ASSERT_TRUE(path.AddPoint(1, 10, 5));
  EXPECT_FALSE(path.AddPoint(1, 99, 99));  // that time is taken
  double x = 0;
  double y = 0;
  struct Case {
    double time;
    double x;
    double y;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.5, 5, 2.5}, {1, 10, 5}, {1.5, 20, 2.5}, {0.25, 2.5, 1.25}, {2, 30, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(path.GetPosition(c.time, x, y));
    EXPECT_DOUBLE_EQ(x, c.x) << c.time;
    EXPECT_DOUBLE_EQ(y, c.y) << c.time;
    EXPECT_FALSE(path.IsFinished());
  }
  ASSERT_TRUE(path.GetPosition(5, x, y));
  EXPECT_EQ(x, 30);
  EXPECT_TRUE(path.IsFinished());
  // Full table.
  ASSERT_TRUE(path.AddPoint(3, 0, 0));
  EXPECT_FALSE(path.AddPoint(4, 0, 0));
}

TEST(PointPath, TimeBaseSpeedPointsAndLoops) {
  CZekPointPath path;
  ASSERT_TRUE(path.Init(1000, 500, true, 3));
  EXPECT_FALSE(path.AddPointAtSpeed(1, 10, 0));  // no point yet
  ASSERT_TRUE(path.AddPoint(500, 0, 0));         // stored at 0
  EXPECT_FALSE(path.AddPointAtSpeed(0, 10, 0));
  EXPECT_FALSE(path.AddPointAtSpeed(1, 0, 0));   // no distance
  ASSERT_TRUE(path.AddPointAtSpeed(0.1, 30, 40));  // 50 units at 0.1 per ms: 500 ms
  double x = 0;
  double y = 0;
  ASSERT_TRUE(path.GetPosition(1250, x, y));
  EXPECT_DOUBLE_EQ(x, 15);
  EXPECT_DOUBLE_EQ(y, 20);
  // Two laps and a quarter later, far out at once.
  ASSERT_TRUE(path.GetPosition(1000 + 2 * 500 + 125, x, y));
  EXPECT_DOUBLE_EQ(x, 7.5);
  ASSERT_TRUE(path.GetPosition(1000 + 1e12 + 250, x, y));
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_FALSE(path.IsFinished());
}

TEST(PointPath, RefusesAndAnswersDegenerateCases) {
  CZekPointPath path;
  double x = 1;
  double y = 1;
  EXPECT_FALSE(path.Init(0, 0, true, 0));
  EXPECT_FALSE(path.AddPoint(0, 0, 0));
  ASSERT_TRUE(path.Init(0, 0, true, 2));
  EXPECT_FALSE(path.GetPosition(0, x, y));  // empty
  ASSERT_TRUE(path.AddPoint(0, 4, 6));
  // A looping path of one point answers it, however late.
  ASSERT_TRUE(path.GetPosition(100000, x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 6);
}

TEST(OrbitMotion, TurnsAPointAboutTheCentre) {
  CZekOrbitMotion orbit;
  EXPECT_FALSE(orbit.Init(50, 60, 0, 0, 0, 1));
  ASSERT_TRUE(orbit.Init(50, 60, 4000, 0, 0, 1));
  double x = 60;
  double y = 60;
  ASSERT_TRUE(orbit.GetPosition(1000, x, y));
  EXPECT_NEAR(x, 50, 1e-6);
  EXPECT_NEAR(y, 70, 1e-6);
  // The other way round.
  ASSERT_TRUE(orbit.Init(50, 60, 4000, 0, 0, 0));
  x = 60;
  y = 60;
  ASSERT_TRUE(orbit.GetPosition(1000, x, y));
  EXPECT_NEAR(x, 50, 1e-6);
  EXPECT_NEAR(y, 50, 1e-6);
  // The centre itself stays put.
  x = 50;
  y = 60;
  ASSERT_TRUE(orbit.GetPosition(1234, x, y));
  EXPECT_NEAR(x, 50, 1e-9);
  EXPECT_NEAR(y, 60, 1e-9);
}

TEST(OrbitMotion, PolarAngleQuadrants) {
  struct Case {
    double dx;
    double dy;
    double angle;
  } cases[] = {{1, 0, 0}, {1, 1, 0.785398}, {0, 1, 1.570796}, {-1, 1, 2.356194}, {-1, 0, 3.141593},
               {-1, -1, 3.926991}, {0, -1, 4.712389}, {1, -1, 5.497787}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CZekOrbitMotion::PolarAngle(c.dx, c.dy), c.angle, 1e-5) << c.dx << "," << c.dy;
  }
}

TEST(MotionChain, OrbitTurnsAPointPath) {
  auto* path = new CZekPointPath;
  ASSERT_TRUE(path->Init(0, 0, false, 2));
  ASSERT_TRUE(path->AddPoint(0, 10, 0));
  ASSERT_TRUE(path->AddPoint(1000, 20, 0));
  auto* orbit = new CZekOrbitMotion;
  ASSERT_TRUE(orbit->Init(0, 0, 4000, 0, 0, 1));
  CZekMotionChain chain;
  EXPECT_FALSE(chain.AddMotion(path));  // not initialised
  EXPECT_FALSE(chain.Init(0, true));
  ASSERT_TRUE(chain.Init(2, true));
  EXPECT_FALSE(chain.AddMotion(nullptr));
  ASSERT_TRUE(chain.AddMotion(path));
  ASSERT_TRUE(chain.AddMotion(orbit));
  EXPECT_FALSE(chain.AddMotion(path));  // full
  double x = 0;
  double y = 0;
  ASSERT_TRUE(chain.GetPosition(1000, x, y));
  // The path is at (20, 0), turned a quarter about the origin.
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 20, 1e-6);
  int ix = 0;
  int iy = 0;
  ASSERT_TRUE(chain.GetPositionI(500, ix, iy));
  EXPECT_EQ(ix, 10);  // (15, 0) turned an eighth: 10.6, 10.6
  EXPECT_EQ(iy, 10);
}

TEST(AccelPath, SolveTimeTable) {
  struct Case {
    double v, a, from, to;
    bool ok;
    double t;
  } cases[] = {
      {0, 0, 0, 10, false, 0},   // no speed, no acceleration
      {2, 0, 0, 10, true, 5},    // steady
      {-2, 0, 0, 10, false, 0},  // steady, the wrong way
      {0, 2, 0, 9, true, 3},     // from rest
      {0, -10, 45, 0, true, 3},  // falling
      {10, -10, 0, 0, true, 2},  // thrown up, back at the floor (t = 0 does not count)
      {1, -2, 0, 5, false, 0},   // never that high
  };
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(CZekAccelPath::SolveTime(c.v, c.a, c.from, c.to, t), c.ok) << c.v << " " << c.a << " " << c.to;
    if (c.ok) { EXPECT_NEAR(t, c.t, 1e-9); }
  }
}

TEST(AccelPath, BouncesStartWhereTheSegmentMeetsTheFloor) {
  CZekAccelPath path;
  // Dropped from 45 at rest, g = 10 per s^2, floor 0, a quarter of the energy kept per bounce.
  ASSERT_TRUE(path.Init(1000, 0, 45, 2000, 0, 0, -10000, 0, 100, 250, 2));
  // Drop, two bounces, rest.
  ASSERT_EQ(path.GetSegmentCount(), 4);
  EXPECT_NEAR(path.GetSegmentStart(0), 1.0, 1e-9);
  EXPECT_NEAR(path.GetSegmentStart(1), 4.0, 1e-9);  // lands after 3 s at 30 per s
  EXPECT_NEAR(path.GetSegmentStart(2), 7.0, 1e-9);  // up at 15 per s: 3 s in the air
  EXPECT_NEAR(path.GetSegmentStart(3), 8.5, 1e-9);  // up at 7.5 per s: 1.5 s
  EXPECT_EQ(path.GetSegmentIndex(999), 0);
  EXPECT_EQ(path.GetSegmentIndex(4000), 2);
  EXPECT_EQ(path.GetSegmentIndex(100000), 4);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(path.GetPositionI(0, x, y));  // not started: the start point
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 45);
  ASSERT_TRUE(path.GetPositionI(5500, x, y));  // top of the first bounce
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 11);
  ASSERT_TRUE(path.GetPositionI(100000, x, y));  // resting
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 0);
}

TEST(AccelPath, RefusesAndEndsDegenerateTables) {
  CZekAccelPath path;
  int x = 0;
  int y = 0;
  EXPECT_FALSE(path.GetPositionI(0, x, y));
  EXPECT_EQ(path.GetSegmentIndex(0), 0);
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, -10, 0, 100, 500, 0));
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, -10, 0, 0, 500, 3));
  // Never reaches the floor: only the first segment.
  ASSERT_TRUE(path.Init(0, 0, 10, 0, 0, 0, 0, 0, 100, 500, 3));
  EXPECT_EQ(path.GetSegmentCount(), 1);
  // No energy kept: lands and stays.
  ASSERT_TRUE(path.Init(0, 0, 5, 0, 0, 0, -10000, 0, 100, 0, 3));
  EXPECT_EQ(path.GetSegmentCount(), 2);
}

TEST(FigureEight, TracesBothLobesAndGuards) {
  CZekFigureEightMotion eight;
  double x = 0;
  double y = 0;
  EXPECT_FALSE(eight.GetPosition(0, x, y));
  EXPECT_FALSE(eight.Init(0, 100, 100, 50, 0, 0, false, false, false, 10));
  EXPECT_FALSE(eight.Init(0, 100, 100, 50, 1000, 0, false, false, false, 0));
  EXPECT_FALSE(eight.Init(0, 100, 100, 0, 1000, 0, false, false, false, 10));
  ASSERT_TRUE(eight.Init(0, 100, 100, 50, 1000, 3.1415926535, false, false, false, 10));
  // Start phase pi/2: theta' = 0, the right tip of the eight.
  ASSERT_TRUE(eight.GetPosition(-500, x, y));
  EXPECT_NEAR(x, 150, 1e-6);
  EXPECT_NEAR(y, 100, 1e-6);
  // Half a period on: the left tip; a whole period: the right tip again.
  ASSERT_TRUE(eight.GetPosition(500, x, y));
  EXPECT_NEAR(x, 50, 1e-3);
  EXPECT_NEAR(y, 100, 1e-3);
  ASSERT_TRUE(eight.GetPosition(1000, x, y));
  EXPECT_NEAR(x, 150, 1e-3);
  ASSERT_TRUE(eight.GetPosition(250, x, y));  // the crossing in the middle
  EXPECT_NEAR(x, 100, 1e-3);
  EXPECT_NEAR(y, 100, 1e-3);
  // Every point is finite and within the eight's box, forwards, reversed, mirrored and uniform.
  const bool flags[][3] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
  for (const auto& f : flags) {
    ASSERT_TRUE(eight.Init(0, 0, 0, 50, 1000, -37.5, f[0], f[1], f[2], 64));
    EXPECT_GE(eight.GetStartPhase(), 0);
    EXPECT_LT(eight.GetStartPhase(), 6.3);
    double far = 0;
    for (int ms = 0; ms < 5000; ms += 7) {
      ASSERT_TRUE(eight.GetPosition(ms, x, y));
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
      EXPECT_LE(std::fabs(x), 50 + 1e-9);
      far = std::fmax(far, std::fabs(x));
    }
    EXPECT_GT(far, 45);  // reaches out to the tips, not stuck in the middle
  }
}

TEST(Curves, LinearArcAndList) {
  CZekLinearMotion line;
  double v = 0;
  EXPECT_FALSE(line.Init(0, 0, 0, 10, true));
  ASSERT_TRUE(line.Init(100, 200, 10, 30, false));
  ASSERT_TRUE(line.GetValue(0, v));
  EXPECT_EQ(v, 10);
  ASSERT_TRUE(line.GetValue(200, v));
  EXPECT_EQ(v, 20);
  EXPECT_FALSE(line.GetValue(300, v));

  CZekArcMotion arc;
  EXPECT_FALSE(arc.Init(0, 1000, 0, 5, 10, true, true, false, 1));  // apex between the ends
  EXPECT_FALSE(arc.Init(0, 1000, 0, 50, 10, true, true, false, 0));
  ASSERT_TRUE(arc.Init(0, 1000, 0, 50, 0, false, true, false, 2));
  EXPECT_FALSE(arc.GetValue(-1, v));
  ASSERT_TRUE(arc.GetValue(250, v));
  EXPECT_NEAR(v, 50, 1e-9);
  ASSERT_TRUE(arc.GetValue(750, v));  // the second arc over the same apex
  EXPECT_NEAR(v, 50, 1e-9);
  ASSERT_TRUE(arc.GetValue(5000, v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(arc.Init(0, 1000, 0, 40, 30, true, false, true, 1));
  ASSERT_TRUE(arc.GetValue(-5, v));
  EXPECT_EQ(v, 0);
  // Straight pieces: the apex after 2/3 of the time (sqrt(10/40) + 1 = 1.5).
  ASSERT_TRUE(arc.GetValue(1000.0 / 3, v));
  EXPECT_NEAR(v, 20, 1e-9);
  ASSERT_TRUE(arc.GetValue(2000.0 / 3, v));
  EXPECT_NEAR(v, 40, 1e-9);
  ASSERT_TRUE(arc.GetValue(999.999, v));
  EXPECT_NEAR(v, 30, 1e-3);

  CZekMotionList list;
  ASSERT_TRUE(list.Init(2, true));
  EXPECT_FALSE(list.AddMotion(nullptr));
  auto* first = new CZekLinearMotion;
  first->Init(0, 100, 0, 10, false);
  auto* second = new CZekLinearMotion;
  second->Init(100, 100, 10, 20, true);
  ASSERT_TRUE(list.AddMotion(first));
  ASSERT_TRUE(list.AddMotion(second));
  EXPECT_FALSE(list.AddMotion(first));
  ASSERT_TRUE(list.GetValue(50, v));
  EXPECT_EQ(v, 5);
  ASSERT_TRUE(list.GetValue(150, v));
  EXPECT_EQ(v, 15);
  EXPECT_EQ(MsToSeconds(1500), 1.5);
}

}  // namespace
