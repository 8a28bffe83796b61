// The city map's questions about its plots and the appeal computation.
#include <climits>
#include <cstdint>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekUtil.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"

namespace {

// Radius within which a neighbour's model effect feeds a plot's appeal; CountHousesNearParkCinemas
// uses the same radius.
constexpr int kAppealRadius = 170;
// Stored appeal, and EmptyPlotAppeal for empty lots, is held within plus or minus this bound,
// while the total that RecomputeAppeal returns adds the unclamped sums.
constexpr int kAppealClamp = kMaxPlotAppeal;
// The anchor of a plot sits this far below its map position.
constexpr int kRadiusAnchorDropY = 32;
// Added to every radius before the distance test, so a radius of 170 accepts neighbours up to 180
// away.
constexpr int kRadiusSlack = 10;
// A neighbour whose vertical offset is 51 or more is left out even inside the circle, so dx = 0,
// dy = 60 is rejected although 60 is within 180.
constexpr int kMaxVerticalGap = 51;

int Category(const CPlot& plot) { return plot.Property.GetCategory(); }

bool IsPlayers(const CPlot& plot) { return plot.Property.Owner == kOwnerPlayer; }

bool IsHouse(const CPlot& plot) { return Category(plot) == kCategoryHouse; }

// Expects lo <= hi; a value below lo gives lo, one above hi gives hi.
int Clamp(int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; }

}  // namespace

// Counts the plots in use for which the test holds.
template <typename Test>
static int CountWhere(const CCityMap& map, Test test) {
  int count = 0;
  // Every index below GetPlotCount must yield a plot, since the result is dereferenced without a
  // check.
  for (int i = 0; i < map.GetPlotCount(); ++i) count += test(*map.GetPlot(i)) ? 1 : 0;
  return count;
}

// A uniform pick among the plots for which the test holds.
template <typename Test>
static CPlot* PickWhere(CCityMap& map, Test test) {
  // The buffer holds kMaxPlots pointers, so the plot count must stay at or below kMaxPlots.
  CPlot* matches[kMaxPlots];
  int count = 0;
  for (int i = 0; i < map.GetPlotCount(); ++i) {
    if (test(*map.GetPlot(i))) matches[count++] = map.GetPlot(i);
  }
  // With no match nothing is drawn and null is returned; otherwise the index is drawn with
  // RandomRange between 0 and count - 1.
  return count == 0 ? nullptr : matches[RandomRange(0, count - 1)];
}

int CCityMap::CountPlots(int state, int owner, int category) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return p.State == state && p.Property.Owner == owner && Category(p) == category;
  });
}

int CCityMap::CountPlotsInState(int state) const {
  return CountWhere(*this, [&](const CPlot& p) { return p.State == state; });
}

int CCityMap::CountPlotsInStateOfModel(int state, int model) const {
  return CountWhere(*this, [&](const CPlot& p) { return p.State == state && p.Property.Model == model; });
}

// A model of 0 matches any model; minAppeal is inclusive.
int CCityMap::CountHousesWithAppeal(int model, int minAppeal) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsHouse(p) && (model == 0 || p.Property.Model == model) && p.Property.Appeal >= minAppeal;
  });
}

int CCityMap::CountPrimePlots() const {
  return CountWhere(*this, [](const CPlot& p) { return p.IsPrime(); });
}

int CCityMap::CountPlayerPrimePlots() const {
  return CountWhere(*this, [](const CPlot& p) { return p.IsPrime() && IsPlayers(p); });
}

int CCityMap::CountCityPrimePlots() const {
  return CountWhere(*this, [](const CPlot& p) { return p.IsPrime() && p.Property.Owner == kOwnerCity; });
}

// Model 0 matches any model; only strictly negative appeal counts, so an appeal of 0 is left out.
int CCityMap::CountPlayerNegativeAppeal(int model) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsPlayers(p) && (model == 0 || p.Property.Model == model) && p.Property.Appeal < 0;
  });
}

// maxAppeal is exclusive; with playerOnly false, houses of every owner count.
int CCityMap::CountHousesBelowAppeal(int maxAppeal, bool playerOnly) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsHouse(p) && (!playerOnly || IsPlayers(p)) && p.Property.Appeal < maxAppeal;
  });
}

// At least the given number of upgrades, where CountPlayerModelWithUpgrades below needs exactly
// that number.
int CCityMap::CountPlayerModelWithMinUpgrades(int model, int upgrades) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsPlayers(p) && p.Property.Model == model && p.Property.GetUpgradeCount() >= upgrades;
  });
}

