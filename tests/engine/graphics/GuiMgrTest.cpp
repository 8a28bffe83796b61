#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/GuiFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekGuiToggleButton.h"

namespace {

// A button that counts the calls the manager makes on it.
struct CountingButton : CZekGuiButton {
  int ups = 0;
  int updates = 0;
  int draws = 0;
  bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y) override {
    ++ups;
    return CZekGuiButton::OnLButtonUp(keys, x, y);
  }
  bool Update() override {
    ++updates;
    return CZekGuiButton::Update();
  }
  bool Draw() override {
    ++draws;
    return true;
  }
};

// The buttons live in the fixture, past the manager's own tear-down.
struct GuiMgrTest : GuiFixture {
  std::vector<std::unique_ptr<CountingButton>> kept;
  CountingButton* MakeButton(int id, int left, int top, int right, int bottom, int command, uint32_t flags = 0) {
    kept.push_back(std::make_unique<CountingButton>());
    EXPECT_TRUE(kept.back()->Init(id, left, top, right, bottom, command, 0, flags));
    return kept.back().get();
  }
};

TEST_F(GuiMgrTest, EdgeCasesInOneSequence) {
  auto a = MakeButton(1, 10, 10, 59, 39, 501, kGuiHoverable);
  auto b = MakeButton(2, 40, 20, 99, 59, 502, kGuiHoverable);
  auto off = MakeButton(3, 200, 10, 249, 39, 503, kGuiDisabled);
  ASSERT_TRUE(gui.AddControl(a, false));
  ASSERT_TRUE(gui.AddControl(b, false));
  ASSERT_TRUE(gui.AddControl(off, false));
  EXPECT_EQ(a->m_hWnd, hwnd);

  // Overlap: the control added first takes the press; the release over it posts its command once.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 50, 30));
  EXPECT_EQ(gui.GetCaptured(), a);
  EXPECT_EQ(a->m_pressed, 1);
  EXPECT_TRUE(a->m_flags & kGuiCaptured);
  EXPECT_TRUE(gui.OnLButtonUp(0, 45, 25));
  EXPECT_EQ(TakeCommands(), std::vector<int>{501});
  EXPECT_EQ(a->m_pressed, 0);
  EXPECT_EQ(gui.GetCaptured(), a);  // kept until the next press or the release counter

  // Press, move off and release elsewhere: nothing posted, the capture is dropped.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 90, 50));
  EXPECT_EQ(gui.GetCaptured(), b);
  EXPECT_FALSE(a->m_flags & kGuiCaptured);
  EXPECT_FALSE(gui.OnMouseMove(MK_LBUTTON, 300, 300));
  EXPECT_FALSE(gui.OnLButtonUp(0, 300, 300));
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  EXPECT_EQ(b->m_pressed, 0);
  EXPECT_EQ(b->ups, 0);
  EXPECT_TRUE(TakeCommands().empty());

  // A lost button-up: the left key is up, so the fourth update drops the capture.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 90, 50));
  for (int i = 0; i < 3; ++i) {
    gui.Update();
    EXPECT_EQ(gui.GetCaptured(), b) << i;
  }
  gui.Update();
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  EXPECT_EQ(b->m_pressed, 0);
  EXPECT_FALSE(b->m_flags & kGuiCaptured);

  // Swapped buttons: the physical right key counts as the left one.
  PlatformSetSwapMouseButtons(true);
  ASSERT_TRUE(gui.Init(hwnd, nullptr));
  EXPECT_EQ(CZekGuiMgr::s_leftButtonKey, VK_RBUTTON);
  EXPECT_EQ(CZekGuiMgr::s_rightButtonKey, VK_LBUTTON);
  ASSERT_TRUE(gui.AddControl(a, false));
  PushMouseButton(SDL_BUTTON_RIGHT, true);
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 20, 20));
  for (int i = 0; i < 6; ++i) gui.Update();
  EXPECT_EQ(gui.GetCaptured(), a);  // the "left" key is held
  PushMouseButton(SDL_BUTTON_RIGHT, false);
  PushMouseButton(SDL_BUTTON_LEFT, true);  // the physical left key does not count
  for (int i = 0; i < 4; ++i) gui.Update();
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  PushMouseButton(SDL_BUTTON_LEFT, false);
  PlatformSetSwapMouseButtons(false);
  ASSERT_TRUE(gui.Init(hwnd, nullptr));
  EXPECT_EQ(CZekGuiMgr::s_leftButtonKey, VK_LBUTTON);
  ASSERT_TRUE(gui.AddControl(a, false));
  ASSERT_TRUE(gui.AddControl(off, false));

  // A disabled control consumes presses and moves without reacting.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 210, 20));
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  EXPECT_EQ(off->m_pressed, 0);
  EXPECT_TRUE(gui.OnMouseMove(0, 210, 20));
  EXPECT_EQ(gui.GetHovered(), nullptr);
  gui.SetCapture(off);
  EXPECT_EQ(gui.GetCaptured(), nullptr);

  // Removing the hovered control clears the hovered pointer; the last control under the mouse stays.
  EXPECT_TRUE(gui.OnMouseMove(0, 20, 20));
  EXPECT_EQ(gui.GetHovered(), a);
  EXPECT_TRUE(a->m_flags & kGuiHovered);
  EXPECT_TRUE(gui.RemoveControl(a));
  EXPECT_FALSE(gui.RemoveControl(a));
  EXPECT_EQ(gui.GetHovered(), nullptr);
  EXPECT_EQ(gui.GetLastUnderMouse(), a);
  EXPECT_EQ(gui.GetCount(), 1);
}

