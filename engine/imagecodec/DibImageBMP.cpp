/*
 * Decodes a Windows bitmap stream into this CDibImage, with or without the 14-byte file header.
 * Decode reads and checks the information header, then for uncompressed rows checks that the file
 * holds them all before anything is allocated. It then reads the palette and pixels: 16- and
 * 32-bit pixels go through Bitfield2RGB, which uses the Channel helpers; palette depths are read
 * raw or through DecodeRle. An info.nEscape of -1 asks for dimensions only, and any other nonzero
 * value cancels.
 */
#include "engine/imagecodec/DibImageBMP.h"

#include <cstdlib>
#include <cstring>

namespace {

// Takes the first byte as the low byte, so the result does not depend on host byte order.
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The values a bitmap stores in biCompression.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// Converts pixels per metre to dots per inch with 254/10000 inches per metre, rounding half up, in
// 64 bits so the product cannot overflow; for example 3780 gives (960120 + 5000) / 10000 = 96.
int32_t PelsToDpi(int32_t ppm) { return static_cast<int32_t>((static_cast<int64_t>(ppm) * 254 + 5000) / 10000); }

// shift is the position of the mask's lowest set bit, and width is the number of set bits from
// there up.
struct Channel {
  uint32_t mask;
  int shift;
  int width;
};

// For 0x03E0 the shift is 5 and the width is 5.
Channel MakeChannel(uint32_t mask) {
  Channel c = {mask, 0, 0};
  // Without this return, the search for a set bit below would never end on a zero mask.
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  // Set bits are counted rather than the span between the lowest and highest set bits, so a mask
  // with gaps gets its bit count.
  for (uint32_t m = mask >> c.shift; m; m >>= 1) c.width += static_cast<int>(m & 1);
  return c;
}

// Scales a channel to 8 bits: 0 for an empty mask, the top 8 bits of a wider field, and a left
// shift for a narrower one, so a 5-bit 31 becomes 248.
inline uint8_t Extract(uint32_t v, const Channel& c) {
  if (!c.mask) return 0;
  uint32_t value = (v & c.mask) >> c.shift;
  if (c.width > 8) value >>= (c.width - 8);
  else value <<= (8 - c.width);
  return static_cast<uint8_t>(value);
}

}  // namespace

CDibImageBMP::CDibImageBMP() : CDibImage(DIB_FORMAT_BMP) {}
CDibImageBMP::~CDibImageBMP() = default;

void CDibImageBMP::Bitfield2RGB(const uint8_t* src, uint8_t* dst, int32_t width, uint32_t redMask,
                                uint32_t greenMask, uint32_t blueMask, uint32_t bpp) {
  // Each channel from its own mask (the red mask's width no longer shifts the others).
  const Channel r = MakeChannel(redMask), g = MakeChannel(greenMask), b = MakeChannel(blueMask);
  // 16-bit pixels take 2 source bytes and all others take 4, while each output pixel takes 3
  // bytes, blue first.
  const int step = bpp == 16 ? 2 : 4;
  for (int32_t x = 0; x < width; ++x, src += step) {
    const uint32_t v = bpp == 16 ? U16(src) : U32(src);
    dst[x * 3] = Extract(v, b);
    dst[x * 3 + 1] = Extract(v, g);
    dst[x * 3 + 2] = Extract(v, r);
  }
}

