#include "game/playui/TipArrow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/app/GameFormat.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteFade.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"

namespace {

// Logic states after the first call.
enum : uint32_t {
  kStateHidden = 1,
  kStateShown = 2,
  kStateFadingOut = 31,
};

// Param slots beyond the callers' four.
enum {
  kParamDirection = 0,
  kParamKeep = 1,
  kParamFollow = 2,
  kParamDelay = 3,
  kParamSawTalking = 4,
  kParamBaseX = 5,
  kParamBaseY = 6,
  kParamFrameW = 7,
  kParamFrameH = 8,
  kParamPlot = 9,  // an arrow at a plot: the plot's index + 1 (0: not at a plot)
};
// Time slots: when it shows, when the fade-in ends, the next bounce step, the fade-out's start.
enum { kTimeShow = 0, kTimeFadeInEnd = 1, kTimeNextStep = 2, kTimeFadeOut = 3, kTimeSteps = 4 };

constexpr int kPlotArrowRise = 24;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t now, int32_t at) { return ClockReached(now, at); }

CZekSpriteList* MainSprites() {
  return g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
}

void SetAlpha(CZekSprite* s, int alpha) {
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

// The step of one bounce pixel along the pointing direction.
void DirectionStep(int direction, int* dx, int* dy) {
  *dx = 0;
  *dy = 0;
  if (direction < 1 || direction > 9) return;
  const int column = (direction - 1) % 3;  // 0 left, 1 middle, 2 right
  const int row = (direction - 1) / 3;     // 0 top, 1 middle, 2 bottom
  // The picture of direction 1 sits up and to the right of its point, so it points down-left.
  *dx = column == 0 ? -1 : (column == 2 ? 1 : 0);
  *dy = row == 0 ? 1 : (row == 2 ? -1 : 0);
}

CZekGuiCtrl* FindPlayControl(int id) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  return gui != nullptr ? gui->FindControl(id) : nullptr;
}

// The point of the control that the direction names.
bool ControlPoint(const CZekGuiCtrl* control, int direction, int* x, int* y) {
  if (control == nullptr) return false;
  *y = control->m_rect.top;
  if (direction == 1)
    *x = control->m_rect.left;
  else if (direction == 3)
    *x = control->m_rect.right;
  else
    *x = control->m_centreX;
  return true;
}

void StartFadeOut(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  if (l->m_state == kStateFadingOut) return;
  l->Time[kTimeFadeOut] = Now();
  // Fading from where the arrow stands now: a hidden one goes at once.
  if ((s->m_drawFlags & kDrawHidden) != 0) l->Time[kTimeFadeOut] = ClockAdd(l->Time[kTimeFadeOut], -kTipArrowFadeOutMs);
  l->m_state = kStateFadingOut;
}

bool ShouldLeave(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const bool keep = l->Param[kParamKeep] != 0;
  const bool talking = g_Mayor.IsTalking();
  if (talking) l->Param[kParamSawTalking] = 1;
  if (!keep && !talking && l->Param[kParamSawTalking] != 0) return true;
  if (g_bPlayInputClick != 0 && (!talking || keep)) return true;
  if (l->Param[kParamFollow] != 0 && FindPlayControl(l->Param[kParamFollow]) == nullptr) return true;
  return false;
}

// The centre on one axis that keeps the picture (its first pixel at centre - size / 2) whole within 0..screen,
// together with its bounce of up to 10 steps of `step` pixels.
int KeepOnAxis(int centre, int size, int step, int screen) {
  const int reach = step * kTipArrowStepsPerSwing;
  const int first = centre - size / 2;
  const int lowest = first + (reach < 0 ? reach : 0);
  const int highest = first + size + (reach > 0 ? reach : 0);
  // A picture longer than the screen keeps its place: no place would hold it.
  if (highest - lowest > screen) return centre;
  if (lowest < 0) return centre - lowest;
  if (highest > screen) return centre - (highest - screen);
  return centre;
}

}  // namespace

TipArrowPoint PlaceTipArrow(int x, int y, int direction, int w, int h) {
  const int dw = w - 4;
  const int dh = h - 4;
  switch (direction) {
    case 1: return {x + dw, y - dh};
    case 2: return {x, y - dh};
    case 3: return {x - dw, y - dh};
    case 4: return {x + dw, y};
    case 6: return {x - dw, y};
    case 7: return {x + dw, y + dh};
    case 8: return {x, y + dh};
    case 9: return {x - dw, y + dh};
    default: return {x, y};
  }
}

