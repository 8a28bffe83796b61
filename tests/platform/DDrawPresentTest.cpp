// What the display device shows in its window: 8-bit pages through the primary's palette, the front
// page again on expose, the letterboxed picture and the mouse mapping it gives the window, and the
// renderer's lifetime whichever goes first, the window or the device; a frame equal to the one shown is
// not drawn again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestWindow.h"
#include "platform/DDraw.h"
#include "platform/DDrawPresenter.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Window.h"

namespace {

struct PresentFixture : ::testing::Test {
  IDirectDraw* first = nullptr;
  IDirectDraw2* dd = nullptr;

  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd)), DD_OK);
  }
  void TearDown() override {
    ReleaseDevice();
    PlatformDDrawResetTestSeams();
    PlatformSetDesktopSize(0, 0);
  }
  void ReleaseDevice() {
    if (dd) dd->Release();
    if (first) first->Release();
    dd = nullptr;
    first = nullptr;
  }

  IDirectDrawSurface* Make(DWORD w, DWORD h, int bpp) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (bpp ? DDSD_PIXELFORMAT : 0);
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bpp);
    IDirectDrawSurface* s = nullptr;
    return dd->CreateSurface(&d, &s, nullptr) == DD_OK ? s : nullptr;
  }
  // A windowed primary on the 6x3 window and a 6x3 32-bit page to blit from.
  void MakeSixByThree(HWND window, IDirectDrawSurface** primary, IDirectDrawSurface** page) {
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    *primary = MakePrimary(0);
    ASSERT_NE(*primary, nullptr);
    *page = Make(6, 3, 32);
    ASSERT_NE(*page, nullptr);
  }
  IDirectDrawSurface* MakePrimary(DWORD backBuffers) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | (backBuffers ? DDSD_BACKBUFFERCOUNT : 0);
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (backBuffers ? DDSCAPS_COMPLEX | DDSCAPS_FLIP : 0);
    d.dwBackBufferCount = backBuffers;
    IDirectDrawSurface* s = nullptr;
    return dd->CreateSurface(&d, &s, nullptr) == DD_OK ? s : nullptr;
  }
};

void WriteBytes(IDirectDrawSurface* s, const std::vector<uint8_t>& rowsOfBytes, int rowBytes) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  for (size_t y = 0; y * rowBytes < rowsOfBytes.size(); ++y)
    std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, &rowsOfBytes[y * rowBytes], rowBytes);
  s->Unlock(nullptr);
}

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // The pixel shown for page pixel (x, y) of a page of pw x ph (the frame may be scaled).
  uint32_t At(int x, int y, int pw, int ph) const {
    const int fx = (2 * x + 1) * width / (2 * pw);
    const int fy = (2 * y + 1) * height / (2 * ph);
    return pixels[static_cast<size_t>(fy) * width + fx];
  }
};

Frame Shown(HWND window) {
  Frame f;
  EXPECT_TRUE(PlatformDDrawReadPresentedFrame(window, &f.width, &f.height, &f.pixels));
  return f;
}

PALETTEENTRY Entry(uint8_t r, uint8_t g, uint8_t b) { return PALETTEENTRY{r, g, b, 0}; }
uint32_t Rgb(const PALETTEENTRY& e) { return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue; }

