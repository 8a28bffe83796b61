/*
 * Loads FreeType faces from the info file's "font" blocks (read from the archive or from disk)
 * into an owned list with one default, then lays out and draws UTF-8 text into a locked surface
 * (plus its shadow surface) or a codec image. A draw decodes the text, measures every glyph once,
 * splits lines at CR/LF, wraps them by words or characters, places the block vertically and each
 * line horizontally, then renders each line (an optional offset shadow run first) by blending
 * gamma-corrected coverage into the pixels. A glyph listener attached to a font sees each run and
 * each glyph and may recolour, fade or skip it. Measure mode runs the same layout and returns the
 * bounding box without touching any target. Init must come before loading; m_nLines and
 * m_bOverflow report the most recent draw, and every font shares one process-wide FreeType
 * library.
 */
#include "engine/graphics/ZekText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/ConvertUtf.h"
#include "engine/core/LogFile.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekImage.h"
#include "engine/imagecodec/DibImage.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32File.h"
#include "engine/core/ZekMissHook.h"

namespace {
// Created lazily by InitFreeType and shared by every font of every CZekText.
FT_Library g_library = nullptr;
// Faces belong to the library they were opened on: a face outliving its library is not closed again.
unsigned g_libraryGeneration = 0;

// Gamma in thousandths: LoadFont multiplies by 0.001, so 3000 builds a gamma-3.0 table.
constexpr int kDefaultGamma = 3000;

// The numbers of a "font" block. A face index outside its row skips the block (no such face); a gamma
// outside takes the default (3.0), as one of 0 or below always did.
constexpr CValueRange kFontBlockRanges[] = {
    {"index", 0, 0xFFFF},
    {"gamma", 1, 100000},
};
// Font files larger than this are refused rather than read whole.
constexpr long kMaxFontFileBytes = 64L * 1024 * 1024;

// Converts a 26.6 value to whole pixels, rounding toward negative infinity: 65 gives 1 and -1
// gives -1. CeilDiv64 mirrors it, so 65 gives 2 and -1 gives 0.
long FloorDiv64(long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
long CeilDiv64(long v) { return -FloorDiv64(-v); }
}  // namespace

// Idempotent while a library exists. Each successful creation bumps the generation, so fonts
// opened on an earlier library are recognised as stale.
bool InitFreeType() {
  if (g_library) return true;
  // Leaves the pointer null on failure so the next call retries.
  if (FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    return false;
  }
  ++g_libraryGeneration;
  return true;
}

// FT_Done_FreeType also frees every face opened on the library. The generation is left alone here;
// a later InitFreeType bumps it, and the null library blocks closing in the meantime.
void DoneFreeType() {
  if (!g_library) return;
  FT_Done_FreeType(g_library);
  g_library = nullptr;
}

bool IsFreeTypeInitialised() { return g_library != nullptr; }

// Without this check a face already freed by FT_Done_FreeType would be freed a second time.
CZekFont::~CZekFont() {
  // FT_Done_FreeType closes every face of the library; only a face of the running library is closed here.
  if (m_pFace && g_library && m_nLibraryGeneration == g_libraryGeneration) FT_Done_Face(m_pFace);
}

// Maps coverage i to trunc(255 * (i/255)^(1/gamma)); the ends stay at 0 and 255. At gamma 3.0, i =
// 128 gives 255 * 0.7947 = 202.7, stored as 202, so a gamma above 1 thickens partly covered
// pixels.
void CZekFont::BuildGammaTable(double gamma) {
  m_gamma = gamma;
  for (int i = 0; i < 256; ++i)
    m_gammaTable[i] = static_cast<uint8_t>(std::trunc(255.0 * std::pow(i / 255.0, 1.0 / gamma)));
}

CZekText::~CZekText() { Term(); }

// Formats into a 1024-byte buffer, truncating longer lines; does nothing when no log is attached.
void CZekText::Log(const char* format, ...) const {
  if (!m_pLog) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  m_pLog->Printf("%s", line);
}

// A second Init is refused until Term. The folder is kept as a null-terminated char vector, with a
// backslash appended unless it already ends in one or a slash: "fonts" becomes "fonts\".
bool CZekText::Init(CZekInfo* infoFile, CRezFileSource* fileSource, const char* fontsFolder, bool loadFonts) {
  if (m_bInitialised) return false;
  m_pInfo = infoFile;
  m_pSource = fileSource;
  const char* folder = fontsFolder ? fontsFolder : "";
  size_t n = std::strlen(folder);
  m_fontsFolder.assign(folder, folder + n);
  if (n > 0 && folder[n - 1] != '\\' && folder[n - 1] != '/') m_fontsFolder.push_back('\\');
  // The terminator lets data() serve as a C string; a size above 1 means a folder was given, which
  // LoadFont tests.
  m_fontsFolder.push_back(0);
  if (loadFonts) {
    // Default fonts load first, so the second pass only picks a default when none was loaded.
    LoadFontsFromInfoFile(true);
    LoadFontsFromInfoFile(false);
  }
  m_bInitialised = true;
  return true;
}

// Each font is reset before its entry is destroyed: the face reads from the entry's data buffer,
// which FreeType needs alive until the face is closed.
void CZekText::Term() {
  if (!m_bInitialised) return;
  for (auto& entry : m_fonts) entry->font.reset();
  m_fonts.clear();
  m_pDefault = nullptr;
  m_fontsFolder.assign(1, 0);
  m_nLines = 0;
  m_bOverflow = false;
  m_bInitialised = false;
}

// Returns false only when there is no info file or no "font" type. Otherwise true, even if every
// block fails. Each block loads only in the pass whose "default" flag it matches.
bool CZekText::LoadFontsFromInfoFile(bool loadDefaultFonts) {
  Log("CZekText::LoadFontsFromInfoFile bLoadDefaultFonts = %i\n", loadDefaultFonts ? 1 : 0);
  CZekInfoType* type = m_pInfo ? m_pInfo->FindType("font") : nullptr;
  if (!type) return false;
  for (CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
    const char* name = block->GetString("name", nullptr);
    Log("CZekText::LoadFontsFromInfoFile attempting to load font file %s\n", name ? name : "(null)");
    const bool isDefault = block->GetBool("default", false);
    if (isDefault != loadDefaultFonts) continue;
    const char* file = block->GetString("file", nullptr);
    if (!file || !file[0]) {
      Log("CZekText::LoadFontsFromInfoFile font block without a file skipped\n");
      continue;
    }
    const int index = block->GetInt("index", 0);
    // An index outside 0..0xFFFF skips the block instead of being clamped.
    if (!RangeOf(kFontBlockRanges, "index").Holds(index)) {
      Log("CZekText::LoadFontsFromInfoFile face index %i of %s skipped\n", index, file);
      continue;
    }
    const bool wrap = block->GetBool("wrap_on_chars", false);
    CZekFontEntry* entry = LoadFont(file, name, block->GetBool("system", false), index, false, wrap,
                                    block->GetInt("gamma", kDefaultGamma));
    if (entry) {
      // In the default pass each loaded default replaces the previous one, so the last one wins.
      // In the other pass only the first font loaded becomes the default, and only when none
      // exists yet.
      if (isDefault || !m_pDefault) m_pDefault = entry;
      continue;
    }
    Log("failed to load font %s\n", file);
    // Default fonts have no fallback; only non-default blocks try "altfile", with "altname"
    // defaulting to "name" and the gamma always the default.
    if (loadDefaultFonts) continue;
    const char* altFile = block->GetString("altfile", nullptr);
    if (!altFile || !altFile[0]) continue;
    const char* altName = block->GetString("altname", name);
    entry = LoadFont(altFile, altName, block->GetBool("altsystem", false), index, false, wrap, kDefaultGamma);
    if (entry) {
      if (isDefault || !m_pDefault) m_pDefault = entry;
    } else {
      Log("failed to alternate font %s\n", altFile);
    }
  }
  return true;
}

// Replaces *data with the whole file. Archive data is copied and the source's buffer freed on
// every outcome. A disk file is sized with seek/tell; sizes of 0, unknown or above 64 MiB, and
// short reads, all fail.
bool CZekText::ReadFontData(const char* path, bool fromArchive, std::vector<uint8_t>* data) {
  if (fromArchive) {
    void* bytes = nullptr;
    int32_t size = -1;
    if (!m_pSource->Read(path, &bytes, &size, nullptr, nullptr)) return false;
    // A null or empty archive result counts as failure.
    bool ok = bytes && size >= 1;
    if (ok) data->assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    CRezFileSource::FreeData(bytes);
    return ok;
  }
  FILE* f = PlatformOpenFile(path, "rb");
  if (!f) return false;
  bool ok = false;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length >= 1 && length <= kMaxFontFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
    data->resize(static_cast<size_t>(length));
    ok = std::fread(data->data(), 1, data->size(), f) == data->size();
  }
  std::fclose(f);
  return ok;
}

