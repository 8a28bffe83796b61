// The display manager, its surfaces, the error reporter and palettes on a windowless device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Window.h"

namespace {

// This is a separate g_trace in this file's own anonymous namespace, so it does not clash with the
// other test file.
std::string g_trace;
void CaptureTrace(const char* text, void*) { g_trace += text; }

// Every test gets a fresh manager. TearDown undoes every global the tests touch: the output hook,
// the seams, the static restore handler, the switches and the scripted boxes.
struct Windowless : ::testing::Test {
  DDrawMgr mgr;
  void SetUp() override {
    PlatformDDrawResetTestSeams();
    g_trace.clear();
    PlatformSetDebugOutputHook(&CaptureTrace, nullptr);
  }
  void TearDown() override {
    // Term runs even in tests that never call Start, so terminating a manager that was never
    // initialised must be harmless.
    mgr.Term(true);
    PlatformSetDebugOutputHook(nullptr, nullptr);
    PlatformDDrawResetTestSeams();
    DDrawMgr::SetRestoreHandler(nullptr);
    g_ddErrorTrace = g_ddErrorMessageBox = g_ddErrorBeep = g_ddErrorHook = g_ddErrorVerbose = 0;
    PlatformStopScriptingMessageBoxes();
  }
  // Width 0 sets no display mode and takes the desktop depth. ReadPixelFormat then fills
  // g_colourFormat, which PackColour and the conversion tests rely on.
  void Start(bool shadows = false) {
    mgr.SetShadowOption(shadows);
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr.ReadPixelFormat());
  }
};

// Only GetRowBytes bytes are copied from each row, skipping the pitch padding, so the expected
// bytes do not depend on the pitch the device chose.
std::vector<uint8_t> Bytes(CDirSurf* s) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  std::vector<uint8_t> out;
  for (int y = 0; y < s->GetHeight(); ++y)
    out.insert(out.end(), p + y * s->GetDesc().lPitch, p + y * s->GetDesc().lPitch + s->GetRowBytes());
  s->Unlock();
  return out;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// The window class is registered only once per process, because of the static flag. Each call then
