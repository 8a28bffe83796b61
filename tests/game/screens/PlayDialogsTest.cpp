// The quit dialog and the popup tip dialog over the play screen, on the real screen scene: their buttons,
// keys, choices and placement, read through the controls they make and what they post and change.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DialogSceneFixture.h"
#include "GameStateFixture.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/QuitState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Adding 1 before halving rounds a half-pixel midpoint up. For example, a rect with left 10 and
// right 21 gives 16, not 15. Every centre check below compares against this rounded value.
int CentreX(const RECT& r) { return (r.left + r.right + 1) / 2; }
int CentreY(const RECT& r) { return (r.top + r.bottom + 1) / 2; }

// These are the frame sizes registered in SetUp, so dialogs placed from them have these extents.
// For example, a quit dialog centred on (512,384) gets left 512-180=332 and top 384-165=219.
constexpr int kQuitW = 360, kQuitH = 330;
constexpr int kTipW = 460, kTipH = 300;

// Registers one quit frame, nine tip frames and the tip's two buttons, then enters the play state
// underneath. Tip frames are numbered 1 to 9, one for each pointer direction. The quit choice is
// reset to resume so every test starts from the same choice.
struct PlayDialogsTest : DialogSceneFixture {
  void SetUp() override {
    DialogSceneFixture::SetUp();
    Frame("GAME_MESSAGEBOXES", CQuitState::kFrame, kQuitW, kQuitH);
    for (int d = 1; d <= 9; ++d) Frame("GAME_POPUPTIPS_DIALOGS", d, kTipW, kTipH);
    Button("GAME_POPUPTIPS_BUTTONS_RESUMEGAME", 150, 36);
    Button("GAME_POPUPTIPS_BUTTONS_DISABLETIPS", 150, 36);
    EnterBelow(kStatePlay);
    g_nQuitDialogChoice = kQuitResume;
  }
  void TearDown() override {
    // The scene link is cleared before the engine is terminated, so the scene holds no pointer to
    // a stopped engine between tests.
    g_MainSceneLinks.m_pTextEngine = nullptr;
    text.Term();
    g_GameInfo.Free();
    g_nQuitDialogChoice = kQuitResume;
    DialogSceneFixture::TearDown();
  }
  // The walk uses the manager's own GetFirst/GetNext cursor, so the vector keeps the manager's
  // order. Tests compare it index by index with command lists. Two walks must not be interleaved.
  static std::vector<CZekGuiCtrl*> Controls(CMessageBoxState* dialog) {
    std::vector<CZekGuiCtrl*> out;
    for (CZekGuiCtrl* c = dialog->GetGuiMgr().GetFirst(); c; c = dialog->GetGuiMgr().GetNext()) out.push_back(c);
    return out;
  }
  // A real text engine on the archive's copy of DejaVu Sans, and the quit text.
  void StartText(const std::string& quitText) {
    // This reads the system's DejaVu Sans file. If the font is not installed, the assertion stops
    // StartText here.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Write("FONTS/FACE.TTF", fixtures::Bytes(bytes.begin(), bytes.end()));
    OpenArchive();
    source.SetRezMgr(&archive);
    ASSERT_TRUE(InitFreeType());
    // The engine and the font list are released before Init, so StartText can run twice in one
    // test, as the column test does.
    text.Term();
    fontInfo.Free();
    const std::string fonts = "[font]\nname=Primary\nfile=FONTS/FACE.TTF\ndefault=true\n";
    ASSERT_TRUE(fontInfo.Load(fonts.c_str(), static_cast<int32_t>(fonts.size())));
    ASSERT_TRUE(text.Init(&fontInfo, &source, (root / "sys").string().c_str(), true));
    g_MainSceneLinks.m_pTextEngine = &text;
    // The quit text becomes a single val line, so it must hold no newline.
    const std::string strings = "[string]\nID=ZIS_MSG_QUIT\nval=" + quitText + "\n";
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));
  }
  // The dialog's own folder is released whenever it closes, so its buttons are made for each opening.
  CQuitState* OpenQuit() {
    // Button pictures are registered again before every OpenQuitDialog(0), because closing drops
    // them.
    for (const char* set : {"QUIT_BUTTONS_QUITTOMAP", "QUIT_BUTTONS_QUITTOTITLE", "QUIT_BUTTONS_QUITTODESKTOP",
                            "QUIT_BUTTONS_RESUMEGAME"})
      Button(set, 220, 32);
    EXPECT_TRUE(OpenQuitDialog(0));
    return static_cast<CQuitState*>(Current());
  }

  CRezFileSource source;
  CZekInfo fontInfo;
  CZekText text;
};

