/*
 * Schedules the city's random events, each with a record of its countdown and its last firing
 * time. Init sets the first countdowns from the level parameters and builds the seeded order in
 * which city plots are tried for sale. Update counts each permitted event down by the frame time;
 * at zero, Fire looks for a plot and moves it into the event's state through Strike. A failed
 * firing retries after a short delay for that event, while a success rearms the full interval and
 * raises every countdown to at least a hold. The forced variants fire events outside the schedule,
 * and Save and Load carry the records and the sale order.
 */
#include "game/play/EventMgr.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/RandomPicker.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/PlotActions.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"

CEventMgr g_EventMgr;

namespace {

constexpr int kPlaying = 2;
constexpr int kCareer = 0;
constexpr int kCasual = 1;
constexpr int kModelOffice = 10;
constexpr int kModelWaterWorks = 12;
constexpr int kModelUtilityCo = 31;

// A city plot must have spent this long in its state before its first try at a listing, and
// kForSaleSecondTryMs before the second try in the same firing.
constexpr uint32_t kForSaleMinMs = 15000;
constexpr uint32_t kForSaleSecondTryMs = 25000;
constexpr int32_t kOfferWaitMs = 5000;
constexpr int32_t kOfferWaitTutorial2Ms = 25000;
constexpr int32_t kOfferWaitTutorial3Ms = 6000;
constexpr int32_t kTaxesMinOwnerMs = 12000;
constexpr int32_t kTroubleMinOwnerMs = 20000;
constexpr int32_t kMailMinMs = 10000;
constexpr int32_t kMailTriggeredMinMs = 6000;
constexpr uint32_t kMailPaydayWindowMs = 4501;
constexpr uint32_t kMailCutMs = 20000;
// Offers never fall below 60% of the plot's value and are passed to ApplyPercent with a step of
// 500.
constexpr int kOfferStep = 500;
constexpr int kOfferFloorPercent = 60;

int Level() { return g_LevelMgr.GetLevel(); }
int Mode() { return static_cast<int>(g_nGameMode); }
bool Tutorial() { return CLevelMgr::IsTutorialLevel(); }
bool AllGoalsMet() { return g_GoalMgr.AreAllComplete(); }
// Seconds are multiplied in 64 bits so a large level parameter cannot overflow before ClampMs
// bounds it; a negative parameter clamps to 0.
int64_t Seconds(int32_t secs) { return static_cast<int64_t>(secs) * 1000; }
bool ElapsedReached(int32_t firstSecs) { return static_cast<int64_t>(g_nLevelElapsedMs) >= Seconds(firstSecs); }
int32_t ClampMs(int64_t ms) { return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX)); }

// Career levels from careerFrom, casual maps from casualFrom; other modes never.
bool FromLevel(int careerFrom, int casualFrom) {
  if (Mode() == kCareer) return Level() >= careerFrom;
  if (Mode() == kCasual) return Level() >= casualFrom;
  return false;
}
// The special rules: levels 999 and above, or a mode that is neither career nor casual.
bool SpecialLevel() { return (Mode() != kCareer && Mode() != kCasual) || Level() >= kAdvancedLevel; }

bool IsPlayerHouse(const CPlot& p) {
  return p.Property.Owner == kOwnerPlayer && p.Property.GetCategory() == kCategoryHouse;
}

// The plot takes its new state; on the selected plot the bar redraws and the event's menu opens.
void Strike(CPlot& plot, int state, int menu) {
  // The state is set first, so the bar redraws with the new state; a menu of 0 opens nothing.
  plot.SetState(state);
  if (g_CityMap.GetSelectedIndex() != plot.Index) return;
  PlayView().MarkBarForRefresh();
  if (menu != 0) PlayView().ShowBarMenu(menu, false);
}

// The payday timer's time left; a timer that is not running counts as none.
uint32_t PaydayRemaining() {
  const CCountdownTimer& timer = g_Player.GetPaydayTimer();
  // An inactive timer reads as no time left before payday.
  return timer.IsActive() ? timer.GetRemaining() : 0;
}

