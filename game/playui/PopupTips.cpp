/*
 * Shows play tips in three forms and runs the sprite logics that animate them. ShowHowToPlay hands
 * tip 1 to the game hooks. ShowPopupHint places a frame of the hint image set next to a point.
 * ShowPopupTipSign composes the sign picture with BuildPopupTipSign and creates a sprite whose
 * PopupTipSignLogic slides it down, adds the OK and disable buttons, waits for a click or Space,
 * then fades it out. Each entry point refuses while tips are off, the tip is remembered or a state
 * is suspended, and marks the tip shown. The sign and arrow logics keep their timings in the
 * logic's Time slots.
 */
#include "game/playui/PopupTips.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/BarMenu.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

// Set to the game clock when a sign's fade-out ends; 0 until then.
DWORD g_nPopupSignCloseTime = 0;
// Cleared when the sign reaches its showing state, so a Space press during the slide cannot close
// it at once.
BYTE g_bPopupSignSpace = 0;

namespace {

constexpr char kHintSet[] = "GAME_POPUPS";
constexpr char kSignSet[] = "GAME_POPUPS_SIGN";
constexpr char kOkSet[] = "GAME_POPUPS_BUTTONS_OK";
constexpr char kDisableSet[] = "GAME_POPUPS_BUTTONS_DISABLE";
constexpr int kHowToPlayTip = 1;
// The value g_nPlayStateValue holds while a level is being played.
constexpr int kPlaying = 2;
constexpr int kCursorDirection = 100;
// The sign sits at x 200 and slides from y 87 down to y 287.
constexpr int kSignX = 200, kSignStartY = 87, kSignEndY = 287;
// Game-clock milliseconds: the wait before the slide, the slide, the time after showing during
// which presses are ignored, the sign's fade-out and the buttons' fade-in.
constexpr int32_t kSlideDelayMs = 250, kSlideMs = 750, kClickGuardMs = 650, kFadeMs = 500, kButtonFadeMs = 300;
constexpr int kButtonY = 335, kButtonDepth = 2220, kOkX = 130, kDisableX = 270;
constexpr DWORD kCmdSignOk = 45104, kCmdSignDisable = 45105;

// The states of PopupTipSignLogic; 0 is the unset state handled by its set-up step, and Rebuilt
// leads through ButtonsFading back to Showing.
enum : uint32_t {
  kSignWait = 1,
  kSignSliding = 2,
  kSignShowing = 3,
  kSignClose = 4,
  kSignFading = 5,
  kSignRebuilt = 6,
  kSignButtonsFading = 7,
};
enum : uint32_t { kArrowWait = 1, kArrowFadeIn = 2, kArrowBounce = 3, kArrowFadeOut = 4 };

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
// Moves from a at t0 to b at t1 by the current game clock.
int Interp(int32_t t0, int32_t t1, int a, int b) { return ClockInterpolate(t0, t1, a, b, Now()); }

CZekImageSet* FindSet(const char* name) {
  // Null when the main scene or its image set manager is missing, so callers handle a missing
  // scene and a missing set alike.
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  return sets ? sets->FindSet(name) : nullptr;
}

CZekSpriteList* Sprites() { return IsMainSceneReady() ? g_pMainScene->m_pSpriteList : nullptr; }

// Any suspended state counts as an open dialog.
bool DialogOpen() { return g_GameStateMgr.GetSuspendedState() != nullptr; }
bool Playing() { return g_nPlayStateValue == kPlaying; }
// A tip is refused when the user has turned tips off or the profile already remembers it.
bool TipsRefused(int tip) { return g_CurrentUser.DisableTips != 0 || IsPopupTipRemembered(tip); }

// The value is a transparency clamped to 0..255; the sprite is also unhidden and switched to alpha
// drawing, so the first call shows a hidden sprite.
void SetAlpha(CZekSprite* s, int transparency) {
  s->m_alpha = static_cast<uint8_t>(std::clamp(transparency, 0, 255));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

// Null when the play GUI or the control is missing; the control is cast to a sprite button, the
// type ShowPopupTipButtons creates.
CZekGuiSpriteButton* SignButton(int id) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  return gui ? static_cast<CZekGuiSpriteButton*>(gui->FindControl(id)) : nullptr;
}

// The pointer of a w × h picture touches (x, y) by its corner or edge named by the direction.
POINT HintPosition(int direction, int x, int y, int w, int h) {
  // The 4-pixel overlap lets the pointer reach into the point. Example: direction 3 with a 100 ×
  // 60 picture at (500, 300) gives (404, 244); directions 5, 100 and any other unlisted value
  // leave (x, y).
  const int dx = w - 4, dy = h - 4;
  switch (direction) {
    case 1: return {x + dx, y - dy};
    case 2: return {x, y - dy};
    case 3: return {x - dx, y - dy};
    case 4: return {x + dx, y};
    case 6: return {x - dx, y};
    case 7: return {x + dx, y + dy};
    case 8: return {x, y + dy};
    case 9: return {x - dx, y + dy};
    default: return {x, y};
  }
}

}  // namespace

