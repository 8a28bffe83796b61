// The effects on a headless main scene: weather, exploding pieces, the firework ball, the game-over sign
// and the spotlight, with the game clock and the random generator set by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ZekJumpMotion.h"
#include "engine/core/ZekOrbitMotion.h"
#include "engine/core/ZekPointPath.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/GameStateMgr.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/Effects.h"
#include "platform/WinRand.h"
#include "platform/Win32Window.h"

namespace {

// The base clock is far from 0 and from either wrap of the 32-bit clock, so every offset used in
// the tests stays ordinary.
constexpr int32_t kT0 = 100000;

struct EffectsTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // Registering the logics lets CreateSprite find "FireworksBallLogic", "SpotlightLogic" and the
    // others by name.
    RegisterSpriteLogics(&scene);
    // Solid PCX frames stand in for each effect's pictures: three flakes, four 8 by 8 pieces, one
    // ball, sixteen breakup frames, two game-over frames and four spotlight frames.
    for (int f = 1; f <= 3; ++f) Write("FX/FLAKES/" + std::to_string(f) + ".PCX", SceneFixture::SolidPcx(4, 4, 9));
    for (int f = 1; f <= 4; ++f) Write("FX/PIECES/" + std::to_string(f) + ".PCX", SceneFixture::SolidPcx(8, 8, 5));
    Write("FX/BALL/1.PCX", SceneFixture::SolidPcx(64, 64, 7));
    for (int f = 1; f <= 16; ++f) Write("FX/BREAKUP/" + std::to_string(f) + ".PCX", SceneFixture::SolidPcx(16, 16, 7));
    Write("FX/GAMEOVER/1.PCX", SceneFixture::SolidPcx(40, 20, 3));
    Write("FX/GAMEOVER/2.PCX", SceneFixture::SolidPcx(30, 10, 4));
    for (int f = 1; f <= 4; ++f) Write("FX/SPOT/" + std::to_string(f) + ".PCX", SceneFixture::SolidPcx(8, 8, 6));
    // A one-step animation of 100 ms is written under the name CYCLE100 and loaded below with the
    // "GAME" prefix and "_" separator.
    AniRecord step;
    step.command = 1;
    step.duration = 100;
    Write("FX/ANIS/CYCLE100.ANI", BuildAni({step}, "CYCLE100"));
    OpenArchive();
    // The sets are loaded under the names the effects look them up by; the ball sets are left out
    // so LoadBalls can add them only where a test wants them.
    sets.LoadSet(archive.GetDirFromPath("FX_FLAKES"), "GAME_SPECIALFX_SNOWFLAKES");
    sets.LoadSet(archive.GetDirFromPath("FX_PIECES"), "PIECES");
    sets.LoadSet(archive.GetDirFromPath("FX_GAMEOVER"), "GAME_GAMEOVER");
    sets.LoadSet(archive.GetDirFromPath("FX_SPOT"), "GAME_SPOTLIGHT");
    anis.LoadDirectory(archive.GetDirFromPath("FX_ANIS"), "GAME", "_");
    // A fixed seed makes the random placements repeat from run to run.
    WinSrand(4242);
    At(kT0, 20);
  }
  void TearDown() override {
    // Clears the mouse and space inputs that the game-over tests set, and deletes the sprites with
    // notice so their counters and paths are released before the base teardown.
    g_bPlayInputLButton = 0;
    PlatformSetKeyHeld(VK_SPACE, false);
    list.DeleteAllWithNotice();
    GameStateFixture::TearDown();
  }

  void LoadBalls() {
    // Loads four ball colours, each with a "_BREAKUP01" set taken from the 16-frame directory.
    for (int c = 1; c <= 4; ++c) {
      const std::string name = "GAME_PARTICLES_FIREWORKBALLS_BALL" + std::to_string(c);
      sets.LoadSet(archive.GetDirFromPath("FX_BALL"), name.c_str());
      sets.LoadSet(archive.GetDirFromPath("FX_BREAKUP"), (name + "_BREAKUP01").c_str());
    }
  }
  static void At(int32_t now, DWORD frame) {
    // Sets the clock, the frame time and the sprite frame delta together, so the logics see one
    // consistent step.
    g_nGameClock = static_cast<DWORD>(now);
    g_nFrameTime = frame;
    g_zekSpriteFrameDelta = frame;
  }
  // One frame of every sprite of the id at the time, then the removals.
  void Run(int32_t id, int32_t now, DWORD frame = 20) {
    At(now, frame);
    RunSpriteLogicsById(id);
    // Purging right after the frame means that sprites removed in this frame are gone before
    // anything counts them.
    list.PurgeRemoved();
  }
  std::vector<CZekSprite*> Sprites(int32_t id) {
    std::vector<CZekSprite*> out;
    // Walks the list in list order; tests index sprites by this order and rely on it staying the
    // same between calls.
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == id) out.push_back(s);
    return out;
  }
  static bool Hidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
  int Commands(WPARAM command, LPARAM param) {
    int n = 0;
    // The queue is drained, so each call counts only the exact command and parameter pairs posted
    // since the last call.
    for (const MSG& m : TakeCommands())
      if (m.wParam == command && m.lParam == param) ++n;
    return n;
  }
};

