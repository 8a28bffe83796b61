// The workers menu and the hire-progress menu on the headless play screen, driven through bar commands
// and the frame's mouse state; with the resource meter logic they share with the other resource menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResMenuFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/CountdownTimer.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayState.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuResGetMeter.h"
#include "game/playui/BarMenuWorkersHire.h"
#include "platform/Win32Time.h"

namespace {

struct WorkersMenusTest : ResMenuFixture {
  // Command 3001 opens menu kind 2 while no training runs. During a training the same command
  // opens the hire menu, kind 6, as TheCaptionCountsOneWorkerApart shows.
  void OpenWorkers() {
    ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3001));
    ASSERT_EQ(g_Bar.GetOpenMenuKind(), 2);
  }
  // The training timer runs on by ms and the bar sees one frame.
  void Train(uint32_t ms) {
    // The whole time goes to the player's one update. The bar's update then runs with a frame time
    // of 0.
    g_nFrameTime = ms;
    g_Player.Update();
    g_nFrameTime = 0;
    g_Bar.Update();
  }
  CZekSprite* Meter(int id) { return list.FindSpriteById(id); }
  // The clip is inclusive: left 0 and right 99 is 100 wide, and right = left - 1 is 0.
  static int ClipWidth(const CZekSprite* s) { return s->m_clip.right - s->m_clip.left + 1; }
  void StepSound(DWORD ms) {
    // The sound manager is updated against the fake tick count, so fades follow the test's own
    // clock.
    PlatformAdvanceFakeTicks(ms);
    soundMgr.Update(timeGetTime());
  }
};

TEST_F(WorkersMenusTest, HireButtonsStandInARowAndTakeTheWorkshopsHalfPrice) {
  g_Player.AddMoney(1000000, false);
  for (bool workshop : {false, true}) {
    SCOPED_TRACE(workshop);
    // The second pass gives the player plot model 8. The three buttons then take the _DISCOUNT
    // sets, and the third costs $60,000 instead of $120,000.
    if (workshop) GivePlayerPlot(8);
    OpenWorkers();
    const int xs[] = {515, 625, 735};
    for (int i = 0; i < 3; ++i) {
      const int id = 3004 + i;
      ASSERT_NE(Control(id), nullptr) << id;
      // The three buttons are centred 110 pixels apart on y 704.
      EXPECT_EQ(CentreX(Control(id)), xs[i]);
      EXPECT_EQ(CentreY(Control(id)), 704);
      EXPECT_EQ(ButtonSet(id), "GAME_BAR_RES_BUTTONS_WORKERS_WORK" + std::to_string(i + 1) +
                                   (workshop ? "_DISCOUNT" : ""));
    }
    // This empties the texts already on the plate, so only the hover's texts are compared.
    TakePlateTexts();
    Hover(3006);
    const std::vector<std::string> shown = TakePlateTexts();
    EXPECT_EQ(shown.at(1), workshop ? "Cost $60,000" : "Cost $120,000");
    EXPECT_EQ(shown.back(), "WORKERS_6 3");
    Hover(0);
    const std::vector<std::string> general = TakePlateTexts();
    ASSERT_EQ(general.size(), 3u);
    EXPECT_EQ(general[0], "GENERAL_WORKERS");
    EXPECT_EQ(general[1], workshop ? "WORKERS_1 WORKERS_2" : "WORKERS_1");
    EXPECT_EQ(general[2], "WORKERS_3");
  }
}

TEST_F(WorkersMenusTest, ButtonsAreDisabledWhenTheHireIsRefused) {
  const struct {
    const char* what;
    int money, workers;
    bool training;
    bool disabled[3];
  } rows[] = {
      {"all affordable", 1000000, 0, false, {false, false, false}},
      {"98 workers", 1000000, 98, false, {false, true, true}},
      {"training running", 1000000, 0, true, {true, true, true}},
      {"money short", 95000, 0, false, {false, false, true}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a reset player. A training row first pays for a one-worker hire with
    // its own 50,000.
    g_Player.Reset();
    g_Player.AddWorkers(r.workers);
    if (r.training) {
      g_Player.AddMoney(50000, false);
      ASSERT_TRUE(g_Player.HireWorkers(0));
    }
    g_Player.AddMoney(r.money, false);
    // The menu is shown again so each row's buttons are checked afresh.
    ASSERT_TRUE(g_Bar.ShowMenu(2, false));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Disabled(3004 + i), r.disabled[i]) << i;
  }
}