// Entry and font are held by unique_ptr until pushed, so every early return frees them. The face
// reads straight from entry->data, and the entry owns both the face's font and that buffer.
CZekFontEntry* CZekText::LoadFont(const char* file, const char* name, bool system, int index, bool fromDisk,
                                  bool wrapOnChars, int gamma) {
  if (!file || !file[0] || index < 0) return nullptr;
  if (!InitFreeType()) return nullptr;
  // Only system fonts take the fonts-folder prefix, and only when a folder was set.
  std::string path = (system && m_fontsFolder.size() > 1) ? std::string(m_fontsFolder.data()) + file : file;
  // Non-system fonts come from the archive unless fromDisk is set or there is no source;
  // everything else is opened as a file.
  const bool fromArchive = !system && !fromDisk && m_pSource;
  auto entry = std::make_unique<CZekFontEntry>();
  // Read whole here also for disk fonts, so paths take the game's separators and case rules.
  if (!ReadFontData(path.c_str(), fromArchive, &entry->data)) return nullptr;
  auto font = std::make_unique<CZekFont>();
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(g_library, entry->data.data(), static_cast<FT_Long>(entry->data.size()), index, &face) != 0)
    return nullptr;
  // Records which library opened the face, for the destructor's check.
  font->m_nLibraryGeneration = g_libraryGeneration;
  font->m_pFace = face;
  font->m_bLoaded = true;
  font->m_pLog = m_pLog;
  // Gamma is checked only after the face opened. Out-of-range values, such as 0, fall back to
  // 3000.
  if (!RangeOf(kFontBlockRanges, "gamma").Holds(gamma)) {
    Log("CZekText::LoadFont gamma %i of %s replaced by %i\n", gamma, file, kDefaultGamma);
    gamma = kDefaultGamma;
  }
  font->BuildGammaTable(gamma * 0.001);
  // A given name is stored with its terminator; otherwise the name is built from the face's family
  // and style, as "Family Style".
  if (name && name[0]) {
    entry->name.assign(name, name + std::strlen(name) + 1);
  } else {
    std::string built = std::string(face->family_name ? face->family_name : "") + " " +
                        (face->style_name ? face->style_name : "");
    entry->name.assign(built.c_str(), built.c_str() + built.size() + 1);
  }
  entry->wrapOnChars = wrapOnChars;
  Log("Load font family = %s xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n",
      face->family_name ? face->family_name : "", static_cast<int>(face->bbox.xMin), static_cast<int>(face->bbox.yMin),
      static_cast<int>(face->bbox.xMax), static_cast<int>(face->bbox.yMax), static_cast<int>(face->max_advance_width));
  // The returned pointer stays valid until Term clears the list.
  entry->font = std::move(font);
  m_fonts.push_back(std::move(entry));
  return m_fonts.back().get();
}