// makes a new 64x48 popup window.
HWND MakeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DDrawMgrTestWindow";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "DDrawMgrTestWindow", "t", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Each row fails the first call of one step of a full-screen Init and expects that step's code
// from GetErrorCode.
TEST_F(Windowless, InitLeavesTheFirstFailureCode) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  const struct {
    PlatformDDrawFailure call;
    int code;
  } rows[] = {{PlatformDDrawFailure::Create, 1001},
              {PlatformDDrawFailure::QueryDirectDraw2, 1007},
              {PlatformDDrawFailure::SetCooperativeLevel, 1002},
              {PlatformDDrawFailure::SetDisplayMode, 1004},
              {PlatformDDrawFailure::GetDisplayMode, 1005}};
  for (const auto& row : rows) {
    DDrawMgr m;
    PlatformDDrawFailNthCall(row.call, 1);
    EXPECT_FALSE(m.Init(window, nullptr, 64, 48, 32, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    EXPECT_EQ(m.GetErrorCode(), row.code);
    // A later failure keeps the first code.
    PlatformDDrawFailNthCall(PlatformDDrawFailure::SetDisplayMode, 1);
    m.SetDisplayMode(64, 48, 32, 0, 0);
    EXPECT_EQ(m.GetErrorCode(), row.code);
    m.Term(true);
    // The seams are reset so that failures left over from this row cannot affect the next row.
    PlatformDDrawResetTestSeams();
  }
  DDrawMgr full;
  ASSERT_TRUE(full.Init(window, DDCREATE_EMULATIONONLY, 64, 48, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  EXPECT_EQ(full.GetDepth(), 16);
  EXPECT_FALSE(full.IsWindowed());
  // A chain of 2 gives a front surface and one back buffer, which is then fetched through
  // DDSCAPS_BACKBUFFER.
  CDirSurf* front = full.CreatePrimaryChain(2);
  ASSERT_NE(front, nullptr);
  CDirSurf* back = full.GetAttachedSurface(front, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 64);
  EXPECT_EQ(back->Fill(0x1234), DD_OK);
  EXPECT_EQ(front->Flip(nullptr), DD_OK);
  // The device now answers that the flip is still drawing, and WaitFlipDone has to return anyway.
  PlatformDDrawSetFlipStillDrawing(3);
  front->WaitFlipDone();
  full.Term(true);
  DestroyWindow(window);
}

// With width 0 no mode is set, so the manager runs windowed at the 16-bit desktop depth and
// becomes the current manager.
TEST_F(Windowless, WidthZeroSetsNoModeAndTakesTheDesktopDepth) {
  PlatformDDrawSetDesktopDepth(16);
  Start();
  EXPECT_EQ(mgr.GetDepth(), 16);
  EXPECT_TRUE(mgr.IsWindowed());
  EXPECT_EQ(DDrawMgr::GetCurrent(), &mgr);
  // 565: red 11/3, green 5/2, blue 0/3.
  EXPECT_EQ(g_colourFormat.redShift, 11);
  EXPECT_EQ(g_colourFormat.redLoss, 3);
  EXPECT_EQ(g_colourFormat.greenShift, 5);
  EXPECT_EQ(g_colourFormat.greenLoss, 2);
  EXPECT_EQ(g_colourFormat.blueShift, 0);
  EXPECT_EQ(g_colourFormat.blueLoss, 3);
}

// Shift is the position of the mask's lowest set bit, and loss is 8 minus the mask's width. For
// example, 0xF800 has bits 11 to 15, giving shift 11 and loss 3. An empty mask gives shift -1 and
// loss 8, and the 12-bit mask 0xFFF000 gives loss -4.
TEST(ColourFormat, ShiftAndLossPerMaskWithoutNegativeShifts) {
  struct Row {
    DWORD mask;
    int shift, loss;
  } rows[] = {{0xF800, 11, 3}, {0x07E0, 5, 2}, {0x001F, 0, 3}, {0x7C00, 10, 3}, {0x03E0, 5, 3},
              {0xFF0000, 16, 0}, {0, -1, 8}, {0xFFF000, 12, -4}};
  for (const Row& r : rows) {
    int shift = 0, loss = 0;
    ChannelShiftAndLoss(r.mask, &shift, &loss);
    EXPECT_EQ(shift, r.shift) << std::hex << r.mask;
    EXPECT_EQ(loss, r.loss) << std::hex << r.mask;
  }
  SetColourFormatFromMasks(0, 0, 0);  // 8-bit: nothing packs
  EXPECT_EQ(PackColour(255, 255, 255), 0u);
  // A negative loss shifts left. Red 0xFF becomes 0xFF0 at shift 12, which is 0xFF0000. Green has
  // an empty mask and adds nothing, and blue 0x12 lands unchanged.
  SetColourFormatFromMasks(0xFFF000, 0, 0xFF);  // a 12-bit channel widens
  EXPECT_EQ(PackColour(0xFF, 0, 0x12), 0xFF0000u | 0x12u);
  // With 8-bit channels at shifts 16, 8 and 0, the values 1, 2, 3 pack to 0x010203.
  SetColourFormatFromMasks(0xFF0000, 0xFF00, 0xFF);
  EXPECT_EQ(PackColour(1, 2, 3), 0x010203u);
}

int g_handlerCalls = 0;
int CountingHandler() { return ++g_handlerCalls; }

TEST_F(Windowless, RestoreHandlerTraceAndPendingRestore) {
  Start();
  // With no handler set, the call returns 0 and leaves exactly one warning line in the trace.
  EXPECT_EQ(DDrawMgr::CallRestoreHandler(), 0);
  EXPECT_EQ(g_trace, "WARNING - Surface(s) lost but no restore handler is available\n");
  g_handlerCalls = 0;
  DDrawMgr::SetRestoreHandler(&CountingHandler);
  CDirSurf* s = mgr.CreateSurface(4, 4, 0, 0, -1);
  ASSERT_NE(s, nullptr);
  // The surface has no restore function, so a lost surface makes Lock return null and Fill return
  // DDERR_SURFACELOST. The handler is not run; only a restore is marked as pending.
  PlatformDDrawMarkLost(s->GetSurface());
  // No restore function: the call is dropped and a restore is left for the frame.
  EXPECT_EQ(s->Lock(nullptr), nullptr);
  EXPECT_EQ(s->Fill(0), DDERR_SURFACELOST);
  EXPECT_EQ(g_handlerCalls, 0);
  EXPECT_TRUE(DDrawMgr::IsRestorePending());
  // The pending restore runs the handler once and clears the mark, so a second call finds nothing
  // to run and returns 0.
  EXPECT_EQ(DDrawMgr::RunPendingRestore(), 1);
  EXPECT_EQ(DDrawMgr::RunPendingRestore(), 0);
  EXPECT_EQ(g_handlerCalls, 1);
}

struct RestoreProbe {
  int calls = 0;
};
// Counts its calls through the user pointer and reports success only when RestoreSurface gives
// DD_OK.
bool RestoreBySurface(CDirSurf* s, void* user) {
  ++static_cast<RestoreProbe*>(user)->calls;
  return s->RestoreSurface() == DD_OK;
}

// A Lock that finds the surface lost calls the restore function once, then locks the same
// rectangle again.
TEST_F(Windowless, LostDuringLockWithRectangleLocksTheSameRectangleAgain) {
  Start();
  CDirSurf* s = mgr.CreateSurface(8, 8, 32, 0, -1);
  ASSERT_NE(s, nullptr);
  RestoreProbe probe;
  s->SetRestoreFunction(&RestoreBySurface, &probe);
  auto* whole = static_cast<uint8_t*>(s->Lock(nullptr));
  s->Unlock();
  PlatformDDrawMarkLost(s->GetSurface());
  RECT r{2, 3, 5, 6};
  auto* p = static_cast<uint8_t*>(s->Lock(&r));
  EXPECT_EQ(probe.calls, 1);
  // The expected pointer is the whole-surface pointer plus 3 rows of pitch plus 2 pixels of 4
  // bytes, which is the rectangle's top-left corner in the same memory as before.
  EXPECT_EQ(p, whole + 3 * s->GetDesc().lPitch + 2 * 4);
  s->Unlock();
}

// With the shadow option on, only the video-memory surface gets a shadow.
TEST_F(Windowless, ShadowsOnlyForVideoMemoryWithTheOptionAndTheSourceRule) {
  Start(true);
  CDirSurf* video = mgr.CreateSurface(2, 1, 32, 0, -1);
  CDirSurf* system = mgr.CreateSysMemSurface(2, 1, 32, 0, -1);
  CDirSurf* target = mgr.CreateSysMemSurface(2, 1, 32, 0, -1);
  ASSERT_TRUE(video && system && target);
  EXPECT_TRUE(video->HasShadow());
  EXPECT_FALSE(system->HasShadow());
  // Make the surface and its shadow differ: system-memory targets read the shadow.
  video->Fill(0x111111);
  // The first fill reaches the surface and its shadow. While the shadow is suspended, 0x222222
  // reaches only the surface.
  video->SuspendShadow(true);
  video->Fill(0x222222);
  video->SuspendShadow(false);
  // A system-memory target is copied from the shadow (0x11), while a video-memory target is copied
  // from the surface itself (0x22).
  ASSERT_EQ(target->BltFrom(video), DD_OK);
  EXPECT_EQ(Bytes(target)[0], 0x11);
  CDirSurf* videoTarget = mgr.CreateSurface(2, 1, 32, 0, -1);
  ASSERT_EQ(videoTarget->BltFrom(video), DD_OK);
  EXPECT_EQ(Bytes(videoTarget)[0], 0x22);
  // BltFastToShadow writes the target's shadow from the source's shadow, so the shadow reads 0x11
  // even though the target surface holds 0x22.
  ASSERT_EQ(videoTarget->BltFastToShadow(0, 0, video, nullptr, DDBLTFAST_WAIT), DD_OK);
  auto* sh = static_cast<uint8_t*>(videoTarget->LockShadow(nullptr));
  EXPECT_EQ(sh[0], 0x11);
  videoTarget->UnlockShadow();
}

TEST_F(Windowless, ImportRowsInBothOrdersWithAStride) {
  Start();
  CDirSurf* s = mgr.CreateSurface(2, 3, 8, 0, -1);
  ASSERT_NE(s, nullptr);
  const uint8_t rows[] = {1, 2, 9, 3, 4, 9, 5, 6, 9};
  // A stride of 3 makes each source row skip its third byte, the padding value 9. Order 1 imports
  // rows top-down, and order 2 imports them bottom-up.
  s->SetImportStride(3);
  ASSERT_TRUE(s->ImportRows(rows, 1));
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(s->ImportRows(rows, 2));
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
}

// Palette entry 7 is pure red and entry 9 is pure green. 24-bit data is blue, green, red, so
// {0,0,255} is red and matches index 7. The 565 bytes E0 07 are 0x07E0, full green, which matches
// index 9.
TEST_F(Windowless, ConvertRowsOnePixelPerPairAndRefusals) {
  PlatformDDrawSetDesktopDepth(16);
  Start();
  uint8_t palette[768] = {};
  palette[3 * 7] = 255;      // entry 7: red
  palette[3 * 9 + 1] = 255;  // entry 9: green
  const uint8_t index7 = 7;
  const uint8_t bgrRed[3] = {0, 0, 255};
  // Red packs into 565 as 0xF800, stored low byte first as 00 F8. Green's six bits 0x3F widen to
  // 24 bits as 0x3F << 2 = 252, with no bits repeated below. A 32-bit target gets a zero fourth
  // byte.
  const uint8_t p565Green[2] = {0xE0, 0x07};
  struct Row {
    int target, source;
    const void* data;
    std::vector<uint8_t> expected;
  } rows[] = {
      {8, 24, bgrRed, {7}},
      {8, 16, p565Green, {9}},
      {16, 8, &index7, {0x00, 0xF8}},
      {16, 24, bgrRed, {0x00, 0xF8}},
      {24, 8, &index7, {0, 0, 255}},
      {24, 16, p565Green, {0, 252, 0}},
      {32, 8, &index7, {0, 0, 255, 0}},
      {32, 24, bgrRed, {0, 0, 255, 0}},
  };
  for (const Row& r : rows) {
    CDirSurf* s = mgr.CreateSurface(1, 1, r.target, 0, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->ConvertRows(r.data, r.source, palette, 1)) << r.target << "<-" << r.source;
    EXPECT_EQ(Bytes(s), r.expected) << r.target << "<-" << r.source;
  }
  CDirSurf* s32 = mgr.CreateSurface(1, 1, 32, 0, -1);
  const uint8_t four[4] = {};
  // 32 from 16 is not among the supported pairs, and neither is 8 from 32. 8 from 24 is refused
  // because there is no palette to match against.
  EXPECT_FALSE(s32->ConvertRows(four, 16, palette, 1));
  CDirSurf* s8 = mgr.CreateSurface(1, 1, 8, 0, -1);
  EXPECT_FALSE(s8->ConvertRows(four, 32, palette, 1));
  EXPECT_FALSE(s8->ConvertRows(bgrRed, 24, nullptr, 1));
}

// Whole pictures onto a 16-bit display, each pixel as the display packs its colour, rows in either order,
// with a stride, from 24-bit rows and through a palette.
TEST_F(Windowless, ConvertRowsPacksEveryPixelOfAPictureOntoA16BitDisplay) {
  PlatformDDrawSetDesktopDepth(16);
  Start();
  // The stride is 5 * 3 + 2 = 17 bytes, leaving two padding bytes after each 24-bit row.
  constexpr int kWidth = 5, kHeight = 3, kStride = kWidth * 3 + 2;
  std::vector<uint8_t> bgr(kStride * kHeight);
  std::vector<uint8_t> indices(kWidth * kHeight);
  uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 37 + 11);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) bgr[y * kStride + x * 3 + c] = static_cast<uint8_t>(y * 71 + x * 53 + c * 97 + 5);
      indices[y * kWidth + x] = static_cast<uint8_t>(y * 90 + x * 31);
    }
  for (int order : {1, 2}) {
    CDirSurf* fromBgr = mgr.CreateSurface(kWidth, kHeight, 16, 0, -1);
    CDirSurf* fromIndex = mgr.CreateSurface(kWidth, kHeight, 16, 0, -1);
    ASSERT_NE(fromBgr, nullptr);
    ASSERT_NE(fromIndex, nullptr);
    fromBgr->SetImportStride(kStride);
    ASSERT_TRUE(fromBgr->ConvertRows(bgr.data(), 24, nullptr, order));
    ASSERT_TRUE(fromIndex->ConvertRows(indices.data(), 8, palette, order));
    std::vector<uint8_t> expectBgr, expectIndex;
    for (int row = 0; row < kHeight; ++row) {
      // For order 2 the first surface row comes from the last source row.
      const int y = order == 2 ? kHeight - 1 - row : row;
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = &bgr[y * kStride + x * 3];
        const DWORD a = PackColour(p[2], p[1], p[0]);
        const uint8_t* q = &palette[indices[y * kWidth + x] * 3];
        const DWORD b = PackColour(q[0], q[1], q[2]);
        // 16-bit pixels are stored low byte first.
        expectBgr.insert(expectBgr.end(), {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)});
        expectIndex.insert(expectIndex.end(), {static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8)});
      }
    }
    EXPECT_EQ(Bytes(fromBgr), expectBgr) << order;
    EXPECT_EQ(Bytes(fromIndex), expectIndex) << order;
  }
}

