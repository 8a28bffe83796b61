/*
 * Runs one sprite that shows a single frame of an image set, plays an animation and holds a sound,
 * and can own child sprites. Frame changes all go through ShowIndex, which stores the index and
 * looks up the frame image, so an index the set lacks leaves no image to draw. Erase and Present
 * work as a pair on the drawn placement: Erase saves the last placement as the previous one and
 * restores the drawn area from the background. Present then copies the previous and last areas
 * from back to front. Snapshot writes the animation player first, then this sprite's fields, then
 * the logic sprite's part, and reads them back in that same order.
 */
#include "engine/graphics/ZekSprite.h"

#include <algorithm>
#include <new>

#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSnapshotStream.h"
#include "libs/DSndMgr/SoundBank.h"
#include "engine/core/ZekMissHook.h"

namespace {

// The fixed width of each name field in a snapshot; WriteText cuts names to 127 characters.
constexpr size_t kNameField = 128;

// Edges are half-open, so rectangles that only touch do not count. For example, a.right 10 and
// b.left 10 give 10 < 10, which is false.
bool Intersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

CZekSprite::CZekSprite(CZekScene* scene, int32_t id, uint32_t flags) {
  m_pScene = scene;
  m_id = id;
  m_flags = flags;
  // Both nodes point back at this sprite, so list and grid code can get the sprite from a bare
  // node.
  m_gridNode.pSprite = this;
  m_listNode.pSprite = this;
}

CZekSprite::~CZekSprite() { DeleteChildren(); }

bool CZekSprite::Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) {
  m_pSound = nullptr;
  m_player.Bind(this);
  return CZekLogicSprite::Init(x, y, z, prototype);
}

bool CZekSprite::RunLogic() {
  if (!m_pLogic || !m_pLogic->m_pFunction) return false;
  m_pLogic->m_pFunction(this);
  return true;
}

void CZekSprite::Draw(CZekImage* target) {
  if (m_pFrameImage) m_pFrameImage->Draw(this, target);
}

void CZekSprite::Erase(CZekImage* target, CZekImage* background) {
  // The placement is saved even when the sprite was not drawn, so Present later sees a previous
  // marker of -1 and skips that area.
  m_prevDrawn = ZekDrawnPlacement{m_drawnX, m_drawnY, m_drawnRect, m_drawnWidth, m_drawnHeight, m_drawnMarker};
  if (m_drawnMarker == -1) return;
  if (target && background) target->BltFastRect(background, &m_drawnRect);
  // The marker stops a second Erase from restoring the same area again.
  m_drawnMarker = -1;
}

void CZekSprite::Present(CZekImage* front, CZekImage* back) {
  if (!front || !back) return;
  const bool hasPrevious = m_prevDrawn.marker != -1, hasLast = m_drawnMarker != -1;
  // Overlapping areas are copied as one union. For example, previous (0, 0, 10, 10) and last (5,
  // 5, 15, 15) give a single copy of (0, 0, 15, 15). Areas apart from each other are copied one by
  // one, which avoids copying the empty space between them.
  if (hasPrevious && hasLast && Intersect(m_prevDrawn.rect, m_drawnRect)) {
    const RECT both{std::min(m_prevDrawn.rect.left, m_drawnRect.left), std::min(m_prevDrawn.rect.top, m_drawnRect.top),
                    std::max(m_prevDrawn.rect.right, m_drawnRect.right),
                    std::max(m_prevDrawn.rect.bottom, m_drawnRect.bottom)};
    front->BltFastRect(back, &both);
    return;
  }
  if (hasPrevious) front->BltFastRect(back, &m_prevDrawn.rect);
  if (hasLast) front->BltFastRect(back, &m_drawnRect);
}

// Expects m_pImageSet to be set; every caller checks it first.
void CZekSprite::ShowIndex(int index) {
  m_frameIndex = index;
  m_pFrameImage = m_pImageSet->GetFrame(index);
}

CZekFrameImage* CZekSprite::SetImageSetPtr(CZekImageSet* set, int index) {
  if (!set) return nullptr;
  m_pImageSet = set;
  ShowIndex(index);
  return m_pFrameImage;
}

