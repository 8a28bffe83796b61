/*
 * Decodes a type-0 WBMP in one pass. It reads four multi-byte header integers (type, fixed header,
 * width, height), checks that the rest of the file holds every row, and creates a 1-bit image with
 * a grey palette. It then hands each file row to an image iterator. ReadMultiByte reports End when
 * the stream runs out and TooLong when four bytes in a row all have their continuation bit set.
 */
#include "engine/imagecodec/DibImageWBMP.h"

#include <cstdlib>

#include "engine/imagecodec/ImageIterator.h"

namespace {

enum class IntResult { Ok, End, TooLong };

// A multi-byte integer: 7 bits per byte, most significant first, the top bit set on all but the last.
IntResult ReadMultiByte(CDibFile* file, uint32_t& value) {
  value = 0;
  // At most four bytes, so a value has at most 28 bits; the bytes 0x81 0x00 give (1 << 7) | 0 =
  // 128.
  for (int i = 0; i < 4; ++i) {
    const int32_t c = file->GetC();
    if (c < 0) return IntResult::End;
    value = (value << 7) | static_cast<uint32_t>(c & 0x7F);
    if (!(c & 0x80)) return IntResult::Ok;
  }
  return IntResult::TooLong;
}

}  // namespace

CDibImageWBMP::CDibImageWBMP() : CDibImage(DIB_FORMAT_WBMP) {}
CDibImageWBMP::~CDibImageWBMP() = default;

bool CDibImageWBMP::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  uint32_t fields[4] = {};  // type, fixed header, width, height
  for (uint32_t& field : fields) {
    const IntResult r = ReadMultiByte(hFile, field);
    if (r == IntResult::End) {
      SetLastError("Not a WBMP");
      return false;
    }
    if (r == IntResult::TooLong) {
      SetLastError("Corrupted WBMP");
      return false;
    }
  }
  // A header with no bytes after it holds no rows, so it is treated as not a WBMP rather than as
  // corrupt.
  if (hFile->Eof()) {
    SetLastError("Not a WBMP");
    return false;
  }
  if (fields[0] != 0) {
    SetLastError("Unsupported WBMP type");
    return false;
  }
  const uint32_t width = fields[2], height = fields[3];
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
    SetLastError("Corrupted WBMP");
    return false;
  }
  if (info.nEscape == -1) {
    SetHeaderOnly(width, height, DIB_FORMAT_WBMP);
    return true;
  }
  // The rows are uncompressed, so a file shorter than them is corrupt before anything is allocated.
  const uint64_t rowsBytes = (uint64_t{width} + 7) / 8 * height;
  const int64_t available = static_cast<int64_t>(hFile->Size()) - hFile->Tell();
  if (available < 0 || static_cast<uint64_t>(available) < rowsBytes) {
    SetLastError("Corrupted WBMP");
    return false;
  }
  if (!Create(width, height, 1, DIB_FORMAT_WBMP)) {
    SetLastError("WBMP Create failed");
    return false;
  }
  Clear(0);
  // The grey palette makes index 0 black and index 1 white for a 1-bit image.
  SetGrayPalette();
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  uint8_t* row = static_cast<uint8_t*>(std::malloc(rowBytes));
  if (!row) {
    SetLastError("WBMP Create failed");
    return false;
  }
  CImageIterator iter(this);
  // Upset positions the iterator before the first row; SetRow then copies each file row in file
  // order and PrevRow moves on to the next.
  iter.Upset();
  bool ok = true;
  for (uint32_t y = 0; y < height; ++y) {
    if (info.nEscape) {
      SetLastError("Cancelled");
      ok = false;
      break;
    }
    if (hFile->Read(row, 1, rowBytes) != rowBytes) {
      SetLastError("Corrupted WBMP");
      ok = false;
      break;
    }
    iter.SetRow(row, static_cast<int32_t>(rowBytes));
    iter.PrevRow();
  }
  std::free(row);
  return ok;
}
