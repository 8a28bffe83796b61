/*
 * Ties a GUI button to a sprite in a scene. MakeSprite sizes the button to its image set's frame
 * centred on a point, creates the sprite with a logic routine and points that logic's Owner at the
 * button. The per-scene routine ZekGuiSpriteButtonLogic keeps the sprite on the button's centre
 * and runs the fades the button's flags ask for, consuming each flag when its fade starts; the end
 * of a fade-out flags the button for removal by the manager's next Update. The sprite is found
 * again by its serial, and Term marks it for removal and detaches the Owner, so the routine stops
 * touching a button that is gone.
 */
#include "engine/graphics/ZekGuiSpriteButton.h"

#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"

namespace {

constexpr const char* kSpriteButtonLogicName = "ZekGuiSpriteButtonLogic";

enum : uint32_t {
  kStateIdle = 5,
  kStateFadeIn = 10,
  kStateFadeOut = 11,
  kStateFollow = 15,
};

}  // namespace

// Interpolates from a at t0 to b at t1, clamped outside that window.
int32_t ZekGuiLerp(uint32_t t0, uint32_t t1, int32_t a, int32_t b, uint32_t t) {
  // Differences of the millisecond clock, so that a fade across its wrap runs on.
  if (static_cast<int32_t>(t - t0) <= 0) return a;
  if (static_cast<int32_t>(t - t1) >= 0) return b;
  // With t0 = 100, t1 = 400, a = 255 and b = 0, t = 250 gives 255 - 150*255/300 = 255 - 127 = 128.
  const int64_t done = static_cast<uint32_t>(t - t0);
  const int64_t span = static_cast<uint32_t>(t1 - t0);
  if (b >= a) return static_cast<int32_t>(a + done * (static_cast<int64_t>(b) - a) / span);
  return static_cast<int32_t>(a - done * (static_cast<int64_t>(a) - b) / span);
}