CZekFrameImage* CZekSprite::SetImageSet(const char* name, int index) {
  CZekImageSet* set = m_pScene && m_pScene->m_pImageSetMgr ? m_pScene->m_pImageSetMgr->FindSet(name) : nullptr;
  if (!set) {
    m_pImageSet = nullptr;
    return nullptr;
  }
  return SetImageSetPtr(set, index);
}

CZekFrameImage* CZekSprite::SetImageSetFirstFrame(const char* name) {
  CZekImageSet* set = m_pScene && m_pScene->m_pImageSetMgr ? m_pScene->m_pImageSetMgr->FindSet(name) : nullptr;
  if (!set) {
    m_pImageSet = nullptr;
    return nullptr;
  }
  return SetImageSetPtr(set, set->GetLowest());
}

// With no set, SetImageSetPtr gets null and returns null, leaving index and frame unchanged.
CZekFrameImage* CZekSprite::SetFrame(int index) { return SetImageSetPtr(m_pImageSet, index); }

void CZekSprite::StepFrame() {
  if (!m_pImageSet) return;
  const int index = m_frameIndex + 1;
  // Wraps to the start. With lowest 3 and highest 7, index 7 steps to 8 and shows 3. An index of
  // -1 steps to 0, which is below 3, so it also shows 3.
  ShowIndex(index < m_pImageSet->GetLowest() || index > m_pImageSet->GetHighest() ? m_pImageSet->GetLowest() : index);
}

void CZekSprite::StepBack() {
  if (!m_pImageSet) return;
  const int index = m_frameIndex - 1;
  // Wraps the other way: stepping back from the lowest shows the highest.
  ShowIndex(index < m_pImageSet->GetLowest() || index > m_pImageSet->GetHighest() ? m_pImageSet->GetHighest() : index);
}

void CZekSprite::SetFirstFrame() {
  if (m_pImageSet) ShowIndex(m_pImageSet->GetLowest());
}

void CZekSprite::SetLastFrame() {
  if (m_pImageSet) ShowIndex(m_pImageSet->GetHighest());
}

void CZekSprite::StepForward(int count) {
  if (!m_pImageSet) return;
  // The sum is taken in 64 bits, so a large count cannot overflow int. The result clamps rather
  // than wraps: index 5 plus 10 with highest 7 shows 7.
  const int64_t index = int64_t{m_frameIndex} + count;
  ShowIndex(index < m_pImageSet->GetLowest() || index > m_pImageSet->GetHighest() ? m_pImageSet->GetHighest()
                                                                                    : static_cast<int>(index));
}

void CZekSprite::StepBackBy(int count) {
  if (!m_pImageSet) return;
  const int64_t index = int64_t{m_frameIndex} - count;
  // Clamps to the lowest. For example, index 4 minus 10 with lowest 3 shows 3.
  ShowIndex(index < m_pImageSet->GetLowest() || index > m_pImageSet->GetHighest() ? m_pImageSet->GetLowest()
                                                                                    : static_cast<int>(index));
}

bool CZekSprite::SetAnimation(const char* name, bool advance) {
  CZekAniItem* item = m_pScene && m_pScene->m_pAniMgr ? m_pScene->m_pAniMgr->Find(name) : nullptr;
  // Only on a miss with a real name are pending loads run, and then the lookup is tried once more.
  if (!item && m_pScene && m_pScene->m_pAniMgr && name && RunZekPendingLoads()) item = m_pScene->m_pAniMgr->Find(name);
  // A miss is reported only when an ANI manager exists, so a scene without one fails silently.
  if (!item && m_pScene && m_pScene->m_pAniMgr) ReportZekMiss(ZekMissKind::kAnimation, name);
  if (!item || !m_player.SetAnimation(item)) return false;
  // The advance uses the shared frame delta of the last clock-advancing sprite-list update.
  if (advance) m_player.Update(g_zekSpriteFrameDelta);
  return true;
}

bool CZekSprite::SetSound(const char* name) {
  CSoundBankItem* item = m_pScene && m_pScene->m_pSoundBank ? m_pScene->m_pSoundBank->FindSound(name) : nullptr;
  if (!item && m_pScene && m_pScene->m_pSoundBank && name && RunZekPendingLoads())
    item = m_pScene->m_pSoundBank->FindSound(name);
  if (!item && m_pScene && m_pScene->m_pSoundBank) ReportZekMiss(ZekMissKind::kSound, name);
  // On failure the current sound item is kept.
  if (!item) return false;
  m_pSound = item;
  return true;
}

