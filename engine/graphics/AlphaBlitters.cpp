#include "engine/graphics/AlphaBlitters.h"

#include <cstddef>
#include <cstring>

#include "platform/CpuLevel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint8_t* DestRow(const AlphaRows& r, int y) {
  return r.dest + static_cast<ptrdiff_t>(y) * r.destPitch + r.destOffset;
}
inline uint8_t* MirrorRow(const AlphaRows& r, int y) {
  return r.mirror + static_cast<ptrdiff_t>(y) * r.mirrorPitch + r.destOffset;
}
inline const uint8_t* SourceRow(const AlphaRows& r, int y) {
  return r.source + static_cast<ptrdiff_t>(r.sourceRow + (y - r.top)) * r.sourcePitch + r.sourceOffset;
}

bool RowsUsable(const AlphaRows& r, bool mirror) {
  return r.dest && r.source && r.alpha && r.right > r.left && r.bottom > r.top && (!mirror || r.mirror);
}

// 32 bits, plain arithmetic: colour bytes only, byte 3 untouched.
template <bool kGlobal, bool kMirror>
void Plain32(const AlphaRows& r) {
  if (!RowsUsable(r, kMirror)) return;
  const int width = r.right - r.left;
  const int g = r.globalAlpha;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    const uint8_t* s = SourceRow(r, y);
    for (int x = 0; x < width; ++x) {
      const int m = map[x];
      const int a = kGlobal ? m * g / 255 : m;
      if (a < 2) continue;
      const int i = x * 4;
      for (int c = 0; c < 3; ++c) {
        const uint8_t v = static_cast<uint8_t>((s[i + c] * a + d[i + c] * (256 - a)) >> 8);
        if (kMirror) {
          // Only changed bytes go out, so an unchanged mirror byte is never rewritten.
          if (v != d[i + c]) {
            d[i + c] = v;
            mirror[i + c] = v;
          }
        } else {
          d[i + c] = v;
        }
      }
    }
    map += width + r.alphaSkip;
  }
}

// 32 bits, packed arithmetic for one pixel with a in 1..256.
inline void PackedPixel(uint8_t* d, const uint8_t* s, int a) {
  if (a >= 256) {
    std::memcpy(d, s, 4);
    return;
  }
  if (a <= 1) return;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (257 - a)) >> 8);
  d[3] = 0;
}

template <bool kGlobal>
inline int PackedWeight(int m, int g) {
  // ((m + 1) * (G + 1) + 255) >> 8 written so that every step stays within 16 bits.
  return kGlobal ? ((m * (g + 1) + g) >> 8) + 1 : m + 1;
}

#if defined(__SSE2__)
// Four pixels at once; bit for bit the same as PackedPixel.
template <bool kGlobal>
inline void PackedFour(uint8_t* d, const uint8_t* s, const uint8_t* map, int g) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t mapWord;
  std::memcpy(&mapWord, map, 4);
  __m128i m16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(mapWord)), zero);
  __m128i a16;
  if (kGlobal) {
    const __m128i g1 = _mm_set1_epi16(static_cast<short>(g + 1));
    const __m128i gv = _mm_set1_epi16(static_cast<short>(g));
    a16 = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(m16, g1), gv), 8), _mm_set1_epi16(1));
  } else {
    a16 = _mm_add_epi16(m16, _mm_set1_epi16(1));
  }
  // Weights per channel lane: pixels 0 and 1, then 2 and 3.
  const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
  const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);
  const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);
  const __m128i w257 = _mm_set1_epi16(257);

  const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i sLo = _mm_unpacklo_epi8(src, zero);
  const __m128i sHi = _mm_unpackhi_epi8(src, zero);
  const __m128i dLo = _mm_unpacklo_epi8(dst, zero);
  const __m128i dHi = _mm_unpackhi_epi8(dst, zero);
  // s * a + d * (257 - a) never exceeds 255 * 257, so 16-bit lanes hold it exactly.
  const __m128i bLo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(w257, aLo))), 8);
  const __m128i bHi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(w257, aHi))), 8);
  const __m128i blended = _mm_and_si128(_mm_packus_epi16(bLo, bHi), _mm_set1_epi32(0x00FFFFFF));

  const __m128i a32 = _mm_unpacklo_epi16(a16, zero);
  const __m128i whole = _mm_cmpeq_epi32(a32, _mm_set1_epi32(256));
  const __m128i none = _mm_cmpeq_epi32(a32, _mm_set1_epi32(1));
  const __m128i rest = _mm_andnot_si128(_mm_or_si128(whole, none), blended);
  const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(whole, src), _mm_and_si128(none, dst)), rest);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}
