// Row kernels of the drawing code that run on every pixel of a blit: the colour-keyed copy, the 16- and
// 32-bit blends through an alpha map, the blend with one level for a whole row, darkening and additive
// drawing. Each comes in a plain C++ form and, where the compiler targets SSE2 (every
// x86-64 machine), an SSE2 form that writes the same bytes; kPixelRowsSimd says which one the drawing code
// calls, fixed when the program is built (ZEK_PLAIN_PIXELS builds the plain form only). Both forms are
// compiled wherever SSE2 exists, so the tests hold them against each other on the same rows.
//
// Both forms are specialised at compile time on the pixel's size, so the inner loops read and write whole
// 16- or 32-bit pixels with no per-pixel switch on the byte count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(ZEK_NO_SSE2)
#include <emmintrin.h>
#define ZEK_PIXEL_ROWS_SSE2 1
#endif

namespace zekpix {

#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
inline constexpr bool kPixelRowsSimd = true;
#else
inline constexpr bool kPixelRowsSimd = false;
#endif

template <int kBytes>
struct PixelWord;
template <>
struct PixelWord<2> {
  using Type = uint16_t;
};
template <>
struct PixelWord<4> {
  using Type = uint32_t;
};

// Copies `count` pixels of `kBytes` (2 or 4) bytes from src to dst, leaving every destination pixel whose
// source has (pixel & mask) == key. The rows must not overlap.
template <int kBytes>
inline void KeyedRowPlain(uint8_t* dst, const uint8_t* src, size_t count, uint32_t key, uint32_t mask) {
  using Word = typename PixelWord<kBytes>::Type;
  for (size_t x = 0; x < count; ++x) {
    Word v;
    std::memcpy(&v, src + x * kBytes, kBytes);
    if ((v & mask) != key) std::memcpy(dst + x * kBytes, &v, kBytes);
  }
}

// One channel of the 16-bit blend: (k * d + (32 - k) * s) / 32 for 5-bit channel values.
inline uint16_t Blend16Channel(int k, int d, int s) { return static_cast<uint16_t>((k * d + (32 - k) * s) >> 5); }

// The 16-bit blend of one row in its standard layout (5-6-5: red at bit 11, green's upper five bits at 6,
// blue at 0; 5-5-5: red at 10, green at 5, blue at 0). Per pixel with map byte m: a = m * g / 255 when
// g >= 0 (else a = m); a = 0 leaves the pixel, a = 255 copies the source, otherwise with k = (255 - a) >> 3
// each channel becomes Blend16Channel(k, d, s). A mirror row, when given, gets every pixel written to the
// destination. The rows must not overlap.
template <bool k555>
inline void Blend16RowPlain(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count,
                            int g) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  for (size_t x = 0; x < count; ++x) {
    const int m = map[x];
    const int a = g >= 0 ? m * g / 255 : m;
    if (a == 0) continue;
    uint16_t sp;
    std::memcpy(&sp, src + x * 2, 2);
    uint16_t out = sp;
    if (a != 255) {
      uint16_t dp;
      std::memcpy(&dp, dst + x * 2, 2);
      const int k = (255 - a) >> 3;
      out = static_cast<uint16_t>((Blend16Channel(k, (dp >> kRed) & 31, (sp >> kRed) & 31) << kRed) |
                                  (Blend16Channel(k, (dp >> kGreen) & 31, (sp >> kGreen) & 31) << kGreen) |
                                  Blend16Channel(k, dp & 31, sp & 31));
    }
    std::memcpy(dst + x * 2, &out, 2);
    if (mirror) std::memcpy(mirror + x * 2, &out, 2);
  }
}

