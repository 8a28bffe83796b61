/*
 * Per-frame sprite logics, each a small state machine kept in the sprite's CZekLogic: m_state 0
 * marks the first run, which sets flags and fills Time[] and Param[], and later runs step through
 * the other states. Time[] values are game-clock stamps that are compared and advanced only
 * through ClockReached, ClockAdd, ClockSince and ClockInterpolate. A logic ends its sprite by
 * setting kSpriteRemove, and every public logic returns 1. The helpers in the anonymous namespaces
 * share the hint, alpha-forward and attention-phase state machines between several logics. In
 * these fades, 255 is where a sprite starts after Hide and 0 is where its kDrawAlpha flag is
 * dropped and it is drawn as normal.
 */
#include "game/app/GenericLogics.h"

#include "engine/core/ZekJumpMotion.h"
#include "engine/core/ZekMotion.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/SpriteRoutines.h"
#include "platform/Win32Window.h"

namespace {

// Values stored in CZekLogic::m_state; 0 is left free as the unset first-run state.
enum : uint32_t {
  kStateIdle = 5,
  kStateFadeIn = 10,
  kStateFadeOut = 11,
  kStateShown = 15,
  kStateRemovalNotice = 29,
  kStateWaitStart = 12042,
  kStateFadeInStep = 20001,
  kStateFadeOutStep = 20002,
  kStateVisiblePhase = 20003,
  kStateHiddenPhase = 20004,
  kStateMoving = 90007,
};

constexpr int32_t kPlaying = 2;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
int32_t FrameTime() { return static_cast<int32_t>(g_nFrameTime); }

// Where the motion-driven logics carry the clock on (MotionClock).
constexpr int kMotionClockLast = 12;
constexpr int kMotionClockLaps = 13;

// Maps the current game clock onto the range a..b, giving a at t0 and b at t1. For example, with
// t0 = 1000, t1 = 1400, a = 255 and b = 0, the call gives 255 at 1000 and 0 at 1400.
int Interp(int32_t t0, int32_t t1, int a, int b) { return ClockInterpolate(t0, t1, a, b, Now()); }

// Out-of-range values are clamped, so 300 becomes 255 and -5 becomes 0. Clearing kDrawHidden means
// the first alpha step also shows a sprite that Hide set up.
void SetAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
void Remove(CZekSprite* s) { s->m_flags |= kSpriteRemove; }

// The command is posted, not sent, so the main window handles it after this logic returns, even if
// the sprite was flagged for removal in the same run.
void PostMainCommand(int32_t command, int32_t parameter) {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(command)),
               static_cast<LPARAM>(parameter));
}

// Prefers the global main scene and falls back to the sprite's own scene only when that global is
// null.
CZekScene* MainScene(CZekSprite* s) { return g_pMainScene != nullptr ? g_pMainScene : s->m_pScene; }

// An animation counts as finished only when it has stopped and has no pending wait.
bool PlayerStopped(CZekSprite* s) { return s->m_player.m_stopped != 0 && s->m_player.m_wait == 0; }

// The frame from lowest to highest (or back) over Time[0]..Time[1]; false without an image set.
bool StepFrameOverTime(CZekSprite* s, bool backwards) {
  // With frames 10..19 over Time[0]..Time[1], the forward run shows frame 10 at Time[0] and frame
  // 19 at Time[1]. The backward run swaps those ends.
  CZekImageSet* set = s->m_pImageSet;
  if (set == nullptr) return false;
  CZekLogic* l = s->m_pLogic;
  const int lowest = set->GetLowest();
  const int highest = set->GetHighest();
  s->SetFrame(backwards ? Interp(l->Time[0], l->Time[1], highest, lowest)
                        : Interp(l->Time[0], l->Time[1], lowest, highest));
  return true;
}

// The hint signs that fade in, wait for a closing rule and fade out.
enum class HintClose { Any, Static, Party };

