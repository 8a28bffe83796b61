// The property record of one plot: what stands on it (a house model of the catalogue), who owns it, and
// its damage, taxes, upgrades, paint, landscaping, appeal and rundown state; with the value, rent and tax
// formulas the whole game uses, and its 128-byte block of the plot's snapshot.
//
// A plain record: the plot actions and the event scheduler set its fields directly; the operations below
// are the rules that read several of them.
#pragma once

#include <cstdint>

#include "game/play/HouseModel.h"
#include "platform/Win32Types.h"

class CPlot;
class CSnapshotCursor;

// Owners.
constexpr int32_t kOwnerCity = 0;
constexpr int32_t kOwnerPlayer = 1;
// Levels numbered this high play the advanced rules (a fourth upgrade with the permit, compounding).
constexpr int kAdvancedLevel = 999;
// Bytes of the saved record.
constexpr int kPropertySaveSize = 128;

// Damage categories and the caps of the compounded levels.
enum DamageCategory : int32_t {
  kDamageNone = 0,
  kDamagePlumbing = 1,
  kDamageElectrical = 2,
  kDamageStructural = 3,
  kDamagePest = 4,
};
constexpr int32_t kMaxDamageLevel = 3;
constexpr int32_t kMaxTaxLevel = 5;
constexpr int32_t kMaxPaintColor = 8;
// A plot's appeal (and an empty plot's) stays within -95..95.
constexpr int32_t kMaxPlotAppeal = 95;

struct CUpgradeSlot {
  int32_t kind;  // 0 none, else 1..28
  bool done;
};

class CProperty {
public:
  // Where Damage draws its picks: a number in lo..hi. RandomRange (the platform's WinRand) by default, so
  // seeded play repeats; tests script their own.
  using RandomSource = int (*)(int lo, int hi);
  static void SetRandomSource(RandomSource source);

  CProperty() { Reset(); }

  // False unless plotIndex >= 0, model 0..41 and owner 0..1 (the record is left as it was); else clears
  // the record, stores the three and gives the first three upgrade slots the model's kinds.
  bool Init(int plotIndex, int model, int owner);
  // Every field 0 or false, plot index -1.
  void Reset();
  // Owners other than 0 and 1 are ignored. A change of owner clears the tax level, the owner time and
  // the taxes-billed and inspected flags.
  void SetOwner(int owner);

  // 0 for a model without an entry.
  int GetCategory() const;
  // Empty for a model without an entry.
  const char* GetName() const;
  bool IsHouseOrHotel() const;
  // Done slots counted from the first, stopping at the first not done: 0..4.
  int GetUpgradeCount() const;
  // The kind of the last done slot, 0 when none is done.
  int GetLastUpgradeKind() const;

  // The sale value at the current upgrade count: halved (step 50) when rundown, 120% (step 100) on a
  // prime plot, then for houses and hotels (100 + appeal + delta)% (step 50), the appeal clamped to
  // -95..95 and skipped at 0. 0 for a model without an entry.
  int GetValue(int appealDelta) const;
  // The two lower offer prices: 85% and 70% of GetValue(0), step 50.
  int GetValueAt85() const;
  int GetValueAt70() const;
  // 0 for a model without an entry or when rundown; else the rent at the current upgrade count, 120%
  // (step 100) on a prime plot, then (100 + appeal + delta)% (step 25) for every category.
  int GetRent(int appealDelta) const;
  // Value and rent once the next upgrade is done; when fully upgraded, GetValue(0) and GetRent(0) (the
  // delta dropped). The value takes the appeal without the delta and is never halved for rundown.
  int GetUpgradedValue() const;
  int GetUpgradedRent(int appealDelta) const;
  // GetValue(0) at 10% below tax level 1, else (10 + 5 × level)%, rounded down to 500.
  int GetTaxes() const;

  // Marks the next slot done; false unless a house or hotel that is not fully upgraded.
  bool AddUpgrade();
  // The player owns a house or hotel with fewer than 3 upgrades, or fewer than 4 on an advanced level
  // with the permit bought.
  bool CanUpgrade() const;
  // 3 upgrades done, 4 on an advanced level.
  bool IsFullyUpgraded() const;

  // Damages a house (category 1) that has none: a category 1..4, drawn again up to five times while it
  // repeats the previous one (the sixth draw stands), kept as current and previous; then a severity 0
  // or 1. True when damaged.
  bool Damage();

  // Damage (tax) compounding in the plot's damaged (taxed) state: below the cap, the level becomes the
  // whole compounding intervals in msInState, never past 3 (5). A change plays the compound cue, pops
  // the compound icon and, on the selected plot, marks the bar for a redraw. An interval below 1 second
  // compounds nothing.
  void UpdateDamageCompound(DWORD msInState);
  void UpdateTaxCompound(DWORD msInState);
  // A park (shop) in plot state 0 while the game is playing (PlotRules.cpp): past its wait, and while the
  // player owns no Garden Center (Business Center), the plot becomes dirty (wants help); a shop stops its
  // running job first, keeping its elapsed time, and calls at most HelpWantedMaxEvents times.
  void UpdateParkDirty(CPlot* plot, DWORD msInState);
  void UpdateHelpWanted(CPlot* plot, DWORD msInState);

  // The 128-byte block: every field four bytes, flags as 0 or 1. Load checks every value against its
  // range and leaves the record as it was when the block is bad. Both answer the cursor's Ok().
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int32_t PlotIndex;
  int32_t Model;
  int32_t Owner;
  int32_t DamageCategory;
  int32_t DamageSeverity;  // 0 minor, 1 major
  int32_t PrevDamageCategory;
  // What a private party offers for the plot while it is offered for sale.
  int32_t OfferAmount;
  // Changes of owner since the record was set up (the for-sale event reads it as "sold before").
  int32_t FurtherCounter;
  int32_t DamageLevel;  // 0..3
  int32_t TaxLevel;     // 0..5
  // Milliseconds since the current owner took the property.
  int32_t OwnerTime;
  bool TaxesBilled;
  bool Inspected;
  bool PermitBought;
  bool Donated;
  CUpgradeSlot Upgrades[kMaxUpgrades];
  // Signed percentage, used clamped to -95..95.
  int32_t Appeal;
  // The appeal of the empty plot, used when a house is built or restored on it.
  int32_t EmptyPlotAppeal;
  int32_t PaintColor;  // 0 unpainted, 1..8
  bool Landscaped;
  bool Lightning;
  int32_t ParkDirtyCount;
  int32_t HelpWantedCount;
  // Elapsed time of the shop income job a help-wanted call stopped.
  int32_t HeldJobElapsed;
  bool Rundown;

private:
  // Whether the record's plot is prime.
  bool IsPrime() const;
  // One compounding step shared by damage and taxes.
  void Compound(int32_t* level, int32_t cap, DWORD msInState, void (*playCue)());
};
