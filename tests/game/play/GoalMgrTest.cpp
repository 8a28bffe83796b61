// The goal manager on the headless game-state fixture: the all-complete answers, the per-frame update with
// its cues, the reveal of hidden goals through the mayor, the goals text, the trigger goals of the career
// level file, the goals picture's sprite and the snapshot block with its bad inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/playui/TopBar.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/TalkMgr.h"

namespace {

namespace fs = std::filesystem;

// Only NewGoal2 and NewGoal3 exist, so revealing goal 4 finds no topic. Chat is used to keep the
// mayor talking.
const char kTopics[] =
    "[NewGoal2]\ntext1=A new goal!\nLoop=true\n"
    "[NewGoal3]\ntext1=Another goal!\nLoop=true\n"
    "[Chat]\ntext1=Hello.\n";

// Keeps the text, the height and the flags of every drawing instead of drawing.
class RecordingText : public CZekText {
public:
  // One recorded drawing: the text, the font name, the height, the colour and the flags.
  struct Call {
    std::string text, font;
    long height26;
    COLORREF colour;
    DWORD flags;
  };
  bool DrawText(CZekImage*, CDirSurf*, const char* text, LONG&, LONG&, LONG&, LONG&, const char* fontName, long,
                long height26, COLORREF colour, int, int, int, COLORREF, int, int, DWORD flags, int) override {
    // Null text or font is stored as empty, and success is reported without drawing anything.
    calls.push_back({text ? text : "", fontName ? fontName : "", height26, colour, flags});
    return true;
  }
  std::vector<Call> calls;
};

struct GoalMgrTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    // All three goal cues go into the archive, and the bank must load exactly these three.
    for (const char* cue : {"BAR/GOALCHECK", "BAR/GOALUNCHECK", "GOALREVEALED"})
      Write(std::string("GAME/SOUNDS/") + cue + ".WAV", SmallWave());
    OpenArchive();
    ASSERT_EQ(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 3);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    g_soundOn = true;
    g_soundEffectsVolume = 100;
    CZekInfo info;
    // The topics are loaded into the talk manager's "General" group, where the mayor looks up
    // NewGoalN.
    ASSERT_TRUE(info.Load(kTopics, static_cast<int32_t>(std::strlen(kTopics))));
    g_TalkMgr.Term();
    ASSERT_TRUE(g_TalkMgr.AddGroup("General", info));
    ResetWorld();
  }
  void TearDown() override {
    ResetWorld();
    g_TalkMgr.Term();
    g_MainSceneLinks.m_pMainSoundBank = nullptr;
    // WriteLooseLevelFile puts the file two folders below the executable folder, so removing the
    // grandparent of the file deletes the MAPS tree it created.
    if (!looseFile.empty()) fs::remove_all(looseFile.parent_path().parent_path());
    GameStateFixture::TearDown();
  }
  // Each test starts in play, level 5, career mode and developer mode off, with the game clock at
  // 1000 and no goals, plots or money.
  static void ResetWorld() {
    g_GoalMgr.Term();
    g_Mayor.Term();
    g_Player.Reset();
    g_LevelStats = CPlayStats();
    g_CityMap.ClearPlots();
    g_nPlayStateValue = kSubPlaying;
    g_bLevelOver = 0;
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(5);
    g_bPlayDeveloperMode = 0;
    g_bReloadGoalsFromDisk = 0;
    g_nGameClock = 1000;
    g_nFrameTime = 0;
    g_GameInfo.Free();
  }
  bool Playing(const char* cue) { return IsSoundPlaying(GetItemSound(bank.FindSound(cue))); }
  // Which of the three cues play now; all stopped afterwards.
  std::string Cues() {
    std::string out;
    for (const char* cue : {"GAME_BAR_GOALCHECK", "GAME_BAR_GOALUNCHECK", "GAME_GOALREVEALED"}) {
      if (!Playing(cue)) continue;
      out += std::string(out.empty() ? "" : " ") + (cue + 5);
      StopSound(GetItemSound(bank.FindSound(cue)));
    }
    return out;
  }
  // One frame of ms: the clock, the mayor, then the goals.
  void Frame(int ms = 100) {
    g_nFrameTime = static_cast<DWORD>(ms);
    g_nGameClock += static_cast<DWORD>(ms);
    g_Mayor.Update();
    g_GoalMgr.Update();
  }
  // A money goal of amount with an optional money trigger of its own.
  static CGoal* AddMoney(int32_t amount, int32_t triggerAmount = 0, int32_t revealMs = 0) {
    EXPECT_TRUE(g_GoalMgr.AddGoal(1, amount, 0, 0, 0));
    CGoal* goal = g_GoalMgr.GetGoal(g_GoalMgr.GetCount() - 1);
    if (triggerAmount > 0) {
      CGoal* trigger = CGoalMgr::CreateGoal(1);
      EXPECT_TRUE(CGoalMgr::SetGoalData(trigger, 1, triggerAmount, 0, 0, 0));
      goal->SetTrigger(trigger);
      goal->hidden = true;
      goal->revealCountdown = goal->revealTime = revealMs;
    }
    return goal;
  }
  static std::vector<uint8_t> SaveBlock() {
    std::vector<uint8_t> buffer(4096);
    CSnapshotCursor c = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(g_GoalMgr.Save(c));
    buffer.resize(c.Position());
    return buffer;
  }
  // The block is copied into a buffer of exactly its size, so reading past the end cannot land in
  // spare capacity.
  static bool LoadBlock(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> exact(block);
    CSnapshotCursor c = CSnapshotCursor::ForRead(exact.data(), exact.size());
    return g_GoalMgr.Load(c);
  }
  // Writes into the archive and reopens it, so the next read sees the new file.
  void WriteLevelFile(int level, const std::string& text) {
    char name[48];
    std::snprintf(name, sizeof(name), "MAPS/LEVELS/CAREER%02i.ZIF", level);
    Write(name, fixtures::Bytes(text.begin(), text.end()));
    OpenArchive();
  }
  // Writes the file two folders below the executable folder, where the developer reload looks.
  void WriteLooseLevelFile(int level, const std::string& text) {
    char folder[256];
    GetExecutableFolder(folder, sizeof(folder));
    ASSERT_NE(folder[0], '\0');
    char name[32];
    std::snprintf(name, sizeof(name), "CAREER%02i.zif", level);
    looseFile = fs::path(folder) / "MAPS" / "LEVELS" / name;
    fs::create_directories(looseFile.parent_path());
    std::ofstream(looseFile, std::ios::binary) << text;
  }
  fs::path looseFile;
};

