// The level dialog pushed over a screen on the headless game-state scene: the page table and button
// images, disabled slots, the page bounds, the fade timeline on the fake game clock, the hand-off of the
// choice, the refused second dialog, Escape, the clock put back and the developer raise.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <utility>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/SpriteAnimations.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/LevelState.h"

namespace {

struct LevelDialogTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    std::vector<std::string> sets = {"LEVELA", "LEVELB", "LEVELC", "CLOSE", "PREVIOUS", "NEXT"};
    for (int n = 1; n <= 27; ++n) {
      char name[16];
      std::snprintf(name, sizeof(name), "LEVEL%02d", n);
      sets.push_back(name);
    }
    for (const std::string& set : sets)
      for (int frame = 1; frame <= 4; ++frame)
        Write("LEVEL/IMAGES/BUTTONS/" + set + "/" + std::to_string(frame) + ".PNG", tiny);
    Write("LEVEL/IMAGES/DIALOG/0.PNG", tiny);
    Write("LEVEL/IMAGES/DIALOG/1.PNG", tiny);
    OpenArchive();
    g_CurrentUser.Reset();
    g_nGameMode = 0;
    g_nFrameTime = kFrameMs;
    // A plain screen below the dialog.
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
    TakeCommands();
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_CurrentUser.Reset();
    g_nCurrentLevel = 1;
    ResetMessageBoxRequest();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  CLevelState* Open(int level) {
    g_nCurrentLevel = level;
    EXPECT_TRUE(ShowLevelDialog(512, 320));
    auto* dialog = static_cast<CLevelState*>(g_GameStateMgr.GetCurrentGameState());
    EXPECT_EQ(dialog->GetId(), kStateLevel);
    return dialog;
  }
  void Frame(CLevelState* dialog) {
    g_nGameClock += kFrameMs;
    dialog->Update();
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
  static constexpr int kFrameMs = 50;
};

TEST(LevelDialog, PageTableAndButtonImages) {
  const std::pair<int, int> pages[] = {{1, 1}, {5, 1}, {6, 2}, {12, 3}, {30, 6}, {999, 6}, {0, 1}, {-1, 1}};
  for (const auto& [level, page] : pages) EXPECT_EQ(CLevelState::PageOfLevel(level), page) << level;
  const std::pair<int, const char*> images[] = {
      {1, "LEVEL_BUTTONS_LEVELA"}, {3, "LEVEL_BUTTONS_LEVELC"}, {4, "LEVEL_BUTTONS_LEVEL01"}, {30, "LEVEL_BUTTONS_LEVEL27"}};
  for (const auto& [level, name] : images) {
    char out[40];
    CLevelState::LevelButtonImage(level, out, sizeof(out));
    EXPECT_STREQ(out, name);
  }
  int x = 0, y = 0;
  CLevelState::SlotPosition(3, 512, 320, &x, &y);
  EXPECT_EQ(x, 512 - 217);
  EXPECT_EQ(y, 320 - 128 + 128);
}

// The share of brightness the screen behind keeps follows the panel's fade: half once the panel stands, as
// the message boxes dim theirs, and all of it while the panel is still clear. (That the pixels drawn behind
// the dialog are darkened, from the title and from play, is PassportDimTest's whole-game check.)
TEST(LevelDialog, DimsTheScreenBehindInStepWithThePanel) {
  const struct {
    int alpha, percent;
  } kCases[] = {{255, 100}, {0, 50}, {127, 75}, {300, 100}, {-5, 50}};
  for (const auto& c : kCases) EXPECT_EQ(CLevelState::DimPercent(c.alpha), c.percent) << c.alpha;
}

TEST_F(LevelDialogTest, OpensOnTheCurrentLevelsPageWithClosedLevelsDisabled) {
  g_CurrentUser.AllLevelStatus[11] = 2;
  g_CurrentUser.AllLevelStatus[12] = 1;
  g_CurrentUser.AllLevelStatus[13] = 8;  // out of range: counts as closed
  CLevelState* dialog = Open(12);
  EXPECT_EQ(dialog->GetPage(), 3);
  EXPECT_EQ(dialog->GetX(), 512);
  EXPECT_EQ(dialog->GetY(), 320);
  CZekGuiMgr& gui = dialog->GetGuiMgr();
  for (int slot = 1; slot <= 5; ++slot) {
    CZekGuiCtrl* button = gui.FindControl(kCmdLevelSlotBase + slot);
    ASSERT_NE(button, nullptr) << slot;
    EXPECT_EQ((button->m_flags & 0x8u) != 0, slot >= 3) << slot;
  }
  CZekSprite* slotSprite = list.FindSpriteById(kCmdLevelSlotBase + 2);
  ASSERT_NE(slotSprite, nullptr);
  EXPECT_EQ(slotSprite->m_x, 512 - 217);
  EXPECT_EQ(slotSprite->m_y, 320 - 128 + 64);
  EXPECT_EQ(slotSprite->m_z, 2010);
  CZekSprite* panel = list.FindSpriteById(kLevelPanelSpriteId);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->m_z, 2000);
  // A closed level's slot is not taken.
  EXPECT_TRUE(dialog->OnCommand(0, kCmdLevelSlotBase + 3, 0));
  EXPECT_FALSE(dialog->IsChosen());
  // A second dialog is refused.
  EXPECT_FALSE(ShowLevelDialog(100, 100));
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState(), dialog);
}

