// Sub-pixel sampling of CDibImage: overflow of coordinates, interpolation kernels, the interpolated
// point sample and the area-averaged sample.
#include <cmath>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"

namespace {

// Pi in single precision, shared by the sinc-based kernels.
constexpr float kPi = 3.1415927f;

// Truncates toward zero into a range where the block arithmetic cannot overflow; NaN lands far outside.
int32_t TruncToInt(float v) {
  if (!(v == v)) return -(1 << 29);
  // For example 1e12 becomes 536870912, so sums like xi + 6 in GetPixelColorInterpolated still fit
  // in int32.
  if (v > 536870912.0f) return 1 << 29;
  if (v < -536870912.0f) return -(1 << 29);
  return static_cast<int32_t>(v);
}

// xi of the sampling: truncated toward zero, one less for negative positions.
int32_t BaseCoordinate(float v) {
  int32_t i = TruncToInt(v);
  // Truncation turns -0.3 into 0, so one is taken off to reach -1, the pixel left of the point;
  // 1.7 simply gives 1.
  if (v < 0) --i;
  return i;
}

uint8_t ClampToByte(float v) {
  // The negated test sends zero, negatives and NaN alike to 0; the rest is truncated, so 254.9
  // gives 254.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

// Weighted per-channel sums; Result divides by the weight total and clamps to a byte, so negative
// kernel lobes cannot wrap around.
struct ColourSums {
  float r = 0, g = 0, b = 0, a = 0;

  void Add(DibRgbQuad c, float weight) {
    r += weight * c.rgbRed;
    g += weight * c.rgbGreen;
    b += weight * c.rgbBlue;
    a += weight * c.rgbReserved;
  }
  DibRgbQuad Result(float divisor) const {
    DibRgbQuad c;
    c.rgbRed = ClampToByte(r / divisor);
    c.rgbGreen = ClampToByte(g / divisor);
    c.rgbBlue = ClampToByte(b / divisor);
    c.rgbReserved = ClampToByte(a / divisor);
    return c;
  }
};

// The pixel's square [x - 0.5, x + 0.5] overlaps [lo, hi] by this much.
float Overlap(int32_t pixel, float lo, float hi) {
  // Pixel 3 covers [2.5, 3.5]; for the range [2.8, 5.1] the overlap is 3.5 - 2.8 = 0.7, and a
  // range missing the square gives 0.
  const float a = lo > pixel - 0.5f ? lo : pixel - 0.5f;
  const float b = hi < pixel + 0.5f ? hi : pixel + 0.5f;
  return b > a ? b - a : 0.0f;
}

}  // namespace

// --- overflow --------------------------------------------------------------------------------------------

void CDibImage::OverflowCoordinates(int32_t& x, int32_t& y, int ofMethod) const {
  // Points inside come back unchanged, and so does everything when the image has no width or
  // height.
  if (IsInside(x, y)) return;
  const int64_t w = head.biWidth;
  const int64_t h = head.biHeight;
  if (w <= 0 || h <= 0) return;
  int64_t nx = x;
  int64_t ny = y;
  switch (ofMethod) {
    case OM_WRAP:
      // C++ % keeps the sign of the left operand, so -1 % 10 is -1 and adding w gives 9.
      nx %= w;
      if (nx < 0) nx += w;
      ny %= h;
      if (ny < 0) ny += h;
      break;
    case OM_REPEAT:
      nx = nx < 0 ? 0 : (nx >= w ? w - 1 : nx);
      ny = ny < 0 ? 0 : (ny >= h ? h - 1 : ny);
      break;
    case OM_MIRROR:
      // Mirroring with width 10: x = -3 becomes 3, and x = 12 becomes 10 - 2 - 1 = 7.
      if (nx < 0) nx = (-nx) % w;
      else if (nx >= w) nx = w - (nx % w) - 1;
      if (ny < 0) ny = (-ny) % h;
      else if (ny >= h) ny = h - (ny % h) - 1;
      break;
    // Any other method leaves the point as it was, still outside.
    default:
      return;
  }
  x = static_cast<int32_t>(nx);
  y = static_cast<int32_t>(ny);
}

// Float counterpart used before sampling; methods other than wrap, repeat and mirror leave the
// point untouched, so callers must still handle a point outside.
void CDibImage::OverflowCoordinates(float& x, float& y, int ofMethod) const {
  const float w = static_cast<float>(head.biWidth);
  const float h = static_cast<float>(head.biHeight);
  if (x >= 0 && x < w && y >= 0 && y < h) return;
  if (w <= 0 || h <= 0) return;
  switch (ofMethod) {
    case OM_WRAP:
      // fmod keeps the sign of x: -0.5 with width 10 stays -0.5, then becomes 9.5.
      x = std::fmod(x, w);
      if (x < 0) x += w;
      y = std::fmod(y, h);
      if (y < 0) y += h;
      break;
    case OM_REPEAT:
      if (x <= 0) x = 0;
      if (x > w - 1) x = w - 1;
      if (y <= 0) y = 0;
      if (y > h - 1) y = h - 1;
      break;
    case OM_MIRROR:
      if (x < 0) x = std::fmod(-x, w);
      else if (x >= w) x = w - (std::fmod(x, w) + 1);
      if (y < 0) y = std::fmod(-y, h);
      else if (y >= h) y = h - (std::fmod(y, h) + 1);
      break;
    default:
      break;
  }
}

DibRgbQuad CDibImage::GetPixelColorWithOverflow(int32_t x, int32_t y, int ofMethod,
                                                const DibRgbQuad* rplColor) const {
  // Inside pixels are read directly; the replacement colour, white with alpha 0 unless rplColor is
  // given, applies only outside.
  if (pDib && IsInside(x, y)) return BlindGetPixelColor(x, y);
  DibRgbQuad color = rplColor ? *rplColor : DibRgbQuad{255, 255, 255, 0};
  if (!pDib) return color;
  switch (ofMethod) {
    // OM_BACKGROUND uses the transparent colour only when a transparent index is set;
    // OM_TRANSPARENT prefers zeroing alpha when an alpha plane exists.
    case OM_BACKGROUND:
      if (info.nBkgndIndex >= 0) color = GetTransColor();
      break;
    case OM_TRANSPARENT:
      if (pAlpha) color.rgbReserved = 0;
      else if (info.nBkgndIndex >= 0) color = GetTransColor();
      break;
    case OM_WRAP:
    case OM_REPEAT:
    case OM_MIRROR:
      // Folded coordinates are tested again; the replacement colour remains if they are still
      // outside.
      OverflowCoordinates(x, y, ofMethod);
      if (IsInside(x, y)) color = BlindGetPixelColor(x, y);
      break;
    default:
      break;
  }
  return color;
}

// --- point sample ----------------------------------------------------------------------------------------

namespace {
using Kernel = float (*)(float);

// Fixed-parameter wrappers so every kernel fits the one-argument Kernel pointer: a = -0.5, Lanczos
// radius 6 and exponent 2.
float BicubicHalf(float t) { return CDibImage::KernelGeneralizedCubic(t, -0.5f); }
float Lanczos6(float t) { return CDibImage::KernelLanczosSinc(t, 6.0f); }
float Power2(float t) { return CDibImage::KernelPower(t, 2.0f); }

// Any method not listed yields null, which the point sampler treats as bilinear.
Kernel KernelOf(int method) {
  switch (method) {
    case IM_BSPLINE: return CDibImage::KernelBSpline;
    case IM_BICUBIC: return CDibImage::KernelCubic;
    case IM_BICUBIC2: return BicubicHalf;
    case IM_LANCZOS: return Lanczos6;
    case IM_BOX: return CDibImage::KernelBox;
    case IM_HERMITE: return CDibImage::KernelHermite;
    case IM_HAMMING: return CDibImage::KernelHamming;
    case IM_SINC: return CDibImage::KernelSinc;
    case IM_BLACKMAN: return CDibImage::KernelBlackman;
    case IM_BESSEL: return CDibImage::KernelBessel;
    case IM_GAUSSIAN: return CDibImage::KernelGaussian;
    case IM_QUADRATIC: return CDibImage::KernelQuadratic;
    case IM_MITCHELL: return CDibImage::KernelMitchell;
    case IM_CATROM: return CDibImage::KernelCatmullRom;
    case IM_HANNING: return CDibImage::KernelHanning;
    case IM_POWER: return Power2;
    default: return nullptr;
  }
}
}  // namespace

DibRgbQuad CDibImage::GetPixelColorInterpolated(float x, float y, int inMethod, int ofMethod,
                                                const DibRgbQuad* rplColor) const {
  if (inMethod == IM_NEAREST_NEIGHBOUR) {
    // Rounding by adding 0.5 then truncating: x = 2.6 reads pixel 3.
    return GetPixelColorWithOverflow(TruncToInt(x + 0.5f), TruncToInt(y + 0.5f), ofMethod, rplColor);
  }
  Kernel kernel = KernelOf(inMethod);  // null: bilinear
  // Bilinear reads xi..xi+1, other kernels xi-1..xi+2 (4 taps), Lanczos xi-5..xi+6 (12 taps, the
  // size of wx and wy).
  int32_t before = 1, after = 2;       // the block spans xi - before .. xi + after
  if (!kernel) before = 0, after = 1;
  else if (inMethod == IM_LANCZOS) before = 5, after = 6;

  const int32_t w = head.biWidth;
  const int32_t h = head.biHeight;
  int32_t xi = BaseCoordinate(x);
  int32_t yi = BaseCoordinate(y);
  auto blockOutside = [&]() {
    return xi + after < 0 || xi - before >= w || yi + after < 0 || yi - before >= h;
  };
  // Only a block wholly outside is redirected: colour-type methods return the replacement via a
  // point that is always outside, while wrap, repeat and mirror fold the point in and recompute xi
  // and yi.
  if (!pDib || blockOutside()) {
    if (!pDib || ofMethod == OM_COLOR || ofMethod == OM_BACKGROUND || ofMethod == OM_TRANSPARENT ||
        (ofMethod != OM_WRAP && ofMethod != OM_REPEAT && ofMethod != OM_MIRROR)) {
      return GetPixelColorWithOverflow(-999, -999, ofMethod, rplColor);
    }
    OverflowCoordinates(x, y, ofMethod);
    xi = BaseCoordinate(x);
    yi = BaseCoordinate(y);
  }
  // blockInside enables the direct reads below, which skip per-pixel bounds checks.
  const bool blockInside = xi - before >= 0 && yi - before >= 0 && xi + after < w && yi + after < h;

  if (!kernel) {
    // Fixed-point bilinear for 24-bit images without palette, fractions scaled to 0..256. For
    // fractions 0.25 and 0.5: ix = 64, iy = 128, ixy = 32, giving weights 96, 32, 96, 32, which
    // add to 256.
    if (blockInside && head.biBitCount == 24 && head.biClrUsed == 0) {
      const int32_t ix = TruncToInt((x - xi) * 256.0f);
      const int32_t iy = TruncToInt((y - yi) * 256.0f);
      const int32_t ixy = (ix * iy) >> 8;
      const int32_t w00 = 256 - ix - iy + ixy, w10 = ix - ixy, w01 = iy - ixy, w11 = ixy;
      // Row yi + 1 lies one stride (dwEffWidth) further on, and bytes 0, 1, 2 of a pixel are blue,
      // green, red.
      const uint8_t* p0 = info.pImage + static_cast<size_t>(yi) * info.dwEffWidth + static_cast<size_t>(xi) * 3;
      const uint8_t* p1 = p0 + info.dwEffWidth;
      DibRgbQuad c;
      auto mix = [&](int k) {
        return static_cast<uint8_t>((w00 * p0[k] + w10 * p0[k + 3] + w01 * p1[k] + w11 * p1[k + 3]) >> 8);
      };
      c.rgbBlue = mix(0);
      c.rgbGreen = mix(1);
      c.rgbRed = mix(2);
      c.rgbReserved = 0;
      if (pAlpha) {
        const uint8_t* a0 = pAlpha + static_cast<size_t>(yi) * static_cast<size_t>(w) + static_cast<size_t>(xi);
        const uint8_t* a1 = a0 + w;
        c.rgbReserved = static_cast<uint8_t>((w00 * a0[0] + w10 * a0[1] + w01 * a1[0] + w11 * a1[1]) >> 8);
      }
      return c;
    }
    // General bilinear: the four weights are (1-dx)(1-dy), dx(1-dy), (1-dx)dy and dx·dy written
    // out; every neighbour goes through the overflow reader so edges follow ofMethod.
    const float dx = x - xi, dy = y - yi;
    const float dxdy = dx * dy;
    ColourSums sums;
    sums.Add(GetPixelColorWithOverflow(xi, yi, ofMethod, rplColor), 1.0f - dx - (dy - dxdy));
    sums.Add(GetPixelColorWithOverflow(xi + 1, yi, ofMethod, rplColor), dx - dxdy);
    sums.Add(GetPixelColorWithOverflow(xi, yi + 1, ofMethod, rplColor), dy - dxdy);
    sums.Add(GetPixelColorWithOverflow(xi + 1, yi + 1, ofMethod, rplColor), dxdy);
    return sums.Result(1.0f);
  }

  // Kernel methods: weights are divided by their sum, so a flat area keeps its colour whatever the
  // kernel's own gain at this offset.
  const bool direct = blockInside && head.biClrUsed == 0;
  // Weights are separable: one kernel value per column and per row, a tap weighing their product;
  // 12 slots fit the Lanczos block of 5 + 6 + 1.
  float wx[12], wy[12];
  const int32_t n = before + after + 1;
  for (int32_t k = 0; k < n; ++k) {
    wx[k] = kernel(static_cast<float>(xi - before + k) - x);
    wy[k] = kernel(static_cast<float>(yi - before + k) - y);
  }
  ColourSums sums;
  float total = 0.0f;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t py = yi - before + j;
    for (int32_t i = 0; i < n; ++i) {
      const float weight = wx[i] * wy[j];
      // Zero-weight taps are skipped and not counted into total, so a box kernel reads only the
      // pixel it covers.
      if (weight == 0.0f) continue;
      const int32_t px = xi - before + i;
      sums.Add(direct ? BlindGetPixelColor(px, py) : GetPixelColorWithOverflow(px, py, ofMethod, rplColor),
               weight);
      total += weight;
    }
  }
  // A near-zero weight sum would blow up the division, so the raw weighted sum is returned
  // instead.
  if (std::fabs(total) < 1e-6f) total = 1.0f;
  return sums.Result(total);
}

