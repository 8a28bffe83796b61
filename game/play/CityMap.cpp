#include "game/play/CityMap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "game/app/ArchiveInfo.h"
#include "game/app/DataFolder.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFrame.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/SnapshotCursor.h"

CCityMap g_CityMap;

namespace {

// The last file path point kept: one place stays for the anchor under the plot.
constexpr int kMaxFilePathPoints = kMaxPathPoints - 1;
// How far below the plot's position its trucks stop.
constexpr int kAnchorDropY = 40;

// The values the plots file (and a saved plot) may give a plot. A plot off the screen is left out, a path
// point outside its band is not added; NumPlots above 24 is capped and below 0 reads as none.
constexpr CValueRange kPlotsFileRanges[] = {
    {"NumPlots", 0, kMaxPlots},
    {"xMap", 1, kMapWidth - 1},
    {"yMap", 1, kMapHeight - 1},
    {"xPath", -kMapWidth, 2 * kMapWidth - 1},
    // The anchor point lies 40 below the plot, so the band holds it too.
    {"yPath", -kMapHeight, 2 * kMapHeight - 1},
};

// The values a layout file may give. A plot's explicit model must have a catalogue entry (model 32 has
// none) and its owner be the city or the player; a model count outside its row deals no houses.
constexpr CValueRange kLayoutFileRanges[] = {
    {"Model", 0, kHouseModelCount - 1},
    {"Owner", kOwnerCity, kOwnerPlayer},
    {"Count", 0, kMaxPlots},
};

bool IsLayoutModel(int model) {
  return RangeOf(kLayoutFileRanges, "Model").Holds(model) && (model == kModelEmptyLot || GetHouseModel(model) != nullptr);
}

// A prime plot holds a model of the catalogue, or 99 for the empty plot.
bool IsPrimeModel(int prime) {
  return (prime >= 1 && prime < kHouseModelCount && GetHouseModel(prime) != nullptr) || prime == kPrimeEmptyPlot;
}

int ModelOfPrime(int prime) { return prime == kPrimeEmptyPlot ? kModelEmptyLot : prime; }

}  // namespace

void CCityMap::ClearPlots() {
  for (CPlot& plot : m_Plots) plot.Reset();
  for (int32_t& entry : m_PlotOrder) entry = -1;
  m_nPlotCount = 0;
  m_nIterator = 0;
  m_nSelected = -1;
  m_nHovered = -1;
  m_bRedraw = false;
  m_bLocked = false;
  std::memset(m_szNames, 0, sizeof(m_szNames));
}

bool CCityMap::SaveSnapshot(CSnapshotCursor& cursor) const {
  cursor.PutInt(m_nPlotCount);
  for (const CPlot& plot : m_Plots) plot.Save(cursor);
  cursor.PutInt(m_nIterator);
  cursor.PutInt(m_nSelected);
  cursor.PutInt(m_nHovered);
  for (int32_t entry : m_PlotOrder) cursor.PutInt(entry);
  cursor.PutBool(m_bRedraw);
  cursor.PutBool(m_bLocked);
  for (const char* name : m_szNames) cursor.PutText(name, kNameSize);
  return cursor.Ok();
}

namespace {

// The values of the map's block: its plot count and walk position within the plots; the plot indexes
// (selected, hovered, the order) are -1 or a plot in use, checked against the count as it is read. The
// redraw request is a flag; the map lock is never set by play (the level locks its plots and the bar
// instead), so a saved map is unlocked.
constexpr CValueRange kMapSnapshotRanges[] = {
    {"PlotCount", 0, kMaxPlots},
    {"Iterator", 0, kMaxPlots},
    {"Redraw", 0, 1},
    {"Locked", 0, 0},
};

}  // namespace

