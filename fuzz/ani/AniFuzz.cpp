// Bytes as an ANI resource: parse them, and when they parse, play the animation for a few updates on a
// sprite with a sparse image set of no surfaces (commands, moves, conditions and waits all run).
#include <cstddef>
#include <cstdint>

#include "engine/graphics/ZekAniItem.h"
#include "engine/graphics/ZekSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  CZekAniItem item;
  if (!item.Parse(data, static_cast<uint32_t>(size), nullptr)) return 0;
  (void)item.TotalLength();
  CZekSprite sprite(nullptr, 1, 0);
  sprite.m_player.Bind(&sprite);
  sprite.m_x = sprite.m_y = 0;
  if (!sprite.m_player.SetAnimation(&item)) return 0;
  CZekAnimPlayer::SeedRandom(1);
  for (int i = 0; i < 64; ++i) sprite.m_player.Update(static_cast<uint32_t>(i * 7));
  return 0;
}
