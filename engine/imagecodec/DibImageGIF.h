// GIF 87a / 89a decoder (type 2).
//
// Decodes frame `nFrame` (0 by default); `nNumFrames` tells how many images the file holds, also after
// a failure. A frame that covers the whole screen comes back as its own indexed image (1, 4 or 8 bits
// by its colour table) with its transparent index. Otherwise the frames up to the wanted one are drawn
// in file order into a 24-bit screen-sized image: each frame's opaque pixels over what the previous
// frame's disposal left (cleared to the background, restored, or kept). Pixels that short image data
// leaves out are index 0. A code above the next free code fails the decode.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageGIF : public CDibImage {
public:
  CDibImageGIF();
  ~CDibImageGIF() override;

  bool Decode(CDibFile* hFile);
};