// Each depth pair converts in a loop of its own; every pair must give, for random pixels at odd and even
// widths (a one-pixel row included), padded strides and both row orders, exactly what converting one
// pixel at a time gives: unpacked to red, green, blue, then packed for the target.
TEST_F(Windowless, ConvertRowsEveryPairMatchesPixelByPixelConversion) {
  PlatformDDrawSetDesktopDepth(16);
  Start();
  // The channel helper below shifts by the loss, which is only meaningful when the loss is not
  // negative.
  ASSERT_GE(g_colourFormat.redLoss, 0);
  // The fixed seed makes every run draw the same pixels, so a failure can be reproduced.
  std::mt19937 random(85);
  auto byte = [&random] { return static_cast<uint8_t>(random() & 0xFF); };
  uint8_t palette[768];
  for (uint8_t& v : palette) v = byte();
  // Takes 8 minus loss bits at the channel's shift and moves them to the top of a byte, with no
  // bits repeated below. For example, 565 green 0x3F becomes 252.
  auto channel = [](DWORD p, int shift, int loss) { return static_cast<int>(((p >> shift) & (0xFFu >> loss)) << loss); };
  auto unpack = [&](int depth, const uint8_t* in, int x, int rgb[3]) {
    if (depth == 8) {
      for (int c = 0; c < 3; ++c) rgb[c] = palette[in[x] * 3 + c];
    } else if (depth == 16) {
      const DWORD p = static_cast<DWORD>(in[x * 2] | (in[x * 2 + 1] << 8));
      rgb[0] = channel(p, g_colourFormat.redShift, g_colourFormat.redLoss);
      rgb[1] = channel(p, g_colourFormat.greenShift, g_colourFormat.greenLoss);
      rgb[2] = channel(p, g_colourFormat.blueShift, g_colourFormat.blueLoss);
    } else {
      // 24-bit pixels are stored blue, green, red, so c counts down from index 2.
      for (int c = 0; c < 3; ++c) rgb[c] = in[x * 3 + 2 - c];
    }
  };
  auto pack = [&](int depth, const int rgb[3], std::vector<uint8_t>* out) {
    if (depth == 8) {
      // An 8-bit target takes the nearest palette entry, which is the same search the conversion
      // is expected to use.
      out->push_back(static_cast<uint8_t>(NearestPaletteIndex(palette, rgb[0], rgb[1], rgb[2])));
    } else if (depth == 16) {
      const DWORD p = PackColour(rgb[0], rgb[1], rgb[2]);
      out->insert(out->end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8)});
    } else {
      out->insert(out->end(), {static_cast<uint8_t>(rgb[2]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[0])});
      if (depth == 32) out->push_back(0);
    }
  };
  const struct {
    int target, source;
  } pairs[] = {{8, 16}, {8, 24}, {16, 8}, {16, 24}, {24, 8}, {24, 16}, {32, 8}, {32, 24}};
  const struct {
    int width, height, pad;
  } sizes[] = {{1, 1, 0}, {1, 3, 1}, {2, 2, 0}, {4, 2, 0}, {7, 5, 3}, {8, 3, 0}, {33, 4, 2}};
  for (const auto& pair : pairs) {
    for (const auto& size : sizes) {
      // Each row holds width * depth / 8 bytes plus padding. For example, 33 pixels at 24 bits
      // with pad 2 gives 101 bytes.
      const int stride = size.width * pair.source / 8 + size.pad;
      std::vector<uint8_t> source(static_cast<size_t>(stride) * size.height);
      for (uint8_t& v : source) v = byte();
      for (int order : {1, 2}) {
        std::vector<uint8_t> expected;
        for (int row = 0; row < size.height; ++row) {
          const int y = order == 2 ? size.height - 1 - row : row;
          for (int x = 0; x < size.width; ++x) {
            int rgb[3];
            unpack(pair.source, &source[static_cast<size_t>(y) * stride], x, rgb);
            pack(pair.target, rgb, &expected);
          }
        }
        CDirSurf* s = mgr.CreateSurface(size.width, size.height, pair.target, 0, -1);
        ASSERT_NE(s, nullptr);
        s->SetImportStride(stride);
        ASSERT_TRUE(s->ConvertRows(source.data(), pair.source, palette, order));
        s->SetImportStride(0);
        EXPECT_EQ(Bytes(s), expected) << pair.target << "<-" << pair.source << " " << size.width << "x" << size.height
                                      << " order " << order;
      }
    }
  }
}