// The 32-bit blend through an alpha map with packed arithmetic. Per pixel with map byte m: the weight is
// a = ((m + 1) * (g + 1) + 255) >> 8 when g >= 0 (else a = m + 1); a = 256 copies the whole source pixel,
// a = 1 leaves the pixel, otherwise bytes 0 to 2 become (s * a + d * (257 - a)) >> 8 and byte 3 becomes 0.
// The rows must not overlap.
inline int Packed32Weight(int m, int g) {
  // ((m + 1) * (g + 1) + 255) >> 8 written so that every step stays within 16 bits.
  return g >= 0 ? ((m * (g + 1) + g) >> 8) + 1 : m + 1;
}

inline void Packed32Pixel(uint8_t* d, const uint8_t* s, int a) {
  if (a >= 256) {
    std::memcpy(d, s, 4);
    return;
  }
  if (a <= 1) return;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (257 - a)) >> 8);
  d[3] = 0;
}

inline void Packed32RowPlain(uint8_t* dst, const uint8_t* src, const uint8_t* map, size_t count, int g) {
  for (size_t x = 0; x < count; ++x) Packed32Pixel(dst + x * 4, src + x * 4, Packed32Weight(map[x], g));
}

// The 32-bit blend through an alpha map with plain arithmetic. Per pixel with map byte m: a = m * g / 255
// when g >= 0 (else a = m); a < 2 leaves the pixel, otherwise bytes 0 to 2 become (s * a + d * (256 - a))
// >> 8 and byte 3 keeps its value. A mirror row, when given, receives exactly the destination bytes whose
// value changed; its other bytes keep theirs. The rows must not overlap.
inline void Plain32RowPlain(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count,
                            int g) {
  for (size_t x = 0; x < count; ++x) {
    const int m = map[x];
    const int a = g >= 0 ? m * g / 255 : m;
    if (a < 2) continue;
    uint8_t* d = dst + x * 4;
    const uint8_t* s = src + x * 4;
    for (int c = 0; c < 3; ++c) {
      const uint8_t v = static_cast<uint8_t>((s[c] * a + d[c] * (256 - a)) >> 8);
      if (v == d[c]) continue;
      d[c] = v;
      if (mirror) mirror[x * 4 + c] = v;
    }
  }
}

// Blends with one level for the whole row, keyed: a source pixel with (pixel & mask) == key leaves its
// destination pixel alone (an unkeyed call passes a key no masked pixel can equal, such as mask 0, key 1).
// 16 bits in the standard layouts: each 5-bit channel becomes Blend16Channel(k, d, s) for k of 0 to 32.
template <bool k555>
inline void ConstBlend16RowPlain(uint8_t* dst, const uint8_t* src, size_t count, int k, uint32_t key, uint32_t mask) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  for (size_t x = 0; x < count; ++x) {
    uint16_t sp, dp;
    std::memcpy(&sp, src + x * 2, 2);
    if ((sp & mask) == key) continue;
    std::memcpy(&dp, dst + x * 2, 2);
    const uint16_t out = static_cast<uint16_t>((Blend16Channel(k, (dp >> kRed) & 31, (sp >> kRed) & 31) << kRed) |
                                               (Blend16Channel(k, (dp >> kGreen) & 31, (sp >> kGreen) & 31) << kGreen) |
                                               Blend16Channel(k, dp & 31, sp & 31));
    std::memcpy(dst + x * 2, &out, 2);
  }
}

// 32 bits: bytes 0 to 2 become (s * sourceWeight + d * destWeight) >> 8, byte 3 keeps its value. The
// weights add up to 256 at most.
inline void ConstBlend32RowPlain(uint8_t* dst, const uint8_t* src, size_t count, int sourceWeight, int destWeight,
                                 uint32_t key, uint32_t mask) {
  for (size_t x = 0; x < count; ++x) {
    uint32_t sp;
    std::memcpy(&sp, src + x * 4, 4);
    if ((sp & mask) == key) continue;
    uint8_t* d = dst + x * 4;
    const uint8_t* s = src + x * 4;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * sourceWeight + d[c] * destWeight) >> 8);
  }
}

