/*
 * Runs the level-end screen as sprite logics. Each function is called with its sprite, advances a
 * state kept in the sprite's logic (m_state, Param, Time, m_msWait) and returns 1. The sign slides
 * up, makes the rating row and the gold stars, waits for a click or the space bar, slides back
 * down or fades, then posts the seen command and marks itself for removal. The rating row writes
 * g_nLevelEndRating, which the sign reads to pick its dismiss cue. The gold stars end once the
 * stop flag is set or the play state leaves the level end.
 */
#include "game/play/LevelEndSign.h"

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "platform/Win32Window.h"

int32_t g_nLevelEndRating = 0;
bool g_bStopLevelStars = false;

namespace {

constexpr int32_t kSignX = 650, kSignStartY = 1368, kSignRestY = 447;
constexpr RECT kSignClip{0, 0, 1023, 726};
constexpr int32_t kSlideInLeadMs = 250, kSlideMs = 750, kHintLeadMs = 250, kSettleWaitMs = 500;
constexpr uint32_t kRingWaitMs = 2000;
constexpr int kGoldStars = 60;
constexpr uint32_t kGoldStarsFirstWaitMs = 850;
constexpr int32_t kRatingDepth = 3010;
constexpr int32_t kHintDy = 224;
constexpr uint32_t kDismissWaitMs = 200;
constexpr int32_t kFadeOutMs = 300;
constexpr int32_t kRatingX = 652, kRatingY = 611;
constexpr int32_t kGoldStarDepth = 2800;
constexpr int32_t kBonusX = 650, kBonusY = 447;
constexpr uint32_t kBonusWaitMs = 1250;
constexpr int32_t kZoomMs = 350;
constexpr int32_t kPartyX = 760, kPartyY = 412;
constexpr int32_t kPartyFadeInMs = 200;
constexpr int32_t kPartyMinimumMs = 1250;

// Stored times are this 32-bit clock value. Every test, sum and interpolation goes through
// ClockReached, ClockAdd and ClockInterpolate rather than plain arithmetic.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t time) { return ClockReached(Now(), time); }
int32_t Interp(int32_t t0, int32_t t1, int32_t a, int32_t b) { return ClockInterpolate(t0, t1, a, b, Now()); }
void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
void Show(CZekSprite* s) { s->m_drawFlags &= ~kDrawHidden; }
void SetAlpha(CZekSprite* s, int32_t alpha) {
  // The value is clamped before narrowing so it cannot wrap the byte. kDrawAlpha is set along with
  // it, and the party sign clears that flag once its fade-in ends.
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags |= kDrawAlpha;
}
void End(CZekSprite* s) { s->m_flags |= kSpriteRemove; }
bool Gone(CZekSprite* s) { return s->m_pLogic == nullptr || s->m_pLogic->m_state == kLogicStateRemoval; }

CZekSprite* Create(CZekSprite* self, int32_t id, int32_t x, int32_t y, int32_t z, const char* logic) {
  // Companions go into the sprite list of the caller's own scene. The result is null when there is
  // no scene or list, and callers look at it only where they set an image.
  CZekSpriteList* list = self->m_pScene != nullptr ? self->m_pScene->m_pSpriteList : nullptr;
  return list != nullptr ? list->CreateSprite(id, x, y, z, logic, 0) : nullptr;
}

void PostSeen() { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdLevelEndSignSeen, 0); }

bool SpaceHeld() { return (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0; }

// Gold stars end in the play state's reset, playing, intro, tutorial setup and score entry.
bool GoldStarsStop() {
  const int sub = g_nPlayStateValue;
  return g_bStopLevelStars || sub == kSubReset || sub == kSubPlaying || sub == kSubIntro || sub == kSubTutorialSetup ||
         sub == kSubScoreEntry;
}

}  // namespace