bool ClipIs(const CZekSprite* s, LONG l, LONG t, LONG r, LONG b) {
  return s->m_clip.left == l && s->m_clip.top == t && s->m_clip.right == r && s->m_clip.bottom == b;
}

TEST_F(EffectsTest, WeatherMakesItsSpritesAndClearsThem) {
  EXPECT_FALSE(IsSnowing());
  EXPECT_FALSE(IsRaining());
  StartSnow();
  StartRain();
  const struct {
    int32_t id;
    size_t count;
  } kinds[] = {{kSnowFlakeSpriteId, 250}, {kRainDropSpriteId, 320}};
  for (const auto& k : kinds) {
    const std::vector<CZekSprite*> sprites = Sprites(k.id);
    ASSERT_EQ(sprites.size(), k.count) << k.id;
    for (CZekSprite* s : sprites) {
      EXPECT_EQ(s->m_z, 198);
      EXPECT_TRUE(ClipIs(s, 0, 35, 1023, 635));
    }
  }
  EXPECT_TRUE(IsSnowing());
  EXPECT_TRUE(IsRaining());
  RemoveRain();
  EXPECT_FALSE(IsRaining());
  RemoveSnow();
  // Rain reads as stopped at once, but snow reads as stopped only after the removed flakes are
  // purged.
  list.PurgeRemoved();
  EXPECT_FALSE(IsSnowing());
}

TEST_F(EffectsTest, FlakesFallInTheirBandHideAt641AndStartAgainAt646) {
  StartSnow();
  Run(kSnowFlakeSpriteId, kT0);
  std::vector<CZekSprite*> flakes = Sprites(kSnowFlakeSpriteId);
  std::vector<int32_t> lastY;
  for (CZekSprite* s : flakes) {
    EXPECT_GE(s->m_y, 35);
    EXPECT_LE(s->m_y, 635);
    EXPECT_GE(s->m_x, 0);
    EXPECT_LE(s->m_x, 1023);
    lastY.push_back(s->m_y);
  }
  int restarts = 0;
  int hiddenLow = 0;
  // Covers 40 seconds in 20 ms frames, which is 2000 frames, enough for every flake to fall
  // several times.
  for (int32_t now = kT0 + 20; now <= kT0 + 40000; now += 20) {
    Run(kSnowFlakeSpriteId, now);
    for (size_t i = 0; i < flakes.size(); ++i) {
      CZekSprite* s = flakes[i];
      // A flake's y only grows during a fall, so a smaller y than last frame marks a restart.
      if (s->m_y < lastY[i]) {
        // A new fall: from near the end row to the top band.
        ++restarts;
        EXPECT_GE(lastY[i], kSnowFallEndY - 2);
        EXPECT_GE(s->m_y, -16);
        EXPECT_LE(s->m_y, 30);
        EXPECT_TRUE(Hidden(s));
      } else if (s->m_y >= kSnowHideY) {
        ++hiddenLow;
        EXPECT_TRUE(Hidden(s));
        EXPECT_LT(s->m_y, kSnowFallEndY);
      } else if (!Hidden(s)) {
        // Transparency from 0..16 at the top to 96..150 at the bottom, by the row.
        const int lo = 96 * std::max(0, s->m_y) / 635;
        const int hi = 16 + (150 - 16) * std::max(0, s->m_y) / 635;
        EXPECT_GE(s->m_alpha, lo - 1);
        EXPECT_LE(s->m_alpha, hi + 1);
        EXPECT_TRUE(s->m_drawFlags & kDrawAlpha);
      }
      lastY[i] = s->m_y;
    }
  }
  EXPECT_GT(restarts, 100);
  EXPECT_GT(hiddenLow, 0);
  // The count stays at 250, so flakes are reused for each new fall rather than created again.
  EXPECT_EQ(CountSpritesById(kSnowFlakeSpriteId), 250);
}

