/*
 * Keeps a scene's running sprites in one list sorted by ascending z and drives each frame. Update
 * advances the shared frame clock, runs every logic whose waits are over, and then removes or
 * re-sorts the sprites that asked for it. Two maps keyed by serial track sprites: m_listed holds
 * those in the running list, and m_all also holds sprites parked in the grids. A sprite in m_all
 * but not in m_listed is parked, and PurgeUnlisted deletes exactly those. m_passDepth marks a pass
 * in progress; while it is set, deletion is deferred by flagging, so a pass never meets a freed
 * sprite. The drawing calls and the collision pass walk the list head first.
 */
#include "engine/graphics/ZekSpriteList.h"

#include <new>

#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekTileMapMgr.h"
#include "engine/graphics/ZekSprite.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Time.h"

namespace {

// These are shared by every sprite list: the frame clock, and the arrays an update pass fills.
uint32_t g_lastUpdateTime = 0;
std::vector<CZekSprite*> g_toRemove;
std::vector<CZekSprite*> g_toResort;

// Every node in the list is a CZekSpriteNode inside a sprite, so the cast gets its owner back.
CZekSprite* SpriteOf(CZekListNode* node) { return node ? static_cast<CZekSpriteNode*>(node)->pSprite : nullptr; }

bool HasValidLogic(const CZekSprite* sprite) {
  return sprite->m_pLogic && sprite->m_pLogic->IsValid() && sprite->m_pLogic->m_pFunction;
}

// The state is set before the call, so the logic function can tell this call from its normal run.
void NoticeRemoval(CZekSprite* sprite) {
  if (!sprite->m_pLogic || !sprite->m_pLogic->m_pFunction) return;
  sprite->m_pLogic->m_state = kLogicStateRemoval;
  sprite->m_pLogic->m_pFunction(sprite);
}

// Boxes are offsets from the sprite positions and are added in 64 bits so they cannot overflow.
// Edges are inclusive. For example, a at x 100 with hit box 0..9 covers 100..109, and b at x 109
// with target box 0..5 covers 109..114, so they overlap.
bool BoxesOverlap(const CZekSprite* a, const CZekSprite* b) {
  const RECT& h = a->m_hitBox;
  const RECT& t = b->m_targetBox;
  if (h.left == kSpriteUnset || t.left == kSpriteUnset) return false;
  const int64_t ax = a->m_x, ay = a->m_y, bx = b->m_x, by = b->m_y;
  return h.left + ax <= t.right + bx && h.right + ax >= t.left + bx && h.top + ay <= t.bottom + by &&
         h.bottom + ay >= t.top + by;
}

}  // namespace

uint32_t CZekSpriteList::GetLastUpdateTime() { return g_lastUpdateTime; }

// After this, the next clock-advancing Update takes its delta from zero, so that delta is the
// whole timeGetTime value.
void CZekSpriteList::ResetFrameClock() {
  g_lastUpdateTime = 0;
  g_zekSpriteFrameDelta = 0;
}

CZekSpriteList::~CZekSpriteList() { DeleteAllWithNotice(); }

void CZekSpriteList::Term() { DeleteAllWithNotice(); }

CZekSprite* CZekSpriteList::GetHead() const { return SpriteOf(m_list.GetHead()); }

CZekSprite* CZekSpriteList::GetNext(const CZekSprite* sprite) {
  return sprite && sprite->m_pListNode ? SpriteOf(sprite->m_pListNode->pNext) : nullptr;
}

// A sprite without logic always counts as waiting and never runs. A millisecond wait counts down
// first. For example, a wait of 30 with step 20 leaves 10 and the sprite waits; the next step of
// 20 clears it. The frame wait is then checked in the same call and drops by one per call.
bool CZekSpriteList::IsWaiting(CZekSprite* sprite) const {
  CZekLogic* logic = sprite->m_pLogic;
  if (!logic) return true;
  if (logic->m_msWait != 0) {
    uint32_t step = g_zekSpriteFrameDelta;
    // With the scene flag set, a long frame uses at most kWaitStepCap of a wait, so a stall cannot
    // end a wait at once.
    if (step > kWaitStepCap && m_pScene && (m_pScene->m_flags & kSceneCapLogicWait)) step = kWaitStepCap;
    if (step < logic->m_msWait) {
      logic->m_msWait -= step;
      return true;
    }
    logic->m_msWait = 0;
  }
  if (logic->m_frameWait != 0) {
    --logic->m_frameWait;
    return true;
  }
  return false;
}

