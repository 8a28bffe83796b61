// The plot actions: cost queries, tests and starts, trading and bills, the worker trucks, each frame's
// work and the finish rules of every job kind.
#include "game/play/PlotActions.h"

#include <cstdio>
#include <string>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/app/User.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotEffects.h"
#include "libs/DSndMgr/SoundBank.h"

// Set to 1 by BuyAtOffer when an offer at 85% of the value is turned down for want of competing
// sales; nothing in this file sets it back to 0.
BYTE g_bOfferRejected = 0;
// The same flag for the 70% offer of BuyAtLowOffer.
BYTE g_bLowOfferRejected = 0;

namespace {

// House model numbers the rules below test: the Workshop makes inspections available, the Sawmill
// permits, the recycling model triples demolition refunds, and the bank, Cost-Mart and train
// station run income cycles.
constexpr int kModelBank = 7;
constexpr int kModelWorkshop = 8;
constexpr int kModelSawmill = 9;
constexpr int kModelCostMart = 18;
constexpr int kModelRecycling = 19;
// Owning a Service Station cuts worker job seconds to 80%, so a 20 s repair takes 16 s.
constexpr int kServiceStationPercent = 80;
// Tutorial levels replace the job time outright rather than scale it, and this is applied after
// the Service Station cut, so it wins over it.
constexpr int kTutorialSeconds = 7;
constexpr int kTutorialUpgradeSeconds = 6;
// One income cycle of a bank, Cost-Mart, train station or shop lasts 30 s; FinishJob pays it and
// starts the next one.
constexpr int kIncomeCycleMs = 30000;
constexpr int kAssignWorkerSeconds = 3;
// The crews (water, utility, medics) take 8 s and cost money instead of workers and materials.
constexpr int kCrewSeconds = 8;
constexpr int kWaterCrewPrice = 5000;
constexpr int kUtilityCrewPrice = 10000;
constexpr int kMedicCrewPrice = 20000;
// When no truck is on the road, the workers arrive this long after they were sent, on the game
// clock.
constexpr int kFirstTruckDelayMs = 250;
constexpr int kJobSoundFadeMs = 500;
constexpr int kTopicDelayMs = 500;
// A Cost-Mart cycle pays 1000 per house on the whole map, whoever owns it, plus 500 materials: 6
// houses give 6000 money.
constexpr int kCostMartPerHouse = 1000;
constexpr int kCostMartMaterials = 500;
// Bank interest is never below 50, and a donated bank adds 10 percentage points to its rate.
constexpr int kMinBankInterest = 50;
constexpr int kDonatedBankPoints = 10;
// The least a shop cycle pays, even for a shop model with no per-house rate.
constexpr int kMinShopIncome = 1000;
// The splash over a plot whose job ended.
constexpr int32_t kSplashSpriteId = 1701;
// The splash is drawn at this depth and its alpha animation runs for 500 ms from the game clock.
constexpr int32_t kSplashDepth = 1890;
constexpr int32_t kSplashMs = 500;

// The looping cue of each job kind; none for the income cycles and park cleaning.
constexpr const char* kJobSoundCues[kJobKindCount] = {
    nullptr,
    "GAME_HOUSE_REPAIR",
    "GAME_HOUSE_UPGRADE",
    "GAME_HOUSE_CONSTRUCT",
    "GAME_HOUSE_DEMOLISH",
    nullptr,
    "GAME_HOUSE_INSPECT",
    "GAME_HOUSE_PAINT",
    "GAME_HOUSE_LANDSCAPE",
    nullptr,
    nullptr,
    "GAME_HOUSE_ASSIGN",
    "GAME_HOUSE_RESTORE",
    "GAME_HOUSE_WATERRESPONDLOOP",
    "GAME_HOUSE_UTILITYCORESPONDLOOP",
    "GAME_HOUSE_MEDICRESPONDLOOP",
};

// -1 while the kind's sound does not play, else the level it was last sent to.
int s_jobSoundLevel[kJobKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Kind 0 and kinds outside the table have no cue, so callers test the cue for null before they
// index s_jobSoundLevel with the kind.
const char* JobSoundCue(int kind) { return kind > 0 && kind < kJobKindCount ? kJobSoundCues[kind] : nullptr; }

// Does nothing when the bank has no such sound. A positive percent is scaled by the effects volume
// setting; 0 or less fades to silence. The stop flag is handed to FadeSound with the 500 ms fade.
void FadeJobSound(const char* cue, int percent, bool stop) {
  if (DSndSound* sound = GetItemSound(FindBankSound(cue))) {
    FadeSound(sound, percent > 0 ? ScaleEffectsVolume(percent) : 0, kJobSoundFadeMs, stop);
  }
}

// A cue noted in the plot-action log and played through its own call (by name when it has none).
void Cue(const char* name, void (*play)() = nullptr) {
  // The cue is logged first and then played, either by its own function or, when none is given, by
  // name through PlaySoundCue.
  RecordPlotActionCall([&] { return std::string("Cue ") + name; });
  if (play != nullptr)
    play();
  else
    PlaySoundCue(name);
}

void SayMayorTopic(const char* topic) {
  // Logged, then given to the mayor with a 500 ms delay.
  RecordPlotActionCall([&] { return std::string("Say ") + topic; });
  g_Mayor.SayTopic(topic, kTopicDelayMs, false);
}

// Null outputs are skipped, so a caller asks only for the values it needs.
void Put(int* out, int value) {
  if (out != nullptr) *out = value;
}

bool OnTutorialLevel() { return CLevelMgr::IsTutorialLevel(); }
// Game mode 0 is career; AnnounceFirstHouse uses it to skip some announcements.
bool IsCareer() { return g_nGameMode == 0; }
bool OwnsModel(int model) { return g_CityMap.PlayerHasModel(model); }
// Only these three run the building income cycle; shops have their own cycle (StartShopCycle).
bool IsIncomeModel(int model) { return model == kModelBank || model == kModelCostMart || model == kModelTrainStation; }

// Repair, construction, upgrade, demolition and restoration seconds.
int WorkerJobSeconds(int seconds, bool upgrade) {
  // Service Station first, then the tutorial override: a 30 s build takes 24 s with a station, but
  // 7 s on a tutorial level either way (6 s for an upgrade).
  if (OwnsModel(kModelServiceStation)) seconds = ApplyPercent(seconds, kServiceStationPercent, 0);
  if (OnTutorialLevel()) seconds = upgrade ? kTutorialUpgradeSeconds : kTutorialSeconds;
  return seconds;
}

// Always true, so each cost query can end with it. The seconds come in apart from the cost row
// because they may already be adjusted.
bool PutCost(const CHouseJobCost& cost, int seconds, int* workers, int* materials, int* secondsOut) {
  Put(workers, cost.workers);
  Put(materials, cost.materials);
  Put(secondsOut, seconds);
  return true;
}

// The common conditions of a worker job: a plot in use without a job, the player's, and enough free
// workers and materials.
bool WorkerJobAllowed(const CPlot& plot, int workers, int materials) {
  // The plot must be in use (index 0 or more), have no active job and belong to the player.
  // Amounts equal to the free workers or the materials in hand are allowed.
  return plot.Index >= 0 && !plot.Job.IsActive() && plot.Property.Owner == kOwnerPlayer &&
         workers <= g_Player.GetFreeWorkers() && materials <= g_Player.GetMaterials();
}

// The start shared by the worker jobs: the job, the materials taken and counted, the plot state and the
// trucks.
bool StartWorkerJob(CPlot& plot, int kind, int argument, int seconds, int workers, int materials, int state) {
  // The job is started first: when Job.Start refuses, no materials are taken and the state and
  // trucks stay as they were. Seconds become milliseconds here. The last argument is whether
  // g_bOwnsModel41 is set.
  if (!plot.Job.Start(plot.Index, kind, argument, seconds * 1000, workers, g_bOwnsModel41 != 0)) return false;
  // The result is not needed: WorkerJobAllowed already checked the materials in hand.
  g_Player.UseMaterials(materials);
  // The state is set before the trucks leave; SetState restarts the time in state and redraws the
  // bar.
  plot.SetState(state);
  plot.SendWorkers();
  return true;
}

// Counts every house on the map by category alone, whatever its owner.
int CountHousesOnMap() {
  int houses = 0;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    if (g_CityMap.GetPlot(i)->Property.GetCategory() == kCategoryHouse) ++houses;
  }
  return houses;
}

// The rate falls as more banks are owned: 0 or 1 bank 10%, 2 banks 6%, 3 banks 4%, 4 banks 3%, 5
// to 10 banks 2%, more than 10 banks 1%.
int BankInterestPercent(int banks) {
  if (banks <= 1) return 10;
  if (banks == 2) return 6;
  if (banks == 3) return 4;
  if (banks == 4) return 3;
  if (banks <= 10) return 2;
  return 1;
}

// Per-house rates of shop models 27 to 30; any other model gets 0, which the minimum in
// PayShopIncome raises to 1000.
int ShopIncomePerHouse(int model) {
  switch (model) {
    case 27:
      return 1500;
    case 28:
      return 2500;
    case 29:
      return 4000;
    case 30:
      return 5500;
    default:
      return 0;
  }
}

// The income an income building's cycle pays, and the materials a Cost-Mart adds.
void PayBuildingIncome(const CPlot& plot) {
  // Income models outside the three below pay nothing.
  switch (plot.Property.Model) {
    case kModelBank: {
      // A bank pays a share of the player's current money: with two banks, one of them donated,
      // the rate is 16%, so 50,000 in hand yields 8,000. The result is raised to at least 50.
      int percent = BankInterestPercent(g_CityMap.CountOwnedPlotsOfModel(kModelBank));
      if (plot.Property.Donated) percent += kDonatedBankPoints;
      int amount = ApplyPercent(g_Player.GetMoney(), percent, 100);
      if (amount < kMinBankInterest) amount = kMinBankInterest;
      g_Player.AddMoney(amount, true);
      break;
    }
    case kModelCostMart:
      // Counts the houses on the whole map, not only the player's.
      g_Player.AddMoney(kCostMartPerHouse * CountHousesOnMap(), true);
      g_Player.AddMaterials(kCostMartMaterials);
      break;
    case kModelTrainStation:
      // Train station income comes from the game mode and the current level.
      g_Player.AddMoney(GetTrainStationIncome(static_cast<int>(g_nGameMode), g_LevelMgr.GetLevel()), true);
      break;
    default:
      break;
  }
}

// Houses count as at least 1, so model 27 with no houses pays 1500.
void PayShopIncome(const CPlot& plot) {
  int houses = CountHousesOnMap();
  if (houses < 1) houses = 1;
  // The product is taken in 64 bits and capped at the money limit before it goes back to int:
  // model 30 with 12 houses is 66,000, doubled to 132,000 when a Business Center is owned.
  int64_t amount = static_cast<int64_t>(ShopIncomePerHouse(plot.Property.Model)) * houses;
  if (OwnsModel(kModelBusinessCenter)) amount *= 2;
  if (amount < kMinShopIncome) amount = kMinShopIncome;
  g_Player.AddMoney(amount > CPlayer::kMaxMoney ? CPlayer::kMaxMoney : static_cast<int>(amount), true);
}

// The splash over the house anchor once a job ends.
void ShowFinishSplash(const CPlot& plot) {
  // Nothing is shown without an initialised scene that has a sprite list.
  CZekScene* scene = g_pMainScene;
  if (scene == nullptr || !scene->m_initialised || scene->m_pSpriteList == nullptr) return;
  // The splash sits at the plot's position, lowered by the model's anchor depth.
  const CHouseAnchor anchor = GetHouseModelAnchor(plot.Property.Model);
  CZekSprite* s = scene->m_pSpriteList->CreateSprite(kSplashSpriteId, plot.XMap, plot.YMap + anchor.depth,
                                                     kSplashDepth, "AniAlphaForwardCustomLogic", 0);
  if (s == nullptr) return;
  // A sprite whose image set or logic is missing is flagged for removal rather than left on screen
  // without them.
  if (s->SetImageSetFirstFrame("GAME_HOUSES_SPLASH") == nullptr || s->m_pLogic == nullptr) {
    s->m_flags |= kSpriteRemove;
    return;
  }
  s->SetAnimation("GAME_FORWARD100", false);
  // The alpha logic runs from now until 500 ms later; ClockAdd forms the end time on the game
  // clock.
  s->m_pLogic->Time[0] = static_cast<int32_t>(g_nGameClock);
  s->m_pLogic->Time[1] = ClockAdd(static_cast<int32_t>(g_nGameClock), kSplashMs);
}

// The first construction of a model below 32 in this profile's games.
void AnnounceFirstHouse(int model) {
  // Models outside the profile's table, or built before, announce nothing. The flag is set before
  // the skip tests, so a skipped model is never announced later either.
  if (model < 0 || model >= CUser::kNumHouseConstructs || g_CurrentUser.AllHouseConstructs[model]) return;
  g_CurrentUser.AllHouseConstructs[model] = true;
  // In career mode models 8, 15 and 23 are never announced; the tutorial tips also silence every
  // announcement.
  const bool careerSkip = IsCareer() && (model == 8 || model == 15 || model == 23);
  if (careerSkip || PlayView().AreTutorialTipsOn()) return;
  char topic[32];
  // For model 12 the topic is FirstTimeHouse_12.
  std::snprintf(topic, sizeof(topic), "FirstTimeHouse_%i", model);
  SayMayorTopic(topic);
}

// The first upgrade of a kind 1..27 in this profile's games.
void AnnounceFirstUpgrade(int kind) {
  // Upgrade kinds 1 to 27 map onto the profile's table at kind - 1; other kinds announce nothing.
  // The flag is set even when the tips silence the topic.
  if (kind < 1 || kind > 27 || g_CurrentUser.AllHouseUpgrades[kind - 1]) return;
  g_CurrentUser.AllHouseUpgrades[kind - 1] = true;
  if (PlayView().AreTutorialTipsOn()) return;
  char topic[32];
  std::snprintf(topic, sizeof(topic), "FirstUpgrade_%i", kind);
  SayMayorTopic(topic);
}

}  // namespace

