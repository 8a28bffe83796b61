/*
 * Exercises the plain and sprite-backed GUI controls: slider value and thumb mapping, slider
 * dragging with cursor clipping, image button frame choice, the integer lerp behind fades, and
 * sprite buttons and sliders that keep a sprite in the fixture's list. Each test builds controls
 * on the GuiFixture scene and window, then drives them by calling them directly, through the
 * manager's mouse handlers, or by stepping the clock with UpdateAfter. Results are read back from
 * fields, from the WM_COMMAND ids left in the window's queue, and from the stamps each image draw
 * records. Controls handed to the manager with ownership true are allocated with new.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/GuiFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekGuiSlider.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekGuiToggleButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSprite.h"

namespace {

using GuiControls = GuiFixture;

// A sprite logic that does nothing but return 1. It is registered as "Idle" and "DoNothing" so
// sprites can be created without moving.
uint32_t Idle(CZekSprite*) { return 1; }

TEST_F(GuiControls, SliderPlacesTheThumbByValueAndPoint) {
  CZekGuiSlider slider;
  // The track runs from x 100 to 299 over values 0..100, starting at 50. The expectations fit
  // thumb = start + (end-start+1)*(value-min)/(max-min+1).
  ASSERT_TRUE(slider.Init(1, 95, 45, 304, 55, 1, 2, 3, 100, 50, 299, 50, 0, 100, 50, 10, 10, nullptr, 0, 0));
  EXPECT_EQ(slider.m_thumbX, 199);  // 100 + 200 * 50 / 101
  EXPECT_EQ(slider.m_thumbY, 50);
  struct ValueCase {
    int value;
    int stored;
    int thumbX;
  } values[] = {{0, 0, 100}, {100, 100, 298}, {150, 100, 298}, {-5, 0, 100}, {25, 25, 149}};
  // SetValue clamps to the range, so 150 stores 100 and -5 stores 0. Even the maximum only reaches
  // x 298, since 100 + 200*100/101 truncates to 298.
  for (const ValueCase& c : values) {
    slider.SetValue(c.value);
    EXPECT_EQ(slider.GetValue(), c.stored) << c.value;
    EXPECT_EQ(slider.m_thumbX, c.thumbX) << c.value;
  }
  struct PointCase {
    int x;
    int value;
    int thumbX;
  } points[] = {{40, 0, 100}, {100, 0, 100}, {200, 50, 200}, {299, 100, 299}, {900, 100, 299}, {101, 0, 101}};
  // Points map back with value = min + (max-min+1)*(x-start)/(end-start+1). For example, x 200
  // gives 101*100/200 = 50. x is clamped to 100..299 first, and the thumb sits on the point
  // itself: x 101 gives value 0 but thumb 101, not the 100 that SetValue(0) gives.
  for (const PointCase& c : points) {
    // On a horizontal track the y of 777 plays no part.
    slider.SetThumbFromPoint(c.x, 777);
    EXPECT_EQ(slider.GetValue(), c.value) << c.x;
    EXPECT_EQ(slider.m_thumbX, c.thumbX) << c.x;
    EXPECT_EQ(slider.m_thumbY, 50);  // the other coordinate stays
  }
  // A vertical track goes by y.
  CZekGuiSlider vertical;
  // Start and end share x 10, so the track runs in y from 10 to 109 over values 1..10. Commands of
  // -1 mean none.
  ASSERT_TRUE(vertical.Init(2, 0, 0, 20, 120, -1, -1, -1, 10, 10, 10, 109, 1, 10, 1, 8, 8, nullptr, 0, 0));
  EXPECT_EQ(vertical.m_thumbY, 10);
  vertical.SetThumbFromPoint(999, 60);
  EXPECT_EQ(vertical.m_thumbY, 60);
  EXPECT_EQ(vertical.m_thumbX, 10);
  EXPECT_EQ(vertical.GetValue(), 6);  // 1 + 10 * 50 / 100
}

// Each call fails for the reason in its comment: equal ends, equal min and max, a zero thumb
// width, or start past end.
TEST_F(GuiControls, SliderRefusesDegenerateTracks) {
  CZekGuiSlider s;
  EXPECT_FALSE(s.Init(1, 0, 0, 9, 9, 1, 2, 3, 5, 5, 5, 5, 0, 10, 0, 4, 4, nullptr, 0, 0));      // no track
  EXPECT_FALSE(s.Init(1, 0, 0, 9, 9, 1, 2, 3, 0, 5, 9, 5, 10, 10, 0, 4, 4, nullptr, 0, 0));     // no range
  EXPECT_FALSE(s.Init(1, 0, 0, 9, 9, 1, 2, 3, 0, 5, 9, 5, 0, 10, 0, 0, 4, nullptr, 0, 0));      // no thumb
  EXPECT_FALSE(s.Init(1, 0, 0, 9, 9, 1, 2, 3, 9, 5, 0, 5, 0, 10, 0, 4, 4, nullptr, 0, 0));      // reversed
  // After a failed Init the control still has no id.
  EXPECT_EQ(s.m_id, -1);
}

TEST_F(GuiControls, SliderDragsWithGrabOffsetJumpsToClicksAndClipsTheBand) {
  CZekGuiSlider slider;
  // Judging by the ids posted below, 42113 goes out with a press, 42112 with a move that changes
  // the value, and 42114 with the release.
  ASSERT_TRUE(slider.Init(4, 95, 45, 304, 55, 42113, 42112, 42114, 100, 50, 299, 50, 0, 100, 50, 10, 10, hwnd, 0,
                          0));
  ASSERT_TRUE(gui.AddControl(&slider, false));
  RECT window{};
  ASSERT_TRUE(GetWindowRect(hwnd, &window));

  // Grabbed 3 to the right of the thumb's centre and 2 below: the thumb keeps that offset.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 202, 52));
  // The thumb's centre is (199, 50), so a press at (202, 52) gives a grab of (3, 2).
  EXPECT_EQ(slider.m_grabX, 3);
  EXPECT_EQ(slider.m_grabY, 2);
  EXPECT_EQ(slider.m_thumbX, 199);
  RECT clip{};
  ASSERT_TRUE(GetClipCursor(&clip));
  // Across the track, the clip spans the whole control rectangle. Along the other axis it is a
  // band from thumb + grab - 1 to thumb + grab + 1, in screen coordinates.
  EXPECT_EQ(clip.left, window.left + 95);
  EXPECT_EQ(clip.right, window.left + 304);
  EXPECT_EQ(clip.top, window.top + 51);  // thumb y + grab y - 1
  EXPECT_EQ(clip.bottom, window.top + 53);
  // 253 minus the grab of 3 puts the thumb at 250. The value is then 101*150/200 = 75.75,
  // truncated to 75.
  EXPECT_TRUE(gui.OnMouseMove(MK_LBUTTON, 253, 52));
  EXPECT_EQ(slider.m_thumbX, 250);
  EXPECT_EQ(slider.GetValue(), 75);
  EXPECT_TRUE(gui.OnMouseMove(MK_LBUTTON, 253, 52));  // no move, no change command
  EXPECT_TRUE(gui.OnLButtonUp(0, 253, 52));
  EXPECT_EQ(TakeCommands(), (std::vector<int>{42113, 42112, 42114}));
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.left, 0);  // free again

  // A press away from the thumb makes it jump there, grabbed at its centre.
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 120, 47));
  // The thumb jumps to x 120, so the grab x is 0 and the grab y is 47 - 50 = -3. The value is
  // 101*20/200 = 10.
  EXPECT_EQ(slider.m_thumbX, 120);
  EXPECT_EQ(slider.m_grabX, 0);
  EXPECT_EQ(slider.m_grabY, -3);
  EXPECT_EQ(slider.GetValue(), 10);
  // Dragging far left ends at the minimum.
  EXPECT_TRUE(gui.OnMouseMove(MK_LBUTTON, 96, 47));
  // x 96 minus a grab of 0 is clamped to the track start, 100.
  EXPECT_EQ(slider.GetValue(), 0);
  EXPECT_EQ(slider.m_thumbX, 100);
  // A lost capture ends the drag and frees the pointer.
  gui.SetCapture(nullptr);
  // Losing the capture ends the drag without posting 42114, as the queue check below shows.
  EXPECT_EQ(slider.m_dragging, 0);
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(TakeCommands(), (std::vector<int>{42113, 42112}));

  // A vertical track confines the columns around the thumb.
  CZekGuiSlider vertical;
  // The track is the column x 410, from y 10 to 109, inside the rectangle 400..420 by 0..120.
  ASSERT_TRUE(vertical.Init(5, 400, 0, 420, 120, -1, -1, -1, 410, 10, 410, 109, 0, 99, 0, 8, 8, hwnd, 0, 0));
  ASSERT_TRUE(gui.AddControl(&vertical, false));
  EXPECT_TRUE(gui.OnLButtonDown(MK_LBUTTON, 411, 12));
  ASSERT_TRUE(GetClipCursor(&clip));
  // Here the grab x is 411 - 410 = 1, so the band runs from 410 to 412 while y covers the whole
  // rectangle.
  EXPECT_EQ(clip.left, window.left + 410);
  EXPECT_EQ(clip.right, window.left + 412);
  EXPECT_EQ(clip.top, window.top + 0);
  EXPECT_EQ(clip.bottom, window.top + 120);
  EXPECT_TRUE(gui.OnLButtonUp(0, 411, 12));
  EXPECT_TRUE(TakeCommands().empty());  // -1: no commands
  // The manager holds unowned pointers to these stack sliders, so they are removed before they go
  // out of scope.
  gui.RemoveAll();
}

TEST_F(GuiControls, ImageButtonFrameTable) {
  // Frames 1 to 4, each 10 by 8.
  CZekImageSet* set = MakeSet("GAME_BTN", {1, 2, 3, 4}, 10, 8);
  ASSERT_NE(set, nullptr);
  CZekGuiImageButton button;
  // An unknown set name fails the init.
  EXPECT_FALSE(button.InitByName(1, 50, 60, 7, &scene, "NOSUCH", 0, 0));
  ASSERT_TRUE(button.InitByName(1, 50, 60, 7, &scene, "GAME_BTN", 0, 0));
  // Centred on (50, 60), so left 45 = 50 - 10/2, right 54 = 45 + 10 - 1, top 56 = 60 - 8/2 and
  // bottom 63 = 56 + 8 - 1.
  EXPECT_EQ(button.m_rect.left, 45);
  EXPECT_EQ(button.m_rect.top, 56);
  EXPECT_EQ(button.m_rect.right, 54);
  EXPECT_EQ(button.m_rect.bottom, 63);
  struct Case {
    bool pressed;
    bool hovered;
    bool flashing;
    bool highlight;
    bool disabled;
    int frame;
  } cases[] = {
      {false, false, false, false, false, 1}, {true, false, false, false, false, 2},
      {false, true, false, false, false, 4},  {false, false, true, true, false, 4},
      {false, false, true, false, false, 1},  {true, true, true, true, false, 2},
      {true, true, false, false, true, 3},    {false, false, true, true, true, 3},
  };
  // Per the table: frame 1 is idle, 2 pressed, 3 disabled and 4 hovered or highlighted while
  // flashing. Disabled wins over everything, and pressed wins over hover and flash.
  for (const Case& c : cases) {
    button.m_pressed = c.pressed ? 1 : 0;
    // The flags and flash are rebuilt for each row because a pressed draw clears the flash and
    // highlight, and that would leak into the next row.
    button.m_flags = (c.hovered ? DWORD{kGuiHovered} : 0) | (c.highlight ? DWORD{kGuiHighlight} : 0) |
                     (c.disabled ? DWORD{kGuiDisabled} : 0);
    // Any nonzero remainder counts as flashing.
    button.m_flashRemaining = c.flashing ? 1000 : 0;
    const int before = stamps.Count();
    ASSERT_TRUE(button.Draw());
    // Each Draw stamps exactly one image.
    ASSERT_EQ(stamps.Count(), before + 1);
    const CZekImageSprite* stamp = stamps.Get(stamps.Count() - 1);
    EXPECT_EQ(stamp->m_pFrameImage, set->GetFrame(c.frame)) << c.pressed << c.hovered << c.highlight << c.disabled;
    EXPECT_EQ(stamp->m_x, button.m_centreX);
    if (c.pressed && !c.disabled) {
      EXPECT_EQ(button.m_flashRemaining, 0u);  // a press ends the flash
      EXPECT_FALSE(button.m_flags & kGuiHighlight);
    }
  }
  // The image toggle shows frame 2 while checked.
  CZekGuiImageToggleButton toggle;
  // Built straight from the set, centred like the image button.
  ASSERT_TRUE(toggle.InitCentered(2, 50, 60, 8, 9, &scene, set, 0, 0));
  // Checked shows frame 2 even while hovered. Unchecked and hovered falls back to frame 4.
  ASSERT_TRUE(toggle.SetChecked(1));
  toggle.m_flags |= kGuiHovered;
  ASSERT_TRUE(toggle.Draw());
  EXPECT_EQ(stamps.Get(stamps.Count() - 1)->m_pFrameImage, set->GetFrame(2));
  ASSERT_TRUE(toggle.SetChecked(0));
  ASSERT_TRUE(toggle.Draw());
  EXPECT_EQ(stamps.Get(stamps.Count() - 1)->m_pFrameImage, set->GetFrame(4));
}

TEST_F(GuiControls, LerpTruncatesTowardTheStart) {
  struct Case {
    uint32_t t0, t1;
    int a, b;
    uint32_t t;
    int value;
  } cases[] = {{100, 750, 255, 0, 100, 255}, {100, 750, 255, 0, 425, 128}, {100, 750, 0, 255, 425, 127},
               {100, 750, 0, 255, 99, 0},    {100, 750, 0, 255, 750, 255}, {100, 750, 255, 0, 749, 1},
               {0xFFFFFF00u, 0xFFFFFFF0u, 10, 20, 0xFFFFFF78u, 15}, {0xFFFFFF00u, 0x100u, 0, 512, 0x10u, 272}};
  // The value goes from a at t0 to b at t1. Halfway between 255 and 0 is 127.5, which truncates
  // toward a: 128 going down, 127 going up. Times before t0 give a. The last two rows span the
  // 32-bit wrap: t 0x10 is 0x110 = 272 ticks past 0xFFFFFF00, out of 512, giving 272.
  for (const Case& c : cases) EXPECT_EQ(ZekGuiLerp(c.t0, c.t1, c.a, c.b, c.t), c.value) << c.t;
}

TEST_F(GuiControls, SpriteButtonFadesInFrom255To0Over650Ms) {
  CZekImageSet* set = MakeSet("DLG_OK", {1, 2, 3, 4});
  auto* button = new CZekGuiSpriteButton;
  // With kGuiFadeIn the sprite starts hidden, on frame 1.
  ASSERT_TRUE(button->InitCentered(77, 300, 200, 10, 42032, &scene, set, kGuiFadeIn));
  // Init registers the button logic with the scene's logics.
  ASSERT_NE(logics.FindLogic("ZekGuiSpriteButtonLogic"), nullptr);
  ASSERT_TRUE(gui.AddControl(button, true));
  CZekSprite* sprite = button->FindSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->m_pLogic->Owner, button);
  EXPECT_TRUE(sprite->m_drawFlags & kDrawHidden);
  EXPECT_EQ(sprite->m_frameIndex, 1);
  UpdateAfter(16);  // the fade starts now
  // The first update takes the fade flag and starts the clock.
  EXPECT_FALSE(button->m_flags & kGuiFadeIn);
  struct Step {
    DWORD after;
    int alpha;
    bool fading;
  } steps[] = {{0, -1, false}, {325, 128, true}, {300, 10, true}, {25, -1, false}};
  // Times add up from the fade start. At 325 ms, 255 is halfway to 0, giving 128. At 625 ms, 255 -
  // 255*625/650 truncates toward 255, giving 10. At 650 ms the fade is over and both flags are
  // clear.
  for (const Step& s : steps) {
    if (s.after == 0) continue;
    UpdateAfter(s.after);
    if (s.fading) {
      EXPECT_EQ(sprite->m_alpha, s.alpha) << s.after;
      EXPECT_TRUE(sprite->m_drawFlags & kDrawAlpha);
      EXPECT_FALSE(sprite->m_drawFlags & kDrawHidden);
    } else {
      EXPECT_FALSE(sprite->m_drawFlags & (kDrawAlpha | kDrawHidden));
    }
  }
  // Following the button's centre.
  button->MoveCentre(310, 210, true);
  UpdateAfter(16);
  EXPECT_EQ(sprite->m_x, 310);
  EXPECT_EQ(sprite->m_y, 210);
  // Its frame follows the button's state.
  button->SetPressed(true);
  gui.Draw(false);
  EXPECT_EQ(sprite->m_frameIndex, 2);
}

TEST_F(GuiControls, SpriteButtonFadesOutAndIsRemovedAfterTheNextUpdate) {
  CZekImageSet* set = MakeSet("DLG_OK", {1, 2, 3, 4});
  auto* button = new CZekGuiSpriteButton;
  ASSERT_TRUE(button->InitCentered(77, 300, 200, 10, 42032, &scene, set, 0));
  ASSERT_TRUE(gui.AddControl(button, true));
  // The serial is kept to look the sprite up again after updates.
  const uint32_t serial = button->FindSprite()->m_serial;
  UpdateAfter(16);
  button->m_flags |= kGuiFadeOutRemove;
  UpdateAfter(16);  // request seen: out from 250 to 900 ms from here
  CZekSprite* sprite = list.FindSpriteBySerial(serial);
  ASSERT_NE(sprite, nullptr);
  EXPECT_FALSE(sprite->m_drawFlags & kDrawAlpha);
  struct Step {
    DWORD after;
    int alpha;
  } steps[] = {{50, -1}, {150, -1}, {50, 0}, {325, 127}, {300, 245}};
  // Times add up from 16 ms after the request: waiting at 50 and 200 ms, alpha 0 at 250 ms. At 575
  // ms, 255*325/650 truncates to 127. At 875 ms, 255*625/650 gives 245.
  for (const Step& s : steps) {
    UpdateAfter(s.after);
    if (s.alpha < 0) {
      EXPECT_FALSE(sprite->m_drawFlags & kDrawAlpha) << s.after;  // still waiting
    } else {
      EXPECT_EQ(sprite->m_alpha, s.alpha) << s.after;
      EXPECT_TRUE(sprite->m_drawFlags & kDrawAlpha);
    }
  }
  EXPECT_EQ(gui.GetCount(), 1);
  UpdateAfter(25);  // 900 ms: hidden, the button asks to go
  EXPECT_TRUE(sprite->m_drawFlags & kDrawHidden);
  EXPECT_TRUE(button->m_flags & kGuiRemoveAtUpdate);
  // The manager's update sees kGuiRemoveAtUpdate and removes the owned button.
  EXPECT_EQ(gui.Update(), 1);
  EXPECT_EQ(gui.GetCount(), 0);  // deleted: its sprite goes with the next list update
  UpdateAfter(16);
  EXPECT_EQ(list.FindSpriteBySerial(serial), nullptr);
}

TEST_F(GuiControls, DeletingASpriteButtonRemovesItsSprite) {
  CZekImageSet* set = MakeSet("DLG_OK", {1, 2});
  // Another sprite with the same kind id must not be touched.
  logics.AddLogic(&Idle, "Idle", 0);
  CZekSprite* other = list.CreateSprite(77, 0, 0, 0, "Idle", 0);
  ASSERT_NE(other, nullptr);
  auto* button = new CZekGuiSpriteButton;
  ASSERT_TRUE(button->InitWithLogic(77, 300, 200, 10, 1, &scene, "DLG_OK", "Idle", 0));
  CZekSprite* sprite = button->FindSprite();
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite, other);
  const uint32_t serial = sprite->m_serial;
  // Deleting the button marks only its own sprite for removal and clears the logic's Owner.
  delete button;
  EXPECT_TRUE(sprite->m_flags & kSpriteRemove);
  EXPECT_EQ(sprite->m_pLogic->Owner, nullptr);
  EXPECT_FALSE(other->m_flags & kSpriteRemove);
  UpdateAfter(16);
  EXPECT_EQ(list.FindSpriteBySerial(serial), nullptr);
  EXPECT_EQ(list.FindSpriteById(77), other);
  // A set without frames, or a logic the scene lacks, fails the init.
  CZekGuiSpriteButton failed;
  // The scene has no logic of that name.
  EXPECT_FALSE(failed.InitWithLogic(1, 0, 0, 0, 1, &scene, "DLG_OK", "NoSuchLogic", 0));
  EXPECT_FALSE(failed.InitByName(1, 0, 0, 0, 1, &scene, "NOSUCH", 0));
  (void)set;
}

TEST_F(GuiControls, SpriteSliderKeepsAThumbSprite) {
  // Frames 1 and 2, each 12 by 6.
  CZekImageSet* set = MakeSet("OPT_SLIDER", {1, 2}, 12, 6);
  logics.AddLogic(&Idle, "DoNothing", 0);
  CZekGuiSpriteSlider slider;
  ASSERT_TRUE(slider.InitCentered(9, 1, 2, 3, &scene, set, 100, 50, 299, 50, 0, 100, 50, 200, 50, false, nullptr,
                                  0, 0));
  // The rectangle spans the track plus half the thumb: 100 - 6 = 94, 299 + 6 = 305, 50 - 3 = 47
  // and 50 + 3 = 53.
  EXPECT_EQ(slider.m_rect.left, 94);
  EXPECT_EQ(slider.m_rect.top, 47);
  EXPECT_EQ(slider.m_rect.right, 305);
  EXPECT_EQ(slider.m_rect.bottom, 53);
  EXPECT_EQ(slider.m_thumbWidth, 12);
  // Draw places the thumb sprite, whose serial the slider keeps.
  ASSERT_TRUE(slider.Draw());
  CZekSprite* thumb = list.FindSpriteBySerial(slider.m_thumbSpriteSerial);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->m_x, 199);
  EXPECT_EQ(thumb->m_frameIndex, 1);
  slider.SetValue(0);
  ASSERT_TRUE(slider.Draw());
  EXPECT_EQ(thumb->m_x, 100);
  // The second Draw moves the same sprite rather than creating another.
  EXPECT_EQ(list.CountListed(), 1);
  // Term marks the thumb sprite for removal.
  slider.Term();
  EXPECT_TRUE(thumb->m_flags & kSpriteRemove);
  // Drawn with images: the track (frame 2) then the thumb (frame 1).
  ASSERT_TRUE(slider.InitCentered(9, 1, 2, 3, &scene, set, 100, 50, 299, 50, 0, 100, 50, 200, 50, true, nullptr, 0,
                                  0));
  const int before = stamps.Count();
  ASSERT_TRUE(slider.Draw());
  // With the flag before the nullptr set true, each Draw stamps the track and then the thumb
  // instead of keeping a sprite.
  ASSERT_EQ(stamps.Count(), before + 2);
  EXPECT_EQ(stamps.Get(before)->m_pFrameImage, set->GetFrame(2));
  EXPECT_EQ(stamps.Get(before + 1)->m_pFrameImage, set->GetFrame(1));
  EXPECT_EQ(stamps.Get(before + 1)->m_x, 199);
}

}  // namespace
