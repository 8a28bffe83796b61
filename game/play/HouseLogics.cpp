// The 19 house sprites of a plot, the job bar and the demolition explosion: each reads its plot every
// frame and shows, fades and animates itself on the game clock.
#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekParentSprite.h"
#include "game/app/GameMgr.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/PlotLogicHelpers.h"

using namespace plotlogic;

namespace {

// Fade times in ms for the marker icons and the price tag, in and out.
constexpr int32_t kMarkerFadeIn = 200;
constexpr int32_t kMarkerFadeOut = 500;
// The job meter fades in and out over the same time.
constexpr int32_t kMeterFade = 250;
// The play phase in which the state icon plays its reminder.
constexpr int32_t kPlaying = 2;

// One plot state with its icon set and the reminder animation that icon plays; for-sale is not
// listed because its icon also depends on prime and seller.
struct StateIconRow {
  int state;
  const char* icon;
  const char* reminder;
};
constexpr StateIconRow kStateIcons[] = {
    {kPlotDamaged, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER"},
    {kPlotOfferToBuy, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER"},
    {kPlotTaxesDue, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER"},
    {kPlotLucketCard, "GAME_HOUSES_ICONS_LUCKET", "GAME_MAILREMINDER"},
    {kPlotHelpWanted, "GAME_HOUSES_ICONS_HELPWANTED", "GAME_HELPWANTEDREMINDER"},
    {kPlotParkDirty, "GAME_HOUSES_ICONS_PARKDIRTY", "GAME_PARKDIRTYREMINDER"},
    {kPlotPursehallCard, "GAME_HOUSES_ICONS_PURSEHALL", "GAME_MAILREMINDER"},
    {kPlotFlooded, "GAME_HOUSES_ICONS_SMOKE", "GAME_SMOKEREMINDER"},
    {kPlotMedicalEmergency, "GAME_HOUSES_ICONS_MEDIC", "GAME_MEDICREMINDER"},
    {kPlotOutage, "GAME_HOUSES_ICONS_ROWDY", "GAME_ROWDYREMINDER"},
    {kPlotRoyaltyCheck, "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_ROYALTYCHECKREMINDER"},
};

// Indexed by job kind; the null entries (no job and the two income kinds) mean no meter, so
// HouseJobLogic keeps it faded out.
constexpr const char* kMeterSets[kJobKindCount] = {
    nullptr,
    "GAME_HOUSES_METERS_REPAIR",
    "GAME_HOUSES_METERS_UPGRADE",
    "GAME_HOUSES_METERS_CONSTRUCT",
    "GAME_HOUSES_METERS_DEMOLISH",
    nullptr,
    "GAME_HOUSES_METERS_INSPECT",
    "GAME_HOUSES_METERS_PAINT",
    "GAME_HOUSES_METERS_LANDSCAPE",
    nullptr,
    "GAME_HOUSES_METERS_CLEAN",
    "GAME_HOUSES_METERS_ASSIGN",
    "GAME_HOUSES_METERS_RESTORE",
    "GAME_HOUSES_METERS_WATER",
    "GAME_HOUSES_METERS_UTILITYCO",
    "GAME_HOUSES_METERS_MEDIC",
};

// Offsets of the icons a plot shows from its position, and on a prime plot: there the small markers move
// clear of the prime marker, one column right and a row up (the lightning marker, whose row is the lot's
// top, a row down instead). The maps lay every plot's lot under them all (tools/levelgen).
struct MarkerRow {
  int32_t id;
  int dx, dy;
  int primeDx, primeDy;
};
// Example: the inspected icon sits at (-57, 30) from the plot, and on a prime plot at (-30, 5).
// Ids not listed get no offset.
constexpr MarkerRow kMarkers[] = {
    {.id = kHousePrimeId, .dx = -57, .dy = 55, .primeDx = -57, .primeDy = 55},
    {.id = kHouseInspectedId, .dx = -57, .dy = 30, .primeDx = -30, .primeDy = 5},
    {.id = kHouseDonateId, .dx = -30, .dy = 30, .primeDx = -3, .primeDy = 5},
    {.id = kHouseAppealId, .dx = -30, .dy = 55, .primeDx = -3, .primeDy = 30},
    {.id = kHouseLightningId, .dx = -57, .dy = 5, .primeDx = -57, .primeDy = 30},
    {.id = kHouseStateId, .dx = 0, .dy = 0, .primeDx = 0, .primeDy = 0},
    {.id = kHouseUpgradeId, .dx = -9, .dy = 68, .primeDx = -9, .primeDy = 68},
    {.id = kHouseWorkersId, .dx = 50, .dy = 62, .primeDx = 50, .primeDy = 62},
    {.id = kHousePriceId, .dx = 0, .dy = 10, .primeDx = 0, .primeDy = 10},
    {.id = kHouseSmokeId, .dx = 0, .dy = 55, .primeDx = 0, .primeDy = 55},
};

// First call of every house logic: clip, hidden, waiting.
bool Begin(CZekSprite* s) {
  // Returning false makes every caller stop for this frame without touching the sprite.
  if (s->m_pLogic->m_state == kLogicStateRemoval) {
    // What it owns (the job bar, a number display) goes with it.
    const uint32_t child = static_cast<uint32_t>(s->m_pLogic->Param[kParamChild]);
    CZekSpriteList* list = Sprites();
    // IsListed is asked first, so a serial whose sprite is gone is never looked up.
    if (child != 0 && list != nullptr && list->IsListed(child)) {
      if (CZekSprite* owned = list->FindInAllSprites(child)) owned->m_flags |= kSpriteRemove;
    }
    return false;
  }
  // State 0 is the first call; this setup runs once and the logic then starts hidden.
  if (s->m_pLogic->m_state == 0) {
    SetClip(s);
    s->m_flags |= kSpriteNoCollide | kSpriteNoticeRemoval;
    s->m_pLogic->m_state = kPhaseHidden;
    Hide(s);
  }
  return true;
}

void PlaceAtPlot(CZekSprite* s, const CPlot& plot, int dx, int dy) {
  s->m_x = plot.XMap + dx;
  s->m_y = plot.YMap + dy;
}

// Puts the icon of that sprite id where the plot shows it (GetMarkerOffset).
void PlaceAtMarker(CZekSprite* s, const CPlot& plot, int32_t id) {
  int dx = 0, dy = 0;
  GetMarkerOffset(id, plot.IsPrime(), &dx, &dy);
  PlaceAtPlot(s, plot, dx, dy);
}

// An animated sprite keeps the frame its animation reached while its set stays the same.
bool ShowSet(CZekSprite* s, const char* name, int frame, bool keepFrame = false) {
  if (name == nullptr) return false;
  // Names are compared by text, so the same set is not set again and an animation keeps its frame.
  const bool same = s->m_pImageSet != nullptr && std::strcmp(s->m_pImageSet->GetName(), name) == 0;
  // When the change fails but an older set is present, that set stays and takes the frame; false
  // only when no set is left.
  if (!same && s->SetImageSet(name, frame) == nullptr && s->m_pImageSet == nullptr) return false;
  if (!same || !keepFrame) s->SetFrame(frame);
  return s->m_pImageSet != nullptr;
}

// A marker icon: shown while the condition holds.
uint32_t RunMarker(CZekSprite* s, const char* set, bool on, const char* animation = nullptr) {
  if (!Begin(s)) return 1;
  const CPlot* plot = PlotOf(s);
  if (plot == nullptr) {
    Hide(s);
    return 1;
  }
  PlaceAtMarker(s, *plot, s->m_id);
  // A null set keeps the one shown (a sign fading out keeps its colour).
  const bool have = set != nullptr ? ShowSet(s, set, 1, animation != nullptr) : s->m_pImageSet != nullptr;
  // Read before the fade, so an animation starts over each time the icon appears again.
  const bool wasHidden = IsHidden(s);
  RunFade(s, have && on, kMarkerFadeIn, kMarkerFadeOut);
  if (animation != nullptr && !IsHidden(s)) {
    if (wasHidden) s->SetAnimation(animation, false);
    RunAnimation(s);
  }
  return 1;
}

// A progress-driven animation of the theme's set for one job kind.
uint32_t RunProgressAni(CZekSprite* s, int jobKind, uint32_t imageKind, int model) {
  if (!Begin(s)) return 1;
  const CPlot* plot = PlotOf(s);
  // A job of another kind, or one not running, hides the sprite and puts it back to hidden.
  if (plot == nullptr || plot->Job.Kind != jobKind || !plot->Job.Running) {
    Hide(s);
    s->m_pLogic->m_state = kPhaseHidden;
    return 1;
  }
  CZekImageSet* set = g_HouseImageMgr.GetModelImageSet(model, imageKind);
  // A missing set hides the sprite but leaves its phase, so HouseLandscapeLogic does not take this
  // for the end of the job.
  if (set == nullptr) {
    Hide(s);
    return 1;
  }
  PlaceAtPlot(s, *plot, 0, 0);
  if (s->m_pImageSet != set) s->SetImageSetPtr(set, set->GetLowest());
  // The frame follows the share of the job done, not the clock, so a loaded game shows the right
  // stage.
  s->SetFrame(ProgressFrame(set, plot->Job.Elapsed, plot->Job.Duration));
  // Alpha 0 is the fully shown end; the fade-outs here run from 0 to 255.
  ShowAlpha(s, 0);
  s->m_pLogic->m_state = kPhaseShown;
  return 1;
}

}  // namespace

const char* GetPlotStateIconName(int state, bool prime, bool playerSells) {
  // A prime plot's sign is gold whoever sells; otherwise it is blue when the player sells and red
  // when another owner does.
  if (state == kPlotForSale) {
    if (prime) return "GAME_HOUSES_ICONS_FORSALE_GOLD";
    return playerSells ? "GAME_HOUSES_ICONS_FORSALE_BLUE" : "GAME_HOUSES_ICONS_FORSALE_RED";
  }
  for (const StateIconRow& row : kStateIcons) {
    if (row.state == state) return row.icon;
  }
  // States without an icon, and unknown ones, give null, and the state icon stays hidden.
  return nullptr;
}

const char* GetPlotStateReminder(int state) {
  for (const StateIconRow& row : kStateIcons) {
    if (row.state == state) return row.reminder;
  }
  return nullptr;
}

// The kind is checked before indexing; 0 and anything outside 1..15 give null.
const char* GetJobMeterName(int kind) { return kind > 0 && kind < kJobKindCount ? kMeterSets[kind] : nullptr; }

int GetJobMeterY(int plotY, int model, bool casual) {
  int height = 0;
  // An empty lot and models 2 and 6 use fixed heights instead of their anchor. Example: a plot at
  // y 100 whose anchor y is 120 lifts the bar 65 to y 35, which casual mode keeps and other modes
  // clamp to 45.
  if (model == kModelEmptyLot)
    height = 32;
  else if (model == 2 || model == 6)
    height = 25;
  else
    height = GetHouseModelAnchor(model).y - 55;
  const int y = plotY - height;
  const int top = casual ? 25 : 45;
  return y < top ? top : y;
}

void GetMarkerOffset(int32_t id, bool prime, int* dx, int* dy) {
  *dx = 0;
  *dy = 0;
  // There is no break, so when an id has several rows the last one wins; an id with no row leaves
  // 0, 0.
  for (const MarkerRow& row : kMarkers) {
    if (row.id != id) continue;
    *dx = prime ? row.primeDx : row.dx;
    *dy = prime ? row.primeDy : row.dy;
  }
}

// --- Job meter and bar -----------------------------------------------------------------------------

uint32_t HouseJobLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  const char* meter = plot != nullptr ? GetJobMeterName(plot->Job.Kind) : nullptr;
  const bool on = meter != nullptr && plot->Job.Running;
  if (meter != nullptr) ShowSet(s, meter, 1);
  if (plot != nullptr) {
    int model = plot->Property.Model;
    // During construction the bar sits by the model being built, and during demolition at
    // empty-lot height.
    if (plot->Job.Kind == kJobConstruct) model = plot->Job.Argument;
    if (plot->Job.Kind == kJobDemolish) model = kModelEmptyLot;
    s->m_x = plot->XMap;
    // Game mode 1 is passed as casual, which allows the lower top limit of 25.
    s->m_y = GetJobMeterY(plot->YMap, model, g_nGameMode == 1);
  }
  RunFade(s, on && s->m_pImageSet != nullptr, kMeterFade, kMeterFade);
  // A bar is made only while the meter is visible and its remembered bar cannot be found. Meter
  // and bar each keep the other's serial in their child slot, so each can find the other.
  if (!IsHidden(s) && (l->Param[kParamChild] == 0 || Sprites() == nullptr ||
                       Sprites()->FindSpriteBySerial(static_cast<uint32_t>(l->Param[kParamChild])) == nullptr)) {
    if (CZekSprite* bar = CreatePlotSprite(kHouseJobBarId, l->Param[kParamPlot], s->m_x, s->m_y, 102, "HouseJobBarLogic")) {
      bar->m_pLogic->Param[kParamChild] = static_cast<int32_t>(s->m_serial);
      l->Param[kParamChild] = static_cast<int32_t>(bar->m_serial);
    }
  }
  return 1;
}

uint32_t HouseJobBarLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // The bar has no Begin: it owns no child, and its meter removes it.
  if (l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kPhaseShown;
  }
  CZekSpriteList* list = Sprites();
  CZekSprite* meter = list != nullptr ? list->FindSpriteBySerial(static_cast<uint32_t>(l->Param[kParamChild])) : nullptr;
  const CPlot* plot = PlotOf(s);
  // The bar ends itself once its meter is gone or being removed, or its plot has gone.
  if (meter == nullptr || (meter->m_flags & kSpriteRemove) != 0 || plot == nullptr) {
    End(s);
    return 1;
  }
  s->m_x = meter->m_x;
  s->m_y = meter->m_y;
  if (IsHidden(meter) || meter->m_pImageSet == nullptr) {
    Hide(s);
    return 1;
  }
  // Frame 2 of the meter's set is the fill; the bar takes the meter's alpha so both fade together.
  if (s->m_pImageSet != meter->m_pImageSet) s->SetImageSetPtr(meter->m_pImageSet, 2);
  s->SetFrame(2);
  ShowAlpha(s, meter->m_alpha);
  int left = s->m_x, width = 0;
  if (s->m_pFrameImage != nullptr) {
    left = s->m_x - s->m_pFrameImage->m_hotX;
    width = s->m_pFrameImage->m_width;
  }
  // The duration is raised to 1 so a zero-length job does not divide by zero.
  const int duration = plot->Job.Duration > 0 ? plot->Job.Duration : 1;
  // Example: a 60-pixel fill with 500 of 2000 ms done shows its left 15 pixels.
  const int filled = InterpolateInt(0, duration, 0, width, plot->Job.Elapsed);
  s->m_clip = RECT{left, kPlotClipTop, left + filled - 1, kPlotClipBottom};
  // At 0 the clip's right edge would lie left of its left edge, so the bar is hidden instead.
  if (filled <= 0) Hide(s);
  return 1;
}

// --- State icon --------------------------------------------------------------------------------------

uint32_t HouseStateLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  const int state = plot != nullptr ? plot->State : -1;
  const char* icon =
      plot != nullptr ? GetPlotStateIconName(state, plot->IsPrime(), plot->Property.Owner == kOwnerPlayer) : nullptr;
  if (plot != nullptr) PlaceAtMarker(s, *plot, kHouseStateId);
  // Hidden waits for an icon, RunA pops it up, Shown holds it with its reminder, and FadeOut fades
  // it. A state change in RunA or Shown leads to FadeOut; the next icon is picked only back in
  // Hidden.
  switch (l->m_state) {
    case kPhaseHidden:
      Hide(s);
      if (icon != nullptr && s->SetImageSet(icon, 1) != nullptr) {
        // The state shown is kept so a later change of the plot's state can be noticed.
        l->Param[kParamSeen] = state;
        l->Time[kTimeFrom] = Now();
        l->Time[kTimeTo] = After(300);
        l->m_state = kPhaseRunA;
        ShowAlpha(s, 0);
      }
      break;
    case kPhaseRunA:  // pops up: 1 -> 20, then 19 -> 12
      if (state != l->Param[kParamSeen]) {
        l->m_state = kPhaseFadeOut;
        l->Time[kTimeFrom] = Now();
        l->Time[kTimeTo] = After(250);
        break;
      }
      // The icon runs frames 1 to 20 over 300 ms, then 19 back to 12 over 125 ms, and rests on 12.
      if (!Reached(l->Time[kTimeTo])) {
        s->SetFrame(Interp(l->Time[kTimeFrom], l->Time[kTimeTo], 1, 20));
      } else if (!Reached(ClockAdd(l->Time[kTimeTo], 125))) {
        s->SetFrame(Interp(l->Time[kTimeTo], ClockAdd(l->Time[kTimeTo], 125), 19, 12));
      } else {
        s->SetFrame(12);
        l->m_state = kPhaseShown;
        if (const char* reminder = GetPlotStateReminder(state)) s->SetAnimation(reminder, false);
      }
      break;
    case kPhaseShown: {
      // The reminder runs only while the level is played; an icon without one stays still, whatever
      // reminder the icon before it played.
      const bool remind = g_nPlayStateValue == kPlaying && GetPlotStateReminder(l->Param[kParamSeen]) != nullptr;
      s->m_player.m_stopped = remind ? 0 : 1;
      if (remind) RunAnimation(s);
      // The reminder stops at once so it does not run on during the fade.
      if (state != l->Param[kParamSeen]) {
        s->m_player.m_stopped = 1;
        l->m_state = kPhaseFadeOut;
        l->Time[kTimeFrom] = Now();
        l->Time[kTimeTo] = After(250);
      }
      break;
    }
    case kPhaseFadeOut:
      // Alpha rises from 0 to 255 over 250 ms, then the icon hides.
      ShowAlpha(s, Interp(l->Time[kTimeFrom], l->Time[kTimeTo], 0, 255));
      if (Reached(l->Time[kTimeTo])) {
        Hide(s);
        l->m_state = kPhaseHidden;
      }
      break;
    default:
      // Any other phase goes back to hidden.
      l->m_state = kPhaseHidden;
      break;
  }
  return 1;
}