TEST_F(GoalMgrTest, AllCompleteAnswersWithForcedFlagsHiddenAndRentGoals) {
  struct Goal {
    int32_t type;
    bool complete, hidden;
  };
  struct Row {
    const char* what;
    bool forcedIncomplete, forcedComplete;
    std::vector<Goal> goals;
    bool all, exceptRent, visible;
  };
  // Forced incomplete wins over forced complete. A hidden unmet goal fails "all" but not
  // "visible", and an unmet rent goal (type 9) fails every answer except "except rent".
  const Row kRows[] = {
      {"no goals", false, false, {}, true, true, true},
      {"all met", false, false, {{1, true, false}, {6, true, false}}, true, true, true},
      {"one unmet", false, false, {{1, true, false}, {6, false, false}}, false, false, false},
      {"hidden unmet", false, false, {{1, true, false}, {6, false, true}}, false, false, true},
      {"hidden met", false, false, {{1, true, false}, {6, true, true}}, true, true, true},
      {"rent unmet", false, false, {{9, false, false}, {6, true, false}}, false, true, false},
      {"hidden rent unmet", false, false, {{9, false, true}}, false, true, true},
      {"forced incomplete", true, false, {{1, true, false}}, false, false, false},
      {"forced incomplete wins", true, true, {}, false, false, false},
      {"forced complete", false, true, {{1, false, false}}, true, true, true},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    g_GoalMgr.Term();
    for (const Goal& g : r.goals) {
      ASSERT_TRUE(g_GoalMgr.AddGoal(g.type, 1, 0, 0, 0));
      CGoal* goal = g_GoalMgr.GetGoal(g_GoalMgr.GetCount() - 1);
      goal->complete = g.complete;
      goal->hidden = g.hidden;
    }
    g_GoalMgr.SetForcedIncomplete(r.forcedIncomplete);
    g_GoalMgr.SetForcedComplete(r.forcedComplete);
    EXPECT_EQ(g_GoalMgr.AreAllComplete(), r.all);
    EXPECT_EQ(g_GoalMgr.AreAllCompleteExceptRent(), r.exceptRent);
    EXPECT_EQ(g_GoalMgr.AreAllVisibleComplete(), r.visible);
  }
}

