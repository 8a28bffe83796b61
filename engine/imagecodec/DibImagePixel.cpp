// Pixel and palette access of CDibImage.
#include <cstring>

#include "engine/imagecodec/DibImage.h"

namespace {
// Compares only blue, green and red, so the nearest-colour cache in GetNearestIndex gets a hit
// even when the alpha in rgbReserved differs.
inline bool SameColour(DibRgbQuad a, DibRgbQuad b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}
}  // namespace

// The low byte is red, the next is green and the third is blue; the top byte is dropped and
// rgbReserved is 0. For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
DibRgbQuad CDibImage::RGBtoRGBQUAD(uint32_t cr) {
  DibRgbQuad c;
  c.rgbRed = static_cast<uint8_t>(cr & 0xFF);
  c.rgbGreen = static_cast<uint8_t>((cr >> 8) & 0xFF);
  c.rgbBlue = static_cast<uint8_t>((cr >> 16) & 0xFF);
  c.rgbReserved = 0;
  return c;
}

// --- indexes ---------------------------------------------------------------------------------------------

uint8_t CDibImage::GetPixelIndex(int32_t x, int32_t y) const {
  // True-colour images and missing images give 0. Outside the image, the transparent index wins if
  // one is set; otherwise the result is the first byte of the pixel buffer, which at 1 or 4 bits
  // is a packed byte holding several indexes.
  if (!pDib || head.biClrUsed == 0) return 0;
  if (!IsInside(x, y)) {
    if (info.nBkgndIndex >= 0) return static_cast<uint8_t>(info.nBkgndIndex);
    return *info.pImage;
  }
  return BlindGetPixelIndex(x, y);
}

uint8_t CDibImage::BlindGetPixelIndex(int32_t x, int32_t y) const {
  // Rows are dwEffWidth bytes apart and nothing is bounds-checked, so callers must keep x and y
  // inside. At 4 bits the even x is the high nibble; at 1 bit the bits run from the most
  // significant down. For example, x = 5 reads bit 2 of byte 0.
  const uint8_t* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: return row[x];
    case 4: {
      const uint8_t b = row[x >> 1];
      return (x & 1) ? static_cast<uint8_t>(b & 0x0F) : static_cast<uint8_t>(b >> 4);
    }
    case 1: return static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
    default: return 0;
  }
}

void CDibImage::SetPixelIndex(int32_t x, int32_t y, uint8_t i) {
  // Writes to true-colour images, to missing images and to points outside are silently dropped.
  if (!pDib || head.biClrUsed == 0 || !IsInside(x, y)) return;
  BlindSetPixelIndex(x, y, i);
}

void CDibImage::BlindSetPixelIndex(int32_t x, int32_t y, uint8_t i) {
  uint8_t* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: row[x] = i; return;
    case 4: {
      uint8_t& b = row[x >> 1];
      // Only the low four bits of i are kept. For example, x = 3 replaces the low nibble of byte 1
      // and leaves the high nibble for x = 2 untouched.
      if (x & 1) b = static_cast<uint8_t>((b & 0xF0) | (i & 0x0F));
      else b = static_cast<uint8_t>((b & 0x0F) | ((i & 0x0F) << 4));
      return;
    }
    case 1: {
      // Only bit 0 of i counts. For example, x = 10 gives mask 0x20 in byte 1.
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      uint8_t& b = row[x >> 3];
      b = (i & 1) ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
      return;
    }
    default: return;
  }
}

// --- colours ---------------------------------------------------------------------------------------------

DibRgbQuad CDibImage::GetPixelColor(int32_t x, int32_t y, bool bGetAlpha) const {
  // Outside the image, a set transparent index gives its palette colour below 24 bits and
  // nBkgndColor at 24 bits. Without a transparent index, an existing image gives the colour of
  // pixel (0, 0).
  if (!pDib || !IsInside(x, y)) {
    if (info.nBkgndIndex >= 0) {
      if (head.biBitCount < 24) return GetPaletteColor(static_cast<uint8_t>(info.nBkgndIndex));
      return info.nBkgndColor;
    }
    if (pDib) return GetPixelColor(0, 0, bGetAlpha);
    return info.nBkgndColor;
  }
  DibRgbQuad c;
  if (head.biClrUsed) {
    c = GetPaletteColor(BlindGetPixelIndex(x, y));
  } else {
    const uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
    c.rgbBlue = p[0];
    c.rgbGreen = p[1];
    c.rgbRed = p[2];
    // The inside true-colour path takes its reserved byte from nBkgndColor; the blind variant
    // below uses 0 instead. Either is overridden when the alpha plane is asked for.
    c.rgbReserved = info.nBkgndColor.rgbReserved;
  }
  if (pAlpha && bGetAlpha) c.rgbReserved = BlindAlphaGet(x, y);
  return c;
}