int CCityMap::CountPlayerHousesWithUpgrades(int upgrades) const {
  return CountWhere(*this, [&](const CPlot& p) { return IsPlayers(p) && p.Property.GetUpgradeCount() == upgrades; });
}

int CCityMap::CountPlayerModelWithUpgrades(int model, int upgrades) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsPlayers(p) && p.Property.Model == model && p.Property.GetUpgradeCount() == upgrades;
  });
}

int CCityMap::CountOwnedPlotsOfCategory(int category) const {
  return CountWhere(*this, [&](const CPlot& p) { return IsPlayers(p) && Category(p) == category; });
}

int CCityMap::CountOwnedPlotsOfModel(int model) const {
  return CountWhere(*this, [&](const CPlot& p) { return IsPlayers(p) && p.Property.Model == model; });
}

int CCityMap::CountUnownedPlotsOfModel(int model) const {
  return CountWhere(*this, [&](const CPlot& p) { return p.Property.Owner == kOwnerCity && p.Property.Model == model; });
}

bool CCityMap::PlayerHasModel(int model) const { return CountOwnedPlotsOfModel(model) > 0; }

// A model counts as working here when its job is neither construction nor demolition; any other
// job, including none, qualifies.
bool CCityMap::PlayerHasWorkingModel(int model) const {
  return CountWhere(*this, [&](const CPlot& p) {
           return IsPlayers(p) && p.Property.Model == model && p.Job.Kind != kJobConstruct &&
                  p.Job.Kind != kJobDemolish;
         }) > 0;
}

// A PaintColor of 0 marks an unpainted plot, which never counts; a model or colour of 0 matches
// any.
int CCityMap::CountPaintedPlots(int model, int colour) const {
  return CountWhere(*this, [&](const CPlot& p) {
    return IsPlayers(p) && p.Property.PaintColor != 0 && (model == 0 || p.Property.Model == model) &&
           (colour == 0 || p.Property.PaintColor == colour);
  });
}

int CCityMap::CountWorkersOnPlots(int owner) const {
  // Workers are summed in 64 bits so a large total cannot overflow the accumulator, then narrowed
  // with ClampToInt32.
  int64_t workers = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Property.Owner == owner) workers += m_Plots[i].Job.Workers;
  }
  return ClampToInt32(workers);
}

int CCityMap::CountPlotsWithJob(int kind) const {
  return CountWhere(*this, [&](const CPlot& p) { return p.Job.Kind == kind; });
}

int CCityMap::CountPlotsWithJobArg(int kind, int argument) const {
  return CountWhere(*this, [&](const CPlot& p) { return p.Job.Kind == kind && p.Job.Argument == argument; });
}

// Busy means any job except none and the two income jobs.
int CCityMap::CountBusyPlots() const {
  return CountWhere(*this, [](const CPlot& p) {
    return p.Job.Kind != kJobNone && p.Job.Kind != kJobBuildingIncome && p.Job.Kind != kJobShopIncome;
  });
}

// Returns the first match in array order, or null.
CPlot* CCityMap::FindPlotWithJob(int kind) {
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Job.Kind == kind) return &m_Plots[i];
  }
  return nullptr;
}

int CCityMap::CountIncomeBuildings() const {
  return CountWhere(*this, [](const CPlot& p) {
    const int model = p.Property.Model;
    return (model == 7 || model == 18 || model == kModelTrainStation) && p.Property.Donated;
  });
}

int CCityMap::CountRundownPlots() const {
  return CountWhere(*this, [](const CPlot& p) { return p.Property.Rundown; });
}

int CCityMap::CountCityRundownPlots() const {
  return CountWhere(*this, [](const CPlot& p) { return p.Property.Rundown && p.Property.Owner == kOwnerCity; });
}

CPlot* CCityMap::PickRandomPlot(int state, int owner) {
  return PickWhere(*this, [&](const CPlot& p) { return p.State == state && p.Property.Owner == owner; });
}

CPlot* CCityMap::PickRandomPlotOfCategory(int state, int owner, int category) {
  return PickWhere(*this, [&](const CPlot& p) {
    return p.State == state && p.Property.Owner == owner && Category(p) == category;
  });
}

CPlot* CCityMap::PickRandomPlotOfModel(int state, int owner, int model) {
  return PickWhere(*this, [&](const CPlot& p) {
    return p.State == state && p.Property.Owner == owner && p.Property.Model == model;
  });
}