TipArrowPoint KeepTipArrowOnScreen(TipArrowPoint at, int direction, int w, int h) {
  int dx = 0;
  int dy = 0;
  DirectionStep(direction, &dx, &dy);
  return {KeepOnAxis(at.x, w, dx, kMapWidth), KeepOnAxis(at.y, h, dy, kMapHeight)};
}

CZekSprite* CreateTipArrow(int x, int y, int direction, bool keep, int followControlId, int startDelayMs,
                           int depth) {
  if (direction < 1 || direction > 9) return nullptr;
  CZekSpriteList* list = MainSprites();
  if (list == nullptr) return nullptr;
  if (followControlId != 0 && !ControlPoint(FindPlayControl(followControlId), direction, &x, &y)) return nullptr;
  CZekSprite* s = list->CreateSprite(kTipArrowSpriteId, x, y, depth, "TipArrowLogic", 0);
  if (s == nullptr || s->m_pLogic == nullptr) return nullptr;
  char name[40];
  std::snprintf(name, sizeof(name), "GAME_POPUPS_ARROWS_DIR%i", direction);
  CZekFrameImage* frame = s->SetImageSet(name, 1);
  if (frame == nullptr) {
    s->m_flags |= kSpriteRemove;
    return nullptr;
  }
  // An arrow at a point stands where its picture's point reaches the target, as one at a control does, so
  // the picture does not cover what it points at.
  if (followControlId == 0) {
    const int w = frame->GetTargetWidth();
    const int h = frame->GetTargetHeight();
    const TipArrowPoint at = KeepTipArrowOnScreen(PlaceTipArrow(x, y, direction, w, h), direction, w, h);
    s->m_x = at.x;
    s->m_y = at.y;
  }
  s->SetAnimation("GAME_CYCLE100", false);
  CZekLogic* l = s->m_pLogic;
  l->Param[kParamDirection] = direction;
  l->Param[kParamKeep] = keep ? 1 : 0;
  l->Param[kParamFollow] = followControlId;
  l->Param[kParamDelay] = startDelayMs < 0 ? 0 : startDelayMs;
  s->m_drawFlags |= kDrawHidden;
  return s;
}

void RemoveTipArrows() { SetSpriteLogicStateUnless(kTipArrowSpriteId, kTipArrowFadeOutState, kStateFadingOut); }

void DeleteTipArrows() { RemoveSpritesById(kTipArrowSpriteId, true); }

CZekSprite* TipArrowAtTab(int kind, int direction) {
  const CBarTab* tab = g_Bar.GetTab(kind);
  if (tab == nullptr) return nullptr;
  return CreateTipArrow(tab->x, tab->y - kTabArrowRise, direction, false, 0, 0, kTipArrowDepth);
}

CZekSprite* TipArrowAtControl(int controlId, int direction) {
  return CreateTipArrow(0, 0, direction, false, controlId, 0, kTipArrowDepth);
}

namespace {

// The arrow pointing down at plot i of the map, marked with its plot so that it can follow it.
CZekSprite* ArrowAtPlotIndex(int index, bool keep, int startDelayMs) {
  const CPlot* plot = g_CityMap.GetPlot(index);
  if (plot == nullptr) return nullptr;
  CZekSprite* s = CreateTipArrow(plot->XMap, plot->YMap - kPlotArrowRise, 2, keep, 0, startDelayMs, kTipArrowDepth);
  if (s != nullptr) s->m_pLogic->Param[kParamPlot] = index + 1;
  return s;
}

}  // namespace

CZekSprite* TipArrowAtPlot(const CPlot& plot, bool keep, int startDelayMs) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
    if (g_CityMap.GetPlot(i) == &plot) return ArrowAtPlotIndex(i, keep, startDelayMs);
  // A plot of no map: an arrow at its place all the same.
  return CreateTipArrow(plot.XMap, plot.YMap - kPlotArrowRise, 2, keep, 0, startDelayMs, kTipArrowDepth);
}

int TipArrowsAtPlots(int state, int owner, int category, int model) {
  int made = 0;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot == nullptr || plot->State != state || plot->Property.Owner != owner) continue;
    if (category != 0 && plot->Property.GetCategory() != category) continue;
    if (model >= 0 && plot->Property.Model != model) continue;
    if (ArrowAtPlotIndex(i, false, 0) != nullptr) ++made;
  }
  return made;
}

