// The dialogs over the play screen: the in-game menu, the help pages and the options, driven by posted
// commands, keys and mouse events on the real screen scene. They are read through the controls they make
// and what they post and change.
#include <gtest/gtest.h>

#include <png.h>

#include <cstddef>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Under AddressSanitizer the sanitizer's own allocator serves the allocations, so the held-byte
// count is read from it rather than from the C library's malloc statistics.
#define ZEK_HELD_BYTES_FROM_ASAN 1
#include <sanitizer/allocator_interface.h>
#endif
#endif
#ifndef ZEK_HELD_BYTES_FROM_ASAN
#include <malloc.h>
#endif

#include "DialogSceneFixture.h"
#include "GameStateFixture.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/ScoreTables.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameCheckBox.h"
#include "game/screens/GameSlider.h"
#include "game/screens/GameplayState.h"
#include "game/screens/MenuState.h"
#include "game/screens/OptionsState.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

namespace {

// The bytes the process holds in allocations it has not freed.
size_t HeldBytes() {
#ifdef ZEK_HELD_BYTES_FROM_ASAN
  // Bytes currently handed out by the sanitizer's allocator and not yet freed.
  return __sanitizer_get_current_allocated_bytes();
#else
  // uordblks is the total of bytes in blocks in use; free space the allocator keeps in its arenas
  // is not counted.
  return mallinfo2().uordblks;
#endif
}

// Where a control was centred: its rectangle holds the width from centre − width/2 on.
int CentreX(const RECT& r) { return (r.left + r.right + 1) / 2; }
// The +1 rounds up, so for a 36-pixel-high control centred at 150 (top 132, bottom 167) this gives
// (132 + 167 + 1) / 2 = 150. CentreX works the same way across the width.
int CentreY(const RECT& r) { return (r.top + r.bottom + 1) / 2; }

// The six button image sets the menu can use; SetUp gives each of them a 200 × 36 frame.
constexpr const char* kMenuSets[] = {"GAME_BUTTONS_INGAMEMENU_RESUME", "GAME_BUTTONS_INGAMEMENU_QUITSAVE",
                                     "GAME_BUTTONS_INGAMEMENU_RESTART", "GAME_BUTTONS_INGAMEMENU_PASSPORT",
                                     "GAME_BUTTONS_INGAMEMENU_OPTIONS", "GAME_BUTTONS_INGAMEMENU_HELP"};

// Builds the images the dialogs ask for, sets the two globals that lock menu buttons to an
// unlocked pair, and enters the play screen, which each test expects to be current again once a
// dialog closes.
struct InGameDialogsTest : DialogSceneFixture {
  void SetUp() override {
    DialogSceneFixture::SetUp();
    // Frame 3 (300 × 400) is the one the menu centres, and frame 4 (380 × 460) the one the options
    // dialog centres: 512 − 190 and 384 − 230 in the options tests.
    Frame("GAME_MESSAGEBOXES", 3, 300, 400);
    Frame("GAME_MESSAGEBOXES", 4, 380, 460);
    for (const char* set : kMenuSets) Button(set, 200, 36);
    for (const char* set : {"GAME_BUTTONS_OK", "GAME_BUTTONS_CANCEL", "GAME_BUTTONS_ABOUT", "GAME_BUTTONS_CLEARRECORDS",
                            "GAME_BUTTONS_TIPS_RESUME", "GAME_BUTTONS_TIPS_NEXT", "GAME_BUTTONS_TIPS_PREVIOUS"})
      Button(set);
    // The check box frame is 24 wide, so a box centred at left + 69 starts at left + 57.
    Button("GAME_CHECKBOXES", 24, 24);
    Frame("GAME_SLIDERKNOB", 1, 10, 20);
    Frame("GAME_SLIDERKNOB", 2, 240, 8);
    // Start flag 0 with play-state value 2 leaves Restart and Passport enabled; only flag 1 with
    // value 9 disables them.
    g_bGameStartFlag = 0;
    g_nPlayStateValue = 2;
    // The play screen is entered below the dialogs, so closing any dialog returns Current() to
    // kStatePlay.
    EnterBelow(kStatePlay);
  }
  void TearDown() override {
    // Both globals are reset so a later test does not inherit a locked menu.
    g_bGameStartFlag = 0;
    g_nPlayStateValue = 0;
    DialogSceneFixture::TearDown();
  }
  // The controls of the open dialog in slot order.
  static std::vector<CZekGuiCtrl*> Controls(CMessageBoxState* dialog) {
    std::vector<CZekGuiCtrl*> out;
    // GetNext takes no argument, so the walk position is kept inside the GUI manager and GetFirst
    // restarts it.
    for (CZekGuiCtrl* c = dialog->GetGuiMgr().GetFirst(); c; c = dialog->GetGuiMgr().GetNext()) out.push_back(c);
    return out;
  }
  // The help pages as a folder archive: page pictures named "-IL", 200 × 150.
  void WriteTipPages() {
    // Every pixel has the same grey value, so the 200 × 150 picture is one byte per pixel: 30000
    // bytes.
    const fixtures::Bytes grey = fixtures::Png(200, 150, PNG_FORMAT_GRAY, fixtures::Bytes(200 * 150, 0x60));
    // Frames 1 to 22, one file for each frame the page table below can name.
    for (int frame = 1; frame <= 22; ++frame) Write("GAME/IMAGES/TIPS/" + std::to_string(frame) + "-IL.PNG", grey);
    // The archive is opened after the files are written, so it sees all of them.
    OpenArchive();
  }
};

// --- In-game menu ----------------------------------------------------------------------------------------

TEST_F(InGameDialogsTest, MenuButtonsPerMode) {
  // Each mode gives the command ids in slot order and the y of the first button below the dialog
  // top. Mode 1 has one command fewer (no 45257) and starts 20 pixels lower.
  const struct {
    DWORD mode;
    std::vector<DWORD> commands;
    int firstY;
  } modes[] = {{0, {42052, 44092, 45241, 45257, 42051, 42050}, 120}, {1, {42052, 44092, 45241, 42051, 42050}, 140}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    // The mode is set before opening, because the menu builds its buttons when it opens.
    g_nGameMode = m.mode;
    auto* menu = static_cast<CMenuState*>(Open(kStateMenu));
    ASSERT_NE(menu, nullptr);
    // Frame 3 centred, 50 pixels up.
    EXPECT_EQ(menu->GetDialogLeft(), 512 - 150);
    // 400 high, centred at 384, then 50 up: a top of 134.
    EXPECT_EQ(menu->GetDialogTop(), 384 - 200 - 50);
    const auto controls = Controls(menu);
    ASSERT_EQ(controls.size(), m.commands.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_EQ(static_cast<DWORD>(controls[i]->m_id), m.commands[i]) << i;
      EXPECT_EQ(CentreX(controls[i]->m_rect), menu->GetDialogLeft() + 150) << i;
      // Buttons are 43 pixels apart. In mode 0 the third button (i = 2) is centred at 134 + 120 +
      // 86 = 340.
      EXPECT_EQ(CentreY(controls[i]->m_rect), menu->GetDialogTop() + m.firstY + 43 * static_cast<int>(i)) << i;
    }
    // The menu is popped so that the next mode opens a freshly built menu.
    g_GameStateMgr.PopDialog();
  }
}

TEST_F(InGameDialogsTest, RestartAndPassportWaitForTheLevelAfterAStart) {
  const struct {
    BYTE startFlag;
    int mirror;
    bool disabled;
  } rows[] = {{0, 2, false}, {0, 9, false}, {1, 2, false}, {1, 9, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.startFlag) + " " + std::to_string(row.mirror));
    g_bGameStartFlag = row.startFlag;
    g_nPlayStateValue = row.mirror;
    auto* menu = static_cast<CMenuState*>(Open(kStateMenu));
    ASSERT_NE(menu, nullptr);
    for (CZekGuiCtrl* c : Controls(menu)) {
      // Only these two buttons are ever locked; every other control stays enabled in all rows.
      const bool lockable = c->m_id == kCmdMenuRestart || c->m_id == kCmdMenuPassport;
      EXPECT_EQ((c->m_flags & kGuiDisabled) != 0, lockable && row.disabled) << c->m_id;
    }
    g_GameStateMgr.PopDialog();
  }
}