// Darkening in place: 16 bits in the standard layouts, each 5-bit channel becomes level * c / 32 (level 0
// to 32; 5-6-5 green by its upper five bits, its low bit cleared).
template <bool k555>
inline void Fade16RowPlain(uint8_t* row, size_t count, int level) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  for (size_t x = 0; x < count; ++x) {
    uint16_t v;
    std::memcpy(&v, row + x * 2, 2);
    const uint16_t out = static_cast<uint16_t>(((((v >> kRed) & 31) * level >> 5) << kRed) |
                                               ((((v >> kGreen) & 31) * level >> 5) << kGreen) | ((v & 31) * level >> 5));
    std::memcpy(row + x * 2, &out, 2);
  }
}

// 32 bits: bytes 0 to 2 become (byte * level) >> 5, byte 3 keeps its value.
inline void Fade32RowPlain(uint8_t* row, size_t count, int level) {
  for (size_t x = 0; x < count; ++x)
    for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<uint8_t>((row[x * 4 + c] * level) >> 5);
}

// Additive drawing: each channel becomes d + s clamped at its maximum. 16 bits: red (5 bits at 10 or 11),
// green (5 or 6 bits at 5) and blue (5 bits at 0); bit 15 of a 5-5-5 pixel ends up clear.
template <bool k555>
inline void Add16RowPlain(uint8_t* dst, const uint8_t* src, size_t count) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr uint32_t kGreenMax = k555 ? 31 : 63;
  for (size_t x = 0; x < count; ++x) {
    uint16_t sv, dv;
    std::memcpy(&sv, src + x * 2, 2);
    std::memcpy(&dv, dst + x * 2, 2);
    const uint32_t r = std::min<uint32_t>(((dv >> kRed) & 31u) + ((sv >> kRed) & 31u), 31u);
    const uint32_t g = std::min<uint32_t>(((dv >> 5) & kGreenMax) + ((sv >> 5) & kGreenMax), kGreenMax);
    const uint32_t b = std::min<uint32_t>((dv & 31u) + (sv & 31u), 31u);
    const uint16_t out = static_cast<uint16_t>((r << kRed) | (g << 5) | b);
    std::memcpy(dst + x * 2, &out, 2);
  }
}

// 32 bits: bytes 0 to 2 become min(d + s, 255), byte 3 keeps its value.
inline void Add32RowPlain(uint8_t* dst, const uint8_t* src, size_t count) {
  for (size_t x = 0; x < count; ++x)
    for (int c = 0; c < 3; ++c)
      dst[x * 4 + c] = static_cast<uint8_t>(std::min(dst[x * 4 + c] + src[x * 4 + c], 255));
}

#if defined(ZEK_PIXEL_ROWS_SSE2)

template <int kBytes>
inline void KeyedRowSse2(uint8_t* dst, const uint8_t* src, size_t count, uint32_t key, uint32_t mask) {
  static_assert(kBytes == 2 || kBytes == 4, "16- and 32-bit pixels only");
  constexpr size_t kStep = 16 / kBytes;
  const __m128i keyV = kBytes == 2 ? _mm_set1_epi16(static_cast<short>(key)) : _mm_set1_epi32(static_cast<int>(key));
  const __m128i maskV =
      kBytes == 2 ? _mm_set1_epi16(static_cast<short>(mask)) : _mm_set1_epi32(static_cast<int>(mask));
  size_t x = 0;
  for (; x + kStep <= count; x += kStep) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * kBytes));
    const __m128i masked = _mm_and_si128(s, maskV);
    const __m128i keyed = kBytes == 2 ? _mm_cmpeq_epi16(masked, keyV) : _mm_cmpeq_epi32(masked, keyV);
    // Keyed pixels keep the destination's value; writing it back unchanged is the same as skipping it.
    // Only a wholly keyed run is skipped: a branch on mixed runs costs more than the load it saves.
    if (_mm_movemask_epi8(keyed) == 0xFFFF) continue;
    __m128i* out = reinterpret_cast<__m128i*>(dst + x * kBytes);
    const __m128i d = _mm_loadu_si128(out);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, s)));
  }
  KeyedRowPlain<kBytes>(dst + x * kBytes, src + x * kBytes, count - x, key, mask);
}

