// Runs arbitrary scripts over a small fixed folder archive (a PNG, a TGA, a PCX, a nested script and a
// script that names itself) with the alpha switch on, created images capped at 256 x 256, and a text
// engine with one font and a few "text" blocks.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "engine/graphics/ZimScript.h"

namespace {

using Bytes = std::vector<uint8_t>;

CRezMgr g_rez;
CRezFileSource g_source;
CZekInfo g_info;
CZekText g_text;

// Block ids the seeds use: plain text, scaled to fit, hard-edged, and an image in place of text.
const char kTextInfo[] =
    "[font]\nname=Sans\nfile=fonts/sans.ttf\n"
    "[text_defaults]\nscale_font_to_fit_rect_increment=128\n"
    "[text]\nid=hello\nval=Hello, world\n"
    "[text]\nid=fit\nval=Scaled to fit its box\nscale_font_to_fit_rect_enabled=true\n"
    "scale_font_to_fit_rect_left_border=64\nxmin_rel=1\n"
    "[text]\nid=hard\nval=No anti-aliasing\ndisable_anti_aliasing=TRUE\nhoriz_center=LEFT\n"
    "[text]\nid=pic\nimage=img/t.tga\nvert_center=BOTTOM\nimage_adj_x=-1\n";

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

Bytes Png() {
  Bytes pixels;
  for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {(uint8_t)(i * 16), 40, 200, (uint8_t)(i * 17)});
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

Bytes Tga() {  // 3 x 2, 32 bits
  Bytes b(18, 0);
  b[2] = 2;
  Put16(b, 12, 3);
  Put16(b, 14, 2);
  b[16] = 32;
  b[17] = 8;
  for (int i = 0; i < 6; ++i) b.insert(b.end(), {(uint8_t)(i * 40), 10, 250, (uint8_t)(i * 50)});
  return b;
}

Bytes Pcx() {  // 2 x 2, three planes of 8 bits
  Bytes b(128, 0);
  b[0] = 10;
  b[2] = 1;
  b[3] = 8;
  Put16(b, 8, 1);
  Put16(b, 10, 1);
  b[65] = 3;
  Put16(b, 66, 2);
  for (int y = 0; y < 2; ++y) b.insert(b.end(), {7, 70, 8, 80, 9, 90});
  return b;
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

void Write(const std::filesystem::path& path, const Bytes& data) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "zek_fuzz_zim";
  fs::create_directories(root / "img");
  Write(root / "img" / "p.png", Png());
  Write(root / "img" / "t.tga", Tga());
  Write(root / "img" / "x.pcx", Pcx());
  Write(root / "img" / "n.zim", Text("ZIM 1.0\nstartimage img/p.png\ndraw img/t.tga 1 1 true\nfill 1 2 3 0 0 1 1\n"));
  Write(root / "img" / "self.zim", Text("ZIM 1.0\nstartsize 4 4\ndraw img/self.zim 0 0\ndraw img/n.zim 1 1\n"));
  fs::create_directories(root / "fonts");
  std::error_code ec;
  fs::copy_file(ZEK_FUZZ_FONT, root / "fonts" / "sans.ttf", fs::copy_options::overwrite_existing, ec);
  g_rez.Open(root.string().c_str());
  g_source.SetRezMgr(&g_rez);
  g_info.Load(kTextInfo, (int32_t)(sizeof(kTextInfo) - 1));
  InitFreeType();
  g_text.Init(&g_info, &g_source, "", true);
  SetZimScriptAlphaEnabled(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZimScriptLimits limits;
  limits.maxImageWidth = limits.maxImageHeight = 256;
  ZimUsedList used;
  CDibImage target;
  RunZimScript(&g_source, reinterpret_cast<const char*>(data), (int)size, &target, 9, 24, &g_text, &used, 0,
               limits);
  return 0;
}
