/*
 * Owns the DirectDraw interfaces and every surface and palette made through them, and keeps the
 * process-wide colour packing in step with the display mode. Init creates the interface, sets the
 * cooperative level and optionally a mode. Each mode change rereads the pixel masks into
 * g_colourFormat and rebuilds the blend tables. Surfaces are listed in m_surfaces with their list
 * positions. TermKeepingSurfaces sets the non-page surfaces aside in m_kept before ending the
 * device, and RemakeKeptSurfaces lists the ones it can rebuild again. A drop count, renewed
 * whenever a non-page surface is deleted in bulk, lets holders check through DDrawMgrStillHolds
 * that their surface still exists.
 */
#include "libs/DDrawMgr/DDrawMgr.h"

#include <algorithm>

#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgrLife.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"

ColourFormatValues g_colourFormat;

namespace {

// The manager whose Init last succeeded; cleared when that manager ends.
DDrawMgr* g_current = nullptr;
// The drop counts are drawn from one sequence for the whole process, so that no two managers ever answer
// the same count: a holder whose manager was deleted and another made in its place (perhaps at the same
// address) still sees that its surface is gone.
uint32_t g_dropSequence = 0;
// A single restore handler and a single pending flag serve the whole process, not each manager.
DDrawRestoreHandler g_restoreHandler = nullptr;
// Every manager that exists (made and deleted on the main thread only). Never freed, so that a manager
// that is itself static finds it at any time of the start and the end of the process.
std::vector<const DDrawMgr*>& LiveManagers() {
  // Allocated on first use and never deleted, so no order of static destruction can leave it
  // destroyed while a manager still uses it.
  static auto* live = new std::vector<const DDrawMgr*>;
  return *live;
}
bool g_restorePending = false;

// Removes the item if it is listed and renumbers m_listPosition of all remaining items to their
// new index; an absent item leaves the list untouched.
template <typename T>
void Unlink(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  for (size_t i = 0; i < list.size(); ++i) list[i]->m_listPosition = static_cast<int>(i);
}

}  // namespace

// The shift is the lowest set bit, and the loss is 8 minus the number of set bits. Mask 0xF800
// gives shift 11 and loss 3; mask 0x07E0 gives shift 5 and loss 2. An empty mask leaves shift -1
// and loss 8. The bits are only counted, not checked for being contiguous.
void ChannelShiftAndLoss(DWORD mask, int* shift, int* loss) {
  *shift = -1;
  int bits = 0;
  for (int i = 0; i < 32; ++i) {
    if (!(mask & (1u << i))) continue;
    if (*shift < 0) *shift = i;
    ++bits;
  }
  *loss = 8 - bits;
}

void SetColourFormatFromMasks(DWORD red, DWORD green, DWORD blue) {
  ChannelShiftAndLoss(red, &g_colourFormat.redShift, &g_colourFormat.redLoss);
  ChannelShiftAndLoss(green, &g_colourFormat.greenShift, &g_colourFormat.greenLoss);
  ChannelShiftAndLoss(blue, &g_colourFormat.blueShift, &g_colourFormat.blueLoss);
}

namespace {
DWORD PackChannel(int value, int shift, int loss) {
  // An empty mask takes nothing; a channel wider than 8 bits is widened instead of a negative shift.
  if (shift < 0) return 0;
  // Only the low 8 bits of the input are used, so 256 packs like 0.
  const DWORD v = static_cast<DWORD>(value & 0xFF);
  // With shift 11 and loss 3, the value 200 becomes 200 >> 3 = 25, then 25 << 11 = 51200. A 10-bit
  // channel (loss -2) shifts the value left by 2 instead.
  const DWORD scaled = loss >= 0 ? (loss >= 8 ? 0 : v >> loss) : v << std::min(-loss, 24);
  return shift >= 32 ? 0 : scaled << shift;
}
}  // namespace

// The three channels are ORed together. In a 5-6-5 format, (200, 100, 50) gives 51200 | 800 | 6 =
// 52006.
DWORD PackColour(int r, int g, int b) {
  return PackChannel(r, g_colourFormat.redShift, g_colourFormat.redLoss) |
         PackChannel(g, g_colourFormat.greenShift, g_colourFormat.greenLoss) |
         PackChannel(b, g_colourFormat.blueShift, g_colourFormat.blueLoss);
}

// Each new manager takes a fresh number from the shared sequence and registers itself as live.
DDrawMgr::DDrawMgr() : m_dropCount(++g_dropSequence) { LiveManagers().push_back(this); }

