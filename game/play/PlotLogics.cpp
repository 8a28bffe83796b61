// The plot effects: the selection and hover markers, the pop-up icons, the worker trucks, fireworks,
// stars, glows and flowers. Each is made with its plot index and ends itself.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/ZekUtil.h"
#include "game/app/GenericLogics.h"
#include "game/app/SoundCues.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/PlotLogicHelpers.h"

using namespace plotlogic;

namespace {

// The play-state value compared with g_nPlayStateValue; the selection and house hover outlines
// show only while it holds.
constexpr int32_t kPlaying = 2;

// The first-frame setup the effects share: clipped to the map area, kept out of collisions and
// hidden until a later phase reveals it.
void BeginEffect(CZekSprite* s) {
  SetClip(s);
  s->m_flags |= kSpriteNoCollide;
  Hide(s);
}

// The model a marker outlines: the one being built once its workers are there.
int OutlinedModel(const CPlot& plot) {
  // While a construction's workers are at work, the outline follows the model being built
  // (Job.Argument) rather than the plot's current model.
  if (plot.Job.Kind == kJobConstruct && plot.Job.Running) return plot.Job.Argument;
  return plot.Property.Model;
}

// Sets up once (state 0 to kPhaseHidden), then each frame builds the set name from format and the
// outlined model, e.g. model 12 gives "GAME_HOUSES_MOUSE_HOVER_HOUSE12". A null plot or a set that
// fails to load hides the sprite.
uint32_t RunPlotMarker(CZekSprite* s, const CPlot* plot, const char* format) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    SetClip(s);
    s->m_flags |= kSpriteNoCollide;
    s->SetAnimation("GAME_CYCLE100", false);
    l->m_state = kPhaseHidden;
  }
  if (plot == nullptr) return Hide(s), 1;
  char name[64];
  std::snprintf(name, sizeof(name), format, OutlinedModel(*plot));
  // The set is changed, and its animation restarted, only when the name differs, so a steady
  // outline keeps cycling.
  if (s->m_pImageSet == nullptr || std::strcmp(s->m_pImageSet->GetName(), name) != 0) {
    if (s->SetImageSet(name, 1) == nullptr) return Hide(s), 1;
    s->SetAnimation("GAME_CYCLE100", false);
  }
  s->m_x = plot->XMap;
  s->m_y = plot->YMap;
  // ShowAlpha takes transparency: 0 is fully visible and 255 gone, as the pop-up's fade-out runs 0
  // to 255.
  ShowAlpha(s, 0);
  RunAnimation(s);
  return 1;
}

// The pop-up sequence: frames 1 -> 20 over 300 ms, 19 -> 10 over 125 ms, 500 ms still, then a 450 ms fade
// while rising 30 pixels. Time[kTimeStart] is when it starts. Calls back at frames 20 and 10.
template <typename OnFrame>
uint32_t RunPopup(CZekSprite* s, const char* set, OnFrame onFrame) {
  // A creator may preset Time[kTimeStart] to delay the pop-up; left at 0 it starts now. A missing
  // set ends the sprite on its first frame.
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    BeginEffect(s);
    if (l->Time[kTimeStart] == 0) l->Time[kTimeStart] = Now();
    l->Param[kParamBaseY] = s->m_y;
    l->m_state = kPhaseWait;
    if (set == nullptr || s->SetImageSet(set, 1) == nullptr) {
      End(s);
      return 1;
    }
  }
  const int32_t t0 = l->Time[kTimeStart];
  if (l->m_state == kPhaseWait) {
    if (!Reached(t0)) return 1;
    l->m_state = kPhaseRunA;
    // Frame 0 is reported once, when the wait ends.
    onFrame(0);
  }
  int frame = 0;
  int alpha = 0;
  int rise = 0;
  if (!Reached(ClockAdd(t0, 300))) {
    frame = Interp(t0, ClockAdd(t0, 300), 1, 20);
  } else if (!Reached(ClockAdd(t0, 425))) {
    frame = Interp(ClockAdd(t0, 300), ClockAdd(t0, 425), 19, 10);
  } else {
    frame = 10;
    alpha = Interp(ClockAdd(t0, 925), ClockAdd(t0, 1375), 0, 255);
    rise = Interp(ClockAdd(t0, 925), ClockAdd(t0, 1375), 0, 30);
  }
  // kParamSeen makes each callback fire at most once and in order: 1 after frame 20, 2 after frame
  // 10.
  if (frame == 20 && l->Param[kParamSeen] < 1) {
    l->Param[kParamSeen] = 1;
    onFrame(20);
  }
  // Testing the 300 ms mark and frame 10 or less also catches the 10 when a late tick jumps
  // straight into the hold.
  if (Reached(ClockAdd(t0, 300)) && frame <= 10 && l->Param[kParamSeen] < 2) {
    l->Param[kParamSeen] = 2;
    onFrame(10);
  }
  s->SetFrame(frame);
  // The rise is taken from the y stored at the start, so the icon climbs 30 pixels as it fades.
  s->m_y = l->Param[kParamBaseY] - rise;
  ShowAlpha(s, alpha);
  if (Reached(ClockAdd(t0, 1375))) End(s);
  return 1;
}

