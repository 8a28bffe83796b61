// Whole-image colour and orientation operations of CDibImage: depth raise, grey-scale, flip, mirror,
// negative, brightness and contrast, gamma and lookup tables.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibImageTransformShared.h"

namespace dibtransform {

// Fails before touching dimensions if Create fails; on success the target's options come from
// CopyInfo, and the palette is copied only when both images have one.
bool MakeLike(const CDibImage& source, CDibImage& target, uint32_t width, uint32_t height, uint32_t bpp) {
  target.CopyInfo(source);
  if (!target.Create(width, height, bpp, source.GetType())) return false;
  // Create leaves the bits as they were in memory; no transform may hand such bytes back.
  target.Clear(0);
  target.SetXDPI(source.GetXDPI());
  target.SetYDPI(source.GetYDPI());
  if (target.GetPalette() && source.GetPalette()) {
    target.SetPalette(source.GetPalette(), source.GetNumColors());
    target.SetClrImportant(source.GetHeader().biClrImportant);
  }
  return true;
}

// Only the four edges that stick out are pulled in, so a box {-5, 0, 300, 50} on a 200-wide image
// becomes {0, 0, 200, 50}; an inverted box stays inverted for the caller to treat as empty.
DibRect ClampedBox(const DibRect& box, int32_t width, int32_t height) {
  DibRect r = box;
  if (r.left < 0) r.left = 0;
  if (r.bottom < 0) r.bottom = 0;
  if (r.right > width) r.right = width;
  if (r.top > height) r.top = height;
  return r;
}

}  // namespace dibtransform

using dibtransform::ClampedBox;
using dibtransform::MakeLike;

namespace {
// The weights add up to 1024, so equal channels come back unchanged, since (v * 1024) >> 10 = v.
// Pure red (255, 0, 0) gives 78030 >> 10 = 76.
inline uint8_t GreyOf(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((r * 306 + g * 601 + b * 117) >> 10);
}
}  // namespace

// Only 4, 8 and 24 bits are accepted, and asking for the current depth succeeds without work; a
// lower depth is refused because it would lose colours.
bool CDibImage::IncreaseBpp(uint32_t nbit) {
  if (!pDib) return false;
  if (nbit != 4 && nbit != 8 && nbit != 24) return false;
  const uint32_t bpp = head.biBitCount;
  if (nbit == bpp) return true;
  if (nbit < bpp) return false;

  CDibImage tmp;
  if (!MakeLike(*this, tmp, GetWidth(), GetHeight(), nbit)) {
    SetLastError(tmp.GetLastError());
    return false;
  }
  const int32_t w = head.biWidth, h = head.biHeight;
  // Indexed targets keep each pixel's index, and MakeLike gives them the same palette, so the
  // colours do not change.
  if (nbit < 24) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) tmp.BlindSetPixelIndex(x, y, BlindGetPixelIndex(x, y));
    }
  } else {
    // In true colour the transparent entry can no longer be an index, so its colour is stored
    // instead.
    if (info.nBkgndIndex >= 0) tmp.info.nBkgndColor = GetTransColor();
    // Alpha held only in the palette is moved into a new alpha plane through the per-pixel colour
    // writes.
    const bool paletteAlpha = AlphaPaletteIsValid() && !pAlpha;
    if (paletteAlpha) tmp.AlphaCreate();
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) tmp.BlindSetPixelColor(x, y, BlindGetPixelColor(x, y, true), paletteAlpha);
    }
  }
  if (pSelection) tmp.SelectionCopy(*this);
  if (pAlpha) tmp.AlphaCopy(*this);
  return Transfer(tmp, false);
}

bool CDibImage::GrayScale() {
  if (!pDib) return false;
  const int32_t w = head.biWidth, h = head.biHeight;
  // Paletted images are greyed through their palette: each entry's grey level is computed once,
  // and pixels are then mapped through that table.
  if (head.biClrUsed) {
    DibRgbQuad* pal = GetPalette();
    uint8_t grey[256] = {};
    for (uint32_t i = 0; i < head.biClrUsed; ++i) {
      grey[i] = GreyOf(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue);
      pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = grey[i];
    }
    info.last_c_isvalid = false;
    // The transparent index follows its entry to the new grey level, which becomes its index once
    // SetGrayPalette makes index and level equal.
    if (info.nBkgndIndex >= 0) info.nBkgndIndex = grey[info.nBkgndIndex & 0xFF];
    // For 8-bit pixels the grey level becomes the new index in place, and indices past biClrUsed
    // map to 0 because the rest of the table stays zero. SetGrayPalette then makes index and level
    // equal.
    if (head.biBitCount == 8) {
      for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = GetBits(y);
        for (int32_t x = 0; x < w; ++x) row[x] = grey[row[x]];
      }
      SetGrayPalette();
      return true;
    }
    // Other paletted depths get a new 8-bit image whose index is the grey level of the source
    // pixel's palette entry.
    CDibImage tmp;
    if (!MakeLike(*this, tmp, GetWidth(), GetHeight(), 8)) {
      SetLastError(tmp.GetLastError());
      return false;
    }
    tmp.SetGrayPalette();
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* dst = tmp.GetBits(y);
      for (int32_t x = 0; x < w; ++x) dst[x] = grey[BlindGetPixelIndex(x, y)];
    }
    if (pSelection) tmp.SelectionCopy(*this);
    if (pAlpha) tmp.AlphaCopy(*this);
    return Transfer(tmp, false);
  }
  CDibImage tmp;
  if (!MakeLike(*this, tmp, GetWidth(), GetHeight(), 8)) {
    SetLastError(tmp.GetLastError());
    return false;
  }
  tmp.SetGrayPalette();
  // A true-colour transparent colour becomes the index of its grey level.
  if (info.nBkgndIndex >= 0) {
    tmp.info.nBkgndIndex = GreyOf(info.nBkgndColor.rgbRed, info.nBkgndColor.rgbGreen, info.nBkgndColor.rgbBlue);
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = GetBits(y);
    uint8_t* dst = tmp.GetBits(y);
    // True-colour bytes are read blue, green, red, hence src[2] is passed as red.
    for (int32_t x = 0; x < w; ++x, src += 3) dst[x] = GreyOf(src[2], src[1], src[0]);
  }
  if (pSelection) tmp.SelectionCopy(*this);
  if (pAlpha) tmp.AlphaCopy(*this);
  return Transfer(tmp, false);
}