TEST_F(WorkersMenusTest, DescriptionsFollowTheHoveredOption) {
  g_Player.AddMoney(60000, false);
  OpenWorkers();
  const struct {
    int hover;
    const char* description;
  } rows[] = {{3004, "WORKERS_5"}, {3005, "WORKERS_8 2"}, {3006, "WORKERS_8 3"}, {0, "WORKERS_3"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hover);
    Hover(r.hover);
    EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetHoveredId(), r.hover);
    EXPECT_EQ(TakePlateTexts().back(), r.description);
  }
  ASSERT_TRUE(g_Player.Pay(20000));  // 40,000 left: not even one worker
  // The menu is shown again because the buttons' states and texts come from the money when the
  // menu is shown.
  ASSERT_TRUE(g_Bar.ShowMenu(2, false));
  Hover(3004);
  const std::vector<std::string> shown = TakePlateTexts();
  EXPECT_EQ(shown.back(), "WORKERS_7");
  Hover(0);
  EXPECT_EQ(TakePlateTexts().back(), "WORKERS_4");
}

TEST_F(WorkersMenusTest, AHireOpensTheHireMenuAndItsEndReturnsOnce) {
  LoadBarSounds();
  g_Player.AddMoney(40000, false);
  OpenWorkers();
  TakeCommands();
  // A refused hire is still handled, but it posts no menu and takes no money.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3004));  // refused, but handled
  EXPECT_TRUE(TakeMenuPosts().empty());
  EXPECT_EQ(g_Player.GetMoney(), 40000);

  g_Player.AddMoney(200000, false);
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3005));
  EXPECT_EQ(TakeMenuPosts(), std::vector<int>{6});
  // The post to menu 6 goes to the play state the way the frame would deliver it. The hire menu
  // then opens and starts the training loop.
  ASSERT_TRUE(state->OnCommand(0, kCmdShowBarMenu, 6));
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 6);
  EXPECT_TRUE(Playing("GAME_BAR_TRAININGWORKERS"));

  CZekSprite* meter = Meter(kWorkersMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->m_x, 635);
  EXPECT_EQ(meter->m_y, 715);
  EXPECT_EQ(meter->m_z, 100);
  EXPECT_EQ(meter->m_pLogic->Owner, &g_Player.GetTrainingTimer());
  EXPECT_STREQ(meter->m_pImageSet->GetName(), "GAME_BAR_METERS_WORKERS");
  RunSpriteLogic(meter);
  Train(3500);  // half of the 7 s of two workers
  RunSpriteLogic(meter);
  // Two workers train for 7 s, so at 3.5 s the meter shows half of its width.
  EXPECT_EQ(ClipWidth(meter), 100);

  TakePlateTexts();
  g_Bar.Refresh();
  const std::vector<std::string> shown = TakePlateTexts();
  EXPECT_EQ(shown, (std::vector<std::string>{"GENERAL_WORKERS", "WORKERS_HIRE_2 2"}));

  Train(3000);
  EXPECT_TRUE(TakeMenuPosts().empty());
  // Training ends at 7,000 ms. After two further frames the two workers have arrived, and exactly
  // one post back to menu 2 has been made.
  Train(500);  // the training ends: the workers arrive and the menu hands back once
  Train(16);
  Train(16);
  EXPECT_EQ(g_Player.GetWorkers(), 2);
  EXPECT_EQ(TakeMenuPosts(), std::vector<int>{2});
}