TEST_F(GoalMgrTest, UpdatePlaysCuesForShownGoalsOnlyAndKeepsTriggersMet) {
  CGoal* shown = AddMoney(100);
  CGoal* hidden = AddMoney(50, 1000000, 5000);  // its trigger is far off: it stays hidden
  // Menu 6 is any menu other than the money menu.
  ASSERT_TRUE(g_Bar.ShowMenu(6, false));  // a menu other than the money menu
  Frame();
  EXPECT_EQ(Cues(), "");
  g_Player.AddMoney(100, false);
  Frame();
  EXPECT_TRUE(shown->IsComplete());
  EXPECT_TRUE(hidden->IsComplete());
  // Both goals are completed, but only the shown goal plays its cue. No menu update is pending
  // while the money menu is hidden.
  EXPECT_EQ(Cues(), "BAR_GOALCHECK");
  EXPECT_FALSE(g_Bar.GetMenuMgr().IsUpdatePending());
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  // Paying 60 leaves 40, below both goals, so each becomes incomplete. Now that menu 1 is shown,
  // the uncheck also marks an update pending.
  ASSERT_TRUE(g_Player.Pay(60));
  Frame();
  EXPECT_FALSE(shown->IsComplete());
  EXPECT_FALSE(hidden->IsComplete());
  EXPECT_EQ(Cues(), "BAR_GOALUNCHECK");
  EXPECT_TRUE(g_Bar.GetMenuMgr().IsUpdatePending());
  g_Bar.Reset();
  // The hidden unmet goal still counts against "all complete".
  EXPECT_FALSE(g_GoalMgr.AreAllComplete());

  // A met trigger stays met although its condition fails later.
  g_GoalMgr.Term();
  // The player holds 40 at this point, below the 100 trigger. Adding 100 meets it, and paying 100
  // afterwards leaves it met. With a 60000 ms countdown no reveal happens, so no cue plays.
  CGoal* revealed = AddMoney(1000000, 100, 60000);
  Frame();
  EXPECT_FALSE(revealed->GetTrigger()->IsComplete());
  g_Player.AddMoney(100, false);
  Frame();
  EXPECT_TRUE(revealed->GetTrigger()->IsComplete());
  ASSERT_TRUE(g_Player.Pay(100));
  Frame();
  EXPECT_TRUE(revealed->GetTrigger()->IsComplete());
  EXPECT_EQ(Cues(), "");

  // Nothing is evaluated outside play or once the level is over.
  g_GoalMgr.Term();
  CGoal* idle = AddMoney(30);  // the player holds 40
  // Outside kSubPlaying the goals are not evaluated, so the 30 goal stays incomplete.
  g_nPlayStateValue = kSubIntro;
  Frame();
  EXPECT_FALSE(idle->IsComplete());
  g_nPlayStateValue = kSubPlaying;
  g_bLevelOver = 1;
  Frame();
  EXPECT_FALSE(idle->IsComplete());
  g_bLevelOver = 0;
  Frame();
  EXPECT_TRUE(idle->IsComplete());
}

TEST_F(GoalMgrTest, AHiddenGoalIsRevealedThroughTheMayor) {
  // The mayor must be set up, because a reveal speaks through it.
  ASSERT_TRUE(g_Mayor.Init(1, true));
  AddMoney(1000000);
  CGoal* goal = AddMoney(1000000, 100, 3000);
  Frame();
  EXPECT_TRUE(goal->hidden);
  EXPECT_EQ(goal->revealCountdown, 3000);  // the trigger is not met yet
  g_Player.AddMoney(100, false);
  // The trigger is met during this frame, and the countdown already loses the frame's 1000 ms.
  Frame(1000);
  EXPECT_EQ(goal->revealCountdown, 2000);
  // While the mayor talks the countdown stands still.
  ASSERT_TRUE(g_Mayor.SayTopic("Chat", 0, true));
  Frame(1000);
  Frame(1000);
  EXPECT_EQ(goal->revealCountdown, 2000);
  g_Mayor.StopTalking();
  // 1000 then 500 ms run while the mayor is silent, leaving 500.
  Frame(1000);
  Frame(500);
  EXPECT_EQ(goal->revealCountdown, 500);
  EXPECT_TRUE(goal->hidden);
  // 600 ms passes zero, so the goal is shown, its cue plays and the top bar is marked for redraw.
  Frame(600);
  EXPECT_FALSE(goal->hidden);
  EXPECT_EQ(Cues(), "GOALREVEALED");
  EXPECT_TRUE(g_TopBar.redraw);
  // "NewGoal2" (goal number 2) is said after 1000 ms.
  EXPECT_TRUE(g_Mayor.IsTalking());
  // The speech is scheduled at least kGoalRevealTalkDelayMs ahead of the current clock.
  EXPECT_GE(g_Mayor.GetTalkStart() - static_cast<int32_t>(g_nGameClock), kGoalRevealTalkDelayMs);
  EXPECT_EQ(g_Mayor.GetTalkCount(), 2);
}