bool CDibImage::Flip(bool bFlipSelection, bool bFlipAlpha) {
  if (!pDib) return false;
  const size_t eff = info.dwEffWidth;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(eff));
  if (!buffer) return false;
  const int32_t h = head.biHeight;
  // Rows are swapped in pairs through one padded-row buffer; with a height of 5, rows 0 and 4
  // swap, then rows 1 and 3, and row 2 stays.
  for (int32_t y = 0; y < h / 2; ++y) {
    uint8_t* a = GetBits(y);
    uint8_t* b = GetBits(h - 1 - y);
    std::memcpy(buffer, a, eff);
    std::memcpy(a, b, eff);
    std::memcpy(b, buffer, eff);
  }
  std::free(buffer);
  if (bFlipSelection && pSelection) SelectionFlip();
  if (bFlipAlpha && pAlpha) AlphaFlip();
  return true;
}

bool CDibImage::Mirror(bool bMirrorSelection, bool bMirrorAlpha) {
  if (!pDib) return false;
  // The mirrored rows are built in a copy and handed back through Transfer only when every row is
  // done.
  CDibImage tmp(*this, false, true, true);
  if (!tmp.IsValid()) {
    SetLastError(tmp.GetLastError());
    return false;
  }
  tmp.Clear(0);
  const int32_t w = head.biWidth, h = head.biHeight;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = GetBits(y);
    uint8_t* dst = tmp.GetBits(y);
    // 24-bit and 8-bit rows are reversed byte by byte; packed depths go through the index
    // accessors so bits within a byte are reordered correctly.
    switch (head.biBitCount) {
      case 24:
        for (int32_t x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + (w - 1 - x) * 3, 3);
        break;
      case 8:
        for (int32_t x = 0; x < w; ++x) dst[x] = src[w - 1 - x];
        break;
      default:
        for (int32_t x = 0; x < w; ++x) tmp.BlindSetPixelIndex(x, y, BlindGetPixelIndex(w - 1 - x, y));
        break;
    }
  }
  // Selection and alpha are mirrored only when asked for and present in the copy.
  if (bMirrorSelection && tmp.pSelection) tmp.SelectionMirror();
  if (bMirrorAlpha && tmp.pAlpha) tmp.AlphaMirror();
  return Transfer(tmp, false);
}

bool CDibImage::Negative() {
  if (!pDib) return false;
  const int32_t w = head.biWidth, h = head.biHeight;
  // Selection loops run from bottom to top and from left to right, with the top and right edges
  // excluded.
  const DibRect box = ClampedBox(info.rSelectionBox, w, h);
  if (head.biBitCount <= 8) {
    // On a grey image, inverting an index inverts its grey level, so pixels are changed; on a
    // colour palette only the palette entries change, for the whole image whatever the selection.
    if (IsGrayScale()) {
      if (pSelection) {
        for (int32_t y = box.bottom; y < box.top; ++y) {
          for (int32_t x = box.left; x < box.right; ++x) {
            if (BlindSelectionGet(x, y)) BlindSetPixelIndex(x, y, static_cast<uint8_t>(255 - BlindGetPixelIndex(x, y)));
          }
        }
      } else {
        // Without a selection every byte, padding included, is inverted; packed indices are
        // inverted too, so at 1 bit 0 and 1 swap.
        for (uint32_t i = 0; i < head.biSizeImage; ++i) info.pImage[i] = static_cast<uint8_t>(~info.pImage[i]);
      }
    } else {
      DibRgbQuad* pal = GetPalette();
      for (uint32_t i = 0; i < head.biClrUsed; ++i) {
        pal[i].rgbBlue = static_cast<uint8_t>(255 - pal[i].rgbBlue);
        pal[i].rgbGreen = static_cast<uint8_t>(255 - pal[i].rgbGreen);
        pal[i].rgbRed = static_cast<uint8_t>(255 - pal[i].rgbRed);
      }
      info.last_c_isvalid = false;
    }
    return true;
  }
  if (pSelection) {
    for (int32_t y = box.bottom; y < box.top; ++y) {
      uint8_t* row = GetBits(y);
      for (int32_t x = box.left; x < box.right; ++x) {
        if (!BlindSelectionGet(x, y)) continue;
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>(255 - row[x * 3 + k]);
      }
    }
  } else {
    for (uint32_t i = 0; i < head.biSizeImage; ++i) info.pImage[i] = static_cast<uint8_t>(~info.pImage[i]);
  }
  // The transparent colour is inverted along with the pixels, so it still matches the same pixels
  // afterwards.
  info.nBkgndColor.rgbBlue = static_cast<uint8_t>(255 - info.nBkgndColor.rgbBlue);
  info.nBkgndColor.rgbGreen = static_cast<uint8_t>(255 - info.nBkgndColor.rgbGreen);
  info.nBkgndColor.rgbRed = static_cast<uint8_t>(255 - info.nBkgndColor.rgbRed);
  return true;
}