// A surface kept through changes of display mode carries every channel value: onto 16 bits (565 and 555)
// each channel keeps its high bits, and back onto 32 bits a narrow channel is widened with its high bits
// repeated below, so a full channel stays full.
TEST_F(Windowless, KeptSurfacesCarryEveryChannelValueThroughModeChanges) {
  // Repeats a narrow channel's high bits below it. A 5-bit 31 gives 248 | 7 = 255, and a 6-bit 63
  // gives 252 | 3 = 255, so a full channel stays full.
  auto widen = [](int v, int bits) { return bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4); };
  for (bool rgb555 : {false, true}) {
    PlatformDDrawSetRgb555(rgb555);
    PlatformDDrawSetDesktopDepth(32);
    Start();
    // Depth 0 takes the display depth, 32 here, which is why each pixel is written as 4 bytes.
    CDirSurf* s = mgr.CreateSurface(256, 1, 0, 0, -1);
    ASSERT_NE(s, nullptr);
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    for (int x = 0; x < 256; ++x) {
      // Every pixel gets a different red and green, and blue steps by 7, so every channel value
      // appears at some pixel.
      const uint32_t v = static_cast<uint32_t>((x * 7) & 0xFF) | static_cast<uint32_t>(255 - x) << 8 |
                         static_cast<uint32_t>(x) << 16;  // blue, green, red
      std::memcpy(p + x * 4, &v, 4);
    }
    s->Unlock();
    // The surfaces are kept across the Term. After the next Start, RemakeKeptSurfaces converts
    // them to the new display depth and returns the count remade, 1 here.
    mgr.TermKeepingSurfaces(true);
    PlatformDDrawSetDesktopDepth(16);
    Start();
    ASSERT_EQ(mgr.RemakeKeptSurfaces(), 1);
    ASSERT_EQ(s->GetBpp(), 16);
    const int greenBits = rgb555 ? 5 : 6;
    std::vector<uint8_t> expected;
    for (int x = 0; x < 256; ++x) {
      // Start has just set the 16-bit format, 565 or 555, so PackColour gives exactly the bytes
      // the conversion should produce.
      const DWORD packed = PackColour(x, 255 - x, (x * 7) & 0xFF);
      expected.insert(expected.end(), {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8)});
    }
    EXPECT_EQ(Bytes(s), expected) << "to 16 bits, 555 " << rgb555;
    mgr.TermKeepingSurfaces(true);
    PlatformDDrawSetDesktopDepth(32);
    Start();
    ASSERT_EQ(mgr.RemakeKeptSurfaces(), 1);
    ASSERT_EQ(s->GetBpp(), 32);
    expected.clear();
    for (int x = 0; x < 256; ++x) {
      // Going back to 32 bits, each channel's surviving high bits are widened. Green has 5 or 6
      // bits depending on the format.
      const int red = widen(x >> 3, 5), green = widen((255 - x) >> (8 - greenBits), greenBits),
                blue = widen(((x * 7) & 0xFF) >> 3, 5);
      expected.insert(expected.end(),
                      {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red), 0});
    }
    EXPECT_EQ(Bytes(s), expected) << "back to 32 bits, 555 " << rgb555;
    mgr.Term(true);
  }
}

