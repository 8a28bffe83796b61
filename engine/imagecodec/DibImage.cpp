/*
 * Implements CDibImage's life cycle: defaults, the single allocator Create, copying, ownership
 * transfer, ghost views, simple accessors and decoding through a table of decoders. Every bitmap
 * block is made by Create, which first frees the old buffers through Destroy and checks the size
 * with FitsMemoryLimit. Decode builds a fresh decoder object for each attempt, gives it this
 * image's options through CopyInfo, runs it, and on success moves its buffers here with Transfer,
 * so a failed attempt changes only the last-error text. A ghost shares another image's pointers,
 * and Destroy, DestroyFrames, Create and Decode all refuse to work on it.
 */
#include "engine/imagecodec/DibImage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/imagecodec/DibImageBMP.h"
#include "engine/imagecodec/DibImageGIF.h"
#include "engine/imagecodec/DibImageICO.h"
#include "engine/imagecodec/DibImageJAS.h"
#include "engine/imagecodec/DibImageJPG.h"
#include "engine/imagecodec/DibImagePCX.h"
#include "engine/imagecodec/DibImagePNG.h"
#include "engine/imagecodec/DibImageTGA.h"
#include "engine/imagecodec/DibImageWBMP.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"

namespace {

// Rounds a depth up to a supported one; 0 gives 1, 2 gives 4, and 16 or 32 both give 24.
uint32_t RaiseBpp(uint32_t bpp) {
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

// --- decoder registry ----------------------------------------------------------------------------------
// One entry per format type that has a decoder. A new decoder needs one line here and, when it takes
// part in type-0 probing, its type in kProbeOrder (already listed for every format).

using MakeDecoder = CDibImage* (*)();
using RunDecoder = bool (*)(CDibImage& decoder, CDibFile* file, uint32_t imagetype);

// `make` allocates a decoder of the right class and `run` calls that class's own Decode, whose
// signature differs between classes.
struct DecoderEntry {
  uint32_t type;
  MakeDecoder make;
  RunDecoder run;
  bool reportsFramesOnFailure;  // a failed decode still tells how many frames the file holds
};

// Allocation failure gives null rather than an exception; RunOne reports that case as "can't
// allocate memory".
template <class D>
CDibImage* Make() {
  return new (std::nothrow) D();
}

// The type argument is dropped because these decoders read a single format; the static_cast relies
// on the entry's `make` having built a D.
template <class D>
bool RunWithoutType(CDibImage& decoder, CDibFile* file, uint32_t) {
  return static_cast<D&>(decoder).Decode(file);
}

// One decoder class serves JP2, PGX, PNM and RAS, so the type number is passed on to tell it which
// format to read.
bool RunJas(CDibImage& decoder, CDibFile* file, uint32_t imagetype) {
  return static_cast<CDibImageJAS&>(decoder).Decode(file, imagetype);
}

// FindDecoder returns the first entry whose type matches, so a second entry for the same type
// would never be used.
const DecoderEntry kDecoders[] = {
    {DIB_FORMAT_BMP, Make<CDibImageBMP>, RunWithoutType<CDibImageBMP>, false},
    {DIB_FORMAT_GIF, Make<CDibImageGIF>, RunWithoutType<CDibImageGIF>, true},
    {DIB_FORMAT_JPG, Make<CDibImageJPG>, RunWithoutType<CDibImageJPG>, false},
    {DIB_FORMAT_PNG, Make<CDibImagePNG>, RunWithoutType<CDibImagePNG>, false},
    {DIB_FORMAT_ICO, Make<CDibImageICO>, RunWithoutType<CDibImageICO>, true},
    {DIB_FORMAT_TGA, Make<CDibImageTGA>, RunWithoutType<CDibImageTGA>, false},
    {DIB_FORMAT_PCX, Make<CDibImagePCX>, RunWithoutType<CDibImagePCX>, false},
    {DIB_FORMAT_WBMP, Make<CDibImageWBMP>, RunWithoutType<CDibImageWBMP>, false},
    {DIB_FORMAT_WMF, Make<CDibImageWMF>, RunWithoutType<CDibImageWMF>, false},
    {DIB_FORMAT_JP2, Make<CDibImageJAS>, RunJas, true},
    {DIB_FORMAT_PGX, Make<CDibImageJAS>, RunJas, true},
    {DIB_FORMAT_PNM, Make<CDibImageJAS>, RunJas, true},
    {DIB_FORMAT_RAS, Make<CDibImageJAS>, RunJas, true},
};

// Type 0 tries the formats in this order; types without a decoder are passed over. The JPEG 2000
// attempt gets type 0 so that its library detects the format itself.
const uint32_t kProbeOrder[] = {DIB_FORMAT_BMP, DIB_FORMAT_JPG, DIB_FORMAT_ICO,  DIB_FORMAT_GIF,
                                DIB_FORMAT_PNG, DIB_FORMAT_TGA, DIB_FORMAT_PCX,  DIB_FORMAT_WBMP,
                                DIB_FORMAT_WMF, DIB_FORMAT_JP2};

// Linear search; returns null for 0 and for any number without an entry.
const DecoderEntry* FindDecoder(uint32_t type) {
  for (const DecoderEntry& e : kDecoders) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

}  // namespace

// --- construction ----------------------------------------------------------------------------------------

CDibImage::CDibImage(uint32_t imagetype) { SetDefaults(imagetype); }

// When Create fails the image stays empty and the reason is in the last-error text.
CDibImage::CDibImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imagetype) {
  SetDefaults(imagetype);
  Create(width, height, bpp, imagetype);
}

// SetDefaults runs first so that Copy starts from null pointers on an image that is not a ghost; a
// ghost source makes this image a ghost of that source.
CDibImage::CDibImage(const CDibImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  SetDefaults(src.GetType());
  Copy(src, copypixels, copyselection, copyalpha);
}

// The result of Decode is not returned; check IsValid afterwards.
CDibImage::CDibImage(const uint8_t* buffer, uint32_t size, uint32_t imagetype) {
  SetDefaults(imagetype);
  Decode(buffer, size, imagetype);
}

CDibImage::~CDibImage() {
  DestroyFrames();
  Destroy();
}

// Has to run before any other member, because Destroy and Create read the pointers. Zeroing `info`
// also clears pGhost, pParent, the counts and every codec option. 96 dpi gives 3780 pixels per
// metre, and pDib is still null here. The host is always marked little-endian, so ntohs and ntohl
// do not swap.
void CDibImage::SetDefaults(uint32_t imagetype) {
  pDib = nullptr;
  pSelection = nullptr;
  pAlpha = nullptr;
  ppLayers = nullptr;
  ppFrames = nullptr;
  m_nLayerArray = 0;
  m_nFrameArray = 0;
  std::memset(&head, 0, sizeof(head));
  std::memset(&info, 0, sizeof(info));
  info.dwType = imagetype;
  info.fQuality = 90.0f;
  info.nAlphaMax = 255;
  info.nBkgndIndex = -1;
  info.bEnabled = true;
  SetXDPI(96);
  SetYDPI(96);
  info.bLittleEndianHost = true;
}

// At most 255 characters are kept and the text is always terminated; a null message gives an empty
// text.
void CDibImage::SetLastError(const char* message) {
  std::strncpy(info.szLastError, message ? message : "", sizeof(info.szLastError) - 1);
  info.szLastError[sizeof(info.szLastError) - 1] = 0;
}

// Allocates nothing and leaves the bits as they were.
void CDibImage::SetHeaderOnly(uint32_t width, uint32_t height, uint32_t imagetype) {
  head.biWidth = static_cast<int32_t>(width);
  head.biHeight = static_cast<int32_t>(height);
  info.dwType = imagetype;
}

// A ghost refuses because its buffers belong to the image it views. Frames are left alone; the
// destructor calls DestroyFrames for them.
bool CDibImage::Destroy() {
  if (info.pGhost) return false;
  if (ppLayers) {
    for (int32_t i = 0; i < m_nLayerArray; ++i) delete ppLayers[i];
    delete[] ppLayers;
    ppLayers = nullptr;
    m_nLayerArray = 0;
  }
  info.nNumLayers = 0;
  std::free(pSelection);
  pSelection = nullptr;
  std::free(pAlpha);
  pAlpha = nullptr;
  std::free(pDib);
  pDib = nullptr;
  return true;
}

bool CDibImage::DestroyFrames() {
  if (info.pGhost) return false;
  if (ppFrames) {
    for (int32_t i = 0; i < m_nFrameArray; ++i) delete ppFrames[i];
    delete[] ppFrames;
    ppFrames = nullptr;
    m_nFrameArray = 0;
  }
  info.nNumFrames = 0;
  return true;
}

// --- creation --------------------------------------------------------------------------------------------

bool CDibImage::FitsMemoryLimit(uint64_t width, uint64_t height, uint32_t bpp) {
  // Mended fault: the cap is on the rows as stored, each padded to 4 bytes, not on width x height x
  // bpp / 8; narrow 1-, 4- and 8-bit images (and 24-bit ones of width 1) need up to 32 times more. Each
  // factor is below 2^31 and a padded row below 2^33 bytes, so the product fits in 64 bits, and
  // everything that fits the cap also fits the 32-bit sizes of the header.
  if (width > INT32_MAX || height > INT32_MAX) return false;
  // Width 3 at 1 bit gives (3 + 31) / 32 * 4 = 4 bytes per row, so a height of 2^26 reaches the
  // cap exactly and is still accepted.
  const uint64_t rowBytes = (width * RaiseBpp(bpp) + 31) / 32 * 4;
  return rowBytes * height <= DIBIMAGE_MAX_MEMORY;
}

void* CDibImage::Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imagetype) {
  // Old buffers are freed before the size is checked, so any failure below leaves the image empty.
  // On a ghost, Destroy fails and nothing changes, not even the last error.
  if (!Destroy()) return nullptr;
  if (width == 0 || height == 0) {
    SetLastError("CDibImage::Create : width and height must be greater than zero");
    return nullptr;
  }
  bpp = RaiseBpp(bpp);
  if (!FitsMemoryLimit(width, height, bpp)) {
    SetLastError("DIBIMAGE_MAX_MEMORY exceeded");
    return nullptr;
  }
  uint32_t colors = 0;
  if (bpp == 1) colors = 2;
  else if (bpp == 4) colors = 16;
  else if (bpp == 8) colors = 256;

  // Rows are padded to 4 bytes; width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes. The size
  // check above keeps width * bpp + 31 within 32 bits.
  info.dwEffWidth = ((width * bpp + 31) / 32) * 4;
  head.biSize = sizeof(DibInfoHeader);
  head.biWidth = static_cast<int32_t>(width);
  head.biHeight = static_cast<int32_t>(height);
  head.biPlanes = 1;
  head.biBitCount = static_cast<uint16_t>(bpp);
  head.biCompression = 0;
  head.biClrUsed = colors;
  head.biClrImportant = 0;
  head.biSizeImage = info.dwEffWidth * height;
  info.dwType = imagetype;

  // GetSize reads biClrUsed set above, so the block holds the header, then the palette, then the
  // rows.
  pDib = std::malloc(GetSize());
  if (!pDib) {
    SetLastError("CDibImage::Create can't allocate memory");
    std::memset(&head, 0, sizeof(head));
    info.dwEffWidth = 0;
    info.pImage = nullptr;
    return nullptr;
  }
  // The nearest-colour cache refers to the old palette, so it is marked invalid.
  info.last_c_isvalid = false;
  if (colors) std::memset(GetPalette(), 0, GetPaletteSize());
  SelectionDelete();
  AlphaDelete();

  std::memcpy(pDib, &head, sizeof(head));
  info.pImage = static_cast<uint8_t*>(pDib) + sizeof(head) + GetPaletteSize();
  return pDib;
}