TEST_F(WorkersMenusTest, TheCaptionCountsOneWorkerApart) {
  g_Player.AddMoney(50000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3001));
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 6);
  // For one worker the caption has no count, unlike "WORKERS_HIRE_2 2".
  EXPECT_EQ(TakePlateTexts().at(1), "WORKERS_HIRE_1");
}

TEST_F(WorkersMenusTest, TheTrainingLoopFadesSlowlyWhileTrainingRunsAndStaysOneCopy) {
  LoadBarSounds();
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.HireWorkers(2));
  DSndSound* loop = GetItemSound(bank.FindSound("GAME_BAR_TRAININGWORKERS"));
  auto playingCopies = [&] {
    int n = 0;
    for (DSndInstance* c = loop->GetFirstInstance(); c != nullptr; c = c->GetNextInstance()) n += c->IsPlaying();
    return n;
  };
  // Brings the sound manager up to the fake clock before the loop starts.
  StepSound(0);
  ASSERT_TRUE(g_Bar.ShowMenu(6, false));
  EXPECT_EQ(playingCopies(), 1);
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));  // closed while the training runs
  StepSound(1000);
  EXPECT_EQ(playingCopies(), 1);
  // While the training runs, closing the hire menu fades the loop over 1,500 ms. The copy stops at
  // 1,499 + 1 ms after the second close.
  ASSERT_TRUE(g_Bar.ShowMenu(6, false));  // back before the fade ends: the fading copy comes back
  StepSound(1000);
  EXPECT_EQ(playingCopies(), 1);
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  StepSound(1499);
  EXPECT_EQ(playingCopies(), 1);
  StepSound(1);
  EXPECT_EQ(playingCopies(), 0);

  ASSERT_TRUE(g_Bar.ShowMenu(6, false));
  StepSound(500);
  Train(10000);  // the training ends
  ASSERT_TRUE(g_Bar.ShowMenu(2, false));
  // Once the training has ended, leaving the hire menu fades the loop in 350 ms.
  StepSound(349);
  EXPECT_EQ(playingCopies(), 1);
  StepSound(1);
  EXPECT_EQ(playingCopies(), 0);
}

