// What the play simulation tells the play screen, and the little it asks of it. The simulation owns this
// interface and calls only it; the play screen implements it (game/playui/PlayScreenView.h), and the
// game's wiring sets that view once at start-up. The base class shows nothing and answers "no": it is the
// view until one is set, so a run without the play screen (a headless test, a tool) plays on without it.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CPlot;
class CTalkTopic;
class CZekParentSprite;
class CZekGuiMgr;

// The command the bar posts to open one of its menus later (the parameter is the menu); the play state
// opens it on the view. A menu that opens by itself (not in answer to the player) is posted with this bit
// added to its id.
constexpr WORD kCmdShowBarMenu = 45223;
constexpr int kBarMenuByItselfBit = 0x10000;

// The level signs the play state asks for.
enum LevelSignKind : int {
  kSignNone = 0,
  kSignGoals = 1,
  kSignFailed = 2,
  kSignPassed = 3,
  kSignGift = 4,
  kSignRating = 5,
  kSignEnd = 6,
};

class IPlayView {
public:
  virtual ~IPlayView() = default;

  // The bar: open one of its menus (deferred: once the current one has closed), mark it to be drawn
  // again, the kind of menu open (0 none), mark the open menu to read its values again.
  virtual void ShowBarMenu(int menu, bool deferred) {}
  // The same for a menu the play opens by itself (a job ended on the selected plot, a rule changed its
  // state): it may come up under the cursor where the player aimed at the menu before, so for a moment
  // its buttons take no press (posted commands still act).
  virtual void ShowBarMenuByItself(int menu, bool deferred) {}
  // A press at (x, y) falls on a button of a menu that opened by itself a moment ago: nothing may take it.
  virtual bool HoldsBarPress(int x, int y) const { return false; }
  virtual void MarkBarForRefresh() {}
  virtual int GetOpenBarMenu() const { return 0; }
  virtual void MarkBarMenuForUpdate() {}
  // A delivery for a bar tab whose menu is closed: the tab splashes and flashes.
  virtual void AnnounceBarTab(int tabKind) {}
  // The bar's layout toggled; its tabs locked (the tutorial's start); the whole play screen locked (the
  // bar shows its first menu first, by post), or unlocked again.
  virtual void ToggleBarMode() {}
  virtual void LockBarTabs() {}
  virtual void LockPlayScreen() {}
  virtual void UnlockPlayScreen() {}
  // On a fresh background: the bar's tab and plate texts, then the top bar's strip, drawn again.
  virtual void RedrawBars() {}
  // The commands the play screen takes before the play state: the bar's menus, then the level signs'
  // buttons, then the talk test menu while it is open; true when one took the command.
  virtual bool OnBarOrSignCommand(WORD id) { return false; }
  virtual bool OnTalkTestCommand(WORD id) { return false; }

  // The top bar draws itself again on the next frame.
  virtual void RequestTopBarRedraw() {}

  // The tutorial's tips are on (set: a test's or a tool's start); the rest of the tutorial skipped.
  virtual bool AreTutorialTipsOn() const { return false; }
  virtual void SetTutorialTipsOn(bool on) {}
  virtual void SkipTutorial() {}

  // The level signs: one shown after a delay (false when it cannot show), whether one shows; the goals-met
  // stars, the confetti launched, cleared (its sprites removed at once or left to fade) and still falling.
  virtual bool ShowLevelSign(int kind, DWORD delayMs) { return false; }
  virtual bool IsLevelSignShowing() const { return false; }
  // The sign of the level being left goes at once, its next step dropped.
  virtual void WithdrawLevelSign() {}
  virtual void LaunchStars(int count) {}
  virtual void LaunchConfetti() {}
  virtual void ClearConfetti(bool removeSprites) {}
  virtual bool IsConfettiFalling() const { return false; }

  // The weather's sprites: snow started and removed; rain started, stopped (the drops finish their fall)
  // and removed.
  virtual void StartSnow() {}
  virtual void RemoveSnow() {}
  virtual void StartRain() {}
  virtual void StopRain() {}
  virtual void RemoveRain() {}

  // The popup tips: how to play, a hint, the tip sign shown and closed, and the space key pressed while
  // the sign shows.
  virtual bool ShowHowToPlay(int tip, int x, int y) { return false; }
  virtual bool ShowPopupHint(int frame, int x, int y, int direction) { return false; }
  virtual bool ShowPopupTipSign(int tip) { return false; }
  virtual void ClosePopupTipSign() {}
  virtual void PressPopupSignSpace() {}

  // The developer's talk test menu opened on a page at (x, y) in the play state's controls.
  virtual void OpenTalkTestMenu(int page, int x, int y, CZekGuiMgr* gui) {}

  // The loaded talks' topic of that name (the level's own groups first), null when none holds it.
  virtual CTalkTopic* FindTalkTopic(const char* name) { return nullptr; }

  // The number displays of the plots' price tags and earnings: a centred amount of money ("$" and up to 8
  // digits) drawn with an image set's digits (null when it cannot be made), its value and its alpha.
  virtual CZekParentSprite* CreateNumberSprite(int32_t id, int value, const char* set, int x, int y, int z) {
    return nullptr;
  }
  virtual void SetNumberValue(CZekParentSprite* number, int value) {}
  virtual void SetNumberAlpha(CZekParentSprite* number, uint8_t alpha) {}

  // The plot lies in the radius circle while it is shown.
  virtual bool IsPlotInRadiusCircle(const CPlot* plot) const { return false; }
};

// The view the play code talks to: the one set, else the base view that shows nothing.
IPlayView& PlayView();
// Sets the view (the game's wiring, tests, headless runs); null puts the base view back.
void SetPlayView(IPlayView* view);