// Row 0 returns the pixel start without checking the height, so an image with bits always answers
// it.
uint8_t* CDibImage::GetBits(int32_t row) const {
  if (!pDib) return nullptr;
  if (row == 0) return info.pImage;
  if (row < 0 || row >= head.biHeight) return nullptr;
  return info.pImage + static_cast<size_t>(row) * info.dwEffWidth;
}

// With no header (all zeros) this is 0.
uint32_t CDibImage::GetSize() const { return head.biSize + head.biSizeImage + GetPaletteSize(); }

bool CDibImage::IsInside(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < head.biWidth && y < head.biHeight;
}

void CDibImage::Clear(uint8_t value) {
  if (!pDib) return;
  // At 1 bit any non-zero value sets every bit. At 4 bits the low nibble is copied into both
  // halves, so 3 becomes 3 * 17 = 0x33. At 24 bits the same byte lands in each channel.
  if (head.biBitCount == 1 && value) value = 255;
  if (head.biBitCount == 4) value = static_cast<uint8_t>((value & 15) * 17);
  std::memset(info.pImage, value, head.biSizeImage);
}

// --- copying ---------------------------------------------------------------------------------------------

void CDibImage::CopyInfo(const CDibImage& src) {
  // Does nothing once this image has bits.
  if (pDib) return;
  // A decoder or temporary built from this info must never think it is a ghost, a layer or that it
  // has bits: those pointers stay this image's own.
  CDibImage* ghost = info.pGhost;
  CDibImage* parent = info.pParent;
  uint8_t* image = info.pImage;
  info = src.info;
  info.pGhost = ghost;
  info.pParent = parent;
  info.pImage = image;
}

