/*
 * Runs the title screen's town sprites, one call per frame per sprite. The sprite's logic Owner is
 * a CTitlePlot, and PlotOf returns null once that plot is no longer used. Each logic keeps its
 * phase in m_state, where 0 means the first call and kLogicStateRemoval means it does nothing, and
 * keeps its timings in Param and Time slots. House logics follow the plot's job, state and appeal:
 * RunProgress shows construction and landscaping, and demolition also spawns an explosion. Effect
 * logics such as popups, glows, fireworks and the hardhat drive play once and End themselves; the
 * shared spritefade helpers do the fading and clock work.
 */
#include "game/screens/TitleHouseLogics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteFade.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/PlotLogics.h"
#include "game/screens/TitleMap.h"

// The star and flower flights are the play map's; they read their start from the same slot.
static_assert(static_cast<int>(kTitleTimeStart) == static_cast<int>(kTimeStart));

namespace {

// Phase values kept in m_state; 0 stays free to mark a logic's first call.
enum : uint32_t {
  kHidden = 1,
  kFadeIn = 2,
  kShown = 3,
  kFadeOut = 4,
  kRun = 5,
  kRunEnd = 6,
  kWait = 7,
};

// Times in milliseconds; kPopupRise is in pixels.
constexpr int32_t kIconPopMs = 300, kIconSettleMs = 125, kIconFadeMs = 250;
constexpr int32_t kMarkerFadeIn = 200, kMarkerFadeOut = 500;
constexpr int32_t kAniFadeIn = 200, kAniFadeOut = 500;
constexpr int32_t kPopupHoldMs = 500, kPopupFadeMs = 450, kPopupRise = 30;
constexpr int32_t kGlowFadeMs = 250, kGlowHoldMs = 1500;
constexpr int32_t kExploMs = 1000;
constexpr int32_t kTrailEveryMs = 20, kTrailLifeMs = 125;
constexpr int kAppealDx = -30, kAppealDy = 55;
constexpr int kBungalowMarginPx = 9;
constexpr int kDemolishLastFrame = 7, kDemolishBorrowedFrame = 4;
constexpr int kParkKind = 4, kRefinery = 21;
// Clips are inclusive rectangles, as the paint clip below builds them: the hardhat and its trails
// keep to y 0..664, and glows also lose x below 35 and y below 635.
constexpr RECT kHardhatClip{0, 0, 1023, 664};
constexpr RECT kGlowClip{35, 0, 1023, 635};

struct StateIconRow {
  int state;
  const char* icon;
  const char* reminder;
};
// States not listed get the NOTHING icon and no reminder; for sale is handled before the table.
constexpr StateIconRow kStateIcons[] = {
    {1, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER"},
    {7, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER"},
    {8, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER"},
    {9, "GAME_HOUSES_ICONS_LUCKET", "GAME_MAILREMINDER"},
    {17, "GAME_HOUSES_ICONS_PURSEHALL", "GAME_MAILREMINDER"},
};

// The fade's phase names stay this file's own; its helpers are shared.
using spritefade::End;
using spritefade::Hide;
using spritefade::Interp;
using spritefade::IsHidden;
using spritefade::Now;
using spritefade::RunAnimation;
using spritefade::Reached;
using spritefade::ShowAlpha;
using spritefade::Sprites;

// The title logics' first four phases are the fade's.
static_assert(uint32_t{kHidden} == spritefade::kFadeHidden && uint32_t{kFadeIn} == spritefade::kFadeIn &&
              uint32_t{kShown} == spritefade::kFadeShown && uint32_t{kFadeOut} == spritefade::kFadeOut);

CTitlePlot* PlotOf(CZekSprite* s) {
  // Expects the sprite to have a logic; a plot that is no longer used counts as none.
  auto* plot = static_cast<CTitlePlot*>(s->m_pLogic->Owner);
  return plot != nullptr && plot->IsUsed() ? plot : nullptr;
}

// First call of a house logic: hidden, waiting for its plot.
bool Begin(CZekSprite* s) {
  // Being removed: callers return at once without touching the sprite.
  if (s->m_pLogic->m_state == kLogicStateRemoval) return false;
  if (s->m_pLogic->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    s->m_pLogic->m_state = kHidden;
    Hide(s);
  }
  return true;
}

void Place(CZekSprite* s, const CTitlePlot& plot, int dx = 0, int dy = 0) {
  // The plot's map point plus an optional offset, as the appeal marker uses.
  s->m_x = plot.XMap + dx;
  s->m_y = plot.YMap + dy;
}

// The marker fade on the title logics' slots; true while the sprite is visible.
bool RunFade(CZekSprite* s, bool on, int32_t inMs, int32_t outMs) {
  // Slots from kTitleParamFrom to kTitleTimeTo hold the fade's values.
  return spritefade::RunFade(s, on, inMs, outMs, {kTitleParamFrom, kTitleParamTo, kTitleTimeFrom, kTitleTimeTo});
}

// 0..95 % of the job mapped onto the frames lo..hi.
int ProgressFrame(const CHouseJob& job, int lo, int hi) {
  if (job.Duration <= 0) return hi;
  // Negative elapsed time counts as 0, and a duration of 0 or less shows the last frame.
  const int64_t per1000 = static_cast<int64_t>(job.Elapsed < 0 ? 0 : job.Elapsed) * 1000 / job.Duration;
  return InterpolateInt(0, 950, lo, hi, static_cast<int>(per1000 > 1000 ? 1000 : per1000));
}

// For example, 300 of 1200 ms gives 25; the result is clamped to 0..100, and a duration of 0 or
// less gives 100.
int JobPercent(const CHouseJob& job) {
  if (job.Duration <= 0) return 100;
  const int64_t percent = static_cast<int64_t>(job.Elapsed < 0 ? 0 : job.Elapsed) * 100 / job.Duration;
  return static_cast<int>(percent > 100 ? 100 : percent);
}

// A job of the right kind must also be running.
bool Started(const CTitlePlot* plot, int kind) { return plot != nullptr && plot->Job.Kind == kind && plot->Job.Running; }

// A set of the plot's own folder whose frame follows the job.
uint32_t RunProgress(CZekSprite* s, int jobKind, uint32_t imageKind, bool ofNewModel) {
  if (!Begin(s)) return 1;
  const CTitlePlot* plot = PlotOf(s);
  CZekImageSet* set = nullptr;
  if (Started(plot, jobKind))
    set = g_TitleMap.GetHouseImage(ofNewModel ? plot->Job.Argument : plot->Property.Model, imageKind);
  // A job not running or a missing image both hide the sprite.
  if (set == nullptr) {
    Hide(s);
    s->m_pLogic->m_state = kHidden;
    return 1;
  }
  Place(s, *plot);
  s->SetImageSetPtr(set, ProgressFrame(plot->Job, set->GetLowest(), set->GetHighest()));
  // The fades count this value up to 255 to disappear, so 0 shows the sprite fully.
  ShowAlpha(s, 0);
  s->m_pLogic->m_state = kShown;
  return 1;
}

// Frames 1 -> 20 over 300 ms and 19 -> 10 over 125 ms, 500 ms held, then a fade while rising 30 pixels.
template <typename OnFrame>
uint32_t RunPopup(CZekSprite* s, const char* set, OnFrame onFrame) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    Hide(s);
    // The rise is measured from the sprite's starting y.
    l->Param[kTitleParamBaseY] = s->m_y;
    l->m_state = kWait;
    if (s->SetImageSet(set, 1) == nullptr) {
      End(s);
      return 1;
    }
    Hide(s);
  }
  // Read from the start slot; nothing here sets it.
  const int32_t t0 = l->Time[kTitleTimeStart];
  if (l->m_state == kWait) {
    if (!Reached(t0)) return 1;
    l->m_state = kRun;
    onFrame(0);
  }
  // Timeline from t0: the pop ends at +300, the settle ends at +425, the hold ends at +925, and
  // the sprite is gone at +1375.
  const int32_t popped = ClockAdd(t0, kIconPopMs);
  const int32_t settled = ClockAdd(popped, kIconSettleMs);
  const int32_t hold = ClockAdd(settled, kPopupHoldMs);
  const int32_t gone = ClockAdd(hold, kPopupFadeMs);
  int frame = 10;
  if (!Reached(popped))
    frame = Interp(t0, popped, 1, 20);
  else if (!Reached(settled))
    frame = Interp(popped, settled, 19, 10);
  // kTitleParamSeen lets the frame-20 callback run once.
  if (frame == 20 && l->Param[kTitleParamSeen] < 1) {
    l->Param[kTitleParamSeen] = 1;
    onFrame(20);
  }
  s->SetFrame(frame);
  // The rise and the fade run together from the end of the hold until gone.
  s->m_y = l->Param[kTitleParamBaseY] - Interp(hold, gone, 0, kPopupRise);
  ShowAlpha(s, Interp(hold, gone, 0, 255));
  if (Reached(gone)) End(s);
  return 1;
}

// Fades in, holds 1500 ms, fades out, then ends.
uint32_t RunGlow(CZekSprite* s, uint32_t imageKind, bool clipped) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    const CTitlePlot* plot = PlotOf(s);
    CZekImageSet* set = plot != nullptr ? g_TitleMap.GetHouseImage(plot->Property.Model, imageKind) : nullptr;
    if (set == nullptr) {
      Hide(s);
      End(s);
      return 1;
    }
    // Uses the colour slot as the frame when such a frame exists, otherwise the set's lowest
    // frame.
    const int colour = l->Param[kTitleParamColour];
    s->SetImageSetPtr(set, colour > 0 && set->GetFrame(colour) != nullptr ? colour : set->GetLowest());
    if (clipped) s->m_clip = kGlowClip;
    l->Time[kTitleTimeFrom] = Now();
    l->m_state = kRun;
  }
  const int32_t t0 = l->Time[kTitleTimeFrom];
  // From t0: fade in over 250 ms, fully shown until +1750, faded out at +2000.
  const int32_t out = ClockAdd(t0, kGlowFadeMs + kGlowHoldMs);
  const int32_t gone = ClockAdd(out, kGlowFadeMs);
  ShowAlpha(s, Reached(out) ? Interp(out, gone, 0, 255) : Interp(t0, ClockAdd(t0, kGlowFadeMs), 255, 0));
  if (Reached(gone)) End(s);
  return 1;
}

}  // namespace