void CZekSpriteList::Update(bool advanceClock) {
  g_toRemove.clear();
  g_toResort.clear();
  if (advanceClock) {
    const uint32_t now = timeGetTime();
    // Unsigned subtraction still gives the right elapsed time when timeGetTime wraps.
    g_zekSpriteFrameDelta = now - g_lastUpdateTime;
    g_lastUpdateTime = now;
    SetSoundFrameClock(now);
  }
  // The depth marks the pass, so DeleteSprite, PurgeRemoved and the delete-all calls only flag or
  // refuse while it runs.
  ++m_passDepth;
  for (CZekListNode* node = m_list.GetHead(); node;) {
    // The next node is taken before the logic runs; a sprite the logic inserts directly after this
    // one is not run in this pass.
    CZekListNode* next = node->pNext;
    CZekSprite* sprite = SpriteOf(node);
    if (!IsWaiting(sprite)) sprite->RunLogic();
    // The remove flag wins: a sprite flagged both ways is only removed.
    if (sprite->m_flags & kSpriteRemove)
      g_toRemove.push_back(sprite);
    else if (sprite->m_flags & kSpriteResort)
      g_toResort.push_back(sprite);
    node = next;
  }
  // Taken out of the shared arrays first: a notice logic may run another list's update.
  std::vector<CZekSprite*> removals;
  removals.swap(g_toRemove);
  std::vector<CZekSprite*> resorts;
  resorts.swap(g_toResort);
  for (CZekSprite* sprite : removals) {
    if (sprite->m_flags & kSpriteNoticeRemoval) NoticeRemoval(sprite);
    RemoveAndDelete(sprite);
  }
  for (CZekSprite* sprite : resorts) {
    // The flag is cleared first, so InsertByZ places this sprite by its z alone.
    sprite->m_flags &= ~kSpriteResort;
    if (!sprite->m_pListNode) continue;
    m_list.Remove(sprite->m_pListNode);
    sprite->m_pListNode = nullptr;
    InsertByZ(sprite);
  }
  --m_passDepth;
}

// The sprite goes after the last node whose z is not greater, so equal z keeps insertion order.
// For example, inserting 3 into 1, 3, 3, 5 lands after the second 3. Sprites still flagged for
// re-sorting are passed over without stopping the search.
void CZekSpriteList::InsertByZ(CZekSprite* sprite) {
  CZekListNode* after = nullptr;
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) {
    const CZekSprite* other = SpriteOf(node);
    if (other->m_z <= sprite->m_z || (other->m_flags & kSpriteResort))
      after = node;
    else
      break;
  }
  CZekSpriteNode* node = &sprite->m_listNode;
  if (after)
    m_list.InsertAfter(after, node);
  else
    m_list.PushFront(node);
  sprite->m_pListNode = node;
}

// Only a listed sprite is touched, and it leaves both maps at once.
void CZekSpriteList::Unlink(CZekSprite* sprite) {
  if (CZekSpriteNode* node = sprite->m_pListNode) {
    // The iteration cursor steps back, so the next GetNextSprite goes on after the removed sprite.
    if (m_pCursor == node) m_pCursor = node->pPrev;
    m_list.Remove(node);
    sprite->m_pListNode = nullptr;
    m_listed.erase(sprite->m_serial);
    m_all.erase(sprite->m_serial);
  }
}

void CZekSpriteList::RemoveAndDelete(CZekSprite* sprite) {
  Unlink(sprite);
  delete sprite;
}

CZekSprite* CZekSpriteList::CreateSprite(int32_t id, int32_t x, int32_t y, int32_t z, const char* logicName,
                                         uint32_t flags) {
  CZekLogic* prototype = m_pScene && m_pScene->m_pLogicMgr ? m_pScene->m_pLogicMgr->FindLogic(logicName) : nullptr;
  if (!prototype) return nullptr;
  auto* sprite = new (std::nothrow) CZekSprite(m_pScene, id, flags);
  if (!sprite) return nullptr;
  if (!sprite->Init(x, y, z, prototype)) {
    delete sprite;
    return nullptr;
  }
  // A sprite flagged unlisted is not put into the list or the maps.
  AddSprite(sprite);
  if (flags & kSpriteRunAtCreation) sprite->RunLogic();
  return sprite;
}

bool CZekSpriteList::AddSprite(CZekSprite* sprite) {
  // A sprite already in the list is refused, so it can never be linked twice.
  if (!sprite || sprite->m_pListNode) return false;
  if (sprite->m_flags & kSpriteUnlisted) return true;
  InsertByZ(sprite);
  m_listed[sprite->m_serial] = sprite;
  m_all[sprite->m_serial] = sprite;
  return true;
}

