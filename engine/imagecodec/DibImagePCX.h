// ZSoft PCX decoder (type 8).
//
// Reads run-length encoded files of 1 plane at 1, 2, 4 or 8 bits, 2 to 4 planes of 1 bit (an index of
// one bit per plane), and 3 or 4 planes of 8 bits (24-bit images, the fourth plane as alpha). 8-bit
// single-plane files need their 256-colour palette after the data; others use the header's 16 colours
// (1-bit files black and white). The resolution of the header becomes the DPI.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImagePCX : public CDibImage {
public:
  CDibImagePCX();
  ~CDibImagePCX() override;

  bool Decode(CDibFile* hFile);
};
