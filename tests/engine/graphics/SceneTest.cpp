// The scene on a real window under the dummy drivers: start-up codes through the platform's failure
// hooks, windowed and full-screen starts, the screen's flags, mode switches, shared scenes, presenting
// and capturing frames, and image stamps drawn into both pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekTileMapMgr.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

namespace {

// The style given to the window outright after creation, so windowed starts and switches are
// checked against a known value.
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW;

struct SceneTest : ::testing::Test {
  HWND window = nullptr;
  // A handle value that names no created menu; the tests only check that the scene hands this same
  // value back after full screen takes it away.
  HMENU menu = reinterpret_cast<HMENU>(0x1234);

  void SetUp() override {
    // Both injection hooks are cleared first so no failure set by an earlier test reaches this
    // one.
    PlatformDDrawResetTestSeams();
    ZekDirectSoundSetFailures(false, false, false);
    // The class is registered once per process; a second RegisterClassA under the same name would
    // fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "ZekSceneTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "ZekSceneTestWindow", "scene", kFramedStyle | WS_VISIBLE, 10, 20, 64, 48, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Overwrites whatever style creation produced with exactly kFramedStyle; the later readbacks
    // expect it with WS_VISIBLE added.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kFramedStyle));
    SetMenu(window, menu);
  }
  void TearDown() override {
    ZekDirectSoundSetFailures(false, false, false);
    PlatformDDrawResetTestSeams();
    DestroyWindow(window);
  }
  // Assumes four bytes per pixel, so it is used only on 32-bit scenes; the top byte is masked off.
  static uint32_t Pixel(CDirSurf* s, int x, int y) {
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    uint32_t v = 0;
    std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
    s->Unlock();
    return v & 0xFFFFFF;
  }
  static void Paint(CZekImage* image) {
    auto* p = static_cast<uint8_t*>(image->m_pSurface->Lock(nullptr));
    for (int y = 0; y < image->m_height; ++y)
      for (int x = 0; x < image->m_width; ++x) {
        // Each pixel gets its own value: x = 2, y = 1 gives 6 + 0x100 + 0x10000 = 0x010106; x * 3
        // stays below 256 on the 64-wide page, and 0x10000 keeps every value nonzero.
        const uint32_t v = static_cast<uint32_t>(x * 3 + y * 0x100 + 0x10000);
        std::memcpy(p + y * image->m_pSurface->GetDesc().lPitch + x * 4, &v, 4);
      }
    image->m_pSurface->Unlock();
  }
};

TEST_F(SceneTest, InitLeavesTheFirstFailuresCode) {
  const struct {
    const char* name;
    PlatformDDrawFailure failure;
    int nth;
    DWORD failCaps;
    uint32_t flags;
    bool failSound;
    bool ok;
    uint32_t code;
  } cases[] = {
      {"device", PlatformDDrawFailure::Create, 1, 0, 0, false, false, 33001},
      {"cooperative level", PlatformDDrawFailure::SetCooperativeLevel, 1, 0, 0, false, false, 33002},
      {"display mode", PlatformDDrawFailure::SetDisplayMode, 1, 0, 0, false, false, 33004},
      {"pixel format", PlatformDDrawFailure::GetDisplayMode, 1, 0, 0, false, false, 33005},
      {"query interface", PlatformDDrawFailure::QueryDirectDraw2, 1, 0, 0, false, false, 3001},
      {"primary", PlatformDDrawFailure::Create, 0, DDSCAPS_PRIMARYSURFACE, 0, false, false, 3002},
      {"back buffer", PlatformDDrawFailure::CreateSurface, 2, 0, kSceneWindowed, false, false, 4003},
      {"background", PlatformDDrawFailure::CreateSurface, 3, 0, kSceneWindowed, false, false, 4004},
      {"sound, optional", PlatformDDrawFailure::Create, 0, 0, kSceneWindowed, true, true, 0},
      {"sound, required", PlatformDDrawFailure::Create, 0, 0, kSceneWindowed | kSceneSoundRequired, true, false, 1009},
  };
  // Each case starts from cleared seams, one injected failure and a fresh scene; the first failing
  // step decides m_errorCode.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformDDrawResetTestSeams();
    // An nth of 0 sets no nth-call failure, so the primary and sound cases fail only through the
    // caps hook or the sound hook.
    if (c.nth) PlatformDDrawFailNthCall(c.failure, c.nth);
    if (c.failCaps) PlatformDDrawFailCreateSurfaceWithCaps(c.failCaps);
    ZekDirectSoundSetFailures(c.failSound, false, false);
    CZekScene scene;
    EXPECT_EQ(scene.Init(window, 640, 480, 32, c.flags), c.ok);
    EXPECT_EQ(scene.m_errorCode, c.code);
    EXPECT_EQ(scene.m_initialised, c.ok);
    // A failed Init leaves the scene busy until Term, which must then clear it.
    EXPECT_EQ(scene.IsBusy(), !c.ok);
    // With sound optional, a failed sound start still yields a working scene, just without a sound
    // manager.
    if (c.ok) { EXPECT_EQ(scene.m_pSoundMgr, nullptr); }
    scene.Term();
    EXPECT_FALSE(scene.IsBusy());
    // Cleared per case so the sound failure cannot reach the next case's scene.
    ZekDirectSoundSetFailures(false, false, false);
  }
}

