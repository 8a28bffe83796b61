// Inside the software display device: the objects behind the DirectDraw interfaces. Platform use only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DDraw.h"

namespace zekdd {

// A surface's pixels: one block, not cleared when made unless asked (a surface its creator fills at once is
// not cleared first). A plain array rather than a vector with a non-clearing allocator: the vector made and
// dropped its bytes one by one through the allocator, which the instrumented test build does not fold away,
// and surfaces are made and dropped every frame.
class PixelStore {
public:
  PixelStore() = default;
  PixelStore(PixelStore&&) noexcept = default;
  PixelStore& operator=(PixelStore&&) noexcept = default;

  // Replaces the pixels by size new bytes, cleared to 0 when asked; throws std::bad_alloc as new does.
  void Allocate(size_t size, bool cleared) {
    bytes_.reset();
    size_ = 0;
    bytes_.reset(cleared ? new uint8_t[size]() : new uint8_t[size]);
    size_ = size;
  }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  uint8_t* begin() { return bytes_.get(); }
  uint8_t* end() { return bytes_.get() + size_; }

private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// A pixel layout: bits per pixel and the channel masks (all 0 for 8-bit indexed pixels).
struct Format {
  int bpp = 0;
  DWORD r = 0;
  DWORD g = 0;
  DWORD b = 0;
  int BytesPerPixel() const { return bpp / 8; }
  // The bits that carry colour; keys are compared on these only.
  DWORD ColourBits() const { return bpp == 8 ? 0xFFu : (r | g | b); }
  bool operator==(const Format& o) const { return bpp == o.bpp && r == o.r && g == o.g && b == o.b; }
};

Format FormatForDepth(int bpp);  // 16 bits in the current 16-bit layout
bool FormatFromPixelFormat(const DDPIXELFORMAT& pf, Format* out);
void FillPixelFormat(const Format& f, DDPIXELFORMAT* pf);

// A rectangle of pixel memory.
struct PixelView {
  uint8_t* base = nullptr;  // pixel (0, 0)
  LONG pitch = 0;
  int width = 0;
  int height = 0;
  Format format;
};

class Presenter;
class Surface;
class Palette;

class Device final : public IDirectDraw2 {
 public:
  Device();
  ~Device();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) override;
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) override;
  // CreateSurface with the choice of leaving an off-screen surface's pixels uncleared.
  HRESULT MakeSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer, bool cleared);
  HRESULT FlipToGDISurface() override;
  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override;
  HRESULT GetDisplayMode(DDSURFACEDESC* desc) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override;
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;

  // The format and size of what the screen shows now: the recorded mode in full screen, else the desktop.
  Format ScreenFormat() const;
  bool HoldsFullScreen() const { return exclusive_ && modeSet_; }
  HWND Window() const { return window_; }

  // The windowed primary's pixels: the client area, placed at its screen origin.
  PixelView FrontBufferView();
  RECT ClientOnScreen() const;
  // Shows a front page: the windowed front buffer, or a full-screen page.
  void Show(const PixelView& page, const Palette* palette);
  void ShowFrontBuffer(const Palette* palette);

  void Adopt(Surface* surface) { surfaces_.push_back(surface); }
  void Forget(Surface* surface);
  // The front page whose show waits while presents are held (PlatformDDrawHoldPresents), or null.
  Surface* HeldPage() const { return heldPage_; }
  void SetHeldPage(Surface* page) { heldPage_ = page; }
  Presenter* GetPresenter() { return presenter_.get(); }
  const std::vector<Surface*>& Surfaces() const { return surfaces_; }
  Surface* Primary() const { return primary_; }
  void PrimaryGone(Surface* surface);
  int ModeGeneration() const { return modeGeneration_; }
  void BumpModeGeneration() { ++modeGeneration_; }

 private:
  void GiveWindowBack();
  void UpdateFrontBufferGeometry();

  ULONG refs_ = 1;
  HWND window_ = nullptr;
  bool levelSet_ = false;
  bool exclusive_ = false;
  bool modeSet_ = false;
  int modeWidth_ = 0;
  int modeHeight_ = 0;
  int modeBpp_ = 0;
  int modeGeneration_ = 0;
  Surface* primary_ = nullptr;
  Surface* heldPage_ = nullptr;
  std::vector<Surface*> surfaces_;
  std::unique_ptr<Presenter> presenter_;
  // The windowed front buffer.
  std::vector<uint8_t> front_;
  Format frontFormat_;
  int frontWidth_ = 0;
  int frontHeight_ = 0;
  LONG frontPitch_ = 0;
  RECT client_{0, 0, 0, 0};
};

