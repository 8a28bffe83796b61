// The logo and title stand-ins on the headless game-state scene: the logo moves on to the title once,
// after 2200 ms on the fake tick clock or at once on Space, Escape or a click; the title paints its name
// and version in white on black, in the Title font of a real text engine, and paints again when redrawn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/StandInStates.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace fs = std::filesystem;

namespace {

// The fake clock's starting reading, so every elapsed time below is counted exactly from here.
constexpr DWORD kStart = 50000;

class StandInStatesTest : public GameStateFixture {
protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    // The tests step this fake clock themselves with PlatformAdvanceFakeTicks, so the 2199 and
    // 2200 ms cases land exactly on either side of the limit.
    PlatformSetFakeTickClock(true, kStart, 0);
    PlatformFlushMessages();
  }
  void TearDown() override {
    // Ending the current state before the fixture tears down, and flushing afterwards, keeps a
    // post left by one test out of the next.
    g_GameStateMgr.Term();
    PlatformFlushMessages();
    PlatformSetFakeTickClock(false);
    GameStateFixture::TearDown();
  }
  static bool PostedTitleOnce() {
    const auto posted = TakeCommands();
    // True only when exactly one command was taken, carrying 42023 with kStateTitle as its
    // argument; a duplicate post or any other command fails.
    return posted.size() == 1 && posted[0].wParam == 42023 && posted[0].lParam == kStateTitle;
  }
};

TEST_F(StandInStatesTest, LogoMovesOnToTheTitleOnceAfter2200Ms) {
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  CZekState* logo = g_GameStateMgr.GetCurrentState();
  // One millisecond short of 2200 ms: Update still reports success but posts nothing, and the next
  // single millisecond is enough to post.
  PlatformAdvanceFakeTicks(2199);
  EXPECT_TRUE(logo->Update());
  EXPECT_TRUE(TakeCommands().empty());
  PlatformAdvanceFakeTicks(1);
  EXPECT_TRUE(logo->Update());
  EXPECT_TRUE(PostedTitleOnce());
  // Until the change arrives more frames and keys post nothing more.
  PlatformAdvanceFakeTicks(5000);
  EXPECT_TRUE(logo->Update());
  EXPECT_TRUE(logo->OnKeyDown(VK_SPACE, 0));
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(StandInStatesTest, LogoMovesOnAtOnceOnSpaceEscapeOrAClick) {
  OpenArchive();
  const struct {
    const char* name;
    bool (*input)(CZekState*);
    bool handled;
    bool movesOn;
  } cases[] = {
      {"Space", [](CZekState* s) { return s->OnKeyDown(VK_SPACE, 0); }, true, true},
      {"Escape", [](CZekState* s) { return s->OnKeyDown(VK_ESCAPE, 0); }, true, true},
      {"click", [](CZekState* s) { return s->OnLButtonDown(0, 10, 10); }, true, true},
      {"Enter", [](CZekState* s) { return s->OnKeyDown(VK_RETURN, 0); }, false, false},
      {"A", [](CZekState* s) { return s->OnKeyDown('A', 0); }, false, false},
  };
  for (const auto& c : cases) {
    // Labels any failure inside the loop with the case name.
    SCOPED_TRACE(c.name);
    // Each case enters a fresh logo state and ends it with Term, so whether an earlier case has
    // already posted cannot carry over.
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
    CZekState* logo = g_GameStateMgr.GetCurrentState();
    // 100 ms is far below 2200 ms, so any move to the title must come from the input alone.
    PlatformAdvanceFakeTicks(100);
    // Enter and 'A' are reported as unhandled, and they post nothing.
    EXPECT_EQ(c.input(logo), c.handled);
    if (c.movesOn)
      EXPECT_TRUE(PostedTitleOnce());
    else
      EXPECT_TRUE(TakeCommands().empty());
    g_GameStateMgr.Term();
  }
}

TEST_F(StandInStatesTest, LogoStillShowsItsPicture) {
  // A solid picture stored under the logo's screen name before the archive opens; afterwards the
  // background's pixel is no longer zero, which shows the picture was drawn.
  Write("LOGO/SCREENS/LOGO.PCX", SolidPcx(kScreenSize, kScreenSize, 0x90));
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  EXPECT_STREQ(g_GameStateMgr.GetCurrentGameState()->GetScreenImageName(), "LOGO");
  EXPECT_NE(PixelOf(background), 0u);
}

// A screen big enough for text, and a text engine whose "Title" font is a real TrueType face.
class TitleStandInTest : public StandInStatesTest {
protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 200;

  void SetUp() override {
    StandInStatesTest::SetUp();
    // The test relies on this TrueType file being present on the host; the assertion stops it when
    // the file is missing.
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(font));
    std::ifstream in(font, std::ios::binary);
    // Copies the font's bytes into the archive under the path that the font info below names.
    Write("FONTS/TITLE.TTF", fixtures::Bytes(std::istreambuf_iterator<char>(in), {}));
    OpenArchive();
    // The text engine reads its files from the archive through source_, which is why this comes
    // after OpenArchive.
    source_.SetRezMgr(&archive);
    ASSERT_TRUE(InitFreeType());
    // Font info declaring a single font named Title, backed by the archived file.
    const std::string zif = "[font]\nname=Title\nfile=FONTS/TITLE.TTF\n";
    ASSERT_TRUE(info_.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
    ASSERT_TRUE(text_.Init(&info_, &source_, (root / "sys").string().c_str(), true));
    // The title state reaches the text engine only through this link; the last test clears it to
    // check the engine-less path.
    g_MainSceneLinks.m_pTextEngine = &text_;
    // Two 400 by 200, 32-bit images stand in for the back buffer and the background; both are
    // filled mid grey, so any pixel the title does not paint counts as other.
    for (CZekImage* image : {&bigBack_, &bigBackground_}) {
      image->m_id = image == &bigBack_ ? kImageBackBuffer : kImageBackground;
      image->m_pScene = &scene;
      ASSERT_TRUE(image->Create(kWidth, kHeight, 32, 0));
      image->m_pSurface->Fill(0x808080);
    }
    s_back = &bigBack_;
    s_background = &bigBackground_;
    // The lambda captures nothing, so it reaches the images through the static pointers:
    // kImageBackground gives the background and any other value gives the back buffer.
    g_GameHooks.GetScreenImage = [](int which) { return which == kImageBackground ? s_background : s_back; };
    const std::string strings = "[string]\nID=GAME_TITLE\nval=Tycorama\n";
    // Freeing first leaves GAME_TITLE as the only string loaded.
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_MainSceneLinks.m_pTextEngine = nullptr;
    text_.Term();
    info_.Free();
    g_GameInfo.Free();
    bigBack_.Release();
    bigBackground_.Release();
    StandInStatesTest::TearDown();
  }
  // Pixels of the image in rows top..bottom that are near white, near black, and anything else.
  struct Count {
    int white = 0, black = 0, other = 0;
  };
  // Classifies every pixel across the full width in rows top up to, but not including, bottom.
  static Count CountRows(CZekImage& image, int top, int bottom) {
    Count count;
    CDirSurf* s = image.m_pSurface;
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    const int pitch = s->GetPitchPixels();
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint32_t v;
        // Each pixel is 4 bytes at y times pitch plus x, with the pitch counted in pixels; memcpy
        // reads the word without an unaligned access.
        std::memcpy(&v, p + (static_cast<size_t>(y) * pitch + x) * 4, 4);
        // The top byte is dropped before the checks; white needs every channel above 0xC0, so
        // anti-aliased glyph edges land in other.
        v &= 0xFFFFFF;
        if (v == 0)
          ++count.black;
        else if ((v & 0xFF) > 0xC0 && ((v >> 8) & 0xFF) > 0xC0 && (v >> 16) > 0xC0)
          ++count.white;
        else
          ++count.other;
      }
    s->Unlock();
    return count;
  }
  static CZekImage* s_back;
  static CZekImage* s_background;
  CRezFileSource source_;
  CZekInfo info_;
  CZekText text_;
  CZekImage bigBack_;
  CZekImage bigBackground_;
};
CZekImage* TitleStandInTest::s_back = nullptr;
CZekImage* TitleStandInTest::s_background = nullptr;

