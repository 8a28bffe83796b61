/*
 * Wraps one DirectDraw surface: the interface first created, its IDirectDrawSurface3 view and the
 * description the device gives back. The wrapper can also carry a system-memory shadow made only
 * on first need, a one-byte-per-pixel alpha plane and a work surface. Pictures enter by rows,
 * either copied at the surface's own depth or converted through per-depth row loops. These loops
 * use the process-wide colour format that CDirSurfSpecial::ReadChannelMasks sets from the primary
 * surface. Across a change of display mode, SetAside copies the pixels out and releases the device
 * objects, and RemakeAside makes the surface again in the new format and converts the pixels back.
 * Locks, fills, blits and flips try once more after a lost surface is restored.
 */
#include "libs/DDrawMgr/DirSurf.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ZekUtil.h"
#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "libs/DDrawMgr/SurfaceLoaders.h"

namespace {

// Caps the alpha plane at one byte per pixel for 256 MiB, so a 16384 by 16384 surface is exactly
// at the limit.
constexpr int64_t kMaxAlphaBytes = int64_t{256} * 1024 * 1024;

// The display manager that created the latest surface: recreations and work surfaces use its device.
DDrawMgr* g_latestMgr = nullptr;

// A null rectangle stands for the given bounds, usually the whole surface.
RECT BoundsOr(const RECT* rect, const RECT& bounds) { return rect ? *rect : bounds; }

// Right and bottom are exclusive, so a rectangle ending at width or height passes, while an empty
// or inverted one fails.
bool RectInside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

// A colour-format channel back to 8 bits.
int Expand(DWORD pixel, int shift, int loss) {
  // A negative shift marks an empty mask, which contributes 0.
  if (shift < 0) return 0;
  // A negative loss means the channel is wider than 8 bits, so only its top 8 bits are kept.
  if (loss < 0) return static_cast<int>((pixel >> (shift - loss)) & 0xFF);
  // For example, 5-bit red at shift 11 with loss 3 keeps bits = 5; a full value of 31 comes back
  // as 31 << 3 = 248.
  const DWORD bits = 8u - static_cast<DWORD>(loss);
  return static_cast<int>(((pixel >> shift) & ((1u << bits) - 1u)) << loss);
}

// Uses the current display mode's colour format, so it reads only pixels that are in that format.
void Unpack16(DWORD pixel, int* r, int* g, int* b) {
  *r = Expand(pixel, g_colourFormat.redShift, g_colourFormat.redLoss);
  *g = Expand(pixel, g_colourFormat.greenShift, g_colourFormat.greenLoss);
  *b = Expand(pixel, g_colourFormat.blueShift, g_colourFormat.blueLoss);
}

// Remembers recent nearest-entry answers, since pictures repeat their colours.
class NearestCache {
 public:
  // No packed 24-bit colour can equal ~0u, so every slot starts out empty.
  explicit NearestCache(const BYTE* palette) : palette_(palette) { std::fill(std::begin(keys_), std::end(keys_), ~0u); }
  int Find(int r, int g, int b) {
    const uint32_t key = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    // The 32-bit product's top 12 bits pick one of 4096 slots; a colour that lands on a taken slot
    // overwrites it.
    const uint32_t slot = (key * 2654435761u) >> 20;
    if (keys_[slot] != key) {
      keys_[slot] = key;
      // The 256-entry search runs only when the slot does not already hold this colour.
      values_[slot] = static_cast<uint8_t>(NearestPaletteIndex(palette_, r, g, b));
    }
    return values_[slot];
  }

 private:
  const BYTE* palette_;
  uint32_t keys_[4096];
  uint8_t values_[4096] = {};
};

// Each depth pair converts a row in its own loop, so nothing is chosen per pixel: every picture the game
// loads passes through one of these at start-up, and under the sanitizers a per-pixel switch and byte-wise
// stores made the conversion the largest part of a start. Colours are looked up in per-call tables where
// a source value has few enough values (8-bit indexes, single 8-bit channels).
struct RowJob {
  // Source rows are read at `stride`, while target rows are written at the surface's `pitch`.
  const uint8_t* src;
  size_t stride;
  uint8_t* base;
  LONG pitch;
  int width, height, order;
  uint8_t* Out(int i) const {
    // Order 2 is a bottom-up source: with height 100, source row 0 goes to target row 99.
    const int row = order == 2 ? height - 1 - i : i;
    return base + static_cast<ptrdiff_t>(row) * pitch;
  }
  const uint8_t* In(int i) const { return src + static_cast<size_t>(i) * stride; }
};

// Stores through memcpy so that any address works; the bytes follow the host's byte order.
void Store32(uint8_t* out, uint32_t v) { std::memcpy(out, &v, 4); }

// Blue, green, red from 24-bit rows to 32-bit pixels with a zero top byte. Four pixels at a time are read
// as three words and written as two; of the rest, all but the last pixel of a row read four bytes at once
// (the fourth is the next pixel's blue, masked off). Fewer, wider accesses matter most under the
// sanitizers, which check each one.
void Rows24To32(const RowJob& j) {
  for (int i = 0; i < j.height; ++i) {
    const uint8_t* in = j.In(i);
    uint8_t* out = j.Out(i);
    int x = 0;
    // Each block of four pixels is 12 source bytes read as the three words a, b and c.
    for (; x + 4 <= j.width; x += 4) {
      uint32_t a, b, c;
      std::memcpy(&a, in + x * 3, 4);
      std::memcpy(&b, in + x * 3 + 4, 4);
      std::memcpy(&c, in + x * 3 + 8, 4);
      // Pixel 0 is the low three bytes of a; pixel 1 is a's top byte with b's low two bytes above
      // it.
      const uint64_t first = (a & 0x00FFFFFFu) | static_cast<uint64_t>((a >> 24) | ((b & 0xFFFFu) << 8)) << 32;
      // Pixel 2 is b's high two bytes with c's low byte; pixel 3 is c's top three bytes. Every top
      // byte stays 0.
      const uint64_t second = ((b >> 16) | ((c & 0xFFu) << 16)) | static_cast<uint64_t>(c >> 8) << 32;
      std::memcpy(out + x * 4, &first, 8);
      std::memcpy(out + x * 4 + 8, &second, 8);
    }
    // A four-byte read at x*3 stays inside the row only while another pixel follows; for width 6,
    // pixels 0..3 go in the block, pixel 4 here and pixel 5 below.
    for (; x + 1 < j.width; ++x) {
      uint32_t v;
      std::memcpy(&v, in + x * 3, 4);
      Store32(out + x * 4, v & 0x00FFFFFFu);
    }
    // The last pixel is read byte by byte, because a four-byte read would pass the row's end.
    if (x < j.width) {
      const uint8_t* p = in + x * 3;
      Store32(out + x * 4, static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16));
    }
  }
}

