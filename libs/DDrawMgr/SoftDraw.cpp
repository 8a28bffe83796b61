/*
 * Software drawing between display surfaces. It covers constant-level blends, keyed blends,
 * per-pixel alpha blends, saturating adds, fades and 32-bit recolouring, plus the 16-bit layout
 * test and the blend tables it feeds. Each entry point first resolves its rectangles without
 * clipping. A source may then pass through a recolour chain of work surfaces. The routine locks
 * the destination's shadow when one is in use, else the surface itself, together with the source.
 * It runs a row kernel, a table lookup or a per-pixel loop, and releases the locks before flushing
 * the shadow to the surface.
 */
#include "libs/DDrawMgr/SoftDraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/AlphaBlitters.h"
#include "engine/graphics/RecolorRecord.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/PixelRows.h"

namespace {

// Built by RebuildBlendTablesFromColourFormat. It is read by the 16-bit fallback loops and Fade,
// and handed to the alpha blitter through AlphaRows::tables.
BlendTables g_blendTables;

// A rectangle passes only when it is non-empty and lies wholly in 0..width by 0..height. For
// example, {0,0,640,480} passes on a 640x480 surface, while {600,0,641,10} or an empty {5,5,5,9}
// fails.
bool Inside(const RECT& r, int64_t width, int64_t height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

// Both rectangles resolved against their bounds, equal in size and inside their surfaces.
bool ResolveRects(const RECT* destRect, int64_t destWidth, int64_t destHeight, const RECT* sourceRect,
                  const CDirSurf* source, RECT* d, RECT* s) {
  *d = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(destWidth), static_cast<LONG>(destHeight)};
  *s = sourceRect ? *sourceRect : source->GetBounds();
  // Nothing is clipped. A rectangle that reaches past its surface fails the whole call instead of
  // being trimmed.
  if (!Inside(*d, destWidth, destHeight) || !Inside(*s, source->GetWidth(), source->GetHeight())) return false;
  // No stretching: a 32x16 destination with a 32x17 source fails.
  return d->right - d->left == s->right - s->left && d->bottom - d->top == s->bottom - s->top;
}

// Both surfaces need a device surface, so a surface that has been set aside (or released) cannot
// take part.
bool ResolveRects(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, RECT* d, RECT* s) {
  if (!dest || !source || !dest->GetSurface() || !source->GetSurface()) return false;
  // Equal pixel sizes keep every row read inside its surface.
  if (dest->GetBytesPerPixel() != source->GetBytesPerPixel()) return false;
  return ResolveRects(destRect, dest->GetWidth(), dest->GetHeight(), sourceRect, source, d, s);
}

// Mask of the colour bits of a pixel, as the device compares colour keys; 0 for unsupported formats.
uint32_t ColourBits(int bpp, int layout) {
  // On 32 bits the fourth byte is left out, so a colour key compares only blue, green and red. A
  // result of 0 (8 bits, or an unknown 16-bit layout) makes the callers refuse the draw.
  switch (bpp) {
    case 16: return layout == 555 ? 0x7FFFu : layout == 565 ? 0xFFFFu : 0;
    case 24:
    case 32: return 0xFFFFFFu;
    default: return 0;
  }
}

// Pixels are read little-endian. Two or three bytes are read as such, and any other size reads
// four.
inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 2: return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 3: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
  }
}

inline void Write16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The 5-bit channel positions used to index the blend tables (5-6-5 green by its upper five bits).
struct Channels16 {
  int red;
  int green;
};
// In 5-6-5 green starts at bit 5, but shifting by 6 keeps only its upper five bits. For example, a
// green value of 63 indexes the tables as 31.
Channels16 TableChannels(int layout) { return layout == 555 ? Channels16{10, 5} : Channels16{11, 6}; }