// An exact match (10) is returned at once. Target 12 is 2 away from both 10 at index 5 and 14 at
// index 6, and the lower index wins. In a flat palette every entry ties, so the result is 0.
TEST(NearestPalette, ExactMatchStopsAndTiesGoToTheLowerIndex) {
  uint8_t palette[768] = {};
  for (int i = 0; i < 256; ++i) palette[i * 3] = static_cast<uint8_t>(i);
  EXPECT_EQ(NearestPaletteIndex(palette, 10, 0, 0), 10);
  uint8_t ties[768] = {};
  for (int i = 0; i < 768; ++i) ties[i] = 200;
  ties[5 * 3] = 10;
  ties[6 * 3] = 14;
  EXPECT_EQ(NearestPaletteIndex(ties, 12, 200, 200), 5);
  uint8_t flat[768];
  std::memset(flat, 50, sizeof(flat));
  EXPECT_EQ(NearestPaletteIndex(flat, 0, 0, 0), 0);
}

// Height 1 must stay the same, and at height 3 the middle row stays in place while the outer rows
// swap.
TEST_F(Windowless, FlipRowsAtHeightsOneTwoThree) {
  Start();
  for (int h : {1, 2, 3}) {
    CDirSurf* s = mgr.CreateSurface(1, h, 8, 0, -1);
    std::vector<uint8_t> rows(h);
    for (int i = 0; i < h; ++i) rows[i] = static_cast<uint8_t>(i + 1);
    ASSERT_TRUE(s->ImportRows(rows.data(), 1));
    s->FlipRows();
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>(rows.rbegin(), rows.rend())) << h;
  }
}

