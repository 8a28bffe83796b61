// The house sprites of one plot as the plot saves them: only the plot index they belong to. The
// house-sprites issue adds the sprites themselves, created again from the index when a game is loaded.
#pragma once

#include <cstdint>

class CSnapshotCursor;

class CHouseSprites {
public:
  CHouseSprites() { Reset(); }

  void Reset() { PlotIndex = -1; }

  // The plot index, 4 bytes. Load fails (the record left as it was) outside -1..23.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int32_t PlotIndex;
};
