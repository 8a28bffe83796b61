// Decoding through CDibImage against the bare library calls, on 1024 x 768 images encoded at start-up.
// Each pair decodes the same buffer into the pixel format the image object stores, and each allocates its
// pixels on every decode as the image object does: bottom-up rows padded to 4 bytes, blue first.
// - PNG RGB: libpng's simplified reader into BGR rows (a negative stride walks them bottom-up).
// - PNG RGBA: the image keeps BGR rows plus an alpha plane, 4 bytes a pixel in all; the bare side reads
//   the same 4 bytes a pixel as BGRA, the nearest layout libpng offers.
// - JPEG: a jpeg_read_scanlines loop asking libjpeg for BGR, one line at a time, straight into place.
// - JPEG 2000: opj_decode, then the plainest interleave of its three planes into BGR rows.
// Metafiles: two small pictures of the metafile fuzz target's corpus (shapes in a Windows metafile, text in
// an enhanced one) drawn as the game draws them, each in a metafile worker process of its own, beside the
// same playback in this process: the difference is what the worker costs a picture.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"
#include "platform/WorkerProcess.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kW = 1024, kH = 768;

// A picture with smooth gradients and some detail, so that every codec has real work to do.
Bytes Picture(int channels) {
  Bytes p(static_cast<size_t>(kW) * kH * channels);
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      uint8_t* q = &p[(static_cast<size_t>(y) * kW + x) * channels];
      q[0] = static_cast<uint8_t>(x / 4);
      q[1] = static_cast<uint8_t>(y / 3 + ((x * y) & 15));
      q[2] = static_cast<uint8_t>((x + y) / 7 + ((x ^ y) & 7));
      if (channels == 4) q[3] = static_cast<uint8_t>(255 - x / 8);
    }
  }
  return p;
}

