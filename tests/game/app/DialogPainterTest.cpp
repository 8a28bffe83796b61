// The dialog painter draws the runner's view with the built-in font: texts without their "&" marks,
// tick marks and radio dots only when set, the edit's caret only while focused, and it registers itself
// with the runner for as long as it is installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/DialogPainter.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Time.h"

namespace {

constexpr int kW = 120;
constexpr int kH = 40;

PlatformDialogControlView Control(int kind, const char* text, RECT rect, bool checked = false, bool focused = false) {
  PlatformDialogControlView v{};
  v.kind = kind;
  v.id = 5;
  v.rect = rect;
  v.text = text;
  v.checked = checked;
  v.focused = focused;
  v.limit = 20;
  return v;
}

// Pixels darker than mid-grey inside the rectangle.
int DarkPixels(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((pixels[static_cast<size_t>(y) * kW + x] & 0xFF) < 0x80) ++n;
  return n;
}

std::vector<uint32_t> Draw(CDialogPainter* painter, const PlatformDialogControlView& v) {
  std::vector<uint32_t> pixels(kW * kH, 0xDEADBEEF);
  PlatformDialogView view{"T", "Caption", kW, kH, &v, 1};
  painter->Draw(view, pixels.data(), kW);
  return pixels;
}

TEST(DialogPainter, StripsMnemonicMarks) {
  const struct {
    const char* text;
    const char* shown;
  } kCases[] = {{"&Play Game", "Play Game"}, {"Fish && Chips", "Fish & Chips"}, {"trailing &", "trailing "},
                {"&&&x", "&x"},             {"", ""}};
  char out[32];
  for (const auto& c : kCases) {
    CDialogPainter::StripMnemonics(c.text, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.text;
  }
  CDialogPainter::StripMnemonics("abcdef", out, 4);
  EXPECT_STREQ(out, "abc");
  CDialogPainter::StripMnemonics(nullptr, out, sizeof out);
  EXPECT_STREQ(out, "");
}

TEST(DialogPainter, DrawsTextsWithTheBuiltInFontAndLeavesFreeTypeAsFound) {
  ASSERT_FALSE(IsFreeTypeInitialised());
  {
    CDialogPainter painter;
    ASSERT_TRUE(painter.Install());
    std::vector<uint32_t> label = Draw(&painter, Control(kDialogLabel, "Level Number:", RECT{0, 0, kW, kH}));
    std::vector<uint32_t> empty = Draw(&painter, Control(kDialogLabel, "", RECT{0, 0, kW, kH}));
    EXPECT_GT(DarkPixels(label, 0, 0, kW, kH), 60);
    EXPECT_EQ(DarkPixels(empty, 0, 0, kW, kH), 0);
    EXPECT_EQ(empty[0], 0xF0F0F0u);  // every pixel written: the face colour
  }
  EXPECT_FALSE(IsFreeTypeInitialised());
  // Started by the game before: it stays started.
  ASSERT_TRUE(InitFreeType());
  {
    CDialogPainter painter;
    EXPECT_TRUE(painter.Install());
  }
  EXPECT_TRUE(IsFreeTypeInitialised());
  DoneFreeType();
}

TEST(DialogPainter, TickAndDotShowOnlyWhenSet) {
  CDialogPainter painter;
  painter.Install();
  for (int kind : {kDialogCheck, kDialogRadio}) {
    // The box or circle is 13 pixels at the left, centred vertically: look at its middle only.
    auto on = Draw(&painter, Control(kind, "", RECT{0, 0, kW, kH}, true));
    auto off = Draw(&painter, Control(kind, "", RECT{0, 0, kW, kH}, false));
    EXPECT_GT(DarkPixels(on, 3, 17, 10, 24), 6) << kind;
    EXPECT_EQ(DarkPixels(off, 3, 17, 10, 24), 0) << kind;
  }
}

TEST(DialogPainter, EditShowsTheCaretOnlyWhileFocused) {
  PlatformSetFakeTickClock(true, 1000);
  CDialogPainter painter;
  painter.Install();
  RECT r{0, 0, kW, kH};
  auto focused = Draw(&painter, Control(kDialogEdit, "12", r, false, true));
  auto unfocused = Draw(&painter, Control(kDialogEdit, "12", r, false, false));
  // Half a period later the caret of the focused edit is hidden.
  PlatformAdvanceFakeTicks(260);
  auto hidden = Draw(&painter, Control(kDialogEdit, "12", r, false, true));
  PlatformSetFakeTickClock(false);
  // Inside the frame, whose colour shows the focus too.
  EXPECT_GT(DarkPixels(focused, 2, 2, kW - 2, kH - 2), DarkPixels(unfocused, 2, 2, kW - 2, kH - 2));
  EXPECT_EQ(DarkPixels(hidden, 2, 2, kW - 2, kH - 2), DarkPixels(unfocused, 2, 2, kW - 2, kH - 2));
}

TEST(DialogPainter, RegistersWithTheRunnerWhileInstalled) {
  const char kTemplate[] = "DIALOG 60 30 \"x\"\nlabel -1 0 0 60 30 \"Hello\"\n";
  PlatformAddResource("DIALOG", "PAINTERTEST", kTemplate, sizeof(kTemplate) - 1);
  auto run = [] {
    PlatformScriptDialogInput({});
    return DialogBoxParamA(nullptr, "PAINTERTEST", nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  };
  {
    CDialogPainter painter;
    painter.Install();
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(PlatformLastDialogRecord().lastFrame[0], 0xF0F0F0u);
  }
  EXPECT_EQ(run(), -1);
  EXPECT_NE(PlatformLastDialogRecord().lastFrame[0], 0xF0F0F0u);  // the runner's plain frames again
  PlatformStopScriptingDialogInput();
}

}  // namespace
