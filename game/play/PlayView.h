// What the play simulation tells the play screen, and the little it asks of it. The simulation owns this
// interface and calls only it; the play screen (game/playui/PlayScreenView.cpp) implements it. The base
// class shows nothing and answers "no", so a run without the play screen (a headless test, a tool) can
// set it as the view.
#pragma once

class CPlot;

class IPlayView {
public:
  virtual ~IPlayView() = default;

  // The bar: open one of its menus (deferred: once the current one has closed), mark it to be drawn
  // again, the kind of menu open (0 none), mark the open menu to read its values again.
  virtual void ShowBarMenu(int menu, bool deferred) {}
  virtual void MarkBarForRefresh() {}
  virtual int GetOpenBarMenu() const { return 0; }
  virtual void MarkBarMenuForUpdate() {}
  // A delivery for a bar tab whose menu is closed: the tab splashes and flashes.
  virtual void AnnounceBarTab(int tabKind) {}

  // The top bar draws itself again on the next frame.
  virtual void RequestTopBarRedraw() {}

  // The tutorial's tips are on.
  virtual bool AreTutorialTipsOn() const { return false; }

  // The plot lies in the radius circle while it is shown.
  virtual bool IsPlotInRadiusCircle(const CPlot* plot) const { return false; }
};

// The view the play code talks to: the one set, else the play screen's own.
IPlayView& PlayView();
// Replaces the view (tests, headless runs); null puts the play screen's own back.
void SetPlayView(IPlayView* view);
// The play screen's view, defined with it (game/playui/PlayScreenView.cpp).
IPlayView& PlayScreenView();