// Has no image or bounds checks; the caller guarantees a valid image and an inside point.
DibRgbQuad CDibImage::BlindGetPixelColor(int32_t x, int32_t y, bool bGetAlpha) const {
  DibRgbQuad c;
  if (head.biClrUsed) {
    c = GetPaletteColor(BlindGetPixelIndex(x, y));
  } else {
    const uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
    c.rgbBlue = p[0];
    c.rgbGreen = p[1];
    c.rgbRed = p[2];
    c.rgbReserved = 0;
  }
  if (pAlpha && bGetAlpha) c.rgbReserved = BlindAlphaGet(x, y);
  return c;
}

void CDibImage::SetPixelColor(int32_t x, int32_t y, DibRgbQuad c, bool bSetAlpha) {
  if (!pDib || !IsInside(x, y)) return;
  BlindSetPixelColor(x, y, c, bSetAlpha);
}

void CDibImage::SetPixelColor(int32_t x, int32_t y, uint32_t cr) {
  SetPixelColor(x, y, RGBtoRGBQUAD(cr), false);
}

void CDibImage::BlindSetPixelColor(int32_t x, int32_t y, DibRgbQuad c, bool bSetAlpha) {
  if (head.biClrUsed) {
    // Palette images store the nearest palette entry, so a colour not in the palette is changed.
    // Alpha is written in either case when bSetAlpha is true.
    BlindSetPixelIndex(x, y, GetNearestIndex(c));
  } else {
    uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
  }
  if (bSetAlpha) AlphaSet(x, y, c.rgbReserved);
}

uint8_t* CDibImage::BlindGetPixelPointer(int32_t x, int32_t y) {
  // Gives null for palette images, so only 24-bit rows are addressed as BGR triples; x and y are
  // not checked.
  if (head.biClrUsed || !pDib) return nullptr;
  return info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
}

void CDibImage::RGBtoBGR(uint8_t* buffer, int32_t length) const {
  if (!buffer || head.biClrUsed != 0 || head.biBitCount != 24) return;
  int64_t n = length;
  // The count is capped at the stride and at width × 3, and a trailing partial triple is left
  // alone. For example, length 10 at width 3 gives n = 9 and three swaps.
  if (n > static_cast<int64_t>(info.dwEffWidth)) n = info.dwEffWidth;
  if (n > static_cast<int64_t>(head.biWidth) * 3) n = static_cast<int64_t>(head.biWidth) * 3;
  for (int64_t i = 0; i + 2 < n; i += 3) {
    const uint8_t t = buffer[i];
    buffer[i] = buffer[i + 2];
    buffer[i + 2] = t;
  }
}

// --- palette ---------------------------------------------------------------------------------------------

DibRgbQuad* CDibImage::GetPalette() const {
  if (!pDib || head.biClrUsed == 0) return nullptr;
  // The palette sits directly after the info header inside the pDib block.
  return reinterpret_cast<DibRgbQuad*>(static_cast<uint8_t*>(pDib) + sizeof(DibInfoHeader));
}

DibRgbQuad CDibImage::GetPaletteColor(uint8_t idx) const {
  DibRgbQuad c = {0, 0, 0, 0};
  DibRgbQuad* pal = GetPalette();
  // An index past biClrUsed yields all-zero black, not an error.
  if (pal && idx < head.biClrUsed) c = pal[idx];
  return c;
}

void CDibImage::SetPaletteColor(uint8_t idx, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  DibRgbQuad c = {b, g, r, alpha};
  SetPaletteColor(idx, c);
}

void CDibImage::SetPaletteColor(uint8_t idx, DibRgbQuad c) {
  DibRgbQuad* pal = GetPalette();
  if (!pal || idx >= head.biClrUsed) return;
  pal[idx] = c;
  // Every palette change clears the nearest-colour cache; otherwise GetNearestIndex could return
  // an index whose colour has since changed.
  info.last_c_isvalid = false;
}

void CDibImage::SetPalette(const DibRgbQuad* pPal, uint32_t nColors) {
  DibRgbQuad* pal = GetPalette();
  if (!pPal || !pal) return;
  // The byte count is computed in 64 bits so that a huge nColors cannot wrap, and it is then
  // capped at the palette's size.
  uint64_t bytes = static_cast<uint64_t>(nColors) * 4;
  if (bytes > GetPaletteSize()) bytes = GetPaletteSize();
  std::memcpy(pal, pPal, static_cast<size_t>(bytes));
  info.last_c_isvalid = false;
}

void CDibImage::SetPalette(const uint8_t* rgbTriples, uint32_t nColors) {
  DibRgbQuad* pal = GetPalette();
  if (!rgbTriples || !pal) return;
  if (nColors > head.biClrUsed) nColors = head.biClrUsed;
  for (uint32_t i = 0; i < nColors; ++i) {
    // The input is in R, G, B order while entries are stored as B, G, R; rgbReserved keeps its old
    // value.
    pal[i].rgbRed = rgbTriples[i * 3];
    pal[i].rgbGreen = rgbTriples[i * 3 + 1];
    pal[i].rgbBlue = rgbTriples[i * 3 + 2];
  }
  info.last_c_isvalid = false;
}

