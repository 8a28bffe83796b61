// The top bar on a headless main scene: its image sets built as blank frames of distinct sizes, the
// real "Primary" font from the installed DejaVu face read through the folder archive, the level
// parameters of the level manager, and the game clock moved by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/User.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/SpriteNum.h"
#include "game/playui/TopBar.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// A goal with a fixed short text, completion and visibility, as the goal manager lists it.
class CTextGoal : public CGoal {
public:
  // One goal as SetGoals hands it to the goal manager: whether it counts as complete, whether it
  // is hidden from the goals line, and the text GetDescription reports.
  struct Line {
    bool complete;
    bool hidden;
    std::string text;
  };
  // Sets the base goal's own complete and hidden fields, which are the ones the top bar and the
  // check-box logic read. Completion can later be flipped through GetGoal(i)->complete.
  explicit CTextGoal(const Line& line) : m_text(line.text) {
    complete = line.complete;
    hidden = line.hidden;
  }
  int32_t GetType() const override { return 1; }
  // snprintf cuts the text to kGoalTextSize - 1 characters and always ends it with a terminator.
  // The call always succeeds.
  bool GetDescription(char* out) override {
    std::snprintf(out, kGoalTextSize, "%s", m_text.c_str());
    return true;
  }
  // The data and editor hooks do nothing: no data, and the editor fields are refused.
  int32_t GetData(int32_t*, int32_t*, int32_t*, int32_t*) const override { return 0; }
  bool FillEditor(CGoalEditorFields&, int, bool) override { return false; }
  bool ReadEditor(CGoalEditorFields&, int, bool) override { return false; }
  // Evaluate only reports the complete flag, so a goal never completes by itself during these
  // tests.
  bool Evaluate() override { return complete; }

protected:
  // Nothing is saved or loaded. Both calls only pass on the cursor's state.
  bool SaveData(CSnapshotCursor& cursor) const override { return cursor.Ok(); }
  bool LoadData(CSnapshotCursor& cursor) override { return cursor.Ok(); }

private:
  std::string m_text;
};

// The layout flags Fits combines with kTextMeasure when it checks whether a goals line overflows
// its box.
constexpr DWORD kGoalsLineFlags = 2064;

struct TopBarTest : GameStateFixture {
  CRezFileSource source;
  CZekInfo fontInfo;
  CZekText text;

  // Order matters here. The font is written before the archive opens so the archive holds it. The
  // file source is bound to the archive and FreeType is started before the text engine loads
  // "Primary". The engine is linked into the main scene for the top bar's drawing, and all
  // kSpriteLogicCount logics are registered before any top-bar sprite is made.
  void SetUp() override {
    GameStateFixture::SetUp();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // Fails the set-up when the font file is not installed at this path.
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Write("FONTS/FACE.TTF", fixtures::Bytes(bytes.begin(), bytes.end()));
    OpenArchive();
    source.SetRezMgr(&archive);
    ASSERT_TRUE(InitFreeType());
    const std::string fonts = "[font]\nname=Primary\nfile=FONTS/FACE.TTF\n";
    ASSERT_TRUE(fontInfo.Load(fonts.c_str(), static_cast<int32_t>(fonts.size())));
    ASSERT_TRUE(text.Init(&fontInfo, &source, (root / "sys").string().c_str(), true));
    g_MainSceneLinks.m_pTextEngine = &text;
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);

    // Frame 0 of the strip gets the colour LabelPixels treats as empty strip. Frame 1, the frame
    // LabelPixels reads, starts black. Icons and numbers get a different width per frame (11 to 17
    // and 8 to 22 pixels).
    Frame("GAME_TOPBAR_MAIN", 0, 1024, 35, 0x203040);
    Frame("GAME_TOPBAR_MAIN", 1, 1024, 35, 0);
    for (int n = 1; n <= 7; ++n) Frame("GAME_TOPBAR_ICONS", n, 10 + n, 12, 0x808080);
    for (int n = 0; n <= 14; ++n) Frame("GAME_TOPBAR_NUMBERS", n, 8 + n, 14, 0xFFFFFF);
    // Meter frames as the deadline and expert tests expect them: 1 is the meter's background, 2, 4
    // and 5 are the 92-pixel bars of the deadline's stages, and 3 is the narrow notch.
    Frame("GAME_BAR_OPP_METER", 1, 120, 22, 0x101010);
    for (int n : {2, 4, 5}) Frame("GAME_BAR_OPP_METER", n, 92, 10, 0x00FF00);
    Frame("GAME_BAR_OPP_METER", 3, 3, 18, 0xFFFFFF);

