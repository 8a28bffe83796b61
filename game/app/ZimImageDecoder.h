// The game's decoder for image resources of type "ZIM": the image is built by running the script the
// resource holds, reading the images it names from the main archive and drawing text with the text engine.
#pragma once

#include "engine/graphics/ZekImageDecoder.h"

class CZimImageDecoder : public CZekImageDecoder {
public:
  static constexpr uint32_t kTypeZim = 0x5A494D;  // "ZIM"
  static constexpr int kFormatTag = 9;
  static constexpr int kBitsPerPixel = 24;

  CZimImageDecoder();
  // True when the script runs (its result is 0 or more).
  bool Decode(CDibImage* target, const void* data, int size) override;
};
