#include "engine/imagecodec/DibImagePNG.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "engine/imagecodec/DibPixelPack.h"
#include "engine/imagecodec/ImageIterator.h"

namespace {

// Spreads one library row of colour (or grey) samples followed by alpha into the image row and the alpha
// plane row. A sample of more than 8 bits gives its first (high) byte. The common 8-bit layouts get
// their own loops; four-channel rows, the usual sprite format, are split with SSE2 where the machine has it.
void SplitAlphaRow(const uint8_t* src, uint8_t* dst, uint8_t* alpha, uint32_t width, int channels, int sampleBytes) {
  if (sampleBytes == 1 && channels == 4) {
    uint32_t x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: 64 bytes in, 48 colour bytes and 16 alpha bytes out.
    for (; x + 16 <= width; x += 16, src += 64, dst += 48) {
      __m128i v[4];
      for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k));
      DibPackPixels16To24(v, dst);
      const __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(v[0], 24), _mm_srli_epi32(v[1], 24));
      const __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(v[2], 24), _mm_srli_epi32(v[3], 24));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + x), _mm_packus_epi16(a01, a23));
    }
#endif
    for (; x < width; ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      alpha[x] = src[3];
    }
    return;
  }
  if (sampleBytes == 1 && channels == 2) {
    for (uint32_t x = 0; x < width; ++x, src += 2) {
      dst[x] = src[0];
      alpha[x] = src[1];
    }
    return;
  }
  const int colourChannels = channels - 1;
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t* s = src + static_cast<size_t>(x) * channels * sampleBytes;
    for (int c = 0; c < colourChannels; ++c) dst[x * colourChannels + c] = s[c * sampleBytes];
    alpha[x] = s[colourChannels * sampleBytes];
  }
}

}  // namespace

struct PngCallbacks {
  static void Error(png_structp png, png_const_charp message) {
    auto* self = static_cast<CDibImagePNG*>(png_get_error_ptr(png));
    if (self && message) self->SetLastError(message);
    png_longjmp(png, 1);
  }

  // Warnings (bad ancillary chunks and the like) do not stop the decode; the library stays quiet.
  static void Warning(png_structp, png_const_charp) {}

  static void Read(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<CDibImagePNG*>(png_get_io_ptr(png));
    if (self->m_file->Read(data, 1, length) < length) png_error(png, "Read Error");
  }

  // The library's last transform: the finished row goes straight to the image row and the alpha
  // plane, so the library does not copy it into a row of ours first.
  static void SplitRow(png_structp png, png_row_infop, png_bytep data) {
    auto* self = static_cast<CDibImagePNG*>(png_get_io_ptr(png));
    const CDibImagePNG::SplitTarget& t = self->m_split;
    if (t.dst) SplitAlphaRow(data, t.dst, t.alpha, t.width, t.channels, t.sampleBytes);
  }
};

CDibImagePNG::CDibImagePNG()
    : CDibImage(DIB_FORMAT_PNG), m_png(nullptr), m_info(nullptr), m_row(nullptr), m_file(nullptr), m_split() {}

CDibImagePNG::~CDibImagePNG() { ReleaseLibrary(); }

void CDibImagePNG::ReleaseLibrary() {
  std::free(m_row);
  m_row = nullptr;
  if (m_png) {
    png_structp png = static_cast<png_structp>(m_png);
    png_infop info_ptr = static_cast<png_infop>(m_info);
    png_destroy_read_struct(&png, info_ptr ? &info_ptr : nullptr, nullptr);
  }
  m_png = nullptr;
  m_info = nullptr;
  m_split = SplitTarget();
}

// No object with a destructor may live in this frame: the library's errors jump back into it.
bool CDibImagePNG::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  m_file = hFile;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    SetLastError("Failed to create PNG structure");
    return false;
  }
  m_png = png;
  png_infop info_ptr = png_create_info_struct(png);
  if (!info_ptr) {
    ReleaseLibrary();
    SetLastError("Failed to initialize PNG info structure");
    return false;
  }
  m_info = info_ptr;
  png_set_error_fn(png, this, PngCallbacks::Error, PngCallbacks::Warning);
  png_set_read_fn(png, this, PngCallbacks::Read);

  if (setjmp(png_jmpbuf(png))) {
    ReleaseLibrary();
    // The size-only request leaves through the same exit and still succeeds.
    return info.nEscape == -1 && info.dwType == DIB_FORMAT_PNG;
  }
  ReadAll();
  ReleaseLibrary();
  return true;
}

