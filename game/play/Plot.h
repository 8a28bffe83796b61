// One plot of the city map: its place on the play screen, the drive path of the worker trucks, what is
// happening to it now (the plot state), what stands on it (the property), the job running on it and its
// house sprites; with its 468-byte snapshot block.
#pragma once

#include <cstdint>

#include "game/play/HouseJob.h"
#include "game/play/HouseSprites.h"
#include "game/play/Property.h"

class CSnapshotCursor;

// Plot states; only SetState changes a plot's state.
enum PlotState : int32_t {
  kPlotNormal = 0,
  kPlotDamaged = 1,
  kPlotRepairing = 2,
  kPlotForSale = 3,
  kPlotUpgrading = 4,
  kPlotDemolishing = 5,
  kPlotConstructing = 6,
  kPlotOfferToBuy = 7,
  kPlotTaxesDue = 8,
  kPlotLucketCard = 9,
  kPlotInspecting = 10,
  kPlotPainting = 11,
  kPlotLandscaping = 12,
  kPlotHelpWanted = 13,
  kPlotParkDirty = 14,
  kPlotParkCleaning = 15,
  kPlotWorkerAssigned = 16,
  kPlotPursehallCard = 17,
  kPlotRundown = 18,
  kPlotRestoring = 19,
  kPlotFlooded = 20,
  kPlotWaterCrew = 21,
  kPlotMedicalEmergency = 22,
  kPlotMedics = 23,
  kPlotOutage = 24,
  kPlotUtilityCrew = 25,
  kPlotRoyaltyCheck = 26,
};
constexpr int32_t kPlotStateCount = 27;

constexpr int kMaxPlots = 24;
constexpr int kMaxPathPoints = 32;
// The prime value that stands for the empty plot (model 0).
constexpr int32_t kPrimeEmptyPlot = 99;
// Bytes of one plot's saved block.
constexpr int kPlotSaveSize = 468;

struct CPathPoint {
  int32_t x;
  int32_t y;
};

class CPlot {
public:
  CPlot() { Reset(); }

  // Index -1, position, state, timers, path and prime cleared; property, job and sprites reset.
  void Reset();

  // False when the path already holds 32 points.
  bool AddPathPoint(int x, int y);
  // Ignored outside 0..26. Leaving 3 for 0 takes 10000 off the time unsold when it is above 10000;
  // entering 0 from any other state clears it. The time in state starts again and the bar redraws.
  void SetState(int state);
  bool IsPrime() const { return Prime != 0; }
  // One frame of the plot's rules on the map (PlotRules.cpp); nothing for a plot without an index.
  void Update();

  // The 468-byte block: index, position, state, the four timers, input disabled, prime, path count, the
  // 32 path points, property, job and sprites. Load fails (the plot left as it was) on an index outside
  // -1..23, a state outside 0..26, a negative time, a prime other than 0, 1..41 or 99, a path count above
  // 32, or a bad property, job or sprites block. Both answer the cursor's Ok().
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // The workers and seconds demolishing the plot's house takes, and the demolition's start. Stand-ins
  // (0 and 0; nothing) until the plot actions land.
  static void GetDemolishCost(CPlot* plot, int* workers, int* seconds);
  static void StartDemolish(CPlot* plot);

  int32_t Index;
  int32_t XMap;
  int32_t YMap;
  int32_t State;
  int32_t TimeInState;
  // Time in state 0 or 3 since the last change of owner.
  int32_t TimeUnsold;
  // The wait the event scheduler keeps between damages of this plot, refreshed every frame.
  int32_t DamageWait;
  // Counts down from 120000 ms once the plot passes to the city; 0 once the player takes it.
  int32_t ResaleCountdown;
  CProperty Property;
  CHouseJob Job;
  CHouseSprites Sprites;
  CPathPoint Path[kMaxPathPoints];
  int32_t PathCount;
  // Clicks on this plot are swallowed.
  bool InputDisabled;
  // 0 normal; else the model the plots file placed (99 the empty plot).
  int32_t Prime;
};