bool CDibImage::Light(int32_t brightness, int32_t contrast) {
  if (!pDib) return false;
  // Contrast 0 gives a factor of 1, and -100 gives 0, which maps every input to 128 + brightness.
  const float c = (contrast + 100) * 0.01f;
  uint8_t table[256];
  // Values are centred on 128, scaled, shifted and rounded by adding 0.5 before truncation. With
  // brightness 10 and contrast 50, input 200 gives 72 * 1.5 + 138.5 = 246.5, which becomes 246,
  // and input 0 gives -53.5, which becomes 0.
  for (int32_t i = -128; i <= 127; ++i) {
    const float v = i * c + brightness + 128 + 0.5f;
    table[i + 128] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
  }
  return Lut(table);
}

bool CDibImage::Gamma(float gamma) {
  if (!pDib) return false;
  // Written as a negated test so that NaN is refused as well as zero and negative values.
  if (!(gamma > 0.0f)) return false;
  const double g = 1.0 / gamma;
  // Dividing by this makes the table 255 * (i / 255)^(1 / gamma); with gamma 2, input 64 gives 255
  // * 0.501 = 127.7, which becomes 127.
  const double max = std::pow(255.0, g) / 255.0;
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) {
    const double v = std::pow(static_cast<double>(i), g) / max;
    table[i] = !(v > 0.0) ? 0 : (v >= 255.0 ? 255 : static_cast<uint8_t>(v));
  }
  return Lut(table);
}

bool CDibImage::Lut(const uint8_t* pLut) {
  if (!pDib || !pLut) return false;
  const int32_t w = head.biWidth, h = head.biHeight;
  const DibRect box = ClampedBox(info.rSelectionBox, w, h);
  // Clamping never fixes an inverted box, so the box is checked here for emptiness.
  const bool emptyBox = box.left >= box.right || box.bottom >= box.top;
  if (head.biBitCount == 24) {
    if (!pSelection) {
      // Without a selection the table is applied to every byte, so all three channels and the row
      // padding are mapped.
      for (uint32_t i = 0; i < head.biSizeImage; ++i) info.pImage[i] = pLut[info.pImage[i]];
      return true;
    }
    if (emptyBox) return false;
    for (int32_t y = box.bottom; y < box.top; ++y) {
      // Cancelling stops the remaining rows but still returns true, with the rows done so far
      // already changed.
      if (info.nEscape) break;
      info.nProgress = (y - box.bottom) * 100 / (box.top - box.bottom);
      uint8_t* row = GetBits(y);
      for (int32_t x = box.left; x < box.right; ++x) {
        if (!BlindSelectionGet(x, y)) continue;
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = pLut[row[x * 3 + k]];
      }
    }
    return true;
  }
  // A grey 8-bit image with a selection maps only the selected indices, because each index equals
  // its level.
  if (pSelection && head.biBitCount == 8 && IsGrayScale()) {
    if (emptyBox) return false;
    for (int32_t y = box.bottom; y < box.top; ++y) {
      uint8_t* row = GetBits(y);
      for (int32_t x = box.left; x < box.right; ++x) {
        if (BlindSelectionGet(x, y)) row[x] = pLut[row[x]];
      }
    }
    return true;
  }
  // Every other case maps the palette. For an image that was grey, GrayScale then turns each index
  // i into GreyOf(lut[i], lut[i], lut[i]) = lut[i] and restores the identity grey palette.
  const bool wasGrey = IsGrayScale();
  DibRgbQuad* pal = GetPalette();
  for (uint32_t i = 0; i < head.biClrUsed; ++i) {
    pal[i].rgbBlue = pLut[pal[i].rgbBlue];
    pal[i].rgbGreen = pLut[pal[i].rgbGreen];
    pal[i].rgbRed = pLut[pal[i].rgbRed];
  }
  info.last_c_isvalid = false;
  if (wasGrey) GrayScale();
  return true;
}