// Case-insensitive; with duplicate names the earliest loaded wins. A null name finds nothing,
// which makes DrawText use the default.
CZekFontEntry* CZekText::FindFont(const char* name) const {
  if (!name) return nullptr;
  for (const auto& entry : m_fonts)
    if (CompareNoCase(entry->GetName(), name) == 0) return entry.get();
  return nullptr;
}

// A null font name attaches the listener to every loaded font. Fonts loaded afterwards get none.
// The listener is stored, not owned.
bool CZekText::SetGlyphListener(CZekGlyphListener* listener, const char* fontName) {
  if (!fontName) {
    for (auto& entry : m_fonts) entry->font->m_pListener = listener;
    return true;
  }
  CZekFontEntry* entry = FindFont(fontName);
  if (!entry) return false;
  entry->font->m_pListener = listener;
  return true;
}

// Looks up the first "text" block whose "id" equals key and draws its "val". False when there is
// no key, no info file or no such text.
bool CZekText::DrawTextByKey(CZekImage* image, CDirSurf* surface, const char* key, LONG& left, LONG& top,
                             LONG& right, LONG& bottom, const char* fontName, long width26, long height26,
                             COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                             int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance) {
  if (!key || !m_pInfo) return false;
  CZekInfoBlock* block = m_pInfo->FindBlock("text", "id", key, 1);
  const char* text = block ? block->GetString("val", nullptr) : nullptr;
  if (!text) return false;
  return DrawText(image, surface, text, left, top, right, bottom, fontName, width26, height26, colour, alpha, shadowDx,
                  shadowDy, shadowColour, shadowAlpha, lineSpacing, flags, extraAdvance);
}