CPlot* CCityMap::PickRandomPlotAged(int state, int owner, int category, int minMsInState, int minOwnerMs) {
  return PickWhere(*this, [&](const CPlot& p) {
    return p.State == state && p.Property.Owner == owner && Category(p) == category &&
           p.TimeInState >= minMsInState && p.Property.OwnerTime >= minOwnerMs;
  });
}

// The plot whose Index equals m_nSelected, the one open in the bar, is never picked.
CPlot* CCityMap::PickRandomPlayerHouse(int minMsInState) {
  return PickWhere(*this, [&](const CPlot& p) {
    return IsPlayers(p) && IsHouse(p) && p.State == kPlotNormal && p.TimeInState >= minMsInState &&
           p.Index != m_nSelected;
  });
}

// Keeps the house with the greatest OwnerTime; the strict comparison lets a tie keep the earlier
// plot in array order. Houses with TaxesBilled set are skipped, so FireTaxes, which sets that
// flag, does not pick the same house again.
CPlot* CCityMap::FindLongestHeldHouse(int minOwnerMs, int minMsInState) {
  CPlot* best = nullptr;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& p = m_Plots[i];
    if (!IsPlayers(p) || !IsHouse(p) || p.State != kPlotNormal || p.Property.TaxesBilled) continue;
    if (p.Property.OwnerTime < minOwnerMs || p.TimeInState < minMsInState) continue;
    if (best == nullptr || p.Property.OwnerTime > best->Property.OwnerTime) best = &p;
  }
  return best;
}

// Only the player's plots that are for sale count; because the comparison is >=, a tie in
// TimeInState goes to the later plot in array order.
CPlot* CCityMap::FindLongestListedPlot() {
  CPlot* best = nullptr;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& p = m_Plots[i];
    if (!IsPlayers(p) || p.State != kPlotForSale) continue;
    if (best == nullptr || p.TimeInState >= best->TimeInState) best = &p;
  }
  return best;
}

// With no argument the fallback needs at least 1 ms in its state.
CPlot* CCityMap::PickDamageCandidate() { return PickDamageCandidate(1); }

// Walks positions in m_PlotOrder, skipping empty slots and any house already Inspected. A house is
// overdue when TimeUnsold exceeds DamageWait; the overdue house with the smallest excess wins, and
// a tie goes to the higher model. For example, excesses of 300 and 100 pick the second. Only when
// no house is overdue is the house longest in its state returned, with ties again going to the
// higher model.
CPlot* CCityMap::PickDamageCandidate(int minMsInState) {
  CPlot* overdue = nullptr;
  int64_t leastExcess = 0;
  CPlot* longest = nullptr;
  for (int position = 0; position < kMaxPlots; ++position) {
    CPlot* p = GetPlot(m_PlotOrder[position]);
    if (p == nullptr || !IsPlayers(*p) || !IsHouse(*p) || p->State != kPlotNormal || p->Property.Inspected) continue;
    // Taking the difference in 64 bits lets a wait longer than the unsold time give a negative
    // excess instead of wrapping.
    const int64_t excess = static_cast<int64_t>(p->TimeUnsold) - p->DamageWait;
    if (excess > 0 && (overdue == nullptr || excess < leastExcess ||
                       (excess == leastExcess && p->Property.Model > overdue->Property.Model))) {
      overdue = p;
      leastExcess = excess;
    }
    if (p->TimeInState >= minMsInState &&
        (longest == nullptr || p->TimeInState > longest->TimeInState ||
         (p->TimeInState == longest->TimeInState && p->Property.Model > longest->Property.Model))) {
      longest = p;
    }
  }
  return overdue != nullptr ? overdue : longest;
}

// Writes each neighbour into out and returns how many. The plot itself is excluded by address, so
// out needs room for up to the plot count minus one. A null plot or buffer gives 0.
int CCityMap::GetPlotsInRadius(const CPlot* plot, int radius, CPlot** out) {
  if (plot == nullptr || out == nullptr) return 0;
  const int64_t reach = static_cast<int64_t>(radius) + kRadiusSlack;
  int count = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& other = m_Plots[i];
    if (&other == plot) continue;
    // Both anchors drop by the same amount, so their distance is that of the map positions.
    const int64_t dx = static_cast<int64_t>(other.XMap) - plot->XMap;
    const int64_t dy = static_cast<int64_t>(other.YMap + static_cast<int64_t>(kRadiusAnchorDropY)) -
                       (plot->YMap + static_cast<int64_t>(kRadiusAnchorDropY));
    // Distances are compared squared in 64 bits. For example, radius 170 gives reach 180 and a
    // limit of 32400; dx = 100, dy = 40 gives 11600, and 40 < 51, so that plot is included.
    if (dx * dx + dy * dy <= reach * reach && (dy < 0 ? -dy : dy) < kMaxVerticalGap) out[count++] = &other;
  }
  return count;
}

