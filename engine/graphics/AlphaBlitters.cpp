/*
 * Blends source rows onto destination rows under a per-pixel alpha map for 32-, 24- and 16-bit
 * pixels, and keeps one process-wide blitter chosen by processor level. Each of CAlphaBlitter's
 * sixteen operations forwards to Plain32, Plain24 or Table16, whose template flags select global
 * scaling and mirror writing; CPackedAlphaBlitter replaces the two non-shadow 32-bit operations
 * with Packed32. Every template first checks the arguments with RowsUsable, then walks rows from
 * top to bottom, finding each row through the row helpers and advancing the alpha map by width
 * plus alphaSkip. ChooseAlphaBlitter fills three globals that the getters read and
 * ForgetAlphaBlitter resets.
 */
#include "engine/graphics/AlphaBlitters.h"

#include <cstddef>
#include <cstring>

#include "platform/CpuLevel.h"
#include "platform/PixelRows.h"

namespace {

// The product is taken in ptrdiff_t so that y * destPitch cannot overflow int on large surfaces.
inline uint8_t* DestRow(const AlphaRows& r, int y) {
  return r.dest + static_cast<ptrdiff_t>(y) * r.destPitch + r.destOffset;
}
// The mirror shares the destination's destOffset and has only its own pitch, so both hold the
// rectangle in the same columns.
inline uint8_t* MirrorRow(const AlphaRows& r, int y) {
  return r.mirror + static_cast<ptrdiff_t>(y) * r.mirrorPitch + r.destOffset;
}
// Rectangle row y reads source row sourceRow + (y - top); e.g. top 10, sourceRow 0 and y 12 read
// source row 2.
inline const uint8_t* SourceRow(const AlphaRows& r, int y) {
  return r.source + static_cast<ptrdiff_t>(r.sourceRow + (y - r.top)) * r.sourcePitch + r.sourceOffset;
}

// Returns false for a null pointer or an empty or inverted rectangle (right <= left or bottom <=
// top), so the templates then do nothing; the mirror is required only by the variants that write
// it.
bool RowsUsable(const AlphaRows& r, bool mirror) {
  return r.dest && r.source && r.alpha && r.right > r.left && r.bottom > r.top && (!mirror || r.mirror);
}

// Whether a source row shares bytes with its destination row; such a row goes pixel by pixel, so each pixel
// reads what the pixels before it left, as it always has.
bool RowsOverlap(const uint8_t* d, const uint8_t* s, size_t bytes) {
  const auto di = reinterpret_cast<uintptr_t>(d), si = reinterpret_cast<uintptr_t>(s);
  // Half-open ranges [d, d+bytes) and [s, s+bytes) meet when each starts before the other ends;
  // e.g. d = 100, s = 300, bytes = 200 gives 300 < 300, false, so adjacent rows do not count as
  // overlapping.
  return di < si + bytes && si < di + bytes;
}

// 32 bits, plain arithmetic: colour bytes only, byte 3 untouched; the row kernel is SSE2 where the build
// has it. In the shadow variants only changed bytes go out, so an unchanged mirror byte is never rewritten.
template <bool kGlobal, bool kMirror>
void Plain32(const AlphaRows& r) {
  if (!RowsUsable(r, kMirror)) return;
  const size_t width = static_cast<size_t>(r.right - r.left);
  // Map-only variants pass -1; for them the kernel test below is true without any range check.
  const int g = kGlobal ? r.globalAlpha : -1;
  const size_t bytes = width * 4;
  // The kernel's division by 255 is exact for the documented range of the global alpha only.
  const bool kernel = !kGlobal || (g >= 0 && g <= 255);
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    const uint8_t* s = SourceRow(r, y);
    // Takes the pixel-by-pixel routine when the global alpha is out of range or any two of the
    // rows read and written share bytes; in the shadow variants the mirror is checked against both
    // source and destination.
    if (!kernel || RowsOverlap(d, s, bytes) || (kMirror && (RowsOverlap(mirror, s, bytes) || RowsOverlap(mirror, d, bytes))))
      zekpix::Plain32RowPlain(d, mirror, s, map, width, g);
    else
      zekpix::Plain32Row(d, mirror, s, map, width, g);
    // The map has its own stride: e.g. width 40 and alphaSkip 8 advance it 48 bytes per row.
    map += width + r.alphaSkip;
  }
}