TEST_F(GuiMgrTest, HoverMovesBetweenControlsAndReleaseEndsIt) {
  auto a = MakeButton(1, 0, 0, 9, 9, 11, kGuiHoverable);
  auto b = MakeButton(2, 20, 0, 29, 9, 12, kGuiHoverable | kGuiKeepHover);
  auto plain = MakeButton(3, 40, 0, 49, 9, 13);
  for (auto* c : {a, b, plain}) ASSERT_TRUE(gui.AddControl(c, false));
  gui.SetOrigin(100, 0);
  EXPECT_TRUE(gui.OnMouseMove(0, 105, 5));
  EXPECT_EQ(gui.GetHovered(), a);
  EXPECT_TRUE(gui.OnMouseMove(0, 125, 5));
  EXPECT_EQ(gui.GetHovered(), b);
  EXPECT_FALSE(a->m_flags & kGuiHovered);
  EXPECT_TRUE(a->m_flags & kGuiDirty);
  EXPECT_TRUE(gui.OnMouseMove(0, 145, 5));  // not hoverable: handled, nobody hovered
  EXPECT_EQ(gui.GetHovered(), nullptr);
  // A release over a hovered control ends its hover, unless it keeps it.
  EXPECT_TRUE(gui.OnMouseMove(0, 105, 5));
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 105, 5));
  EXPECT_TRUE(gui.OnLButtonUp(0, 105, 5));
  EXPECT_EQ(gui.GetHovered(), nullptr);
  EXPECT_TRUE(gui.OnMouseMove(0, 125, 5));
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 125, 5));
  EXPECT_TRUE(gui.OnLButtonUp(0, 125, 5));
  EXPECT_EQ(gui.GetHovered(), b);
  EXPECT_EQ(TakeCommands(), (std::vector<int>{11, 12}));
}

TEST_F(GuiMgrTest, ClickThroughControlEndsTheHandling) {
  auto glass = MakeButton(1, 0, 0, 99, 99, 21, kGuiClickThrough | kGuiHoverable);
  auto under = MakeButton(2, 0, 0, 99, 99, 22, kGuiHoverable);
  ASSERT_TRUE(gui.AddControl(glass, false));
  ASSERT_TRUE(gui.AddControl(under, false));
  EXPECT_TRUE(gui.OnMouseMove(0, 50, 50));
  EXPECT_EQ(gui.GetHovered(), nullptr);
  EXPECT_EQ(gui.GetLastUnderMouse(), nullptr);
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 50, 50));
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  EXPECT_FALSE(gui.OnLButtonUp(0, 50, 50));
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_FALSE(gui.OnLButtonDown(MK_LBUTTON, 500, 400));  // nothing there
}

