#include "game/play/HouseSprites.h"

#include "game/play/SnapshotCursor.h"

bool CHouseSprites::Save(CSnapshotCursor& cursor) const { return cursor.PutInt(PlotIndex); }

bool CHouseSprites::Load(CSnapshotCursor& cursor) {
  int32_t index = -1;
  if (!cursor.GetIntIn(&index, -1, 23)) return false;
  PlotIndex = index;
  return true;
}
