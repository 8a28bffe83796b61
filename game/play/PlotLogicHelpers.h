// What the plot logics share: the clock, the plot of a sprite, fades and the sprite list. Internal to
// HouseLogics.cpp, PlotLogics.cpp and PlotEffects.cpp.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteFade.h"
#include "game/play/CityMap.h"
#include "game/play/PlotLogics.h"

namespace plotlogic {

// The clock, hide and show, End and Sprites.
using namespace spritefade;  // NOLINT(google-build-using-namespace)

// The plot logics' first four phases are the fade's.
static_assert(uint32_t{kPhaseHidden} == spritefade::kFadeHidden && uint32_t{kPhaseFadeIn} == spritefade::kFadeIn &&
              uint32_t{kPhaseShown} == spritefade::kFadeShown && uint32_t{kPhaseFadeOut} == spritefade::kFadeOut);

inline CPlot* PlotOf(CZekSprite* s) { return g_CityMap.GetPlot(s->m_pLogic->Param[kParamPlot]); }

inline void SetClip(CZekSprite* s) { s->m_clip = RECT{kPlotClipLeft, kPlotClipTop, kPlotClipRight, kPlotClipBottom}; }

// A new sprite for a plot, its plot index preset; null without a ready sprite list.
inline CZekSprite* CreatePlotSprite(int32_t id, int plotIndex, int x, int y, int z, const char* logic) {
  CZekSpriteList* list = Sprites();
  CZekSprite* s = list != nullptr ? list->CreateSprite(id, x, y, z, logic, 0) : nullptr;
  if (s != nullptr && s->m_pLogic != nullptr) s->m_pLogic->Param[kParamPlot] = plotIndex;
  return s;
}

// The marker fade on the plot logics' slots; true while the sprite is visible.
inline bool RunFade(CZekSprite* s, bool on, int32_t fadeInMs, int32_t fadeOutMs) {
  return spritefade::RunFade(s, on, fadeInMs, fadeOutMs, {kParamFrom, kParamTo, kTimeFrom, kTimeTo});
}

// The frame of a progress-driven animation: 0..95% of the job mapped onto the set's frames.
inline int ProgressFrame(const CZekImageSet* set, int32_t elapsed, int32_t duration) {
  if (set == nullptr) return 0;
  const int lo = set->GetLowest();
  const int hi = set->GetHighest();
  if (duration <= 0) return hi;
  const int64_t per1000 = static_cast<int64_t>(elapsed < 0 ? 0 : elapsed) * 1000 / duration;
  return InterpolateInt(0, 950, lo, hi, static_cast<int>(per1000 > 1000 ? 1000 : per1000));
}

}  // namespace plotlogic