// --- Shared routines ---------------------------------------------------------------------------------

int GetTruckIntervalMs(int trucks) { return InterpolateInt(1, 10, 400, 200, trucks); }

// -1 for kind 0 and kinds outside the table, as for a kind whose loop is not playing.
int GetJobSoundLevel(int kind) { return kind > 0 && kind < kJobKindCount ? s_jobSoundLevel[kind] : -1; }

// One loop serves every plot of a kind, so it fades out and stops only once no plot on the map
// still has a job of that kind. FinishJob calls this after its own Job.Reset, so the finishing
// plot no longer counts.
void StopJobSoundIfIdle(int kind) {
  const char* cue = JobSoundCue(kind);
  if (cue == nullptr || s_jobSoundLevel[kind] < 0 || g_CityMap.CountPlotsWithJob(kind) > 0) return;
  s_jobSoundLevel[kind] = -1;
  FadeJobSound(cue, 0, true);
}

// Every playing job loop is stopped at once, with no fade, and marked as not playing.
void StopAllJobSounds() {
  for (int kind = 1; kind < kJobKindCount; ++kind) {
    const char* cue = JobSoundCue(kind);
    if (cue == nullptr || s_jobSoundLevel[kind] < 0) continue;
    s_jobSoundLevel[kind] = -1;
    if (DSndSound* sound = GetItemSound(FindBankSound(cue))) StopSound(sound);
  }
}

