// The display manager: owns one scene's display device, its display mode and every surface and palette
// made on it, and keeps the process-wide colour-format values and restore handler.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DDraw.h"

class CDirSurf;
class CDirPal;
class CDibImage;

// The colour-format values of the current display mode. A colour with 8 bits per channel is packed as
// ((r >> redLoss) << redShift) | ((g >> greenLoss) << greenShift) | ((b >> blueLoss) << blueShift).
// An empty mask has shift -1 and loss 8.
struct ColourFormatValues {
  int redShift = -1;
  int redLoss = 8;
  int greenShift = -1;
  int greenLoss = 8;
  int blueShift = -1;
  int blueLoss = 8;
};
extern ColourFormatValues g_colourFormat;

// Shift and loss of one channel mask.
void ChannelShiftAndLoss(DWORD mask, int* shift, int* loss);
// Sets the colour-format values from three masks.
void SetColourFormatFromMasks(DWORD red, DWORD green, DWORD blue);
// Packs an 8-bit-per-channel colour with the colour-format values; a channel whose mask is empty adds
// nothing, and one wider than 8 bits is widened rather than shifted by a negative count.
DWORD PackColour(int r, int g, int b);

// The function that rebuilds pages and images after surfaces were lost; nonzero on success.
typedef int (*DDrawRestoreHandler)();

// Error codes left by Init and SetDisplayMode (the first one stays).
enum : int {
  kDDrawErrorCreate = 1001,
  kDDrawErrorCooperativeLevel = 1002,
  kDDrawErrorDisplayMode = 1004,
  kDDrawErrorPixelFormat = 1005,
  kDDrawErrorQueryInterface = 1007,
};

class DDrawMgr {
 public:
  DDrawMgr();
  ~DDrawMgr();
  DDrawMgr(const DDrawMgr&) = delete;
  DDrawMgr& operator=(const DDrawMgr&) = delete;

  bool Init(HWND window, GUID* driver, int width, int height, int depth, DWORD cooperativeFlags);
  void Term(bool restoreMode);
  // A display rebuilt in another mode (the scene's switch between full screen and a window): Term, but
  // every surface other than the display's own pages is kept, its pixels set aside (CDirSurf::SetAside),
  // so that whoever holds one keeps a good pointer. Once the new device and its primary surface are up,
  // RemakeKeptSurfaces makes each again in the new display format with its pixels; it returns how many
  // came back. One that cannot come back stays kept and answers not valid (until a later rebuild brings
  // it back, DeleteSurface frees it, or the manager is deleted).
  void TermKeepingSurfaces(bool restoreMode);
  int RemakeKeptSurfaces();
  HRESULT SetDisplayMode(int width, int height, int depth, int refresh, DWORD flags);
  bool ReadPixelFormat();

  // Surface factories: null when the surface cannot be made (the object is deleted).
  CDirSurf* CreateSurface(int width, int height, int depth, DWORD caps, long colourKey);
  CDirSurf* CreateSysMemSurface(int width, int height, int depth, DWORD caps, long colourKey);
  CDirSurf* CreateImageFromMemory(const void* data, int typeCode, int size, DWORD caps, long colourKey);
  CDirSurf* CreateImageFromFile(const char* fileName, DWORD caps, long colourKey);
  CDirSurf* CreatePrimary();
  CDirSurf* CreatePrimaryChain(int backBufferCount);
  CDirSurf* GetAttachedSurface(CDirSurf* surface, DWORD caps);
  // Moves on each time this manager deletes all its surfaces (Term, DeleteAllSurfaces) while any of them
  // was more than a page of the display. A holder that notes the count when it takes a surface knows the
  // surface is gone, without touching it, when its manager's count has moved on since. No two managers of
  // the process ever answer the same count, so a manager made in place of a deleted one answers another.
  uint32_t GetDropCount() const { return m_dropCount; }
  void AddSurface(CDirSurf* surface);
  // Frees a surface this manager holds (made or kept); any other pointer, such as one the manager already
  // deleted with all the others, is left alone and never touched.
  void DeleteSurface(CDirSurf* surface);
  void DeleteAllSurfaces();

  // Palette factories: null when the palette cannot be made.
  CDirPal* CreatePaletteFromFile(const char* fileName, DWORD flags);
  CDirPal* CreatePaletteFromRgb(const BYTE* rgbTriples, DWORD flags);
  CDirPal* CreatePaletteFromEntries(const PALETTEENTRY* entries, DWORD flags);
  CDirPal* CreatePaletteFromPcxData(const void* data, int size, DWORD flags);
  void DeletePalette(CDirPal* palette);
  void DeleteAllPalettes();

  // The display palette: the one last activated or applied to the screen (null at start and after Term).
  void SetDisplayPalette(CDirPal* palette) { m_displayPalette = palette; }
  CDirPal* GetDisplayPalette() const { return m_displayPalette; }

  // One process-wide restore handler.
  static void SetRestoreHandler(DDrawRestoreHandler handler);
  static int CallRestoreHandler();
  // Surfaces that cannot restore themselves ask for the handler here instead of running it inside a
  // lock or blit, where it could delete the very surface in use; the game's frame runs it.
  static void RequestRestore();
  static bool IsRestorePending();
  // Runs the handler once when a restore was asked for (requests made while it runs are dropped);
  // returns its result, or 0 when nothing was pending.
  static int RunPendingRestore();

  static DDrawMgr* GetCurrent();

  IDirectDraw2* GetDirectDraw() const { return m_dd; }
  int GetDepth() const { return m_depth; }
  int GetErrorCode() const { return m_errorCode; }
  bool IsWindowed() const { return m_windowed != 0; }
  HWND GetWindow() const { return m_window; }
  bool GetShadowOption() const { return m_shadowOption; }
  void SetShadowOption(bool on) { m_shadowOption = on; }
  const std::vector<CDirSurf*>& Surfaces() const { return m_surfaces; }
  // The surfaces kept through a rebuild that have not come back yet.
  const std::vector<CDirSurf*>& KeptSurfaces() const { return m_kept; }
  const std::vector<CDirPal*>& Palettes() const { return m_palettes; }
  void SetDepth(int depth) { m_depth = depth; }

 private:
  void SetError(int code);
  CDirSurf* Adopt(CDirSurf* surface, bool ok);

  IDirectDraw2* m_dd = nullptr;
  IDirectDraw* m_ddFirst = nullptr;
  DDCAPS m_driverCaps{};
  DDCAPS m_emulationCaps{};
  std::vector<CDirSurf*> m_surfaces;
  std::vector<CDirSurf*> m_kept;
  uint32_t m_dropCount;
  std::vector<CDirPal*> m_palettes;
  int m_depth = 0;
  int m_errorCode = 0;
  int m_windowed = 0;
  HWND m_window = nullptr;
  IDirectDrawClipper* m_clipper = nullptr;
  bool m_shadowOption = false;
  CDirPal* m_displayPalette = nullptr;
};
