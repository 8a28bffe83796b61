// The city's event scheduler: while a level is played it damages houses, puts city plots up for sale,
// brings private offers for the player's houses for sale, bills taxes, lands mail cards and makes houses
// rowdy, smoky or ill, each on its own countdown. Every event is a plot-state change on one plot; the
// scheduler only decides when and where. One global object, g_EventMgr, run once per frame after the bar
// and before the goals.
//
// What callers may rely on:
// - Only an event whose gate lets it run this frame counts down; a gated event keeps its countdown.
// - Nothing counts down in the last 4000 ms before a payday (outside tutorial levels), nor once every
//   goal of a career level is met.
// - The 164-byte block survives a save and load exactly; Load refuses a for-sale cursor or order entry
//   outside 0..23 or a countdown above a level's longest time (a day) and leaves the scheduler as it was.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CPlot;
class CSnapshotCursor;

// The events in their running and saving order.
enum CityEvent : int {
  kEventDamage = 0,
  kEventForSale = 1,
  kEventBuyOffer = 2,
  kEventTaxes = 3,
  kEventMail = 4,
  kEventRowdy = 5,
  kEventSmoke = 6,
  kEventMedic = 7,
  kCityEventCount = 8,
};

// One event's record: the game clock of its last fire (0 never) and the ms until its next attempt.
struct CEventRecord {
  uint32_t lastFire = 0;
  uint32_t countdown = 0;
};

class CEventMgr {
public:
  static constexpr int kSnapshotSize = 164;
  static constexpr int kOrderSize = 24;
  // The hold after every fire and after a payday; the hold of the trouble events after one of them.
  static constexpr uint32_t kHoldAfterFireMs = 3000;
  static constexpr uint32_t kHoldAfterTroubleMs = 40000;
  // The mail countdown is never raised above this by a hold.
  static constexpr uint32_t kMailHoldCapMs = 1400;
  // Nothing runs while the payday is this close.
  static constexpr uint32_t kQuietBeforePaydayMs = 4000;

  // Reset, then the first countdowns of the level and the for-sale visiting order (the game's generator
  // seeded with the level's seed).
  void Init();
  void Reset();
  void Term() { Reset(); }
  void Update();

  // Every countdown raised to at least ms, the mail countdown to at least min (ms, 1400).
  void HoldEvents(uint32_t ms);
  // The rowdy, smoke and medic countdowns raised to at least ms.
  void HoldTroubleEvents(uint32_t ms);

  // Developer keys and tutorial scripts. Each answers whether the event struck; all but the for-sale
  // and buy-offer ones are refused while every goal is met. A forced card restarts the mail countdown
  // with its whole interval, as a card of the schedule does.
  bool ForceDamageEvent();
  bool ForceMailEvent();
  bool ForceForSaleEvent();
  bool ForceBuyOfferEvent();
  bool ForceRowdyEvent();
  bool ForceSmokeEvent();
  bool ForceMedicEvent();

  // What a plot of the player would be offered for it now (the plot counted among those for sale).
  static int GetOfferAmount(const CPlot& plot);
  // Whether a city plot may be put up for sale after at least minMsInState in its state.
  static bool QualifiesForSale(const CPlot& plot, int minMsInState);

  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  const CEventRecord& GetRecord(int event) const { return m_Records[event]; }
  void SetCountdown(int event, uint32_t ms) { m_Records[event].countdown = ms; }
  int32_t GetForSaleCursor() const { return m_nForSaleCursor; }
  int32_t GetForSaleOrder(int position) const { return m_ForSaleOrder[position]; }

private:
  // Whether the event may run this frame (its level and mode gate and its standing conditions).
  bool MayRun(int event) const;
  // One attempt; true when the event struck.
  bool Fire(int event);
  bool FireDamage();
  bool FireForSale();
  bool FireBuyOffer(bool force);
  bool FireTaxes();
  bool FireMail(int minMsInState, bool checkPayday);
  bool FireTrouble(int event, int minMsInState, int minOwnerMs);
  // The next plot of the visiting order, the cursor moved on; null without plots.
  CPlot* NextForSalePlot();
  uint32_t IntervalOf(int event) const;
  static uint32_t RetryOf(int event);

  CEventRecord m_Records[kCityEventCount];
  int32_t m_nForSaleCursor = 0;
  int32_t m_ForSaleOrder[kOrderSize] = {};
};

extern CEventMgr g_EventMgr;

// What the player's resources and the plot rules call: g_EventMgr's hold.
void HoldEvents(int ms);

// The name of a buy offer's owner: owner 0 is the localised "ZIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY", or
// "A private party" when that text is empty. False for other owners or without a buffer.
bool GetOfferOwnerName(char* out, int size, int owner);