void CDibImage::Copy(const CDibImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  // A ghost source is viewed rather than copied, so the result is itself a ghost.
  if (src.info.pGhost) {
    Ghost(&src);
    return;
  }
  if (info.pGhost) return;  // a ghost cannot be re-created
  Destroy();
  CDibImage* parent = info.pParent;
  info = src.info;
  info.pGhost = nullptr;
  info.pParent = parent;
  info.pImage = nullptr;
  head = src.head;
  // If Create fails, `info` has already been taken from the source and the image is left without
  // bits.
  if (!Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType())) return;
  // Create rewrote the header; the source's resolution and important-colour count come back.
  head = src.head;
  if (copypixels && pDib && src.pDib) {
    // The whole block is copied: header, palette and pixels.
    std::memcpy(pDib, src.pDib, GetSize());
  } else if (GetPalette() && src.GetPalette()) {
    uint32_t bytes = GetPaletteSize() < src.GetPaletteSize() ? GetPaletteSize() : src.GetPaletteSize();
    std::memcpy(GetPalette(), src.GetPalette(), bytes);
    std::memcpy(pDib, &head, sizeof(head));
  }
  // Computed in size_t; both planes hold one byte per pixel.
  const size_t plane = static_cast<size_t>(GetWidth()) * GetHeight();
  if (copyselection && src.pSelection) {
    // If malloc fails, the mask is simply absent; the selection box is still taken from the
    // source.
    pSelection = static_cast<uint8_t*>(std::malloc(plane));
    if (pSelection) std::memcpy(pSelection, src.pSelection, plane);
    info.rSelectionBox = src.info.rSelectionBox;
  }
  if (copyalpha && src.pAlpha) {
    pAlpha = static_cast<uint8_t*>(std::malloc(plane));
    if (pAlpha) std::memcpy(pAlpha, src.pAlpha, plane);
  }
}