// --- area sample -----------------------------------------------------------------------------------------

DibRgbQuad CDibImage::GetAreaColorInterpolated(float xc, float yc, float w, float h, int inMethod,
                                               int ofMethod, const DibRgbQuad* rplColor) const {
  // Areas at most one pixel in both directions, and zero, negative or NaN sizes, fall back to the
  // point sample.
  if ((w <= 1 && h <= 1) || !(w * h > 0)) return GetPixelColorInterpolated(xc, yc, inMethod, ofMethod, rplColor);
  const CDibRect2 area(xc - w / 2.0f, yc - h / 2.0f, xc + w / 2.0f, yc + h / 2.0f);
  // floor equals truncation for the non-negative positions that resampling produces, and keeps the
  // range whole for negative ones.
  const int32_t xi1 = TruncToInt(std::floor(area.left + 0.5f));
  const int32_t yi1 = TruncToInt(std::floor(area.bottom + 0.5f));
  const int32_t xi2 = TruncToInt(std::floor(area.right + 0.5f));
  const int32_t yi2 = TruncToInt(std::floor(area.top + 0.5f));
  ColourSums sums;
  if (w > 1 && h > 1) {
    for (int32_t y = yi1; y <= yi2; ++y) {
      // Both sides wider than a pixel: inner pixels count fully, edge rows and columns by overlap.
      // With xc = 5, w = 3 the span is [3.5, 6.5], xi1 = 4, xi2 = 7; pixels 4 to 6 weigh 1 and
      // pixel 7 weighs 0 and is skipped.
      const float wy = (y == yi1 || y == yi2) ? Overlap(y, area.bottom, area.top) : 1.0f;
      for (int32_t x = xi1; x <= xi2; ++x) {
        const float wx = (x == xi1 || x == xi2) ? Overlap(x, area.left, area.right) : 1.0f;
        const float weight = wx * wy;
        if (weight > 0.0f) sums.Add(GetPixelColorWithOverflow(x, y, ofMethod, rplColor), weight);
      }
    }
  } else {
    // One side at most a pixel: each pixel square is cut with the area, and the cut's centre is
    // point-sampled, weighted by the cut's surface.
    for (int32_t y = yi1; y <= yi2; ++y) {
      for (int32_t x = xi1; x <= xi2; ++x) {
        const CDibRect2 pixel(x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f);
        const CDibRect2 cut = area.CrossSection(pixel);
        const float surface = cut.Surface();
        if (surface <= 0.0f) continue;
        const CDibPoint2 centre = cut.Center();
        sums.Add(GetPixelColorInterpolated(centre.x, centre.y, inMethod, ofMethod, rplColor), surface);
      }
    }
  }
  // The weights add up to the area's surface when it is fully covered, so dividing by it yields
  // the average.
  return sums.Result(area.Surface());
}

