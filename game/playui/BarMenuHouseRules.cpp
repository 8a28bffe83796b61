/*
 * Decides, without drawing, three things for the house and hotel menus: the button row, the
 * description panel for the hovered button, and the worker topic for a refused click.
 * ChooseHouseButtons lays buttons left to right through RowBuilder, starting from a position
 * worked out from how many buttons the level unlocks. DecideHouseDescription first fills default
 * values (title, model picture, rental rows), then passes the hovered id to one Decider method,
 * which adds need rows and picks a body key. ChooseHouseRefusalTopic checks ownership, listing and
 * damage before the topic for each command. GetHouseMenuLevel gathers the mode, level and goal
 * flags that every unlock test reads.
 */
#include "game/playui/BarMenuHouseRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/app/DebugLog.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"

namespace {

// The row is placed around this x from the count of its buttons, 84 apart; the demolish button
// sits a wider 124 after the button before it.
constexpr int kRowCenterX = 615;
constexpr int kButtonStep = 84;
constexpr int kDemolishStep = 124;
// The row never starts left of this x, however many buttons are unlocked.
constexpr int kRowMinX = 400;
// For a rundown house this places demolish at first + 208, which is 124 past restore at first +
// 84, the same gap as in the normal row.
constexpr int kRundownDemolishOffset = 208;
// Longer property names are cut to this many characters by Copy.
constexpr int kNameMax = 63;
// The appeal given to GetRent and GetValue when a paint or landscape job is previewed on a house
// whose PaintColor is 0.
constexpr int kNeverPaintedAppeal = 5;

// IsHouseMenuCommand rejects these ids when the menu is the hotel's.
constexpr int kHouseOnly[] = {kCmdHouseRepair, kCmdHouseInspect, kCmdHousePermit, kCmdHouseLandscape};

// An open offer to buy counts as listed, the same as for sale.
bool ForSale(const CPlot& plot) { return plot.State == kPlotForSale || plot.State == kPlotOfferToBuy; }
bool Owned(const CPlot& plot) { return plot.Property.Owner == kOwnerPlayer; }
// Modes other than 0 and 1 unlock nothing by level, so only the goal flags can show inspect or
// permit there.
bool Career(const HouseMenuLevel& l) { return l.mode == 0; }
bool Casual(const HouseMenuLevel& l) { return l.mode == 1; }
bool PaintUnlocked(const HouseMenuLevel& l) { return (Career(l) && l.level >= 7) || (Casual(l) && l.level >= 1); }
bool InspectUnlocked(const HouseMenuLevel& l) {
  return (Career(l) && l.level >= 19) || (Casual(l) && l.level >= 3) || l.asksInspections;
}
bool LandscapeUnlocked(const HouseMenuLevel& l) {
  return (Career(l) && l.level >= 14) || (Casual(l) && l.level >= 1);
}
// Permit needs kAdvancedLevel in either mode, unless a goal asks for permits.
bool PermitUnlocked(const HouseMenuLevel& l) {
  return ((Career(l) || Casual(l)) && l.level >= kAdvancedLevel) || l.asksPermits;
}

// out must have room for kHouseButtonMax entries, and Add drops extra buttons without a word. x
// holds the last button's position so that Next can place the following one 84 to its right.
struct RowBuilder {
  HouseButton* out;
  int count = 0;
  int x = 0;
  void Add(int id, int at, const char* set, bool disabled) {
    if (count >= kHouseButtonMax) return;
    out[count++] = HouseButton{id, at, set, disabled};
    x = at;
  }
  // On an empty row Next uses x as the caller set it, so the first button lands exactly there.
  void Next(int id, const char* set, bool disabled) { Add(id, count == 0 ? x : x + kButtonStep, set, disabled); }
};

// snprintf cuts text to size - 1 characters and still ends it, so out is always a terminated
// string.
void Copy(char* out, int size, const char* text) { std::snprintf(out, static_cast<size_t>(size), "%s", text); }

void MaybeUpper(char* text) {
  if (g_bMessageBoxUpperCaseTitles) UpperCase(text);
}

// Title forms: rundown state gives "RUNDOWN name"; normal state gives just the name; any other
// state on a Rundown property gives "RUNDOWN name (state)"; any other state gives "name (state)".
// The normal branch leaves length at 0, so it never takes the fallback.
void MakeTitle(const CPlot& plot, char* out, int size) {
  char name[kNameMax + 1];
  Copy(name, sizeof(name), plot.Property.GetName());
  char state[kLocTextMax + 1];
  plot.GetStateName(state, sizeof(state));
  char rundown[kLocTextMax + 1];
  CopyLocText(rundown, "ZIS_HOUSE_RUNDOWN");
  int length = 0;
  if (plot.State == kPlotRundown)
    length = std::snprintf(out, static_cast<size_t>(size), "%s %s", rundown, name);
  else if (plot.State == kPlotNormal)
    Copy(out, size, name);
  else if (plot.Property.Rundown)
    length = std::snprintf(out, static_cast<size_t>(size), "%s %s (%s)", rundown, name, state);
  else
    length = std::snprintf(out, static_cast<size_t>(size), "%s (%s)", name, state);
  // Localised words too long for the title leave the name alone rather than a cut title.
  if (length < 0 || length >= size) {
    DebugPrintf("MakeTitle() - the title of %s is too long for its line; the name stands alone\n", name);
    Copy(out, size, name);
  }
  // The upper-case setting applies to the fallback name as well.
  MaybeUpper(out);
}

// Holds what one description needs; each method writes values, need rows and the body into d. ok
// starts true, and only a failed cost lookup or an out-of-range table index clears it.
struct Decider {
  const CPlot& plot;
  const CPlayer& player;
  const HouseMenuLevel& level;
  bool hotel;
  HouseDescription* d;
  bool ok = true;

