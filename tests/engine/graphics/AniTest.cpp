// Animations: ANI parsing and its refusals, the player's commands, advance conditions, waits, speed, the
// once flag, moves and sounds on a sparse set, and the ANI manager's folder names and prefix removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekAniItem.h"
#include "engine/graphics/ZekImageSet.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DSound.h"

namespace {

// Registered as the "Idle" logic in SetUp so CreateSprite has a logic name to use; it does nothing
// but return 1.
uint32_t IdleLogic(CZekSprite*) { return 1; }

// Every test gets two image sets. In the sparse one the frame numbers have gaps, so stepping
// through the set differs from adding to the index. In the contiguous one each step shows as plus
// one.
struct AniTest : SpriteFixture {
  CZekImageSet* sparse = nullptr;  // frames 2, 3 and 5
  CZekImageSet* row = nullptr;     // frames 0 to 9

  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(IdleLogic, "Idle", 0);
    sparse = MakeSet("SPARSE", {2, 3, 5});
    row = MakeSet("ROW", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  }
  // Creates a sprite with the Idle logic at (x, y) and points it at frame `index` of `set`; that
  // frame index is what the animation commands change.
  CZekSprite* SpriteOn(CZekImageSet* set, int index, int x = 0, int y = 0) {
    CZekSprite* s = list.CreateSprite(1, x, y, 0, "Idle", 0);
    s->SetImageSetPtr(set, index);
    return s;
  }
  // Registers `records` under the name "A" and sets the item's speed before the sprite starts it.
  // It starts the animation with false, so nothing runs until the first Update: in the loop test,
  // six updates of six incrementing records take the index from 0 to exactly 6. If AddAni fails,
  // it records a test failure and returns nullptr.
  CZekSprite* Playing(const std::vector<AniRecord>& records, CZekImageSet* set, int index, float speed = 1.0f) {
    CZekAniItem* item = AddAni("A", BuildAni(records));
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->m_speed = speed;
    CZekSprite* s = SpriteOn(set, index);
    EXPECT_TRUE(s->SetAnimation("A", false));
    return s;
  }
};

// Each case is a one-record animation whose condition, kAniStay, keeps the player on record 0, so
// one Update(0) shows only the command's effect on the set {2, 3, 5}. By the table, 3 sets the
// index to its argument even when the set lacks that frame (9). Command 1 from the last frame 5
// gives the first frame 2. Command 6 from 3 with 2 or 3 both stop at 5. Commands 0 and 42 change
// nothing.
TEST_F(AniTest, CommandsMoveTheFrameIndexOnASparseSet) {
  struct Case {
    int16_t command, arg;
    int start, index;
  };
  // Fields: command, argument, starting frame index, expected index after one update.
  const Case cases[] = {
      {1, 0, 3, 4},  {1, 0, 5, 2},  {2, 0, 2, 5}, {2, 0, 5, 4},  {3, 9, 3, 9},  {3, 5, 2, 5}, {4, 0, 5, 2},
      {5, 0, 2, 5},  {6, 2, 3, 5},  {6, 3, 3, 5}, {6, -1, 3, 2}, {7, 1, 3, 2},  {7, 2, 3, 2}, {7, -2, 3, 5},
      {0, 0, 3, 3},  {42, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " arg " << c.arg << " from " << c.start);
    CZekSprite* s = Playing({{0, c.command, kAniStay, 0, c.arg, 0}}, sparse, c.start);
    s->m_player.Update(0);
    EXPECT_EQ(s->m_frameIndex, c.index);
  }
  // Setting an index needs a set.
  CZekSprite* bare = list.CreateSprite(1, 0, 0, 0, "Idle", 0);
  // A sprite with no image set, so a command that sets the index has no set to apply it to.
  bare->m_frameIndex = 3;
  ASSERT_TRUE(bare->SetAnimation("A", false));
  // Turns the first record of "A" into command 3. Its argument is still 0 from the last case, so
  // with a set the index would become 0, but here it stays 3.
  anis.Find("A")->m_frames[0].command = 3;
  bare->m_player.Update(0);
  EXPECT_EQ(bare->m_frameIndex, 3);
}

// Record 0 carries the condition under test; records 1 and 2 use 6, which the 6 row shows keeps
// the player in place. Speed 0.5 lets the condition-8 row show the speed being put back to 1.0.
// Read from the cases: 1 advances when the index equals the argument, 2 at the first frame 2, and
// 3 at the last frame 5. Condition 4 advances at 3 but not at 2, and 5 advances at 4 but not at 5.
// Condition 9 stays and stops the player.
TEST_F(AniTest, AdvanceConditionsPickTheNextRecord) {
  struct Case {
    uint16_t condition;
    int16_t arg;
    int index;
    int record;
    bool stopped;
  };
  const Case cases[] = {
      {0, 0, 3, 1, false},     {1, 3, 3, 1, false},     {1, 2, 3, 0, false},     {2, 0, 2, 1, false},
      {2, 0, 3, 0, false},     {3, 0, 5, 1, false},     {3, 0, 3, 0, false},     {4, 0, 3, 1, false},
      {4, 0, 2, 0, false},     {5, 0, 4, 1, false},     {5, 0, 5, 0, false},     {6, 0, 3, 0, false},
      {10, 0, 3, 0, false},    {65535, 0, 3, 0, false}, {7, 0, 3, 1, false},     {8, 0, 3, 0, false},
      {9, 0, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "condition " << c.condition << " at index " << c.index);
    CZekSprite* s = Playing({{0, 0, c.condition, 0, c.arg, 0, 5}, {0, 0, 6, 0, 0, 0, 10}, {0, 0, 6, 0, 0, 0, 20}},
                            sparse, c.index, 0.5f);
    s->m_player.Update(0);
    EXPECT_EQ(s->m_player.m_record, c.record);
    EXPECT_EQ(s->m_player.m_stopped != 0, c.stopped);
    if (c.condition == 8) { EXPECT_EQ(s->m_player.m_speed, 1.0f); }
  }
}

// Each record increments the frame index and advances, so each Update applies one record. With
// kAniLoopFromSecond on the last record the end goes back to record 1; without it the two-record
// list wraps to record 0.
TEST_F(AniTest, LoopFromSecondRecordSkipsRecordZeroAndPlainEndsWrapToIt) {
  CZekSprite* s = Playing({{0, 1, 0}, {0, 1, 0}, {0, 1, kAniLoopFromSecond}}, row, 0);
  std::vector<int> records;
  for (int i = 0; i < 6; ++i) {
    s->m_player.Update(0);
    records.push_back(s->m_player.m_record);
  }
  EXPECT_EQ(records, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(s->m_frameIndex, 6);

  CZekSprite* w = Playing({{0, 1, 0}, {0, 1, 0}}, row, 0);
  records.clear();
  for (int i = 0; i < 4; ++i) {
    w->m_player.Update(0);
    records.push_back(w->m_player.m_record);
  }
  EXPECT_EQ(records, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(AniTest, DurationsHoldForUpdatesOrMillisecondsScaledBySpeed) {
  // Zero goes on at once; three counted updates hold the frame for three updates.
  CZekSprite* s = Playing({{0, 1, 0, 0, 0, 0}, {kAniFrameCountsUpdates, 1, 0, 0, 0, 3}, {0, 1, 6, 0, 0, 0}}, row, 0);
  std::vector<int> seen;
  // Update is given 1000 ms each time, yet record 1 counts updates. It is entered on the second
  // update and holds index 2 through the next three before record 2 sets 3.
  for (int i = 0; i < 6; ++i) {
    s->m_player.Update(1000);
    seen.push_back(s->m_frameIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 2, 2, 3}));

  // Milliseconds: an expiring wait applies the next record in the same update.
  CZekSprite* m = Playing({{0, 1, 0, 0, 0, 100}, {0, 1, 6, 0, 0, 100}}, row, 0);
  m->m_player.Update(0);
  EXPECT_EQ(m->m_frameIndex, 1);
  // 60 of the 100 ms pass, leaving 40 and the frame unchanged; the next 40 end the wait exactly.
  m->m_player.Update(60);
  EXPECT_EQ(m->m_player.m_wait, 40u);
  EXPECT_EQ(m->m_frameIndex, 1);
  m->m_player.Update(40);
  EXPECT_EQ(m->m_frameIndex, 2);

  struct Speed {
    float speed;
    int16_t duration;
    uint32_t wait;
  };
  // The wait is the duration times the item's speed with the fraction dropped: 0.5 x 101 = 50.5
  // gives 50, 0.5 x 1 gives 0, 2 x 7 gives 14.
  for (const Speed& c : {Speed{0.5f, 101, 50}, Speed{0.5f, 1, 0}, Speed{1.0f, 101, 101}, Speed{2.0f, 7, 14}}) {
    CZekSprite* p = Playing({{0, 1, 6, 0, 0, c.duration}}, row, 0, c.speed);
    p->m_player.Update(0);
    EXPECT_EQ(p->m_player.m_wait, c.wait) << c.speed << " x " << c.duration;
  }
}

TEST_F(AniTest, OnceFlagClearsEachResultAfterItIsReturned) {
  // Each record's result is its seventh field; here every Update reports 9, record 1's result,
  // while record 1 counts its two updates.
  const std::vector<AniRecord> records = {{0, 0, 0, 0, 0, 0, 7}, {kAniFrameCountsUpdates, 0, 6, 0, 0, 2, 9}};
  CZekSprite* plain = Playing(records, row, 0);
  EXPECT_EQ(plain->m_player.m_once, 0u);
  std::vector<uint32_t> out;
  for (int i = 0; i < 3; ++i) out.push_back(plain->m_player.Update(0));
  EXPECT_EQ(out, (std::vector<uint32_t>{9, 9, 9}));

  // The once flag is already on the player right after SetAnimation, so the scene flag must be set
  // before Playing. With it, the first 9 is returned and later calls give 0.
  scene.m_flags |= kSceneAniOnce;
  CZekSprite* once = Playing(records, row, 0);
  EXPECT_EQ(once->m_player.m_once, 1u);
  out.clear();
  for (int i = 0; i < 3; ++i) out.push_back(once->m_player.Update(0));
  EXPECT_EQ(out, (std::vector<uint32_t>{9, 0, 0}));

  // A sprite with no animation gets 0xFFFFFFFF from Update.
  CZekSprite* none = list.CreateSprite(1, 0, 0, 0, "Idle", 0);
  EXPECT_EQ(none->m_player.Update(0), 0xFFFFFFFFu);
}

// The record's fourth field is the move mode and its eighth and ninth are x and y. The position
// starts at (10, 20). Mode 1 sets only the draw offset to (3, 4). Mode 2 adds (5, -2), with x
// subtracted when mirrored: 10 - 5 = 5. Mode 3 places the sprite at (7, 8), and modes 0 and 4
// leave it.
TEST_F(AniTest, MoveModesSetOffsetsMoveWithMirroringAndPlace) {
  struct Case {
    int16_t mode, x, y;
    bool mirrored;
    int posX, posY, offX, offY;
  };
  const Case cases[] = {
      {1, 3, 4, false, 10, 20, 3, 4},   {2, 5, -2, false, 15, 18, 0, 0}, {2, 5, -2, true, 5, 18, 0, 0},
      {3, 7, 8, true, 7, 8, 0, 0},      {0, 7, 8, false, 10, 20, 0, 0},  {4, 7, 8, false, 10, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.mirrored ? " mirrored" : ""));
    CZekSprite* s = Playing({{0, 0, 6, c.mode, 0, 0, 0, c.x, c.y}}, row, 0);
    // Position, offsets and mirroring are set after SetAnimation, so what is checked comes from
    // the Update alone.
    s->m_x = 10;
    s->m_y = 20;
    s->m_drawOffsetX = s->m_drawOffsetY = 99;  // entering a record resets the offset
    if (c.mirrored) s->m_drawFlags |= kDrawMirrorX;
    s->m_player.Update(0);
    EXPECT_EQ(s->m_x, c.posX);
    EXPECT_EQ(s->m_y, c.posY);
    EXPECT_EQ(s->m_drawOffsetX, c.offX);
    EXPECT_EQ(s->m_drawOffsetY, c.offY);
  }
}

// Neither an unknown name nor an ANI with no records starts, and the player keeps no animation.
// Passing true applies record 0 at once, so index 1 and the 50 ms wait are in place without an
// Update.
TEST_F(AniTest, SetAnimationRefusesUnknownAndEmptyAnimationsAndCanAdvance) {
  CZekSprite* s = SpriteOn(row, 0);
  EXPECT_FALSE(s->SetAnimation("NONE", false));
  ASSERT_NE(AddAni("EMPTY", BuildAni({})), nullptr);
  EXPECT_FALSE(s->SetAnimation("EMPTY", false));
  EXPECT_EQ(s->m_player.m_pAnimation, nullptr);
  ASSERT_NE(AddAni("STEP", BuildAni({{0, 1, 6, 0, 0, 50}})), nullptr);
  ASSERT_TRUE(s->SetAnimation("STEP", true));
  EXPECT_EQ(s->m_frameIndex, 1);
  EXPECT_EQ(s->m_player.m_wait, 50u);
}

// A three-record ANI with a name and two sound lists parses. Every strict prefix of it, down to
// zero bytes, is refused and leaves no frames.
TEST_F(AniTest, ParserRefusesEveryCutHugeCountsAndNamesAndUnendedSoundLists) {
  const fixtures::Bytes good =
      BuildAni({{2, 1, 0, 0, 0, 5, 0, 0, 0, "A B"}, {0, 1, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, "C"}}, "NAME");
  CZekAniItem item;
  ASSERT_TRUE(item.Parse(good.data(), static_cast<uint32_t>(good.size()), nullptr));
  EXPECT_EQ(item.m_frames.size(), 3u);
  EXPECT_EQ(item.m_name, "NAME");
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    CZekAniItem partial;
    EXPECT_FALSE(partial.Parse(good.data(), static_cast<uint32_t>(cut), nullptr));
    EXPECT_TRUE(partial.m_frames.empty());
  }
  struct Patch {
    size_t at;
    uint32_t value;
  };
  // Each patched word at offset 12 or 16 makes the data claim more than it holds, and Parse fails.
  for (const Patch& p : {Patch{12, 0x7FFFFFFF}, Patch{12, 4}, Patch{16, 0xFFFFFFFF}, Patch{16, 0x7FFFFFF0}}) {
    fixtures::Bytes bad = good;
    fixtures::Put32(bad, p.at, p.value);
    CZekAniItem refused;
    EXPECT_FALSE(refused.Parse(bad.data(), static_cast<uint32_t>(bad.size()), nullptr)) << p.at << " " << p.value;
  }
  fixtures::Bytes unended = good;
  unended.pop_back();  // the last sound list loses its zero
  EXPECT_FALSE(item.Parse(unended.data(), static_cast<uint32_t>(unended.size()), nullptr));
  fixtures::Bytes negative = good;
  // All ones at offset 12 is accepted: Parse succeeds and yields no frames, unlike the large
  // positive values above.
  fixtures::Put32(negative, 12, 0xFFFFFFFF);
  ASSERT_TRUE(item.Parse(negative.data(), static_cast<uint32_t>(negative.size()), nullptr));
  EXPECT_TRUE(item.m_frames.empty());
}

// Durations 0 and -4 each count as 22 ms. The record with flag 1 counts its 3 as updates, 3 x 22 =
// 66, and 250 stays milliseconds, for 360 in total.
TEST_F(AniTest, TotalLengthCountsUpdatesAs22Milliseconds) {
  CZekAniItem item;
  const fixtures::Bytes bytes = BuildAni({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -4}, {1, 0, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 250}});
  ASSERT_TRUE(item.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr));
  EXPECT_EQ(item.TotalLength(), 22 + 22 + 66 + 250);
}