// A linear walk in z order: the first plain sprite with the id wins, and parent sprites are never
// returned.
CZekSprite* CZekSpriteList::FindSpriteById(int32_t id) const {
  if (!m_pScene || !m_pScene->m_initialised) return nullptr;
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) {
    CZekSprite* sprite = SpriteOf(node);
    if (sprite->GetType() == kZekElementSprite && sprite->m_id == id) return sprite;
  }
  return nullptr;
}

CZekSprite* CZekSpriteList::FindSpriteBySerial(uint32_t serial) const {
  if (!m_pScene || !m_pScene->m_initialised) return nullptr;
  auto found = m_listed.find(serial);
  if (found == m_listed.end() || found->second->GetType() != kZekElementSprite) return nullptr;
  return found->second;
}

// Parked sprites are included, and unlike the other finds this works before the scene is
// initialised.
CZekSprite* CZekSpriteList::FindInAllSprites(uint32_t serial) const {
  auto found = m_all.find(serial);
  return found == m_all.end() ? nullptr : found->second;
}

void CZekSpriteList::AddToAllSprites(CZekSprite* sprite) {
  if (sprite) m_all[sprite->m_serial] = sprite;
}

int CZekSpriteList::PurgeUnlisted() {
  // The sprites are collected first, because deleting while walking the map would erase entries
  // under the iteration.
  std::vector<CZekSprite*> unlisted;
  for (const auto& entry : m_all)
    if (!m_listed.count(entry.first)) unlisted.push_back(entry.second);
  for (CZekSprite* sprite : unlisted) {
    m_all.erase(sprite->m_serial);
    delete sprite;
  }
  return static_cast<int>(unlisted.size());
}

// Resumes after the cursor. When the end is reached the cursor resets, so the next call starts
// again from the head.
CZekSprite* CZekSpriteList::GetNextSprite() {
  for (CZekListNode* node = m_pCursor ? m_pCursor->pNext : m_list.GetHead(); node; node = node->pNext) {
    CZekSprite* sprite = SpriteOf(node);
    const int type = sprite->GetType();
    if (type == kZekElementSprite || type == kZekElementParentSprite) {
      m_pCursor = node;
      return sprite;
    }
  }
  m_pCursor = nullptr;
  return nullptr;
}

int CZekSpriteList::PurgeRemoved() {
  // Inside a pass the flagged sprites are left to the pass's removal step (this pass or the next), so a
  // sprite the pass still holds is never freed here.
  if (m_passDepth > 0) return 0;
  // The depth is raised while notices run, so a DeleteSprite from a notice only flags its sprite.
  // Sprites flagged that way are not in this call's collection and wait for a later purge or pass.
  ++m_passDepth;
  std::vector<CZekSprite*> flagged;
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext)
    if (SpriteOf(node)->m_flags & kSpriteRemove) flagged.push_back(SpriteOf(node));
  for (CZekSprite* sprite : flagged) {
    if ((sprite->m_flags & kSpriteNoticeRemoval) && HasValidLogic(sprite)) NoticeRemoval(sprite);
    RemoveAndDelete(sprite);
  }
  --m_passDepth;
  return static_cast<int>(flagged.size());
}

bool CZekSpriteList::DeleteAllWithNotice() {
  if (m_passDepth > 0) return false;
  // The grids are cleared before any notice runs.
  if (m_pScene && m_pScene->m_pTileMapMgr) m_pScene->m_pTileMapMgr->ClearSpriteGrids();
  ++m_passDepth;
  std::vector<CZekSprite*> listed;
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) listed.push_back(SpriteOf(node));
  for (CZekSprite* sprite : listed)
    if ((sprite->m_flags & kSpriteNoticeRemoval) && HasValidLogic(sprite)) NoticeRemoval(sprite);
  --m_passDepth;
  // This runs after the depth drops back, so the sprites flagged during the notices are deleted
  // here as well.
  DeleteEverySprite();
  return true;
}

// Same as DeleteAllWithNotice, but no removal notices run.
bool CZekSpriteList::DeleteAll() {
  if (m_passDepth > 0) return false;
  if (m_pScene && m_pScene->m_pTileMapMgr) m_pScene->m_pTileMapMgr->ClearSpriteGrids();
  DeleteEverySprite();
  return true;
}

void CZekSpriteList::DeleteEverySprite() {
  // A notice may have listed more sprites; everything listed now and everything parked goes.
  while (CZekListNode* head = m_list.GetHead()) RemoveAndDelete(SpriteOf(head));
  PurgeUnlisted();
  m_list.Init();
  m_listed.clear();
  m_all.clear();
  m_pCursor = nullptr;
}

