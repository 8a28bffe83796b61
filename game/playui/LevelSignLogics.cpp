/*
 * Drives the falling level sign and its decorations as per-tick sprite logics. Each logic gets one
 * sprite, keeps its progress in that sprite's logic state, Time and Param slots, and always
 * answers 1. SignLogic moves the board through waiting, falling or fading in, settling, showing
 * and fading out; it asks g_LevelSignMgr whether the sign is still showing and calls Finish when
 * it ends. The speaker, blink, buttons and rating stars look up their leader by sprite id every
 * tick, copy its position and look, and flag themselves once it is gone, so removing the board
 * takes the group down in a chain. Confetti, star bursts and balloons run on their own timers.
 */
#include "game/playui/LevelSignLogics.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ZekAccelPath.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/SoundCues.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/LevelSign.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipArrow.h"
#include "platform/Win32Window.h"

namespace {

// The distance the board travels from its hidden height to rest; SignBoardLift never answers more
// than this.
constexpr int32_t kFallHeight = kSignBoardRestY - kSignBoardHiddenY;
// The path's pull and the share of speed kept at each bounce (thousandths of the energy): the board lands
// first after about 1350 ms, bounces twice and rests before the 2500 ms of its fall are up. The first
// bounce lifts it about 18 pixels: the board rests with its top on the screen's edge, and its header band
// starts 27 pixels below that, so the header stays on the screen.
constexpr double kFallPull = -1007000;
constexpr double kFallRestitution = 20;
constexpr int kFallBounces = 2;

constexpr int32_t kBlinkEveryMinMs = 2000, kBlinkEveryMaxMs = 4000;
constexpr int32_t kBlinkMinMs = 85, kBlinkMaxMs = 135;
constexpr int32_t kConfettiTopMin = 50, kConfettiTopMax = 150;
constexpr int32_t kConfettiFloorMin = 818, kConfettiFloorMax = 918;
constexpr int32_t kConfettiFallMinMs = 2000, kConfettiFallMaxMs = 5000;
constexpr int32_t kConfettiStepMinMs = 50, kConfettiStepMaxMs = 80;
constexpr int32_t kConfettiFadeMs = 500;
constexpr int32_t kHintArrowDelayMs = 2000;
constexpr int kHintArrowBelowLevel = 11;
constexpr int32_t kSplashMs = 500;
constexpr int32_t kSplashSpacing = 45;
constexpr int32_t kSplashStepMs = 100;
constexpr int kSplashCount = 3;
constexpr int32_t kBalloonFadeMs = 500;

// The game clock narrowed to 32 bits; every deadline below is kept in this form and tested with
// ClockReached.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t time) { return ClockReached(Now(), time); }

void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
void ShowOpaque(CZekSprite* s) { s->m_drawFlags &= ~(kDrawHidden | kDrawAlpha); }
void ShowAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}
// Only flags the sprite; IsRemoved and FindLive then treat it as gone, and IsRemoved counts a null
// pointer as removed too.
void Remove(CZekSprite* s) { s->m_flags |= kSpriteRemove; }
bool IsRemoved(const CZekSprite* s) { return s == nullptr || (s->m_flags & kSpriteRemove) != 0; }

// Looks up a sprite of the same scene by id; null when there is no scene or list, no such sprite,
// or it is flagged for removal.
CZekSprite* FindLive(CZekSprite* self, int32_t id) {
  CZekSpriteList* list = self->m_pScene != nullptr ? self->m_pScene->m_pSpriteList : nullptr;
  CZekSprite* found = list != nullptr ? list->FindSpriteById(id) : nullptr;
  return IsRemoved(found) ? nullptr : found;
}

// Copies the board's visibility and transparency.
void FollowLook(CZekSprite* s, const CZekSprite* board) {
  // Only the hidden and alpha bits are replaced; the sprite's other draw flags stay.
  s->m_drawFlags = (s->m_drawFlags & ~(kDrawHidden | kDrawAlpha)) | (board->m_drawFlags & (kDrawHidden | kDrawAlpha));
  s->m_alpha = board->m_alpha;
}

const CZekAccelPath& BoardPath() {
  // Built once on first use and shared by every call; its y is read as the board's height above
  // its resting place.
  static const CZekAccelPath path = [] {
    CZekAccelPath p;
    p.Init(0, kSignBoardX, kFallHeight, 0, 0, 0, kFallPull, 0, 1, kFallRestitution, kFallBounces);
    return p;
  }();
  return path;
}

