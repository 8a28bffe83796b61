/*
 * Keeps the global appeal circle's plot, mode, model and neighbour list, and drives the sprite
 * that draws it. SetPlot and Update choose the plot. Each frame RadiusCircleLogic reads
 * g_RadiusCircle to place, colour and pulse the sprite. Save and Load move the state through a
 * flat block of 32-bit integers. The sprite is tracked by its serial, so Init and Load can remove
 * it and make it again.
 */
#include "game/playui/RadiusCircle.h"

#include <cstring>

#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayStateFlags.h"

CRadiusCircle g_RadiusCircle;

namespace {

constexpr int kPlaying = 2;
constexpr int kPulseMs = 500;
constexpr int kPulseAlpha = 100;
// The circle is clipped to this screen band.
constexpr RECT kClip{0, 35, 1023, 635};

// The plot is one of the running map's plots (a plot reset by a new map no longer counts).
bool IsMapPlot(const CPlot* plot) {
  return plot != nullptr && g_CityMap.GetPlot(plot->Index) == plot;
}

bool HasHouse(const CPlot& plot) { return plot.Property.Model != kModelEmptyLot; }

// Income jobs do not count as running, so a house that is earning income can still show its
// circle.
bool JobRunning(const CPlot& plot) { return plot.Job.Kind != kJobNone && !IsIncomeJob(plot.Job.Kind); }

// Copied byte by byte in the machine's order, so the buffer needs no alignment; the cursor moves
// on 4 bytes.
void PutInt(uint8_t*& at, int32_t value) {
  std::memcpy(at, &value, 4);
  at += 4;
}

int32_t GetInt(const uint8_t*& at) {
  int32_t value = 0;
  std::memcpy(&value, at, 4);
  at += 4;
  return value;
}

}  // namespace

void CRadiusCircle::Init() {
  // Term first, so a repeated Init leaves one sprite rather than two.
  Term();
  CreateSprite();
}

void CRadiusCircle::Term() {
  RemoveSprite();
  Clear();
}

void CRadiusCircle::CreateSprite() {
  CZekScene* scene = g_pMainScene;
  if (scene == nullptr || !scene->m_initialised || scene->m_pSpriteList == nullptr) return;
  CZekSprite* s = scene->m_pSpriteList->CreateSprite(kSpriteId, 0, 0, kDepth, "RadiusCircleLogic", 0);
  // Serial 0 means there is no sprite, which RemoveSprite relies on.
  m_nSerial = s != nullptr ? s->m_serial : 0;
}

void CRadiusCircle::RemoveSprite() {
  // The scope prefix calls the global removal by serial instead of this member of the same name.
  if (m_nSerial != 0) ::RemoveSprite(m_nSerial, false);
  m_nSerial = 0;
}

bool CRadiusCircle::SetPlot(CPlot* plot, int mode, int model) {
  if (plot == nullptr || (mode != kRadiusCircleSelected && mode != kRadiusCirclePlacing)) return false;
  // Selected mode stores model 0, so a later call in that mode matches whatever model it passes.
  const int keptModel = mode == kRadiusCirclePlacing ? model : 0;
  // The model counts too: hovering one model after another over the same plot must change the colour.
  if (plot == m_pPlot && mode == m_nMode && keptModel == m_nModel) return true;
  // A refusal returns before Clear, leaving the previous plot in place.
  if (mode == kRadiusCircleSelected && (!HasHouse(*plot) || JobRunning(*plot))) return false;
  Clear();
  m_pPlot = plot;
  m_nMode = mode;
  m_nModel = keptModel;
  m_nCount = g_CityMap.GetPlotsInRadius(plot, kRadius, m_pNeighbours);
  // A count outside 0..24 from the map leaves an empty list rather than one reaching past the
  // array.
  if (m_nCount < 0 || m_nCount > kMaxNeighbours) m_nCount = 0;
  return true;
}

void CRadiusCircle::Clear() {
  m_pPlot = nullptr;
  m_nMode = kRadiusCircleNone;
  m_nModel = 0;
  m_nCount = 0;
  for (CPlot*& p : m_pNeighbours) p = nullptr;
}

void CRadiusCircle::Update() {
  // Order matters: a plot gone from the map is dropped before its house is read, and only then
  // does an empty circle take the selection. A placing circle is never dropped for a change of
  // selection.
  if (m_pPlot != nullptr && !IsMapPlot(m_pPlot)) Clear();
  if (m_nMode == kRadiusCircleSelected && m_pPlot != nullptr &&
      (!HasHouse(*m_pPlot) || g_CityMap.GetSelectedPlot() != m_pPlot))
    Clear();
  if (m_pPlot == nullptr) {
    // When the selected plot is refused (no house, or a job running), the circle stays empty and
    // tries again on the next call.
    if (CPlot* selected = g_CityMap.GetSelectedPlot()) SetPlot(selected, kRadiusCircleSelected, 0);
  }
}