// Wipes what the renderer holds without presenting, so a later read-back only finds the picture when
// the device has drawn it again.
void WipeRenderer(HWND window) {
  SDL_Renderer* r = SDL_GetRenderer(PlatformSdlWindow(window));
  ASSERT_NE(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
}

// Six by three 32-bit pixels of distinct colours (no byte of alpha), as rows of bytes.
std::vector<uint8_t> DistinctSixByThree() {
  std::vector<uint8_t> bytes(6 * 3 * 4);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(i * 11);
  return bytes;
}

// Writes the bytes into the 6x3 page and blits it to the windowed primary over the window's client area.
void ShowSixByThree(HWND window, IDirectDrawSurface* primary, IDirectDrawSurface* page,
                    const std::vector<uint8_t>& bytes) {
  WriteBytes(page, bytes, 6 * 4);
  RECT wr{};
  GetWindowRect(window, &wr);
  RECT dest{wr.left, wr.top, wr.left + 6, wr.top + 3};
  ASSERT_EQ(primary->Blt(&dest, page, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

void PushExpose(HWND window) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(PlatformSdlWindow(window));
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST_F(PresentFixture, EightBitPagesAreShownThroughThePrimaryPalette) {
  PlatformSetDesktopSize(8, 4);
  TestWindow window(0, WS_POPUP, 8, 4);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(8, 4, 8, 0, 0), DD_OK);
  IDirectDrawSurface* front = MakePrimary(1);
  ASSERT_NE(front, nullptr);
  PALETTEENTRY entries[256] = {};
  for (int i = 0; i < 256; ++i) entries[i] = Entry(static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 0x40);
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
  ASSERT_EQ(front->SetPalette(palette), DD_OK);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  std::vector<uint8_t> indices(8 * 4);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7);
  WriteBytes(back, indices, 8);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  Frame f = Shown(window.hwnd);
  ASSERT_FALSE(f.pixels.empty());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.At(x, y, 8, 4), Rgb(entries[indices[y * 8 + x]])) << x << "," << y;

  // A change of the palette shows at once on the page it is attached to.
  const PALETTEENTRY changed = Entry(1, 2, 3);
  const int before = PlatformDDrawPresentCount();
  ASSERT_EQ(palette->SetEntries(0, 7, 1, &changed), DD_OK);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 1);
  f = Shown(window.hwnd);
  EXPECT_EQ(f.At(1, 0, 8, 4), 0x010203u);
  EXPECT_EQ(f.At(0, 0, 8, 4), Rgb(entries[0]));
  back->Release();
  palette->Release();
  front->Release();
}