// Eight pixels of the 16-bit blend; the same arithmetic as Blend16RowPlain in 16-bit lanes.
template <bool k555, bool kGlobal, bool kMirror>
inline void Blend16Eight(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, __m128i g) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  const __m128i zero = _mm_setzero_si128();
  const __m128i m = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(map)), zero);
  __m128i a = m;
  if (kGlobal) {
    // m * g / 255 for m * g <= 65025: the high half of the product with 0x8081, shifted by 7, is exact.
    a = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(m, g), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
  }
  const __m128i none = _mm_cmpeq_epi16(a, zero);
  if (_mm_movemask_epi8(none) == 0xFFFF) return;
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i whole = _mm_cmpeq_epi16(a, c255);
  const __m128i k = _mm_srli_epi16(_mm_sub_epi16(c255, a), 3);
  const __m128i k32 = _mm_sub_epi16(_mm_set1_epi16(32), k);
  const __m128i five = _mm_set1_epi16(31);
  __m128i* out = reinterpret_cast<__m128i*>(dst);
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i d = _mm_loadu_si128(out);
  auto channel = [&](int shift) {
    const __m128i dc = _mm_and_si128(_mm_srli_epi16(d, shift), five);
    const __m128i sc = _mm_and_si128(_mm_srli_epi16(s, shift), five);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(k, dc), _mm_mullo_epi16(k32, sc)), 5);
  };
  const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(channel(kRed), kRed),
                                                    _mm_slli_epi16(channel(kGreen), kGreen)),
                                       channel(0));
  __m128i r = _mm_or_si128(_mm_and_si128(whole, s), _mm_andnot_si128(whole, blended));
  _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, r)));
  if (kMirror) {
    __m128i* shadow = reinterpret_cast<__m128i*>(mirror);
    const __m128i old = _mm_loadu_si128(shadow);
    _mm_storeu_si128(shadow, _mm_or_si128(_mm_and_si128(none, old), _mm_andnot_si128(none, r)));
  }
}

template <bool k555, bool kGlobal, bool kMirror>
inline size_t Blend16Run(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count, int g) {
  const __m128i gv = _mm_set1_epi16(static_cast<short>(g));
  size_t x = 0;
  for (; x + 8 <= count; x += 8)
    Blend16Eight<k555, kGlobal, kMirror>(dst + x * 2, kMirror ? mirror + x * 2 : nullptr, src + x * 2, map + x, gv);
  return x;
}

template <bool k555>
inline void Blend16RowSse2(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count,
                           int g) {
  size_t x;
  if (mirror)
    x = g >= 0 ? Blend16Run<k555, true, true>(dst, mirror, src, map, count, g)
               : Blend16Run<k555, false, true>(dst, mirror, src, map, count, g);
  else
    x = g >= 0 ? Blend16Run<k555, true, false>(dst, mirror, src, map, count, g)
               : Blend16Run<k555, false, false>(dst, mirror, src, map, count, g);
  Blend16RowPlain<k555>(dst + x * 2, mirror ? mirror + x * 2 : nullptr, src + x * 2, map + x, count - x, g);
}

