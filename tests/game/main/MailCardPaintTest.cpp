// A mail card stays on the screen when the window is painted between frames: behind another window the game,
// no longer the active program, runs no frames, and each repaint of its window must show what the frames
// showed. The whole game on the shipped data, the card opened as a player meets it (casual map 2, whose
// office brings mail: the envelope that comes on one of the player's houses clicked), read from the pixels the
// player is shown: the card's area after such a paint is the card as the last frame showed it, not the play
// screen that lies below it.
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
#include "game/play/CityMap.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/MailState.h"
#include "game/screens/ModeState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/TitleState.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

// A player who plays offline, has passed career level 3 (casual opens) and has casual map 2 open.
const char kProfile[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-00000000a11c\n"
    "[User0]\nName=Post\nScoreName=\nGuid=5eed0000-0000-4000-8000-00000000a11c\nAllLevelStatus=02221\n"
    "AllCasualLevelStatus=000101\n";
// Casual map 2: the player starts with two houses and the office that brings mail.
constexpr int kMailMap = 2;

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

// The share (0 to 1) of the pixels of a part that are the same in both pictures; -1 when a picture does not
// hold the part.
double SameShare(const Picture& a, const Picture& b, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top || r.left < 0 || r.top < 0) return -1;
  for (const Picture* p : {&a, &b})
    if (p->width < r.right || p->height < r.bottom) return -1;
  int64_t same = 0, n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x, ++n)
      if ((a.pixels[static_cast<size_t>(y) * a.width + x] & 0xffffff) ==
          (b.pixels[static_cast<size_t>(y) * b.width + x] & 0xffffff))
        ++same;
  return static_cast<double>(same) / static_cast<double>(n);
}

class MailCardPaint : public RouteDriver {
protected:
  static CMailState* Mail() { return dynamic_cast<CMailState*>(g_GameStateMgr.GetCurrentGameState()); }

  // The card as drawn once it has zoomed out: the card picture of its kind about the middle of the screen.
  static RECT CardRect() {
    const CMailState* mail = Mail();
    CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
    if (mail == nullptr || sets == nullptr) return RECT{0, 0, 0, 0};
    const std::string name = std::string("GAME_HOUSES_ICONS_") + mail->GetKindName() + "_COVER";
    const CZekFrameImage* card = sets->FindFrame(name.c_str(), 2);
    if (card == nullptr) return RECT{0, 0, 0, 0};
    const LONG left = kMailCardX - card->m_hotX, top = kMailCardY - card->m_hotY;
    return RECT{left, top, left + card->m_width, top + card->m_height};
  }

  // The first plot of the player's that carries a card, -1 when none.
  static int CardPlot() {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (p.Property.Owner == kOwnerPlayer && (p.State == kPlotLucketCard || p.State == kPlotPursehallCard)) return i;
    }
    return -1;
  }

  // What a player does about what comes up on its own: the goals sign continued, a popup tip closed.
  void Answer() {
    if (idle < 20) return;
    if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
    if (CurrentStateId() == kStatePopupTip) ClickControl(kCmdPopupTipResume);
  }

  // Casual map 2 as a player starts it: the title's casual button, the mode box's new game, the map on the
  // map picker; played past its goals sign.
  bool StartMailMap() {
    if (!Launch(kProfile)) return false;
    const auto in = [this](int state) { return [this, state] { return CurrentStateId() == state; }; };
    return Until("the title", 600, in(kStateTitle),
                 [this] {
                   if (idle < 20) return;
                   if (frames % 40 < 20)
                     Click(512, 384);
                   else
                     Key(SDLK_SPACE);
                 }) &&
           Until("the mode box", 600, in(kStateMode), [this] { if (idle >= 20) ClickControl(kCmdTitleCasual); }) &&
           Until("the map picker", 1200, in(kStateEndless),
                 [this] { if (idle >= 20) ClickControl(kCmdModeNewCasual); }) &&
           Until("the play screen", 2400, in(kStatePlay),
                 [this] { if (idle >= 20) ClickControl(kCmdEndlessPlayFirst + kMailMap - 1); }) &&
           Until("the level in play", 2400, [] { return SubState() == kSubPlaying && !SignShowing(kSignGoals); },
                 [this] { Answer(); });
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
};

TEST_F(MailCardPaint, TheOpenCardStaysShownWhenTheWindowIsPaintedBetweenFrames) {
  ASSERT_TRUE(StartMailMap());
  ASSERT_TRUE(Until("a card on one of the player's houses", 6000, [] { return CardPlot() >= 0; },
                    [this] { Answer(); }));
  ASSERT_TRUE(Until("the player free to click", 400,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying && idle >= 20; },
                    [this] { Answer(); }));
  const int card = CardPlot();
  ASSERT_GE(card, 0) << "the card left before the player could click it";
  const Picture play = Shown();
  ASSERT_TRUE(ClickPlot(card));
  ASSERT_TRUE(Until("the mail dialog", 40, [this] { return CurrentStateId() == kStateMail; }));
  // The card zooms out and its cover fades before OK shows; from then on the card stands still.
  int x = 0, y = 0;
  ASSERT_TRUE(Until("the card's OK", 200, [&] { return FindControlCentre(kCmdMailOk, &x, &y); }));
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_EQ(CurrentStateId(), kStateMail);
  const RECT area = CardRect();
  ASSERT_GT(area.right - area.left, 100) << "no card picture of kind " << Mail()->GetKindName();
  const Picture framed = Shown();
  ASSERT_TRUE(SaveScreen((startFolder / "mail-card-framed.png").string()));
  // The card is there to be lost: its area differs from the play screen it opened over.
  ASSERT_LT(SameShare(play, framed, area), 0.5) << "the card's area shows the play screen before any paint";

  PaintWithoutFrame();
  const Picture painted = Shown();
  ASSERT_TRUE(SaveScreen((startFolder / "mail-card-painted.png").string()));
  EXPECT_GT(SameShare(framed, painted, area), 0.99) << "the card's area changed with a paint between frames";
  EXPECT_LT(SameShare(play, painted, area), 0.5) << "a paint between frames showed the play screen without the card";
  // The whole screen as the last frame showed it, not only the card.
  EXPECT_GT(SameShare(framed, painted, RECT{0, 0, framed.width, framed.height}), 0.99);

  // A frame after it goes on as before, and OK still closes the card.
  Frame();
  EXPECT_GT(SameShare(framed, Shown(), area), 0.99);
  ASSERT_TRUE(FindControlCentre(kCmdMailOk, &x, &y));
  Click(x, y);
  EXPECT_TRUE(Until("the play screen again", 200, [this] { return CurrentStateId() == kStatePlay; }));
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