// 32 bits, packed arithmetic; the row kernel is SSE2 where the build has it.
template <bool kGlobal>
void Packed32(const AlphaRows& r) {
  // Packed variants never write a mirror, so only the common requirements are checked.
  if (!RowsUsable(r, false)) return;
  const size_t width = static_cast<size_t>(r.right - r.left);
  const int g = kGlobal ? r.globalAlpha : -1;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    const uint8_t* s = SourceRow(r, y);
    // Here the kernel is chosen by overlap alone.
    if (RowsOverlap(d, s, width * 4))
      zekpix::Packed32RowPlain(d, s, map, width, g);
    else
      zekpix::Packed32Row(d, s, map, width, g);
    map += width + r.alphaSkip;
  }
}

// 24 bits: both rows go through scratch memory first; division by 255.
template <bool kGlobal, bool kMirror>
void Plain24(const AlphaRows& r) {
  // Both scratch rows are required because the destination and source rows are copied whole before
  // any pixel is blended.
  if (!RowsUsable(r, kMirror) || !r.scratchA || !r.scratchB) return;
  const int width = r.right - r.left;
  const int g = r.globalAlpha;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    // Because of these copies, each pixel blends the unmodified destination and source even when
    // the two rows share bytes; each scratch row must hold width * 3 bytes.
    std::memcpy(r.scratchA, d, static_cast<size_t>(width) * 3);
    std::memcpy(r.scratchB, SourceRow(r, y), static_cast<size_t>(width) * 3);
    const uint8_t* dr = r.scratchA;
    const uint8_t* sr = r.scratchB;
    for (int x = 0; x < width; ++x) {
      const int m = map[x];
      // Example: m = 200 and g = 128 give a = 25600 / 255 = 100.
      const int a = kGlobal ? m * g / 255 : m;
      if (a == 0) continue;
      const int i = x * 3;
      uint8_t px[3];
      // At a = 255 the formula below would also give the source bytes; the copy skips the
      // division.
      if (a >= 255) {
        px[0] = sr[i];
        px[1] = sr[i + 1];
        px[2] = sr[i + 2];
      } else {
        // Example: a = 100, d = 0, s = 255 gives (155 * 0 + 100 * 255) / 255 = 100.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(((255 - a) * dr[i + c] + a * sr[i + c]) / 255);
      }
      // The 3-byte pixel goes out through memcpy because it has no aligned type; the mirror gets
      // the same bytes.
      std::memcpy(d + i, px, 3);
      if (kMirror) std::memcpy(mirror + i, px, 3);
    }
    map += width + r.alphaSkip;
  }
}

// 16 bits through the blend tables; the destination row is read from scratch memory. Tables of the
// standard layout hold exactly what the row kernels compute, so those go through the kernels instead.
template <bool kGlobal, bool kMirror, bool k555>
void Table16(const AlphaRows& r) {
  // Only scratchA is needed: the source is read in place and only the destination row is copied.
  if (!RowsUsable(r, kMirror) || !r.scratchA || !r.tables) return;
  const int width = r.right - r.left;
  // The global alpha is lowered by one, with 0 meaning full: G = 0 gives 255, G = 1 gives 0, G =
  // 255 gives 254.
  const int g = r.globalAlpha == 0 ? 255 : r.globalAlpha - 1;
  const BlendTables& t = *r.tables;
  // The row kernels stand in for the tables only when the tables were built for exactly this
  // variant's layout; any other layout goes through the lookups below.
  const bool kernel = t.layout == (k555 ? 555 : 565);
  constexpr int kRedShift = k555 ? 10 : 11;
  // Green's five table bits sit at 6 in 5-6-5 because that channel's six bits start at 5 and the
  // tables use their upper five.
  constexpr int kGreenShift = k555 ? 5 : 6;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    const uint8_t* s = SourceRow(r, y);
    const size_t bytes = static_cast<size_t>(width) * 2;
    if (kernel && !RowsOverlap(d, s, bytes) && !(kMirror && (RowsOverlap(mirror, s, bytes) ||
                                                             RowsOverlap(mirror, d, bytes)))) {
      zekpix::Blend16Row<k555>(d, mirror, s, map, static_cast<size_t>(width), kGlobal ? g : -1);
      // The map must advance here as well, since continue skips the advance at the end of the
      // loop.
      map += width + r.alphaSkip;
      continue;
    }
    std::memcpy(r.scratchA, d, bytes);
    for (int x = 0; x < width; ++x) {
      const int m = map[x];
      // Example: G = 1 gives g = 0, so a = 0 and every pixel is left alone.
      const int a = kGlobal ? m * g / 255 : m;
      if (a == 0) continue;
      uint16_t sp;
      // memcpy reads the 16-bit pixel in native byte order without needing alignment.
      std::memcpy(&sp, s + x * 2, 2);
      uint16_t out;
      if (a == 255) {
        out = sp;
      } else {
        uint16_t dp;
        std::memcpy(&dp, r.scratchA + x * 2, 2);
        // k is the destination's weight in 32nds, because the tables weigh their first colour by
        // the level; e.g. a = 100 gives k = 155 >> 3 = 19, so 19/32 destination and 13/32 source.
        const int k = (255 - a) >> 3;
        // Each channel goes in as its 5-bit value; the entries come back already shifted into
        // place, so OR assembles the pixel.
        out = static_cast<uint16_t>(t.red[k][(dp >> kRedShift) & 31][(sp >> kRedShift) & 31] |
                                    t.green[k][(dp >> kGreenShift) & 31][(sp >> kGreenShift) & 31] |
                                    t.blue[k][dp & 31][sp & 31]);
      }
      std::memcpy(d + x * 2, &out, 2);
      if (kMirror) std::memcpy(mirror + x * 2, &out, 2);
    }
    map += width + r.alphaSkip;
  }
}

