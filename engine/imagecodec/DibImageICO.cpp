/*
 * Decodes one entry of a Windows icon or cursor file into this CDibImage. Decode reads the
 * six-byte directory header and the 16-byte entries, then seeks to the chosen entry's data,
 * counted from the position the file had on entry. PNG data is handed to a CDibImagePNG decoder
 * and its result taken over; other data is read here as a bitmap header, palette, pixel rows and
 * AND mask. ApplyMask then turns the mask into transparency, preferring a transparent index or
 * colour and falling back on an alpha plane. nNumFrames is set from the directory before the frame
 * number is checked.
 */
#include "engine/imagecodec/DibImageICO.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/imagecodec/DibImagePNG.h"

namespace {

// Little-endian field readers; U32 widens each byte before shifting so the top byte never lands in
// the sign bit of an int.
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The standard eight-byte PNG stream signature; an entry whose data starts with it goes to the PNG
// decoder.
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Compares red, green and blue only; rgbReserved is ignored so stray fourth bytes do not split one
// masked colour into several.
bool SameColour(DibRgbQuad a, DibRgbQuad b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

}  // namespace

CDibImageICO::CDibImageICO() : CDibImage(DIB_FORMAT_ICO) {}
CDibImageICO::~CDibImageICO() = default;

bool CDibImageICO::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  const int32_t start = hFile->Tell();
  uint8_t dir[6];
  if (hFile->Read(dir, 1, sizeof(dir)) != sizeof(dir)) return false;
  const uint16_t reserved = ntohs(U16(dir)), kind = ntohs(U16(dir + 2)), count = ntohs(U16(dir + 4));
  if (reserved != 0 || (kind != 1 && kind != 2)) return false;
  info.nNumFrames = count;
  // nNumFrames is stored before this check so a request for a missing entry still reports the
  // count; a count of 0 fails here for every nFrame.
  if (info.nFrame < 0 || info.nFrame >= count) return false;
  // Each entry is 16 bytes with its data offset at byte 12, so entry 2's offset field sits 44
  // bytes into the table.
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 16);
  if (hFile->Read(entries.data(), 1, entries.size()) != entries.size()) return false;
  const uint8_t* e = entries.data() + static_cast<size_t>(info.nFrame) * 16;
  // A size byte of 0 stands for 256 pixels.
  const uint32_t width = e[0] ? e[0] : 256;
  const uint32_t height = e[1] ? e[1] : 256;
  const uint32_t offset = ntohl(U32(e + 12));
  // The offset counts from the directory start; adding in 64 bits keeps a large offset from
  // wrapping before the INT32_MAX test.
  const int64_t imageAt = static_cast<int64_t>(start) + offset;
  if (imageAt > INT32_MAX || !hFile->Seek(static_cast<int32_t>(imageAt), 0)) return false;

  uint8_t signature[8] = {};
  // A short read counts as not PNG; either way the next line rewinds to the entry start, since the
  // peek consumed up to eight bytes.
  const bool png = hFile->Read(signature, 1, 8) == 8 && std::memcmp(signature, kPngSignature, 8) == 0;
  hFile->Seek(static_cast<int32_t>(imageAt), 0);
  if (png) {
    CDibImagePNG decoder;
    // The PNG decoder gets this image's settings before decoding, and its error text is copied
    // back on failure.
    decoder.CopyInfo(*this);
    if (!decoder.Decode(hFile)) {
      SetLastError(decoder.GetLastError());
      return false;
    }
    Transfer(decoder, false);
    // After Transfer the frame count and type are set back to the directory's count and the icon
    // type.
    info.nNumFrames = count;
    info.dwType = DIB_FORMAT_ICO;
    return true;
  }
  // nEscape -1 asks for the size only: the directory width and height are recorded and no bitmap
  // is read.
  if (info.nEscape == -1) {
    SetHeaderOnly(width, height, DIB_FORMAT_ICO);
    return true;
  }

  // The bitmap starts with a 40-byte info header; only its bit depth and colour count are used,
  // the size comes from the directory.
  uint8_t ih[40];
  if (hFile->Read(ih, 1, sizeof(ih)) != sizeof(ih)) return false;
  DibInfoHeader bih;
  std::memcpy(&bih, ih, sizeof(bih));
  bihtoh(&bih);
  const uint32_t bpp = bih.biBitCount;
  if (bih.biClrUsed > 256 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) return false;
  if (!Create(width, height, bpp, DIB_FORMAT_ICO)) return false;
  Clear(0);
  // Any other nonzero nEscape stops after allocation with the message Cancelled.
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }
  DibRgbQuad table[256] = {};
  // The count read is the header's biClrUsed, or when that is zero the count head holds after
  // Create; only head.biClrUsed entries become the palette, with rgbReserved cleared.
  const uint32_t colours = bih.biClrUsed ? bih.biClrUsed : head.biClrUsed;
  if (colours) hFile->Read(table, 4, colours);
  if (head.biClrUsed) {
    for (uint32_t i = 0; i < head.biClrUsed; ++i) table[i].rgbReserved = 0;
    SetPalette(table, head.biClrUsed);
  }

  bool ownAlpha = false;
  // 32-bit rows are split: three bytes per pixel go to the image and the fourth to the alpha
  // plane; a short read pads the row with zeros.
  if (bpp == 32) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    if (!AlphaCreate()) return false;
    for (uint32_t y = 0; y < height; ++y) {
      const size_t got = hFile->Read(row.data(), 1, rowBytes);
      if (got < rowBytes) std::memset(row.data() + got, 0, rowBytes - got);
      uint8_t* dst = GetBits(static_cast<int32_t>(y));
      for (uint32_t x = 0; x < width; ++x) {
        std::memcpy(dst + x * 3, &row[x * 4], 3);
        pAlpha[static_cast<size_t>(y) * width + x] = row[x * 4 + 3];
      }
    }
    ownAlpha = true;
  } else {
    hFile->Read(info.pImage, 1, head.biSizeImage);
  }

  // Mask rows hold one bit per pixel padded to 32-bit words: a 20-pixel-wide icon has (20 + 31) /
  // 32 * 4 = 4 bytes per row. Bytes a short read leaves out stay zero, meaning not masked.
  const uint32_t maskRow = ((width + 31) / 32) * 4;
  std::vector<uint8_t> mask(static_cast<size_t>(maskRow) * height, 0);
  hFile->Read(mask.data(), 1, mask.size());
  ApplyMask(mask.data(), maskRow, ownAlpha);
  return true;
}