// --- Quit dialog ---------------------------------------------------------------------------------------

TEST_F(PlayDialogsTest, QuitButtonsPerMode) {
  // Each row gives a game mode, the command ids expected on the controls in order, and the
  // vertical steps between successive button centres. Mode 0 has four buttons 35 px apart. Mode 1
  // has three, with a wider 43 px gap before the last.
  const struct {
    DWORD mode;
    std::vector<DWORD> commands;
    std::vector<int> steps;
  } modes[] = {{0, {44234, 44088, 44089, 42033}, {35, 35, 35}}, {1, {44088, 44089, 42033}, {35, 43}}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    g_nGameMode = m.mode;
    CQuitState* quit = OpenQuit();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->GetDialogLeft(), 512 - kQuitW / 2);
    EXPECT_EQ(quit->GetDialogTop(), 384 - kQuitH / 2);
    // The body band is moved 30 px up from its default place, which is why the column origin below
    // starts from top - 30.
    EXPECT_EQ(g_MessageBoxRequest.bodyOffsetY, -30);
    const auto controls = Controls(quit);
    ASSERT_EQ(controls.size(), m.commands.size());
    // Without a text engine nothing is drawn: the column starts 30 px below the body band's top.
    int y = quit->GetDialogTop() - 30 + 60 + 30;
    for (size_t i = 0; i < controls.size(); ++i) {
      if (i > 0) y += m.steps[i - 1];
      EXPECT_EQ(static_cast<DWORD>(controls[i]->m_id), m.commands[i]) << i;
      // (360-5)/2 is 177, so every button centres at x 509. That is a few pixels left of the
      // frame's midpoint.
      EXPECT_EQ(CentreX(controls[i]->m_rect), quit->GetDialogLeft() + (kQuitW - 5) / 2) << i;
      EXPECT_EQ(CentreY(controls[i]->m_rect), y) << i;
    }
    g_GameStateMgr.PopDialog();
  }
}

TEST_F(PlayDialogsTest, QuitColumnStartsBelowTheDrawnText) {
  StartText("Quit?");
  CQuitState* quit = OpenQuit();
  ASSERT_NE(quit, nullptr);
  // The band top is the same origin as in the button test, without the extra 30 px.
  const int bandTop = quit->GetDialogTop() - 30 + 60;
  const int oneLine = CentreY(Controls(quit)[0]->m_rect);
  // With text drawn, the first button sits 30 px below the measured bottom of the text. That
  // places it lower than the bare band-plus-30 origin used when nothing is drawn.
  EXPECT_EQ(oneLine, quit->MeasureBodyBottom() + 30);
  EXPECT_GT(oneLine, bandTop + 30);
  g_GameStateMgr.PopDialog();

  StartText("Do you really want to leave this level now and go somewhere else entirely, or stay and play on?");
  quit = OpenQuit();
  ASSERT_NE(quit, nullptr);
  // A text that wraps onto more lines (centred in the band) pushes the column down.
  EXPECT_GT(CentreY(Controls(quit)[0]->m_rect), oneLine + 10);
  g_GameStateMgr.PopDialog();
}