void SplashAt(CZekSprite* self, int32_t x, int32_t y) {
  CZekSpriteList* list = self->m_pScene != nullptr ? self->m_pScene->m_pSpriteList : nullptr;
  CZekSprite* s = list != nullptr ? list->CreateSprite(kSignSplashSpriteId, x, y, kSignSplashDepth,
                                                       "AniAlphaForwardCustomLogic", 0)
                                  : nullptr;
  if (s == nullptr || s->m_pLogic == nullptr) return;
  // Without the splash image set the new sprite is flagged away at once.
  if (s->SetImageSetFirstFrame("GAME_HOUSES_SPLASH") == nullptr) {
    Remove(s);
    return;
  }
  s->SetAnimation("GAME_FORWARD100", false);
  // Time[0] and Time[1] bound the splash's kSplashMs run for its logic.
  s->m_pLogic->Time[0] = Now();
  s->m_pLogic->Time[1] = ClockAdd(Now(), kSplashMs);
}

// A hint arrow whose point touches (x, y), pointing right (6) or left (4); it stays after the mayor stops
// talking, above the sign.
void HintArrowAt(int32_t x, int32_t y, int direction) {
  CreateTipArrow(x, y, direction, true, 0, 0, kRatingArrowDepth);
}

}  // namespace

// The board's height above rest t ms into its fall, clamped to 0..kFallHeight. It is 0 once
// kSignFallMs has passed or the path gives no position. The caller subtracts it from
// kSignBoardRestY, so a lift of kFallHeight puts the board exactly at kSignBoardHiddenY and 0 puts
// it at rest. When segments is given, it receives the path's segment index.
int SignBoardLift(int32_t t, int* segments) {
  const CZekAccelPath& path = BoardPath();
  int x = 0, y = 0;
  if (segments != nullptr) *segments = path.GetSegmentIndex(t);
  if (t >= kSignFallMs || !path.GetPositionI(t, x, y)) return 0;
  return std::clamp(y, 0, kFallHeight);
}

// --- The board ----------------------------------------------------------------------------------------