// Cash plus the value of player houses in the normal or card states; houses for sale, damaged or
// in trouble add nothing.
int64_t PlayerWorth() {
  int64_t worth = g_Player.GetMoney();
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* p = g_CityMap.GetPlot(i);
    if (IsPlayerHouse(*p) && (p->State == kPlotNormal || p->State == kPlotLucketCard || p->State == kPlotPursehallCard))
      worth += p->Property.GetValue(0);
  }
  return worth;
}

bool AnyCityPlotForSale() {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* p = g_CityMap.GetPlot(i);
    if (p->Property.Owner == kOwnerCity && p->State == kPlotForSale) return true;
  }
  return false;
}

// A city plot of the same model and rundown condition already listed for sale.
bool TwinListed(const CPlot& plot) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* p = g_CityMap.GetPlot(i);
    if (p != &plot && p->Property.Owner == kOwnerCity && p->State == kPlotForSale &&
        p->Property.Model == plot.Property.Model && p->Property.Rundown == plot.Property.Rundown)
      return true;
  }
  return false;
}

bool AnyPlayerCardWaiting() {
  const int states[] = {kPlotLucketCard, kPlotPursehallCard};
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* p = g_CityMap.GetPlot(i);
    if (p->Property.Owner == kOwnerPlayer && (p->State == states[0] || p->State == states[1])) return true;
  }
  return false;
}

}  // namespace

void CEventMgr::Reset() {
  // Every record returns to its default, and the sale order is cleared to zeros.
  for (CEventRecord& r : m_Records) r = CEventRecord();
  m_nForSaleCursor = 0;
  std::fill(std::begin(m_ForSaleOrder), std::end(m_ForSaleOrder), 0);
}

void CEventMgr::Init() {
  Reset();
  const CLevelParams& p = g_LevelMgr.GetParams();
  m_Records[kEventDamage].countdown = static_cast<uint32_t>(ClampMs(Seconds(p.damageGameIntervalSecs)));
  m_Records[kEventForSale].countdown = kForSaleMinMs;
  m_Records[kEventBuyOffer].countdown = 1000;
  m_Records[kEventTaxes].countdown = 60000;
  // Career level 19 sends its first mail after 30 s instead of 60 s.
  m_Records[kEventMail].countdown = Mode() == kCareer && Level() == 19 ? 30000 : 60000;
  m_Records[kEventRowdy].countdown = 60000;
  m_Records[kEventSmoke].countdown = 60000;
  m_Records[kEventMedic].countdown = 60000;

  const int count = g_CityMap.GetPlotCount();
  // The generator is seeded with the level's seed before the order is drawn. With no plots, or
  // when Init fails, the order keeps the zeros from Reset.
  WinSrand(static_cast<unsigned int>(p.seed));
  CRandomPicker picker;
  if (count > 0 && picker.Init(0, count - 1))
    for (int i = 0; i < count; ++i) m_ForSaleOrder[i] = picker.Next(0, false);
}

void CEventMgr::HoldEvents(uint32_t ms) {
  for (int e = 0; e < kCityEventCount; ++e) {
    // The mail hold is capped at kMailHoldCapMs; max never shortens a countdown that is already
    // longer.
    const uint32_t hold = e == kEventMail ? std::min(ms, kMailHoldCapMs) : ms;
    m_Records[e].countdown = std::max(m_Records[e].countdown, hold);
  }
}

void CEventMgr::HoldTroubleEvents(uint32_t ms) {
  for (int e : {kEventRowdy, kEventSmoke, kEventMedic}) m_Records[e].countdown = std::max(m_Records[e].countdown, ms);
}

uint32_t CEventMgr::IntervalOf(int event) const {
  switch (event) {
    case kEventDamage:
      return static_cast<uint32_t>(ClampMs(Seconds(g_LevelMgr.GetParams().damageGameIntervalSecs)));
    case kEventForSale:
      return 15000;
    case kEventBuyOffer:
      return 1000;
    case kEventMail:
      // Career mail repeats every 120 s, other modes every 90 s; events not listed repeat every 60
      // s.
      return Mode() == kCareer ? 120000 : 90000;
    default:
      return 60000;
  }
}