// 8-bit indexes through a table of the finished target pixels (blue, green, red, then 0 for 32 bits).
void RowsIndexTo(const RowJob& j, const BYTE* paletteRgb, int targetBytes) {
  // The palette holds red, green, blue triples, and each table value puts blue in its lowest byte,
  // giving the target's blue, green, red byte order.
  uint32_t table[256];
  for (int v = 0; v < 256; ++v) {
    const BYTE* rgb = paletteRgb + v * 3;
    table[v] = static_cast<uint32_t>(rgb[2]) | (static_cast<uint32_t>(rgb[1]) << 8) | (static_cast<uint32_t>(rgb[0]) << 16);
  }
  for (int i = 0; i < j.height; ++i) {
    const uint8_t* in = j.In(i);
    uint8_t* out = j.Out(i);
    if (targetBytes == 4) {
      for (int x = 0; x < j.width; ++x) Store32(out + x * 4, table[in[x]]);
    } else {
      for (int x = 0; x < j.width; ++x) {
        const uint32_t v = table[in[x]];
        out[x * 3] = static_cast<uint8_t>(v);
        out[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
        out[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
      }
    }
  }
}

// Onto a 16-bit display: each channel's packed bits are looked up once per value.
void RowsTo16(const RowJob& j, int sourceDepth, const BYTE* paletteRgb) {
  // The channels occupy separate bits, so OR-ing the three lookups equals PackColour(r, g, b) with
  // the whole computation done 768 times rather than once per pixel.
  DWORD red[256], green[256], blue[256];
  for (int v = 0; v < 256; ++v) {
    red[v] = PackColour(v, 0, 0);
    green[v] = PackColour(0, v, 0);
    blue[v] = PackColour(0, 0, v);
  }
  for (int i = 0; i < j.height; ++i) {
    const uint8_t* in = j.In(i);
    uint8_t* out = j.Out(i);
    if (sourceDepth == 8) {
      for (int x = 0; x < j.width; ++x) {
        const uint8_t* rgb = paletteRgb + in[x] * 3;
        // An 8-bit source goes through the palette's red, green, blue triple, while a 24-bit
        // source below is stored blue, green, red.
        const uint16_t p = static_cast<uint16_t>(red[rgb[0]] | green[rgb[1]] | blue[rgb[2]]);
        std::memcpy(out + x * 2, &p, 2);
      }
    } else {
      for (int x = 0; x < j.width; ++x) {
        const uint8_t* bgr = in + x * 3;
        const uint16_t p = static_cast<uint16_t>(red[bgr[2]] | green[bgr[1]] | blue[bgr[0]]);
        std::memcpy(out + x * 2, &p, 2);
      }
    }
  }
}

void Rows16To24(const RowJob& j) {
  for (int i = 0; i < j.height; ++i) {
    const uint8_t* in = j.In(i);
    uint8_t* out = j.Out(i);
    for (int x = 0; x < j.width; ++x) {
      int r = 0, g = 0, b = 0;
      // A 16-bit pixel is read low byte first and unpacked with the current display format.
      Unpack16(static_cast<DWORD>(in[x * 2] | (in[x * 2 + 1] << 8)), &r, &g, &b);
      out[x * 3] = static_cast<uint8_t>(b);
      out[x * 3 + 1] = static_cast<uint8_t>(g);
      out[x * 3 + 2] = static_cast<uint8_t>(r);
    }
  }
}

// Onto an 8-bit display: the nearest entry of the display palette, remembered per colour.
void RowsTo8(const RowJob& j, int sourceDepth, const BYTE* paletteRgb) {
  // The cache's two 4096-slot tables take about 20 KB, so they are kept on the heap rather than on
  // the stack.
  auto cache = std::make_unique<NearestCache>(paletteRgb);
  for (int i = 0; i < j.height; ++i) {
    const uint8_t* in = j.In(i);
    uint8_t* out = j.Out(i);
    if (sourceDepth == 16) {
      for (int x = 0; x < j.width; ++x) {
        int r = 0, g = 0, b = 0;
        Unpack16(static_cast<DWORD>(in[x * 2] | (in[x * 2 + 1] << 8)), &r, &g, &b);
        out[x] = static_cast<uint8_t>(cache->Find(r, g, b));
      }
    } else {
      // The 24-bit source's blue, green, red bytes are handed over as red, green, blue.
      for (int x = 0; x < j.width; ++x) out[x] = static_cast<uint8_t>(cache->Find(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]));
    }
  }
}

}  // namespace

// Picks the entry with the smallest squared RGB distance. The strict comparison keeps the lower
// index on a tie, and an exact match stops the search.
int NearestPaletteIndex(const BYTE* paletteRgb, int r, int g, int b) {
  int best = 0;
  int bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const int dr = paletteRgb[i * 3] - r, dg = paletteRgb[i * 3 + 1] - g, db = paletteRgb[i * 3 + 2] - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

// Gives 0 for a null name, a name with no dot after its last separator, or an unknown extension.
// The test ignores case. The custom decoder's extension is checked only after the built-in ones,
// so it never takes over ".PNG" or any other built-in extension.
int LoaderCodeForFileName(const char* fileName) {
  if (!fileName) return 0;
  const char* slash = std::max(std::strrchr(fileName, '\\'), std::strrchr(fileName, '/'));
  const char* dot = std::strrchr(slash ? slash : fileName, '.');
  if (!dot) return 0;
  static const struct {
    const char* ext;
    int code;
  } kCodes[] = {{".BMP", 1}, {".PCX", 2}, {".PID", 4}, {".PNG", 6}, {".JPG", 5}, {".JP2", 7}, {".TGA", 8}};
  for (const auto& c : kCodes)
    if (CompareNoCase(dot, c.ext) == 0) return c.code;
  const char* custom = GetCustomDecoderExtension();
  if (custom && *custom && CompareNoCase(dot, custom) == 0) return 9;
  return 0;
}

CDirSurf::CDirSurf() { SetBlitterLevel(-2); }

// The qualified call runs this class's own Release.
CDirSurf::~CDirSurf() { CDirSurf::Release(); }

// Bit counts other than 16, 24 and 32 count as one byte per pixel. For example, a 640-wide 16-bit
// surface with lPitch 1536 gets rowBytes 1280 and 768 pitch pixels. The colour key is reset to -1
// each time, so a surface made again must have its key set again.
void CDirSurf::ComputeLayout() {
  m_bpp = static_cast<int>(m_desc.ddpfPixelFormat.dwRGBBitCount);
  switch (m_bpp) {
    case 16:
      m_bytesPerPixel = 2;
      break;
    case 24:
      m_bytesPerPixel = 3;
      break;
    case 32:
      m_bytesPerPixel = 4;
      break;
    default:
      m_bytesPerPixel = 1;
  }
  m_rowBytes = static_cast<int>(m_desc.dwWidth) * m_bytesPerPixel;
  m_pitchPixels = m_desc.lPitch / m_bytesPerPixel;
  m_bounds = {0, 0, static_cast<LONG>(m_desc.dwWidth), static_cast<LONG>(m_desc.dwHeight)};
  m_imageSize = static_cast<int>(m_desc.dwHeight) * m_rowBytes;
  m_colourKey = -1;
}

// Only marks the shadow as wanted and notes the manager. Nothing is allocated until MakeShadow.
// Only a video-memory surface that is not the primary qualifies, and only while the manager's
// shadow option is on.
void CDirSurf::CreateShadowIfWanted(DDrawMgr* mgr) {
  if (!mgr || !mgr->GetShadowOption() || !mgr->GetDirectDraw() || !m_surface) return;
  if (!IsInVideoMemory() || (m_desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) return;
  // Most pictures are only ever copied from: their shadow would be a second copy nobody reads.
  m_shadowWanted = true;
  m_shadowMgr = mgr;
}

// A single attempt: the wanted flag and the manager are cleared before creation, so after a
// failure later calls answer false without trying again.
bool CDirSurf::MakeShadow() {
  if (m_shadow) return true;
  if (!m_shadowWanted) return false;
  m_shadowWanted = false;
  DDrawMgr* mgr = m_shadowMgr;
  m_shadowMgr = nullptr;
  if (!mgr || !mgr->GetDirectDraw() || !m_surface) return false;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  // The shadow takes the surface's own format, so the two can be copied onto each other.
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.dwWidth = m_desc.dwWidth;
  desc.dwHeight = m_desc.dwHeight;
  desc.ddpfPixelFormat = m_desc.ddpfPixelFormat;
  desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
  // Made uncleared, because its pixels are written next from the surface.
  HRESULT hr = PlatformDDrawCreateUnclearedSurface(mgr->GetDirectDraw(), &desc, &m_shadowCreated);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_shadowCreated = nullptr;
    return false;
  }
  hr = m_shadowCreated->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&m_shadow));
  if (FAILED(hr) || FAILED(m_shadow->GetSurfaceDesc(&m_shadowDesc))) {
    DDRAW_REPORT(hr);
    if (m_shadow) m_shadow->Release();
    m_shadowCreated->Release();
    m_shadow = nullptr;
    m_shadowCreated = nullptr;
    return false;
  }
  // Until now every write reached the surface as it would have reached the shadow.
  RECT all = m_bounds;
  // When the copy fails, the shadow is colour-filled with the zeroed fx, which is fill colour 0.
  if (FAILED(m_shadow->BltFast(0, 0, m_surface, &all, DDBLTFAST_WAIT))) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    m_shadow->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }
  // Keeps the shadow's colour key the same as the surface's key.
  if (m_colourKey != -1) {
    DDCOLORKEY ck{static_cast<DWORD>(m_colourKey), static_cast<DWORD>(m_colourKey)};
    m_shadow->SetColorKey(DDCKEY_SRCBLT, &ck);
  }
  return true;
}