TEST_F(LevelDialogTest, NextAndPreviousStopAtTheBounds) {
  CLevelState* dialog = Open(1);
  CZekGuiMgr& gui = dialog->GetGuiMgr();
  EXPECT_NE(gui.FindControl(kCmdLevelPrevious)->m_flags & 0x8u, 0u);
  dialog->OnCommand(0, kCmdLevelPrevious, 0);
  EXPECT_EQ(dialog->GetPage(), 1);
  for (int i = 0; i < 7; ++i) dialog->OnCommand(0, kCmdLevelNext, 0);
  EXPECT_EQ(dialog->GetPage(), 6);
  EXPECT_NE(gui.FindControl(kCmdLevelNext)->m_flags & 0x8u, 0u);
  EXPECT_EQ(gui.FindControl(kCmdLevelPrevious)->m_flags & 0x8u, 0u);
  dialog->OnCommand(0, kCmdLevelPrevious, 0);
  EXPECT_EQ(dialog->GetPage(), 5);
}

TEST_F(LevelDialogTest, FadesInAndOutOnTheClockAndHandsTheChoiceToTheScreenBelow) {
  g_CurrentUser.AllLevelStatus[1] = 1;
  g_CurrentUser.AllLevelStatus[2] = 1;
  const DWORD before = g_nGameClock;
  CLevelState* dialog = Open(1);
  CZekSprite* panel = list.FindSpriteById(kLevelPanelSpriteId);
  ASSERT_NE(panel, nullptr);
  const DWORD opened = g_nGameClock;
  auto at = [&] { return static_cast<int>(g_nGameClock - opened); };
  // The panel logic's first call starts the fade: 650 ms, then 250 ms to shown.
  Frame(dialog);
  const int start = at();
  while (dialog->GetPendingAction() != kPanelShown && at() < 5000) Frame(dialog);
  EXPECT_EQ(at() - start, 650 + 250);
  EXPECT_EQ(panel->m_alpha, 0);
  // Choosing level 2 starts the closing once; its own CLOSE does not restart it.
  EXPECT_TRUE(dialog->OnCommand(0, kCmdLevelSlotBase + 2, 0));
  EXPECT_EQ(g_nCurrentLevel, 2);
  EXPECT_EQ(g_nSelectedLevel, 2);
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdLevelClose, 0}}));
  EXPECT_FALSE(dialog->OnLButtonDown(0, 512, 320));
  const int closing = at();
  Frame(dialog);
  dialog->OnCommand(0, kCmdLevelClose, 0);
  std::vector<std::pair<WORD, LPARAM>> posted;
  while (posted.empty() && at() < 10000) {
    Frame(dialog);
    posted = Posted();
  }
  EXPECT_EQ(posted, (std::vector<std::pair<WORD, LPARAM>>{{kCmdLevelClosed, 0}}));
  // 250 ms wait, 650 ms fade-out, 100 ms (the logic ran first one frame after the choice).
  EXPECT_EQ(at() - closing, 50 + 250 + 650 + 100);
  EXPECT_EQ(dialog->GetGuiMgr().FindControl(kCmdLevelClose), nullptr);
  // 45228: the dialog goes, the clock is put back and the save warning asks with tag 45164.
  dialog->OnCommand(0, kCmdLevelClosed, 0);
  EXPECT_EQ(g_nGameClock, before);
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState()->GetId(), kStateMessageBox);
  EXPECT_EQ(static_cast<DWORD>(g_MessageBoxRequest.resultTag), kTagLevelSaveWarning);
}

