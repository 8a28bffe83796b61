// The software display device: device, palettes, clippers, formats and test seams.
#include <algorithm>
#include <cstring>

#include "platform/DDraw.h"
#include "platform/DDrawInternal.h"
#include "platform/DDrawPresenter.h"
#include "platform/Win32Window.h"

const GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDrawSurface3 = {0xDA044E00, 0x69B2, 0x11D0, {0xA1, 0xD5, 0x00, 0xAA, 0x00, 0xB8, 0xDF, 0xBB}};

namespace zekdd {

// A function-local static, so every device and helper sees the same record however early it is
// first used.
Seams& GetSeams() {
  static Seams seams;
  return seams;
}

// Set by PlatformDDrawHoldPresents. Clearing it through that function shows every page the devices
// kept meanwhile.
bool& PresentsHeld() {
  static bool held = false;
  return held;
}

// Counts down the armed number for one call kind and fails only the call that reaches zero.
// Example: failAt 2 gives false (now 1), then true (now 0), then false for every later call until
// it is armed again.
bool ConsumeFailure(PlatformDDrawFailure call) {
  int& n = GetSeams().failAt[static_cast<int>(call)];
  if (n <= 0) return false;
  return --n == 0;
}

// Devices add themselves when constructed and remove themselves when destroyed, so the list holds
// only live devices.
std::vector<Device*>& LiveDevices() {
  static std::vector<Device*> devices;
  return devices;
}

// 16 bits gives 565 masks unless the rgb555 seam asks for 555. 24 and 32 bits share the 888 masks.
// 8 bits, or any other depth, keeps the masks Format starts with.
Format FormatForDepth(int bpp) {
  Format f;
  f.bpp = bpp;
  if (bpp == 16) {
    if (GetSeams().rgb555) {
      f.r = 0x7C00;
      f.g = 0x03E0;
      f.b = 0x001F;
    } else {
      f.r = 0xF800;
      f.g = 0x07E0;
      f.b = 0x001F;
    }
  } else if (bpp == 24 || bpp == 32) {
    f.r = 0x00FF0000;
    f.g = 0x0000FF00;
    f.b = 0x000000FF;
  }
  return f;
}

// Masks that are all zero take the device's default layout for the depth. Masks that are set must
// name an exact known layout. 8-bit masks are ignored.
bool FormatFromPixelFormat(const DDPIXELFORMAT& pf, Format* out) {
  const int bpp = static_cast<int>(pf.dwRGBBitCount);
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  Format f = FormatForDepth(bpp);
  if (bpp != 8 && (pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask) != 0) {
    // Only the layouts the device draws in are accepted.
    Format asked{bpp, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
    const Format r565{16, 0xF800, 0x07E0, 0x001F};
    const Format r555{16, 0x7C00, 0x03E0, 0x001F};
    const Format r888{bpp, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // 888 is refused at 16 bits. Example: 16 bits with masks 0x7C00/0x03E0/0x001F is accepted as
    // 555 even while the seam makes 565 the default.
    if (!(asked == r565 || asked == r555 || (bpp != 16 && asked == r888))) return false;
    f = asked;
  }
  *out = f;
  return true;
}

// Zeroes the whole struct first, so fields not set here read as zero. Only 8 bits is marked
// palette-indexed.
void FillPixelFormat(const Format& f, DDPIXELFORMAT* pf) {
  std::memset(pf, 0, sizeof(*pf));
  pf->dwSize = sizeof(DDPIXELFORMAT);
  pf->dwFlags = f.bpp == 8 ? (DDPF_RGB | DDPF_PALETTEINDEXED8) : DDPF_RGB;
  pf->dwRGBBitCount = static_cast<DWORD>(f.bpp);
  pf->dwRBitMask = f.r;
  pf->dwGBitMask = f.g;
  pf->dwBBitMask = f.b;
}

// ---- Device ----

Device::Device() { LiveDevices().push_back(this); }

// Surfaces are detached before the device goes away, so none keeps a pointer to a deleted device.
Device::~Device() {
  GiveWindowBack();
  for (Surface* s : surfaces_) s->DetachDevice();
  surfaces_.clear();
  auto& live = LiveDevices();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Only IDirectDraw and IDirectDraw2 are served, and only a successful answer adds a reference. The
// IDirectDraw2 request can be failed through the seam.
HRESULT Device::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid == IID_IDirectDraw2) {
    if (ConsumeFailure(PlatformDDrawFailure::QueryDirectDraw2)) return E_NOINTERFACE;
    *out = static_cast<IDirectDraw2*>(this);
  } else if (iid == IID_IDirectDraw) {
    *out = static_cast<IDirectDraw*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return DD_OK;
}

ULONG Device::AddRef() { return ++refs_; }

// The count is copied to a local first because the object may already be deleted when it is
// returned.
ULONG Device::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Device::CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  *out = new Clipper();
  return DD_OK;
}

// Needs the 8-bit caps flag and a cooperative level. When entries are given, all 256 are copied
// whatever the caller's array holds.
HRESULT Device::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  if (!levelSet_) return DDERR_NOCOOPERATIVELEVELSET;
  auto* p = new Palette();
  if (entries) std::memcpy(p->entries, entries, sizeof(p->entries));
  *out = p;
  return DD_OK;
}

// The mode's depth counts only while the device is exclusive and a mode is set; otherwise the
// desktop depth seam decides.
Format Device::ScreenFormat() const {
  if (exclusive_ && modeSet_) return FormatForDepth(modeBpp_);
  return FormatForDepth(GetSeams().desktopDepth);
}

HRESULT Device::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
  return MakeSurface(desc, out, outer, true);
}