TEST_F(GuiMgrTest, RefusesA65thControlAndIdMinusOne) {
  std::vector<CountingButton*> buttons;
  for (int i = 0; i < CZekGuiMgr::kMaxControls; ++i) {
    buttons.push_back(MakeButton(i + 1, i, 0, i, 0, 0));
    ASSERT_TRUE(gui.AddControl(buttons.back(), false));
  }
  auto extra = MakeButton(100, 0, 0, 1, 1, 0);
  EXPECT_FALSE(gui.AddControl(extra, false));
  EXPECT_FALSE(gui.AddControl(nullptr, false));
  gui.RemoveAll();
  CountingButton blank;  // id -1
  EXPECT_FALSE(gui.AddControl(&blank, false));
  EXPECT_EQ(gui.GetCount(), 0);
  // Iteration walks the slots in order.
  ASSERT_TRUE(gui.AddControl(buttons[0], false));
  ASSERT_TRUE(gui.AddControl(buttons[1], false));
  EXPECT_EQ(gui.GetFirst(), buttons[0]);
  EXPECT_EQ(gui.GetNext(), buttons[1]);
  EXPECT_EQ(gui.GetNext(), nullptr);
  EXPECT_EQ(gui.FindControl(2), buttons[1]);
  EXPECT_TRUE(gui.RemoveControlById(1));
  EXPECT_FALSE(gui.RemoveControlById(1));
  EXPECT_EQ(gui.GetFirst(), buttons[1]);
}

TEST_F(GuiMgrTest, RemovesAtMost31FlaggedControlsPerUpdate) {
  for (int i = 0; i < 40; ++i) {
    auto* b = new CountingButton;
    ASSERT_TRUE(b->Init(i + 1, 0, 0, 5, 5, 0, 0, kGuiRemoveAtUpdate));
    ASSERT_TRUE(gui.AddControl(b, true));  // owned: deleted on removal (the leak checker watches)
  }
  auto kept = MakeButton(99, 0, 0, 5, 5, 0);
  ASSERT_TRUE(gui.AddControl(kept, false));
  EXPECT_EQ(gui.Update(), 41);
  EXPECT_EQ(gui.GetCount(), 10);
  EXPECT_EQ(gui.Update(), 10);
  EXPECT_EQ(gui.GetCount(), 1);
  EXPECT_EQ(gui.GetFirst(), kept);
}

TEST_F(GuiMgrTest, DrawsDirtyControlsOrAllWhenForced) {
  auto a = MakeButton(1, 0, 0, 5, 5, 0);
  auto b = MakeButton(2, 0, 0, 5, 5, 0);
  ASSERT_TRUE(gui.AddControl(a, false));
  ASSERT_TRUE(gui.AddControl(b, false));
  EXPECT_EQ(gui.Draw(false), 2);  // both dirty after Init
  EXPECT_EQ(gui.Draw(false), 0);
  b->SetPressed(true);
  EXPECT_EQ(gui.Draw(false), 1);
  EXPECT_EQ(b->draws, 2);
  EXPECT_EQ(gui.Draw(true), 2);
  EXPECT_FALSE(a->m_flags & kGuiDirty);
}