uint32_t ZekGuiSpriteButtonLogic(CZekSprite* sprite) {
  // Dead or ownerless sprites are skipped; Term clears the Owner so a destroyed button is never
  // reached here.
  if (sprite == nullptr || (sprite->m_flags & kSpriteRemove) != 0 || sprite->m_pLogic == nullptr) return 1;
  CZekLogic* logic = sprite->m_pLogic;
  auto* button = static_cast<CZekGuiSpriteButton*>(logic->Owner);
  if (button == nullptr) return 1;
  const uint32_t now = CZekSpriteList::GetLastUpdateTime();
  // State 0 is the logic's first run, which starts it following the button.
  if (logic->m_state == 0) logic->m_state = kStateFollow;
  switch (logic->m_state) {
    case kStateFollow:
      sprite->m_x = button->m_centreX;
      sprite->m_y = button->m_centreY;
      if ((button->m_flags & kGuiFadeIn) != 0) {
        // Each flag is cleared as its fade starts, so the fade runs once. The sprite stays hidden
        // until the fade-in frame shows it.
        button->m_flags &= ~kGuiFadeIn;
        sprite->m_drawFlags |= kDrawHidden;
        logic->m_state = kStateFadeIn;
        logic->Time[0] = static_cast<int32_t>(now);
        logic->Time[1] = static_cast<int32_t>(now + CZekGuiSpriteButton::kFadeInMs);
      } else if ((button->m_flags & kGuiFadeOutRemove) != 0) {
        button->m_flags &= ~kGuiFadeOutRemove;
        logic->m_state = kStateFadeOut;
        // The fade-out starts after a delay. Until then ZekGuiLerp returns 0, so the sprite stays
        // fully visible.
        logic->Time[0] = static_cast<int32_t>(now + CZekGuiSpriteButton::kFadeOutDelayMs);
        logic->Time[1] = static_cast<int32_t>(now + CZekGuiSpriteButton::kFadeOutEndMs);
        logic->m_msWait = CZekGuiSpriteButton::kFadeOutDelayMs;
      }
      break;
    case kStateFadeIn: {
      const uint32_t start = static_cast<uint32_t>(logic->Time[0]);
      const uint32_t end = static_cast<uint32_t>(logic->Time[1]);
      if (static_cast<int32_t>(now - end) < 0) {
        // Alpha is a transparency: a fade-in runs it from 255 down to 0.
        sprite->m_alpha = static_cast<uint8_t>(ZekGuiLerp(start, end, 255, 0, now));
        // The fade-in frames show the sprite and turn on alpha drawing; when the fade ends, both
        // hidden and alpha are cleared and following resumes.
        sprite->m_drawFlags |= kDrawAlpha;
        sprite->m_drawFlags &= ~kDrawHidden;
      } else {
        sprite->m_drawFlags &= ~(kDrawHidden | kDrawAlpha);
        logic->m_state = kStateFollow;
      }
      break;
    }
    case kStateFadeOut: {
      const uint32_t start = static_cast<uint32_t>(logic->Time[0]);
      const uint32_t end = static_cast<uint32_t>(logic->Time[1]);
      if (static_cast<int32_t>(now - end) < 0) {
        sprite->m_alpha = static_cast<uint8_t>(ZekGuiLerp(start, end, 0, 255, now));
        sprite->m_drawFlags |= kDrawAlpha;
        sprite->m_drawFlags &= ~kDrawHidden;
      } else {
        // The end of the fade-out asks the manager to remove the button. The idle state does
        // nothing more, and the sprite no longer follows the button.
        button->m_flags |= kGuiRemoveAtUpdate;
        sprite->m_drawFlags |= kDrawHidden;
        logic->m_state = kStateIdle;
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

CZekGuiSpriteButton::~CZekGuiSpriteButton() { CZekGuiSpriteButton::Term(); }

bool CZekGuiSpriteButton::InitWithLogic(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command,
                                        CZekScene* scene, const char* imageSetName, const char* logicName,
                                        uint32_t flags) {
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr || imageSetName == nullptr) return false;
  CZekImageSet* set = scene->m_pImageSetMgr->FindSet(imageSetName);
  if (set == nullptr) return false;
  return MakeSprite(id, cx, cy, depth, command, scene, set, logicName, flags);
}

bool CZekGuiSpriteButton::InitByName(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command,
                                     CZekScene* scene, const char* imageSetName, uint32_t flags) {
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr || imageSetName == nullptr) return false;
  CZekImageSet* set = scene->m_pImageSetMgr->FindSet(imageSetName);
  if (set == nullptr) return false;
  return InitCentered(id, cx, cy, depth, command, scene, set, flags);
}

bool CZekGuiSpriteButton::InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command,
                                       CZekScene* scene, CZekImageSet* imageSet, uint32_t flags) {
  // Also checks for the logic manager, which MakeSprite does not need.
  if (scene == nullptr || scene->m_pLogicMgr == nullptr) return false;
  // Each scene has its own registry, so the test is per scene, not once per process.
  if (scene->m_pLogicMgr->FindLogic(kSpriteButtonLogicName) == nullptr &&
      scene->m_pLogicMgr->AddLogic(&ZekGuiSpriteButtonLogic, kSpriteButtonLogicName, 0) == nullptr) {
    return false;
  }
  // The routine is registered by name at most once per scene and then found by that name.
  return MakeSprite(id, cx, cy, depth, command, scene, imageSet, kSpriteButtonLogicName, flags);
}

bool CZekGuiSpriteButton::MakeSprite(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command,
                                     CZekScene* scene, CZekImageSet* imageSet, const char* logicName,
                                     uint32_t flags) {
  RECT rect{};
  if (scene == nullptr || scene->m_pSpriteList == nullptr || !ZekGuiCentredRect(imageSet, cx, cy, &rect)) {
    return false;
  }
  // Term marks any earlier sprite for removal and resets the button before the new set-up.
  Term();  // a button initialised again lets its old sprite go
  if (!CZekGuiButton::Init(id, rect.left, rect.top, rect.right, rect.bottom, command, 0, flags)) return false;
  CZekSprite* sprite = scene->m_pSpriteList->CreateSprite(id, cx, cy, depth, logicName, 0);
  if (sprite == nullptr) {
    // Reset leaves the button uninitialised when no sprite could be made.
    Reset();
    return false;
  }
  m_pScene = scene;
  m_pImageSet = imageSet;
  // The sprite starts on the set's lowest frame.
  sprite->SetImageSetPtr(imageSet, imageSet->GetLowest());
  m_spriteId = sprite->m_id;
  m_spriteSerial = sprite->m_serial;
  // Lets ZekGuiSpriteButtonLogic reach this button from the sprite.
  sprite->m_pLogic->Owner = this;
  // Kept hidden until the logic starts the fade-in.
  if ((flags & kGuiFadeIn) != 0) sprite->m_drawFlags |= kDrawHidden;
  return true;
}

CZekSprite* CZekGuiSpriteButton::FindSprite() const {
  if (m_spriteSerial == 0 || m_pScene == nullptr || m_pScene->m_pSpriteList == nullptr) return nullptr;
  return m_pScene->m_pSpriteList->FindSpriteBySerial(m_spriteSerial);
}

void CZekGuiSpriteButton::Term() {
  if (CZekSprite* sprite = FindSprite()) {
    sprite->m_flags |= kSpriteRemove;
    // The Owner is cleared only when it still names this button.
    if (sprite->m_pLogic != nullptr && sprite->m_pLogic->Owner == this) sprite->m_pLogic->Owner = nullptr;
  }
  Reset();
}

void CZekGuiSpriteButton::Reset() {
  CZekGuiButton::Reset();
  m_pScene = nullptr;
  m_pImageSet = nullptr;
  m_spriteId = -1;
  m_spriteSerial = 0;
}

bool CZekGuiSpriteButton::Draw() {
  CZekSprite* sprite = FindSprite();
  if (sprite == nullptr) return false;
  // The frame follows the button's pressed state through ZekGuiPickButtonFrame.
  sprite->SetFrame(ZekGuiPickButtonFrame(this, m_pressed != 0));
  return true;
}

bool CZekGuiSpriteButton::PlaySound(bool isHover) {
  // The hover sound plays only for buttons flagged kGuiKeepHover; the result is whether the named
  // sound played.
  if (isHover) return (m_flags & kGuiKeepHover) != 0 && ZekGuiPlayNamedSound(m_pScene, "GAME_BUTTONGROW");
  return ZekGuiPlayNamedSound(m_pScene, "GAME_BUTTONCLICK");
}
