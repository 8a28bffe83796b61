/*
 * Gives a sprite its own logic object, up to three behaviour logics built from registered
 * prototypes, collision data and a process-wide serial, and moves all of it through a snapshot
 * stream. Init copies the prototype's function into the logic object and resets the collision
 * fields. The Set*Behaviour calls build or re-set one behaviour slot from a prototype, found by
 * name in the scene's logic manager when a name is given. Snapshot runs as four passes over the
 * same stream. Prepare-save turns the parent and linked-sprite pointers into serials, save and
 * load move the fields, and finish-load turns the serials back into pointers through the scene's
 * sprite list.
 */
#include "engine/graphics/ZekLogicSprite.h"

#include <cstring>
#include <new>

#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSnapshotStream.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"

namespace {

// Post-incremented in the constructor, so the first sprite gets serial 1 and this value is the
// serial the next sprite will get; snapshots name parents and linked sprites by serial.
uint32_t g_nextSerial = 1;

// The size given to WriteText and ReadText for every name, and the size of the load buffer.
constexpr size_t kNameField = 128;

// Nine 32-bit words, 36 bytes, in the order x, y, rect left, top, right, bottom, width, height,
// marker; ReadPlacement expects the same order.
void WritePlacement(CZekSnapshotStream* s, const ZekDrawnPlacement& p) {
  for (int32_t v : {p.x, p.y, static_cast<int32_t>(p.rect.left), static_cast<int32_t>(p.rect.top),
                    static_cast<int32_t>(p.rect.right), static_cast<int32_t>(p.rect.bottom), p.width, p.height,
                    p.marker})
    s->Write32(static_cast<uint32_t>(v));
}

// The nine words go into a local array first, so a short stream returns false and leaves *p
// unchanged.
bool ReadPlacement(CZekSnapshotStream* s, ZekDrawnPlacement* p) {
  int32_t v[9];
  for (int32_t& x : v)
    if (!s->ReadInt(&x)) return false;
  *p = ZekDrawnPlacement{v[0], v[1], RECT{v[2], v[3], v[4], v[5]}, v[6], v[7], v[8]};
  return true;
}

// Four words: left, top, right, bottom.
void WriteRect(CZekSnapshotStream* s, const RECT& r) {
  for (LONG v : {r.left, r.top, r.right, r.bottom}) s->Write32(static_cast<uint32_t>(v));
}

// Like ReadPlacement, *r is only assigned once all four words were read.
bool ReadRect(CZekSnapshotStream* s, RECT* r) {
  int32_t v[4];
  for (int32_t& x : v)
    if (!s->ReadInt(&x)) return false;
  *r = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// Every sprite owns a logic object from construction; Init allocates one again only if Term has
// cleared it.
CZekLogicSprite::CZekLogicSprite() : m_serial(g_nextSerial++) {
  m_pLogic = new CZekLogic;
}

CZekLogicSprite::~CZekLogicSprite() {
  // A sprite parked in a grid leaves its bucket, so no bucket keeps a freed node.
  m_gridNode.Unlink();
  // The logic object and the three behaviours belong to the sprite; delete on a null slot does
  // nothing, so a sprite already termed is destroyed without a second delete.
  delete m_pLogic;
  delete m_pHitBehaviour;
  delete m_pHurtBehaviour;
  delete m_pThirdBehaviour;
}

uint32_t CZekLogicSprite::PeekNextSerial() { return g_nextSerial; }

// An id of -1 counts as unassigned.
bool CZekLogicSprite::IsValid() const { return m_pLogic != nullptr && m_pScene != nullptr && m_id != -1; }

void CZekLogicSprite::Term() {
  delete m_pLogic;
  m_pLogic = nullptr;
  delete m_pHitBehaviour;
  m_pHitBehaviour = nullptr;
  delete m_pHurtBehaviour;
  m_pHurtBehaviour = nullptr;
  delete m_pThirdBehaviour;
  m_pThirdBehaviour = nullptr;
  // The owned logic objects are freed before the base class Term runs.
  CZekSpriteBase::Term();
  // The previous placement's marker goes back to its default of -1.
  m_prevDrawn.marker = -1;
}

// Position, initial coordinates and the stat arrays are reset before the prototype is checked, so
// a failed Init still leaves them reset. m_id and m_pScene are copied into the logic object, so
// they must be set before Init is called.
bool CZekLogicSprite::Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) {
  SetPosition(x, y);
  m_z = z;
  m_initX = x;
  m_initY = y;
  m_initZ = z;
  m_tens[0] = m_tens[1] = 10;
  std::memset(m_attack, 0, sizeof(m_attack));
  std::memset(m_defence, 0, sizeof(m_defence));
  std::memset(m_further, 0, sizeof(m_further));
  if (!prototype) return false;
  // nothrow turns an allocation failure into a false return instead of an exception.
  if (!m_pLogic) m_pLogic = new (std::nothrow) CZekLogic;
  if (!m_pLogic) return false;
  m_pLogic->m_id = m_id;
  m_pLogic->m_pScene = m_pScene;
  // If SetFunction refuses, the behaviour slots and collision fields below stay as they were.
  if (!m_pLogic->SetFunction(prototype->m_pFunction, prototype->m_flags)) return false;
  m_pHitBehaviour = nullptr;
  m_pHurtBehaviour = nullptr;
  m_pThirdBehaviour = nullptr;
  m_pLastHit = nullptr;
  m_pHitBy = nullptr;
  m_categoryMask = m_hitMask = m_hurtMask = m_maskValue = 0;
  // A left edge of kSpriteUnset marks each box as absent.
  m_thirdBox = m_hitBox = m_targetBox = RECT{kSpriteUnset, 0, 0, 0};
  // The grid node starts at the initial position and points back to this sprite, so a grid bucket
  // can reach the sprite from its node.
  m_gridNode.x = x;
  m_gridNode.y = y;
  m_gridNode.pSprite = static_cast<CZekSprite*>(this);
  // Bit 0x1 wins when both are set: a prototype with flags 0x3 gets only kSpriteGrid2.
  if (prototype->m_flags & 0x1)
    m_flags |= kSpriteGrid2;
  else if (prototype->m_flags & 0x2)
    m_flags |= kSpriteGrid3;
  return true;
}

// Null when there is no scene, the scene has no logic manager, or the manager does not know the
// name.
CZekLogic* CZekLogicSprite::FindPrototype(const char* name) const {
  return m_pScene && m_pScene->m_pLogicMgr ? m_pScene->m_pLogicMgr->FindLogic(name) : nullptr;
}

// A missing slot is created with this sprite's id and scene. A slot already present is termed and
// given the new function. Either way SetFunction receives the slot's own flags, not the
// prototype's.
bool CZekLogicSprite::SetBehaviour(CZekLogic** slot, CZekLogic* prototype) {
  if (!prototype) return false;
  if (!*slot) {
    *slot = new (std::nothrow) CZekLogic;
    if (!*slot) return false;
    (*slot)->m_id = m_id;
    (*slot)->m_pScene = m_pScene;
  } else {
    (*slot)->Term();
  }
  return (*slot)->SetFunction(prototype->m_pFunction, (*slot)->m_flags);
}

// Each overload goes through SetBehaviour; the name forms fail when FindPrototype returns null.
bool CZekLogicSprite::SetHitBehaviour(const char* name) { return SetBehaviour(&m_pHitBehaviour, FindPrototype(name)); }
bool CZekLogicSprite::SetHitBehaviour(CZekLogic* prototype) { return SetBehaviour(&m_pHitBehaviour, prototype); }
bool CZekLogicSprite::SetHurtBehaviour(const char* name) { return SetBehaviour(&m_pHurtBehaviour, FindPrototype(name)); }
bool CZekLogicSprite::SetHurtBehaviour(CZekLogic* prototype) { return SetBehaviour(&m_pHurtBehaviour, prototype); }
bool CZekLogicSprite::SetThirdBehaviour(const char* name) { return SetBehaviour(&m_pThirdBehaviour, FindPrototype(name)); }
bool CZekLogicSprite::SetThirdBehaviour(CZekLogic* prototype) { return SetBehaviour(&m_pThirdBehaviour, prototype); }

// Save and load must read and write exactly the same sequence; any other mode touches nothing and
// succeeds.
bool CZekLogicSprite::SnapshotFields(CZekSnapshotStream* s, int mode) {
  CZekLogicMgr* logics = m_pScene ? m_pScene->m_pLogicMgr : nullptr;
  // Behaviours are stored by the name the logic manager gives their function; a missing behaviour
  // or manager writes an empty name, which load skips.
  auto behaviourName = [logics](CZekLogic* behaviour) -> const char* {
    return behaviour && logics ? logics->GetLogicName(behaviour->m_pFunction) : "";
  };
  if (mode == kSnapshotSave) {
    WritePlacement(s, m_prevDrawn);
    s->WriteText(m_logicName.c_str(), kNameField);
    // Twenty words: four masks, the initial position, the two m_tens values, four attack and four
    // defence values, then three zero words that load reads and ignores.
    const uint32_t collision[20] = {m_categoryMask,
                                    m_hitMask,
                                    m_hurtMask,
                                    m_maskValue,
                                    static_cast<uint32_t>(m_initX),
                                    static_cast<uint32_t>(m_initY),
                                    static_cast<uint32_t>(m_initZ),
                                    static_cast<uint32_t>(m_tens[0]),
                                    static_cast<uint32_t>(m_tens[1]),
                                    static_cast<uint32_t>(m_attack[0]),
                                    static_cast<uint32_t>(m_attack[1]),
                                    static_cast<uint32_t>(m_attack[2]),
                                    static_cast<uint32_t>(m_attack[3]),
                                    static_cast<uint32_t>(m_defence[0]),
                                    static_cast<uint32_t>(m_defence[1]),
                                    static_cast<uint32_t>(m_defence[2]),
                                    static_cast<uint32_t>(m_defence[3]),
                                    0,
                                    0,
                                    0};
    for (uint32_t v : collision) s->Write32(v);
    WriteRect(s, m_thirdBox);
    WriteRect(s, m_hitBox);
    WriteRect(s, m_targetBox);
    for (uint32_t v : m_further) s->Write32(v);
    s->Write32(static_cast<uint32_t>(m_drawOffsetX));
    s->Write32(static_cast<uint32_t>(m_drawOffsetY));
    // The last drawn placement lives in separate members but is written in the same nine-word form
    // as m_prevDrawn.
    WritePlacement(s, ZekDrawnPlacement{m_drawnX, m_drawnY, m_drawnRect, m_drawnWidth, m_drawnHeight, m_drawnMarker});
    for (uint32_t v : {m_drawFlags, m_blinkCountdown, m_blinkPeriod, m_packedParam, m_packedLevel, m_customBltFlags})
      s->Write32(v);
    WriteRect(s, m_clip);
    s->Write32(static_cast<uint32_t>(m_id));
    s->Write32(m_flags);
    s->Write32(m_parentSerial);
    s->WriteText(behaviourName(m_pHitBehaviour), kNameField);
    s->WriteText(behaviourName(m_pHurtBehaviour), kNameField);
    s->WriteText(behaviourName(m_pThirdBehaviour), kNameField);
    return true;
  }
  if (mode != kSnapshotLoad) return true;
  // Fields are assigned as they are read, so a load that fails part way leaves the earlier fields
  // already replaced.
  char text[kNameField];
  if (!ReadPlacement(s, &m_prevDrawn) || !s->ReadText(text, kNameField)) return false;
  m_logicName = text;
  uint32_t c[20];
  for (uint32_t& v : c)
    if (!s->Read32(&v)) return false;
  m_categoryMask = c[0];
  m_hitMask = c[1];
  m_hurtMask = c[2];
  m_maskValue = c[3];
  m_initX = static_cast<int32_t>(c[4]);
  m_initY = static_cast<int32_t>(c[5]);
  m_initZ = static_cast<int32_t>(c[6]);
  m_tens[0] = static_cast<int32_t>(c[7]);
  m_tens[1] = static_cast<int32_t>(c[8]);
  for (int i = 0; i < 4; ++i) m_attack[i] = static_cast<int32_t>(c[9 + i]);
  for (int i = 0; i < 4; ++i) m_defence[i] = static_cast<int32_t>(c[13 + i]);
  if (!ReadRect(s, &m_thirdBox) || !ReadRect(s, &m_hitBox) || !ReadRect(s, &m_targetBox)) return false;
  for (uint32_t& v : m_further)
    if (!s->Read32(&v)) return false;
  // Read into a temporary and copied field by field, since these members do not form a
  // ZekDrawnPlacement.
  ZekDrawnPlacement last;
  if (!s->ReadInt(&m_drawOffsetX) || !s->ReadInt(&m_drawOffsetY) || !ReadPlacement(s, &last)) return false;
  m_drawnX = last.x;
  m_drawnY = last.y;
  m_drawnRect = last.rect;
  m_drawnWidth = last.width;
  m_drawnHeight = last.height;
  m_drawnMarker = last.marker;
  for (uint32_t* v : {&m_drawFlags, &m_blinkCountdown, &m_blinkPeriod, &m_packedParam, &m_packedLevel, &m_customBltFlags})
    if (!s->Read32(v)) return false;
  uint32_t id = 0;
  if (!ReadRect(s, &m_clip) || !s->Read32(&id) || !s->Read32(&m_flags) || !s->Read32(&m_parentSerial)) return false;
  m_id = static_cast<int32_t>(id);
  // A non-empty name rebuilds that behaviour, an empty name leaves the slot as it is, and a name
  // the logic manager does not know fails the load.
  CZekLogic** slots[3] = {&m_pHitBehaviour, &m_pHurtBehaviour, &m_pThirdBehaviour};
  for (CZekLogic** slot : slots) {
    if (!s->ReadText(text, kNameField)) return false;
    if (text[0] && !SetBehaviour(slot, FindPrototype(text))) return false;
  }
  return true;
}

// Order of one pass: pointer fix-ups, the sprite's own fields, a notice to the logic function,
// then the logic object's and its extension's snapshots, all on the same stream. spare1 and spare2
// are not read.
bool CZekLogicSprite::Snapshot(CZekSnapshotStream* stream, int mode, int spare1, int spare2) {
  if (!stream || !m_pLogic) return false;
  CZekSpriteList* list = m_pScene ? m_pScene->m_pSpriteList : nullptr;
  // Before saving, the parent and linked sprite are recorded as serials, 0 for none, since
  // pointers cannot be stored.
  if (mode == kSnapshotPrepareSave) {
    m_parentSerial = m_pParent ? m_pParent->m_serial : 0;
    m_pLogic->m_linkedSerial = m_pLogic->m_pLinkedSprite ? m_pLogic->m_pLinkedSprite->m_serial : 0;
  } else if (mode == kSnapshotFinishLoad) {
    m_pParent = list && m_parentSerial ? list->FindInAllSprites(m_parentSerial) : nullptr;
    m_pLogic->m_pLinkedSprite =
        list && m_pLogic->m_linkedSerial ? list->FindInAllSprites(m_pLogic->m_linkedSerial) : nullptr;
  }
  if (!SnapshotFields(stream, mode)) return false;
  uint32_t notice = 0;
  // An unknown mode fails here, even though SnapshotFields accepted it.
  switch (mode) {
    case kSnapshotPrepareSave: notice = kLogicStatePrepareSave; break;
    case kSnapshotSave: notice = kLogicStateSave; break;
    case kSnapshotLoad: notice = kLogicStateLoad; break;
    case kSnapshotFinishLoad: notice = kLogicStateFinishLoad; break;
    default: return false;
  }
  if (m_pLogic->m_pFunction) {
    // The logic function sees the pass through m_state. The old state comes back only if the
    // function left m_state unchanged, so a function that moves to another state keeps it.
    const uint32_t old = m_pLogic->m_state;
    m_pLogic->m_state = notice;
    m_pLogic->m_pFunction(static_cast<CZekSprite*>(this));
    // m_pLogic is checked again because the function may call Term, which nulls it; the pass then
    // fails below.
    if (m_pLogic && m_pLogic->m_state == notice) m_pLogic->m_state = old;
  }
  if (!m_pLogic || !m_pLogic->Snapshot(stream, mode)) return false;
  // An extension, when present, handles its part of the stream last; with none the pass succeeds.
  return !m_pLogic->m_pExtension || m_pLogic->m_pExtension->Snapshot(stream, mode);
}
