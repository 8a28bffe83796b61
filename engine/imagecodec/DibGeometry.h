// Float geometry and the method numbers of sub-pixel sampling.
//
// Positions are in pixel units of an image's own rows: row 0 is the bottom line and a pixel's centre
// lies at integer coordinates.
#pragma once

#include <cmath>

// Interpolation method numbers of CDibImage::GetPixelColorInterpolated and the transforms. Numbers
// outside 1..18 sample bilinearly.
enum DibInterpolation : int {
  IM_NEAREST_NEIGHBOUR = 1,
  IM_BILINEAR = 2,
  IM_BSPLINE = 3,
  IM_BICUBIC = 4,
  IM_BICUBIC2 = 5,
  IM_LANCZOS = 6,
  IM_BOX = 7,
  IM_HERMITE = 8,
  IM_HAMMING = 9,
  IM_SINC = 10,
  IM_BLACKMAN = 11,
  IM_BESSEL = 12,
  IM_GAUSSIAN = 13,
  IM_QUADRATIC = 14,
  IM_MITCHELL = 15,
  IM_CATROM = 16,
  IM_HANNING = 17,
  IM_POWER = 18,
};

// What lies outside an image when it is sampled there.
enum DibOverflow : int {
  OM_COLOR = 1,        // the replacement colour
  OM_BACKGROUND = 2,   // the transparent colour, when the image has one
  OM_TRANSPARENT = 3,  // alpha 0 (or the transparent colour without an alpha plane)
  OM_WRAP = 4,
  OM_REPEAT = 5,
  OM_MIRROR = 6,
};

class CDibPoint2 {
public:
  CDibPoint2() = default;
  CDibPoint2(float px, float py) : x(px), y(py) {}
  float Distance(const CDibPoint2& p) const {
    return std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
  }
  float Distance(float px, float py) const { return Distance(CDibPoint2(px, py)); }

  float x = 0.0f;
  float y = 0.0f;
};

class CDibRect2 {
public:
  CDibRect2() = default;
  CDibRect2(float l, float b, float r, float t) : left(l), bottom(b), right(r), top(t) {}
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  float Surface() const { return (top - bottom) * (right - left); }
  CDibPoint2 Center() const { return CDibPoint2((left + right) * 0.5f, (bottom + top) * 0.5f); }
  // The overlap of the two rectangles; four zeros when they do not overlap.
  CDibRect2 CrossSection(const CDibRect2& r) const {
    CDibRect2 cs(left > r.left ? left : r.left, bottom > r.bottom ? bottom : r.bottom,
                 right < r.right ? right : r.right, top < r.top ? top : r.top);
    if (cs.left <= cs.right && cs.bottom <= cs.top) return cs;
    return CDibRect2();
  }

  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
};
