/*
 * Drives the title screen's animated sprites: the falling logo, the rising big house, the walking
 * people and the drifting clouds. Each logic takes its sprite, keeps its phase in the logic's
 * state word and its timestamps in Time slots, and returns 1. The logo falls, shakes and rests,
 * adding its frame sprite once; g_bTitleLogoShake, which CTitlePlot::OnLeaderArrived sets for a
 * demolition, makes it shake again. Each person creates a separate face sprite, finds it again by
 * serial, copies its own position and drawing onto it and marks it for removal when the person
 * goes.
 */
#include "game/screens/TitleLogics.h"

#include <algorithm>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/SoundCues.h"
#include "platform/Win32Window.h"

// Set from outside to restart the logo's shake; it is read only while the logo rests and cleared
// when taken up, so a set during the fall or a shake waits for the rest.
bool g_bTitleLogoShake = false;

namespace {

// Logo: states and the slots of its times.
enum : uint32_t { kLogoFalling = 1, kLogoShaking = 2, kLogoResting = 3 };
// Shared by the logo and the house: Start, End and LastJitter serve the moving phase, Rest stamps
// when the resting phase began.
enum : int { kTimeStart = 0, kTimeEnd = 1, kTimeLastJitter = 2, kTimeRest = 3 };
enum : int { kParamFrameAdded = 0, kParamPosted = 0 };

constexpr int32_t kLogoX = 500, kLogoTopY = -110, kLogoRestY = 180;
// A landing shake lasts 600 ms, a shake asked for later by g_bTitleLogoShake 1200 ms; the frame
// sprite comes 500 ms into the rest.
constexpr int32_t kLogoFallMs = 600, kLogoShakeMs = 600, kLogoShakeAgainMs = 1200, kLogoFrameDelayMs = 500;
constexpr int32_t kJitterMs = 15;
constexpr int32_t kLogoFrameX = 750, kLogoFrameY = 280;

constexpr int32_t kHouseX = 532, kHouseStartY = 920, kHouseRestY = 363;
constexpr int32_t kHouseRiseMs = 2500, kHousePostDelayMs = 750;
enum : uint32_t { kHouseRising = 1, kHouseResting = 2, kHouseDone = 3 };

// One step every 20 ms; below x -100 a person reappears at 1124, just past the right edge of the
// 1024-wide screen.
constexpr int32_t kPersonStepMs = 20, kPersonWrapBelow = -100, kPersonWrapTo = 1124, kPersonFadeMs = 500;
constexpr int32_t kMoodQuietMs = 2500;
enum : uint32_t { kPersonWaiting = 1, kPersonWalking = 2 };
enum : int { kTimeShowAt = 0, kTimeLastStep = 1, kTimeMood = 2 };

constexpr int32_t kCloudWrapAbove = 1524, kCloudWrapTo = -500, kCloudWaitPerSpeed = 25;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }

// The last jitter is stamped 15 ms in the past, so the shaking branch, reached in the same call
// after a landing, jitters at once.
void ShakeStart(CZekLogic* l, int32_t ms) {
  l->Time[kTimeStart] = Now();
  l->Time[kTimeEnd] = ClockAdd(Now(), ms);
  l->Time[kTimeLastJitter] = ClockAdd(Now(), -kJitterMs);
  l->m_state = kLogoShaking;
}

// Snaps the logo back onto its exact resting point, undoing the last random jitter offset.
void Rest(CZekSprite* s) {
  s->m_x = kLogoX;
  s->m_y = kLogoRestY;
}

}  // namespace