// Both failure seams are checked before the cooperative level, so an injected failure fires even
// on a device that has no level yet. failCaps fails a request only when every one of its bits is
// asked. Example: with failCaps PRIMARY|FLIP, a plain primary is made and a flipping primary
// fails.
HRESULT Device::MakeSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer, bool cleared) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  const DWORD askedCaps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  if (ConsumeFailure(PlatformDDrawFailure::CreateSurface)) return DDERR_GENERIC;
  const DWORD failCaps = GetSeams().failCaps;
  if (failCaps != 0 && (askedCaps & failCaps) == failCaps) return DDERR_GENERIC;
  if (!levelSet_) return DDERR_NOCOOPERATIVELEVELSET;

  // One primary per device. A flip chain needs exclusive mode, COMPLEX and a back-buffer count of
  // 1 to 3.
  if (askedCaps & DDSCAPS_PRIMARYSURFACE) {
    if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    const Format format = ScreenFormat();
    const bool chain = (askedCaps & DDSCAPS_FLIP) != 0;
    if (chain) {
      if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
      if (!(askedCaps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount < 1 ||
          desc->dwBackBufferCount > 3)
        return DDERR_INVALIDPARAMS;
    }
    int width = modeWidth_;
    int height = modeHeight_;
    // Outside an exclusive mode the primary takes the desktop size.
    if (!(exclusive_ && modeSet_)) DesktopSize(&width, &height);
    if (width < 1 || height < 1) return DDERR_GENERIC;
    DWORD caps = (askedCaps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX)) | DDSCAPS_VIDEOMEMORY |
                 DDSCAPS_LOCALVIDMEM | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE;
    if (format.bpp == 8) caps |= DDSCAPS_PALETTE;
    auto* front = new Surface(this, static_cast<DWORD>(width), static_cast<DWORD>(height), format, caps);
    // An exclusive primary owns its pixels. A windowed primary is backed by the device front
    // buffer, whose geometry is brought up to date right after.
    if (exclusive_) {
      if (!front->AllocateStore()) {
        front->Release();
        return DDERR_OUTOFVIDEOMEMORY;
      }
    } else {
      front->MakeWindowedPrimary();
      UpdateFrontBufferGeometry();
    }
    if (chain) {
      Surface* prev = front;
      const DWORD backCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
      // Only the first back buffer carries BACKBUFFER. Each new surface is attached to the one
      // before it, and the front is passed along with it.
      for (DWORD i = 0; i < desc->dwBackBufferCount; ++i) {
        auto* back = new Surface(this, static_cast<DWORD>(width), static_cast<DWORD>(height), format,
                                 i == 0 ? backCaps : (backCaps & ~DDSCAPS_BACKBUFFER));
        prev->AttachBackBuffer(back, front);
        if (!back->AllocateStore()) {
          // On a store failure, only the front surface of the chain is released here before the
          // error is returned.
          front->Release();
          return DDERR_OUTOFVIDEOMEMORY;
        }
        prev = back;
      }
    }
    primary_ = front;
    *out = front;
    return DD_OK;
  }

  // Off-screen surfaces need an explicit nonzero width and height. Their format is the screen's
  // unless a valid pixel format is given.
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 || desc->dwHeight == 0)
    return DDERR_INVALIDPARAMS;
  Format format = ScreenFormat();
  if (desc->dwFlags & DDSD_PIXELFORMAT) {
    if (!FormatFromPixelFormat(desc->ddpfPixelFormat, &format)) return DDERR_INVALIDPIXELFORMAT;
  }
  // 24-bit surfaces may not take part in flipping.
  if (format.bpp == 24 && (askedCaps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER))) return DDERR_INVALIDPIXELFORMAT;
  // The caller's placement and visibility caps are dropped, then video memory is added unless
  // system memory was asked. Example: OFFSCREENPLAIN becomes
  // OFFSCREENPLAIN|VIDEOMEMORY|LOCALVIDMEM.
  DWORD caps = askedCaps & ~(DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE);
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  auto* surface = new Surface(this, desc->dwWidth, desc->dwHeight, format, caps);
  // cleared is false only through PlatformDDrawCreateUnclearedSurface.
  if (!surface->AllocateStore(cleared)) {
    surface->Release();
    return DDERR_OUTOFMEMORY;
  }
  // Only the low value of the source colour key is kept.
  if (desc->dwFlags & DDSD_CKSRCBLT) surface->SetKey(desc->ddckCKSrcBlt.dwColorSpaceLowValue);
  *out = surface;
  return DD_OK;
}