// Null gives 0, and callers then open nothing.
int GetPlotBarMenuId(const CPlot* plot) {
  if (plot == nullptr) return 0;
  const int category = plot->Property.GetCategory();
  const int kind = plot->Job.Kind;
  const int state = plot->State;
  // An empty plot without a job shows the offer menu while an offer to buy stands, otherwise the
  // plot menu.
  if (category == kCategoryEmptyPlot && kind == kJobNone) return state == kPlotOfferToBuy ? kBarMenuOffer : kBarMenuPlot;
  // A house or hotel without a job: an offer, taxes due, or one of the three emergencies each have
  // their own menu before the plain house or hotel menu.
  if ((category == kCategoryHouse || category == kCategoryHotel) && kind == kJobNone) {
    if (state == kPlotOfferToBuy) return kBarMenuOffer;
    if (state == kPlotTaxesDue) return kBarMenuTax;
    if (state == kPlotFlooded || state == kPlotMedicalEmergency || state == kPlotOutage) return kBarMenuRespond;
    return category == kCategoryHouse ? kBarMenuHouse : kBarMenuHotel;
  }
  // An income cycle does not count as a job here, so a shop running its cycle still shows the shop
  // menu. Anything else with a job falls through to the job-in-progress menu.
  if (kind == kJobNone || IsIncomeJob(kind)) {
    switch (category) {
      case kCategoryBuilding:
        return kBarMenuBuilding;
      case kCategoryShop:
        return kBarMenuShop;
      case kCategoryPark:
        return kBarMenuPark;
      case kCategoryService:
        return kBarMenuService;
      default:
        break;
    }
  }
  return kBarMenuJobInProgress;
}

// Logged, then passed to the play view together with the deferred flag.
void RequestBarMenu(int menuId, bool deferred) {
  RecordPlotActionCall(
      [&] { return "BarMenu " + std::to_string(menuId) + " deferred " + (deferred ? "1" : "0"); });
  PlayView().ShowBarMenu(menuId, deferred);
}

// Returns the menu asked for, or 0 when there is none.
int OpenPlotBarMenu(CPlot* plot, bool deferred) {
  const int menu = GetPlotBarMenuId(plot);
  if (menu != 0) RequestBarMenu(menu, deferred);
  return menu;
}

// Same choice of menu, but shown through ShowBarMenuByItself; used when a job ends on its own.
int OpenPlotBarMenuByItself(CPlot* plot) {
  const int menu = GetPlotBarMenuId(plot);
  if (menu == 0) return 0;
  RecordPlotActionCall([&] { return "BarMenu " + std::to_string(menu) + " by itself"; });
  PlayView().ShowBarMenuByItself(menu, true);
  return menu;
}

// --- Cost queries ------------------------------------------------------------------------------------

bool CPlot::GetRepairCost(int option, int* workers, int* materials, int* seconds) const {
  // Option 0 or 1 picks one of the model's two repair rows; any other option answers false.
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr || option < 0 || option > 1) return false;
  CHouseJobCost cost = entry->repair[option];
  const int level = Property.DamageLevel;
  // Materials rise by 20% per damage level: 100 materials at level 2 become 140.
  if (level >= 1 && level <= kMaxDamageLevel) cost.materials = ApplyPercent(cost.materials, 100 + 20 * level, 5);
  // At the highest damage level the repair also takes one more worker.
  if (level == kMaxDamageLevel) ++cost.workers;
  return PutCost(cost, WorkerJobSeconds(cost.seconds, false), workers, materials, seconds);
}

