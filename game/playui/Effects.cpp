// Exploding image pieces, the firework ball, the game-over sign and the spotlight.
#include "game/playui/Effects.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/ZekCurve.h"
#include "engine/core/ZekJumpMotion.h"
#include "engine/core/ZekPointPath.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GenericLogics.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/play/PlayStateFlags.h"
#include "platform/Win32Window.h"

namespace {

// Logic states these effects use; 0 is the engine's fresh state, which each logic turns into one
// of these on its first run.
enum : uint32_t {
  kStateRunning = 1,
  kStateWaiting = 2,
  kStateDone = 3,
  kStateSlidingIn = 4,
  kStateShown = 5,
};

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }

// The main scene wins when it exists; only without one does the sprite's own scene serve.
CZekScene* SceneOf(CZekSprite* s) { return g_pMainScene != nullptr ? g_pMainScene : s->m_pScene; }

CZekSpriteList* ListOf(CZekSprite* s) {
  CZekScene* scene = SceneOf(s);
  return scene != nullptr ? scene->m_pSpriteList : nullptr;
}

// Clamps to 0..255 (300 becomes 255, -4 becomes 0), and makes the sprite visible and alpha-drawn
// even if it was hidden before.
void SetAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

void PostMainCommand(WPARAM command, LPARAM parameter) {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

// Inclusive on both ends: with a limit of 4096, both -4096 and 4096 pass.
bool InRange(int32_t v, int32_t limit) { return v >= -limit && v <= limit; }

// A range may be a single value (lo == hi), but both ends must lie within kMaxExplodeDistance.
bool RangeOk(int32_t lo, int32_t hi) {
  return lo <= hi && InRange(lo, kMaxExplodeDistance) && InRange(hi, kMaxExplodeDistance);
}

// The two paths of one piece, hung on its logic object: freed at the piece's end and at the removal
// notice, and with the logic object itself when a screen deletes its sprites without notice.
struct PiecePaths : CZekLogicExtension {
  CZekLinearMotion x;
  CZekMotionList y;
};

// Nulls the extension after deleting it, so the piece's end and a later removal notice can both
// call this without a second delete.
void FreePaths(CZekLogic* l) {
  delete l->m_pExtension;
  l->m_pExtension = nullptr;
}

// --- Firework balls ---------------------------------------------------------------------------------

const char* const kBallSets[4] = {"GAME_PARTICLES_FIREWORKBALLS_BALL1", "GAME_PARTICLES_FIREWORKBALLS_BALL2",
                                  "GAME_PARTICLES_FIREWORKBALLS_BALL3", "GAME_PARTICLES_FIREWORKBALLS_BALL4"};
constexpr int kBallPieces = 16;
constexpr int32_t kBallSize = 64;
// The 64 x 64 ball breaks into a 4 x 4 grid of 16-pixel pieces, frame i at the offsets i - 1.
constexpr int32_t kBallPieceX[kBallPieces] = {0, 16, 32, 48, 0, 16, 32, 48, 0, 16, 32, 48, 0, 16, 32, 48};
constexpr int32_t kBallPieceY[kBallPieces] = {0, 0, 0, 0, 16, 16, 16, 16, 32, 32, 32, 32, 48, 48, 48, 48};

// Counts balls that have run their first frame and have not yet burst or been removed; each ball's
// Param[1] guards its single decrement.
int s_nFireworksBalls = 0;

// Param[0] the colour, Param[1] 1 while the ball is counted, Param[2] its last y.
void UncountBall(CZekLogic* l) {
  // A ball that bursts and then gets its removal notice comes here twice; the flag lets only the
  // first call decrement.
  if (l->Param[1] == 0) return;
  l->Param[1] = 0;
  if (s_nFireworksBalls > 0) --s_nFireworksBalls;
}

void BurstBall(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const char* name = s->m_pImageSet != nullptr ? s->m_pImageSet->GetName() : nullptr;
  // Only a ball with an image set name and a colour in 1..4 breaks into pieces; any other ball is
  // simply removed.
  if (name != nullptr && name[0] != '\0' && l->Param[0] >= 1 && l->Param[0] <= 4) {
    char pieces[160];
    // The pieces come from a sibling set, e.g. "GAME_PARTICLES_FIREWORKBALLS_BALL2_BREAKUP01" for
    // colour 2.
    std::snprintf(pieces, sizeof(pieces), "%s_BREAKUP01", name);
    // Without a frame image the ball is taken as 64 x 64, matching the 4 x 4 grid of 16-pixel
    // offsets.
    const int32_t w = s->m_pFrameImage != nullptr ? s->m_pFrameImage->GetTargetWidth() : kBallSize;
    const int32_t h = s->m_pFrameImage != nullptr ? s->m_pFrameImage->GetTargetHeight() : kBallSize;
    // Pieces rise 50..100, fall 75..150 and spread 25..100 pixels, over 750 ms with no delay, and
    // fade during the last 600 ms.
    ExplodeImage(pieces, kBallPieceX, kBallPieceY, kBallPieces, s->m_x, s->m_y, s->m_z, w, h, 50, 100, 75, 150, 25,
                 100, 750, 0, 600, kFireworkPieceSpriteId, 0, 0);
  }
  UncountBall(l);
  s->m_flags |= kSpriteRemove;
  l->m_state = kStateDone;
}

// --- Game-over sign ---------------------------------------------------------------------------------

constexpr int32_t kSignX = 650;
constexpr int32_t kSignHiddenY = 1368;
constexpr int32_t kSignShownY = 447;
constexpr int32_t kPulseBelow = 190;
constexpr int32_t kSlideMs = 750;
constexpr int32_t kFadeOutMs = 300;
constexpr WPARAM kCmdPlaySubState = 42021;
constexpr LPARAM kSubScoreEntry = 14;

// Param[0] the ending a caller chose (0 none), Param[1] 1 once the score entry was asked for, Param[2]
// the y the ending starts from; Time[0]..Time[1] the slide in, Time[2]..Time[3] the ending.
void AskScoreEntry(CZekLogic* l) {
  // The score entry command is posted at most once per sign, whichever of the closing input or an
  // ending asks first.
  if (l->Param[1] != 0) return;
  l->Param[1] = 1;
  PostMainCommand(kCmdPlaySubState, kSubScoreEntry);
}

void BeginSignEnding(CZekSprite* s, uint32_t ending) {
  CZekLogic* l = s->m_pLogic;
  // Only the first ending is taken; a second one sent while the first runs is ignored.
  if (l->Param[0] != 0) return;
  const int32_t now = Now();
  l->Param[0] = static_cast<int32_t>(ending);
  // The ending starts from wherever the sign is now, so a slide out begun mid-slide-in goes on
  // from that y.
  l->Param[2] = s->m_y;
  l->Time[2] = now;
  // Slide outs take 750 ms, fade outs 300 ms.
  l->Time[3] = ClockAdd(now, ending == kGameOverSlideOut ? kSlideMs : kFadeOutMs);
  RemoveSpritesById(kGameOverPulseSpriteId, false);
  if (ending == kGameOverSlideOut)
    PlaySoundGameOverSlideOut();
  else
    PlaySoundGameOverFadeOut();
}

void RunSignEnding(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  // A slide out moves the sign down from its starting y to the hidden row; any other ending
  // changes only its alpha across the same window.
  if (l->Param[0] == static_cast<int32_t>(kGameOverSlideOut))
    s->m_y = ClockInterpolate(l->Time[2], l->Time[3], l->Param[2], kSignHiddenY, now);
  else
    SetAlpha(s, ClockInterpolate(l->Time[2], l->Time[3], 0, 255, now));
  if (ClockReached(now, l->Time[3])) {
    AskScoreEntry(l);
    s->m_flags |= kSpriteRemove;
    l->m_state = kStateDone;
  }
}

// Either the play screen's left button flag or the space key currently held down (the high bit of
// GetAsyncKeyState) counts as a request to close.
bool ClosingInput() { return g_bPlayInputLButton != 0 || (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0; }

// --- Spotlight --------------------------------------------------------------------------------------

bool OnScoresScreen() {
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  return state != nullptr && state->GetId() == kStateScores;
}

// One run lasts 333 ms: the alpha is interpolated over that window while the GAME_CYCLE100
// animation plays from its first frame.
void StartSpotlightRun(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  l->Time[0] = now;
  l->Time[1] = ClockAdd(now, 333);
  s->SetAnimation("GAME_CYCLE100", false);
  s->SetFirstFrame();
  SetAlpha(s, 255);
  l->m_state = kStateRunning;
}

}  // namespace

bool ExplodeImage(const char* name, std::span<const int32_t> xOffsets, std::span<const int32_t> yOffsets, int count,
                  int32_t centreX, int32_t centreY, int32_t depth, int32_t width, int32_t height, int32_t riseMin,
                  int32_t riseMax, int32_t fallMin, int32_t fallMax, int32_t spreadMin, int32_t spreadMax,
                  int32_t durationMs, int32_t delayMs, int32_t fadeMs, int32_t spriteId, int32_t xShift,
                  int32_t yShift) {
  // Validation happens before any allocation, so a false result never leaves sprites or paths
  // behind.
  if (name == nullptr || name[0] == '\0' || count < 1 || count > kMaxExplodePieces) return false;
  if (xOffsets.size() < static_cast<size_t>(count) || yOffsets.size() < static_cast<size_t>(count)) return false;
  if (!RangeOk(riseMin, riseMax) || !RangeOk(fallMin, fallMax) || !RangeOk(spreadMin, spreadMax)) return false;
  if (!InRange(xShift, kMaxExplodeDistance) || !InRange(yShift, kMaxExplodeDistance)) return false;
  if (durationMs < 1 || durationMs > kMaxExplodeDurationMs || delayMs < 0 || delayMs > kMaxExplodeDurationMs ||
      fadeMs < 0)
    return false;
  CZekScene* scene = g_pMainScene;
  CZekSpriteList* list = scene != nullptr ? scene->m_pSpriteList : nullptr;
  CZekImageSet* set = scene != nullptr && scene->m_pImageSetMgr != nullptr ? scene->m_pImageSetMgr->FindSet(name)
                                                                           : nullptr;
  if (list == nullptr || set == nullptr) return false;
  // Both times wrap with the game clock through ClockAdd; e.g. a delay of 200 and a duration of
  // 750 give a start 200 ms and an end 950 ms from now.
  const int32_t start = ClockAdd(Now(), delayMs);
  const int32_t end = ClockAdd(start, durationMs);
  const int32_t left = centreX - width / 2;
  const int32_t top = centreY - height / 2;
  // Frames are numbered from 1 and the tables from 0, so frame i uses entry i - 1.
  for (int i = 1; i <= count; ++i) {
    CZekFrameImage* frame = set->GetFrame(i);
    if (frame == nullptr) continue;
    // The piece starts at its frame's centre: centre 100, width 64 and piece offset 16 with a
    // 16-pixel frame give 68 + 16 + 8 = 92.
    const int32_t x = left + xOffsets[i - 1] + frame->GetTargetWidth() / 2;
    const int32_t y = top + yOffsets[i - 1] + frame->GetTargetHeight() / 2;
    const int32_t direction = RandomRange(0, 1) == 0 ? -1 : 1;
    int32_t targetX = x + direction * RandomRange(spreadMin, spreadMax) + xShift;
    // A zero spread with no shift would leave the piece still, so it is pushed one pixel to the
    // chosen side.
    if (targetX == x) targetX = x + direction;
    int32_t rise = RandomRange(riseMin, riseMax);
    // At least a 5-pixel rise and an end at least 5 pixels below the start keep the arc visible
    // even for ranges at or below zero.
    if (rise < 5) rise = 5;
    int32_t endY = y + RandomRange(fallMin, fallMax) + yShift;
    if (endY < y + 5) endY = y + 5;
    auto* paths = new PiecePaths();
    auto* arc = new CZekArcMotion();
    // The paths run from 0: the piece asks them at the time since its start, which no wrap of the clock
    // breaks.
    if (!paths->x.Init(0, durationMs, x, targetX, true) || !paths->y.Init(10, true) ||
        !arc->Init(0, durationMs, y, y - rise, endY, true, true, false, 1) || !paths->y.AddMotion(arc)) {
      // The arc is deleted here because every failing path leaves it outside paths->y: AddMotion
      // is the last step tried.
      delete arc;
      delete paths;
      continue;
    }
    CZekSprite* piece = list->CreateSprite(spriteId, x, y, depth, "ExplodeImagePiecesLogic", 0);
    if (piece == nullptr) {
      // Only paths is deleted here, as the arc was already added to paths->y.
      delete paths;
      continue;
    }
    // The removal notice makes the logic run in kLogicStateRemoval, where the paths are freed if
    // the sprite is removed before its end.
    piece->m_flags |= kSpriteNoCollide | kSpriteNoticeRemoval;
    piece->SetImageSetPtr(set, i);
    CZekLogic* l = piece->m_pLogic;
    l->m_pExtension = paths;
    l->Time[0] = start;
    l->Time[1] = end;
    // Time[2] holds the fade length in milliseconds, not a clock time.
    l->Time[2] = fadeMs;
  }
  return true;
}

uint32_t ExplodeImagePiecesLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kLogicStateRemoval) {
    FreePaths(l);
    return 1;
  }
  // A freshly created piece starts moving on its first run; any state other than running (e.g.
  // done) does nothing more.
  if (l->m_state == 0) l->m_state = kStateRunning;
  if (l->m_state != kStateRunning) return 1;
  const int32_t now = Now();
  if (auto* paths = static_cast<PiecePaths*>(l->m_pExtension)) {
    const double since = ClockSince(now, l->Time[0]);
    double v = 0;
    if (paths->x.GetValue(since, v)) s->m_x = static_cast<int32_t>(v);
    if (paths->y.GetValue(since, v)) s->m_y = static_cast<int32_t>(v);
  }
  // The fade begins fadeMs before the end: an end at 950 with fadeMs 600 fades from 350 on.
  const int32_t fadeFrom = ClockAdd(l->Time[1], -l->Time[2]);
  // With fadeMs 0 the alpha is never touched and the piece just vanishes at its end.
  if (l->Time[2] > 0 && ClockReached(now, fadeFrom)) SetAlpha(s, ClockInterpolate(fadeFrom, l->Time[1], 0, 255, now));
  if (ClockReached(now, l->Time[1])) {
    FreePaths(l);
    s->m_flags |= kSpriteRemove;
    l->m_state = kStateDone;
  }
  return 1;
}