TEST_F(InGameDialogsTest, EveryMenuChoiceReachesThePlayScreenAs42053) {
  // With the fade-in on, a choice either redraws the screen below or leaves a cross-fade pending;
  // the row's redraw field says which.
  g_bMessageBoxFadeIn = true;
  const struct {
    DWORD command;
    bool redraw;  // else a snapshot for the next dialog
  } rows[] = {{42048, false}, {42049, false}, {42050, false}, {42051, false}, {42052, true},
              {44092, false}, {44093, true},  {45241, false}, {45257, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    // Cleared on each row, so a pending cross-fade seen afterwards comes from this choice alone.
    g_bCrossFadePending = false;
    auto* menu = static_cast<CMenuState*>(Open(kStateMenu));
    ASSERT_NE(menu, nullptr);
    // Drains what the opening posted, so the check below sees only the choice.
    Posted();
    s_belowDraws = 0;
    EXPECT_TRUE(menu->OnCommand(0, static_cast<WORD>(row.command), 0));
    EXPECT_EQ(Current()->GetId(), kStatePlay);
    // Whatever the choice, the menu posts one command, kCmdMenuEnded, with the chosen id as its
    // parameter, and the play screen is current again.
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdMenuEnded, static_cast<LPARAM>(row.command)}}));
    EXPECT_EQ(g_bCrossFadePending, !row.redraw);
    EXPECT_EQ(s_belowDraws >= 1, row.redraw);
    EXPECT_EQ(g_nDialogResult, row.command);
  }
  auto* menu = static_cast<CMenuState*>(Open(kStateMenu));
  ASSERT_NE(menu, nullptr);
  // Ids outside the table are not taken: OnCommand returns false for them.
  EXPECT_FALSE(menu->OnCommand(0, 42032, 0));
  EXPECT_FALSE(menu->OnCommand(0, 42053, 0));
}

