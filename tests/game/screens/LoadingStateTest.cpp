// The loading screen on a real 1024×768 scene: the percent of the loader calls, the bar on the visible
// page (at most 20 times a second, never backwards, full at the end), the queued clicks and keys dropped
// at the end, and the external picture refused or replaced when it is unusable.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <vector>

#include "GameStateFixture.h"
#include "ScreenSceneFixture.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/LoadingState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr uint32_t kBar = 0x00DC0F;
constexpr uint8_t kPicture = 0x40;

struct LoadingTest : ScreenSceneFixture {
  CStartupValues saved;
  void SetUp() override {
    ScreenSceneFixture::SetUp();
    saved = g_StartupValues;
    Write("LOADING/SCREENS/LOADING.PNG", Grey(kPicture));
    OpenArchive();
    GameStateFixture::TakeCommands();
  }
  void TearDown() override {
    g_StartupValues = saved;
    ScreenSceneFixture::TearDown();
  }
  static fixtures::Bytes Grey(uint8_t v) {
    return fixtures::Png(kWidth, kHeight, PNG_FORMAT_GRAY, fixtures::Bytes(static_cast<size_t>(kWidth) * kHeight, v));
  }
  CLoadingState* Enter() {
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateLoading, 0, 0, 0));
    return static_cast<CLoadingState*>(g_GameStateMgr.GetCurrentGameState());
  }
  // The right end of the bar shown on row 714 (-1 when none).
  int ShownBarEnd() const {
    const std::vector<uint32_t> shown = Shown();
    if (shown.empty()) return -2;
    int end = -1;
    for (int x = 0; x < kWidth; ++x)
      if (shown[714 * kWidth + x] == kBar) end = x;
    return end;
  }
};

TEST_F(LoadingTest, PercentOfTheLoaderCalls) {
  struct Row {
    uint32_t calls;
    int percent;
  };
  const Row rows[] = {{0, 0}, {1, 0}, {27, 0}, {28, 1}, {2779, 100}, {5000, 100}};
  CLoadingState* loading = Enter();
  ASSERT_NE(loading, nullptr);
  uint32_t made = 0;
  for (const Row& row : rows) {
    for (; made < row.calls; ++made) scene.m_pLoadProgress(&scene);
    EXPECT_EQ(CLoadingState::GetCallCount(), row.calls);
    EXPECT_EQ(CLoadingState::GetPercent(), row.percent) << row.calls;
    EXPECT_EQ(CLoadingState::PercentOf(row.calls), row.percent);
  }
  // 2^31 calls and more: no overflow, the count stops at its largest value.
  CLoadingState::SetCallCount(0x7FFFFFFFu);
  scene.m_pLoadProgress(&scene);
  EXPECT_EQ(CLoadingState::GetCallCount(), 0x80000000u);
  EXPECT_EQ(CLoadingState::GetPercent(), 100);
  CLoadingState::SetCallCount(UINT32_MAX);
  scene.m_pLoadProgress(&scene);
  EXPECT_EQ(CLoadingState::GetCallCount(), UINT32_MAX);
  EXPECT_EQ(CLoadingState::PercentOf(UINT32_MAX), 100);
}

TEST_F(LoadingTest, BarIsDrawnAtMostTwentyTimesASecondAndNeverBackwards) {
  CLoadingState* loading = Enter();
  ASSERT_NE(loading, nullptr);
  // The picture is shown at once.
  std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[100 * kWidth + 100], 0x404040u);
  const int before = loading->GetBarDraws();
  int last = -1;
  // 2779 calls over 2779 ms of multimedia time.
  for (uint32_t i = 0; i < CLoadingState::kExpectedLoads; ++i) {
    PlatformAdvanceFakeTicks(1);
    const int drawsBefore = loading->GetBarDraws();
    scene.m_pLoadProgress(&scene);
    if (loading->GetBarDraws() == drawsBefore) continue;
    const int end = ShownBarEnd();
    EXPECT_GE(end, last);
    last = end;
  }
  EXPECT_GT(last, 680);  // the last percents may come within 50 ms of the last drawing
  const int draws = loading->GetBarDraws() - before;
  EXPECT_LE(draws, static_cast<int>(CLoadingState::kExpectedLoads / CLoadingState::kBarIntervalMs) + 1);
  EXPECT_GE(draws, 40);
  // A lower percent later never shrinks the bar.
  const int drawn = loading->GetDrawnPercent();
  CLoadingState::SetCallCount(10);
  PlatformAdvanceFakeTicks(100);
  loading->Update();
  EXPECT_EQ(loading->GetDrawnPercent(), drawn);
  EXPECT_EQ(ShownBarEnd(), last);
  // The bar's pixels: x 330 .. 330 + 364 × p / 100, y 708 .. 721.
  const RECT full = CLoadingState::BarRect(100);
  EXPECT_EQ(full.left, 330);
  EXPECT_EQ(full.right, 695);
  EXPECT_EQ(full.top, 708);
  EXPECT_EQ(full.bottom, 722);
  EXPECT_EQ(CLoadingState::BarRect(50).right, 330 + 182 + 1);
  EXPECT_EQ(CLoadingState::BarRect(-5).right, 331);
  EXPECT_EQ(CLoadingState::BarRect(500).right, 695);
}