    // Each test starts in the playing sub-state with zero appeal, no elapsed or remaining time, a
    // clock at 1000, empty level stats and no career earnings. Career level 5 then shows every
    // career sprite, as the first test's table gives.
    g_nCityAppealTotal = 0;
    g_nPlayStateValue = kSubPlaying;
    g_nLevelElapsedMs = 0;
    g_nLevelTimeRemainingMs = 0;
    g_nGameClock = 1000;
    g_LevelStats.Reset();
    g_CurrentUser.CareerEarnings = 0;
    StartLevel(0, 5);
  }
  // The top bar's sprites and the goals are ended before the text engine they are drawn with is
  // unlinked and ended.
  void TearDown() override {
    g_TopBar.Term();
    g_GoalMgr.Term();
    g_MainSceneLinks.m_pTextEngine = nullptr;
    text.Term();
    fontInfo.Free();
    GameStateFixture::TearDown();
  }
  // An ASSERT in a void helper ends only this helper, not the test that called it.
  void Frame(const char* set, int n, int w, int h, uint32_t colour) {
    CZekFrameImage* frame = sets.AddBlankFrame(w, h, set, n, false);
    ASSERT_NE(frame, nullptr);
    frame->m_pSurface->Fill(colour);
  }
  // The mode, the level manager's parameters and the current level are all set together, because
  // the top bar's layout comes from them.
  static void StartLevel(int mode, int level) {
    g_nGameMode = static_cast<DWORD>(mode);
    g_LevelMgr.SetLevel(level, mode);
    g_nCurrentLevel = level;
  }
  // The goal manager holds these goals, in list order.
  static void SetGoals(const std::vector<CTextGoal::Line>& goals) {
    // Term empties the list first, so the goals of an earlier row never stay behind.
    g_GoalMgr.Term();
    for (const CTextGoal::Line& line : goals) ASSERT_TRUE(g_GoalMgr.Insert(new CTextGoal(line)));
  }
  CZekSprite* Find(int32_t id) { return list.FindSpriteById(id); }
  // Width of a text at a size, laid out on one line from the left.
  long Width(const std::string& s, int size) {
    // With no surfaces and kTextMeasure, DrawText only lays the text out and narrows the
    // rectangle. r - l afterwards is the width, in a 4000-wide box that no tested line fills.
    LONG l = 0, t = 0, r = 4000, b = 100;
    EXPECT_TRUE(text.DrawText(nullptr, nullptr, s.c_str(), l, t, r, b, "Primary", size, size, 0xFFFFFF, 255, 0, 0, 0,
                              0, 0, kTextNoWrap | kTextLeft | kTextMeasure, 0));
    return r - l;
  }
  bool Fits(const std::string& s, int size) {
    // The box runs from x 457 to 1011, which is 734 ± 277, and from y 16 to 32. GetOverflow after
    // the measure tells whether the line fit.
    LONG l = 457, t = 16, r = 1011, b = 32;
    text.DrawText(nullptr, nullptr, s.c_str(), l, t, r, b, "Primary", size, size, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                  kGoalsLineFlags | kTextMeasure, 0);
    return !text.GetOverflow();
  }
  // The bar's white splashes over the smiley (sprites not yet ended).
  int Splashes() {
    // Only splashes at (364, 16), the smiley's spot, are counted. Sprites already marked for
    // removal are left out.
    int n = 0;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      n += s->m_id == kBarSplashSpriteId && (s->m_flags & kSpriteRemove) == 0 && s->m_x == 364 && s->m_y == 16;
    return n;
  }
};

