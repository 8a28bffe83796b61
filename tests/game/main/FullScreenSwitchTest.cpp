// The display switched to full screen and back in a level where people talk, as a player switches it:
// the in-game menu, Options, the full-screen box, OK. Then once more with a display that refuses the
// full-screen mode, so that the switch fails and the window is rebuilt. After each switch the picture
// shown is looked at: no part of the map is the colour key's magenta or left black, and a speaking
// person's bubble is no black box, neither as drawn nor in its own picture. Then a minute of play on the fake clock, in which
// people talk and their bubbles are made and drawn. Career level 1 switches to 32-bit full screen, casual
// map 1 to 16-bit full screen (every picture changes its format on the way and back).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RouteDriver.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/StateFactory.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/playui/Bar.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/GameCheckBox.h"
#include "game/screens/MenuState.h"
#include "game/screens/OptionsState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

struct Case {
  const char* name;
  int mode;           // 0 career, 1 casual
  const char* extra;  // more settings of the [Display] section
};

const Case kCases[] = {
    {.name = "CareerIn32Bits", .mode = 0, .extra = ""},
    {.name = "CasualIn16Bits", .mode = 1, .extra = "FullScreen32Bit=0\n"},
};

// Play runs at 50 ms a frame: a minute is 1200 frames.
constexpr int kMinuteFrames = 60000 / 50;

bool NearMagenta(uint32_t p) {
  const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
  return r >= 0xF0 && g <= 0x10 && b >= 0xF0;
}
bool Black(uint32_t p) { return (p & 0xFFFFFF) == 0; }

int Channel(DWORD pixel, DWORD mask) {
  if (mask == 0) return 0;
  int shift = 0, bits = 0;
  while (!(mask & (1u << shift))) ++shift;
  for (DWORD m = mask >> shift; m & 1u; m >>= 1) ++bits;
  const DWORD v = (pixel & mask) >> shift;
  return bits >= 8 ? static_cast<int>(v >> (bits - 8)) : static_cast<int>((v << (8 - bits)) | (v >> (2 * bits - 8)));
}

// A frame image's own pixels as 0x00RRGGBB, the colour key's pixels left out; empty without a surface.
std::vector<uint32_t> OpaquePixelsOf(CZekFrameImage* frame) {
  std::vector<uint32_t> out;
  CDirSurf* s = frame != nullptr ? frame->m_pSurface : nullptr;
  if (s == nullptr || !s->IsValid() || s->GetBpp() < 16) return out;
  const auto* base = static_cast<const uint8_t*>(s->Lock(nullptr));
  if (base == nullptr) return out;
  const DDSURFACEDESC& d = s->GetDesc();
  const int bytes = s->GetBytesPerPixel();
  for (int y = 0; y < s->GetHeight(); ++y) {
    for (int x = 0; x < s->GetWidth(); ++x) {
      DWORD v = 0;
      for (int i = 0; i < bytes; ++i) v |= static_cast<DWORD>(base[static_cast<ptrdiff_t>(y) * d.lPitch + x * bytes + i]) << (8 * i);
      if (s->GetColorKey() != -1 && v == static_cast<DWORD>(s->GetColorKey())) continue;
      if (s->GetAlphaPlane() != nullptr && s->GetAlphaPlane()[static_cast<size_t>(y) * s->GetWidth() + x] == 0) continue;
      const auto& pf = d.ddpfPixelFormat;
      out.push_back(static_cast<uint32_t>(Channel(v, pf.dwRBitMask) << 16 | Channel(v, pf.dwGBitMask) << 8 |
                                          Channel(v, pf.dwBBitMask)));
    }
  }
  s->Unlock();
  return out;
}

double BlackShare(const std::vector<uint32_t>& pixels) {
  if (pixels.empty()) return 1.0;
  size_t black = 0;
  for (uint32_t p : pixels) black += Black(p) ? 1 : 0;
  return static_cast<double>(black) / static_cast<double>(pixels.size());
}

