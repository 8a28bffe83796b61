/*
 * Draws a number as a hidden parent sprite that owns kMaxDigits child sprites, one per character.
 * FormatValue turns the value into text (32-bit, 64-bit or clock form) and GetText adds the
 * optional P and S. Each character maps to a frame of the image set or of its _POS/_NEG variant,
 * and LayoutDigits places the children by their centres. The parent logic lays the digits out
 * again on every call, so a changed value or flag shows on the next frame. The Create functions
 * build, initialise and add a display to a sprite list, returning null on any failure.
 */
#include "game/playui/SpriteNum.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"

namespace {

// The parent logic hides the parent on its first call, then lays out and runs the children every call.
// A sprite made by name with this logic is not a display: its owner value is not itself, and it is left
// alone.
uint32_t SpriteNumParentLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  // The Owner check is also what makes the cast to CSpriteNum below sound, since InitNum sets
  // Owner to the display itself.
  if (logic == nullptr || logic->Owner != sprite || logic->m_state == kLogicStateRemoval) return 0;
  auto* num = static_cast<CSpriteNum*>(sprite);
  if (logic->m_state == 0) {
    sprite->m_drawFlags |= kDrawHidden;
    logic->m_state = 1;
  }
  num->LayoutDigits();
  num->RunChildLogics();
  return 0;
}

// The children are drawn by the parent's draw slots; their logic has nothing to do.
uint32_t SpriteNumDigitLogic(CZekSprite*) { return 0; }

// Widths and positions can be summed past 32 bits by a wild spacing; they are kept inside them.
int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

template <typename Num, typename Value>
Num* CreateNum(int32_t id, Value value, const char* setName, int32_t x, int32_t y, int32_t z, int32_t width,
               int32_t spacing, uint32_t flags, CZekScene* scene, CZekSpriteList* owner) {
  // A null scene falls back to the main scene, and a null owner to the scene's sprite list.
  if (scene == nullptr) scene = g_pMainScene;
  if (scene == nullptr) return nullptr;
  CZekSpriteList* list = owner != nullptr ? owner : scene->m_pSpriteList;
  if (list == nullptr) return nullptr;
  auto* num = new (std::nothrow) Num(scene, id);
  if (num == nullptr) return nullptr;
  // A display that fails to initialise or to be added is deleted, so callers get either a whole
  // display or null.
  if (!num->InitNum(value, setName, x, y, z, width, spacing, flags) || !list->AddSprite(num)) {
    delete num;
    return nullptr;
  }
  return num;
}

}  // namespace

CSpriteNum::CSpriteNum(CZekScene* scene, int32_t id) : CZekParentSprite(scene, id, 0) {}

bool CSpriteNum::Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) {
  m_player.Bind(this);
  return CZekSprite::Init(x, y, z, prototype);
}

void CSpriteNum::RegisterLogics() {
  CZekLogicMgr* logics = m_pScene->m_pLogicMgr;
  const char* parent = ParentLogicName();
  const char* digit = DigitLogicName();
  // Each logic is registered once per logic manager under this class's names, and later displays
  // reuse it.
  if (logics->FindLogic(parent) == nullptr) logics->AddLogic(&SpriteNumParentLogic, parent, 0);
  if (logics->FindLogic(digit) == nullptr) logics->AddLogic(&SpriteNumDigitLogic, digit, 0);
}

bool CSpriteNum::InitNum(int64_t value, const char* setName, int32_t x, int32_t y, int32_t z, int32_t width,
                         int32_t spacing, uint32_t flags) {
  m_nValue = value;
  m_nWidth = width;
  m_nSpacing = spacing;
  m_nFlags = flags;
  // A null name is stored empty, and an empty name finds no set, so InitNum then returns false.
  std::snprintf(m_szSetName, sizeof(m_szSetName), "%s", setName != nullptr ? setName : "");
  if (m_pScene == nullptr || m_pScene->m_pImageSetMgr == nullptr || m_pScene->m_pLogicMgr == nullptr) return false;
  RegisterLogics();
  CZekImageSet* set = m_szSetName[0] != '\0' ? m_pScene->m_pImageSetMgr->FindSet(m_szSetName) : nullptr;
  CZekLogic* parent = m_pScene->m_pLogicMgr->FindLogic(ParentLogicName());
  if (set == nullptr || parent == nullptr || !Init(x, y, z, parent)) return false;
  // Marks this display as the logic's owner, the condition the parent logic checks.
  m_pLogic->Owner = this;
  m_drawFlags |= kDrawHidden;
  SetImageSetFirstFrame(m_szSetName);
  // Old children are deleted first, so a second InitNum does not double them; if any child fails,
  // all are deleted and InitNum fails.
  DeleteChildren();
  // The children are made up front, one per possible character, whatever the value's length.
  for (int i = 0; i < kMaxDigits; ++i) {
    CZekSprite* child = CreateChild(kDigitSpriteId, x, y, z, DigitLogicName(), 0);
    if (child == nullptr) {
      DeleteChildren();
      return false;
    }
    child->m_drawFlags |= kDrawHidden;
    child->m_pParent = this;
  }
  LayoutDigits();
  return true;
}

