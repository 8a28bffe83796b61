// PNG decoder over libpng.
//
// Result: grey and palette files keep their depth (2 bits become 4), 16-bit samples keep their high
// byte, two-channel files become 8-bit grey with an alpha plane, RGB and RGBA files become 24 bits
// (RGBA with an alpha plane). A palette file with one tRNS entry gets index 0 as its transparent index;
// with more entries the palette carries alpha. Interlaced files give the same pixels as their
// non-interlaced twins; the PNG codec option reads 1 after an interlaced file.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImagePNG : public CDibImage {
public:
  CDibImagePNG();
  ~CDibImagePNG() override;

  bool Decode(CDibFile* hFile);

private:
  // Library state lives in the object, not in the frame of the function that sets the jump point.
  void* m_png;
  void* m_info;
  uint8_t* m_row;
  CDibFile* m_file;
  // Where the library's next row is split to, when it splits rows itself (see ReadAll).
  struct SplitTarget {
    uint8_t* dst;
    uint8_t* alpha;
    uint32_t width;
    int channels;
    int sampleBytes;
  } m_split;

  bool ReadAll();
  void ReleaseLibrary();

  friend struct PngCallbacks;
};