// Career level 3 has no optional sprite. Level 4 adds the meter and the earnings, and level 5 adds
// the appeal and the smiley. Casual level 1 shows the appeal, the smiley and the elapsed time but
// no meter or earnings. Every layout has four goal boxes.
TEST_F(TopBarTest, SpritesFollowTheLayoutAndTheLevel) {
  struct Row {
    int mode, level;
    int meter, earnings, appeal, smiley, elapsed;
  } rows[] = {
      {0, 3, 0, 0, 0, 0, 0},
      {0, 4, 1, 1, 0, 0, 0},
      {0, 5, 1, 1, 1, 1, 0},
      {1, 1, 0, 0, 1, 1, 1},
  };
  for (const Row& r : rows) {
    StartLevel(r.mode, r.level);
    // Init runs again without a Term in between, and the counts stay exact. So each Init replaces
    // the sprites of the one before.
    ASSERT_TRUE(g_TopBar.Init(r.mode)) << r.level;
    EXPECT_TRUE(g_TopBar.redraw);
    const std::string at = std::to_string(r.mode) + "/" + std::to_string(r.level);
    EXPECT_EQ(CountSpritesById(kSpriteTopBarMeter), r.meter) << at;
    EXPECT_EQ(CountSpritesById(kSpriteTopBarEarnings), r.earnings) << at;
    EXPECT_EQ(CountSpritesById(kSpriteTopBarAppeal), r.appeal) << at;
    EXPECT_EQ(CountSpritesById(kSpriteTopBarSmiley), r.smiley) << at;
    EXPECT_EQ(CountSpritesById(kSpriteTopBarElapsed), r.elapsed) << at;
    EXPECT_EQ(CountSpritesById(kSpriteTopBarGoalCheck), 4) << at;
    EXPECT_EQ(g_TopBar.GetEarnings() != nullptr, r.earnings == 1) << at;
    EXPECT_EQ(g_TopBar.GetElapsed() != nullptr, r.elapsed == 1) << at;
  }
  g_TopBar.Term();
  for (int32_t id = kSpriteTopBarMeter; id <= kSpriteTopBarSmiley; ++id) EXPECT_EQ(CountSpritesById(id), 0) << id;
  g_TopBar.Draw();  // the play screen's redraw before a level starts: no strip
  EXPECT_EQ(stamps.Count(), 0);

  // 7 is not a layout. Once the numbers set is deleted, Init fails and leaves none of the top
  // bar's sprites behind.
  EXPECT_FALSE(g_TopBar.Init(7));
  sets.DeleteSet(sets.FindSet("GAME_TOPBAR_NUMBERS"));
  EXPECT_FALSE(g_TopBar.Init(kTopBarCasual));
  for (int32_t id = kSpriteTopBarMeter; id <= kSpriteTopBarSmiley; ++id) EXPECT_EQ(CountSpritesById(id), 0) << id;
}

TEST_F(TopBarTest, NumbersShowEarningsElapsedTimeAndAppeal) {
  g_CurrentUser.CareerEarnings = 1000000;
  // The earnings number adds the level's earnings to the career's: 1,000,000 + 2,345 = 1,002,345.
  // The update draws the strip once and clears redraw.
  CountLevelEarnings(2345);
  ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  g_TopBar.Update();
  EXPECT_EQ(g_TopBar.GetEarnings()->GetValue(), 1002345);
  EXPECT_FALSE(g_TopBar.redraw);
  EXPECT_EQ(stamps.Count(), 1);  // the strip, once

  StartLevel(1, 2);
  ASSERT_TRUE(g_TopBar.Init(kTopBarCasual));
  // The elapsed number holds milliseconds as they are, so 65,000 ms shows as 65000.
  g_nLevelElapsedMs = 65000;
  g_TopBar.Update();
  EXPECT_EQ(g_TopBar.GetElapsed()->GetValue(), 65000);
}

