// The software display device: formats, blits, loss, flips and what reaches the window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestWindow.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace {

// Gives each test a fresh device and its IDirectDraw2 interface; the seams are reset in both SetUp
// and TearDown, so forced failures, RGB555, lost marks and desktop sizes never reach the next
// test.
struct DeviceFixture : ::testing::Test {
  IDirectDraw* first = nullptr;
  IDirectDraw2* dd = nullptr;

  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd)), DD_OK);
  }
  void TearDown() override {
    // Tests that release the device themselves null these pointers so that nothing is released
    // twice here.
    if (dd) dd->Release();
    if (first) first->Release();
    PlatformDDrawResetTestSeams();
    PlatformSetDesktopSize(0, 0);
  }

  // A bpp of 0 leaves DDSD_PIXELFORMAT out, so the surface takes the device's default format. Any
  // failing result comes back as nullptr, which is how tests see a refusal.
  IDirectDrawSurface* Make(DWORD w, DWORD h, int bpp, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (bpp ? DDSD_PIXELFORMAT : 0);
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = caps;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bpp);
    IDirectDrawSurface* s = nullptr;
    return dd->CreateSurface(&d, &s, nullptr) == DD_OK ? s : nullptr;
  }
};

// Reads each pixel into the low bytes of a zeroed DWORD, stepping rows by lPitch so padding is
// skipped; a 24-bit pixel fills three bytes.
std::vector<DWORD> ReadPixels(IDirectDrawSurface* s) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
  std::vector<DWORD> out;
  for (DWORD y = 0; y < d.dwHeight; ++y)
    for (DWORD x = 0; x < d.dwWidth; ++x) {
      DWORD v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * bytes, bytes);
      out.push_back(v);
    }
  s->Unlock(nullptr);
  return out;
}

// px must hold width times height values, in row order.
void WritePixels(IDirectDrawSurface* s, const std::vector<DWORD>& px) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
  size_t i = 0;
  for (DWORD y = 0; y < d.dwHeight; ++y)
    for (DWORD x = 0; x < d.dwWidth; ++x, ++i)
      std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * bytes, &px[i], bytes);
  s->Unlock(nullptr);
}

// Pitch is the row size rounded up to 16 bytes: 5 pixels take 5, 10 or 15 bytes at 8, 16 or 24
// bits, which round to 16, and 20 bytes at 32 bits, which round to 32.
TEST_F(DeviceFixture, LayoutsPerDepthWithPitchRoundedTo16) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  struct Row {
    int bpp;
    DWORD r, g, b;
    LONG pitch;
  } rows[] = {{8, 0, 0, 0, 16}, {16, 0xF800, 0x07E0, 0x001F, 16}, {24, 0xFF0000, 0xFF00, 0xFF, 16},
              {32, 0xFF0000, 0xFF00, 0xFF, 32}};
  for (const Row& row : rows) {
    IDirectDrawSurface* s = Make(5, 2, row.bpp);
    ASSERT_NE(s, nullptr) << row.bpp;
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.lPitch, row.pitch) << row.bpp;
    EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, row.r);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, row.g);
    EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, row.b);
    // An off-screen surface asked for plainly still reports video memory.
    EXPECT_EQ(d.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY, DDSCAPS_VIDEOMEMORY);
    s->Release();
  }
  // The RGB555 seam moves the 16-bit red mask from 0xF800 to 0x7C00.
  PlatformDDrawSetRgb555(true);
  IDirectDrawSurface* s = Make(5, 2, 16);
  DDPIXELFORMAT pf{};
  s->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwRBitMask, 0x7C00u);
  s->Release();
}

