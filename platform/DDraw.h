// The display device: a software DirectDraw with DirectDraw's interfaces, flags, structures and result codes.
//
// What callers may rely on:
// - Pixel formats: 8-bit indexed, 16-bit RGB565 (the 16-bit mode; RGB555 when a test asks), 32-bit XRGB8888,
//   and packed 24-bit (bytes B, G, R) for off-screen surfaces only. Rows are the width in bytes rounded up
//   to 16; a surface of more than 256 MB is refused with DDERR_OUTOFMEMORY.
// - Memory: a surface created without DDSCAPS_SYSTEMMEMORY reports DDSCAPS_VIDEOMEMORY (all pixels are in
//   ordinary memory either way); only video-memory surfaces can be lost.
// - Blits copy between surfaces of one format, never stretch (unequal rectangles: DDERR_NOSTRETCHHW), fill
//   with a colour, honour a source colour key (compared on the colour bits only: not the spare byte of
//   XRGB8888 nor bit 15 of RGB555; a source without a key copies every pixel) and mirror left-right and
//   up-down. An empty rectangle or one not inside its surface gives DDERR_INVALIDRECT and touches nothing;
//   only a windowed primary surface clips, to its window's client area. BltFast never clips.
// - Cooperative levels: DDSCL_NORMAL (also without a window, for devices that never present) or
//   DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN on a window.
// - Windowed: the primary surface is desktop-sized (GetSystemMetrics); its only pixels are the window's
//   persistent front buffer at the client rectangle, in screen coordinates of the logical client size.
// - Full screen: SetDisplayMode changes no real mode. It records the mode and shows the window
//   desktop-sized, borderless and full screen with the picture letterboxed; RestoreDisplayMode, going back
//   to DDSCL_NORMAL or releasing the device gives the window back.
// - Presenting: every blit onto a front page (windowed primary or the front of a flip chain) and every
//   unlock of one shows the page. Flip rotates the pages of the chain in chain order, so the attached back
//   buffer then holds the old front page (with two back buffers, the page that was in front before the
//   previous flip), and shows the new front page. GetFlipStatus always answers that the flip is done and
//   WaitForVerticalBlank returns at once. When the window is exposed the front page is shown again.
//   A renderer that cannot be made turns presenting into nothing; the calls still succeed.
#pragma once

#include <vector>

#include "platform/Win32Guid.h"
#include "platform/Win32Types.h"