  const CProperty& p() const { return plot.Property; }
  bool owned() const { return Owned(plot); }
  bool forSale() const { return ForSale(plot); }
  bool damaged() const { return p().DamageCategory != kDamageNone; }

  // At most three need rows; a fourth is dropped. Upgrade at an advanced level with count 3 fills
  // exactly three: workers, materials and permit.
  void Need(int line, HouseNeed kind, int amount, bool met) {
    if (d->needCount < 3) d->needs[d->needCount++] = HouseNeedRow{line, kind, amount, met};
  }
  // Overwrites both rows, so a job's values replace the rental income and value that
  // DecideHouseDescription set before dispatch.
  void Values(const char* incomeKey, int income, const char* valueKey, int value) {
    d->values[0] = HouseValueRow{incomeKey, income};
    d->values[1] = HouseValueRow{valueKey, value};
    d->valueCount = 2;
  }
  void Body(const char* key) { d->bodyKey = key; }
  void BodyMoney(const char* key, int money) {
    d->bodyKey = key;
    d->bodyHasMoney = true;
    d->bodyMoney = money;
  }
  // The four bodies chosen by short of workers, then short of materials.
  void WorkBody(bool shortWorkers, bool shortMaterials, const char* sw_sm, const char* sw, const char* sm,
                const char* enough) {
    if (shortWorkers)
      Body(shortMaterials ? sw_sm : sw);
    else
      Body(shortMaterials ? sm : enough);
  }
  // Strictly fewer is short: 3 free workers for a 3-worker job is enough.
  bool ShortWorkers(int workers) const { return player.GetFreeWorkers() < workers; }
  bool ShortMaterials(int materials) const { return player.GetMaterials() < materials; }
  // Workers and materials on lines 3 and 4.
  void WorkRows(int workers, int materials) {
    Need(3, HouseNeed::kWorkers, workers, !ShortWorkers(workers));
    Need(4, HouseNeed::kMaterials, materials, !ShortMaterials(materials));
  }

  // The plain house panel: when not owned, the asking price if listed; when owned, damage comes
  // before listing.
  void None() {
    if (!owned())
      forSale() ? BodyMoney("ZIS_HOUSE_4", p().GetValue(0)) : Body("ZIS_HOUSE_5");
    else if (damaged())
      Body("ZIS_HOUSE_1");
    else
      Body(forSale() ? "ZIS_HOUSE_2" : "ZIS_HOUSE_3");
  }

