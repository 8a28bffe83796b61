// Decode with type 0: every available decoder in turn on arbitrary bytes, a bounded sample of the picture
// it makes (fuzz/ImageSample.h), and the size-only request. Metafiles play in this process (see
// fuzz/codec_wmf), so that a fault inside the metafile libraries is a finding.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "fuzz/ImageSample.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CDibImageWMF::SetPlaybackInProcess(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibImage image;
  if (image.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_UNKNOWN)) fuzzimage::SamplePixels(image);
  CDibImage sizeOnly;
  sizeOnly.SetEscape(-1);
  sizeOnly.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_UNKNOWN);
  return 0;
}