// --- Icons -------------------------------------------------------------------------------------------

uint32_t HouseUpgradeLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CPlot* plot = PlotOf(s);
  if (plot == nullptr) return Hide(s), 1;
  PlaceAtMarker(s, *plot, kHouseUpgradeId);
  const int count = plot->Property.GetUpgradeCount();
  const bool demolished = plot->Job.Kind == kJobDemolish && plot->Job.Running;
  // The upgrade count is the frame, so a count of 0 or a running demolition shows nothing.
  if (count > 0 && !demolished && s->SetImageSet("GAME_HOUSES_ICONS_UPGRADES", count) != nullptr &&
      s->m_pFrameImage != nullptr) {
    ShowAlpha(s, 0);
  } else {
    Hide(s);
  }
  return 1;
}

uint32_t HouseWorkersLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CPlot* plot = PlotOf(s);
  // Income jobs, and jobs not running, show no workers.
  if (plot == nullptr || !plot->Job.Running || IsIncomeJob(plot->Job.Kind)) return Hide(s), 1;
  PlaceAtMarker(s, *plot, kHouseWorkersId);
  const CHouseJob& job = plot->Job;
  CZekFrameImage* shown = nullptr;
  // Crews show the drive icon at frame 3, 4 or 5 by crew. Worker jobs show one frame per arrived
  // truck, from the lightning set when the job started with the speed flag.
  if (job.Kind == kJobWaterCrew || job.Kind == kJobUtilityCrew)
    shown = s->SetImageSet("GAME_HOUSES_ICONS_DRIVE", job.Kind == kJobWaterCrew ? 3 : 4);
  else if (job.Kind == kJobMedics)
    shown = s->SetImageSet("GAME_HOUSES_ICONS_DRIVE", 5);
  else if (job.SpeedFlag)
    shown = s->SetImageSet("GAME_HOUSES_ICONS_WORKERS_LIGHTNING", job.TrucksArrived);
  else
    shown = s->SetImageSet("GAME_HOUSES_ICONS_WORKERS", job.TrucksArrived);
  if (shown != nullptr) ShowAlpha(s, 0); else Hide(s);
  return 1;
}

