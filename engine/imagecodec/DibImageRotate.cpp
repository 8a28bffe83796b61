// Geometric transforms of CDibImage: right-angle rotations, rotation by any angle and resampling.
#include <cmath>
#include <cstring>

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibImageTransformShared.h"

using dibtransform::MakeLike;

namespace {

// Side length of the square tiles that DoTurn copies.
constexpr int32_t kBlock = 64;

enum class Turn { Left, Right, Half };

// Source pixel of destination (x, y) for each turn; dw and dh are the destination's width and height.
inline void SourceOf(Turn turn, int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t& sx, int32_t& sy) {
  // Maps a destination pixel back to its source pixel. For example, turning a 4×2 source left
  // gives a 2×4 result, where (0, 0) reads source (0, 1) and (1, 3) reads source (3, 0).
  switch (turn) {
    case Turn::Left: sx = y; sy = dw - 1 - x; break;
    case Turn::Right: sx = dh - 1 - y; sy = x; break;
    case Turn::Half: sx = dw - 1 - x; sy = dh - 1 - y; break;
  }
}

// Builds the turned image into `target` (or `self`); alpha and selection turn alike, and `box` receives
// the turned selection box.
bool DoTurn(CDibImage& self, CDibImage* target, Turn turn, char* errorOut, DibRect& box) {
  // An invalid image fails with no error text. Quarter turns swap width and height; a half turn
  // keeps them.
  if (!self.IsValid()) return false;
  const int32_t w = static_cast<int32_t>(self.GetWidth()), h = static_cast<int32_t>(self.GetHeight());
  const int32_t dw = turn == Turn::Half ? w : h;
  const int32_t dh = turn == Turn::Half ? h : w;
  CDibImage tmp;
  if (!MakeLike(self, tmp, static_cast<uint32_t>(dw), static_cast<uint32_t>(dh), self.GetBpp())) {
    // errorOut must hold 256 bytes: 255 characters are copied and then terminated.
    std::strncpy(errorOut, tmp.GetLastError(), 255);
    errorOut[255] = 0;
    return false;
  }
  const bool alpha = self.AlphaIsValid();
  const bool selection = self.SelectionIsValid();
  if (alpha) tmp.AlphaCreate();
  if (selection) tmp.SelectionCreate();
  const uint32_t bpp = self.GetBpp();
  // Walked in square blocks so that both images are read and written with short strides.
  for (int32_t by = 0; by < dh; by += kBlock) {
    const int32_t ey = by + kBlock < dh ? by + kBlock : dh;
    for (int32_t bx = 0; bx < dw; bx += kBlock) {
      const int32_t ex = bx + kBlock < dw ? bx + kBlock : dw;
      for (int32_t y = by; y < ey; ++y) {
        uint8_t* drow = tmp.GetBits(y);
        for (int32_t x = bx; x < ex; ++x) {
          int32_t sx, sy;
          SourceOf(turn, x, y, dw, dh, sx, sy);
          // 24-bit and 8-bit pixels are copied as bytes. At 1 and 4 bits several pixels share a
          // byte, so they go through the index accessors instead.
          if (bpp == 24) {
            std::memcpy(drow + x * 3, self.GetBits(sy) + sx * 3, 3);
          } else if (bpp == 8) {
            drow[x] = self.GetBits(sy)[sx];
          } else {
            tmp.BlindSetPixelIndex(x, y, self.BlindGetPixelIndex(sx, sy));
          }
          if (alpha) tmp.AlphaSet(x, y, self.BlindAlphaGet(sx, sy));
          if (selection) tmp.SelectionSet(x, y, self.BlindSelectionGet(sx, sy));
        }
      }
    }
  }
  if (selection) {
    // The box turns with the mask.
    const DibRect& b = self.GetSelectionBox();
    DibRect r = b;
    switch (turn) {
      // Built from the source box with the source width w and height h. For example, a half turn
      // of a 10×8 image maps {2, 1, 5, 4} to {5, 4, 8, 7}.
      case Turn::Left: r = {h - b.top, b.right, h - b.bottom, b.left}; break;
      case Turn::Right: r = {b.bottom, w - b.left, b.top, w - b.right}; break;
      case Turn::Half: r = {w - b.right, h - b.bottom, w - b.left, h - b.top}; break;
    }
    box = r;
  }
  // With a target the source stays untouched; otherwise this image takes on the turned data.
  return target ? target->Transfer(tmp, false) : self.Transfer(tmp, false);
}

}  // namespace

bool CDibImage::RotateLeft(CDibImage* iDst) {
  DibRect box{};
  const bool selection = pSelection != nullptr;
  // Selection presence is read before the turn. Afterwards the box is stored on whichever image
  // received the result.
  if (!DoTurn(*this, iDst, Turn::Left, info.szLastError, box)) return false;
  if (selection) (iDst ? iDst : this)->info.rSelectionBox = box;
  return true;
}