const char* GetTitleStateIcon(int state, bool playerOwned) {
  // The for-sale icon is blue when the player owns the house, red otherwise.
  if (state == kTitleStateForSale)
    return playerOwned ? "GAME_HOUSES_ICONS_FORSALE_BLUE" : "GAME_HOUSES_ICONS_FORSALE_RED";
  for (const StateIconRow& row : kStateIcons) {
    if (row.state == state) return row.icon;
  }
  return "GAME_HOUSES_ICONS_NOTHING";
}

// Null means no reminder; the state logic then skips the reminder animation.
const char* GetTitleStateReminder(int state) {
  for (const StateIconRow& row : kStateIcons) {
    if (row.state == state) return row.reminder;
  }
  return nullptr;
}

// --- House sprites ---------------------------------------------------------------------------------

uint32_t TitleHouseConstructLogic(CZekSprite* s) { return RunProgress(s, kJobConstruct, kHouseImageConstruct, true); }

uint32_t TitleHouseLandscapeLogic(CZekSprite* s) {
  return RunProgress(s, kJobLandscape, kHouseImageLandscape, false);
}

uint32_t TitleHouseDemolishLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  CTitlePlot* plot = PlotOf(s);
  // Going back to kHidden means a later demolition spawns a new explosion.
  if (!Started(plot, kJobDemolish)) {
    Hide(s);
    l->m_state = kHidden;
    return 1;
  }
  const int model = plot->Property.Model;
  if (l->m_state == kHidden) {
    l->m_state = kShown;
    if (CZekSpriteList* list = Sprites()) {
      if (CZekSprite* explo = list->CreateSprite(kTitleExploSpriteId, plot->XMap, plot->YMap, kTitleExploDepth,
                                                 "TitleHouseDemolishExploLogic", 0)) {
        // The explosion shares the plot and runs once at once, so it appears in the same frame.
        explo->m_pLogic->Owner = plot;
        RunSpriteLogic(explo);
      }
    }
  }
  CZekImageSet* set = g_TitleMap.GetHouseImage(model, kHouseImageDemolish);
  if (set == nullptr) {
    Hide(s);
    return 1;
  }
  // Houses and most buildings fall in eight frames, the middle one the bungalow's.
  const bool shortFall = model >= 2 && plot->GetHouseKind() != kParkKind;
  // A short fall stops at frame 7 only when the set has more frames; models 0 and 1 and parks use
  // the whole set.
  const int last = shortFall && set->GetHighest() > kDemolishLastFrame ? kDemolishLastFrame : set->GetHighest();
  const int frame = ProgressFrame(plot->Job, set->GetLowest(), last);
  CZekImageSet* shown = set;
  // At frame 4, short falls other than the refinery borrow the bungalow's frame 4 when it exists.
  if (shortFall && model != kRefinery && frame == kDemolishBorrowedFrame) {
    CZekImageSet* bungalow = g_TitleMap.GetHouseImage(kModelBungalow, kHouseImageDemolish);
    if (bungalow != nullptr && bungalow->GetFrame(kDemolishBorrowedFrame) != nullptr) shown = bungalow;
  }
  Place(s, *plot);
  s->SetImageSetPtr(shown, frame);
  ShowAlpha(s, 0);
  return 1;
}

uint32_t TitleHouseDemolishExploLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kRun;
    l->Time[kTitleTimeFrom] = Now();
    l->Time[kTitleTimeTo] = ClockAdd(Now(), kExploMs);
    // Without its image the explosion stays hidden, but it still plays its sound and ends on time.
    if (s->SetImageSet("GAME_HOUSES_EXPLO", 1) != nullptr) ShowAlpha(s, 0); else Hide(s);
    PlaySoundTitleDemolishExplo();
  }
  if (s->m_pImageSet != nullptr)
    s->SetFrame(Interp(l->Time[kTitleTimeFrom], l->Time[kTitleTimeTo], s->m_pImageSet->GetLowest(),
                       s->m_pImageSet->GetHighest()));
  // Also ends when the plot goes away.
  if (Reached(l->Time[kTitleTimeTo]) || PlotOf(s) == nullptr) End(s);
  return 1;
}

uint32_t TitleHouseStateLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const CTitlePlot* plot = PlotOf(s);
  // -1 stands for no plot and never equals a stored state, so an icon in use fades out.
  const int state = plot != nullptr ? plot->State : -1;
  if (plot != nullptr) Place(s, *plot);
  auto fadeOut = [&]() {
    // Stops the reminder animation before the fade.
    s->m_player.m_stopped = 1;
    l->m_state = kFadeOut;
    l->Time[kTitleTimeFrom] = Now();
    l->Time[kTitleTimeTo] = ClockAdd(Now(), kIconFadeMs);
  };
  switch (l->m_state) {
    case kHidden:
      Hide(s);
      if (plot != nullptr && s->SetImageSet(GetTitleStateIcon(state, plot->Property.Owner == 1), 1) != nullptr) {
        // Remembers which state is shown; a change fades out, returns to kHidden, and the next
        // call pops up the new icon.
        l->Param[kTitleParamSeen] = state;
        l->Time[kTitleTimeFrom] = Now();
        l->Time[kTitleTimeTo] = ClockAdd(Now(), kIconPopMs);
        l->m_state = kRun;
        ShowAlpha(s, 0);
      } else {
        Hide(s);
      }
      break;
    case kRun:  // pops up: 1 -> 20, then 19 -> 12
      if (state != l->Param[kTitleParamSeen]) {
        fadeOut();
        break;
      }
      if (!Reached(l->Time[kTitleTimeTo])) {
        s->SetFrame(Interp(l->Time[kTitleTimeFrom], l->Time[kTitleTimeTo], 1, 20));
      } else if (!Reached(ClockAdd(l->Time[kTitleTimeTo], kIconSettleMs))) {
        s->SetFrame(Interp(l->Time[kTitleTimeTo], ClockAdd(l->Time[kTitleTimeTo], kIconSettleMs), 19, 12));
      } else {
        s->SetFrame(12);
        l->m_state = kShown;
        // The reminder starts once the icon has settled on frame 12.
        if (const char* reminder = GetTitleStateReminder(state)) s->SetAnimation(reminder, false);
      }
      break;
    case kShown:
      if (state != l->Param[kTitleParamSeen])
        fadeOut();
      else if (GetTitleStateReminder(state) != nullptr)
        RunAnimation(s);
      break;
    case kFadeOut:
      // 250 ms fade, then back to hidden to pick up the new state.
      ShowAlpha(s, Interp(l->Time[kTitleTimeFrom], l->Time[kTitleTimeTo], 0, 255));
      if (Reached(l->Time[kTitleTimeTo])) {
        Hide(s);
        l->m_state = kHidden;
      }
      break;
    default:
      // Any other phase, such as kFadeIn, restarts from hidden.
      l->m_state = kHidden;
      break;
  }
  return 1;
}

