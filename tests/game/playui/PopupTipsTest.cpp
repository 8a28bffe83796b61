// How-to-play popups, popup hints, the popup tip sign and the popup tip arrows on the bar's fixture (a
// play state holding the play screen's GUI, the logics registered), with their pictures made in memory,
// dialogs recorded by a factory seam, cues by the cue recorder and the game clock a fake the tests move.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/PopupTips.h"
#include "game/screens/PopupTipState.h"

namespace {

// Ids of the states the factory was asked to build, in order. SetUp clears it after entering play,
// so only later requests count and an empty list means no dialog was opened.
std::vector<int> s_states;

// Update and Draw simply succeed, so a pushed dialog stays on the stack and does nothing until a
// test pops it.
class PlainState : public CGameState {
public:
  bool Update() override { return true; }
  bool Draw(DWORD) override { return true; }
};

// Installed by SetUp as the state manager's factory. It logs each id before building a reset
// PlainState, so every state the manager makes, play included, is a PlainState.
CZekState* RecordingFactory(int id, DWORD, DWORD, DWORD) {
  s_states.push_back(id);
  auto* s = new PlainState();
  s->Reset();
  return s;
}

// Only tips 3 and 8 get a text. That is why the sign shows for 3 and 8 but is refused for 4.
const char kTexts[] = "[string]\nID=ZIS_POPUP_TIP_3\nval=Tip three\n[string]\nID=ZIS_POPUP_TIP_8\nval=Tip eight\n";

struct PopupTipsTest : BarFixture {
  // Order matters here. The texts and image sets must exist before the play state is entered, and
  // the factory must be installed by Init before ChangeState builds anything.
  void SetUp() override {
    BarFixture::SetUp();
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(kTexts, static_cast<int32_t>(std::strlen(kTexts))));
    MakeSet("GAME_POPUPS", {1, 2, 3, 4, 5, 6, 7, 8}, 40, 30);
    MakeSet("GAME_POPUPS_SIGN", {0, 1}, 384, 230);
    MakeSet("GAME_POPUPS_BUTTONS_OK", {1, 2, 3, 4}, 100, 30);
    MakeSet("GAME_POPUPS_BUTTONS_DISABLE", {1, 2, 3, 4}, 120, 30);
    MakeSet("GAME_POPUPS_ARROWS_DIR2", {1}, 20, 20);
    // Init comes first so ChangeState builds the play state through the recorder. That creation is
    // then cleared from s_states.
    ASSERT_TRUE(g_GameStateMgr.Init(RecordingFactory));
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
    s_states.clear();
    g_CurrentUser.Reset();
    g_nGameClock = 0;
    g_nPopupSignCloseTime = 0;
    // The lambda has no captures, so the fixture comes back through the self pointer. TearDown
    // removes the recorder first, so no cue reaches the fixture after it is gone.
    SetSoundCueRecorder([](const char* name, void* self) { static_cast<PopupTipsTest*>(self)->cues.push_back(name); },
                        this);
  }
  // The popup sprites and the sign buttons are removed before the manager is ended. Init(nullptr)
  // drops the recording factory so later fixtures start without it.
  void TearDown() override {
    SetSoundCueRecorder(nullptr, nullptr);
    RemoveSpritesById(kPopupTipSignSpriteId, true);
    RemoveSpritesById(kPopupHintSpriteId, true);
    RemoveSpritesById(kPopupTipArrowSpriteId, true);
    RemovePopupTipButtons();
    g_GameStateMgr.Term();
    g_GameStateMgr.Init(nullptr);
    g_CurrentUser.Reset();
    g_nGameClock = 0;
    ClearInput();
    BarFixture::TearDown();
  }
  // The sign logic reads these three press flags on each run. Clearing them after each run stops a
  // press from one step or row carrying into the next.
  static void ClearInput() {
    g_bPlayInputLButton = g_bPlayInputRButton = 0;
    g_bPopupSignSpace = 0;
  }
  // The first sprite with the id in the main scene's list, or null when there is none.
  static CZekSprite* Sprite(int id) { return g_pMainScene->m_pSpriteList->FindSpriteById(id); }
  // The sprite's logic run at game-clock time t.
  static void RunAt(int id, DWORD t) {
    // The clock is set rather than advanced, so callers give absolute times such as 1649 and 1650
    // that line up with the sign's timings.
    g_nGameClock = t;
    RunSpriteLogicsById(id);
  }
  // Looks through the cues recorded since the test last cleared the list.
  bool Asked(const char* cue) const {
    for (const std::string& c : cues)
      if (c == cue) return true;
    return false;
  }
  // A sign shown and slid in: showing from 1000 ms.
  void ShowSign() {
    // The user is reset first, so a DisableTips left by the previous row cannot refuse the sign.
    g_CurrentUser.Reset();
    ASSERT_TRUE(ShowPopupTipSign(3));
    // These are the three times SignSlidesInWithItsSoundsAndButtons checks. At 1000 ms the sign
    // has stopped and its buttons exist.
    for (DWORD t : {0u, 250u, 1000u}) RunAt(kPopupTipSignSpriteId, t);
    ASSERT_NE(gui->FindControl(kPopupSignOkId), nullptr);
  }

