// How the level dialog's art names a career level: as the level's title does, the tutorial levels 1-3 by
// the letters A to C and the levels from 4 on counted from 1. Plain data, so the data checks can hold it
// against the titles of the language file.
#pragma once

#include <string>

inline std::string LevelShownName(int level) {
  if (level >= 1 && level <= 3) return std::string(1, static_cast<char>('A' + level - 1));
  return std::to_string(level - 3);
}
