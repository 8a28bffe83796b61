// The play screen's side of the play view: each call goes to the bar, top bar, tips or radius circle.
#include "game/play/PlayView.h"

#include "game/play/PlotLogics.h"
#include "game/playui/Bar.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TipMgr.h"
#include "game/playui/TopBar.h"

namespace {

static_assert(kPlotEffectId == kBarSplashSpriteId, "the map's effects and the bar's splashes go together");

// Where a delivery's splash lands, left of its bar tab.
constexpr int kBarTabSplashOffsetX = -55;

class CPlayScreenView final : public IPlayView {
public:
  void ShowBarMenu(int menu, bool deferred) override { g_Bar.ShowMenu(menu, deferred); }
  void MarkBarForRefresh() override { g_Bar.MarkForRefresh(); }
  int GetOpenBarMenu() const override { return g_Bar.GetOpenMenuKind(); }
  void MarkBarMenuForUpdate() override { g_Bar.GetMenuMgr().SetUpdatePending(); }
  void AnnounceBarTab(int tabKind) override {
    const CBarTab* tab = g_Bar.GetTab(tabKind);
    if (tab == nullptr) return;
    ShowBarSplash(tab->x + kBarTabSplashOffsetX, tab->y, "_WHITE");
    FlashBarTab(tab);
  }
  void RequestTopBarRedraw() override { ::RequestTopBarRedraw(); }
  bool AreTutorialTipsOn() const override { return ::AreTutorialTipsOn(); }
  bool IsPlotInRadiusCircle(const CPlot* plot) const override {
    return g_RadiusCircle.GetPlot() != nullptr && g_RadiusCircle.IsPlotInRadius(plot);
  }
};

CPlayScreenView s_view;

}  // namespace

IPlayView& PlayScreenView() { return s_view; }