// The states are tested in sequence rather than as else-branches, so a phase that ends moves on
// within the same call.
uint32_t TitleLogoLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_x = kLogoX;
    s->m_y = kLogoTopY;
    l->Time[kTimeStart] = now;
    l->Time[kTimeEnd] = ClockAdd(now, kLogoFallMs);
    l->m_state = kLogoFalling;
    PlaySoundTitleBuzz();
  }
  if (l->m_state == kLogoFalling) {
    s->m_y = ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], kLogoTopY, kLogoRestY, now);
    if (!ClockReached(now, l->Time[kTimeEnd])) return 1;
    PlaySoundTitleHouseStop();
    ShakeStart(l, kLogoShakeMs);
  }
  if (l->m_state == kLogoShaking) {
    if (ClockReached(now, l->Time[kTimeEnd])) {
      Rest(s);
      l->Time[kTimeRest] = now;
      l->m_state = kLogoResting;
    } else {
      // Jitters at most once every 15 ms, around the rest point within ±2 in x and ±3 in y.
      if (ClockSince(now, l->Time[kTimeLastJitter]) >= kJitterMs) {
        s->m_x = kLogoX + RandomRange(-2, 2);
        s->m_y = kLogoRestY + RandomRange(-3, 3);
        l->Time[kTimeLastJitter] = now;
      }
      return 1;
    }
  }
  if (l->m_state == kLogoResting) {
    if (!l->Param[kParamFrameAdded] && ClockSince(now, l->Time[kTimeRest]) >= kLogoFrameDelayMs) {
      l->Param[kParamFrameAdded] = 1;
      // With no scene or no sprite list the frame is skipped, yet it still counts as added and the
      // bell still plays.
      CZekScene* scene = g_pMainScene ? g_pMainScene : s->m_pScene;
      if (scene && scene->m_pSpriteList) {
        CZekSprite* frame = scene->m_pSpriteList->CreateSprite(kTitleLogoFrameSpriteId, kLogoFrameX, kLogoFrameY,
                                                               s->m_z + 1, "DoNothing", 0);
        if (frame) frame->SetImageSet("TITLE_LOGO", 2);
      }
      PlaySoundTitleBell();
    }
    if (g_bTitleLogoShake) {
      g_bTitleLogoShake = false;
      ShakeStart(l, kLogoShakeAgainMs);
    }
  }
  return 1;
}

// Follows the logo's pattern; kHouseDone keeps the command from being posted more than once.
uint32_t TitleHouseLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_x = kHouseX;
    s->m_y = kHouseStartY;
    l->Time[kTimeStart] = now;
    l->Time[kTimeEnd] = ClockAdd(now, kHouseRiseMs);
    l->Time[kTimeLastJitter] = ClockAdd(now, -kJitterMs);
    l->m_state = kHouseRising;
    PlaySoundTitleHouseStart();
    PlaySoundTitleHouseRise();
  }
  if (l->m_state == kHouseRising) {
    s->m_y = ClockInterpolate(l->Time[kTimeStart], l->Time[kTimeEnd], kHouseStartY, kHouseRestY, now);
    if (!ClockReached(now, l->Time[kTimeEnd])) {
      if (ClockSince(now, l->Time[kTimeLastJitter]) >= kJitterMs) {
        // x only moves left of its anchor, within 526..532, while y keeps following the clock.
        s->m_x = kHouseX + RandomRange(-6, 0);
        l->Time[kTimeLastJitter] = now;
      }
      return 1;
    }
    s->m_x = kHouseX;
    s->m_y = kHouseRestY;
    l->Time[kTimeRest] = now;
    l->m_state = kHouseResting;
    PlaySoundTitleHouseStop();
  }
  if (l->m_state == kHouseResting && ClockSince(now, l->Time[kTimeRest]) >= kHousePostDelayMs) {
    l->m_state = kHouseDone;
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdTitleBigHouseRisen, 0);
  }
  return 1;
}