HRESULT Device::FlipToGDISurface() { return DD_OK; }

// Either pointer may be null, but not both; each one given gets the same caps.
HRESULT Device::GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) {
  if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
  for (DDCAPS* caps : {driverCaps, emulationCaps}) {
    if (!caps) continue;
    std::memset(caps, 0, sizeof(*caps));
    caps->dwSize = sizeof(DDCAPS);
    caps->ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                           DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PALETTE | DDSCAPS_PRIMARYSURFACE |
                           DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
  }
  return DD_OK;
}

HRESULT Device::GetDisplayMode(DDSURFACEDESC* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (ConsumeFailure(PlatformDDrawFailure::GetDisplayMode)) return DDERR_GENERIC;
  int width = modeWidth_;
  int height = modeHeight_;
  if (!(exclusive_ && modeSet_)) DesktopSize(&width, &height);
  const Format f = ScreenFormat();
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = sizeof(DDSURFACEDESC);
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = static_cast<DWORD>(width);
  desc->dwHeight = static_cast<DWORD>(height);
  // The pitch is rounded up to 16 bytes. Example: width 1023 at 16 bits is 2046 bytes, stored as
  // 2048.
  desc->lPitch = static_cast<LONG>(((static_cast<int64_t>(width) * f.BytesPerPixel()) + 15) & ~int64_t{15});
  desc->dwRefreshRate = 60;
  FillPixelFormat(f, &desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT Device::RestoreDisplayMode() {
  if (modeSet_) {
    modeSet_ = false;
    if (presenter_) presenter_->SetFullScreen(false);
  }
  return DD_OK;
}

// The failure seam fires before any check. EXCLUSIVE and FULLSCREEN must come together; NORMAL
// only without them. Exclusive mode needs a window, and only one live device may be exclusive.
HRESULT Device::SetCooperativeLevel(HWND window, DWORD flags) {
  if (ConsumeFailure(PlatformDDrawFailure::SetCooperativeLevel)) return DDERR_GENERIC;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
  if (exclusive != fullScreen) return DDERR_INVALIDPARAMS;
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (exclusive && (flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (exclusive && !window) return DDERR_NOHWND;
  if (exclusive) {
    for (Device* other : LiveDevices())
      if (other != this && other->exclusive_) return DDERR_EXCLUSIVEMODEALREADYSET;
  }
  // A new window leaves full screen, drops the old presenter and makes one for the new window
  // (none when it is null). Going from exclusive back to normal on the same window also leaves
  // full screen.
  if (window != window_) {
    GiveWindowBack();
    presenter_.reset();
    window_ = window;
    if (window_) presenter_ = std::make_unique<Presenter>(window_);
  } else if (!exclusive && exclusive_) {
    GiveWindowBack();
  }
  exclusive_ = exclusive;
  levelSet_ = true;
  return DD_OK;
}

// Only exclusive devices may set a mode. Each side must be 1 to 16384, depth 8, 16 or 32; 24 is
// refused here. Refresh rate and flags are ignored.
HRESULT Device::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
  if (ConsumeFailure(PlatformDDrawFailure::SetDisplayMode)) return DDERR_GENERIC;
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return DDERR_INVALIDMODE;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) return DDERR_INVALIDMODE;
  modeWidth_ = static_cast<int>(width);
  modeHeight_ = static_cast<int>(height);
  modeBpp_ = static_cast<int>(bitsPerPixel);
  modeSet_ = true;
  if (presenter_) presenter_->SetFullScreen(true);
  return DD_OK;
}

HRESULT Device::WaitForVerticalBlank(DWORD, HANDLE) { return DD_OK; }

// Full screen is left only when a mode was set. Mode and exclusivity are both cleared either way.
void Device::GiveWindowBack() {
  if (modeSet_ && presenter_) presenter_->SetFullScreen(false);
  modeSet_ = false;
  exclusive_ = false;
}

RECT Device::ClientOnScreen() const { return client_; }

// The client rectangle is given in screen coordinates from the presenter's client origin; without
// a window it covers the desktop. The front buffer is reallocated, zeroed, only when its size or
// format changes, so repeated calls keep what was drawn. A negative extent counts as 0.
void Device::UpdateFrontBufferGeometry() {
  RECT client{0, 0, 0, 0};
  if (window_ && presenter_) {
    RECT r;
    if (GetClientRect(window_, &r)) {
      const POINT origin = presenter_->ClientOrigin();
      client = {origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
    }
  } else {
    int w = 0, h = 0;
    DesktopSize(&w, &h);
    client = {0, 0, w, h};
  }
  // The primary's format wins over the screen format once a primary exists.
  const Format f = primary_ ? primary_->GetFormat() : ScreenFormat();
  const int w = std::max<LONG>(0, client.right - client.left);
  const int h = std::max<LONG>(0, client.bottom - client.top);
  if (w != frontWidth_ || h != frontHeight_ || !(f == frontFormat_)) {
    frontWidth_ = w;
    frontHeight_ = h;
    frontFormat_ = f;
    frontPitch_ = static_cast<LONG>((static_cast<int64_t>(w) * f.BytesPerPixel() + 15) & ~int64_t{15});
    front_.assign(static_cast<size_t>(frontPitch_) * static_cast<size_t>(h), 0);
  }
  client_ = client;
}

// Geometry is refreshed first. ShowFrontBuffer does not refresh it and shows the buffer as last
// sized.
PixelView Device::FrontBufferView() {
  UpdateFrontBufferGeometry();
  PixelView v;
  v.base = front_.data();
  v.pitch = frontPitch_;
  v.width = frontWidth_;
  v.height = frontHeight_;
  v.format = frontFormat_;
  return v;
}

// Without a window there is no presenter, and nothing is shown.
void Device::Show(const PixelView& page, const Palette* palette) {
  if (!presenter_) return;
  presenter_->Show(page, palette ? palette->entries : nullptr);
}

void Device::ShowFrontBuffer(const Palette* palette) {
  PixelView v;
  v.base = front_.data();
  v.pitch = frontPitch_;
  v.width = frontWidth_;
  v.height = frontHeight_;
  v.format = frontFormat_;
  Show(v, palette);
}

// Forget drops every record of the surface; PrimaryGone clears only the primary slot.
void Device::Forget(Surface* surface) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
  if (primary_ == surface) primary_ = nullptr;
  if (heldPage_ == surface) heldPage_ = nullptr;
}

void Device::PrimaryGone(Surface* surface) {
  if (primary_ == surface) primary_ = nullptr;
}

// ---- Palette ----

HRESULT Palette::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Palette::AddRef() { return ++refs_; }

ULONG Palette::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The bounds check avoids overflow. Example: start 250 allows count up to 6; count 7 is refused. A
// surface showing this palette is shown again if it is the front.
HRESULT Palette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(&this->entries[start], entries, count * sizeof(PALETTEENTRY));
  if (shownOn) shownOn->ShowIfFront();
  return DD_OK;
}

HRESULT Palette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* out) {
  if (!out || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(out, &entries[start], count * sizeof(PALETTEENTRY));
  return DD_OK;
}

// ---- Clipper ----

HRESULT Clipper::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Clipper::AddRef() { return ++refs_; }

ULONG Clipper::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Clipper::SetHWnd(DWORD, HWND window) {
  window_ = window;
  return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* window) {
  if (!window) return DDERR_INVALIDPARAMS;
  *window = window_;
  return DD_OK;
}

}  // namespace zekdd