// --- kernels ---------------------------------------------------------------------------------------------

float CDibImage::KernelBSpline(float x) {
  // Cubic B-spline from truncated cubes; only x > 2 is cut off because below -2 all four terms
  // vanish. At 0 it gives 4/6.
  if (x > 2.0f) return 0.0f;
  const float a = x + 2.0f, b = x + 1.0f, c = x, d = x - 1.0f;
  const float a3 = a > 0 ? a * a * a : 0.0f;
  const float b3 = b > 0 ? b * b * b : 0.0f;
  const float c3 = c > 0 ? c * c * c : 0.0f;
  const float d3 = d > 0 ? d * d * d : 0.0f;
  return 0.16666667f * (a3 - 4.0f * b3 + 6.0f * c3 - 4.0f * d3);
}

// Cubic with a = -1: 1 at 0 and 0 at ±1 and ±2.
float CDibImage::KernelCubic(float t) {
  const float u = std::fabs(t);
  const float t2 = t * t;
  if (u < 1.0f) return 1.0f - 2.0f * t2 + u * u * u;
  if (u < 2.0f) return 4.0f - 8.0f * u + 5.0f * t2 - u * u * u;
  return 0.0f;
}

// a = -0.5 gives Catmull-Rom weights; at u = 1.5: -1.6875 + 5.625 - 6 + 2 = -0.0625.
float CDibImage::KernelGeneralizedCubic(float t, float a) {
  const float u = std::fabs(t);
  const float u2 = u * u, u3 = u2 * u;
  if (u < 1.0f) return (a + 2.0f) * u3 - (a + 3.0f) * u2 + 1.0f;
  if (u < 2.0f) return a * u3 - 5.0f * a * u2 + 8.0f * a * u - 4.0f * a;
  return 0.0f;
}