TEST_F(GoalMgrTest, ARevealWaitsForTheMayorAndGoesOnWithoutATopic) {
  ASSERT_TRUE(g_Mayor.Init(1, true));
  AddMoney(1000000);
  AddMoney(1000000);
  CGoal* third = AddMoney(1000000, 100, 0);   // "NewGoal3" exists
  CGoal* fourth = AddMoney(1000000, 100, 0);  // "NewGoal4" does not
  ASSERT_TRUE(g_Mayor.SayTopic("Chat", 0, true));
  g_Player.AddMoney(100, false);
  // Both triggers are met and both reveals are 0, so both are due while the mayor talks.
  Frame();
  Frame();
  // Both are due; the mayor talks: they wait.
  EXPECT_TRUE(third->hidden);
  EXPECT_TRUE(fourth->hidden);
  EXPECT_EQ(Cues(), "");
  g_Mayor.StopTalking();
  // Goal 3 is revealed and the mayor starts NewGoal3, so goal 4's turn in the same frame finds the
  // mayor talking.
  Frame();
  // The third is announced; the fourth, whose turn finds the mayor talking, waits.
  EXPECT_FALSE(third->hidden);
  EXPECT_TRUE(fourth->hidden);
  EXPECT_EQ(Cues(), "GOALREVEALED");
  g_Mayor.StopTalking();
  Frame();
  // No topic: shown at once, without a speech, so the level stays winnable.
  EXPECT_FALSE(fourth->hidden);
  EXPECT_FALSE(g_Mayor.IsTalking());
  EXPECT_EQ(Cues(), "GOALREVEALED");
}

TEST_F(GoalMgrTest, AHiddenGoalWithoutTriggerWaitsForEveryShownGoal) {
  CGoal* shown = AddMoney(100);
  CGoal* waiting = AddMoney(1000000);
  waiting->hidden = true;
  // The goal has no trigger. Its countdown runs only once every shown goal is complete.
  waiting->revealCountdown = 200;
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(waiting->revealCountdown, 200);
  g_Player.AddMoney(100, false);
  // The shown goal completes during this frame, and 100 of the 200 ms run off at once.
  Frame();
  EXPECT_TRUE(shown->IsComplete());
  EXPECT_EQ(waiting->revealCountdown, 100);
  Frame();
  EXPECT_FALSE(waiting->hidden);  // no mayor: shown without a speech
  // The revealed goal asks for 1000000, so the level is still not complete.
  EXPECT_FALSE(g_GoalMgr.AreAllComplete());
}