// Whether two rows share bytes; such rows go pixel by pixel through the general loops, so each pixel reads
// what the pixels before it left, as it always has.
bool RowsOverlap(const uint8_t* a, const uint8_t* b, size_t bytes) {
  // This is a half-open interval test. Rows at 100 and 110 with 16 bytes each overlap; at 100 and
  // 116 they do not.
  const auto ai = reinterpret_cast<uintptr_t>(a), bi = reinterpret_cast<uintptr_t>(b);
  return ai < bi + bytes && bi < ai + bytes;
}

// Scratch rows reused from call to call, since a small sprite's blend costs less than an allocation; the
// blends run on the drawing thread, and each thread keeps its own.
struct ScratchRows {
  uint8_t* a;
  uint8_t* b;
};
// The buffer only grows and holds two halves of `bytes` each. Pointers from one call stay valid
// until a later call on the same thread asks for more.
ScratchRows Scratch(size_t bytes) {
  thread_local std::vector<uint8_t> rows;
  if (rows.size() < bytes * 2) rows.resize(bytes * 2);
  return {rows.data(), rows.data() + bytes};
}

// Whether the blend tables hold the standard 16-bit layout's arithmetic, which the row kernels compute.
bool KernelsFit16(int layout) { return layout != 0 && g_blendTables.layout == layout; }

// One locked rectangle: the shadow when it is in use, else the surface.
class LockedRect {
 public:
  LockedRect(CDirSurf* surface, bool shadow, const RECT& rect) : m_surface(surface), m_shadow(shadow) {
    RECT r = rect;
    // Lock returns the rectangle's first byte, so Row(0) is the rectangle's top row. The pitch
    // comes from the same description (shadow or surface) as the lock.
    m_base = static_cast<uint8_t*>(shadow ? surface->LockShadow(&r) : surface->Lock(&r));
    m_pitch = shadow ? surface->GetShadowDesc().lPitch : surface->GetDesc().lPitch;
  }
  ~LockedRect() {
    // This unlocks only a lock that succeeded. The callers close the scope of every LockedRect
    // before FlushShadow, so the shadow is never flushed while still locked.
    if (m_base) m_shadow ? m_surface->UnlockShadow() : m_surface->Unlock();
  }
  LockedRect(const LockedRect&) = delete;
  LockedRect& operator=(const LockedRect&) = delete;
  uint8_t* Row(int y) const { return m_base + static_cast<ptrdiff_t>(y) * m_pitch; }
  uint8_t* Base() const { return m_base; }
  LONG Pitch() const { return m_pitch; }
  explicit operator bool() const { return m_base != nullptr; }

 private:
  CDirSurf* m_surface;
  bool m_shadow;
  uint8_t* m_base = nullptr;
  LONG m_pitch = 0;
};

// Runs the recolour chain; returns the surface to draw from.
CDirSurf* RunRecolorChain(CDirSurf* source, const RecolorRecord* chain) {
  // With no chain the source itself is returned. The source is never written; only work surfaces
  // are recoloured.
  CDirSurf* current = source;
  for (const RecolorRecord* record = chain; record; record = record->next) {
    // A record whose work surface cannot be made, or whose copy fails, is skipped. The surface
    // drawn from stays the previous one.
    if (!current->EnsureWorkSurface()) continue;
    CDirSurf* work = current->GetWorkSurface();
    bool copied;
    if (current->GetAlphaPlane()) {
      // A straight copy of pixels and alpha; a device blit of an alpha source would blend instead.
      copied = work->CopyWithAlpha(nullptr, current, nullptr);
    } else {
      copied = SUCCEEDED(work->BltFast(0, 0, current, nullptr, DDBLTFAST_WAIT));
      // The work surface's shadow gets the same copy, so shadow and surface agree before the
      // recolour.
      if (copied && work->ShadowInUse()) copied = SUCCEEDED(work->BltFastToShadow(0, 0, current, nullptr, DDBLTFAST_WAIT));
    }
    if (!copied) continue;
    ApplyRecolor(work, record);
    // The next record runs on this work surface's own work surface. Each record therefore goes one
    // level deeper, and earlier results are kept.
    current = work;
  }
  return current;
}

