// The placeholder screens on a headless scene over a folder archive: every one puts its picture into the
// background, and the loading screen alone presents it at once on entering, since start-up runs no frame
// while it is current.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "GameStateFixture.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

using PlaceholderStateTest = GameStateFixture;

int Channel(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }

void Blacken(CZekImage& image) {
  CDirSurf* s = image.m_pSurface;
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  for (int y = 0; y < s->GetHeight(); ++y) std::memset(p + y * s->GetDesc().lPitch, 0, s->GetWidth() * 4);
  s->Unlock();
}

fixtures::Bytes GreyPng(uint8_t value) {
  return fixtures::Png(GameStateFixture::kScreenSize, GameStateFixture::kScreenSize, PNG_FORMAT_GRAY,
                       fixtures::Bytes(GameStateFixture::kScreenSize * GameStateFixture::kScreenSize, value));
}

TEST_F(PlaceholderStateTest, PicturesGoToTheBackgroundWithoutAPresentOnEntering) {
  constexpr uint8_t kGrey = 0x50;
  const struct {
    const char* label;
    int id;
    bool picture;
    bool suspended;
    bool presented;
  } cases[] = {
      {"quit box", kStateQuit, true, false, false},
      {"quit box without a picture", kStateQuit, false, false, false},
      {"quit box while drawing is suspended", kStateQuit, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    g_GameStateMgr.Term();
    archive.Close();
    std::filesystem::remove_all(root);
    const char* name = GetStateName(c.id);
    Write(std::string(name) + "/SCREENS/" + (c.picture ? name : "OTHER") + ".PNG", GreyPng(kGrey));
    OpenArchive();
    Blacken(back);
    Blacken(background);
    g_bDrawingSuspended = c.suspended ? 1 : 0;
    presents = 0;

    ASSERT_TRUE(g_GameStateMgr.ChangeState(c.id, 0, 0, 0));
    CGameState* state = g_GameStateMgr.GetCurrentGameState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetId(), c.id);
    EXPECT_STREQ(state->GetScreenImageName(), c.picture ? name : "");
    EXPECT_EQ(Channel(PixelOf(background)), c.picture ? kGrey : 0);
    EXPECT_EQ(presents, c.presented ? 1 : 0);
    // The presented frame is the back buffer: the picture was copied there first.
    EXPECT_EQ(Channel(PixelOf(back)), c.presented ? kGrey : 0);
  }
  g_bDrawingSuspended = 0;
}

}  // namespace
