/*
 * Converts between UTF-8, UTF-16 and UTF-32 one character at a time, advancing the caller's source
 * and target pointers and stopping at the first character that cannot be read or written. Both
 * UTF-8 readers share ReadUtf8. It sizes each sequence from its lead byte, checks it with
 * IsLegalUtf8Sequence, decodes it with DecodeUtf8 and hands the value to a writer lambda that
 * consumes it, stops with a code, or flags it and goes on.
 */
#include "engine/core/ConvertUtf.h"

namespace {

const uint32_t kReplacementChar = 0xFFFD;
const uint32_t kMaxLegalUtf32 = 0x10FFFF;
const uint32_t kMaxBmp = 0xFFFF;
const uint32_t kHighSurrogateStart = 0xD800;
const uint32_t kHighSurrogateEnd = 0xDBFF;
const uint32_t kLowSurrogateStart = 0xDC00;
const uint32_t kLowSurrogateEnd = 0xDFFF;

bool IsLenient(int flags) { return (flags & UTF_LENIENT) != 0; }
bool IsSurrogate(uint32_t c) { return c >= kHighSurrogateStart && c <= kLowSurrogateEnd; }

// Trailing bytes announced by a lead byte. Bytes that cannot lead (0x80..0xBF, 0xF8..0xFF) still get a
// count so the sequence length is known; IsLegalUtf8Sequence rejects them afterwards.
int TrailingBytes(uint8_t lead) {
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

// Lead-byte marks by sequence length (index = byte count).
const uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// Decodes a sequence already checked by IsLegalUtf8Sequence.
uint32_t DecodeUtf8(const uint8_t* p, int extra) {
  static const uint32_t kLeadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
  // The lead byte keeps 7, 5, 4 or 3 payload bits by sequence length, and each trailing byte adds
  // six: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  uint32_t c = p[0] & kLeadMask[extra];
  for (int i = 1; i <= extra; ++i) c = (c << 6) | (p[i] & 0x3F);
  return c;
}

// Shared loop of the two UTF-8 readers; Write decides how one value goes out and returns a result code
// (UTF_CONVERSION_OK to go on, anything else to stop with the source put back on the sequence), or -1
// to note an illegal value but go on.
template <typename Write>
int ReadUtf8(const uint8_t** sourceStart, const uint8_t* sourceEnd, Write write) {
  int result = UTF_CONVERSION_OK;
  const uint8_t* source = *sourceStart;
  while (source < sourceEnd) {
    int extra = TrailingBytes(*source);
    // A sequence needs extra + 1 bytes. For example, lead E2 with two bytes left gives 2 >= 2, so
    // the loop stops with the source still on E2, ready for more input.
    if (extra >= sourceEnd - source) {
      result = UTF_SOURCE_EXHAUSTED;
      break;
    }
    if (!IsLegalUtf8Sequence(source, extra + 1)) {
      result = UTF_SOURCE_ILLEGAL;
      break;
    }
    uint32_t c = DecodeUtf8(source, extra);
    int step = write(c);
    // A positive code stops before the source advances, so the same value is converted again on
    // the next call. A -1 keeps 3 in result, though a later stop replaces it with its own code.
    if (step > 0) {
      result = step;
      break;
    }
    if (step < 0) result = UTF_SOURCE_ILLEGAL;
    source += extra + 1;
  }
  *sourceStart = source;
  return result;
}

}  // namespace

int ConvertUtf32ToUtf16(const uint32_t** sourceStart, const uint32_t* sourceEnd, uint16_t** targetStart,
                        uint16_t* targetEnd, int flags) {
  int result = UTF_CONVERSION_OK;
  const uint32_t* source = *sourceStart;
  uint16_t* target = *targetStart;
  while (source < sourceEnd) {
    if (target >= targetEnd) {
      result = UTF_TARGET_EXHAUSTED;
      break;
    }
    uint32_t c = *source;
    if (c <= kMaxBmp) {
      if (IsSurrogate(c)) {
        if (!IsLenient(flags)) {
          result = UTF_SOURCE_ILLEGAL;
          break;
        }
        c = kReplacementChar;
      }
      *target++ = (uint16_t)c;
    } else if (c > kMaxLegalUtf32) {
      if (IsLenient(flags)) {
        *target++ = (uint16_t)kReplacementChar;
      } else {
        result = UTF_SOURCE_ILLEGAL;
      }
    } else {
      if (targetEnd - target < 2) {
        result = UTF_TARGET_EXHAUSTED;
        break;
      }
      // U+1F600 becomes 0xF600, whose top ten bits 0x3D and low ten bits 0x200 give the pair D83D
      // DE00.
      c -= 0x10000;
      *target++ = (uint16_t)(kHighSurrogateStart + (c >> 10));
      *target++ = (uint16_t)(kLowSurrogateStart + (c & 0x3FF));
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

int ConvertUtf16ToUtf32(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint32_t** targetStart,
                        uint32_t* targetEnd, int flags) {
  int result = UTF_CONVERSION_OK;
  const uint16_t* source = *sourceStart;
  uint32_t* target = *targetStart;
  while (source < sourceEnd) {
    uint32_t c = *source;
    int units = 1;
    if (c >= kHighSurrogateStart && c <= kHighSurrogateEnd) {
      if (sourceEnd - source < 2) {
        result = UTF_SOURCE_EXHAUSTED;
        break;
      }
      uint32_t low = source[1];
      if (low >= kLowSurrogateStart && low <= kLowSurrogateEnd) {
        // Inverse of the split: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
        c = ((c - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
        units = 2;
      } else if (!IsLenient(flags)) {
        result = UTF_SOURCE_ILLEGAL;
        break;
      }
    } else if (c >= kLowSurrogateStart && c <= kLowSurrogateEnd && !IsLenient(flags)) {
      result = UTF_SOURCE_ILLEGAL;
      break;
    }
    // Room is checked after decoding, so a full target leaves the source on the whole character,
    // pair included.
    if (target >= targetEnd) {
      result = UTF_TARGET_EXHAUSTED;
      break;
    }
    *target++ = c;
    source += units;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

bool IsLegalUtf8Sequence(const uint8_t* bytes, int length) {
  if (!bytes || length < 1 || length > 4) return false;
  for (int i = 1; i < length; ++i) {
    if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
  }
  uint8_t lead = bytes[0];
  if (length > 1) {
    uint8_t second = bytes[1];
    // Each case bounds the second byte where the lead alone allows out-of-range values. E0 below
    // A0 would be overlong (under U+0800), and ED from A0 up encodes surrogates. F0 below 90 is
    // overlong (under U+10000), and F4 from 90 up exceeds U+10FFFF.
    switch (lead) {
      case 0xE0:
        if (second < 0xA0) return false;
        break;
      case 0xED:
        if (second >= 0xA0) return false;
        break;
      case 0xF0:
        if (second < 0x90) return false;
        break;
      case 0xF4:
        if (second >= 0x90) return false;
        break;
      default:
        break;
    }
  }
  // 0x80..0xBF are continuation bytes, and C0 and C1 could only start overlong two-byte forms;
  // leads from F5 up would start values above U+10FFFF.
  if (lead >= 0x80 && lead < 0xC2) return false;
  return lead < 0xF5;
}

int ConvertUtf8ToUtf16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                       uint16_t* targetEnd, int flags) {
  uint16_t* target = *targetStart;
  int result = ReadUtf8(sourceStart, sourceEnd, [&](uint32_t c) -> int {
    if (target >= targetEnd) return UTF_TARGET_EXHAUSTED;
    if (c <= kMaxBmp) {
      if (IsSurrogate(c)) {
        if (!IsLenient(flags)) return UTF_SOURCE_ILLEGAL;
        c = kReplacementChar;
      }
      *target++ = (uint16_t)c;
      return UTF_CONVERSION_OK;
    }
    if (c > kMaxLegalUtf32) {
      if (!IsLenient(flags)) return UTF_SOURCE_ILLEGAL;
      *target++ = (uint16_t)kReplacementChar;
      return UTF_CONVERSION_OK;
    }
    if (targetEnd - target < 2) return UTF_TARGET_EXHAUSTED;
    c -= 0x10000;
    *target++ = (uint16_t)(kHighSurrogateStart + (c >> 10));
    *target++ = (uint16_t)(kLowSurrogateStart + (c & 0x3FF));
    return UTF_CONVERSION_OK;
  });
  *targetStart = target;
  return result;
}

int ConvertUtf32ToUtf8(const uint32_t** sourceStart, const uint32_t* sourceEnd, uint8_t** targetStart,
                       uint8_t* targetEnd, int flags) {
  int result = UTF_CONVERSION_OK;
  const uint32_t* source = *sourceStart;
  uint8_t* target = *targetStart;
  while (source < sourceEnd) {
    uint32_t c = *source;
    if (IsSurrogate(c) && !IsLenient(flags)) {
      result = UTF_SOURCE_ILLEGAL;
      break;
    }
    bool illegal = false;
    if (c > kMaxLegalUtf32) {
      c = kReplacementChar;
      illegal = true;
    }
    // Below 0x80 takes one byte, below 0x800 two, below 0x10000 three, otherwise four. Values
    // above U+10FFFF were replaced just before, so four is the most.
    int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (targetEnd - target < bytes) {
      result = UTF_TARGET_EXHAUSTED;
      break;
    }
    // Trailing bytes are filled from the end, six bits each, and the lead gets the remaining bits
    // plus its length mark: U+20AC gives AC, then 82, then 0x2 | 0xE0 = E2.
    for (int i = bytes - 1; i > 0; --i) {
      target[i] = (uint8_t)((c & 0x3F) | 0x80);
      c >>= 6;
    }
    target[0] = (uint8_t)(c | kFirstByteMark[bytes]);
    target += bytes;
    if (illegal) result = UTF_SOURCE_ILLEGAL;
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

int ConvertUtf8ToUtf32(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint32_t** targetStart,
                       uint32_t* targetEnd, int flags) {
  uint32_t* target = *targetStart;
  int result = ReadUtf8(sourceStart, sourceEnd, [&](uint32_t c) -> int {
    if (target >= targetEnd) return UTF_TARGET_EXHAUSTED;
    if (c > kMaxLegalUtf32) {
      *target++ = kReplacementChar;
      // -1 makes ReadUtf8 record 3 while still advancing past the sequence and converting the
      // rest.
      return -1;
    }
    if (IsSurrogate(c)) {
      if (!IsLenient(flags)) return UTF_SOURCE_ILLEGAL;
      c = kReplacementChar;
    }
    *target++ = c;
    return UTF_CONVERSION_OK;
  });
  *targetStart = target;
  return result;
}
