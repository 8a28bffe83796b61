// The player's block and a play-counter block of a saved game, of any length and content: both loads
// answer through the bounded cursor, never read past the bytes given, leave the object as it was when
// they refuse, and what they accept stays in range and plays on (a few frames with every purchase).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/GameFrame.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"

namespace {

template <typename Block>
std::vector<uint8_t> Saved(const Block& block, size_t size) {
  std::vector<uint8_t> bytes(size);
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(bytes.data(), bytes.size());
  if (!block.Save(cursor) || cursor.Position() != size) __builtin_trap();
  return bytes;
}

// Loads the bytes into block; a refusal must leave it as it was.
template <typename Block>
bool LoadChecked(Block& block, const std::vector<uint8_t>& bytes, size_t size) {
  const std::vector<uint8_t> before = Saved(block, size);
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  const bool loaded = block.Load(cursor);
  if (loaded != cursor.Ok()) __builtin_trap();
  if (loaded && cursor.Position() != size) __builtin_trap();
  if (!loaded && Saved(block, size) != before) __builtin_trap();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so a read past its end is caught.
  const std::vector<uint8_t> bytes(data, data + size);

  g_GameStats = CPlayStats();
  g_LevelStats = CPlayStats();
  if (LoadChecked(g_LevelStats, bytes, CPlayStats::kSnapshotSize)) {
    for (int counter = 0; counter < kPlayCounterCount; ++counter)
      if (g_LevelStats.Get(counter) < 0) __builtin_trap();
    if (g_LevelStats.GetLevelEarnings() < 0 || g_LevelStats.GetLevelEarnings() > CPlayStats::kMaxLevelEarnings)
      __builtin_trap();
  }

  g_Player.Reset();
  if (!LoadChecked(g_Player, bytes, CPlayer::kSnapshotSize)) return 0;
  g_nPlayStateValue = 2;
  g_nFrameTime = 100;
  for (int frame = 0; frame < 4; ++frame) {
    g_Player.Update();
    g_Player.HireWorkers(frame % 3);
    g_Player.BuyMaterials(frame);
    g_Player.BuyBlueprint(bytes.empty() ? 1 : bytes[0] % 43);
  }
  if (g_Player.GetMoney() < 0 || g_Player.GetMoney() > CPlayer::kMaxMoney) __builtin_trap();
  if (g_Player.GetWorkers() < 0 || g_Player.GetWorkers() > CPlayer::kMaxWorkers) __builtin_trap();
  if (g_Player.GetMaterials() < 0 || g_Player.GetMaterials() > CPlayer::kMaxMaterials) __builtin_trap();
  for (int counter = 0; counter < kPlayCounterCount; ++counter)
    if (g_LevelStats.Get(counter) < 0) __builtin_trap();
  return 0;
}