bool CCityMap::LoadSnapshot(CSnapshotCursor& cursor) {
  // Read into a copy (a map is 11 kB, kept off the stack) so a bad block leaves the map as it was.
  static CCityMap map;
  map.ClearPlots();
  cursor.GetIntIn(&map.m_nPlotCount, RangeOf(kMapSnapshotRanges, "PlotCount"));
  const int32_t last = map.m_nPlotCount - 1;
  for (int i = 0; i < kMaxPlots; ++i) {
    CPlot& plot = map.m_Plots[i];
    if (!plot.Load(cursor)) return false;
    // The map places its plots in order, each knowing its place; the rest stay cleared.
    if (plot.Index != (i < map.m_nPlotCount ? i : -1)) {
      cursor.Fail();
      return false;
    }
  }
  cursor.GetIntIn(&map.m_nIterator, RangeOf(kMapSnapshotRanges, "Iterator"));
  cursor.GetIntIn(&map.m_nSelected, -1, last);
  cursor.GetIntIn(&map.m_nHovered, -1, last);
  for (int32_t& entry : map.m_PlotOrder) cursor.GetIntIn(&entry, -1, last);
  int32_t redraw = 0, locked = 0;
  cursor.GetIntIn(&redraw, RangeOf(kMapSnapshotRanges, "Redraw"));
  cursor.GetIntIn(&locked, RangeOf(kMapSnapshotRanges, "Locked"));
  map.m_bRedraw = redraw != 0;
  map.m_bLocked = locked != 0;
  for (char* name : map.m_szNames) {
    cursor.GetBytes(name, kNameSize);
    if (cursor.Ok() && std::memchr(name, 0, kNameSize) == nullptr) cursor.Fail();
  }
  if (!cursor.Ok()) return false;
  map.m_bLooseLayoutRequested = m_bLooseLayoutRequested;
  *this = map;
  return true;
}

CPlot* CCityMap::AddPlot(int x, int y, int prime) {
  if (x <= 0 || y <= 0 || m_nPlotCount >= kMaxPlots) return nullptr;
  CPlot& plot = m_Plots[m_nPlotCount];
  plot.Reset();
  plot.Index = m_nPlotCount;
  plot.XMap = x;
  plot.YMap = y;
  const bool advanced = (g_nGameMode == 0 || g_nGameMode == 1) && g_LevelMgr.GetLevel() >= kAdvancedLevel;
  plot.Prime = advanced && IsPrimeModel(prime) ? prime : 0;
  ++m_nPlotCount;
  return &plot;
}

bool CCityMap::SetupPlot(int index, int model, int owner, bool rundown, bool prime) {
  CPlot* plot = GetPlot(index);
  if (plot == nullptr || !plot->Property.Init(index, model, owner)) return false;
  if (prime) plot->Prime = model == kModelEmptyLot ? kPrimeEmptyPlot : model;
  if (rundown) {
    plot->Property.Rundown = true;
    plot->SetState(kPlotRundown);
  }
  return true;
}

CPlot* CCityMap::GetPlot(int index) { return index >= 0 && index < m_nPlotCount ? &m_Plots[index] : nullptr; }

const CPlot* CCityMap::GetPlot(int index) const {
  return index >= 0 && index < m_nPlotCount ? &m_Plots[index] : nullptr;
}

CPlot* CCityMap::GetFirstPlot() {
  m_nIterator = 0;
  return GetPlot(0);
}

CPlot* CCityMap::GetNextPlot() {
  if (m_nIterator >= m_nPlotCount) return nullptr;
  return GetPlot(++m_nIterator);
}

int CCityMap::GetPlotOrder(int position) const {
  return position >= 0 && position < kMaxPlots ? m_PlotOrder[position] : -1;
}

bool CCityMap::LoadPlots(const char* name) {
  CZekInfo info;
  if (!LoadArchiveInfo(&info, "MAPS_PLOTS", name)) {
    DebugPrintf("CCityMap::LoadPlots: no readable plots file \"%s\"\n", name ? name : "");
    return false;
  }
  return ReadPlots(info);
}

bool CCityMap::LoadPlotsText(const char* text, int length) {
  CZekInfo info;
  return info.Load(text, length) && ReadPlots(info);
}