void CDirSurf::SuspendShadow(bool suspended) {
  // Suspending makes the shadow first, so it exists while writes bypass it.
  if (suspended) MakeShadow();
  m_shadowSuspended = suspended;
}

// Adopts an interface it does not own. Bit 1 of m_state makes ReleaseInterfaces forget the
// pointers without releasing them. Both m_surface and m_created point to the same interface. Any
// shadow is still made with g_latestMgr.
bool CDirSurf::Describe(IDirectDrawSurface3* surface) {
  if (!surface) return false;
  ReleaseInterfaces();
  m_surface = surface;
  m_created = surface;
  m_state |= 1;
  m_desc = DDSURFACEDESC{};
  const HRESULT hr = surface->GetSurfaceDesc(&m_desc);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return false;
  }
  ComputeLayout();
  CreateShadowIfWanted(g_latestMgr);
  return true;
}

bool CDirSurf::CreateFromDesc(DDrawMgr* mgr, const DDSURFACEDESC* desc) {
  // dwSize is filled in by CreateSurface, so the caller's description need not set it.
  if (!desc) return false;
  m_desc = *desc;
  return CreateSurface(mgr);
}

bool CDirSurf::Create(DDrawMgr* mgr, int width, int height, int depth, DWORD caps) {
  // Depth 0, or the manager's own depth, takes the display format. Any other depth asks for RGB
  // with only a bit count and leaves the masks for the device to choose; a negative depth is
  // refused.
  if (!mgr || width < 1 || height < 1 || depth < 0) return false;
  m_desc = DDSURFACEDESC{};
  m_desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_desc.dwWidth = static_cast<DWORD>(width);
  m_desc.dwHeight = static_cast<DWORD>(height);
  m_desc.ddsCaps.dwCaps = caps;
  if (depth != 0 && depth != mgr->GetDepth()) {
    m_desc.dwFlags |= DDSD_PIXELFORMAT;
    m_desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    m_desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    m_desc.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(depth);
  }
  return CreateSurface(mgr);
}

bool CDirSurf::CreateToFill(DDrawMgr* mgr, int width, int height, int depth, DWORD caps) {
  // Asks for an uncleared surface for callers that write every pixel; the flag is reset so it
  // affects this call only.
  m_createUncleared = true;
  const bool ok = Create(mgr, width, height, depth, caps);
  m_createUncleared = false;
  return ok;
}

bool CDirSurf::CreateSurface(DDrawMgr* mgr) {
  // The manager is recorded before the null checks, so even a failed or null call changes the
  // device that Recreate and EnsureWorkSurface will use.
  g_latestMgr = mgr;
  if (!mgr || !mgr->GetDirectDraw()) return false;
  ReleaseInterfaces();
  m_desc.dwSize = sizeof(DDSURFACEDESC);
  HRESULT hr = m_createUncleared ? PlatformDDrawCreateUnclearedSurface(mgr->GetDirectDraw(), &m_desc, &m_created)
                                 : mgr->GetDirectDraw()->CreateSurface(&m_desc, &m_created, nullptr);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_created = nullptr;
    return false;
  }
  hr = m_created->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&m_surface));
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_created->Release();
    m_created = nullptr;
    m_surface = nullptr;
    return false;
  }
  // The description is read back so that the layout uses the device's actual format, pitch and
  // caps, not what was asked.
  hr = m_surface->GetSurfaceDesc(&m_desc);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    ReleaseInterfaces();
    return false;
  }
  ComputeLayout();
  CreateShadowIfWanted(mgr);
  return true;
}

void CDirSurf::ReleaseInterfaces() {
  // Surfaces adopted through Describe are only forgotten here, never released.
  if (!(m_state & 1)) {
    if (m_surface) m_surface->Release();
    if (m_created) m_created->Release();
  }
  m_surface = nullptr;
  m_created = nullptr;
  m_state &= ~1u;
  // The shadow is always this object's own, even for an adopted surface.
  if (m_shadow) m_shadow->Release();
  if (m_shadowCreated) m_shadowCreated->Release();
  m_shadow = nullptr;
  m_shadowCreated = nullptr;
  m_shadowWanted = false;
  m_shadowMgr = nullptr;
}

// Beyond the interfaces, also drops attachments, set-aside pixels, the alpha plane and the work
// surface, so the object can be created again from scratch.
void CDirSurf::Release() {
  m_attachments.clear();
  ReleaseInterfaces();
  m_aside = false;
  m_asideHasPixels = false;
  std::vector<uint8_t>().swap(m_asidePixels);
  m_alpha.reset();
  delete m_work;
  m_work = nullptr;
}

// A set-aside surface has no interface, so it answers not valid until RemakeAside brings it back.
bool CDirSurf::IsValid() const { return m_surface != nullptr && m_desc.dwWidth > 0 && m_desc.dwHeight > 0; }

// The surface's own restore function is tried first; only when it is missing or fails is the
// manager's handler requested, and false is returned.
bool CDirSurf::Restore() {
  if (m_restoreFunction && m_restoreFunction(this, m_restoreUser)) return true;
  // Running the game's handler here could delete this surface in the middle of its own call.
  DDrawMgr::RequestRestore();
  return false;
}

// A surface from another display mode cannot be restored in place and is made again. The work
// surface is restored after this one.
HRESULT CDirSurf::RestoreSurface() {
  if (!m_surface) return DDERR_INVALIDOBJECT;
  HRESULT hr = m_surface->Restore();
  if (hr == DDERR_WRONGMODE) hr = Recreate(true) ? DD_OK : DDERR_GENERIC;
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return hr;
  }
  if (m_work) return m_work->RestoreSurface();
  return DD_OK;
}

// Only width and height survive: format, caps, contents and colour key are lost, and the new
// surface is a display-format offscreen surface on g_latestMgr's device. With keepWork false, the
// work surface is also made again.
bool CDirSurf::Recreate(bool keepWork) {
  const DWORD width = m_desc.dwWidth, height = m_desc.dwHeight;
  ReleaseInterfaces();
  m_desc = DDSURFACEDESC{};
  m_desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_desc.dwWidth = width;
  m_desc.dwHeight = height;
  m_desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  const bool ok = CreateSurface(g_latestMgr);
  if (!keepWork && m_work) m_work->Recreate(false);
  return ok;
}

// ---- Through a change of display mode ----