void CDibImageICO::ApplyMask(const uint8_t* mask, uint32_t maskRow, bool ownAlpha) {
  const int32_t w = head.biWidth, h = head.biHeight;
  const size_t maskBytes = static_cast<size_t>(maskRow) * static_cast<size_t>(h);
  bool allSet = true;
  // Every mask byte being 0xFF is taken as an inverted icon: transparent index 0 and Negative on
  // the colours, with no alpha plane made.
  for (size_t i = 0; i < maskBytes && allSet; ++i) allSet = mask[i] == 0xFF;
  if (allSet) {
    info.nBkgndIndex = 0;
    Negative();
    return;
  }
  // Bits run most significant first, so x = 10 is bit 5 of byte 1 in its row.
  auto masked = [&](int32_t x, int32_t y) { return (mask[static_cast<size_t>(y) * maskRow + x / 8] >> (7 - (x & 7))) & 1; };
  // Masked pixels get alpha 0 in this plane while the scan records which palette indices occur
  // anywhere and whether all masked pixels share one index (palette images) or one colour.
  if (!AlphaCreate()) return;
  uint32_t maskedCount = 0;
  bool oneColour = true;
  DibRgbQuad first{};
  uint8_t firstIndex = 0;
  bool used[256] = {};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (head.biClrUsed) used[BlindGetPixelIndex(x, y)] = true;
      if (!masked(x, y)) continue;
      AlphaSet(x, y, 0);
      const DibRgbQuad c = BlindGetPixelColor(x, y, false);
      if (maskedCount == 0) {
        first = c;
        firstIndex = BlindGetPixelIndex(x, y);
      } else if (head.biClrUsed ? BlindGetPixelIndex(x, y) != firstIndex : !SameColour(c, first)) {
        oneColour = false;
      }
      ++maskedCount;
    }
  }
  if (maskedCount == 0) {
    // No pixel is masked: a plane made here is dropped, while a 32-bit icon keeps its own.
    if (!ownAlpha) AlphaDelete();
    return;
  }
  if (oneColour) {
    if (head.biClrUsed) {
      SetTransIndex(firstIndex);
    } else {
      SetTransColor(first);
      info.nBkgndIndex = 0;
    }
    // An icon's own alpha channel carries more than the mask; only a plane made from the mask goes.
    if (!ownAlpha) AlphaDelete();
    return;
  }
  // Masked pixels differ: a palette image has the first index no pixel uses painted into every
  // masked pixel and made transparent, and the alpha plane stays too. If every index is used, only
  // alpha marks them.
  if (head.biClrUsed) {
    for (uint32_t i = 0; i < head.biClrUsed; ++i) {
      if (used[i]) continue;
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          if (masked(x, y)) BlindSetPixelIndex(x, y, static_cast<uint8_t>(i));
        }
      }
      SetTransIndex(static_cast<int32_t>(i));
      break;
    }
  }
}