bool CCityMap::ReadPlots(const CZekInfo& info) {
  const int count = static_cast<int>(RangeOf(kPlotsFileRanges, "NumPlots").Clamp(info.GetInt("Plots", nullptr, nullptr, "NumPlots", 0)));
  for (int i = 1; i <= count; ++i) {
    char section[32];
    std::snprintf(section, sizeof(section), "Plot %i", i);
    const int x = info.GetInt(section, nullptr, nullptr, "xMap", 0);
    const int y = info.GetInt(section, nullptr, nullptr, "yMap", 0);
    const bool onScreen = RangeOf(kPlotsFileRanges, "xMap").Holds(x) && RangeOf(kPlotsFileRanges, "yMap").Holds(y);
    CPlot* plot = onScreen ? AddPlot(x, y, info.GetInt(section, nullptr, nullptr, "Prime", 0)) : nullptr;
    if (plot == nullptr) {
      DebugPrintf("CCityMap::ReadPlots: plot %i at %i, %i left out\n", i, x, y);
      continue;
    }
    // At most 31 points from the file, so the anchor always ends the path.
    for (int j = 1; j <= kMaxPathPoints && plot->PathCount < kMaxFilePathPoints; ++j) {
      char xKey[16];
      char yKey[16];
      std::snprintf(xKey, sizeof(xKey), "xPath%i", j);
      std::snprintf(yKey, sizeof(yKey), "yPath%i", j);
      const int px = info.GetInt(section, nullptr, nullptr, xKey, 0);
      const int py = info.GetInt(section, nullptr, nullptr, yKey, 0);
      if (px != 0 && py != 0 && RangeOf(kPlotsFileRanges, "xPath").Holds(px) && RangeOf(kPlotsFileRanges, "yPath").Holds(py))
        plot->AddPathPoint(px, py);
    }
    plot->AddPathPoint(x, y + kAnchorDropY);
  }
  return true;
}

bool CCityMap::LoadLayout(const char* name) {
  if (m_nPlotCount <= 0) return false;
  CZekInfo info;
  bool ok = false;
  if (g_bPlayDeveloperByte != 0 && m_bLooseLayoutRequested) {
    m_bLooseLayoutRequested = false;
    char relative[128];
    char path[512];
    const int n = std::snprintf(relative, sizeof(relative), "maps\\layouts\\%s.zif", name ? name : "");
    ok = n > 0 && n < static_cast<int>(sizeof(relative)) && GetLooseFilePath(relative, path, sizeof(path)) &&
         info.Load(path);
  } else {
    ok = LoadArchiveInfo(&info, "MAPS_LAYOUTS", name);
  }
  if (!ok) {
    DebugPrintf("CCityMap::LoadLayout: no readable layout file \"%s\"\n", name ? name : "");
    return false;
  }
  return ReadLayout(info);
}

bool CCityMap::LoadLayoutText(const char* text, int length) {
  if (m_nPlotCount <= 0) return false;
  CZekInfo info;
  return info.Load(text, length) && ReadLayout(info);
}