TEST_F(GoalMgrTest, VisibleGoalsTextSkipsHiddenGoals) {
  const std::string zif =
      "[string]\nID=ZIS_GOAL_MONEY_2\nval=%s cash\n[string]\nID=ZIS_GOAL_BUY_4\nval=buy %i\n"
      "[string]\nID=ZIS_GOAL_SELL_4\nval=sell %i\n";
  ASSERT_TRUE(g_GameInfo.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  // The money amount fills %s as "$500", and the number goals fill %i.
  AddMoney(500);
  ASSERT_TRUE(g_GoalMgr.AddGoal(6, 3, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(7, 2, 0, 0, 0));
  g_GoalMgr.GetGoal(1)->hidden = true;
  char text[kGoalTextSize];
  ASSERT_TRUE(g_GoalMgr.GetVisibleGoalsText(text));
  // Each goal is prefixed with " # ", and five spaces separate goals.
  EXPECT_STREQ(text, " # $500 cash     # sell 2");
  g_GoalMgr.GetGoal(1)->hidden = false;
  ASSERT_TRUE(g_GoalMgr.GetVisibleGoalsText(text));
  EXPECT_STREQ(text, " # $500 cash     # buy 3     # sell 2");
  EXPECT_EQ(CGoalMgr::GetMiniDisplayTextSize(static_cast<int>(std::strlen(text))), kGoalMiniTextSize);
  // Long texts shrink; the whole line stays in its buffer.
  const std::string longText = "[string]\nID=ZIS_GOAL_SELL_4\nval=" + std::string(200, 'w') + " %i\n";
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(longText.c_str(), static_cast<int32_t>(longText.size())));
  ASSERT_TRUE(g_GoalMgr.GetVisibleGoalsText(text));
  EXPECT_GT(std::strlen(text), 128u);
  EXPECT_LT(std::strlen(text), sizeof(text));
  EXPECT_EQ(CGoalMgr::GetMiniDisplayTextSize(static_cast<int>(std::strlen(text))), kGoalMiniLongTextSize);
  // A length of exactly 128 still uses the normal size, so only longer lines shrink.
  EXPECT_EQ(CGoalMgr::GetMiniDisplayTextSize(128), kGoalMiniTextSize);
  // A null buffer is refused.
  EXPECT_FALSE(g_GoalMgr.GetVisibleGoalsText(nullptr));
  // Without the picture's frames nothing is drawn.
  EXPECT_FALSE(g_GoalMgr.DrawMiniDisplay());
}

TEST_F(GoalMgrTest, TheGoalsPictureSpriteLivesWithTheGoals) {
  // Init creates the goals picture sprite at its own depth.
  g_GoalMgr.Init();
  ASSERT_NE(list.FindSpriteById(kGoalMiniSpriteId), nullptr);
  EXPECT_EQ(list.FindSpriteById(kGoalMiniSpriteId)->m_z, kGoalMiniDepth);
  CZekSprite* bar = list.CreateSprite(77, 0, 0, 10, "GoalMiniBarLogic", 0);
  ASSERT_NE(bar, nullptr);
  // The bar's logic keeps the bar while the goals sprite exists.
  bar->RunLogic();
  EXPECT_EQ(bar->m_flags & kSpriteRemove, 0u);
  g_GoalMgr.Term();
  list.PurgeRemoved();
  EXPECT_EQ(list.FindSpriteById(kGoalMiniSpriteId), nullptr);
  // Once Term has removed the sprite and the list has been purged, the bar's logic marks the bar
  // for removal.
  bar->RunLogic();
  EXPECT_NE(bar->m_flags & kSpriteRemove, 0u);
}

TEST_F(GoalMgrTest, TriggersComeFromTheCareerLevelFile) {
  WriteLevelFile(5,
                 "[Triggers]\n"
                 "TriggerGoal1_Type=6\nTriggerGoal1_Data1=2\nTriggerGoal1_RevealTimer=3000\n"
                 "TriggerGoal2_Type=1\nTriggerGoal2_Data1=abc\n"
                 "TriggerGoal3_Type=0\nTriggerGoal3_Data1=5\n"
                 "TriggerGoal4_Type=32\n"
                 "TriggerGoal5_Type=1\n");
  struct Expect {
    bool hidden;
    int32_t triggerType, triggerData, countdown;
  };
  // Row 1 gives a type-6 trigger with data 2 and a 3000 ms timer. Row 2's "abc" leaves the money
  // trigger's default of 10000. Row 3, type 0, and row 4, type 32, give no trigger, and row 5 has
  // no goal.
  const Expect kGoals[] = {{true, 6, 2, 3000}, {true, 1, 10000, 0}, {false, 0, 0, 0}, {false, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) AddMoney(100);
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    CGoal* goal = g_GoalMgr.GetGoal(i);
    EXPECT_EQ(goal->hidden, kGoals[i].hidden);
    EXPECT_EQ(goal->revealCountdown, kGoals[i].countdown);
    EXPECT_EQ(goal->revealTime, kGoals[i].countdown);
    if (kGoals[i].triggerType == 0) {
      EXPECT_EQ(goal->GetTrigger(), nullptr);
      continue;
    }
    ASSERT_NE(goal->GetTrigger(), nullptr);
    EXPECT_EQ(goal->GetTrigger()->GetType(), kGoals[i].triggerType);
    int32_t d1 = 0;
    goal->GetTrigger()->GetData(&d1, nullptr, nullptr, nullptr);
    EXPECT_EQ(d1, kGoals[i].triggerData);
  }
  // Only goals 1..count are read.
  g_GoalMgr.Term();
  AddMoney(100);
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  // Trigger rows never add goals: one goal stays one goal.
  EXPECT_EQ(g_GoalMgr.GetCount(), 1);
  // A timer up to a day (the longest level) is kept as the file gives it; a longer one refuses the row
  // like data the trigger refuses, so a saved game's countdown stays within its range too.
  WriteLevelFile(5, "[Triggers]\nTriggerGoal1_Type=1\nTriggerGoal1_RevealTimer=86400000\n"
                    "TriggerGoal2_Type=1\nTriggerGoal2_RevealTimer=86400001\n"
                    "TriggerGoal3_Type=1\nTriggerGoal3_RevealTimer=2147483647\n");
  g_GoalMgr.Term();
  for (int i = 0; i < 3; ++i) AddMoney(100);
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  // Exactly 86400000 is kept, while the two larger timers drop their triggers and the goals stay
  // shown.
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->revealCountdown, 86400000);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(g_GoalMgr.GetGoal(i)->GetTrigger(), nullptr);
    EXPECT_FALSE(g_GoalMgr.GetGoal(i)->hidden);
  }
  // Casual games and levels without a file have none.
  g_GoalMgr.Term();
  AddMoney(100);
  // In game mode 1, casual, LoadTriggers reports false.
  g_nGameMode = 1;
  EXPECT_FALSE(g_GoalMgr.LoadTriggers());
  g_nGameMode = 0;
  // Level 6 has no file in the archive, so no trigger is loaded and the goal stays shown.
  g_LevelMgr.SetLevelNumber(6);
  EXPECT_FALSE(g_GoalMgr.LoadTriggers());
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->hidden);
}

