// The play screen's full draw on the headless bar fixture with a screen-sized back buffer: what a dialog
// opening over the play screen finds on it, against the frame the player saw last.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/play/PlayState.h"
#include "game/app/PlayGlobals.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/TopBar.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kMapColour = 0x3A8A3A, kPlateColour = 0x1C2E48, kStripColour = 0x203040;

std::vector<uint32_t> g_seen;

std::vector<uint32_t> Pixels(CZekImage& image) {
  std::vector<uint32_t> out;
  CDirSurf* s = image.m_pSurface;
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  if (p == nullptr) return out;
  out.resize(static_cast<size_t>(s->GetWidth()) * s->GetHeight());
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) {
      std::memcpy(&out[static_cast<size_t>(y) * s->GetWidth() + x], p + y * s->GetDesc().lPitch + x * 4, 4);
      out[static_cast<size_t>(y) * s->GetWidth() + x] &= 0xFFFFFF;
    }
  s->Unlock();
  return out;
}

struct PlayScreenDrawTest : BarFixture {
  void SetUp() override {
    BarFixture::SetUp();
    for (CZekImage* image : {&back, &background}) {
      image->Release();
      ASSERT_TRUE(image->Create(kWidth, kHeight, 32, 0));
    }
    MakeBarSets();
    for (const char* tab : {"MONEY", "WORKERS", "MATERIALS", "BLUEPRINTS", "PLOT"})
      Fill(sets.FindFrame((std::string("GAME_BAR_TABS_") + tab).c_str(), 1), kPlateColour);
    Fill(MakeSet("GAME_DUMMY_MAPS", {1}, kWidth, kHeight)->GetFrame(1), kMapColour);
    MakeSet("GAME_TOPBAR_MAIN", {0, 1}, kWidth, 35);
    Fill(sets.FindFrame("GAME_TOPBAR_MAIN", 0), kStripColour);
    MakeSet("GAME_TOPBAR_ICONS", {1, 2, 3, 4, 5, 6, 7}, 12, 12);
    g_nCurrentLevel = 1;
    ASSERT_TRUE(g_Bar.Init(1, 0));
    ASSERT_TRUE(g_TopBar.Init(kTopBarCareer));
  }
  void TearDown() override {
    g_TopBar.Term();
    g_seen.clear();
    BarFixture::TearDown();
  }
};

// A dialog takes the screen below it as the play screen's full draw leaves it: the bar's plate and the
// top bar's strip, which reach the screen as stamps, are on it as they were on the last frame shown.
TEST_F(PlayScreenDrawTest, FullDrawLeavesTheScreenAsTheLastFrameShowedIt) {
  state->Draw(1);
  state->RenderPlayFrame();
  // A frame shows the back buffer as it stands when presented: the background the frame leaves behind
  // (with its stamps) under the sprites. Put together again here, then the back buffer restored as the
  // frame left it.
  scene.m_pSpriteList->DrawAll(&back);
  g_seen = Pixels(back);
  back.BltFastRect(&background, &back.m_rect);
  ASSERT_EQ(g_seen.size(), static_cast<size_t>(kWidth) * kHeight);
  EXPECT_EQ(g_seen[static_cast<size_t>(kBarTabPlateY) * kWidth + kBarTabPlateX], kPlateColour);
  EXPECT_EQ(g_seen[static_cast<size_t>(CTopBar::kStripY) * kWidth + 700], kStripColour);

  state->Draw(1);
  EXPECT_EQ(scene.m_pImageSpriteList->Count(), 0);
  const std::vector<uint32_t> drawn = Pixels(back);
  ASSERT_EQ(drawn.size(), g_seen.size());
  int differing = 0;
  for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != g_seen[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(drawn[static_cast<size_t>(kBarTabPlateY) * kWidth + kBarTabPlateX], kPlateColour);
  EXPECT_EQ(drawn[static_cast<size_t>(CTopBar::kStripY) * kWidth + 700], kStripColour);
  // The background the next frames start from holds them too.
  const std::vector<uint32_t> under = Pixels(background);
  EXPECT_EQ(under[static_cast<size_t>(kBarTabPlateY) * kWidth + kBarTabPlateX], kPlateColour);
  EXPECT_EQ(under[static_cast<size_t>(CTopBar::kStripY) * kWidth + 700], kStripColour);
}

}  // namespace