// The cost is that of the model to be built, not of what stands on the plot now.
bool CPlot::GetConstructionCost(int model, int* workers, int* materials, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(model);
  if (entry == nullptr) return false;
  return PutCost(entry->construct, WorkerJobSeconds(entry->construct.seconds, false), workers, materials, seconds);
}

bool CPlot::GetUpgradeCost(int step, int* workers, int* materials, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  // The step is the number of upgrades done so far; once it reaches kMaxUpgrades this answers
  // false, so CanUpgrade fails too.
  if (entry == nullptr || step < 0 || step >= kMaxUpgrades) return false;
  const CHouseJobCost& cost = entry->upgrade[step];
  return PutCost(cost, WorkerJobSeconds(cost.seconds, true), workers, materials, seconds);
}

bool CPlot::GetDemolishCost(int* workers, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  // Demolition takes workers but no materials.
  return PutCost(entry->demolish, WorkerJobSeconds(entry->demolish.seconds, false), workers, nullptr, seconds);
}

bool CPlot::GetRestoreCost(int* workers, int* materials, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  return PutCost(entry->restore, WorkerJobSeconds(entry->restore.seconds, false), workers, materials, seconds);
}

// Inspection seconds are not shortened by the Service Station or the tutorial. The cost is
// returned even when no Workshop is owned; only the available flag says so.
bool CPlot::GetInspectionCost(int* workers, bool* available, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  if (available != nullptr) *available = OwnsModel(kModelWorkshop);
  return PutCost(entry->inspect, entry->inspect.seconds, workers, nullptr, seconds);
}

bool CPlot::GetPaintCost(int* workers, int* materials, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  return PutCost(entry->paint, entry->paint.seconds, workers, materials, seconds);
}

bool CPlot::GetLandscapeCost(int* workers, int* materials, bool* available, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  if (available != nullptr) *available = OwnsModel(kModelGardenCenter);
  return PutCost(entry->landscape, entry->landscape.seconds, workers, materials, seconds);
}

bool CPlot::GetParkCleanCost(int* workers, int* seconds) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  // Park cleaning borrows the park model's second repair row.
  return PutCost(entry->repair[1], entry->repair[1].seconds, workers, nullptr, seconds);
}

// Always one worker for 3 s; only the model's catalogue entry has to exist.
bool CPlot::GetAssignWorkerCost(int* workers, int* seconds) const {
  if (GetHouseModel(Property.Model) == nullptr) return false;
  Put(workers, 1);
  Put(seconds, kAssignWorkerSeconds);
  return true;
}

// The price comes back even without a Sawmill; only the available flag tells.
bool CPlot::GetPermitCost(int* price, bool* available) const {
  const CHouseModel* entry = GetHouseModel(Property.Model);
  if (entry == nullptr) return false;
  Put(price, entry->permitPrice);
  if (available != nullptr) *available = OwnsModel(kModelSawmill);
  return true;
}

// The crews' costs are fixed and do not depend on the plot.
void CPlot::GetWaterResponseCost(int* money, int* seconds) {
  Put(money, kWaterCrewPrice);
  Put(seconds, kCrewSeconds);
}

void CPlot::GetUtilityResponseCost(int* money, int* seconds) {
  Put(money, kUtilityCrewPrice);
  Put(seconds, kCrewSeconds);
}

void CPlot::GetMedicResponseCost(int* money, int* seconds) {
  Put(money, kMedicCrewPrice);
  Put(seconds, kCrewSeconds);
}

// --- Tests and starts --------------------------------------------------------------------------------

bool CPlot::CanRepair() const {
  // Only a damaged house. The damage severity picks the repair row, so a severity other than 0 or
  // 1 makes the cost query, and this test, fail.
  int workers = 0;
  int materials = 0;
  return Property.GetCategory() == kCategoryHouse && Property.DamageCategory != kDamageNone &&
         GetRepairCost(Property.DamageSeverity, &workers, &materials, nullptr) &&
         WorkerJobAllowed(*this, workers, materials);
}

bool CPlot::StartRepair() {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  // The test is repeated here so a direct call changes nothing when it would fail; the job
  // argument is the damage category.
  if (!CanRepair() || !GetRepairCost(Property.DamageSeverity, &workers, &materials, &seconds)) return false;
  return StartWorkerJob(*this, kJobRepair, Property.DamageCategory, seconds, workers, materials, kPlotRepairing);
}

bool CPlot::CanConstruct(int model) const {
  // The range is checked before the blueprint and catalogue lookups index by model.
  if (model < 0 || model >= kHouseModelCount) return false;
  int workers = 0;
  int materials = 0;
  if (Property.GetCategory() != kCategoryEmptyPlot || !g_Player.HasBlueprint(model) ||
      !GetConstructionCost(model, &workers, &materials, nullptr) || !WorkerJobAllowed(*this, workers, materials)) {
    return false;
  }
  // The landmarks stand only on prime plots; hotels wait for the hotel rule.
  if (NeedsPrimePlot(model) && !IsPrime()) return false;
  // Never null here: GetConstructionCost has just succeeded for the same model.
  const CHouseModel* entry = GetHouseModel(model);
  return entry->category != kCategoryHotel || g_Player.CanBuildHotels();
}

bool CPlot::StartConstruction(int model) {
  if (model < 0 || model >= kHouseModelCount) return false;
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  if (Property.GetCategory() != kCategoryEmptyPlot || !g_Player.HasBlueprint(model) ||
      !GetConstructionCost(model, &workers, &materials, &seconds) || !WorkerJobAllowed(*this, workers, materials)) {
    return false;
  }
  // The job's argument is the model, which FinishJob builds from.
  return StartWorkerJob(*this, kJobConstruct, model, seconds, workers, materials, kPlotConstructing);
}

bool CPlot::CanUpgrade() const {
  int workers = 0;
  int materials = 0;
  // The upgrade count is the step asked for, so each upgrade costs the next row of the model's
  // table.
  return Property.CanUpgrade() && GetUpgradeCost(Property.GetUpgradeCount(), &workers, &materials, nullptr) &&
         WorkerJobAllowed(*this, workers, materials);
}