// The short delay before trying again after Fire found nothing to strike.
uint32_t CEventMgr::RetryOf(int event) {
  switch (event) {
    case kEventDamage:
      return 1067;
    case kEventForSale:
      return 3025;
    case kEventBuyOffer:
      return 1000;
    case kEventMail:
      return 203;
    default:
      return 1024;
  }
}

bool CEventMgr::MayRun(int event) const {
  switch (event) {
    case kEventDamage:
      return !Tutorial() && FromLevel(9, 1);
    case kEventForSale:
      return !Tutorial();
    case kEventBuyOffer:
      return true;
    case kEventTaxes:
    case kEventMedic:
      return SpecialLevel();
    case kEventMail:
      // Mail runs only while the player owns an office.
      return g_CityMap.PlayerHasModel(kModelOffice);
    case kEventRowdy:
      return FromLevel(14, 3);
    case kEventSmoke:
      return FromLevel(8, 1);
    default:
      return false;
  }
}

void CEventMgr::Update() {
  // While any of these exits applies, no countdown moves, so the schedule resumes where it
  // stopped.
  if (g_nPlayStateValue != kPlaying) return;
  if (Mode() == kCareer && AllGoalsMet()) return;
  if (!Tutorial() && PaydayRemaining() < kQuietBeforePaydayMs) return;
  for (int e = 0; e < kCityEventCount; ++e) {
    if (!MayRun(e)) continue;
    CEventRecord& r = m_Records[e];
    // When a triggered card is ready and no card is waiting on a player plot, a long mail
    // countdown is cut, so 70000 ms becomes 20000 ms.
    if (e == kEventMail && r.countdown > kMailCutMs && !AnyPlayerCardWaiting() &&
        g_MailCatalogue.FindTriggeredCard(Level()) != nullptr)
      r.countdown = kMailCutMs;
    // Subtraction saturates at 0 instead of wrapping the unsigned countdown.
    r.countdown = r.countdown > g_nFrameTime ? r.countdown - g_nFrameTime : 0;
    if (r.countdown > 0) continue;
    // A failure sets only the retry delay and applies no hold, and lastFire keeps its old value.
    if (!Fire(e)) {
      r.countdown = RetryOf(e);
      continue;
    }
    r.lastFire = g_nGameClock;
    r.countdown = IntervalOf(e);
    // The hold is applied inside the loop, so events later in the order already see the raised
    // countdowns in this frame.
    HoldEvents(kHoldAfterFireMs);
    if (e == kEventRowdy || e == kEventSmoke || e == kEventMedic) HoldTroubleEvents(kHoldAfterTroubleMs);
  }
}

bool CEventMgr::Fire(int event) {
  const CLevelParams& p = g_LevelMgr.GetParams();
  switch (event) {
    case kEventDamage:
      // No event fires before the level's first time for it; the && stops FireDamage from running
      // until then.
      return ElapsedReached(p.damageFirstTimeSecs) && FireDamage();
    case kEventForSale:
      return ElapsedReached(p.sellFirstTimeSecs) && FireForSale();
    case kEventBuyOffer:
      return FireBuyOffer(false);
    case kEventTaxes:
      return ElapsedReached(p.taxesFirstTimeSecs) && FireTaxes();
    case kEventMail: {
      const bool triggered = g_MailCatalogue.FindTriggeredCard(Level()) != nullptr;
      // A triggered card needs its house to have spent only 6 s in its state, against 10 s for a
      // random card.
      return FireMail(triggered ? kMailTriggeredMinMs : kMailMinMs, true);
    }
    case kEventRowdy:
      return ElapsedReached(p.rowdyFirstTimeSecs) && !g_CityMap.PlayerHasModel(kModelUtilityCo) &&
             FireTrouble(event, ClampMs(Seconds(p.rowdyIntervalSecs)), kTroubleMinOwnerMs);
    case kEventSmoke:
      // Smoke needs dry weather and no water works owned by the player; rowdy needs no utility
      // company.
      return ElapsedReached(p.smokeFirstTimeSecs) && !g_CityMap.PlayerHasModel(kModelWaterWorks) && !g_bPlayRaining &&
             FireTrouble(event, ClampMs(Seconds(p.smokeIntervalSecs)), kTroubleMinOwnerMs);
    case kEventMedic:
      return ElapsedReached(p.medicFirstTimeSecs) &&
             FireTrouble(event, ClampMs(Seconds(p.medicIntervalSecs)), kTroubleMinOwnerMs);
    default:
      return false;
  }
}