TEST_F(EffectsTest, DropsFallAtOneAndAHalfMsAPixelAndStopRainLetsThemFinish) {
  StartRain();
  Run(kRainDropSpriteId, kT0);
  for (CZekSprite* s : Sprites(kRainDropSpriteId)) {
    const CZekLogic* l = s->m_pLogic;
    // Param holds the start point and the end point, and Time[0] and Time[1] hold the start and
    // end times of the fall.
    const int32_t x = l->Param[0], y = l->Param[1], endX = l->Param[2], endY = l->Param[3];
    const int32_t fall = endY - y;
    EXPECT_GE(x, -35);
    EXPECT_LE(x, 1024);
    EXPECT_GE(y, -100);
    EXPECT_LE(y, 0);
    EXPECT_GE(endY, 135);
    EXPECT_LE(endY, 685);
    EXPECT_GE(endX, x + 20);
    EXPECT_LE(endX, x + 20 + fall / 5);
    EXPECT_GE(l->Time[0], kT0);
    EXPECT_LE(l->Time[0], kT0 + 1000);
    // The fall time is 1.5 ms per pixel, rounded: a fall of 135 pixels takes (405 + 1) / 2 = 203
    // ms.
    EXPECT_EQ(l->Time[1] - l->Time[0], (fall * 3 + 1) / 2);
    EXPECT_TRUE(Hidden(s));
  }
  // 300 ms into its fall a drop is 200 pixels down.
  CZekSprite* drop = Sprites(kRainDropSpriteId).front();
  const int32_t start = drop->m_pLogic->Time[0];
  const int32_t startY = drop->m_pLogic->Param[1];
  At(start + 300, 20);
  RunSpriteLogic(drop);
  EXPECT_NEAR(drop->m_y, startY + 200, 1);
  EXPECT_FALSE(Hidden(drop));
  EXPECT_GE(drop->m_alpha, 50);
  EXPECT_LE(drop->m_alpha, 180);

  int32_t now = kT0 + 3000;
  for (int32_t t = kT0 + 20; t <= now; t += 20) Run(kRainDropSpriteId, t);
  StopRain();
  EXPECT_TRUE(IsRaining());  // every drop finishes its fall first
  // The bound is a start delay of up to 1000 ms plus the longest fall, 785 pixels from -100 to 685
  // at 1.5 ms per pixel, which is 1178 ms, so any drop in flight has landed by then.
  const int32_t longest = 1000 + (785 * 3 + 1) / 2;
  for (int32_t t = now + 20; t <= now + longest + 20; t += 20) Run(kRainDropSpriteId, t);
  EXPECT_FALSE(IsRaining());
}

