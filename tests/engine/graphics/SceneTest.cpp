// The scene on a real window under the dummy drivers: start-up codes through the platform's failure
// hooks, windowed and full-screen starts, the screen's flags, mode switches, shared scenes, presenting
// and capturing frames, and image stamps drawn into both pages.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekTileMapMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

namespace {

constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW;

struct SceneTest : ::testing::Test {
  HWND window = nullptr;
  HMENU menu = reinterpret_cast<HMENU>(0x1234);

  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ZekDirectSoundSetFailures(false, false, false);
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
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kFramedStyle));
    SetMenu(window, menu);
  }
  void TearDown() override {
    ZekDirectSoundSetFailures(false, false, false);
    PlatformDDrawResetTestSeams();
    DestroyWindow(window);
  }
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformDDrawResetTestSeams();
    if (c.nth) PlatformDDrawFailNthCall(c.failure, c.nth);
    if (c.failCaps) PlatformDDrawFailCreateSurfaceWithCaps(c.failCaps);
    ZekDirectSoundSetFailures(c.failSound, false, false);
    CZekScene scene;
    EXPECT_EQ(scene.Init(window, 640, 480, 32, c.flags), c.ok);
    EXPECT_EQ(scene.m_errorCode, c.code);
    EXPECT_EQ(scene.m_initialised, c.ok);
    EXPECT_EQ(scene.IsBusy(), !c.ok);
    if (c.ok) { EXPECT_EQ(scene.m_pSoundMgr, nullptr); }
    scene.Term();
    EXPECT_FALSE(scene.IsBusy());
    ZekDirectSoundSetFailures(false, false, false);
  }
}

TEST_F(SceneTest, ANullWindowBuildsNothingAndASecondInitStartsClean) {
  CZekScene scene;
  EXPECT_FALSE(scene.Init(nullptr, 64, 48, 32, kSceneWindowed));
  EXPECT_EQ(scene.m_pScreen, nullptr);
  EXPECT_EQ(scene.m_pDDrawMgr, nullptr);
  EXPECT_EQ(scene.m_errorCode, 0u);
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  CZekSpriteList* first = scene.m_pSpriteList;
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed));
  EXPECT_TRUE(scene.IsReady());
  EXPECT_EQ(scene.m_pDDrawMgr->Surfaces().size(), 3u);
}

TEST_F(SceneTest, AWindowedStartKeepsTheDesktopAndTheWindow) {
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
  EXPECT_NE(scene.m_pSoundMgr, nullptr);
  EXPECT_FALSE(scene.m_pSoundBank->IsDisabled());
  EXPECT_EQ(scene.m_pSoundBank->GetMgr(), scene.m_pSoundMgr);
}

TEST_F(SceneTest, AFullScreenStartTakesTheWindow) {
  CZekScene scene;
  ASSERT_TRUE(scene.Init(window, 400, 300, 32, 0));
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, 0x00080000u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), WS_EX_TOPMOST);
  EXPECT_EQ(GetMenu(window), nullptr);
  EXPECT_EQ(scene.m_pScreen->m_pPrimary->m_width, 400);
  const struct {
    bool windowed;
    int width;
    DWORD flags;
  } cases[] = {{false, 1024, 0x11}, {false, 321, 0x11}, {false, 320, 0x51}, {false, 64, 0x51}, {true, 320, 8}};
  for (const auto& c : cases) EXPECT_EQ(CZekPrimaryImage::CooperativeFlags(c.windowed, c.width), c.flags) << c.width;
  scene.Term();
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
}

