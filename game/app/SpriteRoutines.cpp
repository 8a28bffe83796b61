/*
 * Helpers that act on the main scene's sprite list by sprite id or serial. Each gathers its
 * matches through SpritesOf before acting, so logic callbacks run from here see a fixed set even
 * if they create sprites. Removal only sets kSpriteRemove; the deletion is left to PurgeRemoved,
 * either at once or in the list's own pass.
 */
#include "game/app/SpriteRoutines.h"

#include <vector>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"

namespace {

CZekSpriteList* MainSpriteList() {
  CZekScene* scene = g_pMainScene;
  // A scene that is not yet initialised counts as having no list.
  if (scene == nullptr || !scene->m_initialised) return nullptr;
  return scene->m_pSpriteList;
}

// The listed sprites of an id, gathered first so that logics run on them may add sprites safely.
std::vector<CZekSprite*> SpritesOf(CZekSpriteList* list, int32_t id) {
  std::vector<CZekSprite*> found;
  if (list == nullptr) return found;
  for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
    if (s->m_id == id) found.push_back(s);
  }
  return found;
}

}  // namespace

int RemoveSpritesById(int32_t id, bool purgeNow) {
  CZekSpriteList* list = MainSpriteList();
  if (list == nullptr) return 0;
  std::vector<CZekSprite*> sprites = SpritesOf(list, id);
  // Sprites that are already flagged are counted again, so the result is the number of sprites
  // with the id, not the number newly flagged.
  for (CZekSprite* s : sprites) s->m_flags |= kSpriteRemove;
  // The purge is skipped when nothing was flagged.
  if (purgeNow && !sprites.empty()) list->PurgeRemoved();
  return (int)sprites.size();
}

bool RemoveSprite(uint32_t serial, bool purgeNow) {
  CZekSpriteList* list = MainSpriteList();
  if (list == nullptr) return false;
  CZekSprite* sprite = list->FindSpriteBySerial(serial);
  if (sprite == nullptr) return false;
  sprite->m_flags |= kSpriteRemove;
  if (purgeNow) list->PurgeRemoved();
  return true;
}

// A null list yields an empty vector, so the count is 0.
int CountSpritesById(int32_t id) { return (int)SpritesOf(MainSpriteList(), id).size(); }

bool SpriteIdExists(int32_t id) {
  CZekSpriteList* list = MainSpriteList();
  // Only presence matters here, so the list's own lookup by id is used.
  return list != nullptr && list->FindSpriteById(id) != nullptr;
}

CZekSprite* FindSpriteByIdAndState(int32_t id, uint32_t state) {
  for (CZekSprite* s : SpritesOf(MainSpriteList(), id)) {
    // Sprites without a logic never match; the first match in list order wins.
    if (s->m_pLogic != nullptr && s->m_pLogic->m_state == state) return s;
  }
  return nullptr;
}

int SetSpriteLogicState(int32_t id, uint32_t state) {
  int count = 0;
  for (CZekSprite* s : SpritesOf(MainSpriteList(), id)) {
    if (s->m_pLogic == nullptr) continue;
    s->m_pLogic->m_state = state;
    ++count;
  }
  return count;
}

// SetSpriteLogicStateExcept to the play screens; the sprite routines' own name is kept.
int SetSpriteLogicStateUnless(int32_t id, uint32_t state, uint32_t keep) {
  int count = 0;
  for (CZekSprite* s : SpritesOf(MainSpriteList(), id)) {
    // Sprites without a logic are skipped and not counted, as are sprites already in state keep.
    if (s->m_pLogic == nullptr || s->m_pLogic->m_state == keep) continue;
    s->m_pLogic->m_state = state;
    ++count;
  }
  return count;
}

int SendSpriteLogicState(int32_t id, uint32_t state) {
  int count = 0;
  for (CZekSprite* s : SpritesOf(MainSpriteList(), id)) {
    CZekLogic* logic = s->m_pLogic;
    if (logic == nullptr) continue;
    // The state is swapped only for the one call, and any state the logic sets while running is
    // overwritten by the old value.
    uint32_t old = logic->m_state;
    logic->m_state = state;
    // A logic without a function still counts, and its state word ends as it was.
    if (logic->m_pFunction != nullptr) logic->m_pFunction(s);
    logic->m_state = old;
    ++count;
  }
  return count;
}

void RunSpriteLogic(CZekSprite* sprite) {
  if (sprite == nullptr || sprite->m_pLogic == nullptr || sprite->m_pLogic->m_pFunction == nullptr) return;
  sprite->m_pLogic->m_pFunction(sprite);
}

int RunSpriteLogicsById(int32_t id) {
  int count = 0;
  for (CZekSprite* s : SpritesOf(MainSpriteList(), id)) {
    // Repeats RunSpriteLogic's checks here so that the count includes only sprites whose function
    // actually ran.
    if (s->m_pLogic == nullptr || s->m_pLogic->m_pFunction == nullptr) continue;
    RunSpriteLogic(s);
    ++count;
  }
  return count;
}

bool IsPointNearSprite(const CZekSprite* sprite, int x, int y, int marginX, int marginY) {
  if (sprite == nullptr || sprite->m_pFrameImage == nullptr) return false;
  const CZekFrameImage* image = sprite->m_pFrameImage;
  // Widened to 64 bits so that large margins or positions cannot overflow int. For example, x 100,
  // hotX 10, width 20 and marginX 2 give left 88 and right 111.
  int64_t left = (int64_t)sprite->m_x - image->m_hotX - marginX;
  int64_t top = (int64_t)sprite->m_y - image->m_hotY - marginY;
  int64_t right = (int64_t)sprite->m_x - image->m_hotX + image->m_width - 1 + marginX;
  int64_t bottom = (int64_t)sprite->m_y - image->m_hotY + image->m_height - 1 + marginY;
  return x >= left && x <= right && y >= top && y <= bottom;
}