TEST_F(TopBarTest, AppealColourSplashAndSmiley) {
  ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  struct Row {
    int32_t appeal;
    int subState;
    int variant, smiley, splashes;
  } rows[] = {
      {-5, kSubPlaying, kNumColorNegative, 4, 1},  {-5, kSubPlaying, kNumColorNegative, 4, 1},
      {12, kSubPlaying, kNumColorPositive, 2, 2},  {0, kSubPlaying, kNumColorPlain, 3, 3},
      {30, kSubReset, kNumColorPositive, 2, 3},
  };
  for (const Row& r : rows) {
    g_nCityAppealTotal = r.appeal;
    g_nPlayStateValue = r.subState;
    g_TopBar.Update();
    RunSpriteLogicsById(kSpriteTopBarSmiley);
    EXPECT_EQ(g_TopBar.GetAppeal()->GetValue(), r.appeal);
    EXPECT_EQ(g_TopBar.GetAppeal()->GetColorVariant(), r.variant) << r.appeal;
    EXPECT_EQ(Find(kSpriteTopBarSmiley)->m_frameIndex, r.smiley) << r.appeal;
    EXPECT_EQ(Splashes(), r.splashes) << r.appeal;
  }
}

TEST_F(TopBarTest, DeadlineBarShrinksChangesColourAndHides) {
  struct Row {
    int32_t levelSecs;
    int32_t remainingMs;
    int frame;
    LONG clipRight;
    bool hidden;
  } rows[] = {
      {600, 600000, 2, 119, false},  {600, 300000, 2, 73, false}, {0, 300000, 2, 73, false},
      {600, 120000, 4, 45, false},   {600, 30000, 5, 31, false},  {600, 0, 5, 27, true},
      {INT_MAX, INT_MAX, 5, 27, false},
  };
  for (const Row& r : rows) {
    // The parameters are changed in place, and Init reads them again on each row.
    g_LevelMgr.GetParams().levelTimeSecs = r.levelSecs;
    g_nLevelTimeRemainingMs = r.remainingMs;
    ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
    RunSpriteLogicsById(kSpriteTopBarMeter);
    CZekSprite* bar = Find(kSpriteTopBarDeadlineBar);
    ASSERT_NE(bar, nullptr);
    RunSpriteLogicsById(kSpriteTopBarDeadlineBar);
    EXPECT_EQ(bar->m_x, 73);  // the meter's (60, 16), moved by (13, 2) once
    EXPECT_EQ(bar->m_y, 18);
    EXPECT_EQ(bar->m_frameIndex, r.frame) << r.remainingMs;
    EXPECT_EQ(bar->m_clip.left, 0);
    EXPECT_EQ(bar->m_clip.right, r.clipRight) << r.remainingMs;
    EXPECT_EQ(bar->m_clip.bottom, 768);
    EXPECT_EQ((bar->m_drawFlags & kDrawHidden) != 0, r.hidden) << r.remainingMs;
  }
}

TEST_F(TopBarTest, ExpertNotchStandsByTheExpertTime) {
  struct Row {
    int32_t levelSecs, expertSecs;
    int x;
  } rows[] = {{600, 600, 27}, {600, 0, 112}, {600, 300, 70}, {600, 900, 27}, {INT_MAX, INT_MAX / 2, 70}};
  for (const Row& r : rows) {
    g_LevelMgr.GetParams().levelTimeSecs = r.levelSecs;
    g_LevelMgr.GetParams().levelExpertTimeSecs = r.expertSecs;
    ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
    RunSpriteLogicsById(kSpriteTopBarMeter);
    CZekSprite* notch = Find(kSpriteTopBarNotch);
    ASSERT_NE(notch, nullptr);
    EXPECT_EQ(notch->m_x, r.x) << r.expertSecs;
    EXPECT_EQ(notch->m_frameIndex, 3);
    EXPECT_EQ(Find(kSpriteTopBarMeter)->m_frameIndex, 1);
  }
}

TEST_F(TopBarTest, GoalsLineShrinksToFitAndStopsAt500) {
  ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  struct Row {
    std::string text;
    int size;  // 0: the first step that fits
  } rows[] = {{"Short", 680}, {std::string(60, 'W'), 0}, {std::string(200, 'W'), 500}};
  for (const Row& r : rows) {
    SetGoals({{false, false, r.text}});
    g_TopBar.Draw();
    // The bar writes each shown goal as " # " plus its text. Fits measures that same string.
    const std::string line = " # " + r.text;
    const int size = g_TopBar.GetGoalsLineSize();
    if (r.size != 0) {
      EXPECT_EQ(size, r.size) << r.text.size();
    } else {
      EXPECT_LT(size, 680);
      EXPECT_GT(size, 500);
      EXPECT_TRUE(Fits(line, size));
      EXPECT_FALSE(Fits(line, size + 25));
    }
  }
}