TEST_F(InGameDialogsTest, MenuKeysAndClicksResume) {
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    auto* menu = static_cast<CMenuState*>(Open(kStateMenu));
    ASSERT_NE(menu, nullptr);
    Posted();
    // Enter and Escape both only post the resume command with parameter 0; the menu stays open
    // until that command is handled, hence the pop by hand.
    EXPECT_TRUE(menu->OnKeyDown(key, 0));
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdMenuResume, 0}}));
    g_GameStateMgr.PopDialog();
  }
}

// --- Help pages ------------------------------------------------------------------------------------------

TEST_F(InGameDialogsTest, HelpPagesShowTheirFramesInBothModes) {
  WriteTipPages();
  // Page n shows frames[n − 1]. Pages follow this table, not frame order: page 9 shows frame 21.
  const int frames[] = {1, 2, 3, 4, 5, 6, 7, 8, 21, 16, 17, 15, 9, 10, 11, 18, 12, 13, 19, 20, 14, 22};
  for (DWORD mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    g_nGameMode = mode;
    // Cleared so that the check below shows ShowGameplayHelp set it.
    g_bGameplayHelpSeen = false;
    ASSERT_TRUE(ShowGameplayHelp(true));
    auto* help = static_cast<CGameplayState*>(Current());
    ASSERT_EQ(help->GetId(), kStateGameplay);
    EXPECT_TRUE(g_bGameplayHelpSeen);
    // Mode 1 stops one page short, so frame 22 (page 22) is shown only in mode 0.
    const int pages = mode == 0 ? 22 : 21;
    EXPECT_EQ(g_nGameplayHelpPages, pages);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      EXPECT_EQ(g_nGameplayHelpPage, page);
      EXPECT_EQ(CGameplayState::PageFrame(page), frames[page - 1]);
      // The page's picture is loaded and laid out: the dialog stands 75 pixels up.
      EXPECT_NE(scene.m_pImageSetMgr->FindFrame("GAME_TIPS", frames[page - 1]), nullptr);
      // The 150-high picture centred at 384 would start at 309; standing 75 up puts it at 234.
      EXPECT_EQ(help->GetDialogTop(), 384 - 75 - 75);
      const CZekGuiCtrl* next = help->GetGuiMgr().FindControl(kHelpNextId);
      const CZekGuiCtrl* previous = help->GetGuiMgr().FindControl(kHelpPreviousId);
      const CZekGuiCtrl* resume = help->GetGuiMgr().FindControl(kHelpResumeId);
      ASSERT_TRUE(next && previous && resume);
      // Next is disabled only on the last page and Previous only on the first.
      EXPECT_EQ((next->m_flags & kGuiDisabled) != 0, page == pages);
      EXPECT_EQ((previous->m_flags & kGuiDisabled) != 0, page == 1);
      EXPECT_EQ(CentreX(resume->m_rect), 512);
      // Next and Previous stand 155 pixels to either side of the centred Resume.
      EXPECT_EQ(CentreX(next->m_rect), 512 + 155);
      EXPECT_EQ(CentreX(previous->m_rect), 512 - 155);
      // Resume's centre is 36 above the bottom of the 150-high picture.
      EXPECT_EQ(CentreY(resume->m_rect), help->GetDialogTop() + 150 - 36);
      // Next moves to the following page and rebuilds the controls that the next pass checks.
      EXPECT_TRUE(help->OnCommand(0, kCmdHelpNext, 0));
    }
    // Next on the last page changes nothing; neither does Previous on the first.
    EXPECT_EQ(g_nGameplayHelpPage, pages);
    g_nDialogResult = 0;
    // Next on the last page still returns true, yet it moves nothing and sets no dialog result.
    EXPECT_TRUE(help->OnCommand(0, kCmdHelpNext, 0));
    EXPECT_EQ(g_nGameplayHelpPage, pages);
    EXPECT_EQ(g_nDialogResult, 0u);
    for (int page = pages; page > 1; --page) EXPECT_TRUE(help->OnCommand(0, kCmdHelpPrevious, 0));
    EXPECT_EQ(g_nGameplayHelpPage, 1);
    g_nDialogResult = 0;
    EXPECT_TRUE(help->OnCommand(0, kCmdHelpPrevious, 0));
    EXPECT_EQ(g_nGameplayHelpPage, 1);
    EXPECT_EQ(g_nDialogResult, 0u);
    // Moving between pages posts nothing.
    EXPECT_TRUE(Posted().empty());
    g_GameStateMgr.PopDialog();
  }
}

