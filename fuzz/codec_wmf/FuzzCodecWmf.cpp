// Metafiles on arbitrary bytes, once measuring only and once drawn through the metafile libraries. The
// libraries play in this process, not in the metafile worker as in the game, so that a fault inside them
// (after the walk let the file through) is a finding and not a contained refusal.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CDibImageWMF::SetPlaybackInProcess(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibMemFile measured(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageWMF header;
  header.SetEscape(-1);
  header.Decode(&measured);
  CDibMemFile file(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageWMF image;
  const bool decoded = image.Decode(&file);
  // A drawn picture is a 24-bit image of the size settled before playback, within the 4000-pixel limit;
  // a failed one leaves no bits behind.
  if (decoded != image.IsValid()) __builtin_trap();
  if (image.GetPlaybackWidth() > CDibImageWMF::kMaxPixels || image.GetPlaybackHeight() > CDibImageWMF::kMaxPixels) {
    __builtin_trap();
  }
  if (decoded && (image.GetBpp() != 24 || image.GetWidth() != static_cast<uint32_t>(image.GetPlaybackWidth()) ||
                  image.GetHeight() != static_cast<uint32_t>(image.GetPlaybackHeight()))) {
    __builtin_trap();
  }
  return 0;
}