// Takes ownership of every buffer; `from` is left with a zeroed header and info and null pointers.
// Frames move only when asked.
bool CDibImage::Transfer(CDibImage& from, bool transferFrames) {
  if (&from == this) return true;
  // A ghost cannot receive buffers, because Destroy fails on it.
  if (!Destroy()) return false;
  head = from.head;
  info = from.info;
  pDib = from.pDib;
  pSelection = from.pSelection;
  pAlpha = from.pAlpha;
  ppLayers = from.ppLayers;
  m_nLayerArray = from.m_nLayerArray;

  std::memset(&from.head, 0, sizeof(from.head));
  std::memset(&from.info, 0, sizeof(from.info));
  from.pDib = nullptr;
  from.pSelection = nullptr;
  from.pAlpha = nullptr;
  from.ppLayers = nullptr;
  from.m_nLayerArray = 0;

  if (transferFrames) {
    // DestroyFrames frees this image's old frame array and zeroes nNumFrames, so the count taken
    // from `from` is saved and put back.
    const int32_t frames = info.nNumFrames;
    DestroyFrames();
    info.nNumFrames = frames;
    ppFrames = from.ppFrames;
    m_nFrameArray = from.m_nFrameArray;
    from.ppFrames = nullptr;
    from.m_nFrameArray = 0;
  }
  return true;
}

void CDibImage::Ghost(const CDibImage* src) {
  if (!src || src == this) return;
  // A ghost owns nothing, so nothing is freed when it is pointed at another image.
  if (!info.pGhost) {
    // Our own buffers would be lost behind the borrowed pointers.
    DestroyFrames();
    Destroy();
  }
  head = src->head;
  info = src->info;
  pDib = src->pDib;
  pSelection = src->pSelection;
  pAlpha = src->pAlpha;
  ppLayers = src->ppLayers;
  ppFrames = src->ppFrames;
  m_nLayerArray = src->m_nLayerArray;
  m_nFrameArray = src->m_nFrameArray;
  // Setting pGhost makes Destroy, DestroyFrames, Create and Decode refuse to work on this view.
  info.pGhost = const_cast<CDibImage*>(src);
}