namespace {
// Per-code-point layout data in 26.6 units (1/64 px). Code points below 32 stay non-drawable with
// zero metrics.
struct GlyphMetrics {
  FT_UInt index = 0;
  bool drawable = false;
  long advance = 0;  // advance + extra advance, 1/64 px
  long kern = 0;     // kerning with the code point before, when both draw
  long bearing = 0;  // left side bearing
  long inkTop = 0;   // above the baseline
  long inkBottom = 0;  // below the baseline
};

// One locked pixel buffer of a 16-, 24- or 32-bit surface, or a codec-library image (dib set, no buffer).
struct PixelTarget {
  // A set dib selects the image blend; otherwise bits, pitch and the masks describe raw pixels.
  CDibImage* dib = nullptr;
  uint8_t* bits = nullptr;
  long pitch = 0;
  int width = 0;
  int height = 0;
  int bytes = 0;
  // Per channel: the mask, its lowest set bit (shift) and its number of bits; for a 565 red mask
  // 0xF800 that is shift 11 and 5 bits.
  DWORD mask[3] = {0, 0, 0};  // red, green, blue
  int shift[3] = {0, 0, 0};
  int width_bits[3] = {0, 0, 0};
};

int BitCount(DWORD m) { return __builtin_popcount(m); }

// Fills t for the main or shadow surface. Only 16, 24 and 32 bits per pixel are accepted. A false
// return leaves the target uncounted, so glyphs are laid out but not rendered into it.
bool DescribeTarget(const DDSURFACEDESC& desc, int bpp, void* bits, PixelTarget* t) {
  if (!bits || (bpp != 16 && bpp != 24 && bpp != 32)) return false;
  t->bits = static_cast<uint8_t*>(bits);
  t->pitch = desc.lPitch;
  t->width = static_cast<int>(desc.dwWidth);
  t->height = static_cast<int>(desc.dwHeight);
  t->bytes = bpp / 8;
  const DWORD masks[3] = {desc.ddpfPixelFormat.dwRBitMask, desc.ddpfPixelFormat.dwGBitMask,
                          desc.ddpfPixelFormat.dwBBitMask};
  for (int c = 0; c < 3; ++c) {
    DWORD m = masks[c];
    if (m == 0) {
      // No masks in the description: the process-wide colour format describes the display's pixels.
      const int sh[3] = {g_colourFormat.redShift, g_colourFormat.greenShift, g_colourFormat.blueShift};
      const int loss[3] = {g_colourFormat.redLoss, g_colourFormat.greenLoss, g_colourFormat.blueLoss};
      if (sh[c] < 0) return false;
      // Mask rebuilt from the format: loss 3 and shift 11 give (0xFF >> 3) << 11 = 0xF800. A
      // negative shift means the channel cannot be described.
      m = ((0xFFu >> loss[c]) << sh[c]);
    }
    t->mask[c] = m;
    t->shift[c] = __builtin_ctz(m);
    t->width_bits[c] = BitCount(m);
  }
  return true;
}

// Little-endian read of a 2-, 3- or 4-byte pixel.
uint32_t ReadPixel(const uint8_t* p, int bytes) {
  if (bytes == 2) return static_cast<uint32_t>(p[0] | (p[1] << 8));
  if (bytes == 3) return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Writes exactly `bytes` bytes, so neighbouring pixels are untouched.
void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  if (bytes >= 3) p[2] = static_cast<uint8_t>(v >> 16);
  if (bytes == 4) p[3] = static_cast<uint8_t>(v >> 24);
}

// Widens a channel to 8 bits by repeating its high bits, so full scale stays full. 5-bit 31 gives
// 248 | 7 = 255, and 5-bit 16 gives 128 | 4 = 132. Wider channels keep their top 8 bits.
int Expand(uint32_t value, int bits) {
  if (bits >= 8) return static_cast<int>(value >> (bits - 8)) & 0xFF;
  int v = static_cast<int>(value) << (8 - bits);
  int filled = bits;
  while (filled < 8) {
    v |= v >> filled;
    filled *= 2;
  }
  return v & 0xFF;
}

// The reverse of Expand: narrows by dropping low bits (255 into 5 bits is 31), or widens by
// shifting, then moves into place.
uint32_t Pack(int value, int bits, int shift) {
  uint32_t v = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : static_cast<uint32_t>(value) >> (8 - bits);
  return v << shift;
}

// Bits outside the three masks, such as a 32-bit pixel's spare byte, are kept. At alpha 255 the
// colour is written without reading the channel. Otherwise it is a rounded mix: destination 0,
// colour 255 and alpha 128 give (32640 + 127) / 255 = 128.
void BlendPixel(const PixelTarget& t, int x, int y, const int colour[3], int a) {
  uint8_t* p = t.bits + static_cast<long>(y) * t.pitch + static_cast<long>(x) * t.bytes;
  uint32_t pixel = ReadPixel(p, t.bytes);
  uint32_t out = pixel & ~(t.mask[0] | t.mask[1] | t.mask[2]);
  for (int c = 0; c < 3; ++c) {
    int value = colour[c];
    if (a < 255) {
      int dst = Expand((pixel & t.mask[c]) >> t.shift[c], t.width_bits[c]);
      value = (dst * (255 - a) + colour[c] * a + 127) / 255;
    }
    out |= Pack(value, t.width_bits[c], t.shift[c]) & t.mask[c];
  }
  WritePixel(p, t.bytes, out);
}

// The surface blend on an image's pixel get and set; its rows count from the bottom.
void BlendDibPixel(const PixelTarget& t, int x, int y, const int colour[3], int a) {
  // Height 100 and y 0 address row 99.
  const int32_t row = t.height - 1 - y;
  DibRgbQuad c = t.dib->GetPixelColor(x, row, false);
  uint8_t* channels[3] = {&c.rgbRed, &c.rgbGreen, &c.rgbBlue};
  for (int i = 0; i < 3; ++i)
    *channels[i] = static_cast<uint8_t>(a >= 255 ? colour[i] : (*channels[i] * (255 - a) + colour[i] * a + 127) / 255);
  t.dib->SetPixelColor(x, row, c, false);
}

// Refuses invalid or empty images and sizes that do not fit an int.
bool DescribeDibTarget(CDibImage* image, PixelTarget* t) {
  if (!image || !image->IsValid() || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
  if (image->GetWidth() > INT32_MAX || image->GetHeight() > INT32_MAX) return false;
  t->dib = image;
  t->width = static_cast<int>(image->GetWidth());
  t->height = static_cast<int>(image->GetHeight());
  return true;
}

// Colour is red, green, blue (0-255); alpha is 0-255; clip is the inclusive layout box; binary
// thresholds coverage to on or off.
struct RunStyle {
  int colour[3];
  int alpha;
  RECT clip;
  bool clipped;
  bool binary;
};

// Whether a placed outline can touch a target (and the clip): glyphs wholly outside are not rendered, so
// a long text in a large size costs only what lands on the target.
bool GlyphMayShow(const FT_Outline& outline, const RunStyle& style, const PixelTarget* targets, int targetCount) {
  // The outline is already translated to its pen position, so its box converts directly into
  // target pixels, widened by one pixel on each side against rounding.
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  // Pixel rows grow downwards, the outline's y upwards.
  const long left = FloorDiv64(box.xMin) - 1, right = CeilDiv64(box.xMax) + 1;
  // yMax 640 (10 px above the baseline row) gives a top of -10 - 1 = -11 in rows.
  const long top = -CeilDiv64(box.yMax) - 1, bottom = -FloorDiv64(box.yMin) + 1;
  if (style.clipped &&
      (right < style.clip.left || left > style.clip.right || bottom < style.clip.top || top > style.clip.bottom))
    return false;
  // True if the glyph overlaps any target; each target is tested against its own size.
  for (int i = 0; i < targetCount; ++i)
    if (right >= 0 && left < targets[i].width && bottom >= 0 && top < targets[i].height) return true;
  return false;
}

// Only 8-bit grey bitmaps are blended. Because the glyph was loaded with the baseline at
// -baseline26, -top is already the target row.
void BlendGlyph(const FT_BitmapGlyph glyph, const CZekFont& font, const RunStyle& style, PixelTarget* targets,
                int targetCount) {
  const FT_Bitmap& bm = glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const long y = static_cast<long>(-glyph->top) + row;
    for (unsigned col = 0; col < bm.width; ++col) {
      const int coverage = bm.buffer[static_cast<long>(row) * bm.pitch + col];
      if (coverage == 0) continue;
      const long x = static_cast<long>(glyph->left) + col;
      if (style.clipped && (x < style.clip.left || x > style.clip.right || y < style.clip.top || y > style.clip.bottom))
        continue;
      // Coverage is scaled by the run alpha and then gamma-corrected: coverage 255 at alpha 128
      // indexes 128, which is 202 at gamma 3.0.
      int a = font.m_gammaTable[(coverage * style.alpha + 127) / 255];
      if (style.binary) a = a >= 128 ? 255 : 0;
      if (a == 0) continue;
      for (int i = 0; i < targetCount; ++i) {
        const PixelTarget& t = targets[i];
        // Main and shadow surfaces may differ in size, so each is bounds-checked on its own.
        if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
        if (t.dib)
          BlendDibPixel(t, static_cast<int>(x), static_cast<int>(y), style.colour, a);
        else
          BlendPixel(t, static_cast<int>(x), static_cast<int>(y), style.colour, a);
      }
    }
  }
}
}  // namespace