bool CPlot::StartUpgrade() {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  if (!CanUpgrade() || !GetUpgradeCost(Property.GetUpgradeCount(), &workers, &materials, &seconds)) return false;
  if (!StartWorkerJob(*this, kJobUpgrade, 0, seconds, workers, materials, kPlotUpgrading)) return false;
  // Cleared when the work starts and again when it ends, so an upgraded house needs a new
  // inspection.
  Property.Inspected = false;
  return true;
}

// Built without WorkerJobAllowed, since a running income cycle is allowed here; demolition needs
// no materials.
bool CPlot::CanDemolish() const {
  int workers = 0;
  if (Index < 0 || Property.GetCategory() == kCategoryEmptyPlot || !GetDemolishCost(&workers, nullptr)) return false;
  if (Property.Owner != kOwnerPlayer || workers > g_Player.GetFreeWorkers()) return false;
  if (!Job.IsActive()) return true;
  // The menu clears an income cycle before it demolishes.
  return IsIncomeJob(Job.Kind) &&
         (IsIncomeModel(Property.Model) || Property.GetCategory() == kCategoryShop);
}

// Unlike the test above, this requires a plot without a job, so an income cycle has to be ended
// before it is called.
bool CPlot::StartDemolish() {
  int workers = 0;
  int seconds = 0;
  if (Property.GetCategory() == kCategoryEmptyPlot || !GetDemolishCost(&workers, &seconds) ||
      !WorkerJobAllowed(*this, workers, 0)) {
    return false;
  }
  if (!StartWorkerJob(*this, kJobDemolish, 0, seconds, workers, 0, kPlotDemolishing)) return false;
  // Bank, Cost-Mart and train station lose their donated mark when demolition starts.
  if (IsIncomeModel(Property.Model)) Property.Donated = false;
  return true;
}

// Only a house not yet inspected, and only while a Workshop is owned; no materials are taken.
bool CPlot::CanInspect() const {
  int workers = 0;
  bool available = false;
  return Property.GetCategory() == kCategoryHouse && !Property.Inspected &&
         GetInspectionCost(&workers, &available, nullptr) && available && WorkerJobAllowed(*this, workers, 0);
}

bool CPlot::StartInspection() {
  int workers = 0;
  int seconds = 0;
  if (!CanInspect() || !GetInspectionCost(&workers, nullptr, &seconds)) return false;
  return StartWorkerJob(*this, kJobInspect, 0, seconds, workers, 0, kPlotInspecting);
}

// Colours run from 1 to kMaxPaintColor, and houses and hotels can be painted. The colour travels
// as the job's argument and becomes PaintColor when the job finishes.
bool CPlot::CanPaint(int colour) const {
  int workers = 0;
  int materials = 0;
  return colour >= 1 && colour <= kMaxPaintColor && Property.IsHouseOrHotel() &&
         GetPaintCost(&workers, &materials, nullptr) && WorkerJobAllowed(*this, workers, materials);
}

bool CPlot::StartPaint(int colour) {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  if (!CanPaint(colour) || !GetPaintCost(&workers, &materials, &seconds)) return false;
  return StartWorkerJob(*this, kJobPaint, colour, seconds, workers, materials, kPlotPainting);
}

// Only a house, once (until Landscaped is cleared elsewhere), and only while a Garden Center is
// owned.
bool CPlot::CanLandscape() const {
  int workers = 0;
  int materials = 0;
  bool available = false;
  return Property.GetCategory() == kCategoryHouse && !Property.Landscaped &&
         GetLandscapeCost(&workers, &materials, &available, nullptr) && available &&
         WorkerJobAllowed(*this, workers, materials);
}

bool CPlot::StartLandscape() {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  if (!CanLandscape() || !GetLandscapeCost(&workers, &materials, nullptr, &seconds)) return false;
  return StartWorkerJob(*this, kJobLandscape, 0, seconds, workers, materials, kPlotLandscaping);
}

// Only a park in the dirty state.
bool CPlot::CanCleanPark() const {
  int workers = 0;
  return Property.GetCategory() == kCategoryPark && State == kPlotParkDirty && GetParkCleanCost(&workers, nullptr) &&
         WorkerJobAllowed(*this, workers, 0);
}

bool CPlot::StartParkCleaning() {
  int workers = 0;
  int seconds = 0;
  if (!CanCleanPark() || !GetParkCleanCost(&workers, &seconds)) return false;
  return StartWorkerJob(*this, kJobParkCleaning, 0, seconds, workers, 0, kPlotParkCleaning);
}

// Only a shop asking for help. When the job finishes, the worker leaves the player for good and
// the shop cycle resumes.
bool CPlot::CanAssignWorker() const {
  int workers = 0;
  return Property.GetCategory() == kCategoryShop && State == kPlotHelpWanted &&
         GetAssignWorkerCost(&workers, nullptr) && WorkerJobAllowed(*this, workers, 0);
}

bool CPlot::StartAssignWorker() {
  int workers = 0;
  int seconds = 0;
  if (!CanAssignWorker() || !GetAssignWorkerCost(&workers, &seconds)) return false;
  return StartWorkerJob(*this, kJobAssignWorker, 0, seconds, workers, 0, kPlotWorkerAssigned);
}

// Both the Rundown flag and the rundown state are needed.
bool CPlot::CanRestore() const {
  int workers = 0;
  int materials = 0;
  return Property.Rundown && State == kPlotRundown && GetRestoreCost(&workers, &materials, nullptr) &&
         WorkerJobAllowed(*this, workers, materials);
}

bool CPlot::StartRestore() {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  if (!CanRestore() || !GetRestoreCost(&workers, &materials, &seconds)) return false;
  return StartWorkerJob(*this, kJobRestore, 0, seconds, workers, materials, kPlotRestoring);
}

namespace {

// The crews: the state they answer, no job, and the money; no owner test, no workers, no speed flag.
bool CrewAllowed(const CPlot& plot, int state, int price) {
  // The money test counts the full price; the plot may belong to anyone.
  return plot.Index >= 0 && plot.State == state && !plot.Job.IsActive() && g_Player.GetMoney() >= price;
}

// Job.Start comes before Pay, so a refused start costs nothing. The job has no workers, and the
// last flag is false. Pay is not checked because CrewAllowed tested the money.
bool StartCrew(CPlot& plot, int state, int price, int kind, int workingState) {
  if (!CrewAllowed(plot, state, price)) return false;
  if (!plot.Job.Start(plot.Index, kind, 0, kCrewSeconds * 1000, 0, false)) return false;
  g_Player.Pay(price);
  plot.SetState(workingState);
  plot.SendWorkers();
  return true;
}

}  // namespace