// lifetime is measured from the first run to a forced close, and fadeIn and fadeOut are the fade
// lengths, all in milliseconds.
struct HintStyle {
  int32_t lifetime;
  int32_t fadeIn;
  int32_t fadeOut;
  HintClose close;
  // A nonzero finalWait goes into m_msWait, and the sprite is removed on the run after that.
  uint32_t finalWait;  // 0: removed at the end of the fade-out
};

bool HintShouldClose(CZekSprite* s, const HintStyle& style) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  // Time[0] is the lifetime end set by RunHint, and reaching it closes every style.
  if (ClockReached(now, l->Time[0])) return true;
  switch (style.close) {
    case HintClose::Any:
      // Time[1] is set 1000 ms after the fade-in ends, so input during the first second on screen
      // does not close an Any hint.
      return g_nPlayStateValue != kPlaying || (ClockSince(now, l->Time[1]) > 0 && AnyPlayInput());
    case HintClose::Static:
      // Closes as soon as the point 32 below the cursor is no longer within 16 by 16 of the
      // sprite.
      return g_nPlayStateValue != kPlaying || !IsPointNearSprite(s, g_nCursorX, g_nCursorY + 32, 16, 16) ||
             g_bPlayInputLButton || g_bPlayInputClick;
    case HintClose::Party:
      // Stays open only while the play state is one of the four listed values.
      return (g_nPlayStateValue != 2 && g_nPlayStateValue != 9 && g_nPlayStateValue != 10 &&
              g_nPlayStateValue != 11) ||
             g_bPlayInputLButton || g_bPlayInputClick;
  }
  return false;
}

void RunHint(CZekSprite* s, const HintStyle& style) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  // The first run falls through into the switch in the same call, so the first alpha step happens
  // at once.
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kStateFadeInStep;
    l->Time[0] = ClockAdd(now, style.lifetime);
    l->Time[2] = now;
    l->Time[3] = ClockAdd(now, style.fadeIn);
    // Keeps the starting position in Param[5] and Param[6].
    l->Param[5] = s->m_x;
    l->Param[6] = s->m_y;
  }
  switch (l->m_state) {
    case kStateFadeInStep:
      SetAlpha(s, Interp(l->Time[2], l->Time[3], 255, 0));
      if (ClockReached(now, l->Time[3])) {
        s->m_drawFlags &= ~(kDrawHidden | kDrawAlpha);
        l->m_state = kStateShown;
        // Starts the one-second grace period that HintShouldClose checks for the Any style.
        l->Time[1] = ClockAdd(now, 1000);
      }
      break;
    case kStateShown:
      if (HintShouldClose(s, style)) {
        // The fade-out reuses Time[2] and Time[3] as its window, and Time[0] keeps the lifetime
        // end.
        l->Time[2] = now;
        l->Time[3] = ClockAdd(now, style.fadeOut);
        l->m_state = kStateFadeOutStep;
      }
      break;
    case kStateFadeOutStep:
      SetAlpha(s, Interp(l->Time[2], l->Time[3], 0, 255));
      if (ClockReached(now, l->Time[3])) {
        if (style.finalWait == 0) {
          Remove(s);
        } else {
          // Removal is left to the next run, in kStateFadeOut.
          l->m_msWait = style.finalWait;
          l->m_state = kStateFadeOut;
        }
      }
      break;
    case kStateFadeOut:
      Remove(s);
      break;
    default:
      break;
  }
}

void RunAniAlphaForward(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // Animates and fades together: alpha goes from 0 to 255 across Time[0]..Time[1]. The sprite is
  // removed when the animation stops or Time[1] is reached, whichever comes first.
  s->m_player.Update(g_zekSpriteFrameDelta);
  if (PlayerStopped(s)) {
    Remove(s);
    return;
  }
  SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
  if (ClockReached(Now(), l->Time[1])) Remove(s);
}