bool CZekSpriteList::DeleteSprite(CZekSprite* sprite) {
  if (!sprite) return false;
  auto listed = m_listed.find(sprite->m_serial);
  // A sprite counts as listed only if its map entry is this same pointer, so a stale pointer with
  // a reused serial is not deleted.
  if (sprite->m_pListNode && listed != m_listed.end() && listed->second == sprite) {
    if (m_passDepth > 0) {
      // The pass may hold this sprite: its own removal step deletes it.
      sprite->m_flags |= kSpriteRemove;
      return false;
    }
    RemoveAndDelete(sprite);
    return true;
  }
  // A parked sprite is not in the list the pass walks, so it may go at once.
  auto parked = m_all.find(sprite->m_serial);
  // The parked path also insists on the exact pointer, and never deletes a sprite that is still
  // listed.
  if (parked == m_all.end() || parked->second != sprite || m_listed.count(sprite->m_serial)) return false;
  m_all.erase(parked);
  delete sprite;
  return true;
}

void CZekSpriteList::DrawAll(CZekImage* target) {
  // The list is in ascending z, so sprites with higher z are drawn later and land on top.
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) SpriteOf(node)->Draw(target);
}

void CZekSpriteList::EraseAll(CZekImage* target, CZekImage* background) {
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) SpriteOf(node)->Erase(target, background);
}

void CZekSpriteList::Present(CZekImage* front, CZekImage* back, CZekImage* background) {
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) SpriteOf(node)->Present(front, back);
  // After the copies, every sprite's area on the back buffer is restored from the background,
  // ready for the next frame's draw.
  EraseAll(back, background);
}

void CZekSpriteList::CollectDirty(CZekImage* front, CZekImage* back, CZekImage* background) {
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) SpriteOf(node)->AddDirtyRects(back);
  EraseAll(back, background);
}

void CZekSpriteList::ForgetPreviousPlacements() {
  // With the previous placement forgotten, the next Present copies only each sprite's last
  // rectangle.
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext) SpriteOf(node)->m_prevDrawn.marker = -1;
}

void CZekSpriteList::ToldItHit(CZekSprite* hitter, CZekSprite* other) {
  // Hit points drop by the other's attack value. For example, defence 5 against attack 3 leaves 2;
  // a second hit leaves -1, and the logic's state is set.
  if (hitter->m_flags & kSpriteHasHitPoints) {
    hitter->m_defence[1] -= other->m_attack[3];
    if (hitter->m_defence[1] <= 0 && hitter->m_pLogic) hitter->m_pLogic->m_state = kLogicStateHitPointsGone;
    return;
  }
  if (hitter->m_pHitBehaviour && hitter->m_pHitBehaviour->m_pFunction) {
    hitter->m_pLastHit = other;
    hitter->m_pHitBehaviour->m_pFunction(hitter);
  }
}

void CZekSpriteList::CollideForward(CZekSprite* a, CZekSprite* b) {
  if ((a->m_flags & kSpriteNeverHits) || (b->m_flags & kSpriteNeverHit)) return;
  // "hits" means a's hit mask meets b's categories; "hurts" means a's categories meet b's hurt
  // mask. For example, hit mask 0x2 against categories 0x6 gives 0x2.
  const uint32_t hits = a->m_hitMask & b->m_categoryMask;
  const uint32_t hurts = a->m_categoryMask & b->m_hurtMask;
  if ((hits == 0 && hurts == 0) || !BoxesOverlap(a, b)) return;
  // b's hurt behaviour runs before a's hit handling.
  if (hurts && b->m_pHurtBehaviour && b->m_pHurtBehaviour->m_pFunction) {
    b->m_pHitBy = a;
    b->m_pHurtBehaviour->m_pFunction(b);
  }
  if (hits) ToldItHit(a, b);
}

void CZekSpriteList::CollisionPass() {
  // The candidates are copied out first, so behaviour calls during the pass do not change the
  // pairs being tested.
  std::vector<CZekSprite*> sprites;
  for (CZekListNode* node = m_list.GetHead(); node; node = node->pNext)
    if (!(SpriteOf(node)->m_flags & kSpriteNoCollide)) sprites.push_back(SpriteOf(node));
  // Each unordered pair is tested once, in both directions. Four sprites give 6 pairs and 12
  // CollideForward calls.
  for (size_t i = 0; i < sprites.size(); ++i) {
    for (size_t j = i + 1; j < sprites.size(); ++j) {
      CZekSprite* a = sprites[i];
      CZekSprite* b = sprites[j];
      // Pairs whose world flags differ are skipped, so world and non-world sprites never collide.
      if (((a->m_flags ^ b->m_flags) & kSpriteWorld) != 0) continue;
      CollideForward(a, b);
      CollideForward(b, a);
    }
  }
}