// --- accessors -------------------------------------------------------------------------------------------

bool CDibImage::SetType(uint32_t type) {
  // Numbers outside the list, such as 6 or 12, reset the type to 0 and return false.
  switch (type) {
    case DIB_FORMAT_UNKNOWN: case DIB_FORMAT_BMP: case DIB_FORMAT_GIF: case DIB_FORMAT_JPG:
    case DIB_FORMAT_PNG: case DIB_FORMAT_ICO: case DIB_FORMAT_TGA: case DIB_FORMAT_PCX:
    case DIB_FORMAT_WBMP: case DIB_FORMAT_WMF: case DIB_FORMAT_JP2: case DIB_FORMAT_PGX:
    case DIB_FORMAT_PNM: case DIB_FORMAT_RAS:
      info.dwType = type;
      return true;
    default:
      info.dwType = DIB_FORMAT_UNKNOWN;
      return false;
  }
}

namespace {
int32_t DpiToPelsPerMeter(int32_t dpi) {
  // 39.37 inches per metre, rounded half up: 96 dpi gives 3780 and 300 dpi gives 11811. Very large
  // values are clamped to INT32_MAX.
  const double pels = std::floor(dpi * 39.37007874015748 + 0.5);
  return pels >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(pels);
}
}  // namespace

void CDibImage::SetXDPI(int32_t dpi) {
  // Values below 1 become 96. The copy of the header inside the block is updated too, so the two
  // stay equal.
  if (dpi < 1) dpi = 96;
  info.xDPI = dpi;
  head.biXPelsPerMeter = DpiToPelsPerMeter(dpi);
  if (pDib) static_cast<DibInfoHeader*>(pDib)->biXPelsPerMeter = head.biXPelsPerMeter;
}

void CDibImage::SetYDPI(int32_t dpi) {
  if (dpi < 1) dpi = 96;
  info.yDPI = dpi;
  head.biYPelsPerMeter = DpiToPelsPerMeter(dpi);
  if (pDib) static_cast<DibInfoHeader*>(pDib)->biYPelsPerMeter = head.biYPelsPerMeter;
}

// Packs the sparse type numbers into 1..13 to index the 14 option words; unknown types get 0, a
// slot of its own.
uint32_t CDibImage::GetTypeIndexFromId(uint32_t id) {
  switch (id) {
    case DIB_FORMAT_BMP: return 1;
    case DIB_FORMAT_GIF: return 2;
    case DIB_FORMAT_JPG: return 3;
    case DIB_FORMAT_PNG: return 4;
    case DIB_FORMAT_ICO: return 5;
    case DIB_FORMAT_TGA: return 6;
    case DIB_FORMAT_PCX: return 7;
    case DIB_FORMAT_WBMP: return 8;
    case DIB_FORMAT_WMF: return 9;
    case DIB_FORMAT_JP2: return 10;
    case DIB_FORMAT_PGX: return 11;
    case DIB_FORMAT_PNM: return 12;
    case DIB_FORMAT_RAS: return 13;
    default: return 0;
  }
}

uint32_t CDibImage::GetCodecOption(uint32_t imagetype) const {
  uint32_t index = GetTypeIndexFromId(imagetype);
  // An unknown type falls back to the image's current type; if that is unknown too, slot 0 is
  // used.
  if (index == 0) index = GetTypeIndexFromId(info.dwType);
  return info.dwCodecOpt[index];
}

bool CDibImage::SetCodecOption(uint32_t opt, uint32_t imagetype) {
  uint32_t index = GetTypeIndexFromId(imagetype);
  if (index == 0) index = GetTypeIndexFromId(info.dwType);
  info.dwCodecOpt[index] = opt;
  return true;
}

uint16_t CDibImage::ntohs(uint16_t word) const {
  // The flag is set true in SetDefaults and changes only when another image's info is copied in.
  if (info.bLittleEndianHost) return word;
  return static_cast<uint16_t>((word >> 8) | (word << 8));
}

uint32_t CDibImage::ntohl(uint32_t dword) const {
  if (info.bLittleEndianHost) return dword;
  return (dword >> 24) | ((dword >> 8) & 0xFF00u) | ((dword << 8) & 0xFF0000u) | (dword << 24);
}