// Copying needs an alpha plane on both surfaces, equal rectangle sizes (2x2 against 3x2 fails),
// and rectangles inside the surface with no negative edge. A refused copy changes neither the
// pixels nor the alpha values.
TEST_F(Windowless, CopyWithAlphaRefusalsLeavePixelsAndWorkSurface) {
  Start();
  CDirSurf* a = mgr.CreateSurface(4, 4, 32, 0, -1);
  CDirSurf* b = mgr.CreateSurface(4, 4, 32, 0, -1);
  a->Fill(0x0A0A0A);
  b->Fill(0x0B0B0B);
  RECT small{0, 0, 2, 2}, other{0, 0, 3, 2}, outside{3, 3, 5, 5}, negative{-1, 0, 1, 2};
  EXPECT_FALSE(a->CopyWithAlpha(&small, b, &small));  // no alpha planes yet
  ASSERT_TRUE(a->CreateAlphaPlane(10));
  ASSERT_TRUE(b->CreateAlphaPlane(20));
  EXPECT_FALSE(a->CopyWithAlpha(&small, b, &other));
  EXPECT_FALSE(a->CopyWithAlpha(&outside, b, &small));
  EXPECT_FALSE(a->CopyWithAlpha(&negative, b, &small));
  EXPECT_EQ(Bytes(a)[0], 0x0A);
  EXPECT_EQ(a->GetAlphaPlane()[0], 10);
  // Only the 2x2 rectangle is copied, so alpha at x = 2 on the first row keeps a's value 10 while
  // x = 0 takes b's 20.
  EXPECT_TRUE(a->CopyWithAlpha(&small, b, &small));
  EXPECT_EQ(Bytes(a)[0], 0x0B);
  EXPECT_EQ(a->GetAlphaPlane()[0], 20);
  EXPECT_EQ(a->GetAlphaPlane()[2], 10);
  a->SetColorKey(5);
  // The work surface is in system memory, takes the colour key, and starts with alpha 255. A
  // second call reuses the same surface.
  ASSERT_TRUE(a->EnsureWorkSurface());
  CDirSurf* work = a->GetWorkSurface();
  ASSERT_NE(work, nullptr);
  EXPECT_TRUE(work->IsInSystemMemory());
  EXPECT_EQ(work->GetColorKey(), 5);
  EXPECT_EQ(work->GetAlphaPlane()[0], 255);
  ASSERT_TRUE(a->EnsureWorkSurface());
  EXPECT_EQ(a->GetWorkSurface(), work);
}

TEST_F(Windowless, LoadCodeThreeAndUnknownExtensionsFail) {
  Start();
  const uint8_t data[16] = {};
  // Loader code 3 is refused, and a file name with no extension fails.
  EXPECT_EQ(mgr.CreateImageFromMemory(data, 3, sizeof(data), 0, -1), nullptr);
  EXPECT_EQ(mgr.CreateImageFromFile("PICTURE", 0, -1), nullptr);
  // The extension is taken from the last path part only. "PIC.png" gives 6, while in "dir.x/NAME"
  // the dot belongs to the folder, so the result is 0.
  EXPECT_EQ(LoaderCodeForFileName("a\\b.c\\PIC.png"), 6);
  EXPECT_EQ(LoaderCodeForFileName("dir.x/NAME"), 0);
  CDirSurfImage image;
  EXPECT_FALSE(image.ReloadFromFile(&mgr, "NOEXTENSION", 0));
  // Failed loads leave no surface in the manager's list.
  EXPECT_TRUE(mgr.Surfaces().empty());
}

TEST_F(Windowless, TermDeletesEverySurfaceAndPalette) {
  Start();
  // Two surfaces and one palette are made; Term must then empty both lists, clear the current
  // manager and drop the display palette.
  mgr.CreateSurface(4, 4, 0, 0, -1);
  mgr.CreateSysMemSurface(4, 4, 0, 0, 3);
  uint8_t rgb[768] = {};
  ASSERT_NE(mgr.CreatePaletteFromRgb(rgb, DDPCAPS_8BIT), nullptr);
  EXPECT_EQ(mgr.Surfaces().size(), 2u);
  mgr.Term(true);
  EXPECT_TRUE(mgr.Surfaces().empty());
  EXPECT_TRUE(mgr.Palettes().empty());
  EXPECT_EQ(DDrawMgr::GetCurrent(), nullptr);
  EXPECT_EQ(mgr.GetDisplayPalette(), nullptr);
}

// Mended fault: deleting a surface freed whatever pointer it was given, so a holder releasing a surface
// the manager had already deleted with all the others (its device ended), or releasing one twice, freed
// it twice. Only a surface the manager still holds, made or kept through a change of mode, is freed; the
// drop count moves on with a deletion of all the surfaces (not with one of pages alone), and no two
// managers answer the same count.
TEST_F(Windowless, DeleteSurfaceFreesOnlySurfacesTheManagerStillHolds) {
  Start();
  // The drop count changes only when DeleteAllSurfaces actually removes surfaces.
  const uint32_t start = mgr.GetDropCount();
  CDirSurf* dropped = mgr.CreateSurface(4, 4, 0, 0, -1);
  ASSERT_NE(dropped, nullptr);
  mgr.DeleteAllSurfaces();
  EXPECT_NE(mgr.GetDropCount(), start);
  // After DeleteAllSurfaces, the old pointer is no longer held by the manager, so this call
  // neither frees it nor changes the count.
  mgr.DeleteSurface(dropped);  // a stale pointer: left alone
  const uint32_t afterDrop = mgr.GetDropCount();
  mgr.DeleteAllSurfaces();
  EXPECT_EQ(mgr.GetDropCount(), afterDrop) << "nothing was there to delete";

  CDirSurf* twice = mgr.CreateSurface(4, 4, 0, 0, -1);
  CDirSurf* other = mgr.CreateSurface(4, 4, 0, 0, -1);
  ASSERT_TRUE(twice && other);
  // The second delete finds nothing, so only the other surface stays listed.
  mgr.DeleteSurface(twice);
  mgr.DeleteSurface(twice);
  EXPECT_EQ(mgr.Surfaces(), std::vector<CDirSurf*>{other});

  CDirSurf* kept = mgr.CreateSurface(4, 4, 0, 0, -1);
  ASSERT_NE(kept, nullptr);
  // Keeping surfaces does not move the drop count. DeleteSurface also removes a kept surface, and
  // does so only once.
  mgr.TermKeepingSurfaces(true);
  EXPECT_EQ(mgr.GetDropCount(), afterDrop) << "kept surfaces are not dropped";
  EXPECT_EQ(mgr.KeptSurfaces().size(), 2u);
  mgr.DeleteSurface(kept);
  mgr.DeleteSurface(kept);
  EXPECT_EQ(mgr.KeptSurfaces(), std::vector<CDirSurf*>{other});

  DDrawMgr another;
  // Two managers never share a drop count, and a manager ignores surfaces it does not hold.
  EXPECT_NE(another.GetDropCount(), mgr.GetDropCount());
  another.DeleteSurface(other);  // not its own
  EXPECT_EQ(mgr.KeptSurfaces(), std::vector<CDirSurf*>{other});
}

