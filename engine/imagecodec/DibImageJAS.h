// JPEG 2000 decoder over OpenJPEG (JP2 files and raw codestreams, both type 11).
//
// Three components of equal size and precision give a 24-bit image; any other component layout is
// a set of grey frames, one per component: nNumFrames is the component count and nFrame picks the
// component decoded as an 8-bit (or smaller) grey image. Samples above 8 bits keep their top 8 bits;
// signed samples are moved into the unsigned range first. sRGB, grey and unspecified colour spaces are
// used as they are, sYCC is converted to RGB, any other colour space fails; ICC profiles are ignored.
// Types 13 to 15 (PGX, PNM, Sun raster) have no decoder here and fail like an unknown format.
// Header sizes beyond DIBIMAGE_MAX_MEMORY, and sample planes beyond the library cap, fail before the
// library decodes.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageJAS : public CDibImage {
public:
  CDibImageJAS();
  ~CDibImageJAS() override;

  bool Decode(CDibFile* hFile, uint32_t imagetype);

  // Largest total of samples over all components that the library is asked to decode.
  static constexpr uint64_t kMaxLibrarySamples = DIBIMAGE_MAX_MEMORY / 2;

private:
  bool DecodeImage(void* image, uint32_t imagetype, bool samplesReady);
};