// A flood costs 5000, an outage 10000, a medical emergency 20000; each crew works 8 s.
bool CPlot::CanStartWaterResponse() const { return CrewAllowed(*this, kPlotFlooded, kWaterCrewPrice); }
bool CPlot::CanStartUtilityResponse() const { return CrewAllowed(*this, kPlotOutage, kUtilityCrewPrice); }
bool CPlot::CanStartMedicResponse() const { return CrewAllowed(*this, kPlotMedicalEmergency, kMedicCrewPrice); }

bool CPlot::StartWaterResponse() {
  return StartCrew(*this, kPlotFlooded, kWaterCrewPrice, kJobWaterCrew, kPlotWaterCrew);
}

bool CPlot::StartUtilityResponse() {
  return StartCrew(*this, kPlotOutage, kUtilityCrewPrice, kJobUtilityCrew, kPlotUtilityCrew);
}

bool CPlot::StartMedicResponse() {
  return StartCrew(*this, kPlotMedicalEmergency, kMedicCrewPrice, kJobMedics, kPlotMedics);
}

// No workers and no trucks: Running is set at once, so UpdateJob never waits for an arrival.
// FinishJob pays and starts the next cycle, so it keeps going until the job is cleared.
bool CPlot::StartIncomeCycle() {
  if (!IsIncomeModel(Property.Model) || Property.Owner != kOwnerPlayer || Job.IsActive()) return false;
  if (!Job.Start(Index, kJobBuildingIncome, 0, kIncomeCycleMs, 0, false)) return false;
  Job.Running = true;
  return true;
}

// The same cycle for any shop the player owns; FinishJob pays it through PayShopIncome.
bool CPlot::StartShopCycle() {
  if (Property.GetCategory() != kCategoryShop || Property.Owner != kOwnerPlayer || Job.IsActive()) return false;
  if (!Job.Start(Index, kJobShopIncome, 0, kIncomeCycleMs, 0, false)) return false;
  Job.Running = true;
  return true;
}

// --- Trading and bills -------------------------------------------------------------------------------

bool CPlot::ListForSale() {
  // Whatever the current state, it becomes for sale; only the player's plots can be listed.
  if (Property.Owner != kOwnerPlayer) return false;
  SetState(kPlotForSale);
  return true;
}

// Goes back to rundown or normal. Going to normal from for sale keeps the time unsold less 10000
// (SetState).
bool CPlot::UnlistForSale() {
  if (Property.Owner != kOwnerPlayer) return false;
  SetState(Property.Rundown ? kPlotRundown : kPlotNormal);
  Cue("GAME_HOUSE_FORSALEUNLIST", &PlaySoundForSaleUnlist);
  return true;
}

// The new owner must lie from city to player. The price counts toward the level earnings. The
// owner changes before the pop-up, which then shows the plot as it is after the sale.
bool CPlot::Sell(int price, int newOwner) {
  if (Property.Owner != kOwnerPlayer || price <= 0 || newOwner < kOwnerCity || newOwner > kOwnerPlayer) return false;
  g_Player.AddMoney(price, true);
  ChangeOwner(newOwner);
  ShowSoldPopup(*this);
  CountPlay(kCountHousesSold);
  return true;
}

// Owners outside city to player are ignored.
void CPlot::ChangeOwner(int owner) {
  if (owner < kOwnerCity || owner > kOwnerPlayer) return;
  Property.SetOwner(owner);
  // The count of changes of owner: a plot sold before may go up for sale again without the money rules.
  Property.FurtherCounter = SaturatingAdd(Property.FurtherCounter, 1);
  // SetState may keep part of the time unsold; the next line clears it anyway, so a change of
  // owner always starts from 0.
  SetState(Property.Rundown ? kPlotRundown : kPlotNormal);
  TimeUnsold = 0;
  g_CityMap.MarkBackgroundForRedraw();
  // A plot passing to the city waits 120 s before it can be listed again; passing to anyone else
  // clears the wait.
  ResaleCountdown = owner == kOwnerCity ? kResaleCountdownMs : 0;
}

namespace {

// A plot in use that the player does not own, either listed for sale or offering to buy.
bool OnTheMarket(const CPlot& plot) {
  return plot.Index >= 0 && plot.Property.Owner != kOwnerPlayer &&
         (plot.State == kPlotForSale || plot.State == kPlotOfferToBuy);
}

// Pays the price and takes the plot: the purchase counted, the sold pop-up.
void TakePlot(CPlot& plot, int price) {
  // Pay is not checked: each caller has already tested the money against this price. The purchase
  // is counted by the model.
  const int model = plot.Property.Model;
  g_Player.Pay(price);
  plot.ChangeOwner(kOwnerPlayer);
  CountHousePurchase(model);
  ShowSoldPopup(plot);
}

// An offer below the asking price: taken with enough competing sales, else turned down.
bool BuyAtReducedOffer(CPlot& plot, int price, int pointsNeeded, BYTE* rejectedFlag) {
  // Needs at least pointsNeeded competing sales: 2 for the 85% offer, 4 for the 70% one. With 3,
  // the 85% offer is taken and the 70% offer is turned down.
  if (g_CityMap.CountCompetingSales(&plot) >= pointsNeeded) {
    TakePlot(plot, price);
    return true;
  }
  // A rejected offer takes the plot off the market (back to normal) and raises the offer's flag.
  plot.SetState(kPlotNormal);
  ShowRejectPopup(plot);
  *rejectedFlag = 1;
  return false;
}

}  // namespace

// The money test uses the price each buy actually pays: the full value, 85% of it, or 70% of it.
bool CPlot::CanBuyAtAskingPrice() const { return OnTheMarket(*this) && g_Player.GetMoney() >= Property.GetValue(0); }
bool CPlot::CanBuyAtOffer() const { return OnTheMarket(*this) && g_Player.GetMoney() >= Property.GetValueAt85(); }
bool CPlot::CanBuyAtLowOffer() const { return OnTheMarket(*this) && g_Player.GetMoney() >= Property.GetValueAt70(); }

bool CPlot::BuyAtAskingPrice() {
  if (!CanBuyAtAskingPrice()) return false;
  TakePlot(*this, Property.GetValue(0));
  return true;
}

