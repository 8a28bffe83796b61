// Surfaces of the software display device: pixel stores, locks, blits, flips, loss and restore.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

#include "platform/DDrawInternal.h"
#include "platform/PixelRows.h"

namespace zekdd {
namespace {

// AllocateStore refuses any store larger than this. It tests the height against this limit divided
// by the pitch, so pitch times height is never computed when it could overflow.
constexpr int64_t kMaxSurfaceBytes = int64_t{256} * 1024 * 1024;

// Builds a pixel value from 1 to 4 bytes, least significant byte first, and any size above 3 reads
// four bytes. For example, 3 bytes {0x10, 0x20, 0x30} give 0x302010.
DWORD ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1:
      return p[0];
    case 2:
      return static_cast<DWORD>(p[0] | (p[1] << 8));
    case 3:
      return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16));
    default:
      return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
             (static_cast<DWORD>(p[3]) << 24);
  }
}

// Does the reverse of ReadPixel: it stores the low `bytes` bytes of v, least significant first,
// and drops the higher bits.
void WritePixel(uint8_t* p, int bytes, DWORD v) {
  p[0] = static_cast<uint8_t>(v);
  if (bytes > 1) p[1] = static_cast<uint8_t>(v >> 8);
  if (bytes > 2) p[2] = static_cast<uint8_t>(v >> 16);
  if (bytes > 3) p[3] = static_cast<uint8_t>(v >> 24);
}