DDrawMgr::~DDrawMgr() {
  // Term deletes only the listed surfaces; the kept ones are not in that list and are freed here.
  Term(true);
  for (CDirSurf* surface : m_kept) delete surface;
  m_kept.clear();
  std::vector<const DDrawMgr*>& live = LiveManagers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// The address is checked against the live managers first, so a deleted manager is never
// dereferenced. The drop count then tells whether its surfaces were deleted since the holder took
// its count.
bool DDrawMgrStillHolds(const DDrawMgr* mgr, uint32_t dropCount) {
  const std::vector<const DDrawMgr*>& live = LiveManagers();
  if (!mgr || std::find(live.begin(), live.end(), mgr) == live.end()) return false;
  return mgr->GetDropCount() == dropCount;
}

DDrawMgr* DDrawMgr::GetCurrent() { return g_current; }

// Only the first error is kept; later failures do not overwrite it.
void DDrawMgr::SetError(int code) {
  if (m_errorCode == 0) m_errorCode = code;
}

bool DDrawMgr::Init(HWND window, GUID* driver, int width, int height, int depth, DWORD cooperativeFlags) {
  m_window = window;
  // Windowed unless the fullscreen flag is among the cooperative flags; CreatePrimary attaches a
  // clipper only when windowed.
  m_windowed = (cooperativeFlags & DDSCL_FULLSCREEN) ? 0 : 1;
  // Each failing step leaves its own error code and returns false, and g_current is set only after
  // all steps; a failed GetCaps is only reported.
  HRESULT hr = DirectDrawCreate(driver, &m_ddFirst, nullptr);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_ddFirst = nullptr;
    SetError(kDDrawErrorCreate);
    return false;
  }
  hr = m_ddFirst->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&m_dd));
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_dd = nullptr;
    SetError(kDDrawErrorQueryInterface);
    return false;
  }
  hr = m_dd->SetCooperativeLevel(window, cooperativeFlags);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    SetError(kDDrawErrorCooperativeLevel);
    return false;
  }
  m_driverCaps = DDCAPS{};
  m_emulationCaps = DDCAPS{};
  m_driverCaps.dwSize = sizeof(DDCAPS);
  m_emulationCaps.dwSize = sizeof(DDCAPS);
  hr = m_dd->GetCaps(&m_driverCaps, &m_emulationCaps);
  if (FAILED(hr)) DDRAW_REPORT(hr);
  // A mode is set only for a positive width and height. With depth 0, the current mode's bit count
  // is read afterwards.
  if (width >= 1 && height >= 1) {
    // SetDisplayMode leaves its own code.
    if (FAILED(SetDisplayMode(width, height, depth, 0, 0))) return false;
    m_depth = depth;
  }
  if (depth == 0) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    hr = m_dd->GetDisplayMode(&desc);
    if (FAILED(hr))
      DDRAW_REPORT(hr);
    else
      m_depth = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  }
  g_current = this;
  return true;
}

HRESULT DDrawMgr::SetDisplayMode(int width, int height, int depth, int refresh, DWORD flags) {
  if (!m_dd) return DDERR_INVALIDOBJECT;
  // Negative values are refused before the call; zero values are passed on as they are.
  if (width < 0 || height < 0 || depth < 0 || refresh < 0) {
    SetError(kDDrawErrorDisplayMode);
    return DDERR_INVALIDPARAMS;
  }
  HRESULT hr = m_dd->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(depth),
                                    static_cast<DWORD>(refresh), flags);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    SetError(kDDrawErrorDisplayMode);
    return hr;
  }
  // After a successful mode change its pixel masks are read, so g_colourFormat and the blend
  // tables follow the new mode.
  if (!ReadPixelFormat()) {
    SetError(kDDrawErrorPixelFormat);
    return E_FAIL;
  }
  return DD_OK;
}

bool DDrawMgr::ReadPixelFormat() {
  if (!m_dd) return false;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  const HRESULT hr = m_dd->GetDisplayMode(&desc);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return false;
  }
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  SetColourFormatFromMasks(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
  RebuildBlendTables();
  return true;
}

void DDrawMgr::Term(bool restoreMode) {
  // The display mode is restored while m_dd is still valid. Surfaces, palettes and the clipper go
  // before the interfaces they were made from.
  if (restoreMode && m_dd) m_dd->RestoreDisplayMode();
  DeleteAllSurfaces();
  DeleteAllPalettes();
  m_displayPalette = nullptr;
  if (m_clipper) m_clipper->Release();
  m_clipper = nullptr;
  if (g_current == this) g_current = nullptr;
  if (m_dd) m_dd->Release();
  if (m_ddFirst) m_ddFirst->Release();
  m_dd = nullptr;
  m_ddFirst = nullptr;
  DropAlphaBlitter();
}