uint32_t TitleHouseAppealLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CTitlePlot* plot = PlotOf(s);
  if (plot == nullptr) {
    Hide(s);
    s->m_pLogic->m_state = kHidden;
    return 1;
  }
  // Sits 30 pixels left of and 55 below the plot's point.
  Place(s, *plot, kAppealDx, kAppealDy);
  // The town's appeal is never negative: only the positive sign shows.
  const bool on = plot->GetAppeal() > 0 && s->SetImageSet("GAME_HOUSES_ICONS_APPEAL_POS", 1) != nullptr;
  // Fades in over 200 ms and out over 500 ms.
  RunFade(s, on, kMarkerFadeIn, kMarkerFadeOut);
  return 1;
}

uint32_t TitleHousePaintLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CTitlePlot* plot = PlotOf(s);
  CZekImageSet* set = Started(plot, kJobPaint) ? g_TitleMap.GetHouseImage(plot->Property.Model, kHouseImagePaint) : nullptr;
  // The job's Argument picks the frame; hidden when not painting or when the image or frame is
  // missing.
  if (set == nullptr || s->SetImageSetPtr(set, plot->Job.Argument) == nullptr || s->m_pFrameImage == nullptr) {
    Hide(s);
    return 1;
  }
  Place(s, *plot);
  // Revealed from the top as the work goes on; the bungalow's picture keeps a margin at its foot.
  const CZekFrameImage* frame = s->m_pFrameImage;
  const int left = s->m_x - frame->m_hotX;
  const int top = s->m_y - frame->m_hotY;
  const int margin = plot->Property.Model == kModelBungalow ? kBungalowMarginPx : 0;
  // Example: a bungalow 100 pixels tall has 91 revealable rows; at 97 % or more all 91 show, at 50
  // % about 47.
  const int shown = InterpolateInt(0, 97, 0, frame->m_height - margin, JobPercent(plot->Job));
  s->m_clip = RECT{left, top, left + frame->m_width - 1, top + shown - 1};
  // With 0 rows the clip's bottom lies above its top, so the sprite is hidden instead.
  if (shown > 0) ShowAlpha(s, 0); else Hide(s);
  return 1;
}

