/*
 * Tests for the game's on-screen people (mayor, worker and agent) on the headless main scene:
 * creation by kind, the timing of a speech from appearing to its end, hurrying, chained topics and
 * bubble fades, leaving when idle, sound cues, blinking, and the saved person record with its
 * refusals. The fixture's SetUp registers the sprite logics, makes the image sets and loads the
 * talk group before any person is created. Each Frame advances the global game clock, updates the
 * three people and then runs the sprite logics, so every time a test checks is a sum of frame
 * steps. TearDown ends the people before the talk manager, and clears the worker flag that showing
 * or loading a worker sets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/GameStateFixture.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/TalkMgr.h"
#include "platform/DDraw.h"
#include "platform/WinRand.h"

namespace {

// Each topic tests one talk option (mood, loop, chain, bubble size and font colour), and the tests
// ask for them by section name.
const char kTopics[] =
    "[Hello]\ntext1=Hello there.\nMood=happy\n"
    "[Bye]\ntext1=Goodbye.\nMood=concerned\nLoop=true\n"
    "[Chained]\ntext1=One.\ntext2=Two.\nChain=true\n"
    "[Big]\ntext1=A large bubble.\nBubbleSize=large\nFontColor=red\n";

// People on the headless main scene with the person logics registered, driven frame by frame on the game
// clock; the talks come from an info text loaded as the "Level" group.
struct PersonTest : GameStateFixture {
  // Frame updates all three people every frame, whether or not a test has created them, and
  // TearDown ends each one.
  CPerson mayor;
  CPerson worker;
  CPerson agent;

  void SetUp() override {
    GameStateFixture::SetUp();
    // The registered count must match the table, so a logic that failed to register stops the test
    // here instead of leaving a sprite that never moves.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    // Each person set gets frames 0..4, so the body's frame index can follow the mood; a later
    // test reads kTalkMoodHappy back as a frame index.
    for (const char* set : {"GAME_PEOPLE_MAYOR01", "GAME_PEOPLE_MAYOR09", "GAME_PEOPLE_WORKER", "GAME_PEOPLE_AGENT",
                            "GAME_PEOPLE_MAYOR01_BLINKS", "GAME_PEOPLE_WORKER_BLINKS", "GAME_PEOPLE_AGENT_BLINKS"})
      MakeSet(set, {0, 1, 2, 3, 4});
    // Every bubble set has a single 32 by 16 frame at index 1; later tests check the person's
    // bubble copy for that width of 32.
    for (const char* set : {"GAME_BAR_OPP_BUBBLES_SMALL", "GAME_BAR_OPP_BUBBLES_LARGE", "GAME_BAR_OPP_BUBBLES_WORKER",
                            "GAME_BAR_OPP_BUBBLES_GLOBAL"})
      MakeSet(set, {1}, 32, 16);
    CZekInfo info;
    ASSERT_TRUE(info.Load(kTopics, static_cast<int32_t>(std::strlen(kTopics))));
    // Talks from an earlier test are dropped before the group is added, so only kTalkMoodHappy's
    // topics and the others in kTopics can be found.
    g_TalkMgr.Term();
    ASSERT_TRUE(g_TalkMgr.AddGroup("Level", info));
    // With a known clock and no frame time yet, every expected time below is worked out from 1000
    // plus the frames run since.
    g_nGameClock = 1000;
    g_nFrameTime = 0;
  }
  // The people are ended while the talk manager still holds their topics, and the worker flag is
  // cleared because loading a worker record sets it.
  void TearDown() override {
    mayor.Term();
    worker.Term();
    agent.Term();
    g_TalkMgr.Term();
    g_bWorkerPersonShowing = 0;
    GameStateFixture::TearDown();
  }
  // Narrows the DWORD clock so it can be compared with the person's int32_t talk times.
  static int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
  // One frame of ms: the clock, the people, then the sprite logics.
  void Frame(int ms = 10) {
    // The frame time and the clock change before any update, so the people and the sprite logics
    // both see the new time within the same frame.
    g_nFrameTime = static_cast<DWORD>(ms);
    g_nGameClock += static_cast<DWORD>(ms);
    for (CPerson* p : {&mayor, &worker, &agent}) p->Update();
    UpdateAfter(static_cast<DWORD>(ms));
  }
  // Frames until the condition holds, at most maxMs; the time it took.
  int RunUntil(const std::function<bool()>& done, int maxMs, int step = 10) {
    // The time spent is counted in whole steps: with step 10, a condition first true after ten
    // frames gives 100, and one true at the start gives 0.
    int spent = 0;
    while (!done() && spent < maxMs) {
      Frame(step);
      spent += step;
    }
    // A condition not met within maxMs fails the test but still returns the time spent, so the
    // caller goes on with its checks.
    EXPECT_TRUE(done()) << "not within " << maxMs << " ms";
    return spent;
  }
  CZekSprite* Sprite(int32_t id) { return list.FindSpriteById(id); }
  static bool Hidden(const CZekSprite* s) { return s == nullptr || (s->m_drawFlags & kDrawHidden) != 0; }
  std::vector<uint8_t> SaveOf(const CPerson& p) {
    // The buffer is resized to what Save wrote, so a record of the wrong length shows up when
    // sizes or bytes are compared.
    std::vector<uint8_t> buffer(kPersonRecordSize + 16);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(p.Save(cursor));
    buffer.resize(cursor.Position());
    return buffer;
  }
  static bool LoadInto(CPerson& p, const std::vector<uint8_t>& record) {
    // Reading from a buffer of exactly the record's length means a cut record ends the cursor
    // where the cut is.
    std::vector<uint8_t> exact(record);
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(exact.data(), exact.size());
    return p.Load(cursor);
  }
};

TEST_F(PersonTest, InitTakesKindsOneToElevenWithTheirSpritesAndPlaces) {
  struct Row {
    int32_t kind;
    int32_t body;
    int32_t x, y;
    const char* set;
  } rows[] = {
      {1, 5701, 945, 115, "GAME_PEOPLE_MAYOR01"},
      {9, 5701, 945, 115, "GAME_PEOPLE_MAYOR09"},
      {10, 5707, 958, 72, "GAME_PEOPLE_AGENT"},
      {11, 5704, 960, 562, "GAME_PEOPLE_WORKER"},
  };
  for (const Row& r : rows) {
    CPerson p;
    // With true the body is visible after the first frame; with false, as the next test shows, it
    // stays hidden until a speech.
    ASSERT_TRUE(p.Init(r.kind, true)) << r.kind;
    EXPECT_STREQ(p.GetImageSetName(), r.set);
    CZekSprite* body = Sprite(r.body);
    ASSERT_NE(body, nullptr) << r.kind;
    EXPECT_EQ(body->m_x, r.x);
    EXPECT_EQ(body->m_y, r.y);
    EXPECT_EQ(body->m_z, kPersonBodyDepth);
    Frame();
    // The body's first call makes the eyes and the bubble at its place.
    for (int32_t id : {r.body + 1, r.body + 2}) {
      CZekSprite* s = Sprite(id);
      ASSERT_NE(s, nullptr) << id;
      EXPECT_EQ(s->m_x, r.x);
      EXPECT_EQ(s->m_y, r.y);
    }
    EXPECT_FALSE(Hidden(body));
    p.Term();
    // The ended person's sprites still answer the lookup until the list purges them.
    list.PurgeRemoved();
    EXPECT_EQ(Sprite(r.body), nullptr);
  }
  CPerson p;
  // A failed Init leaves the person of kind none, and that person cannot speak.
  for (int32_t kind : {0, 12, -1}) EXPECT_FALSE(p.Init(kind, true)) << kind;
  EXPECT_EQ(p.GetKind(), kPersonNone);
  EXPECT_FALSE(p.SayTopic("Hello", 0, false));
}

TEST_F(PersonTest, ASpeechAppearsStartsWithTheTopicsMoodAndEndsAfterItsShowTime) {
  ASSERT_TRUE(mayor.Init(1, false));
  Frame();
  EXPECT_TRUE(Hidden(Sprite(kMayorBodySpriteId)));
  // After one 10 ms frame the clock is 1010, so a delay of 100 and an appearing of 400 start the
  // speech at 1510 and end it 4500 ms later, at 6010.
  const int32_t said = Now();
  ASSERT_TRUE(mayor.SayTopic("Hello", 100, false));
  // A second topic is refused while the first is still pending.
  EXPECT_FALSE(mayor.SayTopic("Bye", 0, false));
  EXPECT_EQ(mayor.GetTalkStart(), said + 100 + 400);
  EXPECT_EQ(mayor.GetTalkEnd(), mayor.GetTalkStart() + 4500);
  EXPECT_EQ(RunUntil([&] { return mayor.IsShown(); }, 1000), 100);
  EXPECT_FALSE(Hidden(Sprite(kMayorBodySpriteId)));
  // The mood stays 0 until the speech starts, then takes the topic's mood.
  EXPECT_EQ(mayor.GetMood(), 0);
  RunUntil([&] { return Now() >= mayor.GetTalkStart(); }, 1000);
  EXPECT_EQ(mayor.GetMood(), kTalkMoodHappy);
  EXPECT_EQ(Sprite(kMayorBodySpriteId)->m_frameIndex, kTalkMoodHappy);
  EXPECT_FALSE(mayor.HasShownLongEnough());
  Frame(500);
  EXPECT_TRUE(mayor.HasShownLongEnough());
  const int32_t end = mayor.GetTalkEnd();
  RunUntil([&] { return !mayor.IsTalking(); }, 5000);
  EXPECT_EQ(Now(), end);
  EXPECT_EQ(mayor.GetTalkCount(), 1);
  EXPECT_TRUE(mayor.SayTopic("Bye", 0, false));
  // A person already on screen starts the next speech at once.
  EXPECT_EQ(mayor.GetTalkStart(), Now());  // on screen: no appearing first
  EXPECT_FALSE(mayor.SayTopic("Nobody", 0, false));
}

TEST_F(PersonTest, HurryEndsWithin250MsAndHeldSpeechesWaitAlmostForever) {
  ASSERT_TRUE(mayor.Init(1, true));
  ASSERT_TRUE(mayor.SayTopic("Hello", 0, true));
  // A held speech lasts 1999999 ms, long enough that only a hurry or a stop ends it.
  EXPECT_EQ(mayor.GetTalkEnd() - mayor.GetTalkStart(), 1999999);
  Frame(1000);
  mayor.HurryTalk();
  EXPECT_LE(RunUntil([&] { return !mayor.IsTalking(); }, 1000), 250);
  EXPECT_TRUE(mayor.SayTopic("Bye", 0, false));
  Frame(100);
  // The new end is 1000 ms plus 250; a later call that asks for more time leaves the earlier end
  // in place.
  mayor.HurryTalkAfter(1000);
  EXPECT_EQ(mayor.GetTalkEnd(), Now() + 1250);
  mayor.HurryTalkAfter(5000);  // never later than it was
  EXPECT_EQ(mayor.GetTalkEnd(), Now() + 1250);
  mayor.StopTalking();
  EXPECT_FALSE(mayor.IsTalking());
  EXPECT_EQ(mayor.GetTalkElapsed(), 0);
}

TEST_F(PersonTest, AChainedTopicGoesOnAfter250MsAndTheBubbleFades) {
  ASSERT_TRUE(mayor.Init(1, true));
  Frame();
  ASSERT_TRUE(mayor.SayTopic("Chained", 0, false));
  CZekSprite* bubble = Sprite(kMayorBubbleSpriteId);
  ASSERT_NE(bubble, nullptr);
  Frame(10);
  // Fading in: the bubble frame is the person's own copy.
  EXPECT_EQ(bubble->m_pFrameImage, mayor.GetBubbleFrame());
  EXPECT_NE(mayor.GetBubbleFrame(), nullptr);
  EXPECT_NE(mayor.GetBubbleFrame(), sets.FindFrame("GAME_BAR_OPP_BUBBLES_SMALL", 1));
  // The fade-in is over when the alpha flag clears and the bubble is visible.
  RunUntil([&] { return (bubble->m_drawFlags & kDrawAlpha) == 0 && !Hidden(bubble); }, 400);
  const int32_t firstEnd = mayor.GetTalkEnd();
  RunUntil([&] { return Now() >= firstEnd; }, 5000);
  EXPECT_TRUE(mayor.IsTalking());
  EXPECT_STREQ(mayor.GetLine().GetText(), "Two.");
  // The chained line starts 250 ms after the first one ends.
  EXPECT_EQ(mayor.GetTalkStart(), firstEnd + 250);
  // A speech follows: the old bubble fades out over 400 ms.
  const int fadeOut = RunUntil([&] { return Hidden(bubble); }, 1000, 5);
  EXPECT_GE(fadeOut, 395);
  EXPECT_LE(fadeOut, 405);
  RunUntil([&] { return !Hidden(bubble); }, 500);
  const int32_t secondEnd = mayor.GetTalkEnd();
  RunUntil([&] { return Now() >= secondEnd; }, 5000);
  EXPECT_FALSE(mayor.IsTalking());
  // The last speech: 200 ms.
  const int lastFade = RunUntil([&] { return Hidden(bubble); }, 1000, 5);
  EXPECT_GE(lastFade, 195);
  EXPECT_LE(lastFade, 205);
}

TEST_F(PersonTest, IdlePeopleLeaveButTheAgentStays) {
  struct Row {
    CPerson* person;
    int32_t kind;
    int32_t leaveMs;  // 0: stays
  } rows[] = {{&mayor, 1, 1000}, {&worker, 11, 300}, {&agent, 10, 0}};
  for (const Row& r : rows) {
    CPerson* p = r.person;
    ASSERT_TRUE(p->Init(r.kind, true));
    ASSERT_TRUE(p->SayTopic("Bye", 0, false));
    Frame();
    EXPECT_EQ(g_bWorkerPersonShowing, r.kind == kPersonWorker ? 1 : 0);
    RunUntil([&] { return !p->IsTalking(); }, 5000);
    if (r.leaveMs == 0) {
      for (int i = 0; i < 100; ++i) Frame(100);
      EXPECT_TRUE(p->IsShown());
      EXPECT_FALSE(Hidden(Sprite(p->GetBodySpriteId())));
      continue;
    }
    RunUntil([&] { return !p->IsShown(); }, 5000, 5);
    // The idle time passes the limit by at most one 5 ms step.
    EXPECT_GT(p->GetIdleTime(), r.leaveMs) << r.kind;
    EXPECT_LE(p->GetIdleTime(), r.leaveMs + 5) << r.kind;
    EXPECT_EQ(g_bWorkerPersonShowing, 0);
    // The body fades out over 200 ms, then hides.
    CZekSprite* body = Sprite(p->GetBodySpriteId());
    Frame(100);
    EXPECT_TRUE((body->m_drawFlags & kDrawAlpha) != 0);
    // Halfway through the 200 ms fade the alpha is about 127.
    EXPECT_NEAR(body->m_alpha, 127, 2);
    Frame(110);
    EXPECT_TRUE(Hidden(body));
    p->Term();
  }
}

TEST_F(PersonTest, ComingAndGoingAndBubblesPlayTheirCues) {
  const char* const cues[] = {"PERSONAPPEAR", "PERSONLEAVE", "BUBBLEAPPEAR", "BUBBLELEAVE"};
  for (const char* cue : cues) Write(std::string("GAME/SOUNDS/") + cue + ".WAV", SmallWave());
  OpenArchive();
  // As start-up files them: the sounds of GAME\SOUNDS under "GAME_".
  ASSERT_EQ(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 4);
  g_MainSceneLinks.m_pMainSoundBank = &bank;
  g_soundOn = true;
  g_soundEffectsVolume = 100;
  auto playing = [&](const char* name) { return IsSoundPlaying(GetItemSound(bank.FindSound(name))); };

  ASSERT_TRUE(mayor.Init(1, false));
  Frame();
  EXPECT_FALSE(playing("GAME_PERSONAPPEAR"));
  ASSERT_TRUE(mayor.SayTopic("Bye", 0, false));
  Frame();
  // The appear cue plays on the first frame after the speech is asked for; the bubble cue waits
  // for the appearing to finish.
  EXPECT_TRUE(playing("GAME_PERSONAPPEAR"));
  EXPECT_FALSE(playing("GAME_BUBBLEAPPEAR"));
  RunUntil([&] { return playing("GAME_BUBBLEAPPEAR"); }, 500);
  EXPECT_GE(mayor.GetTalkElapsed(), 0);
  EXPECT_FALSE(playing("GAME_BUBBLELEAVE"));
  RunUntil([&] { return !mayor.IsTalking(); }, 5000);
  Frame();
  EXPECT_TRUE(playing("GAME_BUBBLELEAVE"));
  EXPECT_FALSE(playing("GAME_PERSONLEAVE"));
  RunUntil([&] { return !mayor.IsShown(); }, 2000);
  Frame();
  EXPECT_TRUE(playing("GAME_PERSONLEAVE"));
  // The bank belongs to the fixture, so the global link to it is cleared before the test ends.
  g_MainSceneLinks.m_pMainSoundBank = nullptr;
}

TEST_F(PersonTest, EyesBlinkWithinTheirRandomRanges) {
  // A fixed seed makes the random blink times repeat from run to run.
  WinSrand(1234);
  ASSERT_TRUE(mayor.Init(1, true));
  ASSERT_TRUE(mayor.SayTopic("Hello", 0, true));  // held: stays on screen
  Frame(5);
  CZekSprite* eyes = Sprite(kMayorBlinkSpriteId);
  ASSERT_NE(eyes, nullptr);
  std::vector<int> closed, open;
  bool wasClosed = false;
  int32_t since = Now();
  for (int i = 0; i < 6000; ++i) {
    Frame(5);
    // A visible eye sprite means closed eyes; every change of state records how long the last
    // state lasted.
    const bool isClosed = !Hidden(eyes);
    if (isClosed != wasClosed) {
      (wasClosed ? closed : open).push_back(Now() - since);
      since = Now();
      wasClosed = isClosed;
    }
  }
  ASSERT_GE(closed.size(), 5u);
  for (int ms : closed) {
    EXPECT_GE(ms, 100);
    EXPECT_LE(ms, 180);
  }
  // The first open span is skipped, because it was measured from an arbitrary start.
  for (size_t i = 1; i < open.size(); ++i) {
    EXPECT_GE(open[i], 1500);
    EXPECT_LE(open[i], 3505);
  }
  EXPECT_EQ(eyes->m_pImageSet, sets.FindSet("GAME_PEOPLE_MAYOR01_BLINKS"));
}

TEST_F(PersonTest, SaveAndLoadKeepASpeechAndItsBubble) {
  ASSERT_TRUE(mayor.Init(1, true));
  ASSERT_TRUE(mayor.SayTopic("Big", 0, false));
  Frame(600);
  EXPECT_EQ(mayor.GetBubbleKind(), kTalkBubbleLarge);
  EXPECT_EQ(mayor.GetColorChoice(), kTalkFontColorRed);
  const std::vector<uint8_t> record = SaveOf(mayor);
  // A record of 643 bytes; saving again after the load must give the same bytes.
  ASSERT_EQ(record.size(), 643u);

  mayor.Term();
  list.PurgeRemoved();
  ASSERT_TRUE(LoadInto(mayor, record));
  EXPECT_TRUE(mayor.IsTalking());
  EXPECT_STREQ(mayor.GetTopicName(), "Big");
  EXPECT_STREQ(mayor.GetLine().GetText(), "A large bubble.");
  EXPECT_EQ(mayor.GetBubbleKind(), kTalkBubbleLarge);
  EXPECT_EQ(SaveOf(mayor), record);
  ASSERT_NE(Sprite(kMayorBodySpriteId), nullptr);
  Frame();
  CZekSprite* bubble = Sprite(kMayorBubbleSpriteId);
  ASSERT_NE(bubble, nullptr);
  RunUntil([&] { return !Hidden(bubble) && bubble->m_pFrameImage == mayor.GetBubbleFrame(); }, 500);
  EXPECT_EQ(mayor.GetBubbleFrame()->m_width, 32);

  // Whatever a record says, the worker speaks in bubble 2 and the agent in bubble 3.
  std::vector<uint8_t> asWorker = record, asAgent = record;
  const int32_t workerKind = kPersonWorker, agentKind = kPersonAgent;
  std::memcpy(asWorker.data(), &workerKind, 4);
  std::memcpy(asAgent.data(), &agentKind, 4);
  ASSERT_TRUE(LoadInto(worker, asWorker));
  ASSERT_TRUE(LoadInto(agent, asAgent));
  EXPECT_EQ(worker.GetBubbleKind(), kTalkBubbleWorker);
  EXPECT_EQ(agent.GetBubbleKind(), kTalkBubbleGlober);
  EXPECT_EQ(g_bWorkerPersonShowing, 1);
}

// Mended fault: a person's bubble is a copy in system memory that the display deleted with the old mode
// while the person kept pointing at it, so the next speech wrote into freed memory. Now a change of mode
// carries the copy over; one it could not carry (lost at that moment) is made again for the next speech.
TEST_F(PersonTest, TheNextSpeechRemakesABubbleAChangeOfModeCouldNotCarry) {
  ASSERT_TRUE(mayor.Init(1, true));
  CZekSprite* bubble = nullptr;
  const auto bubbleShown = [&] {
    bubble = Sprite(kMayorBubbleSpriteId);
    return bubble != nullptr && !Hidden(bubble) && mayor.GetBubbleFrame() != nullptr &&
           bubble->m_pFrameImage == mayor.GetBubbleFrame();
  };
  ASSERT_TRUE(mayor.SayTopic("Hello", 0, false));
  RunUntil(bubbleShown, 1000);
  CZekFrameImage* copy = mayor.GetBubbleFrame();
  ASSERT_NE(copy, nullptr);
  // The surface is marked lost before the mode change, so the change cannot carry the copy over.
  PlatformDDrawMarkLost(copy->m_pSurface->GetSurface());
  mgr.TermKeepingSurfaces(true);
  StartDevice(32);
  mgr.RemakeKeptSurfaces();
  EXPECT_FALSE(copy->HasWholeSurface());
  // The person keeps pointing at the same frame object, now without a whole surface.
  EXPECT_EQ(mayor.GetBubbleFrame(), copy);

  RunUntil([&] { return !mayor.IsTalking(); }, 6000);
  ASSERT_TRUE(mayor.SayTopic("Bye", 0, false));
  // The next speech makes the surface again, and the kept surface left behind is freed.
  RunUntil([&] { return bubbleShown() && copy->HasWholeSurface(); }, 1000);
  EXPECT_EQ(copy->m_width, 32);
  EXPECT_TRUE(mgr.KeptSurfaces().empty()) << "the copy left behind is freed";
}

TEST_F(PersonTest, BadPersonRecordsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(mayor.Init(1, true));
  ASSERT_TRUE(mayor.SayTopic("Hello", 0, false));
  const std::vector<uint8_t> good = SaveOf(mayor);
  struct Patch {
    const char* what;
    size_t offset;
    int32_t value;
  } patches[] = {
      {"kind 12", 0, 12},       {"kind -1", 0, -1},           {"huge kind", 0, 0x7FFFFFFF},
      {"mood 5", 4, 5},         {"negative mood", 4, -3},     {"bubble kind 4", 36 + 65, 4},
      {"bubble kind -1", 36 + 65, -1},
      // Times in a mood and idle and the talk count only grow from 0; moods and colours are the talks'.
      {"time in mood -1", 8, -1}, {"idle -1", 12, -1},      {"talk count -1", 16, -1},
      {"talk mood 5", 32, 5},     {"colour 2", 36 + 69, 2}, {"colour -1", 36 + 69, -1},
  };
  CPerson target;
  // The refused loads target a worker whose own saved record must come through unchanged.
  ASSERT_TRUE(target.Init(11, false));
  const std::vector<uint8_t> before = SaveOf(target);
  for (const Patch& p : patches) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + p.offset, &p.value, 4);
    EXPECT_FALSE(LoadInto(target, bad)) << p.what;
    EXPECT_EQ(SaveOf(target), before) << p.what;
  }
  // A speech ends at most a held speech's length after its start.
  int32_t start = 0;
  // The speech start is saved at offset 24 and its end at offset 28.
  std::memcpy(&start, good.data() + 24, 4);
  for (const auto& [length, ok] : {std::pair{kPersonHeldTalkMs, true}, std::pair{kPersonHeldTalkMs + 1, false},
                                   std::pair{INT32_MAX, false}}) {
    std::vector<uint8_t> speech = good;
    // Adding in unsigned arithmetic lets a start plus INT32_MAX wrap instead of overflowing a
    // signed value; a length of exactly kPersonHeldTalkMs is accepted and one more is refused.
    const int32_t end = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length));
    std::memcpy(speech.data() + 28, &end, 4);
    CPerson other;
    EXPECT_EQ(LoadInto(other, speech), ok) << length;
    other.Term();
  }
  std::vector<uint8_t> name = good;
  // Filling all 65 bytes of the topic name leaves no terminator, so the load is refused.
  std::memset(name.data() + 36, 'n', 65);
  EXPECT_FALSE(LoadInto(target, name));
  std::vector<uint8_t> text = good;
  // The same goes for a line text that fills its whole buffer.
  std::memset(text.data() + 36 + 65 + 24, 't', kTalkLineBufferSize);
  EXPECT_FALSE(LoadInto(target, text));
  // Records cut every 37 bytes from empty upward are all refused, and the target still saves as
  // before.
  for (size_t cut = 0; cut < good.size(); cut += 37)
    EXPECT_FALSE(LoadInto(target, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  EXPECT_EQ(SaveOf(target), before);
  target.Term();
}

}  // namespace