uint32_t SignLogic(CZekSprite* s) {
  // A gift sign waits hidden and fades in, making its buttons after the wait; every other kind
  // falls, with its buttons made before the lead time. Each removal of the board here comes with a
  // Finish call on the manager.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  CLevelSignMgr& mgr = g_LevelSignMgr;
  CLevelSign* sign = mgr.GetSign();
  const int kind = mgr.GetKind();
  // The talk test drops the gift wait to zero and silences the fall cues; the dock cue still
  // plays.
  const bool talkTest = IsSignTalkTestOpen();
  switch (l->m_state) {
    case 0:
      Hide(s);
      s->m_flags |= kSpriteNoCollide;
      s->m_x = kSignBoardX;
      s->m_y = kSignBoardHiddenY;
      s->SetImageSet(kSignPlateSet, kSignPlateFrame);
      l->m_state = kBoardWaiting;
      [[fallthrough]];
    case kBoardWaiting:
      if (!mgr.IsShowing()) {
        // Closed before it was ever seen: it ends at once.
        mgr.Finish();
        Remove(s);
        break;
      }
      // Time[0] is not set in this logic; the board waits here until it is reached.
      if (!Reached(l->Time[0])) break;
      if (kind == kSignGift) {
        // The gift sign does not fall: it sits at rest, hidden, until its wait is over.
        s->m_y = kSignBoardRestY;
        l->Time[1] = ClockAdd(Now(), talkTest ? 0 : kSignGiftWaitMs);
        l->m_state = kBoardGiftWaiting;
      } else {
        if (sign != nullptr) sign->CreateButtons();
        // During the lead time the board stays hidden at the hidden height; the buttons already
        // exist.
        l->Time[1] = ClockAdd(Now(), kSignFallLeadMs);
        l->Param[0] = 0;  // the fall cues played
        l->Param[1] = 0;  // the dock cue played
        l->m_state = kBoardFalling;
      }
      break;
    case kBoardFalling: {
      if (!Reached(l->Time[1])) {
        Hide(s);
        s->m_y = kSignBoardHiddenY;
        break;
      }
      // Param[0] keeps the fall cues to one play, on the first tick past the lead time.
      if (!l->Param[0]) {
        l->Param[0] = 1;
        if (!talkTest) {
          PlaySoundSignFall();
          if (sign != nullptr) sign->PlayFallSound();
        }
      }
      ShowOpaque(s);
      const int32_t t = ClockSince(Now(), l->Time[1]);
      int segments = 0;
      const int lift = SignBoardLift(t, &segments);
      s->m_y = kSignBoardRestY - lift;
      // The dock cue plays once, as soon as the path's segment index reaches 2 or the fall time is
      // up.
      if (!l->Param[1] && (segments >= 2 || t >= kSignFallMs)) {
        l->Param[1] = 1;
        PlaySoundSignDock();
      }
      // A close requested during the fall or the settling is only acted on in the showing state.
      if (t < kSignFallMs) break;
      s->m_y = kSignBoardRestY;
      // The passed sign's confetti cue and the end sign's ratings cue start as the board comes to
      // rest; leaving the showing state fades both for every kind.
      if (kind == kSignPassed) {
        PlaySoundSignConfettiAppear();
        FadeMusicVolume(25, 3000);
      } else if (kind == kSignEnd) {
        PlaySoundSignRatingsAppear();
      }
      l->Time[2] = ClockAdd(Now(), kSignSettleMs);
      l->m_state = kBoardSettling;
      break;
    }
    // Closing during the gift wait ends the sign at once, as in the waiting state.
    case kBoardGiftWaiting:
      Hide(s);
      if (!mgr.IsShowing()) {
        mgr.Finish();
        Remove(s);
        break;
      }
      if (!Reached(l->Time[1])) break;
      if (sign != nullptr) {
        sign->CreateButtons();
        sign->PlayFallSound();
      }
      // Time[1] to Time[2] is the fade-in; the fall-through draws its first step on this same
      // tick.
      l->Time[1] = Now();
      l->Time[2] = ClockAdd(Now(), kSignGiftFadeInMs);
      l->m_state = kBoardGiftFadingIn;
      [[fallthrough]];
    case kBoardGiftFadingIn:
      // Alpha runs from 255 to 0 here, the opposite way to the fade-out, and the fade ends fully
      // opaque.
      ShowAlpha(s, ClockInterpolate(l->Time[1], l->Time[2], 255, 0, Now()));
      if (!Reached(l->Time[2])) break;
      ShowOpaque(s);
      l->Time[2] = ClockAdd(Now(), kSignSettleMs);
      l->m_state = kBoardSettling;
      break;
    case kBoardSettling:
      if (Reached(l->Time[2])) l->m_state = kBoardShowing;
      break;
    case kBoardShowing:
      ShowOpaque(s);
      // On the goals sign a left click while showing posts the continue command once; Param[2] is
      // never cleared here, so later clicks post nothing.
      if (kind == kSignGoals && mgr.IsShowing() && g_bPlayInputLButton && !l->Param[2]) {
        l->Param[2] = 1;
        PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdSignGoalsContinue, 0);
      }
      if (mgr.IsShowing()) break;
      // Only at the end of this fade are Finish and the removal done, which then takes down the
      // sprites that follow the board.
      l->Time[1] = Now();
      l->Time[2] = ClockAdd(Now(), kSignFadeOutMs);
      FadeOutSoundSignConfetti();
      FadeOutSoundSignRatings();
      l->m_state = kBoardFadingOut;
      [[fallthrough]];
    case kBoardFadingOut:
      ShowAlpha(s, ClockInterpolate(l->Time[1], l->Time[2], 0, 255, Now()));
      if (!Reached(l->Time[2])) break;
      mgr.Finish();
      Remove(s);
      break;
    default:
      break;
  }
  return 1;
}

// --- Speaker and blink --------------------------------------------------------------------------------

uint32_t SignPersonLogic(CZekSprite* s) {
  // The speaker keeps a fixed offset from the board, takes the board's look, and goes when the
  // board does. On its first tick it makes the blink sprite at its own place. The image is chosen
  // every tick: frame 0 of the agent set on the end sign, and otherwise the mayor's set at the
  // mayor's current mood.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  CZekSprite* board = FindLive(s, kSignBoardSpriteId);
  if (board == nullptr) {
    Remove(s);
    return 1;
  }
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    // The board was found, so the scene pointer is set here.
    if (CZekSpriteList* list = s->m_pScene->m_pSpriteList)
      list->CreateSprite(kSignBlinkSpriteId, s->m_x, s->m_y, kSignBlinkDepth, "SignPersonBlinkLogic", 0);
    l->m_state = 1;
  }
  if (g_LevelSignMgr.GetKind() == kSignEnd)
    s->SetImageSet("GAME_PEOPLE_AGENT", 0);
  else
    s->SetImageSet(g_Mayor.GetImageSetName(), g_Mayor.GetMood());
  s->m_x = board->m_x + kSignSpeakerDx;
  s->m_y = board->m_y + kSignSpeakerDy;
  FollowLook(s, board);
  return 1;
}

