// The game-state layer and the dialog painter on a real scene started on a window under the dummy
// drivers: state pictures, screen pictures and painted dialogs are checked in the frame the display
// device actually showed (or on the visible surface in full screen).
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/RezMgr.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StateFactory.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Each helper makes a solid picture of the test size in one of four formats with every channel set
// to v. A shown frame's grey level therefore tells which file was used.
fixtures::Bytes GreyPng(uint8_t v) {
  return fixtures::Png(kWidth, kHeight, PNG_FORMAT_GRAY, fixtures::Bytes(kWidth * kHeight, v));
}
// The three channels all carry v. Pictures from lossy formats may come back a step or two off,
// which is why the checks use EXPECT_NEAR with a tolerance of 2 or 3.
fixtures::Bytes GreyJpeg(uint8_t v) { return fixtures::Jpeg(kWidth, kHeight, 3, fixtures::Bytes(kWidth * kHeight * 3, v)); }
fixtures::Bytes GreyPcx(uint8_t v) { return SceneFixture::SolidPcx(kWidth, kHeight, v); }
fixtures::Bytes GreyJp2(uint8_t v) { return Jp2Bytes(kWidth, kHeight, v, v, v); }

// Each test gets a fresh visible window, a windowed 32-bit scene of 64 by 48 on it, and an empty
// folder archive in its own temporary directory. The game code reaches the scene and the archive
// only through globals, which are set here.
struct SceneStatesTest : ::testing::Test {
  HWND window = nullptr;
  CZekScene scene;
  CRezMgr archive;
  std::filesystem::path root;

  void SetUp() override {
    // Present counts and injected failures of the dummy display driver are cleared, so nothing
    // from an earlier test carries over. Sound failures are switched off.
    PlatformDDrawResetTestSeams();
    ZekDirectSoundSetFailures(false, false, false);
    // The class is registered once per process, because registering the same class name a second
    // time fails.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "SceneStatesTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "SceneStatesTestWindow", "states", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth,
                             kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // A failed ASSERT here ends the test before its body runs.
    ASSERT_TRUE(scene.Init(window, kWidth, kHeight, 32, kSceneWindowed));
    // The frame globals, drawing suspension and scene links are reset before the archive and scene
    // are installed. The state code reads all of these, so they must be in place before any
    // ChangeState.
    ResetGameFrame();
    g_bDrawingSuspended = 0;
    g_MainSceneLinks = CMainSceneLinks{};
    g_MainSceneLinks.m_pMainArchive = &archive;
    g_pMainScene = &scene;
    // A random suffix keeps tests run in parallel or repeated from sharing a folder.
    root = std::filesystem::path(testing::TempDir()) / ("scenestates_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    // States are terminated first, and the dialog surfaces released, while the scene is still
    // initialised. Only after that is the scene taken down and its window destroyed.
    g_GameStateMgr.Term();
    g_pMainScene = nullptr;
    g_MainSceneLinks = CMainSceneLinks{};
    archive.Close();
    ReleaseDialogSurfaces();
    scene.Term();
    DestroyWindow(window);
    PlatformDDrawResetTestSeams();
    std::error_code ec;
    // The error_code overload keeps a cleanup failure from throwing out of TearDown.
    std::filesystem::remove_all(root, ec);
  }
  // The archive is opened later on root, so the relative path written here becomes the folder and
  // file path the states look up.
  void Write(const std::string& relative, const fixtures::Bytes& bytes) {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    // An ASSERT inside a void helper only returns from the helper. The calling test records the
    // failure and carries on.
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // The green channel of the shown frame's middle pixel, or -1 when nothing was shown.
  int ShownGrey() const {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    // Reading the last presented frame fails when nothing was presented. The result is then -1,
    // which no expected grey level is near.
    if (!PlatformDDrawReadPresentedFrame(window, &w, &h, &pixels) || w <= 0 || h <= 0) return -1;
    // The middle pixel of a 64×48 frame is index 24·64+32 = 1568. Bits 8–15 are green; for a grey
    // picture such as 0x505050 that gives 0x50.
    return static_cast<int>((pixels[static_cast<size_t>((h / 2) * w + w / 2)] >> 8) & 0xFF);
  }
  // Rows are stepped by the surface pitch, not by width·4, because a locked surface's rows may be
  // padded. Every 32-bit pixel receives v.
  static void Fill(CDirSurf* s, uint32_t v) {
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) std::memcpy(p + y * s->GetDesc().lPitch + x * 4, &v, 4);
    s->Unlock();
  }
  // The top byte is masked off so that only the colour is compared. When Lock fails, 0 is
  // returned.
  static uint32_t Pixel(CDirSurf* s, int x, int y) {
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    uint32_t v = 0;
    if (p) std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
    s->Unlock();
    return v & 0xFFFFFF;
  }
  // Same reading as ShownGrey but keeping the full 24-bit colour, for checks against a specific
  // fill colour.
  int ShownPixel() const {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!PlatformDDrawReadPresentedFrame(window, &w, &h, &pixels) || w <= 0 || h <= 0) return -1;
    return static_cast<int>(pixels[static_cast<size_t>((h / 2) * w + w / 2)] & 0xFFFFFF);
  }
};