bool CEventMgr::FireDamage() {
  CPlot* plot = g_CityMap.PickDamageCandidate();
  // Property.Damage() is called only on a plot with no damage category yet, and a false result
  // returns before the state changes.
  if (plot == nullptr || plot->Property.DamageCategory != kDamageNone || !plot->Property.Damage()) return false;
  Strike(*plot, kPlotDamaged, 0);
  return true;
}

// The checks run in order: a valid index and city ownership, a buyable category, the normal or
// rundown state, no resale countdown, no listed twin for a plot never sold, and the time in its
// state. A plot sold before then passes at once. Any other plot passes when the player holds 75%
// of its value (45% when rundown), or when its value is under 33% of PlayerWorth. For example,
// value 10000, money 7000 and worth 40000 fails the first test but passes the second.
bool CEventMgr::QualifiesForSale(const CPlot& plot, int minMsInState) {
  const CProperty& prop = plot.Property;
  if (plot.Index < 0 || prop.Owner != kOwnerCity) return false;
  // Mended: only what a menu can buy goes on sale (an empty lot, a house, a hotel). A city park, shop,
  // service or building opens a menu without a Buy button, so its sale showed a price tag no one could take
  // and counted as a competing sale in every offer.
  const int category = prop.GetCategory();
  if (category != kCategoryEmptyPlot && category != kCategoryHouse && category != kCategoryHotel) return false;
  if (plot.State != kPlotNormal && plot.State != kPlotRundown) return false;
  if (plot.ResaleCountdown != 0) return false;
  const bool soldBefore = prop.FurtherCounter > 0;
  if (!soldBefore && TwinListed(plot)) return false;
  if (plot.TimeInState < minMsInState) return false;
  if (soldBefore) return true;
  const int64_t value = prop.GetValue(0);
  const int64_t money = g_Player.GetMoney();
  if (money * 100 >= value * (prop.Rundown ? 45 : 75)) return true;
  return value * 100 < PlayerWorth() * 33;
}

CPlot* CEventMgr::NextForSalePlot() {
  const int count = g_CityMap.GetPlotCount();
  if (count <= 0) return nullptr;
  // The cursor is set back to 0 whenever it falls outside the current plot count, for example
  // after a Load.
  if (m_nForSaleCursor < 0 || m_nForSaleCursor >= count) m_nForSaleCursor = 0;
  CPlot* plot = g_CityMap.GetPlot(m_ForSaleOrder[m_nForSaleCursor]);
  m_nForSaleCursor = (m_nForSaleCursor + 1) % count;
  return plot;
}

bool CEventMgr::FireForSale() {
  CPlot* plot = NextForSalePlot();
  if (plot == nullptr) return false;
  if (!QualifiesForSale(*plot, kForSaleMinMs)) {
    // A second plot is tried only when a city plot is already listed, and it must have spent 25 s
    // in its state.
    if (!AnyCityPlotForSale()) return false;
    plot = NextForSalePlot();
    if (plot == nullptr || !QualifiesForSale(*plot, kForSaleSecondTryMs)) return false;
  }
  Strike(*plot, kPlotForSale, 0);
  return true;
}

// r counts the other listed plots of this model and s the listed plots of other models. For
// example, two listed plots of this model and one other give r = 1, s = 1 and ((10 - 1) × 2 - 1) ×
// 5 = 85%. A plot listed alone gets 100%, and the floor applies once 2r + s reaches 8.
int CEventMgr::GetOfferAmount(const CPlot& plot) {
  const int sameModel = g_CityMap.CountPlotsInStateOfModel(kPlotForSale, plot.Property.Model);
  const int r = std::max(0, sameModel - 1);
  const int s = std::max(0, std::max(0, g_CityMap.CountPlotsInState(kPlotForSale) - 1) - r);
  const int percent = std::max(kOfferFloorPercent, ((10 - r) * 2 - s) * 5);
  return ApplyPercent(plot.Property.GetValue(0), percent, kOfferStep);
}