bool IsPopupTipRemembered(int tip) {
  // Tips outside 0..7 are never remembered, so they can come up again each time.
  return tip >= 0 && tip < kPopupTipsRemembered && g_CurrentUser.AllTips[tip] != 0;
}

void MarkPopupTipShown(int tip) {
  // Out-of-range tips are ignored rather than written past the profile's array.
  if (tip >= 0 && tip < kPopupTipsRemembered) g_CurrentUser.AllTips[tip] = 1;
}

bool ShowHowToPlay(int tip, int x, int y) {
  if (tip == 0 || TipsRefused(tip) || DialogOpen()) return false;
  // A null play state (no level loaded) passes; a loaded level must be in the playing state.
  if (g_pPlayState != nullptr && !Playing()) return false;
  // Only tip 1 has a how-to-play text; any other tip returns false after the checks.
  if (tip != kHowToPlayTip) return false;
  char title[kPopupKeyMax + 1], body[kPopupKeyMax + 1];
  // Both keys use the fixed HOW_TO_PLAY name and are cut to kPopupKeyMax characters if longer.
  std::snprintf(title, sizeof(title), "ZIS_PT_TITLE_%s", "HOW_TO_PLAY");
  std::snprintf(body, sizeof(body), "ZIS_PT_BODY_%s", "HOW_TO_PLAY");
  // Marked before the hook runs, so the tip stays remembered even when the hook returns false.
  MarkPopupTipShown(tip);
  return g_GameHooks.ShowPopupTip(title, body, x, y, kPopupDirectionNone, 0, 0, true);
}

bool ShowPopupHint(int frame, int x, int y, int direction) {
  // The frame number also serves as the tip number for the refuse and remember checks.
  if (!Playing() || DialogOpen() || TipsRefused(frame)) return false;
  CZekImageSet* set = FindSet(kHintSet);
  CZekFrameImage* image = set ? set->GetFrame(frame) : nullptr;
  CZekSpriteList* list = Sprites();
  if (image == nullptr || list == nullptr) return false;
  // The frame's target size is used, so the pointer corner lands on (x, y) at the drawn size.
  const POINT at = HintPosition(direction, x, y, image->GetTargetWidth(), image->GetTargetHeight());
  const char* logic = direction == kCursorDirection ? "PopupCursorHintLogic" : "PopupHintLogic";
  CZekSprite* sprite = list->CreateSprite(kPopupHintSpriteId, at.x, at.y, kPopupHintDepth, logic, 0);
  if (sprite == nullptr) return false;
  sprite->SetImageSet(kHintSet, frame);
  // The sound and the remembering come only after the sprite exists, so a failed creation can be
  // tried again.
  PlaySoundPopupTip();
  MarkPopupTipShown(frame);
  return true;
}