TEST_F(EffectsTest, ExplodeImageRefusesBadArguments) {
  const std::vector<int32_t> four{0, 8, 0, 8};
  const std::vector<int32_t> three{0, 8, 0};
  // The table is one entry longer than the piece limit, to match the count of the "huge count"
  // case.
  const std::vector<int32_t> many(kMaxExplodePieces + 1, 0);
  struct Case {
    const char* what;
    const char* name;
    const std::vector<int32_t>* xs;
    const std::vector<int32_t>* ys;
    int count;
    int32_t riseMin, riseMax, fallMin, fallMax, spreadMin, spreadMax, duration;
  };
  // Each case breaks exactly one argument while all the others stay valid, so each refusal is
  // pinned to that argument.
  const Case cases[] = {
      {"no name", nullptr, &four, &four, 4, 10, 20, 10, 20, 10, 20, 500},
      {"empty name", "", &four, &four, 4, 10, 20, 10, 20, 10, 20, 500},
      {"unknown set", "NOSUCHSET", &four, &four, 4, 10, 20, 10, 20, 10, 20, 500},
      {"short x table", "PIECES", &three, &four, 4, 10, 20, 10, 20, 10, 20, 500},
      {"short y table", "PIECES", &four, &three, 4, 10, 20, 10, 20, 10, 20, 500},
      {"count 0", "PIECES", &four, &four, 0, 10, 20, 10, 20, 10, 20, 500},
      {"huge count", "PIECES", &many, &many, kMaxExplodePieces + 1, 10, 20, 10, 20, 10, 20, 500},
      {"rise reversed", "PIECES", &four, &four, 4, 20, 10, 10, 20, 10, 20, 500},
      {"fall reversed", "PIECES", &four, &four, 4, 10, 20, 20, 10, 10, 20, 500},
      {"spread reversed", "PIECES", &four, &four, 4, 10, 20, 10, 20, 20, 10, 500},
      {"huge range", "PIECES", &four, &four, 4, INT_MIN, INT_MAX, 10, 20, 10, 20, 500},
      {"no duration", "PIECES", &four, &four, 4, 10, 20, 10, 20, 10, 20, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ExplodeImage(c.name, *c.xs, *c.ys, c.count, 100, 100, 5, 16, 16, c.riseMin, c.riseMax, c.fallMin,
                              c.fallMax, c.spreadMin, c.spreadMax, c.duration, 0, 600, kFireworkPieceSpriteId, 0, 0))
        << c.what;
  }
  // None of the refused calls left a piece behind.
  EXPECT_EQ(CountSpritesById(kFireworkPieceSpriteId), 0);
}

TEST_F(EffectsTest, ExplodedPiecesRiseFallSidewaysAndGoAtTheirEnd) {
  // Five pieces asked, four frames there: the fifth is skipped. Narrow ranges push the minimums.
  const int32_t xs[] = {0, 8, 0, 8, 0};
  const int32_t ys[] = {0, 0, 8, 8, 0};
  // A delay of 100 and a duration of 750 put the start at kT0+100 and the end at kT0+850, which
  // the checks below rely on.
  ASSERT_TRUE(ExplodeImage("PIECES", xs, ys, 5, 100, 200, 50, 16, 16, 0, 3, 0, 2, 0, 0, 750, 100, 600,
                           kFireworkPieceSpriteId, 0, -10));
  std::vector<CZekSprite*> pieces = Sprites(kFireworkPieceSpriteId);
  ASSERT_EQ(pieces.size(), 4u);
  struct Track {
    int32_t x0, y0, minY = INT_MAX;
  };
  std::vector<Track> tracks;
  for (size_t i = 0; i < pieces.size(); ++i) {
    CZekSprite* s = pieces[i];
    // A piece is centred on its own 8-pixel frame inside the 16 by 16 image centred at (100, 200):
    // for x offset 8 that gives 100 - 8 + 8 + 4 = 104.
    EXPECT_EQ(s->m_x, 100 - 8 + xs[i] + 4);
    EXPECT_EQ(s->m_y, 200 - 8 + ys[i] + 4);
    EXPECT_EQ(s->m_z, 50);
    EXPECT_EQ(s->m_frameIndex, static_cast<int>(i) + 1);
    EXPECT_EQ(s->m_pLogic->Time[0], kT0 + 100);
    tracks.push_back({s->m_x, s->m_y});
  }
  // Before the delay is over nothing moves.
  Run(kFireworkPieceSpriteId, kT0 + 99);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i]->m_x, tracks[i].x0);
    EXPECT_EQ(pieces[i]->m_y, tracks[i].y0);
  }
  // Positions are sampled every 10 ms to catch each piece's highest point.
  for (int32_t t = kT0 + 100; t < kT0 + 850; t += 10) {
    Run(kFireworkPieceSpriteId, t);
    for (size_t i = 0; i < pieces.size(); ++i) tracks[i].minY = std::min(tracks[i].minY, pieces[i]->m_y);
  }
  // At the end time each piece stands at its end, faded out, and goes.
  At(kT0 + 850, 10);
  RunSpriteLogicsById(kFireworkPieceSpriteId);
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(pieces[i]->m_x, tracks[i].x0);      // a spread of 0 still moves it sideways
    EXPECT_LE(tracks[i].minY, tracks[i].y0 - 4);  // the apex, 5 above the start (sampled every 10 ms)
    EXPECT_GE(pieces[i]->m_y, tracks[i].y0 + 5);  // and the end, 5 below it despite the shift of -10
    EXPECT_EQ(pieces[i]->m_alpha, 255);
  }
  list.PurgeRemoved();
  EXPECT_EQ(CountSpritesById(kFireworkPieceSpriteId), 0);

  // Pieces swept away early free their paths as well (the leak checker watches).
  ASSERT_TRUE(ExplodeImage("PIECES", xs, ys, 4, 100, 200, 50, 16, 16, 5, 10, 5, 10, 5, 10, 750, 0, 600,
                           kFireworkPieceSpriteId, 0, 0));
  Run(kFireworkPieceSpriteId, kT0 + 900);
  EXPECT_EQ(RemoveSpritesById(kFireworkPieceSpriteId, true), 4);
}