TEST_F(WorkersMenusTest, RefusedClicksLetTheWorkerSayWhyOutsideTheTutorialTips) {
  // The cue's wave is written before the bank loads, so GAME_BADBARBUTTONCLICK can be found.
  Write("GAME/SOUNDS/BADBARBUTTONCLICK.WAV", SmallWave());
  LoadBarSounds();
  const struct {
    const char* what;
    int level;
    bool tipsOn, workerBusy;
    const char* line;
    bool cue;
  } rows[] = {
      {"tutorial with tips", 2, true, false, "", false},
      {"tutorial without tips", 2, false, false, "no workers", false},
      {"later level with tips", 5, true, false, "no workers", false},
      {"worker already talking", 5, false, true, "locked", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The worker's speech and the cue are stopped on each row, so nothing from the row before is
    // counted.
    g_Worker.StopTalking();
    StopSound(GetItemSound(bank.FindSound("GAME_BADBARBUTTONCLICK")));
    g_LevelMgr.SetLevelNumber(r.level);
    g_TipMgr.SetTipsOn(r.tipsOn);
    if (r.workerBusy) { ASSERT_TRUE(g_Worker.SayTopic("Worker_BlueprintLocked", 0, true)); }
    ASSERT_TRUE(g_Bar.ShowMenu(2, false));  // no money: every button is disabled
    ASSERT_TRUE(Disabled(3004));
    ClickOn(3004);
    EXPECT_EQ(WorkerLine(), r.line);
    EXPECT_EQ(Playing("GAME_BADBARBUTTONCLICK"), r.cue);
  }
}

TEST_F(WorkersMenusTest, AMissingButtonSetKeepsTheMenuShut) {
  sets.DeleteImageSet("GAME_BAR_RES_BUTTONS_WORKERS_WORK3");
  // The command is handled but no menu opens, and none of the three buttons is left behind.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3001));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 0);
  for (int id = 3004; id <= 3006; ++id) EXPECT_EQ(Control(id), nullptr) << id;
}

TEST_F(WorkersMenusTest, FormatsWithWrongConversionsPrintThemLiterally) {
  LoadTexts("[string]\nID=ZIS_WORKERS_6\nval=%s hire %d %d\n[string]\nID=ZIS_WORKERS_HIRE_2\nval=%n%s\n");
  g_Player.AddMoney(1000000, false);
  OpenWorkers();
  TakePlateTexts();
  Hover(3005);
  // Only the first %d takes the worker count. The %s and the second %d come out as written, and
  // "%n%s" stays unchanged.
  EXPECT_EQ(TakePlateTexts().back(), "%s hire 2 %d");
  ASSERT_TRUE(g_Player.HireWorkers(1));
  ASSERT_TRUE(g_Bar.ShowMenu(6, false));
  EXPECT_EQ(TakePlateTexts().at(1), "%n%s");
}

TEST_F(WorkersMenusTest, MeterLogicClipsToTheTimersProgress) {
  MakeSet("T_METER", {1}, 200, 20);
  CCountdownTimer timer;
  ASSERT_TRUE(AttachResourceMeter(40003, 635, 715, "T_METER", &timer));
  CZekSprite* meter = Meter(40003);
  ASSERT_NE(meter, nullptr);
  // The clip starts at the sprite's left edge, x minus the frame's hot spot.
  const int left = 635 - meter->m_pFrameImage->m_hotX;
  timer.Start(0, 1000);
  // The clip width is 200 × elapsed / 1,000: 0 at the start, 100 at 500 ms and 200 at 1,000 ms.
  for (const auto& [elapsed, width] : std::vector<std::pair<uint32_t, int>>{{0, 0}, {500, 100}, {500, 200}}) {
    g_nFrameTime = elapsed;
    timer.Tick();
    RunSpriteLogic(meter);
    EXPECT_EQ(meter->m_clip.left, left);
    EXPECT_EQ(ClipWidth(meter), width) << elapsed;
    EXPECT_EQ(meter->m_clip.bottom, 768);
  }
  EXPECT_EQ(meter->m_drawFlags & kDrawHidden, 0u);
  g_nFrameTime = 0;
  timer.Reset();
  RunSpriteLogic(meter);
  EXPECT_NE(meter->m_drawFlags & kDrawHidden, 0u);  // an idle timer shows nothing
  // A restarted timer shows the meter again, starting from width 0.
  timer.Start(0, 1000);
  RunSpriteLogic(meter);
  EXPECT_EQ(meter->m_drawFlags & kDrawHidden, 0u);
  EXPECT_EQ(ClipWidth(meter), 0);

  // The payday meter hides while the player owns no house and no hotel, and while no payday runs.
  ASSERT_TRUE(AttachResourceMeter(40001, 330, 699, "T_METER", &g_Player.GetPaydayTimer()));
  CZekSprite* payday = Meter(40001);
  g_Player.StartPaydayTimer();
  RunSpriteLogic(payday);
  EXPECT_NE(payday->m_drawFlags & kDrawHidden, 0u);
  for (int model : {1, 37}) {
    GivePlayerPlot(model);
    // The hidden flag is set by hand before each run, so only the logic can clear it.
    payday->m_drawFlags |= kDrawHidden;
    RunSpriteLogic(payday);
    EXPECT_EQ(payday->m_drawFlags & kDrawHidden, 0u) << model;
  }
  // After GivePlayerPlot(8) the meter is expected hidden again. A Reset right after giving model 1
  // also hides it.
  GivePlayerPlot(8);
  RunSpriteLogic(payday);
  EXPECT_NE(payday->m_drawFlags & kDrawHidden, 0u);
  GivePlayerPlot(1);
  g_Player.Reset();
  RunSpriteLogic(payday);
  EXPECT_NE(payday->m_drawFlags & kDrawHidden, 0u);
}

}  // namespace