int GetFireworksBallCount() { return s_nFireworksBalls; }

uint32_t FireworksBallLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // The jump path is taken from Owner on every run, so it can be set after the sprite is created.
  auto* path = static_cast<CZekJumpMotion*>(l->Owner);
  if (l->m_state == kLogicStateRemoval) {
    delete path;
    l->Owner = nullptr;
    UncountBall(l);
    return 1;
  }
  // The first run picks a random colour 1..4, counts the ball and records its starting y for the
  // apex test below.
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide | kSpriteNoticeRemoval;
    l->Param[0] = RandomRange(1, 4);
    s->SetImageSetFirstFrame(kBallSets[l->Param[0] - 1]);
    s->SetAnimation("GAME_CYCLE50", false);
    l->Param[1] = 1;
    ++s_nFireworksBalls;
    l->Param[2] = s->m_y;
    StartMotionClock(l);
    l->m_state = kStateRunning;
  }
  if (l->m_state != kStateRunning) return 1;
  s->m_player.Update(g_zekSpriteFrameDelta);
  if (path == nullptr) return 1;
  const int64_t flown = MotionClock(l);
  int x = s->m_x;
  int y = s->m_y;
  const bool placed = path->GetPositionIAt(static_cast<double>(flown), x, y);
  // The flown time is scaled by 0.001 and reduced by the path's shifted start before being
  // compared with the path's duration, so the ball bursts once its path has run out.
  const bool over = static_cast<double>(flown) * 0.001 - path->GetShiftedStart() > path->GetDuration();
  // A y larger than the last one means the ball has passed the top of its jump and is coming down,
  // so it bursts at the apex.
  if (over || (placed && y > l->Param[2])) {
    BurstBall(s);
    return 1;
  }
  if (placed) {
    s->m_x = x;
    s->m_y = y;
    l->Param[2] = y;
  }
  return 1;
}

