// Snow flakes and rain drops over the map.
#include <cstdint>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/playui/Effects.h"

namespace {

enum : uint32_t { kStateFalling = 1 };

// No operation sets the snow-stop flag today; a flake that finds it set ends with its fall.
bool s_bSnowStop = false;
bool s_bRainStop = false;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }

CZekSpriteList* MainList() { return g_pMainScene != nullptr ? g_pMainScene->m_pSpriteList : nullptr; }

void SetAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }

// Each sprite shows one frame of the set, picked at random when the set has several.
void CreateWeather(int count, int32_t id, const char* logic, const char* setName) {
  CZekSpriteList* list = MainList();
  if (list == nullptr) return;
  CZekImageSet* set = g_pMainScene->m_pImageSetMgr != nullptr ? g_pMainScene->m_pImageSetMgr->FindSet(setName)
                                                               : nullptr;
  for (int i = 0; i < count; ++i) {
    CZekSprite* s = list->CreateSprite(id, 0, 0, kWeatherDepth, logic, 0);
    if (s == nullptr) return;
    s->m_flags |= kSpriteNoCollide;
    s->m_clip = {kWeatherClipLeft, kWeatherClipTop, kWeatherClipRight, kWeatherClipBottom};
    if (set != nullptr) s->SetImageSetPtr(set, RandomRange(set->GetLowest(), set->GetHighest()));
    Hide(s);
  }
}

// Snow flake: Param[0] and [1] its transparency at the top (y 0) and the bottom (y 635) of the map,
// Param[2] its speed in ten-thousandths of a pixel per ms, Param[3] the fraction of a pixel carried (in
// thousandths); Time[0] when its fall starts.
void NewFlakeFall(CZekLogic* l) {
  l->Param[0] = RandomRange(0, 16);
  l->Param[1] = RandomRange(96, 150);
  l->Param[2] = RandomRange(200, 600);
  l->Param[3] = 0;
}

}  // namespace

void StartSnow() {
  s_bSnowStop = false;
  CreateWeather(kSnowFlakeCount, kSnowFlakeSpriteId, "EffectSnowFlakeLogic", "GAME_SPECIALFX_SNOWFLAKES");
}

void RemoveSnow() { RemoveSpritesById(kSnowFlakeSpriteId, false); }

bool IsSnowing() { return SpriteIdExists(kSnowFlakeSpriteId); }

void StartRain() {
  s_bRainStop = false;
  CreateWeather(kRainDropCount, kRainDropSpriteId, "EffectRainDropLogic", "GAME_SPECIALFX_RAIN");
}

void StopRain() { s_bRainStop = true; }

void RemoveRain() { RemoveSpritesById(kRainDropSpriteId, true); }

bool IsRaining() { return SpriteIdExists(kRainDropSpriteId); }

uint32_t EffectSnowFlakeLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_x = RandomRange(0, 1023);
    s->m_y = RandomRange(kWeatherClipTop, kWeatherClipBottom);
    NewFlakeFall(l);
    l->Time[0] = now;
    l->m_state = kStateFalling;
    SetAlpha(s, InterpolateInt(0, kWeatherClipBottom, l->Param[0], l->Param[1], s->m_y));
    return 1;
  }
  if (l->m_state != kStateFalling || !ClockReached(now, l->Time[0])) return 1;
  if (RandomPercent(10)) s->m_x += RandomRange(0, 1) == 0 ? -1 : 1;
  // Thousandths of a pixel: the speed is in ten-thousandths per ms.
  const int64_t step = l->Param[3] + static_cast<int64_t>(l->Param[2]) * static_cast<int64_t>(g_nFrameTime) / 10;
  const int32_t pixels = static_cast<int32_t>(step / 1000);
  l->Param[3] = static_cast<int32_t>(step % 1000);
  // A slow flake on short frames still gets going.
  if (pixels == 0 && l->Param[3] < 100) l->Param[3] = 100;
  s->m_y += pixels;
  if (s->m_y >= kSnowFallEndY) {
    Hide(s);
    if (s_bSnowStop) {
      s->m_flags |= kSpriteRemove;
      return 1;
    }
    s->m_x = RandomRange(0, 1023);
    s->m_y = RandomRange(-16, 30);
    NewFlakeFall(l);
    l->Time[0] = ClockAdd(now, RandomRange(100, 500));
    return 1;
  }
  if (s->m_y >= kSnowHideY) {
    Hide(s);
    return 1;
  }
  SetAlpha(s, InterpolateInt(0, kWeatherClipBottom, l->Param[0], l->Param[1], s->m_y));
  return 1;
}

namespace {

// Rain drop: Param[0..3] start x, start y, end x, end y of its fall, Param[4] its transparency; Time[0]
// and Time[1] the start and end of the fall.
void NewDropFall(CZekSprite* s, int32_t now) {
  CZekLogic* l = s->m_pLogic;
  const int32_t x = RandomRange(-35, 1024);
  const int32_t y = RandomRange(-100, 0);
  const int32_t endY = RandomRange(135, 685);
  const int32_t fall = endY - y;
  l->Param[0] = x;
  l->Param[1] = y;
  l->Param[2] = RandomRange(x + 20, x + 20 + fall / 5);
  l->Param[3] = endY;
  l->Param[4] = RandomRange(50, 180);
  l->Time[0] = ClockAdd(now, RandomRange(0, 1000));
  // 1.5 ms per pixel of fall.
  l->Time[1] = ClockAdd(l->Time[0], (fall * 3 + 1) / 2);
  s->m_x = x;
  s->m_y = y;
  Hide(s);
}

}  // namespace

uint32_t EffectRainDropLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  if (l->m_state == 0) {
    NewDropFall(s, now);
    l->m_state = kStateFalling;
  }
  if (l->m_state != kStateFalling || !ClockReached(now, l->Time[0])) return 1;
  s->m_x = ClockInterpolate(l->Time[0], l->Time[1], l->Param[0], l->Param[2], now);
  s->m_y = ClockInterpolate(l->Time[0], l->Time[1], l->Param[1], l->Param[3], now);
  SetAlpha(s, l->Param[4]);
  if (ClockReached(now, l->Time[1])) {
    Hide(s);
    if (s_bRainStop)
      s->m_flags |= kSpriteRemove;
    else
      NewDropFall(s, now);
  }
  return 1;
}