// A glow over the house: fades in over 500 ms, out over 500 ms, then ends.
uint32_t RunGlow(CZekSprite* s, CZekImageSet* set, int frame) {
  // A null set ends the sprite at once; a frame below 0 picks the set's lowest frame.
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    BeginEffect(s);
    if (set == nullptr) {
      End(s);
      return 1;
    }
    s->SetImageSetPtr(set, frame < 0 ? set->GetLowest() : frame);
    l->Time[kTimeFrom] = Now();
    l->m_state = kPhaseRunA;
  }
  const int32_t t0 = l->Time[kTimeFrom];
  // Transparency runs 255 to 0 over the first 500 ms, then 0 to 255 up to 1000 ms; at 250 ms and
  // at 750 ms it is about 128.
  ShowAlpha(s, Reached(ClockAdd(t0, 500)) ? Interp(ClockAdd(t0, 500), ClockAdd(t0, 1000), 0, 255)
                                         : Interp(t0, ClockAdd(t0, 500), 255, 0));
  if (Reached(ClockAdd(t0, 1000))) End(s);
  return 1;
}

}  // namespace

// A working Service Station sets 0.45 pixels per ms whatever the flag; otherwise 0.40 with the
// flag and 0.35 without.
double GetTruckSpeed(bool speedFlag, bool serviceStation) {
  if (serviceStation) return 0.45;
  return speedFlag ? 0.40 : 0.35;
}

// Falls linearly from 0.05 at 1 point to 0.01 at 16; 6 points give 0.05 - 0.04 * 5 / 15, about
// 0.0367.
double GetTruckSpeedIncrement(int pathPoints) {
  if (pathPoints <= 1) return 0.05;
  if (pathPoints >= 16) return 0.01;
  return 0.05 - 0.04 * (pathPoints - 1) / 15.0;
}

uint32_t PlotSelectionLogic(CZekSprite* s) {
  // The demolition test hides the marker for the first 5% of the job: with a 4000 ms job, while
  // Elapsed is under 200.
  CPlot* plot = g_nPlayStateValue == kPlaying ? g_CityMap.GetSelectedPlot() : nullptr;
  // The first moments of a demolition show the explosion alone.
  if (plot != nullptr && plot->Job.Kind == kJobDemolish && plot->Job.Running &&
      static_cast<int64_t>(plot->Job.Elapsed) * 20 < plot->Job.Duration)
    plot = nullptr;
  return RunPlotMarker(s, plot, "GAME_HOUSES_MOUSE_SELECTED_HOUSE%i");
}