// Hidden and visible phases of accumulated frame time: Time[0] hidden, Time[1] visible, Time[2] the count.
void RunAttentionPhases(CZekSprite* s) {
  // Frame time is added up in Time[2] and reset to 0, not carried over, at each switch. With 16 ms
  // frames and a 750 ms hidden phase, the phase lasts 47 frames (752 ms), and the extra 2 ms is
  // dropped.
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kStateHiddenPhase) {
    Hide(s);
    l->Time[2] += FrameTime();
    if (l->Time[2] >= l->Time[0]) {
      l->Time[2] = 0;
      l->m_state = kStateVisiblePhase;
    }
  } else if (l->m_state == kStateVisiblePhase) {
    s->m_drawFlags &= ~kDrawHidden;
    l->Time[2] += FrameTime();
    if (l->Time[2] >= l->Time[1]) {
      l->Time[2] = 0;
      l->m_state = kStateHiddenPhase;
    }
  }
}

}  // namespace

// Leaves the sprite untouched on every run.
uint32_t DoNothing(CZekSprite*) { return 1; }

uint32_t AniCycle(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    // A preset animation is kept; only a sprite without one gets the default cycle.
    if (s->m_player.m_pAnimation == nullptr) s->SetAnimation("GAME_CYCLE100", false);
    l->m_state = kStateIdle;
  } else if (l->m_state == kStateIdle) {
    // The first run only sets up, so the animation starts advancing on the second run.
    s->m_player.Update(g_zekSpriteFrameDelta);
  }
  return 1;
}

uint32_t AniCycleRemove(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    if (s->m_player.m_pAnimation == nullptr) s->SetAnimation("GAME_CYCLE100", false);
    l->m_state = kStateIdle;
  } else if (l->m_state == kStateIdle) {
    s->m_drawFlags &= ~kDrawHidden;
    s->m_player.Update(g_zekSpriteFrameDelta);
    // Time[0] of 0 means no time limit, so the sprite then lasts until its animation stops.
    if ((l->Time[0] != 0 && ClockReached(Now(), l->Time[0])) || PlayerStopped(s)) Remove(s);
  }
  return 1;
}

uint32_t DoNothingRemove(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kStateIdle;
  } else if (l->m_state == kStateIdle && ClockReached(Now(), l->Time[0])) {
    Remove(s);
  }
  return 1;
}

uint32_t FadeInDoNothing(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    Hide(s);
    // The creator passes Time[0] as the start stamp and Time[1] as a duration, which is turned
    // into an end stamp here. For example, 5000 and 400 become the window 5000..5400.
    l->Time[1] = ClockAdd(l->Time[0], l->Time[1]);
    l->m_state = kStateWaitStart;
  }
  if (l->m_state == kStateWaitStart) {
    const int32_t now = Now();
    // Until Time[0] the sprite stays hidden.
    if (!ClockReached(now, l->Time[0])) return 1;
    if (!ClockReached(now, l->Time[1])) {
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
    } else {
      s->m_drawFlags &= ~(kDrawHidden | kDrawAlpha);
      l->m_state = kStateIdle;
    }
  }
  return 1;
}

// Repeats forever: a fade-out over Time[2] ms, then a fade-in over the same length. m_alpha is
// written directly, so kDrawAlpha, set once on the first run, stays on, and kDrawHidden is not
// touched.
uint32_t AlphaCycle(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  const auto alpha = [&] { return ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now); };
  switch (l->m_state) {
    case 0:
      s->m_flags |= kSpriteNoCollide;
      s->m_drawFlags |= kDrawAlpha;
      l->Time[2] = 750;
      l->Time[0] = now;
      l->Time[1] = ClockAdd(now, 750);
      l->m_state = kStateFadeOutStep;
      break;
    case kStateFadeOutStep:
      s->m_alpha = static_cast<uint8_t>(alpha());
      // ClockSince > 0 requires being strictly past Time[1], so the last frame of each half shows
      // the end value before the direction flips.
      if (ClockSince(now, l->Time[1]) > 0) {
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, l->Time[2]);
        l->m_state = kStateFadeInStep;
      }
      break;
    case kStateFadeInStep:
      s->m_alpha = static_cast<uint8_t>(255 - alpha());
      if (ClockSince(now, l->Time[1]) > 0) {
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, l->Time[2]);
        l->m_state = kStateFadeOutStep;
      }
      break;
    default:
      break;
  }
  return 1;
}