// A refused trigger row is told as a refused plot of the plots file is: a negative type, a type without a
// goal class, data the goal refuses, a reveal timer longer than a day. The goal then stays shown without a
// trigger; a row without a type is no row and is not told, and a negative reveal timer is no refusal: like 0,
// it reveals the goal as soon as its trigger is complete.
TEST_F(GoalMgrTest, RefusedTriggerRowsAreLoggedAndLeftOut) {
  WriteLevelFile(5,
                 "[Triggers]\n"
                 "TriggerGoal1_Type=-3\n"
                 "TriggerGoal2_Type=32\n"
                 "TriggerGoal3_Type=1\nTriggerGoal3_RevealTimer=86400001\n"
                 "TriggerGoal4_Type=2\nTriggerGoal4_Data1=99\n");
  for (int i = 0; i < 4; ++i) AddMoney(100);
  const LogCapture log;
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_GoalMgr.GetGoal(i)->GetTrigger(), nullptr) << i + 1;
    EXPECT_FALSE(g_GoalMgr.GetGoal(i)->hidden) << i + 1;
  }
  for (const char* line : {"CGoalMgr::LoadTriggers: trigger 1 of type -3 left out\n",
                           "CGoalMgr::LoadTriggers: trigger 2 of type 32 left out\n",
                           "CGoalMgr::LoadTriggers: trigger 3 with reveal timer 86400001 left out\n",
                           "CGoalMgr::LoadTriggers: trigger 4 of type 2 left out\n"})
    EXPECT_NE(log.Text().find(line), std::string::npos) << line << log.Text();

  // A negative timer keeps the trigger, and the countdown is 0 with nothing logged.
  WriteLevelFile(5, "[Triggers]\nTriggerGoal1_Type=1\nTriggerGoal1_RevealTimer=-5\n");
  g_GoalMgr.Term();
  AddMoney(100);
  const LogCapture negative;
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  EXPECT_NE(g_GoalMgr.GetGoal(0)->GetTrigger(), nullptr);
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->hidden);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->revealCountdown, 0);
  EXPECT_EQ(negative.Text().find("LoadTriggers"), std::string::npos) << negative.Text();

  // A type-0 row is skipped silently, and a timer of 0 is no refusal either.
  WriteLevelFile(5, "[Triggers]\nTriggerGoal1_Type=0\nTriggerGoal2_Type=1\nTriggerGoal2_RevealTimer=0\n");
  g_GoalMgr.Term();
  for (int i = 0; i < 2; ++i) AddMoney(100);
  const LogCapture quiet;
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  EXPECT_NE(g_GoalMgr.GetGoal(1)->GetTrigger(), nullptr);
  EXPECT_EQ(quiet.Text().find("LoadTriggers"), std::string::npos) << quiet.Text();
}