// Result codes.
// HRESULT is 32 bits wide on Windows: codes are sign-extended so failures stay negative in a wider type.
#define ZEK_HRESULT(value) ((HRESULT)(int32_t)(uint32_t)(value))
#define MAKE_DDHRESULT(code) ZEK_HRESULT(0x88760000u + (code))
#define S_OK ((HRESULT)0L)
#define E_FAIL ZEK_HRESULT(0x80004005u)
#define E_NOTIMPL ZEK_HRESULT(0x80004001u)
#define E_OUTOFMEMORY ZEK_HRESULT(0x8007000Eu)
#define E_INVALIDARG ZEK_HRESULT(0x80070057u)
#define E_NOINTERFACE ZEK_HRESULT(0x80004002u)
#define CLASS_E_NOAGGREGATION ZEK_HRESULT(0x80040110u)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_ALREADYINITIALIZED MAKE_DDHRESULT(5)
#define DDERR_CANNOTATTACHSURFACE MAKE_DDHRESULT(10)
#define DDERR_CANNOTDETACHSURFACE MAKE_DDHRESULT(20)
#define DDERR_CURRENTLYNOTAVAIL MAKE_DDHRESULT(40)
#define DDERR_EXCEPTION MAKE_DDHRESULT(55)
#define DDERR_HEIGHTALIGN MAKE_DDHRESULT(90)
#define DDERR_INCOMPATIBLEPRIMARY MAKE_DDHRESULT(95)
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDCLIPLIST MAKE_DDHRESULT(110)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_LOCKEDSURFACES MAKE_DDHRESULT(160)
#define DDERR_NO3D MAKE_DDHRESULT(170)
#define DDERR_NOALPHAHW MAKE_DDHRESULT(180)
#define DDERR_NOCLIPLIST MAKE_DDHRESULT(205)
#define DDERR_NOCOLORCONVHW MAKE_DDHRESULT(210)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOCOLORKEY MAKE_DDHRESULT(215)
#define DDERR_NOCOLORKEYHW MAKE_DDHRESULT(220)
#define DDERR_NODIRECTDRAWSUPPORT MAKE_DDHRESULT(222)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_NOGDI MAKE_DDHRESULT(240)
#define DDERR_NOMIRRORHW MAKE_DDHRESULT(250)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOOVERLAYHW MAKE_DDHRESULT(260)
#define DDERR_NORASTEROPHW MAKE_DDHRESULT(280)
#define DDERR_NOROTATIONHW MAKE_DDHRESULT(290)
#define DDERR_NOSTRETCHHW MAKE_DDHRESULT(310)
#define DDERR_NOT4BITCOLOR MAKE_DDHRESULT(316)
#define DDERR_NOT4BITCOLORINDEX MAKE_DDHRESULT(317)
#define DDERR_NOT8BITCOLOR MAKE_DDHRESULT(320)
#define DDERR_NOTEXTUREHW MAKE_DDHRESULT(330)
#define DDERR_NOVSYNCHW MAKE_DDHRESULT(335)
#define DDERR_NOZBUFFERHW MAKE_DDHRESULT(340)
#define DDERR_NOZOVERLAYHW MAKE_DDHRESULT(350)
#define DDERR_OUTOFCAPS MAKE_DDHRESULT(360)
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_OVERLAYCANTCLIP MAKE_DDHRESULT(382)
#define DDERR_OVERLAYCOLORKEYONLYONEACTIVE MAKE_DDHRESULT(384)
#define DDERR_PALETTEBUSY MAKE_DDHRESULT(387)
#define DDERR_COLORKEYNOTSET MAKE_DDHRESULT(400)
#define DDERR_SURFACEALREADYATTACHED MAKE_DDHRESULT(410)
#define DDERR_SURFACEALREADYDEPENDENT MAKE_DDHRESULT(420)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_CANTLOCKSURFACE MAKE_DDHRESULT(435)
#define DDERR_SURFACEISOBSCURED MAKE_DDHRESULT(440)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_SURFACENOTATTACHED MAKE_DDHRESULT(460)
#define DDERR_TOOBIGHEIGHT MAKE_DDHRESULT(470)
#define DDERR_TOOBIGSIZE MAKE_DDHRESULT(480)
#define DDERR_TOOBIGWIDTH MAKE_DDHRESULT(490)
#define DDERR_UNSUPPORTEDFORMAT MAKE_DDHRESULT(510)
#define DDERR_UNSUPPORTEDMASK MAKE_DDHRESULT(520)
#define DDERR_VERTICALBLANKINPROGRESS MAKE_DDHRESULT(537)
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_XALIGN MAKE_DDHRESULT(560)
#define DDERR_INVALIDDIRECTDRAWGUID MAKE_DDHRESULT(561)
#define DDERR_DIRECTDRAWALREADYCREATED MAKE_DDHRESULT(562)
#define DDERR_NODIRECTDRAWHW MAKE_DDHRESULT(563)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_NOEMULATION MAKE_DDHRESULT(565)
#define DDERR_REGIONTOOSMALL MAKE_DDHRESULT(566)
#define DDERR_CLIPPERISUSINGHWND MAKE_DDHRESULT(567)
#define DDERR_NOCLIPPERATTACHED MAKE_DDHRESULT(568)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_HWNDSUBCLASSED MAKE_DDHRESULT(570)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_NOPALETTEATTACHED MAKE_DDHRESULT(572)
#define DDERR_NOPALETTEHW MAKE_DDHRESULT(573)
#define DDERR_BLTFASTCANTCLIP MAKE_DDHRESULT(574)
#define DDERR_NOBLTHW MAKE_DDHRESULT(575)
#define DDERR_NODDROPSHW MAKE_DDHRESULT(576)
#define DDERR_OVERLAYNOTVISIBLE MAKE_DDHRESULT(577)
#define DDERR_NOOVERLAYDEST MAKE_DDHRESULT(578)
#define DDERR_INVALIDPOSITION MAKE_DDHRESULT(579)
#define DDERR_NOTAOVERLAYSURFACE MAKE_DDHRESULT(580)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_CANTDUPLICATE MAKE_DDHRESULT(583)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_IMPLICITLYCREATED MAKE_DDHRESULT(588)
#define DDERR_NOTPALETTIZED MAKE_DDHRESULT(589)
#define DDERR_UNSUPPORTEDMODE MAKE_DDHRESULT(590)
#define DDERR_NOMIPMAPHW MAKE_DDHRESULT(591)
#define DDERR_INVALIDSURFACETYPE MAKE_DDHRESULT(592)
#define DDERR_NOOPTIMIZEHW MAKE_DDHRESULT(600)
#define DDERR_NOTLOADED MAKE_DDHRESULT(601)
#define DDERR_NOFOCUSWINDOW MAKE_DDHRESULT(602)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)
#define DDERR_CANTPAGELOCK MAKE_DDHRESULT(640)
#define DDERR_CANTPAGEUNLOCK MAKE_DDHRESULT(660)
#define DDERR_NOTPAGELOCKED MAKE_DDHRESULT(680)
#define DDERR_MOREDATA MAKE_DDHRESULT(690)
#define DDERR_VIDEONOTACTIVE MAKE_DDHRESULT(695)
#define DDERR_DEVICEDOESNTOWNSURFACE MAKE_DDHRESULT(699)

