// Sprites in the sprite list: the wait rule, the update pass, removal and re-sorting, finders, frame
// stepping, the logic registry and the collision pass.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekParentSprite.h"
#include "libs/DSndMgr/SoundBank.h"

namespace {

// Call counts live in Param[10] (SetFunction clears Param[0..4]).
uint32_t CountLogic(CZekSprite* s) {
  // Returns 1 after each call, whatever the state; tests read the count back through Calls.
  ++s->m_pLogic->Param[10];
  return 1;
}

// States seen by the Record and RemoveSelf logics, in call order across all sprites; SetUp clears
// it before each test.
std::vector<uint32_t> g_seenStates;
uint32_t RecordStateLogic(CZekSprite* s) {
  g_seenStates.push_back(s->m_pLogic->m_state);
  // Only state 0 is rewritten, so a later removal notice is recorded with the state the list set
  // rather than one this logic chose.
  if (s->m_pLogic->m_state == 0) s->m_pLogic->m_state = 5;
  return 1;
}

uint32_t RemoveSelfLogic(CZekSprite* s) {
  g_seenStates.push_back(s->m_pLogic->m_state);
  // The flag is acted on by the removal step of the same Update; a sprite that also carries
  // kSpriteNoticeRemoval gets one more call with kLogicStateRemoval before it goes.
  s->m_flags |= kSpriteRemove;
  return 1;
}

// On its first call creates one sprite right after itself (same z) and one further on (z 20).
std::vector<CZekSprite*> g_spawned;
uint32_t SpawnLogic(CZekSprite* s) {
  ++s->m_pLogic->Param[10];
  // The state guard limits spawning to the first call; later calls only bump the count.
  if (s->m_pLogic->m_state == 0) {
    s->m_pLogic->m_state = 1;
    // Equal z keeps creation order, so this sprite lands directly after the spawner, in the node
    // the running pass has already taken as its next one.
    g_spawned.push_back(s->m_pScene->m_pSpriteList->CreateSprite(1, 0, 0, s->m_z, "Count", 0));
    g_spawned.push_back(s->m_pScene->m_pSpriteList->CreateSprite(1, 0, 0, 20, "Count", 0));
  }
  return 1;
}

// Flags the sprite after itself for removal and asks for removal at once, inside the pass.
int g_purgeAnswer = -1;
uint32_t RemoveNextNowLogic(CZekSprite* s) {
  // GetNext is static and returns the following list node, or null at the tail, in which case
  // nothing is flagged.
  if (CZekSprite* next = CZekSpriteList::GetNext(s)) {
    next->m_flags |= kSpriteRemove | kSpriteNoticeRemoval;
    // The tests expect 0 here: inside a pass the list leaves the flagged sprite to the pass's
    // removal step instead of deleting it.
    g_purgeAnswer = s->m_pScene->m_pSpriteList->PurgeRemoved();
  }
  return 1;
}

// Inside the pass: deletes the sprite after itself, then asks for both whole-list deletions.
int g_deleteNextAnswer = -1, g_deleteAllAnswer = -1, g_deleteAllNoticeAnswer = -1;
// All three answers stay -1 unless this logic runs; the test expects each of them to be 0, meaning
// nothing was deleted from inside the pass.
uint32_t DeleteDuringPassLogic(CZekSprite* s) {
  CZekSpriteList* list = s->m_pScene->m_pSpriteList;
  if (CZekSprite* next = CZekSpriteList::GetNext(s)) g_deleteNextAnswer = list->DeleteSprite(next);
  g_deleteAllAnswer = list->DeleteAll();
  g_deleteAllNoticeAnswer = list->DeleteAllWithNotice();
  return 1;
}

// Counters and last callers for the collision tests; SetUp zeroes them so one test's hits don't
// leak into the next.
int g_hitCalls = 0, g_hurtCalls = 0;
CZekSprite* g_lastHitter = nullptr;
CZekSprite* g_lastHurt = nullptr;
uint32_t HitBehaviour(CZekSprite* s) {
  ++g_hitCalls;
  g_lastHitter = s;
  return 1;
}
uint32_t HurtBehaviour(CZekSprite* s) {
  ++g_hurtCalls;
  g_lastHurt = s;
  return 1;
}

// A sprite whose GetType differs from a plain sprite's, used to show which finders and iterators
// pass over other kinds.
class OtherKindSprite : public CZekSprite {
 public:
  using CZekSprite::CZekSprite;
  int GetType() const override { return 99; }
};

struct SpriteListTest : SpriteFixture {
  // Every logic the tests name is registered before any sprite is created, because CreateSprite
  // looks logics up by name and returns null for unknown ones.
  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(CountLogic, "Count", 0);
    logics.AddLogic(RecordStateLogic, "Record", 0);
    logics.AddLogic(RemoveSelfLogic, "RemoveSelf", 0);
    logics.AddLogic(SpawnLogic, "Spawn", 0);
    logics.AddLogic(RemoveNextNowLogic, "RemoveNextNow", 0);
    logics.AddLogic(HitBehaviour, "Hit", 0);
    logics.AddLogic(HurtBehaviour, "Hurt", 0);
    logics.AddLogic(DeleteDuringPassLogic, "DeleteDuringPass", 0);
    // The globals outlive each test, so their "not called" values are restored here.
    g_deleteNextAnswer = g_deleteAllAnswer = g_deleteAllNoticeAnswer = -1;
    g_seenStates.clear();
    g_spawned.clear();
    g_purgeAnswer = -1;
    g_hitCalls = g_hurtCalls = 0;
    g_lastHitter = g_lastHurt = nullptr;
  }
  // Param[10] is outside the range SetFunction clears, so it keeps counting across a SetFunction
  // call.
  static int Calls(CZekSprite* s) { return s->m_pLogic->Param[10]; }
};

