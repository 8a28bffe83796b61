/*
 * Builds 256-colour palettes. Every source (a BMP colour table, the tail of PCX data, the head of
 * a PAL file, a "PALETTE" resource or RGB triples) is turned into 256 PALETTEENTRY values and
 * handed to CreateFromEntries. CreateFromEntries keeps its own copy of the entries and makes the
 * device palette from that copy. SetEntries changes the kept copy first and then the device
 * palette, waiting for the vertical blank of the current manager's device. CaptureSystemColours
 * writes the display's reserved colours into both ends of the copy and pushes all 256 entries
 * through SetEntries.
 */
#include "libs/DDrawMgr/DirPal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/ZekUtil.h"
#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Resource.h"

namespace {

// Reads 768 bytes in red, green, blue order and leaves each entry's flags at 0; for example, index
// 2 comes from bytes 6, 7 and 8.
void TriplesToEntries(const BYTE* triples, PALETTEENTRY* entries) {
  for (int i = 0; i < 256; ++i) entries[i] = {triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2], 0};
}

// Looks for the dot only after the later of the two separator kinds, so a dot in a folder name is
// never taken as the extension; a name with no dot after its last separator gives null.
const char* Extension(const char* name) {
  const char* slash = std::strrchr(name, '\\');
  const char* slash2 = std::strrchr(name, '/');
  if (slash2 > slash) slash = slash2;
  return std::strrchr(slash ? slash : name, '.');
}

// Reads `size` bytes at `offset` (from the end when fromEnd); false when the file is shorter.
bool ReadFileBytes(const char* name, long offset, bool fromEnd, BYTE* out, size_t size) {
  // The length comes from seeking to the end; reading from the end starts at length minus size, so
  // a 1000-byte PCX read for 768 bytes starts at byte 232, and a file shorter than the request
  // fails the start >= 0 test.
  FILE* f = PlatformOpenFile(name, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  const long start = fromEnd ? length - static_cast<long>(size) : offset;
  ok = ok && length >= 0 && start >= 0 && start + static_cast<long>(size) <= length &&
       std::fseek(f, start, SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
  std::fclose(f);
  return ok;
}

}  // namespace

CDirPal::CDirPal() = default;

// Release also drops the device palette, so the destructor frees both it and the kept entries.
CDirPal::~CDirPal() { Release(); }

void CDirPal::Release() {
  if (m_palette) m_palette->Release();
  m_palette = nullptr;
  m_entries.reset();
  m_second.reset();
}

// Release runs first, so a second create replaces the palette. The device palette is made from the
// kept copy, so the caller's array need not outlive this call. When the device refuses, the copy
// stays but m_palette is null, and SetEntries then answers DDERR_INVALIDPARAMS.
bool CDirPal::CreateFromEntries(IDirectDraw2* device, const PALETTEENTRY* entries, DWORD flags) {
  if (!device || !entries) return false;
  Release();
  m_entries.reset(new PALETTEENTRY[256]);
  std::memcpy(m_entries.get(), entries, 256 * sizeof(PALETTEENTRY));
  m_second.reset(new PALETTEENTRY[256]());
  const HRESULT hr = device->CreatePalette(flags, m_entries.get(), &m_palette, nullptr);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    m_palette = nullptr;
    return false;
  }
  return true;
}

bool CDirPal::CreateFromRgb(IDirectDraw2* device, const BYTE* triples, DWORD flags) {
  if (!triples) return false;
  PALETTEENTRY entries[256];
  TriplesToEntries(triples, entries);
  return CreateFromEntries(device, entries, flags);
}

bool CDirPal::CreateFromPcxData(IDirectDraw2* device, const void* data, int size, DWORD flags) {
  // A PCX palette is the last 768 bytes, so data of size 900 is read from offset 132; anything
  // shorter than one palette is refused.
  if (!data || size < 768) return false;
  return CreateFromRgb(device, static_cast<const BYTE*>(data) + (size - 768), flags);
}

