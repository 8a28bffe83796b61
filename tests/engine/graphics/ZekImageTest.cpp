// Whole images and palette items on the display device: creation errors kept in the scene, restoring a
// flip chain's page, copies into the shadow first, and palettes applied to the screen at 8 and 16 bits.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPaletteItem.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

namespace {

// One manager, scene and screen per test; SetUp clears the platform test seams and points the
// scene at the manager, so any element bound through Bind reaches this manager.
struct ZekImageTest : ::testing::Test {
  DDrawMgr mgr;
  CZekScene scene;
  CZekScreen screen;
  HWND window = nullptr;

  void SetUp() override {
    PlatformDDrawResetTestSeams();
    scene.m_pDDrawMgr = &mgr;
  }
  // The manager is terminated before the window is destroyed, and pending restores are run until
  // none remain before the seams are reset, so no queued restore carries into the next test.
  void TearDown() override {
    mgr.Term(true);
    if (window) DestroyWindow(window);
    while (DDrawMgr::IsRestorePending()) DDrawMgr::RunPendingRestore();
    PlatformDDrawResetTestSeams();
  }
  // Depth and shadow option are set before Init so the manager and the pixel format it reads see
  // them; an ASSERT failing here returns only from this helper, not from the test.
  void StartWindowless(int depth, bool shadows = false) {
    PlatformDDrawSetDesktopDepth(depth);
    mgr.SetShadowOption(shadows);
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr.ReadPixelFormat());
    scene.m_depth = depth;
  }
  // Full screen with a flip chain of one back buffer; the chain's front is the scene's primary surface.
  void StartFullScreen(int depth) {
    // Registered once per process; the static flag keeps later tests from registering the class
    // again.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "ZekImageTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "ZekImageTestWindow", "t", WS_POPUP, 0, 0, 32, 16, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The 32x16 window matches the display size given to Init.
    ASSERT_TRUE(mgr.Init(window, nullptr, 32, 16, depth, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    ASSERT_TRUE(mgr.ReadPixelFormat());
    screen.m_id = 0;
    screen.m_pScene = &scene;
    // The primary image gets the front of a chain with one back buffer; GetPrimarySurface reaches
    // it through scene.m_pScreen, set just below.
    screen.m_pPrimary = new CZekPrimaryImage;
    screen.m_pPrimary->m_pSurface = mgr.CreatePrimaryChain(1);
    scene.m_pScreen = &screen;
    ASSERT_NE(scene.GetPrimarySurface(), nullptr);
    scene.m_hWnd = window;
    scene.m_depth = depth;
  }
  // In these tests the id doubles as the image kind, e.g. kImageBackBuffer or 5 for an ordinary
  // image.
  void Bind(CZekElement& element, int32_t id) {
    element.m_id = id;
    element.m_pScene = &scene;
  }
  // Reads a pixel as 4 bytes, so only for 32-bit surfaces, from the surface or its shadow with the
  // matching pitch; on a little-endian host bytes EF CD AB 00 give 0xABCDEF after the top byte is
  // masked off.
  static uint32_t At(CDirSurf* s, int x, int y, bool shadow = false) {
    auto* p = static_cast<uint8_t*>(shadow ? s->LockShadow(nullptr) : s->Lock(nullptr));
    const LONG pitch = shadow ? s->GetShadowDesc().lPitch : s->GetDesc().lPitch;
    uint32_t v = 0;
    std::memcpy(&v, p + y * pitch + x * 4, 4);
    shadow ? s->UnlockShadow() : s->Unlock();
    return v & 0xFFFFFF;
  }
};

// Each row starts with a zero error code and its own scene flags, arms its surface failures, and
// checks that Create succeeds only when no code is expected, keeps the flags even on failure and
// leaves a surface only on success.
TEST_F(ZekImageTest, CreateRecordsItsErrorCodePerKindAndStep) {
  StartWindowless(32);
  const struct {
    const char* name;
    int32_t kind;
    int width, height;
    uint32_t flags, sceneFlags;
    bool failNextSurface;
    DWORD failCaps;
    uint32_t code;
  } rows[] = {
      {"back buffer without width", kImageBackBuffer, 0, 10, 0, kSceneWindowed, false, 0, 4001},
      {"other image without height", 5, 10, 0, 0, 0, false, 0, 4002},
      {"background without width", kImageBackground, -3, 10, 0, 0, false, 0, 4002},
      {"windowed back buffer surface fails", kImageBackBuffer, 8, 8, 0, kSceneWindowed, true, 0, 4003},
      {"full-screen back buffer without a primary", kImageBackBuffer, 8, 8, 0, 0, false, 0, 4003},
      {"other image surface fails", 5, 8, 8, 0, 0, true, 0, 4004},
      {"system memory asked and refused", 5, 8, 8, kImageSystemMemory, 0, false, DDSCAPS_SYSTEMMEMORY, 4004},
      {"video memory not refused", 5, 8, 8, 0, 0, false, DDSCAPS_SYSTEMMEMORY, 0},
      {"windowed back buffer in system memory refused", kImageBackBuffer, 8, 8, kImageSystemMemory, kSceneWindowed,
       false, DDSCAPS_SYSTEMMEMORY, 4003},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    scene.m_errorCode = 0;
    scene.m_flags = r.sceneFlags;
    if (r.failNextSurface) PlatformDDrawFailNthCall(PlatformDDrawFailure::CreateSurface, 1);
    PlatformDDrawFailCreateSurfaceWithCaps(r.failCaps);
    CZekImage image;
    Bind(image, r.kind);
    EXPECT_EQ(image.Create(r.width, r.height, 0, r.flags), r.code == 0);
    EXPECT_EQ(scene.m_errorCode, r.code);
    EXPECT_EQ(image.m_flags, r.flags);
    EXPECT_EQ(image.m_pSurface != nullptr, r.code == 0);
    // Resets the fail-once and caps refusals so nothing armed by this row reaches the next one.
    PlatformDDrawResetTestSeams();
  }
}

// The first code recorded, 4001, survives later failures with other codes and a later success.
TEST_F(ZekImageTest, CreateKeepsTheFirstRecordedError) {
  StartWindowless(32);
  CZekImage back, other;
  Bind(back, kImageBackBuffer);
  Bind(other, 5);
  EXPECT_FALSE(back.Create(0, 10, 0, 0));
  EXPECT_EQ(scene.m_errorCode, 4001u);
  EXPECT_FALSE(other.Create(10, 0, 0, 0));
  PlatformDDrawFailNthCall(PlatformDDrawFailure::CreateSurface, 1);
  EXPECT_FALSE(other.Create(10, 10, 0, 0));
  EXPECT_EQ(scene.m_errorCode, 4001u);
  ASSERT_TRUE(other.Create(10, 10, 0, kImageSystemMemory));
  EXPECT_TRUE(other.m_pSurface->IsInSystemMemory());
  // A successful create sets m_rect to 0,0 through width,height, here 10 by 10.
  EXPECT_EQ(other.m_rect.right, 10);
  EXPECT_EQ(other.m_rect.bottom, 10);
  EXPECT_EQ(scene.m_errorCode, 4001u) << "success clears nothing";
}

// A full-screen back buffer is the chain's attached back page, not a new surface.
TEST_F(ZekImageTest, FullScreenBackBufferIsTheChainsPageAndRestoresWithItsFront) {
  StartFullScreen(32);
  CZekImage back;
  Bind(back, kImageBackBuffer);
  ASSERT_TRUE(back.Create(32, 16, 32, 0));
  IDirectDrawSurface* page = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  // GetAttachedSurface adds a reference to the page, released once the pointers are compared.
  ASSERT_EQ(scene.GetPrimarySurface()->GetSurface()->GetAttachedSurface(&caps, &page), DD_OK);
  EXPECT_EQ(static_cast<IDirectDrawSurface*>(back.m_pSurface->GetSurface()), page);
  page->Release();
  EXPECT_TRUE(back.RestoreIfLost()) << "not lost";
  PlatformDDrawMarkAllVideoMemoryLost();
  ASSERT_TRUE(back.m_pSurface->IsLost());
  EXPECT_TRUE(back.RestoreIfLost()) << "DDERR_IMPLICITLYCREATED counts as restored";
}

// An image with no surface reports success; one failed restore returns false, and the surface
// stays lost until the next call restores it.
TEST_F(ZekImageTest, RestoreIfLostReportsAFailedRestore) {
  StartWindowless(32);
  CZekImage image, empty;
  Bind(image, 5);
  Bind(empty, 5);
  EXPECT_TRUE(empty.RestoreIfLost()) << "no surface";
  ASSERT_TRUE(image.Create(8, 8, 0, 0));
  PlatformDDrawMarkLost(image.m_pSurface->GetSurface());
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Restore, 1);
  EXPECT_FALSE(image.RestoreIfLost());
  EXPECT_TRUE(image.RestoreIfLost()) << "the next restore succeeds";
  EXPECT_FALSE(image.m_pSurface->IsLost());
}

// With shadows on, the video-memory target keeps a shadow copy; the system-memory source has none
// to check.
TEST_F(ZekImageTest, BltFastRectCopiesIntoTheShadowFirst) {
  StartWindowless(32, true);
  CZekImage target, source;
  Bind(target, 5);
  Bind(source, 6);
  ASSERT_TRUE(target.Create(16, 16, 0, 0));
  ASSERT_TRUE(source.Create(16, 16, 0, kImageSystemMemory));
  ASSERT_TRUE(target.m_pSurface->ShadowInUse());
  target.m_pSurface->Fill(0x101010);
  // Copying the target into its own shadow makes both copies start at 0x101010.
  target.m_pSurface->BltFastToShadow(0, 0, target.m_pSurface, nullptr, DDBLTFAST_WAIT);
  source.m_pSurface->Fill(0xABCDEF);
  const RECT rect{2, 3, 6, 7};
  EXPECT_EQ(target.BltFastRect(&source, &rect), DD_OK);
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow ? "shadow" : "surface");
    // Rect {2,3,6,7} covers x 2..5 and y 3..6, so (5,6) changes while (6,6) and (1,3) keep the
    // fill, in both the surface and the shadow.
    EXPECT_EQ(At(target.m_pSurface, 2, 3, shadow), 0xABCDEFu);
    EXPECT_EQ(At(target.m_pSurface, 5, 6, shadow), 0xABCDEFu);
    EXPECT_EQ(At(target.m_pSurface, 6, 6, shadow), 0x101010u);
    EXPECT_EQ(At(target.m_pSurface, 1, 3, shadow), 0x101010u);
  }

  // A suspended shadow is left alone.
  source.m_pSurface->Fill(0x445566);
  // While suspended, the copy reaches only the surface; the shadow keeps the earlier 0xABCDEF.
  target.m_pSurface->SuspendShadow(true);
  EXPECT_EQ(target.BltFastRect(&source, &rect), DD_OK);
  target.m_pSurface->SuspendShadow(false);
  EXPECT_EQ(At(target.m_pSurface, 2, 3), 0x445566u);
  EXPECT_EQ(At(target.m_pSurface, 2, 3, true), 0xABCDEFu);

  // The result is the main copy's: a surface that cannot come back fails while the shadow still takes
  // the copy made before it.
  source.m_pSurface->Fill(0x778899);
  PlatformDDrawMarkLost(target.m_pSurface->GetSurface());
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Restore, 1);
  EXPECT_TRUE(FAILED(target.BltFastRect(&source, &rect)));
  EXPECT_EQ(At(target.m_pSurface, 2, 3, true), 0x778899u);
  // A missing rectangle or a missing source is refused with DDERR_INVALIDPARAMS.
  EXPECT_EQ(target.BltFastRect(&source, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(target.BltFastRect(nullptr, &rect), DDERR_INVALIDPARAMS);
}

// Entry i has red i and blue 255-i, so entry 100 reads red 100 and blue 155 once attached.
TEST_F(ZekImageTest, PaletteItemsActivateAndApplyToTheScreenAtEightBits) {
  StartFullScreen(8);
  PALETTEENTRY entries[256] = {};
  for (int i = 0; i < 256; ++i) entries[i] = {static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
  CZekPaletteItem quiet, active;
  Bind(quiet, 1);
  Bind(active, 2);
  ASSERT_TRUE(quiet.CreateFromEntries(entries, 256, 0));
  EXPECT_EQ(quiet.m_flags & kPaletteItemActive, 0u);
  EXPECT_EQ(mgr.GetDisplayPalette(), nullptr) << "bit 0 clear: not activated";
  // A last argument of 1 activates the item and makes its palette the display palette.
  ASSERT_TRUE(active.CreateFromEntries(entries, 256, 1));
  EXPECT_EQ(active.m_flags & kPaletteItemActive, kPaletteItemActive);
  EXPECT_EQ(mgr.GetDisplayPalette(), active.GetPalette());

  // Applying makes the item's palette the display palette and attaches it to the primary surface,
  // even though the item was never activated.
  ASSERT_TRUE(quiet.ApplyToScreen());
  EXPECT_EQ(mgr.GetDisplayPalette(), quiet.GetPalette());
  IDirectDrawPalette* attached = nullptr;
  // GetPalette adds a reference to the attached palette, released after its entries are read.
  ASSERT_EQ(scene.GetPrimarySurface()->GetSurface()->GetPalette(&attached), DD_OK);
  EXPECT_EQ(attached, quiet.GetPalette()->GetPalette());
  PALETTEENTRY shown{};
  ASSERT_EQ(attached->GetEntries(0, 100, 1, &shown), DD_OK);
  EXPECT_EQ(shown.peRed, 100);
  EXPECT_EQ(shown.peBlue, 155);
  attached->Release();

  quiet.Release();
  EXPECT_EQ(mgr.GetDisplayPalette(), nullptr) << "a released display palette is forgotten";
  // After Release the item has no palette, so applying fails; a missing file and a count of 0
  // entries also fail to create.
  EXPECT_FALSE(quiet.ApplyToScreen()) << "no palette to attach";
  EXPECT_FALSE(quiet.CreateFromFile("missing-palette.pal", 1));
  EXPECT_FALSE(quiet.CreateFromEntries(entries, 0, 1));
}

// At 16 bits ApplyToScreen succeeds but neither sets the display palette nor attaches anything to
// the primary surface.
TEST_F(ZekImageTest, ApplyToScreenAtSixteenBitsDoesNothing) {
  StartFullScreen(16);
  PALETTEENTRY entries[16] = {};
  CZekPaletteItem item;
  Bind(item, 1);
  ASSERT_TRUE(item.CreateFromEntries(entries, 16, 0));
  EXPECT_TRUE(item.ApplyToScreen());
  EXPECT_EQ(mgr.GetDisplayPalette(), nullptr);
  IDirectDrawPalette* attached = nullptr;
  EXPECT_TRUE(FAILED(scene.GetPrimarySurface()->GetSurface()->GetPalette(&attached)));
  // The same item is created again, this time activated.
  ASSERT_TRUE(item.CreateFromEntries(entries, 16, 1));
  EXPECT_EQ(mgr.GetDisplayPalette(), item.GetPalette()) << "activation sets the display palette at any depth";
}

}  // namespace