#endif

template <bool kGlobal>
void Packed32(const AlphaRows& r) {
  if (!RowsUsable(r, false)) return;
  const int width = r.right - r.left;
  const int g = r.globalAlpha;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    const uint8_t* s = SourceRow(r, y);
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) PackedFour<kGlobal>(d + x * 4, s + x * 4, map + x, g);
#endif
    for (; x < width; ++x) PackedPixel(d + x * 4, s + x * 4, PackedWeight<kGlobal>(map[x], g));
    map += width + r.alphaSkip;
  }
}

// 24 bits: both rows go through scratch memory first; division by 255.
template <bool kGlobal, bool kMirror>
void Plain24(const AlphaRows& r) {
  if (!RowsUsable(r, kMirror) || !r.scratchA || !r.scratchB) return;
  const int width = r.right - r.left;
  const int g = r.globalAlpha;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    std::memcpy(r.scratchA, d, static_cast<size_t>(width) * 3);
    std::memcpy(r.scratchB, SourceRow(r, y), static_cast<size_t>(width) * 3);
    const uint8_t* dr = r.scratchA;
    const uint8_t* sr = r.scratchB;
    for (int x = 0; x < width; ++x) {
      const int m = map[x];
      const int a = kGlobal ? m * g / 255 : m;
      if (a == 0) continue;
      const int i = x * 3;
      uint8_t px[3];
      if (a >= 255) {
        px[0] = sr[i];
        px[1] = sr[i + 1];
        px[2] = sr[i + 2];
      } else {
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(((255 - a) * dr[i + c] + a * sr[i + c]) / 255);
      }
      std::memcpy(d + i, px, 3);
      if (kMirror) std::memcpy(mirror + i, px, 3);
    }
    map += width + r.alphaSkip;
  }
}

// 16 bits through the blend tables; the destination row is read from scratch memory.
template <bool kGlobal, bool kMirror, bool k555>
void Table16(const AlphaRows& r) {
  if (!RowsUsable(r, kMirror) || !r.scratchA || !r.tables) return;
  const int width = r.right - r.left;
  const int g = r.globalAlpha == 0 ? 255 : r.globalAlpha - 1;
  const BlendTables& t = *r.tables;
  constexpr int kRedShift = k555 ? 10 : 11;
  constexpr int kGreenShift = k555 ? 5 : 6;
  const uint8_t* map = r.alpha;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* d = DestRow(r, y);
    uint8_t* mirror = kMirror ? MirrorRow(r, y) : nullptr;
    const uint8_t* s = SourceRow(r, y);
    std::memcpy(r.scratchA, d, static_cast<size_t>(width) * 2);
    for (int x = 0; x < width; ++x) {
      const int m = map[x];
      const int a = kGlobal ? m * g / 255 : m;
      if (a == 0) continue;
      uint16_t sp;
      std::memcpy(&sp, s + x * 2, 2);
      uint16_t out;
      if (a == 255) {
        out = sp;
      } else {
        uint16_t dp;
        std::memcpy(&dp, r.scratchA + x * 2, 2);
        const int k = (255 - a) >> 3;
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

const CAlphaBlitter g_plainBlitter(0);
const CPackedAlphaBlitter g_packedBlitter1(1);
const CPackedAlphaBlitter g_packedBlitter2(2);
const CPackedAlphaBlitter g_packedBlitter3(3);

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
  const int gs = rgb555 ? 5 : greenShift + 1;
  for (int a = 0; a < BlendTables::kLevels; ++a) {
    for (int c1 = 0; c1 < 32; ++c1) {
      for (int c2 = 0; c2 < 32; ++c2) {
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
  if (level == -2 && g_chosen) return;
  const int detected = GetProcessorLevel();
  if (level == -1 || level == -2) level = detected;
  if (level > detected) level = detected;
  g_chosen = &AlphaBlitterOfTier(AlphaBlitterTierForLevel(level));
  g_chosenLevel = level < 0 ? 0 : level;
  g_chosenHandles32 = g_chosen->Handles32Bit();
}

void ForgetAlphaBlitter() {
  g_chosen = nullptr;
  g_chosenLevel = -1;
  g_chosenHandles32 = false;
}

const CAlphaBlitter* GetAlphaBlitter() { return g_chosen; }

int GetAlphaBlitterLevel() { return g_chosenLevel; }

bool AlphaBlitterHandles32Bit() { return g_chosenHandles32; }