// Surface form: draws into the image's surface when an image is given, otherwise into `surface`.
bool CZekText::DrawText(CZekImage* image, CDirSurf* surface, const char* text, LONG& left, LONG& top, LONG& right,
                        LONG& bottom, const char* fontName, long width26, long height26, COLORREF colour, int alpha,
                        int shadowDx, int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing,
                        DWORD flags, int extraAdvance) {
  return DrawTextInto(image, surface, nullptr, text, left, top, right, bottom, fontName, width26, height26, colour,
                      alpha, shadowDx, shadowDy, shadowColour, shadowAlpha, lineSpacing, flags, extraAdvance);
}

bool CZekText::DrawText(CDibImage* image, const char* text, LONG& left, LONG& top, LONG& right, LONG& bottom,
                        const char* fontName, long width26, long height26, COLORREF colour, int alpha, int shadowDx,
                        int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing, DWORD flags,
                        int extraAdvance) {
  // Measuring needs no target, so a null image still lays out.
  if (!image && !(flags & kTextMeasure)) return false;
  // Passing the image as the only target routes every blend through its pixel get and set.
  return DrawTextInto(nullptr, nullptr, image, text, left, top, right, bottom, fontName, width26, height26, colour,
                      alpha, shadowDx, shadowDy, shadowColour, shadowAlpha, lineSpacing, flags, extraAdvance);
}