namespace {

struct ChannelLayout {
  // Shift is the mask's lowest set bit and bits is the length of the run of ones above it; both
  // are 0 for an empty mask.
  DWORD mask = 0;
  int shift = 0;
  int bits = 0;
};

ChannelLayout LayoutOf(DWORD mask) {
  ChannelLayout c;
  c.mask = mask;
  if (mask == 0) return c;
  while (!(mask & (1u << c.shift))) ++c.shift;
  // For example, 0xF800 gives shift 11 and bits 5, and 0x07E0 gives shift 5 and bits 6; only the
  // first run of ones is counted.
  for (DWORD m = mask >> c.shift; m & 1u; m >>= 1) ++c.bits;
  return c;
}

// A channel widened to 8 bits with its high bits repeated below, so that a full channel stays full (31 of
// 5 bits is 255) and the colour key's magenta comes back as the same magenta.
int ChannelToEight(DWORD pixel, const ChannelLayout& c) {
  // A 6-bit value of 42 (101010) is repeated to 12 bits and shifted right by 4, giving 170
  // (10101010).
  if (c.bits == 0) return 0;
  const DWORD v = (pixel & c.mask) >> c.shift;
  // A channel wider than 8 bits keeps only its top 8 bits.
  if (c.bits >= 8) return static_cast<int>(v >> (c.bits - 8));
  DWORD out = 0;
  int filled = 0;
  while (filled < 8) {
    out = (out << c.bits) | v;
    filled += c.bits;
  }
  return static_cast<int>(out >> (filled - 8));
}

// Narrowing truncates: 255 into 5 bits gives 31, and 170 gives 21.
DWORD ChannelFromEight(int value, const ChannelLayout& c) {
  if (c.bits == 0) return 0;
  const DWORD v = static_cast<DWORD>(value & 0xFF);
  const DWORD scaled = c.bits >= 8 ? v << (c.bits - 8) : v >> (8 - c.bits);
  return (scaled << c.shift) & c.mask;
}

// Converts pixels between two RGB formats of 16, 24 or 32 bits by their channel masks.
class PixelConverter {
 public:
  PixelConverter(const DDPIXELFORMAT& from, const DDPIXELFORMAT& to)
      : m_fromBytes(BytesOf(from)), m_toBytes(BytesOf(to)) {
    const DDPIXELFORMAT* formats[2] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
      m_layouts[i][0] = LayoutOf(formats[i]->dwRBitMask);
      m_layouts[i][1] = LayoutOf(formats[i]->dwGBitMask);
      m_layouts[i][2] = LayoutOf(formats[i]->dwBBitMask);
    }
    // Formats count as the same only when bit count and all three masks match; then rows are
    // copied untouched.
    m_same = from.dwRGBBitCount == to.dwRGBBitCount && from.dwRBitMask == to.dwRBitMask &&
             from.dwGBitMask == to.dwGBitMask && from.dwBBitMask == to.dwBBitMask;
    // Formats of one byte (palette modes) convert only to an identical format, and both sides need
    // a red mask.
    m_possible = m_same || (m_fromBytes >= 2 && m_toBytes >= 2 && from.dwRBitMask && to.dwRBitMask);
    // Each source channel of at most 8 bits gets a table of its finished target bits: a change of mode
    // converts every kept surface, and the channel arithmetic per pixel made a switch slow.
    m_tabled = true;
    // Tables are built only when every source channel has at most 8 bits, so each index fits the
    // 256 entries.
    for (int c = 0; c < 3; ++c) m_tabled = m_tabled && m_layouts[0][c].bits <= 8;
    if (m_tabled) {
      for (int c = 0; c < 3; ++c) {
        const ChannelLayout& in = m_layouts[0][c];
        // Entry v maps a source channel value to its target bits; for example, 5-bit red 31 widens
        // to 255 and lands at 255 << 16 for a 0xFF0000 red mask.
        for (DWORD v = 0; v < (1u << in.bits); ++v)
          m_tables[c][v] = ChannelFromEight(ChannelToEight(v << in.shift, in), m_layouts[1][c]);
      }
    }
  }
  bool Same() const { return m_same; }
  bool Possible() const { return m_possible; }
  int FromBytes() const { return m_fromBytes; }
  int ToBytes() const { return m_toBytes; }
  DWORD Convert(DWORD pixel) const {
    DWORD out = 0;
    if (m_tabled) {
      // Each channel's masked and shifted value indexes its table; bits outside the three masks
      // are dropped.
      for (int c = 0; c < 3; ++c) out |= m_tables[c][(pixel & m_layouts[0][c].mask) >> m_layouts[0][c].shift];
      return out;
    }
    for (int c = 0; c < 3; ++c) out |= ChannelFromEight(ChannelToEight(pixel, m_layouts[0][c]), m_layouts[1][c]);
    return out;
  }
  // A row of `width` pixels; pixels are read and written as little-endian words of their byte size.
  void ConvertRow(const uint8_t* from, uint8_t* to, int width) const {
    // The key is source bytes times 8 plus target bytes, so 2 to 4 gives 20. Pairs with 3-byte
    // pixels fall to the byte-wise default.
    switch (m_fromBytes * 8 + m_toBytes) {
      case 2 * 8 + 4:
        return Row<2, 4>(from, to, width);
      case 4 * 8 + 2:
        return Row<4, 2>(from, to, width);
      case 2 * 8 + 2:
        return Row<2, 2>(from, to, width);
      case 4 * 8 + 4:
        return Row<4, 4>(from, to, width);
      default:
        for (int x = 0; x < width; ++x)
          Write(to + x * m_toBytes, m_toBytes, Convert(Read(from + x * m_fromBytes, m_fromBytes)));
    }
  }
  // Little-endian: byte i supplies bits 8*i and up.
  static DWORD Read(const uint8_t* p, int bytes) {
    DWORD v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return v;
  }
  static void Write(uint8_t* p, int bytes, DWORD v) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  static int BytesOf(const DDPIXELFORMAT& f) {
    // Bit counts other than 16, 24 and 32 count as one byte, which the possibility test then
    // excludes.
    switch (f.dwRGBBitCount) {
      case 16:
        return 2;
      case 24:
        return 3;
      case 32:
        return 4;
      default:
        return 1;
    }
  }
  template <int From, int To>
  void Row(const uint8_t* from, uint8_t* to, int width) const {
    for (int x = 0; x < width; ++x) {
      DWORD v = 0;
      // The word starts at 0 and only From bytes are copied into it, so the upper bytes stay clear
      // for Convert.
      std::memcpy(&v, from + x * From, From);
      const DWORD out = Convert(v);
      std::memcpy(to + x * To, &out, To);
    }
  }

  int m_fromBytes;
  int m_toBytes;
  ChannelLayout m_layouts[2][3];
  bool m_same = false;
  bool m_possible = false;
  bool m_tabled = false;
  DWORD m_tables[3][256] = {};
};

}  // namespace

// A second call does nothing. The copy notes whether the surface was at the display depth:
// RemakeAside then lets the new mode choose the format, or asks again for the old explicit one.
void CDirSurf::SetAside(int displayDepth) {
  if (m_aside) return;
  m_aside = true;
  m_asideAtDisplayDepth = m_bpp == displayDepth;
  m_asideHasPixels = false;
  m_asidePixels.clear();
  const int height = GetHeight();
  // Rows are stored tightly at m_rowBytes each, without the pitch. When the lock fails, nothing is
  // kept and the surface cannot come back. m_desc is kept for RemakeAside.
  if (m_surface && m_rowBytes > 0 && height > 0) {
    // The surface itself takes every write (its shadow may lag behind while suspended). Locked directly:
    // a lost surface has nothing to carry, and asking for a restore now would only rebuild the old mode.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(m_surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr))) {
      // Appended row by row rather than cleared first and copied over: a switch sets every surface aside.
      m_asidePixels.reserve(static_cast<size_t>(m_rowBytes) * static_cast<size_t>(height));
      const auto* source = static_cast<const uint8_t*>(desc.lpSurface);
      for (int y = 0; y < height; ++y) {
        const uint8_t* row = source + static_cast<ptrdiff_t>(y) * desc.lPitch;
        m_asidePixels.insert(m_asidePixels.end(), row, row + m_rowBytes);
      }
      m_surface->Unlock(nullptr);
      m_asideHasPixels = true;
    }
  }
  delete m_work;
  m_work = nullptr;
  ReleaseInterfaces();
}