// Returns true when the picture, or only its dimensions, have been decoded; most failures set the
// last error.
bool CDibImageBMP::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  // Kept so that offBits, which counts from the file header, and a stream without a file header
  // can both be measured from here.
  const int32_t start = hFile->Tell();
  uint8_t fh[14];
  const size_t got = hFile->Read(fh, 1, sizeof(fh));
  if (got == 0) {
    SetLastError("Not a BMP");
    return false;
  }
  uint32_t offBits = 0;
  // offBits is taken only from a complete 14-byte header; 0 means the pixel data follows the
  // palette. Without the signature the stream is rewound and read as if it began with the
  // information header.
  if (got >= 2 && fh[0] == 'B' && fh[1] == 'M') {
    offBits = got == sizeof(fh) ? ntohl(U32(fh + 10)) : 0;
  } else {
    hFile->Seek(start, 0);
  }
  const int32_t infoStart = hFile->Tell();
  uint8_t ih[40] = {};
  const size_t infoGot = hFile->Read(ih, 1, sizeof(ih));
  DibInfoHeader bih{};
  bool core = false;
  const uint32_t headerSize = infoGot >= 4 ? ntohl(U32(ih)) : 0;
  // A core header has 16-bit fields and is mapped onto the 40-byte layout; 40 bytes were read, so
  // the stream goes back to just after the 12-byte header.
  if (headerSize == 12 && infoGot >= 12) {
    core = true;
    bih.biSize = 40;
    bih.biWidth = ntohs(U16(ih + 4));
    bih.biHeight = ntohs(U16(ih + 6));
    bih.biPlanes = ntohs(U16(ih + 8));
    bih.biBitCount = ntohs(U16(ih + 10));
    hFile->Seek(infoStart + 12, 0);
  } else if (infoGot == sizeof(ih) && headerSize >= 40) {
    std::memcpy(&bih, ih, sizeof(bih));
    bihtoh(&bih);
  } else {
    SetLastError("Error reading BMP info");
    return false;
  }
  // Neither a width the row arithmetic cannot hold nor a height that has no positive twin is a bitmap.
  if (bih.biWidth < 0 || bih.biHeight == INT32_MIN) {
    SetLastError("Error reading BMP info");
    return false;
  }
  // A negative height marks rows stored top first.
  const bool topDown = bih.biHeight < 0;
  const uint32_t width = static_cast<uint32_t>(bih.biWidth);
  const uint32_t height = static_cast<uint32_t>(topDown ? -bih.biHeight : bih.biHeight);
  // Rows are padded to 4 bytes, so 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes; 64 bits
  // keep the product from overflowing.
  const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bih.biBitCount + 31) / 32) * 4;
  if (!core) {
    // The 64-byte header has 24 bytes past the 40 already read, and they are skipped relative to
    // the current position.
    if (headerSize == 64) {
      hFile->Seek(24, 1);
    } else if (headerSize > 40) {
      // Other headers larger than 40 bytes must state an image size of exactly height * rowBytes,
      // one plane and no colour count.
      if (bih.biSizeImage != height * rowBytes || bih.biPlanes != 1 || bih.biClrUsed != 0) {
        SetLastError("Error reading BMP info");
        return false;
      }
      // With bit fields the masks open the extra bytes and are read as such.
      if (bih.biCompression == kRgb) hFile->Seek(static_cast<int32_t>(headerSize - 40), 1);
    }
  }
  const uint32_t bpp = bih.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    SetLastError("Error reading BMP info");
    return false;
  }
  uint32_t colours = bih.biClrUsed;
  // A palette depth with no colour count gets its full palette, such as 16 entries for 4 bits; 16-
  // and 32-bit files keep 0.
  if (colours == 0 && bpp <= 8) colours = 1u << bpp;
  // Reached before any allocation, palette read or pixel read.
  if (info.nEscape == -1) {
    SetHeaderOnly(width, height, DIB_FORMAT_BMP);
    SetLastError("output dimensions returned");
    return true;
  }
  // Uncompressed rows can be counted before anything is allocated: a file shorter than its declared
  // rows is corrupt (the last row's padding may be missing). Run-length data stays bounded by the cap.
  const uint32_t comp = bih.biCompression;
  const bool packed16or32 = bpp == 16 || bpp == 32;
  // A compression word the depth cannot have is refused before the picture is allocated: 16-bit rows are
  // read whatever it says, 32-bit ones plain or with bit fields, 24-bit ones plain, palette ones plain or
  // run-length.
  const bool knownCompression = bpp == 16 || (bpp == 32 && (comp == kRgb || comp == kBitfields)) ||
                                (bpp == 24 && comp == kRgb) || (bpp <= 8 && (comp == kRgb || comp == kRle8 || comp == kRle4));
  if (!knownCompression) {
    SetLastError(bpp <= 8 ? "compression type not supported" : "unknown compression");
    return false;
  }
  // 16-bit rows are read as they stand whatever the compression word says (5-5-5 unless bit fields).
  const bool rawRows = comp == kRgb || (packed16or32 && comp == kBitfields) || bpp == 16;
  // Run-length data is not measured here.
  if (width != 0 && height != 0 && rawRows) {
    // Without offBits the bits follow the palette, at 3 bytes per entry for core headers and 4
    // otherwise, plus 12 mask bytes for bit fields.
    int64_t bitsStart = static_cast<int64_t>(start) + offBits;
    if (offBits == 0) {
      bitsStart = static_cast<int64_t>(hFile->Tell()) + static_cast<int64_t>(colours) * (core ? 3 : 4);
      if (packed16or32 && comp == kBitfields) bitsStart += 12;
    }
    // fileRow is one stored row and lastRow the final row without padding; 3 pixels at 24 bits
    // over 2 rows need 12 + 9 = 21 bytes.
    const uint64_t fileRow = bpp == 16 ? ((uint64_t{width} + 1) / 2) * 4 : bpp == 32 ? uint64_t{width} * 4 : rowBytes;
    const uint64_t lastRow = bpp == 16 ? uint64_t{width} * 2 : (uint64_t{width} * bpp + 7) / 8;
    const uint64_t needed = uint64_t{height - 1} * fileRow + lastRow;
    const int64_t available = static_cast<int64_t>(hFile->Size()) - bitsStart;
    if (available < 0 || static_cast<uint64_t>(available) < needed) {
      SetLastError("corrupted BMP");
      return false;
    }
  }
  if (!Create(width, height, bpp, DIB_FORMAT_BMP)) return false;
  // Pixels a short or run-length read leaves unwritten stay 0.
  Clear(0);
  SetXDPI(PelsToDpi(bih.biXPelsPerMeter));
  SetYDPI(PelsToDpi(bih.biYPelsPerMeter));
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }

  // Palette: only the entries the image can hold are read; the rest are passed over.
  const uint32_t entryBytes = core ? 3 : 4;
  // An 8-bit file listing 300 colours keeps 256 entries here, and the other 44 are passed over
  // below.
  const uint32_t keep = colours < head.biClrUsed ? colours : head.biClrUsed;
  for (uint32_t i = 0; i < keep; ++i) {
    uint8_t e[4] = {};
    // A short read stops filling the palette, and the remaining entries keep what Create gave
    // them.
    if (hFile->Read(e, 1, entryBytes) != entryBytes) break;
    // File entries are blue, green, red, plus a fourth byte that is dropped.
    SetPaletteColor(static_cast<uint8_t>(i), DibRgbQuad{e[0], e[1], e[2], 0});
  }
  // When offBits is known, seekBits repositions the stream anyway, so the unused entries are
  // skipped only without it; the target is clamped because Seek takes 32 bits.
  if (offBits == 0 && colours > keep) {
    const int64_t skip = static_cast<int64_t>(colours - keep) * entryBytes;
    const int64_t target = static_cast<int64_t>(hFile->Tell()) + skip;
    hFile->Seek(target > INT32_MAX ? INT32_MAX : static_cast<int32_t>(target), 0);
  }
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }

  // Without offBits the stream stays where the palette or masks ended.
  auto seekBits = [&]() {
    if (offBits) {
      const int64_t at = static_cast<int64_t>(start) + offBits;
      hFile->Seek(at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at), 0);
    }
  };
  if (bpp == 16 || bpp == 32) {
    // The defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits.
    uint32_t masks[3] = {bpp == 16 ? 0x7C00u : 0x00FF0000u, bpp == 16 ? 0x03E0u : 0x0000FF00u,
                         bpp == 16 ? 0x001Fu : 0x000000FFu};
    // The red, green and blue masks are read from the current position; bytes a short read leaves
    // out are 0, and a zero mask yields 0 for that channel.
    if (comp == kBitfields) {
      uint8_t m[12] = {};
      hFile->Read(m, 1, sizeof(m));
      for (int k = 0; k < 3; ++k) masks[k] = ntohl(U32(m + 4 * k));
    } else if (bpp == 32 && comp != kRgb) {
      SetLastError("unknown compression");
      return false;
    }
    seekBits();
    // The same row sizes the length check used; calloc gets at least 1 byte when the width is 0.
    const size_t srcRow = bpp == 16 ? ((width + 1) / 2) * 4 : static_cast<size_t>(width) * 4;
    uint8_t* buffer = static_cast<uint8_t*>(std::calloc(srcRow ? srcRow : 1, 1));
    if (!buffer) {
      SetLastError("can't allocate memory");
      return false;
    }
    // Only plain 32-bit files carry alpha, taken from each pixel's fourth byte into pAlpha, one
    // byte per pixel per row.
    const bool alphaFromFile = bpp == 32 && comp == kRgb;
    if (alphaFromFile) AlphaCreate();
    bool anyAlpha = false;
    for (uint32_t y = 0; y < height; ++y) {
      const size_t n = hFile->Read(buffer, 1, srcRow);
      // Zero-filling keeps a truncated row from reusing the previous row's bytes.
      if (n < srcRow) std::memset(buffer + n, 0, srcRow - n);
      // File row y goes to image row y; Flip at the end reorders top-down files.
      Bitfield2RGB(buffer, GetBits(static_cast<int32_t>(y)), static_cast<int32_t>(width), masks[0], masks[1],
                   masks[2], bpp);
      if (alphaFromFile && pAlpha) {
        uint8_t* a = pAlpha + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
          a[x] = buffer[x * 4 + 3];
          anyAlpha |= a[x] != 0;
        }
      }
    }
    std::free(buffer);
    // An alpha plane that is all 0 is inverted, so such a file comes out opaque rather than fully
    // transparent.
    if (alphaFromFile && !anyAlpha) AlphaInvert();
  } else if (bpp == 24) {
    if (comp != kRgb) {
      SetLastError("unknown compression");
      return false;
    }
    seekBits();
    // The file's padded rows are copied straight into the pixel buffer, and a short read leaves
    // the rest cleared.
    hFile->Read(info.pImage, 1, head.biSizeImage);
  } else {
    switch (comp) {
      case kRgb:
        seekBits();
        hFile->Read(info.pImage, 1, head.biSizeImage);
        break;
      case kRle8:
      case kRle4:
        seekBits();
        if (!DecodeRle(hFile, comp == kRle4)) return false;
        break;
      default:
        SetLastError("compression type not supported");
        return false;
    }
  }
  // Top-down files were read in stored order, so they are flipped once all rows are in.
  if (topDown) Flip(true, true);
  return true;
}

