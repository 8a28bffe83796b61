/*
 * Decodes JPEG 2000 files, both JP2 box files and bare J2K codestreams, through OpenJPEG. Decode
 * checks the signature, wraps the CDibFile in an OpenJPEG stream whose absolute seeks count from
 * the starting position, reads the header and calls DecodeImage twice: first to answer a size-only
 * request and check components against memory limits, then, after opj_decode, to lay out the
 * samples. Three components of equal size and precision become a 24-bit image, converted from sYCC
 * where needed; otherwise the component chosen by nFrame becomes a grey image of at most 8 bits.
 * Samples above 8 bits are shifted down.
 */
#include "engine/imagecodec/DibImageJAS.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "engine/imagecodec/DibPixelPack.h"

namespace {

// User data for the stream callbacks; start is where the codestream begins, the origin for
// absolute seeks.
struct StreamSource {
  CDibFile* file;
  int32_t start;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T bytes, void* user) {
  auto* s = static_cast<StreamSource*>(user);
  const size_t n = s->file->Read(buffer, 1, bytes);
  // OpenJPEG reads (OPJ_SIZE_T)-1 as end of stream, so a zero-byte read is reported that way.
  return n ? n : static_cast<OPJ_SIZE_T>(-1);
}

// Skips move relative to the current position; a target below 0 or past INT32_MAX fails with -1,
// otherwise the full count is reported.
OPJ_OFF_T StreamSkip(OPJ_OFF_T bytes, void* user) {
  auto* s = static_cast<StreamSource*>(user);
  const int64_t from = s->file->Tell();
  int64_t to = from + bytes;
  if (to < 0 || to > INT32_MAX) return -1;
  if (!s->file->Seek(static_cast<int32_t>(to), 0)) return -1;
  return bytes;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T pos, void* user) {
  auto* s = static_cast<StreamSource*>(user);
  // Library positions count from the codestream start, so start is added.
  const int64_t to = static_cast<int64_t>(s->start) + pos;
  if (pos < 0 || to > INT32_MAX) return OPJ_FALSE;
  return s->file->Seek(static_cast<int32_t>(to), 0) ? OPJ_TRUE : OPJ_FALSE;
}

// The library's messages are not shown: the decoder reports its own.
void Quiet(const char*, void*) {}

// The JP2 box signature and the bare codestream marker; whichever matches first picks the codec.
const uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
const uint8_t kJ2kSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};

// 64-bit sum so a + b - 1 cannot wrap, e.g. CeilDiv(5, 2) = 3; b = 0 yields 0.
uint32_t CeilDiv(uint32_t a, uint32_t b) { return b ? static_cast<uint32_t>((static_cast<uint64_t>(a) + b - 1) / b) : 0; }

// Size of a component as the header announces it.
void HeaderComponentSize(const opj_image_t* image, const opj_image_comp_t& c, uint32_t* w, uint32_t* h) {
  // A subsampling factor of 0 counts as 1. With x0 = 1, x1 = 10, dx = 2: ceil(10/2) - ceil(1/2) =
  // 5 - 1 = 4 columns.
  const uint32_t dx = c.dx ? c.dx : 1;
  const uint32_t dy = c.dy ? c.dy : 1;
  *w = CeilDiv(image->x1, dx) - CeilDiv(image->x0, dx);
  *h = CeilDiv(image->y1, dy) - CeilDiv(image->y0, dy);
}

// One sample as an unsigned value of its precision.
inline int64_t Unsigned(const opj_image_comp_t& c, size_t i) {
  int64_t v = c.data[i];
  // Signed samples are shifted up by half the range: at 8 bits -128..127 becomes 0..255.
  if (c.sgnd && c.prec > 0) v += int64_t{1} << (c.prec - 1);
  return v;
}

