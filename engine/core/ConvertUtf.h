// Conversions between UTF-8, UTF-16 and UTF-32 code-unit buffers with explicit ends on both sides, so
// a caller can convert in pieces and learn why a conversion stopped.
//
// Every routine takes the address of a source pointer and its end, the address of a target pointer and
// its end, and the flags. It never reads at or past sourceEnd nor writes at or past targetEnd. On return
// both pointers stand behind what was consumed and produced; when the result is not UTF_CONVERSION_OK
// because the conversion stopped, the source pointer stands on the first unit of the character that was
// not converted, and nothing of that character was written.
#pragma once

#include <cstdint>

enum UtfConversionResult {
  UTF_CONVERSION_OK = 0,
  UTF_SOURCE_EXHAUSTED = 1,  // the source ends inside a multi-byte sequence or a surrogate pair
  UTF_TARGET_EXHAUSTED = 2,  // the next character does not fit
  UTF_SOURCE_ILLEGAL = 3,
};

// 0 strict, 1 lenient. What lenient mode changes is described per routine.
enum UtfConversionFlags {
  UTF_STRICT = 0,
  UTF_LENIENT = 1,
};

// Values up to U+FFFF go out as one unit, U+10000..U+10FFFF as a surrogate pair (result 2 when only one
// unit of room is left). Surrogate code points: U+FFFD when lenient, stop with 3 when strict. Values above
// U+10FFFF: U+FFFD when lenient; skipped when strict, the conversion going on and ending with 3.
int ConvertUtf32ToUtf16(const uint32_t** source, const uint32_t* sourceEnd, uint16_t** target, uint16_t* targetEnd,
                        int flags);

// A high surrogate followed by a low one becomes one value; a high surrogate as the last unit gives 1.
// A high surrogate followed by anything else, or a lone low surrogate: stop with 3 when strict, passed
// through unchanged as a value when lenient.
int ConvertUtf16ToUtf32(const uint16_t** source, const uint16_t* sourceEnd, uint32_t** target, uint32_t* targetEnd,
                        int flags);

// The readers' check of a sequence whose length (1 to 4) its lead byte announced: trailing bytes
// 0x80..0xBF, a lead byte outside 0x80..0xC1 and below 0xF5, and the second-byte limits that exclude
// overlong forms, surrogates and values above U+10FFFF.
bool IsLegalUtf8Sequence(const uint8_t* bytes, int length);

// A sequence running past sourceEnd gives 1; one that IsLegalUtf8Sequence rejects gives 3 in both modes.
// The decoded values are written as by ConvertUtf32ToUtf16.
int ConvertUtf8ToUtf16(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target, uint16_t* targetEnd,
                       int flags);

// 1 to 4 bytes by value; result 2 when the sequence does not fit. Surrogate code points: stop with 3 when
// strict, encoded like any other value when lenient. Values above U+10FFFF become U+FFFD and the result
// becomes 3 while the conversion goes on (both modes).
int ConvertUtf32ToUtf8(const uint32_t** source, const uint32_t* sourceEnd, uint8_t** target, uint8_t* targetEnd,
                       int flags);

// Like ConvertUtf8ToUtf16, writing one value per character.
int ConvertUtf8ToUtf32(const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target, uint32_t* targetEnd,
                       int flags);