uint32_t SignPersonBlinkLogic(CZekSprite* s) {
  // The blink waits 2 to 4 s in state 1, shows for 85 to 135 ms in state 2, then repeats. While it
  // shows, it uses the speaker's current frame from the speaker's set name plus _BLINKS, so set X
  // gives X_BLINKS; at other times it is hidden.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  CZekSprite* speaker = FindLive(s, kSignSpeakerSpriteId);
  if (speaker == nullptr) {
    Remove(s);
    return 1;
  }
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->Time[0] = ClockAdd(Now(), RandomRange(kBlinkEveryMinMs, kBlinkEveryMaxMs));
    l->m_state = 1;
  }
  if (l->m_state == 1 && Reached(l->Time[0])) {
    l->Time[1] = ClockAdd(Now(), RandomRange(kBlinkMinMs, kBlinkMaxMs));
    l->m_state = 2;
  } else if (l->m_state == 2 && Reached(l->Time[1])) {
    l->Time[0] = ClockAdd(Now(), RandomRange(kBlinkEveryMinMs, kBlinkEveryMaxMs));
    l->m_state = 1;
  }
  s->m_x = speaker->m_x;
  s->m_y = speaker->m_y;
  if (l->m_state == 2 && speaker->m_pImageSet != nullptr) {
    char name[80];
    // Names longer than 79 characters are cut short by snprintf.
    std::snprintf(name, sizeof(name), "%s_BLINKS", speaker->m_pImageSet->GetName());
    s->SetImageSet(name, speaker->m_frameIndex);
    FollowLook(s, speaker);
  } else {
    Hide(s);
  }
  return 1;
}

// --- Buttons ------------------------------------------------------------------------------------------

uint32_t SignButtonLogic(CZekSprite* s) {
  // Owner holds the GUI button. Each tick the button is re-centred at the board's y plus
  // kSignButtonDy, keeping its own x, and the sprite copies that point.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  auto* button = static_cast<CZekGuiSpriteButton*>(l->Owner);
  if (button == nullptr) {
    Remove(s);
    return 1;
  }
  CZekSprite* board = FindLive(s, kSignBoardSpriteId);
  // With the board gone, the button is handed to the GUI manager. Only when there is no manager or
  // it refuses is the sprite dropped here, with Owner cleared first.
  if (board == nullptr) {
    CZekGuiMgr* gui = GetSignGuiMgr();
    // The manager deletes the button, whose end flags this sprite and lets go of it.
    if (gui == nullptr || !gui->RemoveControl(button)) {
      l->Owner = nullptr;
      Remove(s);
    }
    return 1;
  }
  l->m_state = 1;
  const int32_t y = board->m_y + kSignButtonDy;
  button->MoveCentre(button->m_centreX, y, true);
  s->m_x = button->m_centreX;
  s->m_y = y;
  return 1;
}

// --- Rating stars -------------------------------------------------------------------------------------