// Each case runs one update so the fresh sprite is called once, then sets the waits and runs a
// second update of c.delta ms. Example: msWait 50 after 30 ms leaves 20 and no call; msWait 30
// after 30 ms reaches 0 and the logic runs in that same update.
TEST_F(SpriteListTest, WaitRuleCountsMillisecondsThenUpdates) {
  struct Case {
    uint32_t msWait, frameWait, delta;
    bool cap;
    bool runs;
    uint32_t msAfter, frameAfter;
  };
  // With kSceneCapLogicWait a single update counts at most 100 ms against the wait, so 300 - 100
  // leaves 200. The reported frame delta stays the real 500, as the check below shows.
  const Case cases[] = {
      {50, 0, 30, false, false, 20, 0},   // still waiting
      {30, 0, 30, false, true, 0, 0},     // expires and runs in the same update
      {50, 0, 80, false, true, 0, 0},
      {0, 2, 500, false, false, 0, 1},    // frame wait counts updates, not time
      {20, 1, 30, false, false, 0, 0},    // ms wait over, then one frame still to wait
      {300, 0, 500, true, false, 200, 0}, // a 500 ms stall counts as 100 with the cap
      {300, 0, 500, false, true, 0, 0},
      {100, 0, 500, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msWait << "/" << c.frameWait << " after " << c.delta << (c.cap ? " capped" : ""));
    // The scene flag is set per case, so capped and uncapped cases can share one fixture.
    scene.m_flags = c.cap ? DWORD{kSceneCapLogicWait} : 0;
    CZekSprite* s = list.CreateSprite(1, 0, 0, 0, "Count", 0);
    ASSERT_NE(s, nullptr);
    UpdateAfter(1);
    ASSERT_EQ(Calls(s), 1);
    s->m_pLogic->m_msWait = c.msWait;
    s->m_pLogic->m_frameWait = c.frameWait;
    UpdateAfter(c.delta);
    EXPECT_EQ(g_zekSpriteFrameDelta, c.delta);
    EXPECT_EQ(Calls(s), c.runs ? 2 : 1);
    EXPECT_EQ(s->m_pLogic->m_msWait, c.msAfter);
    EXPECT_EQ(s->m_pLogic->m_frameWait, c.frameAfter);
    // The case's sprite is removed outside any pass, so the next case starts from an empty list.
    s->m_flags |= kSpriteRemove;
    list.PurgeRemoved();
  }
}

// The fixture's clock starts at kClockStart, and the list's last update time starts at 0, so the
// first delta is the whole start value.
TEST_F(SpriteListTest, FrameClockStepsAcrossTheWrapAndFeedsTheSoundClock) {
  list.Update(true);
  EXPECT_EQ(g_zekSpriteFrameDelta, kClockStart);  // the first update measures from 0
  UpdateAfter(0x180);                              // 0xFFFFFF00 + 0x180 wraps to 0x80
  EXPECT_EQ(g_zekSpriteFrameDelta, 0x180u);
  // The last update time keeps the wrapped tick, and the same value is handed on as the sound
  // frame clock.
  EXPECT_EQ(CZekSpriteList::GetLastUpdateTime(), 0x80u);
  EXPECT_EQ(GetSoundFrameClock(), 0x80u);
  PlatformAdvanceFakeTicks(40);
  // With false the clock is not stepped, so the 40 fake ticks leave the delta at its previous
  // 0x180.
  list.Update(false);  // no clock step
  EXPECT_EQ(g_zekSpriteFrameDelta, 0x180u);
}