// sinc(t)·sinc(t/r) within radius r; t = 0 is answered directly to avoid 0/0.
float CDibImage::KernelLanczosSinc(float t, float r) {
  if (std::fabs(t) > r) return 0.0f;
  if (t == 0.0f) return 1.0f;
  const float pt = kPi * t;
  const float ptr = pt / r;
  return std::sin(pt) / pt * std::sin(ptr) / ptr;
}

// Half-open so a point exactly between two pixels counts only once.
float CDibImage::KernelBox(float x) { return (x >= -0.5f && x < 0.5f) ? 1.0f : 0.0f; }

float CDibImage::KernelHermite(float x) {
  if (x < -1.0f) return 0.0f;
  if (x < 0.0f) return (-2.0f * x - 3.0f) * x * x + 1.0f;
  if (x < 1.0f) return (2.0f * x - 3.0f) * x * x + 1.0f;
  return 0.0f;
}

// The Hermite shape scaled by 0.92 around 1, so at ±1 it gives 0.08 rather than 0.
float CDibImage::KernelHamming(float x) {
  if (x < -1.0f) return 0.0f;
  if (x < 0.0f) return 0.92f * (-2.0f * x - 3.0f) * x * x + 1.0f;
  if (x < 1.0f) return 0.92f * (2.0f * x - 3.0f) * x * x + 1.0f;
  return 0.0f;
}