uint32_t TitleHouseAniLogic(CZekSprite* s) {
  if (!Begin(s)) return 1;
  const CTitlePlot* plot = PlotOf(s);
  // Any construction job hides the animation even when it is not running; only a running
  // demolition does.
  const bool busy = plot == nullptr || plot->Job.Kind == kJobConstruct || Started(plot, kJobDemolish);
  CZekImageSet* set = busy ? nullptr : g_TitleMap.GetHouseImage(plot->Property.Model, kHouseImageAni);
  if (plot != nullptr) Place(s, *plot);
  // The set is replaced only when it changes, so the cycle is not restarted every frame.
  if (set != nullptr && s->m_pImageSet != set) {
    s->SetImageSetPtr(set, set->GetLowest());
    s->SetAnimation("GAME_CYCLE100", false);
  }
  // The animation advances only while the sprite is visible.
  if (RunFade(s, set != nullptr, kAniFadeIn, kAniFadeOut)) RunAnimation(s);
  return 1;
}

// --- Effects -----------------------------------------------------------------------------------------

uint32_t TitlePlotCollectRentAniLogic(CZekSprite* s) {
  if (s->m_pLogic->m_state == 0)
    s->m_pLogic->Param[kTitleParamTo] = RandomPercent(50) ? 1 : 0;
  const char* set = s->m_pLogic->Param[kTitleParamTo] != 0 ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD"
                                                           : "GAME_HOUSES_ICONS_COLLECTRENT";
  return RunPopup(s, set, [](int frame) {
    if (frame == 20) PlaySoundCollectRent1();
  });
}