// The pass takes each node's successor before calling the node's logic. A sprite inserted directly
// after the running one is therefore missed until the next Update, while one inserted further
// along is still reached.
TEST_F(SpriteListTest, SpriteCreatedRightAfterTheRunningOneWaitsForTheNextUpdate) {
  CZekSprite* spawner = list.CreateSprite(1, 0, 0, 0, "Spawn", 0);
  CZekSprite* middle = list.CreateSprite(1, 0, 0, 10, "Count", 0);
  list.Update(true);
  ASSERT_EQ(g_spawned.size(), 2u);
  ASSERT_NE(g_spawned[0], nullptr);
  EXPECT_EQ(Calls(g_spawned[0]), 0);  // placed right after the spawner: its next node was taken already
  EXPECT_EQ(Calls(g_spawned[1]), 1);  // placed further on: runs in the same update
  // Order is by z with ties in creation order: spawner and g_spawned[0] at z 0, middle at 10,
  // g_spawned[1] at 20.
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{spawner, g_spawned[0], middle, g_spawned[1]}));
  list.Update(true);
  EXPECT_EQ(Calls(g_spawned[0]), 1);
}

// One sprite flagged both for removal and re-sort is simply removed. The two RemoveSelf sprites
// flag themselves from their own logic; only the one created with kSpriteNoticeRemoval gets the
// extra notice call.
TEST_F(SpriteListTest, RemoveWinsOverResortAndNoticeRunsWithState29) {
  CZekSprite* both = list.CreateSprite(1, 0, 0, 0, "Count", 0);
  const uint32_t bothSerial = both->m_serial;
  both->m_flags |= kSpriteRemove | kSpriteResort;
  CZekSprite* noticed = list.CreateSprite(2, 0, 0, 5, "RemoveSelf", kSpriteNoticeRemoval);
  const uint32_t noticedSerial = noticed->m_serial;
  CZekSprite* plain = list.CreateSprite(3, 0, 0, 5, "RemoveSelf", 0);
  (void)plain;
  list.Update(true);
  EXPECT_EQ(list.CountListed(), 0);
  EXPECT_EQ(list.CountAll(), 0);
  EXPECT_FALSE(list.IsListed(bothSerial));
  EXPECT_EQ(list.FindInAllSprites(noticedSerial), nullptr);
  // First calls of both RemoveSelf sprites, then the one notice.
  EXPECT_EQ(g_seenStates, (std::vector<uint32_t>{0, 0, kLogicStateRemoval}));
}

// Changing m_z alone does not move a sprite; only kSpriteResort makes the pass re-insert it. The
// flag is cleared once the sprite has moved.
TEST_F(SpriteListTest, EqualZKeepsCreationOrderAndMovesOnlyWhenFlaggedForResort) {
  CZekSprite* a = list.CreateSprite(1, 0, 0, 5, "Count", 0);
  CZekSprite* b = list.CreateSprite(1, 0, 0, 5, "Count", 0);
  CZekSprite* c = list.CreateSprite(1, 0, 0, 5, "Count", 0);
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{a, b, c}));
  a->m_z = 100;
  list.Update(true);
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{a, b, c}));
  a->m_flags |= kSpriteResort;
  c->m_z = 1;
  c->m_flags |= kSpriteResort;
  list.Update(true);
  // After the re-sort c has z 1, b z 5 and a z 100.
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{c, b, a}));
  EXPECT_EQ(a->m_flags & kSpriteResort, 0u);
}

// The remover flags its successor with notice and calls PurgeRemoved inside the pass. The victim
// was already the pass's next node, so it still runs once with state 0, then gets its notice in
// the removal step.
TEST_F(SpriteListTest, RemoveNowFromInsideALogicWaitsForTheRemovalStep) {
  CZekSprite* remover = list.CreateSprite(1, 0, 0, 0, "RemoveNextNow", 0);
  CZekSprite* victim = list.CreateSprite(2, 0, 0, 1, "Record", 0);
  CZekSprite* after = list.CreateSprite(3, 0, 0, 2, "Count", 0);
  list.Update(true);
  EXPECT_EQ(g_purgeAnswer, 0);
  // The victim was the pass's next node: it still ran, then went with its notice.
  EXPECT_EQ(g_seenStates, (std::vector<uint32_t>{0, kLogicStateRemoval}));
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{remover, after}));
  EXPECT_EQ(Calls(after), 1);
  // Outside a pass the same call deletes at once.
  after->m_flags |= kSpriteRemove;
  // Outside a pass PurgeRemoved deletes flagged sprites at once and returns 1 instead of 0.
  EXPECT_EQ(list.PurgeRemoved(), 1);
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{remover}));
  (void)victim;
}