TEST_F(PlayDialogsTest, QuitKeysAndChoices) {
  CQuitState* quit = OpenQuit();
  ASSERT_NE(quit, nullptr);
  // Refused while it is open.
  EXPECT_FALSE(OpenQuitDialog(1));
  Posted();
  // Enter and Escape both post exactly one cancel. Each pass drains the queue, so the counts stay
  // per key.
  for (WPARAM vk : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
    EXPECT_TRUE(quit->OnKeyDown(vk, 0));
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, kCmdCancel);
  }
  // OK is not a command this dialog handles, so it returns false.
  EXPECT_FALSE(quit->OnCommand(0, kCmdOk, 0));
  g_GameStateMgr.PopDialog();

  const struct {
    WORD command;
    int choice;
  } rows[] = {{44234, kQuitToMap}, {44088, kQuitToTitle}, {44089, kQuitToDesktop}, {42033, kQuitResume}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    // The -1 sentinel shows that opening itself resets the choice to resume. It is set to -1 again
    // so the value after the command comes only from the command.
    g_nQuitDialogChoice = -1;
    quit = OpenQuit();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(g_nQuitDialogChoice, kQuitResume);
    g_nQuitDialogChoice = -1;
    // The counter is cleared so the check that follows shows the screen below was drawn while the
    // dialog closed.
    s_belowDraws = 0;
    EXPECT_TRUE(quit->OnCommand(0, row.command, 0));
    EXPECT_EQ(g_nQuitDialogChoice, row.choice);
    EXPECT_EQ(g_nDialogResult, row.command);
    EXPECT_GE(s_belowDraws, 1);
    EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
    // The play state acts on the choice when it resumes: no dialog-ended command.
    for (const auto& p : Posted()) EXPECT_NE(p.first, kCmdDialogEnded);
  }
}

// --- Popup tip dialog ----------------------------------------------------------------------------------

TEST_F(PlayDialogsTest, PopupDirectionFromTheAnchor) {
  // Each row pairs an anchor with the direction chosen for it. For example, (100,100) near the
  // top-left gives 7, and (900,700) gives 3. The screen centre gives 4, the same as (400,300).
  const struct {
    int x, y, direction;
  } rows[] = {{400, 300, 4}, {900, 100, 9}, {512, 700, 2}, {600, 384, 6}, {512, 100, 8},
              {100, 100, 7}, {900, 700, 3}, {100, 700, 1}, {512, 384, 4}};
  for (const auto& r : rows) EXPECT_EQ(ChoosePopupDirection(r.x, r.y), r.direction) << r.x << "," << r.y;
}

// The direction is laid out like a numeric keypad: column (d-1)%3 is left/middle/right and row
// 2-(d-1)/3 is top/middle/bottom. For example, d=3 gives column 2 and row 2, so the anchor must be
// the bottom-right corner (left+460, top+300). d=5 must put the anchor at the centre.
TEST_F(PlayDialogsTest, PopupPointerSideLiesOnTheAnchor) {
  constexpr int kX = 500, kY = 400;
  for (int d = 1; d <= 9; ++d) {
    SCOPED_TRACE(d);
    ASSERT_TRUE(ShowPopupTip("T", "B", kX, kY, d, 0, 0, false));
    auto* tip = static_cast<CPopupTipState*>(Current());
    ASSERT_NE(tip, nullptr);
    const int left = tip->GetDialogLeft(), top = tip->GetDialogTop();
    const int column = (d - 1) % 3, row = 2 - (d - 1) / 3;
    const int expectX = column == 0 ? left : column == 1 ? left + kTipW / 2 : left + kTipW;
    const int expectY = row == 0 ? top : row == 1 ? top + kTipH / 2 : top + kTipH;
    EXPECT_EQ(expectX, kX);
    EXPECT_EQ(expectY, kY);
    g_GameStateMgr.PopDialog();
  }
}