TEST_F(SceneTest, ScreenFlagsAndSoundFlags) {
  {
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | kSceneNoBackground));
    CZekScreen* screen = scene.m_pScreen;
    EXPECT_TRUE(screen->IsValid());
    EXPECT_EQ(screen->m_pBackground->m_pSurface, nullptr);
    EXPECT_FALSE(screen->SaveBackground());
    EXPECT_FALSE(screen->DrawBackground());
    EXPECT_FALSE(screen->CaptureToBackground());
    const int before = PlatformDDrawPresentCount();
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
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, kSceneWindowed | kSceneNoSound | kSceneTileMapFlag));
    EXPECT_EQ(scene.m_pSoundMgr, nullptr);
    EXPECT_TRUE(scene.m_pSoundBank->IsDisabled());
    EXPECT_EQ(scene.m_pTileMapMgr->m_flags & kTileMapSceneFlag, kTileMapSceneFlag);
  }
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
  GetWindowRect(window, &framed);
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
    PlatformDDrawFailCreateSurfaceWithCaps(DDSCAPS_PRIMARYSURFACE);
    EXPECT_FALSE(toFullScreen ? scene.SwitchToFullScreen() : scene.SwitchToWindowed());
    EXPECT_FALSE(scene.IsReady());
    EXPECT_FALSE(scene.IsBusy());
    PlatformDDrawFailCreateSurfaceWithCaps(0);
  }
}

TEST_F(SceneTest, SharedScenesBorrowAndFreeOnlyTheirOwn) {
  auto* main = new CZekScene;
  ASSERT_TRUE(main->Init(window, 64, 48, 32, kSceneWindowed | kSceneTileMapFlag));
  CZekScene shared;
  EXPECT_FALSE(shared.InitShared(nullptr));
  CZekScene unready;
  EXPECT_FALSE(shared.InitShared(&unready));
  ASSERT_TRUE(shared.InitShared(main));
  EXPECT_EQ(shared.m_pScreen, main->m_pScreen);
  EXPECT_EQ(shared.m_pImageSetMgr, main->m_pImageSetMgr);
  EXPECT_EQ(shared.m_pLogicMgr, main->m_pLogicMgr);
  EXPECT_EQ(shared.m_pPaletteMgr, main->m_pPaletteMgr);
  EXPECT_EQ(shared.m_pDDrawMgr, main->m_pDDrawMgr);
  EXPECT_EQ(shared.m_pSoundMgr, main->m_pSoundMgr);
  EXPECT_EQ(shared.m_pSoundBank, main->m_pSoundBank);
  EXPECT_EQ(shared.m_pAniMgr, main->m_pAniMgr);
  EXPECT_NE(shared.m_pSpriteList, main->m_pSpriteList);
  EXPECT_NE(shared.m_pImageSpriteList, main->m_pImageSpriteList);
  EXPECT_NE(shared.m_pTileMapMgr, main->m_pTileMapMgr);
  EXPECT_EQ(shared.m_pTileMapMgr->m_view.right, 63);
  EXPECT_TRUE(shared.m_pTileMapMgr->m_flags & kTileMapSceneFlag);
  EXPECT_EQ(shared.m_flags, main->m_flags | kSceneShared);
  EXPECT_FALSE(shared.SwitchToFullScreen());
  EXPECT_FALSE(shared.SwitchToWindowed());
  EXPECT_TRUE(shared.IsReady());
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
  for (uint32_t mode : {uint32_t{kSceneWindowed}, uint32_t{0}}) {
    SCOPED_TRACE(mode);
    CZekScene scene;
    ASSERT_TRUE(scene.Init(window, 64, 48, 32, mode));
    CZekScreen* screen = scene.m_pScreen;
    Paint(screen->m_pBack);
    std::vector<uint32_t> drawn;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) drawn.push_back(Pixel(screen->m_pBack->m_pSurface, x, y));
    screen->m_pPrimary->Present();
    ASSERT_TRUE(screen->CaptureToBackground());
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(Pixel(screen->m_pBackground->m_pSurface, x, y), drawn[static_cast<size_t>(y * 64 + x)]) << x << "," << y;
    screen->m_pBack->m_pSurface->Fill(0);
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
  ASSERT_NE(scene.m_pImageSpriteList->CreatePlacedSprite(10, 12, 0xFF), nullptr);
  scene.DrawImageSprites();
  EXPECT_EQ(scene.m_pImageSpriteList->Count(), 0);
  EXPECT_NE(Pixel(screen->m_pBack->m_pSurface, 10, 12), 0u);
  EXPECT_EQ(Pixel(screen->m_pBack->m_pSurface, 10, 12), Pixel(screen->m_pBackground->m_pSurface, 10, 12));
  EXPECT_EQ(Pixel(screen->m_pBack->m_pSurface, 11, 12), 0u);
}

}  // namespace