uint32_t TitlePlotSoldAniLogic(CZekSprite* s) {
  return RunPopup(s, "GAME_HOUSES_ICONS_SOLD", [](int frame) {
    // The sold sound plays at the start, the rent sound at frame 20.
    if (frame == 0) PlaySoundSold();
  });
}

uint32_t TitlePlotHardhatDriveLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  CTitlePlot* plot = PlotOf(s);
  // The job it drives to is gone (the town released): nothing to arrive at.
  if (plot == nullptr || plot->Job.Kind != l->Param[kTitleParamJobKind]) {
    End(s);
    return 1;
  }
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    s->m_clip = kHardhatClip;
    Hide(s);
    // Until the start time, m_state stays 0 and this setup repeats on each call.
    if (!Reached(l->Time[kTitleTimeStart])) return 1;
    if (s->SetImageSet("GAME_HOUSES_ICONS_DRIVE", plot->Job.SpeedFlag ? 2 : 1) != nullptr) ShowAlpha(s, 0);
    // Positions are kept in thousandths of a pixel.
    l->Param[kTitleParamFixX] = s->m_x * 1000;
    l->Param[kTitleParamFixY] = s->m_y * 1000;
    l->Param[kTitleParamPathIndex] = 0;
    // The speed is in thousandths of a pixel per millisecond, rounded; for example, 0.1 gives 100,
    // so 20 ms moves 2 pixels.
    l->Param[kTitleParamSpeed] =
        static_cast<int32_t>((plot->Job.SpeedFlag ? kTitleFastWorkerSpeed : kTitleWorkerSpeed) * 1000 + 0.5);
    l->Time[kTitleTimeFrom] = Now();
    l->Time[kTitleTimeTrail] = Now();
    l->m_state = kRun;
  }
  // Without a path the plot's own point is the only target.
  const int points = plot->PathCount > 0 ? plot->PathCount : 1;
  int64_t budget = static_cast<int64_t>(ClockSince(Now(), l->Time[kTitleTimeFrom])) * l->Param[kTitleParamSpeed];
  l->Time[kTitleTimeFrom] = Now();
  // One call can pass several points; the distance left after reaching a point carries on toward
  // the next.
  while (budget > 0 && l->Param[kTitleParamPathIndex] < points) {
    const CTitlePathPoint target =
        plot->PathCount > 0 ? plot->Path[l->Param[kTitleParamPathIndex]] : CTitlePathPoint{plot->XMap, plot->YMap};
    const int64_t dx = static_cast<int64_t>(target.x) * 1000 - l->Param[kTitleParamFixX];
    const int64_t dy = static_cast<int64_t>(target.y) * 1000 - l->Param[kTitleParamFixY];
    const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (dist <= static_cast<double>(budget)) {
      budget -= static_cast<int64_t>(dist);
      l->Param[kTitleParamFixX] = target.x * 1000;
      l->Param[kTitleParamFixY] = target.y * 1000;
      ++l->Param[kTitleParamPathIndex];
    } else {
      // A move that falls short goes the budget's share of the way along the line to the target.
      l->Param[kTitleParamFixX] += static_cast<int32_t>(static_cast<double>(dx) * budget / dist);
      l->Param[kTitleParamFixY] += static_cast<int32_t>(static_cast<double>(dy) * budget / dist);
      budget = 0;
    }
  }
  s->m_x = l->Param[kTitleParamFixX] / 1000;
  s->m_y = l->Param[kTitleParamFixY] / 1000;
  // A fading copy of itself every 20 ms, kept inside the town's part of the screen.
  while (Reached(ClockAdd(l->Time[kTitleTimeTrail], kTrailEveryMs))) {
    // Catches up every 20 ms step missed since the last call, skipping trails while the sprite is
    // hidden.
    l->Time[kTitleTimeTrail] = ClockAdd(l->Time[kTitleTimeTrail], kTrailEveryMs);
    if (s->m_pImageSet == nullptr || IsHidden(s) || Sprites() == nullptr) continue;
    if (CZekSprite* trail = Sprites()->CreateSprite(kTitleTrailSpriteId, s->m_x, s->m_y, s->m_z, "AlphaTrailLogic", 0)) {
      trail->SetImageSetPtr(s->m_pImageSet, s->m_frameIndex);
      trail->m_clip = kHardhatClip;
      // Each trail lives 125 ms from now.
      trail->m_pLogic->Time[0] = Now();
      trail->m_pLogic->Time[1] = ClockAdd(Now(), kTrailLifeMs);
    }
  }
  if (l->Param[kTitleParamPathIndex] >= points) {
    PlaySoundTitleJobWorkerArrive();
    // Only the leader tells the plot it has arrived; every worker plays the sound and ends.
    if (l->Param[kTitleParamLeader] != 0) plot->OnLeaderArrived();
    End(s);
  }
  return 1;
}