TEST_F(SceneTest, ANullWindowBuildsNothingAndASecondInitStartsClean) {
  CZekScene scene;
  // A null window fails before anything is built, and m_errorCode stays 0 since no step reported a
  // code.
  EXPECT_FALSE(scene.Init(nullptr, 64, 48, 32, kSceneWindowed));
  EXPECT_EQ(scene.m_pScreen, nullptr);
  EXPECT_EQ(scene.m_pDDrawMgr, nullptr);
  EXPECT_EQ(scene.m_errorCode, 0u);
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  CZekSpriteList* first = scene.m_pSpriteList;
  ASSERT_NE(first, nullptr);
  // Init on an already started scene must succeed again and leave the device with exactly three
  // surfaces.
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  EXPECT_TRUE(scene.IsReady());
  EXPECT_EQ(scene.m_pDDrawMgr->Surfaces().size(), 3u);
}

TEST_F(SceneTest, AWindowedStartKeepsTheDesktopAndTheWindow) {
  // The desktop is 16-bit while 32 is asked for; a windowed start takes the desktop's depth, as
  // the 16-bit back and primary images show.
  PlatformDDrawSetDesktopDepth(16);
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  EXPECT_TRUE(scene.IsReady());
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ(scene.m_pScreen->m_pBack->m_depth, 16);
  EXPECT_EQ(scene.m_pScreen->m_pPrimary->m_depth, 16);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), kFramedStyle | WS_VISIBLE);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0);
  EXPECT_EQ(GetMenu(window), menu);
  EXPECT_EQ(scene.m_pScreen->m_pPrimary->GetType(), 2);
  EXPECT_EQ(scene.m_pScreen->GetType(), 15);
  // Sound is started by default, and the sound bank is tied to that same manager.
  EXPECT_NE(scene.m_pSoundMgr, nullptr);
  EXPECT_FALSE(scene.m_pSoundBank->IsDisabled());
  EXPECT_EQ(scene.m_pSoundBank->GetMgr(), scene.m_pSoundMgr);
}

TEST_F(SceneTest, AFullScreenStartTakesTheWindow) {
  CZekScene scene;
  // Without kSceneWindowed the scene takes the window full screen at 400 x 300.
  ASSERT_TRUE(scene.Init(window, 400, 300, 32, 0));
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  // Full screen replaces the framed style with one fixed value apart from WS_VISIBLE, makes the
  // window topmost and removes its menu.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, 0x00080000u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), WS_EX_TOPMOST);
  EXPECT_EQ(GetMenu(window), nullptr);
  EXPECT_EQ(scene.m_pScreen->m_pPrimary->m_width, 400);
  const struct {
    bool windowed;
    int width;
    DWORD flags;
  } cases[] = {{false, 1024, 0x11}, {false, 321, 0x11}, {false, 320, 0x51}, {false, 64, 0x51}, {true, 320, 8}};
  // CooperativeFlags depends on width only in full screen: 321 and above give 0x11, 320 and below
  // give 0x51, and windowed gives 8 whatever the width.
  for (const auto& c : cases) EXPECT_EQ(CZekPrimaryImage::CooperativeFlags(c.windowed, c.width), c.flags) << c.width;
  // Term gives the full-screen hold back to the window.
  scene.Term();
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
}