void StartMotionClock(CZekLogic* l) {
  l->Time[kMotionClockLast] = Now();
  l->Time[kMotionClockLaps] = 0;
}

int64_t MotionClock(CZekLogic* l) { return ClockRunOn(Now(), l->Time[kMotionClockLast], l->Time[kMotionClockLaps]); }

uint32_t FlyingObjectLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // The creator must put a CZekJumpMotion in Owner, and a null Owner leaves the sprite idle.
  auto* motion = static_cast<CZekJumpMotion*>(l->Owner);
  if (motion == nullptr) return 1;
  if (l->m_state == kStateRemovalNotice) {
    // The motion is deleted only here, in the removal-notice state, and Owner is cleared so that a
    // later run does nothing.
    delete motion;
    l->Owner = nullptr;
    return 1;
  }
  if (l->m_state == 0) {
    l->Time[3] = 0;
    StartMotionClock(l);
    l->m_state = kStateMoving;
    // Asks for the removal notice, which is the state whose branch above frees the motion.
    s->m_flags |= kSpriteNoticeRemoval;
  }
  if (l->m_state != kStateMoving) return 1;
  const int32_t now = Now();
  const int64_t flown = MotionClock(l);
  // Without an image set only the frame step is left out; the flight still moves, ends and posts.
  if (l->Param[17] == 1 || l->Param[18] == 1) StepFrameOverTime(s, l->Param[18] == 1);
  int x = s->m_x;
  int y = s->m_y;
  // The motion reports its position for the elapsed milliseconds, and x and y are only used if it
  // returns true.
  const bool placed = motion->GetPositionIAt(static_cast<double>(flown), x, y);
  // Compares seconds flown, minus the motion's shifted start, with its duration. With a shifted
  // start of 0.5 and a duration of 2.0, 2500 ms gives 2.0, which still moves, and 2600 ms gives
  // 2.1, which ends the flight.
  if (static_cast<double>(flown) * 0.001 - motion->GetShiftedStart() <= motion->GetDuration()) {
    if (placed) {
      s->m_x = x;
      s->m_y = y;
    }
    // Dropping below the floor row removes the sprite without posting the completion command.
    if (y > kFlyingObjectFloorY) Remove(s);
  } else {
    Remove(s);
    // Param[15] is the command posted on a finished flight, with Param[16] as its parameter.
    if (l->Param[15] > 0) PostMainCommand(l->Param[15], l->Param[16]);
  }
  // Param[19] turns on the trail. Time[3] counts down the frame time, so a trail sprite is placed
  // about every 25 ms. This part still runs on the call that flagged the sprite for removal.
  if (l->Param[19] == 1) {
    if (l->Time[3] > FrameTime()) {
      l->Time[3] -= FrameTime();
    } else {
      l->Time[3] = 25;
      CZekScene* scene = MainScene(s);
      CZekSprite* trail = scene != nullptr && scene->m_pSpriteList != nullptr
                              ? scene->m_pSpriteList->CreateSprite(kTrailSpriteId, s->m_x, s->m_y, s->m_z - 1,
                                                                   "AlphaTrailLogic", 0)
                              : nullptr;
      if (trail != nullptr) {
        // The trail copies the current frame and fades over 300 ms under AlphaTrailLogic's
        // Time[0]..Time[1].
        trail->SetImageSetPtr(s->m_pImageSet, s->m_frameIndex);
        trail->m_pLogic->Time[0] = now;
        trail->m_pLogic->Time[1] = ClockAdd(now, 300);
      }
    }
  }
  return 1;
}