// The routine for a destination format, or 0 when there is none.
int AlphaRoutineFor(int bpp, bool global) {
  // Only 16 bits in 5-5-5 or 5-6-5, 24 and 32 have routines. The code after each global routine
  // (op + 1) is the one used when transparency is 0, that is, per-pixel alpha alone.
  int op;
  switch (bpp) {
    case 32: op = kBlend32Global; break;
    case 24: op = kBlend24Global; break;
    case 16: {
      const int layout = ColourFormat16BitLayout();
      if (layout == 555) op = kBlend555Global;
      else if (layout == 565) op = kBlend565Global;
      else return 0;
      break;
    }
    default: return 0;
  }
  return global ? op : op + 1;
}

const CAlphaBlitter& CurrentBlitter() {
  // The first use with no blitter chosen picks one, so Run always has a blitter.
  if (!GetAlphaBlitter()) ChooseAlphaBlitter(-2);
  return *GetAlphaBlitter();
}

bool TransparencyInRange(int transparency) { return transparency >= 0 && transparency <= 255; }

// The blend loop shared by BltBlend and BltBlendKeyed: rectangles resolved, level 1..254 (and 0 for a
// plain copy when copyAtZero). Keyed source pixels are skipped; the source's alpha plane is not read.
bool BlendRows(CDirSurf* dest, const RECT& d, CDirSurf* from, const RECT& s, int level, bool copyAtZero) {
  const int bpp = dest->GetBpp();
  const int layout = bpp == 16 ? ColourFormat16BitLayout() : 0;
  const uint32_t colourBits = ColourBits(bpp, layout);
  if (colourBits == 0) return false;
  // 0, and 1 to 7 on 16 bits, copy the colour bits of every unkeyed pixel.
  const bool copy = copyAtZero && (level == 0 || (bpp == 16 && level < 8));
  const bool destShadow = dest->ShadowInUse();
  {
    LockedRect out(dest, destShadow, d);
    if (!out) return false;
    LockedRect in(from, from->ShadowInUse(), s);
    if (!in) return false;
    const int bytes = dest->GetBytesPerPixel();
    const int width = d.right - d.left, height = d.bottom - d.top;
    const bool keyed = from->GetColorKey() != -1;
    // The key is masked like each pixel, so a 32-bit key's top byte never stops a match.
    const uint32_t key = static_cast<uint32_t>(from->GetColorKey()) & colourBits;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    uint8_t* scratch = Scratch(rowBytes).a;
    const BlendTables& t = g_blendTables;
    const Channels16 ch = TableChannels(layout);
    // This is the 16-bit table step, 0..32 by eighths of level + 1. For example, level 128 gives a
    // = 16 and level 247 gives 31.
    const int a = (level + 1) >> 3;
    // Level 128 weighs the source 127 and the destination 129, so (200*127 + 100*129) >> 8 = 149.
    const int sourceWeight = 255 - level, destWeight = level + 1;
    // The row kernels' test: an unkeyed row passes a key no masked pixel equals.
    const uint32_t kernelKey = keyed ? key : 1, kernelMask = keyed ? colourBits : 0;
    const size_t count = static_cast<size_t>(width);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = out.Row(y);
      const uint8_t* src = in.Row(y);
      // Overlapping rows skip the kernels, which could read source bytes before or after writing
      // them.
      if (!RowsOverlap(row, src, rowBytes)) {
        if (bytes == 2 && copy) {
          if (keyed)
            zekpix::KeyedRow<2>(row, src, count, key, colourBits);
          else
            std::memcpy(row, src, rowBytes);
          continue;
        }
        if (bytes == 2 && KernelsFit16(layout)) {
          if (layout == 555)
            zekpix::ConstBlend16Row<true>(row, src, count, a, kernelKey, kernelMask);
          else
            zekpix::ConstBlend16Row<false>(row, src, count, a, kernelKey, kernelMask);
          continue;
        }
        // A 32-bit copy is not handled here. It falls to the loop below, which keeps the
        // destination's fourth byte.
        if (bytes == 4 && !copy) {
          zekpix::ConstBlend32Row(row, src, count, sourceWeight, destWeight, kernelKey, kernelMask);
          continue;
        }
      }
      // The destination row is saved first, so every blended pixel reads the destination as it
      // was. Only the source side can see earlier writes when rows overlap.
      std::memcpy(scratch, row, rowBytes);
      for (int x = 0; x < width; ++x) {
        const uint8_t* sp = src + x * bytes;
        if (keyed && (ReadPixel(sp, bytes) & colourBits) == key) continue;
        const uint8_t* dp = scratch + x * bytes;
        uint8_t* op = row + x * bytes;
        if (copy) {
          // Only colour bytes are copied: three on 32 bits, leaving the fourth byte of the
          // destination.
          std::memcpy(op, sp, bytes == 4 ? 3 : static_cast<size_t>(bytes));
          continue;
        }
        if (bytes == 2) {
          const uint32_t sv = ReadPixel(sp, 2), dv = ReadPixel(dp, 2);
          Write16(op, t.red[a][(dv >> ch.red) & 31][(sv >> ch.red) & 31] |
                          t.green[a][(dv >> ch.green) & 31][(sv >> ch.green) & 31] | t.blue[a][dv & 31][sv & 31]);
        } else {
          for (int c = 0; c < 3; ++c) op[c] = static_cast<uint8_t>((sp[c] * sourceWeight + dp[c] * destWeight) >> 8);
        }
      }
    }
  }
  // The locks are released by now, so the flushed rectangle matches what was written.
  if (destShadow) dest->FlushShadow(&d);
  return true;
}

}  // namespace

