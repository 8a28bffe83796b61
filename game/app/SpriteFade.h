// What the map sprites' logics share, on the play map and on the title town alike: the game clock, hiding
// and showing with alpha, ending a sprite, the main sprite list, and the marker fade (hidden, fading in,
// shown, fading out on the logic's state word). Each map keeps the fade's values in logic slots of its
// own, so a caller names its slots.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"

namespace spritefade {

// The fade's phases of the logic state word (the first four phases of every map sprite logic).
enum : uint32_t { kFadeHidden = 1, kFadeIn = 2, kFadeShown = 3, kFadeOut = 4 };

// Where a logic keeps the fade: the two alpha values in Param, the start and end times in Time.
struct FadeSlots {
  int paramFrom;
  int paramTo;
  int timeFrom;
  int timeTo;
};

// Times are the game clock's, summed and compared across its wraps (GameFormat.h).
inline int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
// The time ms from now.
inline int32_t After(int32_t ms) { return ClockAdd(Now(), ms); }
inline int Interp(int32_t t0, int32_t t1, int a, int b) { return ClockInterpolate(t0, t1, a, b, Now()); }
inline bool Reached(int32_t t) { return ClockReached(Now(), t); }

inline void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }
inline bool IsHidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
// Alpha is the transparency: 0 opaque, 255 gone.
inline void ShowAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  if (s->m_alpha == 0)
    s->m_drawFlags &= ~kDrawAlpha;
  else
    s->m_drawFlags |= kDrawAlpha;
}
inline void End(CZekSprite* s) { s->m_flags |= kSpriteRemove; }
// Steps the sprite's animation by the sprite list's frame time: the engine runs no animation by itself, a
// logic runs its own. True once the animation has stopped (or when the sprite has none).
inline bool RunAnimation(CZekSprite* s) {
  s->m_player.Update(g_zekSpriteFrameDelta);
  return s->m_player.m_stopped != 0;
}

inline CZekSpriteList* Sprites() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

// Hidden until the condition holds, a fade in, shown, a fade out when it stops; a fade starts from where
// the other left off. Any other state word is put back to hidden. True while the sprite is visible.
inline bool RunFade(CZekSprite* s, bool on, int32_t fadeInMs, int32_t fadeOutMs, const FadeSlots& slots) {
  CZekLogic* l = s->m_pLogic;
  auto start = [&](uint32_t phase, int from, int to, int32_t ms) {
    l->m_state = phase;
    l->Param[slots.paramFrom] = from;
    l->Param[slots.paramTo] = to;
    l->Time[slots.timeFrom] = Now();
    l->Time[slots.timeTo] = After(ms);
  };
  switch (l->m_state) {
    case kFadeHidden:
      Hide(s);
      if (on) start(kFadeIn, 255, 0, fadeInMs);
      break;
    case kFadeShown:
      ShowAlpha(s, 0);
      if (!on) start(kFadeOut, 0, 255, fadeOutMs);
      break;
    case kFadeIn:
      if (!on) start(kFadeOut, s->m_alpha, 255, fadeOutMs);
      break;
    case kFadeOut:
      if (on) start(kFadeIn, s->m_alpha, 0, fadeInMs);
      break;
    default:
      l->m_state = kFadeHidden;
      Hide(s);
      return false;
  }
  if (l->m_state == kFadeIn || l->m_state == kFadeOut) {
    ShowAlpha(s, Interp(l->Time[slots.timeFrom], l->Time[slots.timeTo], l->Param[slots.paramFrom],
                        l->Param[slots.paramTo]));
    if (Reached(l->Time[slots.timeTo])) {
      if (l->m_state == kFadeIn) {
        l->m_state = kFadeShown;
        ShowAlpha(s, 0);
      } else {
        l->m_state = kFadeHidden;
        Hide(s);
      }
    }
  }
  return !IsHidden(s);
}

}  // namespace spritefade