bool CDirPal::CreateFromFile(IDirectDraw2* device, const char* fileName, DWORD flags) {
  if (!fileName) return false;
  const char* ext = Extension(fileName);
  BYTE bytes[1024];
  if (ext && CompareNoCase(ext, ".BMP") == 0) {
    // After the 54 header bytes come 256 four-byte entries in blue, green, red, reserved order, so
    // the next loop swaps red and blue; a file shorter than 54 + 1024 bytes fails.
    if (!ReadFileBytes(fileName, 54, false, bytes, 1024)) return false;
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {bytes[i * 4 + 2], bytes[i * 4 + 1], bytes[i * 4], 0};
    return CreateFromEntries(device, entries, flags);
  }
  if (ext && CompareNoCase(ext, ".PCX") == 0) {
    if (!ReadFileBytes(fileName, 0, true, bytes, 768)) return false;
    return CreateFromRgb(device, bytes, flags);
  }
  if (ext && CompareNoCase(ext, ".PAL") == 0) {
    if (!ReadFileBytes(fileName, 0, false, bytes, 768)) return false;
    return CreateFromRgb(device, bytes, flags);
  }
  // With a null module the resource is looked up in the process's own executable; one shorter than
  // 768 bytes is refused before it is loaded.
  HRSRC resource = FindResourceA(nullptr, fileName, "PALETTE");
  if (!resource || SizeofResource(nullptr, resource) < 768) return false;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const auto* data = static_cast<const BYTE*>(LockResource(loaded));
  const bool ok = data && CreateFromRgb(device, data, flags);
  if (loaded) FreeResource(loaded);
  return ok;
}

// The range test rejects any run past entry 255: start 250 with count 6 passes, while count 7
// fails because 7 > 256 - 250. The kept copy is changed even when no display manager exists,
// though E_INVALIDARG is then returned. The flags are never used.
HRESULT CDirPal::SetEntries(int start, int count, const PALETTEENTRY* entries, DWORD flags) {
  if (!entries || !m_entries || !m_palette || start < 0 || count < 0 || start > 256 || count > 256 - start)
    return DDERR_INVALIDPARAMS;
  std::memmove(&m_entries[start], entries, static_cast<size_t>(count) * sizeof(PALETTEENTRY));
  DDrawMgr* mgr = DDrawMgr::GetCurrent();
  if (!mgr || !mgr->GetDirectDraw()) return E_INVALIDARG;
  mgr->GetDirectDraw()->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  // The device palette is set from the kept copy at the same offset, not from the caller's array.
  const HRESULT hr = m_palette->SetEntries(0, static_cast<DWORD>(start), static_cast<DWORD>(count), &m_entries[start]);
  if (FAILED(hr)) DDRAW_REPORT(hr);
  (void)flags;
  return hr;
}

bool CDirPal::CaptureSystemColours() {
  if (!m_entries) return false;
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) {
    DDRAW_REPORT(DDERR_GENERIC);
    return false;
  }
  // A true-colour display answers no palette size yet reserves colours; the copy holds 256 entries only.
  int n = GetDeviceCaps(dc, SIZEPALETTE);
  // Keeps n - half + i inside the 256 kept entries.
  if (n > 256) n = 256;
  const int half = GetDeviceCaps(dc, NUMRESERVED) / 2;
  // When the display has no palette size (n is 0), or no reserved colours, or more reserved
  // colours than fit, the system colours are skipped and the copy is only sent to the device
  // again.
  if (n > 0 && half > 0 && half <= n / 2) {
    std::vector<PALETTEENTRY> low(static_cast<size_t>(half)), high(static_cast<size_t>(half));
    GetSystemPaletteEntries(dc, 0, static_cast<UINT>(half), low.data());
    GetSystemPaletteEntries(dc, static_cast<UINT>(n - half), static_cast<UINT>(half), high.data());
    for (int i = 0; i < half; ++i) {
      m_entries[i] = low[i];
      m_entries[n - half + i] = high[i];
    }
  }
  DeleteDC(dc);
  // SetEntries moves its source into m_entries, so a separate copy is passed rather than the kept
  // array itself.
  std::vector<PALETTEENTRY> copy(m_entries.get(), m_entries.get() + 256);
  const HRESULT hr = SetEntries(0, 256, copy.data(), 0);
  if (FAILED(hr)) {
    DDRAW_REPORT(hr);
    return false;
  }
  return true;
}
