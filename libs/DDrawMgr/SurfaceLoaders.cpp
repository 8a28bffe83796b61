// Image loaders into surfaces. BMP, PCX and PID are decoded here; JPEG, PNG, JPEG 2000 and TGA go through
// the image object; one custom decoder can be registered with the image-set manager.
//
// Every decoder is bounded by its data and by width x height: header fields are checked against the data
// size before use, a picture that the data cannot possibly fill is refused before anything is allocated,
// no buffer exceeds the image object's memory limit, a run past the last row stops there, and data that
// ends before the picture is complete fails.
#include "libs/DDrawMgr/SurfaceLoaders.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/ZekImageDecoder.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/imagecodec/DibImage.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/LoaderSwitches.h"
#include "platform/Win32File.h"
#include "platform/Win32Resource.h"

// PNG pictures keep their alpha plane only while this is true (see AlphaWanted). It starts false,
// so by default they load without one.
bool g_pngAlphaSwitch = false;
// This is the same choice for images handed in already decoded (CreateFromCDibImage,
// LoadFromCDibImage). These keep their alpha by default.
bool g_decodedImageAlphaSwitch = true;

namespace {

// This caps every allocation, every width x height x bytes-per-pixel product and every file length
// that is read.
constexpr uint64_t kMaxBytes = DIBIMAGE_MAX_MEMORY;
// A PCX run repeats one value at most 63 times.
constexpr uint64_t kMaxRun = 63;

// These are little-endian readers: bytes 0x34 0x12 give 0x1234. I16 turns 0xFFFF into -1. Callers
// must first check that the bytes lie inside their data.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Sizes arrive as 64-bit values, so signed or oversized header fields are refused before being
// narrowed to int. The product cannot overflow, because each side is at most INT_MAX and
// bytesPerPixel at most 4, which stays below 2^64. For example, 4096 x 4096 x 3 gives 50,331,648
// bytes, checked against kMaxBytes.
bool SizeFits(int64_t width, int64_t height, int bytesPerPixel) {
  return width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel) <=
             kMaxBytes;
}

// Loading into an existing surface needs an exact size match; a picture is never scaled or cropped
// to fit. A null surface simply fails here.
bool MatchesSurface(CDirSurf* surface, int width, int height) {
  return surface && surface->IsValid() && surface->GetWidth() == width && surface->GetHeight() == height;
}

// The display palette as 256 red, green, blue triples; false when the display manager keeps none.
bool DisplayPaletteRgb(DDrawMgr* mgr, BYTE* out) {
  CDirPal* palette = mgr ? mgr->GetDisplayPalette() : nullptr;
  // Exactly 256 entries are read, and `out` must hold 768 bytes.
  if (!palette || !palette->GetEntries()) return false;
  const PALETTEENTRY* e = palette->GetEntries();
  for (int i = 0; i < 256; ++i) {
    out[i * 3] = e[i].peRed;
    out[i * 3 + 1] = e[i].peGreen;
    out[i * 3 + 2] = e[i].peBlue;
  }
  return true;
}

// Hands decoded rows to the surface: copied when the depths agree, else converted (8-bit sources through
// `sourcePalette`, 8-bit surfaces through the display palette).
bool ImportPixels(CDirSurf* surface, DDrawMgr* mgr, const uint8_t* rows, int sourceDepth, int stride,
                  const BYTE* sourcePalette, int order) {
  // When the depths agree, the rows are copied and the palette is ignored. An 8-bit surface fed
  // deeper rows is converted through the display palette. An 8-bit source onto a deeper surface
  // needs its own palette, otherwise it fails.
  const BYTE* palette = sourcePalette;
  BYTE displayPalette[768];
  if (surface->GetBpp() != sourceDepth) {
    if (surface->GetBpp() == 8) {
      if (!DisplayPaletteRgb(mgr, displayPalette)) return false;
      palette = displayPalette;
    } else if (sourceDepth == 8 && !palette) {
      return false;
    }
  }
  // The stride is reset to 0 after the import, whether it succeeded or not, so a later import does
  // not inherit it. The bottom-up sources (BMP, the image object) pass order 2, while the top-down
  // PCX and PID buffers pass 1.
  surface->SetImportStride(stride);
  const bool ok = surface->GetBpp() == sourceDepth ? surface->ImportRows(rows, order)
                                                   : surface->ConvertRows(rows, sourceDepth, palette, order);
  surface->SetImportStride(0);
  return ok;
}