TEST_F(EffectsTest, FireworkBallsFlyBurstAndCountThemselves) {
  auto launch = [&](bool withPath) {
    // Each ball is a sprite with id 1200 at (300, 400). With a path, a jump motion toward (340,
    // 400) starts at kT0 and takes 1000 ms, and it is handed to the logic as its Owner.
    CZekSprite* ball = list.CreateSprite(1200, 300, 400, 20, "FireworksBallLogic", 0);
    if (withPath) {
      auto* path = new CZekJumpMotion();
      path->Init(kT0, 300, 400, 340, 400, 1000, 100, 300, true, true);
      ball->m_pLogic->Owner = path;
    }
    return ball;
  };
  // Without its image sets the ball flies its path and goes without pieces.
  launch(true);
  Run(1200, kT0);
  // The ball counts itself only once its logic has run.
  EXPECT_EQ(GetFireworksBallCount(), 1);
  // Runs past the path's 1000 ms, so the ball is seen to end along with it.
  for (int32_t t = kT0; t <= kT0 + 1100; t += 20) Run(1200, t);
  EXPECT_EQ(CountSpritesById(1200), 0);
  EXPECT_EQ(CountSpritesById(kFireworkPieceSpriteId), 0);
  EXPECT_EQ(GetFireworksBallCount(), 0);

  // Without a path it stays where it is.
  LoadBalls();
  CZekSprite* still = launch(false);
  for (int32_t t = kT0; t <= kT0 + 2000; t += 100) Run(1200, t);
  EXPECT_EQ(still->m_x, 300);
  EXPECT_EQ(still->m_y, 400);
  EXPECT_EQ(GetFireworksBallCount(), 1);
  // Removing the ball with notice brings the counter back down to 0.
  RemoveSpritesById(1200, true);
  EXPECT_EQ(GetFireworksBallCount(), 0);

  // With its sets it rises and bursts into 16 pieces as it starts to sink.
  CZekSprite* ball = launch(true);
  Run(1200, kT0);
  ASSERT_NE(ball->m_pImageSet, nullptr);
  int32_t t = kT0;
  // Stops when the ball is gone, with 1100 ms as a cap in case it never ends.
  while (CountSpritesById(1200) > 0 && t < kT0 + 1100) {
    t += 20;
    Run(1200, t);
  }
  EXPECT_LT(t, kT0 + 1000);  // the sinking ended it before the path did
  // The 16 pieces match the 16 frames of the breakup set.
  EXPECT_EQ(CountSpritesById(kFireworkPieceSpriteId), 16);
  EXPECT_EQ(GetFireworksBallCount(), 0);
}