uint32_t SignRatingLogic(CZekSprite* s) {
  // The stars keep their resting offset from the board, so they fall and fade with it. A city
  // outside 1..kNumRatedCities reads as unrated and is never saved, though hovering still changes
  // the stars.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->Time[0] = ClockAdd(Now(), kHintArrowDelayMs);
    l->Param[0] = -1;  // the frame last shown
    l->Param[1] = 0;   // hint arrows made
    l->Param[2] = 0;   // Continue splashes made
    l->m_state = 1;
  }
  if (CZekSprite* board = FindLive(s, kSignBoardSpriteId)) {
    s->m_x = kSignRatingX;
    // With the board 30 pixels above rest, the stars sit 30 pixels above kSignRatingY.
    s->m_y = board->m_y + (kSignRatingY - kSignBoardRestY);
    FollowLook(s, board);
  } else {
    Hide(s);
  }
  const int city = g_LevelMgr.GetParams().city;
  const bool canRate = city >= 1 && city <= CUser::kNumRatedCities;
  const int rating = canRate ? g_CurrentUser.GetCityRating(city) : 0;
  int frame = 0;
  // Once rated, the stars show the rating and three splashes are made at the Continue button, 100
  // ms apart: centre x minus 45, centre x, then centre x plus 45.
  if (rating > 0) {
    frame = rating;
    if (l->Param[2] < kSplashCount) {
      // Time[1] follows now until the first splash is made, so that splash is due on the tick the
      // rating is first seen.
      if (l->Param[2] == 0) l->Time[1] = Now();
      CZekGuiMgr* gui = GetSignGuiMgr();
      CZekGuiCtrl* button = gui != nullptr ? gui->FindControl(kCmdSignRatingContinue) : nullptr;
      // A slow tick may make several splashes at once; without the button the count still advances
      // but nothing is drawn.
      while (l->Param[2] < kSplashCount && Reached(ClockAdd(l->Time[1], kSplashStepMs * l->Param[2]))) {
        if (button != nullptr)
          SplashAt(s, button->m_centreX + (l->Param[2] - 1) * kSplashSpacing, button->m_centreY);
        ++l->Param[2];
      }
    }
  } else if (CZekFrameImage* image = s->m_pFrameImage) {
    // The hover strip is the frame image's box less 6 pixels at each side, over its full height,
    // and counts only while the stars are visible.
    const int32_t left = s->m_x - image->m_hotX + 6;
    const int32_t right = s->m_x - image->m_hotX + image->m_width - 1 - 6;
    const int32_t top = s->m_y - image->m_hotY;
    const int32_t bottom = top + image->m_height - 1;
    const int32_t mx = g_nCursorX, my = g_nCursorY;
    if ((s->m_drawFlags & kDrawHidden) == 0 && right > left && mx >= left && mx <= right && my >= top &&
        my <= bottom) {
      // The cursor, nudged by an amount that grows across the strip, is mapped over the strip onto
      // star frames 1 to 4.
      frame = InterpolateInt(left, right, 1, 4, mx + InterpolateInt(left, right, 4, 31, mx));
      // A click saves the hovered frame, clamped to 0..4; from the next tick the rated branch
      // takes over and hovering no longer changes the stars.
      if (g_bPlayInputLButton && canRate) {
        g_CurrentUser.SetCityRating(city, std::clamp(frame, 0, 4));
        PlaySoundStarRated();
        SplashAt(s, mx, my);
      }
    }
    // The two hint arrows come once, 2 s after the stars' first tick, and only for a rateable,
    // unrated city on a level below 11.
    if (canRate && rating == 0 && g_nCurrentLevel < kHintArrowBelowLevel && !l->Param[1] && Reached(l->Time[0])) {
      l->Param[1] = 1;
      HintArrowAt(391, 460, 6);
      HintArrowAt(672, 460, 4);
    }
  }
  // Param[0] starts at -1, so the first frame always counts as a change. The star sound plays only
  // for hover changes onto frames 1 to 4 while unrated.
  if (frame != l->Param[0]) {
    if (frame > 0 && rating == 0) PlaySoundStarRating(frame);
    l->Param[0] = frame;
  }
  s->SetImageSet("GAME_SIGNS_RATINGS_STARS", frame);
  return 1;
}

// --- Confetti, stars, balloons ------------------------------------------------------------------------

