// Alpha plane and selection mask of CDibImage: one byte per pixel, rows bottom-up, no row padding.
#include <cstdlib>
#include <cstring>

#include "engine/imagecodec/DibImage.h"

namespace {

size_t PlaneSize(const CDibImage& image) {
  return static_cast<size_t>(image.GetWidth()) * image.GetHeight();
}

// Swaps the rows of a plane top to bottom; false when the row buffer cannot be had.
bool FlipPlane(uint8_t* plane, size_t width, size_t height) {
  if (!plane) return false;
  // At least one byte is asked for, so a zero-width plane still flips instead of failing on a null
  // zero-size allocation.
  uint8_t* row = static_cast<uint8_t*>(std::malloc(width ? width : 1));
  if (!row) return false;
  // Only the top half is walked and each row swaps with its partner from the bottom: for height 5,
  // rows 0/4 and 1/3 trade places and row 2 stays.
  for (size_t y = 0; y < height / 2; ++y) {
    uint8_t* a = plane + y * width;
    uint8_t* b = plane + (height - 1 - y) * width;
    std::memcpy(row, a, width);
    std::memcpy(a, b, width);
    std::memcpy(b, row, width);
  }
  std::free(row);
  return true;
}

// A new plane whose rows are the old rows reversed; null when it cannot be allocated.
uint8_t* MirrorPlane(const uint8_t* plane, size_t width, size_t height) {
  // An empty plane still gets one byte, so the result is not null just because the size is zero.
  uint8_t* out = static_cast<uint8_t*>(std::malloc(width * height != 0 ? width * height : 1));
  if (!out) return nullptr;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* src = plane + y * width;
    uint8_t* dst = out + y * width;
    // Each row is reversed within the copy: for width 4, dst[0] takes src[3] and dst[3] takes
    // src[0].
    for (size_t x = 0; x < width; ++x) dst[x] = src[width - 1 - x];
  }
  return out;
}

}  // namespace

// --- alpha -----------------------------------------------------------------------------------------------

bool CDibImage::AlphaCreate() {
  // An existing alpha plane is kept as it is, and nothing is made until the image itself exists;
  // true means a plane is there, new or old, and a new plane starts at 255 everywhere.
  if (!pAlpha && pDib) {
    pAlpha = static_cast<uint8_t*>(std::malloc(PlaneSize(*this)));
    if (pAlpha) std::memset(pAlpha, 255, PlaneSize(*this));
  }
  return pAlpha != nullptr;
}

void CDibImage::AlphaDelete() {
  std::free(pAlpha);
  pAlpha = nullptr;
}

void CDibImage::AlphaInvert() {
  if (!pAlpha) return;
  const size_t n = PlaneSize(*this);
  // Each level becomes its complement, e.g. 200 becomes 55.
  for (size_t i = 0; i < n; ++i) pAlpha[i] = static_cast<uint8_t>(255 - pAlpha[i]);
}

bool CDibImage::AlphaCopy(const CDibImage& from) {
  // Sizes must match exactly; on false this image's plane is left untouched.
  if (!from.pAlpha || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight()) return false;
  // A plane already held is reused, since equal sizes mean it is large enough.
  if (!pAlpha) {
    pAlpha = static_cast<uint8_t*>(std::malloc(PlaneSize(*this)));
    if (!pAlpha) return false;
  }
  std::memcpy(pAlpha, from.pAlpha, PlaneSize(*this));
  info.nAlphaMax = from.info.nAlphaMax;
  return true;
}

bool CDibImage::AlphaSet(const CDibImage& from) {
  // Only a grey source of the same width and height is taken; row y of the source fills row y of
  // the plane.
  if (!from.IsGrayScale() || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight()) return false;
  if (!pAlpha) {
    pAlpha = static_cast<uint8_t*>(std::malloc(PlaneSize(*this)));
    if (!pAlpha) return false;
  }
  const int32_t w = head.biWidth;
  for (int32_t y = 0; y < head.biHeight; ++y) {
    uint8_t* dst = pAlpha + static_cast<size_t>(y) * static_cast<size_t>(w);
    // Read through the index operation: the grey image may be packed below 8 bits.
    for (int32_t x = 0; x < w; ++x) dst[x] = from.BlindGetPixelIndex(x, y);
  }
  return true;
}