// Coordinates are 64-bit so that delta moves cannot overflow, and put discards pixels outside the
// image while still advancing x.
bool CDibImageBMP::DecodeRle(CDibFile* hFile, bool rle4) {
  const int64_t width = head.biWidth, height = head.biHeight;
  int64_t x = 0, y = 0;
  auto put = [&](uint8_t value) {
    if (x < width && y < height) BlindSetPixelIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), value);
    ++x;
  };
  for (;;) {
    if (info.nEscape) {
      SetLastError("Cancelled");
      return false;
    }
    const int32_t n = hFile->GetC();
    const int32_t v = hFile->GetC();
    if (n < 0 || v < 0) return true;  // an early end leaves the rest at index 0
    // An encoded run repeats v n times; in RLE4 it alternates the high and low nibbles, so n = 5
    // and v = 0x12 give 1, 2, 1, 2, 1.
    if (n > 0) {
      for (int32_t k = 0; k < n; ++k) put(rle4 ? static_cast<uint8_t>((k & 1) ? (v & 15) : (v >> 4)) : static_cast<uint8_t>(v));
      continue;
    }
    // Escapes: 0 ends a line, 1 ends the bitmap, 2 reads a delta, and any larger value starts an
    // absolute run of v pixels.
    switch (v) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return true;
      case 2: {
        const int32_t dx = hFile->GetC();
        const int32_t dy = hFile->GetC();
        if (dx < 0 || dy < 0) return true;
        x += dx;
        y += dy;
        break;
      }
      default: {
        // An absolute run takes v bytes, or (v + 1) / 2 in RLE4, and never more than 255, which
        // fits the buffer.
        const int32_t bytes = rle4 ? (v + 1) / 2 : v;
        uint8_t data[256];
        const size_t got = hFile->Read(data, 1, static_cast<size_t>(bytes));
        for (int32_t k = 0; k < v; ++k) {
          const int32_t byte = rle4 ? k / 2 : k;
          if (static_cast<size_t>(byte) >= got) return true;
          put(rle4 ? static_cast<uint8_t>((k & 1) ? (data[byte] & 15) : (data[byte] >> 4)) : data[byte]);
        }
        // Absolute runs are padded to an even byte count, so RLE4 with v = 5 reads 3 bytes and
        // then skips one.
        if (bytes & 1) hFile->GetC();
        break;
      }
    }
    // Decoding stops once it has passed the last row.
    if (y >= height) return true;
  }
}
