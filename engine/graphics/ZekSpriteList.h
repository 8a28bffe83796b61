// The scene's owner of sprites: creates them by logic name, runs every logic once per update under the
// wait rules, removes and re-sorts them after the pass, keeps them in ascending z, runs the redraw
// passes, tests collisions and finds sprites by id and serial. It publishes the frame clock.
//
// What callers may rely on:
// - Logics never delete sprites during an update; they set flag 0x10000 (remove) or 0x20000 (re-sort) and
//   the list acts after the pass. PurgeRemoved called during a pass leaves the flagged sprites to the
//   pass's own removal step, so no sprite is freed while the pass holds it.
// - Removal goes by the sprite's own list node: a listed sprite leaves the list and both serial maps
//   whatever its flags; a sprite flagged 0x800 is never listed and is only deleted.
// - Sprites of equal z keep their order of insertion, the newest last.
// - Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/ZekList.h"
#include "engine/graphics/ZekElement.h"

class CZekImage;
class CZekLogicSprite;
class CZekSprite;

class CZekSpriteList : public CZekElement {
 public:
  // Cap of one logic's millisecond-wait step per update while scene flag 0x1000 is set.
  static constexpr uint32_t kWaitStepCap = 100;

  CZekSpriteList() = default;
  // Delete all with notice.
  ~CZekSpriteList() override;

  const char* GetRuntimeClass() const override { return "CZekSpriteList"; }
  bool Init() override { return true; }
  void Term() override;
  int GetType() const override { return kZekElementSpriteList; }
  // One pass: advances the frame clock when asked, runs each logic that is not waiting, then removes the
  // sprites flagged 0x10000 (state-29 notice first for 0x80000) and re-sorts those flagged 0x20000.
  virtual void Update(bool advanceClock);
  virtual void DrawAll(CZekImage* target);
  virtual void EraseAll(CZekImage* target, CZekImage* background);
  virtual void Present(CZekImage* front, CZekImage* back, CZekImage* background);
  virtual void CollectDirty(CZekImage* front, CZekImage* back, CZekImage* background);
  virtual void ForgetPreviousPlacements();
  // The tile map's grids are cleared (when there is one); listed sprites flagged 0x80000 with a valid
  // logic see state 29 once; then every sprite of the list and of the all-sprites map is deleted.
  // Refused (false, nothing changes) while an update pass runs: no sprite is freed under the pass.
  virtual bool DeleteAllWithNotice();
  // Ordered pairs of listed sprites without flag 0x1: hit and hurt masks, hit box against target box.
  virtual void CollisionPass();

  CZekSprite* CreateSprite(int32_t id, int32_t x, int32_t y, int32_t z, const char* logicName, uint32_t flags);
  // Removes one sprite of this list (listed, or parked in a grid and kept in the all-sprites map) from
  // the list and both maps and deletes it, without a state-29 notice; true when deleted. False for null
  // or a sprite this list does not keep. During an update pass a listed sprite is only flagged 0x10000,
  // so the pass's own removal step deletes it (this pass or the next), and the answer is false.
  bool DeleteSprite(CZekSprite* sprite);
  // Like DeleteAllWithNotice without the notice: the tile map's grids are cleared, then every sprite of
  // the list and of the all-sprites map is deleted. Refused (false, nothing changes) during a pass.
  bool DeleteAll();
  // Inserts by z into both maps (a sprite flagged 0x800 into neither); false for null or one already listed.
  bool AddSprite(CZekSprite* sprite);
  // Type-5 sprites only; null while the scene is not initialised.
  CZekSprite* FindSpriteById(int32_t id) const;
  CZekSprite* FindSpriteBySerial(uint32_t serial) const;
  // Any sprite of the all-sprites map (listed or parked in a grid).
  CZekSprite* FindInAllSprites(uint32_t serial) const;
  bool IsListed(uint32_t serial) const { return m_listed.count(serial) != 0; }
  void AddToAllSprites(CZekSprite* sprite);
  // Deletes every sprite of the all-sprites map that is not listed; the number deleted.
  int PurgeUnlisted();
  // The next sprite of type 5 or 27 after the cursor; null at the end (the next call starts again).
  CZekSprite* GetNextSprite();
  void ResetIteration() { m_pCursor = nullptr; }
  // Deletes every listed sprite flagged 0x10000 at once (outside an update pass); the number deleted.
  int PurgeRemoved();

  int CountListed() const { return static_cast<int>(m_listed.size()); }
  int CountAll() const { return static_cast<int>(m_all.size()); }
  CZekSprite* GetHead() const;
  // The sprite after `sprite` in list order (null at the end or for an unlisted sprite).
  static CZekSprite* GetNext(const CZekSprite* sprite);

  // The process-wide frame clock: the last update time (timeGetTime) and the delta in g_zekSpriteFrameDelta.
  static uint32_t GetLastUpdateTime();
  static void ResetFrameClock();

 private:
  bool IsWaiting(CZekSprite* sprite) const;
  void InsertByZ(CZekSprite* sprite);
  void Unlink(CZekSprite* sprite);
  void RemoveAndDelete(CZekSprite* sprite);
  // Deletes every listed and every parked sprite and empties the list and both maps.
  void DeleteEverySprite();
  void CollideForward(CZekSprite* a, CZekSprite* b);
  void ToldItHit(CZekSprite* hitter, CZekSprite* other);

  CZekList m_list;
  std::map<uint32_t, CZekSprite*> m_listed;
  std::map<uint32_t, CZekSprite*> m_all;
  CZekListNode* m_pCursor = nullptr;
  int m_passDepth = 0;
};