void CSpriteNum::SetAlpha(bool on, uint8_t alpha) {
  // Only the children change; the parent stays hidden anyway.
  for (CZekSprite* child : m_children) {
    if (on) {
      child->m_drawFlags |= kDrawAlpha;
      child->m_alpha = alpha;
    } else {
      child->m_drawFlags &= ~kDrawAlpha;
    }
  }
}

void CSpriteNum::SetColorVariant(int variant) {
  // Any other value falls back to plain.
  m_nColorVariant = variant == kNumColorPositive || variant == kNumColorNegative ? variant : kNumColorPlain;
}

CZekSprite* CSpriteNum::GetFirstDigit() {
  // The iterator is a member, so two walks cannot run at once on one display.
  m_nIterator = 0;
  return GetNextDigit();
}

CZekSprite* CSpriteNum::GetNextDigit() {
  if (m_nIterator >= m_children.size()) return nullptr;
  return m_children[m_nIterator++];
}

// The set name, colour variant and children are untouched; the frame numbers go back to their
// defaults.
void CSpriteNum::Reset() {
  m_nValue = 0;
  m_nWidth = 0;
  m_nSpacing = 0;
  m_nFlags = 0;
  m_nFrameSeparator = kFrameSeparator;
  m_nFrameS = kFrameS;
  m_nFrameP = kFrameP;
  m_nFrameMinus = kFrameMinus;
  m_nFrameColon = kFrameColon;
}

void CSpriteNum::FormatValue(char* out, int size) const {
  const auto value = static_cast<int32_t>(m_nValue);
  // Separators win over zero fill. Zero fill pads with spaces to the width, capped at kMaxDigits,
  // and LayoutDigits turns those spaces into zeros. Example: width 4 and value 7 give "   7",
  // shown as 0007.
  if (m_nFlags & kNumSeparators) {
    FormatNumber(out, value, ",", size);
  } else if ((m_nFlags & kNumZeroFill) && m_nWidth > 0) {
    std::snprintf(out, static_cast<size_t>(size), "%*" PRId32, std::min(m_nWidth, kMaxDigits), value);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%" PRId32, value);
  }
}

void CSpriteNum64::FormatValue(char* out, int size) const {
  if (m_nFlags & kNumSeparators) {
    FormatNumber64(out, m_nValue, ",", size);
  } else if ((m_nFlags & kNumZeroFill) && m_nWidth > 0) {
    std::snprintf(out, static_cast<size_t>(size), "%*" PRId64, std::min(m_nWidth, kMaxDigits), m_nValue);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%" PRId64, m_nValue);
  }
}

void CSpriteTimeNum::FormatValue(char* out, int size) const {
  char clock[kTimeTextSize];
  // A negative value shows as 0, and a larger one as UINT32_MAX, before FormatTime.
  FormatTime(clock, static_cast<DWORD>(std::clamp<int64_t>(m_nValue, 0, UINT32_MAX)));
  std::snprintf(out, static_cast<size_t>(size), "%s", clock);
}

void CSpriteNum::GetText(char* out, int size) const {
  char value[kTextSize] = "";
  FormatValue(value, sizeof(value));
  std::snprintf(out, static_cast<size_t>(size), "%s%s%s", (m_nFlags & kNumPrefixP) ? "P" : "", value,
                (m_nFlags & kNumSuffixS) ? "S" : "");
}

CZekImageSet* CSpriteNum::DigitSet() const {
  CZekImageSetMgr* sets = m_pScene != nullptr ? m_pScene->m_pImageSetMgr : nullptr;
  if (sets == nullptr) return nullptr;
  if (m_nColorVariant != kNumColorPlain) {
    char name[kTextSize + 8];
    // Example: set NUMS with the positive variant looks for NUMS_POS and falls back to NUMS when
    // that set is absent.
    std::snprintf(name, sizeof(name), "%s%s", m_szSetName, m_nColorVariant == kNumColorPositive ? "_POS" : "_NEG");
    if (CZekImageSet* variant = sets->PeekSet(name)) return variant;
  }
  return sets->FindSet(m_szSetName);
}