Bytes EncodePng(int channels) {
  Bytes pixels = Picture(channels);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = kW;
  img.height = kH;
  img.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

Bytes EncodeJpeg() {
  Bytes pixels = Picture(3);
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < kH) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(c.next_scanline) * kW * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

struct Sink {
  Bytes out;
  size_t pos = 0;
};
OPJ_SIZE_T SinkWrite(void* b, OPJ_SIZE_T n, void* u) {
  auto* s = static_cast<Sink*>(u);
  if (s->out.size() < s->pos + n) s->out.resize(s->pos + n);
  std::memcpy(s->out.data() + s->pos, b, n);
  s->pos += n;
  return n;
}
OPJ_OFF_T SinkSkip(OPJ_OFF_T n, void* u) {
  auto* s = static_cast<Sink*>(u);
  s->pos += static_cast<size_t>(n);
  if (s->out.size() < s->pos) s->out.resize(s->pos);
  return n;
}
OPJ_BOOL SinkSeek(OPJ_OFF_T p, void* u) {
  static_cast<Sink*>(u)->pos = static_cast<size_t>(p);
  return OPJ_TRUE;
}

Bytes EncodeJp2() {
  Bytes pixels = Picture(3);
  opj_image_cmptparm_t parms[3];
  std::memset(parms, 0, sizeof(parms));
  for (auto& p : parms) {
    p.dx = p.dy = 1;
    p.w = kW;
    p.h = kH;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
  image->x1 = kW;
  image->y1 = kH;
  for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
    for (int c = 0; c < 3; ++c) image->comps[c].data[i] = pixels[i * 3 + c];
  }
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 20;
  params.cp_disto_alloc = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_setup_encoder(codec, &params, image);
  Sink sink;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_write_function(stream, SinkWrite);
  opj_stream_set_skip_function(stream, SinkSkip);
  opj_stream_set_seek_function(stream, SinkSeek);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_start_compress(codec, image, stream);
  opj_encode(codec, stream);
  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return sink.out;
}

const Bytes& PngRgb() { static const Bytes b = EncodePng(3); return b; }
const Bytes& PngRgba() { static const Bytes b = EncodePng(4); return b; }
const Bytes& Jpeg() { static const Bytes b = EncodeJpeg(); return b; }
const Bytes& Jp2() { static const Bytes b = EncodeJp2(); return b; }

void DibDecode(benchmark::State& state, const Bytes& data, uint32_t type) {
  for (auto _ : state) {
    CDibImage image;
    if (!image.Decode(data.data(), static_cast<uint32_t>(data.size()), type)) state.SkipWithError(image.GetLastError());
    benchmark::DoNotOptimize(image.GetBits());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
}

// The image object's row size for 24-bit pixels.
constexpr size_t kStride = (static_cast<size_t>(kW) * 24 + 31) / 32 * 4;

void BarePng(benchmark::State& state, const Bytes& data, bool alpha) {
  for (auto _ : state) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, data.data(), data.size());
    img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    const size_t stride = alpha ? static_cast<size_t>(kW) * 4 : kStride;
    auto* pixels = static_cast<uint8_t*>(std::malloc(stride * kH));
    // A negative stride makes the first (top) line the last row of the buffer.
    if (!pixels || !png_image_finish_read(&img, nullptr, pixels, -static_cast<png_int_32>(stride), nullptr))
      state.SkipWithError(img.message);
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
}

void BareJpeg(benchmark::State& state) {
  const Bytes& data = Jpeg();
  for (auto _ : state) {
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data.data(), data.size());
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    auto* pixels = static_cast<uint8_t*>(std::malloc(kStride * c.output_height));
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = pixels + static_cast<size_t>(c.output_height - 1 - c.output_scanline) * kStride;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
}

struct Source {
  const Bytes* data;
  size_t pos;
};
OPJ_SIZE_T SourceRead(void* b, OPJ_SIZE_T n, void* u) {
  auto* s = static_cast<Source*>(u);
  if (s->pos >= s->data->size()) return static_cast<OPJ_SIZE_T>(-1);
  n = std::min<OPJ_SIZE_T>(n, s->data->size() - s->pos);
  std::memcpy(b, s->data->data() + s->pos, n);
  s->pos += n;
  return n;
}
OPJ_OFF_T SourceSkip(OPJ_OFF_T n, void* u) {
  static_cast<Source*>(u)->pos += static_cast<size_t>(n);
  return n;
}
OPJ_BOOL SourceSeek(OPJ_OFF_T p, void* u) {
  static_cast<Source*>(u)->pos = static_cast<size_t>(p);
  return OPJ_TRUE;
}

void BareJp2(benchmark::State& state) {
  const Bytes& data = Jp2();
  for (auto _ : state) {
    Source src{&data, 0};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_read_function(stream, SourceRead);
    opj_stream_set_skip_function(stream, SourceSkip);
    opj_stream_set_seek_function(stream, SourceSeek);
    opj_stream_set_user_data(stream, &src, nullptr);
    opj_stream_set_user_data_length(stream, data.size());
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t p;
    opj_set_default_decoder_parameters(&p);
    opj_setup_decoder(codec, &p);
    opj_image_t* image = nullptr;
    if (!opj_read_header(stream, codec, &image) || !opj_decode(codec, stream, image) ||
        !opj_end_decompress(codec, stream)) {
      state.SkipWithError("opj");
    } else {
      const uint32_t w = image->comps[0].w, h = image->comps[0].h;
      auto* pixels = static_cast<uint8_t*>(std::malloc(kStride * h));
      for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(h - 1 - y) * kStride;
        const OPJ_INT32* r = image->comps[0].data + static_cast<size_t>(y) * w;
        const OPJ_INT32* g = image->comps[1].data + static_cast<size_t>(y) * w;
        const OPJ_INT32* b = image->comps[2].data + static_cast<size_t>(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
          row[x * 3] = static_cast<uint8_t>(b[x]);
          row[x * 3 + 1] = static_cast<uint8_t>(g[x]);
          row[x * 3 + 2] = static_cast<uint8_t>(r[x]);
        }
      }
      benchmark::DoNotOptimize(pixels);
      std::free(pixels);
    }
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
}

Bytes CorpusFile(const char* name) {
  std::ifstream in(std::string(ZEK_SOURCE_DIR) + "/fuzz/codec_wmf/corpus/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
const Bytes& ShapesWmf() { static const Bytes b = CorpusFile("shapes.wmf"); return b; }
const Bytes& TextEmf() { static const Bytes b = CorpusFile("text.emf"); return b; }

void Metafile(benchmark::State& state, const Bytes& data, bool inProcess) {
  // The benchmark runs from its own build folder, not beside the game's executable where the worker is.
  PlatformSetWorkerFolder(ZEK_PROGRAM_FOLDER);
  CDibImageWMF::SetPlaybackInProcess(inProcess);
  uint64_t workerCpuMs = 0;
  const auto decode = [&] {
    CDibMemFile file(const_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
    CDibImageWMF image;
    if (!image.Decode(&file)) state.SkipWithError(image.GetLastError());
    benchmark::DoNotOptimize(image.GetBits());
    workerCpuMs += image.GetPlaybackCost().workerCpuMs;
  };
  decode();  // the worker program started, the libraries set up: what the game pays once
  workerCpuMs = 0;
  for (auto _ : state) decode();
  CDibImageWMF::SetPlaybackInProcess(false);
  // The worker's processor time, which the times above (this process's) leave out.
  state.counters["worker_cpu_ms"] =
      benchmark::Counter(static_cast<double>(workerCpuMs), benchmark::Counter::kAvgIterations);
}

void BM_PngRgb_Dib(benchmark::State& s) { DibDecode(s, PngRgb(), DIB_FORMAT_PNG); }
void BM_PngRgb_Bare(benchmark::State& s) { BarePng(s, PngRgb(), false); }
void BM_PngRgba_Dib(benchmark::State& s) { DibDecode(s, PngRgba(), DIB_FORMAT_PNG); }
void BM_PngRgba_Bare(benchmark::State& s) { BarePng(s, PngRgba(), true); }
void BM_Jpeg_Dib(benchmark::State& s) { DibDecode(s, Jpeg(), DIB_FORMAT_JPG); }
void BM_Jpeg_Bare(benchmark::State& s) { BareJpeg(s); }
void BM_Jp2_Dib(benchmark::State& s) { DibDecode(s, Jp2(), DIB_FORMAT_JP2); }
void BM_Jp2_Bare(benchmark::State& s) { BareJp2(s); }
void BM_WmfShapes_Worker(benchmark::State& s) { Metafile(s, ShapesWmf(), false); }
void BM_WmfShapes_InProcess(benchmark::State& s) { Metafile(s, ShapesWmf(), true); }
void BM_EmfText_Worker(benchmark::State& s) { Metafile(s, TextEmf(), false); }
void BM_EmfText_InProcess(benchmark::State& s) { Metafile(s, TextEmf(), true); }

BENCHMARK(BM_PngRgb_Dib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Dib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Dib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jp2_Dib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jp2_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WmfShapes_Worker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WmfShapes_InProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfText_Worker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfText_InProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