TEST_F(Windowless, BadSizesFailWithoutHugeAllocations) {
  Start();
  // A negative width fails, and so does a size whose byte count cannot be allocated. Depth 12 is
  // not a supported depth.
  EXPECT_EQ(mgr.CreateSurface(-5, 4, 0, 0, -1), nullptr);
  EXPECT_EQ(mgr.CreateSurface(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, -1), nullptr);
  EXPECT_EQ(mgr.CreateSurface(4, 4, 12, 0, -1), nullptr);
  CDirSurf* s = mgr.CreateSurface(4, 4, 32, 0, -1);
  RECT bad{3, 3, 9, 9};
  // A rectangle reaching past the 4x4 surface gives DDERR_INVALIDRECT, a null rectangle gives
  // DDERR_INVALIDPARAMS, and BltFast to x = -1 is refused as a bad rectangle.
  EXPECT_EQ(s->FillRect(&bad, 1), DDERR_INVALIDRECT);
  EXPECT_EQ(s->FillRect(nullptr, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(s->BltFast(-1, 0, s, nullptr, 0), DDERR_INVALIDRECT);
}

// ---- Reporter ----

TEST_F(Windowless, ReporterFormatsTraceAndBoxThroughThePlatform) {
  PlatformScriptMessageBoxes({IDOK, IDOK, IDOK});
  // With every switch off, a report leaves no trace and shows no box.
  ReportDirectDrawError("file.cpp", 12, DDERR_SURFACELOST);
  EXPECT_EQ(g_trace, "");
  EXPECT_TRUE(PlatformScriptedMessageBoxes().empty());
  g_ddErrorTrace = 1;
  g_ddErrorMessageBox = 1;
  struct Row {
    const char* file;
    int line;
    HRESULT code;
    const char* trace;
    const char* box;
  } rows[] = {
      {"file.cpp", 12, DDERR_SURFACELOST, "file.cpp, line 12: DDERR_SURFACELOST (450) - No message\n",
       "file.cpp, line 12\n\nDDERR_SURFACELOST (450)\n\nNo message"},
      {"file.cpp", 0, DDERR_SURFACELOST, "DDERR_SURFACELOST (450) - No message\n",
       "DDERR_SURFACELOST (450)\n\nNo message"},
      {nullptr, 7, E_FAIL, "DDERR_GENERIC (16389) - Generic failure\n", "DDERR_GENERIC (16389)\n\nGeneric failure"},
      {nullptr, 0, E_NOTIMPL, "DDERR_UNSUPPORTED (16385) - Action not supported\n",
       "DDERR_UNSUPPORTED (16385)\n\nAction not supported"},
      {nullptr, 0, static_cast<HRESULT>(0x88761234), "Unknown Error Code (4660) - Unknown Error Message\n",
       "Unknown Error Code (4660)\n\nUnknown Error Message"},
      {nullptr, 0, DDERR_WASSTILLDRAWING,
       "DDERR_WASTILLDRAWING (540) - The previous Blt which is transfering information to or from this Surface is "
       "incomplete\n",
       nullptr},
  };
  // Eight OK answers cover the six rows, each of which shows one box.
  PlatformScriptMessageBoxes(std::vector<int>(8, IDOK));
  for (const Row& r : rows) {
    g_trace.clear();
    ReportDirectDrawError(r.file, r.line, r.code);
    EXPECT_EQ(g_trace, r.trace);
    const auto boxes = PlatformScriptedMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    // Every box has the same caption and the exclamation icon. The last row's box text is not
    // checked.
    EXPECT_EQ(boxes.back().caption, "DirectDrawMgr");
    EXPECT_EQ(boxes.back().type, MB_ICONEXCLAMATION);
    if (r.box) { EXPECT_EQ(boxes.back().text, r.box); }
  }
  EXPECT_EQ(std::string(DirectDrawErrorName(E_OUTOFMEMORY)), "DDERR_OUTOFMEMORY");
  EXPECT_EQ(std::string(DirectDrawErrorName(E_INVALIDARG)), "DDERR_INVALIDPARAMS");
}

// ---- Palettes ----

std::string WriteTemp(const char* name, const std::vector<uint8_t>& bytes) {
  // Writes the bytes into the gtest temp folder and returns the full path for the palette loaders.
  std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Each source gives entry 3. A .pal file holds 768 raw triples, and the extension's case does not
// matter. The .pcx palette follows 100 bytes of filler. The .bmp has a 54-byte header and then 256
// quads. The last source is a named resource.
TEST_F(Windowless, PalettesFromEachSource) {
  Start();
  std::vector<uint8_t> triples(768);
  // i / 3 + i % 3 makes entry 3 read 3, 4, 5, so the red, green, blue order of the triples can be
  // told apart from the bmp order.
  for (int i = 0; i < 768; ++i) triples[i] = static_cast<uint8_t>(i / 3 + i % 3);
  std::vector<uint8_t> pcx(100, 0xEE);
  pcx.reserve(100 + triples.size());  // whole before it grows, as GCC sees no overrun then
  pcx.insert(pcx.end(), triples.begin(), triples.end());
  std::vector<uint8_t> bmp(54, 0);
  bmp.reserve(54 + 1024);
  // Each bmp quad is blue, green, red, then a spare byte 0x55. Entry 3 is {3, 4, 5} and must read
  // red 5, green 4, blue 3, with flags 0 instead of the spare byte.
  for (int i = 0; i < 256; ++i) bmp.insert(bmp.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0x55});
  PlatformAddResource("PALETTE", "GAMEPAL", triples.data(), triples.size());
  struct Row {
    std::string name;
    bool bmpOrder;
  } rows[] = {{WriteTemp("pal_a.PaL", triples), false},
              {WriteTemp("pal_b.pcx", pcx), false},
              {WriteTemp("pal_c.BMP", bmp), true},
              {"GAMEPAL", false}};
  for (const Row& r : rows) {
    CDirPal* p = mgr.CreatePaletteFromFile(r.name.c_str(), DDPCAPS_8BIT);
    ASSERT_NE(p, nullptr) << r.name;
    const PALETTEENTRY e = p->GetEntries()[3];
    if (r.bmpOrder) {
      EXPECT_EQ(e.peRed, 5);
      EXPECT_EQ(e.peGreen, 4);
      EXPECT_EQ(e.peBlue, 3);
    } else {
      EXPECT_EQ(e.peRed, triples[9]);
      EXPECT_EQ(e.peGreen, triples[10]);
      EXPECT_EQ(e.peBlue, triples[11]);
    }
    EXPECT_EQ(e.peFlags, 0);
  }
  EXPECT_NE(mgr.CreatePaletteFromPcxData(pcx.data(), static_cast<int>(pcx.size()), DDPCAPS_8BIT), nullptr);
}

TEST_F(Windowless, ShortPaletteSourcesAndBadEntryRangesFail) {
  Start();
  std::vector<uint8_t> shortData(767, 1);
  // 767 bytes is one short of a full palette, and a negative length is refused.
  EXPECT_EQ(mgr.CreatePaletteFromPcxData(shortData.data(), 767, DDPCAPS_8BIT), nullptr);
  EXPECT_EQ(mgr.CreatePaletteFromPcxData(shortData.data(), -1, DDPCAPS_8BIT), nullptr);
  EXPECT_EQ(mgr.CreatePaletteFromFile(WriteTemp("short.pal", shortData).c_str(), DDPCAPS_8BIT), nullptr);
  EXPECT_EQ(mgr.CreatePaletteFromFile(WriteTemp("short.bmp", shortData).c_str(), DDPCAPS_8BIT), nullptr);
  EXPECT_EQ(mgr.CreatePaletteFromFile("NOSUCHPALETTE", DDPCAPS_8BIT), nullptr);
  uint8_t rgb[768] = {};
  CDirPal* p = mgr.CreatePaletteFromRgb(rgb, DDPCAPS_8BIT);
  ASSERT_NE(p, nullptr);
  PALETTEENTRY entries[256] = {};
  // 250 + 7 = 257 entries runs past 256, and a start of -1 is refused. A huge count must be caught
  // even though start plus count overflows. 255 + 1 = 256 exactly is accepted.
  EXPECT_EQ(p->SetEntries(250, 7, entries, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(p->SetEntries(-1, 2, entries, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(p->SetEntries(0, 0x7FFFFFFF, entries, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(p->SetEntries(255, 1, entries, 0), DD_OK);
}

TEST_F(Windowless, CaptureSystemColoursStaysInsideTheEntries) {
  Start();
  uint8_t rgb[768];
  std::memset(rgb, 0x44, sizeof(rgb));
  struct Row {
    int size, reserved;
    bool captured;
  } rows[] = {{256, 20, true}, {0, 20, false}, {512, 20, true}};
  // With 20 reserved entries, entries 0 to 9 and 246 to 255 take the system colours, while 10 to
  // 245 keep the palette's own colours. An empty system palette changes nothing, and a 512-entry
  // one still fills only the palette's 256.
  for (const Row& r : rows) {
    std::vector<PALETTEENTRY> system(static_cast<size_t>(r.size), PALETTEENTRY{9, 9, 9, 0});
    PlatformSetFakeSystemPalette(system, r.reserved);
    CDirPal* p = mgr.CreatePaletteFromRgb(rgb, DDPCAPS_8BIT);
    ASSERT_TRUE(p->CaptureSystemColours()) << r.size;
    const PALETTEENTRY* e = p->GetEntries();
    EXPECT_EQ(e[0].peRed, r.captured ? 9 : 0x44) << r.size;
    EXPECT_EQ(e[9].peRed, r.captured ? 9 : 0x44);
    EXPECT_EQ(e[10].peRed, 0x44);
    EXPECT_EQ(e[245].peRed, 0x44);
    EXPECT_EQ(e[255].peRed, r.captured ? 9 : 0x44);
  }
  // Removes the fake system palette so that later tests do not see it.
  PlatformSetFakeSystemPalette({}, 0);
}

}  // namespace
