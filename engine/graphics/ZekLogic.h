// The logic object of a sprite: the callback that animates it, its waits and state word, and the variable
// area each logic reads in its own way. One per sprite, and one per registry entry as the prototype.
//
// What callers may rely on:
// - A logic is a plain function given its sprite; its return value is ignored. The state word is 0 on the
//   first call; 29 announces the removal of a sprite flagged 0x80000, 28 hit points used up, 80 to 83 the
//   snapshot steps (prepare save, write, read, finish load).
// - SetFunction leaves the state word alone, so it is 0 in a new object and keeps its value in one reused.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekElement.h"

class CZekSnapshotStream;
class CZekSprite;

typedef uint32_t (*SpriteLogic)(CZekSprite* sprite);

// Reserved state words.
enum : uint32_t {
  kLogicStateHitPointsGone = 28,
  kLogicStateRemoval = 29,
  kLogicStatePrepareSave = 80,
  kLogicStateSave = 81,
  kLogicStateLoad = 82,
  kLogicStateFinishLoad = 83,
};

// Extra state a logic hangs on its logic object; owned by it and told about snapshots.
class CZekLogicExtension {
 public:
  virtual ~CZekLogicExtension() = default;
  // The snapshot modes of the sprite (3 prepare, 4 write, 7 read, 8 finish); false fails the snapshot.
  virtual bool Snapshot(CZekSnapshotStream* stream, int mode) { return true; }
};

class CZekLogic : public CZekElement {
 public:
  static constexpr int kParamCount = 42;
  static constexpr int kBlockCount = 6;
  static constexpr int kBlockSize = 16;
  static constexpr int kTimeCount = 14;

  CZekLogic() = default;
  // Runs Term, then resets the element fields (id -1, flags 0, no owner scene).
  ~CZekLogic() override;

  const char* GetRuntimeClass() const override { return "CZekLogic"; }
  bool Init() override { return true; }
  // The record's own start: false for a null function; otherwise stores the function and the
  // owner value, frees the data buffer and the extension, clears the state word, both waits and every
  // data field (Param, Block, Time, the spare pointer and the linked sprite), and answers true. Unlike
  // SetFunction it leaves the flags alone and does reset the state word, so a reused record starts anew.
  bool Init(SpriteLogic function, void* owner);
  // Frees the data buffer and the extension; clears the function and the linked sprite.
  void Term() override;
  int GetType() const override { return kZekElementLogic; }
  // False for a null function. Otherwise stores function and flags and clears the data buffer, the
  // extension, both waits, Param[0..4], Owner and the spare pointer; the state word stays.
  virtual bool SetFunction(SpriteLogic function, uint32_t flags);

  // A new zeroed data buffer of `size` bytes (the old one is freed); false when it cannot be had.
  bool AllocData(uint32_t size);
  void FreeData();
  // The snapshot step of the logic object (modes 4 and 7 move data; 3 and 8 have nothing to do here).
  bool Snapshot(CZekSnapshotStream* stream, int mode);

  SpriteLogic m_pFunction = nullptr;
  uint8_t* m_pData = nullptr;
  uint32_t m_dataSize = 0;
  CZekLogicExtension* m_pExtension = nullptr;
  uint32_t m_state = 0;
  // Milliseconds still to wait (counted down by the frame delta), then updates still to wait.
  uint32_t m_msWait = 0;
  uint32_t m_frameWait = 0;
  int32_t Param[kParamCount] = {};
  uint8_t Block[kBlockCount][kBlockSize] = {};
  int32_t Time[kTimeCount] = {};
  void* Owner = nullptr;
  void* m_pSpare = nullptr;
  CZekSprite* m_pLinkedSprite = nullptr;
  // The linked sprite's serial, kept only across a snapshot.
  uint32_t m_linkedSerial = 0;
};
