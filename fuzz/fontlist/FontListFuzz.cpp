// A font list of any content (the info file's "font" blocks, with a "text" table), read by the text
// engine over the game's own archive, whose FONTS folder holds real fonts, and with that folder as the
// system fonts folder: every block loads a font or is skipped, never crashes, and a face index or gamma
// outside its range is skipped or defaulted. Each font loaded then measures and draws a short text into
// a small picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"

namespace {

CRezFileSource* GameArchive() {
  static CRezMgr* archive = [] {
    auto* rez = new CRezMgr();
    rez->Open(ZEK_GAME_ARCHIVE);
    return rez;
  }();
  static CRezFileSource* source = new CRezFileSource(archive);
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return 0;
  CZekInfo info;
  if (!info.Load(reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) return 0;
  CZekText text;
  const std::string fonts = std::string(ZEK_GAME_ARCHIVE) + "/FONTS/";
  if (!text.Init(&info, GameArchive(), fonts.c_str(), true)) return 0;
  if (text.GetFontCount() > 0 && text.GetDefaultFont() == nullptr) __builtin_trap();
  CDibImage image;
  image.Create(24, 12, 24, 0);
  int drawn = 0;
  if (CZekInfoType* type = info.FindType("font")) {
    for (CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr && drawn < 4; block = block->GetNext()) {
      const char* name = block->GetString("name", nullptr);
      if (name == nullptr || text.FindFont(name) == nullptr) continue;
      ++drawn;
      for (DWORD flags : {static_cast<DWORD>(kTextMeasure), DWORD{0}}) {
        LONG left = 0, top = 0, right = 24, bottom = 12;
        text.DrawText(&image, "Ag 9", left, top, right, bottom, name, 0, 640, 0xFFFFFF, 255, 1, 1, 0, 128, 0, flags, 0);
      }
    }
  }
  text.Term();
  return 0;
}