// 565 needs red shift 11 with green losing 2 bits; 555 needs red shift 10 with every channel
// losing 3. For example, 15-bit masks give red loss 3 and shift 10, so the result is 555. Any
// other format gives 0, and 16-bit blends then refuse.
int ColourFormat16BitLayout() {
  const ColourFormatValues& f = g_colourFormat;
  if (f.redLoss == 3 && f.greenLoss == 2 && f.blueLoss == 3 && f.redShift == 11 && f.greenShift == 5) return 565;
  if (f.redLoss == 3 && f.greenLoss == 3 && f.blueLoss == 3 && f.redShift == 10 && f.greenShift == 5) return 555;
  return 0;
}

void RebuildBlendTablesFromColourFormat() {
  const ColourFormatValues& f = g_colourFormat;
  // Call this after the colour-format values change; KernelsFit16 compares the tables' layout with
  // the current one.
  BuildBlendTables(&g_blendTables, f.redShift, f.greenShift, f.blueShift, ColourFormat16BitLayout() == 555);
}

const BlendTables& GetBlendTables() { return g_blendTables; }

bool BltBlend(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency,
              const RecolorRecord* recolorChain) {
  if (!dest || !source) return false;
  // A source with an alpha plane is blended per pixel with the same chain; the constant loop below
  // never reads alpha.
  if (source->GetAlphaPlane()) return BltBlendAlpha(dest, destRect, source, sourceRect, transparency, recolorChain);
  RECT d, s;
  if (!TransparencyInRange(transparency) || !ResolveRects(dest, destRect, source, sourceRect, &d, &s)) return false;
  const int bpp = dest->GetBpp();
  const int level = transparency;
  // 255, or 248 and above on 16 bits, counts as invisible and draws nothing, yet reports success.
  if (level == 255 || (bpp == 16 && level >= 248)) return true;

  // 0, or below 8 on 16 bits, counts as opaque. A device copy is used, keyed by the source's
  // colour key when one is set.
  if (level == 0 || (bpp == 16 && level < 8)) {
    CDirSurf* from = RunRecolorChain(source, recolorChain);
    const DWORD flags = DDBLTFAST_WAIT | (from->GetColorKey() != -1 ? DDBLTFAST_SRCCOLORKEY : 0);
    if (FAILED(dest->BltFast(d.left, d.top, from, &s, flags))) return false;
    // BltFast writes only the surface, so a shadow in use gets the same copy.
    if (dest->ShadowInUse() && FAILED(dest->BltFastToShadow(d.left, d.top, from, &s, flags))) return false;
    return true;
  }

  const int layout = bpp == 16 ? ColourFormat16BitLayout() : 0;
  if (ColourBits(bpp, layout) == 0) return false;
  // The recolour chain runs only after every check has passed, so a refused call costs no
  // recolour.
  return BlendRows(dest, d, RunRecolorChain(source, recolorChain), s, level, false);
}