uint32_t TitlePersonLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  CZekScene* scene = g_pMainScene ? g_pMainScene : s->m_pScene;
  // On removal the face is marked as well, so it does not outlive the person.
  if (l->m_state == kLogicStateRemoval) {
    if (scene && scene->m_pSpriteList)
      if (CZekSprite* face = scene->m_pSpriteList->FindSpriteBySerial(static_cast<uint32_t>(l->Param[kTitlePersonFaceParam])))
        face->m_flags |= kSpriteRemove;
    return 1;
  }
  if (l->m_state == 0) {
    l->Param[kTitlePersonStartXParam] = s->m_x;
    // The starting x doubles as a delay: a person placed at x 300 stays hidden for 300 ms; a
    // negative x shows at once.
    l->Time[kTimeShowAt] = ClockAdd(now, std::max<int32_t>(s->m_x, 0));
    l->Time[kTimeLastStep] = now;
    l->Time[kTimeMood] = now;
    s->m_drawFlags |= kDrawHidden;
    l->m_state = kPersonWaiting;
    if (scene && scene->m_pSpriteList) {
      CZekSprite* face = scene->m_pSpriteList->CreateSprite(kTitlePersonBlinkSpriteId, s->m_x, s->m_y,
                                                            kTitlePersonBlinkDepth, "PersonBlinkLogic", 0);
      if (face) l->Param[kTitlePersonFaceParam] = static_cast<int32_t>(face->m_serial);
    }
  }
  // Walking, one pixel per 20 ms of the clock.
  while (ClockSince(now, l->Time[kTimeLastStep]) >= kPersonStepMs) {
    // Advancing the stamp by exactly 20 ms keeps the remainder: with 65 ms since the last step the
    // loop takes three steps and carries 5 ms.
    l->Time[kTimeLastStep] = ClockAdd(l->Time[kTimeLastStep], kPersonStepMs);
    if (--s->m_x < kPersonWrapBelow) s->m_x = kPersonWrapTo;
  }
  // alpha counts transparency here: 255 fully faded, 0 fully shown; the strongest of the three
  // fades wins.
  int alpha = 0;
  if (!ClockReached(now, l->Time[kTimeShowAt])) {
    s->m_drawFlags |= kDrawHidden;
  } else {
    const int32_t shown = ClockAdd(l->Time[kTimeShowAt], kPersonFadeMs);
    if (!ClockReached(now, shown)) alpha = ClockInterpolate(l->Time[kTimeShowAt], shown, 255, 0, now);
    // Near the left edge x 50 gives 0, x 25 about 128 and x 0 255; x 974..1024 mirrors this on the
    // right.
    if (s->m_x <= 50) alpha = std::max(alpha, InterpolateInt(0, 50, 255, 0, s->m_x));
    if (s->m_x >= 974) alpha = std::max(alpha, InterpolateInt(974, 1024, 0, 255, s->m_x));
    s->m_drawFlags &= ~kDrawHidden;
    s->m_drawFlags |= kDrawAlpha;
    s->m_alpha = static_cast<uint8_t>(alpha);
  }
  // A mood change may pick the mood already held; the stamp restarts either way.
  if (ClockSince(now, l->Time[kTimeMood]) >= kMoodQuietMs && RandomPercent(10)) {
    l->Param[kTitlePersonMoodParam] = RandomPercent(50) ? 2 : 0;
    l->Time[kTimeMood] = now;
  }
  if (scene && scene->m_pSpriteList)
    if (CZekSprite* face = scene->m_pSpriteList->FindSpriteBySerial(static_cast<uint32_t>(l->Param[kTitlePersonFaceParam]))) {
      face->m_x = s->m_x;
      face->m_y = s->m_y;
      // The face copies the whole draw-flag word and alpha, so it hides, shows and fades with the
      // body.
      face->m_drawFlags = s->m_drawFlags;
      face->m_alpha = s->m_alpha;
    }
  return 1;
}

// The logic's wait sets the pace: speed 3 gives a step every 75 ms, and a speed of 0 or less
// counts as 1.
uint32_t TitleCloudLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (++s->m_x > kCloudWrapAbove) s->m_x = kCloudWrapTo;
  l->m_msWait = static_cast<uint32_t>(kCloudWaitPerSpeed * std::max<int32_t>(l->Param[kTitleCloudSpeedParam], 1));
  return 1;
}