class FullScreenSwitch : public RouteDriver, public ::testing::WithParamInterface<Case> {
protected:
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };
  static Picture Shown() {
    Picture p;
    if (!PlatformDDrawReadPresentedFrame(g_hMainWnd, &p.width, &p.height, &p.pixels)) p = Picture{};
    return p;
  }
  static bool FullScreen() { return g_pMainScene != nullptr && !(g_pMainScene->m_flags & kSceneWindowed); }
  bool InPlay() const {
    auto* play = dynamic_cast<CPlayState*>(g_pPlayState);
    return play != nullptr && CurrentStateId() == kStatePlay && play->GetSubState() == kSubPlaying;
  }

  // The people whose bubble the last frame drew, with the sprite that drew it.
  static std::vector<std::pair<CPerson*, const CZekSprite*>> DrawnBubbles() {
    std::vector<std::pair<CPerson*, const CZekSprite*>> drawn;
    CZekSpriteList* sprites = g_pMainScene != nullptr ? g_pMainScene->m_pSpriteList : nullptr;
    if (sprites == nullptr) return drawn;
    for (CPerson* person : {&g_Mayor, &g_Worker}) {
      const CZekSprite* s = sprites->FindSpriteById(person->GetBubbleSpriteId());
      if (s != nullptr && s->m_drawnMarker == 0 && person->GetBubbleFrame() != nullptr &&
          s->m_pFrameImage == person->GetBubbleFrame() && s->m_drawnWidth > 0 && s->m_drawnHeight > 0)
        drawn.emplace_back(person, s);
    }
    return drawn;
  }

  // What the player sees is whole: nothing of the colour key's magenta, and every bubble drawn (and each
  // bubble's own picture) light with dark text, no black box.
  void ExpectWholePicture(const std::string& when) {
    SCOPED_TRACE(when);
    const Picture shown = Shown();
    ASSERT_EQ(shown.width, 1024);
    ASSERT_EQ(shown.height, 768);
    int magenta = 0;
    for (uint32_t p : shown.pixels) magenta += NearMagenta(p) ? 1 : 0;
    EXPECT_EQ(magenta, 0) << Report("magenta on the screen " + when);
    // The map, the bars and the panel have no black in them: a screen that is not painted again is.
    EXPECT_LT(BlackShare(shown.pixels), 0.05) << Report("a black screen " + when);
    for (const auto& [person, sprite] : DrawnBubbles()) {
      std::vector<uint32_t> drawn;
      for (int y = std::max<LONG>(sprite->m_drawnRect.top, 0); y < std::min<LONG>(sprite->m_drawnRect.bottom, shown.height); ++y)
        for (int x = std::max<LONG>(sprite->m_drawnRect.left, 0); x < std::min<LONG>(sprite->m_drawnRect.right, shown.width); ++x)
          drawn.push_back(shown.At(x, y));
      EXPECT_LT(BlackShare(drawn), 0.5) << person->GetTopicName() << Report("a black bubble " + when);
    }
    for (CPerson* person : {&g_Mayor, &g_Worker}) {
      if (person->GetBubbleFrame() == nullptr) continue;
      EXPECT_LT(BlackShare(OpaquePixelsOf(person->GetBubbleFrame())), 0.5) << person->GetTopicName();
    }
  }

  // Frames until a bubble is drawn, Space hurrying a speech that holds (as a player does).
  bool UntilABubbleIsDrawn(const std::string& what) {
    return Until(what, 1200, [this] { return InPlay() && !DrawnBubbles().empty(); }, [this] {
      if (SignShowing(kSignGoals) && idle >= 20) ClickControl(kCmdSignGoalsContinue);
    });
  }

  // The player's way to the other display mode: the in-game menu, Options, the full-screen box, OK.
  // `refused`: the display refuses the full-screen mode, so the switch fails and stays in a window.
  void SwitchThroughOptions(bool refused) {
    const bool wasFull = FullScreen();
    ASSERT_NO_FATAL_FAILURE(TickTheBoxInOptions());
    if (refused) PlatformDDrawFailNthCall(PlatformDDrawFailure::SetDisplayMode, 1);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Until("play again", 400, [this] { return InPlay() && g_GameStateMgr.GetSuspendedState() == nullptr; }));
    // A few frames drawn in the new mode.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(FullScreen(), refused ? wasFull : !wasFull);
    EXPECT_EQ(PlatformDDrawHoldsFullScreen(g_hMainWnd), FullScreen());
  }

  // From play: the in-game menu, Options, the full-screen box clicked; the options are left open.
  void TickTheBoxInOptions() {
    const bool wasFull = FullScreen();
    ASSERT_TRUE(Until("the play screen's menu button", 200, [this] {
      int x = 0, y = 0;
      return InPlay() && FindControlCentre(kCmdPlayMenu, &x, &y);
    }));
    ASSERT_TRUE(ClickControl(kCmdPlayMenu));
    ASSERT_TRUE(Until("the options dialog", 400, [this] { return CurrentStateId() == kStateOptions; }, [this] {
      if (CurrentStateId() == kStateMenu && idle >= 10) ClickControl(kCmdMenuOptions);
    }));
    auto* options = dynamic_cast<COptionsState*>(g_GameStateMgr.GetCurrentGameState());
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(Until("the full-screen box", 100, [&] { return options->GetFullScreenBox() != nullptr; }));
    EXPECT_EQ(options->GetFullScreen(), wasFull);
    const RECT box = options->GetFullScreenBox()->m_rect;
    Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ASSERT_TRUE(Until("the box ticked", 100, [&] { return options->GetFullScreen() != wasFull; }));
  }
};