// Operations 1 and 2 with packed arithmetic; the rest stays plain.
class CPackedAlphaBlitter : public CAlphaBlitter {
 public:
  explicit CPackedAlphaBlitter(int tier) : CAlphaBlitter(tier) {}
  void Blend32Global(const AlphaRows& rows) const override { Packed32<true>(rows); }
  void Blend32(const AlphaRows& rows) const override { Packed32<false>(rows); }
};

// One static object per tier; AlphaBlitterOfTier hands out references to them, so they live as
// long as the program.
const CAlphaBlitter g_plainBlitter(0);
const CPackedAlphaBlitter g_packedBlitter1(1);
const CPackedAlphaBlitter g_packedBlitter2(2);
const CPackedAlphaBlitter g_packedBlitter3(3);

// A null blitter together with level -1 means that nothing is chosen.
const CAlphaBlitter* g_chosen = nullptr;
int g_chosenLevel = -1;
bool g_chosenHandles32 = false;

uint16_t Placed(int value, int shift) {
  if (shift < 0 || shift > 15) return 0;
  return static_cast<uint16_t>((value << shift) & 0xFFFF);
}

}  // namespace

void BuildBlendTables(BlendTables* tables, int redShift, int greenShift, int blueShift, bool rgb555) {
  const int rs = rgb555 ? 10 : redShift;
  // In 5-5-5 the shifts are fixed; otherwise green moves one bit up, e.g. greenShift 5 gives 6.
  const int gs = rgb555 ? 5 : greenShift + 1;
  // A non-zero blueShift always gives 0, and 565 also needs red at 11 and green at 6 after the
  // adjustment; Table16 reads this value to decide whether the row kernels may replace the tables.
  tables->layout = blueShift != 0 ? 0 : rgb555 ? 555 : (rs == 11 && gs == 6) ? 565 : 0;
  for (int a = 0; a < BlendTables::kLevels; ++a) {
    for (int c1 = 0; c1 < 32; ++c1) {
      for (int c2 = 0; c2 < 32; ++c2) {
        // Example: a = 19, c1 = 31, c2 = 0 gives 589 / 32 = 18.
        const int v = (a * c1 + (32 - a) * c2) / 32;
        tables->red[a][c1][c2] = Placed(v, rs);
        tables->green[a][c1][c2] = Placed(v, gs);
        tables->blue[a][c1][c2] = Placed(v, blueShift);
      }
    }
  }
}

