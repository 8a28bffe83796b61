// SSE2 helper shared by the decoders that turn four-byte pixels into the image's three-byte rows.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// Writes the first three bytes of each of the 16 four-byte pixels in v[0..3] (four per vector, in order)
// as 48 bytes at dst; nothing past those 48 bytes is touched.
inline void DibPackPixels16To24(const __m128i v[4], uint8_t* dst) {
  const __m128i low3 = _mm_set1_epi64x(0x0000000000FFFFFFll);
  const __m128i mid3 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  const __m128i low6 = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  const __m128i next6 = _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000u), 0);
  __m128i c[4];
  for (int k = 0; k < 4; ++k) {
    // Each 64-bit half: its two pixels' three bytes packed into its low six bytes.
    const __m128i pairs = _mm_or_si128(_mm_and_si128(v[k], low3), _mm_and_si128(_mm_srli_epi64(v[k], 8), mid3));
    // The upper half's six bytes moved next to the lower half's: twelve bytes at the bottom.
    c[k] = _mm_or_si128(_mm_and_si128(pairs, low6), _mm_and_si128(_mm_srli_si128(pairs, 2), next6));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(c[0], _mm_slli_si128(c[1], 12)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_or_si128(_mm_srli_si128(c[1], 4), _mm_slli_si128(c[2], 8)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm_or_si128(_mm_srli_si128(c[2], 8), _mm_slli_si128(c[3], 4)));
}
#endif