uint32_t HousePrimeLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  // The only marker with an animation; it starts over each time the prime marker reappears.
  return RunMarker(s, "GAME_HOUSES_ICONS_PRIME", plot != nullptr && plot->IsPrime(), "GAME_PRIME");
}

uint32_t HouseInspectedLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunMarker(s, "GAME_HOUSES_ICONS_INSPECTED", plot != nullptr && plot->Property.Inspected);
}

uint32_t HousePermitLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunMarker(s, "GAME_HOUSES_ICONS_PERMIT", plot != nullptr && plot->Property.PermitBought);
}

uint32_t HouseDonateLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunMarker(s, "GAME_HOUSES_ICONS_DONATE", plot != nullptr && plot->Property.Donated);
}

uint32_t HouseAppealLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  const int appeal = plot != nullptr ? plot->Property.Appeal : 0;
  // The sign shown keeps its set until it has faded out.
  const char* set = appeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS" : appeal < 0 ? "GAME_HOUSES_ICONS_APPEAL_NEG" : nullptr;
  return RunMarker(s, set, appeal != 0);
}

uint32_t HouseLightningLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunMarker(s, "GAME_HOUSES_ICONS_LIGHTNING", plot != nullptr && plot->Property.Lightning);
}

uint32_t HouseAppealRingLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  if (plot == nullptr) return Hide(s), 1;
  PlaceAtPlot(s, *plot, 0, 0);
  const int appeal = plot->Property.Appeal;
  // Extra marks that the first look is done, so a starting appeal of 0 is not taken for an unseen
  // one.
  if (l->m_state == kPhaseHidden && l->Param[kParamSeen] == 0 && l->Param[kParamExtra] == 0) {
    // The first look only notes the appeal.
    l->Param[kParamSeen] = appeal;
    l->Param[kParamExtra] = 1;
    return 1;
  }
  bool started = false;
  // A ring starts only for houses and hotels: a rise gives the positive ring, a fall the negative
  // one.
  if (appeal != l->Param[kParamSeen] && plot->Property.IsHouseOrHotel()) {
    const char* ring = appeal > l->Param[kParamSeen] ? "GAME_HOUSES_ICONS_APPEAL_POS_RING"
                                                      : "GAME_HOUSES_ICONS_APPEAL_NEG_RING";
    if (s->SetImageSet(ring, 1) != nullptr && s->SetAnimation("GAME_CYCLE200", false)) {
      ShowAlpha(s, 0);
      l->m_state = kPhaseShown;
      started = true;
    }
  }
  // Stored every frame, so each change starts one ring, and a new change while one runs starts it
  // over.
  l->Param[kParamSeen] = appeal;
  // The frame that starts a ring does not advance it.
  if (l->m_state != kPhaseShown || started) return 1;
  // The ring spreads once through its frames: its looping animation wraps back to the first, and there the
  // ring is gone.
  const int before = s->m_frameIndex;
  RunAnimation(s);
  const CZekImageSet* set = s->m_pImageSet;
  // A frame index lower than before means the loop wrapped; a set with a single frame ends at
  // once.
  if (set == nullptr || s->m_frameIndex < before || set->GetHighest() <= set->GetLowest()) {
    Hide(s);
    l->m_state = kPhaseHidden;
  }
  return 1;
}

