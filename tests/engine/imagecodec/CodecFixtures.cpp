/*
 * Builds small PNG, JPEG and JPEG 2000 files in memory by driving libpng, libjpeg and OpenJPEG
 * with deterministic sample patterns, and also makes an EXIF APP1 block and writes bytes to disk.
 * Each Pattern function yields samples in the shape its Write partner takes: PatternRows gives
 * packed libpng rows, PatternPixels gives interleaved 8-bit pixels, and PatternSamples gives one
 * int32 plane per component. The encoders write into a Bytes buffer through callbacks (libpng's
 * write function and OpenJPEG's stream functions) or through libjpeg's memory destination. A
 * failed PNG or JPEG 2000 encode returns an empty buffer.
 */
#include "CodecFixtures.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <openjpeg.h>

namespace codecfix {

namespace {

// libpng write callback that appends each chunk of output to the Bytes buffer WritePng registers
// as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Output goes straight into memory, so a flush has nothing to do.
void PngFlush(png_structp) {}

// Samples per pixel for a libpng colour type. Grey and palette fall to the default and hold one.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace

// Each row's size rounds width x bits per pixel up to whole bytes. For example, 5 pixels of 2-bit
// grey take (10 + 7) / 8 = 2 bytes. Rows start zeroed because sub-byte samples are ORed in.
std::vector<Bytes> PatternRows(const PngLayout& layout) {
  const int ch = Channels(layout.colorType);
  const int bits = layout.bitDepth * ch;
  const size_t rowBytes = (static_cast<size_t>(layout.width) * bits + 7) / 8;
  // The largest sample at the depth, 255 at 8 bits. Using 1u keeps the 16-bit case (65535) from
  // overflowing.
  const uint32_t maxSample = (1u << layout.bitDepth) - 1;
  std::vector<Bytes> rows(layout.height, Bytes(rowBytes, 0));
  for (uint32_t y = 0; y < layout.height; ++y) {
    for (uint32_t x = 0; x < layout.width; ++x) {
      for (int c = 0; c < ch; ++c) {
        // Mixes x, y and the channel, then reduces modulo 2^bitDepth. For example, at 8 bits with
        // x = 1, y = 1 and c = 0 the sum is 37 + 101 + 13 = 151.
        uint32_t v = (x * 37u + y * 101u + static_cast<uint32_t>(c) * 59u + x * y * 13u) % (maxSample + 1);
        // Palette indexes are also limited to the number of triples, so each index names an
        // existing entry. With an empty palette only the depth bound applies.
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE && !layout.palette.empty()) v %= layout.palette.size() / 3;
        if (layout.bitDepth == 16) {
          // At 16 bits the value is spread by multiplying by 7919 and kept to 16 bits. It is then
          // stored high byte first, as libpng expects.
          v = (v * 7919u) & 0xFFFF;
          rows[y][(x * ch + c) * 2] = static_cast<uint8_t>(v >> 8);
          rows[y][(x * ch + c) * 2 + 1] = static_cast<uint8_t>(v);
        } else if (layout.bitDepth == 8) {
          rows[y][x * ch + c] = static_cast<uint8_t>(v);
        } else {
          // Depths below 8 pack samples from the most significant bit down. At depth 2, pixel x =
          // 5 starts at bit 10, so it goes in byte 1 shifted left by 8 - 2 - 2 = 4.
          const size_t bit = static_cast<size_t>(x) * layout.bitDepth;
          rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - layout.bitDepth - bit % 8));
        }
      }
    }
  }
  return rows;
}

// The rows must match the layout's width, depth and colour type, since libpng reads them as packed
// in the header's format.
Bytes WritePng(const PngLayout& layout, const std::vector<Bytes>& rows) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. The partial output is then dropped and an empty
  // buffer returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
               layout.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  // Palette bytes are read in whole triples, so a trailing partial triple is ignored.
  for (size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
    pal.push_back(png_color{layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
  }
  // No PLTE chunk is written when the palette is empty.
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  png_color_16 trans{};
  trans.gray = layout.trnsGray;
  trans.red = layout.trnsR;
  trans.green = layout.trnsG;
  trans.blue = layout.trnsB;
  // Palette alphas take precedence over a transparent colour, so at most one tRNS form is set.
  if (!layout.trnsAlpha.empty()) {
    png_set_tRNS(png, info, layout.trnsAlpha.data(), static_cast<int>(layout.trnsAlpha.size()), nullptr);
  } else if (layout.trnsColor) {
    // A single transparent grey or RGB colour: a count of 1 and no alpha array.
    png_set_tRNS(png, info, nullptr, 1, &trans);
  }
  if (layout.phys) png_set_pHYs(png, info, layout.physX, layout.physY, layout.physUnit);
  png_write_info(png, info);
  std::vector<png_bytep> ptrs;
  // png_write_image takes one pointer per row, in the order of `rows`.
  for (const Bytes& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Fills the buffer with a formula truncated to a byte. For example, x = 1, y = 0 and c = 1 give 16
// + 80 + 5 = 101.
Bytes PatternPixels(uint32_t width, uint32_t height, int components) {
  Bytes p(static_cast<size_t>(width) * height * components);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        p[(static_cast<size_t>(y) * width + x) * components + c] =
            static_cast<uint8_t>((x * 16 + y * 24 + c * 80 + (x ^ y) * 5) & 0xFF);
      }
    }
  }
  return p;
}