// A surface not set aside only reports whether it is valid. One set aside without pixels, or
// offered no device, stays set aside.
bool CDirSurf::RemakeAside(DDrawMgr* mgr) {
  if (!m_aside) return IsValid();
  if (!m_asideHasPixels || !mgr || !mgr->GetDirectDraw()) return false;
  const DDSURFACEDESC old = m_desc;
  const long oldKey = m_colourKey;
  m_desc = DDSURFACEDESC{};
  m_desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_desc.dwWidth = old.dwWidth;
  m_desc.dwHeight = old.dwHeight;
  // What was asked of the memory; where the device put it is the device's answer again.
  m_desc.ddsCaps.dwCaps = old.ddsCaps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN);
  if (!m_asideAtDisplayDepth) {
    m_desc.dwFlags |= DDSD_PIXELFORMAT;
    m_desc.ddpfPixelFormat = old.ddpfPixelFormat;
  }
  // The format is only known once the surface is made: a conversion that cannot be done (a palette
  // display on either side) gives the surface up again.
  m_createUncleared = true;
  // Made uncleared, because every row is written below.
  const bool made = CreateSurface(mgr);
  m_createUncleared = false;
  // The converter runs from the old format to whatever format the device chose for the new
  // surface.
  const PixelConverter converter(old.ddpfPixelFormat, m_desc.ddpfPixelFormat);
  // On failure the old description and key come back, and the set-aside pixels stay, so a later
  // rebuild can try again.
  if (!made || !converter.Possible() || GetWidth() != static_cast<int>(old.dwWidth) ||
      GetHeight() != static_cast<int>(old.dwHeight)) {
    ReleaseInterfaces();
    m_desc = old;
    m_colourKey = oldKey;
    return false;
  }
  // Set-aside rows are packed at the old width times the old byte size: 100 pixels at 16 bits give
  // 200 bytes per row.
  const int oldRowBytes = static_cast<int>(old.dwWidth) * converter.FromBytes();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(m_surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr))) {
    ReleaseInterfaces();
    m_desc = old;
    m_colourKey = oldKey;
    return false;
  }
  auto* target = static_cast<uint8_t*>(desc.lpSurface);
  const int width = GetWidth(), height = GetHeight();
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = m_asidePixels.data() + static_cast<size_t>(y) * oldRowBytes;
    uint8_t* to = target + static_cast<ptrdiff_t>(y) * desc.lPitch;
    // When the format is unchanged, m_rowBytes of the new surface equals the old row size.
    if (converter.Same()) {
      std::memcpy(to, from, static_cast<size_t>(m_rowBytes));
      continue;
    }
    converter.ConvertRow(from, to, width);
  }
  m_surface->Unlock(nullptr);
  // The key is converted like a pixel: 16-bit magenta 0xF81F with masks 0xF800, 0x07E0 and 0x001F
  // becomes 0xFF00FF with masks 0xFF0000, 0xFF00 and 0xFF.
  if (oldKey != -1) SetColorKey(converter.Same() ? oldKey : static_cast<long>(converter.Convert(static_cast<DWORD>(oldKey))));
  m_aside = false;
  m_asideHasPixels = false;
  std::vector<uint8_t>().swap(m_asidePixels);
  return true;
}

// ---- Locks ----

void* CDirSurf::LockInterface(IDirectDrawSurface3* surface, const RECT* rect) {
  // A shadow lock fills m_shadowDesc and a surface lock fills m_desc, so each keeps its own pitch.
  // A lost surface is restored and locked once more. A second loss, or a restore that was only
  // requested, gives null.
  if (!surface) return nullptr;
  DDSURFACEDESC* desc = surface == m_shadow ? &m_shadowDesc : &m_desc;
  RECT r = rect ? *rect : RECT{};
  for (int attempt = 0; attempt < 2; ++attempt) {
    desc->dwSize = sizeof(DDSURFACEDESC);
    const HRESULT hr = surface->Lock(rect ? &r : nullptr, desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr);
    if (SUCCEEDED(hr)) return desc->lpSurface;
    if (hr != DDERR_SURFACELOST || attempt == 1) {
      if (hr != DDERR_SURFACELOST) DDRAW_REPORT(hr);
      return nullptr;
    }
    if (!Restore()) return nullptr;
  }
  return nullptr;
}

void* CDirSurf::Lock(const RECT* rect) {
  // The device-side write path: the shadow hook runs before the surface itself is locked.
  MakeShadowBeforeSurfaceWrite();
  return LockInterface(m_surface, rect);
}

// Makes the shadow on demand; null when it cannot exist.
void* CDirSurf::LockShadow(const RECT* rect) { return MakeShadow() ? LockInterface(m_shadow, rect) : nullptr; }

HRESULT CDirSurf::Unlock() {
  if (!m_surface) return DDERR_INVALIDOBJECT;
  const HRESULT hr = m_surface->Unlock(nullptr);
  if (FAILED(hr)) DDRAW_REPORT(hr);
  return hr;
}

HRESULT CDirSurf::UnlockShadow() {
  if (!m_shadow) return DDERR_INVALIDOBJECT;
  const HRESULT hr = m_shadow->Unlock(nullptr);
  if (FAILED(hr)) DDRAW_REPORT(hr);
  return hr;
}

HRESULT CDirSurf::FlushShadow(const RECT* rect) {
  // Without a shadow there is nothing to copy, which counts as success. The shadow's rectangle is
  // copied to the same place in the surface. A negative origin is refused, because BltFast takes
  // unsigned coordinates.
  if (!m_shadow || !m_surface) return DD_OK;
  RECT r = BoundsOr(rect, m_bounds);
  if (r.left < 0 || r.top < 0) return DDERR_INVALIDRECT;
  HRESULT hr = DD_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    hr = m_surface->BltFast(static_cast<DWORD>(r.left), static_cast<DWORD>(r.top), m_shadow, &r, DDBLTFAST_WAIT);
    if (hr != DDERR_SURFACELOST || attempt == 1 || !Restore()) break;
  }
  if (FAILED(hr) && hr != DDERR_SURFACELOST) DDRAW_REPORT(hr);
  return hr;
}

// ---- Rows ----

// Row writes go into the shadow when one is in use (and are then flushed to the surface), else into
// the surface itself.
uint8_t* CDirSurf::BeginRowWrite(bool* toShadow, LONG* pitch) {
  // Without a shadow made yet the rows go to the surface alone, which then holds what the shadow would.
  *toShadow = ShadowMade();
  // Locks the whole target, so a shadow write then flushes the whole shadow in EndRowWrite.
  auto* base = static_cast<uint8_t*>(*toShadow ? LockShadow(nullptr) : LockInterface(m_surface, nullptr));
  *pitch = *toShadow ? m_shadowDesc.lPitch : m_desc.lPitch;
  return base;
}

void CDirSurf::EndRowWrite(bool toShadow) {
  if (toShadow) {
    UnlockShadow();
    FlushShadow(nullptr);
  } else {
    Unlock();
  }
}

// Copies rows at the surface's own depth. The source stride is m_importStride when set, otherwise
// one row of this surface. With order 2 and height 3, source row 0 lands in surface row 2.
bool CDirSurf::ImportRows(const void* source, int order) {
  if (!source || !m_surface) return false;
  bool toShadow = false;
  LONG pitch = 0;
  uint8_t* base = BeginRowWrite(&toShadow, &pitch);
  if (!base) return false;
  const int height = GetHeight();
  const size_t stride = m_importStride > 0 ? static_cast<size_t>(m_importStride) : static_cast<size_t>(m_rowBytes);
  const auto* src = static_cast<const uint8_t*>(source);
  for (int i = 0; i < height; ++i) {
    const int row = order == 2 ? height - 1 - i : i;
    std::memcpy(base + static_cast<ptrdiff_t>(row) * pitch, src + i * stride, static_cast<size_t>(m_rowBytes));
  }
  EndRowWrite(toShadow);
  return true;
}