TEST_F(PresentFixture, WindowedEightBitBlitIsShownThroughThePrimaryPalette) {
  PlatformSetDesktopSize(320, 200);
  PlatformDDrawSetDesktopDepth(8);
  TestWindow window(0, WS_POPUP, 4, 2);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* primary = MakePrimary(0);
  ASSERT_NE(primary, nullptr);
  PALETTEENTRY entries[256] = {};
  entries[1] = Entry(0xFF, 0, 0);
  entries[2] = Entry(0, 0xFF, 0);
  entries[200] = Entry(0x12, 0x34, 0x56);
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  IDirectDrawSurface* page = Make(4, 2, 8);
  ASSERT_NE(page, nullptr);
  const std::vector<uint8_t> indices = {1, 2, 200, 0, 200, 1, 2, 1};
  WriteBytes(page, indices, 4);
  RECT wr{};
  GetWindowRect(window.hwnd, &wr);
  RECT dest{wr.left, wr.top, wr.left + 4, wr.top + 2};
  ASSERT_EQ(primary->Blt(&dest, page, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const Frame f = Shown(window.hwnd);
  ASSERT_EQ(f.width, 4);
  ASSERT_EQ(f.height, 2);
  for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(f.pixels[i], Rgb(entries[indices[i]])) << i;
  page->Release();
  palette->Release();
  primary->Release();
}

// Held presents: blits onto the windowed primary change it without a show; the explicit show presents
// the page once, and ending the hold shows a page noted since, but nothing when none was.
TEST_F(PresentFixture, HeldPresentsShowOnlyWhenAskedOrWhenTheHoldEnds) {
  PlatformSetDesktopSize(320, 200);
  TestWindow window(0, WS_POPUP, 4, 2);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* primary = MakePrimary(0);
  ASSERT_NE(primary, nullptr);
  IDirectDrawSurface* page = Make(4, 2, 32);
  ASSERT_NE(page, nullptr);
  const std::vector<uint8_t> red = {0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0,
                                    0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0};
  WriteBytes(page, red, 16);
  RECT wr{};
  GetWindowRect(window.hwnd, &wr);
  RECT left{wr.left, wr.top, wr.left + 2, wr.top + 2};
  RECT right{wr.left + 2, wr.top, wr.left + 4, wr.top + 2};
  RECT srcLeft{0, 0, 2, 2};
  RECT srcRight{2, 0, 4, 2};

  const int before = PlatformDDrawPresentCount();
  PlatformDDrawHoldPresents(true);
  ASSERT_EQ(primary->Blt(&left, page, &srcLeft, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(primary->Blt(&right, page, &srcRight, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PlatformDDrawPresentCount(), before);
  PlatformDDrawShowHeldPages();
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 1);
  const Frame f = Shown(window.hwnd);
  ASSERT_EQ(f.width, 4);
  for (uint32_t p : f.pixels) EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
  // Nothing noted since: neither the show nor the end of the hold presents.
  PlatformDDrawShowHeldPages();
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 1);
  ASSERT_EQ(primary->Blt(&left, page, &srcLeft, DDBLT_WAIT, nullptr), DD_OK);
  PlatformDDrawHoldPresents(false);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 2);
  PlatformDDrawHoldPresents(false);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 2);
  // Not held: every blit shows.
  ASSERT_EQ(primary->Blt(&left, page, &srcLeft, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 3);
  // A page released while noted is forgotten.
  PlatformDDrawHoldPresents(true);
  ASSERT_EQ(primary->Blt(&left, page, &srcLeft, DDBLT_WAIT, nullptr), DD_OK);
  primary->Release();
  primary = nullptr;
  PlatformDDrawHoldPresents(false);
  EXPECT_EQ(PlatformDDrawPresentCount(), before + 3);
  page->Release();
}

// The window is drawn again when it is exposed and when a frame differs from the one it shows; a frame
// nobody could tell from that one leaves it alone. A changed row is drawn with the rows sent before.
TEST_F(PresentFixture, TheWindowIsDrawnAgainOnlyOnExposeOrForAChangedFrame) {
  PlatformSetDesktopSize(640, 480);
  TestWindow window(0, WS_POPUP | WS_VISIBLE, 6, 3);
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* page = nullptr;
  MakeSixByThree(window.hwnd, &primary, &page);
  std::vector<uint8_t> bytes = DistinctSixByThree();
  ShowSixByThree(window.hwnd, primary, page, bytes);
  const Frame drawn = Shown(window.hwnd);
  ASSERT_EQ(drawn.pixels.size(), 18u);
  EXPECT_NE(drawn.pixels, std::vector<uint32_t>(18, 0));

  WipeRenderer(window.hwnd);
  const int presents = PlatformDDrawPresentCount();
  const int draws = PlatformDDrawWindowDrawCount();
  ShowSixByThree(window.hwnd, primary, page, bytes);
  EXPECT_EQ(PlatformDDrawPresentCount(), presents + 1);
  EXPECT_EQ(PlatformDDrawWindowDrawCount(), draws);
  EXPECT_EQ(Shown(window.hwnd).pixels, std::vector<uint32_t>(18, 0));

  TestWindow::Drain();
  TestWindow::log.clear();
  PushExpose(window.hwnd);
  TestWindow::Drain();
  EXPECT_EQ(PlatformDDrawPresentCount(), presents + 2);
  EXPECT_EQ(PlatformDDrawWindowDrawCount(), draws + 1);
  EXPECT_EQ(Shown(window.hwnd).pixels, drawn.pixels);
  EXPECT_EQ(TestWindow::Seen(WM_PAINT).size(), 1u);

  bytes[6 * 4 + 2 * 4 + 1] ^= 0xFF;  // row 1, pixel 2, green
  ShowSixByThree(window.hwnd, primary, page, bytes);
  EXPECT_EQ(PlatformDDrawPresentCount(), presents + 3);
  EXPECT_EQ(PlatformDDrawWindowDrawCount(), draws + 2);
  std::vector<uint32_t> expected = drawn.pixels;
  expected[6 + 2] ^= 0xFF00u;
  EXPECT_EQ(Shown(window.hwnd).pixels, expected);
  page->Release();
  primary->Release();
}

TEST(PresenterTest, OpenGlDriversThatDrawOnTheProcessorArePassedOver) {
  const struct {
    const char* name;
    bool processor;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"GDI Generic Software", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(zekdd::IsProcessorRasterizer(c.name), c.processor) << (c.name ? c.name : "null");
}

TEST_F(PresentFixture, ExposeInFullScreenShowsTheFrontPageNotTheBackBuffer) {
  PlatformSetDesktopSize(4, 4);
  TestWindow window(0, WS_POPUP, 4, 4);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(4, 4, 32, 0, 0), DD_OK);
  IDirectDrawSurface* front = MakePrimary(1);
  ASSERT_NE(front, nullptr);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0x00336699;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  fx.dwFillColor = 0x00FFFFFF;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  WipeRenderer(window.hwnd);
  TestWindow::Drain();
  PushExpose(window.hwnd);
  TestWindow::Drain();
  EXPECT_EQ(Shown(window.hwnd).pixels, std::vector<uint32_t>(16, 0x00336699u));
  back->Release();
  front->Release();
}

LPARAM MouseMoveAt(HWND window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(PlatformSdlWindow(window));
  e.motion.x = x;
  e.motion.y = y;
  EXPECT_EQ(SDL_PushEvent(&e), 1);
  TestWindow::log.clear();
  TestWindow::Drain();
  const auto moves = TestWindow::Seen(WM_MOUSEMOVE);
  EXPECT_EQ(moves.size(), 1u);
  return moves.empty() ? -1 : moves.back().lParam;
}

TEST_F(PresentFixture, FullScreenModeSmallerThanTheDesktopIsLetterboxedAndMapsTheMouse) {
  // The desktop (and so the full-screen window) is 300x100; the mode is 100x50, so the picture is
  // 200x100 with bars of 50 pixels left and right.
  PlatformSetDesktopSize(300, 100);
  TestWindow window(0, WS_POPUP, 300, 100);
  ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(100, 50, 32, 0, 0), DD_OK);
  IDirectDrawSurface* front = MakePrimary(1);
  ASSERT_NE(front, nullptr);
  DDSURFACEDESC fd{};
  fd.dwSize = sizeof(fd);
  front->GetSurfaceDesc(&fd);
  EXPECT_EQ(fd.dwWidth, 100u);
  EXPECT_EQ(fd.dwHeight, 50u);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0x00FFFFFF;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);

  int w = 0, h = 0;
  std::vector<uint32_t> picture;
  ASSERT_TRUE(PlatformDDrawReadPresentedFrame(window.hwnd, &w, &h, &picture));
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(picture, std::vector<uint32_t>(200 * 100, 0x00FFFFFFu));
  // The bars stay black.
  SDL_Renderer* r = SDL_GetRenderer(PlatformSdlWindow(window.hwnd));
  ASSERT_NE(r, nullptr);
  int outW = 0, outH = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(r, &outW, &outH), 0);
  ASSERT_EQ(outW, 300);
  ASSERT_EQ(outH, 100);
  std::vector<uint32_t> whole(300 * 100);
  ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, whole.data(), 300 * 4), 0);
  for (int x : {0, 49, 250, 299}) EXPECT_EQ(whole[50 * 300 + x] & 0xFFFFFF, 0u) << x;
  EXPECT_EQ(whole[50 * 300 + 50] & 0xFFFFFF, 0xFFFFFFu);

  // The window's client area is the mode; mouse positions are mapped through the picture.
  RECT client{};
  ASSERT_TRUE(GetClientRect(window.hwnd, &client));
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  TestWindow::Drain();
  const struct {
    int x, y;
    int cx, cy;
  } rows[] = {
      {50, 0, 0, 0},      // top-left of the picture
      {150, 50, 50, 25},  // centre
      {249, 99, 99, 49},  // bottom-right pixel of the picture
      {10, 40, 0, 20},    // left bar: held at the edge
      {299, 99, 99, 49},  // right bar
  };
  for (const auto& row : rows) {
    const LPARAM where = MouseMoveAt(window.hwnd, row.x, row.y);
    EXPECT_EQ(LOWORD(where), row.cx) << row.x << "," << row.y;
    EXPECT_EQ(HIWORD(where), row.cy) << row.x << "," << row.y;
  }

  // Back to the desktop: the window is its own size again and the mapping follows the new picture.
  back->Release();
  front->Release();
  ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window.hwnd));
}

