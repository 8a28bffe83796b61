/*
 * Connects the play state's abstract view to the play screen's global pieces. CPlayScreenView
 * implements IPlayView, and each method forwards to the bar, top bar, tips, talks, test menu,
 * level-sign manager, effects, popups, number sprites or radius circle. It keeps no state of its
 * own apart from what those globals hold. One static instance exists, and PlayScreenView returns
 * it by reference.
 */
#include "game/playui/PlayScreenView.h"

#include "game/play/PlotLogics.h"
#include "game/playui/Bar.h"
#include "game/playui/Effects.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/PopupTips.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/SpriteNum.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TalkTestMenu.h"
#include "game/playui/TipMgr.h"
#include "game/playui/TopBar.h"

namespace {

// One id serves both the map's effects and the bar's splashes, so the two must stay equal.
static_assert(kPlotEffectId == kBarSplashSpriteId, "the map's effects and the bar's splashes go together");

// Where a delivery's splash lands, left of its bar tab.
constexpr int kBarTabSplashOffsetX = -55;

class CPlayScreenView final : public IPlayView {
public:
  void ShowBarMenu(int menu, bool deferred) override { g_Bar.ShowMenu(menu, deferred); }
  void ShowBarMenuByItself(int menu, bool deferred) override { g_Bar.ShowMenuByItself(menu, deferred); }
  bool HoldsBarPress(int x, int y) const override { return g_Bar.GetMenuMgr().HoldsPressAt(x, y); }
  void MarkBarForRefresh() override { g_Bar.MarkForRefresh(); }
  int GetOpenBarMenu() const override { return g_Bar.GetOpenMenuKind(); }
  void MarkBarMenuForUpdate() override { g_Bar.GetMenuMgr().SetUpdatePending(); }
  void AnnounceBarTab(int tabKind) override {
    const CBarTab* tab = g_Bar.GetTab(tabKind);
    if (tab == nullptr) return;
    // The white splash lands 55 px left of the tab, level with it, and then the tab flashes.
    ShowBarSplash(tab->x + kBarTabSplashOffsetX, tab->y, "_WHITE");
    FlashBarTab(tab);
  }
  void ToggleBarMode() override { g_Bar.ToggleMode(); }
  void LockBarTabs() override { g_Bar.LockTabs(); }
  void LockPlayScreen() override { ::LockPlayScreen(); }
  void UnlockPlayScreen() override { ::UnlockPlayScreen(); }
  void RedrawBars() override {
    g_Bar.Refresh();
    g_TopBar.Draw();
  }
  // The bar's menus get the command first; the sign manager sees it only if they decline, and it
  // claims the whole sign range.
  bool OnBarOrSignCommand(WORD id) override { return g_Bar.GetMenuMgr().OnCommand(id) || g_LevelSignMgr.OnCommand(id); }
  // Closed, the test menu takes nothing, and OnCommand is not called.
  bool OnTalkTestCommand(WORD id) override { return g_TalkTestMenu.IsOpen() && g_TalkTestMenu.OnCommand(id); }

  void RequestTopBarRedraw() override { ::RequestTopBarRedraw(); }

  bool AreTutorialTipsOn() const override { return ::AreTutorialTipsOn(); }
  void SetTutorialTipsOn(bool on) override { g_TipMgr.SetTipsOn(on); }
  void SkipTutorial() override { g_TipMgr.SkipTutorial(); }

  bool ShowLevelSign(int kind, DWORD delayMs) override { return g_LevelSignMgr.ShowSign(kind, delayMs); }
  bool IsLevelSignShowing() const override { return g_LevelSignMgr.IsShowing(); }
  void WithdrawLevelSign() override { g_LevelSignMgr.Withdraw(); }
  void LaunchStars(int count) override { g_LevelSignMgr.LaunchStars(count); }
  void LaunchConfetti() override { g_LevelSignMgr.LaunchConfetti(); }
  void ClearConfetti(bool removeSprites) override { g_LevelSignMgr.ClearConfetti(removeSprites); }
  bool IsConfettiFalling() const override { return g_LevelSignMgr.IsConfettiFalling(); }

  void StartSnow() override { ::StartSnow(); }
  void RemoveSnow() override { ::RemoveSnow(); }
  void StartRain() override { ::StartRain(); }
  void StopRain() override { ::StopRain(); }
  void RemoveRain() override { ::RemoveRain(); }

  bool ShowHowToPlay(int tip, int x, int y) override { return ::ShowHowToPlay(tip, x, y); }
  bool ShowPopupHint(int frame, int x, int y, int direction) override {
    return ::ShowPopupHint(frame, x, y, direction);
  }
  bool ShowPopupTipSign(int tip) override { return ::ShowPopupTipSign(tip); }
  void ClosePopupTipSign() override { ::ClosePopupTipSign(); }
  void PressPopupSignSpace() override { g_bPopupSignSpace = 1; }

  void OpenTalkTestMenu(int page, int x, int y, CZekGuiMgr* gui) override { g_TalkTestMenu.Open(page, x, y, gui); }

  CTalkTopic* FindTalkTopic(const char* name) override { return g_TalkMgr.FindTopic(name); }

  // Prices and earnings are money: the "P" character's frame of the digit sets is their "$".
  CZekParentSprite* CreateNumberSprite(int32_t id, int value, const char* set, int x, int y, int z) override {
    // Numbers are centred and drawn with the P frame in front as their dollar sign.
    return CreateSpriteNum(id, value, set, x, y, z, 8, 0, kNumCentred | kNumPrefixP);
  }
  void SetNumberValue(CZekParentSprite* number, int value) override {
    // Assumes the sprite came from CreateNumberSprite, which makes it through CreateSpriteNum.
    static_cast<CSpriteNum*>(number)->SetValue(value);
  }
  void SetNumberAlpha(CZekParentSprite* number, uint8_t alpha) override {
    static_cast<CSpriteNum*>(number)->SetAlpha(true, alpha);
  }

  bool IsPlotInRadiusCircle(const CPlot* plot) const override {
    // With no plot selected for the circle, no plot counts as inside it.
    return g_RadiusCircle.GetPlot() != nullptr && g_RadiusCircle.IsPlotInRadius(plot);
  }
};

// The single view; it lives as long as the program and is handed out by reference.
CPlayScreenView s_view;

}  // namespace

IPlayView& PlayScreenView() { return s_view; }