uint32_t DirectFlyingObjectLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) l->m_state = kStateMoving;
  if (l->m_state != kStateMoving) return 1;
  // Moves in a straight line from (Param[1], Param[3]) at Time[0] to (Param[2], Param[4]) at
  // Time[1].
  s->m_x = Interp(l->Time[0], l->Time[1], l->Param[1], l->Param[2]);
  s->m_y = Interp(l->Time[0], l->Time[1], l->Param[3], l->Param[4]);
  // A nonzero Param[28] fades the sprite out along the way.
  if (l->Param[28] != 0) SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
  // Without an image set only the frame step is left out; the flight still ends and posts.
  if (l->Param[27] != 0) StepFrameOverTime(s, false);
  if (ClockReached(Now(), l->Time[1])) {
    // Snaps to the exact end point, so the last position does not depend on how far the clock
    // overshot Time[1].
    s->m_x = l->Param[2];
    s->m_y = l->Param[4];
    Remove(s);
    if (l->Param[15] >= 1) PostMainCommand(l->Param[15], l->Param[16]);
  }
  return 1;
}

uint32_t PopupHintLogic(CZekSprite* s) {
  // 16 s lifetime, 750 ms fade-in, 350 ms fade-out, and removal right at the end of the fade-out.
  RunHint(s, HintStyle{16000, 750, 350, HintClose::Any, 0});
  return 1;
}

uint32_t PopupStaticHintLogic(CZekSprite* s) {
  // 12 s lifetime, 250 ms fades, and a 6000 ms wait before removal.
  RunHint(s, HintStyle{12000, 250, 250, HintClose::Static, 6000});
  return 1;
}

uint32_t PopupPartyHintLogic(CZekSprite* s) {
  // 12 s lifetime, 225 ms fades, and a 500 ms wait before removal.
  RunHint(s, HintStyle{12000, 225, 225, HintClose::Party, 500});
  return 1;
}

namespace {

// The cursor hint's states after its first call.
void CursorHintStep(CZekSprite* s, int32_t now) {
  CZekLogic* l = s->m_pLogic;
  switch (l->m_state) {
    case kStateFadeInStep:
      // The fade-in stops at 48, not 0, so the cursor hint stays partly faint and keeps kDrawAlpha
      // on.
      SetAlpha(s, Interp(l->Time[2], l->Time[3], 255, 48));
      if (ClockReached(now, l->Time[3])) l->m_state = kStateShown;
      break;
    case kStateShown:
      // Closes on any play input, on the 16 s lifetime end in Time[0], or when play leaves the
      // playing state.
      if (AnyPlayInput() || ClockReached(now, l->Time[0]) || g_nPlayStateValue != kPlaying) {
        l->Time[2] = now;
        l->Time[3] = ClockAdd(now, 250);
        l->m_state = kStateFadeOutStep;
      }
      break;
    case kStateFadeOutStep:
      // The fade-out starts from the 48 the fade-in left, and kDrawAlpha is still set, so writing
      // m_alpha directly is enough.
      s->m_alpha = static_cast<uint8_t>(Interp(l->Time[2], l->Time[3], 48, 255));
      if (ClockReached(now, l->Time[3])) Remove(s);
      break;
    default:
      break;
  }
}

}  // namespace

uint32_t PopupCursorHintLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kStateFadeInStep;
    l->Time[0] = ClockAdd(now, 16000);
    l->Time[2] = now;
    l->Time[3] = ClockAdd(now, 750);
    l->Param[5] = s->m_x;
    l->Param[6] = s->m_y;
  } else {
    CursorHintStep(s, now);
  }
  // Follows the cursor on every run, including the first, keeping 32 pixels above it.
  s->m_x = g_nCursorX;
  s->m_y = g_nCursorY - 32;
  return 1;
}


uint32_t AniAlphaForwardLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    // An empty set counts as 4 frames, as no set does (its lowest lies above its highest).
    int frames = 4;
    if (s->m_pImageSet != nullptr && s->m_pImageSet->GetHighest() >= s->m_pImageSet->GetLowest()) {
      frames = s->m_pImageSet->GetHighest() - s->m_pImageSet->GetLowest() + 1;
    }
    l->m_state = kStateShown;
    l->Time[0] = Now();
    // Gives 75 ms per frame of the image set. For example, frames 0..7 give 8 frames and so 600
    // ms.
    l->Time[1] = ClockAdd(Now(), 75 * frames);
  }
  if (l->m_state == kStateShown) RunAniAlphaForward(s);
  return 1;
}