TEST_F(SceneTest, ScreenFlagsAndSoundFlags) {
  {
    CZekScene scene;
    // With kSceneNoBackground the background image exists but has no surface, so every background
    // operation answers false.
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | kSceneNoBackground));
    CZekScreen* screen = scene.m_pScreen;
    EXPECT_TRUE(screen->IsValid());
    EXPECT_EQ(screen->m_pBackground->m_pSurface, nullptr);
    EXPECT_FALSE(screen->SaveBackground());
    EXPECT_FALSE(screen->DrawBackground());
    EXPECT_FALSE(screen->CaptureToBackground());
    const int before = PlatformDDrawPresentCount();
    // The presents ClearPages adds are counted: 2 here in a window, 3 in the full-screen scene
    // with kSceneTwoBackBuffers below.
    screen->ClearPages(0);
    EXPECT_EQ(PlatformDDrawPresentCount() - before, 2);
  }
  {
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 400, 300, 32, kSceneTwoBackBuffers));
    const int before = PlatformDDrawPresentCount();
    scene.m_pScreen->ClearPages(0);
    EXPECT_EQ(PlatformDDrawPresentCount() - before, 3);
  }
  {
    CZekScene scene;
    // kSceneNoSound leaves the sound bank present but disabled, and kSceneTileMapFlag reaches the
    // tile map manager as kTileMapSceneFlag.
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | kSceneNoSound | kSceneTileMapFlag));
    EXPECT_EQ(scene.m_pSoundMgr, nullptr);
    EXPECT_TRUE(scene.m_pSoundBank->IsDisabled());
    EXPECT_EQ(scene.m_pTileMapMgr->m_flags & kTileMapSceneFlag, kTileMapSceneFlag);
  }
  // Without kSceneSoundPriority the sound manager runs at cooperative level 1 and makes no primary
  // buffer; with it, level 2 and a primary buffer.
  for (uint32_t flag : {uint32_t{0}, uint32_t{kSceneSoundPriority}}) {
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | flag));
    ASSERT_NE(scene.m_pSoundMgr, nullptr);
    EXPECT_EQ(scene.m_pSoundMgr->GetCooperativeLevel(), flag ? 2u : 1u);
    EXPECT_EQ(scene.m_pSoundMgr->CreatePrimaryBuffer(), flag != 0);
  }
}

TEST_F(SceneTest, SwitchesRoundTripAndStayPut) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | kSceneNoBackground));
  RECT framed{};
  // The framed rectangle is kept so the return to a window can be checked against the old
  // position.
  GetWindowRect(window, &framed);
  // Switching to the mode already held succeeds without change, here and again at full screen
  // below.
  EXPECT_TRUE(scene.SwitchToWindowed());
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));

  ASSERT_TRUE(scene.SwitchToFullScreen());
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_FALSE(scene.m_flags & kSceneWindowed);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), kFullScreenWindowStyle);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), WS_EX_TOPMOST);
  EXPECT_EQ(GetMenu(window), nullptr);
  EXPECT_EQ(scene.m_pScreen->m_pBackground->m_pSurface, nullptr);  // the scene's flags reach the new screen
  RECT placed{};
  ASSERT_TRUE(PlatformGetPlacedRect(window, &placed));
  // The placed rectangle keeps the scene's 64-pixel width while full screen.
  EXPECT_EQ(placed.right - placed.left, 64);
  EXPECT_TRUE(scene.SwitchToFullScreen());
  EXPECT_TRUE(scene.IsReady());

  ASSERT_TRUE(scene.SwitchToWindowed());
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_TRUE(scene.m_flags & kSceneWindowed);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), kFramedStyle | WS_VISIBLE);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0);
  EXPECT_EQ(GetMenu(window), menu);
  ASSERT_TRUE(PlatformGetPlacedRect(window, &placed));
  EXPECT_EQ(placed.left, framed.left);
  EXPECT_EQ(placed.top, framed.top);
  EXPECT_TRUE(scene.IsReady());
  EXPECT_FALSE(scene.IsBusy());
}

TEST_F(SceneTest, AFailedFullScreenSwitchLeavesAWorkingWindow) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  // Only the first display-mode change fails, so the switch gives up and the windowed scene must
  // still present a frame.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::SetDisplayMode, 1);
  EXPECT_FALSE(scene.SwitchToFullScreen());
  EXPECT_TRUE(scene.m_flags & kSceneWindowed);
  EXPECT_TRUE(scene.IsReady());
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ(GetMenu(window), menu);
  const int before = PlatformDDrawPresentCount();
  scene.m_pScreen->m_pPrimary->Present();
  EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);
  EXPECT_FALSE(scene.IsBusy());
}