bool CDirSurf::ConvertRows(const void* source, int sourceDepth, const BYTE* paletteRgb, int order) {
  if (!source || !m_surface) return false;
  // The same depth needs no conversion and is copied row by row.
  if (sourceDepth == m_bpp) return ImportRows(source, order);
  const int target = m_bpp;
  // Only these pairs convert; a 32-bit target, for example, accepts 8-bit and 24-bit sources only.
  const bool allowed = (target == 8 && (sourceDepth == 16 || sourceDepth == 24)) ||
                       (target == 16 && (sourceDepth == 8 || sourceDepth == 24)) ||
                       (target == 24 && (sourceDepth == 8 || sourceDepth == 16)) ||
                       (target == 32 && (sourceDepth == 8 || sourceDepth == 24));
  if (!allowed) return false;
  // An 8-bit side, source or target, needs the palette to give or find colours.
  if ((sourceDepth == 8 || target == 8) && !paletteRgb) return false;
  const int sourceBytes = sourceDepth / 8;
  const int width = GetWidth(), height = GetHeight();
  // The default stride is the source's packed row: 100 pixels of 24 bits give 300 bytes.
  const size_t stride =
      m_importStride > 0 ? static_cast<size_t>(m_importStride) : static_cast<size_t>(width) * sourceBytes;

  bool toShadow = false;
  LONG pitch = 0;
  uint8_t* base = BeginRowWrite(&toShadow, &pitch);
  if (!base) return false;
  const RowJob job{static_cast<const uint8_t*>(source), stride, base, pitch, width, height, order};
  // After the 8-bit and 16-bit targets, an 8-bit source goes to 24 or 32 bits through the palette
  // table, 16 bits goes to 24, and the last case is 24 bits to 32.
  if (target == 8) RowsTo8(job, sourceDepth, paletteRgb);
  else if (target == 16) RowsTo16(job, sourceDepth, paletteRgb);
  else if (sourceDepth == 8) RowsIndexTo(job, paletteRgb, target / 8);
  else if (target == 24) Rows16To24(job);
  else Rows24To32(job);
  EndRowWrite(toShadow);
  return true;
}

// Swaps row i with row height-1-i through one row buffer; the middle row of an odd height stays,
// and a height below 2 does nothing.
void CDirSurf::FlipRows() {
  const int height = GetHeight();
  if (height < 2 || !m_surface) return;
  const bool toShadow = ShadowMade();
  auto* base = static_cast<uint8_t*>(toShadow ? LockShadow(nullptr) : LockInterface(m_surface, nullptr));
  if (!base) return;
  const LONG pitch = toShadow ? m_shadowDesc.lPitch : m_desc.lPitch;
  std::vector<uint8_t> row(static_cast<size_t>(m_rowBytes));
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* a = base + static_cast<ptrdiff_t>(i) * pitch;
    uint8_t* b = base + static_cast<ptrdiff_t>(height - 1 - i) * pitch;
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  if (toShadow) {
    UnlockShadow();
    FlushShadow(nullptr);
  } else {
    Unlock();
  }
}

// ---- Fills and keys ----

HRESULT CDirSurf::FillRect(const RECT* rect, DWORD colour) {
  // The shadow is filled first when made, so both hold the same pixels; a failed shadow fill
  // returns before the surface is touched.
  if (!rect || !m_surface) return DDERR_INVALIDPARAMS;
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = colour;
  RECT r = *rect;
  if (ShadowMade()) {
    const HRESULT hr = m_shadow->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (FAILED(hr)) {
      DDRAW_REPORT(hr);
      return hr;
    }
  }
  HRESULT hr = DD_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    hr = m_surface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (hr != DDERR_SURFACELOST || attempt == 1 || !Restore()) break;
  }
  if (FAILED(hr) && hr != DDERR_SURFACELOST) DDRAW_REPORT(hr);
  return hr;
}

// Covers the whole surface through its bounds.
HRESULT CDirSurf::Fill(DWORD colour) { return FillRect(&m_bounds, colour); }

// The key is stored even with no interface present. Key -1 removes it by passing no key. When more
// than one call fails, the last failure is returned.
HRESULT CDirSurf::SetColorKey(long key) {
  m_colourKey = key;
  DDCOLORKEY ck{static_cast<DWORD>(key), static_cast<DWORD>(key)};
  HRESULT result = DD_OK;
  for (IDirectDrawSurface3* s : {m_surface, m_shadow}) {
    if (!s) continue;
    const HRESULT hr = s->SetColorKey(DDCKEY_SRCBLT, key == -1 ? nullptr : &ck);
    if (FAILED(hr)) {
      DDRAW_REPORT(hr);
      result = hr;
    }
  }
  return result;
}

// ---- Blits ----

IDirectDrawSurface3* CDirSurf::SourceFor(CDirSurf* source, bool toShadow) const {
  // A source whose shadow is not made yet holds the same pixels in its surface.
  if (source->ShadowMade()) {
    // Blits into a shadow read from the source's shadow. A video-memory source copied into a
    // system-memory surface is also read from its shadow.
    if (toShadow) return source->m_shadow;
    if (source->IsInVideoMemory() && IsInSystemMemory()) return source->m_shadow;
  }
  return source->m_surface;
}

// A source with an alpha plane never uses the device blit. On a lost surface, the one restored is
// the source when its interface reports lost, otherwise this surface; then the blit is tried once
// more.
HRESULT CDirSurf::BltInto(IDirectDrawSurface3* target, bool toShadow, const RECT* destRect, CDirSurf* source,
                          const RECT* sourceRect, DWORD flags, DDBLTFX* fx) {
  if (!target || !source || !source->m_surface) return DDERR_INVALIDPARAMS;
  IDirectDrawSurface3* from = SourceFor(source, toShadow);
  if (source->m_alpha) {
    if (SoftwareAlphaBlit(destRect, target, source, from, sourceRect, 0)) return DD_OK;
    DDRAW_REPORT(DDERR_GENERIC);
    return DDERR_GENERIC;
  }
  RECT d = destRect ? *destRect : RECT{};
  RECT s = sourceRect ? *sourceRect : RECT{};
  HRESULT hr = DD_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    hr = target->Blt(destRect ? &d : nullptr, from, sourceRect ? &s : nullptr, flags, fx);
    if (hr != DDERR_SURFACELOST || attempt == 1) break;
    CDirSurf* lost = (from->IsLost() != DD_OK) ? source : this;
    if (!lost->Restore()) return hr;
  }
  if (FAILED(hr)) DDRAW_REPORT(hr);
  return hr;
}

// Negative coordinates are refused, because BltFast takes unsigned ones. A null source rectangle
// means the whole source. The alpha path needs a destination rectangle of the source's size at x,
// y.
HRESULT CDirSurf::BltFastInto(IDirectDrawSurface3* target, bool toShadow, int x, int y, CDirSurf* source,
                              const RECT* sourceRect, DWORD flags) {
  if (!target || !source || !source->m_surface) return DDERR_INVALIDPARAMS;
  if (x < 0 || y < 0) {
    DDRAW_REPORT(DDERR_INVALIDRECT);
    return DDERR_INVALIDRECT;
  }
  IDirectDrawSurface3* from = SourceFor(source, toShadow);
  RECT s = BoundsOr(sourceRect, source->m_bounds);
  if (source->m_alpha) {
    const RECT d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (SoftwareAlphaBlit(&d, target, source, from, &s, 0)) return DD_OK;
    DDRAW_REPORT(DDERR_GENERIC);
    return DDERR_GENERIC;
  }
  HRESULT hr = DD_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    hr = target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), from, &s, flags);
    if (hr != DDERR_SURFACELOST || attempt == 1) break;
    CDirSurf* lost = (from->IsLost() != DD_OK) ? source : this;
    if (!lost->Restore()) return hr;
  }
  if (FAILED(hr)) DDRAW_REPORT(hr);
  return hr;
}

// Whole source to whole surface; with different sizes the device stretches.
HRESULT CDirSurf::BltFrom(CDirSurf* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  MakeShadowBeforeSurfaceWrite();
  return BltInto(m_surface, false, &m_bounds, source, &source->m_bounds, DDBLT_WAIT, nullptr);
}

// Rectangle blit into the surface itself; a null rectangle is passed on as null, meaning the whole
// surface.
HRESULT CDirSurf::Blt(const RECT* destRect, CDirSurf* source, const RECT* sourceRect, DWORD flags, DDBLTFX* fx) {
  MakeShadowBeforeSurfaceWrite();
  return BltInto(m_surface, false, destRect, source, sourceRect, flags, fx);
}

// Copy to x, y at the source rectangle's size, by way of BltFastInto.
HRESULT CDirSurf::BltFast(int x, int y, CDirSurf* source, const RECT* sourceRect, DWORD flags) {
  MakeShadowBeforeSurfaceWrite();
  return BltFastInto(m_surface, false, x, y, source, sourceRect, flags);
}

