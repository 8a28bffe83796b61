#include "engine/imagecodec/DibImageJPG.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// The library headers expect size_t and FILE to be declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "engine/imagecodec/DibMemFile.h"
#include "engine/imagecodec/ImageIterator.h"

namespace {
constexpr size_t kSourceBufferSize = 4096;

// EXIF resolutions are free floats: out-of-range and NaN quotients become 0 (the default is then kept).
int32_t DpiFromExif(float resolution, float unit) {
  const double dpi = static_cast<double>(resolution) / unit;
  if (!(dpi == dpi) || dpi < 1.0 || dpi >= 2147483647.0) return 0;
  return static_cast<int32_t>(dpi);
}
}  // namespace

struct JpegSource {
  jpeg_source_mgr pub;
  CDibFile* file;
  JOCTET* buffer;
  bool startOfFile;
};

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  CDibImageJPG* owner;
};

struct JpegDecoderState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  JpegSource src;
  jpeg_progress_mgr progress;
  JOCTET buffer[kSourceBufferSize];
  bool created;
};

struct JpegCallbacks {
  static void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    err->owner->SetLastError(text);
    longjmp(err->jump, 1);
  }

  // Warnings do not stop the decode; the text is kept as the last error instead of being printed.
  static void OutputMessage(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    err->owner->SetLastError(text);
  }

  static void Progress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > CDibImageJPG::kMaxScans) {
      auto* err = reinterpret_cast<JpegError*>(cinfo->err);
      err->owner->SetLastError("too many progressive scans in jpeg");
      longjmp(err->jump, 1);
    }
  }

  static void InitSource(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    src->startOfFile = true;
    // A file already in memory is handed to the library whole instead of being copied 4 KB at a time.
    // Its position moves to the end, so the next fill finds nothing and ends the data as for any file.
    if (auto* mem = dynamic_cast<CDibMemFile*>(src->file)) {
      const int32_t pos = mem->Tell();
      const int32_t size = mem->Size();
      if (mem->GetBuffer() && pos >= 0 && size > pos) {
        src->pub.next_input_byte = mem->GetBuffer() + pos;
        src->pub.bytes_in_buffer = static_cast<size_t>(size - pos);
        mem->Seek(0, 2);
        src->startOfFile = false;
      }
    }
  }

  static boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    size_t n = src->file->Read(src->buffer, 1, kSourceBufferSize);
    if (n == 0) {
      if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
      WARNMS(cinfo, JWRN_JPEG_EOF);
      // A fake end-of-image marker lets the library finish what it has.
      src->buffer[0] = 0xFF;
      src->buffer[1] = JPEG_EOI;
      n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
  }

  static void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0) return;
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
      count -= static_cast<long>(src->pub.bytes_in_buffer);
      FillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
  }

  static void TermSource(j_decompress_ptr) {}
};

CDibImageJPG::CDibImageJPG() : CDibImage(DIB_FORMAT_JPG) { std::memset(&m_exifinfo, 0, sizeof(m_exifinfo)); }

CDibImageJPG::~CDibImageJPG() {
  if (m_state && m_state->created) jpeg_destroy_decompress(&m_state->cinfo);
}

bool CDibImageJPG::DecodeExif(CDibFile* hFile) {
  if (!hFile) return false;
  m_exif.reset(new (std::nothrow) CDibExifInfo(&m_exifinfo));
  if (!m_exif) return false;
  const int32_t pos = hFile->Tell();
  m_exif->DecodeExif(hFile, EXIF_READ_EXIF);
  hFile->Seek(pos, 0);
  return m_exifinfo.IsExif;
}

// No object with a destructor may live in this frame: the library's errors jump back into it.
bool CDibImageJPG::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  DecodeExif(hFile);
  if (!m_state) m_state.reset(new (std::nothrow) JpegDecoderState());
  if (!m_state) {
    SetLastError("can't allocate memory");
    return false;
  }
  JpegDecoderState* st = m_state.get();
  st->cinfo.err = jpeg_std_error(&st->err.pub);
  st->err.pub.error_exit = JpegCallbacks::ErrorExit;
  st->err.pub.output_message = JpegCallbacks::OutputMessage;
  st->err.owner = this;
  st->src.file = hFile;
  st->src.buffer = st->buffer;

  if (setjmp(st->err.jump)) {
    if (st->created) jpeg_destroy_decompress(&st->cinfo);
    st->created = false;
    return false;
  }
  jpeg_create_decompress(&st->cinfo);
  st->created = true;
  const bool ok = DecodeRows();
  jpeg_destroy_decompress(&st->cinfo);
  st->created = false;
  return ok;
}