  // The need row shows only for an unowned listed house, and its met flag comes from
  // CanBuyAtAskingPrice rather than a money comparison.
  void Buy() {
    const int value = p().GetValue(0);
    const bool can = plot.CanBuyAtAskingPrice();
    if (!owned() && forSale()) Need(3, HouseNeed::kMoney, value, can);
    if (owned())
      Body("ZIS_HOUSE_6");
    else if (!forSale())
      Body("ZIS_HOUSE_9");
    else
      BodyMoney(can ? "ZIS_HOUSE_7" : "ZIS_HOUSE_8", value);
  }

  // Money equal to the price is affordable: price 1000 with 1000 in hand gives ZIS_HOUSE_52.
  void BuyAtPrice(int price) {
    const bool affordable = price <= player.GetMoney();
    if (!owned() && forSale()) Need(3, HouseNeed::kOffer, price, affordable);
    if (owned())
      Body("ZIS_HOUSE_6");
    else if (!forSale())
      Body("ZIS_HOUSE_9");
    else
      BodyMoney(affordable ? "ZIS_HOUSE_52" : "ZIS_HOUSE_53", price);
  }

  void Sell() {
    if (!owned())
      Body("ZIS_HOUSE_12");
    else
      Body(damaged() ? "ZIS_HOUSE_10" : "ZIS_HOUSE_11");
  }

  // count indexes Upgrades only from 0 to 3; any other count reads no slot and leaves kind 0, and
  // title, picture and permit are then skipped.
  void Upgrade() {
    const int count = p().GetUpgradeCount();
    const bool hasNext = count >= 0 && count <= 3;
    const int kind = hasNext ? p().Upgrades[count].kind : 0;
    const bool fully = p().IsFullyUpgraded();
    // Kind 0 is the advanced levels' fourth slot: the default name and picture frame 0.
    const bool kindKnown = kind >= 0 && kind <= kUpgradeKindCount;
    // An unknown kind clears ok but keeps MakeTitle's title, as the header promises.
    if (p().CanUpgrade() && owned() && hasNext) {
      if (kindKnown) {
        char name[kLocTextMax + 1];
        Copy(name, sizeof(name), GetHouseUpgradeName(kind));
        MaybeUpper(name);
        FormatLocText(d->title, "ZIS_HOUSE_14", static_cast<const char*>(name));
      } else {
        ok = false;
      }
    }
    // The upgrade picture replaces the model picture only while a further upgrade exists.
    if (!fully && owned() && hasNext) {
      if (kindKnown) {
        Copy(d->pictureSet, sizeof(d->pictureSet), "GAME_BAR_MENUS_PICTURES_UPGRADES");
        d->pictureFrame = kind;
      } else {
        ok = false;
      }
    }
    int workers = 0;
    int materials = 0;
    bool permitNeeded = false;
    // If GetUpgradeCost fails, workers and materials stay 0, so the rows show 0 and the body may
    // still say enough.
    if (owned() && !fully) {
      Values("ZIS_GENERAL_UPGRADED_INCOME", p().GetUpgradedRent(0), "ZIS_GENERAL_UPGRADED_VALUE",
             p().GetUpgradedValue());
      if (!plot.GetUpgradeCost(count, &workers, &materials, nullptr)) ok = false;
      WorkRows(workers, materials);
      // At advanced levels the fourth upgrade (count 3) needs a bought permit; a missing permit
      // outranks damage in the body chosen below.
      if (level.level >= kAdvancedLevel && count == 3) {
        Need(5, HouseNeed::kPermit, 1, p().PermitBought);
        permitNeeded = !p().PermitBought;
      }
    }
    if (!owned())
      Body("ZIS_HOUSE_23");
    else if (permitNeeded)
      Body("ZIS_HOUSE_15");
    else if (damaged())
      Body("ZIS_HOUSE_16");
    else if (fully)
      Body("ZIS_HOUSE_17");
    else if (forSale())
      Body("ZIS_HOUSE_18");
    else
      WorkBody(ShortWorkers(workers), ShortMaterials(materials), "ZIS_HOUSE_19", "ZIS_HOUSE_20", "ZIS_HOUSE_21",
               "ZIS_HOUSE_22");
  }