// --- Progress animations ----------------------------------------------------------------------------

uint32_t HouseConstructLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  // The model being built comes from the job's argument; the -1 goes unused because a missing plot
  // is hidden first.
  return RunProgressAni(s, kJobConstruct, kHouseImageConstruct, plot != nullptr ? plot->Job.Argument : -1);
}

uint32_t HouseRestoreLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunProgressAni(s, kJobRestore, kHouseImageRestore, plot != nullptr ? plot->Property.Model : -1);
}

uint32_t HouseLandscapeLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  const bool wasShown = s->m_pLogic->m_state == kPhaseShown;
  RunProgressAni(s, kJobLandscape, kHouseImageLandscape, plot != nullptr ? plot->Property.Model : -1);
  // The background is redrawn once, as the animation stops when its job ends or stops running.
  if (wasShown && s->m_pLogic->m_state == kPhaseHidden) g_CityMap.RedrawBackground();
  return 1;
}

uint32_t HousePaintLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CPlot* plot = PlotOf(s);
  CZekImageSet* set = plot != nullptr && plot->Job.Kind == kJobPaint && plot->Job.Running
                          ? g_HouseImageMgr.GetModelImageSet(plot->Property.Model, kHouseImagePaint)
                          : nullptr;
  if (set == nullptr) return Hide(s), 1;
  PlaceAtPlot(s, *plot, 0, 0);
  // The frame is the paint colour from the job's argument; the set is applied again when either
  // the set or the frame differs.
  if (s->m_pImageSet != set || s->m_frameIndex != plot->Job.Argument) s->SetImageSetPtr(set, plot->Job.Argument);
  if (s->m_pFrameImage == nullptr) return Hide(s), 1;
  // Revealed from the left as the work goes on.
  const int left = s->m_x - s->m_pFrameImage->m_hotX;
  const int width = s->m_pFrameImage->m_width;
  const int duration = plot->Job.Duration > 0 ? plot->Job.Duration : 1;
  // Clipped like the job bar: 30 of 40 seconds done over 80 pixels shows 60.
  const int shown = InterpolateInt(0, duration, 0, width, plot->Job.Elapsed);
  s->m_clip = RECT{left, kPlotClipTop, left + shown - 1, kPlotClipBottom};
  if (shown > 0) ShowAlpha(s, 0); else Hide(s);
  return 1;
}