class Palette final : public IDirectDrawPalette {
 public:
  Palette() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) override;

  PALETTEENTRY entries[256] = {};
  Surface* shownOn = nullptr;  // the front page it is attached to, if any

 private:
  ULONG refs_ = 1;
};

class Clipper final : public IDirectDrawClipper {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND window) override;
  HRESULT GetHWnd(HWND* window) override;

 private:
  ULONG refs_ = 1;
  HWND window_ = nullptr;
};

class Surface final : public IDirectDrawSurface3 {
 public:
  Surface(Device* device, DWORD width, DWORD height, const Format& format, DWORD caps);
  ~Surface();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override;
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) override;
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override;
  HRESULT GetCaps(DDSCAPS* caps) override;
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT GetFlipStatus(DWORD flags) override;
  HRESULT GetPalette(IDirectDrawPalette** out) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override;
  HRESULT IsLost() override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT Restore() override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT SetPalette(IDirectDrawPalette* palette) override;
  HRESULT Unlock(LPVOID pointer) override;

  // Allocates the pixels, all 0 unless `cleared` is false (false when there is no memory); the windowed
  // primary has none of its own.
  bool AllocateStore(bool cleared = true);
  void MakeWindowedPrimary() { windowedPrimary_ = true; }
  void AttachBackBuffer(Surface* back, Surface* front);
  void SetKey(DWORD key) { hasKey_ = true; key_ = key; }
  void MarkLost() { lost_ = true; }
  void DetachDevice() { device_ = nullptr; }
  Device* GetDevice() const { return device_; }
  bool InVideoMemory() const { return (caps_ & DDSCAPS_VIDEOMEMORY) != 0; }
  bool IsFrontPage() const;
  PixelView View();
  DWORD Width() const { return width_; }
  DWORD Height() const { return height_; }
  const Format& GetFormat() const { return format_; }
  Palette* AttachedPalette() const { return palette_; }
  // Shows this page when it is a front page; while presents are held it only notes the page for the
  // next PlatformDDrawShowHeldPages.
  void ShowIfFront();
  // Shows this page when it is a front page, held or not.
  void ShowFrontNow();

 private:
  HRESULT Usable() const;
  bool ChainMember() const { return chainFront_ != nullptr; }
  void ScrambleStore();
  void DestroyChain();

  ULONG refs_ = 1;
  Device* device_;
  DWORD width_;
  DWORD height_;
  Format format_;
  DWORD caps_;
  LONG pitch_ = 0;
  PixelStore store_;
  bool windowedPrimary_ = false;
  bool hasKey_ = false;
  DWORD key_ = 0;
  bool lost_ = false;
  int locks_ = 0;
  int modeGeneration_ = 0;
  Surface* chainFront_ = nullptr;  // the front page of this surface's flip chain
  Surface* attached_ = nullptr;    // the next page of the chain (owned by the front page)
  Palette* palette_ = nullptr;
  Clipper* clipper_ = nullptr;
};

// Process-wide seams.
struct Seams {
  int failAt[7] = {};
  DWORD failCaps = 0;
  int flipStillDrawing = 0;
  int desktopDepth = 32;
  bool rgb555 = false;
  int presentCount = 0;
  int windowDrawCount = 0;
  // Called after every frame shown (the start-up benchmark times its frames by it); kept like the count.
  void (*presentObserver)() = nullptr;
  // PlatformDDrawSimulateWindowSystem: the window's real size while simulated (0: not simulated),
  // whether a resize request is honoured, and the requests made.
  int windowWidth = 0;
  int windowHeight = 0;
  bool honoursResize = false;
  std::vector<RECT> resizeRequests;
};
Seams& GetSeams();
// Set by PlatformDDrawHoldPresents.
bool& PresentsHeld();
bool ConsumeFailure(PlatformDDrawFailure call);
std::vector<Device*>& LiveDevices();

// The desktop size as the window system reports it.
void DesktopSize(int* width, int* height);

}  // namespace zekdd