void CAlphaBlitter::Blend32Global(const AlphaRows& rows) const { Plain32<true, false>(rows); }
void CAlphaBlitter::Blend32(const AlphaRows& rows) const { Plain32<false, false>(rows); }
void CAlphaBlitter::Blend24Global(const AlphaRows& rows) const { Plain24<true, false>(rows); }
void CAlphaBlitter::Blend24(const AlphaRows& rows) const { Plain24<false, false>(rows); }
void CAlphaBlitter::Blend555Global(const AlphaRows& rows) const { Table16<true, false, true>(rows); }
void CAlphaBlitter::Blend555(const AlphaRows& rows) const { Table16<false, false, true>(rows); }
void CAlphaBlitter::Blend565Global(const AlphaRows& rows) const { Table16<true, false, false>(rows); }
void CAlphaBlitter::Blend565(const AlphaRows& rows) const { Table16<false, false, false>(rows); }
void CAlphaBlitter::Blend32GlobalShadow(const AlphaRows& rows) const { Plain32<true, true>(rows); }
void CAlphaBlitter::Blend32Shadow(const AlphaRows& rows) const { Plain32<false, true>(rows); }
void CAlphaBlitter::Blend24GlobalShadow(const AlphaRows& rows) const { Plain24<true, true>(rows); }
void CAlphaBlitter::Blend24Shadow(const AlphaRows& rows) const { Plain24<false, true>(rows); }
void CAlphaBlitter::Blend555GlobalShadow(const AlphaRows& rows) const { Table16<true, true, true>(rows); }
void CAlphaBlitter::Blend555Shadow(const AlphaRows& rows) const { Table16<false, true, true>(rows); }
void CAlphaBlitter::Blend565GlobalShadow(const AlphaRows& rows) const { Table16<true, true, false>(rows); }
void CAlphaBlitter::Blend565Shadow(const AlphaRows& rows) const { Table16<false, true, false>(rows); }

// Calls through the virtual functions, so a derived blitter's overrides take effect; numbers
// outside 1 to 16 return false and leave the rows untouched.
bool CAlphaBlitter::Run(int operation, const AlphaRows& rows) const {
  switch (operation) {
    case kBlend32Global: Blend32Global(rows); return true;
    case kBlend32: Blend32(rows); return true;
    case kBlend24Global: Blend24Global(rows); return true;
    case kBlend24: Blend24(rows); return true;
    case kBlend555Global: Blend555Global(rows); return true;
    case kBlend555: Blend555(rows); return true;
    case kBlend565Global: Blend565Global(rows); return true;
    case kBlend565: Blend565(rows); return true;
    case kBlend32GlobalShadow: Blend32GlobalShadow(rows); return true;
    case kBlend32Shadow: Blend32Shadow(rows); return true;
    case kBlend24GlobalShadow: Blend24GlobalShadow(rows); return true;
    case kBlend24Shadow: Blend24Shadow(rows); return true;
    case kBlend555GlobalShadow: Blend555GlobalShadow(rows); return true;
    case kBlend555Shadow: Blend555Shadow(rows); return true;
    case kBlend565GlobalShadow: Blend565GlobalShadow(rows); return true;
    case kBlend565Shadow: Blend565Shadow(rows); return true;
    default: return false;
  }
}

const CAlphaBlitter& AlphaBlitterOfTier(int tier) {
  switch (tier <= 0 ? 0 : tier >= 3 ? 3 : tier) {
    case 0: return g_plainBlitter;
    case 1: return g_packedBlitter1;
    case 2: return g_packedBlitter2;
    default: return g_packedBlitter3;
  }
}

int AlphaBlitterTierForLevel(int level) {
  if (level >= 4) return 3;
  if (level == 3) return 2;
  if (level >= 1) return 1;
  return 0;
}

void ChooseAlphaBlitter(int level) {
  // With -2 and an existing choice, this returns before the processor level is queried.
  if (level == -2 && g_chosen) return;
  const int detected = GetProcessorLevel();
  if (level == -1 || level == -2) level = detected;
  // A request can lower the tier below the processor's but never raise it above.
  if (level > detected) level = detected;
  g_chosen = &AlphaBlitterOfTier(AlphaBlitterTierForLevel(level));
  // A negative level still selects tier 0 but is stored as 0, so -1 from GetAlphaBlitterLevel only
  // ever means that nothing is chosen.
  g_chosenLevel = level < 0 ? 0 : level;
  // Cached so that AlphaBlitterHandles32Bit needs no null check or virtual call.
  g_chosenHandles32 = g_chosen->Handles32Bit();
}

void ForgetAlphaBlitter() {
  // All three globals are reset together so the getters stay consistent.
  g_chosen = nullptr;
  g_chosenLevel = -1;
  g_chosenHandles32 = false;
}

const CAlphaBlitter* GetAlphaBlitter() { return g_chosen; }

int GetAlphaBlitterLevel() { return g_chosenLevel; }

bool AlphaBlitterHandles32Bit() { return g_chosenHandles32; }
