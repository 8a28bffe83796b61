// Runs one animation on a sprite: applies each frame record's command, move and sound, waits its
// duration (updates or milliseconds, scaled by the speed) and goes on by its advance condition.
//
// What callers may rely on:
// - Update returns -1 (0xFFFFFFFF) without an animation; otherwise the current record's result when the
//   wait is over, else the previous one (with the once flag, the returned value is cleared after use).
// - The draw offset is reset to (0, 0) each time a record is applied.
// - The sound pick uses one generator shared by all players (seeded from timeGetTime at first use).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/ZekElement.h"

class CZekAniItem;
class CZekSnapshotStream;
class CZekSprite;
struct CZekAniFrame;

// Advance conditions with a meaning of their own (1 to 5 compare the frame index).
enum : uint16_t {
  kAniNext = 0,
  kAniStay = 6,
  kAniLoopFromSecond = 7,
  kAniRestart = 8,
  kAniStop = 9,
};

class CZekAnimPlayer : public CZekElement {
 public:
  static constexpr size_t kNameField = 128;

  const char* GetRuntimeClass() const override { return "CZekAnimPlayer"; }

  // At sprite init: no animation, speed 1.0, stopped, once flag from scene flag 0x40.
  void Bind(CZekSprite* sprite);
  // Starts the item from its first record; false (keeping no animation) for a null item or one with no
  // frames.
  bool SetAnimation(CZekAniItem* item);
  // Record 0, running, both results from the first record, speed 1.0; the wait is cleared only when asked.
  void Restart(bool clearWait);
  // The given record (record 0 when out of range), running, wait 0; previous := current result, current :=
  // the record's result.
  void Jump(int record);
  uint32_t Update(uint32_t elapsed);
  // Modes 4 and 7 move the player's fields and the animation's name; a load looks the animation up again.
  bool Snapshot(CZekSnapshotStream* stream, int mode);

  // The shared generator of sound picks: state := state x 214013 + 2531011, r := (state >> 16) & 0x7FFF.
  static void SeedRandom(uint32_t seed);
  static uint32_t NextRandom();

  CZekSprite* m_pSprite = nullptr;
  CZekAniItem* m_pAnimation = nullptr;
  const CZekAniFrame* m_pFrame = nullptr;
  int32_t m_record = 0;
  uint32_t m_wait = 0;
  // 1 when the wait counts milliseconds, 0 when it counts updates.
  uint32_t m_waitInMs = 0;
  uint32_t m_stopped = 1;
  uint32_t m_once = 0;
  uint32_t m_result = 0;
  uint32_t m_previousResult = 0;
  float m_speed = 1.0f;

 private:
  void GoTo(int record);
  void ApplyCommand(const CZekAniFrame& frame);
  void ApplyMove(const CZekAniFrame& frame);
  void PlaySound(const CZekAniFrame& frame);
  bool ConditionMet(const CZekAniFrame& frame) const;
};