uint32_t SignConfettiLogic(CZekSprite* s) {
  // A piece waits hidden for Time[0], which is not set here, and is dropped if confetti goes off
  // first. Each fall runs from 50 to 150 pixels above the top down to a floor of 818 to 918, over
  // 2 to 5 s. The frame steps every 50 to 80 ms, and a new fall starts at the same x while
  // confetti stays on.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  const bool on = g_LevelSignMgr.IsConfettiOn();
  if (l->m_state == 0) {
    Hide(s);
    s->m_flags |= kSpriteNoCollide;
    l->m_state = 1;
  }
  if (l->m_state == 1) {
    if (!on) {
      Remove(s);
      return 1;
    }
    if (!Reached(l->Time[0])) return 1;
    l->m_state = 2;
    // Param[3] is cleared only here, so a fall started during the fade-out skips ShowOpaque.
    l->Param[3] = 0;  // fading out
  }
  const int32_t now = Now();
  if (l->m_state == 2) {
    // A new fall from the top.
    l->Param[0] = -RandomRange(kConfettiTopMin, kConfettiTopMax);
    l->Param[1] = RandomRange(kConfettiFloorMin, kConfettiFloorMax);
    l->Param[2] = RandomRange(kConfettiStepMinMs, kConfettiStepMaxMs);
    l->Time[1] = now;
    l->Time[2] = ClockAdd(now, RandomRange(kConfettiFallMinMs, kConfettiFallMaxMs));
    l->Time[3] = ClockAdd(now, l->Param[2]);
    l->m_state = 3;
    if (l->Param[3] == 0) ShowOpaque(s);
  }
  s->m_y = ClockInterpolate(l->Time[1], l->Time[2], l->Param[0], l->Param[1], now);
  if (Reached(l->Time[3]) && s->m_pImageSet != nullptr) {
    const CZekImageSet* set = s->m_pImageSet;
    const int count = set->GetHighest() - set->GetLowest() + 1;
    // Frames cycle and wrap: with lowest 3 and highest 5, count is 3 and frame 5 steps to 3 + (5 -
    // 3 + 1) % 3 = 3.
    if (count > 1) s->SetFrame(set->GetLowest() + (s->m_frameIndex - set->GetLowest() + 1) % count);
    l->Time[3] = ClockAdd(now, l->Param[2]);
  }
  // Turning confetti off starts a single 500 ms fade; the piece goes when the fade or its current
  // fall ends, whichever comes first.
  if (!on && l->Param[3] == 0) {
    l->Param[3] = 1;
    l->Time[4] = now;
    l->Time[5] = ClockAdd(now, kConfettiFadeMs);
  }
  if (l->Param[3] != 0) {
    ShowAlpha(s, ClockInterpolate(l->Time[4], l->Time[5], 0, 255, now));
    if (Reached(l->Time[5])) {
      Remove(s);
      return 1;
    }
  }
  if (Reached(l->Time[2])) {
    if (on)
      l->m_state = 2;
    else
      Remove(s);
  }
  return 1;
}

uint32_t SignStarBurstLogic(CZekSprite* s) {
  // A star flies from (Param[0], Param[1]) through (Param[2], Param[3]) between Time[0] and
  // Time[1], none of them set here. It stays hidden before Time[0], steps its frames from lowest
  // to highest and fades like the board's fade-out.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->m_state = 1;
  }
  const int32_t now = Now();
  if (!Reached(l->Time[0])) {
    Hide(s);
    return 1;
  }
  // The flight passes through its point and goes on as far again, out of the screen.
  const int32_t endX = 2 * l->Param[2] - l->Param[0];
  const int32_t endY = 2 * l->Param[3] - l->Param[1];
  s->m_x = ClockInterpolate(l->Time[0], l->Time[1], l->Param[0], endX, now);
  s->m_y = ClockInterpolate(l->Time[0], l->Time[1], l->Param[1], endY, now);
  if (const CZekImageSet* set = s->m_pImageSet)
    s->SetFrame(ClockInterpolate(l->Time[0], l->Time[1], set->GetLowest(), set->GetHighest(), now));
  ShowAlpha(s, ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now));
  // It goes at Time[1] or as soon as it leaves a 1024 by 768 area widened by 128 pixels on every
  // side.
  const bool off = s->m_x < -128 || s->m_x > 1024 + 128 || s->m_y < -128 || s->m_y > 768 + 128;
  if (Reached(l->Time[1]) || off) Remove(s);
  return 1;
}

uint32_t SignBalloonLogic(CZekSprite* s) {
  // A balloon rises from 125 to 300 pixels below y 768 to 150 to 250 pixels above y 0, over 2.5 to
  // 5.5 s. Its x moves by a random step of -1 to 1 each tick, and it fades over its last 500 ms
  // before it goes.
  CZekLogic* l = s->m_pLogic;
  if (l == nullptr || l->m_state == kLogicStateRemoval || IsRemoved(s)) return 1;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->Param[0] = 768 + RandomRange(125, 300);
    l->Param[1] = -RandomRange(150, 250);
    l->Time[0] = now;
    l->Time[1] = ClockAdd(now, RandomRange(2500, 5500));
    l->m_state = 1;
  }
  s->m_y = ClockInterpolate(l->Time[0], l->Time[1], l->Param[0], l->Param[1], now);
  s->m_x += RandomRange(-1, 1);
  if (ClockReached(now, ClockAdd(l->Time[1], -kBalloonFadeMs)))
    ShowAlpha(s, ClockInterpolate(ClockAdd(l->Time[1], -kBalloonFadeMs), l->Time[1], 0, 255, now));
  else
    ShowOpaque(s);
  if (Reached(l->Time[1])) Remove(s);
  return 1;
}