// Takes ownership either way: a failed surface is deleted and null is returned, while a made one
// is listed.
CDirSurf* DDrawMgr::Adopt(CDirSurf* surface, bool ok) {
  if (!ok) {
    delete surface;
    return nullptr;
  }
  AddSurface(surface);
  return surface;
}

CDirSurf* DDrawMgr::CreateSurface(int width, int height, int depth, DWORD caps, long colourKey) {
  auto* s = new CDirSurfImage();
  return Adopt(s, s->CreateImage(this, width, height, depth, caps, colourKey));
}

CDirSurf* DDrawMgr::CreateSysMemSurface(int width, int height, int depth, DWORD caps, long colourKey) {
  // System memory and offscreen plain are added to whatever caps the caller gave.
  return CreateSurface(width, height, depth, caps | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN, colourKey);
}

CDirSurf* DDrawMgr::CreateImageFromMemory(const void* data, int typeCode, int size, DWORD caps, long colourKey) {
  auto* s = new CDirSurfImage();
  return Adopt(s, s->LoadFromMemory(this, data, typeCode, size, caps, colourKey));
}

CDirSurf* DDrawMgr::CreateImageFromFile(const char* fileName, DWORD caps, long colourKey) {
  auto* s = new CDirSurfImage();
  return Adopt(s, s->LoadFromFile(this, fileName, caps, colourKey));
}

CDirSurf* DDrawMgr::CreatePrimary() {
  auto* s = new CDirSurfSpecial();
  // On failure Adopt has already deleted s. The depth is taken from the primary actually made, and
  // any earlier clipper is released.
  if (!Adopt(s, s->CreatePrimary(this, 0, DDSD_CAPS, 0))) return nullptr;
  m_depth = s->GetBpp();
  if (m_clipper) m_clipper->Release();
  m_clipper = nullptr;
  // Only when windowed is a clipper bound to the window set on the primary. Clipper failures are
  // reported, but the primary is still returned.
  if (m_windowed) {
    HRESULT hr = m_dd->CreateClipper(0, &m_clipper, nullptr);
    if (FAILED(hr)) {
      DDRAW_REPORT(hr);
      m_clipper = nullptr;
    } else {
      hr = m_clipper->SetHWnd(0, m_window);
      if (FAILED(hr)) DDRAW_REPORT(hr);
      hr = s->GetSurface()->SetClipper(m_clipper);
      if (FAILED(hr)) DDRAW_REPORT(hr);
    }
  }
  return s;
}

CDirSurf* DDrawMgr::CreatePrimaryChain(int backBufferCount) {
  auto* s = new CDirSurfSpecial();
  if (!Adopt(s, s->CreatePrimary(this, DDSCAPS_COMPLEX | DDSCAPS_FLIP, DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                 backBufferCount)))
    return nullptr;
  m_depth = s->GetBpp();
  return s;
}

CDirSurf* DDrawMgr::GetAttachedSurface(CDirSurf* surface, DWORD caps) {
  if (!surface || !surface->GetSurface()) return nullptr;
  // Asks for the surface attached with these caps, such as a page of a flip chain.
  DDSCAPS ddsCaps{caps};
  IDirectDrawSurface* attached = nullptr;
  HRESULT hr = surface->GetSurface()->GetAttachedSurface(&ddsCaps, &attached);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return nullptr;
  }
  IDirectDrawSurface3* attached3 = nullptr;
  hr = attached->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&attached3));
  // The page belongs to its flip chain; the wrapper only describes it.
  attached->Release();
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return nullptr;
  }
  // The wrapper is added after the chain's front, so the reverse-order delete in DeleteAllSurfaces
  // frees it before the front.
  attached3->Release();
  auto* s = new CDirSurf();
  return Adopt(s, s->Describe(attached3));
}

void DDrawMgr::AddSurface(CDirSurf* surface) {
  if (!surface) return;
  // The position is the index at which the surface is appended.
  surface->m_listPosition = static_cast<int>(m_surfaces.size());
  m_surfaces.push_back(surface);
}

void DDrawMgr::DeleteSurface(CDirSurf* surface) {
  if (!surface) return;
  // Mended fault: any pointer was deleted, so a holder releasing a surface this manager had already
  // deleted with all the others (its device ended) freed it twice. Only a surface the manager still
  // holds is freed; the lists are searched by address, so a stale pointer is never touched.
  const bool held = std::find(m_surfaces.begin(), m_surfaces.end(), surface) != m_surfaces.end() ||
                    std::find(m_kept.begin(), m_kept.end(), surface) != m_kept.end();
  // An address found in neither list is returned without being touched; unlinking from the list
  // that does not hold it does nothing.
  if (!held) return;
  Unlink(m_surfaces, surface);
  Unlink(m_kept, surface);
  delete surface;
}

