// The fps overlay on a real 1024x768 scene started on a window under the dummy drivers, drawn with the
// main text engine in a real font: checked in the frame the display device actually showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/MainSceneLinks.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kGrey = 0x404040;
// The band near the bottom-left of the client area where the overlay's line lies.
constexpr int kBandTop = kHeight - 24;

// The font copied next to the text engine's tests, else the installed one it is copied from.
fs::path FontFile() {
  const fs::path copied = fs::current_path() / ".." / ".." / "engine" / "graphics" / "testdata" / "DejaVuSans.ttf";
  if (fs::exists(copied)) return copied;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF; }
};

struct FpsOverlayTest : ::testing::Test {
  HWND window = nullptr;
  CZekScene scene;
  CRezMgr archive;
  CRezFileSource source;
  CZekInfo info;
  CZekText text;
  CGameState state;
  fs::path root;

  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ZekDirectSoundSetFailures(false, false, false);
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "FpsOverlayTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "FpsOverlayTestWindow", "fps", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth,
                             kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(scene.Init(window, kWidth, kHeight, 32, kSceneWindowed));
    ResetGameFrame();
    g_bDrawingSuspended = 0;
    g_MainSceneLinks = CMainSceneLinks{};
    g_MainSceneLinks.m_pMainArchive = &archive;
    g_pMainScene = &scene;

    root = fs::path(testing::TempDir()) / ("fpsoverlay_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "FONTS");
    ASSERT_TRUE(fs::exists(FontFile())) << FontFile();
    fs::copy_file(FontFile(), root / "FONTS" / "DEJAVU.TTF");
    ASSERT_TRUE(archive.Open(root.string().c_str()));
    source.SetRezMgr(&archive);
    ASSERT_TRUE(InitFreeType());
    const std::string zif = "[font]\nname=Sans\nfile=FONTS/DEJAVU.TTF\n";
    ASSERT_TRUE(info.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
    ASSERT_TRUE(text.Init(&info, &source, (root / "sys").string().c_str(), true));

    for (CZekImage* image : {scene.m_pScreen->m_pBack, scene.m_pScreen->m_pBackground})
      ASSERT_EQ(image->m_pSurface->Fill(kGrey), DD_OK);
  }
  void TearDown() override {
    text.Term();
    info.Free();
    g_pMainScene = nullptr;
    g_MainSceneLinks = CMainSceneLinks{};
    archive.Close();
    scene.Term();
    DestroyWindow(window);
    PlatformDDrawResetTestSeams();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Frame Shown() const {
    Frame f;
    EXPECT_TRUE(PlatformDDrawReadPresentedFrame(window, &f.width, &f.height, &f.pixels));
    return f;
  }
  // Overlay pixels in the band: near-white ink, near-black shadow (the glyphs are anti-aliased), and the rightmost white column (-1 for none).
  struct Ink {
    int white = 0, black = 0, right = -1;
  };
  static Ink InkOf(const Frame& f) {
    Ink ink;
    for (int y = kBandTop; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const uint32_t v = f.At(x, y);
        const int lo = static_cast<int>(std::min({v >> 16, (v >> 8) & 0xFF, v & 0xFF}));
        const int hi = static_cast<int>(std::max({v >> 16, (v >> 8) & 0xFF, v & 0xFF}));
        if (lo >= 0xC0) {
          ++ink.white;
          if (x > ink.right) ink.right = x;
        } else if (hi <= 0x20) {
          ++ink.black;
        }
      }
    return ink;
  }
  // Everything above the band is the untouched grey.
  static bool AboveBandIsGrey(const Frame& f) {
    for (int y = 0; y < kBandTop; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.At(x, y) != kGrey) return false;
    return true;
  }
};

TEST_F(FpsOverlayTest, OverlayShowsInThePresentedFrameAndOnlyInThatFrame) {
  g_MainSceneLinks.m_pTextEngine = &text;
  ASSERT_TRUE(state.DrawFpsOverlay(""));
  ASSERT_TRUE(state.RenderFrame());
  const Frame first = Shown();
  ASSERT_EQ(first.width, kWidth);
  ASSERT_EQ(first.height, kHeight);
  const Ink ink = InkOf(first);
  EXPECT_GT(ink.white, 50) << ink.white;
  EXPECT_GT(ink.black, 40) << ink.black;  // the shadow's edge below and right of the white line
  EXPECT_GE(ink.right, 40);
  EXPECT_LT(ink.right, kWidth / 2);
  EXPECT_TRUE(AboveBandIsGrey(first));
  // Left of the text's left edge nothing is drawn.
  for (int y = kBandTop; y < kHeight; ++y) EXPECT_EQ(first.At(5, y), kGrey) << y;

  // The back buffer was restored from the background: the next frame carries no overlay.
  ASSERT_TRUE(state.RenderFrame());
  EXPECT_EQ(InkOf(Shown()).white, 0);

  // A suffix lengthens the shown line.
  ASSERT_TRUE(state.DrawFpsOverlay(" and a long suffix"));
  ASSERT_TRUE(state.RenderFrame());
  const Ink longer = InkOf(Shown());
  EXPECT_GT(longer.right, ink.right + 40);
  EXPECT_GT(longer.white, ink.white);
}

TEST_F(FpsOverlayTest, WithoutAStartedTextEngineNothingIsDrawn) {
  struct Case {
    const char* name;
    bool linked;
    bool started;
  };
  for (const Case& c : {Case{"no text engine", false, true}, Case{"engine not started", true, false}}) {
    SCOPED_TRACE(c.name);
    if (!c.started) text.Term();
    g_MainSceneLinks.m_pTextEngine = c.linked ? &text : nullptr;
    EXPECT_FALSE(state.DrawFpsOverlay(""));
    ASSERT_TRUE(state.RenderFrame());
    const Frame f = Shown();
    EXPECT_EQ(InkOf(f).white, 0);
    EXPECT_EQ(InkOf(f).black, 0);
    EXPECT_TRUE(AboveBandIsGrey(f));
  }
}

}  // namespace