TEST_F(DeviceFixture, RefusesBadSizesAndRectangles) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  // A zero width, sizes whose byte count overflows, 9000 by 9000 by 4 bytes (324,000,000, over the
  // limit) and a 12-bit depth are each refused.
  EXPECT_EQ(Make(0, 4, 32), nullptr);
  EXPECT_EQ(Make(0xFFFFFFFFu, 0xFFFFFFFFu, 32), nullptr);
  EXPECT_EQ(Make(9000, 9000, 32), nullptr);  // over 256 MB
  EXPECT_EQ(Make(4, 4, 12), nullptr);
  IDirectDrawSurface* a = Make(4, 4, 32);
  IDirectDrawSurface* b = Make(4, 4, 32);
  // outside reaches x = 6 on a 4-wide surface, empty has left equal to right, and negative starts
  // at -1.
  RECT outside{2, 2, 6, 4}, empty{1, 1, 1, 3}, negative{-1, 0, 1, 1}, small{0, 0, 2, 2}, big{0, 0, 3, 3};
  WritePixels(a, std::vector<DWORD>(16, 7));
  EXPECT_EQ(a->Blt(&outside, b, &small, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(a->Blt(&empty, b, &empty, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(a->Blt(&negative, b, &negative, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // A 3x3 destination for a 2x2 source asks for stretching, which is refused rather than clipped.
  EXPECT_EQ(a->Blt(&big, b, &small, DDBLT_WAIT, nullptr), DDERR_NOSTRETCHHW);
  // A 2x2 source placed at (3,3) reaches 5 on a 4x4 surface; an x of 0xFFFFFFFF must not wrap
  // around into range.
  EXPECT_EQ(a->BltFast(3, 3, b, &small, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(a->BltFast(0xFFFFFFFFu, 0, b, &small, 0), DDERR_INVALIDRECT);
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(a->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDRECT);
  // None of the refused calls may have touched the destination.
  EXPECT_EQ(ReadPixels(a), std::vector<DWORD>(16, 7));
  a->Release();
  b->Release();
}

// Source 3x2 (A B C / D E F) with key K at B; results per flags.
struct BlitCase {
  const char* name;
  DWORD flags;
  // The DDFX mirror bits; the values 2, 4 and 6 match the mirror directions named in the cases.
  DWORD fx;
  std::vector<int> expected;  // index into source, -1 = destination kept
};

// The key is tested on the source pixel before mirroring, so a keyed pixel leaves the destination
// at its mirrored place: B stays at index 1 under left-right but lands at index 4 under up-down.
TEST_F(DeviceFixture, KeyedMirroredAndKeyedMirroredBlitsAt16And32Bits) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  const BlitCase cases[] = {
      {"plain", 0, 0, {0, 1, 2, 3, 4, 5}},
      {"keyed", DDBLT_KEYSRC, 0, {0, -1, 2, 3, 4, 5}},
      {"mirror lr", DDBLT_DDFX, 2, {2, 1, 0, 5, 4, 3}},
      {"mirror ud", DDBLT_DDFX, 4, {3, 4, 5, 0, 1, 2}},
      {"mirror both", DDBLT_DDFX, 6, {5, 4, 3, 2, 1, 0}},
      {"keyed lr", DDBLT_DDFX | DDBLT_KEYSRC, 2, {2, -1, 0, 5, 4, 3}},
      {"keyed ud", DDBLT_DDFX | DDBLT_KEYSRC, 4, {3, 4, 5, 0, -1, 2}},
      {"keyed both", DDBLT_DDFX | DDBLT_KEYSRC, 6, {5, 4, 3, 2, -1, 0}},
  };
  for (int bpp : {16, 32}) {
    // The key matches on colour bits only: the spare byte (32) or bit 15 (555) differ.
    const DWORD spare = bpp == 32 ? 0xAB000000u : 0;
    // Only B carries the spare top byte at 32 bits, so a key of 0x22 still matching it shows that
    // the top byte is ignored.
    const std::vector<DWORD> src = {0x0011, 0x0022 | spare, 0x0033, 0x0044, 0x0055, 0x0066};
    for (const BlitCase& c : cases) {
      IDirectDrawSurface* s = Make(3, 2, bpp);
      IDirectDrawSurface* d = Make(3, 2, bpp);
      WritePixels(s, src);
      // Filling the destination with 0x99 tells a pixel that was kept apart from one that was
      // copied.
      WritePixels(d, std::vector<DWORD>(6, 0x0099));
      DDCOLORKEY key{0x0022, 0x0022};
      s->SetColorKey(DDCKEY_SRCBLT, &key);
      DDBLTFX fx{};
      fx.dwSize = sizeof(fx);
      fx.dwDDFX = c.fx;
      ASSERT_EQ(d->Blt(nullptr, s, nullptr, c.flags | DDBLT_WAIT, &fx), DD_OK) << c.name;
      const std::vector<DWORD> got = ReadPixels(d);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], c.expected[i] < 0 ? 0x0099u : src[c.expected[i]]) << c.name << " bpp " << bpp << " i " << i;
      s->Release();
      d->Release();
    }
  }
}

// A BltFast with the SRCCOLORKEY flag, from a source with no key set, copies every pixel,
// including the value 0; the colour fill then changes only the single pixel of r.
TEST_F(DeviceFixture, SourceWithoutKeyCopiesEveryPixelAndFillsColour) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* s = Make(2, 1, 32);
  IDirectDrawSurface* d = Make(2, 1, 32);
  WritePixels(s, {0, 5});
  ASSERT_EQ(d->BltFast(0, 0, s, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(ReadPixels(d), (std::vector<DWORD>{0, 5}));
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0x123456;
  RECT r{1, 0, 2, 1};
  ASSERT_EQ(d->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(ReadPixels(d), (std::vector<DWORD>{0, 0x123456}));
  s->Release();
  d->Release();
}

TEST_F(DeviceFixture, LostSurfacesAnswerLostUntilRestoredWithScrambledPixels) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* video = Make(8, 8, 32);
  IDirectDrawSurface* system = Make(8, 8, 32, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN);
  WritePixels(video, std::vector<DWORD>(64, 0));
  // Marking loses only video-memory surfaces, so the system-memory one still answers DD_OK below.
  PlatformDDrawMarkAllVideoMemoryLost();
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(video->BltFast(0, 0, system, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  EXPECT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->IsLost(), DD_OK);
  // Restore makes the surface usable, but the zeros written before the loss are not kept.
  EXPECT_NE(ReadPixels(video), std::vector<DWORD>(64, 0));
  PlatformDDrawSimulateModeChange();
  // After a mode change, restoring fails with DDERR_WRONGMODE instead.
  EXPECT_EQ(video->Restore(), DDERR_WRONGMODE);
  video->Release();
  system->Release();
}

TEST_F(DeviceFixture, ForcedFailuresHitTheNamedCall) {
  // A count of n lets n-1 calls through and fails the nth: 1 fails the next call, and 2 lets one
  // surface be made before the next is refused.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::SetCooperativeLevel, 1);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DDERR_GENERIC);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  PlatformDDrawFailNthCall(PlatformDDrawFailure::CreateSurface, 2);
  IDirectDrawSurface* a = Make(2, 2, 32);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(Make(2, 2, 32), nullptr);
  PlatformDDrawFailCreateSurfaceWithCaps(DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(Make(2, 2, 32, DDSCAPS_SYSTEMMEMORY), nullptr);
  // Two status queries answer still-drawing, and the third answers DD_OK.
  PlatformDDrawSetFlipStillDrawing(2);
  EXPECT_EQ(a->GetFlipStatus(DDGFS_ISFLIPDONE), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(a->GetFlipStatus(DDGFS_ISFLIPDONE), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(a->GetFlipStatus(DDGFS_ISFLIPDONE), DD_OK);
  a->Release();
  IDirectDraw* other = nullptr;
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Create, 1);
  // The failed create leaves other unset, so there is nothing to release.
  EXPECT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DDERR_GENERIC);
}

// ---- Presenting through a window ----

DWORD Colour32(uint32_t rgb) { return rgb; }

// With one back buffer the pages swap, so after a flip the back holds the colour shown before;
// with two buffers the three pages rotate, so the back holds the colour shown two flips earlier,
// for example red after the third flip.
TEST_F(DeviceFixture, FlipRotatesPagesWithOneAndTwoBackBuffers) {
  PlatformSetDesktopSize(64, 48);
  TestWindow window(0, WS_POPUP, 64, 48);
  ASSERT_NE(window.hwnd, nullptr);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(64, 48, 32, 0, 0), DD_OK);
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window.hwnd));
  // Both chains are made on the same device, still in the exclusive 64x48 mode.
  for (DWORD backs : {1u, 2u}) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_COMPLEX | DDSCAPS_FLIP;
    d.dwBackBufferCount = backs;
    IDirectDrawSurface* front = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &front, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    const uint32_t colours[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    std::vector<uint32_t> shown;
    for (uint32_t c : colours) {
      DDBLTFX fx{};
      fx.dwSize = sizeof(fx);
      fx.dwFillColor = Colour32(c);
      ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
      ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
      int w = 0, h = 0;
      std::vector<uint32_t> px;
      ASSERT_TRUE(PlatformDDrawReadPresentedFrame(window.hwnd, &w, &h, &px));
      ASSERT_EQ(w, 64);
      ASSERT_EQ(h, 48);
      // Only the top-left pixel is kept, since each frame is one fill colour.
      shown.push_back(px[0]);
      // What the back buffer holds after the flip: the old front (one back buffer) or the page in
      // front before the previous flip (two).
      DDSURFACEDESC ld{};
      ld.dwSize = sizeof(ld);
      back->Lock(nullptr, &ld, 0, nullptr);
      const uint32_t backNow = *static_cast<uint32_t*>(ld.lpSurface);
      back->Unlock(nullptr);
      if (backs == 1 && shown.size() >= 2) {
        EXPECT_EQ(backNow, shown[shown.size() - 2]);
      }
      if (backs == 2 && shown.size() >= 3) {
        EXPECT_EQ(backNow, shown[shown.size() - 3]);
      }
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}));
    back->Release();
    front->Release();
  }
  // Leaving the mode also drops the full-screen hold on the window.
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window.hwnd));
  // The device goes before its window, as at shut-down.
  dd->Release();
  first->Release();
  // Nulled so that TearDown does not release the device again.
  dd = nullptr;
  first = nullptr;
}

