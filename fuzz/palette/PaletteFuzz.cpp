// Feeds arbitrary bytes to the palette readers: palette files by extension (.PAL, .PCX, .BMP in any
// case, and names that fall through to the built-in "PALETTE" resources), PCX data in memory, resource
// data and ready tables; then drives the entry updates and the system-colour capture of each palette
// made, with entry ranges and fake system palettes taken from the input.
//
// Input: byte 0 picks the source (low 2 bits) and the file name (the rest); bytes 1..8 are the
// operations' numbers; the remaining bytes are the palette data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Resource.h"

namespace {

// Resource blocks added by the fuzzer stay for the life of the process: bound how many are added.
constexpr int kMaxAddedResources = 4096;

struct Workplace {
  DDrawMgr mgr;
  std::string folder;
  int addedResources = 0;

  Workplace() {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zek-palette-fuzz-" + std::to_string(std::random_device{}());
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)) std::abort();
  }
  ~Workplace() {
    mgr.Term(true);
    RemoveDirectoryA(folder.c_str());
  }
};

Workplace& Work() {
  static Workplace work;
  return work;
}

const char* const kFileNames[] = {"a.pal", "b.PAL", "c.Pal", "d.pcx", "e.PCX", "f.bmp", "g.BMP", "h.pal.bmp",
                                  "i.bmp.pal", "j.txt", "k.", "noextension"};

int16_t Number(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

void Exercise(CDirPal* palette, const uint8_t* numbers) {
  if (!palette) return;
  if (!palette->GetEntries()) std::abort();
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{uint8_t(i), numbers[0], numbers[1], 0};
  palette->SetEntries(Number(numbers), Number(numbers + 2), entries, 0);
  // Fake system palettes of 0..1023 entries with 0..511 reserved colours.
  const int size = Number(numbers + 4) & 0x3FF;
  const int reserved = Number(numbers + 6) & 0x1FF;
  std::vector<PALETTEENTRY> system(static_cast<size_t>(size), PALETTEENTRY{1, 2, 3, 0});
  PlatformSetFakeSystemPalette(system, reserved);
  palette->CaptureSystemColours();
  PlatformSetFakeSystemPalette({}, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  Workplace& work = Work();
  DDrawMgr& mgr = work.mgr;
  const uint8_t selector = data[0];
  const uint8_t* numbers = data + 1;
  const uint8_t* body = data + 9;
  const size_t bodySize = size - 9;
  std::vector<CDirPal*> made;

  switch (selector & 3) {
    case 0: {
      const char* name = kFileNames[(selector >> 2) % (sizeof(kFileNames) / sizeof(kFileNames[0]))];
      const std::string path = work.folder + "/" + name;
      FILE* f = PlatformOpenFile(path.c_str(), "wb");
      if (!f) return 0;
      const bool written = bodySize == 0 || std::fwrite(body, 1, bodySize, f) == bodySize;
      std::fclose(f);
      if (written) made.push_back(mgr.CreatePaletteFromFile(path.c_str(), DDPCAPS_8BIT));
      DeleteFileA(path.c_str());
      break;
    }
    case 1:
      made.push_back(mgr.CreatePaletteFromPcxData(body, static_cast<int>(bodySize), DDPCAPS_8BIT));
      // A negative size is refused.
      if (bodySize > 0) made.push_back(mgr.CreatePaletteFromPcxData(body, -static_cast<int>(bodySize), DDPCAPS_8BIT));
      break;
    case 2:
      if (work.addedResources < kMaxAddedResources) {
        ++work.addedResources;
        PlatformAddResource("PALETTE", "FUZZPALETTE", body, bodySize);
      }
      made.push_back(mgr.CreatePaletteFromFile((selector & 4) ? "fuzzpalette" : "FUZZPALETTE", DDPCAPS_8BIT));
      break;
    default:
      if (bodySize >= 256 * sizeof(PALETTEENTRY)) {
        PALETTEENTRY entries[256];
        std::memcpy(entries, body, sizeof(entries));
        made.push_back(mgr.CreatePaletteFromEntries(entries, DDPCAPS_8BIT));
      }
      if (bodySize >= 768) made.push_back(mgr.CreatePaletteFromRgb(body, (selector & 4) ? DDPCAPS_4BIT : DDPCAPS_8BIT));
      break;
  }
  for (CDirPal* palette : made) {
    Exercise(palette, numbers);
    if (palette) mgr.DeletePalette(palette);
  }
  if (!mgr.Palettes().empty()) std::abort();
  return 0;
}