// Right and bottom are exclusive, so a zero or negative width or height counts as empty.
bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The bounds are int64_t, so DWORD surface sizes compare without narrowing. The rectangle must be
// non-empty and lie wholly within [0, width) x [0, height).
bool RectInside(const RECT& r, int64_t width, int64_t height) {
  return !RectEmpty(r) && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// One copy of a w-by-h block from (sx, sy) in src to (dx, dy) in dst. Callers have already checked
// both positions, in each view's own pixel coordinates. A keyed job skips source pixels whose
// colour bits equal the key, and the mirror flags reverse the reading order, not the writing
// order.
struct BlitJob {
  PixelView dst;
  int dx = 0, dy = 0;
  PixelView src;
  int sx = 0, sy = 0;
  int w = 0, h = 0;
  bool keyed = false;
  DWORD key = 0;
  bool mirrorLR = false;
  bool mirrorUD = false;
};

// An unkeyed copy without mirroring: whole rows through memmove/memcpy, top-down or bottom-up so that a
// source sharing its destination's store has each row read before it is overwritten.
void CopyRows(const BlitJob& job, int bytes) {
  const size_t rowBytes = static_cast<size_t>(job.w) * static_cast<size_t>(bytes);
  const uint8_t* src = job.src.base + static_cast<ptrdiff_t>(job.sy) * job.src.pitch + job.sx * bytes;
  uint8_t* dst = job.dst.base + static_cast<ptrdiff_t>(job.dy) * job.dst.pitch + job.dx * bytes;
  if (job.src.base == job.dst.base) {
    // When the destination lies below the source in the same store, the rows go from last to
    // first. For example, with sy 0, dy 1 and h 3, rows 3, 2 and 1 take rows 2, 1 and 0. memmove
    // handles a shift within a row.
    const bool upward = job.dy > job.sy;
    for (int i = 0; i < job.h; ++i) {
      const int y = upward ? job.h - 1 - i : i;
      std::memmove(dst + static_cast<ptrdiff_t>(y) * job.dst.pitch, src + static_cast<ptrdiff_t>(y) * job.src.pitch,
                   rowBytes);
    }
    return;
  }
  // Rows that fill their pitch on both sides are one run of bytes.
  if (static_cast<size_t>(job.src.pitch) == rowBytes && static_cast<size_t>(job.dst.pitch) == rowBytes) {
    std::memcpy(dst, src, rowBytes * static_cast<size_t>(job.h));
    return;
  }
  for (int y = 0; y < job.h; ++y)
    std::memcpy(dst + static_cast<ptrdiff_t>(y) * job.dst.pitch, src + static_cast<ptrdiff_t>(y) * job.src.pitch,
                rowBytes);
}

// The job is taken by value, so the overlap path can point src at a local copy without changing
// the caller's job. An unkeyed, unmirrored job goes straight to CopyRows.
void RunBlit(BlitJob job) {
  const int bytes = job.dst.format.BytesPerPixel();
  if (!job.keyed && !job.mirrorLR && !job.mirrorUD) {
    CopyRows(job, bytes);
    return;
  }
  // A source overlapping its destination is read from a copy, so rows are not read after being written.
  std::vector<uint8_t> copy;
  if (job.src.base == job.dst.base) {
    // Only the w-by-h block is copied, packed at w*bytes per row. sx and sy then start at 0 in the
    // copy, which lives until the function returns.
    const LONG pitch = static_cast<LONG>(job.w * bytes);
    copy.resize(static_cast<size_t>(pitch) * static_cast<size_t>(job.h));
    for (int y = 0; y < job.h; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * pitch],
                  job.src.base + static_cast<ptrdiff_t>(job.sy + y) * job.src.pitch + job.sx * bytes,
                  static_cast<size_t>(pitch));
    job.src.base = copy.data();
    job.src.pitch = pitch;
    job.sx = 0;
    job.sy = 0;
  }
  const DWORD colourBits = job.src.format.ColourBits();
  // Both the key and each pixel are masked with the format's colour bits, so bits outside them
  // never decide a match.
  const DWORD key = job.key & colourBits;
  for (int y = 0; y < job.h; ++y) {
    // Up-down mirroring makes destination row y read source row h-1-y. For example, with h 4, row
    // 0 reads sy+3.
    const int sy = job.mirrorUD ? job.sy + job.h - 1 - y : job.sy + y;
    const uint8_t* srow = job.src.base + static_cast<ptrdiff_t>(sy) * job.src.pitch + job.sx * bytes;
    uint8_t* drow = job.dst.base + static_cast<ptrdiff_t>(job.dy + y) * job.dst.pitch + job.dx * bytes;
    // A row that is only mirrored up-down, with no key, is a plain copy.
    if (!job.keyed && !job.mirrorLR) {
      std::memcpy(drow, srow, static_cast<size_t>(job.w) * bytes);
      continue;
    }
    // Keyed rows of 16- and 32-bit pixels go through the row kernels, which compare whole pixels at once.
    if (!job.mirrorLR && (bytes == 2 || bytes == 4)) {
      if (bytes == 2)
        zekpix::KeyedRow<2>(drow, srow, static_cast<size_t>(job.w), key, colourBits);
      else
        zekpix::KeyedRow<4>(drow, srow, static_cast<size_t>(job.w), key, colourBits);
      continue;
    }
    // This loop handles keyed 1- and 3-byte rows and every left-right mirror. Pixel x reads w-1-x,
    // so with w 5, x 0 reads pixel 4.
    for (int x = 0; x < job.w; ++x) {
      const int sx = job.mirrorLR ? job.w - 1 - x : x;
      const DWORD v = ReadPixel(srow + sx * bytes, bytes);
      // A pixel that matches the key leaves the destination's pixel as it was.
      if (job.keyed && (v & colourBits) == key) continue;
      WritePixel(drow + x * bytes, bytes, v);
    }
  }
}

// Writes `count` copies of the pixel's `kBytes` bytes; a fixed size lets the compiler use wide stores.
template <int kBytes>
void FillPixels(uint8_t* row, size_t count, const uint8_t* pixel) {
  for (size_t x = 0; x < count; ++x) std::memcpy(row + x * kBytes, pixel, kBytes);
}