bool CCityMap::ReadLayout(const CZekInfo& info) {
  if (m_nPlotCount <= 0) return false;
  bool placed[kMaxPlots] = {};
  bool primed[kMaxPlots] = {};

  // Explicit plots. Sections past the plot count name no plot and are left out.
  for (const CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
    int number = 0;
    int used = 0;
    const char* name = type->GetName() != nullptr ? type->GetName() : "";
    if (std::sscanf(name, "Plot %d%n", &number, &used) == 1 && name[used] == '\0' &&
        (number < 1 || number > m_nPlotCount))
      DebugPrintf("CCityMap::ReadLayout: [%s] names no plot, left out\n", name);
  }
  for (int i = 0; i < m_nPlotCount; ++i) {
    char section[32];
    std::snprintf(section, sizeof(section), "Plot %i", i + 1);
    if (info.FindType(section) == nullptr) continue;
    const int model = info.GetInt(section, nullptr, nullptr, "Model", -1);
    const int owner = info.GetInt(section, nullptr, nullptr, "Owner", 0);
    if (!IsLayoutModel(model) || !RangeOf(kLayoutFileRanges, "Owner").Holds(owner)) {
      DebugPrintf("CCityMap::ReadLayout: plot %i of model %i and owner %i left out\n", i + 1, model, owner);
      continue;
    }
    const bool rundown = info.GetInt(section, nullptr, nullptr, "Rundown", 0) != 0;
    const bool prime = info.GetInt(section, nullptr, nullptr, "Prime", 0) != 0;
    placed[i] = SetupPlot(i, model, owner, rundown, prime);
  }

  // The model counts: [player, city][house, rundown].
  int counts[2][2][kHouseModelCount] = {};
  static const char* const kCountSections[] = {"Player Plots", "Game Plots"};
  static const char* const kCountKeys[] = {"HouseModel%i", "RundownModel%i"};
  for (int m = 0; m < kHouseModelCount; ++m) {
    for (int source = 0; source < 2; ++source) {
      for (int kind = 0; kind < 2; ++kind) {
        char key[32];
        std::snprintf(key, sizeof(key), kCountKeys[kind], m);
        const char* section = kCountSections[source];
        if (info.GetString(section, nullptr, nullptr, key, nullptr) == nullptr) continue;
        const int count = info.GetInt(section, nullptr, nullptr, key, 0);
        if (!IsLayoutModel(m) || !RangeOf(kLayoutFileRanges, "Count").Holds(count)) {
          DebugPrintf("CCityMap::ReadLayout: [%s] %s=%i left out\n", section, key, count);
          continue;
        }
        counts[source][kind][m] = count;
      }
    }
  }

  // Prime plots of the plots file keep the model it gave them.
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (placed[i] || m_Plots[i].Prime <= 0) continue;
    primed[i] = SetupPlot(i, ModelOfPrime(m_Plots[i].Prime), kOwnerCity, false, true);
  }

  // The free plots in random order.
  int order[kMaxPlots];
  int freeCount = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (!placed[i] && !primed[i]) order[freeCount++] = i;
  }
  for (int i = freeCount - 1; i > 0; --i) {
    const int j = RandomRange(0, i);
    const int held = order[i];
    order[i] = order[j];
    order[j] = held;
  }

  // The counts deal models over the order: player houses, city houses, player rundown, city rundown.
  struct Pass {
    int owner;
    int rundown;
  };
  static constexpr Pass kPasses[] = {{kOwnerPlayer, 0}, {kOwnerCity, 0}, {kOwnerPlayer, 1}, {kOwnerCity, 1}};
  int next = 0;
  for (const Pass& pass : kPasses) {
    const int source = pass.owner == kOwnerPlayer ? 0 : 1;
    for (int m = 0; m < kHouseModelCount && next < freeCount; ++m) {
      for (int n = counts[source][pass.rundown][m]; n > 0 && next < freeCount; --n) {
        const int entry = order[next++];
        if (placed[entry]) continue;  // the entry is used up all the same
        SetupPlot(entry, m, pass.owner, pass.rundown != 0, false);
      }
    }
  }

  // The order goes on with the prime plots, then the explicit ones.
  int length = freeCount;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (primed[i]) order[length++] = i;
  }
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (placed[i]) order[length++] = i;
  }
  for (int i = 0; i < kMaxPlots; ++i) m_PlotOrder[i] = i < length ? order[i] : -1;

  // A plot no line of the layout reached would keep a cleared property: it becomes an empty city lot.
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Property.PlotIndex >= 0) continue;
    DebugPrintf("CCityMap::ReadLayout: plot %i left uncovered, an empty city lot\n", i + 1);
    SetupPlot(i, kModelEmptyLot, kOwnerCity, false, false);
  }
  return true;
}