// PCX run-length decoding into `total` bytes; false when the data ends first. A run past the end stops
// there.
bool DecodeRleLinear(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t total) {
  // A byte of 0xC0 or more is a count in its low 6 bits, followed by the value to repeat; any
  // other byte is a literal. For example, C3 7F writes 7F three times, and 41 writes 41 once. A
  // lone 0xC0 consumes two bytes and writes nothing. Bytes left over once `total` is reached are
  // ignored.
  size_t in = 0, out = 0;
  while (out < total) {
    if (in >= srcSize) return false;
    const uint8_t b = src[in++];
    if (b >= 0xC0) {
      if (in >= srcSize) return false;
      const uint8_t value = src[in++];
      size_t count = b & 0x3F;
      if (count > total - out) count = total - out;
      std::memset(dst + out, value, count);
      out += count;
    } else {
      dst[out++] = b;
    }
  }
  return true;
}

// 8-bit rows decoded to a stride of the width rounded up to even, so a run that passes the end of a row
// goes on at the start of the next; odd widths are compacted to `width` bytes per row afterwards.
bool DecodePcxRle(const uint8_t* src, size_t srcSize, uint8_t* dst, int width, int height) {
  // For example, width 5 gives stride 6. With height 3, 18 bytes are decoded, and rows 1 and 2
  // then move from offsets 6 and 12 to 5 and 10. memmove is needed because source and target
  // overlap, while row 0 stays put. `dst` must hold stride x height bytes.
  const size_t stride = static_cast<size_t>(width) + (width & 1);
  if (!DecodeRleLinear(src, srcSize, dst, stride * static_cast<size_t>(height))) return false;
  if (width & 1)
    for (int y = 1; y < height; ++y)
      std::memmove(dst + static_cast<size_t>(y) * width, dst + static_cast<size_t>(y) * stride, static_cast<size_t>(width));
  return true;
}

// Three planes (red, green, blue) per row into pixels laid out B, G, R as surface and image rows are.
bool DecodePcxRle24(const uint8_t* src, size_t srcSize, uint8_t* dst, int width, int height) {
  // Each decoded row is the red plane, then the green, then the blue, each `stride` bytes long.
  // Output rows are width x 3 bytes with no padding. For example, width 3 gives stride 4: red
  // bytes row[0..2] land in out[2], out[5] and out[8], and blue lands in out[0], out[3] and
  // out[6].
  const size_t stride = static_cast<size_t>(width) + (width & 1);
  std::vector<uint8_t> planes;
  try {
    // This buffer is no larger than the (width + 1) x height x 3 that FillPcx has already checked
    // against kMaxBytes. A failed allocation becomes a false return instead of an exception.
    planes.resize(stride * 3 * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!DecodeRleLinear(src, srcSize, planes.data(), planes.size())) return false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = planes.data() + static_cast<size_t>(y) * 3 * stride;
    uint8_t* out = dst + static_cast<size_t>(y) * width * 3;
    for (int p = 0; p < 3; ++p)
      for (int x = 0; x < width; ++x) out[x * 3 + (2 - p)] = row[p * stride + x];
  }
  return true;
}