bool BltBlendKeyed(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency) {
  RECT d, s;
  if (!TransparencyInRange(transparency) || !ResolveRects(dest, destRect, source, sourceRect, &d, &s)) return false;
  const int bpp = dest->GetBpp();
  // Unlike BltBlend, this uses no recolour chain and never turns to the alpha plane. Low levels
  // copy through BlendRows, keeping the colour key, instead of a device blit.
  if (transparency == 255 || (bpp == 16 && transparency >= 248)) return true;
  return BlendRows(dest, d, source, s, transparency, true);
}

bool BltBlendAlpha(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency,
                   const RecolorRecord* recolorChain) {
  if (!dest || !source) return false;
  // The recolour chain is dropped on this path.
  if (!source->GetAlphaPlane()) return BltBlend(dest, destRect, source, sourceRect, transparency, nullptr);
  RECT d, s;
  if (!TransparencyInRange(transparency) || !ResolveRects(dest, destRect, source, sourceRect, &d, &s)) return false;
  const int bpp = dest->GetBpp();
  if (transparency == 255 || (bpp == 16 && transparency >= 248)) return true;
  // Transparency 0 blends by the alpha plane alone. Any other value also scales it by globalAlpha:
  // for example, transparency 64 gives 255 - 64 = 191.
  const bool global = transparency != 0;
  int op = AlphaRoutineFor(bpp, global);
  if (op == 0) return false;

  CDirSurf* from = RunRecolorChain(source, recolorChain);
  const BYTE* plane = from->GetAlphaPlane();
  if (!plane) return false;
  const int width = d.right - d.left, height = d.bottom - d.top;
  const bool destShadow = dest->ShadowInUse();
  const CAlphaBlitter& blitter = CurrentBlitter();
  // A 32-bit blitter that handles this writes the shadow and the surface (the mirror) in one pass.
  // That replaces the later FlushShadow.
  const bool together = bpp == 32 && destShadow && AlphaBlitterHandles32Bit();
  if (together) op = global ? kBlend32GlobalShadow : kBlend32Shadow;
  {
    LockedRect out(dest, destShadow, d);
    if (!out) return false;
    std::unique_ptr<LockedRect> surface;
    if (together) {
      surface = std::make_unique<LockedRect>(dest, false, d);
      if (!*surface) return false;
    }
    LockedRect in(from, from->ShadowInUse(), s);
    if (!in) return false;
    const ScratchRows scratch = Scratch(static_cast<size_t>(width) * 3);
    AlphaRows rows;
    rows.dest = out.Base();
    rows.destPitch = out.Pitch();
    rows.source = in.Base();
    rows.sourcePitch = in.Pitch();
    rows.right = width;
    rows.bottom = height;
    // The plane has one byte per pixel and the source's full width per row. For a 100-wide source
    // and s.left 10 with width 30, the blitter skips 70 bytes after each row.
    rows.alpha = plane + static_cast<ptrdiff_t>(s.top) * from->GetWidth() + s.left;
    rows.alphaSkip = from->GetWidth() - width;
    rows.globalAlpha = 255 - transparency;
    rows.scratchA = scratch.a;
    rows.scratchB = scratch.b;
    if (together) {
      rows.mirror = surface->Base();
      rows.mirrorPitch = surface->Pitch();
    }
    rows.tables = &g_blendTables;
    blitter.Run(op, rows);
  }
  // A blit that wrote both shadow and surface together needs no flush.
  if (destShadow && !together) dest->FlushShadow(&d);
  return true;
}