// The rows show how requests outside their range are handled. Directions 0 and 42 fall back to 5
// with no shift. 99 becomes 7 at (300,200). An anchor of (-50,5000) is clamped to (0,767). Offsets
// move the anchor toward the dialog's body: direction 2 takes dy off y (500 to 480) and direction
// 4 adds dx to x. The diagonals 9 and 1 move by half of each offset, for example (295,210) and
// (305,190).
TEST_F(PlayDialogsTest, PopupRequestsOutsideTheirRange) {
  const struct {
    int x, y, direction, dx, dy;
    int wantDirection, wantX, wantY;
  } rows[] = {
      {300, 200, 0, 0, 0, 5, 300, 200},      {300, 200, 42, 0, 0, 5, 300, 200},
      {-50, 5000, 2, 0, 0, 2, 0, 767},       {300, 200, 99, 0, 0, 7, 300, 200},
      {300, 500, 2, 10, 20, 2, 300, 480},    {300, 200, 8, 10, 20, 8, 300, 220},
      {300, 200, 4, 10, 20, 4, 310, 200},    {300, 200, 6, 10, 20, 6, 290, 200},
      {300, 200, 9, 10, 20, 9, 295, 210},    {300, 200, 1, 10, 20, 1, 305, 190},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.direction) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
    ASSERT_TRUE(ShowPopupTip("T", "B", r.x, r.y, r.direction, r.dx, r.dy, false));
    EXPECT_EQ(g_PopupTipRequest.direction, r.wantDirection);
    EXPECT_EQ(g_PopupTipRequest.anchorX, r.wantX);
    EXPECT_EQ(g_PopupTipRequest.anchorY, r.wantY);
    g_GameStateMgr.PopDialog();
  }
  // A second popup is refused while one is open.
  ASSERT_TRUE(ShowPopupTip("T", "B", 300, 200, 5, 0, 0, false));
  EXPECT_FALSE(ShowPopupTip("T", "B", 300, 200, 5, 0, 0, false));
  g_GameStateMgr.PopDialog();
}

TEST_F(PlayDialogsTest, PopupIgnoresEarlyClicksAndKeepsTheGameClock) {
  // The fake tick clock starts at 5000, so the open tick is exact. The game clock value 777 is the
  // one expected back after closing.
  PlatformSetFakeTickClock(true, 5000, 0);
  g_nGameClock = 777;
  ASSERT_TRUE(ShowPopupTip("T", "B", 512, 384, 5, 0, 0, false));
  auto* tip = static_cast<CPopupTipState*>(Current());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetOpenTick(), 5000u);
  const auto controls = Controls(tip);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0]->m_id, static_cast<int32_t>(kCmdPopupTipResume));
  EXPECT_EQ(controls[1]->m_id, static_cast<int32_t>(kCmdPopupTipDisable));
  // Both buttons sit 54 px above the bottom edge. With direction 5 at the centre, top is 234, so
  // both centres are at y 480, one on each side of x 512.
  for (CZekGuiCtrl* c : controls) EXPECT_EQ(CentreY(c->m_rect), tip->GetDialogTop() + kTipH - 54);
  EXPECT_LT(CentreX(controls[0]->m_rect), 512);
  EXPECT_GT(CentreX(controls[1]->m_rect), 512);
  Posted();
  // A click at 1499 ms after opening posts nothing. At 1500 ms the same click at (10,10) posts
  // resume.
  PlatformAdvanceFakeTicks(1499);
  EXPECT_TRUE(tip->OnLButtonUp(0, 10, 10));
  EXPECT_TRUE(Posted().empty());
  PlatformAdvanceFakeTicks(1);
  EXPECT_TRUE(tip->OnLButtonUp(0, 10, 10));
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kCmdPopupTipResume);
  // The game clock is changed while the tip is open. After Disable it reads 777 again, so closing
  // restores the clock value that was current at opening.
  g_nGameClock = 999999;
  g_CurrentUser.DisableTips = 0;
  EXPECT_TRUE(tip->OnCommand(0, kCmdPopupTipDisable, 0));
  EXPECT_EQ(g_CurrentUser.DisableTips, 1);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_nGameClock, 777u);
  g_CurrentUser.DisableTips = 0;
}

}  // namespace