// Writes `bytes` bytes (a multiple of 2) of the 4-byte pattern `word`, starting at its first byte. The
// wide fill wants 4-byte-aligned words, so a 2-byte pixel at an odd pixel address goes in on its own and
// the pattern turns by half.
void FillWords(uint8_t* p, size_t bytes, uint32_t word) {
  if (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
    // After an odd start, fewer than 2 bytes means there is nothing to write.
    if (bytes < 2) return;
    std::memcpy(p, &word, 2);
    p += 2;
    bytes -= 2;
    // The pattern rotates by 16 bits, so the next word begins with its second half. Memory bytes A
    // B C D become C D A B after A B was written.
    word = (word >> 16) | (word << 16);
  }
  const size_t words = bytes / 4;
  static_assert(sizeof(wchar_t) == 4, "the wide fill stores 4-byte words");
  wchar_t w;
  std::memcpy(&w, &word, 4);
  std::wmemset(reinterpret_cast<wchar_t*>(p), w, words);
  // The byte count is a multiple of 2, so the tail left after the whole words is either nothing or
  // one 2-byte half.
  if (bytes % 4) std::memcpy(p + words * 4, &word, 2);
}

// Rows are copied from a run of the pixel built once on the stack, so the C library's copy does the
// stores at the speed of the machine. (Copying from the first row instead stalls: rows a multiple of
// 4 KB apart alias its reads.) The bytes written are the colour's low bytes, as WritePixel writes them.
void FillView(const PixelView& v, const RECT& r, DWORD colour) {
  const int bytes = v.format.BytesPerPixel();
  const size_t count = static_cast<size_t>(r.right - r.left);
  const size_t rowBytes = count * static_cast<size_t>(bytes);
  uint8_t pixel[4] = {};
  // The colour is packed once as the pixel's bytes. Each path below repeats those bytes, so only
  // the low bytes of the colour reach the surface.
  WritePixel(pixel, bytes, colour);
  bool sameBytes = true;
  for (int i = 1; i < bytes; ++i) sameBytes = sameBytes && pixel[i] == pixel[0];
  if (sameBytes) {
    // Black, white and grey fills are plain byte fills.
    for (LONG y = r.top; y < r.bottom; ++y)
      std::memset(v.base + static_cast<ptrdiff_t>(y) * v.pitch + r.left * bytes, pixel[0], rowBytes);
    return;
  }
  if (bytes == 2 || bytes == 4) {
    // 2- and 4-byte pixels repeat every 4 bytes, which the C library's wide fill stores at the speed of
    // memset. Rows that fill their pitch are one run.
    uint32_t word;
    // A 2-byte pixel fills both halves of the word, and a 4-byte pixel is the word itself. For
    // example, 16-bit 0x1234 gives the memory bytes 34 12 34 12.
    std::memcpy(&word, pixel, 2);
    std::memcpy(reinterpret_cast<uint8_t*>(&word) + 2, pixel + (bytes == 2 ? 0 : 2), 2);
    // When the pitch equals the row's bytes, the rows touch each other. In that case one run of
    // rowBytes times the row count starts at r.top.
    const bool whole = static_cast<size_t>(v.pitch) == rowBytes;
    const LONG rows = whole ? 1 : r.bottom - r.top;
    const size_t runBytes = whole ? rowBytes * static_cast<size_t>(r.bottom - r.top) : rowBytes;
    for (LONG y = 0; y < rows; ++y) FillWords(v.base + static_cast<ptrdiff_t>(r.top + y) * v.pitch + r.left * bytes,
                                              runBytes, word);
    return;
  }
  // A run of whole 3-byte pixels: 4095 bytes.
  alignas(64) uint8_t run[4096];
  // The run size is the smaller of the row and 4095 bytes, and both are multiples of 3. Every
  // chunk, including a short last one, therefore holds whole pixels. For example, a 2000-pixel row
  // of 6000 bytes is written as 4095 bytes and then 1905.
  const size_t runBytes = std::min(rowBytes, sizeof(run) - sizeof(run) % 3);
  FillPixels<3>(run, runBytes / 3, pixel);
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint8_t* row = v.base + static_cast<ptrdiff_t>(y) * v.pitch + r.left * bytes;
    for (size_t done = 0; done < rowBytes; done += runBytes)
      std::memcpy(row + done, run, std::min(runBytes, rowBytes - done));
  }
}