TEST_F(InGameDialogsTest, HelpClosesWithItsCommand) {
  WriteTipPages();
  for (DWORD command : {kCmdOk, kCmdCancel}) {
    ASSERT_TRUE(ShowGameplayHelp(true));
    auto* help = static_cast<CGameplayState*>(Current());
    // Keys other than Enter, Space and Escape are not taken.
    EXPECT_FALSE(help->OnKeyDown('A', 0));
    for (WPARAM key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
      // Each of the three keys posts kCmdOk and keeps the dialog open; only the command closes it.
      EXPECT_TRUE(help->OnKeyDown(key, 0));
      EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdOk, 0}}));
    }
    // OK or Cancel closes the help and posts kCmdHelpEnded with the command that closed it.
    EXPECT_TRUE(help->OnCommand(0, static_cast<WORD>(command), 0));
    EXPECT_EQ(Current()->GetId(), kStatePlay);
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdHelpEnded, static_cast<LPARAM>(command)}}));
  }
}

TEST_F(InGameDialogsTest, DialogsWithoutPicturesStillCloseByTheirCommands) {
  // No tip pages at all, and no menu or options frames.
  scene.m_pImageSetMgr->DeleteSetsByPrefix("GAME_", "");
  ASSERT_TRUE(ShowGameplayHelp(true));
  // Next is still taken with no pictures to show.
  EXPECT_TRUE(Current()->OnCommand(0, kCmdHelpNext, 0));
  EXPECT_TRUE(Current()->OnCommand(0, kCmdOk, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdHelpEnded, kCmdOk}}));
  ASSERT_NE(Open(kStateMenu), nullptr);
  EXPECT_TRUE(Current()->OnCommand(0, kCmdMenuOptions, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdMenuEnded, kCmdMenuOptions}}));
  ASSERT_TRUE(ShowOptions(true));
  // A slider move is taken even when no slider pictures exist.
  EXPECT_TRUE(Current()->OnCommand(0, kCmdOptionsEffectsMove, 0));
  EXPECT_TRUE(Current()->OnCommand(0, kCmdCancel, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdOptionsEnded, kCmdCancel}}));
  EXPECT_EQ(Current()->GetId(), kStatePlay);
}