TEST_F(AniTest, SoundListsSplitAtSpaceBangAndHighBytes) {
  const std::string list = std::string("A B!C") + '\x80' + "D" + '\x01' + "E  F";
  // Space, '!', the byte 0x80 and the control byte 0x01 all split the list, and the double space
  // adds no empty name.
  EXPECT_EQ(SplitAniSoundList(list.data(), list.size()), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(SplitAniSoundList("\"Q#", 3), (std::vector<std::string>{"\"Q#"}));  // 34 and above are kept
}

// Of the six files only three load: the 20 zero bytes do not parse, the PCX is not loaded, and the
// name under the 250-character folder is too long. The 244-N file joins to exactly 255 characters
// and still loads.
TEST_F(AniTest, FolderLoadJoinsNamesSkipsTooLongOnesAndRemovesByPrefix) {
  Write("GAME/ANIS/CYCLE.ANI", BuildAni({{0, 1, 0, 0, 0, 100}}));
  Write("GAME/ANIS/SUB/TWO.ANI", BuildAni({{0, 1, 0}}));
  Write("GAME/ANIS/SUB/CUT.ANI", fixtures::Bytes(20, 0));
  Write("GAME/ANIS/PIC.PCX", SolidPcx(2, 2, 1));
  Write("GAME/ANIS/" + std::string(250, 'L') + "/LONG.ANI", BuildAni({{0, 1, 0}}));
  Write("GAME/ANIS/SHORT/" + std::string(244, 'N') + ".ANI", BuildAni({{0, 1, 0}}));  // exactly 255 joined
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.string().c_str()));
  EXPECT_EQ(anis.LoadDirectory(rez.GetDirFromPath("GAME/ANIS"), "GAME", "_"), 3);
  EXPECT_NE(anis.Find("GAME_CYCLE"), nullptr);
  EXPECT_NE(anis.Find("GAME_SUB_TWO"), nullptr);
  EXPECT_EQ(anis.Find("GAME_SUB_CUT"), nullptr);
  EXPECT_NE(anis.Find(("GAME_SHORT_" + std::string(244, 'N')).c_str()), nullptr);
  EXPECT_STREQ(anis.GetName(anis.Find("GAME_CYCLE")), "GAME_CYCLE");
  EXPECT_STREQ(anis.GetName(nullptr), "");
  EXPECT_EQ(anis.Find("GAME_CYCLE")->m_speed, 1.0f);
  // With an empty prefix the name starts at the loaded folder, giving plain "TWO".
  EXPECT_EQ(anis.LoadDirectory(rez.GetDirFromPath("GAME/ANIS/SUB"), "", "_"), 1);
  EXPECT_NE(anis.Find("TWO"), nullptr);
  // Removal matches the prefix followed by the separator text. "GAME" with "_SUB" removes only
  // GAME_SUB_TWO; "GAME" with "_" then removes GAME_CYCLE and the long SHORT name, leaving TWO.
  EXPECT_EQ(anis.RemoveByPrefix("GAME", "_SUB"), 1);
  EXPECT_EQ(anis.RemoveByPrefix("game", "_"), 0);  // case-sensitive
  EXPECT_EQ(anis.RemoveByPrefix("GAME", "_"), 2);
  EXPECT_EQ(anis.Count(), 1);
}