inline uint8_t To8(int64_t v, int shift, int prec) {
  // Clamps to 0..2^prec-1 and drops the low shift bits: prec 12, shift 4 maps 4095 to 255 and 2048
  // to 128.
  const int64_t maxValue = prec >= 63 ? INT64_MAX : (int64_t{1} << prec) - 1;
  v = std::clamp<int64_t>(v, 0, maxValue) >> shift;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// The same reduction as To8(Unsigned(...)) for precisions up to 16 bits, in 32-bit arithmetic: the sample is
// clamped before the signed offset is added, so nothing can overflow.
struct Range {
  // Signed 12-bit samples give low -2048, high 2047, offset 2048, shift 4, so -2048 maps to 0 and
  // 2047 to (2047 + 2048) >> 4 = 255.
  int32_t low, high, offset, shift;
  uint8_t To8(int32_t v) const {
    v = v < low ? low : (v > high ? high : v);
    return static_cast<uint8_t>((v + offset) >> shift);
  }
};

// Unsigned samples of at most 8 bits to blue-green-red bytes: each only clamped to 0..high.
void InterleavePlain(uint8_t* row, const OPJ_INT32* red, const OPJ_INT32* green, const OPJ_INT32* blue, uint32_t w,
                     int32_t high) {
  uint32_t x = 0;
#if defined(__SSE2__)
  if (high == 255) {
    // Signed then unsigned saturation is exactly the clamp to 0..255. Sixteen pixels at a time, spread
    // to blue-green-red-zero words and packed to three bytes each.
    const __m128i zero = _mm_setzero_si128();
    auto bytes16 = [](const OPJ_INT32* p) {
      const auto* q = reinterpret_cast<const __m128i*>(p);
      return _mm_packus_epi16(_mm_packs_epi32(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                              _mm_packs_epi32(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
    };
    // Four 128-bit loads give 16 samples per channel per pass; leftover pixels fall through to the
    // scalar loop.
    for (; x + 16 <= w; x += 16) {
      const __m128i r = bytes16(red + x), g = bytes16(green + x), b = bytes16(blue + x);
      const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
      const __m128i rLow = _mm_unpacklo_epi8(r, zero), rHigh = _mm_unpackhi_epi8(r, zero);
      // v holds the sixteen pixels in order, four per register: v[0] pixels 0-3 up to v[3] pixels
      // 12-15.
      const __m128i v[4] = {_mm_unpacklo_epi16(bgLow, rLow), _mm_unpackhi_epi16(bgLow, rLow),
                            _mm_unpacklo_epi16(bgHigh, rHigh), _mm_unpackhi_epi16(bgHigh, rHigh)};
      DibPackPixels16To24(v, row + x * 3);
    }
  }
#endif
  // Scalar path, also used when high is below 255 (precisions under 8), clamping each sample to
  // 0..high.
  for (; x < w; ++x) {
    row[x * 3 + 2] = static_cast<uint8_t>(std::min(std::max(red[x], 0), high));
    row[x * 3 + 1] = static_cast<uint8_t>(std::min(std::max(green[x], 0), high));
    row[x * 3 + 0] = static_cast<uint8_t>(std::min(std::max(blue[x], 0), high));
  }
}

Range RangeOf(const opj_image_comp_t& c, int shift, int prec) {
  // Unsigned 10-bit samples give low 0, high 1023, offset 0; the caller's shift of 2 maps 1023 to
  // 255.
  const int32_t offset = c.sgnd && prec > 0 ? int32_t{1} << (prec - 1) : 0;
  const int32_t maxValue = (int32_t{1} << prec) - 1;
  return Range{-offset, maxValue - offset, offset, shift};
}

// sYCC to sRGB on the first three components, chroma taken at the matching luma position.
bool ConvertSycc(opj_image_t* image) {
  opj_image_comp_t* c = image->comps;
  // Output takes luma's size and precision; smaller chroma planes are read at a scaled position,
  // so with luma 100 wide and chroma 50 wide, luma column 37 reads chroma column 18.
  const uint32_t w = c[0].w, h = c[0].h;
  const int prec = static_cast<int>(c[0].prec);
  const size_t n = static_cast<size_t>(w) * h;
  auto* r = static_cast<OPJ_INT32*>(opj_image_data_alloc(n * sizeof(OPJ_INT32)));
  auto* g = static_cast<OPJ_INT32*>(opj_image_data_alloc(n * sizeof(OPJ_INT32)));
  auto* b = static_cast<OPJ_INT32*>(opj_image_data_alloc(n * sizeof(OPJ_INT32)));
  if (!r || !g || !b || c[1].w == 0 || c[1].h == 0 || c[2].w == 0 || c[2].h == 0) {
    opj_image_data_free(r);
    opj_image_data_free(g);
    opj_image_data_free(b);
    return false;
  }
  // Chroma is centred by subtracting half the range, 128 at 8 bits; each result is rounded by
  // adding 0.5 and clamped to 0..2^prec-1.
  const double offset = static_cast<double>(int64_t{1} << (prec - 1));
  const double maxValue = static_cast<double>((int64_t{1} << prec) - 1);
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t y1 = static_cast<uint32_t>(static_cast<uint64_t>(y) * c[1].h / h);
    const uint32_t y2 = static_cast<uint32_t>(static_cast<uint64_t>(y) * c[2].h / h);
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t x1 = static_cast<uint32_t>(static_cast<uint64_t>(x) * c[1].w / w);
      const uint32_t x2 = static_cast<uint32_t>(static_cast<uint64_t>(x) * c[2].w / w);
      const double Y = static_cast<double>(Unsigned(c[0], static_cast<size_t>(y) * w + x));
      const double Cb = static_cast<double>(Unsigned(c[1], static_cast<size_t>(y1) * c[1].w + x1)) - offset;
      const double Cr = static_cast<double>(Unsigned(c[2], static_cast<size_t>(y2) * c[2].w + x2)) - offset;
      const size_t i = static_cast<size_t>(y) * w + x;
      r[i] = static_cast<OPJ_INT32>(std::clamp(Y + 1.402 * Cr + 0.5, 0.0, maxValue));
      g[i] = static_cast<OPJ_INT32>(std::clamp(Y - 0.344136 * Cb - 0.714136 * Cr + 0.5, 0.0, maxValue));
      b[i] = static_cast<OPJ_INT32>(std::clamp(Y + 1.772 * Cb + 0.5, 0.0, maxValue));
    }
  }
  OPJ_INT32* planes[3] = {r, g, b};
  // New planes replace the old ones; all three become unsigned, full-size and subsampled like
  // luma, so layout treats them as RGB.
  for (int k = 0; k < 3; ++k) {
    opj_image_data_free(c[k].data);
    c[k].data = planes[k];
    c[k].w = w;
    c[k].h = h;
    c[k].dx = c[0].dx;
    c[k].dy = c[0].dy;
    c[k].prec = static_cast<OPJ_UINT32>(prec);
    c[k].sgnd = 0;
  }
  image->color_space = OPJ_CLRSPC_SRGB;
  return true;
}

// The library spends a fixed cost on every tile, so a small file that splits its picture into tens of
// thousands of tiny tiles stalls the decode. Tiles must average 1024 pixels once there are more than 4096.
bool TooManyTiles(opj_codec_t* codec, const opj_image_t* image) {
  opj_codestream_info_v2_t* cs = opj_get_cstr_info(codec);
  // Missing codestream info counts as too many tiles. With 10,000 tiles the image needs at least
  // 10,240,000 pixels to pass.
  if (!cs) return true;
  const uint64_t tiles = static_cast<uint64_t>(cs->tw) * cs->th;
  opj_destroy_cstr_info(&cs);
  const uint64_t pixels = static_cast<uint64_t>(image->x1 - image->x0) * (image->y1 - image->y0);
  return tiles > 4096 && tiles > pixels / 1024;
}

}  // namespace

CDibImageJAS::CDibImageJAS() : CDibImage(DIB_FORMAT_JP2) {}

CDibImageJAS::~CDibImageJAS() = default;

bool CDibImageJAS::Decode(CDibFile* hFile, uint32_t imagetype) {
  if (!hFile) return false;
  if (imagetype != DIB_FORMAT_UNKNOWN && imagetype != DIB_FORMAT_JP2) {
    // No PGX, PNM or Sun raster reader is available.
    SetLastError("error: unknowm format");
    return false;
  }

  StreamSource source{hFile, hFile->Tell()};
  uint8_t magic[12] = {};
  const size_t got = hFile->Read(magic, 1, sizeof(magic));
  // The signature peek is undone so the library starts at the codestream's first byte.
  hFile->Seek(source.start, 0);
  OPJ_CODEC_FORMAT codecFormat;
  if (got >= sizeof(kJp2Signature) && std::memcmp(magic, kJp2Signature, sizeof(kJp2Signature)) == 0) {
    codecFormat = OPJ_CODEC_JP2;
  } else if (got >= sizeof(kJ2kSignature) && std::memcmp(magic, kJ2kSignature, sizeof(kJ2kSignature)) == 0) {
    codecFormat = OPJ_CODEC_J2K;
  } else {
    SetLastError("error: unknowm format");
    return false;
  }

  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!stream) {
    SetLastError("error: cannot open standard input");
    return false;
  }
  opj_stream_set_read_function(stream, StreamRead);
  opj_stream_set_skip_function(stream, StreamSkip);
  opj_stream_set_seek_function(stream, StreamSeek);
  opj_stream_set_user_data(stream, &source, nullptr);
  const int32_t size = hFile->Size();
  // The length is what remains from start to the end of the file; a size not past start gives 0.
  opj_stream_set_user_data_length(stream, size > source.start ? static_cast<OPJ_UINT64>(size - source.start) : 0);

  opj_codec_t* codec = opj_create_decompress(codecFormat);
  opj_image_t* image = nullptr;
  bool ok = false;
  if (!codec) {
    SetLastError("error: cannot load image data");
  } else {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    // The header fills image with sizes and component descriptions but no samples.
    if (!opj_setup_decoder(codec, &params) || !opj_read_header(stream, codec, &image) || !image) {
      SetLastError("error: cannot load image data");
    } else if (TooManyTiles(codec, image)) {
      SetLastError("error: cannot load image data");
    } else {
      ok = DecodeImage(image, DIB_FORMAT_JP2, false);
      // A size-only request (nEscape -1) ends after the first call with the size already recorded.
      if (ok && info.nEscape != -1) {
        // DecodeImage stops after the header checks; the samples are decoded here and then laid out.
        ok = opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
        if (!ok) {
          SetLastError("error: cannot load image data");
        } else {
          ok = DecodeImage(image, imagetype, true);
        }
      }
    }
  }
  // Image, codec and stream are released on every path, success or failure.
  if (image) opj_image_destroy(image);
  if (codec) opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return ok;
}