TEST_F(SceneTest, AFailedWindowedSwitchGoesBackToFullScreen) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  ASSERT_TRUE(scene.SwitchToFullScreen());
  // The windowed primary surface cannot be made; the full-screen one can again.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::CreateSurface, 1);
  EXPECT_FALSE(scene.SwitchToWindowed());
  // The scene stays full screen with its primary and back surfaces rebuilt, and the style keeps
  // its full-screen bits.
  EXPECT_FALSE(scene.m_flags & kSceneWindowed);
  ASSERT_TRUE(scene.IsReady());
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_NE(scene.m_pScreen->m_pPrimary->m_pSurface, nullptr);
  EXPECT_NE(scene.m_pScreen->m_pBack->m_pSurface, nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, kFullScreenWindowStyle & ~WS_VISIBLE);
  EXPECT_FALSE(scene.IsBusy());
  // The kept full-screen mode still switches back to the old window.
  ASSERT_TRUE(scene.SwitchToWindowed());
  EXPECT_EQ(GetMenu(window), menu);
  EXPECT_TRUE(scene.IsReady());
}

TEST_F(SceneTest, ASwitchThatCannotRebuildEitherModeLeavesASceneThatIsNotReady) {
  for (bool toFullScreen : {true, false}) {
    SCOPED_TRACE(toFullScreen ? "to full screen" : "to a window");
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
    if (!toFullScreen) { ASSERT_TRUE(scene.SwitchToFullScreen()); }
    // Unlike the nth-call hook this failure stays set, so both the switch and the rebuild of the
    // old mode fail; it is cleared before the next case's Init.
    PlatformDDrawFailCreateSurfaceWithCaps(DDSCAPS_PRIMARYSURFACE);
    EXPECT_FALSE(toFullScreen ? scene.SwitchToFullScreen() : scene.SwitchToWindowed());
    // Neither mode could be rebuilt, so the scene is not ready, yet it is not left busy.
    EXPECT_FALSE(scene.IsReady());
    EXPECT_FALSE(scene.IsBusy());
    PlatformDDrawFailCreateSurfaceWithCaps(0);
  }
}

// A pixel of any surface as 0x00RRGGBB, each channel widened by repeating its high bits.
uint32_t Rgb(CDirSurf* s, int x, int y) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  const int bytes = s->GetBytesPerPixel();
  uint32_t v = 0;
  // Bytes are put together little-endian, then each channel is taken by its mask; a 5-bit red of
  // 0x10 widens to (0x10 << 3) | (0x10 >> 2) = 0x84.
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[y * s->GetDesc().lPitch + x * bytes + i]) << (8 * i);
  s->Unlock();
  const auto& pf = s->GetDesc().ddpfPixelFormat;
  auto channel = [v](DWORD mask) {
    // Expects a nonzero mask with contiguous bits: shift finds its lowest set bit and bits counts
    // the run above it.
    int shift = 0, bits = 0;
    while (!(mask & (1u << shift))) ++shift;
    for (DWORD m = mask >> shift; m & 1u; m >>= 1) ++bits;
    // Eight or more bits keep the top eight; fewer repeat the high bits, so a 6-bit green of 0x29
    // gives (0x29 << 2) | (0x29 >> 4) = 0xA6.
    const uint32_t c = (v & mask) >> shift;
    return bits >= 8 ? c >> (bits - 8) : (c << (8 - bits)) | (c >> (2 * bits - 8));
  };
  return channel(pf.dwRBitMask) << 16 | channel(pf.dwGBitMask) << 8 | channel(pf.dwBBitMask);
}

// Stores rgb in the surface's own format, keeping only each channel's top bits: green 0xA5 in a
// 6-bit field becomes 0x29 at the mask's shift; bytes are written little-endian.
void PutRgb(CDirSurf* s, int x, int y, uint32_t rgb) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  const auto& pf = s->GetDesc().ddpfPixelFormat;
  auto channel = [](uint32_t value, DWORD mask) {
    int shift = 0, bits = 0;
    while (!(mask & (1u << shift))) ++shift;
    for (DWORD m = mask >> shift; m & 1u; m >>= 1) ++bits;
    return ((value & 0xFF) >> (8 - bits)) << shift;
  };
  const uint32_t v = channel(rgb >> 16, pf.dwRBitMask) | channel(rgb >> 8, pf.dwGBitMask) | channel(rgb, pf.dwBBitMask);
  for (int i = 0; i < s->GetBytesPerPixel(); ++i) p[y * s->GetDesc().lPitch + x * s->GetBytesPerPixel() + i] = static_cast<uint8_t>(v >> (8 * i));
  s->Unlock();
}

