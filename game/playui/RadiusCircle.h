// The appeal radius circle: a pulsing circle around the selected house, or around an empty plot while a
// house model to build there is hovered, coloured by whether that house raises or lowers the appeal of
// its neighbours, with the list of neighbour plots inside the radius. One global instance, saved with
// the game.
#pragma once

#include <cstddef>
#include <cstdint>

class CPlot;
class CZekSprite;

enum RadiusCircleMode : int {
  kRadiusCircleNone = 0,
  kRadiusCircleSelected = 1,
  kRadiusCirclePlacing = 2,
};

class CRadiusCircle {
public:
  static constexpr int32_t kSpriteId = 6201;
  static constexpr int32_t kDepth = 5;
  static constexpr int kRadius = 170;
  static constexpr int kMaxNeighbours = 24;
  // An empty plot's circle sits this much lower than the plot's anchor.
  static constexpr int kEmptyPlotDrop = 11;
  // mode, model, has-plot, plot index, count; then one index per neighbour.
  static constexpr size_t kSaveHeaderSize = 20;

  // Term, then the circle's sprite.
  void Init();
  // The sprite removed and the circle cleared.
  void Term();

  // False without a plot or for a mode other than 1 and 2; true at once when plot, mode and model are
  // held already; mode 1 refuses a plot without a house or whose house has a job other than income
  // running. Otherwise the circle holds the plot (and in mode 2 the model) and gathers its neighbours.
  bool SetPlot(CPlot* plot, int mode, int model);
  // Drops plot, neighbours, mode and model.
  void Clear();
  // Each frame: a selected-plot circle lets go when its house is gone or the map selects another plot;
  // an empty circle takes the map's selected plot.
  void Update();

  bool IsPlotInRadius(const CPlot* plot) const;
  // Mode 2: the appeal effect of the model being placed; else the held plot's appeal; 0 without a plot.
  int GetAppealEffect() const;

  CPlot* GetPlot() const { return m_pPlot; }
  int GetMode() const { return m_nMode; }
  int GetModel() const { return m_nModel; }
  int GetNeighbourCount() const { return m_nCount; }
  CPlot* GetNeighbour(int i) const { return i >= 0 && i < m_nCount ? m_pNeighbours[i] : nullptr; }
  uint32_t GetSpriteSerial() const { return m_nSerial; }

  // The saved block's size: 20 + 4 x count bytes.
  size_t GetSaveSize() const { return kSaveHeaderSize + 4 * static_cast<size_t>(m_nCount); }
  // Writes the block at buffer; the position after it.
  uint8_t* Save(uint8_t* buffer) const;
  // Clears, reads a block of at most length bytes, turns indexes into plots (an index outside the map's
  // plots gives none) and makes the sprite again; the position after the block. Null (the circle left
  // clear) when the block is short or its mode, model (0..41), has-plot flag or count (0..24) is out of range.
  const uint8_t* Load(const uint8_t* buffer, size_t length);

private:
  void RemoveSprite();
  void CreateSprite();

  CPlot* m_pPlot = nullptr;
  int m_nMode = kRadiusCircleNone;
  int m_nModel = 0;
  int m_nCount = 0;
  CPlot* m_pNeighbours[kMaxNeighbours] = {};
  uint32_t m_nSerial = 0;
};

extern CRadiusCircle g_RadiusCircle;

// The circle's sprite: hidden until the circle holds a plot; while playing it sits at the plot's anchor
// (11 pixels lower on an empty plot), frame 1 for a positive appeal effect, 2 negative, 0 none, its
// transparency pulsing 0 -> 100 -> 0 once a second.
uint32_t RadiusCircleLogic(CZekSprite* s);