// Converts every field in place; a null pointer is ignored.
void CDibImage::bihtoh(DibInfoHeader* bih) const {
  if (!bih) return;
  bih->biSize = ntohl(bih->biSize);
  bih->biWidth = static_cast<int32_t>(ntohl(static_cast<uint32_t>(bih->biWidth)));
  bih->biHeight = static_cast<int32_t>(ntohl(static_cast<uint32_t>(bih->biHeight)));
  bih->biPlanes = ntohs(bih->biPlanes);
  bih->biBitCount = ntohs(bih->biBitCount);
  bih->biCompression = ntohl(bih->biCompression);
  bih->biSizeImage = ntohl(bih->biSizeImage);
  bih->biXPelsPerMeter = static_cast<int32_t>(ntohl(static_cast<uint32_t>(bih->biXPelsPerMeter)));
  bih->biYPelsPerMeter = static_cast<int32_t>(ntohl(static_cast<uint32_t>(bih->biYPelsPerMeter)));
  bih->biClrUsed = ntohl(bih->biClrUsed);
  bih->biClrImportant = ntohl(bih->biClrImportant);
}

// --- decoding --------------------------------------------------------------------------------------------

namespace {

// Runs one decoder on the file with this image's options; on success the image takes the result over.
// On failure the decoder's last error is left in `lastError`.
bool RunOne(CDibImage& self, const DecoderEntry& entry, CDibFile* file, uint32_t imagetype,
            char* lastError, size_t errorSize, int32_t* framesFound) {
  // A new decoder for each attempt means a failed attempt leaves nothing half-built in `self`.
  CDibImage* decoder = entry.make();
  if (!decoder) {
    std::strncpy(lastError, "can't allocate memory", errorSize - 1);
    return false;
  }
  // The decoder has no bits, so CopyInfo gives it this image's options, such as quality, escape
  // and the chosen frame.
  decoder->CopyInfo(self);
  const bool ok = entry.run(*decoder, file, imagetype);
  if (ok) {
    self.Transfer(*decoder, true);
  } else {
    std::strncpy(lastError, decoder->GetLastError(), errorSize - 1);
    lastError[errorSize - 1] = 0;
    if (framesFound) *framesFound = decoder->GetNumFrames();
  }
  // After Transfer the decoder owns nothing, so deleting it frees only the object itself.
  delete decoder;
  return ok;
}

}  // namespace

bool CDibImage::Decode(CDibFile* hFile, uint32_t imagetype) {
  if (!hFile) {
    SetLastError("null file handler");
    return false;
  }
  if (info.pGhost) {
    // Taking a result over would free nothing and overwrite the viewed image's pointers.
    SetLastError("Decode: a ghost image cannot be decoded into");
    return false;
  }
  char message[sizeof(info.szLastError)] = {};
  if (imagetype == DIB_FORMAT_UNKNOWN) {
    // Each failed probe rewinds the stream here, so every decoder starts from the same byte. PGX,
    // PNM and RAS are not in the probe order and are never tried.
    const int32_t start = hFile->Tell();
    for (uint32_t type : kProbeOrder) {
      const DecoderEntry* entry = FindDecoder(type);
      if (!entry) continue;
      const uint32_t passed = type == DIB_FORMAT_JP2 ? DIB_FORMAT_UNKNOWN : type;
      // The messages of individual probe attempts are dropped; only a generic message is left when
      // every attempt fails.
      if (RunOne(*this, *entry, hFile, passed, message, sizeof(message), nullptr)) return true;
      hFile->Seek(start, 0);
    }
    SetLastError("Decode: Unknown or wrong format");
    return false;
  }
  const DecoderEntry* entry = FindDecoder(imagetype);
  if (!entry) {
    SetLastError("Decode: Unknown or wrong format");
    return false;
  }
  int32_t frames = 0;
  if (RunOne(*this, *entry, hFile, imagetype, message, sizeof(message), &frames)) return true;
  SetLastError(message);
  // Only GIF, ICO and the four JAS types copy the decoder's frame count after a failure.
  if (entry->reportsFramesOnFailure) info.nNumFrames = frames;
  return false;
}

bool CDibImage::Decode(const uint8_t* buffer, uint32_t size, uint32_t imagetype) {
  // Sizes above INT32_MAX are refused because stream positions and sizes are 32-bit signed.
  if (!buffer || size > INT32_MAX) {
    SetLastError("null file handler");
    return false;
  }
  // The stream only reads; the cast lets it borrow a read-only buffer.
  CDibMemFile file(const_cast<uint8_t*>(buffer), static_cast<int32_t>(size));
  return Decode(&file, imagetype);
}