// The main-screen helpers reach the screen only through g_pMainScene->m_pScreen. Each case below
// takes a link away and expects them to give up.
TEST_F(SceneStatesTest, TheMainScreenCallsReachTheScenesScreen) {
  EXPECT_TRUE(IsMainSceneReady());
  EXPECT_EQ(MainScreenImage(kImageBackBuffer), scene.m_pScreen->m_pBack);
  EXPECT_EQ(MainScreenImage(kImageBackground), scene.m_pScreen->m_pBackground);
  // Present counts are compared as differences, so exactly one present per call is checked.
  const int before = PlatformDDrawPresentCount();
  EXPECT_TRUE(PresentMainScreen());
  EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);

  // A scene without its screen is not ready, and nothing is presented.
  CZekScreen* screen = scene.m_pScreen;
  // The screen is detached only for these checks and put back before Term, so that Term still
  // finds and releases it.
  scene.m_pScreen = nullptr;
  EXPECT_FALSE(IsMainSceneReady());
  EXPECT_EQ(MainScreenImage(kImageBackBuffer), nullptr);
  EXPECT_FALSE(PresentMainScreen());
  scene.m_pScreen = screen;

  // Once Term has run, the scene is uninitialised and has no screen; the helpers must treat that
  // like a missing screen.
  scene.Term();
  EXPECT_FALSE(scene.m_initialised);
  EXPECT_EQ(scene.m_pScreen, nullptr);
  EXPECT_FALSE(IsMainSceneReady());
  EXPECT_FALSE(PresentMainScreen());
  // With no main scene at all, the helpers are expected to return false or null.
  g_pMainScene = nullptr;
  EXPECT_FALSE(IsMainSceneReady());
  EXPECT_EQ(MainScreenImage(kImageBackground), nullptr);
}

// The loading state takes LOADING/SCREENS/LOADING. The logo state takes LOGO/SCREENS/LOGO and
// loads LOGO/IMAGES/MARK as the set LOGO_MARK.
TEST_F(SceneStatesTest, LoadingThenLogoShowEachPicture) {
  Write("LOADING/SCREENS/LOADING.PNG", GreyPng(0x50));
  Write("LOGO/SCREENS/LOGO.PCX", GreyPcx(0x90));
  Write("LOGO/IMAGES/MARK/MARK1.PCX", SceneFixture::SolidPcx(4, 4, 1));
  ASSERT_TRUE(archive.Open(root.string().c_str()));

  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLoading, 0, 0, 0));
  CGameState* loading = g_GameStateMgr.GetCurrentGameState();
  ASSERT_NE(loading, nullptr);
  // The reported name is the capitalised base name, without the folder or the extension.
  EXPECT_STREQ(loading->GetScreenImageName(), "Loading");
  // The picture is presented at once.
  EXPECT_NEAR(ShownGrey(), 0x50, 2);

  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  CGameState* logo = g_GameStateMgr.GetCurrentGameState();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetId(), kStateLogo);
  EXPECT_STREQ(logo->GetScreenImageName(), "Logo");
  EXPECT_NE(scene.m_pImageSetMgr->FindSet("LOGO_MARK"), nullptr);
  // The transition has revealed it.
  EXPECT_NEAR(ShownGrey(), 0x90, 2);

  // Drawing suspended: no frame is shown.
  const int before = PlatformDDrawPresentCount();
  // With drawing suspended, Update must present nothing, so the present count stays unchanged.
  g_bDrawingSuspended = 1;
  logo->Update();
  EXPECT_EQ(PlatformDDrawPresentCount(), before);
  g_bDrawingSuspended = 0;
}