uint32_t PlotHoverLogic(CZekSprite* s) {
  const int hovered = g_CityMap.GetHoveredIndex();
  // A negative index means nothing is hovered; the selected plot gets no hover outline on top of
  // its selection outline.
  CPlot* plot = hovered >= 0 && hovered != g_CityMap.GetSelectedIndex() ? g_CityMap.GetPlot(hovered) : nullptr;
  return RunPlotMarker(s, plot, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i");
}

// A house sprite: the hover outline over a plot inside the shown appeal radius circle, while playing.
uint32_t HouseTouchLogic(CZekSprite* s) {
  // A sprite in removal is left untouched.
  if (s->m_pLogic->m_state == kLogicStateRemoval) return 1;
  CPlot* plot = PlotOf(s);
  const bool inside = g_nPlayStateValue == kPlaying && PlayView().IsPlotInRadiusCircle(plot);
  return RunPlotMarker(s, inside ? plot : nullptr, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i");
}

uint32_t PlotCollectRentAniLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  // A train station plays the train income sound at frame 20 and nothing at 10; others play the
  // two rent sounds at 20 and 10. Prime plots use the gold icon.
  const bool train = plot != nullptr && plot->Property.Model == kModelTrainStation;
  const char* set = plot != nullptr && plot->IsPrime() ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD" : "GAME_HOUSES_ICONS_COLLECTRENT";
  return RunPopup(s, set, [train](int frame) {
    if (frame == 20) train ? PlaySoundTrainIncome() : PlaySoundCollectRent1();
    if (frame == 10 && !train) PlaySoundCollectRent2();
  });
}

uint32_t PlotSoldAniLogic(CZekSprite* s) {
  // The sold sound plays once the start delay has passed.
  return RunPopup(s, "GAME_HOUSES_ICONS_SOLD", [](int frame) {
    if (frame == 0) PlaySoundSold();
  });
}

uint32_t PlotRejectOfferAniLogic(CZekSprite* s) { return RunPopup(s, "GAME_HOUSES_ICONS_REJECTOFFER", [](int) {}); }

uint32_t PlotCompoundAniLogic(CZekSprite* s) { return RunPopup(s, "GAME_HOUSES_ICONS_COMPOUND", [](int) {}); }

uint32_t PlotHardhatDriveLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  CPlot* plot = PlotOf(s);
  // The job it drives to is gone (finished, cancelled, the map cleared): nothing to arrive at.
  if (plot == nullptr || plot->Job.Kind != l->Param[kParamSeen]) {
    End(s);
    return 1;
  }
  const CHouseJob& job = plot->Job;
  // Departures are staggered through Time[kTimeStart]; until then the truck stays hidden.
  if (l->m_state == 0 && !Reached(l->Time[kTimeStart])) return Hide(s), 1;
  if (l->m_state == 0) {
    SetClip(s);
    s->m_flags |= kSpriteNoCollide;
    int frame = job.SpeedFlag ? 2 : 1;
    if (job.Kind == kJobWaterCrew) frame = 3;
    if (job.Kind == kJobUtilityCrew) frame = 4;
    if (job.Kind == kJobMedics) frame = 5;
    if (s->SetImageSet("GAME_HOUSES_ICONS_DRIVE", frame) != nullptr) ShowAlpha(s, 0); else Hide(s);
    s->m_x = 191;
    s->m_y = 616;
    // The position is kept in 1/1000 pixel so small per-frame moves are not lost to rounding.
    l->Param[kParamFixX] = 191 * 1000;
    l->Param[kParamFixY] = 616 * 1000;
    l->Param[kParamPathIndex] = 0;
    const bool station = g_CityMap.PlayerHasWorkingModel(kModelServiceStation);
    // Rounded to 1/1000 pixel per ms: 0.35 gives 350.5, stored as 350.
    l->Param[kParamSpeed] = static_cast<int32_t>(GetTruckSpeed(job.SpeedFlag, station) * 1000 + 0.5);
    l->Time[kTimeFrom] = Now();
    l->Time[kTimeTrail] = Now();
    l->m_state = kPhaseRunA;
  }
  // A plot without path points (only from a damaged save) is driven to straight at its anchor.
  const int points = plot->PathCount > 0 ? plot->PathCount : 1;
  // Elapsed ms times speed gives the distance for this frame in 1/1000 pixel: 16 ms at 400 is
  // 6400, 6.4 pixels.
  int64_t budget = static_cast<int64_t>(ClockSince(Now(), l->Time[kTimeFrom])) * l->Param[kParamSpeed];
  l->Time[kTimeFrom] = Now();
  // One frame may pass several path points; whatever budget is left after reaching one carries on
  // to the next.
  while (budget > 0 && l->Param[kParamPathIndex] < points) {
    // A plot without path points uses a single target 40 pixels below its anchor.
    const CPathPoint target = plot->PathCount > 0 ? plot->Path[l->Param[kParamPathIndex]] : CPathPoint{plot->XMap, plot->YMap + 40};
    const int64_t dx = static_cast<int64_t>(target.x) * 1000 - l->Param[kParamFixX];
    const int64_t dy = static_cast<int64_t>(target.y) * 1000 - l->Param[kParamFixY];
    const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (dist <= static_cast<double>(budget)) {
      budget -= static_cast<int64_t>(dist);
      l->Param[kParamFixX] = target.x * 1000;
      l->Param[kParamFixY] = target.y * 1000;
      ++l->Param[kParamPathIndex];
      // With the speed flag the truck speeds up after each of the first five points.
      if (job.SpeedFlag && l->Param[kParamPathIndex] <= 5)
        l->Param[kParamSpeed] += static_cast<int32_t>(GetTruckSpeedIncrement(points) * 1000 + 0.5);
    } else {
      // Moves along the line by the fraction budget / dist; dist is above budget here, so it is
      // never 0.
      l->Param[kParamFixX] += static_cast<int32_t>(dx * budget / dist);
      l->Param[kParamFixY] += static_cast<int32_t>(dy * budget / dist);
      budget = 0;
    }
  }
  s->m_x = l->Param[kParamFixX] / 1000;
  s->m_y = l->Param[kParamFixY] / 1000;
  // A fading copy of itself every 20 ms.
  while (Reached(ClockAdd(l->Time[kTimeTrail], 20))) {
    l->Time[kTimeTrail] = ClockAdd(l->Time[kTimeTrail], 20);
    if (s->m_pImageSet == nullptr || IsHidden(s)) continue;
    if (CZekSprite* trail = CreatePlotSprite(kTrailSpriteId, plot->Index, s->m_x, s->m_y, s->m_z, "AlphaTrailLogic")) {
      trail->SetImageSetPtr(s->m_pImageSet, s->m_frameIndex);
      trail->m_clip = s->m_clip;
      trail->m_pLogic->Time[0] = Now();
      // Gives the copy its time span, from now to 125 ms on.
      trail->m_pLogic->Time[1] = After(125);
    }
  }
  if (l->Param[kParamPathIndex] >= points) {
    // One truck per worker: one left over from a job before stops the count at the crew there can be.
    if (plot->Job.TrucksArrived < CPlayer::kMaxWorkers) ++plot->Job.TrucksArrived;
    PlaySoundJobWorkerArrive();
    // Only the leader (kParamExtra non-zero) starts the job; the others just add to the arrival
    // count.
    if (l->Param[kParamExtra] != 0) plot->OnWorkersArrived();
    End(s);
  }
  return 1;
}