using namespace zekdd;

// Only a null driver or the two special create values are accepted. The failure seam is checked
// last.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (driver && driver != DDCREATE_EMULATIONONLY && driver != DDCREATE_HARDWAREONLY) return DDERR_INVALIDDIRECTDRAWGUID;
  if (ConsumeFailure(PlatformDDrawFailure::Create)) return DDERR_GENERIC;
  *out = new Device();
  return DD_OK;
}

// A null window never matches.
bool PlatformDDrawHoldsFullScreen(HWND window) {
  for (Device* d : LiveDevices())
    if (window && d->Window() == window && d->HoldsFullScreen()) return true;
  return false;
}

void PlatformDDrawHoldPresents(bool hold) {
  PresentsHeld() = hold;
  if (!hold) PlatformDDrawShowHeldPages();
}

// Each device's held page is cleared before it is shown.
void PlatformDDrawShowHeldPages() {
  for (Device* d : LiveDevices()) {
    Surface* page = d->HeldPage();
    d->SetHeldPage(nullptr);
    if (page) page->ShowFrontNow();
  }
}

// A count of zero or below disarms that call kind.
void PlatformDDrawFailNthCall(PlatformDDrawFailure call, int n) {
  GetSeams().failAt[static_cast<int>(call)] = n > 0 ? n : 0;
}