uint32_t HouseDemolishLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  if (plot == nullptr || plot->Job.Kind != kJobDemolish || !plot->Job.Running) {
    Hide(s);
    l->m_state = kPhaseHidden;
    l->Param[kParamExtra] = 0;
    return 1;
  }
  const int model = plot->Property.Model;
  // On its first shown frame the model is remembered in Seen, and the explosion is made 32 pixels
  // above the plot and run once at once.
  if (l->m_state == kPhaseHidden) {
    l->m_state = kPhaseShown;
    l->Param[kParamSeen] = model;
    if (CZekSprite* explo = CreatePlotSprite(kHouseDemolishExploId, plot->Index, plot->XMap, plot->YMap - 32, 38,
                                             "HouseDemolishExploLogic")) {
      RunSpriteLogic(explo);
    }
  }
  // The remembered model's set is used, not the plot's current model.
  CZekImageSet* set = g_HouseImageMgr.GetModelImageSet(l->Param[kParamSeen], kHouseImageDemolish);
  if (set == nullptr) return Hide(s), 1;
  const int frame = ProgressFrame(set, plot->Job.Elapsed, plot->Job.Duration);
  // From frame 4 a building (not a park, not the Refinery) falls as the bungalow does.
  const CHouseModel* entry = GetHouseModel(model);
  const bool building = model >= 2 && model != kModelRefinery && entry != nullptr && entry->category != kCategoryPark;
  // The swap happens once: Seen becomes the bungalow, so later frames skip this test. Without a
  // bungalow set, the model's own set stays.
  if (frame >= 4 && building && l->Param[kParamSeen] != kModelBungalow) {
    if (CZekImageSet* bungalow = g_HouseImageMgr.GetModelImageSet(kModelBungalow, kHouseImageDemolish)) {
      l->Param[kParamSeen] = kModelBungalow;
      set = bungalow;
    }
  }
  PlaceAtPlot(s, *plot, 0, 0);
  if (s->m_pImageSet != set) s->SetImageSetPtr(set, frame);
  // The frame is worked out again from the set now shown, which may be the bungalow's.
  s->SetFrame(ProgressFrame(set, plot->Job.Elapsed, plot->Job.Duration));
  ShowAlpha(s, 0);
  return 1;
}