// The xorshift state is shared by every surface's ScrambleStore. With a zero state the shifts and
// XORs would keep it at zero.
uint32_t g_scrambleState = 0x9E3779B9u;

}  // namespace

// Restore compares the device's mode generation saved here with the device's current one. The
// pixel store is made separately, by AllocateStore.
Surface::Surface(Device* device, DWORD width, DWORD height, const Format& format, DWORD caps)
    : device_(device), width_(width), height_(height), format_(format), caps_(caps) {
  modeGeneration_ = device->ModeGeneration();
  device->Adopt(this);
}

// A palette whose shownOn names this surface is cleared first, so it never points at a freed
// surface. After that the palette and clipper references are dropped and the device forgets the
// surface.
Surface::~Surface() {
  if (palette_) {
    if (palette_->shownOn == this) palette_->shownOn = nullptr;
    palette_->Release();
  }
  if (clipper_) clipper_->Release();
  if (device_) device_->Forget(this);
}

bool Surface::AllocateStore(bool cleared) {
  // The pitch is rounded up to 16 bytes, so 100 pixels at 3 bytes (300 bytes) become 304. A zero
  // width gives a pitch of 0 and is refused, as is a zero height.
  const int64_t pitch = (static_cast<int64_t>(width_) * format_.BytesPerPixel() + 15) & ~int64_t{15};
  if (pitch <= 0 || height_ == 0 || static_cast<int64_t>(height_) > kMaxSurfaceBytes / pitch) return false;
  const int64_t total = pitch * static_cast<int64_t>(height_);
  try {
    store_.Allocate(static_cast<size_t>(total), cleared);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // pitch_ changes only once the store has been allocated, so a failed attempt leaves the old
  // value.
  pitch_ = static_cast<LONG>(pitch);
  return true;
}

// The back page becomes this page's successor in the chain. The front names itself as chainFront_,
// which is how Release, Flip, Restore and GetSurfaceDesc tell the front from its back pages.
void Surface::AttachBackBuffer(Surface* back, Surface* front) {
  attached_ = back;
  back->chainFront_ = front;
  front->chainFront_ = front;
}

// The same object answers for both surface interfaces. *out is cleared first, so every failure
// leaves it null.
HRESULT Surface::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IDirectDrawSurface3 && iid != IID_IDirectDrawSurface) return E_NOINTERFACE;
  *out = static_cast<IDirectDrawSurface3*>(this);
  AddRef();
  return DD_OK;
}

ULONG Surface::AddRef() { return ++refs_; }

ULONG Surface::Release() {
  // A count that is already at zero stays at zero. A back page that reaches zero is not freed
  // here; it waits for its front page.
  if (refs_ == 0) return 0;
  const ULONG left = --refs_;
  // Back buffers were made with their front page and go with it.
  if (left == 0 && (!ChainMember() || chainFront_ == this)) DestroyChain();
  return left;
}

// Each link is read before its page is deleted. The device hears of the front page's end before
// the page deletes itself, and nothing of the chain may be used after this returns.
void Surface::DestroyChain() {
  Surface* next = attached_;
  while (next) {
    Surface* after = next->attached_;
    delete next;
    next = after;
  }
  if (device_) device_->PrimaryGone(this);
  delete this;
}

// Both a surface the device has dropped (no device) and one marked lost report DDERR_SURFACELOST.
HRESULT Surface::Usable() const {
  if (!device_) return DDERR_SURFACELOST;
  if (lost_) return DDERR_SURFACELOST;
  return DD_OK;
}

