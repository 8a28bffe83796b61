// The level dialog (the Passport) darkens the whole screen it stands over, as the message boxes do, read
// from the pixels the player is shown: the whole game on the shipped data, the dialog opened through the
// buttons a player has, from the title (Play career, Select level) and from play (Menu, Passport, with the
// mayor talking). Each part of the screen around the panel is compared with the same part in the frame
// just before the dialog came: once the panel stands it shows at about half its brightness, as under a
// message box; once the dialog has closed it is back at its own. A paint of the window between frames (the
// game behind another window draws no frames) keeps that picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RouteDriver.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MenuState.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/ModeState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A profile that passed the tutorial, so Play career offers Select level; no server is asked.
const char kTutorialDone[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=02221\n";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The frame the player was last shown.
Picture Shown() {
  Picture p;
  if (!PlatformDDrawReadPresentedFrame(g_hMainWnd, &p.width, &p.height, &p.pixels)) p = Picture();
  return p;
}

// The mean brightness (0 to 255, the three channels alike) of a part of a picture.
double Brightness(const Picture& p, const RECT& r) {
  if (p.width < kScreenWidth || p.height < kScreenHeight) return -1;
  double sum = 0;
  int64_t n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      const uint32_t c = p.pixels[static_cast<size_t>(y) * p.width + x];
      sum += ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff);
      n += 3;
    }
  return n > 0 ? sum / static_cast<double>(n) : -1;
}

struct Part {
  const char* name;
  RECT rect;
};

class PassportDims : public RouteDriver {
protected:
  static CLevelState* Dialog() { return dynamic_cast<CLevelState*>(g_GameStateMgr.GetCurrentGameState()); }

  // The panel as drawn: its picture about the dialog's position.
  static RECT PanelRect() {
    const CLevelState* dialog = Dialog();
    CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
    const CZekFrameImage* panel = sets != nullptr ? sets->FindFrame("LEVEL_DIALOG", 1) : nullptr;
    if (dialog == nullptr || panel == nullptr) return RECT{0, 0, 0, 0};
    const LONG left = dialog->GetX() - panel->m_hotX, top = dialog->GetY() - panel->m_hotY;
    return RECT{left, top, left + panel->m_width, top + panel->m_height};
  }

  // Until the dialog's panel has faded in and stands.
  bool UntilPanelStands() {
    return Until("the Passport standing", 600, [] {
      const CLevelState* dialog = Dialog();
      return dialog != nullptr && dialog->GetPendingAction() == kPanelShown;
    });
  }

  // Each part lies clear of what covers the screen (the panel, a box), and in `after` shows at about half its
  // brightness in `before` (what the message boxes leave: the dimming is whole, so pictures and their edges
  // keep their look). The shares kept, part by part.
  static std::vector<double> ExpectDimmed(const std::string& where, const Picture& before, const Picture& after,
                                          const std::vector<Part>& parts, const RECT& cover) {
    std::vector<double> kept;
    for (const Part& part : parts) {
      const RECT& r = part.rect;
      EXPECT_TRUE(r.right <= cover.left || r.left >= cover.right || r.bottom <= cover.top || r.top >= cover.bottom)
          << where << ": " << part.name << " lies under the dialog";
      const double was = Brightness(before, r), is = Brightness(after, r);
      EXPECT_GT(was, 8) << where << ": " << part.name << " is black before the dialog";
      kept.push_back(was > 0 ? is / was : 0);
      EXPECT_NEAR(kept.back(), 0.5, 0.1) << where << ": " << part.name << " at brightness " << is
                                         << " under the dialog, " << was << " before it";
    }
    return kept;
  }
  // The parts back at their own brightness once the dialog is gone.
  static void ExpectBright(const std::string& where, const Picture& before, const Picture& after,
                           const std::vector<Part>& parts) {
    for (const Part& part : parts) {
      const double was = Brightness(before, part.rect), is = Brightness(after, part.rect);
      EXPECT_NEAR(is / was, 1.0, 0.1) << where << ": " << part.name << " at brightness " << is
                                      << " after the Passport closed, " << was << " before it";
    }
  }