// DirectDrawCreate driver choices.
#define DDCREATE_HARDWAREONLY ((GUID*)(uintptr_t)1)
#define DDCREATE_EMULATIONONLY ((GUID*)(uintptr_t)2)

// SetCooperativeLevel.
#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_ALLOWREBOOT 0x00000002u
#define DDSCL_NOWINDOWCHANGES 0x00000004u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u
#define DDSCL_ALLOWMODEX 0x00000040u

// Surface description fields.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSD_CKSRCBLT 0x00010000u
#define DDSD_REFRESHRATE 0x00040000u

// Surface capabilities.
#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PALETTE 0x00000100u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u
#define DDSCAPS_VISIBLE 0x00008000u
#define DDSCAPS_MODEX 0x00200000u
#define DDSCAPS_LOCALVIDMEM 0x10000000u

// Pixel format flags.
#define DDPF_ALPHAPIXELS 0x00000001u
#define DDPF_FOURCC 0x00000004u
#define DDPF_PALETTEINDEXED8 0x00000020u
#define DDPF_RGB 0x00000040u

// Blt.
#define DDBLT_ASYNC 0x00000200u
#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_DDFX 0x00000800u
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_KEYSRCOVERRIDE 0x00010000u
#define DDBLT_WAIT 0x01000000u
#define DDBLTFX_MIRRORLEFTRIGHT 0x00000002u
#define DDBLTFX_MIRRORUPDOWN 0x00000004u

// BltFast.
#define DDBLTFAST_NOCOLORKEY 0x00000000u
#define DDBLTFAST_SRCCOLORKEY 0x00000001u
#define DDBLTFAST_DESTCOLORKEY 0x00000002u
#define DDBLTFAST_WAIT 0x00000010u

// Lock.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000u
#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDLOCK_WRITEONLY 0x00000020u
#define DDLOCK_NOSYSLOCK 0x00000800u

// Flip, flip status, vertical blank.
#define DDFLIP_WAIT 0x00000001u
#define DDGFS_CANFLIP 0x00000001u
#define DDGFS_ISFLIPDONE 0x00000002u
#define DDWAITVB_BLOCKBEGIN 0x00000001u
#define DDWAITVB_BLOCKEND 0x00000004u

// Colour keys.
#define DDCKEY_COLORSPACE 0x00000001u
#define DDCKEY_DESTBLT 0x00000002u
#define DDCKEY_SRCBLT 0x00000008u

// Palettes.
#define DDPCAPS_4BIT 0x00000001u
#define DDPCAPS_8BIT 0x00000004u
#define DDPCAPS_INITIALIZE 0x00000008u
#define DDPCAPS_PRIMARYSURFACE 0x00000010u
#define DDPCAPS_ALLOW256 0x00000040u

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// Device capabilities: only the size and the capability words are filled.
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwFXAlphaCaps;
  DWORD dwPalCaps;
  DWORD dwSVCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;
  DWORD dwReserved[80];
};

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

// Interface identifiers answered by QueryInterface.
extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw2;
extern const GUID IID_IDirectDrawSurface;
extern const GUID IID_IDirectDrawSurface3;

// Every interface counts references: QueryInterface and AddRef add one, Release drops one and frees the
// object at zero. A surface keeps its device alive; the device keeps its own primary surface list only.
struct IDirectDrawClipper {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
  virtual HRESULT GetHWnd(HWND* window) = 0;

 protected:
  ~IDirectDrawClipper() = default;
};

struct IDirectDrawPalette {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Entries start..start+count-1 (at most 256 in all); a palette attached to a shown page shows the change.
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) = 0;
  virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) = 0;

 protected:
  ~IDirectDrawPalette() = default;
};

struct IDirectDrawSurface {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) = 0;
  virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) = 0;
  virtual HRESULT GetCaps(DDSCAPS* caps) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT GetFlipStatus(DWORD flags) = 0;
  virtual HRESULT GetPalette(IDirectDrawPalette** out) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
  virtual HRESULT IsLost() = 0;
  // Locks `rect` (the whole surface for null): desc->lpSurface points at its first byte, desc->lPitch
  // is the row step. A windowed primary locks only rectangles inside the client area.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
  virtual HRESULT Unlock(LPVOID pointer) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