// `pixels` must hold width x height x components bytes, because one stride is read per scan line.
Bytes WriteJpeg(const JpegLayout& layout, const Bytes& pixels) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  // libjpeg allocates mem and sets memSize while compressing. Both are read only after
  // jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = layout.width;
  cinfo.image_height = layout.height;
  cinfo.input_components = layout.components;
  // One component means grey, four means CMYK, and any other count is treated as RGB.
  cinfo.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : (layout.components == 4 ? JCS_CMYK : JCS_RGB);
  // jpeg_set_defaults must follow the colour space, which it reads. The quality, JFIF and density
  // settings come after it because it would overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, layout.quality, TRUE);
  cinfo.write_JFIF_header = layout.writeJfif ? TRUE : FALSE;
  cinfo.density_unit = static_cast<UINT8>(layout.densityUnit);
  cinfo.X_density = layout.xDensity;
  cinfo.Y_density = layout.yDensity;
  if (layout.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg accepts markers only between jpeg_start_compress and the first scan line, so the APP1
  // block is written here.
  if (!layout.app1.empty()) {
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, layout.app1.data(), static_cast<unsigned>(layout.app1.size()));
  }
  const size_t stride = static_cast<size_t>(layout.width) * layout.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The library-owned buffer is copied out and then released with free.
  Bytes out(mem, mem + memSize);
  free(mem);
  return out;
}

namespace {
// mm selects big-endian ("MM") order; otherwise the bytes are little-endian ("II").
void Put16(Bytes& b, bool mm, uint16_t v) {
  if (mm) { b.push_back(v >> 8); b.push_back(v & 0xFF); }
  else { b.push_back(v & 0xFF); b.push_back(v >> 8); }
}
// The two 16-bit halves are written in the same byte order as their bytes.
void Put32(Bytes& b, bool mm, uint32_t v) {
  if (mm) { Put16(b, mm, v >> 16); Put16(b, mm, v & 0xFFFF); }
  else { Put16(b, mm, v & 0xFFFF); Put16(b, mm, v >> 16); }
}
}  // namespace

Bytes ExifResolutionBlock(bool mm, uint32_t xNum, uint32_t xDen, uint32_t yNum, uint32_t yDen, uint16_t unit) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  // TIFF offsets count from the byte-order mark, so the TIFF part is built on its own and appended
  // after the six-byte "Exif" prefix.
  Bytes t;
  t.push_back(mm ? 'M' : 'I');
  t.push_back(mm ? 'M' : 'I');
  Put16(t, mm, 42);
  Put32(t, mm, 8);
  // Directory at 8: three entries, then the next link, then the two rationals.
  const uint32_t dataAt = 8 + 2 + 3 * 12 + 4;
  Put16(t, mm, 3);
  // Tag 0x011A has type 5 (rational) and count 1, and its value lives at dataAt.
  Put16(t, mm, 0x011A); Put16(t, mm, 5); Put32(t, mm, 1); Put32(t, mm, dataAt);
  Put16(t, mm, 0x011B); Put16(t, mm, 5); Put32(t, mm, 1); Put32(t, mm, dataAt + 8);
  // A short fits inside the entry, so the unit fills the first two value bytes and zero pads the
  // rest.
  Put16(t, mm, 0x0128); Put16(t, mm, 3); Put32(t, mm, 1); Put16(t, mm, unit); Put16(t, mm, 0);
  // A next-directory link of 0 ends the chain.
  Put32(t, mm, 0);
  Put32(t, mm, xNum); Put32(t, mm, xDen);
  Put32(t, mm, yNum); Put32(t, mm, yDen);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