TEST_F(EffectsTest, TheGameOverSignSlidesInAndAsksForTheScoreEntryOnce) {
  struct Case {
    const char* what;
    bool click;
    bool space;
  };
  for (const Case& c : {Case{"click", true, false}, Case{"space", false, true}}) {
    SCOPED_TRACE(c.what);
    TakeCommands();
    // Any commands left over from the last case are drained first, so the counts below start from
    // zero.
    CZekSprite* sign = list.CreateSprite(900, 0, 0, 300, "GameOverSignLogic", 0);
    Run(900, kT0);
    // The sign starts at (650, 1368), below the clip bottom of 726, so it is off screen until it
    // slides in.
    EXPECT_EQ(sign->m_x, 650);
    EXPECT_EQ(sign->m_y, 1368);
    EXPECT_EQ(sign->m_frameIndex, 1);
    EXPECT_TRUE(ClipIs(sign, 0, 0, 1023, 726));
    // The sign holds still for its first 1000 ms, slides between 1375 and 1750 ms, and settles at
    // y 447.
    Run(900, kT0 + 1000);
    EXPECT_EQ(sign->m_y, 1368);
    Run(900, kT0 + 1375);
    EXPECT_LT(sign->m_y, 1368);
    EXPECT_GT(sign->m_y, 447);
    EXPECT_FALSE(SpriteIdExists(kGameOverPulseSpriteId));
    Run(900, kT0 + 1750);
    EXPECT_EQ(sign->m_y, 447);
    std::vector<CZekSprite*> pulse = Sprites(kGameOverPulseSpriteId);
    ASSERT_EQ(pulse.size(), 1u);
    // The pulse is placed 190 pixels below the sign and uses frame 2.
    EXPECT_EQ(pulse[0]->m_y, 447 + 190);
    EXPECT_EQ(pulse[0]->m_frameIndex, 2);
    Run(900, kT0 + 1800);
    // Without a click or the space key, no score-entry request is posted.
    EXPECT_EQ(Commands(42021, 14), 0);

    g_bPlayInputLButton = c.click ? 1 : 0;
    PlatformSetKeyHeld(VK_SPACE, c.space);
    // The input is held for two frames, yet the request is posted only once and the pulse is
    // removed.
    Run(900, kT0 + 1820);
    Run(900, kT0 + 1840);
    list.PurgeRemoved();
    EXPECT_FALSE(SpriteIdExists(kGameOverPulseSpriteId));
    EXPECT_EQ(Commands(42021, 14), 1);
    g_bPlayInputLButton = 0;
    PlatformSetKeyHeld(VK_SPACE, false);
    RemoveSpritesById(900, true);
  }
}

TEST_F(EffectsTest, TheGameOverSignsOtherEndingsPostOnceAndRemoveIt) {
  // Each ending is paired with its run time: 750 ms for sliding out and 300 ms for fading out.
  for (const auto& [ending, ms] : {std::pair<uint32_t, int32_t>{kGameOverSlideOut, 750}, {kGameOverFadeOut, 300}}) {
    SCOPED_TRACE(ending);
    TakeCommands();
    CZekSprite* sign = list.CreateSprite(900, 0, 0, 300, "GameOverSignLogic", 0);
    for (int32_t t = kT0; t <= kT0 + 1800; t += 50) Run(900, t);
    ASSERT_EQ(sign->m_y, 447);
    At(kT0 + 2000, 20);
    // Sending the ending at kT0+2000 removes the pulse at once; the sign itself stays until the
    // ending's time is up.
    EXPECT_EQ(SendSpriteLogicState(900, ending), 1);
    list.PurgeRemoved();
    EXPECT_FALSE(SpriteIdExists(kGameOverPulseSpriteId));
    // One millisecond before the end, the sign is still present and nothing has been posted.
    Run(900, kT0 + 2000 + ms - 1);
    EXPECT_TRUE(SpriteIdExists(900));
    EXPECT_EQ(Commands(42021, 14), 0);
    Run(900, kT0 + 2000 + ms);
    EXPECT_FALSE(SpriteIdExists(900));
    EXPECT_EQ(Commands(42021, 14), 1);
  }
}