uint32_t HouseDemolishExploLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  const CPlot* plot = PlotOf(s);
  if (l->m_state == 0) {
    SetClip(s);
    s->m_flags |= kSpriteNoCollide;
    // A late explosion (a loaded game, a sprite made again) has nothing left to blow up.
    if (plot == nullptr || plot->Job.Duration <= 0 || int64_t{plot->Job.Elapsed} * 10 > plot->Job.Duration) {
      Hide(s);
      End(s);
      return 1;
    }
    l->m_state = kPhaseRunA;
    l->Time[kTimeFrom] = Now();
    l->Time[kTimeTo] = After(1000);
    if (s->SetImageSet("GAME_HOUSES_EXPLO", 1) != nullptr) ShowAlpha(s, 0); else Hide(s);
    PlaySoundDemolishExplo();
  }
  // 300 ms in, the background is redrawn once, and RunB keeps that from happening again.
  if (l->m_state == kPhaseRunA && Reached(ClockAdd(l->Time[kTimeFrom], 300))) {
    g_CityMap.RedrawBackground();
    l->m_state = kPhaseRunB;
  }
  // The frames run from the set's lowest to its highest over the second.
  if (s->m_pImageSet != nullptr)
    s->SetFrame(Interp(l->Time[kTimeFrom], l->Time[kTimeTo], s->m_pImageSet->GetLowest(), s->m_pImageSet->GetHighest()));
  if (Reached(l->Time[kTimeTo])) {
    // If the end comes while still in RunA, the redraw is made here so it is never skipped.
    if (l->m_state == kPhaseRunA) g_CityMap.RedrawBackground();
    End(s);
  }
  return 1;
}