// Mended fault: a switch ended the display device by deleting every surface, while image sets, copies in
// system memory and dialogs kept pointing at them. The switch keeps them: after each switch, successful or
// failed, in 32 or 16 bits, every surface is the same object, valid, in the display's format, with its
// pixels, its colour key (the magenta of the new format) and its alpha plane; one made at a depth of its
// own keeps that depth. A surface that cannot be carried (lost) answers not valid until it is deleted.
TEST_F(SceneTest, ASwitchKeepsEverySurfaceWithItsPixelsKeyAndAlpha) {
  CZekScene scene;
  // Started windowed asking for 16 bits; each step below states the display depth it expects
  // afterwards.
  ASSERT_TRUE(scene.Init(window, 64, 48, 16, kSceneWindowed));
  DDrawMgr* mgr = scene.m_pDDrawMgr;
  const uint32_t colours[4] = {0xFF00FF, 0xFFFFFF, 0x000000, 0x84A5C6};
  // Depth 0 follows the display's depth, as the per-step checks show; own is fixed at 24 bits and
  // must keep 24 through every switch.
  CDirSurf* video = mgr->CreateSurface(4, 2, 0, DDSCAPS_OFFSCREENPLAIN, -1);
  CDirSurf* system = mgr->CreateSysMemSurface(4, 2, 0, 0, -1);
  CDirSurf* own = mgr->CreateSysMemSurface(4, 2, 24, 0, -1);
  ASSERT_TRUE(video && system && own);
  // Row 0 of each surface holds magenta, white, black and a mixed colour that 16 bits cannot hold
  // exactly.
  for (CDirSurf* s : {video, system, own})
    for (int x = 0; x < 4; ++x) PutRgb(s, x, 0, colours[x]);
  // Only the video surface gets a colour key; the system one must still report -1 after each
  // switch.
  video->SetColorKey(static_cast<long>(PackColour(255, 0, 255)));
  // The alpha plane starts filled with 7 and one entry is changed to 200, so both a filled and a
  // changed value are checked.
  ASSERT_TRUE(system->CreateAlphaPlane(7));
  system->GetAlphaPlane()[1] = 200;
  const uint32_t dropsBefore = mgr->GetDropCount();

  const struct {
    const char* name;
    bool toFull;
    bool fail;
    int depth;  // of the display afterwards
  } steps[] = {{"to 16-bit full screen", true, false, 16},
               {"back to the window", false, false, 32},
               {"a failed switch", true, true, 32},
               {"a failed switch back from full screen", false, true, 16}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // A failed return from full screen needs full screen first, so that step makes a real switch
    // before the failure is injected.
    if (step.fail && !step.toFull) { ASSERT_TRUE(scene.SwitchToFullScreen()); }
    // A full-screen switch is made to fail at its mode change, a windowed one at its first surface
    // creation.
    if (step.fail) PlatformDDrawFailNthCall(step.toFull ? PlatformDDrawFailure::SetDisplayMode : PlatformDDrawFailure::CreateSurface, 1);
    EXPECT_EQ(step.toFull ? scene.SwitchToFullScreen() : scene.SwitchToWindowed(), !step.fail);
    ASSERT_TRUE(scene.IsReady());
    EXPECT_EQ(mgr->GetDepth(), step.depth);
    // An empty kept list shows that every set-aside surface was handed back after the switch.
    EXPECT_TRUE(mgr->KeptSurfaces().empty());
    for (CDirSurf* s : {video, system, own}) {
      ASSERT_TRUE(s->IsValid());
      EXPECT_NE(std::find(mgr->Surfaces().begin(), mgr->Surfaces().end(), s), mgr->Surfaces().end());
      EXPECT_EQ(s->GetBpp(), s == own ? 24 : step.depth);
      // 0x84A5C6 passes through 16 bits as 0x84A6C6 (the green has six bits).
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(s, x, 0), x == 3 && s != own ? 0x84A6C6u : colours[x]) << x;
    }
    EXPECT_TRUE(system->IsInSystemMemory());
    EXPECT_TRUE(video->IsInVideoMemory());
    EXPECT_EQ(video->GetColorKey(), static_cast<long>(PackColour(255, 0, 255)));
    EXPECT_EQ(system->GetColorKey(), -1);
    ASSERT_NE(system->GetAlphaPlane(), nullptr);
    EXPECT_EQ(system->GetAlphaPlane()[0], 7);
    EXPECT_EQ(system->GetAlphaPlane()[1], 200);
  }
  EXPECT_EQ(mgr->GetDropCount(), dropsBefore) << "nothing but pages was deleted";

  // A lost surface cannot be carried through the switch: it stays in the kept list, reads invalid,
  // and leaves the list only when deleted.
  PlatformDDrawMarkLost(video->GetSurface());
  ASSERT_TRUE(scene.SwitchToWindowed());
  EXPECT_FALSE(video->IsValid());
  EXPECT_EQ(mgr->KeptSurfaces(), std::vector<CDirSurf*>{video});
  EXPECT_TRUE(system->IsValid());
  mgr->DeleteSurface(video);
  EXPECT_TRUE(mgr->KeptSurfaces().empty());
}