int FollowPlotsWithTipArrows(std::initializer_list<int> states, int owner) {
  CZekSpriteList* list = MainSprites();
  if (list == nullptr) return 0;
  const auto wanted = [&](const CPlot* plot) {
    if (plot == nullptr || plot->Property.Owner != owner) return false;
    for (int state : states)
      if (plot->State == state) return true;
    return false;
  };
  std::vector<bool> pointed(static_cast<size_t>(std::max(g_CityMap.GetPlotCount(), 0)), false);
  for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
    CZekLogic* l = s->m_pLogic;
    if (s->m_id != kTipArrowSpriteId || l == nullptr || (s->m_flags & kSpriteRemove) != 0) continue;
    if (l->m_state == kStateFadingOut || l->m_state == kTipArrowFadeOutState || l->Param[kParamPlot] <= 0) continue;
    const int index = l->Param[kParamPlot] - 1;
    if (index < static_cast<int>(pointed.size()) && wanted(g_CityMap.GetPlot(index)))
      pointed[static_cast<size_t>(index)] = true;
    else
      StartFadeOut(s);
  }
  int made = 0;
  for (int i = 0; i < static_cast<int>(pointed.size()); ++i)
    if (!pointed[static_cast<size_t>(i)] && wanted(g_CityMap.GetPlot(i)) && ArrowAtPlotIndex(i, false, 0) != nullptr)
      ++made;
  return made;
}

uint32_t TipArrowLogic(CZekSprite* s) {
  CZekLogic* l = s != nullptr ? s->m_pLogic : nullptr;
  if (l == nullptr || l->m_state == kLogicStateRemoval) return 1;
  const int32_t now = Now();
  if (l->m_state == 0) {
    const int32_t show = ClockAdd(now, l->Param[kParamDelay] + kTipArrowHiddenMs);
    l->Time[kTimeShow] = show;
    l->Time[kTimeFadeInEnd] = show + kTipArrowFadeInMs;
    l->Time[kTimeNextStep] = show + kTipArrowFadeInMs + kTipArrowStepMs;
    l->Time[kTimeSteps] = 0;
    l->Param[kParamBaseX] = s->m_x;
    l->Param[kParamBaseY] = s->m_y;
    if (const CZekFrameImage* frame = s->m_pFrameImage) {
      l->Param[kParamFrameW] = frame->GetTargetWidth();
      l->Param[kParamFrameH] = frame->GetTargetHeight();
    }
    s->m_drawFlags |= kDrawHidden;
    l->m_state = kStateHidden;
  }
  if (l->m_state == kTipArrowFadeOutState) StartFadeOut(s);
  if (l->m_state == kStateFadingOut) {
    const int32_t gone = ClockAdd(l->Time[kTimeFadeOut], kTipArrowFadeOutMs);
    SetAlpha(s, ClockInterpolate(l->Time[kTimeFadeOut], gone, 0, 255, now));
    spritefade::RunAnimation(s);
    if (Reached(now, gone)) s->m_flags |= kSpriteRemove;
    return 1;
  }
  if (ShouldLeave(s)) {
    StartFadeOut(s);
    return 1;
  }
  // A followed control may move; the arrow's point goes with it, placed by the current frame's size.
  int x = l->Param[kParamBaseX];
  int y = l->Param[kParamBaseY];
  const int direction = l->Param[kParamDirection];
  if (l->Param[kParamFollow] != 0) {
    ControlPoint(FindPlayControl(l->Param[kParamFollow]), direction, &x, &y);
    int w = l->Param[kParamFrameW];
    int h = l->Param[kParamFrameH];
    if (const CZekFrameImage* frame = s->m_pFrameImage) {
      w = frame->GetTargetWidth();
      h = frame->GetTargetHeight();
    }
    const TipArrowPoint at = KeepTipArrowOnScreen(PlaceTipArrow(x, y, direction, w, h), direction, w, h);
    x = at.x;
    y = at.y;
  }
  if (l->m_state == kStateHidden) {
    if (!Reached(now, l->Time[kTimeShow])) {
      s->m_drawFlags |= kDrawHidden;
      s->m_x = x;
      s->m_y = y;
      return 1;
    }
    l->m_state = kStateShown;
  }
  SetAlpha(s, ClockInterpolate(l->Time[kTimeShow], l->Time[kTimeFadeInEnd], 255, 0, now));
  spritefade::RunAnimation(s);
  while (Reached(now, l->Time[kTimeNextStep])) {
    ++l->Time[kTimeSteps];
    l->Time[kTimeNextStep] = ClockAdd(l->Time[kTimeNextStep], kTipArrowStepMs);
  }
  // Out along the direction for 10 steps, back for 10.
  const int32_t steps = l->Time[kTimeSteps] % (2 * kTipArrowStepsPerSwing);
  const int32_t offset = steps <= kTipArrowStepsPerSwing ? steps : 2 * kTipArrowStepsPerSwing - steps;
  int dx = 0;
  int dy = 0;
  DirectionStep(direction, &dx, &dy);
  s->m_x = x + dx * offset;
  s->m_y = y + dy * offset;
  return 1;
}