// Unwindowed; its reach is only the four-tap block.
float CDibImage::KernelSinc(float x) {
  if (x == 0.0f) return 1.0f;
  return std::sin(kPi * x) / (kPi * x);
}

// The windowed sinc of radius 2 (the bare window would weigh the pixels two steps away fully).
float CDibImage::KernelBlackman(float x) {
  if (std::fabs(x) >= 2.0f) return 0.0f;
  return KernelSinc(x) * (0.42f + 0.5f * std::cos(kPi * x / 2.0f) + 0.08f * std::cos(kPi * x));
}

// J1(πx)/(2x) using the POSIX Bessel function of order 1; its limit at 0 is π/4, returned directly
// there.
float CDibImage::KernelBessel(float x) {
  if (x == 0.0f) return kPi / 4.0f;
  return static_cast<float>(::j1(static_cast<double>(kPi * x)) / (2.0 * x));
}

// exp(-2x²) times sqrt(2/π), a normal curve with σ = 0.5.
float CDibImage::KernelGaussian(float x) { return std::exp(-2.0f * x * x) * 0.7978845608f; }

// 0.75 at 0 and 0.125 at ±1, so the three integer taps sum to 1.
float CDibImage::KernelQuadratic(float x) {
  if (x < -1.5f) return 0.0f;
  if (x < -0.5f) return 0.5f * (x + 1.5f) * (x + 1.5f);
  if (x < 0.5f) return 0.75f - x * x;
  if (x < 1.5f) return 0.5f * (x - 1.5f) * (x - 1.5f);
  return 0.0f;
}