// Mended fault: a frame knew its surface gone only by its manager's own count of drops, which a manager
// made in place of a deleted one (the scene ended and started again) began afresh: the frame took its
// freed surface for whole and touched it. No two managers answer the same count, so the frame only
// forgets it, and a frame released while its surface is kept through a switch frees it once.
TEST_F(SceneTest, AFrameWhoseManagerWasReplacedOrIsSwitchingReleasesSafely) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 16, kSceneWindowed));
  CZekFrameImage stale, switching;
  stale.m_pScene = &scene;
  switching.m_pScene = &scene;
  // A blank frame whose surface comes from the scene's first device manager.
  ASSERT_TRUE(stale.CreateBlank(4, 4, false, true));
  EXPECT_TRUE(stale.HasWholeSurface());

  // Ending and restarting the scene makes a new device manager, so the frame's surface belongs to
  // one that no longer exists.
  scene.Term();
  ASSERT_TRUE(scene.Init(window, 64, 48, 16, kSceneWindowed));
  EXPECT_TRUE(stale.SurfaceDropped());
  EXPECT_FALSE(stale.HasWholeSurface());
  // Release only forgets the dropped surface and clears the pointer.
  stale.Release();
  EXPECT_EQ(stale.m_pSurface, nullptr);

  ASSERT_TRUE(switching.CreateBlank(4, 4, false, true));
  DDrawMgr* mgr = scene.m_pDDrawMgr;
  CDirSurf* aside = switching.m_pSurface;
  // The surfaces are set aside as during a switch, so the frame's surface counts as neither
  // dropped nor whole.
  mgr->TermKeepingSurfaces(true);
  EXPECT_FALSE(switching.SurfaceDropped());
  EXPECT_FALSE(switching.HasWholeSurface()) << "set aside";
  const size_t kept = mgr->KeptSurfaces().size();
  // Releasing while set aside removes exactly this surface from the kept list.
  switching.Release();
  EXPECT_EQ(mgr->KeptSurfaces().size(), kept - 1);
  EXPECT_EQ(std::find(mgr->KeptSurfaces().begin(), mgr->KeptSurfaces().end(), aside), mgr->KeptSurfaces().end());
  scene.Term();
}

