/*
 * Converts text between UTF-8 bytes and UTF-16 wide units behind the Windows conversion calls, and
 * maps single Windows-1252 bytes to code points and back. MultiByteToWideChar decodes characters
 * with DecodeUtf8 and writes one unit or a surrogate pair for each. WideCharToMultiByte joins
 * surrogate pairs and encodes one to four bytes per code point. Both write through a Sink, which
 * only counts when its capacity is 0, and end in Finish, which turns an overflow into 0 with an
 * error code.
 */
#include "platform/Win32CodePage.h"

#include <cstring>

namespace {

// The character written for each malformed piece of input, in either direction.
constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at text[*pos] (length bytes in all). Malformed input consumes the
// longest prefix that could still have been valid, at least one byte, as the Unicode standard's
// "maximal subpart" rule says, so one replacement stands for each broken piece.
bool DecodeUtf8(const unsigned char* text, size_t length, size_t* pos, uint32_t* codePoint) {
  const unsigned char lead = text[*pos];
  if (lead < 0x80) {
    *codePoint = lead;
    ++*pos;
    return true;
  }
  // trail is the number of continuation bytes the lead byte promises, and value collects the
  // payload bits. low..high bounds only the first continuation byte; it is narrowed for some lead
  // bytes so those bad forms are caught at the second byte.
  int trail = 0;
  uint32_t value = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Example: C3 A9 takes this branch with value 3 and one trail byte. A9 is in range, so value
  // becomes (3 << 6) | 0x29 = 0xE9. Leads 0xC0 and 0xC1, which could only begin overlong forms, go
  // to the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 and above cannot start any sequence, so each one
    // alone is one malformed piece.
    ++*pos;
    return false;
  }
  size_t at = *pos + 1;
  for (int i = 0; i < trail; ++i, ++at) {
    // When the input ends inside a sequence, everything read so far is one piece.
    if (at >= length) {
      *pos = at;
      return false;
    }
    const unsigned char byte = text[at];
    const unsigned char min = i == 0 ? low : 0x80;
    const unsigned char max = i == 0 ? high : 0xBF;
    // The offending byte is not consumed: *pos stops on it, so it is decoded again as the start of
    // the next character. E2 41 thus gives U+FFFD and then 'A'.
    if (byte < min || byte > max) {
      *pos = at;
      return false;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  *pos = at;
  *codePoint = value;
  return true;
}

// Collects output units, counting those that do not fit.
template <typename Unit>
struct Sink {
  Unit* out;
  size_t capacity;  // 0: measure only
  size_t count = 0;
  bool overflow = false;
  // While measuring, only count grows. With a buffer, a unit past capacity sets overflow and
  // leaves count at capacity.
  void Put(Unit unit) {
    if (capacity != 0) {
      if (count >= capacity) {
        overflow = true;
        return;
      }
      out[count] = unit;
    }
    ++count;
  }
};

bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

int Finish(size_t count, bool overflow) {
  if (overflow) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (count > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<int>(count);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideSize) {
  if (!KnownCodePage(codePage) || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 ||
      wideSize < 0 || (wide == nullptr && wideSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is part of length, so it is decoded as U+0000 and written and
  // counted like any other character.
  const size_t length =
      multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteLength);
  const auto* text = reinterpret_cast<const unsigned char*>(multiByte);
  Sink<WCHAR> sink{wide, static_cast<size_t>(wideSize)};
  for (size_t pos = 0; pos < length && !sink.overflow;) {
    uint32_t cp = 0;
    if (!DecodeUtf8(text, length, &pos, &cp)) {
      if (flags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = kReplacement;
    }
    // Example: U+1F600 becomes 0xF600 after the subtraction; 0xF600 >> 10 = 0x3D and 0xF600 &
    // 0x3FF = 0x200, giving D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      sink.Put(static_cast<WCHAR>(0xD800 + (cp >> 10)));
      sink.Put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
    } else {
      sink.Put(static_cast<WCHAR>(cp));
    }
  }
  return Finish(sink.count, sink.overflow);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR /*defaultChar*/, BOOL* usedDefaultChar) {
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  if (!KnownCodePage(codePage) || wide == nullptr || wideLength == 0 || wideLength < -1 || multiByteSize < 0 ||
      (multiByte == nullptr && multiByteSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = 0;
  if (wideLength == -1) {
    while (wide[length] != 0) ++length;
    ++length;
  } else {
    length = static_cast<size_t>(wideLength);
  }
  Sink<char> sink{multiByte, static_cast<size_t>(multiByteSize)};
  bool replaced = false;
  for (size_t i = 0; i < length && !sink.overflow; ++i) {
    uint32_t cp = wide[i];
    // A pair is joined only when both halves lie within length. D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = kReplacement;
      replaced = true;
    }
    // A character is written whole or not at all.
    char bytes[4];
    int n = 0;
    // Example: U+00E9 takes the second branch: 0xC0 | (0xE9 >> 6) = C3 and 0x80 | 0x29 = A9.
    if (cp < 0x80) {
      bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    // Checked before any byte is put, so a character that does not fit is never split; measuring
    // skips the check.
    if (sink.capacity != 0 && sink.count + n > sink.capacity) {
      sink.overflow = true;
      break;
    }
    for (int k = 0; k < n; ++k) sink.Put(bytes[k]);
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = replaced ? TRUE : FALSE;
  return Finish(sink.count, sink.overflow);
}

namespace {
// Code points of the Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
const uint16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

// Code points below 0x80 and from 0xA0 to 0xFF are their own bytes. Every other code point,
// 0x80..0x9F included, is found only by searching the table, where zero entries never match.
int Windows1252FromCodePoint(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

// Bytes outside 0x80..0x9F, and bytes whose table entry is zero, return the byte itself.
uint32_t CodePointFromWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
  return byte;
}