// Shared body of both DrawText forms. In measure mode the four box references receive the measured
// rectangle; in draw mode they are only read.
bool CZekText::DrawTextInto(CZekImage* image, CDirSurf* surface, CDibImage* dibImage, const char* text, LONG& left,
                            LONG& top, LONG& right, LONG& bottom, const char* fontName, long width26, long height26,
                            COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                            int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance) {
  if (!text) return false;
  // A zero size takes the other one, so width 0 with height 768 draws 12 px square glyphs. Both
  // zero, negative or over kTextMaxSize26 fail.
  long w26 = width26 ? width26 : height26;
  long h26 = height26 ? height26 : width26;
  if (w26 <= 0 || h26 <= 0 || w26 > kTextMaxSize26 || h26 > kTextMaxSize26) return false;
  const bool measure = (flags & kTextMeasure) != 0;
  // Reversed corners are swapped, so any two corners give the same box.
  RECT box{left, top, right, bottom};
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  // The last draw's results are cleared before any later failure can return.
  m_bOverflow = false;
  m_nLines = 0;
  CZekFontEntry* entry = FindFont(fontName);
  if (!entry) {
    // The default face stands in; the name the caller wanted is reported as missing.
    if (fontName && fontName[0]) ReportZekMiss(ZekMissKind::kFont, fontName);
    entry = m_pDefault;
  }
  if (!entry || !entry->font || !entry->font->m_pFace) return false;
  CZekFont& font = *entry->font;
  FT_Face face = font.m_pFace;
  // A codec image takes priority over surfaces. A CZekImage's own surface replaces the surface
  // argument.
  if (!measure && dibImage) {
    if (!dibImage->IsValid() || dibImage->GetWidth() == 0 || dibImage->GetHeight() == 0) return false;
  } else if (!measure) {
    if (image) surface = image->m_pSurface;
    if (!surface || !surface->IsValid()) return false;
    const int bpp = surface->GetBpp();
    if (bpp != 16 && bpp != 24 && bpp != 32) return false;
  }
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  if (shadowAlpha < 0) shadowAlpha = 0;
  if (shadowAlpha > 255) shadowAlpha = 255;

  // Decode.
  const size_t bytes = std::strlen(text);
  // UTF-8 never yields more code points than bytes, so one slot per byte plus one always suffices.
  // Strict conversion fails the whole draw on any malformed byte.
  std::vector<uint32_t> cps(bytes + 1);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(text);
  uint32_t* dst = cps.data();
  if (ConvertUtf8ToUtf32(&src, src + bytes, &dst, cps.data() + cps.size(), UTF_STRICT) != UTF_CONVERSION_OK)
    return false;
  const int count = static_cast<int>(dst - cps.data());

  // At 72 dpi the 26.6 point size equals the pixel size.
  if (FT_Set_Char_Size(face, w26, h26, 72, 72) != 0) return false;
  FT_Set_Transform(face, nullptr, nullptr);
  // Embedded bitmaps are never loaded, so glyphs are outlines; hinting only with kTextHinting.
  const FT_Int32 loadFlags = FT_LOAD_NO_BITMAP | ((flags & kTextHinting) ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
  const bool kerning = FT_HAS_KERNING(face);

  // Metrics of every code point, once.
  std::vector<GlyphMetrics> g(static_cast<size_t>(count));
  // The first glyph pass records metrics only; any load failure fails the draw. Kerning is stored
  // only between adjacent drawable code points, so a control character breaks it.
  for (int i = 0; i < count; ++i) {
    if (cps[i] < 32) continue;
    GlyphMetrics& m = g[i];
    m.index = FT_Get_Char_Index(face, cps[i]);
    if (FT_Load_Glyph(face, m.index, loadFlags) != 0) return false;
    const FT_Glyph_Metrics& gm = face->glyph->metrics;
    m.drawable = true;
    m.advance = face->glyph->advance.x + extraAdvance;
    m.bearing = gm.horiBearingX;
    m.inkTop = gm.horiBearingY;
    m.inkBottom = gm.height - gm.horiBearingY;
    if (kerning && i > 0 && g[i - 1].drawable) {
      FT_Vector k{0, 0};
      if (FT_Get_Kerning(face, g[i - 1].index, m.index, FT_KERNING_DEFAULT, &k) == 0) m.kern = k.x;
    }
  }
  // prefix[e] - prefix[s] gives a run's advance sum in constant time; wrapping asks for many runs.
  // nextDrawable[i] is the first drawable index at or after i, or count when there is none.
  std::vector<long> prefix(static_cast<size_t>(count) + 1, 0);
  std::vector<int> nextDrawable(static_cast<size_t>(count) + 1, count);
  for (int i = 0; i < count; ++i) prefix[i + 1] = prefix[i] + (g[i].drawable ? g[i].advance + g[i].kern : 0);
  for (int i = count - 1; i >= 0; --i) nextDrawable[i] = g[i].drawable ? i : nextDrawable[i + 1];
  // The face's left bound scaled to 26.6 pixels: 12 ppem, xMin -100 and 1000 units per EM give 12
  // * -100 * 64 / 1000 = -76.
  const long faceLead =
      face->units_per_EM ? static_cast<long>(face->size->metrics.x_ppem) * face->bbox.xMin * 64 / face->units_per_EM : 0;
  // The run's left offset that is subtracted so ink starts at the line's x. It is the first
  // drawable glyph's bearing, or the face-wide bound with kTextFaceLeftEdge, which lines all lines
  // up on the same edge.
  auto lead = [&](int s, int e) -> long {
    if (flags & kTextFaceLeftEdge) return faceLead;
    int first = nextDrawable[s];
    return first < e ? g[first].bearing : 0;
  };
  // The first glyph's kerning pairs it with a code point outside the run, so it is removed.
  // widthPx rounds up and never goes below 0.
  auto width26Of = [&](int s, int e) -> long {
    if (e <= s) return 0;
    long w = prefix[e] - prefix[s] - (g[s].drawable ? g[s].kern : 0);
    return w - lead(s, e);
  };
  auto widthPx = [&](int s, int e) -> long { return std::max(0L, CeilDiv64(width26Of(s, e))); };

  // Lines at CR, LF, CR LF and LF CR.
  std::vector<Line> lines;
  int start = 0;
  for (int i = 0; i < count; ++i) {
    if (cps[i] != '\r' && cps[i] != '\n') continue;
    lines.push_back({start, i});
    if (i + 1 < count && (cps[i + 1] == '\r' || cps[i + 1] == '\n') && cps[i + 1] != cps[i]) ++i;
    start = i + 1;
  }
  lines.push_back({start, count});

  // Available line width in pixels; wrapping and centring both use it.
  const long width = box.right - box.left;
  if (!(flags & kTextNoWrap)) {
    const bool onChars = entry->wrapOnChars || (flags & kTextWrapOnChars);
    std::vector<Line> wrapped;
    for (const Line& line : lines) {
      int s = line.start;
      const int e = line.end;
      for (;;) {
        // The remainder fits, so it becomes the last line of this source line.
        if (widthPx(s, e) <= width) {
          wrapped.push_back({s, e});
          break;
        }
        // fit ends as the exclusive end of the longest prefix from s that fits.
        int fit = s;
        while (fit < e && widthPx(s, fit + 1) <= width) ++fit;
        int cut = -1;
        int rest = -1;
        if (onChars) {
          // At least one character per line guarantees progress: a width fitting 3 characters from
          // 0 cuts at 3, and the next line starts there.
          cut = std::max(fit, s + 1);
          rest = cut;
        } else {
          // The last space at or before fit. The line ends before the space, and the next line
          // skips every space after it.
          for (int k = fit; k > s; --k)
            if (cps[k] == ' ') {
              cut = k;
              break;
            }
          // Not even the first word fits: it stands alone on its line, too wide.
          if (cut < 0)
            for (int k = s + 1; k < e; ++k)
              if (cps[k] == ' ') {
                cut = k;
                break;
              }
          if (cut >= 0) {
            rest = cut + 1;
            while (rest < e && cps[rest] == ' ') ++rest;
          }
        }
        // With no usable break, the line is kept whole even if it overflows.
        if (cut < 0 || cut >= e) {
          wrapped.push_back({s, e});
          break;
        }
        wrapped.push_back({s, cut});
        s = rest;
        // Spaces running to the end of the line add no empty line.
        if (s >= e) break;
      }
    }
    lines.swap(wrapped);
  }
  const int n = static_cast<int>(lines.size());
  // Counts wrapped lines; always at least 1, since the last line is always pushed.
  m_nLines = n;

  // Vertical layout.
  const long asc26 = face->size->metrics.ascender;
  const long desc26 = face->size->metrics.descender;
  // Line step in pixels: lineSpacing, or 110% of the face height truncated. A height of 896 (14
  // px) gives 9856 / 10 / 64 = 15.
  const long S = lineSpacing ? lineSpacing : face->size->metrics.height * 11 / 10 / 64;
  // One line's full ascent plus descent in pixels (the descender is negative).
  const long A = (asc26 - desc26) / 64;
  long dt = 0, db = 0;
  long firstTop26 = 0, lastBottom26 = 0;
  bool firstInk = false, lastInk = false;
  // Highest ink of the first line and deepest ink of the last; a line without drawable glyphs
  // leaves its flag false.
  for (int i = lines.front().start; i < lines.front().end; ++i)
    if (g[i].drawable) {
      firstTop26 = firstInk ? std::max(firstTop26, g[i].inkTop) : g[i].inkTop;
      firstInk = true;
    }
  for (int i = lines.back().start; i < lines.back().end; ++i)
    if (g[i].drawable) {
      lastBottom26 = lastInk ? std::max(lastBottom26, g[i].inkBottom) : g[i].inkBottom;
      lastInk = true;
    }
  // Without kTextLineMetrics, empty space above the first ink is trimmed: ascender 768 and ink top
  // 640 give dt = 2. db is how far the last ink reaches below the descender, usually negative,
  // shrinking H.
  if (!(flags & kTextLineMetrics)) {
    if (firstInk) dt = FloorDiv64(asc26 - firstTop26);
    if (lastInk) db = CeilDiv64(lastBottom26 + desc26);
  }
  // Block height from y0: the line steps, one full line, the bottom trim and the shadow's drop.
  const long H = (n - 1) * S + A + db + shadowDy;
  long y0;
  // Top alignment puts the first ink at box.top (y0 + dt), bottom ends the block at box.bottom,
  // and otherwise it is centred.
  if (flags & kTextTop)
    y0 = box.top - dt;
  else if (flags & kTextBottom)
    y0 = box.bottom - H;
  else
    y0 = box.top + (box.bottom - box.top - H - dt) / 2;

  // The baseline may keep or drop the fraction of the first line's ink measure.
  long baselineShift26 = 0;
  // The low six bits are the sub-pixel part the pixel trims dropped. Subtracting it moves the
  // baseline; when both flags are set, the bottom value wins.
  if ((flags & kTextBaselineTop) && firstInk) baselineShift26 = (asc26 - firstTop26) & 63;
  if ((flags & kTextBaselineBottom) && lastInk) baselineShift26 = (lastBottom26 + desc26) & 63;

  // Starts inverted so the first measured line sets left and right.
  RECT measured{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  if (measure) {
    measured.top = static_cast<LONG>(y0 + dt);
    measured.bottom = static_cast<LONG>(y0 + H);
  }

  // Up to two targets, the surface and its shadow copy, receive the same glyphs. No return comes
  // between the locks and the unlocks at the end. Undescribable targets are skipped, while layout
  // and listener calls still run.
  PixelTarget targets[2];
  int targetCount = 0;
  bool lockedMain = false, lockedShadow = false;
  if (!measure && dibImage) {
    if (DescribeDibTarget(dibImage, &targets[0])) targetCount = 1;
  } else if (!measure) {
    void* bits = surface->Lock(nullptr);
    if (!bits) return false;
    lockedMain = true;
    if (DescribeTarget(surface->GetDesc(), surface->GetBpp(), bits, &targets[0])) targetCount = 1;
    if (surface->ShadowInUse()) {
      void* shadowBits = surface->LockShadow(nullptr);
      if (shadowBits) {
        lockedShadow = true;
        // The shadow is described with the main surface's bits per pixel.
        if (DescribeTarget(surface->GetShadowDesc(), surface->GetBpp(), shadowBits, &targets[targetCount]))
          ++targetCount;
      }
    }
  }

  bool ok = true;
  // Draws one line with its top-left at pixel (x, y). COLORREF keeps red in the low byte. The pen
  // starts lead() left of x so the first ink lands on x.
  auto drawRun = [&](const Line& line, long x, long y, COLORREF runColour, int runAlpha) {
    RunStyle style;
    style.colour[0] = static_cast<int>(runColour & 0xFF);
    style.colour[1] = static_cast<int>((runColour >> 8) & 0xFF);
    style.colour[2] = static_cast<int>((runColour >> 16) & 0xFF);
    style.alpha = runAlpha;
    style.clipped = (flags & kTextClip) != 0;
    style.clip = box;
    style.binary = (flags & kTextNoAntialias) != 0;
    long pen26 = x * 64 - lead(line.start, line.end);
    const long baseline26 = y * 64 + asc26 - baselineShift26;
    CZekGlyphListener* listener = font.m_pListener;
    // The listener is loaded with the run's text, pen, size, style, clip (unbounded when not
    // clipping) and the run's pixel box before its first glyph.
    if (listener) {
      listener->m_pSurface = surface;
      listener->m_pImage = image;
      listener->m_pDibImage = dibImage;
      listener->m_pText = cps.data() + line.start;
      listener->m_nTextLength = line.end - line.start;
      listener->m_nPenX = pen26;
      listener->m_nPenY = baseline26;
      listener->m_nWidth26 = w26;
      listener->m_nHeight26 = h26;
      listener->m_colour = runColour;
      listener->m_nAlpha = runAlpha;
      listener->m_nFlags = flags;
      listener->m_nExtraAdvance = extraAdvance;
      listener->m_clip = style.clipped ? box : RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
      listener->m_nGlyphCount = line.end - line.start;
      listener->m_measured = RECT{static_cast<LONG>(x), static_cast<LONG>(y),
                                  static_cast<LONG>(x + widthPx(line.start, line.end)), static_cast<LONG>(y + A)};
    }
    FT_UInt previous = 0;
    bool havePrevious = false;
    for (int i = line.start; i < line.end; ++i) {
      if (!g[i].drawable) continue;
      // Listener overrides of colour and alpha change only this glyph's copy of the style.
      RunStyle glyphStyle = style;
      bool skipDrawing = false;
      if (listener) {
        listener->m_bNewColour = false;
        listener->m_bNewAlpha = false;
        listener->m_bSkipDrawing = false;
        // The pen of this glyph, so a listener can place things where a character stands.
        listener->m_nPenX = pen26;
        // A true answer skips the glyph entirely: no pen advance, no AfterGlyph, and no change to
        // the kerning predecessor.
        if (listener->BeforeGlyph(cps[i])) continue;
        if (listener->m_bNewColour) {
          glyphStyle.colour[0] = static_cast<int>(listener->m_newColour & 0xFF);
          glyphStyle.colour[1] = static_cast<int>((listener->m_newColour >> 8) & 0xFF);
          glyphStyle.colour[2] = static_cast<int>((listener->m_newColour >> 16) & 0xFF);
        }
        if (listener->m_bNewAlpha) glyphStyle.alpha = std::clamp(listener->m_nNewAlpha, 0, 255);
        skipDrawing = listener->m_bSkipDrawing;
      }
      // Kerning is recomputed against the last glyph actually placed on this line, so skipped
      // glyphs change the pairs.
      if (kerning && havePrevious) {
        FT_Vector k{0, 0};
        if (FT_Get_Kerning(face, previous, g[i].index, FT_KERNING_DEFAULT, &k) == 0) pen26 += k.x;
      }
      // FreeType's y grows upward, so the baseline is negated; each outline is then loaded at its
      // final position.
      FT_Vector delta{pen26, -baseline26};
      FT_Set_Transform(face, nullptr, &delta);
      // A failed load ends this run and, through ok, the whole draw.
      if (FT_Load_Glyph(face, g[i].index, loadFlags) != 0) {
        ok = false;
        break;
      }
      // A glyph skipped by the listener or lying off every target still advances the pen.
      if (!skipDrawing && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && targetCount > 0 &&
          GlyphMayShow(face->glyph->outline, style, targets, targetCount)) {
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
          // Converts in place, replacing the outline glyph; FT_Done_Glyph frees whichever glyph
          // remains.
          if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
            BlendGlyph(reinterpret_cast<FT_BitmapGlyph>(glyph), font, glyphStyle, targets, targetCount);
          FT_Done_Glyph(glyph);
        }
      }
      pen26 += face->glyph->advance.x + extraAdvance;
      previous = g[i].index;
      havePrevious = true;
      if (listener) listener->AfterGlyph(cps[i]);
    }
    // Later loads, including the next run's, start untranslated.
    FT_Set_Transform(face, nullptr, nullptr);
  };

  for (int li = 0; li < n && ok; ++li) {
    const Line& line = lines[li];
    const long y = y0 + li * S;
    // Line width plus the shadow's horizontal offset, so alignment keeps the shadow inside the
    // box.
    const long w = widthPx(line.start, line.end) + shadowDx;
    long x;
    if (flags & kTextLeft)
      x = box.left;
    else if (flags & kTextRight)
      x = box.right - w;
    else
      x = box.left + (width - w) / 2;
    // Flags only the right edge: width 100 and a centred line of 120 give x + w = left + 110, past
    // the right edge.
    if (x + w > box.right) m_bOverflow = true;
    // Measure mode collects horizontal extent only: no drawing and no listener calls.
    if (measure) {
      measured.left = std::min<LONG>(measured.left, static_cast<LONG>(x));
      measured.right = std::max<LONG>(measured.right, static_cast<LONG>(x + w));
      continue;
    }
    // The shadow runs first so the main text covers it.
    if (shadowDx != 0 || shadowDy != 0) drawRun(line, x + shadowDx, y + shadowDy, shadowColour, shadowAlpha);
    drawRun(line, x, y, colour, alpha);
  }

  if (lockedShadow) surface->UnlockShadow();
  if (lockedMain) surface->Unlock();
  // A failed draw reports false after unlocking. The box references change only in measure mode.
  if (!ok) return false;
  if (measure) {
    left = measured.left;
    top = measured.top;
    right = measured.right;
    bottom = measured.bottom;
  }
  return true;
}
