// The city map's income figures (what each plot earns once its job ends, the projected income, the next
// payday) and the competing-sales points of the offer rules.
#include "game/play/CityMap.h"

namespace {

// Passed to GetPlotsInRadius, which widens it by 10, so neighbours whose anchors lie within 180
// pixels (and less than 51 apart vertically) shift this plot's figure.
constexpr int kAppealRadius = 170;
// Added on top of the assigned neighbour's own model effect.
constexpr int kWorkerAssignedPenalty = 5;
// A paint or landscape job raises the plot's own appeal by this much once it ends.
constexpr int kPaintLandscapeAppeal = 5;

bool IsPlayers(const CPlot& plot) { return plot.Property.Owner == kOwnerPlayer; }

}  // namespace

int CCityMap::GetTrainBonus(int sum) const {
  // Integer division truncates: a sum of 1,009 gives 201 with a player hotel and 100 without; a
  // sum of 4 gives 0 either way.
  if (!PlayerHasModel(kModelTrainStation)) return 0;
  return CountOwnedPlotsOfCategory(kCategoryHotel) > 0 ? sum / 5 : sum / 10;
}

int CCityMap::CountCompetingSales(const CPlot* plot) const {
  // Example: two other plots in state 3 and one in state 7, one of them with this plot's model,
  // give 2 + 1 + 1 = 4 points.
  if (plot == nullptr) return 0;
  int points = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    const CPlot& other = m_Plots[i];
    // The plot itself is skipped by address, so only its own entry in m_Plots is left out.
    if (&other == plot || (other.State != kPlotForSale && other.State != kPlotOfferToBuy)) continue;
    points += other.Property.Model == plot->Property.Model ? 2 : 1;
  }
  return points;
}

int CCityMap::GetPlotEarnings(const CPlot* plot) {
  if (plot == nullptr) return 0;
  const CProperty& property = plot->Property;
  const int category = property.GetCategory();
  // Buildings, shops and parks take their rent with no appeal change, so their neighbours' jobs
  // never alter their figure.
  if (category == kCategoryBuilding || category == kCategoryShop || category == kCategoryPark) return property.GetRent(0);

  // What the neighbours' running jobs will change: their appeal effect after the job minus the one now.
  int delta = 0;
  // Room for all 24 plots, as GetPlotsInRadius requires.
  CPlot* near[kMaxPlots];
  const int count = GetPlotsInRadius(plot, kAppealRadius, near);
  for (int n = 0; n < count; ++n) {
    const CPlot& other = *near[n];
    switch (other.Job.Kind) {
      case kJobConstruct:
        // A neighbour under construction brings the effect of the model it is building (the job's
        // argument).
        delta += GetModelAppealEffect(other.Job.Argument);
        break;
      case kJobDemolish:
        // A neighbour being demolished takes its current model's effect away.
        delta -= GetModelAppealEffect(other.Property.Model);
        break;
      case kJobAssignWorker:
        // A worker assignment counts the neighbour's own effect plus 5.
        delta += GetModelAppealEffect(other.Property.Model) + kWorkerAssignedPenalty;
        break;
      default:
        break;
    }
  }

  switch (plot->Job.Kind) {
    case kJobUpgrade:
      return property.GetUpgradedRent(delta);
    case kJobConstruct:
      // The plot's future model is priced from the empty lot's appeal plus what the neighbours'
      // jobs bring, not from its current appeal.
      return GetHouseModelRent(plot, plot->Job.Argument, property.EmptyPlotAppeal + delta);
    case kJobDemolish:
      return 0;
    case kJobPaint:
    case kJobLandscape:
      // Example: a delta of 3 prices the rent at appeal +8.
      return property.GetRent(delta + kPaintLandscapeAppeal);
    case kJobRestore:
      // A restored house is priced like a new one of its current model: the empty lot's appeal
      // plus the delta.
      return GetHouseModelRent(plot, property.Model, property.EmptyPlotAppeal + delta);
    default:
      return property.GetRent(delta);
  }
}

int CCityMap::GetProjectedIncome() {
  int64_t sum = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (IsPlayers(m_Plots[i])) sum += GetPlotEarnings(&m_Plots[i]);
  }
  // The bonus is taken on the sum capped to 32 bits, while the total is added in 64 bits and then
  // capped, so a sum above INT32_MAX answers INT32_MAX.
  const int capped = sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
  const int64_t total = sum + GetTrainBonus(capped);
  return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

int CCityMap::GetPaydayIncome() {
  int64_t rent = 0;
  int64_t earnings = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& plot = m_Plots[i];
    if (!IsPlayers(plot)) continue;
    earnings += GetPlotEarnings(&plot);
    // Only houses and hotels in states 0, 9 or 17 pay rent here, while every player plot's
    // earnings, whatever its state, feed the train bonus.
    if (plot.Property.IsHouseOrHotel() &&
        (plot.State == kPlotNormal || plot.State == kPlotLucketCard || plot.State == kPlotPursehallCard)) {
      rent += plot.Property.GetRent(0);
    }
  }
  const int capped = earnings > INT32_MAX ? INT32_MAX : static_cast<int>(earnings);
  const int64_t total = rent + GetTrainBonus(capped);
  return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}