bool BuildPopupTipSign(int tip) {
  char key[32], text[1024];
  std::snprintf(key, sizeof(key), "ZIS_POPUP_TIP_%i", tip);
  // With an empty default, a tip without text returns false before any picture is touched.
  GetLocText(key, text, sizeof(text), "");
  if (!text[0]) return false;
  CZekImageSet* set = FindSet(kSignSet);
  CZekFrameImage* plain = set ? set->GetFrame(0) : nullptr;
  CZekFrameImage* board = set ? set->GetFrame(1) : nullptr;
  if (!plain || !board || !plain->m_pSurface || !board->m_pSurface) return false;
  // Frame 1's surface is rewritten in place: the blank board of frame 0 is copied over it first,
  // which wipes the text of an earlier tip.
  CDirSurf* target = board->m_pSurface;
  // Only the area both surfaces share is copied, so boards of different sizes cannot overrun each
  // other.
  RECT all{0, 0, std::min(plain->m_pSurface->GetWidth(), target->GetWidth()),
           std::min(plain->m_pSurface->GetHeight(), target->GetHeight())};
  target->BltFast(0, 0, plain->m_pSurface, &all, 0);
  const int centreX = target->GetWidth() / 2;
  // The button faces are centred 163 pixels down, 70 pixels to each side of the board's centre.
  const int buttonY = 115 + 48;
  for (const auto& [name, dx] : {std::pair{kOkSet, -70}, std::pair{kDisableSet, 70}}) {
    CZekImageSet* buttons = FindSet(name);
    // Each button's lowest frame is drawn with the colour key; a missing set skips only that
    // button.
    CZekFrameImage* face = buttons ? buttons->GetFrame(buttons->GetLowest()) : nullptr;
    if (!face || !face->m_pSurface) continue;
    RECT r{0, 0, face->m_pSurface->GetWidth(), face->m_pSurface->GetHeight()};
    target->BltFast(centreX + dx - r.right / 2, buttonY - r.bottom / 2, face->m_pSurface, &r, DDBLTFAST_SRCCOLORKEY);
  }
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  CTextDrawRequest request;
  // Without a ready text engine the board is still built without text, and the result stays true.
  if (engine && engine->IsInitialised() && request.Init(target, engine)) {
    request.SetFont("Primary");
    request.SetSize(12);
    request.SetClipRect(26, 36, 358, 115);
    request.SetColor(255, 255, 255);
    request.Draw(text);
  }
  return true;
}

bool ShowPopupTipSign(int tip) {
  // SpriteIdExists keeps a single sign on screen at a time.
  if (!Playing() || DialogOpen() || SpriteIdExists(kPopupTipSignSpriteId) || TipsRefused(tip)) return false;
  CZekSpriteList* list = Sprites();
  if (list == nullptr || !BuildPopupTipSign(tip)) return false;
  // Created off-screen; the logic moves it to the start position on its first call.
  CZekSprite* sprite = list->CreateSprite(kPopupTipSignSpriteId, -999, -999, kPopupTipSignDepth, "PopupTipSignLogic", 0);
  if (sprite == nullptr || sprite->m_pLogic == nullptr) return false;
  // The tip number is kept in the logic's Param[0].
  sprite->m_pLogic->Param[0] = tip;
  MarkPopupTipShown(tip);
  return true;
}

void ClosePopupTipSign() {
  CZekSpriteList* list = Sprites();
  CZekSprite* sign = list ? list->FindSpriteById(kPopupTipSignSpriteId) : nullptr;
  if (sign == nullptr || sign->m_pLogic == nullptr) return;
  // A sign that is already closing or fading keeps its state, so its fade timings are not
  // restarted.
  if (sign->m_pLogic->m_state == kSignClose || sign->m_pLogic->m_state == kSignFading) return;
  sign->m_pLogic->m_state = kSignClose;
}

void ShowPopupTipButtons(bool transparent) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  if (gui == nullptr || !IsMainSceneReady()) return;
  const struct {
    int id, x;
    const char* set;
    DWORD command;
  } rows[] = {{kPopupSignOkId, kOkX, kOkSet, kCmdSignOk}, {kPopupSignDisableId, kDisableX, kDisableSet, kCmdSignDisable}};
  for (const auto& row : rows) {
    // Buttons that already exist are kept, so repeated calls never create duplicates.
    if (gui->FindControl(row.id) != nullptr) continue;
    auto* button = new CZekGuiSpriteButton();
    // A button that fails to initialise or to be added is deleted here, and the other row is still
    // tried.
    if (!button->InitByName(row.id, row.x, kButtonY, kButtonDepth, static_cast<int32_t>(row.command), g_pMainScene,
                            row.set, 0x280) ||
        !gui->AddControl(button, true)) {
      delete button;
      continue;
    }
    // Starting at transparency 255 lets the sign logic fade them in from nothing.
    if (transparent)
      if (CZekSprite* sprite = button->FindSprite()) SetAlpha(sprite, 255);
  }
}

