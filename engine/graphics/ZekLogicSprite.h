// The middle of the sprite chain: a sprite with a logic object, behaviours run by the collision pass,
// collision data, a process-wide serial, its node in the sprite list and its node in a sprite grid.
//
// What callers may rely on:
// - Serials are unique per process, counted from 1 in construction order.
// - Deleting a sprite unlinks its grid node from the bucket it is filed in.
// - The draw slots are the sprite kinds' own; the sprite list calls them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ZekList.h"
#include "engine/graphics/ZekGrid.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSpriteBase.h"

class CZekImage;
class CZekSnapshotStream;
class CZekSprite;

// Snapshot modes.
enum : int {
  kSnapshotPrepareSave = 3,
  kSnapshotSave = 4,
  kSnapshotLoad = 7,
  kSnapshotFinishLoad = 8,
};

// The sprite list's link of one sprite; null in the sprite while it is not listed.
struct CZekSpriteNode : CZekListNode {
  CZekSprite* pSprite = nullptr;
};

// A drawn placement as the frame image's draw leaves it (36 bytes in a snapshot).
struct ZekDrawnPlacement {
  int32_t x = 0;
  int32_t y = 0;
  RECT rect{0, 0, 0, 0};
  int32_t width = 0;
  int32_t height = 0;
  int32_t marker = -1;
};

class CZekLogicSprite : public CZekSpriteBase {
 public:
  static constexpr size_t kMaxLogicName = 127;

  CZekLogicSprite();
  ~CZekLogicSprite() override;

  const char* GetRuntimeClass() const override { return "CZekLogicSprite"; }
  // Logic object, scene and id present.
  bool IsValid() const override;
  // Deletes the logic object and the three behaviours; position, placement and previous marker unset.
  void Term() override;
  using CZekSpriteBase::Init;
  // Positions the sprite, copies the prototype's function and flags into the logic object (false for a
  // null function) and resets the collision data; registration flag bit 0 adds sprite flag 0x800000,
  // otherwise bit 1 adds 0x1000000.
  virtual bool Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype);
  virtual void Draw(CZekImage* target) = 0;
  virtual void Erase(CZekImage* target, CZekImage* background) = 0;
  virtual void Present(CZekImage* front, CZekImage* back) = 0;
  virtual void AddDirtyRects(CZekImage* back) = 0;
  virtual bool Snapshot(CZekSnapshotStream* stream, int mode, int spare1, int spare2);

  // Behaviours by registry name or by prototype: made on first use, else termed and set again (the
  // prototype's flags are not copied). False for an unknown name or a null prototype.
  bool SetHitBehaviour(const char* name);
  bool SetHitBehaviour(CZekLogic* prototype);
  bool SetHurtBehaviour(const char* name);
  bool SetHurtBehaviour(CZekLogic* prototype);
  bool SetThirdBehaviour(const char* name);
  bool SetThirdBehaviour(CZekLogic* prototype);

  static uint32_t PeekNextSerial();

  CZekSpriteNode* m_pListNode = nullptr;
  // The node m_pListNode points to while the sprite is listed.
  CZekSpriteNode m_listNode;
  CZekLogic* m_pLogic = nullptr;
  CZekLogic* m_pHitBehaviour = nullptr;
  CZekSprite* m_pLastHit = nullptr;
  CZekLogic* m_pHurtBehaviour = nullptr;
  CZekSprite* m_pHitBy = nullptr;
  CZekLogic* m_pThirdBehaviour = nullptr;
  CZekSprite* m_pParent = nullptr;
  CZekGridNode m_gridNode;
  ZekDrawnPlacement m_prevDrawn;
  std::string m_logicName;
  // Collision data.
  uint32_t m_categoryMask = 0;
  uint32_t m_hitMask = 0;
  uint32_t m_hurtMask = 0;
  uint32_t m_maskValue = 0;
  int32_t m_initX = 0;
  int32_t m_initY = 0;
  int32_t m_initZ = 0;
  int32_t m_tens[2] = {0, 0};
  // The fourth attack value is the damage dealt; the second defence value the hit points.
  int32_t m_attack[4] = {0, 0, 0, 0};
  int32_t m_defence[4] = {0, 0, 0, 0};
  // Relative to the position; left kSpriteUnset = no box.
  RECT m_thirdBox{kSpriteUnset, 0, 0, 0};
  RECT m_hitBox{kSpriteUnset, 0, 0, 0};
  RECT m_targetBox{kSpriteUnset, 0, 0, 0};
  // Kept for their users and in snapshots.
  uint32_t m_further[8] = {};
  uint32_t m_parentSerial = 0;
  uint32_t m_serial;

 protected:
  // The sprite's own fields of a snapshot (modes 4 and 7).
  bool SnapshotFields(CZekSnapshotStream* stream, int mode);

 private:
  bool SetBehaviour(CZekLogic** slot, CZekLogic* prototype);
  CZekLogic* FindPrototype(const char* name) const;
};