  // Categories 1 to 4 pick the damage text and picture frame; any other category keeps the default
  // title and picture and clears ok.
  void Repair() {
    const int category = p().DamageCategory;
    int workers = 0;
    int materials = 0;
    if (owned() && damaged()) {
      if (category >= 1 && category <= 4) {
        char text[kLocTextMax + 1];
        Copy(text, sizeof(text), GetDamageCategoryText(category));
        MaybeUpper(text);
        FormatLocText(d->title, "ZIS_HOUSE_24", static_cast<const char*>(text));
        Copy(d->pictureSet, sizeof(d->pictureSet), "GAME_BAR_MENUS_PICTURES_DAMAGES");
        d->pictureFrame = category;
      } else {
        ok = false;
      }
      // The cost is looked up by severity, not by category.
      if (!plot.GetRepairCost(p().DamageSeverity, &workers, &materials, nullptr)) ok = false;
      WorkRows(workers, materials);
    }
    if (!owned())
      Body("ZIS_HOUSE_30");
    else if (!damaged())
      Body("ZIS_HOUSE_25");
    else
      WorkBody(ShortWorkers(workers), ShortMaterials(materials), "ZIS_HOUSE_26", "ZIS_HOUSE_27", "ZIS_HOUSE_28",
               "ZIS_HOUSE_29");
  }

  void Demolish() {
    int workers = 0;
    if (owned()) {
      if (!plot.GetDemolishCost(&workers, nullptr)) ok = false;
      Need(3, HouseNeed::kWorkers, workers, !ShortWorkers(workers));
    }
    if (!owned())
      Body("ZIS_HOUSE_33");
    else
      Body(ShortWorkers(workers) ? "ZIS_HOUSE_31" : "ZIS_HOUSE_32");
  }

  void Inspect() {
    int workers = 0;
    bool workshop = false;
    // A failed lookup counts against ok only for an owned house, whose panel shows the cost.
    if (!plot.GetInspectionCost(&workers, &workshop, nullptr) && owned()) ok = false;
    if (owned() && !p().Inspected) {
      Need(3, HouseNeed::kWorkers, workers, !ShortWorkers(workers));
      Need(4, HouseNeed::kWorkshop, 1, workshop);
    }
    if (!owned())
      Body("ZIS_HOUSE_41");
    else if (damaged())
      Body("ZIS_HOUSE_34");
    else if (forSale())
      Body("ZIS_HOUSE_35");
    else if (p().Inspected)
      Body("ZIS_HOUSE_36");
    else if (!ShortWorkers(workers))
      Body(workshop ? "ZIS_HOUSE_40" : "ZIS_HOUSE_38");
    else
      Body(workshop ? "ZIS_HOUSE_39" : "ZIS_HOUSE_37");
  }

  void Permit() {
    int price = 0;
    bool sawmill = false;
    if (!plot.GetPermitCost(&price, &sawmill) && owned()) ok = false;
    // If the lookup fails, price stays 0, so affordable is true.
    const bool affordable = price <= player.GetMoney();
    // Once the permit is bought the rows go, and the body says so instead.
    if (owned() && !p().PermitBought) {
      Need(3, HouseNeed::kMoney, price, affordable);
      Need(4, HouseNeed::kSawmill, 1, sawmill);
    }
    if (!owned())
      Body("ZIS_HOUSE_49");
    else if (damaged())
      Body("ZIS_HOUSE_42");
    else if (forSale())
      Body("ZIS_HOUSE_43");
    else if (p().PermitBought)
      Body("ZIS_HOUSE_44");
    else if (affordable)
      Body(sawmill ? "ZIS_HOUSE_48" : "ZIS_HOUSE_46");
    else
      Body(sawmill ? "ZIS_HOUSE_47" : "ZIS_HOUSE_45");
  }

  // A never painted house is valued as if the job had already lifted its appeal.
  int JobAppeal() const { return p().PaintColor == 0 ? kNeverPaintedAppeal : 0; }

  // The painted values show even for an unowned house; only the work rows depend on ownership.
  void Paint() {
    Values("ZIS_GENERAL_PAINTED_INCOME", p().GetRent(JobAppeal()), "ZIS_GENERAL_PAINTED_VALUE",
           p().GetValue(JobAppeal()));
    int workers = 0;
    int materials = 0;
    if (owned()) {
      if (!plot.GetPaintCost(&workers, &materials, nullptr)) ok = false;
      WorkRows(workers, materials);
    }
    if (!owned())
      Body("ZIS_HOUSE_63");
    else if (damaged())
      Body("ZIS_HOUSE_54");
    else if (forSale())
      Body("ZIS_HOUSE_55");
    else
      WorkBody(ShortWorkers(workers), ShortMaterials(materials), "ZIS_PAINT_1", "ZIS_PAINT_2", "ZIS_PAINT_3",
               "ZIS_PAINT_4");
  }