// Everything that may raise a library error; errors jump out of here, so only plain data is used.
bool CDibImagePNG::ReadAll() {
  png_structp png = static_cast<png_structp>(m_png);
  png_infop pinfo = static_cast<png_infop>(m_info);

  png_read_info(png, pinfo);
  const uint32_t width = png_get_image_width(png, pinfo);
  const uint32_t height = png_get_image_height(png, pinfo);
  const int bitDepth = png_get_bit_depth(png, pinfo);
  const int colorType = png_get_color_type(png, pinfo);

  if (info.nEscape == -1) {
    SetHeaderOnly(width, height, DIB_FORMAT_PNG);
    png_longjmp(png, 1);
  }

  int channels;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: channels = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: png_error(png, "unknown PNG color type");
  }

  uint32_t depth = static_cast<uint32_t>(bitDepth * channels);
  if (bitDepth > 8) depth = 8;
  if (channels == 2) depth = 8;
  if (channels >= 3) depth = 24;
  if (!Create(width, height, depth, DIB_FORMAT_PNG)) png_longjmp(png, 1);  // the Create message stays

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, pinfo, &resX, &resY, &unit)) {
    if (unit == PNG_RESOLUTION_UNKNOWN) {
      SetXDPI(static_cast<int32_t>(resX > INT32_MAX ? INT32_MAX : resX));
      SetYDPI(static_cast<int32_t>(resY > INT32_MAX ? INT32_MAX : resY));
    } else if (unit == PNG_RESOLUTION_METER) {
      SetXDPI(static_cast<int32_t>(std::floor(resX * 254.0 / 10000.0 + 0.5)));
      SetYDPI(static_cast<int32_t>(std::floor(resY * 254.0 / 10000.0 + 0.5)));
    }
  }

  png_colorp palette = nullptr;
  int paletteCount = 0;
  if (png_get_PLTE(png, pinfo, &palette, &paletteCount) && palette && paletteCount > 0) {
    for (int i = 0; i < paletteCount && static_cast<uint32_t>(i) < head.biClrUsed; ++i) {
      SetPaletteColor(static_cast<uint8_t>(i), palette[i].red, palette[i].green, palette[i].blue);
    }
    SetClrImportant(static_cast<uint32_t>(paletteCount));
  } else if (bitDepth == 2) {
    SetPaletteColor(0, 0, 0, 0);
    SetPaletteColor(1, 85, 85, 85);
    SetPaletteColor(2, 170, 170, 170);
    SetPaletteColor(3, 255, 255, 255);
  } else {
    SetGrayPalette();
  }

  png_bytep transAlpha = nullptr;
  int transCount = 0;
  png_color_16p transColor = nullptr;
  if (png_get_tRNS(png, pinfo, &transAlpha, &transCount, &transColor)) {
    const int shift = (bitDepth / 8 - 1 > 0 ? bitDepth / 8 - 1 : 0) * 8;
    if (colorType == PNG_COLOR_TYPE_RGB) {
      if (transColor) {
        DibRgbQuad c;
        c.rgbRed = static_cast<uint8_t>(transColor->red >> shift);
        c.rgbGreen = static_cast<uint8_t>(transColor->green >> shift);
        c.rgbBlue = static_cast<uint8_t>(transColor->blue >> shift);
        c.rgbReserved = 0;
        info.nBkgndColor = c;
        info.nBkgndIndex = 0;
      }
    } else if (transCount == 1) {
      if (colorType == PNG_COLOR_TYPE_PALETTE) {
        info.nBkgndIndex = 0;  // the only entry a one-byte chunk covers
      } else if (transColor) {
        info.nBkgndIndex = transColor->gray >> shift;
      }
    } else if (transCount > 1 && transAlpha && colorType == PNG_COLOR_TYPE_PALETTE) {
      DibRgbQuad* pal = GetPalette();
      for (uint32_t i = 0; pal && i < head.biClrUsed; ++i) {
        pal[i].rgbReserved = i < static_cast<uint32_t>(transCount) ? transAlpha[i] : 255;
      }
      info.bAlphaPaletteEnabled = true;
      info.last_c_isvalid = false;
    }
  }

  const bool hasAlpha = channels == 2 || channels == 4;
  if (hasAlpha) {
    // Every byte of the plane is written below (each pass splits whole rows), so it is not made opaque
    // first. A missing plane would be written through a null pointer: no memory fails the decode.
    pAlpha = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height));
    if (!pAlpha) png_error(png, "can't allocate memory");
  }
  if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);

  if (info.nEscape) png_longjmp(png, 1);

  const int passes = png_set_interlace_handling(png);
  const int sampleBytes = bitDepth > 8 ? 2 : 1;
  // A single-pass file with alpha is split by the library's last transform, while its row is in cache;
  // passes after the first merge with what is stored, so an interlaced file goes through our row.
  const bool splitInLibrary = hasAlpha && passes == 1;
  m_split = SplitTarget{nullptr, nullptr, width, channels, sampleBytes};
  if (splitInLibrary) png_set_read_user_transform_fn(png, PngCallbacks::SplitRow);
  png_read_update_info(png, pinfo);
  const size_t rowBytes = png_get_rowbytes(png, pinfo);
  m_row = static_cast<uint8_t*>(std::calloc(rowBytes + 8, 1));
  if (!m_row) png_error(png, "can't allocate memory");
  SetCodecOption(passes > 1 ? 1 : 0, DIB_FORMAT_PNG);

  const int colourChannels = channels == 2 ? 1 : (channels == 4 ? 3 : channels);
  const bool interlaced = passes > 1;
  // 8-bit and narrower rows without alpha come out of the library in the image's own layout (blue first
  // for colour), so the library writes them straight into the image row. The row then already holds
  // what earlier passes stored, which is what an interlaced pass merges with.
  const bool direct = !hasAlpha && sampleBytes == 1 && bitDepth != 2;

  for (int pass = 0; pass < passes; ++pass) {
    CImageIterator iter(this);
    iter.Upset();
    const bool refill = interlaced && pass > 0;
    const bool lastPass = pass == passes - 1;
    for (uint32_t line = 0; line < height; ++line) {
      if (info.nEscape) png_longjmp(png, 1);
      uint8_t* dst = iter.GetRow();
      const int32_t y = iter.GetY();
      if (direct) {
        png_read_row(png, dst, nullptr);
      } else if (hasAlpha) {
        uint8_t* alpha = pAlpha + static_cast<size_t>(y) * width;
        if (refill) {
          for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
              const uint8_t v = c < colourChannels ? dst[x * colourChannels + c] : alpha[x];
              uint8_t* s = m_row + (static_cast<size_t>(x) * channels + c) * sampleBytes;
              s[0] = v;
              if (sampleBytes == 2) s[1] = 0;
            }
          }
        }
        if (splitInLibrary) {
          m_split.dst = dst;
          m_split.alpha = alpha;
          png_read_row(png, nullptr, nullptr);
        } else {
          png_read_row(png, m_row, nullptr);
          SplitAlphaRow(m_row, dst, alpha, width, channels, sampleBytes);
        }
      } else {
        const size_t samples = static_cast<size_t>(width) * channels;
        if (refill) {
          if (sampleBytes == 2) {
            for (size_t i = 0; i < samples; ++i) {
              m_row[i * 2] = dst[i];
              m_row[i * 2 + 1] = 0;
            }
          } else {
            std::memcpy(m_row, dst, rowBytes);
          }
        }
        png_read_row(png, m_row, nullptr);
        if (sampleBytes == 2) {
          for (size_t i = 0; i < samples; ++i) m_row[i] = m_row[i * 2];
          iter.SetRow(m_row, static_cast<int32_t>(samples));
        } else {
          iter.SetRow(m_row, static_cast<int32_t>(rowBytes));
        }
        if (lastPass && bitDepth == 2) {
          // Two-bit indexes become four-bit ones: the library row still holds the packed source.
          for (uint32_t x = 0; x < width; ++x) {
            const uint8_t v = static_cast<uint8_t>((m_row[x >> 2] >> (6 - 2 * (x & 3))) & 3);
            uint8_t& b = dst[x >> 1];
            if (x & 1) b = static_cast<uint8_t>((b & 0xF0) | v);
            else b = static_cast<uint8_t>((b & 0x0F) | (v << 4));
          }
        }
      }
      iter.PrevRow();
    }
  }

  png_read_end(png, nullptr);
  return true;
}