// Mitchell-Netravali with B = C = 1/3: 8/9 at 0 and 1/18 at ±1.
float CDibImage::KernelMitchell(float x) {
  const float u = std::fabs(x);
  if (u >= 2.0f) return 0.0f;
  if (u >= 1.0f) return -(7.0f / 18.0f) * u * u * u + 2.0f * u * u - (10.0f / 3.0f) * u + 16.0f / 9.0f;
  return (7.0f / 6.0f) * u * u * u - 2.0f * u * u + 8.0f / 9.0f;
}

// 1 at 0, 0 at ±1 and ±2.
float CDibImage::KernelCatmullRom(float x) {
  if (x < -2.0f) return 0.0f;
  if (x < -1.0f) return 0.5f * (4.0f + x * (8.0f + x * (5.0f + x)));
  if (x < 0.0f) return 0.5f * (2.0f + x * x * (-5.0f - 3.0f * x));
  if (x < 1.0f) return 0.5f * (2.0f + x * x * (-5.0f + 3.0f * x));
  if (x < 2.0f) return 0.5f * (4.0f + x * (-8.0f + x * (5.0f - x)));
  return 0.0f;
}

// Sinc under a raised cosine of radius 1, so only neighbours within ±1 count.
float CDibImage::KernelHanning(float x) {
  if (std::fabs(x) > 1.0f) return 0.0f;
  if (x == 0.0f) return 1.0f;
  return (0.5f + 0.5f * std::cos(kPi * x)) * std::sin(kPi * x) / (kPi * x);
}

// 1 - |x|^a inside [-1, 1]; with a = 2, x = 0.5 gives 0.75.
float CDibImage::KernelPower(float x, float a) {
  if (std::fabs(x) > 1.0f) return 0.0f;
  return 1.0f - std::pow(std::fabs(x), a);
}