  void Landscape() {
    Values("ZIS_GENERAL_LANDSCAPED_INCOME", p().GetRent(JobAppeal()), "ZIS_GENERAL_LANDSCAPED_VALUE",
           p().GetValue(JobAppeal()));
    int workers = 0;
    int materials = 0;
    bool garden = false;
    if (owned()) {
      if (!plot.GetLandscapeCost(&workers, &materials, &garden, nullptr)) ok = false;
      WorkRows(workers, materials);
      Need(5, HouseNeed::kGardenCenter, 1, garden);
    }
    if (!owned())
      Body("ZIS_HOUSE_62");
    else if (p().Landscaped)
      Body("ZIS_HOUSE_65");
    else if (damaged())
      Body("ZIS_HOUSE_56");
    else if (forSale())
      Body("ZIS_HOUSE_57");
    else if (!garden)
      Body("ZIS_HOUSE_64");
    else
      WorkBody(ShortWorkers(workers), ShortMaterials(materials), "ZIS_HOUSE_58", "ZIS_HOUSE_59", "ZIS_HOUSE_60",
               "ZIS_HOUSE_61");
  }

  // Cost and rows are filled whoever owns the house, but an unowned one gets no body: bodyKey
  // stays null.
  void Restore() {
    int workers = 0;
    int materials = 0;
    if (!plot.GetRestoreCost(&workers, &materials, nullptr)) ok = false;
    WorkRows(workers, materials);
    if (owned())
      WorkBody(ShortWorkers(workers), ShortMaterials(materials), "ZIS_HOUSE_66", "ZIS_HOUSE_67", "ZIS_HOUSE_68",
               "ZIS_HOUSE_69");
  }
};

}  // namespace

// The commands run from 3024 to 3036 with no gaps, so the range test plus the hotel exclusion list
// covers every case.
bool IsHouseMenuCommand(int id, bool hotel) {
  if (id < kCmdHouseBuy || id > kCmdHouseRestore) return false;
  return !hotel || std::find(std::begin(kHouseOnly), std::end(kHouseOnly), id) == std::end(kHouseOnly);
}

// A snapshot of the running level: mode, level number, tutorial flag and whether any goal is of
// the inspect or permit type.
HouseMenuLevel GetHouseMenuLevel() {
  return HouseMenuLevel{static_cast<int>(g_nGameMode), g_nCurrentLevel, CLevelMgr::IsTutorialLevel(),
                        g_GoalMgr.HasGoalOfType(kGoalTypeInspect), g_GoalMgr.HasGoalOfType(kGoalTypePermit)};
}

