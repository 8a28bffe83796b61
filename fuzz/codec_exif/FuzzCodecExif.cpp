// EXIF reader alone on arbitrary bytes, in both read modes.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibExifInfo.h"
#include "engine/imagecodec/DibMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int mode : {EXIF_READ_EXIF, EXIF_READ_ALL}) {
    CDibMemFile file(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    CDibExifInfo reader;
    reader.DecodeExif(&file, mode);
  }
  return 0;
}
