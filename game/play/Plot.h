// One plot of the city map: its place on the play screen, the drive path of the worker trucks, what is
// happening to it now (the plot state), what stands on it (the property), the job running on it and its
// house sprites; with its 468-byte snapshot block.
#pragma once

#include <cstdint>

#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/HouseSprites.h"
#include "game/play/Property.h"
#include "platform/Win32Types.h"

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
// Plots stand on the 1024x768 play screen; their trucks' path points may lie up to a screen beyond it.
constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 768;
// How long a plot the city took over waits before it may be listed again.
constexpr int32_t kResaleCountdownMs = 120000;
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
  // The localised name of the plot's state (PlotStateName.cpp): at most size - 1 characters, always
  // terminated; empty for the states that have no name. The length written.
  int GetStateName(char* out, int size) const;

  // The 468-byte block: index, position, state, the four timers, input disabled, prime, path count, the
  // 32 path points, property, job and sprites. Load fails (the plot left as it was) on an index outside
  // -1..23, a state outside 0..26, a negative time, a prime other than 0, 1..41 or 99, a path count above
  // 32, or a bad property, job or sprites block. Both answer the cursor's Ok().
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // --- Plot actions, jobs and prices (PlotActions.cpp) ---------------------------------------------
  // Cost queries: false for a model without a catalogue entry (outputs may be null). Repair, build,
  // upgrade, demolish and restore seconds are 80% while the player owns a Service Station, 7 (6 for
  // upgrades) on tutorial levels.
  bool GetRepairCost(int option, int* workers, int* materials, int* seconds) const;
  bool GetConstructionCost(int model, int* workers, int* materials, int* seconds) const;
  bool GetUpgradeCost(int step, int* workers, int* materials, int* seconds) const;
  bool GetDemolishCost(int* workers, int* seconds) const;
  bool GetRestoreCost(int* workers, int* materials, int* seconds) const;
  bool GetInspectionCost(int* workers, bool* available, int* seconds) const;
  bool GetPaintCost(int* workers, int* materials, int* seconds) const;
  bool GetLandscapeCost(int* workers, int* materials, bool* available, int* seconds) const;
  bool GetParkCleanCost(int* workers, int* seconds) const;
  bool GetAssignWorkerCost(int* workers, int* seconds) const;
  bool GetPermitCost(int* price, bool* available) const;
  static void GetWaterResponseCost(int* money, int* seconds);
  static void GetUtilityResponseCost(int* money, int* seconds);
  static void GetMedicResponseCost(int* money, int* seconds);
  // Tests and starts: each Can answers its Start's conditions without changing anything; a Start that
  // fails changes nothing.
  bool CanRepair() const;
  bool StartRepair();
  bool CanConstruct(int model) const;
  bool StartConstruction(int model);
  // The landmarks (models 13..17) are built only on a prime plot.
  static bool NeedsPrimePlot(int model) { return model >= kModelMuseum && model <= kModelLastLandmark; }
  bool CanUpgrade() const;
  bool StartUpgrade();
  // Also true while an income cycle runs on a bank, Cost-Mart, train station or shop.
  bool CanDemolish() const;
  bool StartDemolish();
  bool CanInspect() const;
  bool StartInspection();
  bool CanPaint(int colour) const;
  bool StartPaint(int colour);
  bool CanLandscape() const;
  bool StartLandscape();
  bool CanCleanPark() const;
  bool StartParkCleaning();
  bool CanAssignWorker() const;
  bool StartAssignWorker();
  bool CanRestore() const;
  bool StartRestore();
  bool CanStartWaterResponse() const;
  bool StartWaterResponse();
  bool CanStartUtilityResponse() const;
  bool StartUtilityResponse();
  bool CanStartMedicResponse() const;
  bool StartMedicResponse();
  bool StartIncomeCycle();
  bool StartShopCycle();
  // Trading and bills.
  bool ListForSale();
  bool UnlistForSale();
  bool Sell(int price, int newOwner);
  void ChangeOwner(int owner);
  bool CanBuyAtAskingPrice() const;
  bool CanBuyAtOffer() const;
  bool CanBuyAtLowOffer() const;
  bool BuyAtAskingPrice();
  bool BuyAtOffer();
  bool BuyAtLowOffer();
  bool PayTaxes();
  // The player's house or hotel without a permit, a Sawmill owned and the permit price in hand.
  bool CanBuyPermit() const;
  bool BuyPermit();
  // The job: the trucks leave, the workers arrive, each frame's work, the finish rules, and the job's
  // looping sound (100 when the workers arrive and for the selected plot, 40 otherwise).
  void SendWorkers();
  void OnWorkersArrived();
  // Step 11 of the per-frame rules: the workers' arrival when due, the job's advance, its finish.
  void UpdateJob();
  bool IsLeadTruckOnRoad() const;
  void FinishJob();
  void SetJobSoundLevel(int level);
  // Without trucks on the road (no sprite list, a job loaded from a save) the workers arrive on the game
  // clock at ArrivalDue; with trucks, when the leading truck arrives.
  bool ArrivalPending = false;
  DWORD ArrivalDue = 0;
  bool TrucksDriving = false;
  uint32_t LeadTruckSerial = 0;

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