// A sprite created with kSpriteUnlisted is handed back without entering the list or the
// all-sprites map, so the caller deletes it. A listed sprite that later gains the flag is still
// removed from every map when flagged for removal.
TEST_F(SpriteListTest, UnlistedSpritesStayOutAndListedOnesLeaveEveryMapWhateverTheirFlags) {
  CZekSprite* owned = list.CreateSprite(1, 0, 0, 0, "Count", kSpriteUnlisted);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(list.CountListed(), 0);
  EXPECT_EQ(list.FindInAllSprites(owned->m_serial), nullptr);
  // The list never held this sprite, so the test deletes it itself.
  delete owned;

  CZekSprite* listed = list.CreateSprite(1, 0, 0, 0, "Count", 0);
  const uint32_t serial = listed->m_serial;
  listed->m_flags |= kSpriteUnlisted | kSpriteRemove;
  list.Update(true);
  EXPECT_EQ(list.CountListed(), 0);
  EXPECT_EQ(list.FindInAllSprites(serial), nullptr);
  EXPECT_EQ(list.FindSpriteBySerial(serial), nullptr);
}

// An unknown logic name gives null. kSpriteRunAtCreation calls the logic inside CreateSprite;
// without it the first call waits for an Update.
TEST_F(SpriteListTest, CreationRunsAtOnceOnlyWhenAskedAndRefusesUnknownLogics) {
  EXPECT_EQ(list.CreateSprite(1, 0, 0, 0, "Nope", 0), nullptr);
  CZekSprite* now = list.CreateSprite(1, 3, 4, 0, "Count", kSpriteRunAtCreation);
  CZekSprite* later = list.CreateSprite(1, 3, 4, 0, "Count", 0);
  EXPECT_EQ(Calls(now), 1);
  EXPECT_EQ(Calls(later), 0);
  // Init copies the start x into m_initX and sets m_tens[0] to 10 and m_blinkPeriod to 50 on a new
  // sprite.
  EXPECT_EQ(now->m_initX, 3);
  EXPECT_EQ(now->m_tens[0], 10);
  EXPECT_EQ(now->m_blinkPeriod, 50u);
  // Serials grow with each sprite created.
  EXPECT_GT(later->m_serial, now->m_serial);
}

// Logic registration flags choose the grid flag: 0x1|0x2 gives kSpriteGrid2, 0x2 alone gives
// kSpriteGrid3, and 0 gives neither.
TEST_F(SpriteListTest, RegistrationFlagsPickTheGridFlag) {
  logics.AddLogic(CountLogic, "Grid2", 0x1 | 0x2);
  logics.AddLogic(CountLogic, "Grid3", 0x2);
  EXPECT_EQ(list.CreateSprite(1, 0, 0, 0, "Grid2", 0)->m_flags & (kSpriteGrid2 | kSpriteGrid3), kSpriteGrid2);
  EXPECT_EQ(list.CreateSprite(1, 0, 0, 0, "Grid3", 0)->m_flags & (kSpriteGrid2 | kSpriteGrid3), kSpriteGrid3);
  EXPECT_EQ(list.CreateSprite(1, 0, 0, 0, "Count", 0)->m_flags & (kSpriteGrid2 | kSpriteGrid3), 0u);
}

// All three sprites share id 7. The id and serial finders return only the plain sprite.
// GetNextSprite yields the parent and the plain sprite, skips the other kind, and returns null
// once before starting again from the head.
TEST_F(SpriteListTest, FindersSeeOnlyPlainSpritesAndTheIteratorAlsoParents) {
  auto* parent = new CZekParentSprite(&scene, 7, 0);
  ASSERT_TRUE(parent->Init(0, 0, 0, logics.FindLogic("Count")));
  list.AddSprite(parent);
  auto* other = new OtherKindSprite(&scene, 7, 0);
  ASSERT_TRUE(other->Init(0, 0, 1, logics.FindLogic("Count")));
  list.AddSprite(other);
  CZekSprite* plain = list.CreateSprite(7, 0, 0, 2, "Count", 0);

  EXPECT_EQ(list.FindSpriteById(7), plain);
  EXPECT_EQ(list.FindSpriteBySerial(parent->m_serial), nullptr);
  EXPECT_EQ(list.FindSpriteBySerial(plain->m_serial), plain);
  EXPECT_EQ(list.FindSpriteById(8), nullptr);

  EXPECT_EQ(list.GetNextSprite(), parent);
  EXPECT_EQ(list.GetNextSprite(), plain);
  EXPECT_EQ(list.GetNextSprite(), nullptr);
  EXPECT_EQ(list.GetNextSprite(), parent);  // starts again

  // With the scene marked uninitialised, both finders return null even for a listed sprite.
  scene.m_initialised = false;
  EXPECT_EQ(list.FindSpriteById(7), nullptr);
  EXPECT_EQ(list.FindSpriteBySerial(plain->m_serial), nullptr);
}