void CDibImage::SetPalette(uint32_t n, const uint8_t* r, const uint8_t* g, const uint8_t* b) {
  DibRgbQuad* pal = GetPalette();
  if (!r || !pal) return;
  // A missing g reuses r and a missing b reuses g, so passing r alone builds a grey palette.
  if (!g) g = r;
  if (!b) b = g;
  if (n > head.biClrUsed) n = head.biClrUsed;
  for (uint32_t i = 0; i < n; ++i) {
    pal[i].rgbRed = r[i];
    pal[i].rgbGreen = g[i];
    pal[i].rgbBlue = b[i];
  }
  info.last_c_isvalid = false;
}

void CDibImage::SetGrayPalette() {
  DibRgbQuad* pal = GetPalette();
  // Fewer than two entries would make the divisor zero. The integer step gives 16 colours the
  // values 0, 17 … 255, but 8 colours the values 0, 36 … 252.
  if (!pal || head.biClrUsed < 2) return;
  const uint32_t step = 255 / (head.biClrUsed - 1);
  for (uint32_t i = 0; i < head.biClrUsed; ++i) {
    const uint8_t v = static_cast<uint8_t>(i * step);
    pal[i].rgbBlue = v;
    pal[i].rgbGreen = v;
    pal[i].rgbRed = v;
  }
  info.last_c_isvalid = false;
}

bool CDibImage::IsGrayScale() const {
  DibRgbQuad* pal = GetPalette();
  if (!pal) return false;
  for (uint32_t i = 0; i < head.biClrUsed; ++i) {
    // Passes only when entry i is exactly (i, i, i). For that reason, a 16-colour ramp from
    // SetGrayPalette (steps of 17) returns false.
    if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
  }
  return true;
}

void CDibImage::SetClrImportant(uint32_t ncolors) {
  // Zero or more than 256 stores 0, which GetNearestIndex reads as "search every entry". At 1 and
  // 4 bits the value is capped at 2 and 16; at 24 bits the field is left as it was.
  if (ncolors == 0 || ncolors > 256) {
    head.biClrImportant = 0;
    return;
  }
  switch (head.biBitCount) {
    case 1: head.biClrImportant = ncolors < 2 ? ncolors : 2; break;
    case 4: head.biClrImportant = ncolors < 16 ? ncolors : 16; break;
    case 8: head.biClrImportant = ncolors; break;
    default: break;
  }
}

uint8_t CDibImage::GetNearestIndex(DibRgbQuad c) {
  DibRgbQuad* pal = GetPalette();
  if (!pDib || !pal) return 0;
  // Repeating the same colour skips the search by reusing the cached result.
  if (info.last_c_isvalid && SameColour(info.last_c, c)) return info.last_c_index;
  uint32_t count = head.biClrImportant ? head.biClrImportant : head.biClrUsed;
  if (count > head.biClrUsed) count = head.biClrUsed;
  // The starting value exceeds the largest possible squared distance, 3 × 255² = 195075, so entry
  // 0 is always taken first. An exact match stops the scan, and ties keep the lower index. For
  // example, with the palette {black, white} and grey 100, the distances are 30000 and 72075, so
  // the result is 0.
  int64_t best = 200000;
  uint32_t found = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t db = static_cast<int64_t>(pal[i].rgbBlue) - c.rgbBlue;
    const int64_t dg = static_cast<int64_t>(pal[i].rgbGreen) - c.rgbGreen;
    const int64_t dr = static_cast<int64_t>(pal[i].rgbRed) - c.rgbRed;
    const int64_t d = db * db + dg * dg + dr * dr;
    if (d == 0) {
      found = i;
      break;
    }
    if (d < best) {
      best = d;
      found = i;
    }
  }
  info.last_c = c;
  info.last_c_index = static_cast<uint8_t>(found);
  info.last_c_isvalid = true;
  return static_cast<uint8_t>(found);
}

bool CDibImage::AlphaPaletteIsValid() const {
  DibRgbQuad* pal = GetPalette();
  if (!pal) return false;
  for (uint32_t i = 0; i < head.biClrUsed; ++i) {
    if (pal[i].rgbReserved != 0) return true;
  }
  return false;
}

void CDibImage::SetTransIndex(int32_t idx) {
  // An index past the palette becomes 0 (with 16 colours, 20 becomes 0), and any negative value
  // becomes -1, meaning no transparent index.
  if (idx >= 0 && static_cast<uint32_t>(idx) >= head.biClrUsed) idx = 0;
  info.nBkgndIndex = idx < 0 ? -1 : idx;
}

DibRgbQuad CDibImage::GetTransColor() const {
  // Palette images with a transparent index report that entry's colour; otherwise the stored
  // nBkgndColor is returned.
  if (head.biBitCount < 24 && info.nBkgndIndex >= 0) {
    return GetPaletteColor(static_cast<uint8_t>(info.nBkgndIndex));
  }
  return info.nBkgndColor;
}

void CDibImage::SetTransColor(DibRgbQuad rgb) {
  // The alpha byte is always cleared before the colour is stored.
  rgb.rgbReserved = 0;
  info.nBkgndColor = rgb;
}