// Sizes over kMaxBytes are refused before resize is tried. Allocation failure is reported as
// false, never thrown.
bool Allocate(std::vector<uint8_t>* buffer, uint64_t bytes) {
  if (bytes > kMaxBytes) return false;
  try {
    buffer->resize(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Empty files, files longer than kMaxBytes, failed seeks and short reads all fail. The file is
// closed on every path after it opens.
bool ReadWholeFile(const char* fileName, std::vector<uint8_t>* out) {
  if (!fileName) return false;
  FILE* f = PlatformOpenFile(fileName, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  ok = ok && length > 0 && static_cast<uint64_t>(length) <= kMaxBytes && std::fseek(f, 0, SEEK_SET) == 0 &&
       Allocate(out, static_cast<uint64_t>(length)) &&
       std::fread(out->data(), 1, out->size(), f) == out->size();
  std::fclose(f);
  return ok;
}

// ---- BMP ----

struct BmpInfo {
  // The stride is the row length in the data, padded up to a multiple of 4 bytes.
  int width = 0, height = 0, bpp = 0;
  size_t stride = 0;
  const uint8_t* pixels = nullptr;
  const uint8_t* table = nullptr;  // 256 entries blue, green, red, reserved; null when the data lacks them
};

// Field offsets follow the BMP headers: the 14-byte file header (pixel offset at 10), then the
// info header (its size at 14, width 18, height 22, bit count 28). So 54 bytes is the smallest
// size that holds both.
bool ParseBmp(const void* data, int size, BmpInfo* info) {
  if (!data || size < 54) return false;
  const auto* d = static_cast<const uint8_t*>(data);
  const int64_t width = I32(d + 18), height = I32(d + 22);
  const int bpp = U16(d + 28);
  if (bpp != 8 && bpp != 24) return false;
  // A negative height (top-down rows) is not a layout these pictures use.
  if (!SizeFits(width, height, bpp / 8)) return false;
  // For example, width 5 at 24 bits is 15 bytes, padded to 16.
  const uint64_t stride = (static_cast<uint64_t>(width) * (bpp / 8) + 3) & ~uint64_t{3};
  const uint64_t offset = U32(d + 10);
  // Offset and pixel block must both fit in `size`. Subtracting only after checking the offset
  // keeps the unsigned arithmetic from wrapping.
  if (offset > static_cast<uint64_t>(size) || stride * static_cast<uint64_t>(height) > static_cast<uint64_t>(size) - offset)
    return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->bpp = bpp;
  info->stride = static_cast<size_t>(stride);
  info->pixels = d + offset;
  // The colour table directly follows the info header, whose size is stored at 14. All 1024 bytes
  // must be inside the data, otherwise the picture has no table.
  const uint64_t tableAt = 14 + static_cast<uint64_t>(U32(d + 14));
  info->table = bpp == 8 && tableAt + 1024 <= static_cast<uint64_t>(size) ? d + tableAt : nullptr;
  return true;
}

bool FillBmp(CDirSurf* surface, DDrawMgr* mgr, const BmpInfo& bmp) {
  if (!MatchesSurface(surface, bmp.width, bmp.height)) return false;
  BYTE palette[768];
  const BYTE* own = nullptr;
  // Table entries are blue, green, red, reserved. They are reordered into red, green, blue triples
  // and the reserved byte is dropped.
  if (bmp.bpp == 8 && bmp.table) {
    for (int i = 0; i < 256; ++i) {
      palette[i * 3] = bmp.table[i * 4 + 2];
      palette[i * 3 + 1] = bmp.table[i * 4 + 1];
      palette[i * 3 + 2] = bmp.table[i * 4];
    }
    own = palette;
  }
  return ImportPixels(surface, mgr, bmp.pixels, bmp.bpp, static_cast<int>(bmp.stride), own, 2);
}

// ---- PCX ----

struct PcxInfo {
  int width = 0, height = 0, planes = 0;
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  const uint8_t* palette = nullptr;  // the last 768 bytes of an 8-bit file
};

bool ParsePcx(const void* data, int size, PcxInfo* info) {
  if (!data || size < 128) return false;
  const auto* d = static_cast<const uint8_t*>(data);
  // The window is xmin, ymin, xmax, ymax as signed 16-bit values at 4 to 11, both ends inclusive.
  // For example, 0, 0, 639, 479 gives 640 x 480.
  const int64_t width = static_cast<int64_t>(I16(d + 8)) - I16(d + 4) + 1;
  const int64_t height = static_cast<int64_t>(I16(d + 10)) - I16(d + 6) + 1;
  const int planes = d[65];
  if (planes != 1 && planes != 3) return false;
  if (!SizeFits(width, height, planes)) return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->planes = planes;
  info->body = d + 128;
  info->bodySize = static_cast<size_t>(size) - 128;
  // The last 768 bytes are taken only for single-plane files of at least 896 bytes. They still
  // count as part of `bodySize`.
  info->palette = planes == 1 && size >= 128 + 768 ? d + size - 768 : nullptr;
  // Pictures the body cannot fill are refused before anything is made.
  const uint64_t stride = static_cast<uint64_t>(width) + (width & 1);
  // Each body byte can produce at most 63 pixels. For example, a 1000-byte body yields at most
  // 63,000 bytes, so a 640 x 480 single-plane picture (640 x 480 = 307,200) is refused.
  return stride * planes * static_cast<uint64_t>(height) <= info->bodySize * kMaxRun;
}

bool FillPcx(CDirSurf* surface, DDrawMgr* mgr, const PcxInfo& pcx) {
  if (!MatchesSurface(surface, pcx.width, pcx.height)) return false;
  // Palette indices can be copied only onto an 8-bit surface. Any deeper surface needs the file's
  // palette.
  if (pcx.planes == 1 && surface->GetBpp() != 8 && !pcx.palette) return false;
  std::vector<uint8_t> pixels;
  // Width + 1 covers the even-rounded stride the decoders write before compacting.
  if (!Allocate(&pixels, (static_cast<uint64_t>(pcx.width) + 1) * pcx.height * pcx.planes)) return false;
  const bool decoded = pcx.planes == 1 ? DecodePcxRle(pcx.body, pcx.bodySize, pixels.data(), pcx.width, pcx.height)
                                       : DecodePcxRle24(pcx.body, pcx.bodySize, pixels.data(), pcx.width, pcx.height);
  if (!decoded) return false;
  // The rows are now compacted to width x planes bytes, and planes x 8 gives a source depth of 8
  // or 24.
  return ImportPixels(surface, mgr, pixels.data(), pcx.planes * 8, pcx.width * pcx.planes, pcx.palette, 1);
}

// ---- PID ----

enum : uint32_t {
  // kPidTransparent sets the colour key after filling. The two memory flags steer the creation
  // flags in CreatePid. kPidOwnPalette puts a palette at the end of the data.
  kPidTransparent = 0x1,
  kPidVideoMemory = 0x2,
  kPidSystemMemory = 0x4,
  kPidPacked = 0x20,
  kPidOwnPalette = 0x80,
};

struct PidInfo {
  uint32_t flags = 0;
  int width = 0, height = 0;
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  const uint8_t* palette = nullptr;
};

// The 32-byte header holds flags at 4, width at 8 and height at 12. Both sizes are unsigned, so
// they are never negative, and values above INT_MAX fail SizeFits.
bool ParsePid(const void* data, int size, PidInfo* info) {
  if (!data || size < 32) return false;
  const auto* d = static_cast<const uint8_t*>(data);
  info->flags = U32(d + 4);
  const uint32_t width = U32(d + 8), height = U32(d + 12);
  if (width % 4 != 0 || !SizeFits(width, height, 1)) return false;
  // Packed bodies are drawn by packed frame images, never decoded into a surface.
  if (info->flags & kPidPacked) return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->body = d + 32;
  info->bodySize = static_cast<size_t>(size) - 32;
  if (info->flags & kPidOwnPalette) {
    // The body lies between the header and the palette, so the data holds at least both.
    if (size < 32 + 768) return false;
    info->palette = d + size - 768;
    info->bodySize -= 768;
  }
  // The width is a multiple of 4 and so even, which means the decode stride equals the width and
  // this is the exact decoded size.
  return static_cast<uint64_t>(width) * height <= info->bodySize * kMaxRun;
}

bool FillPid(CDirSurf* surface, DDrawMgr* mgr, const PidInfo& pid, long colourKey) {
  if (!MatchesSurface(surface, pid.width, pid.height)) return false;
  BYTE displayPalette[768];
  // On an 8-bit surface without the file's palette, the indices are copied as they are. A deeper
  // surface falls back to the display palette.
  const BYTE* palette = pid.palette;
  if (!palette && surface->GetBpp() != 8) {
    if (!DisplayPaletteRgb(mgr, displayPalette)) return false;
    palette = displayPalette;
  }
  std::vector<uint8_t> pixels;
  if (!Allocate(&pixels, (static_cast<uint64_t>(pid.width) + 1) * pid.height)) return false;
  if (!DecodePcxRle(pid.body, pid.bodySize, pixels.data(), pid.width, pid.height)) return false;
  if (!ImportPixels(surface, mgr, pixels.data(), 8, pid.width, palette, 1)) return false;
  // The key is set only once the pixels are in, so a failed load never changes the surface's key.
  if (pid.flags & kPidTransparent) surface->SetColorKey(colourKey);
  return true;
}

// ---- Pictures decoded by the image object ----

enum class DibKind { Jpg, Png, Jp2, Tga, Custom, Decoded };

bool AlphaWanted(DibKind kind, const CDibImage& image) {
  // With a valid alpha, JPEG and TGA still never keep it, JPEG 2000 and the custom decoder always
  // do, and PNG and decoded images follow their switches.
  if (!image.AlphaIsValid()) return false;
  switch (kind) {
    case DibKind::Png:
      return g_pngAlphaSwitch;
    case DibKind::Jp2:
    case DibKind::Custom:
      return true;
    case DibKind::Decoded:
      return g_decodedImageAlphaSwitch;
    default:
      return false;
  }
}

// Rows go in bottom-up (the image object's row 0 is the bottom line); the alpha plane is written from the
// picture's top row down.
bool ImportDib(CDirSurf* surface, DDrawMgr* mgr, CDibImage* image, DibKind kind, bool create, DWORD creationFlags,
               int targetDepth) {
  if (!image || !image->IsValid() || image->GetBpp() != 24 || !mgr) return false;
  const int width = static_cast<int>(image->GetWidth()), height = static_cast<int>(image->GetHeight());
  // The size is measured at 4 bytes per pixel, the size of a 32-bit surface pixel.
  if (!SizeFits(width, height, 4)) return false;
  // A target depth below 1 means the display manager's current depth.
  const int depth = targetDepth >= 1 ? targetDepth : mgr->GetDepth();
  const bool alpha = AlphaWanted(kind, *image);
  if (create) {
    // PNG and JPEG 2000 pictures that will carry an alpha plane are created in system memory, with
    // the video memory request removed.
    if (alpha && (kind == DibKind::Png || kind == DibKind::Jp2))
      creationFlags = (creationFlags & ~DWORD{DDSCAPS_VIDEOMEMORY}) | DDSCAPS_SYSTEMMEMORY;
    // Every pixel is written below, so the new surface is not cleared first.
    if (!surface || !surface->CreateToFill(mgr, width, height, depth, creationFlags)) return false;
  }
  // For a newly created surface, this confirms the size that creation produced.
  if (!MatchesSurface(surface, width, height)) return false;
  // GetEffWidth is the image's padded row length in bytes. No palette is passed, because the
  // source is 24-bit.
  if (!ImportPixels(surface, mgr, image->GetBits(0), 24, static_cast<int>(image->GetEffWidth()), nullptr, 2)) {
    // A surface left behind by a failed import reads as a cleared one.
    if (create) surface->Fill(0);
    return false;
  }
  if (alpha) {
    if (!surface->CreateAlphaPlane(255)) return false;
    BYTE* plane = surface->GetAlphaPlane();
    // The alpha plane is width bytes per row, unpadded. Row y takes the image's alpha row height -
    // 1 - y, so with height 480, plane row 0 comes from alpha row 479.
    for (int y = 0; y < height; ++y)
      std::memcpy(plane + static_cast<size_t>(y) * width, image->AlphaGetPointer(0, height - 1 - y),
                  static_cast<size_t>(width));
  }
  return true;
}

bool LoadThroughDib(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DibKind kind, bool create,
                    DWORD creationFlags, int targetDepth) {
  if (!data || size <= 0) return false;
  // This table is indexed by DibKind, so its order must match the enum's first four kinds. Only
  // those four may be passed here.
  static const uint32_t kFormats[] = {DIB_FORMAT_JPG, DIB_FORMAT_PNG, DIB_FORMAT_JP2, DIB_FORMAT_TGA};
  CDibImage image;
  if (!image.Decode(static_cast<const uint8_t*>(data), static_cast<uint32_t>(size), kFormats[static_cast<int>(kind)]) ||
      !image.IsValid())
    return false;
  // PNG pictures decoded at other depths are raised to 24 bits; any other kind not already at 24
  // bits fails.
  if (image.GetBpp() != 24) {
    // Only PNG pictures are raised to 24 bits; the others must arrive that way.
    if (kind != DibKind::Png || !image.IncreaseBpp(24)) return false;
  }
  return ImportDib(surface, mgr, &image, kind, create, creationFlags, targetDepth);
}

bool LoadThroughCustom(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, bool create, DWORD creationFlags) {
  // Nothing is decoded while no custom decoder is registered with the image-set manager. Its
  // pictures load at the display manager's depth.
  CZekImageDecoder* decoder = CZekImageSetMgr::GetCustomDecoder();
  if (!decoder || !data || size <= 0) return false;
  CDibImage image;
  if (!decoder->Decode(&image, data, size)) return false;
  return ImportDib(surface, mgr, &image, DibKind::Custom, create, creationFlags, 0);
}

template <typename Load>
bool FromFile(const char* fileName, Load load) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(fileName, &bytes)) return false;
  return load(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

// ---- BMP ----

bool CreateBmp(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags) {
  BmpInfo bmp;
  // The data is parsed before anything is created, so bad data leaves the surface alone. A fill
  // that fails after Create succeeds leaves the created surface in place.
  if (!surface || !ParseBmp(data, size, &bmp)) return false;
  return surface->Create(mgr, bmp.width, bmp.height, 0, creationFlags) && FillBmp(surface, mgr, bmp);
}
bool CreateBmpFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags) {
  return FromFile(fileName, [&](const void* d, int n) { return CreateBmp(surface, mgr, d, n, creationFlags); });
}
bool LoadBmp(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size) {
  BmpInfo bmp;
  // No null check is needed here, because FillBmp's size match fails on a null surface.
  return ParseBmp(data, size, &bmp) && FillBmp(surface, mgr, bmp);
}
bool LoadBmpFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadBmp(surface, mgr, d, n); });
}