// --- Price tag ---------------------------------------------------------------------------------------

namespace {

// The number display a logic owns, found by its serial (number displays are parent sprites, which the
// by-serial lookups of plain sprites skip).
CZekParentSprite* OwnedNumber(CZekSprite* s) {
  CZekSpriteList* list = Sprites();
  const uint32_t serial = static_cast<uint32_t>(s->m_pLogic->Param[kParamChild]);
  // A zero or unlisted serial gives null, and so does a found sprite that is not a parent sprite.
  if (list == nullptr || serial == 0 || !list->IsListed(serial)) return nullptr;
  CZekSprite* found = list->FindInAllSprites(serial);
  if (found == nullptr || found->GetType() != kZekElementParentSprite) return nullptr;
  return static_cast<CZekParentSprite*>(found);
}

void DropNumber(CZekSprite* s) {
  // The number is flagged for removal and its serial forgotten, so a new one can be made.
  if (CZekParentSprite* number = OwnedNumber(s)) number->m_flags |= kSpriteRemove;
  s->m_pLogic->Param[kParamChild] = 0;
}

CZekParentSprite* MakeNumber(CZekSprite* s, int32_t id, int value, const char* set, int x, int y, int z) {
  DropNumber(s);
  s->m_pLogic->Param[kParamChild] = 0;
  CZekParentSprite* number = PlayView().CreateNumberSprite(id, value, set, x, y, z);
  if (number != nullptr) {
    s->m_pLogic->Param[kParamChild] = static_cast<int32_t>(number->m_serial);
    // The number takes its owner's clip.
    number->m_clip = s->m_clip;
  }
  return number;
}

}  // namespace

uint32_t HousePriceLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  const char* set = nullptr;
  int value = 0;
  if (plot != nullptr && plot->State == kPlotForSale) {
    set = plot->IsPrime() ? "GAME_NUMBERS_GOLD"
                          : (plot->Property.Owner == kOwnerPlayer ? "GAME_NUMBERS_BLUE" : "GAME_NUMBERS_RED");
    // For sale shows GetValue(0); an offer shows the offered amount in red.
    value = plot->Property.GetValue(0);
  } else if (plot != nullptr && plot->State == kPlotOfferToBuy) {
    set = "GAME_NUMBERS_RED";
    value = plot->Property.OfferAmount;
  }
  // Eight digits at most.
  if (value > 99999999) value = 99999999;
  if (value < 0) value = 0;
  if (plot != nullptr) PlaceAtMarker(s, *plot, kHousePriceId);
  // Seen holds the key plus one, so 0 stays free to mean no number.
  const int key = set != nullptr ? plot->State : -1;
  // A number is made only while hidden, so a changed state first fades the old number out.
  if (set != nullptr && l->m_state == kPhaseHidden && l->Param[kParamSeen] != key + 1) {
    if (MakeNumber(s, kHousePriceId, value, set, s->m_x, s->m_y, s->m_z) != nullptr) l->Param[kParamSeen] = key + 1;
  }
  CZekParentSprite* number = OwnedNumber(s);
  // Off when there is no sign, or when the number was made for another state.
  const bool on = set != nullptr && number != nullptr && l->Param[kParamSeen] == key + 1;
  RunFade(s, on, kMarkerFadeIn, kMarkerFadeOut);
  Hide(s);  // the tag itself is the number display
  if (number != nullptr) {
    if (on) PlayView().SetNumberValue(number, value);
    const bool visible = l->m_state != kPhaseHidden;
    // The fade runs on this hidden sprite's alpha and is passed on to the number. Once hidden, the
    // number is dropped and Seen cleared, so the next sign starts fresh.
    PlayView().SetNumberAlpha(number, visible ? s->m_alpha : 255);
    if (!visible) {
      DropNumber(s);
      l->Param[kParamSeen] = 0;
    }
  }
  return 1;
}

// --- Idle animation, smoke ------------------------------------