// --- Options ---------------------------------------------------------------------------------------------

struct OptionsTest : InGameDialogsTest {
  // Volumes of 70 and 40 let each test tell the dialog's writes from these starting values.
  void SetUp() override {
    InGameDialogsTest::SetUp();
    g_soundEffectsVolume = 70;
    g_soundMusicVolume = 40;
    g_GameOptions.noCommunication = false;
    g_StartupValues.noCommunicationLocked = false;
  }
  void TearDown() override {
    g_StartupValues.noCommunicationLocked = false;
    g_GameOptions.noCommunication = false;
    // Put back to 100 each, not to what they were before SetUp.
    g_soundEffectsVolume = 100;
    g_soundMusicVolume = 100;
    InGameDialogsTest::TearDown();
  }
  COptionsState* OpenOptions() {
    EXPECT_TRUE(ShowOptions(true));
    auto* options = static_cast<COptionsState*>(Current());
    EXPECT_EQ(options->GetId(), kStateOptions);
    // Drains what opening posted, so each test sees only what its own steps post.
    Posted();
    return options;
  }
  // Drags a slider's knob to a track x and lets go, then hands the dialog the slider's move and release
  // commands (the controls post to the main window, which these tests do not have).
  static void Drag(COptionsState* options, CGameSlider* slider, int x) {
    // Pressing on the knob, moving with the left button held and releasing at x sets the slider's
    // value from x.
    options->OnLButtonDown(0, slider->m_thumbX, slider->m_thumbY);
    options->OnMouseMove(MK_LBUTTON, x, slider->m_thumbY);
    options->OnLButtonUp(0, x, slider->m_thumbY);
    // Picks the command pair that matches the slider dragged.
    const bool effects = slider == options->GetEffectsSlider();
    options->OnCommand(0, effects ? kCmdOptionsEffectsMove : kCmdOptionsMusicMove, 0);
    options->OnCommand(0, effects ? kCmdOptionsEffectsRelease : kCmdOptionsMusicRelease, 0);
  }
};

