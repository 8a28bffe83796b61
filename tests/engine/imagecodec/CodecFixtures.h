// Small encoded images made at test time through the libraries' own encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codecfix {

using Bytes = std::vector<uint8_t>;

struct PngLayout {
  uint32_t width = 5;
  uint32_t height = 4;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlace = false;
  std::vector<uint8_t> palette;  // r, g, b triples
  std::vector<uint8_t> trnsAlpha;  // palette alphas
  bool trnsColor = false;          // grey or RGB transparent colour
  uint16_t trnsGray = 0, trnsR = 0, trnsG = 0, trnsB = 0;
  bool phys = false;
  uint32_t physX = 0, physY = 0;
  int physUnit = 0;
};

// Rows are top line first, each packed as libpng expects (big-endian 16-bit samples).
Bytes WritePng(const PngLayout& layout, const std::vector<Bytes>& rows);
// A deterministic pattern in the format the PngLayout describes, top line first.
std::vector<Bytes> PatternRows(const PngLayout& layout);

struct JpegLayout {
  uint32_t width = 16;
  uint32_t height = 8;
  int components = 3;  // 1 grey, 3 RGB, 4 CMYK
  bool progressive = false;
  int quality = 90;
  bool writeJfif = true;
  int densityUnit = 0;
  uint16_t xDensity = 1, yDensity = 1;
  Bytes app1;  // data of an APP1 marker (after the length), empty for none
};

// Pixels top line first, `components` bytes per pixel.
Bytes PatternPixels(uint32_t width, uint32_t height, int components);
Bytes WriteJpeg(const JpegLayout& layout, const Bytes& pixels);
// The APP1 data of an EXIF block holding X and Y resolution and a resolution unit.
Bytes ExifResolutionBlock(bool motorola, uint32_t xNum, uint32_t xDen, uint32_t yNum, uint32_t yDen, uint16_t unit);

struct Jp2Layout {
  uint32_t width = 6;
  uint32_t height = 5;
  int components = 3;
  int precision = 8;
  bool sign = false;
  bool rawCodestream = false;
  int colorSpace = 1;  // OPJ_COLOR_SPACE value
};

// Samples per component, top line first.
std::vector<std::vector<int32_t>> PatternSamples(const Jp2Layout& layout);
Bytes WriteJp2(const Jp2Layout& layout, const std::vector<std::vector<int32_t>>& samples);

// Writes bytes to a file; true on success.
bool SaveFile(const std::string& path, const Bytes& data);

}  // namespace codecfix
