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
#include "game/play/CityMap.h"
#include "game/play/PlotLogics.h"

namespace plotlogic {

inline int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
inline int Interp(int32_t t0, int32_t t1, int a, int b) { return InterpolateInt(t0, t1, a, b, Now()); }
inline bool Reached(int32_t t) { return Now() - t >= 0; }

inline CPlot* PlotOf(CZekSprite* s) { return g_CityMap.GetPlot(s->m_pLogic->Param[kParamPlot]); }

inline void SetClip(CZekSprite* s) { s->m_clip = RECT{kPlotClipLeft, kPlotClipTop, kPlotClipRight, kPlotClipBottom}; }
inline void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
inline bool IsHidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
inline void ShowAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  if (s->m_alpha == 0)
    s->m_drawFlags &= ~kDrawAlpha;
  else
    s->m_drawFlags |= kDrawAlpha;
}
inline void End(CZekSprite* s) { s->m_flags |= kSpriteRemove; }

inline CZekSpriteList* Sprites() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

// A new sprite for a plot, its plot index preset; null without a ready sprite list.
inline CZekSprite* CreatePlotSprite(int32_t id, int plotIndex, int x, int y, int z, const char* logic) {
  CZekSpriteList* list = Sprites();
  CZekSprite* s = list != nullptr ? list->CreateSprite(id, x, y, z, logic, 0) : nullptr;
  if (s != nullptr && s->m_pLogic != nullptr) s->m_pLogic->Param[kParamPlot] = plotIndex;
  return s;
}

// The marker phases: hidden until the condition holds, fade in, shown, fade out when it stops. Starts a
// fade from where the other left off. Answers true while the sprite is visible.
inline bool RunFade(CZekSprite* s, bool on, int32_t fadeInMs, int32_t fadeOutMs) {
  CZekLogic* l = s->m_pLogic;
  auto start = [&](uint32_t phase, int from, int to, int32_t ms) {
    l->m_state = phase;
    l->Param[kParamFrom] = from;
    l->Param[kParamTo] = to;
    l->Time[kTimeFrom] = Now();
    l->Time[kTimeTo] = Now() + ms;
  };
  switch (l->m_state) {
    case kPhaseHidden:
      Hide(s);
      if (on) start(kPhaseFadeIn, 255, 0, fadeInMs);
      break;
    case kPhaseShown:
      ShowAlpha(s, 0);
      if (!on) start(kPhaseFadeOut, 0, 255, fadeOutMs);
      break;
    case kPhaseFadeIn:
      if (!on) start(kPhaseFadeOut, s->m_alpha, 255, fadeOutMs);
      break;
    case kPhaseFadeOut:
      if (on) start(kPhaseFadeIn, s->m_alpha, 0, fadeInMs);
      break;
    default:
      l->m_state = kPhaseHidden;
      Hide(s);
      return false;
  }
  if (l->m_state == kPhaseFadeIn || l->m_state == kPhaseFadeOut) {
    ShowAlpha(s, Interp(l->Time[kTimeFrom], l->Time[kTimeTo], l->Param[kParamFrom], l->Param[kParamTo]));
    if (Reached(l->Time[kTimeTo])) {
      if (l->m_state == kPhaseFadeIn) {
        l->m_state = kPhaseShown;
        ShowAlpha(s, 0);
      } else {
        l->m_state = kPhaseHidden;
        Hide(s);
      }
    }
  }
  return !IsHidden(s);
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