// Everything that may raise a library error; errors jump out of here, so only plain data is used.
bool CDibImageJPG::DecodeRows() {
  JpegDecoderState* st = m_state.get();
  j_decompress_ptr cinfo = &st->cinfo;

  cinfo->mem->max_memory_to_use = kMaxLibraryMemory;
  st->progress.progress_monitor = JpegCallbacks::Progress;
  cinfo->progress = &st->progress;

  st->src.pub.init_source = JpegCallbacks::InitSource;
  st->src.pub.fill_input_buffer = JpegCallbacks::FillInputBuffer;
  st->src.pub.skip_input_data = JpegCallbacks::SkipInputData;
  st->src.pub.resync_to_restart = jpeg_resync_to_restart;
  st->src.pub.term_source = JpegCallbacks::TermSource;
  st->src.pub.bytes_in_buffer = 0;
  st->src.pub.next_input_byte = nullptr;
  cinfo->src = &st->src.pub;

  jpeg_read_header(cinfo, TRUE);

  const uint32_t options = GetCodecOption(DIB_FORMAT_JPG);
  if (options & 0x80) cinfo->out_color_space = JCS_GRAYSCALE;
  if (options & 0x100) {
    cinfo->quantize_colors = TRUE;
    cinfo->desired_number_of_colors = static_cast<int>(GetJpegQuality());
  }
  cinfo->dither_mode = (options & 0x200) ? JDITHER_FS : JDITHER_NONE;
  if (options & 0x400) cinfo->two_pass_quantize = FALSE;
  if (options & 0x800) cinfo->do_fancy_upsampling = FALSE;
  cinfo->scale_num = 1;
  cinfo->scale_denom = info.nJpegScale > 1 ? info.nJpegScale : 1;
  // Colour rows are asked for in the image's own blue-green-red order, so they need no second pass.
  if (cinfo->out_color_space == JCS_RGB && !cinfo->quantize_colors) cinfo->out_color_space = JCS_EXT_BGR;

  jpeg_calc_output_dimensions(cinfo);
  if (info.nEscape == -1) {
    SetHeaderOnly(cinfo->output_width, cinfo->output_height, DIB_FORMAT_JPG);
    return true;
  }
  const uint32_t bpp = 8u * static_cast<uint32_t>(cinfo->output_components);
  if (!FitsMemoryLimit(cinfo->output_width, cinfo->output_height, bpp)) {
    SetLastError("DIBIMAGE_MAX_MEMORY exceeded");
    return false;
  }

  jpeg_start_decompress(cinfo);
  if (!Create(cinfo->output_width, cinfo->output_height, bpp, DIB_FORMAT_JPG)) return false;
  if (info.nEscape) return false;

  if (m_exifinfo.IsExif) {
    if (m_exifinfo.Xresolution != 0 && m_exifinfo.ResolutionUnit != 0) {
      SetXDPI(DpiFromExif(m_exifinfo.Xresolution, m_exifinfo.ResolutionUnit));
    }
    if (m_exifinfo.Yresolution != 0 && m_exifinfo.ResolutionUnit != 0) {
      SetYDPI(DpiFromExif(m_exifinfo.Yresolution, m_exifinfo.ResolutionUnit));
    }
  } else if (cinfo->density_unit == 0) {
    if (cinfo->X_density > 0 && cinfo->Y_density > 0) {
      SetYDPI(static_cast<int32_t>(static_cast<int64_t>(info.xDPI) * cinfo->Y_density / cinfo->X_density));
    }
  } else if (cinfo->density_unit == 2) {
    SetXDPI(static_cast<int32_t>(cinfo->X_density * 2.54 + 0.5));
    SetYDPI(static_cast<int32_t>(cinfo->Y_density * 2.54 + 0.5));
  } else {
    SetXDPI(cinfo->X_density);
    SetYDPI(cinfo->Y_density);
  }

  const bool quantised = cinfo->quantize_colors != 0;
  if (quantised) {
    // The block keeps its 256 slots; the colours in use are the important ones.
    const int count = cinfo->actual_number_of_colors;
    for (int i = 0; i < count && i < 256; ++i) {
      const JSAMPLE r = cinfo->colormap[0][i];
      const JSAMPLE g = cinfo->out_color_components >= 3 ? cinfo->colormap[1][i] : r;
      const JSAMPLE b = cinfo->out_color_components >= 3 ? cinfo->colormap[2][i] : r;
      SetPaletteColor(static_cast<uint8_t>(i), r, g, b);
    }
    head.biClrImportant = static_cast<uint32_t>(count);
    if (pDib) static_cast<DibInfoHeader*>(pDib)->biClrImportant = head.biClrImportant;
  } else if (cinfo->output_components == 1) {
    SetGrayPalette();
  }

  const uint32_t rowStride = cinfo->output_width * static_cast<uint32_t>(cinfo->output_components);
  const bool cmyk = cinfo->output_components == 4 && !quantised;
  // Lines that fit the image row are decoded straight into it; CMYK lines go through one library row.
  const bool direct = !cmyk && rowStride <= info.dwEffWidth;
  JSAMPARRAY line = nullptr;
  if (!direct) line = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowStride, 1);
  // Three samples that the library could not give as blue-green-red still have red and blue swapped.
  const bool swapRedBlue = cinfo->output_components == 3 && !quantised && cinfo->out_color_space != JCS_EXT_BGR;

  CImageIterator iter(this);
  iter.Upset();
  while (cinfo->output_scanline < cinfo->output_height) {
    if (info.nEscape) return false;
    uint8_t* dst = iter.GetRow();
    if (direct) {
      JSAMPROW row = dst;
      jpeg_read_scanlines(cinfo, &row, 1);
    } else {
      jpeg_read_scanlines(cinfo, line, 1);
      if (cmyk) {
        const uint8_t* src = line[0];
        uint32_t n = info.dwEffWidth / 3;
        if (n > cinfo->output_width) n = cinfo->output_width;
        for (uint32_t x = 0; x < n; ++x, src += 4) {
          const uint32_t k = src[3];
          dst[x * 3] = static_cast<uint8_t>(k * src[2] / 255);
          dst[x * 3 + 1] = static_cast<uint8_t>(k * src[1] / 255);
          dst[x * 3 + 2] = static_cast<uint8_t>(k * src[0] / 255);
        }
      } else {
        iter.SetRow(line[0], static_cast<int32_t>(rowStride));
      }
    }
    if (swapRedBlue) RGBtoBGR(dst, static_cast<int32_t>(info.dwEffWidth));
    iter.PrevRow();
  }
  jpeg_finish_decompress(cinfo);
  return true;
}