// Unowned: buy only, at 633 in a tutorial; otherwise buy, offerless and lowball at 549, 633 and
// 717. Owned: sell or unlist first, demolish last.
int ChooseHouseButtons(const CPlot& plot, bool hotel, const HouseMenuLevel& level, HouseButton* out) {
  RowBuilder row{out};
  const CProperty& p = plot.Property;
  const bool forSale = ForSale(plot);
  const int state = plot.State;
  if (!Owned(plot)) {
    row.Add(kCmdHouseBuy, level.tutorial ? 633 : 549, "GAME_BAR_BUTTONS_BUY", !plot.CanBuyAtAskingPrice());
    if (level.tutorial) return row.count;
    row.Next(kCmdHouseBuyOfferless, "GAME_BAR_BUTTONS_BUYOFFERLESS", !plot.CanBuyAtOffer());
    row.Next(kCmdHouseBuyLowball, "GAME_BAR_BUTTONS_BUYLOWBALL", !plot.CanBuyAtLowOffer());
    return row.count;
  }
  // The hotel counts the house's unlocks too, so its row starts where the house's would.
  int n = 4;
  // n = 4 plus one per unlocked paint, inspect, landscape or permit. With all four unlocked, n =
  // 8, and 615 + (84 - 672) / 2 = 321 is raised to 400.
  for (bool unlocked : {PaintUnlocked(level), InspectUnlocked(level), LandscapeUnlocked(level), PermitUnlocked(level)})
    n += unlocked ? 1 : 0;
  // Rundown: n = 3 gives first = 615 + (84 - 252) / 2 = 531, so sell at 531, restore at 615 and
  // demolish at 739.
  if (p.Rundown) n = 3;
  const int first = std::max(kRowMinX, kRowCenterX + (kButtonStep - kButtonStep * n) / 2);
  row.x = first;
  const char* sell = forSale ? "GAME_BAR_BUTTONS_UNLIST" : "GAME_BAR_BUTTONS_SELL";
  const int sellId = forSale ? kCmdHouseUnlist : kCmdHouseSell;
  if (p.Rundown) {
    row.Add(sellId, first, sell, false);
    row.Next(kCmdHouseRestore, "GAME_BAR_BUTTONS_RESTORE", !plot.CanRestore());
    row.Add(kCmdHouseDemolish, first + kRundownDemolishOffset, "GAME_BAR_BUTTONS_DEMOLISH",
            forSale || !plot.CanDemolish());
    return row.count;
  }
  const bool normal = state == kPlotNormal;
  // Unlisting is always allowed; selling only in the normal state.
  row.Add(sellId, first, sell, forSale ? false : !normal);
  row.Next(kCmdHouseUpgrade, "GAME_BAR_BUTTONS_UPGRADE", !(p.CanUpgrade() && normal && plot.CanUpgrade()));
  // Repair is enabled only in the damaged state.
  if (!hotel) row.Next(kCmdHouseRepair, "GAME_BAR_BUTTONS_REPAIR", !(state == kPlotDamaged && plot.CanRepair()));
  if (PaintUnlocked(level)) {
    // Any colour the player could pick answers whether the house can be painted at all.
    bool canPaint = false;
    // The loop stops at the first colour that CanPaint accepts.
    for (int colour = 1; colour <= kMaxPaintColor && !canPaint; ++colour) canPaint = plot.CanPaint(colour);
    row.Next(kCmdHousePaint, p.PaintColor != 0 ? "GAME_BAR_BUTTONS_REPAINT" : "GAME_BAR_BUTTONS_PAINT",
             !(normal && canPaint));
  }
  if (!hotel) {
    if (InspectUnlocked(level))
      row.Next(kCmdHouseInspect, "GAME_BAR_BUTTONS_INSPECT", !(normal && plot.CanInspect()));
    if (LandscapeUnlocked(level))
      row.Next(kCmdHouseLandscape, "GAME_BAR_BUTTONS_LANDSCAPE", !(normal && plot.CanLandscape()));
    if (PermitUnlocked(level))
      row.Next(kCmdHousePermit, "GAME_BAR_BUTTONS_PERMIT", !(normal && plot.CanBuyPermit()));
  }
  // Demolish goes 124 past the last button. Example for a house with nothing unlocked: first =
  // 489, then sell 489, upgrade 573, repair 657, demolish 781.
  const bool demolishState = normal || state == kPlotDamaged || forSale;
  row.Add(kCmdHouseDemolish, row.x + kDemolishStep, "GAME_BAR_BUTTONS_DEMOLISH",
          !(demolishState && plot.CanDemolish()));
  return row.count;
}