// Adds the source to the destination per channel, saturating at each channel's maximum. Rectangles
// follow the same rules as the blends, and a recolour chain runs on the source first.
bool BltAdd(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect,
            const RecolorRecord* recolorChain) {
  RECT d, s;
  if (!ResolveRects(dest, destRect, source, sourceRect, &d, &s)) return false;
  const int bpp = dest->GetBpp();
  const int layout = bpp == 16 ? ColourFormat16BitLayout() : 0;
  if (ColourBits(bpp, layout) == 0) return false;
  CDirSurf* from = RunRecolorChain(source, recolorChain);

  const bool destShadow = dest->ShadowInUse();
  {
    LockedRect out(dest, destShadow, d);
    if (!out) return false;
    LockedRect in(from, from->ShadowInUse(), s);
    if (!in) return false;
    const int bytes = dest->GetBytesPerPixel();
    const int width = d.right - d.left, height = d.bottom - d.top;
    // 5-6-5: red 11 (5 bits), green 5 (6 bits), blue 0; 5-5-5: red 10, green 5, blue 0, five bits each.
    const int redShift = layout == 555 ? 10 : 11;
    const uint32_t greenMax = layout == 555 ? 31 : 63;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    for (int y = 0; y < height; ++y) {
      uint8_t* row = out.Row(y);
      const uint8_t* src = in.Row(y);
      // 24-bit rows and overlapping rows take the per-pixel loops below. The 16-bit kernel is
      // chosen by layout, since layout 0 was refused above.
      if ((bytes == 2 || bytes == 4) && !RowsOverlap(row, src, rowBytes)) {
        if (bytes == 4)
          zekpix::Add32Row(row, src, static_cast<size_t>(width));
        else if (layout == 555)
          zekpix::Add16Row<true>(row, src, static_cast<size_t>(width));
        else
          zekpix::Add16Row<false>(row, src, static_cast<size_t>(width));
        continue;
      }
      if (bytes == 2) {
        for (int x = 0; x < width; ++x) {
          const uint32_t sv = ReadPixel(src + x * 2, 2), dv = ReadPixel(row + x * 2, 2);
          // In 5-6-5, red 20 plus 15 saturates to 31; green runs to 63 and blue to 31.
          const uint32_t r = std::min<uint32_t>(((dv >> redShift) & 31) + ((sv >> redShift) & 31), 31);
          const uint32_t g = std::min<uint32_t>(((dv >> 5) & greenMax) + ((sv >> 5) & greenMax), greenMax);
          const uint32_t b = std::min<uint32_t>((dv & 31) + (sv & 31), 31);
          Write16(row + x * 2, (r << redShift) | (g << 5) | b);
        }
      } else {
        for (int x = 0; x < width; ++x) {
          uint8_t* p = row + x * bytes;
          const uint8_t* q = src + x * bytes;
          // Only the first three bytes are added, so a 32-bit destination keeps its fourth byte.
          for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(p[c] + q[c], 255));
        }
      }
    }
  }
  if (destShadow) dest->FlushShadow(&d);
  return true;
}