// Sounds need a bank on the dummy audio device.
struct AniSoundTest : AniTest {
  CGameSoundMgr soundMgr;
  CSoundBank bank{&scene, 0, 0};

  // A minimal PCM WAV: mono, 16-bit, 22050 Hz, 44100 bytes per second, 2-byte blocks and 400 data
  // bytes of 0x10. The RIFF size is written last, once the full length is known.
  static fixtures::Bytes Wave() {
    fixtures::Bytes b(44, 0);
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    std::memcpy(&b[0], tags[0], 4);
    std::memcpy(&b[8], tags[1], 4);
    std::memcpy(&b[12], tags[2], 4);
    fixtures::Put32(b, 16, 16);
    fixtures::Put16(b, 20, 1);
    fixtures::Put16(b, 22, 1);
    fixtures::Put32(b, 24, 22050);
    fixtures::Put32(b, 28, 44100);
    fixtures::Put16(b, 32, 2);
    fixtures::Put16(b, 34, 16);
    std::memcpy(&b[36], tags[3], 4);
    fixtures::Put32(b, 40, 400);
    b.resize(44 + 400, 0x10);
    fixtures::Put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
  }
  void SetUp() override {
    AniTest::SetUp();
    ASSERT_TRUE(soundMgr.Init(nullptr, DSSCL_PRIORITY, 0));
    // Paused, so a started sound stays playing until the test looks.
    ZekDirectSoundPauseDevice(soundMgr.GetDirectSound(), true);
    bank.SetSceneSoundMgr(&soundMgr);
    ASSERT_TRUE(bank.AttachManager(false));
    scene.m_pSoundBank = &bank;
    g_soundOn = true;
    // The three sounds are loaded with an empty prefix, so the bank finds them by their bare
    // names. The clock of 5000 is what a start then records.
    for (const char* n : {"A", "B", "C"}) Write(std::string("SND/") + n + ".WAV", Wave());
    CRezMgr rez;
    ASSERT_TRUE(rez.Open(root.string().c_str()));
    ASSERT_EQ(bank.AddSoundsFromRezDir(rez.GetDirFromPath("SND"), "", "_"), 3);
    SetSoundFrameClock(5000);
  }
  void TearDown() override {
    // The ANIs go first because their frames hold pointers to the bank's sounds, as the lookup
    // test shows.
    anis.Term();
    bank.Term();
    AniTest::TearDown();
  }
  // The clock value of each sound's last start; A and C read 0 when only B has started.
  std::vector<DWORD> Starts() {
    return {bank.FindSound("A")->GetLastStart(), bank.FindSound("B")->GetLastStart(),
            bank.FindSound("C")->GetLastStart()};
  }
};