void SetPopupTipButtonsAlpha(int value) {
  for (int id : {kPopupSignOkId, kPopupSignDisableId})
    if (CZekGuiSpriteButton* button = SignButton(id))
      if (CZekSprite* sprite = button->FindSprite()) SetAlpha(sprite, value);
}

// Clearing the alpha flag draws the buttons plainly, whatever alpha the fade left on them.
void ShowPopupTipButtonsOpaque() {
  for (int id : {kPopupSignOkId, kPopupSignDisableId})
    if (CZekGuiSpriteButton* button = SignButton(id))
      if (CZekSprite* sprite = button->FindSprite()) sprite->m_drawFlags &= ~kDrawAlpha;
}

void RemovePopupTipButtons() {
  if (CZekGuiMgr* gui = CBarMenu::GetPlayGui()) {
    gui->RemoveControlById(kPopupSignOkId);
    gui->RemoveControlById(kPopupSignDisableId);
  }
  RemoveSpritesById(kPopupSignOkId, false);
  RemoveSpritesById(kPopupSignDisableId, false);
}

// The arrow logic latches this state in Param[3], since it may see it only once.
void ClosePopupTipArrows() { SendSpriteLogicState(kPopupTipArrowSpriteId, kArrowFadeOut); }

uint32_t PopupTipSignLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  // Read once, so every step of one call uses the same time.
  const int32_t now = Now();
  // First call: places the sign, picks the composed frame 1, clips everything above y 178 and
  // schedules the slide. Example: now 10000 waits until 10250 and slides from 10250 to 11000.
  if (l->m_state == 0) {
    s->SetPosition(kSignX, kSignStartY);
    s->SetImageSet(kSignSet, 1);
    s->m_clip = RECT{0, 178, 1023, 767};
    l->Time[0] = ClockAdd(now, kSlideDelayMs);
    l->Time[1] = ClockAdd(l->Time[0], kSlideMs);
    l->m_state = kSignWait;
  }
  switch (l->m_state) {
    case kSignWait:
      if (!ClockReached(now, l->Time[0])) break;
      PlaySoundPopupTipSignSlideIn();
      l->m_state = kSignSliding;
      // Falls through so the first slide position is set on the same call.
      [[fallthrough]];
    case kSignSliding:
      s->SetPosition(kSignX, Interp(l->Time[0], l->Time[1], kSignStartY, kSignEndY));
      if (!ClockReached(now, l->Time[1])) break;
      PlaySoundPopupTipSignSlideStop();
      // The buttons appear opaque once the slide stops; Time[2] starts the press guard, and
      // clearing the Space flag drops any earlier press.
      ShowPopupTipButtons(false);
      l->Time[2] = now;
      g_bPopupSignSpace = 0;
      l->m_state = kSignShowing;
      break;
    // Reached only when the state is set to 6, which this logic never does itself: the buttons are
    // made transparent and fade in over 300 ms.
    case kSignRebuilt:
      ShowPopupTipButtons(true);
      l->Time[3] = now;
      l->Time[4] = ClockAdd(now, kButtonFadeMs);
      l->m_state = kSignButtonsFading;
      [[fallthrough]];
    case kSignButtonsFading:
      // Transparency goes from 255 to 0, so the buttons fade in.
      SetPopupTipButtonsAlpha(Interp(l->Time[3], l->Time[4], 255, 0));
      if (!ClockReached(now, l->Time[4])) break;
      ShowPopupTipButtonsOpaque();
      l->Time[2] = now;
      l->m_state = kSignShowing;
      break;
    case kSignShowing: {
      const bool leftPlay = !Playing();
      // The Space flag is cleared on every showing call, even inside the guard, so a press during
      // the guard is lost rather than kept.
      const bool pressed = g_bPlayInputLButton || g_bPlayInputRButton || g_bPopupSignSpace;
      g_bPopupSignSpace = 0;
      // Leaving play closes the sign at once; otherwise a press closes it only 650 ms or more
      // after showing began.
      if (!leftPlay && (!pressed || ClockSince(now, l->Time[2]) < kClickGuardMs)) break;
      l->m_state = kSignClose;
      [[fallthrough]];
    }
    case kSignClose:
      // Buttons and arrows go first so they vanish as the board fades; Time[0] and Time[1] are
      // reused for the 500 ms fade.
      RemovePopupTipButtons();
      ClosePopupTipArrows();
      PlaySoundPopupTipSignFadeOut();
      l->Time[0] = now;
      l->Time[1] = ClockAdd(now, kFadeMs);
      l->m_state = kSignFading;
      [[fallthrough]];
    case kSignFading:
      // Transparency rises from 0 to 255, fading the board out; at the end the close time is
      // recorded and the sprite is flagged for removal.
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 0, 255));
      if (!ClockReached(now, l->Time[1])) break;
      g_nPopupSignCloseTime = static_cast<DWORD>(now);
      s->m_flags |= kSpriteRemove;
      break;
    default:
      break;
  }
  return 1;
}