// ---- PCX ----

bool CreatePcx(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags) {
  PcxInfo pcx;
  if (!surface || !ParsePcx(data, size, &pcx)) return false;
  return surface->Create(mgr, pcx.width, pcx.height, 0, creationFlags) && FillPcx(surface, mgr, pcx);
}
bool CreatePcxFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags) {
  return FromFile(fileName, [&](const void* d, int n) { return CreatePcx(surface, mgr, d, n, creationFlags); });
}
bool LoadPcx(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size) {
  PcxInfo pcx;
  return ParsePcx(data, size, &pcx) && FillPcx(surface, mgr, pcx);
}
bool LoadPcxFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadPcx(surface, mgr, d, n); });
}

// ---- PID ----

bool CreatePid(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, long colourKey) {
  PidInfo pid;
  if (!surface || !ParsePid(data, size, &pid)) return false;
  // The flags are applied in order. If both are set, system memory first replaces video memory and
  // is then cleared, so neither memory flag remains.
  if (pid.flags & kPidSystemMemory)
    creationFlags = (creationFlags & ~DWORD{DDSCAPS_VIDEOMEMORY}) | DDSCAPS_SYSTEMMEMORY;
  if (pid.flags & kPidVideoMemory) creationFlags &= ~DWORD{DDSCAPS_SYSTEMMEMORY};
  return surface->Create(mgr, pid.width, pid.height, 0, creationFlags) && FillPid(surface, mgr, pid, colourKey);
}
bool CreatePidFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, long colourKey) {
  return FromFile(fileName,
                  [&](const void* d, int n) { return CreatePid(surface, mgr, d, n, creationFlags, colourKey); });
}
bool LoadPid(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, long colourKey) {
  PidInfo pid;
  return ParsePid(data, size, &pid) && FillPid(surface, mgr, pid, colourKey);
}
bool LoadPidFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, long colourKey) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadPid(surface, mgr, d, n, colourKey); });
}