uint32_t GameOverSignLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  // A caller's ending arrives as the logic state itself; BeginSignEnding records it in Param[0]
  // and ignores any further ending.
  if (l->m_state == kGameOverSlideOut || l->m_state == kGameOverFadeOut) {
    BeginSignEnding(s, l->m_state);
    return 1;
  }
  // The first run parks the sign below the screen, stops the music and sets the slide in to start
  // 1000 ms later and last 750 ms.
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    s->m_x = kSignX;
    s->m_y = kSignHiddenY;
    StopMusic(0);
    s->SetImageSet("GAME_GAMEOVER", 1);
    s->m_clip = {0, 0, 1023, 726};
    l->Time[0] = ClockAdd(now, 1000);
    l->Time[1] = ClockAdd(l->Time[0], kSlideMs);
    l->m_state = kStateWaiting;
  }
  // Once an ending is recorded it takes over: the slide in and closing input no longer apply, and
  // nothing runs after it is done.
  if (l->Param[0] != 0) {
    if (l->m_state != kStateDone) RunSignEnding(s);
    return 1;
  }
  if (l->m_state == kStateWaiting && ClockReached(now, l->Time[0])) {
    PlaySoundGameOverSlideIn();
    l->m_state = kStateSlidingIn;
  }
  if (l->m_state == kStateSlidingIn) {
    s->m_y = ClockInterpolate(l->Time[0], l->Time[1], kSignHiddenY, kSignShownY, now);
    if (ClockReached(now, l->Time[1])) {
      // The sign is set exactly on its shown row, because the interpolation may stop short of it.
      s->m_y = kSignShownY;
      PlaySoundGameOverSlideInStop();
      CZekSpriteList* list = ListOf(s);
      // The pulsing second frame sits 190 pixels below the sign, one depth above it;
      // BeginSignEnding and the closing input both remove it by id.
      CZekSprite* pulse = list != nullptr ? list->CreateSprite(kGameOverPulseSpriteId, s->m_x, kSignShownY + kPulseBelow,
                                                               s->m_z + 1, "AlphaCycle", 0)
                                          : nullptr;
      if (pulse != nullptr) pulse->SetImageSet("GAME_GAMEOVER", 2);
      l->m_state = kStateShown;
    }
    return 1;
  }
  // Input is read only while the sign is fully shown, so a click during the wait or slide in does
  // not close it.
  if (l->m_state == kStateShown && ClosingInput()) {
    RemoveSpritesById(kGameOverPulseSpriteId, false);
    AskScoreEntry(l);
    l->m_state = kStateDone;
  }
  return 1;
}