// Unlike AniAlphaForwardLogic, this logic takes its Time[0]..Time[1] window as the creator preset
// it.
uint32_t AniAlphaForwardCustomLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kStateShown;
  }
  if (l->m_state == kStateShown) RunAniAlphaForward(s);
  return 1;
}

uint32_t FadeInOutSignLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kStateFadeInStep;
    // Keeps the length of the preset fade-in window, so the fade-out lasts as long. For example,
    // 1000..1400 stores 400.
    l->Time[2] = ClockSince(l->Time[1], l->Time[0]);
  }
  switch (l->m_state) {
    case kStateFadeInStep:
      if (!ClockReached(now, l->Time[0])) break;
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
      if (ClockReached(now, l->Time[1])) {
        s->m_drawFlags &= ~(kDrawHidden | kDrawAlpha);
        l->m_state = kStateShown;
      }
      break;
    case kStateShown:
      // Only the left button, the right button or a key closes the sign.
      if (g_bPlayInputLButton || g_bPlayInputRButton || g_bPlayInputKey) {
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, l->Time[2]);
        l->m_state = kStateFadeOutStep;
      }
      break;
    case kStateFadeOutStep:
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      if (ClockReached(now, l->Time[1])) Remove(s);
      break;
    default:
      break;
  }
  return 1;
}

uint32_t AttentionFlashLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->Time[2] = 0;
    // Hidden for 750 ms, then visible for 250 ms, repeating.
    l->Time[0] = 750;
    l->Time[1] = 250;
    l->m_state = kStateHiddenPhase;
  }
  RunAttentionPhases(s);
  return 1;
}

uint32_t AttentionContinueFlashLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    // One hidden step, then the visible phase from its start.
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    // Hidden for 250 ms and visible for 1250 ms once the cycle runs.
    l->Time[0] = 250;
    l->Time[1] = 1250;
    l->Time[2] = 0;
    l->m_state = kStateVisiblePhase;
    return 1;
  }
  RunAttentionPhases(s);
  return 1;
}

uint32_t FlashLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state != 0) return 1;
  s->m_flags |= kSpriteNoCollide;
  // After this single setup, the blinking comes only from the draw flags, and later runs return at
  // once.
  s->m_drawFlags = (s->m_drawFlags & ~kDrawHidden) | kDrawBlink | kDrawBlinkHalfHidden;
  l->m_state = kStateIdle;
  return 1;
}

uint32_t TileFadeInLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  switch (l->m_state) {
    case 0:
      s->m_flags |= kSpriteNoCollide;
      Hide(s);
      l->m_state = kStateIdle;
      // Either stamp left at 0 gives a default 750 ms fade starting now.
      if (l->Time[0] == 0 || l->Time[1] == 0) {
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, 750);
      }
      break;
    case kStateIdle:
      if (ClockReached(now, l->Time[0])) l->m_state = kStateShown;
      break;
    case kStateShown:
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
      if (ClockReached(now, l->Time[1])) {
        CZekScene* scene = MainScene(s);
        // When the fade ends, the sprite's frame is stamped into the scene's image sprite list at
        // the same spot, so the tile stays as a static image after the sprite is gone. Without a
        // frame image, the sprite is just removed.
        if (scene != nullptr && scene->m_pImageSpriteList != nullptr && s->m_pFrameImage != nullptr) {
          scene->m_pImageSpriteList->AddImageSprite(s->m_x, s->m_y, s->m_pFrameImage, 0);
        }
        Remove(s);
      }
      break;
    default:
      break;
  }
  return 1;
}

uint32_t GenericZekFuncBaseTXYLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* motion = static_cast<CZekMotion*>(l->Owner);
  if (motion == nullptr) return 1;
  if (l->m_state == kStateRemovalNotice) {
    // Only Param[0] bit 0 passes ownership, and otherwise the creator still owns the motion.
    if ((l->Param[0] & 1) != 0) delete motion;
    l->Owner = nullptr;
    return 1;
  }
  if (l->m_state == 0) {
    StartMotionClock(l);
    l->m_state = kStateMoving;
    s->m_flags |= kSpriteNoticeRemoval;
  }
  if (l->m_state != kStateMoving) return 1;
  const int64_t moved = MotionClock(l);
  // The creator presets Time[0] as the end, so the move ends by clock and not by the motion's own
  // length.
  if (!ClockReached(Now(), l->Time[0])) {
    // The motion works on the sprite's initial position, so an orbit turns a fixed point.
    int x = s->m_initX;
    int y = s->m_initY;
    if (motion->GetPositionIAt(static_cast<double>(moved), x, y)) {
      s->m_x = x;
      s->m_y = y;
    }
  } else {
    Remove(s);
    if (l->Param[15] > 0) PostMainCommand(l->Param[15], l->Param[16]);
  }
  return 1;
}

uint32_t AlphaTrailLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  switch (l->m_state) {
    case 0:
      s->m_flags |= kSpriteNoCollide;
      l->m_state = kStateIdle;
      // Either stamp left at 0 gives a 250 ms fade starting now. FlyingObjectLogic sets both
      // stamps for its trails.
      if (l->Time[0] == 0 || l->Time[1] == 0) {
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, 250);
      }
      break;
    case kStateIdle:
      if (ClockReached(now, l->Time[0])) l->m_state = kStateShown;
      break;
    case kStateShown:
      // The fade starts at Time[0]. Until then, the sprite is drawn as created.
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      if (ClockReached(now, l->Time[1])) Remove(s);
      break;
    default:
      break;
  }
  return 1;
}

uint32_t DemolishCheatLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    Hide(s);
    l->m_state = kStateShown;
    // The sprite stays hidden, and the first demolition comes after a 200 ms wait.
    l->m_msWait = 200;
    return 1;
  }
  if (l->m_state != kStateShown) return 1;
  // Each run demolishes one building and keeps going until the hook reports that none was
  // demolished.
  if (!g_GameHooks.DemolishRandomPlayerBuilding()) {
    Remove(s);
    return 1;
  }
  // Sets a wait of between 300 and 1100 ms before the next demolition.
  l->m_msWait = static_cast<uint32_t>(RandomRange(300, 1100));
  return 1;
}

uint32_t MenuButtonLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* control = static_cast<CZekGuiCtrl*>(l->Owner);
  // Does nothing once the sprite is flagged for removal or when no control is attached.
  if ((s->m_flags & kSpriteRemove) != 0 || control == nullptr) return 1;
  const int32_t now = Now();
  // The states run in a loop: shown, fading out while the worker person shows, hidden, then fading
  // back in when it stops showing.
  if (l->m_state == 0) l->m_state = kStateShown;
  switch (l->m_state) {
    case kStateShown:
      if (g_bWorkerPersonShowing) {
        control->m_flags &= ~kGuiFadeOutRemove;
        // The fade-out starts 250 ms from now and lasts 650 ms, and m_msWait is set to the same
        // 250 ms.
        l->Time[0] = ClockAdd(now, 250);
        l->Time[1] = ClockAdd(l->Time[0], 650);
        l->m_msWait = 250;
        l->m_state = kStateFadeOut;
      }
      break;
    case kStateFadeOut:
      if (!ClockReached(now, l->Time[1])) {
        SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      } else {
        Hide(s);
        l->m_state = kStateIdle;
      }
      break;
    case kStateIdle:
      if (!g_bWorkerPersonShowing) {
        control->m_flags &= ~kGuiFadeIn;
        Hide(s);
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, 650);
        l->m_state = kStateFadeIn;
      }
      break;
    case kStateFadeIn:
      if (!ClockReached(now, l->Time[1])) {
        SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
      } else {
        s->m_drawFlags &= ~kDrawAlpha;
        l->m_state = kStateShown;
      }
      break;
    default:
      break;
  }
  return 1;
}
