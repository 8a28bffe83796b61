// Small pictures written by hand or through libpng and libjpeg, for the loader, frame and set tests.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;
// The builders reserve a picture's whole size before it grows: GCC's release build then sees every copy
// land inside the vector, where it otherwise warns of an overrun that cannot happen.

inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A PID: 32-byte header, the body as given, then the palette when flag 0x80 is set.
inline Bytes Pid(uint32_t width, uint32_t height, uint32_t flags, const Bytes& body, int offsetX = 0, int offsetY = 0,
                 const Bytes& palette = {}) {
  Bytes b(32, 0);
  b.reserve(32 + body.size() + 768);
  Put32(b, 4, flags);
  Put32(b, 8, width);
  Put32(b, 12, height);
  Put32(b, 16, static_cast<uint32_t>(offsetX));
  Put32(b, 20, static_cast<uint32_t>(offsetY));
  b.insert(b.end(), body.begin(), body.end());
  if (flags & 0x80) {
    Bytes p = palette;
    p.resize(768, 0);
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

// A grey ramp palette with entry i = (i, i, i), except the entries given.
inline Bytes GreyPalette() {
  Bytes p(768);
  for (int i = 0; i < 256; ++i) p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = static_cast<uint8_t>(i);
  return p;
}

// A PCX with 1 or 3 planes; an 8-bit one ends with the 768-byte palette.
inline Bytes Pcx(int width, int height, int planes, const Bytes& body, const Bytes& palette = {}) {
  Bytes b(128, 0);
  b.reserve(128 + body.size() + 1 + 768);
  b[0] = 10;
  b[2] = 1;
  b[3] = 8;
  Put16(b, 8, static_cast<uint16_t>(width - 1));
  Put16(b, 10, static_cast<uint16_t>(height - 1));
  b[65] = static_cast<uint8_t>(planes);
  b.insert(b.end(), body.begin(), body.end());
  if (planes == 1) {
    Bytes p = palette.empty() ? GreyPalette() : palette;
    b.push_back(12);
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

// A BMP with a 40-byte header; `rows` are the picture's rows bottom-up, unpadded; 8-bit ones take the
// colour table (blue, green, red, 0) from `rgbPalette`.
inline Bytes Bmp(int width, int height, int bpp, const Bytes& rows, const Bytes& rgbPalette = {}) {
  const int rowBytes = width * bpp / 8, stride = (rowBytes + 3) & ~3;
  const int tableBytes = bpp == 8 ? 1024 : 0;
  Bytes b(54 + tableBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, static_cast<uint32_t>(54 + tableBytes));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint16_t>(bpp));
  const Bytes pal = rgbPalette.empty() ? GreyPalette() : rgbPalette;
  for (int i = 0; bpp == 8 && i < 256; ++i) {
    b[54 + i * 4] = pal[i * 3 + 2];
    b[54 + i * 4 + 1] = pal[i * 3 + 1];
    b[54 + i * 4 + 2] = pal[i * 3];
  }
  for (int y = 0; y < height; ++y) {
    b.insert(b.end(), rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
    b.insert(b.end(), static_cast<size_t>(stride - rowBytes), 0xEE);
  }
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

// An uncompressed true-colour TGA (image type 2) of 24 or 32 bits; `pixels` are B, G, R (and A) in file
// order: bottom row first unless `topDown` (descriptor bit 0x20).
inline Bytes Tga(int width, int height, int bpp, bool topDown, const Bytes& pixels) {
  Bytes b(18, 0);
  b.reserve(18 + pixels.size());
  b[2] = 2;
  Put16(b, 12, static_cast<uint16_t>(width));
  Put16(b, 14, static_cast<uint16_t>(height));
  b[16] = static_cast<uint8_t>(bpp);
  b[17] = static_cast<uint8_t>((topDown ? 0x20 : 0) | (bpp == 32 ? 8 : 0));
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A PNG from rows top-down; format is a libpng simplified-API format (PNG_FORMAT_RGBA, ...); a colormap
// (RGB triples) makes a palette PNG.
inline Bytes Png(int width, int height, uint32_t format, const Bytes& pixels, const Bytes& colormap = {}) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  if (!colormap.empty()) image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap.empty() ? nullptr : colormap.data());
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                 colormap.empty() ? nullptr : colormap.data()))
    return {};
  out.resize(size);
  return out;
}

// A JPEG of `components` (1 grey, 3 RGB) from rows top-down.
inline Bytes Jpeg(int width, int height, int components, const Bytes& pixels) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace fixtures