  // The window is painted again while no frame runs, as when it lay under another window and the game,
  // no longer the active one, waits: the paint message delivered and nothing else.
  static void PaintWithoutFrame() {
    PostMessageA(g_hMainWnd, WM_PAINT, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // After such a paint the screen shows what the frames showed: the panel as it stood, the parts about it
  // as dim as in `shown`.
  static void ExpectKeptByPaint(const std::string& where, const Picture& before, const Picture& shown,
                                const std::vector<Part>& parts) {
    PaintWithoutFrame();
    const Picture painted = Shown();
    const RECT panel = PanelRect();
    const double was = Brightness(shown, panel), is = Brightness(painted, panel);
    EXPECT_NEAR(was > 0 ? is / was : 0, 1.0, 0.05)
        << where << ": the panel at brightness " << is << " after a paint, " << was << " before it";
    const std::vector<double> kept = ExpectDimmed(where + ", painted again", before, painted, parts, panel);
    const std::vector<double> framed = ExpectDimmed(where, before, shown, parts, panel);
    for (size_t i = 0; i < kept.size() && i < framed.size(); ++i)
      EXPECT_NEAR(kept[i], framed[i], 0.02) << where << ": " << parts[i].name << " after a paint";
  }

  // The bands of the screen about the panel.
  static std::vector<Part> AroundThePanel() {
    const RECT p = PanelRect();
    return {{"the band above the panel", RECT{0, 0, kScreenWidth, p.top}},
            {"the band below the panel", RECT{0, p.bottom, kScreenWidth, kScreenHeight}},
            {"the band left of the panel", RECT{0, p.top, p.left, p.bottom}},
            {"the band right of the panel", RECT{p.right, p.top, kScreenWidth, p.bottom}}};
  }
};

TEST_F(PassportDims, ThePassportDarkensTheWholeScreenBehindItFromTheTitleAndFromPlay) {
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20) Key(SDLK_SPACE);
  }));
  for (int i = 0; i < 20; ++i) Frame();

  // From the title: Play career, Select level.
  const Picture title = Shown();
  ASSERT_TRUE(Until("the Passport from the title", 600, [this] { return CurrentStateId() == kStateLevel; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
  }));
  ASSERT_TRUE(UntilPanelStands());
  Frame();
  const std::vector<Part> titleParts = AroundThePanel();
  ExpectDimmed("from the title", title, Shown(), titleParts, PanelRect());
  ExpectKeptByPaint("from the title", title, Shown(), titleParts);
  ASSERT_TRUE(SaveScreen((startFolder / "passport-from-title.png").string()));
  ASSERT_TRUE(Until("the title again", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateLevel) Key(SDLK_ESCAPE);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  ExpectBright("from the title", title, Shown(), titleParts);

  // From play: the tutorial's first level, its first line held by the mayor.
  ASSERT_TRUE(Until("the tutorial's first line", 4800,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying && g_Mayor.IsHeld(); },
                    [this] {
                      if (idle < 20) return;
                      if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                      if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
                      if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + 1);
                      if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                      if (CurrentStateId() == kStatePlay && SignShowing(kSignGoals))
                        ClickControl(kCmdSignGoalsContinue);
                    }));
  for (int i = 0; i < 20; ++i) Frame();
  const Picture play = Shown();
  ASSERT_TRUE(SaveScreen((startFolder / "passport-play-before.png").string()));
  ASSERT_TRUE(Until("the Passport from play", 600, [this] { return CurrentStateId() == kStateLevel; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStatePlay) Key(SDLK_ESCAPE);
    if (CurrentStateId() == kStateMenu) ClickControl(kCmdMenuPassport);
  }));
  ASSERT_TRUE(Dialog()->IsFromPlay());
  ASSERT_TRUE(UntilPanelStands());
  Frame();
  ASSERT_TRUE(g_Mayor.IsTalking()) << "the mayor left before the Passport stood";
  const Picture passport = Shown();
  ASSERT_TRUE(SaveScreen((startFolder / "passport-from-play.png").string()));
  // The play screen's parts about the panel: the top bar, the bar with its tabs, the mayor's line (his
  // bubble, top right) and the map.
  const RECT panel = PanelRect();
  const std::vector<Part> playParts = {
      {"the top bar", RECT{0, 0, kScreenWidth, 28}},
      {"the bar", RECT{0, panel.bottom + 8, kScreenWidth, kScreenHeight}},
      {"the bar's first tab", RECT{8, 600, panel.left, 640}},
      {"the mayor's line", RECT{640, 84, 880, panel.top}},
      {"the map", RECT{0, 40, panel.left, 580}},
  };
  const std::vector<double> underPassport = ExpectDimmed("from play", play, passport, playParts, PanelRect());
  ExpectKeptByPaint("from play", play, passport, playParts);
  // The box that asks before a new game is started from there dims the same parts as much.
  ASSERT_TRUE(Until("the box after a level chosen", 600, [this] { return CurrentStateId() == kStateMessageBox; },
                    [this] {
                      if (idle >= 20 && CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + 1);
                    }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(SaveScreen((startFolder / "passport-box-from-play.png").string()));
  auto* box = dynamic_cast<CMessageBoxState*>(g_GameStateMgr.GetCurrentGameState());
  ASSERT_NE(box, nullptr);
  const std::vector<Part> boxParts = {playParts[0], playParts[1], playParts[2], playParts[4]};
  const std::vector<double> underBox = ExpectDimmed("under the box", play, Shown(), boxParts, box->GetContentRect());
  for (size_t i = 0; i < boxParts.size() && i < underBox.size(); ++i)
    EXPECT_NEAR(underPassport[i == 3 ? 4 : i], underBox[i], 0.05) << boxParts[i].name;
  // No to the box; the Passport that comes again closed.
  ASSERT_TRUE(Until("play again", 600, [this] { return CurrentStateId() == kStatePlay; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateMessageBox) Key(SDLK_n);
    if (CurrentStateId() == kStateLevel) Key(SDLK_ESCAPE);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  ExpectBright("from play", play, Shown(), boxParts);
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
