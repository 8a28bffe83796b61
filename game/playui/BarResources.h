// The bar's resource counters: each frame the player's money, workers (with the free ones), materials
// and number of blueprint models are compared with the values last shown, and the header of the tab
// whose value changed is redrawn.
#pragma once

#include <cstdint>

class CSnapshotCursor;

class CBarResources {
public:
  static constexpr int kValues = 5;

  bool Init();
  void Term() { Reset(); }
  // Every cached value -1, so the first update redraws all four headers.
  void Reset();
  bool Update();
  // Headers of tabs 1, 2, 3 and 4, in this order.
  void RedrawAll();

  // Initialised byte (4 bytes), then money, workers, free workers, materials, blueprint models.
  bool Save(CSnapshotCursor& cursor) const;
  static bool Read(CSnapshotCursor& cursor, bool* initialised, int32_t (&values)[kValues]);
  void Apply(bool initialised, const int32_t (&values)[kValues]);

  // The house models of which the player owns a blueprint.
  static int CountBlueprintModels();

  bool m_bInitialised = false;
  int32_t m_nMoney = -1;
  int32_t m_nWorkers = -1;
  int32_t m_nFreeWorkers = -1;
  int32_t m_nMaterials = -1;
  int32_t m_nBlueprintModels = -1;
};