// ---- JPEG ----

bool CreateJpg(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, int targetDepth) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Jpg, true, creationFlags, targetDepth);
}
bool CreateJpgFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, int targetDepth) {
  return FromFile(fileName,
                  [&](const void* d, int n) { return CreateJpg(surface, mgr, d, n, creationFlags, targetDepth); });
}
bool LoadJpg(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, int targetDepth) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Jpg, false, 0, targetDepth);
}
bool LoadJpgFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, int targetDepth) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadJpg(surface, mgr, d, n, targetDepth); });
}

// ---- PNG ----

bool CreatePng(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, int targetDepth) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Png, true, creationFlags, targetDepth);
}
bool CreatePngFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, int targetDepth) {
  return FromFile(fileName,
                  [&](const void* d, int n) { return CreatePng(surface, mgr, d, n, creationFlags, targetDepth); });
}
bool LoadPng(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, int targetDepth) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Png, false, 0, targetDepth);
}
bool LoadPngFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, int targetDepth) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadPng(surface, mgr, d, n, targetDepth); });
}

// ---- JPEG 2000 ----

bool CreateJp2(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags) {
  // JPEG 2000 and TGA pictures always take the display manager's depth.
  return LoadThroughDib(surface, mgr, data, size, DibKind::Jp2, true, creationFlags, 0);
}
bool CreateJp2File(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags) {
  return FromFile(fileName, [&](const void* d, int n) { return CreateJp2(surface, mgr, d, n, creationFlags); });
}
bool LoadJp2(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Jp2, false, 0, 0);
}
bool LoadJp2File(CDirSurf* surface, DDrawMgr* mgr, const char* fileName) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadJp2(surface, mgr, d, n); });
}