TEST_F(OptionsTest, ControlsStandWhereTheDialogPutsThem) {
  COptionsState* options = OpenOptions();
  // middle is the dialog's centre: 380 wide, so left + 190.
  const int left = options->GetDialogLeft(), top = options->GetDialogTop(), middle = left + 190;
  EXPECT_EQ(left, 512 - 190);
  EXPECT_EQ(top, 384 - 230);
  CGameCheckBox* full = options->GetFullScreenBox();
  CGameCheckBox* offline = options->GetOfflineBox();
  ASSERT_TRUE(full && offline && options->GetEffectsSlider() && options->GetMusicSlider());
  // The 24-pixel box centred at left + 69 begins 12 to its left.
  EXPECT_EQ(full->m_rect.left, left + 69 - 12);
  EXPECT_EQ(CentreY(full->m_rect), top + 138);
  // The clickable rectangle runs on past the box's right edge (left + 80): by 100 pixels for full
  // screen, and by 168 for the offline box.
  EXPECT_EQ(full->m_rect.right, left + 69 + 12 - 1 + 100);
  EXPECT_EQ(CentreY(offline->m_rect), top + 163);
  EXPECT_EQ(offline->m_rect.right, left + 69 + 12 - 1 + 168);
  // The full-screen box starts ticked only when the scene is not windowed.
  EXPECT_EQ(full->m_checked != 0, (scene.m_flags & kSceneWindowed) == 0);
  std::vector<std::pair<int, int>> buttons;
  // Both dialog buttons share kButtonId, so they are told apart by position: each centred one
  // pixel right of middle, 40 pixels apart.
  for (CZekGuiCtrl* c : Controls(options))
    if (c->m_id == COptionsState::kButtonId) buttons.emplace_back(CentreX(c->m_rect), CentreY(c->m_rect));
  EXPECT_EQ(buttons, (std::vector<std::pair<int, int>>{{middle + 1, top + 180}, {middle + 1, top + 220}}));
  // The sliders start at the volumes that SetUp put in the globals.
  EXPECT_EQ(options->GetEffectsSlider()->m_value, 70);
  EXPECT_EQ(options->GetMusicSlider()->m_value, 40);
  EXPECT_EQ(options->GetEffectsSlider()->m_trackY, top + 295);
  EXPECT_EQ(options->GetMusicSlider()->m_trackY, top + 363);
  // The track is centred halfway between left + 61 and left + 313, at left + 187; the drags below
  // use those ends for 0 and 100.
  EXPECT_EQ(options->GetEffectsSlider()->m_trackX, left + (61 + 313) / 2);
  // OK and Cancel from the request, on the row near the bottom.
  EXPECT_NE(options->GetGuiMgr().FindControl(1), nullptr);
  EXPECT_EQ(options->GetEnterCommand(), kCmdOk);
  EXPECT_EQ(options->GetEscapeCommand(), kCmdCancel);
}

TEST_F(OptionsTest, OkWithoutChangesPostsOnlyItsEnd) {
  COptionsState* options = OpenOptions();
  // Set after the dialog opened; with no slider moved, OK writes no volume back.
  g_soundEffectsVolume = 55;  // changed behind the dialog: OK does not touch it
  EXPECT_TRUE(options->OnCommand(0, kCmdOk, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdOptionsEnded, kCmdOk}}));
  EXPECT_EQ(g_soundEffectsVolume, 55);
  EXPECT_EQ(g_soundMusicVolume, 40);
  EXPECT_EQ(Current()->GetId(), kStatePlay);
}

TEST_F(OptionsTest, SlidersChangeTheVolumesLiveAndOkKeepsThem) {
  COptionsState* options = OpenOptions();
  CGameSlider* effects = options->GetEffectsSlider();
  CGameSlider* music = options->GetMusicSlider();
  const int left = options->GetDialogLeft();
  Drag(options, effects, left + 61);  // the track's start: 0
  Posted();
  EXPECT_EQ(options->GetEffectsVolume(), 0);
  // The effects volume is written as soon as the slider is released.
  EXPECT_EQ(g_soundEffectsVolume, 0);  // at once
  Drag(options, music, left + 313);
  Posted();
  EXPECT_EQ(options->GetMusicVolume(), 100);
  // The music volume is written only when OK is pressed.
  EXPECT_EQ(g_soundMusicVolume, 40);  // kept until OK
  // A full-screen change is asked of the game manager.
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsFullScreenOn, 0));
  EXPECT_TRUE(options->OnCommand(0, kCmdOk, 0));
  // The screen-mode toggle is posted before the dialog's end.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdToggleScreen, 0}, {kCmdOptionsEnded, kCmdOk}}));
  EXPECT_EQ(g_soundEffectsVolume, 0);
  EXPECT_EQ(g_soundMusicVolume, 100);
}