bool CEventMgr::FireBuyOffer(bool force) {
  CPlot* plot = g_CityMap.FindLongestListedPlot();
  if (plot == nullptr) return false;
  int32_t wait = kOfferWaitMs;
  if (Tutorial() && Level() == 2) wait = kOfferWaitTutorial2Ms;
  if (Tutorial() && Level() == 3) wait = kOfferWaitTutorial3Ms;
  // A forced offer skips the wait; tutorial levels 2 and 3 wait 25 s and 6 s instead of 5 s.
  if (!force && plot->TimeInState < wait) return false;
  plot->Property.OfferAmount = GetOfferAmount(*plot);
  Strike(*plot, kPlotOfferToBuy, kBarMenuOffer);
  return true;
}

bool CEventMgr::FireTaxes() {
  // Only one tax bill is open at a time.
  if (g_CityMap.CountPlotsInState(kPlotTaxesDue) > 0) return false;
  CPlot* plot = g_CityMap.FindLongestHeldHouse(kTaxesMinOwnerMs, ClampMs(Seconds(g_LevelMgr.GetParams().taxesHouseIntervalSecs)));
  if (plot == nullptr) return false;
  plot->Property.TaxesBilled = true;
  Strike(*plot, kPlotTaxesDue, kBarMenuTax);
  return true;
}

bool CEventMgr::FireMail(int minMsInState, bool checkPayday) {
  // A card whose trigger goal is met goes out before any card drawn at random.
  const CMailCard* card = g_MailCatalogue.FindTriggeredCard(Level());
  if (card == nullptr) card = g_MailCatalogue.DrawMailCard(Level(), kMailAnyCard);
  if (card == nullptr) return false;
  // Scheduled mail goes out only while less than 4501 ms of the payday timer have elapsed.
  if (checkPayday && g_Player.GetPaydayTimer().GetElapsed() >= kMailPaydayWindowMs) return false;
  CPlot* plot = g_CityMap.PickRandomPlayerHouse(minMsInState);
  if (plot == nullptr) return false;
  Strike(*plot, card->isLucket ? kPlotLucketCard : kPlotPursehallCard, 0);
  return true;
}

bool CEventMgr::FireTrouble(int event, int minMsInState, int minOwnerMs) {
  CPlot* plot = g_CityMap.PickRandomPlotAged(kPlotNormal, kOwnerPlayer, kCategoryHouse, minMsInState, minOwnerMs);
  if (plot == nullptr) return false;
  // Rowdy becomes an outage, smoke a flood, and medic a medical emergency.
  const int state = event == kEventRowdy ? kPlotOutage : event == kEventSmoke ? kPlotFlooded : kPlotMedicalEmergency;
  Strike(*plot, state, kBarMenuRespond);
  return true;
}

// --- Forced events ----------------------------------------------------------------------------------

bool CEventMgr::ForceDamageEvent() { return !AllGoalsMet() && FireDamage(); }

// A forced card is the level's card as much as one of the schedule's: the schedule's next card waits its
// whole interval from now, so a script's card and the schedule's do not land together.
bool CEventMgr::ForceMailEvent() {
  // A forced card ignores the payday window and the time in state.
  if (AllGoalsMet() || !FireMail(0, false)) return false;
  m_Records[kEventMail].lastFire = g_nGameClock;
  m_Records[kEventMail].countdown = IntervalOf(kEventMail);
  return true;
}

