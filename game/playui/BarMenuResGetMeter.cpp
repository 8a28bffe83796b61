#include "game/playui/BarMenuResGetMeter.h"

#include <algorithm>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/CountdownTimer.h"
#include "game/play/HouseModel.h"
#include "game/play/Player.h"

namespace {

constexpr int32_t kScreenBottom = 768;

}  // namespace

void ClipMeterToProgress(CZekSprite* sprite, float percent) {
  const CZekFrameImage* image = sprite != nullptr ? sprite->m_pFrameImage : nullptr;
  if (image == nullptr) return;
  const float clamped = std::clamp(percent, 0.0f, 100.0f);
  const int32_t left = sprite->m_x - image->m_hotX + sprite->m_drawOffsetX + image->m_offsetX;
  const auto visible = static_cast<int32_t>(clamped * static_cast<float>(image->m_width) / 100.0f);
  // Inclusive edges: a visible width of 0 leaves right one left of left, which draws nothing.
  sprite->m_clip = RECT{left, 0, left + visible - 1, kScreenBottom};
}

uint32_t BarMenuResGetMeterLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite != nullptr ? sprite->m_pLogic : nullptr;
  if (logic == nullptr) return 1;
  if (logic->m_state == 0) {
    if (sprite->m_pFrameImage == nullptr) sprite->SetImageSet("GAME_BAR_METERS", 1);
    logic->m_state = kBarMeterLogicReady;
  }
  if (logic->m_state != kBarMeterLogicReady) return 1;
  const auto* timer = static_cast<const CCountdownTimer*>(logic->Owner);
  if (timer == nullptr) return 1;
  // A timer at rest has no progress to show. The materials menu keeps its delivery meter while no order
  // runs, on the very place of its order buttons, so a meter left drawn there would cover them.
  bool shown = timer->IsActive();
  if (timer == &g_Player.GetPaydayTimer()) {
    const bool rents = g_CityMap.CountOwnedPlotsOfCategory(kCategoryHouse) > 0 ||
                       g_CityMap.CountOwnedPlotsOfCategory(kCategoryHotel) > 0;
    shown = shown && rents;
  }
  if (!shown) {
    sprite->m_drawFlags |= kDrawHidden;
    return 1;
  }
  sprite->m_drawFlags &= ~kDrawHidden;
  ClipMeterToProgress(sprite, timer->GetProgress());
  return 1;
}

bool AttachResourceMeter(int32_t id, int32_t x, int32_t y, const char* imageSet, const CCountdownTimer* timer) {
  CZekSpriteList* list =
      g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
  CZekSprite* sprite =
      list != nullptr ? list->CreateSprite(id, x, y, kBarMeterDepth, "BarMenuResGetMeterLogic", 0) : nullptr;
  if (sprite == nullptr || sprite->m_pLogic == nullptr) return false;
  sprite->SetImageSet(imageSet, 1);
  // The logic reads the timer and never writes it.
  sprite->m_pLogic->Owner = const_cast<CCountdownTimer*>(timer);
  return true;
}