CZekSprite* CZekSprite::CreateChild(int32_t id, int32_t x, int32_t y, int32_t z, const char* logicName, uint32_t flags) {
  CZekLogic* prototype = m_pScene && m_pScene->m_pLogicMgr ? m_pScene->m_pLogicMgr->FindLogic(logicName) : nullptr;
  if (!prototype) return nullptr;
  // The child is owned by this sprite's child list, not by the scene's sprite list. A failed init
  // deletes it before anything refers to it.
  auto* child = new (std::nothrow) CZekSprite(m_pScene, id, flags);
  if (!child) return nullptr;
  if (!child->Init(x, y, z, prototype)) {
    delete child;
    return nullptr;
  }
  m_children.push_back(child);
  // The logic runs only after the child is in the list, so it already sees itself as a child.
  if (flags & kSpriteRunAtCreation) child->RunLogic();
  return child;
}

void CZekSprite::DeleteChildren() {
  // Taken out first, so a child's destructor never sees a half-emptied list.
  std::vector<CZekSprite*> children;
  children.swap(m_children);
  for (CZekSprite* child : children) delete child;
}

// The size is read again on each step, so children appended by a child's logic during the loop
// also run in the same call.
int CZekSprite::RunChildLogics() {
  int count = 0;
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i]->RunLogic()) ++count;
  return count;
}

bool CZekSprite::RebuildChildren(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) {
  DeleteChildren();
  // This calls the base init directly and skips this class's Init, so the sound and the player are
  // left as they are.
  return CZekLogicSprite::Init(x, y, z, prototype);
}

bool CZekSprite::RebuildChildren(const std::vector<ZekChildDefinition>& definition) {
  DeleteChildren();
  bool made = false;
  for (const ZekChildDefinition& row : definition)
    if (CreateChild(row.id, row.x, row.y, row.z, row.logicName, row.flags)) made = true;
  return made;
}

bool CZekSprite::Snapshot(CZekSnapshotStream* s, int mode, int spare1, int spare2) {
  // The player's part comes first in every mode; if it fails, nothing of this sprite is written or
  // read.
  if (!s || !m_player.Snapshot(s, mode)) return false;
  if (mode == kSnapshotSave) {
    // The reset value is stored as raw 32 bits; ReadInt restores negative values, so -1
    // round-trips through 0xFFFFFFFF.
    s->Write32(static_cast<uint32_t>(m_resetValue));
    s->Write32(static_cast<uint32_t>(m_frameIndex));
    // The 1/0 flag records whether a frame image was shown. On load, the frame is looked up again
    // only when the flag is exactly 1.
    s->Write32(m_pFrameImage ? 1 : 0);
    s->WriteText(m_pImageSet ? m_pImageSet->GetName() : "", kNameField);
    const char* sound = m_pSound && m_pScene && m_pScene->m_pSoundBank ? m_pScene->m_pSoundBank->GetSoundName(m_pSound) : "";
    s->WriteText(sound, kNameField);
  } else if (mode == kSnapshotLoad) {
    int32_t reset = 0, index = 0;
    uint32_t shown = 0;
    char setName[kNameField], soundName[kNameField];
    // All five values are read before any field changes, so a short stream leaves this sprite's
    // own fields untouched.
    if (!s->ReadInt(&reset) || !s->ReadInt(&index) || !s->Read32(&shown) || !s->ReadText(setName, kNameField) ||
        !s->ReadText(soundName, kNameField))
      return false;
    m_resetValue = reset;
    m_frameIndex = index;
    // Names are looked up again in the current scene; an empty or unknown set name leaves no set
    // and no frame.
    m_pImageSet = setName[0] && m_pScene && m_pScene->m_pImageSetMgr ? m_pScene->m_pImageSetMgr->FindSet(setName) : nullptr;
    m_pFrameImage = shown == 1 && m_pImageSet ? m_pImageSet->GetFrame(index) : nullptr;
    m_pSound = nullptr;
    // Restoring the sound goes through SetSound, which may run pending loads and report a miss
    // like any other lookup.
    if (soundName[0]) SetSound(soundName);
  }
  // Modes other than save and load reach this point unchanged, after the player's part.
  return CZekLogicSprite::Snapshot(s, mode, spare1, spare2);
}