bool Fade(CDirSurf* surface, int percent, const RECT* rect) {
  if (!surface || !surface->GetSurface() || percent < 0 || percent > 100) return false;
  const RECT r = rect ? *rect : surface->GetBounds();
  if (!Inside(r, surface->GetWidth(), surface->GetHeight())) return false;
  const int bpp = surface->GetBpp();
  const int layout = bpp == 16 ? ColourFormat16BitLayout() : 0;
  if (ColourBits(bpp, layout) == 0) return false;
  // 100 percent would give 33, past the tables and past the byte range; 32 already changes nothing.
  const int level = std::min(percent * 33 / 100, 32);
  // 50 percent gives level 16, and 0 percent gives level 0, which is black. 97 to 100 percent
  // reach 32 and leave the pixels untouched.
  if (level == 32) return true;

  const bool shadow = surface->ShadowInUse();
  {
    LockedRect px(surface, shadow, r);
    if (!px) return false;
    const int bytes = surface->GetBytesPerPixel();
    const int width = r.right - r.left, height = r.bottom - r.top;
    const BlendTables& t = g_blendTables;
    const Channels16 ch = TableChannels(layout);
    const bool kernels16 = KernelsFit16(layout);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = px.Row(y);
      // 32-bit rows always use the kernel; it does not depend on the 16-bit layout.
      if (bytes == 4) {
        zekpix::Fade32Row(row, static_cast<size_t>(width), level);
        continue;
      }
      if (bytes == 2 && kernels16) {
        if (layout == 555)
          zekpix::Fade16Row<true>(row, static_cast<size_t>(width), level);
        else
          zekpix::Fade16Row<false>(row, static_cast<size_t>(width), level);
        continue;
      }
      if (bytes == 2) {
        for (int x = 0; x < width; ++x) {
          const uint32_t v = ReadPixel(row + x * 2, 2);
          // The tables are read with the pixel as the kept operand at step `level` and black (0)
          // as the other.
          Write16(row + x * 2, t.red[level][(v >> ch.red) & 31][0] | t.green[level][(v >> ch.green) & 31][0] |
                                   t.blue[level][v & 31][0]);
        }
      } else {
        for (int x = 0; x < width; ++x) {
          uint8_t* p = row + x * bytes;
          // For example, level 16 halves each colour byte: (200 * 16) >> 5 = 100.
          for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * level) >> 5);
        }
      }
    }
  }
  if (shadow) surface->FlushShadow(&r);
  return true;
}

namespace {

// The pixel bytes are B, G, R with an untouched fourth byte. A pixel is mapped only when all three
// channels lie inside their inclusive ranges; each channel is then replaced through its own
// 256-entry map.
void RecolorRangeMapRow(uint8_t* row, int width, const RecolorRangeMapRecord& m) {
  for (int x = 0; x < width; ++x) {
    uint8_t* p = row + x * 4;  // blue, green, red
    const int b = p[0], g = p[1], r = p[2];
    if (r < m.redLow || r > m.redHigh || g < m.greenLow || g > m.greenHigh || b < m.blueLow || b > m.blueHigh) continue;
    p[0] = m.blue[b];
    p[1] = m.green[g];
    p[2] = m.red[r];
  }
}

// Turns chosen pixels into a shade of one colour. The value is a weighted sum of the channels over
// the divisor. Each output channel is that colour's part times the value plus its offset, clamped
// to 0..255, over 255.
void RecolorSelectRow(uint8_t* row, int width, const RecolorSelectRecord& m) {
  // A divisor of 0 can only come from a record built without one; it counts as 1.
  const int divisor = m.divisor == 0 ? 1 : m.divisor;
  auto scale = [](int colour, int add, int value) {
    const int v = std::min(std::max(add + value, 0), 255);
    return static_cast<uint8_t>(colour * v / 255);
  };
  for (int x = 0; x < width; ++x) {
    uint8_t* p = row + x * 4;
    const int b = p[0], g = p[1], r = p[2];
    const bool black = (r | g | b) == 0;
    // A pixel changes when it is black or when every nonzero channel has a nonzero select weight.
    // With only selectRed set, (90,0,0) changes but (90,60,0) does not.
    const bool weighed = (r == 0 || m.selectRed) && (g == 0 || m.selectGreen) && (b == 0 || m.selectBlue);
    if (!black && !weighed) continue;
    // With weights 1,1,1 and divisor 3, pixel R90 G60 B30 gives 60. colorRed 200 with addRed 40
    // then gives red 200 * 100 / 255 = 78.
    const int value = (m.selectRed * r + m.selectGreen * g + m.selectBlue * b) / divisor;
    p[2] = scale(m.colorRed, m.addRed, value);
    p[1] = scale(m.colorGreen, m.addGreen, value);
    p[0] = scale(m.colorBlue, m.addBlue, value);
  }
}

}  // namespace