uint32_t PlotFireworkLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    BeginEffect(s);
    l->m_state = kPhaseWait;
  }
  if (l->m_state == kPhaseWait) {
    if (!Reached(l->Time[kTimeStart])) return 1;
    static const char* const kColours[] = {"RED", "PURPLE", "YELLOW"};
    // The random colour picks both the set name and the matching explosion sound; a set or
    // animation that fails ends the sprite.
    const int colour = RandomRange(1, 3);
    char name[64];
    std::snprintf(name, sizeof(name), "GAME_PARTICLES_FIREWORKS_%s", kColours[colour - 1]);
    if (s->SetImageSet(name, 1) == nullptr || !s->SetAnimation("GAME_FORWARD100", false)) {
      End(s);
      return 1;
    }
    ShowAlpha(s, 0);
    PlaySoundFireworkExplode(colour);
    l->m_state = kPhaseRunA;
    return 1;
  }
  // The sprite ends on the frame RunAnimation reports its run complete.
  if (RunAnimation(s)) End(s);
  return 1;
}

uint32_t PlotStarLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0 && !Reached(l->Time[kTimeStart])) return Hide(s), 1;
  if (l->m_state == 0) {
    BeginEffect(s);
    // The flower shares the flight with its own picture (set by its creator) and no frame run.
    const bool flower = s->m_pImageSet != nullptr;
    if (!flower) {
      char name[64];
      std::snprintf(name, sizeof(name), "GAME_PARTICLES_STARS_STAR0%i", RandomRange(1, 2));
      if (s->SetImageSet(name, 1) == nullptr) {
        End(s);
        return 1;
      }
    }
    l->Param[kParamExtra] = flower ? 1 : 0;
    l->Param[kParamFrom] = s->m_x;
    l->Param[kParamTo] = s->m_x + RandomRange(-25, 25);
    l->Param[kParamBaseY] = s->m_y;
    // kParamSeen is reused as the target y: 35 to 85 pixels up, drifting up to 25 pixels sideways,
    // over 600 ms while fading out.
    l->Param[kParamSeen] = s->m_y - RandomRange(35, 85);
    l->Time[kTimeFrom] = Now();
    l->Time[kTimeTo] = After(600);
    l->m_state = kPhaseRunA;
  }
  const int32_t t0 = l->Time[kTimeFrom], t1 = l->Time[kTimeTo];
  s->m_x = Interp(t0, t1, l->Param[kParamFrom], l->Param[kParamTo]);
  s->m_y = Interp(t0, t1, l->Param[kParamBaseY], l->Param[kParamSeen]);
  if (l->Param[kParamExtra] == 0 && s->m_pImageSet != nullptr)
    s->SetFrame(Interp(t0, t1, s->m_pImageSet->GetLowest(), s->m_pImageSet->GetHighest()));
  ShowAlpha(s, Interp(t0, t1, 0, 255));
  if (Reached(t1)) End(s);
  return 1;
}

// Flowers fly the star's path.
uint32_t PlotFlowerLogic(CZekSprite* s) { return PlotStarLogic(s); }

uint32_t PlotGlowLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunGlow(s, plot != nullptr ? g_HouseImageMgr.GetModelImageSet(plot->Property.Model, kHouseImageUpgrade) : nullptr,
                 -1);
}

uint32_t PlotPaintGlowLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  // The paint glow shows the frame its creator stored in kParamExtra; the other two glows start at
  // the set's lowest frame.
  return RunGlow(s, plot != nullptr ? g_HouseImageMgr.GetModelImageSet(plot->Property.Model, kHouseImagePaintGlow) : nullptr,
                 s->m_pLogic->Param[kParamExtra]);
}

uint32_t PlotLandscapeGlowLogic(CZekSprite* s) {
  const CPlot* plot = PlotOf(s);
  return RunGlow(s, plot != nullptr ? g_HouseImageMgr.GetModelImageSet(plot->Property.Model, kHouseImageLandscapeGlow) : nullptr,
                 -1);
}