// ---- TGA ----

bool CreateTga(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Tga, true, creationFlags, 0);
}
bool CreateTgaFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags) {
  return FromFile(fileName, [&](const void* d, int n) { return CreateTga(surface, mgr, d, n, creationFlags); });
}
bool LoadTga(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size) {
  return LoadThroughDib(surface, mgr, data, size, DibKind::Tga, false, 0, 0);
}
bool LoadTgaFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadTga(surface, mgr, d, n); });
}

// ---- The registered custom decoder ----

bool CreateCustom(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags) {
  return LoadThroughCustom(surface, mgr, data, size, true, creationFlags);
}
bool CreateCustomFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags) {
  return FromFile(fileName, [&](const void* d, int n) { return CreateCustom(surface, mgr, d, n, creationFlags); });
}
bool LoadCustom(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size) {
  return LoadThroughCustom(surface, mgr, data, size, false, 0);
}
bool LoadCustomFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName) {
  return FromFile(fileName, [&](const void* d, int n) { return LoadCustom(surface, mgr, d, n); });
}

// ---- Already decoded ----

bool CreateFromCDibImage(CDirSurf* surface, DDrawMgr* mgr, CDibImage* image, int, DWORD creationFlags) {
  return ImportDib(surface, mgr, image, DibKind::Decoded, true, creationFlags, 0);
}
bool LoadFromCDibImage(CDirSurf* surface, DDrawMgr* mgr, CDibImage* image, int) {
  return ImportDib(surface, mgr, image, DibKind::Decoded, false, 0, 0);
}