// A state made directly, over an empty archive, still presents one default frame per Update. It
// presents none while drawing is suspended, when drawing is off, or when there is no main scene,
// yet Update still returns true in every case.
TEST_F(SceneStatesTest, TheDefaultFrameIsPresentedOnceUnlessDrawingIsSuspendedOrOff) {
  ASSERT_TRUE(archive.Open(root.string().c_str()));
  CGameState state;
  ASSERT_TRUE(state.Init(kStateLogo, 0, 0, 0));
  int before = PlatformDDrawPresentCount();
  EXPECT_TRUE(state.Update());
  EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);
  before = PlatformDDrawPresentCount();
  g_bDrawingSuspended = 1;
  EXPECT_TRUE(state.Update());
  g_bDrawingSuspended = 0;
  g_bDrawingOff = 1;
  EXPECT_TRUE(state.Update());
  g_bDrawingOff = 0;
  // The scene is put back before Term, and before the single count check that covers all three
  // refused Updates.
  g_pMainScene = nullptr;
  EXPECT_TRUE(state.Update());
  g_pMainScene = &scene;
  EXPECT_EQ(PlatformDDrawPresentCount(), before);
  state.Term();
}

// A, with both PCX and PNG, must come out at the PCX grey. B, with JPG and PNG, must come out at
// the JPG grey. C and D each have only one format. E has no file at all, and F is a truncated PNG
// signature; both must be refused without a present.
TEST_F(SceneStatesTest, ScreenPicturesAreTakenInTypeOrderAndShown) {
  // The grey levels are 0x30 apart, far wider than the tolerance of 3, so a wrong pick cannot
  // pass.
  constexpr uint8_t kPcx = 0x30, kJpg = 0x60, kPng = 0x90, kJp2 = 0xC0;
  Write("LOGO/SCREENS/A.PCX", GreyPcx(kPcx));
  Write("LOGO/SCREENS/A.PNG", GreyPng(kPng));
  Write("LOGO/SCREENS/B.JPG", GreyJpeg(kJpg));
  Write("LOGO/SCREENS/B.PNG", GreyPng(kPng));
  Write("LOGO/SCREENS/C.PNG", GreyPng(kPng));
  Write("LOGO/SCREENS/D.JP2", GreyJp2(kJp2));
  Write("LOGO/SCREENS/F.PNG", fixtures::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  ASSERT_TRUE(archive.Open(root.string().c_str()));
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  CGameState* logo = g_GameStateMgr.GetCurrentGameState();
  ASSERT_NE(logo, nullptr);

  const struct {
    const char* name;
    bool shown;
    int grey;
  } cases[] = {
      {"A", true, kPcx}, {"B", true, kJpg}, {"C", true, kPng}, {"D", true, kJp2}, {"E", false, 0}, {"F", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = PlatformDDrawPresentCount();
    // A true third argument presents at once, so each shown case costs exactly one present.
    EXPECT_EQ(logo->ShowScreenImage(c.name, kImageBackBuffer, true), c.shown);
    if (c.shown) {
      EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);
      EXPECT_NEAR(ShownGrey(), c.grey, 3);
      EXPECT_STREQ(logo->GetScreenImageName(), c.name);
    } else {
      EXPECT_EQ(PlatformDDrawPresentCount(), before);
    }
  }
}

TEST_F(SceneStatesTest, PainterPresentsItsBackgroundInAWindow) {
  CZekScreen* screen = scene.m_pScreen;
  Fill(screen->m_pBackground->m_pSurface, 0x123456);
  CScreenPainter painter;
  // Before Init the painter has no scene and must present nothing.
  EXPECT_FALSE(painter.Present(true));
  ASSERT_TRUE(painter.Init(&scene, false, false, false));
  // A new painter is dirty; even a rectangle is presented whole in a window.
  painter.SetUpdateRect(false, 1, 1, 4, 4);
  int before = PlatformDDrawPresentCount();
  EXPECT_TRUE(painter.Present(false));
  EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);
  EXPECT_EQ(ShownPixel(), 0x123456);
  // A present clears the dirty flag. A non-forced Present on a clean painter then returns false
  // and adds no present.
  EXPECT_FALSE(painter.IsDirty());
  before = PlatformDDrawPresentCount();
  EXPECT_FALSE(painter.Present(false));
  EXPECT_EQ(PlatformDDrawPresentCount(), before);

  // Without a target, drawing lands on the background image and makes the painter dirty again.
  Fill(screen->m_pBack->m_pSurface, 0x00A0B0);
  // The back buffer is blanked after the draw, so the colour that shows later can only have come
  // from the background image.
  EXPECT_TRUE(painter.DrawSurface(0, 0, screen->m_pBack->m_pSurface, false));
  Fill(screen->m_pBack->m_pSurface, 0);
  EXPECT_TRUE(painter.Present(false));
  EXPECT_EQ(ShownPixel(), 0x00A0B0);
  EXPECT_TRUE(painter.Present(true));

  // No screen: nothing presented.
  painter.m_bDirty = true;
  scene.m_pScreen = nullptr;
  EXPECT_FALSE(painter.Present(true));
  scene.m_pScreen = screen;
}