bool Surface::IsFrontPage() const { return windowedPrimary_ || (caps_ & DDSCAPS_FRONTBUFFER) != 0; }

// A windowed primary has no store of its own and draws into the device's front buffer. Every other
// surface exposes its own store with pitch_.
PixelView Surface::View() {
  if (windowedPrimary_ && device_) return device_->FrontBufferView();
  PixelView v;
  v.base = store_.data();
  v.pitch = pitch_;
  v.width = static_cast<int>(width_);
  v.height = static_cast<int>(height_);
  v.format = format_;
  return v;
}

// While presents are held, the device only records this page as the one to show later.
void Surface::ShowIfFront() {
  if (!device_ || !IsFrontPage() || lost_) return;
  if (PresentsHeld()) {
    device_->SetHeldPage(this);
    return;
  }
  ShowFrontNow();
}

void Surface::ShowFrontNow() {
  if (!device_ || !IsFrontPage() || lost_) return;
  if (windowedPrimary_) {
    device_->ShowFrontBuffer(palette_);
  } else {
    device_->Show(View(), palette_);
  }
}

// Overwrites every store byte with xorshift output (shifts 13, 17 and 5). A restored page
// therefore holds noise rather than its old pixels.
void Surface::ScrambleStore() {
  for (uint8_t& b : store_) {
    g_scrambleState ^= g_scrambleState << 13;
    g_scrambleState ^= g_scrambleState >> 17;
    g_scrambleState ^= g_scrambleState << 5;
    b = static_cast<uint8_t>(g_scrambleState);
  }
}