uint32_t TitlePlotFireworkLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    Hide(s);
    l->m_state = kWait;
  }
  if (l->m_state == kWait) {
    // Waits hidden until the start time, then picks a colour at random and starts its animation.
    if (!Reached(l->Time[kTitleTimeStart])) return 1;
    const bool yellow = RandomPercent(50);
    if (s->SetImageSet(yellow ? "GAME_PARTICLES_FIREWORKS_YELLOW" : "GAME_PARTICLES_FIREWORKS_PURPLE", 1) == nullptr ||
        !s->SetAnimation("GAME_FORWARD100", false)) {
      End(s);
      return 1;
    }
    ShowAlpha(s, 0);
    PlaySoundFireworkExplode(yellow ? 3 : 2);
    l->m_state = kRun;
    return 1;
  }
  // Ends when RunAnimation returns true.
  if (RunAnimation(s)) End(s);
  return 1;
}

uint32_t TitlePlotStarLogic(CZekSprite* s) { return PlotStarLogic(s); }

// Upgrade glow unclipped; the paint and landscape glows below are clipped.
uint32_t TitlePlotGlowLogic(CZekSprite* s) { return RunGlow(s, kHouseImageUpgrade, false); }

uint32_t TitlePlotPaintGlowLogic(CZekSprite* s) { return RunGlow(s, kHouseImagePaintGlow, true); }

uint32_t TitlePlotLandscapeGlowLogic(CZekSprite* s) { return RunGlow(s, kHouseImageLandscapeGlow, true); }