TEST_F(LevelDialogTest, EscapeClosesWithoutAChoiceAndThePositionIsReset) {
  CLevelState* dialog = Open(7);
  EXPECT_TRUE(dialog->OnKeyDown(VK_ESCAPE, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdLevelClose, 0}}));
  dialog->OnCommand(0, kCmdLevelClose, 0);
  EXPECT_TRUE(dialog->IsClosing());
  EXPECT_FALSE(dialog->OnKeyDown(VK_ESCAPE, 0));
  EXPECT_FALSE(dialog->OnMouseMove(0, 1, 1));
  dialog->OnCommand(0, kCmdLevelClosed, 0);
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState()->GetId(), kStateScores);
  // Pushed without ShowLevelDialog (the mode select, the title): at the centre.
  ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateLevel, 0, 0, 0));
  dialog = static_cast<CLevelState*>(g_GameStateMgr.GetCurrentGameState());
  EXPECT_EQ(dialog->GetX(), 512);
  EXPECT_EQ(dialog->GetY(), 384);
}

TEST_F(LevelDialogTest, SevenRaisePressesActOnlyInDeveloperMode) {
  for (BYTE developer : {0, 1}) {
    g_CurrentUser.Reset();
    g_bDeveloperMode = developer;
    CLevelState* dialog = Open(1);
    for (int i = 0; i < 6; ++i) dialog->OnCommand(0, kCmdLevelRaiseAll, 0);
    EXPECT_EQ(g_CurrentUser.GetLevelStatus(45), 0);
    dialog->OnCommand(0, kCmdLevelRaiseAll, 0);
    EXPECT_EQ(g_CurrentUser.GetLevelStatus(45), developer ? 2 : 0);
    EXPECT_EQ(g_CurrentUser.GetLevelStatus(46), 0);
    EXPECT_EQ(dialog->GetGuiMgr().FindControl(kCmdLevelSlotBase + 1)->m_flags & 0x8u, developer ? 0u : 0x8u);
    g_GameStateMgr.PopDialog();
  }
  g_bDeveloperMode = 0;
}

}  // namespace

namespace {

// Over the play screen: the glow marks the current level and goes round its pictures, a step every
// 100 ms; a showing sign takes the choice.
TEST_F(LevelDialogTest, FromPlayAShowingSignTakesTheChoice) {
  for (int frame = 1; frame <= 4; ++frame)
    Write(std::string("LEVEL/IMAGES/GLOW/").append(std::to_string(frame)).append(".PNG"), fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80)));
  OpenArchive();
  ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
  g_GameStateMgr.Term();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  TakeCommands();
  g_CurrentUser.AllLevelStatus[12] = 1;
  CLevelState* dialog = Open(12);
  ASSERT_TRUE(dialog->IsFromPlay());
  CZekSprite* glow = list.FindSpriteById(kLevelGlowSpriteId);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->m_z, 2001);
  Frame(dialog);
  Frame(dialog);
  EXPECT_EQ(glow->m_x, 512 - 217);
  EXPECT_EQ(glow->m_y, 320 - 128 + 64);
  const std::vector<int> shown = ShownFrames(glow, 20, [&] {
    PlatformAdvanceFakeTicks(kFrameMs);
    Frame(dialog);
  });
  EXPECT_TRUE(ShowsInTurn(shown, {1, 2, 3, 4, 1, 2}));
  if (!g_LevelSignMgr.IsShowing()) { ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignFailed, 0)); }
  dialog->OnCommand(0, kCmdLevelSlotBase + 2, 0);
  dialog->OnCommand(0, kCmdLevelClosed, 0);
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState()->GetId(), kStatePlay);
  EXPECT_EQ(g_LevelSignMgr.GetPendingCommand(), 43034);
  EXPECT_EQ(g_LevelSignMgr.GetPendingParam(), 12);
  EXPECT_FALSE(g_LevelSignMgr.IsShowing());
  g_LevelSignMgr.Reset();
}

}  // namespace