// The first Init creates the back-buffer copy surface, which is then blanked. The second Init,
// with its last flag true, fills it from the back buffer.
TEST_F(SceneStatesTest, PainterKeepsACopyOfTheBackBufferWhenAsked) {
  Fill(scene.m_pScreen->m_pBack->m_pSurface, 0x4080C0);
  CScreenPainter painter;
  ASSERT_TRUE(painter.Init(&scene, false, true, false));
  CDirSurf* copy = GetDialogSurface(kDialogBackBufferCopy);
  ASSERT_NE(copy, nullptr);
  Fill(copy, 0);
  ASSERT_TRUE(painter.Init(&scene, false, true, true));
  EXPECT_EQ(Pixel(copy, 5, 5), 0x4080C0u);
  // (69,53) lies past the 64×48 back buffer, so it must stay 0. Only the screen-sized area is
  // copied into the larger dialog surface.
  EXPECT_EQ(Pixel(copy, kWidth + 5, kHeight + 5), 0u);
}

// The scene is re-initialised full screen at 640×480, with no windowed flag. There a present
// copies the background's update rectangle onto the primary surface, and the front is blanked
// before each case.
TEST_F(SceneStatesTest, PainterCopiesItsRectangleInFullScreen) {
  ASSERT_TRUE(scene.Init(window, 640, 480, 32, 0));
  CDirSurf* front = scene.GetPrimarySurface();
  ASSERT_NE(front, nullptr);
  CDirSurf* background = scene.m_pScreen->m_pBackground->m_pSurface;
  Fill(background, 0x336699);
  CScreenPainter painter;
  ASSERT_TRUE(painter.Init(&scene, false, false, false));

  // The clamp rectangle is 12..15. With the clamp on, (13,13) is copied while (17,17), inside the
  // update rectangle but outside the clamp, stays 0. Forcing ignores the clamp. A left of 0 makes
  // the whole background copy, so (300,300) is copied.
  const struct {
    const char* name;
    RECT update;
    bool clamp;
    bool force;
    POINT copied, kept;
  } cases[] = {
      {"rectangle", {10, 10, 20, 20}, false, false, {15, 15}, {25, 25}},
      {"clamped", {10, 10, 20, 20}, true, false, {13, 13}, {17, 17}},
      {"forced drops the clamp", {10, 10, 20, 20}, true, true, {17, 17}, {25, 25}},
      {"a zero value means the whole background", {0, 10, 100, 100}, false, false, {300, 300}, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(front, 0);
    painter.SetUpdateRect(false, c.update.left, c.update.top, c.update.right, c.update.bottom);
    painter.SetClampRect(12, 12, 15, 15, c.clamp);
    // Dirty is set for each case so that every Present copies.
    painter.m_bDirty = true;
    EXPECT_TRUE(painter.Present(c.force));
    EXPECT_EQ(Pixel(front, c.copied.x, c.copied.y), 0x336699u);
    if (c.kept.x >= 0) { EXPECT_EQ(Pixel(front, c.kept.x, c.kept.y), 0u); }
    // Whichever case ran, the clamp is off after a Present, so it only ever applies to one
    // present.
    EXPECT_FALSE(painter.m_bClamp);
  }
}

}  // namespace