TEST_P(FullScreenSwitch, EveryPictureIsWholeAfterEachSwitchAndAMinuteOfPlay) {
  const Case& c = GetParam();
  ASSERT_TRUE(Launch(c.extra));
  ASSERT_TRUE(Until("the title", 400, [this] { return CurrentStateId() == kStateTitle; }));
  // The title's new game (its Enter, or C for casual), on career level 1 or casual map 1.
  g_nGameMode = static_cast<DWORD>(c.mode);
  g_nCurrentCasualMap = 1;
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(UntilABubbleIsDrawn("someone talking in the level"));
  ExpectWholePicture("before any switch");

  SwitchThroughOptions(false);
  ASSERT_TRUE(FullScreen());
  ExpectWholePicture("in full screen");
  ASSERT_TRUE(UntilABubbleIsDrawn("someone talking in full screen"));
  ExpectWholePicture("a bubble in full screen");

  SwitchThroughOptions(false);
  ASSERT_FALSE(FullScreen());
  ExpectWholePicture("back in the window");

  // The failed switch: the display is rebuilt as the window it was.
  SwitchThroughOptions(true);
  ASSERT_FALSE(FullScreen());
  ExpectWholePicture("after the failed switch");

  // A minute of play: people go on talking, each speech gets a bubble made and drawn whole.
  std::set<std::pair<const CPerson*, int32_t>> speeches;
  for (int i = 0; i < kMinuteFrames; ++i) {
    if (SignShowing(kSignGoals) && idle >= 20) ClickControl(kCmdSignGoalsContinue);
    Frame();
    for (const auto& [person, sprite] : DrawnBubbles()) {
      if (!speeches.insert({person, person->GetTalkCount()}).second) continue;
      ExpectWholePicture("a new bubble after " + std::to_string(i) + " frames of play");
    }
  }
  EXPECT_GE(speeches.size(), 1u) << Report("nobody talked in a minute");
  ExpectWholePicture("after a minute of play");
  CloseWindow();
}

// OK clicked as a real mouse clicks quickly (press and release in one frame) to go from full screen back
// to a window. The window is smaller than the full-screen picture, so the pointer, left where it was on
// the screen, lies over the play screen's materials tab when the next frame runs. The click was the
// options' own: no bar menu opens under the pointer.
using OkClickToAWindow = FullScreenSwitch;

TEST_F(OkClickToAWindow, OpensNothingOnThePlayScreenUnderThePointer) {
  ASSERT_TRUE(Launch(""));
  ASSERT_TRUE(Until("the title", 400, [this] { return CurrentStateId() == kStateTitle; }));
  g_nGameMode = 1;
  g_nCurrentCasualMap = 1;
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(Until("play", 1200, [this] { return InPlay() && !g_LevelSignMgr.IsShowing(); }, [this] {
    if (SignShowing(kSignGoals) && idle >= 20) ClickControl(kCmdSignGoalsContinue);
  }));
  SwitchThroughOptions(false);
  ASSERT_TRUE(FullScreen());

  const CBarTab* tab = g_Bar.GetTab(kBarTabMaterials);
  ASSERT_NE(tab, nullptr);
  ASSERT_FALSE(tab->locked);
  const int openBefore = g_Bar.GetOpenMenuTabKind();
  ASSERT_NE(openBefore, kBarTabMaterials);
  ASSERT_NO_FATAL_FAILURE(TickTheBoxInOptions());
  auto* options = dynamic_cast<COptionsState*>(g_GameStateMgr.GetCurrentGameState());
  ASSERT_NE(options, nullptr);
  // The dialog's buttons carry their command apart from their control id.
  const CZekGuiButton* ok = nullptr;
  CZekGuiMgr& gui = options->GetGuiMgr();
  for (CZekGuiCtrl* c = gui.GetFirst(); c != nullptr && ok == nullptr; c = gui.GetNext()) {
    const auto* button = dynamic_cast<const CZekGuiButton*>(c);
    if (button != nullptr && button->m_command == kCmdOk) ok = button;
  }
  ASSERT_NE(ok, nullptr);
  ASSERT_GT(ok->m_rect.right, ok->m_rect.left);
  const int okX = (ok->m_rect.left + ok->m_rect.right) / 2, okY = (ok->m_rect.top + ok->m_rect.bottom) / 2;
  MoveTo(okX, okY);
  Frame();
  QuickClick(okX, okY);
  MoveTo(tab->x, tab->y);
  Frame();
  ASSERT_TRUE(Until("play again", 400, [this] { return InPlay() && g_GameStateMgr.GetSuspendedState() == nullptr; }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(FullScreen());
  EXPECT_EQ(g_Bar.GetOpenMenuTabKind(), openBefore) << Report("a bar menu opened by the options' OK");
  CloseWindow();
}

INSTANTIATE_TEST_SUITE_P(Levels, FullScreenSwitch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startup_test