bool CPlot::BuyAtOffer() {
  if (!CanBuyAtOffer()) return false;
  return BuyAtReducedOffer(*this, Property.GetValueAt85(), 2, &g_bOfferRejected);
}

bool CPlot::BuyAtLowOffer() {
  if (!CanBuyAtLowOffer()) return false;
  return BuyAtReducedOffer(*this, Property.GetValueAt70(), 4, &g_bLowOfferRejected);
}

bool CPlot::PayTaxes() {
  // Taxes below 1 answer true without touching the state.
  const int taxes = Property.GetTaxes();
  if (taxes < 1) return true;
  // Short of money: false, and the plot stays in the taxes state.
  if (!g_Player.Pay(taxes)) return false;
  SetState(kPlotNormal);
  PlayView().MarkBarForRefresh();
  Cue("GAME_HOUSE_TAXESPAID", &PlaySoundTaxesPaid);
  return true;
}

// Only the player's plot, one permit per property, and only while a Sawmill is owned.
bool CPlot::CanBuyPermit() const {
  int price = 0;
  bool available = false;
  return Property.Owner == kOwnerPlayer && !Property.PermitBought && GetPermitCost(&price, &available) &&
         available && g_Player.GetMoney() >= price;
}

bool CPlot::BuyPermit() {
  int price = 0;
  if (!CanBuyPermit() || !GetPermitCost(&price, nullptr)) return false;
  // Pay is not checked: CanBuyPermit tested the money.
  g_Player.Pay(price);
  Property.PermitBought = true;
  CountPlay(kCountPermits);
  PlayView().MarkBarForRefresh();
  Cue("GAME_HOUSE_BUYPERMIT", &PlaySoundBuyPermit);
  return true;
}

// --- The job -----------------------------------------------------------------------------------------

void CPlot::SendWorkers() {
  // Crews drive one truck; worker jobs one per worker. Dispatch writes the lead truck's serial,
  // and any truck sent counts as driving.
  const int trucks = IsCrewJob(Job.Kind) ? 1 : Job.Workers;
  LeadTruckSerial = 0;
  TrucksDriving = DispatchTrucks(*this, trucks, GetTruckIntervalMs(trucks), &LeadTruckSerial) > 0;
  // Without trucks the workers arrive when the first truck would have left.
  ArrivalPending = !TrucksDriving;
  // Set even when trucks drive: if the lead truck later disappears, UpdateJob falls back on this
  // time, which has usually passed by then, so the workers arrive at once.
  ArrivalDue = g_nGameClock + kFirstTruckDelayMs;
  switch (Job.Kind) {
    case kJobWaterCrew:
      Cue("GAME_JOBWATERDRIVESTART");
      break;
    case kJobUtilityCrew:
      Cue("GAME_JOBUTILITYCODRIVESTART");
      break;
    case kJobMedics:
      Cue("GAME_JOBMEDICDRIVESTART");
      break;
    default:
      Cue("GAME_JOBDRIVESTART");
      break;
  }
}

// A second arrival, or one for a plot whose job has ended, only clears the pending flag.
void CPlot::OnWorkersArrived() {
  ArrivalPending = false;
  if (!Job.IsActive() || Job.Running) return;
  Job.Running = true;
  // Driving trucks count themselves as they arrive.
  if (!TrucksDriving) Job.TrucksArrived = IsCrewJob(Job.Kind) ? 1 : Job.Workers;
  TrucksDriving = false;
  Cue("GAME_HOUSE_JOBSTART", &PlaySoundJobStart);
  SetJobSoundLevel(100);
  // A construction site changes the drawn background once the workers are there.
  if (Job.Kind == kJobConstruct) g_CityMap.MarkBackgroundForRedraw();
}

// Kinds without a cue are ignored. With sound off, a loop that is not playing stays at -1, so the
// next call tries to start it again.
void CPlot::SetJobSoundLevel(int level) {
  const int kind = Job.Kind;
  const char* cue = JobSoundCue(kind);
  if (cue == nullptr) return;
  if (s_jobSoundLevel[kind] < 0) {
    if (!g_soundOn) return;
    // One loop for every plot of the kind, started silent and faded up.
    if (DSndSound* sound = GetItemSound(FindBankSound(cue))) {
      if (!IsSoundPlaying(sound)) sound->Play(0, 0, 0, true);
    }
  }
  s_jobSoundLevel[kind] = level;
  FadeJobSound(cue, level, false);
}

// A serial of 0 means no lead truck; a truck flagged for removal counts as gone.
bool CPlot::IsLeadTruckOnRoad() const {
  CZekScene* scene = g_pMainScene;
  CZekSpriteList* list = scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
  const CZekSprite* truck = list != nullptr && LeadTruckSerial != 0 ? list->FindSpriteBySerial(LeadTruckSerial) : nullptr;
  return truck != nullptr && (truck->m_flags & kSpriteRemove) == 0;
}

// Plots without an index or without a job do nothing.
void CPlot::UpdateJob() {
  if (Index < 0 || !Job.IsActive()) return;
  if (!Job.Running) {
    // The leading truck was cleared off the road (the scene's sprites deleted): without it nobody would
    // ever arrive, so the workers come on the game clock instead.
    if (TrucksDriving && !IsLeadTruckOnRoad()) {
      TrucksDriving = false;
      ArrivalPending = true;
    }
    // A job loaded from a save, or started elsewhere, still has its workers on the way.
    if (!ArrivalPending && !TrucksDriving) {
      ArrivalPending = true;
      ArrivalDue = g_nGameClock + kFirstTruckDelayMs;
    }
    // The signed difference works across a clock wrap: due 100 and clock 90 gives -10 and waits,
    // clock 100 gives 0 and the workers arrive; just after a wrap the difference stays negative
    // until the due time is reached.
    if (static_cast<int32_t>(g_nGameClock - ArrivalDue) >= 0) OnWorkersArrived();
  }
  // Advance runs even on the arrival frame; its true answer means the job is done.
  if (Job.Advance()) FinishJob();
}