// The checks run in order: whether the surface is usable, whether it is locked, then the colour
// fill path, which needs no source. Only after that is the source checked.
HRESULT Surface::Blt(RECT* destRect, IDirectDrawSurface* sourceIface, RECT* sourceRect, DWORD flags, DDBLTFX* fx) {
  HRESULT hr = Usable();
  if (hr != DD_OK) return hr;
  auto* source = static_cast<Surface*>(sourceIface);
  if (locks_ > 0) return DDERR_SURFACEBUSY;

  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    PixelView view = View();
    RECT r;
    // A windowed primary takes the fill rectangle in screen coordinates, clips it to the client
    // area and makes it client-relative. With client (100,50)-(740,530), the rectangle
    // (0,0)-(200,100) becomes (0,0)-(100,50). An empty overlap still succeeds.
    if (windowedPrimary_) {
      const RECT c = device_->ClientOnScreen();
      RECT d = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
      if (RectEmpty(d)) return DDERR_INVALIDRECT;
      r = {std::max(d.left, c.left) - c.left, std::max(d.top, c.top) - c.top, std::min(d.right, c.right) - c.left,
           std::min(d.bottom, c.bottom) - c.top};
      if (RectEmpty(r)) return DD_OK;
    } else {
      // Any other surface must hold the whole rectangle; it is not clipped.
      r = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
      if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
    }
    FillView(view, r, fx->dwFillColor);
    ShowIfFront();
    return DD_OK;
  }

  if (!source) return DDERR_INVALIDPARAMS;
  hr = source->Usable();
  if (hr != DD_OK) return hr;
  if (source->locks_ > 0) return DDERR_SURFACEBUSY;
  if ((flags & DDBLT_DDFX) && !fx) return DDERR_INVALIDPARAMS;
  if ((flags & DDBLT_KEYSRCOVERRIDE) && !fx) return DDERR_INVALIDPARAMS;
  // The formats must be equal, because pixels are copied without conversion.
  if (!(source->format_ == format_)) return DDERR_INVALIDPIXELFORMAT;

  BlitJob job;
  job.mirrorLR = (flags & DDBLT_DDFX) && (fx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT);
  job.mirrorUD = (flags & DDBLT_DDFX) && (fx->dwDDFX & DDBLTFX_MIRRORUPDOWN);
  // An override key takes precedence over the source's own key. DDBLT_KEYSRC on a source with no
  // key set gives an unkeyed copy.
  if (flags & DDBLT_KEYSRCOVERRIDE) {
    job.keyed = true;
    job.key = fx->ddckSrcColorkey.dwColorSpaceLowValue;
  } else if ((flags & DDBLT_KEYSRC) && source->hasKey_) {
    job.keyed = true;
    job.key = source->key_;
  }

  // Source rectangle, in the source's pixels.
  job.src = source->View();
  RECT s;
  if (source->windowedPrimary_) {
    const RECT c = source->device_->ClientOnScreen();
    // A windowed primary source defaults to its whole client area in screen coordinates. It must
    // lie inside the client area and is then made client-relative.
    s = sourceRect ? *sourceRect : c;
    if (RectEmpty(s) || s.left < c.left || s.top < c.top || s.right > c.right || s.bottom > c.bottom)
      return DDERR_INVALIDRECT;
    s = {s.left - c.left, s.top - c.top, s.right - c.left, s.bottom - c.top};
  } else {
    s = sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(source->width_), static_cast<LONG>(source->height_)};
    if (!RectInside(s, source->width_, source->height_)) return DDERR_INVALIDRECT;
  }

  job.dst = View();
  RECT d = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
  if (RectEmpty(d)) return DDERR_INVALIDRECT;
  if (!windowedPrimary_ && !RectInside(d, width_, height_)) return DDERR_INVALIDRECT;
  // Sizes must match, because nothing is scaled.
  if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top) return DDERR_NOSTRETCHHW;

  if (windowedPrimary_) {
    // The window's visible part is its client area: cut both rectangles alike.
    const RECT c = device_->ClientOnScreen();
    // Each cut is how far the destination sticks out past that edge of the client area. When the
    // cuts leave no width or height, the call succeeds without drawing.
    const LONG cutL = std::max<LONG>(0, c.left - d.left), cutT = std::max<LONG>(0, c.top - d.top);
    const LONG cutR = std::max<LONG>(0, d.right - c.right), cutB = std::max<LONG>(0, d.bottom - c.bottom);
    if (cutL + cutR >= d.right - d.left || cutT + cutB >= d.bottom - d.top) return DD_OK;
    d = {d.left + cutL - c.left, d.top + cutT - c.top, d.right - cutR - c.left, d.bottom - cutB - c.top};
    // Under a mirror, the destination's left edge reads the source's right edge, so the cuts swap
    // sides. For example, cutting 3 columns on the left removes the source's 3 rightmost columns.
    s.left += job.mirrorLR ? cutR : cutL;
    s.right -= job.mirrorLR ? cutL : cutR;
    s.top += job.mirrorUD ? cutB : cutT;
    s.bottom -= job.mirrorUD ? cutT : cutB;
  }
  job.dx = d.left;
  job.dy = d.top;
  job.sx = s.left;
  job.sy = s.top;
  job.w = d.right - d.left;
  job.h = d.bottom - d.top;
  RunBlit(job);
  ShowIfFront();
  return DD_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* sourceIface, RECT* sourceRect, DWORD flags) {
  HRESULT hr = Usable();
  if (hr != DD_OK) return hr;
  auto* source = static_cast<Surface*>(sourceIface);
  if (!source) return DDERR_INVALIDPARAMS;
  hr = source->Usable();
  if (hr != DD_OK) return hr;
  // Unlike Blt, BltFast checks the locks on both surfaces together. It supports no destination key
  // and no windowed primary source.
  if (locks_ > 0 || source->locks_ > 0) return DDERR_SURFACEBUSY;
  if (flags & DDBLTFAST_DESTCOLORKEY) return DDERR_UNSUPPORTED;
  if (source->windowedPrimary_) return DDERR_UNSUPPORTED;
  if (!(source->format_ == format_)) return DDERR_INVALIDPIXELFORMAT;
  RECT s = sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(source->width_), static_cast<LONG>(source->height_)};
  if (!RectInside(s, source->width_, source->height_)) return DDERR_INVALIDRECT;
  BlitJob job;
  job.src = source->View();
  job.dst = View();
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  // For a windowed primary, x and y are screen coordinates and become client-relative. int64_t
  // keeps DWORD positions plus the size from overflowing.
  int64_t dx = x, dy = y;
  int64_t limitW = width_, limitH = height_;
  if (windowedPrimary_) {
    const RECT c = device_->ClientOnScreen();
    dx -= c.left;
    dy -= c.top;
    limitW = c.right - c.left;
    limitH = c.bottom - c.top;
  }
  // The block must fit completely; unlike Blt, BltFast does not clip.
  if (dx < 0 || dy < 0 || dx + w > limitW || dy + h > limitH) return DDERR_INVALIDRECT;
  job.sx = s.left;
  job.sy = s.top;
  job.dx = static_cast<int>(dx);
  job.dy = static_cast<int>(dy);
  job.w = static_cast<int>(w);
  job.h = static_cast<int>(h);
  if ((flags & DDBLTFAST_SRCCOLORKEY) && source->hasKey_) {
    job.keyed = true;
    job.key = source->key_;
  }
  RunBlit(job);
  ShowIfFront();
  return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface* target, DWORD) {
  if (!device_) return DDERR_SURFACELOST;
  // Only the front of a chain with at least one back page can flip. Every page is checked for loss
  // and locks before anything moves.
  if (chainFront_ != this || !attached_) return DDERR_NOTFLIPPABLE;
  std::vector<Surface*> pages;
  for (Surface* p = this; p; p = p->attached_) pages.push_back(p);
  for (Surface* p : pages) {
    if (p->lost_) return DDERR_SURFACELOST;
    if (p->locks_ > 0) return DDERR_SURFACEBUSY;
  }
  if (target && (target == this || std::find(pages.begin(), pages.end(), target) == pages.end()))
    return DDERR_INVALIDPARAMS;
  // Each page takes the pixels of the page behind it; the last takes the old front page.
  PixelStore oldFront = std::move(pages.front()->store_);
  for (size_t i = 0; i + 1 < pages.size(); ++i) pages[i]->store_ = std::move(pages[i + 1]->store_);
  pages.back()->store_ = std::move(oldFront);
  ShowIfFront();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // The next page in the chain is returned with a reference added, and only when the caps ask for
  // a back buffer or flip page.
  if (!attached_ || !(caps->dwCaps & (DDSCAPS_BACKBUFFER | DDSCAPS_FLIP))) return DDERR_NOTFOUND;
  attached_->AddRef();
  *out = attached_;
  return DD_OK;
}

