// Windows icon and cursor decoder (type 5).
//
// Decodes the directory entry `nFrame` (0 by default); `nNumFrames` tells how many entries the file
// has, also after a failure. An entry whose data starts with the PNG signature is decoded as PNG; other
// entries are bitmaps of 1, 4, 8, 24 or 32 bits (size 0 in the directory means 256) with an AND mask.
// Masked pixels become transparent: through a transparent index or colour when that suffices, else
// through an alpha plane; 32-bit icons keep their own alpha. An AND mask with every bit set marks an
// inverted icon: transparent index 0 and the colours inverted.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageICO : public CDibImage {
public:
  CDibImageICO();
  ~CDibImageICO() override;

  bool Decode(CDibFile* hFile);

private:
  void ApplyMask(const uint8_t* mask, uint32_t maskRow, bool ownAlpha);
};