// Which goes first once a device has shown a frame in its window.
enum class Ending {
  DeviceFirst,
  WindowFirst,
  // The window's procedure presents once more and releases the device while handling WM_DESTROY, as a
  // game does that ends with its window: the handle no longer names the SDL window then.
  DeviceInWindowDestroy,
};

// Allocations SDL holds after a device has shown a frame in a window and both are gone, in the order
// given. The first round settles SDL's one-time allocations.
long SdlAllocationsLeftBy(Ending ending) {
  long left = 0;
  for (int round = 0; round < 2; ++round) {
    const int start = SDL_GetNumAllocations();
    IDirectDraw* device = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &device, nullptr), DD_OK);
    auto window = std::make_unique<TestWindow>(0, WS_POPUP | WS_VISIBLE, 8, 8);
    EXPECT_EQ(device->SetCooperativeLevel(window->hwnd, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    EXPECT_EQ(device->CreateSurface(&d, &primary, nullptr), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x00FF00FF;
    EXPECT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    EXPECT_TRUE(PlatformDDrawReadPresentedFrame(window->hwnd, &w, &h, &px));
    if (ending == Ending::WindowFirst) window.reset();
    if (ending == Ending::DeviceInWindowDestroy) {
      const HWND hwnd = window->hwnd;
      TestWindow::react = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg != WM_DESTROY || !primary) return false;
        // A device whose window is going still answers, presents nothing and reads nothing back.
        EXPECT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        EXPECT_FALSE(PlatformDDrawReadPresentedFrame(hwnd, &w, &h, &px));
        primary->Release();
        device->Release();
        primary = nullptr;
        device = nullptr;
        return false;
      };
      // Destroyed here, since the test window drops its reaction before destroying itself.
      EXPECT_TRUE(DestroyWindow(hwnd));
      TestWindow::react = nullptr;
      EXPECT_EQ(primary, nullptr);
    }
    if (primary) {
      // A device whose window is gone still answers, and presents nothing.
      EXPECT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
      primary->Release();
      device->Release();
    }
    window.reset();
    left = SDL_GetNumAllocations() - start;
  }
  return left;
}