  std::vector<std::string> cues;
};

// Each row sets up one refusal reason. All three show calls must then fail, with no dialog
// requested and no hint or sign sprite made.
TEST_F(PopupTipsTest, ShowCallsRefuse) {
  const struct {
    const char* name;
    std::function<void()> setUp;
  } rows[] = {
      {"remembered", [] { g_CurrentUser.AllTips[3] = 1; }},
      {"disabled", [] { g_CurrentUser.DisableTips = 1; }},
      {"dialog open", [] { g_GameStateMgr.PushDialog(kStateMessageBox, 0, 0, 0); }},
      {"not playing", [] { g_nPlayStateValue = 9; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so the end of the loop undoes each row's setup. Otherwise the
    // next row would be refused for the previous reason.
    row.setUp();
    s_states.clear();
    // The remembered row marks tip 3, so how-to-play 3 is asked there. The other rows use tip 1,
    // which HowToPlayOpensThePopupAndIsRemembered shows does open.
    EXPECT_FALSE(ShowHowToPlay(row.name == std::string("remembered") ? 3 : 1, 100, 100));
    EXPECT_FALSE(ShowPopupHint(3, 100, 100, 2));
    EXPECT_FALSE(ShowPopupTipSign(3));
    EXPECT_TRUE(s_states.empty());
    EXPECT_FALSE(SpriteIdExists(kPopupHintSpriteId));
    EXPECT_FALSE(SpriteIdExists(kPopupTipSignSpriteId));
    g_CurrentUser.Reset();
    // Only the "dialog open" row leaves a dialog on top of play. Popping it restores the play
    // state for the next row.
    if (g_GameStateMgr.GetSuspendedState()) g_GameStateMgr.PopDialog();
    g_nPlayStateValue = 2;
  }
  // Tip 0 and tips without a text.
  EXPECT_FALSE(ShowHowToPlay(0, 100, 100));
  EXPECT_FALSE(ShowHowToPlay(2, 100, 100));
  EXPECT_FALSE(ShowPopupHint(0, 100, 100, 2));
  EXPECT_FALSE(ShowPopupTipSign(4));
  // Out-of-range tip numbers are refused by the sign and read as not remembered. MarkPopupTipShown
  // is called with each one and the test carries on.
  for (int tip : {-1, 32, 1000}) {
    EXPECT_FALSE(ShowPopupTipSign(tip)) << tip;
    EXPECT_FALSE(IsPopupTipRemembered(tip));
    MarkPopupTipShown(tip);
  }
  EXPECT_TRUE(s_states.empty());
}

TEST_F(PopupTipsTest, HowToPlayOpensThePopupAndIsRemembered) {
  // Tip 1 requests a kStatePopupTip dialog with the how-to-play keys and direction 5, and marks
  // AllTips[1].
  EXPECT_TRUE(ShowHowToPlay(1, 300, 200));
  EXPECT_EQ(s_states, (std::vector<int>{kStatePopupTip}));
  EXPECT_STREQ(g_PopupTipRequest.titleKey, "ZIS_PT_TITLE_HOW_TO_PLAY");
  EXPECT_STREQ(g_PopupTipRequest.bodyKey, "ZIS_PT_BODY_HOW_TO_PLAY");
  EXPECT_EQ(g_PopupTipRequest.direction, 5);
  EXPECT_EQ(g_CurrentUser.AllTips[1], 1);
  // The dialog is popped first so the refusal that follows comes from the remembered tip, not from
  // the open dialog.
  g_GameStateMgr.PopDialog();
  EXPECT_FALSE(ShowHowToPlay(1, 300, 200));
}

// Offsets from the asked point (300, 200) follow the data. Direction 2 puts the hint 26 higher, 6
// puts it 36 to the left, and 9 puts it 36 left and 26 lower. Direction 100 keeps the point
// itself.
TEST_F(PopupTipsTest, HintsTouchTheirPointAndTipEightShowsTwice) {
  const struct {
    int direction;
    int x, y;
    const char* logic;
  } rows[] = {{2, 300, 174, "PopupHintLogic"}, {6, 264, 200, "PopupHintLogic"}, {9, 264, 226, "PopupHintLogic"},
              {100, 300, 200, "PopupCursorHintLogic"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.direction);
    cues.clear();
    // Tip 8 is shown in every row, so a hint for tip 8 does not become remembered.
    ASSERT_TRUE(ShowPopupHint(8, 300, 200, row.direction));
    CZekSprite* hint = Sprite(kPopupHintSpriteId);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_x, row.x);
    EXPECT_EQ(hint->m_y, row.y);
    EXPECT_EQ(hint->m_z, kPopupHintDepth);
    EXPECT_TRUE(Asked("GAME_POPUPTIP"));
    // Removed so each row starts with no hint sprite.
    RemoveSpritesById(kPopupHintSpriteId, true);
  }
  // A remembered tip number is not shown again.
  ASSERT_TRUE(ShowPopupHint(5, 300, 200, 2));
  EXPECT_EQ(g_CurrentUser.AllTips[5], 1);
  EXPECT_FALSE(ShowPopupHint(5, 300, 200, 2));
}

TEST_F(PopupTipsTest, ThePlayStatesRequestShowsOnceOnCommand) {
  // SetPopupRequest takes tip, direction, x and y. Command 45102 shows a hint from that request
  // once; the same command again shows nothing.
  state->SetPopupRequest(8, 2, 300, 200);
  EXPECT_TRUE(state->OnCommand(0, 45102, 0));
  EXPECT_TRUE(SpriteIdExists(kPopupHintSpriteId));
  RemoveSpritesById(kPopupHintSpriteId, true);
  EXPECT_TRUE(state->OnCommand(0, 45102, 0));
  EXPECT_FALSE(SpriteIdExists(kPopupHintSpriteId));
  state->SetPopupRequest(8, 0, 0, 0);
  // Command 45103 uses the stored request to show the sign for tip 8.
  EXPECT_TRUE(state->OnCommand(0, 45103, 0));
  EXPECT_TRUE(SpriteIdExists(kPopupTipSignSpriteId));
  state->SetPopupRequest(1, 0, 600, 500);
  // Command 44068 opens the how-to-play dialog for tip 1. After the pop, the repeat adds nothing
  // to s_states.
  EXPECT_TRUE(state->OnCommand(0, 44068, 0));
  EXPECT_EQ(s_states, (std::vector<int>{kStatePopupTip}));
  g_GameStateMgr.PopDialog();
  EXPECT_TRUE(state->OnCommand(0, 44068, 0));
  EXPECT_EQ(s_states.size(), 1u);
}

TEST_F(PopupTipsTest, SignSlidesInWithItsSoundsAndButtons) {
  ASSERT_TRUE(ShowPopupTipSign(8));
  // Not remembered, so it may come again once this one has gone.
  EXPECT_FALSE(ShowPopupTipSign(8));
  CZekSprite* sign = Sprite(kPopupTipSignSpriteId);
  ASSERT_NE(sign, nullptr);
  // The sign is made at x -999. Its first logic run moves it to 200.
  EXPECT_EQ(sign->m_x, -999);
  EXPECT_EQ(sign->m_z, kPopupTipSignDepth);
  const struct {
    DWORD t;
    int y;
    const char* cue;
    bool buttons;
  } steps[] = {{0, 87, nullptr, false},
               {250, 87, "GAME_POPUPTIPSIGNSLIDEIN", false},
               {625, 187, nullptr, false},
               {1000, 287, "GAME_POPUPTIPSIGNSLIDESTOP", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.t);
    cues.clear();
    RunAt(kPopupTipSignSpriteId, s.t);
    EXPECT_EQ(sign->m_x, 200);
    EXPECT_EQ(sign->m_y, s.y);
    if (s.cue) { EXPECT_TRUE(Asked(s.cue)); }
    EXPECT_EQ(gui->FindControl(kPopupSignOkId) != nullptr, s.buttons);
  }
  EXPECT_EQ(sign->m_clip.top, 178);
  CZekGuiCtrl* ok = gui->FindControl(kPopupSignOkId);
  CZekGuiCtrl* disable = gui->FindControl(kPopupSignDisableId);
  ASSERT_NE(disable, nullptr);
  // Control rectangles have inclusive edges, hence the +1. For example, a 100-wide OK button from
  // 80 to 179 gives (80 + 179 + 1) / 2 = 130.
  EXPECT_EQ((ok->m_rect.left + ok->m_rect.right + 1) / 2, 130);
  EXPECT_EQ((disable->m_rect.left + disable->m_rect.right + 1) / 2, 270);
  EXPECT_EQ((ok->m_rect.top + ok->m_rect.bottom + 1) / 2, 335);
}

// The sign was shown at 1000 ms. A press at 1649 ms is ignored, and one at 1650 closes it: the
// buttons go and the fade-out cue plays. The sign is at half alpha, 127, at 1900 ms and is marked
// for removal at 2150 ms, which is also stored as the close time.
TEST_F(PopupTipsTest, SignClosesAfterItsGuardAndFades) {
  const struct {
    const char* name;
    std::function<void()> press;
  } rows[] = {
      {"left", [] { g_bPlayInputLButton = 1; }},
      {"right", [] { g_bPlayInputRButton = 1; }},
      {"space", [] { g_bPopupSignSpace = 1; }},
      {"leaving play", [] { g_nPlayStateValue = 99; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Restored each row because the "leaving play" row leaves 99, and ShowSign is refused outside
    // play.
    g_nPlayStateValue = 2;
    ShowSign();
    // The "leaving play" row is only tried at 1650 ms, not before the guard.
    if (std::string(row.name) != "leaving play") {
      row.press();
      RunAt(kPopupTipSignSpriteId, 1649);
      ClearInput();
      EXPECT_NE(gui->FindControl(kPopupSignOkId), nullptr);
    }
    cues.clear();
    row.press();
    RunAt(kPopupTipSignSpriteId, 1650);
    ClearInput();
    EXPECT_EQ(gui->FindControl(kPopupSignOkId), nullptr);
    EXPECT_TRUE(Asked("GAME_POPUPTIPSIGNFADEOUT"));
    CZekSprite* sign = Sprite(kPopupTipSignSpriteId);
    ASSERT_NE(sign, nullptr);
    RunAt(kPopupTipSignSpriteId, 1900);
    EXPECT_EQ(sign->m_alpha, 127);
    RunAt(kPopupTipSignSpriteId, 2150);
    EXPECT_EQ(g_nPopupSignCloseTime, 2150u);
    EXPECT_NE(sign->m_flags & kSpriteRemove, 0u);
    RemoveSpritesById(kPopupTipSignSpriteId, true);
  }
  // The last row left the value at 99, so playing is restored for the fixture.
  g_nPlayStateValue = 2;
}

TEST_F(PopupTipsTest, SignButtonsReceiveTheirClicks) {
  // The OK button's centre (130, 335) goes with command 45104 and the disable button's centre
  // (270, 335) with 45105.
  for (const auto& [x, command] : {std::pair{130, 45104}, std::pair{270, 45105}}) {
    SCOPED_TRACE(command);
    ShowSign();
    // Empties the command queue so this row starts from a clean queue.
    TakeCommands();
    // The press goes to the button, so the play state's left-pressed flag stays clear and the sign waits.
    EXPECT_TRUE(state->OnLButtonDown(0, x, 335));
    EXPECT_EQ(g_bPlayInputLButton, 0);
    // Had the press reached the play state, the sign would close after its guard. At 2000 ms its
    // buttons are still there.
    RunAt(kPopupTipSignSpriteId, 2000);
    EXPECT_NE(gui->FindControl(kPopupSignOkId), nullptr);
    auto* button = static_cast<CZekGuiSpriteButton*>(
        gui->FindControl(command == 45104 ? kPopupSignOkId : kPopupSignDisableId));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->m_flags & kGuiCaptured, 0u);
    EXPECT_EQ(button->m_pressed, 1);
    // The release reaches the captured button (which posts its command to the main window).
    EXPECT_TRUE(state->OnLButtonUp(0, x, 335));
    EXPECT_EQ(button->m_pressed, 0);
    // The play state's answers: 45104 closes, 45105 also disables the tips.
    EXPECT_TRUE(state->OnCommand(0, static_cast<WORD>(command), 0));
    EXPECT_EQ(Sprite(kPopupTipSignSpriteId)->m_pLogic->m_state != 3u, true);
    EXPECT_EQ(g_CurrentUser.DisableTips, command == 45105 ? 1 : 0);
    // The sign is run on and removed, and the user reset, so the next row can show a fresh sign.
    RunAt(kPopupTipSignSpriteId, 3000);
    RemoveSpritesById(kPopupTipSignSpriteId, true);
    g_CurrentUser.Reset();
  }
}

TEST_F(PopupTipsTest, ArrowWaitsFadesInBouncesAndFadesOut) {
  // The arrow is built directly with its logic name. Param[0] gets 2, the direction whose image
  // set was made.
  CZekSprite* arrow =
      g_pMainScene->m_pSpriteList->CreateSprite(kPopupTipArrowSpriteId, 100, 100, 2210, "PopupTipArrowLogic", 0);
  ASSERT_NE(arrow, nullptr);
  arrow->SetImageSet("GAME_POPUPS_ARROWS_DIR2", 1);
  arrow->m_pLogic->Param[0] = 2;
  // The arrow stays hidden through 449 ms. By 625 ms it shows, halfway faded in at alpha 128.
  RunAt(kPopupTipArrowSpriteId, 0);
  EXPECT_NE(arrow->m_drawFlags & kDrawHidden, 0u);
  RunAt(kPopupTipArrowSpriteId, 449);
  EXPECT_NE(arrow->m_drawFlags & kDrawHidden, 0u);
  RunAt(kPopupTipArrowSpriteId, 625);
  EXPECT_EQ(arrow->m_drawFlags & kDrawHidden, 0u);
  EXPECT_EQ(arrow->m_alpha, 128);
  RunAt(kPopupTipArrowSpriteId, 800);
  // Bounces one pixel per 50 ms downwards, back after five steps.
  const struct {
    DWORD t;
    int y;
  } bounce[] = {{800, 100}, {850, 101}, {1000, 104}, {1050, 105}, {1100, 104}, {1300, 100}};
  for (const auto& b : bounce) {
    RunAt(kPopupTipArrowSpriteId, b.t);
    EXPECT_EQ(arrow->m_y, b.y) << b.t;
    EXPECT_EQ(arrow->m_x, 100);
  }
  // Told at 1300 ms, it fades out over 275 ms and goes.
  ClosePopupTipArrows();
  RunAt(kPopupTipArrowSpriteId, 1437);
  EXPECT_NEAR(arrow->m_alpha, 127, 1);
  EXPECT_EQ(arrow->m_flags & kSpriteRemove, 0u);
  RunAt(kPopupTipArrowSpriteId, 1575);
  EXPECT_NE(arrow->m_flags & kSpriteRemove, 0u);
}

}  // namespace