TEST_F(TopBarTest, CheckBoxesStandAtTheMarkersOfShownGoals) {
  ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  SetGoals({{true, false, "Own 3 houses"}, {false, true, "Hidden one"}, {false, false, "Earn money"}});
  g_TopBar.Draw();
  // A hidden goal leaves the line, and the goals it shows are joined with five spaces.
  const std::string line = " # Own 3 houses     # Earn money";
  const int size = g_TopBar.GetGoalsLineSize();
  ASSERT_EQ(size, 680);
  // The line is centred in its 555-wide box on x 734; a box stands 6 pixels right of its marker.
  const long left = 734 - 277 + (554 - Width(line, size)) / 2;
  const long first = left + Width(" ", size) + 6;
  const long second = left + Width(" # Own 3 houses     ", size) + 6;
  EXPECT_NEAR(g_TopBar.GetGoalBox(0)->m_x, first, 1);
  EXPECT_EQ(g_TopBar.GetGoalBox(1)->m_x, CTopBar::kBoxParkedX);
  EXPECT_NEAR(g_TopBar.GetGoalBox(2)->m_x, second, 1);
  EXPECT_EQ(g_TopBar.GetGoalBox(3)->m_x, CTopBar::kBoxParkedX);

  RunSpriteLogicsById(kSpriteTopBarGoalCheck);
  struct Box {
    bool hidden;
    int frame;
  } boxes[] = {{false, 6}, {false, 5}, {false, 5}, {true, -1}};
  for (int i = 0; i < 4; ++i) {
    CZekSprite* box = g_TopBar.GetGoalBox(i);
    EXPECT_EQ((box->m_drawFlags & kDrawHidden) != 0, boxes[i].hidden) << i;
    if (!boxes[i].hidden) { EXPECT_EQ(box->m_frameIndex, boxes[i].frame) << i; }
  }
  // A change of completion shows on the box's next logic run, without another Draw.
  g_GoalMgr.GetGoal(0)->complete = false;
  RunSpriteLogicsById(kSpriteTopBarGoalCheck);
  EXPECT_EQ(g_TopBar.GetGoalBox(0)->m_frameIndex, 5);
}

TEST_F(TopBarTest, AppealFlowFliesFadesAndEnds) {
  // The flow starts (30, 40) off the splash spot, which is 50 pixels away. It moves in a straight
  // line: after 22 ms of its 55 it has gone 22/55 of the way, to (394 - 12, 56 - 16).
  CZekSprite* flow = list.CreateSprite(1, 364 + 30, 16 + 40, 60, "TopBarAppealFlowLogic", 0);
  ASSERT_NE(flow, nullptr);
  flow->m_pLogic->Param[0] = 5;
  flow->m_drawFlags |= kDrawHidden;
  RunSpriteLogic(flow);  // 50 pixels: 55 ms
  EXPECT_FALSE(flow->m_drawFlags & kDrawHidden);
  EXPECT_EQ(flow->m_pLogic->Time[1], 55);
  g_nGameClock += 22;
  RunSpriteLogic(flow);
  EXPECT_EQ(flow->m_x, 394 - 30 * 22 / 55);
  EXPECT_EQ(flow->m_y, 56 - 40 * 22 / 55);
  EXPECT_EQ(Splashes(), 0);
  g_nGameClock += 33;
  RunSpriteLogic(flow);
  EXPECT_EQ(flow->m_x, 364);
  EXPECT_EQ(flow->m_y, 16);
  // On arrival it leaves one splash at the spot and starts fading. Alpha rises over 250 ms (255 ×
  // 125 / 250 = 127 at the midpoint), and at 255 the sprite is marked for removal.
  EXPECT_EQ(Splashes(), 1);
  EXPECT_TRUE(flow->m_drawFlags & kDrawAlpha);
  EXPECT_EQ(flow->m_alpha, 0);
  g_nGameClock += 125;
  RunSpriteLogic(flow);
  EXPECT_EQ(flow->m_alpha, 127);
  EXPECT_FALSE(flow->m_flags & kSpriteRemove);
  g_nGameClock += 125;
  RunSpriteLogic(flow);
  EXPECT_EQ(flow->m_alpha, 255);
  EXPECT_TRUE(flow->m_flags & kSpriteRemove);
}

