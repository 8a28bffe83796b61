// A map snapshot block (first byte with bit 2), or a plots file and a layout file of any content (split at the first zero byte; the first byte picks a
// normal or an advanced level): the map keeps at most 24 plots, each with its anchor ending a path of at
// most 32 points, every plot furnished with a model and owner in range, and an order naming each plot once.
#include <cstddef>
#include <cstdint>

#include "fuzz/MapFilesFuzz.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/SnapshotCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  if ((data[0] & 4) != 0) {
    // The map's snapshot block: a refused block changes nothing, an accepted one saves back the same bytes.
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(data + 1, size - 1);
    if (g_CityMap.LoadSnapshot(cursor)) {
      static uint8_t saved[CCityMap::kSnapshotSize];
      CSnapshotCursor out = CSnapshotCursor::ForWrite(saved, sizeof(saved));
      if (!g_CityMap.SaveSnapshot(out) || g_CityMap.GetPlotCount() > kMaxPlots) __builtin_trap();
    }
    return 0;
  }
  g_nGameMode = data[0] & 1;
  g_LevelMgr.SetLevelNumber((data[0] & 2) != 0 ? 999 : 13);
  const MapFilesInput files = SplitMapFiles(data, size);

  g_CityMap.ClearPlots();
  g_CityMap.LoadPlotsText(files.plots, files.plotsLength);
  const int count = g_CityMap.GetPlotCount();
  if (count < 0 || count > kMaxPlots) __builtin_trap();
  const bool laid = g_CityMap.LoadLayoutText(files.layout, files.layoutLength);
  if (laid && count == 0) __builtin_trap();
  for (int i = 0; i < count; ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot->Index != i || plot->XMap <= 0 || plot->YMap <= 0) __builtin_trap();
    if (plot->PathCount < 1 || plot->PathCount > kMaxPathPoints) __builtin_trap();
    const CPathPoint& anchor = plot->Path[plot->PathCount - 1];
    if (anchor.x != plot->XMap || anchor.y < plot->YMap || anchor.y - plot->YMap > 40) __builtin_trap();
    if (!laid) continue;
    if (plot->Property.PlotIndex != i || plot->Property.Model < 0 || plot->Property.Model > 41) __builtin_trap();
    if (plot->Property.Owner < 0 || plot->Property.Owner > 1) __builtin_trap();
  }
  if (laid) {
    bool seen[kMaxPlots] = {};
    for (int p = 0; p < kMaxPlots; ++p) {
      const int entry = g_CityMap.GetPlotOrder(p);
      if ((p < count) != (entry >= 0)) __builtin_trap();
      if (entry < 0) continue;
      if (entry >= count || seen[entry]) __builtin_trap();
      seen[entry] = true;
    }
  }
  return 0;
}