TEST_F(EffectsTest, TheSpotlightFollowsItsPathFadesInAndWaitsBetweenRuns) {
  auto makeSpot = [&] {
    CZekSprite* spot = list.CreateSprite(1300, 0, 0, 10, "SpotlightLogic", 0);
    auto* path = new CZekPointPath();
    // The path runs from point (10, 20) at kT0 to point (110, 20) 1000 ms later.
    path->Init(0, 0, true, 4);
    path->AddPoint(kT0, 10, 20);
    path->AddPoint(kT0 + 1000, 110, 20);
    spot->m_pLogic->Owner = path;
    return spot;
  };
  CZekSprite* spot = makeSpot();
  Run(1300, kT0);
  // The sprite is drawn 350 across and 68 down from the path's first point (10, 20), and it is
  // clipped to the top 128 rows.
  EXPECT_EQ(spot->m_x, 360);
  EXPECT_EQ(spot->m_y, 88);
  EXPECT_TRUE(ClipIs(spot, 0, 0, 1023, 128));
  EXPECT_EQ(spot->m_alpha, 255);
  // Alpha falls from 255 to 0 over 333 ms and is near the middle at 166 ms.
  Run(1300, kT0 + 166);
  EXPECT_GT(spot->m_alpha, 100);
  EXPECT_LT(spot->m_alpha, 155);
  Run(1300, kT0 + 333);
  EXPECT_EQ(spot->m_alpha, 0);
  // The animation steps to the last frame, then the light hides and waits.
  int32_t t = kT0 + 333;
  while (!Hidden(spot) && t < kT0 + 5000) {
    t += 20;
    Run(1300, t);
  }
  ASSERT_TRUE(Hidden(spot));
  EXPECT_EQ(spot->m_frameIndex, 4);
  const int32_t hiddenAt = t;
  // Steps of 10 ms measure the hidden wait; the upper bound of 2510 allows for one step past the
  // wait.
  while (Hidden(spot) && t < hiddenAt + 5000) {
    t += 10;
    Run(1300, t);
  }
  EXPECT_GE(t - hiddenAt, 1000);
  EXPECT_LE(t - hiddenAt, 2510);
  EXPECT_EQ(spot->m_alpha, 255);  // the next run fades in again

  // On the scores screen it sits a little higher and is not clipped.
  RemoveSpritesById(1300, true);
  // On the scores state the offset changes: 50 more across, y 76 instead of 88, and the clip is
  // left unset.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  spot = makeSpot();
  Run(1300, kT0 + 500);
  EXPECT_EQ(spot->m_x, 360 + 50);
  EXPECT_EQ(spot->m_y, 76);
  EXPECT_EQ(spot->m_clip.left, kSpriteUnset);
}