HRESULT Surface::GetCaps(DDSCAPS* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  caps->dwCaps = caps_;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  // Only the source blit key exists. Its single value is reported as both the low and the high
  // bound.
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!hasKey_) return DDERR_NOCOLORKEY;
  key->dwColorSpaceLowValue = key_;
  key->dwColorSpaceHighValue = key_;
  return DD_OK;
}

HRESULT Surface::GetFlipStatus(DWORD) {
  // The test seam's counter makes this many calls report DDERR_WASSTILLDRAWING, counting down;
  // after that every call returns DD_OK.
  int& stillDrawing = GetSeams().flipStillDrawing;
  if (stillDrawing > 0) {
    --stillDrawing;
    return DDERR_WASSTILLDRAWING;
  }
  return DD_OK;
}

HRESULT Surface::GetPalette(IDirectDrawPalette** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = palette_;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format) return DDERR_INVALIDPARAMS;
  FillPixelFormat(format_, format);
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = sizeof(DDSURFACEDESC);
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = width_;
  desc->dwHeight = height_;
  // A windowed primary reports the pitch AllocateStore would compute for its size, since it has no
  // store of its own.
  desc->lPitch = windowedPrimary_
                     ? static_cast<LONG>((static_cast<int64_t>(width_) * format_.BytesPerPixel() + 15) & ~int64_t{15})
                     : pitch_;
  if (chainFront_ == this) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    // Only the front page counts its back pages, by walking the attached_ links.
    for (Surface* p = attached_; p; p = p->attached_) ++desc->dwBackBufferCount;
  }
  if (hasKey_) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt.dwColorSpaceLowValue = key_;
    desc->ddckCKSrcBlt.dwColorSpaceHighValue = key_;
  }
  FillPixelFormat(format_, &desc->ddpfPixelFormat);
  desc->ddsCaps.dwCaps = caps_;
  return DD_OK;
}