// Full screen on a desktop whose window system keeps the window at its old size (an X server without a
// window manager: SDL draws for the desktop while the window stays 200x100 of the 400x200 desktop). The
// presenter asks the window's real size: it first asks the window to cover the desktop; a window system
// that does so gets the whole letterboxed picture, and one that refuses gets the picture letterboxed
// into the part the window really shows, with the mouse mapped there.
TEST_F(PresentFixture, FullScreenFollowsTheWindowsRealSize) {
  for (bool honours : {true, false}) {
    SCOPED_TRACE(honours ? "resized" : "kept small");
    // SDL takes the full-screen window for the desktop's 400x200; the window system kept it at 200x100.
    PlatformSetDesktopSize(400, 200);
    TestWindow window(0, WS_POPUP, 400, 200);
    PlatformDDrawSimulateWindowSystem(200, 100, honours);
    ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(100, 50, 32, 0, 0), DD_OK);
    IDirectDrawSurface* front = MakePrimary(1);
    ASSERT_NE(front, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x00FFFFFF;
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    const std::vector<RECT> requests = PlatformDDrawWindowResizeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].left, 0);
    EXPECT_EQ(requests[0].top, 0);
    EXPECT_EQ(requests[0].right, 400);
    EXPECT_EQ(requests[0].bottom, 200);
    int w = 0, h = 0;
    std::vector<uint32_t> picture;
    ASSERT_TRUE(PlatformDDrawReadPresentedFrame(window.hwnd, &w, &h, &picture));
    // The 2:1 page fills the desktop, or the 200x100 the window really shows.
    EXPECT_EQ(w, honours ? 400 : 200);
    EXPECT_EQ(h, honours ? 200 : 100);
    EXPECT_EQ(picture, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0x00FFFFFFu));
    TestWindow::Drain();
    // The bottom-right pixel of what the window shows is the page's bottom-right pixel.
    const LPARAM where = MouseMoveAt(window.hwnd, w - 1, h - 1);
    EXPECT_EQ(LOWORD(where), 99);
    EXPECT_EQ(HIWORD(where), 49);
    back->Release();
    front->Release();
    ReleaseDevice();
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd)), DD_OK);
    PlatformDDrawSimulateWindowSystem(0, 0, false);
  }
}

TEST(PresentLifetime, RendererIsFreedWhicheverGoesFirstWindowOrDevice) {
  PlatformSetDesktopSize(64, 64);
  EXPECT_EQ(SdlAllocationsLeftBy(Ending::DeviceFirst), 0);
  EXPECT_EQ(SdlAllocationsLeftBy(Ending::WindowFirst), 0);
  EXPECT_EQ(SdlAllocationsLeftBy(Ending::DeviceInWindowDestroy), 0);
  PlatformSetDesktopSize(0, 0);
}

}  // namespace
