/*
 * Two sprite-logic callbacks draw a plot's running job as a meter, and HoldBarMeter lets a menu
 * hide or show every meter of one sprite id. Each callback first runs the set-up in Ready. It then
 * finds the owning plot by matching the logic's owner pointer against the map's plots, and clips
 * the sprite to the job's percent, always returning 1. HoldBarMeter moves logics between the ready
 * and held states, which is the state Ready checks before any update.
 */
#include "game/playui/BarJobMeterLogic.h"

#include <algorithm>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"

namespace {


// The logic owner as one of the map's plots in use, null otherwise.
CPlot* OwnerPlot(const CZekSprite* sprite) {
  // The owner is only compared by address, never dereferenced, so a pointer that is not a current
  // map plot gives null.
  const void* owner = sprite->m_pLogic->Owner;
  if (owner == nullptr) return nullptr;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
    if (g_CityMap.GetPlot(i) == owner) return g_CityMap.GetPlot(i);
  return nullptr;
}

// The first-call set-up; false while the logic is held or in any state but ready.
bool Ready(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  // State 0 is a logic that has never run. The image set is given only when the sprite has no
  // image yet, and a held logic stays held and answers false.
  if (logic->m_state == 0) {
    if (sprite->m_pImageSet == nullptr && sprite->m_pFrameImage == nullptr) sprite->SetImageSet("GAME_BAR_METERS", 1);
    logic->m_state = kBarMeterLogicReady;
  }
  return logic->m_state == kBarMeterLogicReady;
}

void ShowProgress(CZekSprite* sprite, const CHouseJob& job) {
  sprite->m_drawFlags &= ~kDrawHidden;
  ClipMeterToProgress(sprite, static_cast<float>(GetJobProgressPercent(job)));
}

}  // namespace

int GetJobProgressPercent(const CHouseJob& job) {
  if (job.Duration <= 0) return 100;
  // The product is computed in 64 bits so that elapsed × 100 cannot overflow. For example, 30 of
  // 120 gives 25; an overrun clamps to 100 and a negative value to 0.
  const int64_t percent = int64_t{job.Elapsed} * 100 / job.Duration;
  return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

uint32_t BarMenuJobMeterLogic(CZekSprite* sprite) {
  if (!Ready(sprite)) return 1;
  const CPlot* plot = OwnerPlot(sprite);
  // When the job is not active, this meter is left as it was last drawn.
  if (plot != nullptr && plot->Job.IsActive()) ShowProgress(sprite, plot->Job);
  return 1;
}

uint32_t BarMenuBankJobMeterLogic(CZekSprite* sprite) {
  if (!Ready(sprite)) return 1;
  const CPlot* plot = OwnerPlot(sprite);
  if (plot == nullptr) return 1;
  if (plot->Job.IsActive())
    ShowProgress(sprite, plot->Job);
  else
    sprite->m_drawFlags |= kDrawHidden;
  return 1;
}

int HoldBarMeter(int32_t id, bool hidden) {
  CZekScene* scene = g_pMainScene;
  if (scene == nullptr || !scene->m_initialised || scene->m_pSpriteList == nullptr) return 0;
  int changed = 0;
  for (CZekSprite* s = scene->m_pSpriteList->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
    if (s->m_id != id) continue;
    ++changed;
    if (hidden) {
      s->m_drawFlags |= kDrawHidden;
      // Only a ready logic becomes held; a logic still in state 0 or another state keeps its
      // state. The count includes every matching sprite, changed flags or not.
      if (s->m_pLogic != nullptr && s->m_pLogic->m_state == kBarMeterLogicReady) s->m_pLogic->m_state = kBarMeterLogicHeld;
      continue;
    }
    s->m_drawFlags &= ~kDrawHidden;
    if (s->m_pLogic != nullptr && s->m_pLogic->m_state == kBarMeterLogicHeld) {
      s->m_pLogic->m_state = kBarMeterLogicReady;
      // Run at once so the meter shows the current progress without waiting a frame.
      s->RunLogic();
    }
  }
  return changed;
}