bool CEventMgr::ForceForSaleEvent() {
  if (Tutorial()) {
    // The second tutorial teaches buying and upgrading a bungalow, so there a city bungalow goes up for
    // sale; an empty lot could not be upgraded and the lesson would wait for ever.
    CPlot* lot = Level() == 2 ? g_CityMap.PickRandomPlotOfModel(kPlotNormal, kOwnerCity, kModelBungalow) : nullptr;
    if (lot == nullptr) lot = g_CityMap.PickRandomPlotOfModel(kPlotNormal, kOwnerCity, kModelEmptyLot);
    if (lot == nullptr) return false;
    Strike(*lot, kPlotForSale, 0);
    return true;
  }
  // Tries at most kOrderSize plots with no time requirement; each try advances the cursor, so a
  // forced call that fails still moves the order on.
  for (int attempt = 0; attempt < kOrderSize; ++attempt) {
    CPlot* plot = NextForSalePlot();
    if (plot == nullptr) return false;
    if (QualifiesForSale(*plot, 0)) {
      Strike(*plot, kPlotForSale, 0);
      return true;
    }
  }
  return false;
}

bool CEventMgr::ForceBuyOfferEvent() { return FireBuyOffer(true); }
bool CEventMgr::ForceRowdyEvent() { return !AllGoalsMet() && FireTrouble(kEventRowdy, 0, 0); }
bool CEventMgr::ForceSmokeEvent() { return !AllGoalsMet() && FireTrouble(kEventSmoke, 0, 0); }
bool CEventMgr::ForceMedicEvent() { return !AllGoalsMet() && FireTrouble(kEventMedic, 0, 0); }

// --- Snapshot ---------------------------------------------------------------------------------------

bool CEventMgr::Save(CSnapshotCursor& c) const {
  // Layout: lastFire and countdown for each event, with the sale cursor and the whole order
  // following the for-sale record; Load reads the same sequence.
  for (int e = 0; e < kCityEventCount; ++e) {
    c.PutUInt(m_Records[e].lastFire);
    c.PutUInt(m_Records[e].countdown);
    if (e != kEventForSale) continue;
    c.PutInt(m_nForSaleCursor);
    for (int32_t v : m_ForSaleOrder) c.PutInt(v);
  }
  return c.Ok();
}

bool CEventMgr::Load(CSnapshotCursor& c) {
  // A countdown runs from an interval (the damage interval at most a level's longest time) or a hold of a
  // few seconds; the last firing is a time of the game clock, any value a long game reaches.
  constexpr uint32_t kMaxCountdownMs = uint32_t{CLevelMgr::kMaxLevelTimeSecs} * 1000;
  CEventRecord records[kCityEventCount];
  int32_t cursor = 0;
  int32_t order[kOrderSize] = {};
  for (int e = 0; e < kCityEventCount; ++e) {
    c.GetUInt(&records[e].lastFire);
    c.GetUInt(&records[e].countdown);
    // Only the countdown is bounded; lastFire may hold any value.
    if (c.Ok() && records[e].countdown > kMaxCountdownMs) c.Fail();
    if (e != kEventForSale) continue;
    // The cursor and each order entry must lie in 0..kOrderSize-1.
    c.GetIntIn(&cursor, 0, kOrderSize - 1);
    for (int32_t& v : order) c.GetIntIn(&v, 0, kOrderSize - 1);
  }
  // Nothing is copied unless every read succeeded, so a failed Load leaves the manager unchanged.
  if (!c.Ok()) return false;
  std::copy(std::begin(records), std::end(records), m_Records);
  m_nForSaleCursor = cursor;
  std::copy(std::begin(order), std::end(order), m_ForSaleOrder);
  return true;
}

void HoldEvents(int ms) {
  // A zero or negative hold is ignored, so a negative value never wraps into a huge unsigned hold.
  if (ms > 0) g_EventMgr.HoldEvents(static_cast<uint32_t>(ms));
}

bool GetOfferOwnerName(char* out, int size, int owner) {
  // Only owner 0 has a name; any other owner, a null buffer or a size below 1 returns false.
  if (out == nullptr || size < 1 || owner != 0) return false;
  char text[kLocTextMax + 1];
  GetLocText("ZIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY", text, sizeof(text), "");
  // An empty localized text falls back to "A private party", and snprintf truncates the text to
  // fit size - 1 characters.
  std::snprintf(out, static_cast<size_t>(size), "%s", text[0] != '\0' ? text : "A private party");
  return true;
}
