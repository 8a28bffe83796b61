/*
 * Decodes a TGA stream into a CDibImage in one pass. Decode checks the 18-byte header, then
 * compares the fewest bytes the picture could occupy with what is left in the file. Only after
 * that does it create the image, load any colour map and fill the rows one at a time. PutPixel
 * converts each file pixel to the image's layout: an 8-bit pixel stays one byte, every other depth
 * becomes three bytes, and a 32-bit pixel also sets an alpha value. Run-length packets may cross
 * row ends, so their state lives outside the row loop.
 */
#include "engine/imagecodec/DibImageTGA.h"

#include <cstdlib>
#include <cstring>

namespace {

// Two bytes, low byte first: {0x34, 0x12} gives 0x1234.
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One pixel of the file at `depth` bits into row `row` (and the alpha plane) of the image.
void PutPixel(CDibImage& image, uint8_t* row, int32_t x, int32_t y, const uint8_t* px, uint32_t depth) {
  switch (depth) {
    case 8:
      row[x] = px[0];
      break;
    case 15:
    case 16: {
      // Five bits per channel, lowest field first; each field moves to the top of its output byte
      // and the top bit of v is dropped. v = 0x001F gives 0xF8, 0, 0 and v = 0x7FFF gives 0xF8 in
      // all three bytes.
      const uint16_t v = U16(px);
      row[x * 3] = static_cast<uint8_t>((v << 3) & 0xFF);
      row[x * 3 + 1] = static_cast<uint8_t>((v >> 2) & 0xF8);
      row[x * 3 + 2] = static_cast<uint8_t>((v >> 7) & 0xF8);
      break;
    }
    // Handles 24 and 32 bits, copying the first three file bytes in order; the fourth byte of a
    // 32-bit pixel goes to the alpha plane, which Decode creates before any row is read.
    default:
      row[x * 3] = px[0];
      row[x * 3 + 1] = px[1];
      row[x * 3 + 2] = px[2];
      if (depth == 32) image.AlphaSet(x, y, px[3]);
      break;
  }
}

}  // namespace

CDibImageTGA::CDibImageTGA() : CDibImage(DIB_FORMAT_TGA) {}
CDibImageTGA::~CDibImageTGA() = default;