TEST_F(SceneTest, SharedScenesBorrowAndFreeOnlyTheirOwn) {
  auto* main = new CZekScene;
  ASSERT_TRUE(main->Init(window, 64, 48, 32, kSceneWindowed | kSceneTileMapFlag));
  CZekScene shared;
  // InitShared refuses a null source and a source that is not ready.
  EXPECT_FALSE(shared.InitShared(nullptr));
  CZekScene unready;
  EXPECT_FALSE(shared.InitShared(&unready));
  ASSERT_TRUE(shared.InitShared(main));
  // Screen, managers and sound are the source's own pointers, borrowed as they are.
  EXPECT_EQ(shared.m_pScreen, main->m_pScreen);
  EXPECT_EQ(shared.m_pImageSetMgr, main->m_pImageSetMgr);
  EXPECT_EQ(shared.m_pLogicMgr, main->m_pLogicMgr);
  EXPECT_EQ(shared.m_pPaletteMgr, main->m_pPaletteMgr);
  EXPECT_EQ(shared.m_pDDrawMgr, main->m_pDDrawMgr);
  EXPECT_EQ(shared.m_pSoundMgr, main->m_pSoundMgr);
  EXPECT_EQ(shared.m_pSoundBank, main->m_pSoundBank);
  EXPECT_EQ(shared.m_pAniMgr, main->m_pAniMgr);
  // Sprite lists and tile map manager belong to the shared scene; its tile map view is sized to
  // the borrowed 64-pixel screen, right edge 63.
  EXPECT_NE(shared.m_pSpriteList, main->m_pSpriteList);
  EXPECT_NE(shared.m_pImageSpriteList, main->m_pImageSpriteList);
  EXPECT_NE(shared.m_pTileMapMgr, main->m_pTileMapMgr);
  EXPECT_EQ(shared.m_pTileMapMgr->m_view.right, 63);
  EXPECT_TRUE(shared.m_pTileMapMgr->m_flags & kTileMapSceneFlag);
  // The shared scene copies the source's flags and adds kSceneShared, and mode switches are
  // refused for it.
  EXPECT_EQ(shared.m_flags, main->m_flags | kSceneShared);
  EXPECT_FALSE(shared.SwitchToFullScreen());
  EXPECT_FALSE(shared.SwitchToWindowed());
  EXPECT_TRUE(shared.IsReady());
  // TermShared drops the borrowed pointers and flags without ending them, so the source stays
  // ready and can be shared again.
  shared.TermShared();
  EXPECT_EQ(shared.m_pScreen, nullptr);
  EXPECT_EQ(shared.m_flags, 0u);
  EXPECT_TRUE(main->IsReady());
  ASSERT_TRUE(shared.InitShared(main));
  main->Term();  // the shared scene still names the borrowed members but never frees them
  shared.Term();
  delete main;
}

TEST_F(SceneTest, APresentedFrameIsCapturedUnchanged) {
  // Run once windowed and once full screen (flags 0).
  for (uint32_t mode : {uint32_t{kSceneWindowed}, uint32_t{0}}) {
    SCOPED_TRACE(mode);
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, mode));
    CZekScreen* screen = scene.m_pScreen;
    Paint(screen->m_pBack);
    // The back page is copied out before Present, so the capture is compared with what was drawn.
    std::vector<uint32_t> drawn;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) drawn.push_back(Pixel(screen->m_pBack->m_pSurface, x, y));
    screen->m_pPrimary->Present();
    // Capture reads the presented frame into the background, which must match it pixel for pixel.
    ASSERT_TRUE(screen->CaptureToBackground());
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(Pixel(screen->m_pBackground->m_pSurface, x, y), drawn[static_cast<size_t>(y * 64 + x)]) << x << "," << y;
    screen->m_pBack->m_pSurface->Fill(0);
    // DrawBackground copies the background onto the cleared back page, and SaveBackground then
    // copies the back page into the background.
    ASSERT_TRUE(screen->DrawBackground());
    EXPECT_EQ(Pixel(screen->m_pBack->m_pSurface, 5, 7), drawn[7 * 64 + 5]);
    screen->m_pBack->m_pSurface->Fill(0x123456);
    ASSERT_TRUE(screen->SaveBackground());
    EXPECT_EQ(Pixel(screen->m_pBackground->m_pSurface, 63, 47), 0x123456u);
  }
}

TEST_F(SceneTest, DrawImageSpritesStampsIntoBothPages) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  CZekScreen* screen = scene.m_pScreen;
  screen->m_pBack->m_pSurface->Fill(0);
  screen->m_pBackground->m_pSurface->Fill(0);
  // One placed stamp at 10,12 with value 0xFF.
  ASSERT_NE(scene.m_pImageSpriteList->CreatePlacedSprite(10, 12, 0xFF), nullptr);
  scene.DrawImageSprites();
  // Drawing consumes the stamps, leaving the list empty.
  EXPECT_EQ(scene.m_pImageSpriteList->Count(), 0);
  EXPECT_NE(Pixel(screen->m_pBack->m_pSurface, 10, 12), 0u);
  EXPECT_EQ(Pixel(screen->m_pBack->m_pSurface, 10, 12), Pixel(screen->m_pBackground->m_pSurface, 10, 12));
  // The neighbouring pixel stays 0, so the stamp did not reach 11,12.
  EXPECT_EQ(Pixel(screen->m_pBack->m_pSurface, 11, 12), 0u);
}

}  // namespace