TEST_F(OptionsTest, CancelPutsTheVolumesBack) {
  COptionsState* options = OpenOptions();
  Drag(options, options->GetEffectsSlider(), options->GetDialogLeft() + 313);
  Drag(options, options->GetMusicSlider(), options->GetDialogLeft() + 61);
  Posted();
  // Dragging the effects slider to the right end wrote 100 at once, and Cancel must undo it.
  EXPECT_EQ(g_soundEffectsVolume, 100);
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsOfflineOn, 0));
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsFullScreenOn, 0));
  EXPECT_TRUE(options->OnCommand(0, kCmdCancel, 0));
  // Cancel posts no screen toggle, so the full-screen change is dropped.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdOptionsEnded, kCmdCancel}}));
  // Cancel restores both volumes to their values when the dialog opened, and leaves offline off.
  EXPECT_EQ(g_soundEffectsVolume, 70);
  EXPECT_EQ(g_soundMusicVolume, 40);
  EXPECT_FALSE(g_GameOptions.noCommunication);
}

TEST_F(OptionsTest, StayOfflineFollowsTheBoxUnlessTheBuildFixesIt) {
  COptionsState* options = OpenOptions();
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsOfflineOn, 0));
  EXPECT_TRUE(options->OnCommand(0, kCmdOk, 0));
  // OK stores the offline box's state in the game options.
  EXPECT_TRUE(g_GameOptions.noCommunication);
  // Locked: no box, and OK keeps the option as it was.
  g_StartupValues.noCommunicationLocked = true;
  options = OpenOptions();
  // When the option is locked, the dialog makes no offline box.
  EXPECT_EQ(options->GetOfflineBox(), nullptr);
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsOfflineOff, 0));
  EXPECT_TRUE(options->OnCommand(0, kCmdOk, 0));
  // With the lock, OK ignores the offline command and the option stays on.
  EXPECT_TRUE(g_GameOptions.noCommunication);
}

TEST_F(OptionsTest, VolumesOutOfRangeShowClamped) {
  // Values outside 0 to 100 are clamped when the dialog opens: −5 shows as 0 and 150 as 100.
  g_soundEffectsVolume = -5;
  g_soundMusicVolume = 150;
  COptionsState* options = OpenOptions();
  EXPECT_EQ(options->GetEffectsVolume(), 0);
  EXPECT_EQ(options->GetMusicVolume(), 100);
  EXPECT_EQ(options->GetEffectsSlider()->m_value, 0);
  EXPECT_EQ(options->GetMusicSlider()->m_value, 100);
}

// About and Clear records close the dialog for another box, which does not bring it back: what was set
// before is kept as OK keeps it (the ticks, the music volume, the display mode asked for), not dropped.
TEST_F(OptionsTest, WhatWasSetBeforeAboutOrClearRecordsIsKept) {
  const struct {
    const char* what;
    WORD command;
    std::pair<WORD, LPARAM> closing;
  } kCases[] = {{"About", kCmdAbout, {kCmdAbout, 0}},
                {"Clear records", kCmdOptionsClearRecords, {kCmdOptionsEnded, kParamResetScores}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Reset on each case, so the previous case's kept settings cannot pass this one.
    g_GameOptions.noCommunication = false;
    g_soundMusicVolume = 40;
    COptionsState* options = OpenOptions();
    EXPECT_TRUE(options->OnCommand(0, kCmdOptionsOfflineOn, 0));
    EXPECT_TRUE(options->OnCommand(0, kCmdOptionsFullScreenOn, 0));
    Drag(options, options->GetMusicSlider(), options->GetDialogLeft() + 313);
    // Drains the drag's posts, leaving only what the closing command posts.
    Posted();
    EXPECT_TRUE(options->OnCommand(0, c.command, 0));
    EXPECT_EQ(Current()->GetId(), kStatePlay);
    // The screen toggle is posted first, then the command that opens the other box.
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdToggleScreen, 0}, c.closing}));
    EXPECT_TRUE(g_GameOptions.noCommunication);
    EXPECT_EQ(g_soundMusicVolume, 100);
  }
}

