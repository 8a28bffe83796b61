// A sprite-group file of any content, loaded from the archive and shown on a headless scene: the load
// answers true or false, keeps at most 1024 entries, each with a frame and a place within its range, and
// every entry shown gets its sprite at that place; clearing removes them all.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "fuzz/PlayWorldFuzz.h"
#include "game/app/SpriteGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  FuzzPlayWorld& world = FuzzPlayWorld::Get();
  if (!world.ReadAlone("SPRITES/GROUP.ZIF", data, size)) {
    world.PutBack();
    return 0;
  }
  constexpr int32_t kId = 7777;
  CSpriteGroup group(world.Scene(), true);
  const bool loaded = group.Load("SPRITES", "GROUP", "GAME_DUMMY_MAPS", "", 10, kId, nullptr, true);
  if (!loaded && group.GetEntryCount() != 0) __builtin_trap();
  if (group.GetEntryCount() < 0 || group.GetEntryCount() > kMaxSpriteGroupEntries) __builtin_trap();
  CZekSpriteList* list = world.Scene()->m_pSpriteList;
  // New sprites join the list at its next update.
  list->Update(true);
  int shown = 0;
  for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
    if (s->m_id != kId) continue;
    ++shown;
    if (s->m_x < -1024 || s->m_x > 2047 || s->m_y < -768 || s->m_y > 1535) __builtin_trap();
  }
  if (shown != group.GetEntryCount()) __builtin_trap();
  group.Clear(true);
  for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kId && (s->m_flags & kSpriteRemove) == 0) __builtin_trap();
  list->Term();
  world.PutBack();
  return 0;
}