// The later surface interface: the same operations.
struct IDirectDrawSurface3 : IDirectDrawSurface {
 protected:
  ~IDirectDrawSurface3() = default;
};

struct IDirectDraw {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(DDSURFACEDESC* desc) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

 protected:
  ~IDirectDraw() = default;
};

struct IDirectDraw2 : IDirectDraw {
 protected:
  ~IDirectDraw2() = default;
};

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw2* LPDIRECTDRAW2;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawSurface3* LPDIRECTDRAWSURFACE3;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

// Creates a device (driver: null, DDCREATE_EMULATIONONLY or DDCREATE_HARDWAREONLY: the same software device).
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);

// IDirectDraw::CreateSurface for an off-screen surface whose creator writes every pixel before anything reads
// or shows it (a decoded picture): its pixels start as whatever the memory held instead of 0. A primary
// surface or flip chain is made as CreateSurface makes it.
HRESULT PlatformDDrawCreateUnclearedSurface(IDirectDraw* device, DDSURFACEDESC* desc, IDirectDrawSurface** out);

// Whether a device holds `window` in full screen (exclusive level with a display mode set).
bool PlatformDDrawHoldsFullScreen(HWND window);

// Held presents, for drawing that copies many small pieces onto a front page (the screen transitions):
// while held, a blit or unlock onto a front page changes its pixels but does not show them; the device
// notes the page instead. PlatformDDrawShowHeldPages shows every noted page once and forgets it; ending
// the hold does the same, so nothing drawn is left unshown. Flips still show at once. Main thread only.
void PlatformDDrawHoldPresents(bool hold);
void PlatformDDrawShowHeldPages();

// Test seams.
//
// Forced failures answer DDERR_GENERIC. A count n > 0 fails the n-th call from now once; 0 switches off.
enum class PlatformDDrawFailure {
  Create,                // DirectDrawCreate
  QueryDirectDraw2,      // QueryInterface for IDirectDraw2
  SetCooperativeLevel,
  SetDisplayMode,
  GetDisplayMode,
  CreateSurface,         // see also PlatformDDrawFailCreateSurfaceWithCaps
  Restore,               // IDirectDrawSurface::Restore
};
void PlatformDDrawFailNthCall(PlatformDDrawFailure call, int n);
// Every CreateSurface whose caps hold all of `caps` fails (0 switches off).
void PlatformDDrawFailCreateSurfaceWithCaps(DWORD caps);
// GetFlipStatus answers DDERR_WASSTILLDRAWING the next n times.
void PlatformDDrawSetFlipStillDrawing(int n);
// Marks one surface lost, or every video-memory surface of every device. Restore brings a lost surface
// back with scrambled pixels.
void PlatformDDrawMarkLost(IDirectDrawSurface* surface);
void PlatformDDrawMarkAllVideoMemoryLost();
// A simulated mode change: surfaces made before it answer DDERR_WRONGMODE to Restore.
void PlatformDDrawSimulateModeChange();
// The desktop's depth for windowed devices (8, 16 or 32; default 32) and whether 16 bits means RGB555.
void PlatformDDrawSetDesktopDepth(int bitsPerPixel);
void PlatformDDrawSetRgb555(bool rgb555);
// The last frame shown on `window`, read back from its renderer as 0x00RRGGBB pixels of the picture's
// rectangle, row after row; false when nothing has been shown there.
bool PlatformDDrawReadPresentedFrame(HWND window, int* width, int* height, std::vector<uint32_t>* pixels);
// The number of frames shown so far, over every window.
int PlatformDDrawPresentCount();
// The number of those frames that drew the window again: a frame equal to the one a window shows, in an
// unchanged layout, leaves the window alone.
int PlatformDDrawWindowDrawCount();
// `observer` is called after every frame shown, over every window (null: none).
void PlatformDDrawSetPresentObserver(void (*observer)());
// Full screen on a window system that may keep the window's size (an X server without a window manager):
// while width and height are above 0, the window's real drawable size is answered as width x height, and
// each request of the presenter to move and resize the window is recorded and, when honoursResize,
// carried out (the size becomes the one asked). 0 switches the simulation off.
void PlatformDDrawSimulateWindowSystem(int width, int height, bool honoursResize);
// The move-and-resize requests made while simulating, in order (left, top, right, bottom).
std::vector<RECT> PlatformDDrawWindowResizeRequests();
// Puts every seam back to its default.
void PlatformDDrawResetTestSeams();