// Four pixels of the packed 32-bit blend; bit for bit the same as Packed32Pixel.
template <bool kGlobal>
inline void Packed32Four(uint8_t* d, const uint8_t* s, const uint8_t* map, int g) {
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

inline void Packed32RowSse2(uint8_t* dst, const uint8_t* src, const uint8_t* map, size_t count, int g) {
  size_t x = 0;
  if (g >= 0)
    for (; x + 4 <= count; x += 4) Packed32Four<true>(dst + x * 4, src + x * 4, map + x, g);
  else
    for (; x + 4 <= count; x += 4) Packed32Four<false>(dst + x * 4, src + x * 4, map + x, g);
  Packed32RowPlain(dst + x * 4, src + x * 4, map + x, count - x, g);
}

// Four pixels of the plain 32-bit blend; bit for bit the same as Plain32RowPlain.
template <bool kGlobal, bool kMirror>
inline void Plain32Four(uint8_t* d, uint8_t* mirror, const uint8_t* s, const uint8_t* map, __m128i g) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t mapWord;
  std::memcpy(&mapWord, map, 4);
  const __m128i m16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(mapWord)), zero);
  __m128i a16 = m16;
  if (kGlobal) {
    // m * g / 255 for m * g <= 65025: the high half of the product with 0x8081, shifted by 7, is exact.
    a16 = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(m16, g), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
  }
  const __m128i a32 = _mm_unpacklo_epi16(a16, zero);
  const __m128i skip = _mm_cmplt_epi32(a32, _mm_set1_epi32(2));
  if (_mm_movemask_epi8(skip) == 0xFFFF) return;
  const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
  const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);
  const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);
  const __m128i w256 = _mm_set1_epi16(256);
  const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // s * a + d * (256 - a) never exceeds 255 * 256, so 16-bit lanes hold it exactly.
  const __m128i bLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), aLo),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(w256, aLo))),
                                     8);
  const __m128i bHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), aHi),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(w256, aHi))),
                                     8);
  // Skipped pixels and every byte 3 keep the destination's value.
  const __m128i keep = _mm_or_si128(skip, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m128i out = _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, _mm_packus_epi16(bLo, bHi)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
  if (kMirror) {
    // The mirror takes the bytes that changed, which are the bytes where the new value differs.
    const __m128i same = _mm_cmpeq_epi8(out, dst);
    __m128i* shadow = reinterpret_cast<__m128i*>(mirror);
    const __m128i old = _mm_loadu_si128(shadow);
    _mm_storeu_si128(shadow, _mm_or_si128(_mm_and_si128(same, old), _mm_andnot_si128(same, out)));
  }
}

template <bool kGlobal, bool kMirror>
inline size_t Plain32Run(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count, int g) {
  const __m128i gv = _mm_set1_epi16(static_cast<short>(g));
  size_t x = 0;
  for (; x + 4 <= count; x += 4)
    Plain32Four<kGlobal, kMirror>(dst + x * 4, kMirror ? mirror + x * 4 : nullptr, src + x * 4, map + x, gv);
  return x;
}

inline void Plain32RowSse2(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count,
                           int g) {
  size_t x;
  if (mirror)
    x = g >= 0 ? Plain32Run<true, true>(dst, mirror, src, map, count, g)
               : Plain32Run<false, true>(dst, mirror, src, map, count, g);
  else
    x = g >= 0 ? Plain32Run<true, false>(dst, mirror, src, map, count, g)
               : Plain32Run<false, false>(dst, mirror, src, map, count, g);
  Plain32RowPlain(dst + x * 4, mirror ? mirror + x * 4 : nullptr, src + x * 4, map + x, count - x, g);
}

// Eight 16-bit pixels' channel at `shift` blended with weights k and 32 - k: (k * d + (32 - k) * s) >> 5.
inline __m128i Blend16Lanes(__m128i d, __m128i s, __m128i k, __m128i k32, int shift) {
  const __m128i five = _mm_set1_epi16(31);
  const __m128i dc = _mm_and_si128(_mm_srli_epi16(d, shift), five);
  const __m128i sc = _mm_and_si128(_mm_srli_epi16(s, shift), five);
  return _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(k, dc), _mm_mullo_epi16(k32, sc)), 5), shift);
}

