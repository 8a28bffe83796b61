// Shared input split of the map-files fuzz targets: the first byte is the target's own switch and seeds
// the shuffle; the rest is a plots file and a layout file, split at the first zero byte (without one, all
// of it is the plots file and the layout file is empty).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WinRand.h"

struct MapFilesInput {
  const char* plots;
  int plotsLength;
  const char* layout;
  int layoutLength;
};

// Seeds the shuffle with data[0] and splits the rest; size is at least 1.
inline MapFilesInput SplitMapFiles(const uint8_t* data, size_t size) {
  WinSrand(data[0]);
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t rest = size - 1;
  const void* zero = std::memchr(text, 0, rest);
  const size_t plotsLength = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : rest;
  const size_t layoutStart = zero ? plotsLength + 1 : rest;
  return {text, static_cast<int>(plotsLength), text + layoutStart, static_cast<int>(rest - layoutStart)};
}