int CSpriteNum::FrameOf(char c) const {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    // A space takes the frame of digit 0; unknown characters give -1, which has no width and no
    // sprite.
    case ' ':
      return 0;
    case ',':
      return m_nFrameSeparator;
    case 'S':
      return m_nFrameS;
    case 'P':
      return m_nFrameP;
    case '-':
      return m_nFrameMinus;
    case ':':
      return m_nFrameColon;
    default:
      return -1;
  }
}

int CSpriteNum::CharWidth(CZekImageSet* set, char c) const {
  const int frame = FrameOf(c);
  CZekFrameImage* image = frame >= 0 && set != nullptr ? set->GetFrame(frame) : nullptr;
  if (image == nullptr) return 0;
  // The spacing is added to each known character's width, and the sum is kept within 32 bits.
  return ClampToInt32(int64_t{image->m_width} + m_nSpacing);
}

void CSpriteNum::LayoutDigits() {
  // Every child is hidden first, so characters past the text stay hidden.
  for (CZekSprite* child : m_children) {
    child->m_drawFlags |= kDrawHidden;
    child->m_clip = m_clip;
  }
  CZekImageSet* set = DigitSet();
  if (set == nullptr) return;
  char text[kTextSize];
  GetText(text, sizeof(text));
  // A space of the zero-filled form shows as "0".
  for (char* p = text; *p; ++p)
    if (*p == ' ') *p = '0';
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return;
  int64_t total = 0;
  int64_t span = 0;  // from the first centre to the last
  // Example: "12" with widths 10 and 14 (spacing included) gives total 24 and span 5 + 7 = 12.
  for (int i = 0; i < length; ++i) {
    total += CharWidth(set, text[i]);
    if (i + 1 < length) span += CharWidth(set, text[i]) / 2 + CharWidth(set, text[i + 1]) / 2;
  }
  // Continuing the example: left-aligned puts the first centre at x; centred puts it at x + 5 - 12
  // = x - 7 and the second at x + 5; right-aligned puts the first at x - 12 and the last at x.
  int64_t centre = m_x;
  if (m_nFlags & kNumCentred) {
    centre += CharWidth(set, text[0]) / 2 - total / 2;
  } else if (m_nFlags & kNumRightAligned) {
    // Mended: "- total + the last width" lands the last centre on x only when the first and last
    // characters are equally wide; stepping back by the centres' span always does.
    centre -= span;
  }
  const bool zeroFill = (m_nFlags & kNumZeroFill) != 0;
  const bool shownZero = ShowsZero();
  bool allZero = true;
  for (int i = 0; i < length; ++i) {
    allZero = allZero && text[i] == '0';
    // Characters past the number of children are measured but get no sprite.
    if (i < static_cast<int>(m_children.size())) {
      CZekSprite* child = m_children[static_cast<size_t>(i)];
      child->m_x = ClampToInt32(centre);
      child->m_y = m_y;
      const int frame = FrameOf(text[i]);
      // allZero stays true only while every character so far is '0'; those characters stay hidden
      // unless zero fill or ShowsZero asks for them, so the value 0 shows nothing by default.
      const bool leadingZero = allZero && !zeroFill && !shownZero;
      // A character without a frame keeps its child hidden but still moves the next centre on.
      if (frame >= 0 && set->GetFrame(frame) != nullptr) {
        child->SetImageSetPtr(set, frame);
        // kNumHideAll lays the digits out but keeps all of them hidden.
        if (!leadingZero && !(m_nFlags & kNumHideAll)) child->m_drawFlags &= ~kDrawHidden;
      }
    }
    if (i + 1 < length) centre += CharWidth(set, text[i]) / 2 + CharWidth(set, text[i + 1]) / 2;
  }
}

CSpriteNum* CreateSpriteNum(int32_t id, int32_t value, const char* setName, int32_t x, int32_t y, int32_t z,
                            int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene, CZekSpriteList* owner) {
  return CreateNum<CSpriteNum>(id, value, setName, x, y, z, width, spacing, flags, scene, owner);
}

CSpriteNum64* CreateSpriteNum64(int32_t id, int64_t value, const char* setName, int32_t x, int32_t y, int32_t z,
                                int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene,
                                CZekSpriteList* owner) {
  return CreateNum<CSpriteNum64>(id, value, setName, x, y, z, width, spacing, flags, scene, owner);
}

CSpriteTimeNum* CreateSpriteTimeNum(int32_t id, int32_t ms, const char* setName, int32_t x, int32_t y, int32_t z,
                                    int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene,
                                    CZekSpriteList* owner) {
  // The time display takes its value in milliseconds, which FormatValue hands to FormatTime.
  return CreateNum<CSpriteTimeNum>(id, ms, setName, x, y, z, width, spacing, flags, scene, owner);
}