// The set holds frames 2, 3 and 5 only. StepFrame and StepBack wrap past the ends (5 steps to 2, 2
// steps back to 5), while StepForward and StepBackBy clamp (4 + 3 stops at 5, 2 - 1 stays at 2).
// An index with no frame, such as 4, is kept and the frame image becomes null.
TEST_F(SpriteListTest, FrameSteppingWrapsAndClampsOnASparseSet) {
  CZekImageSet* set = MakeSet("STEP", {2, 3, 5});
  ASSERT_NE(set, nullptr);
  enum Op { kStep, kBack, kForward, kBackBy, kFirst, kLast, kSet };
  struct Case {
    int start;
    Op op;
    int arg;
    int index;
    bool hasFrame;
  };
  const Case cases[] = {
      {5, kStep, 0, 2, true},    {3, kStep, 0, 4, false},   {2, kBack, 0, 5, true},   {3, kBack, 0, 2, true},
      {3, kForward, 2, 5, true}, {4, kForward, 3, 5, true}, {2, kBackBy, 1, 2, true}, {5, kBackBy, 2, 3, true},
      {3, kFirst, 0, 2, true},   {3, kLast, 0, 5, true},    {3, kSet, 9, 9, false},   {3, kSet, 1, 1, false},
  };
  CZekSprite* s = list.CreateSprite(1, 0, 0, 0, "Count", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " op " << c.op << " arg " << c.arg);
    // Each case starts from a known index in the same set, so cases don't depend on one another.
    s->SetImageSetPtr(set, c.start);
    switch (c.op) {
      case kStep: s->StepFrame(); break;
      case kBack: s->StepBack(); break;
      case kForward: s->StepForward(c.arg); break;
      case kBackBy: s->StepBackBy(c.arg); break;
      case kFirst: s->SetFirstFrame(); break;
      case kLast: s->SetLastFrame(); break;
      case kSet: s->SetFrame(c.arg); break;
    }
    EXPECT_EQ(s->m_frameIndex, c.index);
    EXPECT_EQ(s->m_pFrameImage != nullptr, c.hasFrame);
  }
  // The first frame of the set is index 2, whose image is returned.
  EXPECT_EQ(s->SetImageSetFirstFrame("STEP"), set->GetFrame(2));
  // An unknown name drops the set and keeps index and frame image.
  CZekFrameImage* frame = s->m_pFrameImage;
  EXPECT_EQ(s->SetImageSet("NOPE", 3), nullptr);
  EXPECT_EQ(s->m_pImageSet, nullptr);
  EXPECT_EQ(s->m_frameIndex, 2);
  EXPECT_EQ(s->m_pFrameImage, frame);
  // Without a set the step leaves the index at 2.
  s->StepFrame();  // nothing without a set
  EXPECT_EQ(s->m_frameIndex, 2);
}

// Adding under an existing name replaces the entry, taking the new function and flags.
// GetLogicName searches in registration order, so RecordStateLogic, registered as "Record" in
// SetUp, is found under that name first.
TEST_F(SpriteListTest, RegistryReplacesByNameFindsNamesAndKeepsTheStateWord) {
  CZekLogic* first = logics.AddLogic(CountLogic, "Twice", 0);
  ASSERT_NE(first, nullptr);
  CZekLogic* second = logics.AddLogic(RecordStateLogic, "Twice", 3);
  EXPECT_EQ(logics.FindLogic("Twice"), second);
  EXPECT_EQ(second->m_flags, 3u);
  EXPECT_STREQ(logics.GetLogicName(RecordStateLogic), "Record");  // the first name in order
  EXPECT_STREQ(logics.GetLogicName(SpawnLogic), "Spawn");
  EXPECT_STREQ(logics.GetLogicName(nullptr), "");
  EXPECT_EQ(logics.AddLogic(nullptr, "Null", 0), nullptr);
  EXPECT_EQ(logics.FindLogic("Nope"), nullptr);

  // SetFunction refuses null. Otherwise it keeps m_state, clears m_msWait and Param[0..4], and
  // leaves Param[5] and above as they were.
  CZekLogic reused;
  EXPECT_EQ(reused.m_state, 0u);
  reused.m_state = 12042;
  reused.m_msWait = 5;
  reused.Param[4] = 9;
  reused.Param[5] = 9;
  EXPECT_FALSE(reused.SetFunction(nullptr, 0));
  ASSERT_TRUE(reused.SetFunction(CountLogic, 1));
  EXPECT_EQ(reused.m_state, 12042u);
  EXPECT_EQ(reused.m_msWait, 0u);
  EXPECT_EQ(reused.Param[4], 0);
  EXPECT_EQ(reused.Param[5], 9);

  // Unknown behaviour names are refused. A second successful call reuses the sprite's existing
  // behaviour logic and only swaps its function.
  CZekSprite* s = list.CreateSprite(1, 0, 0, 0, "Count", 0);
  EXPECT_FALSE(s->SetHitBehaviour("Nope"));
  EXPECT_TRUE(s->SetHitBehaviour("Hit"));
  CZekLogic* behaviour = s->m_pHitBehaviour;
  EXPECT_TRUE(s->SetHitBehaviour("Hurt"));  // reused, not made again
  EXPECT_EQ(s->m_pHitBehaviour, behaviour);
  EXPECT_EQ(behaviour->m_pFunction, HurtBehaviour);
}