void DDrawMgr::TermKeepingSurfaces(bool restoreMode) {
  // Deleting these would leave every frame image, dialog and copy that holds one with a freed pointer.
  std::vector<CDirSurf*> pages;
  for (CDirSurf* surface : m_surfaces) {
    // Display pages stay listed for Term to delete; every other surface is set aside at the
    // current depth and moved to m_kept.
    if (surface->IsDisplayPage()) {
      pages.push_back(surface);
      continue;
    }
    surface->SetAside(m_depth);
    m_kept.push_back(surface);
  }
  m_surfaces.swap(pages);
  for (size_t i = 0; i < m_surfaces.size(); ++i) m_surfaces[i]->m_listPosition = static_cast<int>(i);
  // Only display pages remain listed, so this Term does not renew the drop count, and holders of
  // kept surfaces still see them held.
  Term(restoreMode);
}

int DDrawMgr::RemakeKeptSurfaces() {
  int remade = 0;
  std::vector<CDirSurf*> stillKept;
  for (CDirSurf* surface : m_kept) {
    // A surface that fails to remake stays in m_kept for a later try. Remade ones are listed again
    // at the end; with 3 of 5 remade, 3 is returned and 2 stay kept.
    if (surface->RemakeAside(this)) {
      AddSurface(surface);
      ++remade;
    } else {
      stillKept.push_back(surface);
    }
  }
  m_kept.swap(stillKept);
  return remade;
}

void DDrawMgr::DeleteAllSurfaces() {
  // Pages of a flip chain described from its front go before the front releases the chain.
  std::vector<CDirSurf*> surfaces;
  // The list is emptied first, so any DeleteSurface call made during these deletes finds nothing
  // listed to free.
  surfaces.swap(m_surfaces);
  // The drop count is renewed only when a surface other than a display page is deleted.
  if (std::any_of(surfaces.begin(), surfaces.end(), [](const CDirSurf* s) { return !s->IsDisplayPage(); }))
    m_dropCount = ++g_dropSequence;
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) delete *it;
}

namespace {
template <typename F>
CDirPal* MakePalette(std::vector<CDirPal*>& list, F create) {
  // A palette that fails to be created is deleted and null is returned; a made one is appended
  // with its position.
  auto* p = new CDirPal();
  if (!create(p)) {
    delete p;
    return nullptr;
  }
  p->m_listPosition = static_cast<int>(list.size());
  list.push_back(p);
  return p;
}
}  // namespace

CDirPal* DDrawMgr::CreatePaletteFromFile(const char* fileName, DWORD flags) {
  return MakePalette(m_palettes, [&](CDirPal* p) { return p->CreateFromFile(m_dd, fileName, flags); });
}

CDirPal* DDrawMgr::CreatePaletteFromRgb(const BYTE* rgbTriples, DWORD flags) {
  return MakePalette(m_palettes, [&](CDirPal* p) { return p->CreateFromRgb(m_dd, rgbTriples, flags); });
}

CDirPal* DDrawMgr::CreatePaletteFromEntries(const PALETTEENTRY* entries, DWORD flags) {
  return MakePalette(m_palettes, [&](CDirPal* p) { return p->CreateFromEntries(m_dd, entries, flags); });
}

CDirPal* DDrawMgr::CreatePaletteFromPcxData(const void* data, int size, DWORD flags) {
  return MakePalette(m_palettes, [&](CDirPal* p) { return p->CreateFromPcxData(m_dd, data, size, flags); });
}

void DDrawMgr::DeletePalette(CDirPal* palette) {
  if (!palette) return;
  // The display-palette pointer is cleared first, so it never refers to the deleted palette.
  if (m_displayPalette == palette) m_displayPalette = nullptr;
  Unlink(m_palettes, palette);
  delete palette;
}

void DDrawMgr::DeleteAllPalettes() {
  m_displayPalette = nullptr;
  for (CDirPal* p : m_palettes) delete p;
  m_palettes.clear();
}

void DDrawMgr::SetRestoreHandler(DDrawRestoreHandler handler) { g_restoreHandler = handler; }

// Without a handler, a warning is traced and 0 is returned.
int DDrawMgr::CallRestoreHandler() {
  if (g_restoreHandler) return g_restoreHandler();
  DDrawTrace("WARNING - Surface(s) lost but no restore handler is available\n");
  return 0;
}

void DDrawMgr::RequestRestore() { g_restorePending = true; }

bool DDrawMgr::IsRestorePending() { return g_restorePending; }

// Returns 0 when nothing is pending; otherwise it runs the handler, clears the flag and returns
// the handler's result.
int DDrawMgr::RunPendingRestore() {
  if (!g_restorePending) return 0;
  const int result = CallRestoreHandler();
  g_restorePending = false;
  return result;
}