TEST_F(AniSoundTest, RecordSoundsAreLookedUpAndOneIsPickedByTheSharedGenerator) {
  CZekSprite* s = Playing({{kAniFrameHasSounds, 0, 6, 0, 0, 0, 0, 0, 0, "A B!C\x80MISSING"}}, row, 0);
  const CZekAniFrame& frame = anis.Find("A")->m_frames[0];
  // The list splits into four names; MISSING has no sound in the bank, so its slot is null.
  ASSERT_EQ(frame.sounds.size(), 4u);
  EXPECT_EQ(frame.sounds[0], bank.FindSound("A"));
  EXPECT_EQ(frame.sounds[2], bank.FindSound("C"));
  EXPECT_EQ(frame.sounds[3], nullptr);

  // The first pick of seed 1: state 1 x 214013 + 2531011 = 2745024, r = (2745024 >> 16) & 0x7FFF = 41.
  CZekAnimPlayer::SeedRandom(1);
  // With r = 41, 41 % 4 = 1 picks slot 1, sound B, which records the clock 5000 while A and C stay
  // at 0.
  s->m_player.Update(0);
  EXPECT_EQ(41 % 4, 1);
  EXPECT_EQ(Starts(), (std::vector<DWORD>{0, 5000, 0}));
}

// In these cases a sound is held back only when the frame's or the sprite's when-drawn flag is set
// and the sprite was not drawn. A panned frame plays either way.
TEST_F(AniSoundTest, SoundsFollowTheDrawnRules) {
  struct Case {
    uint32_t spriteFlags;
    uint16_t frameFlags;
    bool drawn;
    bool plays;
  };
  const Case cases[] = {
      {0, 0, false, true},
      {0, kAniFrameSoundWhenDrawn, false, false},
      {0, kAniFrameSoundWhenDrawn, true, true},
      {kSpriteSoundWhenDrawn, 0, false, false},
      {kSpriteSoundWhenDrawn, 0, true, true},
      {0, kAniFramePanned, false, true},
  };
  DWORD clock = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spriteFlags << " " << c.frameFlags << (c.drawn ? " drawn" : ""));
    // The clock rises for each case so a start stamped in this case differs from any earlier one.
    SetSoundFrameClock(++clock);
    CZekSprite* s = Playing({{static_cast<uint16_t>(kAniFrameHasSounds | c.frameFlags), 0, 6, 0, 0, 0, 0, 0, 0, "B"}}, row, 0);
    s->m_flags |= c.spriteFlags;
    // A drawn marker of 0 counts as drawn and -1 as not drawn.
    s->m_drawnMarker = c.drawn ? 0 : -1;
    s->m_x = 100;
    DSndSound* sound = bank.FindSound("B")->GetSound();
    // B is stopped first so IsPlaying reflects only this Update.
    sound->Stop();
    s->m_player.Update(0);
    EXPECT_EQ(sound->IsPlaying(), c.plays);
    // Panned plays go by position and skip the minimum-interval clock.
    if (c.plays) { EXPECT_EQ(bank.FindSound("B")->GetLastStart() == clock, !(c.frameFlags & kAniFramePanned)); }
  }
}

}  // namespace