HRESULT Surface::IsLost() { return Usable(); }

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  HRESULT hr = Usable();
  if (hr != DD_OK) return hr;
  PixelView view = View();
  RECT r;
  if (windowedPrimary_) {
    // A windowed primary must be locked with a rectangle in screen coordinates lying within the
    // client area.
    if (!rect) return DDERR_CANTLOCKSURFACE;
    const RECT c = device_->ClientOnScreen();
    if (RectEmpty(*rect) || rect->left < c.left || rect->top < c.top || rect->right > c.right || rect->bottom > c.bottom)
      return DDERR_INVALIDRECT;
    r = {rect->left - c.left, rect->top - c.top, rect->right - c.left, rect->bottom - c.top};
  } else {
    r = rect ? *rect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
  }
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // The returned pointer and pitch come from the view, which is the device's front buffer for a
  // windowed primary. They replace the pitch that GetSurfaceDesc filled in.
  desc->lPitch = view.pitch;
  desc->lpSurface = view.base + static_cast<ptrdiff_t>(r.top) * view.pitch + r.left * format_.BytesPerPixel();
  // Locks nest, and while any lock is held, Blt, BltFast and Flip refuse with DDERR_SURFACEBUSY.
  ++locks_;
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (!device_) return DDERR_INVALIDOBJECT;
  if (ConsumeFailure(PlatformDDrawFailure::Restore)) return DDERR_GENERIC;
  // Only a chain's front page restores, and it restores the whole chain. The mode must still be
  // the one the surface was made in.
  if (ChainMember() && chainFront_ != this) return DDERR_IMPLICITLYCREATED;
  if (modeGeneration_ != device_->ModeGeneration()) return DDERR_WRONGMODE;
  for (Surface* p = this; p; p = p->attached_) {
    if (!p->lost_) continue;
    p->ScrambleStore();
    p->lost_ = false;
  }
  return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipper) {
  auto* c = static_cast<Clipper*>(clipper);
  // The new clipper is referenced before the old one is released, so setting the same clipper
  // again never drops it to zero.
  if (c) c->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = c;
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  // A null key removes the key. The high value of a given key is not read.
  if (!key) {
    hasKey_ = false;
    return DD_OK;
  }
  hasKey_ = true;
  key_ = key->dwColorSpaceLowValue;
  return DD_OK;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* paletteIface) {
  auto* p = static_cast<Palette*>(paletteIface);
  if (p && format_.bpp != 8) return DDERR_NOT8BITCOLOR;
  // The new palette is referenced before the old one is released, for the same reason as in
  // SetClipper. A front page marks the new palette as shown on it and shows itself again in the
  // new colours.
  if (p) p->AddRef();
  if (palette_) {
    if (palette_->shownOn == this) palette_->shownOn = nullptr;
    palette_->Release();
  }
  palette_ = p;
  if (p && IsFrontPage()) {
    p->shownOn = this;
    ShowIfFront();
  }
  return DD_OK;
}

HRESULT Surface::Unlock(LPVOID) {
  if (locks_ == 0) return DDERR_NOTLOCKED;
  // The page is shown only when its last nested lock is released.
  if (--locks_ == 0) ShowIfFront();
  return DD_OK;
}

}  // namespace zekdd
