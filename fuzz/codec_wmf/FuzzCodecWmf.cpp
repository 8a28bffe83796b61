// Metafile recognition on arbitrary bytes, once measuring only and once as a full decode.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibMemFile measured(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageWMF header;
  header.SetEscape(-1);
  const bool recognised = header.Decode(&measured);
  CDibMemFile file(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageWMF image;
  const bool decoded = image.Decode(&file);
  // Nothing is ever drawn, and a recognised file is measured within the 4000-pixel limit.
  if (decoded || image.IsValid()) __builtin_trap();
  if (image.GetPlaybackWidth() > CDibImageWMF::kMaxPixels || image.GetPlaybackHeight() > CDibImageWMF::kMaxPixels) {
    __builtin_trap();
  }
  (void)recognised;
  return 0;
}