// A null out answers false and writes nothing. Otherwise out is rebuilt from scratch, and false
// means an unknown model or a cleared ok, with the panel still filled.
bool DecideHouseDescription(int hovered, const CPlot& plot, const CPlayer& player, const HouseMenuLevel& level,
                            bool hotel, HouseDescription* out) {
  if (out == nullptr) return false;
  *out = HouseDescription{};
  Decider d{plot, player, level, hotel, out};
  const CProperty& p = plot.Property;
  const bool known = GetHouseModel(p.Model) != nullptr;
  MakeTitle(plot, out->title, sizeof(out->title));
  // The clamp keeps the set name within the model range, even for a model without a catalogue
  // entry.
  std::snprintf(out->pictureSet, sizeof(out->pictureSet), "GAME_BAR_HOUSES_MODELS_HOUSE%i",
                std::clamp(p.Model, 0, kHouseModelCount - 1));
  // The frame follows the owner value.
  out->pictureFrame = p.Owner;
  d.Values("ZIS_GENERAL_RENTAL_INCOME", p.GetRent(0), hotel ? "ZIS_GENERAL_HOTEL_VALUE" : "ZIS_GENERAL_HOUSE_VALUE",
           p.GetValue(0));
  // An id outside the menu, including a house-only id on the hotel, falls to the plain house
  // panel.
  if (!IsHouseMenuCommand(hovered, hotel)) hovered = 0;
  switch (hovered) {
    case kCmdHouseBuy: d.Buy(); break;
    case kCmdHouseBuyOfferless: d.BuyAtPrice(p.GetValueAt85()); break;
    case kCmdHouseBuyLowball: d.BuyAtPrice(p.GetValueAt70()); break;
    case kCmdHouseSell: d.Sell(); break;
    case kCmdHouseUnlist: d.Body("ZIS_HOUSE_13"); break;
    case kCmdHouseUpgrade: d.Upgrade(); break;
    case kCmdHouseRepair: d.Repair(); break;
    case kCmdHouseDemolish: d.Demolish(); break;
    case kCmdHouseInspect: d.Inspect(); break;
    case kCmdHousePermit: d.Permit(); break;
    case kCmdHousePaint: d.Paint(); break;
    case kCmdHouseLandscape: d.Landscape(); break;
    case kCmdHouseRestore: d.Restore(); break;
    default: d.None(); break;
  }
  return d.ok && known;
}

// Order: ids outside the menu, then not owned, then listed, then damaged (except for repair and
// demolish), then buying an owned house, then the topic for each command. Repair, inspect, permit
// and landscape have no hotel topic because the hotel never has them.
const char* ChooseHouseRefusalTopic(int id, const CPlot& plot, bool hotel) {
  if (!IsHouseMenuCommand(id, hotel)) return nullptr;
  const CProperty& p = plot.Property;
  const bool buy = id == kCmdHouseBuy || id == kCmdHouseBuyOfferless || id == kCmdHouseBuyLowball;
  auto pick = [hotel](const char* house, const char* hotelTopic) { return hotel ? hotelTopic : house; };
  if (!Owned(plot)) {
    if (buy)
      return ForSale(plot) ? pick("Worker_CantAffordHouse", "Worker_CantAffordHotel")
                           : pick("Worker_HouseNotForSale", "Worker_HotelNotForSale");
    return pick("Worker_NotTheOwnerOfHouse", "Worker_NotTheOwnerOfHotel");
  }
  if (ForSale(plot))
    return pick("Worker_CantPerformActionBecauseHouseIsForSale", "Worker_CantPerformActionBecauseHotelIsForSale");
  const bool damaged = p.DamageCategory != kDamageNone;
  if (damaged && id != kCmdHouseRepair && id != kCmdHouseDemolish)
    return pick("Worker_CantPerformActionBecauseHouseIsDamaged", "Worker_CantPerformActionBecauseHotelIsDamaged");
  if (buy) return pick("Worker_CantBuyHouseBecauseYouOwnIt", "Worker_CantBuyHotelBecauseYouOwnIt");
  switch (id) {
    case kCmdHouseUpgrade:
      if (p.IsFullyUpgraded()) return pick("Worker_HouseAlreadyAtMaxUpgrade", "Worker_HotelAlreadyAtMaxUpgrade");
      return pick("Worker_CantUpgradeHouse", "Worker_CantUpgradeHotel");
    case kCmdHouseRepair: return damaged ? "Worker_CantRepairHouse" : "Worker_HouseNotDamaged";
    case kCmdHouseDemolish: return pick("Worker_CantDemolishHouse", "Worker_CantDemolishHotel");
    case kCmdHouseInspect: return p.Inspected ? "Worker_HouseAlreadyInspected" : "Worker_CantInspectHouse";
    case kCmdHousePermit: return "Worker_CantBuyPermit";
    case kCmdHousePaint: return pick("Worker_CantPaintHouse", "Worker_CantPaintHotel");
    case kCmdHouseLandscape:
      return p.Landscaped ? "Worker_HouseAlreadyLandscaped" : "Worker_CantLandscapeHouse";
    case kCmdHouseRestore: return pick("Worker_CantRestoreHouse", "Worker_CantRestoreHotel");
    default: return nullptr;  // SELL and UNLIST say nothing
  }
}