uint32_t SpotlightLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* path = static_cast<CZekPointPath*>(l->Owner);
  if (l->m_state == kLogicStateRemoval) {
    delete path;
    l->Owner = nullptr;
    return 1;
  }
  // The score screen clears the clip's left field to kSpriteUnset and uses other y offsets; every
  // other screen clips the spotlight to a band at the top.
  const bool scores = OnScoresScreen();
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide | kSpriteNoticeRemoval;
    s->SetImageSetFirstFrame("GAME_SPOTLIGHT");
    StartMotionClock(l);
    StartSpotlightRun(s);
  }
  if (scores)
    s->m_clip = {kSpriteUnset, 0, 0, 0};
  else
    s->m_clip = {0, 0, 1023, 128};
  // The point path is followed on every run, in waiting as well as running, so the hidden
  // spotlight keeps moving along its loop.
  const int64_t moved = MotionClock(l);
  if (path != nullptr) {
    double x = 0;
    double y = 0;
    if (path->GetPosition(static_cast<double>(moved), x, y)) {
      s->m_x = static_cast<int32_t>(x) + 350;
      s->m_y = static_cast<int32_t>(y) + (scores ? 56 : 68);
    }
  }
  const int32_t now = Now();
  if (l->m_state == kStateWaiting) {
    // A hidden spotlight waits 1000..2500 ms between runs, then starts another.
    if (ClockReached(now, l->Time[2])) StartSpotlightRun(s);
    return 1;
  }
  if (l->m_state != kStateRunning) return 1;
  SetAlpha(s, ClockInterpolate(l->Time[0], l->Time[1], 255, 0, now));
  s->m_player.Update(g_zekSpriteFrameDelta);
  // When the animation reaches the set's highest frame, the spotlight hides and draws a new random
  // wait.
  if (s->m_pImageSet != nullptr && s->m_frameIndex >= s->m_pImageSet->GetHighest()) {
    s->m_drawFlags |= kDrawHidden;
    l->Time[2] = ClockAdd(now, RandomRange(1000, 2500));
    l->m_state = kStateWaiting;
  }
  return 1;
}