// The kind and argument are copied out before Job.Reset. The flags collect what has to happen
// after the reset, since a new cycle can start only on a plot without a job.
void CPlot::FinishJob() {
  if (!Job.IsActive()) return;
  const int kind = Job.Kind;
  const int argument = Job.Argument;
  CProperty& property = Property;
  bool propertyChanged = false;
  bool restartIncome = false;
  bool restartShop = false;
  bool restoreHeldElapsed = false;
  const char* finishCue = "GAME_HOUSE_DOORBELL";
  void (*playFinishCue)() = &PlaySoundDoorbell;

  switch (kind) {
    case kJobRepair:
      property.DamageCategory = kDamageNone;
      property.DamageLevel = 0;
      CountPlay(kCountRepairs);
      break;
    case kJobUpgrade:
      // An upgrade that AddUpgrade refuses is not counted, but the house still loses its
      // inspection.
      if (property.AddUpgrade()) {
        CountPlay(kCountUpgrades);
        const int upgradeKind = property.GetLastUpgradeKind();
        if (upgradeKind != 0) {
          LaunchUpgradeStars(*this);
          AnnounceFirstUpgrade(upgradeKind);
        }
      }
      property.Inspected = false;
      propertyChanged = true;
      break;
    case kJobConstruct: {
      const int model = argument;
      // Read before Init and before AnnounceFirstHouse sets the profile flag. Models beyond the
      // profile's table count as built before.
      const bool builtBefore =
          model >= CUser::kNumHouseConstructs || (model >= 0 && g_CurrentUser.AllHouseConstructs[model]);
      // When Init refuses, nothing is counted or shown, but the job still ends below.
      if (!property.Init(Index, model, property.Owner)) break;
      const int category = property.GetCategory();
      // Any finished hotel lifts the hotel rule through the player's flag.
      if (category == kCategoryHotel) g_Player.SetFlag(CPlayer::kFlagHotelBuilt);
      CountConstruction(model);
      if (category >= 0 && category < CUser::kNumConstructionCategories) ++g_CurrentUser.AllLevelConstructions[category];
      LaunchFireworks(*this, builtBefore);
      AnnounceFirstHouse(model);
      restartIncome = IsIncomeModel(model);
      restartShop = category == kCategoryShop;
      // Anything but a house ends with the elevator cue instead of the doorbell.
      if (category != kCategoryHouse) {
        finishCue = "GAME_HOUSE_ELEVATOR";
        playFinishCue = &PlaySoundElevator;
      }
      propertyChanged = true;
      break;
    }
    case kJobDemolish: {
      const CHouseModel* entry = GetHouseModel(property.Model);
      // A model without a catalogue entry refunds nothing. A Recycling model triples the refund:
      // 200 materials become 600. The plot becomes an empty lot and keeps its owner.
      int refund = entry != nullptr ? entry->demolishRefund : 0;
      if (OwnsModel(kModelRecycling)) refund *= 3;
      g_Player.AddMaterials(refund);
      property.Init(Index, kModelEmptyLot, property.Owner);
      CountPlay(kCountDemolitions);
      finishCue = "GAME_HOUSE_REVERSE";
      playFinishCue = &PlaySoundReverse;
      propertyChanged = true;
      break;
    }
    case kJobBuildingIncome:
      PayBuildingIncome(*this);
      restartIncome = true;
      break;
    case kJobInspect:
      property.Inspected = true;
      CountPlay(kCountInspections);
      break;
    case kJobPaint:
      property.PaintColor = argument;
      CountPlay(kCountPaints);
      LaunchPaintSparkles(*this, argument);
      propertyChanged = true;
      break;
    case kJobLandscape:
      property.Landscaped = true;
      CountPlay(kCountLandscapings);
      LaunchLandscapeFlowers(*this);
      propertyChanged = true;
      break;
    case kJobShopIncome:
      PayShopIncome(*this);
      restartShop = true;
      break;
    case kJobParkCleaning:
      CountPlay(kCountParkCleanings);
      break;
    case kJobAssignWorker:
      // The assigned worker leaves the player's workforce for good.
      g_Player.RemoveWorkers(1);
      CountPlay(kCountWorkerAssignments);
      restartShop = true;
      // The shop cycle resumes where it was held, not from 0.
      restoreHeldElapsed = true;
      break;
    case kJobRestore:
      property.Rundown = false;
      CountPlay(kCountRestorations);
      propertyChanged = true;
      break;
    default:  // the crews
      break;
  }

  Job.Reset();
  ArrivalPending = false;
  TrucksDriving = false;
  // The city's appeal is recomputed after every job that ends.
  g_nCityAppealTotal = g_CityMap.RecomputeAppeal();
  // An income cycle leaves a plot in state 0 alone, so its time in state keeps running.
  if (!IsIncomeJob(kind) || State != kPlotNormal) SetState(kPlotNormal);
  if (restartIncome) StartIncomeCycle();
  // The held time is restored only when the shop cycle actually started again.
  if (restartShop && StartShopCycle() && restoreHeldElapsed) Job.Elapsed = property.HeldJobElapsed;
  // The job ends on its own time, so the menu that follows is not the player's asking.
  if (!IsIncomeJob(kind) && Index >= 0 && Index == g_CityMap.GetSelectedIndex()) OpenPlotBarMenuByItself(this);
  PlayView().MarkBarForRefresh();
  // Called after Job.Reset, so this plot no longer keeps its kind's loop alive.
  StopJobSoundIfIdle(kind);
  // Income cycles show the collect pop-up; other jobs get their finish cue and the splash.
  if (IsIncomeJob(kind)) {
    ShowCollectPopup(*this);
  } else {
    Cue(finishCue, playFinishCue);
    ShowFinishSplash(*this);
  }
  if (propertyChanged) g_CityMap.MarkBackgroundForRedraw();
}

// Three picks are tried in order, with their arguments as they stand; with no plot found, nothing
// happens and the answer is false.
bool DemolishRandomPlayerBuilding() {
  CPlot* plot = g_CityMap.PickRandomPlotOfCategory(0, kOwnerPlayer, 1);
  if (plot == nullptr) plot = g_CityMap.PickRandomPlotOfCategory(1, kOwnerPlayer, 1);
  if (plot == nullptr) plot = g_CityMap.PickRandomPlotOfCategory(0, kOwnerPlayer, 2);
  if (plot == nullptr) return false;
  int workers = 0;
  int seconds = 0;
  // The player is given any workers short for the job: 3 needed with 1 free adds 2.
  plot->GetDemolishCost(&workers, &seconds);
  const int free = g_Player.GetFreeWorkers();
  if (workers > free) g_Player.AddWorkers(workers - free);
  // The answer is true whenever a plot was picked, whether or not the demolition started.
  plot->StartDemolish();
  return true;
}