// The pixels of the strip's working frame (frame 1) in the box that are not the empty strip's colour.
int LabelPixels(int left, int top, int right, int bottom) {
  CZekFrameImage* strip = g_pMainScene->m_pImageSetMgr->FindFrame("GAME_TOPBAR_MAIN", 1);
  CDirSurf* s = strip->m_pSurface;
  // Returns -1 when the surface cannot be locked. The scan takes 4 bytes per pixel and row steps
  // of lPitch, and compares only the low 24 bits.
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  if (p == nullptr) return -1;
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
      count += (v & 0xFFFFFF) != 0x203040 ? 1 : 0;
    }
  s->Unlock();
  return count;
}

// A saved career game of level 4 is loaded while the current level still names the profile's last open
// level (the play state's own block, read last, sets it): the top bar is the one level 4 starts with, the
// meter and the earnings without the appeal's number, smiley and label.
TEST_F(TopBarTest, ALoadedGameShowsTheTopBarItsLevelStartsWith) {
  StartLevel(0, 4);
  ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  uint8_t buffer[4] = {};
  CSnapshotCursor writer = CSnapshotCursor::ForWrite(buffer, sizeof(buffer));
  // Save fills the 4-byte buffer. After Term, the current level is changed so that Load must
  // rebuild the layout from what Save wrote.
  ASSERT_TRUE(g_TopBar.Save(writer));
  g_TopBar.Term();
  g_nCurrentLevel = 9;
  CSnapshotCursor reader = CSnapshotCursor::ForRead(buffer, sizeof(buffer));
  ASSERT_TRUE(g_TopBar.Load(reader));
  EXPECT_EQ(CountSpritesById(kSpriteTopBarMeter), 1);
  EXPECT_EQ(CountSpritesById(kSpriteTopBarEarnings), 1);
  EXPECT_EQ(CountSpritesById(kSpriteTopBarAppeal), 0);
  EXPECT_EQ(CountSpritesById(kSpriteTopBarSmiley), 0);
  g_TopBar.Draw();
  // The earnings label stands on x 262, the appeal's would on x 405.
  EXPECT_GT(LabelPixels(232, 0, 292, 14), 0);
  EXPECT_EQ(LabelPixels(375, 0, 435, 14), 0);
}

TEST_F(TopBarTest, SaveAndLoadRecreateTheLayoutAndRefuseBadBlocks) {
  StartLevel(1, 3);
  ASSERT_TRUE(g_TopBar.Init(kTopBarCasual));
  uint8_t buffer[16] = {};
  CSnapshotCursor writer = CSnapshotCursor::ForWrite(buffer, sizeof(buffer));
  ASSERT_TRUE(g_TopBar.Save(writer));
  // Save writes 4 bytes even into a 16-byte buffer, and a Load from just those 4 bytes rebuilds
  // the casual layout with redraw set.
  ASSERT_EQ(writer.Position(), 4u);
  g_TopBar.Term();
  CSnapshotCursor reader = CSnapshotCursor::ForRead(buffer, 4);
  ASSERT_TRUE(g_TopBar.Load(reader));
  EXPECT_EQ(g_TopBar.GetLayout(), kTopBarCasual);
  EXPECT_EQ(CountSpritesById(kSpriteTopBarElapsed), 1);
  EXPECT_EQ(CountSpritesById(kSpriteTopBarGoalCheck), 4);
  EXPECT_TRUE(g_TopBar.redraw);

  const uint8_t bad[4] = {7, 0, 0, 0};
  CSnapshotCursor badLayout = CSnapshotCursor::ForRead(bad, sizeof(bad));
  // An unknown layout makes Load fail and leaves the cursor not Ok. Three bytes, short of the
  // block, also fail.
  EXPECT_FALSE(g_TopBar.Load(badLayout));
  EXPECT_FALSE(badLayout.Ok());
  CSnapshotCursor truncated = CSnapshotCursor::ForRead(bad, 3);
  EXPECT_FALSE(g_TopBar.Load(truncated));
}

}  // namespace