// Only 32-bit surfaces with range-map or select records are changed. Other depths or kinds return
// true untouched, and the whole surface is recoloured.
bool ApplyRecolor(CDirSurf* surface, const RecolorRecord* definition) {
  if (!surface || !definition || !surface->GetSurface()) return false;
  if (surface->GetBpp() != 32) return true;
  if (definition->kind != kRecolorRangeMap && definition->kind != kRecolorSelect) return true;
  const bool shadow = surface->ShadowInUse();
  const RECT all = surface->GetBounds();
  {
    LockedRect px(surface, shadow, all);
    if (!px) return false;
    const int width = surface->GetWidth(), height = surface->GetHeight();
    for (int y = 0; y < height; ++y) {
      if (definition->kind == kRecolorRangeMap)
        RecolorRangeMapRow(px.Row(y), width, *static_cast<const RecolorRangeMapRecord*>(definition));
      else
        RecolorSelectRow(px.Row(y), width, *static_cast<const RecolorSelectRecord*>(definition));
    }
  }
  // Flushes the whole surface, matching the whole-surface lock.
  if (shadow) surface->FlushShadow(nullptr);
  return true;
}

// Blends a source's pixels through its alpha plane onto a raw device surface. The source is read
// through `sourceInterface`, which may be its surface or its shadow.
bool BlendAlphaPlaneOnto(const RECT* destRect, IDirectDrawSurface3* dest, CDirSurf* source,
                         IDirectDrawSurface3* sourceInterface, const RECT* sourceRect, int transparency) {
  if (!dest || !source || !sourceInterface || !source->GetAlphaPlane()) return false;
  // -1 and 255 mean nothing to draw and count as success; any other value outside 0..255 fails.
  if (transparency == -1 || transparency == 255) return true;
  if (!TransparencyInRange(transparency)) return false;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(dest->GetSurfaceDesc(&desc))) return false;
  const int bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  if (bpp == 16 && transparency >= 248) return true;
  // The destination's depth comes from its own description and must match the source's pixel size.
  if (bpp / 8 != source->GetBytesPerPixel()) return false;
  RECT d, s;
  if (!ResolveRects(destRect, desc.dwWidth, desc.dwHeight, sourceRect, source, &d, &s)) return false;
  const bool global = transparency != 0;
  const int op = AlphaRoutineFor(bpp, global);
  if (op == 0) return false;

  DDSURFACEDESC locked = desc;
  locked.dwSize = sizeof(locked);
  RECT lockRect = d;
  // This locks the destination directly. Nothing here restores it when lost or flushes a shadow
  // afterwards.
  if (FAILED(dest->Lock(&lockRect, &locked, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr))) return false;
  auto* in = static_cast<uint8_t*>(source->LockInterface(sourceInterface, &s));
  if (!in) {
    dest->Unlock(nullptr);
    return false;
  }
  // The source's pitch follows whichever interface was locked: the shadow's description for the
  // shadow, else the surface's.
  const LONG inPitch = sourceInterface == source->GetShadow() ? source->GetShadowDesc().lPitch : source->GetDesc().lPitch;
  const int width = d.right - d.left, height = d.bottom - d.top;
  const ScratchRows scratch = Scratch(static_cast<size_t>(width) * 3);
  AlphaRows rows;
  rows.dest = static_cast<uint8_t*>(locked.lpSurface);
  rows.destPitch = locked.lPitch;
  rows.source = in;
  rows.sourcePitch = inPitch;
  rows.right = width;
  rows.bottom = height;
  rows.alpha = source->GetAlphaPlane() + static_cast<ptrdiff_t>(s.top) * source->GetWidth() + s.left;
  rows.alphaSkip = source->GetWidth() - width;
  rows.globalAlpha = 255 - transparency;
  rows.scratchA = scratch.a;
  rows.scratchB = scratch.b;
  rows.tables = &g_blendTables;
  CurrentBlitter().Run(op, rows);
  // The source is unlocked through the same interface it was locked through.
  sourceInterface->Unlock(nullptr);
  dest->Unlock(nullptr);
  return true;
}