// Each component gets one plane of width x height values below 2^precision. Signed layouts shift
// the range down by half, so 8 bits gives -128 to 127.
std::vector<std::vector<int32_t>> PatternSamples(const Jp2Layout& layout) {
  std::vector<std::vector<int32_t>> s(layout.components);
  const int32_t range = 1 << layout.precision;
  for (int c = 0; c < layout.components; ++c) {
    s[c].resize(static_cast<size_t>(layout.width) * layout.height);
    for (uint32_t y = 0; y < layout.height; ++y) {
      for (uint32_t x = 0; x < layout.width; ++x) {
        // For example, x = 1, y = 0 and c = 0 give 977 % 256 = 209, or 209 - 128 = 81 when signed.
        int32_t v = static_cast<int32_t>((x * 977u + y * 331u + static_cast<uint32_t>(c) * 1499u) % static_cast<uint32_t>(range));
        if (layout.sign) v -= range / 2;
        s[c][static_cast<size_t>(y) * layout.width + x] = v;
      }
    }
  }
  return s;
}

namespace {
// Growable memory target for an OpenJPEG stream. pos is the write position, and seeks and skips
// may move it past the current end.
struct OpjSink {
  Bytes out;
  size_t pos = 0;
};
OPJ_SIZE_T OpjWrite(void* buffer, OPJ_SIZE_T bytes, void* user) {
  auto* s = static_cast<OpjSink*>(user);
  // Grows the buffer only as far as the write needs, so a write after a backward seek overwrites
  // bytes in place.
  if (s->out.size() < s->pos + bytes) s->out.resize(s->pos + bytes);
  std::memcpy(s->out.data() + s->pos, buffer, bytes);
  s->pos += bytes;
  return bytes;
}
// Moving past the end resizes the buffer, which zero-fills the gap.
OPJ_OFF_T OpjSkip(OPJ_OFF_T bytes, void* user) {
  auto* s = static_cast<OpjSink*>(user);
  s->pos += static_cast<size_t>(bytes);
  if (s->out.size() < s->pos) s->out.resize(s->pos);
  return bytes;
}
OPJ_BOOL OpjSeek(OPJ_OFF_T pos, void* user) {
  auto* s = static_cast<OpjSink*>(user);
  s->pos = static_cast<size_t>(pos);
  if (s->out.size() < s->pos) s->out.resize(s->pos);
  return OPJ_TRUE;
}
}  // namespace

// Encodes a JP2 box file, or a bare J2K codestream when rawCodestream is set. An empty buffer
// means a compress step failed.
Bytes WriteJp2(const Jp2Layout& layout, const std::vector<std::vector<int32_t>>& samples) {
  // Every component is full size, with no subsampling, and uses the layout's precision and sign.
  std::vector<opj_image_cmptparm_t> parms(layout.components);
  for (auto& p : parms) {
    std::memset(&p, 0, sizeof(p));
    p.dx = 1;
    p.dy = 1;
    p.w = layout.width;
    p.h = layout.height;
    p.prec = static_cast<OPJ_UINT32>(layout.precision);
    p.sgnd = layout.sign ? 1 : 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(layout.components), parms.data(),
                                        static_cast<OPJ_COLOR_SPACE>(layout.colorSpace));
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = layout.width;
  image->y1 = layout.height;
  for (int c = 0; c < layout.components; ++c) {
    // Each plane must hold width x height samples, because the copy length comes from the plane
    // itself.
    std::memcpy(image->comps[c].data, samples[c].data(), samples[c].size() * sizeof(int32_t));
  }
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One quality layer with rate 0 under distortion allocation, so no compression ratio is
  // targeted.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  // Two resolution levels mean a single wavelet decomposition, which the small default 6 x 5 image
  // can take.
  params.numresolution = 2;
  opj_codec_t* codec = opj_create_compress(layout.rawCodestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_setup_encoder(codec, &params, image);
  OpjSink sink;
  // OPJ_FALSE makes this an output stream. Its callbacks write into sink, which outlives the
  // stream.
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_write_function(stream, OpjWrite);
  opj_stream_set_skip_function(stream, OpjSkip);
  opj_stream_set_seek_function(stream, OpjSeek);
  opj_stream_set_user_data(stream, &sink, nullptr);
  // Each stage runs only if the one before it succeeded.
  bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  // sink.out is read only after the stream and codec are destroyed.
  if (!ok) sink.out.clear();
  return sink.out;
}

// Opens in binary mode and truncates any existing file. A file that cannot be opened leaves the
// stream failed, so the result is false.
bool SaveFile(const std::string& path, const Bytes& data) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(f);
}

}  // namespace codecfix