// Waits 450 ms hidden, fades in over 350 ms, bounces a pixel every 50 ms along its direction (Param[0])
// and turns back every 5 steps; told to fade out it fades over 275 ms and removes itself.
uint32_t PopupTipArrowLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int32_t now = Now();
  // First call: hidden, fade-in scheduled from 450 to 800 ms after now, and the start position
  // kept in Param[1] and Param[2] as the bounce's base.
  if (l->m_state == 0) {
    s->m_drawFlags |= kDrawHidden;
    l->Time[0] = ClockAdd(now, 450);
    l->Time[1] = ClockAdd(l->Time[0], 350);
    l->Param[1] = s->m_x;
    l->Param[2] = s->m_y;
    l->m_state = kArrowWait;
  }
  // One step per direction 0..9; directions 0 and 5 have no step, so such an arrow stays still.
  static constexpr int kStepX[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
  static constexpr int kStepY[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
  // The fade-out is sent (the logic sees the state once), so it is kept in Param[3].
  if (l->m_state == kArrowFadeOut && l->Param[3] == 0) {
    l->Param[3] = 1;
    l->Time[3] = now;
    l->Time[4] = ClockAdd(now, 275);
  }
  // Once fading out, the bounce stops where it is and the switch is skipped.
  if (l->Param[3] != 0) {
    SetAlpha(s, Interp(l->Time[3], l->Time[4], 0, 255));
    if (ClockReached(now, l->Time[4])) s->m_flags |= kSpriteRemove;
    return 1;
  }
  switch (l->m_state) {
    case kArrowWait:
      if (!ClockReached(now, l->Time[0])) break;
      l->m_state = kArrowFadeIn;
      [[fallthrough]];
    case kArrowFadeIn:
      SetAlpha(s, Interp(l->Time[0], l->Time[1], 255, 0));
      if (!ClockReached(now, l->Time[1])) break;
      s->m_drawFlags &= ~kDrawAlpha;
      l->Time[2] = now;
      l->m_state = kArrowBounce;
      break;
    case kArrowBounce: {
      // A direction outside 0..9, such as 100, takes the nearest end. Example: 375 ms into
      // bouncing is step 7, phase 7, offset 3, so direction 3 sits at (+3, +3) from the base.
      const int d = std::clamp(l->Param[0], 0, 9);
      const int steps = ClockSince(now, l->Time[2]) / 50;
      const int phase = steps % 10;
      const int offset = phase < 5 ? phase : 10 - phase;
      s->SetPosition(l->Param[1] + kStepX[d] * offset, l->Param[2] + kStepY[d] * offset);
      break;
    }
    default:
      break;
  }
  return 1;
}
