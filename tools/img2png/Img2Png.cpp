// img2png <in> <out.png> [--type N] [--frame N] [--key]
//
// Decodes any file the image codec library reads and writes it as a PNG, top line first: RGB, or RGBA
// when the image has an alpha plane or palette alpha. With --key the transparent index or colour
// becomes alpha 0. Prints the image's width, height, depth, type, resolution and frame count; on
// failure prints the decoder's last error and exits with 1. Metafiles are drawn by the metafile worker of
// the build this tool comes from.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/imagecodec/DibImage.h"
#include "platform/WorkerProcess.h"

namespace {

uint32_t TypeFromExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return DIB_FORMAT_UNKNOWN;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  const struct { const char* ext; uint32_t type; } table[] = {
      {"bmp", DIB_FORMAT_BMP}, {"gif", DIB_FORMAT_GIF}, {"jpg", DIB_FORMAT_JPG}, {"jpeg", DIB_FORMAT_JPG},
      {"png", DIB_FORMAT_PNG}, {"ico", DIB_FORMAT_ICO}, {"cur", DIB_FORMAT_ICO}, {"tga", DIB_FORMAT_TGA},
      {"pcx", DIB_FORMAT_PCX}, {"wbmp", DIB_FORMAT_WBMP}, {"wmf", DIB_FORMAT_WMF}, {"emf", DIB_FORMAT_WMF},
      {"jp2", DIB_FORMAT_JP2}, {"j2k", DIB_FORMAT_JP2}, {"j2c", DIB_FORMAT_JP2}, {"jpc", DIB_FORMAT_JP2},
      {"pgx", DIB_FORMAT_PGX}, {"pnm", DIB_FORMAT_PNM}, {"pgm", DIB_FORMAT_PNM}, {"ppm", DIB_FORMAT_PNM},
      {"ras", DIB_FORMAT_RAS},
  };
  for (const auto& e : table) {
    if (ext == e.ext) return e.type;
  }
  return DIB_FORMAT_UNKNOWN;
}

bool SameColour(DibRgbQuad a, DibRgbQuad b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

int Usage() {
  std::fprintf(stderr, "usage: img2png <in> <out.png> [--type N] [--frame N] [--key]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string in = argv[1];
  const std::string out = argv[2];
  uint32_t type = TypeFromExtension(in);
  int32_t frame = 0;
  bool key = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--type") && i + 1 < argc) type = static_cast<uint32_t>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--frame") && i + 1 < argc) frame = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--key")) key = true;
    else return Usage();
  }

  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", in.c_str());
    return 1;
  }
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  // The tool runs from its own build folder, not beside the game's executable where the worker is.
  PlatformSetWorkerFolder(ZEK_PROGRAM_FOLDER);
  CDibImage image;
  image.SetFrame(frame);
  if (!image.Decode(data.data(), static_cast<uint32_t>(data.size()), type) || !image.IsValid()) {
    std::fprintf(stderr, "decode failed: %s\n", image.GetLastError());
    return 1;
  }

  const uint32_t w = image.GetWidth(), h = image.GetHeight();
  const bool indexed = image.IsIndexed();
  const int32_t trans = image.GetTransIndex();
  const bool keyed = key && trans >= 0;
  const bool alpha = image.AlphaIsValid() || image.GetInfo().bAlphaPaletteEnabled || keyed;
  const DibRgbQuad transColour = image.GetTransColor();
  std::printf("width %u height %u depth %u type %u dpi %dx%d frames %d\n", w, h, image.GetBpp(), image.GetType(),
              image.GetXDPI(), image.GetYDPI(), image.GetNumFrames());

  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * channels);
  for (uint32_t row = 0; row < h; ++row) {
    const int32_t y = static_cast<int32_t>(h - 1 - row);  // the image keeps its bottom line first
    for (uint32_t x = 0; x < w; ++x) {
      const DibRgbQuad c = image.GetPixelColor(static_cast<int32_t>(x), y, true);
      uint8_t* p = &pixels[(static_cast<size_t>(row) * w + x) * channels];
      p[0] = c.rgbRed;
      p[1] = c.rgbGreen;
      p[2] = c.rgbBlue;
      if (!alpha) continue;
      uint8_t a = 255;
      if (image.AlphaIsValid() || image.GetInfo().bAlphaPaletteEnabled) a = c.rgbReserved;
      if (keyed) {
        const bool hit = indexed ? image.GetPixelIndex(static_cast<int32_t>(x), y) == trans : SameColour(c, transColour);
        if (hit) a = 0;
      }
      p[3] = a;
    }
  }

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, out.c_str(), 0, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), png.message);
    return 1;
  }
  return 0;
}