bool CDibImage::RotateRight(CDibImage* iDst) {
  DibRect box{};
  const bool selection = pSelection != nullptr;
  if (!DoTurn(*this, iDst, Turn::Right, info.szLastError, box)) return false;
  if (selection) (iDst ? iDst : this)->info.rSelectionBox = box;
  return true;
}

bool CDibImage::Rotate180(CDibImage* iDst) {
  DibRect box{};
  const bool selection = pSelection != nullptr;
  if (!DoTurn(*this, iDst, Turn::Half, info.szLastError, box)) return false;
  if (selection) (iDst ? iDst : this)->info.rSelectionBox = box;
  return true;
}

bool CDibImage::Rotate2(float angle, int inMethod, int ofMethod, const DibRgbQuad* replColor, CDibImage* iDst,
                        bool bOptimizeRightAngles, bool bKeepOriginalSize) {
  if (!pDib || !std::isfinite(angle)) return false;
  // Degrees are converted to radians and negated. For example, 90 gives -π/2, so cos is about 0
  // and sin is -1.
  const float ang = -angle * (3.1415927f / 2.0f) / 90.0f;
  const float cosA = static_cast<float>(std::cos(ang));
  const float sinA = static_cast<float>(std::sin(ang));
  const float w = static_cast<float>(head.biWidth), h = static_cast<float>(head.biHeight);

  // The corners lie on pixel edges, half a pixel outside the pixel centres, so the box covers
  // whole pixels; far keeps the unturned last corner.
  CDibPoint2 corner[4] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
  const CDibPoint2 far = corner[3];
  if (!bKeepOriginalSize) {
    for (CDibPoint2& p : corner) p = CDibPoint2(p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA);
    if (bOptimizeRightAngles) {
      const CDibPoint2& turned = corner[3];
      // Compares the turned far corner with each exact quarter turn. For example, a 4×2 image at
      // 90°: far is (3.5, 1.5) and turns to (1.5, -3.5), which equals (far.y, -far.x), so
      // RotateRight runs. A zero turn copies only when iDst is given.
      if (turned.Distance(far.y, -far.x) < 0.25f) return RotateRight(iDst);
      if (turned.Distance(-far.y, far.x) < 0.25f) return RotateLeft(iDst);
      if (turned.Distance(-far.x, -far.y) < 0.25f) return Rotate180(iDst);
      if (turned.Distance(far) < 0.25f) {
        if (iDst) iDst->Copy(*this);
        return true;
      }
    }
  }
  float minx = corner[0].x, maxx = minx, miny = corner[0].y, maxy = miny;
  for (const CDibPoint2& p : corner) {
    minx = p.x < minx ? p.x : minx;
    maxx = p.x > maxx ? p.x : maxx;
    miny = p.y < miny ? p.y : miny;
    maxy = p.y > maxy ? p.y : maxy;
  }
  const double nwd = std::floor(static_cast<double>(maxx) - minx + 0.5);
  const double nhd = std::floor(static_cast<double>(maxy) - miny + 0.5);
  // The extent is rounded to whole pixels. Zero, NaN or an extent beyond the int32 range all fail
  // here.
  if (!(nwd >= 1.0 && nhd >= 1.0 && nwd < 2147483647.0 && nhd < 2147483647.0)) return false;
  const int32_t newWidth = static_cast<int32_t>(nwd), newHeight = static_cast<int32_t>(nhd);
  // Places the first destination centre so that the new grid is centred on the turned box. With
  // bKeepOriginalSize the corners are unturned, so ssx is 0 before -w/2 is subtracted; adding
  // halfW back later makes the turn run about the image centre.
  float ssx = ((maxx + minx) - (static_cast<float>(newWidth) - 1.0f)) * 0.5f;
  float ssy = ((maxy + miny) - (static_cast<float>(newHeight) - 1.0f)) * 0.5f;
  if (bKeepOriginalSize) {
    ssx -= w / 2.0f;
    ssy -= h / 2.0f;
  }

  CDibImage tmp;
  if (!MakeLike(*this, tmp, static_cast<uint32_t>(newWidth), static_cast<uint32_t>(newHeight), head.biBitCount)) {
    SetLastError(tmp.GetLastError());
    return false;
  }
  if (pAlpha) {
    tmp.AlphaCreate();
    // The alpha plane is zeroed so that rows left unwritten after an nEscape stop stay
    // transparent.
    if (tmp.pAlpha) std::memset(tmp.pAlpha, 0, static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
  }
  // Samples that fall outside the source get white with zero alpha unless a replacement colour is
  // given.
  const DibRgbQuad white = {255, 255, 255, 0};
  const DibRgbQuad replacement = replColor ? *replColor : white;
  const float halfW = bKeepOriginalSize ? newWidth / 2.0f : 0.0f;
  const float halfH = bKeepOriginalSize ? newHeight / 2.0f : 0.0f;

  float fy = ssy;
  for (int32_t y = 0; y < newHeight; ++y, fy += 1.0f) {
    // Progress runs from 0 to 99. On escape the partly filled image is still transferred.
    info.nProgress = static_cast<int32_t>(static_cast<int64_t>(y) * 100 / newHeight);
    if (info.nEscape) break;
    uint8_t* row = tmp.GetBits(y);
    float fx = ssx;
    for (int32_t x = 0; x < newWidth; ++x, fx += 1.0f) {
      // Inverse rotation: each destination centre is turned back by the angle to find the source
      // point it samples.
      const float sx = fx * cosA + fy * sinA + halfW;
      const float sy = fy * cosA - fx * sinA + halfH;
      const DibRgbQuad c = GetPixelColorInterpolated(sx, sy, inMethod, ofMethod, &replacement);
      if (tmp.head.biClrUsed == 0) {
        row[x * 3] = c.rgbBlue;
        row[x * 3 + 1] = c.rgbGreen;
        row[x * 3 + 2] = c.rgbRed;
        if (tmp.pAlpha) tmp.pAlpha[static_cast<size_t>(y) * newWidth + x] = c.rgbReserved;
      } else {
        tmp.BlindSetPixelColor(x, y, c, true);
      }
    }
  }
  return iDst ? iDst->Transfer(tmp, false) : Transfer(tmp, false);
}

bool CDibImage::Resample2(int32_t newx, int32_t newy, int inMethod, int ofMethod, CDibImage* iDst,
                          bool disableAveraging) {
  if (!pDib || newx <= 0 || newy <= 0) return false;
  // An equal size copies into iDst, or does nothing when iDst is null.
  if (newx == head.biWidth && newy == head.biHeight) {
    if (iDst) iDst->Copy(*this);
    return true;
  }
  const float xScale = static_cast<float>(head.biWidth) / static_cast<float>(newx);
  const float yScale = static_cast<float>(head.biHeight) / static_cast<float>(newy);

  CDibImage tmp;
  if (!MakeLike(*this, tmp, static_cast<uint32_t>(newx), static_cast<uint32_t>(newy), head.biBitCount)) {
    SetLastError(tmp.GetLastError());
    return false;
  }
  if (pAlpha) tmp.AlphaCreate();
  // Enlarging on both axes, or disableAveraging, samples one point. Shrinking on either axis
  // averages an area of xScale by yScale.
  const bool pointSampling = (xScale <= 1 && yScale <= 1) || disableAveraging;
  for (int32_t dY = 0; dY < newy; ++dY) {
    info.nProgress = static_cast<int32_t>(static_cast<int64_t>(dY) * 100 / newy);
    if (info.nEscape) break;
    // Maps pixel centres onto pixel centres. For example, when 100 becomes 50 the scale is 2, and
    // dY = 0 samples 0.5, midway between source rows 0 and 1.
    const float sY = (dY + 0.5f) * yScale - 0.5f;
    uint8_t* row = tmp.GetBits(dY);
    for (int32_t dX = 0; dX < newx; ++dX) {
      const float sX = (dX + 0.5f) * xScale - 0.5f;
      if (pointSampling) {
        const DibRgbQuad c = GetPixelColorInterpolated(sX, sY, inMethod, ofMethod);
        if (tmp.head.biClrUsed == 0) {
          row[dX * 3] = c.rgbBlue;
          row[dX * 3 + 1] = c.rgbGreen;
          row[dX * 3 + 2] = c.rgbRed;
          if (tmp.pAlpha) tmp.pAlpha[static_cast<size_t>(dY) * newx + dX] = c.rgbReserved;
        } else {
          tmp.BlindSetPixelColor(dX, dY, c, true);
        }
      } else {
        tmp.BlindSetPixelColor(dX, dY, GetAreaColorInterpolated(sX, sY, xScale, yScale, inMethod, ofMethod), true);
      }
    }
  }
  // After area averaging, alpha is overwritten with the rounded nearest source sample. For
  // example, at a scale of 2, y = 49 reads row 98.5 rounded down to 98, clamped to the last row.
  if (pAlpha && !pointSampling && tmp.pAlpha) {
    const int32_t w = head.biWidth, h = head.biHeight;
    for (int32_t y = 0; y < newy; ++y) {
      int32_t sy = static_cast<int32_t>(y * yScale + 0.5f);
      sy = sy < h ? sy : h - 1;
      for (int32_t x = 0; x < newx; ++x) {
        int32_t sx = static_cast<int32_t>(x * xScale + 0.5f);
        sx = sx < w ? sx : w - 1;
        tmp.pAlpha[static_cast<size_t>(y) * newx + x] = BlindAlphaGet(sx, sy);
      }
    }
  }
  return iDst ? iDst->Transfer(tmp, false) : Transfer(tmp, false);
}