TEST_F(TitleStandInTest, TitleAndVersionInWhiteOnBlackAndPaintedAgainOnRedraw) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  // After the change, both the background and the back buffer must hold the same painting.
  for (CZekImage* image : {&bigBackground_, &bigBack_}) {
    // Title band above the middle, version band below it, black everywhere else.
    const Count title = CountRows(*image, kHeight / 2 - 60, kHeight / 2);
    const Count version = CountRows(*image, kHeight / 2 + 10, kHeight / 2 + 50);
    const Count top = CountRows(*image, 0, kHeight / 2 - 60);
    const Count bottom = CountRows(*image, kHeight / 2 + 50, kHeight);
    EXPECT_GT(title.white, 100);
    EXPECT_GT(version.white, 10);
    EXPECT_LT(version.white, title.white);
    // Outside the text bands only black may remain, so the grey fill must be fully covered.
    EXPECT_EQ(top.white + top.other, 0);
    EXPECT_EQ(bottom.white + bottom.other, 0);
  }
  // The background is greyed again so that Draw(1) has to repaint it: the first 20 rows, 400 times
  // 20 pixels, turn black again and the title turns white again.
  bigBackground_.m_pSurface->Fill(0x808080);
  EXPECT_TRUE(g_GameStateMgr.GetCurrentGameState()->Draw(1));
  EXPECT_EQ(CountRows(bigBackground_, 0, 20).black, kWidth * 20);
  EXPECT_GT(CountRows(bigBackground_, kHeight / 2 - 60, kHeight / 2).white, 100);
}

TEST_F(TitleStandInTest, BuildThatHidesTheVersionShowsTheTitleAlone) {
  const CStartupValues saved = g_StartupValues;
  g_StartupValues.disableTitleVersion = true;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  // Restored right after the state is entered, so the checks below depend only on what was painted
  // at that point.
  g_StartupValues = saved;
  EXPECT_GT(CountRows(bigBackground_, kHeight / 2 - 60, kHeight / 2).white, 100);
  // The whole lower half, 400 times 100 pixels, is black, so no version text was drawn.
  EXPECT_EQ(CountRows(bigBackground_, kHeight / 2, kHeight).black, kWidth * kHeight / 2);
}

TEST_F(TitleStandInTest, WithoutATextEngineTheScreenIsStillBlack) {
  g_MainSceneLinks.m_pTextEngine = nullptr;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  // With no text engine the screen is still painted black, every one of its 400 times 200 pixels.
  EXPECT_EQ(CountRows(bigBackground_, 0, kHeight).black, kWidth * kHeight);
}

}  // namespace
