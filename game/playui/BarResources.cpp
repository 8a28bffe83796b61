/*
 * Keeps the figures the bar's resource headers last showed, and redraws a header only when the
 * player's figure changes. Reset sets every figure to -1, which no real figure equals, so the next
 * Update redraws all four headers. Save, Read and Apply carry the figures through a snapshot.
 */
#include "game/playui/BarResources.h"

#include <initializer_list>

#include "engine/core/ValueRange.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"

namespace {

// The figures the headers last showed: the player's, each within its cap, or -1 before the first.
constexpr CValueRange kShownRanges[CBarResources::kValues] = {
    {"money", -1, CPlayer::kMaxMoney},
    {"workers", -1, CPlayer::kMaxWorkers},
    {"freeWorkers", -1, CPlayer::kMaxWorkers},
    {"materials", -1, CPlayer::kMaxMaterials},
    {"blueprintModels", -1, CPlayer::kModelCount},
};

}  // namespace

bool CBarResources::Init() {
  Reset();
  m_bInitialised = true;
  return true;
}

void CBarResources::Reset() {
  m_bInitialised = false;
  m_nMoney = m_nWorkers = m_nFreeWorkers = m_nMaterials = m_nBlueprintModels = -1;
}

int CBarResources::CountBlueprintModels() {
  int count = 0;
  for (int model = 0; model < CPlayer::kModelCount; ++model)
    if (g_Player.HasBlueprint(model)) ++count;
  return count;
}

bool CBarResources::Update() {
  CBarTabs& tabs = g_Bar.GetTabs();
  const int money = g_Player.GetMoney();
  if (money != m_nMoney) {
    m_nMoney = money;
    tabs.DrawHeader(kBarTabMoney);
  }
  const int workers = g_Player.GetWorkers();
  const int free = g_Player.GetFreeWorkers();
  // Workers and free workers share one header, so a change in either redraws it.
  if (workers != m_nWorkers || free != m_nFreeWorkers) {
    m_nWorkers = workers;
    m_nFreeWorkers = free;
    tabs.DrawHeader(kBarTabWorkers);
  }
  const int materials = g_Player.GetMaterials();
  if (materials != m_nMaterials) {
    m_nMaterials = materials;
    tabs.DrawHeader(kBarTabMaterials);
  }
  // Counts over every model number on each update, with one HasBlueprint call per model.
  const int models = CountBlueprintModels();
  if (models != m_nBlueprintModels) {
    m_nBlueprintModels = models;
    tabs.DrawHeader(kBarTabBlueprints);
  }
  return true;
}

void CBarResources::RedrawAll() {
  CBarTabs& tabs = g_Bar.GetTabs();
  for (int kind = kBarTabMoney; kind <= kBarTabBlueprints; ++kind) tabs.DrawHeader(kind);
}

bool CBarResources::Save(CSnapshotCursor& c) const {
  c.PutBool(m_bInitialised);
  for (int32_t v : {m_nMoney, m_nWorkers, m_nFreeWorkers, m_nMaterials, m_nBlueprintModels}) c.PutInt(v);
  return c.Ok();
}

// Read is static and fills only its out-parameters; the counters change only when Apply is called
// with them.
bool CBarResources::Read(CSnapshotCursor& c, bool* initialised, int32_t (&values)[kValues]) {
  c.GetBool(initialised);
  // Each figure is checked against its row in kShownRanges, in the order Save wrote them, where -1
  // stands for a header not yet drawn. The result is the cursor's state after all the reads.
  for (int i = 0; i < kValues; ++i) c.GetIntIn(&values[i], kShownRanges[i]);
  return c.Ok();
}

void CBarResources::Apply(bool initialised, const int32_t (&values)[kValues]) {
  m_bInitialised = initialised;
  // The indices follow Save's order: money, workers, free workers, materials, models.
  m_nMoney = values[0];
  m_nWorkers = values[1];
  m_nFreeWorkers = values[2];
  m_nMaterials = values[3];
  m_nBlueprintModels = values[4];
}