void StartLevelStars(int count, uint32_t firstWaitMs) {
  // The flag is cleared even when no scene is ready, so stars made later are not ended at once.
  g_bStopLevelStars = false;
  CZekScene* scene = g_pMainScene;
  CZekSpriteList* list = scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) {
    CZekSprite* star = list->CreateSprite(kLevelEndGoldStarSpriteId, 0, 0, kGoldStarDepth, "LevelStarLogic", 0);
    if (star != nullptr && star->m_pLogic != nullptr) star->m_pLogic->m_msWait = firstWaitMs;
  }
}

void StopLevelStars() { g_bStopLevelStars = true; }

uint32_t LevelEndSignLogic(CZekSprite* s) {
  if (Gone(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  switch (l->m_state) {
    case 0:
      g_nLevelEndRating = 0;
      s->m_x = kSignX;
      s->m_y = kSignStartY;
      s->SetImageSet("GAME_ENDLEVEL", 1);
      s->m_clip = kSignClip;
      l->m_state = kLevelEndStateSlideIn;
      // While a ring sprite (the one the bonus sign makes) still exists, a 2000 ms wait is set
      // before the slide-in state runs.
      if (SpriteIdExists(kLevelEndRingSpriteId)) l->m_msWait = kRingWaitMs;
      break;
    case kLevelEndStateSlideIn:
      l->Param[0] = s->m_y;  // where the slide-in starts, and where the slide-out ends
      l->Param[1] = kSignRestY;
      // The slide starts 250 ms from now and lasts 750 ms. At clock 10000, Time[0] is 10250 and
      // Time[1] is 11000, and y goes from Param[0] (1368 from state 0) to 447.
      l->Time[0] = ClockAdd(Now(), kSlideInLeadMs);
      l->Time[1] = ClockAdd(l->Time[0], kSlideMs);
      l->Param[2] = 0;  // the hint is due
      l->Param[3] = 0;  // the slide-in cue played
      StartLevelStars(kGoldStars, kGoldStarsFirstWaitMs);
      l->m_state = kLevelEndStateSlidingIn;
      break;
    case kLevelEndStateSlidingIn:
      // Param[3] lets the cue play only once, though this state runs every frame.
      if (Reached(l->Time[0]) && !l->Param[3]) {
        l->Param[3] = 1;
        PlaySoundBonusSignUp();
      }
      s->m_y = Interp(l->Time[0], l->Time[1], l->Param[0], l->Param[1]);
      if (!Reached(l->Time[1])) break;
      PlaySoundLevelEndSlideInStop();
      // y is set exactly to rest in case the last interpolated frame fell short. The ring then
      // goes, and the rating row is made under the sign.
      s->m_y = kSignRestY;
      RemoveSpritesById(kLevelEndRingSpriteId, true);
      Create(s, kLevelEndRatingSpriteId, 0, 0, kRatingDepth, "LevelEndRatingLogic");
      l->Param[2] = 1;
      l->Time[0] = ClockAdd(Now(), kHintLeadMs);
      l->m_state = kLevelEndStateSettled;
      l->m_msWait = kSettleWaitMs;
      break;
    // Runs once, after the 500 ms wait, and falls into the hint wait in the same call.
    case kLevelEndStateSettled:
      l->m_state = kLevelEndStateWaitHint;
      [[fallthrough]];
    case kLevelEndStateWaitHint:
      // Param[2] makes the hint appear only once: 224 pixels below the sign and one depth above
      // it.
      if (Reached(l->Time[0]) && l->Param[2]) {
        l->Param[2] = 0;
        if (CZekSprite* hint = Create(s, kLevelEndHintSpriteId, s->m_x, s->m_y + kHintDy, s->m_z + 1, "AlphaCycle"))
          hint->SetImageSet("GAME_ENDLEVEL", 2);
      }
      // A click or space is taken at once in this state, even before the hint shows. The dismiss
      // cue gets 1 while a rating is being pointed at, else 0.
      if (g_bPlayInputLButton || SpaceHeld()) {
        PlaySoundLevelEndSignDismiss(g_nLevelEndRating != 0 ? 1 : 0);
        RemoveSpritesById(kLevelEndHintSpriteId, true);
        RemoveSpritesById(kLevelEndOtherSpriteId, true);
        l->m_state = kLevelEndStateDismissed;
        l->m_msWait = kDismissWaitMs;
      }
      break;
    case kLevelEndStateDismissed:
      // Setting the stop flag ends the gold stars on their next run, and the rating row goes
      // before the slide-out.
      g_bStopLevelStars = true;
      RemoveSpritesById(kLevelEndRatingSpriteId, true);
      l->Time[0] = Now();
      l->Time[1] = ClockAdd(Now(), kSlideMs);
      PlaySoundBonusSignDown();
      l->m_state = kLevelEndStateSlidingOut;
      break;
    case kLevelEndStateSlidingOut:
      // Slides from rest back to Param[0], the y the slide-in began from. The seen command is
      // posted only once that point is reached.
      s->m_y = Interp(l->Time[0], l->Time[1], kSignRestY, l->Param[0]);
      if (!Reached(l->Time[1])) break;
      PostSeen();
      End(s);
      break;
    // Fades over 300 ms instead of sliding, then posts and ends as the slide-out does.
    case kLevelEndStateFadeOut:
      RemoveSpritesById(kLevelEndRatingSpriteId, true);
      l->Time[0] = Now();
      l->Time[1] = ClockAdd(Now(), kFadeOutMs);
      PlaySoundLevelEndSignFadeOut();
      l->m_state = kLevelEndStateFadingOut;
      [[fallthrough]];
    case kLevelEndStateFadingOut:
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      if (!Reached(l->Time[1])) break;
      PostSeen();
      End(s);
      break;
    case kLevelEndStateWaitOther:
      // Holds back while a sprite with id 909 exists, but not past Time[0]. A missing sprite or a
      // passed time both start the slide-in.
      if (SpriteIdExists(kLevelEndWaitSpriteId) && !Reached(l->Time[0])) break;
      l->m_state = kLevelEndStateSlideIn;
      break;
    default:
      break;
  }
  return 1;
}

uint32_t LevelEndRatingLogic(CZekSprite* s) {
  if (Gone(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == 0) {
    s->m_x = kRatingX;
    s->m_y = kRatingY;
    CZekFrameImage* image = s->SetImageSet("GAME_RATINGS", 0);
    // The row of stars lies 6 pixels inside the picture on either side.
    const int32_t left = image != nullptr ? s->m_x - image->m_hotX : s->m_x;
    const int32_t right = image != nullptr ? left + image->m_width - 1 : s->m_x;
    l->Param[0] = left + 6;
    l->Param[1] = right - 6;
    l->m_state = kLevelEndStateIdle;
  }
  const CZekFrameImage* image = s->m_pFrameImage;
  bool over = false;
  if (image != nullptr) {
    const int32_t left = s->m_x - image->m_hotX, top = s->m_y - image->m_hotY;
    over = g_nCursorX >= left && g_nCursorX < left + image->m_width && g_nCursorY >= top &&
           g_nCursorY < top + image->m_height;
  }
  if (over) {
    const int32_t left = l->Param[0], right = l->Param[1];
    // The offset grows along the row, so five stars come well before its right end.
    const int32_t offset = InterpolateInt(left, right, 4, 60, g_nCursorX);
    g_nLevelEndRating = InterpolateInt(left, right, 1, 5, g_nCursorX + offset);
  } else {
    g_nLevelEndRating = 0;
  }
  // The frame index is the rating itself, so 0 shows the empty row.
  s->SetImageSet("GAME_RATINGS", g_nLevelEndRating);
  return 1;
}

uint32_t LevelStarLogic(CZekSprite* s) {
  if (Gone(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  // Tested before any state, so a stopped star ends from whatever state it is in.
  if (GoldStarsStop()) {
    End(s);
    return 1;
  }
  switch (l->m_state) {
    case 0: {
      // Each path starts inside 500..624 by 300..468 and ends 64 pixels past one of four edges
      // picked at random. For example, case 2 ends at x 1088 with y anywhere in -64..832. Param[4]
      // is the m_alpha reached at the end.
      l->Param[0] = RandomRange(500, 624);
      l->Param[1] = RandomRange(300, 468);
      switch (RandomRange(1, 4)) {
        case 1:
          l->Param[2] = RandomRange(-64, 1088), l->Param[3] = -64;
          break;
        case 2:
          l->Param[2] = 1088, l->Param[3] = RandomRange(-64, 832);
          break;
        case 3:
          l->Param[2] = RandomRange(-64, 1088), l->Param[3] = 832;
          break;
        default:
          l->Param[2] = -64, l->Param[3] = RandomRange(-64, 832);
          break;
      }
      l->Param[4] = RandomRange(128, 228);
      s->m_x = l->Param[0];
      s->m_y = l->Param[1];
      s->SetImageSet("GAME_ENDLEVEL_STARS_GOLD", 1);
      Hide(s);
      // The flight starts 0..1000 ms from now, in 10 ms steps, and lasts 350..1200 ms.
      l->Time[0] = ClockAdd(Now(), 10 * RandomRange(0, 100));
      l->Time[1] = ClockAdd(l->Time[0], 10 * RandomRange(35, 120));
      l->m_state = kLevelEndStateGoldStart;
      break;
    }
    case kLevelEndStateGoldStart:
      l->m_msWait = 50;
      l->m_state = kLevelEndStateIdle;
      break;
    case kLevelEndStateIdle:
      // The star stays hidden until its start time. After that, x, y, m_alpha and frame (1 to 20)
      // all follow the same clamped timeline.
      if (!Reached(l->Time[0])) {
        Hide(s);
        break;
      }
      Show(s);
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, l->Param[4]));
      s->m_x = Interp(l->Time[0], l->Time[1], l->Param[0], l->Param[2]);
      s->m_y = Interp(l->Time[0], l->Time[1], l->Param[1], l->Param[3]);
      s->SetImageSet("GAME_ENDLEVEL_STARS_GOLD", Interp(l->Time[0], l->Time[1], 1, 20));
      if (Reached(l->Time[1])) l->m_state = kLevelEndStateGoldRest;
      break;
    case kLevelEndStateGoldRest:
      Hide(s);
      // After a random 0..1000 ms rest it returns to state 0 and picks a new path, so a star keeps
      // flying until GoldStarsStop ends it.
      l->m_msWait = static_cast<uint32_t>(10 * RandomRange(0, 100));
      l->m_state = 0;
      break;
    default:
      break;
  }
  return 1;
}

uint32_t LevelEndBonusSignLogic(CZekSprite* s) {
  if (Gone(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  switch (l->m_state) {
    case 0:
      // Hidden for 1250 ms; then the zoom runs through the image set's frames, lowest to highest,
      // over 350 ms.
      Hide(s);
      s->m_x = kBonusX;
      s->m_y = kBonusY;
      l->m_state = kLevelEndStateZoom;
      l->m_msWait = kBonusWaitMs;
      break;
    case kLevelEndStateZoom:
      PlaySoundLevelEndBonusSignZoomIn();
      l->Time[0] = Now();
      l->Time[1] = ClockAdd(Now(), kZoomMs);
      l->Param[0] = s->m_pImageSet != nullptr ? s->m_pImageSet->GetLowest() : s->m_frameIndex;
      l->Param[1] = s->m_pImageSet != nullptr ? s->m_pImageSet->GetHighest() : s->m_frameIndex;
      l->m_state = kLevelEndStateZooming;
      [[fallthrough]];
    case kLevelEndStateZooming:
      Show(s);
      if (s->m_pImageSet != nullptr) s->SetFrame(Interp(l->Time[0], l->Time[1], l->Param[0], l->Param[1]));
      if (!Reached(l->Time[1])) break;
      PlaySoundLevelEndBonusSignAward();
      if (s->m_pImageSet != nullptr) s->SetFrame(l->Param[1]);
      l->m_state = kLevelEndStateRing;
      break;
    case kLevelEndStateRing:
      // The ring sits 3 pixels left and 59 up, one depth above the sign. RingIdle has no case, so
      // the sign then stays as it is.
      if (CZekSprite* ring = Create(s, kLevelEndRingSpriteId, s->m_x - 3, s->m_y - 59, s->m_z + 1, "AniCycle"))
        ring->SetAnimation("GAME_CYCLE100", false);
      l->m_state = kLevelEndStateRingIdle;
      break;
    default:
      break;
  }
  return 1;
}

uint32_t LevelRequestServerDataSign(CZekSprite* s) {
  if (Gone(s)) return 1;
  CZekLogic* l = s->m_pLogic;
  const auto makeLights = [s] {
    // The id test keeps a single lights sprite, though makeLights runs every frame while in
    // WaitHint.
    if (SpriteIdExists(kLevelEndLightsSpriteId)) return;
    if (CZekSprite* lights = Create(s, kLevelEndLightsSpriteId, s->m_x - 1, s->m_y + 37, s->m_z + 1, "AniCycle"))
      lights->SetImageSetFirstFrame("GAME_LAYOUTS_PARTY_SIGNS_LIGHTS");
  };
  switch (l->m_state) {
    case 0:
      s->m_x = kPartyX;
      s->m_y = kPartyY;
      s->SetImageSet("GAME_LAYOUTS_PARTY_SIGNS", 1);
      Hide(s);
      l->Time[2] = Now();  // the sign's start
      l->m_state = kLevelEndStatePartyStart;
      break;
    case kLevelEndStatePartyStart:
      RemoveSpritesById(kLevelEndRatingSpriteId, true);
      l->Time[0] = Now();
      l->Time[1] = ClockAdd(Now(), kPartyFadeInMs);
      PlaySoundLevelEndSignFadeOut();
      l->m_state = kLevelEndStatePartyFadeIn;
      [[fallthrough]];
    case kLevelEndStatePartyFadeIn:
      Show(s);
      // Moves m_alpha from 255 to 0 over 200 ms, the opposite direction to the fade-outs, then
      // turns alpha drawing off and idles.
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
      if (!Reached(l->Time[1])) break;
      makeLights();
      s->m_drawFlags &= ~kDrawAlpha;
      l->m_state = kLevelEndStateIdle;
      break;
    case kLevelEndStateWaitHint:
      makeLights();
      Show(s);
      s->m_drawFlags &= ~kDrawAlpha;
      // However soon the server answers, the sign stays its minimum time.
      if (!Reached(ClockAdd(l->Time[2], kPartyMinimumMs))) break;
      l->m_state = kLevelEndStateFadeOut;
      [[fallthrough]];
    case kLevelEndStateFadeOut:
      // WaitHint and FadeOut are set from outside. For example, a sign started at 10000 and asked
      // to fade at 10400 goes back to WaitHint until 11250, then fades until 11550.
      if (!Reached(ClockAdd(l->Time[2], kPartyMinimumMs))) {
        l->m_state = kLevelEndStateWaitHint;
        break;
      }
      RemoveSpritesById(kLevelEndLightsSpriteId, true);
      l->Time[0] = Now();
      l->Time[1] = ClockAdd(Now(), kFadeOutMs);
      l->m_state = kLevelEndStateFadingOut;
      [[fallthrough]];
    case kLevelEndStateFadingOut:
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      // The lights are removed when the fade starts, and the sign ends itself once the fade's end
      // time is reached.
      if (Reached(l->Time[1])) End(s);
      break;
    default:
      break;
  }
  return 1;
}