// Both boxes span 0..10 and b sits dx to the right, so 10 still overlaps (edges are inclusive) and
// 11 does not. a's hit mask must share a bit with b's category for a's hit behaviour to run; a's
// category must share a bit with b's hurt mask for b's hurt behaviour to run.
TEST_F(SpriteListTest, CollisionPassFollowsFlagsMasksAndInclusiveBoxes) {
  struct Case {
    const char* name;
    uint32_t aFlags, bFlags;
    uint32_t aHit, aCategory, bCategory, bHurt;
    int dx;
    int hits, hurts;
  };
  // A single world sprite never collides with a non-world one, while two world sprites do;
  // kSpriteNoCollide, kSpriteNeverHits on a, or kSpriteNeverHit on b stops the hit.
  const Case cases[] = {
      {"overlap", 0, 0, 1, 0, 1, 0, 5, 1, 0},
      {"touching edges", 0, 0, 1, 0, 1, 0, 10, 1, 0},
      {"one apart", 0, 0, 1, 0, 1, 0, 11, 0, 0},
      {"a left out", kSpriteNoCollide, 0, 1, 0, 1, 0, 5, 0, 0},
      {"a never hits", kSpriteNeverHits, 0, 1, 0, 1, 0, 5, 0, 0},
      {"b never hit", 0, kSpriteNeverHit, 1, 0, 1, 0, 5, 0, 0},
      {"one world sprite", kSpriteWorld, 0, 1, 0, 1, 0, 5, 0, 0},
      {"both world sprites", kSpriteWorld, kSpriteWorld, 1, 0, 1, 0, 5, 1, 0},
      {"masks apart", 0, 0, 1, 0, 2, 0, 5, 0, 0},
      {"hurt only", 0, 0, 0, 4, 0, 4, 5, 0, 1},
      {"hit and hurt", 0, 0, 1, 4, 1, 4, 5, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_hitCalls = g_hurtCalls = 0;
    CZekSprite* a = list.CreateSprite(1, 0, 0, 0, "Count", c.aFlags);
    CZekSprite* b = list.CreateSprite(2, c.dx, 0, 1, "Count", c.bFlags);
    for (CZekSprite* s : {a, b}) {
      s->m_hitBox = s->m_targetBox = RECT{0, 0, 10, 10};
      s->SetHitBehaviour("Hit");
      s->SetHurtBehaviour("Hurt");
    }
    // Only a's hit mask and b's hurt mask are set, so the hit and hurt counts come from the a-to-b
    // pairing alone.
    a->m_hitMask = c.aHit;
    a->m_categoryMask = c.aCategory;
    b->m_categoryMask = c.bCategory;
    b->m_hurtMask = c.bHurt;
    list.CollisionPass();
    EXPECT_EQ(g_hitCalls, c.hits);
    EXPECT_EQ(g_hurtCalls, c.hurts);
    if (c.hits) {
      EXPECT_EQ(g_lastHitter, a);
      EXPECT_EQ(a->m_pLastHit, b);
    }
    if (c.hurts) {
      EXPECT_EQ(g_lastHurt, b);
      EXPECT_EQ(b->m_pHitBy, a);
    }
    // Both sprites are purged outside a pass, so each case starts from an empty list.
    a->m_flags |= kSpriteRemove;
    b->m_flags |= kSpriteRemove;
    list.PurgeRemoved();
  }
}

// With kSpriteHasHitPoints the hit subtracts b's m_attack[3] from a's m_defence[1] instead of
// running the hit behaviour: 7 - 4 = 3 leaves the state at 0, and 3 - 4 = -1 sets
// kLogicStateHitPointsGone. b carries kSpriteNeverHits, so it doesn't hit back.
TEST_F(SpriteListTest, CollisionWithHitPointsSubtractsDamageAndSignalsState28) {
  CZekSprite* a = list.CreateSprite(1, 0, 0, 0, "Count", kSpriteHasHitPoints);
  CZekSprite* b = list.CreateSprite(2, 0, 0, 1, "Count", kSpriteNeverHits);
  a->m_hitBox = b->m_targetBox = RECT{-2, -2, 2, 2};
  a->SetHitBehaviour("Hit");
  a->m_hitMask = b->m_categoryMask = 8;
  a->m_defence[1] = 7;
  b->m_attack[3] = 4;
  list.CollisionPass();
  EXPECT_EQ(a->m_defence[1], 3);
  EXPECT_EQ(a->m_pLogic->m_state, 0u);
  list.CollisionPass();
  EXPECT_EQ(a->m_defence[1], -1);
  EXPECT_EQ(a->m_pLogic->m_state, kLogicStateHitPointsGone);
  EXPECT_EQ(g_hitCalls, 0);  // damage instead of the hit behaviour
}

// Children are created through the parent with the same rules as CreateSprite: unknown names give
// null and kSpriteRunAtCreation runs the logic at once. RunChildLogics returns 2 here, the number
// of children it ran.
TEST_F(SpriteListTest, ChildrenRunAndAreDeletedWithTheirParent) {
  auto* parent = new CZekParentSprite(&scene, 1, 0);
  ASSERT_TRUE(parent->Init(0, 0, 0, logics.FindLogic("Count")));
  EXPECT_EQ(parent->m_player.m_pSprite, nullptr);  // left unbound
  EXPECT_EQ(parent->CreateChild(2, 1, 1, 0, "Nope", 0), nullptr);
  CZekSprite* now = parent->CreateChild(2, 1, 1, 0, "Count", kSpriteRunAtCreation);
  CZekSprite* later = parent->CreateChild(2, 1, 1, 0, "Count", 0);
  EXPECT_EQ(Calls(now), 1);
  EXPECT_EQ(parent->RunChildLogics(), 2);
  EXPECT_EQ(Calls(later), 1);
  list.AddSprite(parent);
  // Re-initialising the parent drops its children (ASan checks nothing leaks or is used after).
  ASSERT_TRUE(parent->Init(0, 0, 0, logics.FindLogic("Count")));
  EXPECT_TRUE(parent->m_children.empty());
  parent->CreateChild(2, 1, 1, 0, "Count", 0);
}

// DeleteSprite refuses null and sprites this list doesn't hold. It deletes a listed sprite without
// its removal notice, and it also deletes a sprite held only in the all-sprites map.
TEST_F(SpriteListTest, DeleteSpriteTakesOneListedOrParkedSpriteAndRefusesOthers) {
  CZekSprite* a = list.CreateSprite(1, 0, 0, 0, "Record", kSpriteNoticeRemoval);
  CZekSprite* b = list.CreateSprite(2, 0, 0, 0, "Count", 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uint32_t serialA = a->m_serial;
  EXPECT_FALSE(list.DeleteSprite(nullptr));
  // A stack sprite never added to the list, so DeleteSprite must refuse it without deleting it.
  CZekSprite stranger(&scene, 3, 0);
  EXPECT_FALSE(list.DeleteSprite(&stranger));  // not this list's
  EXPECT_TRUE(list.DeleteSprite(a));
  EXPECT_TRUE(g_seenStates.empty());  // no state-29 notice
  EXPECT_EQ(list.FindSpriteBySerial(serialA), nullptr);
  EXPECT_EQ(list.FindInAllSprites(serialA), nullptr);
  EXPECT_EQ(ListOrder(), std::vector<CZekSprite*>{b});

  auto* parked = new CZekSprite(&scene, 4, 0);
  ASSERT_TRUE(parked->Init(0, 0, 0, logics.FindLogic("Count")));
  // Parked: counted by CountAll but not in the listed order.
  list.AddToAllSprites(parked);
  EXPECT_EQ(list.CountAll(), 2);
  EXPECT_TRUE(list.DeleteSprite(parked));
  EXPECT_EQ(list.CountAll(), 1);
  EXPECT_EQ(list.CountListed(), 1);
}

// DeleteAll deletes listed and parked sprites alike, skips notices, resets the head and the
// iterator, and leaves the list ready for new sprites.
TEST_F(SpriteListTest, DeleteAllDeletesEverySpriteWithoutNotice) {
  list.CreateSprite(1, 0, 0, 0, "Record", kSpriteNoticeRemoval);
  list.CreateSprite(2, 0, 0, 5, "Count", 0);
  auto* parked = new CZekSprite(&scene, 4, 0);
  ASSERT_TRUE(parked->Init(0, 0, 0, logics.FindLogic("Count")));
  list.AddToAllSprites(parked);
  EXPECT_TRUE(list.DeleteAll());
  EXPECT_TRUE(g_seenStates.empty());
  EXPECT_EQ(list.CountListed(), 0);
  EXPECT_EQ(list.CountAll(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetNextSprite(), nullptr);
  // The list is usable afterwards.
  EXPECT_NE(list.CreateSprite(5, 0, 0, 0, "Count", 0), nullptr);
  EXPECT_EQ(list.CountListed(), 1);
}

// Inside a pass, DeleteSprite flags the victim, which already had kSpriteNoticeRemoval, and
// returns 0. Both whole-list deletions return 0 and delete nothing, so the deleter and the keeper
// survive and the keeper still runs.
TEST_F(SpriteListTest, DeletingDuringAPassIsLeftToThePassOrRefused) {
  CZekSprite* deleter = list.CreateSprite(1, 0, 0, 0, "DeleteDuringPass", 0);
  CZekSprite* victim = list.CreateSprite(2, 0, 0, 1, "Record", kSpriteNoticeRemoval);
  CZekSprite* keeper = list.CreateSprite(3, 0, 0, 2, "Count", 0);
  ASSERT_NE(victim, nullptr);
  UpdateAfter(10);
  EXPECT_EQ(g_deleteNextAnswer, 0);  // flagged, deleted by the pass's removal step
  EXPECT_EQ(g_deleteAllAnswer, 0);
  EXPECT_EQ(g_deleteAllNoticeAnswer, 0);
  // The victim still ran this pass (state 0), then saw its removal notice.
  EXPECT_EQ(g_seenStates, (std::vector<uint32_t>{0, kLogicStateRemoval}));
  EXPECT_EQ(ListOrder(), (std::vector<CZekSprite*>{deleter, keeper}));
  EXPECT_EQ(Calls(keeper), 1);
}

// RebuildChildren deletes the old children and builds one child per row whose logic is registered,
// skipping the others. It returns false when no child could be made, as with an all-unknown or an
// empty definition.
TEST_F(SpriteListTest, RebuildChildrenFromADefinitionReplacesTheChildren) {
  CZekSprite* parent = list.CreateSprite(1, 0, 0, 0, "Count", 0);
  ASSERT_NE(parent, nullptr);
  CZekSprite* old = parent->CreateChild(9, 0, 0, 0, "Count", 0);
  ASSERT_NE(old, nullptr);
  const std::vector<ZekChildDefinition> definition = {
      {.id = 10, .x = 1, .y = 2, .z = 3, .logicName = "Count", .flags = kSpriteRunAtCreation},
      {.id = 11, .x = 4, .y = 5, .z = 6, .logicName = "Nope", .flags = 0},
      {.id = 12, .x = 7, .y = 8, .z = 9, .logicName = "Record", .flags = 0},
  };
  EXPECT_TRUE(parent->RebuildChildren(definition));
  ASSERT_EQ(parent->m_children.size(), 2u);  // the unregistered row makes none
  EXPECT_EQ(parent->m_children[0]->m_id, 10);
  EXPECT_EQ(parent->m_children[0]->m_x, 1);
  EXPECT_EQ(parent->m_children[0]->m_y, 2);
  EXPECT_EQ(parent->m_children[0]->m_z, 3);
  EXPECT_EQ(Calls(parent->m_children[0]), 1);  // ran at once
  EXPECT_EQ(parent->m_children[1]->m_id, 12);
  // The Record child was not created with kSpriteRunAtCreation, so it has not run.
  EXPECT_TRUE(g_seenStates.empty());
  EXPECT_FALSE(parent->RebuildChildren({{.id = 13, .logicName = "Nope"}}));
  EXPECT_TRUE(parent->m_children.empty());
  EXPECT_FALSE(parent->RebuildChildren({}));
}

// Init refuses a null function and leaves the record untouched. Otherwise it sets the function and
// owner, zeroes state, waits, Param, Block, Time and the data buffer, and keeps m_flags.
TEST_F(SpriteListTest, LogicInitStartsTheRecordAnewWithItsOwner) {
  CZekLogic logic;
  int owner = 0;
  logic.m_state = 12042;
  logic.m_msWait = 5;
  logic.m_frameWait = 2;
  logic.Param[41] = 7;
  logic.Block[5][15] = 1;
  logic.Time[13] = 3;
  logic.m_flags = 6;
  ASSERT_TRUE(logic.AllocData(8));
  EXPECT_FALSE(logic.Init(nullptr, &owner));
  EXPECT_EQ(logic.m_state, 12042u);  // refused: nothing changed
  ASSERT_TRUE(logic.Init(CountLogic, &owner));
  EXPECT_EQ(logic.m_pFunction, CountLogic);
  EXPECT_EQ(logic.Owner, &owner);
  EXPECT_EQ(logic.m_state, 0u);
  EXPECT_EQ(logic.m_msWait, 0u);
  EXPECT_EQ(logic.m_frameWait, 0u);
  EXPECT_EQ(logic.Param[41], 0);
  EXPECT_EQ(logic.Block[5][15], 0);
  EXPECT_EQ(logic.Time[13], 0);
  EXPECT_EQ(logic.m_pData, nullptr);
  EXPECT_EQ(logic.m_dataSize, 0u);
  EXPECT_EQ(logic.m_flags, 6u);
}

}  // namespace