void CDibImage::AlphaSet(int32_t x, int32_t y, uint8_t level) {
  // Coordinates outside the image, or a missing plane, are ignored without report.
  if (pAlpha && IsInside(x, y)) pAlpha[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)] = level;
}

uint8_t CDibImage::AlphaGet(int32_t x, int32_t y) const {
  // 0 is returned both for a missing plane and for an outside point, so it cannot be told apart
  // from a stored 0.
  if (pAlpha && IsInside(x, y)) return pAlpha[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)];
  return 0;
}

uint8_t* CDibImage::AlphaGetPointer(int32_t x, int32_t y) const {
  // Rows have no padding, so the rest of the row follows the returned pointer contiguously.
  if (pAlpha && IsInside(x, y)) return pAlpha + static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x);
  return nullptr;
}

uint8_t CDibImage::BlindAlphaGet(int32_t x, int32_t y) const {
  // No checks here: the caller keeps the plane allocated and x, y inside the image.
  return pAlpha[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)];
}

bool CDibImage::AlphaFlip() { return FlipPlane(pAlpha, GetWidth(), GetHeight()); }

bool CDibImage::AlphaMirror() {
  if (!pAlpha) return false;
  // The mirrored copy is built before the old plane is freed, so a failed allocation leaves the
  // old plane intact.
  uint8_t* mirrored = MirrorPlane(pAlpha, GetWidth(), GetHeight());
  if (!mirrored) return false;
  std::free(pAlpha);
  pAlpha = mirrored;
  return true;
}

// --- selection -------------------------------------------------------------------------------------------

bool CDibImage::SelectionCreate() {
  // Any previous selection goes first, so a failed call leaves none; the zeroed plane means
  // nothing starts selected.
  SelectionDelete();
  if (!pDib) return false;
  pSelection = static_cast<uint8_t*>(std::calloc(PlaneSize(*this), 1));
  return pSelection != nullptr;
}

bool CDibImage::SelectionDelete() {
  std::free(pSelection);
  pSelection = nullptr;
  // Left is set to the width and right to 0, e.g. left 100 and right 0 for width 100, a box that
  // spans no column.
  info.rSelectionBox.left = head.biWidth;
  info.rSelectionBox.top = 0;
  info.rSelectionBox.right = 0;
  info.rSelectionBox.bottom = head.biHeight;
  return true;
}

bool CDibImage::SelectionIsInside(int32_t x, int32_t y) const {
  // Without a plane every pixel counts as selected; with one, x and y are not checked.
  if (!pSelection) return true;
  return pSelection[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)] != 0;
}

bool CDibImage::SelectionCopy(const CDibImage& from) {
  if (!from.pSelection || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight()) return false;
  if (!pSelection) {
    pSelection = static_cast<uint8_t*>(std::malloc(PlaneSize(*this)));
    if (!pSelection) return false;
  }
  std::memcpy(pSelection, from.pSelection, PlaneSize(*this));
  info.rSelectionBox = from.info.rSelectionBox;
  return true;
}

void CDibImage::SelectionSet(int32_t x, int32_t y, uint8_t level) {
  if (pSelection && IsInside(x, y)) {
    pSelection[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)] = level;
  }
}

uint8_t CDibImage::BlindSelectionGet(int32_t x, int32_t y) const {
  return pSelection[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)];
}

bool CDibImage::SelectionFlip() {
  if (!FlipPlane(pSelection, GetWidth(), GetHeight())) return false;
  const int32_t top = info.rSelectionBox.top;
  // Top is saved first because it is overwritten before bottom reads it: height 100, top 10,
  // bottom 30 gives top 70, bottom 90.
  info.rSelectionBox.top = head.biHeight - info.rSelectionBox.bottom;
  info.rSelectionBox.bottom = head.biHeight - top;
  return true;
}

bool CDibImage::SelectionMirror() {
  if (!pSelection) return false;
  uint8_t* mirrored = MirrorPlane(pSelection, GetWidth(), GetHeight());
  if (!mirrored) return false;
  std::free(pSelection);
  pSelection = mirrored;
  const int32_t left = info.rSelectionBox.left;
  // The same mirroring across the width: width 100, left 10, right 30 gives left 70, right 90.
  info.rSelectionBox.left = head.biWidth - info.rSelectionBox.right;
  info.rSelectionBox.right = head.biWidth - left;
  return true;
}
