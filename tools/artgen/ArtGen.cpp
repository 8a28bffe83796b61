// artgen: writes the placeholder pictures of the game's first data set as 8-bit RGB PNG files.
//
//   artgen loading OUT.png      the loading screen (one flat colour)
//   artgen logo OUT.png         the logo screen (colour bars over a checkerboard)
//   artgen messagebox N OUT.png message-box background frame N (0..2)
//   artgen header N OUT.png     message-box header frame N (0..2)
//
// Pixels are those of Placeholders.h; the same arguments always give the same bytes.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/artgen/Placeholders.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: artgen loading OUT.png\n"
               "       artgen logo OUT.png\n"
               "       artgen messagebox N OUT.png\n"
               "       artgen header N OUT.png\n");
  return 2;
}

template <typename PixelFn>
bool WritePng(const char* path, int width, int height, PixelFn pixel) {
  std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ArtRgb c = pixel(x, y);
      png_byte* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path, 0, rgb.data(), width * 3, nullptr)) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

bool ParseFrame(const char* text, int* frame) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v >= kMessageBoxFrames) return false;
  *frame = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "loading") == 0)
    return WritePng(argv[2], kScreenWidth, kScreenHeight, LoadingPixel) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "logo") == 0)
    return WritePng(argv[2], kScreenWidth, kScreenHeight, LogoPixel) ? 0 : 1;
  int frame = 0;
  if (argc == 4 && (std::strcmp(argv[1], "messagebox") == 0 || std::strcmp(argv[1], "header") == 0)) {
    if (!ParseFrame(argv[2], &frame)) return Usage();
    const ArtPanel& panel = argv[1][0] == 'm' ? kMessageBoxPanels[frame] : kHeaderPanels[frame];
    return WritePng(argv[3], panel.width, panel.height, [&panel](int x, int y) { return PanelPixel(panel, x, y); })
               ? 0
               : 1;
  }
  return Usage();
}