// When no shadow is in use or one cannot be made, nothing is done and success is returned, before
// the source is even checked.
HRESULT CDirSurf::BltFromToShadow(CDirSurf* source) {
  if (!ShadowInUse() || !MakeShadow()) return DD_OK;
  if (!source) return DDERR_INVALIDPARAMS;
  return BltInto(m_shadow, true, &m_bounds, source, &source->m_bounds, DDBLT_WAIT, nullptr);
}

// Same as Blt but into the shadow, reading the source's shadow when it has one.
HRESULT CDirSurf::BltToShadow(const RECT* destRect, CDirSurf* source, const RECT* sourceRect, DWORD flags,
                              DDBLTFX* fx) {
  if (!ShadowInUse() || !MakeShadow()) return DD_OK;
  return BltInto(m_shadow, true, destRect, source, sourceRect, flags, fx);
}

// Same as BltFast but into the shadow; skipped as a success when there is none.
HRESULT CDirSurf::BltFastToShadow(int x, int y, CDirSurf* source, const RECT* sourceRect, DWORD flags) {
  if (!ShadowInUse() || !MakeShadow()) return DD_OK;
  return BltFastInto(m_shadow, true, x, y, source, sourceRect, flags);
}

// ---- Alpha plane and work surface ----

bool CDirSurf::CreateAlphaPlane(BYTE value) {
  // An existing plane is kept as it is, and the value is ignored; a 640 by 480 surface needs
  // 307200 bytes.
  if (m_alpha) return true;
  const int64_t bytes = int64_t{GetWidth()} * GetHeight();
  if (GetWidth() < 1 || GetHeight() < 1 || bytes > kMaxAlphaBytes) return false;
  m_alpha.reset(new (std::nothrow) BYTE[static_cast<size_t>(bytes)]);
  if (!m_alpha) return false;
  std::memset(m_alpha.get(), value, static_cast<size_t>(bytes));
  return true;
}

// The plane is one byte per pixel, rows as wide as the surface.
bool CDirSurf::FillAlphaPlane(BYTE value) {
  if (!m_alpha) return false;
  std::memset(m_alpha.get(), value, static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight()));
  return true;
}

// Needs equal rectangle sizes inside both surfaces, the same depth and alpha planes on both. The
// pixels are read and written in the shadow or the surface, whichever each side has in use. The
// alpha values are copied too.
bool CDirSurf::CopyWithAlpha(const RECT* destRect, CDirSurf* source, const RECT* sourceRect) {
  if (!source || !m_alpha || !source->m_alpha || !m_surface || !source->m_surface) return false;
  const RECT d = BoundsOr(destRect, m_bounds);
  const RECT s = BoundsOr(sourceRect, source->m_bounds);
  if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top) return false;
  if (!RectInside(d, GetWidth(), GetHeight()) || !RectInside(s, source->GetWidth(), source->GetHeight())) return false;
  if (m_bpp != source->m_bpp) return false;
  const bool destShadow = ShadowInUse();
  const bool sourceShadow = source->ShadowInUse();
  auto* out = static_cast<uint8_t*>(destShadow ? LockShadow(&d) : Lock(&d));
  if (!out) return false;
  const LONG outPitch = destShadow ? m_shadowDesc.lPitch : m_desc.lPitch;
  if (source == this && destShadow == sourceShadow) {
    // One surface cannot be locked twice; rectangles of the same surface are copied through a buffer.
    std::vector<uint8_t> copy;
    const size_t rowBytes = static_cast<size_t>(s.right - s.left) * m_bytesPerPixel;
    // The lock returns the rectangle's top-left, so the surface origin is worked back from it to
    // address the source rows within the same lock.
    auto* base = out - static_cast<ptrdiff_t>(d.top) * outPitch - d.left * m_bytesPerPixel;
    for (LONG y = 0; y < s.bottom - s.top; ++y) {
      const uint8_t* from = base + static_cast<ptrdiff_t>(s.top + y) * outPitch + s.left * m_bytesPerPixel;
      copy.insert(copy.end(), from, from + rowBytes);
    }
    for (LONG y = 0; y < d.bottom - d.top; ++y)
      std::memcpy(out + static_cast<ptrdiff_t>(y) * outPitch, &copy[y * rowBytes], rowBytes);
  } else {
    auto* in = static_cast<uint8_t*>(sourceShadow ? source->LockShadow(&s) : source->Lock(&s));
    if (!in) {
      destShadow ? UnlockShadow() : Unlock();
      return false;
    }
    const LONG inPitch = sourceShadow ? source->m_shadowDesc.lPitch : source->m_desc.lPitch;
    const size_t rowBytes = static_cast<size_t>(s.right - s.left) * m_bytesPerPixel;
    for (LONG y = 0; y < d.bottom - d.top; ++y)
      std::memmove(out + static_cast<ptrdiff_t>(y) * outPitch, in + static_cast<ptrdiff_t>(y) * inPitch, rowBytes);
    sourceShadow ? source->UnlockShadow() : source->Unlock();
  }
  // Alpha rows are one byte per pixel, and each plane's width is its stride.
  const size_t alphaRow = static_cast<size_t>(s.right - s.left);
  for (LONG y = 0; y < d.bottom - d.top; ++y)
    std::memmove(m_alpha.get() + static_cast<size_t>(d.top + y) * GetWidth() + d.left,
                 source->m_alpha.get() + static_cast<size_t>(s.top + y) * source->GetWidth() + s.left, alphaRow);
  if (destShadow) {
    UnlockShadow();
    FlushShadow(&d);
  } else {
    Unlock();
  }
  return true;
}

// Copies only alpha values. The rectangle is clipped first to the source and then to this plane:
// with a width of 100, x = 95 and a source of {0,0,10,10}, s.right becomes 5 and five columns are
// copied.
bool CDirSurf::BltAlphaPlane(CDirSurf* source, const RECT* sourceRect, int x, int y) {
  if (!source || !m_alpha || !source->m_alpha) return false;
  RECT s = BoundsOr(sourceRect, source->m_bounds);
  // Clip to the source, then to this surface.
  if (s.left < 0) {
    // A source starting left of 0 moves the target right by the same amount.
    x -= s.left;
    s.left = 0;
  }
  if (s.top < 0) {
    y -= s.top;
    s.top = 0;
  }
  s.right = std::min<LONG>(s.right, source->GetWidth());
  s.bottom = std::min<LONG>(s.bottom, source->GetHeight());
  if (x < 0) {
    s.left -= x;
    x = 0;
  }
  if (y < 0) {
    s.top -= y;
    y = 0;
  }
  s.right = std::min<LONG>(s.right, s.left + (GetWidth() - x));
  s.bottom = std::min<LONG>(s.bottom, s.top + (GetHeight() - y));
  if (s.left >= s.right || s.top >= s.bottom) return false;
  for (LONG row = 0; row < s.bottom - s.top; ++row)
    std::memmove(m_alpha.get() + static_cast<size_t>(y + row) * GetWidth() + x,
                 source->m_alpha.get() + static_cast<size_t>(s.top + row) * source->GetWidth() + s.left,
                 static_cast<size_t>(s.right - s.left));
  return true;
}

// The work surface is a system-memory copy in size and depth. It takes the colour key, and, when
// this surface has an alpha plane, a new plane filled with 255, not this plane's values. When any
// step fails, no work surface is kept.
bool CDirSurf::EnsureWorkSurface() {
  if (m_work) return true;
  // Takes the device of the last created surface, else the current manager's.
  DDrawMgr* mgr = g_latestMgr ? g_latestMgr : DDrawMgr::GetCurrent();
  auto* work = new CDirSurf();
  if (!work->Create(mgr, GetWidth(), GetHeight(), m_bpp, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN)) {
    delete work;
    return false;
  }
  if (m_colourKey != -1) work->SetColorKey(m_colourKey);
  if (m_alpha && !work->CreateAlphaPlane(255)) {
    delete work;
    return false;
  }
  m_work = work;
  return true;
}

// ---- Presentation and state ----