TEST_F(GoalMgrTest, TheDeveloperReloadReadsTheLooseFileOnce) {
  WriteLevelFile(5, "[Triggers]\nTriggerGoal1_Type=6\n");
  WriteLooseLevelFile(5, "[Triggers]\nTriggerGoal1_Type=7\n");
  g_bPlayDeveloperMode = 1;
  g_bReloadGoalsFromDisk = 1;
  AddMoney(100);
  // The loose file's type 7 is read once and the flag cleared, so the next LoadTriggers reads the
  // archive's type 6.
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTrigger()->GetType(), 7);
  EXPECT_EQ(g_bReloadGoalsFromDisk, 0);
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTrigger()->GetType(), 6);
  // Outside developer mode the flag is not read.
  g_bPlayDeveloperMode = 0;
  g_bReloadGoalsFromDisk = 1;
  ASSERT_TRUE(g_GoalMgr.LoadTriggers());
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTrigger()->GetType(), 6);
  EXPECT_EQ(g_bReloadGoalsFromDisk, 1);
}

TEST_F(GoalMgrTest, SaveAndLoadKeepHiddenGoalsTriggersAndCountdowns) {
  AddMoney(300);
  CGoal* hidden = AddMoney(700, 100, 2500);
  // Countdown partway through, with the trigger already met, so both must survive the round trip.
  hidden->revealCountdown = 1200;
  hidden->GetTrigger()->complete = true;
  // Type 205 is loaded back as type 23 with its data.
  ASSERT_TRUE(g_GoalMgr.AddGoal(205, 2, 3, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(17, 0, 0, 0, 0));
  g_GoalMgr.GetGoal(0)->complete = true;
  g_GoalMgr.SetForcedComplete(true);
  g_GoalMgr.SetCursor(2);
  const std::vector<uint8_t> block = SaveBlock();
  // count, cursor, flags; goal 1: type, 5 record values and its amount; goal 2 adds a trigger of 6 values.
  EXPECT_EQ(block.size(), 4u * (4 + 7 + (7 + 7) + (6 + 3) + 6));
  g_GoalMgr.Term();
  ASSERT_TRUE(LoadBlock(block));
  // Saving the loaded goals again must give the same bytes.
  EXPECT_EQ(SaveBlock(), block);
  ASSERT_EQ(g_GoalMgr.GetCount(), 4);
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsComplete());
  CGoal* loaded = g_GoalMgr.GetGoal(1);
  EXPECT_TRUE(loaded->hidden);
  EXPECT_EQ(loaded->revealCountdown, 1200);
  EXPECT_EQ(loaded->revealTime, 2500);
  ASSERT_NE(loaded->GetTrigger(), nullptr);
  EXPECT_TRUE(loaded->GetTrigger()->IsComplete());
  EXPECT_EQ(g_GoalMgr.GetGoal(2)->GetType(), 23);
  EXPECT_EQ(g_GoalMgr.GetCursor(), 2);
  EXPECT_TRUE(g_GoalMgr.AreAllComplete());
  // Loading also creates the goals picture sprite again.
  EXPECT_NE(list.FindSpriteById(kGoalMiniSpriteId), nullptr);
}

TEST_F(GoalMgrTest, BadBlocksFailAndLeaveTheGoals) {
  AddMoney(300);
  CGoal* hidden = AddMoney(700, 100, 2500);
  (void)hidden;
  const std::vector<uint8_t> good = SaveBlock();
  // Overwrites four bytes at the offset with the value in native byte order.
  auto with = [&](size_t at, int32_t value) {
    std::vector<uint8_t> bad(good);
    std::memcpy(bad.data() + at, &value, 4);
    return bad;
  };
  // Offsets: count 0, cursor 4; goal 1's type 16 and countdown 28; goal 2's has-trigger 64, its trigger's
  // type 68 and has-trigger 88.
  const std::pair<const char*, std::vector<uint8_t>> kBad[] = {
      {"count 5", with(0, 5)},           {"count -1", with(0, -1)},        {"cursor 5", with(4, 5)},
      {"type 5", with(16, 5)},           {"type 99", with(16, 99)},        {"compound type", with(16, 101)},
      {"trigger type 5", with(68, 5)},   {"nested trigger", with(88, 1)},  {"has-trigger 2", with(64, 2)},
      {"negative countdown", with(28, -1)},
  };
  for (const auto& bad : kBad) {
    SCOPED_TRACE(bad.first);
    EXPECT_FALSE(LoadBlock(bad.second));
    // Each refused load leaves the two goals and goal 2's trigger untouched.
    EXPECT_EQ(g_GoalMgr.GetCount(), 2);
    EXPECT_NE(g_GoalMgr.GetGoal(1)->GetTrigger(), nullptr);
  }
  // Every shorter length, down to zero, must be refused.
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    EXPECT_FALSE(LoadBlock(cut)) << length;
  }
  // After all the refused loads, the goals still save to the original block.
  EXPECT_EQ(SaveBlock(), good);
  // A chain of nested triggers is refused at its first step.
  std::vector<uint8_t> deep = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 10000; ++i)
    for (int32_t v : {0, 0, 0, 0, 1, 1}) deep.insert(deep.end(), reinterpret_cast<uint8_t*>(&v),
                                                      reinterpret_cast<uint8_t*>(&v) + 4);
  EXPECT_FALSE(LoadBlock(deep));
}