TEST_F(GuiMgrTest, SaveAndRestoreStateFindControlsAgainById) {
  auto a = MakeButton(5, 0, 0, 9, 9, 0, kGuiHoverable);
  auto b = MakeButton(6, 20, 0, 29, 9, 0, kGuiHoverable);
  ASSERT_TRUE(gui.AddControl(a, false));
  ASSERT_TRUE(gui.AddControl(b, false));
  EXPECT_TRUE(gui.OnMouseMove(0, 25, 5));
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 5, 5));
  gui.SaveState();
  // The screen rebuilds its controls: new objects with the same ids.
  auto a2 = MakeButton(5, 0, 0, 9, 9, 0);
  auto b2 = MakeButton(6, 20, 0, 29, 9, 0);
  gui.RemoveControl(a);
  gui.RemoveControl(b);
  ASSERT_TRUE(gui.AddControl(a2, false));
  ASSERT_TRUE(gui.AddControl(b2, false));
  EXPECT_EQ(gui.GetCaptured(), nullptr);
  gui.RestoreState();
  EXPECT_EQ(gui.GetCaptured(), a2);
  EXPECT_EQ(gui.GetHovered(), b2);
  EXPECT_EQ(gui.GetLastUnderMouse(), b2);
  // The saved ids are used once.
  gui.RemoveControl(a2);
  ASSERT_TRUE(gui.AddControl(a2, false));
  gui.RestoreState();
  EXPECT_EQ(gui.GetCaptured(), nullptr);
}

// A press belongs to the control that was under it when it went down, a disabled one too: a control added
// after the press at the same place is not it, even when it takes the removed one's memory; a right press
// leaves it; a screen that makes its controls again keeps it by id, as it keeps the capture.
TEST_F(GuiMgrTest, APressBelongsToTheControlUnderItWhenItWentDown) {
  auto lit = MakeButton(1, 0, 0, 9, 9, 31);
  auto grey = MakeButton(2, 20, 0, 29, 9, 32, kGuiDisabled);
  auto glass = MakeButton(3, 40, 0, 49, 9, 33, kGuiClickThrough);
  for (auto* c : {lit, grey, glass}) ASSERT_TRUE(gui.AddControl(c, false));
  const struct {
    const char* name;
    int x;
    const CZekGuiCtrl* pressed;
  } rows[] = {
      {"an enabled button", 5, lit},      {"a disabled button", 25, grey},  {"nothing", 100, nullptr},
      {"a click-through control", 45, nullptr}, {"the enabled button again", 5, lit},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    gui.OnLButtonDown(MK_LBUTTON, r.x, 5);
    EXPECT_EQ(gui.GetLastPressed(), r.pressed);
    gui.OnLButtonUp(0, r.x, 5);
    EXPECT_EQ(gui.GetLastPressed(), r.pressed) << "the release keeps it";
  }
  TakeCommands();
  EXPECT_TRUE(gui.OnRButtonDown(MK_RBUTTON, 25, 5));
  EXPECT_EQ(gui.GetLastPressed(), lit) << "a right press";

  // A press, then the control it landed on replaced at the same place (as a menu that opens another one
  // replaces its buttons): the new control is not the pressed one, in new memory or in the old.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 25, 5));
  ASSERT_EQ(gui.GetLastPressed(), grey);
  ASSERT_TRUE(gui.RemoveControl(grey));
  EXPECT_EQ(gui.GetLastPressed(), nullptr);
  auto late = MakeButton(4, 20, 0, 29, 9, 34, kGuiDisabled);
  ASSERT_TRUE(gui.AddControl(late, false));
  EXPECT_EQ(gui.HitTest(25, 5), late);
  EXPECT_EQ(gui.GetLastPressed(), nullptr);
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 25, 5));
  EXPECT_EQ(gui.GetLastPressed(), late) << "a press of its own";
  auto* owned = new CountingButton;
  ASSERT_TRUE(owned->Init(5, 60, 0, 69, 9, 35, 0, 0));
  ASSERT_TRUE(gui.AddControl(owned, true));
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 65, 5));
  ASSERT_TRUE(gui.RemoveControlById(5));  // deleted: its memory may come back for the next control
  auto* again = new CountingButton;
  ASSERT_TRUE(again->Init(6, 60, 0, 69, 9, 36, 0, 0));
  ASSERT_TRUE(gui.AddControl(again, true));
  EXPECT_EQ(gui.GetLastPressed(), nullptr);

  // Made again by id: the pressed control follows its id; the saved id is used once.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 25, 5));
  gui.SaveState();
  ASSERT_TRUE(gui.RemoveControl(late));
  auto remade = MakeButton(4, 20, 0, 29, 9, 34, kGuiDisabled);
  ASSERT_TRUE(gui.AddControl(remade, false));
  gui.RestoreState();
  EXPECT_EQ(gui.GetLastPressed(), remade);
  ASSERT_TRUE(gui.RemoveControl(remade));
  ASSERT_TRUE(gui.AddControl(remade, false));
  gui.RestoreState();
  EXPECT_EQ(gui.GetLastPressed(), nullptr);
  gui.RemoveAll();
  EXPECT_EQ(gui.GetLastPressed(), nullptr);
}