TEST_F(OptionsTest, AboutClosesFirstAndClearRecordsAsksTheGameManager) {
  COptionsState* options = OpenOptions();
  // About closes the options at once and posts kCmdAbout with parameter 0.
  EXPECT_TRUE(options->OnCommand(0, kCmdAbout, 0));
  EXPECT_EQ(Current()->GetId(), kStatePlay);
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdAbout, 0}}));

  for (CHighScoreMgr& scores : g_LocalScoreTables) {
    // Each table gets one entry, so the clearing below is seen as a count going from 1 to 0.
    ASSERT_TRUE(scores.Init("", 0, 25));
    ASSERT_TRUE(scores.AddEntry("Ann", 1000, 3, 4, "g", "i", 0, 0, 0, 0, 0));
  }
  options = OpenOptions();
  EXPECT_TRUE(options->OnCommand(0, kCmdOptionsClearRecords, 0));
  const auto posted = Posted();
  EXPECT_EQ(posted, (std::vector<std::pair<WORD, LPARAM>>{{kCmdOptionsEnded, kParamResetScores}}));
  // The game manager asks first; its Yes clears the eight local tables.
  EXPECT_TRUE(g_GameMgr.OnCommand(0, posted[0].first, posted[0].second));
  ASSERT_EQ(Current()->GetId(), kStateMessageBox);
  EXPECT_STREQ(g_MessageBoxRequest.header, "GAME_MESSAGEBOXHEADERS_HIGHSCORES");
  // Yes posts exactly one command, which is handed back to the game manager to do the clearing.
  EXPECT_TRUE(Current()->OnCommand(0, kCmdYes, 0));
  const auto ended = Posted();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(g_GameMgr.OnCommand(0, ended[0].first, ended[0].second));
  for (CHighScoreMgr& scores : g_LocalScoreTables) {
    EXPECT_EQ(scores.GetCount(), 0);
    // Term ends each table, so the next test finds it uninitialised.
    scores.Term();
  }
}

// The dialog keeps nothing once closed: the options opened, the offline box clicked and OK pressed, round after
// round, leave the bytes the process holds where the first rounds (which load the dialog's pictures) left them.
TEST_F(OptionsTest, OkRoundAfterRoundKeepsNothing) {
  // What the dialog posts is handed to the game manager as the main window would hand it.
  const auto deliver = [] {
    // Each posted id and parameter goes to the game manager in the order posted.
    for (const auto& [id, parameter] : Posted()) g_GameMgr.OnCommand(0, id, parameter);
  };
  // The state the option should have before each round; every round flips it.
  bool offline = g_GameOptions.noCommunication;
  const auto round = [&] {
    COptionsState* options = OpenOptions();
    ASSERT_NE(options->GetOfflineBox(), nullptr);
    const RECT box = options->GetOfflineBox()->m_rect;
    // A press and release at the box's centre toggles its tick; the test checks the tick, then
    // hands over the matching command.
    options->OnLButtonDown(0, CentreX(box), CentreY(box));
    options->OnLButtonUp(0, CentreX(box), CentreY(box));
    // The box posts to the main window, which these tests do not have: its command is handed over here.
    ASSERT_EQ(options->GetOfflineBox()->m_checked != 0, !offline);
    EXPECT_TRUE(options->OnCommand(0, offline ? kCmdOptionsOfflineOff : kCmdOptionsOfflineOn, 0));
    ASSERT_EQ(options->GetStayOffline(), !offline);
    // Enter acts as OK; the game manager then gets the dialog's end and removes it.
    EXPECT_TRUE(options->OnKeyDown(VK_RETURN, 0));
    deliver();
    ASSERT_EQ(Current()->GetId(), kStatePlay);
    offline = !offline;
    // After OK the game option equals the flipped value, so the toggles alternate across rounds.
    ASSERT_EQ(g_GameOptions.noCommunication, offline);
  };
  // Five warm-up rounds load the dialog's pictures before the baseline is taken.
  for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(round());
  const size_t before = HeldBytes();
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i) ASSERT_NO_FATAL_FAILURE(round());
  // The bound allows 200 × 8 = 1600 bytes of growth over all the measured rounds.
  const size_t after = HeldBytes();
  // A few bytes a round would be a leak all the same; what the allocator keeps for itself is not counted.
  EXPECT_LT(after, before + kRounds * 8) << "held " << before << " bytes after the first rounds, " << after
                                          << " after " << kRounds << " more";
}

}  // namespace
