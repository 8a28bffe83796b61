// A title town's plots file and layout file of any content (split at the first zero byte; the first byte
// seeds the shuffle): the town keeps at most 24 plots on the screen, each path ending at the point 40
// under its plot, at most 32 points, every plot furnished with a catalogued model (or none) and an owner
// in range, and a shuffle naming each plot once.
#include <cstddef>
#include <cstdint>

#include "fuzz/MapFilesFuzz.h"
#include "game/play/HouseModel.h"
#include "game/screens/TitleMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const MapFilesInput files = SplitMapFiles(data, size);

  g_TitleMap.Reset();
  g_TitleMap.LoadPlotsText(files.plots, files.plotsLength);
  const int count = g_TitleMap.GetPlotCount();
  if (count < 0 || count > kTitleMaxPlots) __builtin_trap();
  const bool laid = g_TitleMap.LoadLayoutText(files.layout, files.layoutLength);
  if (laid && count == 0) __builtin_trap();
  bool seen[kTitleMaxPlots] = {};
  for (int i = 0; i < count; ++i) {
    const CTitlePlot* plot = g_TitleMap.GetPlot(i);
    if (plot->Index != i || plot->XMap <= 0 || plot->YMap <= 0 || plot->XMap >= 1024 || plot->YMap >= 768) __builtin_trap();
    if (plot->PathCount < 1 || plot->PathCount > kTitleMaxPathPoints) __builtin_trap();
    const CTitlePathPoint& anchor = plot->Path[plot->PathCount - 1];
    if (anchor.x != plot->XMap || anchor.y != plot->YMap + 40) __builtin_trap();
    const CTitleProperty& property = plot->Property;
    if (property.Model < 0 || property.Model >= kTitleModelCount) __builtin_trap();
    if (property.Model != 0 && GetHouseModel(property.Model) == nullptr) __builtin_trap();
    if (property.Owner < 0 || property.Owner > 1) __builtin_trap();
    if (!laid) continue;
    const int entry = g_TitleMap.GetShuffled(i);
    if (entry < 0 || entry >= count || seen[entry]) __builtin_trap();
    seen[entry] = true;
  }
  return 0;
}
