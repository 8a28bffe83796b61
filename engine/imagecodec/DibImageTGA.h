// Truevision TGA decoder (type 7).
//
// Accepts image types 1, 2, 3 (uncompressed) and 9, 10, 11 (run-length) at 8, 15, 16, 24 and 32 bits per
// pixel. 15- and 16-bit files become 24-bit images (5 bits per channel, the top bit ignored); 32-bit
// files become 24-bit images with an alpha plane. Colour-map entries of 15, 16, 24 or 32 bits are read
// from the map's first index on. Either origin and either row direction come out as an upright image.
// A file that ends before its last row fails with "corrupted TGA"; nothing is written past the image.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageTGA : public CDibImage {
public:
  CDibImageTGA();
  ~CDibImageTGA() override;

  bool Decode(CDibFile* hFile);
};