template <bool k555>
inline void ConstBlend16RowSse2(uint8_t* dst, const uint8_t* src, size_t count, int k, uint32_t key, uint32_t mask) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  const __m128i kv = _mm_set1_epi16(static_cast<short>(k));
  const __m128i k32 = _mm_set1_epi16(static_cast<short>(32 - k));
  const __m128i keyV = _mm_set1_epi16(static_cast<short>(key));
  const __m128i maskV = _mm_set1_epi16(static_cast<short>(mask));
  // A key wider than 16 bits can match no pixel.
  const bool anyKey = key <= 0xFFFF;
  size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + x * 2);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 2));
    const __m128i keyed = anyKey ? _mm_cmpeq_epi16(_mm_and_si128(s, maskV), keyV) : _mm_setzero_si128();
    if (_mm_movemask_epi8(keyed) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(out);
    const __m128i blended = _mm_or_si128(_mm_or_si128(Blend16Lanes(d, s, kv, k32, kRed), Blend16Lanes(d, s, kv, k32, kGreen)),
                                         Blend16Lanes(d, s, kv, k32, 0));
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, blended)));
  }
  ConstBlend16RowPlain<k555>(dst + x * 2, src + x * 2, count - x, k, key, mask);
}

inline void ConstBlend32RowSse2(uint8_t* dst, const uint8_t* src, size_t count, int sourceWeight, int destWeight,
                                uint32_t key, uint32_t mask) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sw = _mm_set1_epi16(static_cast<short>(sourceWeight));
  const __m128i dw = _mm_set1_epi16(static_cast<short>(destWeight));
  const __m128i keyV = _mm_set1_epi32(static_cast<int>(key));
  const __m128i maskV = _mm_set1_epi32(static_cast<int>(mask));
  const __m128i byte3 = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + x * 4);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 4));
    const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(s, maskV), keyV);
    if (_mm_movemask_epi8(keyed) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(out);
    // s * sourceWeight + d * destWeight stays within 255 * 256, so 16-bit lanes hold it exactly.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), sw),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), dw)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), sw),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), dw)),
                                      8);
    const __m128i keep = _mm_or_si128(keyed, byte3);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, _mm_packus_epi16(lo, hi))));
  }
  ConstBlend32RowPlain(dst + x * 4, src + x * 4, count - x, sourceWeight, destWeight, key, mask);
}

template <bool k555>
inline void Fade16RowSse2(uint8_t* row, size_t count, int level) {
  constexpr int kRed = k555 ? 10 : 11;
  constexpr int kGreen = k555 ? 5 : 6;
  const __m128i lv = _mm_set1_epi16(static_cast<short>(level));
  const __m128i five = _mm_set1_epi16(31);
  auto channel = [&](__m128i v, int shift) {
    return _mm_slli_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, shift), five), lv), 5), shift);
  };
  size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    __m128i* p = reinterpret_cast<__m128i*>(row + x * 2);
    const __m128i v = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_or_si128(_mm_or_si128(channel(v, kRed), channel(v, kGreen)), channel(v, 0)));
  }
  Fade16RowPlain<k555>(row + x * 2, count - x, level);
}

inline void Fade32RowSse2(uint8_t* row, size_t count, int level) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lv = _mm_set1_epi16(static_cast<short>(level));
  const __m128i byte3 = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(row + x * 4);
    const __m128i v = _mm_loadu_si128(p);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), lv), 5);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), lv), 5);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(byte3, v), _mm_andnot_si128(byte3, _mm_packus_epi16(lo, hi))));
  }
  Fade32RowPlain(row + x * 4, count - x, level);
}

