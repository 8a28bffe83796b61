// A restart from the in-game menu on the shipped data, through posted input: casual map 1 with a house
// selected (its appeal circle shown), Escape, Restart. The picture the transition reveals is the new
// game's first frame whole: the old play's circle is not on it, and the bar's tabs and the top bar (its
// smiley, numbers and goal boxes) are drawn as the frames after it show them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RouteDriver.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/RadiusCircle.h"
#include "game/screens/MenuState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

constexpr int kWidth = 1024, kHeight = 768;

// What the transition was given to reveal: the back buffer's pixels, and the appeal circles a player
// would see on it.
struct Revealed {
  int transitions = 0;
  std::vector<uint32_t> pixels;
  int circlesShown = 0;
};
Revealed g_revealed;
void (*g_transition)(DWORD) = nullptr;

void CaptureTransition(DWORD durationMs) {
  ++g_revealed.transitions;
  g_revealed.pixels.clear();
  g_revealed.circlesShown = 0;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CDirSurf* s = back != nullptr ? back->m_pSurface : nullptr;
  auto* p = s != nullptr ? static_cast<uint8_t*>(s->Lock(nullptr)) : nullptr;
  if (p != nullptr) {
    g_revealed.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
        g_revealed.pixels[static_cast<size_t>(y) * kWidth + x] = v & 0xFFFFFF;
      }
    s->Unlock();
  }
  for (CZekSprite* sprite = g_pMainScene->m_pSpriteList->GetHead(); sprite != nullptr;
       sprite = CZekSpriteList::GetNext(sprite))
    if (sprite->m_id == CRadiusCircle::kSpriteId && sprite->m_pFrameImage != nullptr &&
        (sprite->m_drawFlags & kDrawHidden) == 0)
      ++g_revealed.circlesShown;
  g_transition(durationMs);
}

class Restart : public RouteDriver {
protected:
  void TearDown() override {
    if (g_transition != nullptr) g_GameHooks.PlayScreenTransition = g_transition;
    g_transition = nullptr;
    RouteDriver::TearDown();
  }
  bool Playing() const { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying; }
  // A plot holding a house with nothing running on it: the circle shows around it when it is selected.
  static int HousePlot() {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot* plot = g_CityMap.GetPlot(i);
      if (plot != nullptr && plot->Property.Model != kModelEmptyLot && plot->Job.Kind == kJobNone) return i;
    }
    return -1;
  }
  // The pixels of the rectangle that differ between the revealed picture and the frame shown now.
  static int Differing(const std::vector<uint32_t>& shown, const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        count += shown[i] != g_revealed.pixels[i] ? 1 : 0;
      }
    return count;
  }
};

TEST_F(Restart, TheTransitionRevealsTheNewGameWhole) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n")) << "the game did not start";
  ASSERT_TRUE(Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20) Key(SDLK_SPACE);
  }));
  g_nGameMode = 1;
  g_nCurrentCasualMap = 1;
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(Until("casual map 1 playing", 1200, [this] { return Playing(); }));
  const int house = HousePlot();
  ASSERT_GE(house, 0);
  ASSERT_TRUE(Until("the circle round the selected house", 200, [] { return g_RadiusCircle.GetPlot() != nullptr; },
                    [this, house] {
                      if (idle >= 10) ClickPlot(house);
                    }));
  for (int i = 0; i < 10; ++i) Frame();

  g_transition = g_GameHooks.PlayScreenTransition;
  g_GameHooks.PlayScreenTransition = CaptureTransition;
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Until("the in-game menu", 200, [this] { return CurrentStateId() == kStateMenu; }));
  ASSERT_TRUE(Until("the restart", 400, [] { return g_revealed.transitions > 0; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateMenu) ClickControl(kCmdMenuRestart);
  }));
  ASSERT_EQ(g_revealed.pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  EXPECT_EQ(g_revealed.circlesShown, 0);
  EXPECT_EQ(g_RadiusCircle.GetPlot(), nullptr);

  ASSERT_TRUE(Until("the new game playing", 600, [this] { return Playing(); }));
  for (int i = 0; i < 5; ++i) Frame();
  int width = 0, height = 0;
  std::vector<uint32_t> shown;
  ASSERT_TRUE(PlatformDDrawReadPresentedFrame(g_hMainWnd, &width, &height, &shown));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  // The top bar whole (smiley, appeal number, goal boxes, labels) and the row of tabs.
  EXPECT_EQ(Differing(shown, RECT{0, 0, 1000, 34}), 0);
  EXPECT_EQ(Differing(shown, RECT{4, 598, 740, 640}), 0);
  if (HasFailure()) {
    SaveScreen((startFolder / "restart-shown.png").string());
    ADD_FAILURE() << "the frame shown after the restart: " << (startFolder / "restart-shown.png").string();
  }
}

}  // namespace
}  // namespace startup_test