bool CRadiusCircle::IsPlotInRadius(const CPlot* plot) const {
  if (plot == nullptr) return false;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pNeighbours[i] == plot) return true;
  return false;
}

int CRadiusCircle::GetAppealEffect() const {
  if (m_nMode == kRadiusCirclePlacing) return CCityMap::GetModelAppealEffect(m_nModel);
  return m_pPlot != nullptr ? m_pPlot->Property.Appeal : 0;
}

uint8_t* CRadiusCircle::Save(uint8_t* buffer) const {
  uint8_t* at = buffer;
  PutInt(at, m_nMode);
  PutInt(at, m_nModel);
  // Example: a held plot with 3 neighbours writes 20 + 12 = 32 bytes; the buffer must hold
  // GetSaveSize bytes, and a null neighbour is written as -1.
  PutInt(at, m_pPlot != nullptr ? 1 : 0);
  PutInt(at, m_pPlot != nullptr ? m_pPlot->Index : -1);
  PutInt(at, m_nCount);
  for (int i = 0; i < m_nCount; ++i) PutInt(at, m_pNeighbours[i] != nullptr ? m_pNeighbours[i]->Index : -1);
  return at;
}

const uint8_t* CRadiusCircle::Load(const uint8_t* buffer, size_t length) {
  // Cleared first, so any failure returns null with the circle empty.
  Clear();
  if (buffer == nullptr || length < kSaveHeaderSize) return nullptr;
  const uint8_t* at = buffer;
  const int32_t mode = GetInt(at);
  const int32_t model = GetInt(at);
  const int32_t hasPlot = GetInt(at);
  const int32_t index = GetInt(at);
  // Example: count 24 needs 20 + 96 = 116 bytes, so a 100-byte block fails the check below.
  const int32_t count = GetInt(at);
  // A count out of range would misread every block after this one: the load fails rather than clamps. The
  // model is one of the catalogue's (0 unless a model is being placed).
  if (mode < kRadiusCircleNone || mode > kRadiusCirclePlacing || model < 0 || model >= kHouseModelCount ||
      hasPlot < 0 || hasPlot > 1 || count < 0 ||
      count > kMaxNeighbours || length < kSaveHeaderSize + 4 * static_cast<size_t>(count))
    return nullptr;
  m_nMode = mode;
  m_nModel = model;
  // The plot index is looked up only when the flag is set; a neighbour index the map does not know
  // stays in the list as null.
  m_pPlot = hasPlot != 0 ? g_CityMap.GetPlot(index) : nullptr;
  m_nCount = count;
  for (int i = 0; i < count; ++i) m_pNeighbours[i] = g_CityMap.GetPlot(GetInt(at));
  // The sprite is made again so the restored state has a live sprite.
  RemoveSprite();
  CreateSprite();
  return at;
}

uint32_t RadiusCircleLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // A sprite that is being removed is left alone.
  if (l == nullptr || l->m_state == kLogicStateRemoval) return 1;
  if (l->m_state == 0) {
    s->m_clip = kClip;
    s->m_flags |= kSpriteNoCollide;
    s->SetImageSet("GAME_RADIUS_CIRCLE", 0);
    l->m_state = 1;
  }
  const CPlot* plot = g_RadiusCircle.GetPlot();
  // Hidden, with the pulse clock reset to 0, whenever play stops, the plot leaves the map or the
  // image set is missing.
  if (g_nPlayStateValue != kPlaying || !IsMapPlot(plot) || s->m_pImageSet == nullptr) {
    s->m_drawFlags |= kDrawHidden;
    l->Time[0] = 0;
    return 1;
  }
  const int32_t now = static_cast<int32_t>(g_nGameClock);
  // The pulse starts over whenever the circle comes back.
  if ((s->m_drawFlags & kDrawHidden) != 0 || l->Time[0] == 0) l->Time[0] = now == 0 ? 1 : now;
  s->m_x = plot->XMap;
  s->m_y = plot->YMap + (HasHouse(*plot) ? 0 : CRadiusCircle::kEmptyPlotDrop);
  const int effect = g_RadiusCircle.GetAppealEffect();
  s->SetFrame(effect > 0 ? 1 : (effect < 0 ? 2 : 0));
  const int32_t phase = ClockSince(now, l->Time[0]) % (2 * kPulseMs);
  // A triangle over 1000 ms that peaks at 100. Example: phase 250 gives 50, and phase 600 gives
  // (1000 - 600) × 100 / 500 = 80.
  const int alpha = phase < kPulseMs ? phase * kPulseAlpha / kPulseMs : (2 * kPulseMs - phase) * kPulseAlpha / kPulseMs;
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : alpha);
  s->m_drawFlags &= ~kDrawHidden;
  // At 0 the alpha flag is cleared and the sprite is drawn plainly.
  if (s->m_alpha == 0)
    s->m_drawFlags &= ~kDrawAlpha;
  else
    s->m_drawFlags |= kDrawAlpha;
  return 1;
}
