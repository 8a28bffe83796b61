// Wireless bitmap decoder (type 9, WBMP type 0 only): a 1-bit image, 0 black and 1 white.
//
// Header integers longer than 4 bytes, a zero size and data that ends before the last row fail with
// "Corrupted WBMP".
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageWBMP : public CDibImage {
public:
  CDibImageWBMP();
  ~CDibImageWBMP() override;

  bool Decode(CDibFile* hFile);
};