HWND g_hWatchWindow = nullptr;
// Every frame shown while watched, in order.
std::vector<std::vector<uint32_t>> g_framesShown;
void WatchFrame() {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (PlatformDDrawReadPresentedFrame(g_hWatchWindow, &w, &h, &pixels)) g_framesShown.push_back(pixels);
}

TEST_F(LoadingTest, TermShowsTheFullBarAndDropsOnlyQueuedClicksAndKeys) {
  CLoadingState* loading = Enter();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(scene.m_pLoadProgress, &CLoadingState::OnLoadProgress);
  for (int i = 0; i < 3; ++i) {
    PostMessageA(nullptr, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(nullptr, WM_KEYDOWN, VK_SPACE, 0);
  }
  PostMessageA(nullptr, WM_COMMAND, 40002, 0);
  PostMessageA(nullptr, WM_MOUSEMOVE, 0, 0);
  PostMessageA(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(loading->OnCommand(0, 40002, 0));
  g_hWatchWindow = window;
  g_framesShown.clear();
  WatchFrame();  // the frame shown before the end
  PlatformDDrawSetPresentObserver(WatchFrame);
  g_GameStateMgr.Term();
  PlatformDDrawSetPresentObserver(nullptr);
  // Just before the final present the visible page held the whole bar over the picture.
  ASSERT_GE(g_framesShown.size(), 2u);
  const std::vector<uint32_t>& atFinalPresent = g_framesShown[g_framesShown.size() - 2];
  ASSERT_EQ(atFinalPresent.size(), static_cast<size_t>(kWidth * kHeight));
  for (int x : {330, 512, 694}) EXPECT_EQ(atFinalPresent[714 * kWidth + x], kBar) << x;
  EXPECT_EQ(atFinalPresent[714 * kWidth + 695], 0x404040u);
  EXPECT_EQ(atFinalPresent[707 * kWidth + 400], 0x404040u);
  EXPECT_EQ(atFinalPresent[722 * kWidth + 400], 0x404040u);
  EXPECT_EQ(scene.m_pLoadProgress, nullptr);
  EXPECT_EQ(CLoadingState::GetCallCount(), 0u);
  std::vector<UINT> left;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) left.push_back(msg.message);
  EXPECT_EQ(left, (std::vector<UINT>{WM_COMMAND, WM_MOUSEMOVE, WM_LBUTTONUP}));
}

TEST_F(LoadingTest, ExternalPictureIsUsedOrRefused) {
  Write("exe/outside.png", Grey(0x90));
  Write("exe/good.png", Grey(0xA0));
  Write("exe/corrupt.png", fixtures::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3, 4});
  std::snprintf(g_StartupValues.exeFolder, sizeof(g_StartupValues.exeFolder), "%s/exe/", root.string().c_str());
  struct Row {
    const char* name;
    uint32_t shown;
  };
  const Row rows[] = {
      {"good.png", 0xA0A0A0},
      {"", 0x404040},
      {"missing.png", 0x404040},
      {"corrupt.png", 0x404040},
      {"../exe/good.png", 0x404040},
      {"sub/good.png", 0x404040},
      {"sub\\good.png", 0x404040},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::snprintf(g_StartupValues.externalLoadingScreen, sizeof(g_StartupValues.externalLoadingScreen), "%s",
                  row.name);
    ASSERT_NE(Enter(), nullptr);
    const std::vector<uint32_t> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[100 * kWidth + 100], row.shown);
    g_GameStateMgr.Term();
  }
}

}  // namespace