uint32_t HouseAniLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  // Hidden while construction or demolition draws the plot, or when the model has no idle
  // animation.
  const bool busy = plot == nullptr || plot->Job.Kind == kJobConstruct || plot->Job.Kind == kJobDemolish;
  CZekImageSet* set = busy ? nullptr : g_HouseImageMgr.GetModelImageSet(plot->Property.Model, kHouseImageAni);
  if (set == nullptr) {
    Hide(s);
    l->m_state = kPhaseHidden;
    return 1;
  }
  PlaceAtPlot(s, *plot, 0, 0);
  // The loop starts over from the first frame when the set changes or the sprite comes back from
  // hidden.
  if (s->m_pImageSet != set || l->m_state != kPhaseShown) {
    s->SetImageSetPtr(set, set->GetLowest());
    s->SetAnimation("GAME_CYCLE100", false);
    l->m_state = kPhaseShown;
  }
  ShowAlpha(s, 0);
  RunAnimation(s);
  return 1;
}

uint32_t HouseSmokeLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CPlot* plot = PlotOf(s);
  // Smoke shows on a flooded plot and during the first quarter of a water crew job: with a
  // duration of 8000 it shows until elapsed reaches 2000.
  const bool on = plot != nullptr &&
                  (plot->State == kPlotFlooded ||
                   (plot->Job.Kind == kJobWaterCrew && plot->Job.Duration > 0 &&
                    int64_t{plot->Job.Elapsed} * 4 < plot->Job.Duration));
  CZekImageSet* set = on ? g_HouseImageMgr.GetSmokeImageSet() : nullptr;
  if (set == nullptr) {
    Hide(s);
    l->m_state = kPhaseHidden;
    return 1;
  }
  PlaceAtMarker(s, *plot, kHouseSmokeId);
  if (s->m_pImageSet != set || l->m_state != kPhaseShown) {
    s->SetImageSetPtr(set, set->GetLowest());
    s->SetAnimation("GAME_CYCLE75", false);
    l->m_state = kPhaseShown;
  }
  ShowAlpha(s, 0);
  RunAnimation(s);
  return 1;
}

// --- The end-of-level earnings ----------------------------------------------------------------------

uint32_t HouseAddValueToEarningsLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // Removal also drops the number.
  if (l->m_state == kLogicStateRemoval) {
    DropNumber(s);
    return 1;
  }
  const CPlot* plot = PlotOf(s);
  if (l->m_state == 0) {
    SetClip(s);
    s->m_flags |= kSpriteNoCollide | kSpriteNoticeRemoval;
    Hide(s);
    l->m_state = kPhaseWait;
  }
  const int32_t start = l->Time[kTimeStart];
  const int32_t end = l->Time[kTimeEnd];
  // Waits until the start time, then makes the number with the plot's earnings at the sprite's
  // position.
  if (l->m_state == kPhaseWait) {
    if (!Reached(start)) return 1;
    const int value = plot != nullptr ? g_CityMap.GetPlotEarnings(plot) : 0;
    const char* set = "GAME_EARNINGS_NUMBERS";
    CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
    // Without the earnings digits, the number is gold on a prime plot and blue elsewhere.
    if (sets == nullptr || sets->FindSet(set) == nullptr)
      set = plot != nullptr && plot->IsPrime() ? "GAME_NUMBERS_GOLD" : "GAME_NUMBERS_BLUE";
    MakeNumber(s, kEarningsId + 1, value, set, s->m_x, s->m_y, s->m_z);
    // The start position is kept (y in BaseY, x in Extra) for the flight.
    l->Param[kParamBaseY] = s->m_y;
    l->Param[kParamExtra] = s->m_x;
    l->m_state = kPhaseFadeIn;
    PlaySoundAddEarningsStart();
  }
  CZekParentSprite* number = OwnedNumber(s);
  // The flight takes the last 500 ms, or the whole span when it is shorter: start 1000 and end
  // 3000 fly from 2500, while end 1200 flies from 1000.
  const int32_t flyFrom = ClockSince(ClockAdd(end, -500), start) > 0 ? ClockAdd(end, -500) : start;
  if (l->m_state == kPhaseFadeIn) {
    if (number != nullptr)
      PlayView().SetNumberAlpha(number, static_cast<uint8_t>(Interp(start, ClockAdd(start, 250), 255, 0)));
    if (Reached(flyFrom)) {
      l->m_state = kPhaseRunA;
      PlaySoundAddEarningsFly();
    }
  }
  if (l->m_state == kPhaseRunA) {
    // The number flies in a straight line from its start position to (264, 23), reaching it at the
    // end time.
    s->m_x = Interp(flyFrom, end, l->Param[kParamExtra], 264);
    s->m_y = Interp(flyFrom, end, l->Param[kParamBaseY], 23);
    if (number != nullptr) {
      number->m_x = s->m_x;
      number->m_y = s->m_y;
    }
  }
  // At the end time the landing sound plays, the number is dropped and the logic ends, whichever
  // phase it reached.
  if (l->m_state != kPhaseWait && Reached(end)) {
    PlaySoundAddEarningsLand();
    DropNumber(s);
    End(s);
  }
  return 1;
}
