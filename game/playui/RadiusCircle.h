// The appeal radius circle around a plot: which plot it is drawn around, in which mode (1 the selected
// plot, 2 a house model being placed) and, in mode 2, the model whose appeal it shows.
//
// For now the circle is a plain record with no sprite: the construct menus put it on the plot while a
// model with an appeal effect is hovered, and the bar-menu base clears a placing circle when its menu
// ends. The popup-signs issue grows it into the drawn, saved circle with its neighbour list.
#pragma once

class CPlot;

enum RadiusCircleMode : int {
  kRadiusCircleNone = 0,
  kRadiusCircleSelected = 1,
  kRadiusCirclePlacing = 2,
};

class CRadiusCircle {
public:
  // False (nothing changed) without a plot or for a mode other than 1 and 2. The model is kept in mode 2
  // only.
  bool SetPlot(CPlot* plot, int mode, int model);
  // Drops plot, mode and model.
  void Clear();

  CPlot* GetPlot() const { return m_pPlot; }
  int GetMode() const { return m_nMode; }
  int GetModel() const { return m_nModel; }

private:
  CPlot* m_pPlot = nullptr;
  int m_nMode = kRadiusCircleNone;
  int m_nModel = 0;
};

extern CRadiusCircle g_RadiusCircle;
