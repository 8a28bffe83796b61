// Windows bitmap decoder (type 1).
//
// Reads files with or without the 14-byte file header, with core (12-byte), 40-byte, OS/2 2.x (64-byte)
// and larger information headers. Depths 1, 4 and 8 keep their palette (RLE8 and RLE4 are decoded;
// pixels a run-length stream leaves out stay index 0); 16 and 32 bits become 24-bit images through
// their bit-field masks; uncompressed 32-bit files also give an alpha plane from their fourth bytes
// (all opaque when every fourth byte is 0). Top-down files come out upright. Palette entries beyond the
// image's own palette are skipped.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageBMP : public CDibImage {
public:
  CDibImageBMP();
  ~CDibImageBMP() override;

  bool Decode(CDibFile* hFile);

  // Converts one row of 16- or 32-bit little-endian pixels to blue, green, red triples. Each channel
  // comes from its own mask: its top 8 bits when the mask is wider, shifted up when narrower, 0 for an
  // empty mask.
  static void Bitfield2RGB(const uint8_t* src, uint8_t* dst, int32_t width, uint32_t redMask, uint32_t greenMask,
                           uint32_t blueMask, uint32_t bpp);

private:
  bool DecodeRle(CDibFile* hFile, bool rle4);
};