// In windowed mode the primary covers the whole desktop, so the blit is aimed in screen
// coordinates at the window's client area, and one blit gives exactly one present.
TEST_F(DeviceFixture, WindowedBlitLandsAtTheClientRectangleAndIsShown) {
  PlatformSetDesktopSize(640, 480);
  TestWindow window(0, WS_POPUP, 32, 16);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DDSURFACEDESC pd{};
  pd.dwSize = sizeof(pd);
  primary->GetSurfaceDesc(&pd);
  EXPECT_EQ(pd.dwWidth, 640u);
  EXPECT_EQ(pd.dwHeight, 480u);
  // A depth of 0 takes the device's default format; the values are masked to 24 bits so that every
  // pixel is a distinct RGB colour.
  IDirectDrawSurface* back = Make(32, 16, 0);
  std::vector<DWORD> px(32 * 16);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<DWORD>(i * 0x010203) & 0xFFFFFF;
  WritePixels(back, px);
  RECT client{};
  GetClientRect(window.hwnd, &client);
  int wx = 0, wy = 0;
  RECT windowRect{};
  GetWindowRect(window.hwnd, &windowRect);
  wx = windowRect.left;
  wy = windowRect.top;
  // The destination starts at the window's screen position and has the client area's size, which
  // makes the presented frame 32x16.
  RECT dest{wx, wy, wx + client.right, wy + client.bottom};
  const int before = PlatformDDrawPresentCount();
  ASSERT_EQ(primary->Blt(&dest, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 1);
  int w = 0, h = 0;
  std::vector<uint32_t> shown;
  ASSERT_TRUE(PlatformDDrawReadPresentedFrame(window.hwnd, &w, &h, &shown));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 16);
  for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(shown[i], px[i]) << i;
  // A blit half outside the client area is clipped to it.
  RECT off{wx - 16, wy, wx + 16, wy + 16};
  // A destination half off the client area still succeeds, clipped instead of refused.
  EXPECT_EQ(primary->Blt(&off, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  back->Release();
  primary->Release();
  // The device is released here, while the window still exists, and then nulled for TearDown.
  dd->Release();
  first->Release();
  dd = nullptr;
  first = nullptr;
}

}  // namespace