HRESULT CDirSurf::Flip(CDirSurf* override) {
  // A null override flips through the chain; otherwise the given surface becomes the target. One
  // retry follows a restore of this surface.
  if (!m_surface) return DDERR_INVALIDOBJECT;
  IDirectDrawSurface3* target = override ? override->m_surface : nullptr;
  HRESULT hr = m_surface->Flip(target, DDFLIP_WAIT);
  if (hr == DDERR_SURFACELOST) {
    if (!Restore()) return hr;
    hr = m_surface->Flip(target, DDFLIP_WAIT);
  }
  if (FAILED(hr)) DDRAW_REPORT(hr);
  return hr;
}

// Spins as long as the device answers still drawing; any other answer, errors included, ends the
// wait.
void CDirSurf::WaitFlipDone() {
  if (!m_surface) return;
  while (m_surface->GetFlipStatus(DDGFS_ISFLIPDONE) == DDERR_WASSTILLDRAWING) {
  }
}

// Asks the device for the caps each time rather than trusting m_desc.
bool CDirSurf::IsInSystemMemory() const {
  DDSCAPS caps{};
  return m_surface && SUCCEEDED(m_surface->GetCaps(&caps)) && (caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
}

bool CDirSurf::IsInVideoMemory() const {
  DDSCAPS caps{};
  return m_surface && SUCCEEDED(m_surface->GetCaps(&caps)) && (caps.dwCaps & DDSCAPS_VIDEOMEMORY);
}

// A wrapper without a surface counts as lost.
bool CDirSurf::IsLost() const { return !m_surface || m_surface->IsLost() != DD_OK; }

// ---- Image surfaces ----

bool CDirSurfImage::CreateImage(DDrawMgr* mgr, int width, int height, int depth, DWORD caps, long colourKey) {
  // Every image surface is offscreen plain.
  if (!Create(mgr, width, height, depth, caps | DDSCAPS_OFFSCREENPLAIN)) return false;
  if (colourKey != -1) SetColorKey(colourKey);
  return true;
}

// Type codes match LoaderCodeForFileName, plus 10, where data is a CDibImage pointer, not bytes.
// The PID loader (code 4) takes the colour key itself, so it is not set again. JPG and PNG get 0
// for their last argument.
bool CDirSurfImage::LoadFromMemory(DDrawMgr* mgr, const void* data, int typeCode, int size, DWORD caps,
                                   long colourKey) {
  caps |= DDSCAPS_OFFSCREENPLAIN;
  bool ok = false;
  switch (typeCode) {
    case 1:
      ok = CreateBmp(this, mgr, data, size, caps);
      break;
    case 2:
      ok = CreatePcx(this, mgr, data, size, caps);
      break;
    case 4:
      ok = CreatePid(this, mgr, data, size, caps, colourKey);
      break;
    case 5:
      ok = CreateJpg(this, mgr, data, size, caps, 0);
      break;
    case 6:
      ok = CreatePng(this, mgr, data, size, caps, 0);
      break;
    case 7:
      ok = CreateJp2(this, mgr, data, size, caps);
      break;
    case 8:
      ok = CreateTga(this, mgr, data, size, caps);
      break;
    case 9:
      ok = CreateCustom(this, mgr, data, size, caps);
      break;
    case 10:
      ok = CreateFromCDibImage(this, mgr, static_cast<CDibImage*>(const_cast<void*>(data)), size, caps);
      break;
    default:
      return false;
  }
  if (ok && colourKey != -1 && typeCode != 4) SetColorKey(colourKey);
  return ok;
}

// The type comes from the file name's extension. Here the key is set after every loader that
// succeeds, the PID one included.
bool CDirSurfImage::LoadFromFile(DDrawMgr* mgr, const char* fileName, DWORD caps, long colourKey) {
  caps |= DDSCAPS_OFFSCREENPLAIN;
  const int code = LoaderCodeForFileName(fileName);
  bool ok = false;
  switch (code) {
    case 1:
      ok = CreateBmpFile(this, mgr, fileName, caps);
      break;
    case 2:
      ok = CreatePcxFile(this, mgr, fileName, caps);
      break;
    case 4:
      ok = CreatePidFile(this, mgr, fileName, caps, colourKey);
      break;
    case 5:
      ok = CreateJpgFile(this, mgr, fileName, caps, 0);
      break;
    case 6:
      ok = CreatePngFile(this, mgr, fileName, caps, 0);
      break;
    case 7:
      ok = CreateJp2File(this, mgr, fileName, caps);
      break;
    case 8:
      ok = CreateTgaFile(this, mgr, fileName, caps);
      break;
    case 9:
      ok = CreateCustomFile(this, mgr, fileName, caps);
      break;
    default:
      // No loader claims the name: there is nothing to make a surface from.
      return false;
  }
  if (ok && colourKey != -1) SetColorKey(colourKey);
  return ok;
}

// Reloads pixels into this surface with the same type codes. `extra` reaches only the PID, JPG and
// PNG loaders.
bool CDirSurfImage::ReloadFromMemory(DDrawMgr* mgr, const void* data, int typeCode, int size, long extra) {
  switch (typeCode) {
    case 1:
      return LoadBmp(this, mgr, data, size);
    case 2:
      return LoadPcx(this, mgr, data, size);
    case 4:
      return LoadPid(this, mgr, data, size, extra);
    case 5:
      return LoadJpg(this, mgr, data, size, static_cast<int>(extra));
    case 6:
      return LoadPng(this, mgr, data, size, static_cast<int>(extra));
    case 7:
      return LoadJp2(this, mgr, data, size);
    case 8:
      return LoadTga(this, mgr, data, size);
    case 9:
      return LoadCustom(this, mgr, data, size);
    case 10:
      return LoadFromCDibImage(this, mgr, static_cast<CDibImage*>(const_cast<void*>(data)), size);
    default:
      return false;
  }
}

// The file-name counterpart of ReloadFromMemory, choosing the loader by extension.
bool CDirSurfImage::ReloadFromFile(DDrawMgr* mgr, const char* fileName, long extra) {
  switch (LoaderCodeForFileName(fileName)) {
    case 1:
      return LoadBmpFile(this, mgr, fileName);
    case 2:
      return LoadPcxFile(this, mgr, fileName);
    case 4:
      return LoadPidFile(this, mgr, fileName, extra);
    case 5:
      return LoadJpgFile(this, mgr, fileName, static_cast<int>(extra));
    case 6:
      return LoadPngFile(this, mgr, fileName, static_cast<int>(extra));
    case 7:
      return LoadJp2File(this, mgr, fileName);
    case 8:
      return LoadTgaFile(this, mgr, fileName);
    case 9:
      return LoadCustomFile(this, mgr, fileName);
    default:
      // Nothing was reloaded, so the pixels are not restored: not a success.
      return false;
  }
}

// ---- Special surfaces ----

bool CDirSurfSpecial::CreateFromDesc(DDrawMgr* mgr, const DDSURFACEDESC* desc) {
  // Succeeds only when the masks can also be read from the created surface.
  return CDirSurf::CreateFromDesc(mgr, desc) && ReadChannelMasks();
}

// The caller's flags mark which fields count; for example, a back-buffer count takes effect only
// when those flags include its field. Counts below 1 become 0.
bool CDirSurfSpecial::CreatePrimary(DDrawMgr* mgr, DWORD extraCaps, DWORD descFlags, int backBufferCount) {
  m_desc = DDSURFACEDESC{};
  m_desc.dwFlags = descFlags | DDSD_CAPS;
  m_desc.ddsCaps.dwCaps = extraCaps | DDSCAPS_PRIMARYSURFACE;
  m_desc.dwBackBufferCount = backBufferCount > 0 ? static_cast<DWORD>(backBufferCount) : 0;
  return CreateSurface(mgr) && ReadChannelMasks();
}

// Sets the process-wide colour format from this surface's masks. The packing and unpacking used by
// every row conversion then follows this surface.
bool CDirSurfSpecial::ReadChannelMasks() {
  if (!m_surface) return false;
  const DDPIXELFORMAT& pf = m_desc.ddpfPixelFormat;
  SetColourFormatFromMasks(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
  RebuildBlendTables();
  return true;
}