TEST_F(GuiMgrTest, ToggleTable) {
  struct Case {
    bool checkedBefore;
    uint32_t flags;
    int uncheckedCommand;
    bool checkedAfter;
    std::vector<int> posted;
  } cases[] = {
      {false, 0, 31, true, {32}},
      {true, 0, 31, false, {31}},
      {true, kGuiStayChecked, 31, true, {}},
      {true, 0, 0, false, {}},  // no unchecked command
  };
  for (const Case& c : cases) {
    CZekGuiToggleButton toggle;
    ASSERT_TRUE(toggle.Init(7, 0, 0, 19, 19, c.uncheckedCommand, 32, 0, c.flags));
    ASSERT_TRUE(toggle.SetChecked(c.checkedBefore ? 1 : 0));
    ASSERT_TRUE(gui.Init(hwnd, nullptr));
    ASSERT_TRUE(gui.AddControl(&toggle, false));
    EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 5, 5));
    EXPECT_EQ(toggle.IsChecked(), 1);  // shown checked while pressed
    EXPECT_TRUE(gui.OnLButtonUp(0, 5, 5));
    EXPECT_EQ(toggle.IsChecked(), c.checkedAfter ? 1 : 0);
    EXPECT_EQ(TakeCommands(), c.posted);
    // A press whose release is lost puts the state back.
    EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 5, 5));
    gui.SetCapture(nullptr);
    EXPECT_EQ(toggle.IsChecked(), c.checkedAfter ? 1 : 0);
    gui.RemoveAll();
  }
  CZekGuiToggleButton toggle;
  EXPECT_FALSE(toggle.SetChecked(2));
}

TEST_F(GuiMgrTest, FlashToggles5000Over333OnTheTickClock) {
  CZekGuiButton button;
  ASSERT_TRUE(button.Init(1, 0, 0, 9, 9, 0, 0, 0));
  button.Flash(5000, 333);
  // Frames of 100 ms: the highlight flips when a step reaches the next change.
  std::vector<int> flips;
  bool on = false;
  int elapsed = 0;
  while (button.IsFlashing() && elapsed < 10000) {
    PlatformAdvanceFakeTicks(100);
    elapsed += 100;
    button.Update();
    const bool now = (button.m_flags & kGuiHighlight) != 0;
    if (now != on) flips.push_back(elapsed);
    on = now;
  }
  EXPECT_EQ(elapsed, 5000);
  EXPECT_FALSE(button.m_flags & kGuiHighlight);
  // 333 ms are reached by the fourth step of 100 each time: a flip every 400 ms of ticks.
  ASSERT_EQ(flips.size(), 12u);
  for (size_t i = 0; i < flips.size(); ++i) EXPECT_EQ(flips[i], 400 * static_cast<int>(i + 1));
  // A long stall counts as one step of 100 ms.
  button.Flash(1000, 333);
  PlatformAdvanceFakeTicks(5000);
  button.Update();
  EXPECT_EQ(button.m_flashRemaining, 900u);
}

}  // namespace
