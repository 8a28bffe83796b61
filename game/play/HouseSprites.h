// The 19 house sprites of one plot (PlotLogics.h names their logics). Each sprite's serial is kept
// beside its id: every plot's sprites share the ids, so one plot's sprite is found and removed by its
// serial. Only the plot index is saved; the serials are not, and the sprites are made again after a load.
#pragma once

#include <cstdint>

class CSnapshotCursor;

class CHouseSprites {
public:
  static constexpr int kSpriteCount = 19;
  struct Row {
    int32_t id;
    const char* logic;
    int32_t depth;
  };
  // The sprites in the order they are made.
  static const Row kRows[kSpriteCount];

  CHouseSprites() { PlotIndex = -1; }

  // False (and nothing made) for a negative index; else the old sprites go and the 19 are made at the
  // plot. Without a ready sprite list the index is kept and no sprite is made.
  bool Init(int plotIndex);
  // Removes the sprites and clears the ids and serials; the index becomes -1.
  void Reset();
  // Makes (or, for Remove, removes) one sprite of the table; create removes the old one first.
  bool CreateSprite(int row);
  void RemoveSprite(int row);

  // The plot index, 4 bytes. Load fails (the record left as it was) outside -1..23; it keeps the index
  // and forgets the serials (the map makes the sprites again once the whole map has loaded).
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int32_t PlotIndex;
  int32_t Ids[kSpriteCount] = {};
  uint32_t Serials[kSpriteCount] = {};
};
