// BMP variants that SDL's reader also handles decode to the same pixels through both.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/imagecodec/BuiltinFixtures.h"
#include "engine/imagecodec/DibImage.h"

using builtinfix::BmpLayout;
using builtinfix::Bytes;

namespace {

// One BMP layout to write: header size in bytes, bits per pixel, compression code, three channel
// masks (set only for the compression 3 rows of the table) and whether rows run top-down.
struct Variant {
  const char* name;
  uint32_t headerSize;
  uint16_t bpp;
  uint32_t compression;
  uint32_t masks[3];
  bool topDown;
};

// Builds a w x h file of the variant. Paletted depths get 2^bpp entries, 3 bytes each under the
// 12-byte core header and 4 (with a zero pad) otherwise. Each pixel's value comes from the seed
// x*31 + y*17, so neighbours differ.
Bytes MakeVariant(const Variant& v, int w, int h) {
  BmpLayout s;
  s.headerSize = v.headerSize;
  s.width = w;
  // A negative height is how the BMP format marks top-down rows.
  s.height = v.topDown ? -h : h;
  s.bpp = v.bpp;
  s.compression = v.compression;
  for (int k = 0; k < 3; ++k) s.masks[k] = v.masks[k];
  const int colours = v.bpp <= 8 ? 1 << v.bpp : 0;
  for (int i = 0; i < colours; ++i) {
    s.palette.insert(s.palette.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 5)});
    if (v.headerSize != 12) s.palette.push_back(0);
  }
  std::vector<uint32_t> values;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t seed = static_cast<uint32_t>(x * 31 + y * 17);
      switch (v.bpp) {
        // 16 bits keep the product's top half; 24 bits keep its low 24 bits; 32 bits add an opaque
        // FF alpha byte.
        case 16: values.push_back((seed * 2654435761u) >> 16); break;
        case 24: values.push_back((seed * 2654435761u) & 0xFFFFFF); break;
        case 32: values.push_back(((seed * 2654435761u) & 0xFFFFFF) | 0xFF000000u); break;
        // Paletted depths take an index below the colour count, e.g. at 1 bit, x=1, y=0 gives seed
        // 31 and index 1.
        default: values.push_back(seed % static_cast<uint32_t>(colours)); break;
      }
    }
  }
  return builtinfix::WriteBmp(s, builtinfix::PackBmpRows(w, h, v.bpp, values));
}

TEST(BmpSdlReference, VariantsMatchSdl) {
  const Variant variants[] = {
      {"40-byte 1 bit", 40, 1, 0, {}, false},
      {"40-byte 4 bits", 40, 4, 0, {}, false},
      {"40-byte 8 bits", 40, 8, 0, {}, false},
      {"40-byte 8 bits top-down", 40, 8, 0, {}, true},
      {"40-byte 16 bits 5-5-5", 40, 16, 0, {}, false},
      {"40-byte 16 bits 5-6-5 bit fields", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, false},
      {"40-byte 24 bits", 40, 24, 0, {}, false},
      {"40-byte 24 bits top-down", 40, 24, 0, {}, true},
      {"40-byte 32 bits", 40, 32, 0, {}, false},
      {"124-byte 32 bits bit fields", 124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}, false},
      {"12-byte core 8 bits", 12, 8, 0, {}, false},
      {"12-byte core 24 bits", 12, 24, 0, {}, false},
  };
  int compared = 0;
  for (const Variant& v : variants) {
    const int w = 13, h = 7;
    const Bytes file = MakeVariant(v, w, h);
    // The second argument of 1 makes SDL close the memory stream itself.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!loaded) continue;  // a variant SDL does not read
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr) << v.name;
    CDibImage image;
    ASSERT_TRUE(image.Decode(file.data(), static_cast<uint32_t>(file.size()), DIB_FORMAT_BMP)) << v.name;
    ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(argb->w)) << v.name;
    ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(argb->h)) << v.name;
    // SDL widens 5- and 6-bit channels by repeating their top bits; ours leaves the low bits 0.
    uint32_t mask = 0xFFFFFF;
    // 5-6-5 keeps 6 green bits (FC) and 5 each of red and blue (F8). 5-5-5 keeps 5 of each. Deeper
    // formats compare all 24 bits and ignore SDL's alpha.
    if (v.bpp == 16) mask = v.masks[1] == 0x07E0 ? 0xF8FCF8 : 0xF8F8F8;
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < w; ++x) {
        // SDL's row 0 is the top of the picture, and ours counts rows from the bottom, so y is
        // flipped: with h = 7, SDL row 0 is our row 6.
        const DibRgbQuad c = image.GetPixelColor(x, h - 1 - y, false);
        const uint32_t ours = (static_cast<uint32_t>(c.rgbRed) << 16) | (c.rgbGreen << 8) | c.rgbBlue;
        ASSERT_EQ(ours, row[x] & mask) << v.name << " at " << x << "," << y;
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    ++compared;
  }
  // Most of these variants are everyday bitmaps; SDL must have read them.
  EXPECT_GE(compared, 9);
  // Writes the count into the test report, so a skipped variant shows there.
  RecordProperty("compared", compared);
}

}  // namespace