// Called twice: with the type of the format after the header (checks only, escape -1 answered), then
// with the caller's type once the samples are decoded (lays out the image).
bool CDibImageJAS::DecodeImage(void* handle, uint32_t imagetype, bool samplesReady) {
  opj_image_t* image = static_cast<opj_image_t*>(handle);
  if (image->numcomps == 0 || !image->comps) {
    SetLastError("error: cannot load image data");
    return false;
  }

  if (!samplesReady) {
    uint32_t w0, h0;
    HeaderComponentSize(image, image->comps[0], &w0, &h0);
    // Size-only requests are answered from component 0 before any limit check.
    if (info.nEscape == -1) {
      SetHeaderOnly(w0, h0, DIB_FORMAT_JP2);
      SetLastError("output dimensions returned");
      return true;
    }
    if (image->numcomps > 64) {
      SetLastError("error: too many components");
      return false;
    }
    // Each component needs a non-zero size and precision 1..31; FitsMemoryLimit checks each
    // against the image that would be made (24 bits for three components, else 8), and the total
    // is checked against kMaxLibrarySamples.
    uint64_t samples = 0;
    for (uint32_t i = 0; i < image->numcomps; ++i) {
      uint32_t w, h;
      HeaderComponentSize(image, image->comps[i], &w, &h);
      if (w == 0 || h == 0 || image->comps[i].prec == 0 || image->comps[i].prec > 31) {
        SetLastError("error: cannot load image data");
        return false;
      }
      samples += static_cast<uint64_t>(w) * h;
      if (!FitsMemoryLimit(w, h, image->numcomps == 3 ? 24 : 8)) {
        SetLastError("DIBIMAGE_MAX_MEMORY exceeded");
        return false;
      }
    }
    if (samples > kMaxLibrarySamples) {
      SetLastError("DIBIMAGE_MAX_MEMORY exceeded");
      return false;
    }
    return true;
  }

  opj_image_comp_t* comps = image->comps;
  for (uint32_t i = 0; i < image->numcomps; ++i) {
    // Every decoded component must carry data and a non-zero size.
    if (!comps[i].data || comps[i].w == 0 || comps[i].h == 0) {
      SetLastError("error: cannot load image data");
      return false;
    }
  }

  // With three or more components whose first precision is at most 8: sRGB, grey and unspecified
  // spaces pass, sYCC is converted, anything else fails.
  if (image->numcomps >= 3 && comps[0].prec <= 8) {
    switch (image->color_space) {
      case OPJ_CLRSPC_SRGB:
      case OPJ_CLRSPC_GRAY:
      case OPJ_CLRSPC_UNSPECIFIED:
      case OPJ_CLRSPC_UNKNOWN:
        break;
      case OPJ_CLRSPC_SYCC:
        if (!ConvertSycc(image)) {
          SetLastError("cannot convert to sRGB");
          return false;
        }
        break;
      default:
        SetLastError("cannot convert to sRGB");
        return false;
    }
  }

  const uint32_t w = comps[0].w, h = comps[0].h;
  // Anything but exactly three components of equal size and precision falls to the
  // single-component grey path.
  if (image->numcomps == 3 && comps[1].w == w && comps[2].w == w && comps[1].h == h && comps[2].h == h &&
      comps[1].prec == comps[0].prec && comps[2].prec == comps[0].prec) {
    const int prec = static_cast<int>(comps[0].prec);
    const int shift = prec > 8 ? prec - 8 : 0;
    if (!Create(w, h, 24, DIB_FORMAT_JP2)) {
      return false;  // the Create message stays
    }
    // Precisions 17 to 31 take the 64-bit loop below.
    if (prec <= 16) {
      // Up to 16 bits the whole reduction fits 32-bit arithmetic: one straight loop per row.
      Range r[3];
      for (int k = 0; k < 3; ++k) r[k] = RangeOf(comps[k], shift, prec);
      // Unsigned samples of at most 8 bits, the usual case, need only their clamp.
      const bool plain = shift == 0 && !comps[0].sgnd && !comps[1].sgnd && !comps[2].sgnd;
      for (uint32_t y = 0; y < h; ++y) {
        // Sample row 0 lands in bitmap row h - 1, and channels are stored blue, green, red.
        uint8_t* row = GetBits(static_cast<int32_t>(h - 1 - y));
        const size_t start = static_cast<size_t>(y) * w;
        const OPJ_INT32* red = comps[0].data + start;
        const OPJ_INT32* green = comps[1].data + start;
        const OPJ_INT32* blue = comps[2].data + start;
        if (plain) {
          InterleavePlain(row, red, green, blue, w, r[0].high);
        } else {
          for (uint32_t x = 0; x < w; ++x) {
            row[x * 3 + 2] = r[0].To8(red[x]);
            row[x * 3 + 1] = r[1].To8(green[x]);
            row[x * 3 + 0] = r[2].To8(blue[x]);
          }
        }
      }
      return true;
    }
    for (uint32_t y = 0; y < h; ++y) {
      uint8_t* row = GetBits(static_cast<int32_t>(h - 1 - y));
      for (uint32_t x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        row[x * 3 + 2] = To8(Unsigned(comps[0], i), shift, prec);
        row[x * 3 + 1] = To8(Unsigned(comps[1], i), shift, prec);
        row[x * 3 + 0] = To8(Unsigned(comps[2], i), shift, prec);
      }
    }
    return true;
  }

  // Otherwise each component counts as a frame, and nFrame picks one.
  info.nNumFrames = static_cast<int32_t>(image->numcomps);
  if (info.nFrame < 0 || info.nFrame >= info.nNumFrames) {
    SetLastError("wrong frame!");
    return false;
  }
  // Only the wanted component is laid out; the ones before it would be replaced in turn anyway.
  const opj_image_comp_t& c = comps[info.nFrame];
  const int prec = static_cast<int>(c.prec);
  // Each component is reduced by its own precision: a shared shift would misread mixed precisions.
  const int shift = prec > 8 ? prec - 8 : 0;
  // Depth is the precision capped at 8 with a grey palette; 12-bit samples give 8 bits, shifted by
  // 4.
  if (!Create(c.w, c.h, static_cast<uint32_t>(std::min(prec, 8)), imagetype)) return false;
  SetGrayPalette();
  for (uint32_t y = 0; y < c.h; ++y) {
    const int32_t row = static_cast<int32_t>(c.h - 1 - y);
    for (uint32_t x = 0; x < c.w; ++x) {
      BlindSetPixelIndex(static_cast<int32_t>(x), row, To8(Unsigned(c, static_cast<size_t>(y) * c.w + x), shift, prec));
    }
  }
  return true;
}