template <bool k555>
inline void Add16RowSse2(uint8_t* dst, const uint8_t* src, size_t count) {
  constexpr int kRed = k555 ? 10 : 11;
  const __m128i five = _mm_set1_epi16(31);
  const __m128i greenMax = _mm_set1_epi16(k555 ? 31 : 63);
  auto channel = [](__m128i d, __m128i s, int shift, __m128i max) {
    const __m128i sum = _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(d, shift), max), _mm_and_si128(_mm_srli_epi16(s, shift), max));
    return _mm_slli_epi16(_mm_min_epi16(sum, max), shift);
  };
  size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + x * 2);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 2));
    const __m128i d = _mm_loadu_si128(out);
    _mm_storeu_si128(out, _mm_or_si128(_mm_or_si128(channel(d, s, kRed, five), channel(d, s, 5, greenMax)),
                                       channel(d, s, 0, five)));
  }
  Add16RowPlain<k555>(dst + x * 2, src + x * 2, count - x);
}

inline void Add32RowSse2(uint8_t* dst, const uint8_t* src, size_t count) {
  const __m128i byte3 = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + x * 4);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 4));
    const __m128i d = _mm_loadu_si128(out);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(byte3, d), _mm_andnot_si128(byte3, _mm_adds_epu8(d, s))));
  }
  Add32RowPlain(dst + x * 4, src + x * 4, count - x);
}

#endif  // ZEK_PIXEL_ROWS_SSE2

// The forms the drawing code calls.
template <int kBytes>
inline void KeyedRow(uint8_t* dst, const uint8_t* src, size_t count, uint32_t key, uint32_t mask) {
#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
  KeyedRowSse2<kBytes>(dst, src, count, key, mask);
#else
  KeyedRowPlain<kBytes>(dst, src, count, key, mask);
#endif
}

template <bool k555>
inline void Blend16Row(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count, int g) {
#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
  Blend16RowSse2<k555>(dst, mirror, src, map, count, g);
#else
  Blend16RowPlain<k555>(dst, mirror, src, map, count, g);
#endif
}

inline void Packed32Row(uint8_t* dst, const uint8_t* src, const uint8_t* map, size_t count, int g) {
#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
  Packed32RowSse2(dst, src, map, count, g);
#else
  Packed32RowPlain(dst, src, map, count, g);
#endif
}

inline void Plain32Row(uint8_t* dst, uint8_t* mirror, const uint8_t* src, const uint8_t* map, size_t count, int g) {
#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
  Plain32RowSse2(dst, mirror, src, map, count, g);
#else
  Plain32RowPlain(dst, mirror, src, map, count, g);
#endif
}

#if defined(ZEK_PIXEL_ROWS_SSE2) && !defined(ZEK_PLAIN_PIXELS)
#define ZEK_PIXEL_ROW_FORM(name) name##Sse2
#else
#define ZEK_PIXEL_ROW_FORM(name) name##Plain
#endif

template <bool k555>
inline void ConstBlend16Row(uint8_t* dst, const uint8_t* src, size_t count, int k, uint32_t key, uint32_t mask) {
  ZEK_PIXEL_ROW_FORM(ConstBlend16Row)<k555>(dst, src, count, k, key, mask);
}
inline void ConstBlend32Row(uint8_t* dst, const uint8_t* src, size_t count, int sourceWeight, int destWeight,
                            uint32_t key, uint32_t mask) {
  ZEK_PIXEL_ROW_FORM(ConstBlend32Row)(dst, src, count, sourceWeight, destWeight, key, mask);
}
template <bool k555>
inline void Fade16Row(uint8_t* row, size_t count, int level) {
  ZEK_PIXEL_ROW_FORM(Fade16Row)<k555>(row, count, level);
}
inline void Fade32Row(uint8_t* row, size_t count, int level) { ZEK_PIXEL_ROW_FORM(Fade32Row)(row, count, level); }
template <bool k555>
inline void Add16Row(uint8_t* dst, const uint8_t* src, size_t count) {
  ZEK_PIXEL_ROW_FORM(Add16Row)<k555>(dst, src, count);
}
inline void Add32Row(uint8_t* dst, const uint8_t* src, size_t count) { ZEK_PIXEL_ROW_FORM(Add32Row)(dst, src, count); }

#undef ZEK_PIXEL_ROW_FORM

}  // namespace zekpix