// Each motion-driven logic started at an ordinary time and just before each wrap of the game clock (where
// its signed form turns negative, and where it starts again at 0): across the wrap the sprites follow the
// ordinary track frame by frame, within the pixel that truncation may give, and go at the same frame.
TEST_F(EffectsTest, MotionsRunOnAcrossTheClocksWraps) {
  constexpr int32_t kFlightId = 1400;
  constexpr int32_t kOrbitId = 1401;
  struct Case {
    const char* logic;
    int32_t id;
    bool ends;
    std::function<void(int32_t start)> launch;
  };
  const int32_t xs[] = {0, 8, 0, 8};
  const int32_t ys[] = {0, 0, 8, 8};
  const Case cases[] = {
      {"FlyingObjectLogic", kFlightId, true,
       [&](int32_t start) {
         CZekSprite* s = list.CreateSprite(kFlightId, 100, 300, 20, "FlyingObjectLogic", 0);
         auto* jump = new CZekJumpMotion();
         ASSERT_TRUE(jump->Init(start, 100, 300, 500, 300, 1000, 200, 100, true, true));
         s->m_pLogic->Owner = jump;
       }},
      {"FireworksBallLogic", 1200, true,
       [&](int32_t start) {
         CZekSprite* s = list.CreateSprite(1200, 300, 400, 20, "FireworksBallLogic", 0);
         auto* jump = new CZekJumpMotion();
         ASSERT_TRUE(jump->Init(start, 300, 400, 340, 200, 1000, 0, 300, true, true));
         s->m_pLogic->Owner = jump;
       }},
      {"GenericZekFuncBaseTXYLogic", kOrbitId, true,
       [&](int32_t start) {
         CZekSprite* s = list.CreateSprite(kOrbitId, 300, 100, 20, "GenericZekFuncBaseTXYLogic", 0);
         auto* orbit = new CZekOrbitMotion();
         ASSERT_TRUE(orbit->Init(100, 100, 4000, start, 0, 1));
         s->m_pLogic->Owner = orbit;
         s->m_pLogic->Param[0] = 1;
         // The end time is computed with ClockAdd, so it wraps along with the start in the wrapped
         // runs.
         s->m_pLogic->Time[0] = ClockAdd(start, 1000);
       }},
      {"SpotlightLogic", 1300, false,
       [&](int32_t start) {
         CZekSprite* s = list.CreateSprite(1300, 0, 0, 10, "SpotlightLogic", 0);
         auto* path = new CZekPointPath();
         ASSERT_TRUE(path->Init(start, 0, true, 4));
         ASSERT_TRUE(path->AddPoint(0, 10, 20));
         ASSERT_TRUE(path->AddPoint(700, 410, 60));
         s->m_pLogic->Owner = path;
       }},
      {"ExplodeImagePiecesLogic", kFireworkPieceSpriteId, true,
       [&](int32_t) {
         ASSERT_TRUE(ExplodeImage("PIECES", xs, ys, 4, 100, 200, 50, 16, 16, 20, 40, 20, 40, 50, 100, 750, 0, 600,
                                  kFireworkPieceSpriteId, 0, 0));
       }},
  };
  constexpr int32_t kStep = 16;  // never lands on an end time, where rounding could tip the last frame
  // 1300 / 16 is 81, so there are 82 samples covering 1296 ms, past the end of every path and
  // burst used here.
  constexpr int kFrames = 1300 / kStep;
  using Trace = std::vector<std::vector<std::pair<int32_t, int32_t>>>;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logic);
    auto fly = [&](int32_t start) {
      // The seed is reset for every flight, so the ordinary and wrapped runs draw the same random
      // values.
      WinSrand(77);
      At(start, kStep);
      c.launch(start);
      Trace trace;
      for (int k = 0; k <= kFrames; ++k) {
        // ClockAdd adds with wrap, so the frame times follow the 32-bit clock through its wrap.
        Run(c.id, ClockAdd(start, k * kStep), kStep);
        trace.emplace_back();
        for (CZekSprite* s : Sprites(c.id)) trace.back().emplace_back(s->m_x, s->m_y);
      }
      RemoveSpritesById(c.id, true);
      return trace;
    };
    const Trace ordinary = fly(kT0);
    ASSERT_FALSE(ordinary.front().empty());
    // The spotlight keeps running, so only the logics that end are expected to have no sprites in
    // the last sample.
    EXPECT_EQ(ordinary.back().empty(), c.ends);
    // INT32_MAX - 300 crosses the signed wrap about 300 ms in; UINT32_MAX - 300 becomes -301 as an
    // int32_t, so the clock passes 0 about 300 ms in.
    for (const int32_t start : {INT32_MAX - 300, static_cast<int32_t>(UINT32_MAX - 300)}) {
      SCOPED_TRACE(start);
      const Trace wrapped = fly(start);
      // Two frames are near when they hold the same number of sprites and each pair in list order
      // differs by at most one pixel on each axis.
      auto near = [](const auto& a, const auto& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
                 return std::abs(p.first - q.first) <= 1 && std::abs(p.second - q.second) <= 1;
               });
      };
      int parted = -1;  // the first frame off the ordinary track
      for (int k = 0; k <= kFrames && parted < 0; ++k)
        if (!near(wrapped[k], ordinary[k])) parted = k;
      EXPECT_EQ(parted, -1);
    }
  }
}

}  // namespace