// A player house within range of two park cinemas is counted twice, once for each.
int CCityMap::CountHousesNearParkCinemas() {
  int total = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Property.Model != kModelParkCinema) continue;
    CPlot* near[kMaxPlots];
    const int count = GetPlotsInRadius(&m_Plots[i], kAppealRadius, near);
    for (int n = 0; n < count; ++n) total += IsPlayers(*near[n]) && IsHouse(*near[n]) ? 1 : 0;
  }
  return total;
}

void CCityMap::DisablePlotInput() {
  // Covers every slot of m_Plots, not only the first m_nPlotCount.
  for (CPlot& plot : m_Plots) plot.InputDisabled = true;
}

void CCityMap::EnablePlotInput() {
  for (CPlot& plot : m_Plots) plot.InputDisabled = false;
}

// The train station's effect grows with the house theme variant, clamped to 0..3, so variant 2
// gives -5 × 3 = -15 and anything above 3 gives -20.
int CCityMap::GetModelAppealEffect(int model) {
  switch (model) {
    case 7:
    case 21:
      return -20;
    case 9:
    case 22:
      return -15;
    case 20:
      return -10;
    case 8:
    case 19:
    case 41:
      return -5;
    case 23:
    case 33:
      return 5;
    case 24:
    case 34:
      return 10;
    case 25:
    case 35:
      return 15;
    case 26:
    case 36:
      return 20;
    case kModelTrainStation:
      return -5 * (1 + Clamp(GetHouseThemeVariant(static_cast<int>(g_nGameMode), g_LevelMgr.GetLevel()), 0, 3));
    default:
      return 0;
  }
}

// Returns the sum of the appeal of non-empty plots. A demolished plot scores 0 and adds nothing. A
// building, shop, park or service takes its own model effect. Every other category sums its own
// condition bonuses and its neighbours' effects; an empty lot stores this in EmptyPlotAppeal and
// is left out of the total.
int CCityMap::RecomputeAppeal() {
  int total = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& plot = m_Plots[i];
    // A demolition whose workers have arrived has blown the house away.
    if (plot.Job.Kind == kJobDemolish && plot.Job.TrucksArrived > 0) {
      plot.Property.Appeal = 0;
      continue;
    }
    const int category = Category(plot);
    if (category == kCategoryBuilding || category == kCategoryShop || category == kCategoryPark ||
        category == kCategoryService) {
      const int effect = GetModelAppealEffect(plot.Property.Model);
      plot.Property.Appeal = Clamp(effect, -kAppealClamp, kAppealClamp);
      total += effect;
      continue;
    }
    int sum = 0;
    if (plot.Property.Landscaped) sum += 5;
    if (plot.Property.PaintColor != 0) sum += 5;
    if (plot.Property.Rundown) sum -= 10;
    if (plot.State == kPlotOutage || plot.State == kPlotUtilityCrew) sum -= 10;
    if (plot.State == kPlotFlooded || plot.State == kPlotWaterCrew) sum -= 5;
    CPlot* near[kMaxPlots];
    const int count = GetPlotsInRadius(&plot, kAppealRadius, near);
    for (int n = 0; n < count; ++n) {
      const CPlot& other = *near[n];
      const int effect = GetModelAppealEffect(other.Property.Model);
      // A dirty park, or one being cleaned, counts its effect reversed, so a +20 park gives -20. A
      // neighbour wanting help costs 5 whatever its model. For example, a landscaped, painted
      // house next to such a park and a -20 model sums 5 + 5 - 20 - 20 = -30.
      if (other.State == kPlotParkDirty || other.State == kPlotParkCleaning) {
        sum -= effect;
      } else if (other.State == kPlotHelpWanted || other.State == kPlotWorkerAssigned) {
        sum -= 5;
      } else {
        sum += effect;
      }
    }
    if (category == kCategoryEmptyPlot) {
      plot.Property.EmptyPlotAppeal = Clamp(sum, -kAppealClamp, kAppealClamp);
    } else {
      plot.Property.Appeal = Clamp(sum, -kAppealClamp, kAppealClamp);
      total += sum;
    }
  }
  return total;
}