bool CDibImageTGA::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  uint8_t hdr[18];
  if (hFile->Read(hdr, 1, sizeof(hdr)) != sizeof(hdr)) {
    SetLastError("Not a TGA");
    return false;
  }
  const uint32_t idLength = hdr[0];
  const uint32_t mapType = hdr[1];
  const uint32_t imageType = hdr[2];
  const uint32_t mapFirst = ntohs(U16(hdr + 3));
  const uint32_t mapLength = ntohs(U16(hdr + 5));
  const uint32_t mapEntryBits = hdr[7];
  const uint32_t width = ntohs(U16(hdr + 12));
  const uint32_t height = ntohs(U16(hdr + 14));
  const uint32_t depth = hdr[16];
  const uint32_t descriptor = hdr[17];

  bool rle;
  switch (imageType) {
    // Types 1 to 3 and 9 to 11 differ only in compression; every other type is refused before
    // anything is allocated.
    case 1: case 2: case 3: rle = false; break;
    case 9: case 10: case 11: rle = true; break;
    default:
      SetLastError("Unknown TGA image type");
      return false;
  }
  if (width == 0 || height == 0 || depth == 0 || mapLength > 256 ||
      (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
    SetLastError("bad TGA header");
    return false;
  }
  // Map entries are read at their declared size and placed from the first index on, so both must
  // describe a map that fits the 256-entry palette.
  const bool hasMap = mapType != 0;
  // A map whose first index is 200 and whose length is 100 would reach index 300, so it is refused
  // even though each count fits on its own.
  if (hasMap && (mapFirst + mapLength > 256 ||
                 (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32))) {
    SetLastError("bad TGA header");
    return false;
  }
  // An escape value of -1 asks only for the size, so decoding stops after the header and nothing
  // more is read.
  if (info.nEscape == -1) {
    SetHeaderOnly(width, height, DIB_FORMAT_TGA);
    return true;
  }
  const uint32_t pixelBytes = (depth + 7) / 8;
  {
    // The data a picture needs can be counted before anything is allocated: uncompressed, every pixel;
    // run-length, at least one packet (a header byte and one pixel) per 128 pixels, as a packet codes at
    // most 128 and every pixel must be coded. A shorter file is corrupt.
    const uint64_t mapBytes = hasMap ? uint64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0;
    const uint64_t pixels = uint64_t{width} * height;
    // With a width and height of 1000 at 24 bits, run-length data needs at least (1000000 + 127) /
    // 128 = 7813 packets of 4 bytes, which is 31252 bytes; uncompressed data needs 3000000 bytes.
    const uint64_t pixelData = rle ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    const uint64_t needed = idLength + mapBytes + pixelData;
    const int64_t available = static_cast<int64_t>(hFile->Size()) - hFile->Tell();
    if (available < 0 || static_cast<uint64_t>(available) < needed) {
      SetLastError("corrupted TGA");
      return false;
    }
  }
  // Skips the image ID field from the current position, so the colour map or the pixels come next.
  hFile->Seek(static_cast<int32_t>(idLength), 1);
  if (!Create(width, height, depth, DIB_FORMAT_TGA)) {
    SetLastError("TGA Create failed");
    return false;
  }
  // Pixels a broken file never reaches stay zero rather than keeping whatever Create left in
  // memory.
  Clear(0);
  if (depth == 32 && !AlphaCreate()) {
    SetLastError("TGA Create failed");
    return false;
  }
  // Cancellation is checked here before the map and again at the start of every row.
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }

  if (hasMap) {
    const uint32_t entryBytes = (mapEntryBits + 7) / 8;
    for (uint32_t i = 0; i < mapLength; ++i) {
      uint8_t e[4] = {};
      if (hFile->Read(e, 1, entryBytes) != entryBytes) {
        SetLastError("corrupted TGA");
        return false;
      }
      // Only the first three bytes of an entry are kept, so the fourth byte of a 32-bit entry is
      // dropped.
      DibRgbQuad c = {e[0], e[1], e[2], 0};
      if (entryBytes == 2) {
        const uint16_t v = U16(e);
        c = {static_cast<uint8_t>((v << 3) & 0xFF), static_cast<uint8_t>((v >> 2) & 0xF8),
             static_cast<uint8_t>((v >> 7) & 0xF8), 0};
      }
      SetPaletteColor(static_cast<uint8_t>(mapFirst + i), c);
    }
  }
  // The grey palette is set after the map is read, so for grey types it replaces whatever the map
  // held.
  if (imageType == 3 || imageType == 11) SetGrayPalette();

  const bool rightToLeft = (descriptor & 0x10) != 0;
  const bool topDown = (descriptor & 0x20) != 0;
  // Holds one row of file pixels; a raw packet never reads more than the rest of the current row,
  // so this buffer is always large enough.
  uint8_t* line = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * pixelBytes));
  if (!line) {
    SetLastError("TGA Create failed");
    return false;
  }
  // Run-length state carried from one row into the next.
  uint32_t packetLeft = 0;
  bool packetRepeats = false;
  uint8_t repeated[4] = {};

  bool ok = true;
  for (uint32_t y = 0; y < height && ok; ++y) {
    if (info.nEscape) {
      SetLastError("Cancelled");
      ok = false;
      break;
    }
    // At end of file only a repeat packet that still has pixels left can fill a row, because it
    // needs no further bytes.
    if (hFile->Eof() && !(rle && packetLeft && packetRepeats)) {
      SetLastError("corrupted TGA");
      ok = false;
      break;
    }
    // With descriptor bit 0x20 set, file row y goes to image row height - 1 - y; otherwise file
    // rows go to image rows in the same order.
    const int32_t row = static_cast<int32_t>(topDown ? height - 1 - y : y);
    uint8_t* bits = GetBits(row);
    if (!rle) {
      if (hFile->Read(line, 1, static_cast<size_t>(width) * pixelBytes) != static_cast<size_t>(width) * pixelBytes) {
        SetLastError("corrupted TGA");
        ok = false;
        break;
      }
      for (uint32_t x = 0; x < width; ++x) PutPixel(*this, bits, static_cast<int32_t>(x), row, line + x * pixelBytes, depth);
      continue;
    }
    for (uint32_t x = 0; x < width;) {
      if (packetLeft == 0) {
        const int32_t h = hFile->GetC();
        if (h < 0) {
          ok = false;
          break;
        }
        packetRepeats = h >= 128;
        // A header byte of 128 to 255 repeats one pixel 1 to 128 times, and 0 to 127 starts 1 to
        // 128 literal pixels; for example, 0x83 repeats the next pixel 4 times.
        packetLeft = packetRepeats ? static_cast<uint32_t>(h - 127) : static_cast<uint32_t>(h + 1);
        if (packetRepeats && hFile->Read(repeated, 1, pixelBytes) != pixelBytes) {
          ok = false;
          break;
        }
      }
      // The packet is clipped to the rest of the row; what remains of it is carried into the next
      // row through packetLeft.
      const uint32_t n = packetLeft < width - x ? packetLeft : width - x;
      if (packetRepeats) {
        for (uint32_t k = 0; k < n; ++k) PutPixel(*this, bits, static_cast<int32_t>(x + k), row, repeated, depth);
      } else {
        if (hFile->Read(line, 1, static_cast<size_t>(n) * pixelBytes) != static_cast<size_t>(n) * pixelBytes) {
          ok = false;
          break;
        }
        for (uint32_t k = 0; k < n; ++k) PutPixel(*this, bits, static_cast<int32_t>(x + k), row, line + k * pixelBytes, depth);
      }
      x += n;
      packetLeft -= n;
    }
    // Every early exit from the packet loop leaves ok false, so the error is set once for that row
    // before the outer loop ends.
    if (!ok) SetLastError("corrupted TGA");
  }
  std::free(line);
  if (!ok) return false;
  // A packet that runs past the last row has nothing left to fill; its rest is ignored.
  if (rightToLeft) Mirror(false, true);
  return true;
}