TEST_F(GoalMgrTest, TheGoalsPictureShowsTheGoalsLine) {
  const std::string zif = std::string("[string]\nID=ZIS_GOAL_BUY_4\nval=buy %i\n[string]\nID=ZIS_GOAL_SELL_4\nval=")
                              .append(150, 's')
                              .append(" %i\n");
  ASSERT_TRUE(g_GameInfo.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  ASSERT_TRUE(g_GoalMgr.AddGoal(6, 3, 0, 0, 0));
  RecordingText text;
  g_MainSceneLinks.m_pTextEngine = &text;
  EXPECT_FALSE(g_GoalMgr.DrawMiniDisplay());  // no picture yet
  // Only with the picture's frames made can DrawMiniDisplay draw, marking the top bar for redraw.
  MakeSet("GAME_GOALS_MINI", {0, 1}, 64, 16);
  ASSERT_TRUE(g_GoalMgr.DrawMiniDisplay());
  EXPECT_TRUE(g_TopBar.redraw);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].text, " # buy 3");
  EXPECT_EQ(text.calls[0].font, "Primary");
  EXPECT_EQ(text.calls[0].height26, kGoalMiniTextSize);
  // Only the low 24 bits are checked and must be white.
  EXPECT_EQ(text.calls[0].colour & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(text.calls[0].flags, kGoalMiniTextFlags);
  // A line of more than 128 characters is drawn smaller.
  ASSERT_TRUE(g_GoalMgr.AddGoal(7, 2, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.DrawMiniDisplay());
  ASSERT_EQ(text.calls.size(), 2u);
  EXPECT_GT(text.calls[1].text.size(), 128u);
  EXPECT_EQ(text.calls[1].height26, kGoalMiniLongTextSize);
  g_MainSceneLinks.m_pTextEngine = nullptr;
}

TEST_F(GoalMgrTest, IterationAndLookups) {
  AddMoney(100);
  CGoal* second = AddMoney(200, 50, 0);
  ASSERT_TRUE(g_GoalMgr.AddGoal(17, 0, 0, 0, 0));
  g_GoalMgr.SetCursor(0);
  // With the cursor at 0, GetNextGoal walks goals 1 and 2 and then returns null, and it keeps
  // returning null afterwards.
  std::vector<CGoal*> walked = {g_GoalMgr.GetGoal(0)};
  while (CGoal* next = g_GoalMgr.GetNextGoal()) walked.push_back(next);
  EXPECT_EQ(walked, (std::vector<CGoal*>{g_GoalMgr.GetGoal(0), second, g_GoalMgr.GetGoal(2)}));
  EXPECT_EQ(g_GoalMgr.GetNextGoal(), nullptr);
  EXPECT_EQ(g_GoalMgr.IndexOf(second), 1);
  EXPECT_EQ(g_GoalMgr.IndexOf(second->GetTrigger()), -1);  // a trigger is never in the list
  EXPECT_EQ(g_GoalMgr.IndexOf(nullptr), -1);
  EXPECT_TRUE(g_GoalMgr.HasGoalOfType(17));
  EXPECT_FALSE(g_GoalMgr.HasGoalOfType(9));
  // Indexes beyond either end return null.
  EXPECT_EQ(g_GoalMgr.GetGoal(3), nullptr);
  EXPECT_EQ(g_GoalMgr.GetGoal(-1), nullptr);
}

}  // namespace