void PlatformDDrawFailCreateSurfaceWithCaps(DWORD caps) { GetSeams().failCaps = caps; }

HRESULT PlatformDDrawCreateUnclearedSurface(IDirectDraw* device, DDSURFACEDESC* desc, IDirectDrawSurface** out) {
  if (!device) return DDERR_INVALIDPARAMS;
  return static_cast<Device*>(device)->MakeSurface(desc, out, nullptr, false);
}

// A count of zero or below is stored as 0.
void PlatformDDrawSetFlipStillDrawing(int n) { GetSeams().flipStillDrawing = n > 0 ? n : 0; }

void PlatformDDrawMarkLost(IDirectDrawSurface* surface) {
  if (surface) static_cast<Surface*>(surface)->MarkLost();
}

void PlatformDDrawMarkAllVideoMemoryLost() {
  for (Device* d : LiveDevices())
    for (Surface* s : d->Surfaces())
      if (s->InVideoMemory()) s->MarkLost();
}

void PlatformDDrawSimulateModeChange() {
  for (Device* d : LiveDevices()) d->BumpModeGeneration();
}

// Depths other than 8, 16 and 32 are ignored and leave the setting as it was.
void PlatformDDrawSetDesktopDepth(int bitsPerPixel) {
  if (bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32) GetSeams().desktopDepth = bitsPerPixel;
}

void PlatformDDrawSetRgb555(bool rgb555) { GetSeams().rgb555 = rgb555; }

int PlatformDDrawPresentCount() { return GetSeams().presentCount; }

int PlatformDDrawWindowDrawCount() { return GetSeams().windowDrawCount; }

void PlatformDDrawSetPresentObserver(void (*observer)()) { GetSeams().presentObserver = observer; }

// Both sizes are stored only when both are positive; otherwise both are 0. Recorded resize
// requests are cleared.
void PlatformDDrawSimulateWindowSystem(int width, int height, bool honoursResize) {
  zekdd::Seams& s = zekdd::GetSeams();
  s.windowWidth = width > 0 && height > 0 ? width : 0;
  s.windowHeight = width > 0 && height > 0 ? height : 0;
  s.honoursResize = honoursResize;
  s.resizeRequests.clear();
}

std::vector<RECT> PlatformDDrawWindowResizeRequests() { return zekdd::GetSeams().resizeRequests; }

// Everything goes back to defaults except the present and draw counters and the observer, which
// carry over the reset.
void PlatformDDrawResetTestSeams() {
  const int presents = GetSeams().presentCount;
  const int draws = GetSeams().windowDrawCount;
  void (*observer)() = GetSeams().presentObserver;
  GetSeams() = Seams();
  GetSeams().presentCount = presents;
  GetSeams().windowDrawCount = draws;
  GetSeams().presentObserver = observer;
}