// ---- Bitmap resources of the executable ----

bool LoadBmpFromResource(CDirSurf* surface, DDrawMgr* mgr, const char* resourceName, DWORD creationFlags) {
  if (!surface || !resourceName) return false;
  // Resource type 2 is RT_BITMAP. Its data starts at the info header with no file header: header
  // size at 0, width 4, height 8, bit count 14. A 1024-byte colour table follows, then the rows.
  HRSRC found = FindResourceA(nullptr, resourceName, MAKEINTRESOURCEA(2));
  if (!found) return false;
  HGLOBAL handle = LoadResource(nullptr, found);
  const auto* d = static_cast<const uint8_t*>(handle ? LockResource(handle) : nullptr);
  const uint64_t size = SizeofResource(nullptr, found);
  if (!d || size < 40 || U16(d + 14) != 8) return false;
  const int64_t width = I32(d + 4), height = I32(d + 8);
  if (!SizeFits(width, height, 1)) return false;
  const uint64_t headerSize = U32(d);
  const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
  // The checks run in this order so each subtraction stays non-negative. For example, width 13 has
  // a padded stride of 16, so 16 x height bytes must remain after header and table.
  if (headerSize > size || size - headerSize < 1024 || stride * height > size - headerSize - 1024) return false;
  // The pixels are palette indices copied as they are, so the surface keeps 8 bits whatever the display.
  if (!surface->Create(mgr, static_cast<int>(width), static_cast<int>(height), 8,
                       creationFlags | DDSCAPS_OFFSCREENPLAIN))
    return false;
  surface->SetImportStride(static_cast<int>(stride));
  // Order 2 is the bottom-up order the other BMP imports use. The colour table is skipped, not
  // applied.
  const bool ok = surface->ImportRows(d + headerSize + 1024, 2);
  surface->SetImportStride(0);
  return ok;
}

// This returns what the image-set manager reports for the registered decoder.
const char* GetCustomDecoderExtension() { return CZekImageSetMgr::GetCustomDecoderExtension(); }
