#include "engine/core/ZekUtil.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ConvertUtf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Version.h"
#include "platform/WinRand.h"

// ---------------------------------------------------------------------------------------------------------
// Time

void WaitMilliseconds(DWORD ms) {
  timeBeginPeriod(1);
  DWORD start = timeGetTime();
  // Elapsed time by unsigned difference, so a wait across the counter's wrap is not cut short.
  // On a stepped clock nothing else moves the time for this thread: each poll lets a millisecond pass, so
  // the wait ends after the same time in every run instead of spinning until a worker happens to run.
  const bool stepped = PlatformFakeTickClockEnabled();
  while ((DWORD)(timeGetTime() - start) <= ms) {
    if (stepped) Sleep(1);
  }
  timeEndPeriod(1);
}

int64_t GetSystemTimeAsInt64() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

int64_t GetSystemTimeSeconds() { return GetSystemTimeAsInt64() / 10000000; }

int64_t GetSystemTimeMs() { return GetSystemTimeAsInt64() / 10000; }

// ---------------------------------------------------------------------------------------------------------
// Random numbers

int RandomRange(int lo, int hi) {
  // The range size in 64 bits: hi - lo + 1 overflows 32 bits for wide ranges.
  int64_t size = (int64_t)hi - (int64_t)lo + 1;
  if (size < 1) return lo;
  if (size == (int64_t)1 << 32) return (WinRand() & 1) ? hi : lo;
  return (int)((int64_t)lo + WinRand() % size);
}

bool RandomPercent(int percent) { return WinRand() % 100 < percent; }

// ---------------------------------------------------------------------------------------------------------
// Windows version

int GetOsVersionCode() {
  const int kCurrent = 2147483647;
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) return 0;
  DWORD major = info.dwMajorVersion;
  DWORD minor = info.dwMinorVersion;
  if (major > 5) return kCurrent;
  if (major <= 3) return 1000;
  if (major == 4) {
    switch (info.dwPlatformId) {
      case VER_PLATFORM_WIN32_WINDOWS:
        return minor < 10 ? 1200 : 1300;
      case VER_PLATFORM_WIN32_NT:
        return 1500;
      case VER_PLATFORM_WIN32s:
        return 1000;
      default:
        return kCurrent;
    }
  }
  if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return kCurrent;
  if (minor == 0) return 1600;
  if (minor == 1) return 1700;
  return kCurrent;
}

// ---------------------------------------------------------------------------------------------------------
// Unicode wrappers

namespace {

template <typename T>
size_t TextLength(const T* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Zero-fills the target, converts the whole zero-terminated source into dstSize - 1 units and reports
// whether all of it went through with result 0.
template <typename From, typename To, typename Convert>
bool ConvertText(const From* src, To* dst, int dstSize, int flags, Convert convert) {
  if (!dst || dstSize < 1) return false;
  std::memset(dst, 0, (size_t)dstSize * sizeof(To));
  if (!src) return false;
  const From* source = src;
  const From* sourceEnd = src + TextLength(src);
  To* target = dst;
  To* targetEnd = dst + (dstSize - 1);
  int result = convert(&source, sourceEnd, &target, targetEnd, flags);
  return result == UTF_CONVERSION_OK && source == sourceEnd;
}

}  // namespace

bool Utf8ToUtf16(const char* src, uint16_t* dst, int dstSize, int flags) {
  return ConvertText(reinterpret_cast<const uint8_t*>(src), dst, dstSize, flags, ConvertUtf8ToUtf16);
}

bool Utf16ToUtf32(const uint16_t* src, uint32_t* dst, int dstSize, int flags) {
  return ConvertText(src, dst, dstSize, flags, ConvertUtf16ToUtf32);
}

bool Utf32ToUtf8(const uint32_t* src, char* dst, int dstSize, int flags) {
  return ConvertText(src, reinterpret_cast<uint8_t*>(dst), dstSize, flags, ConvertUtf32ToUtf8);
}

bool Utf32ToUtf16(const uint32_t* src, uint16_t* dst, int dstSize, int flags) {
  return ConvertText(src, dst, dstSize, flags, ConvertUtf32ToUtf16);
}

bool Utf16ToUtf8(const uint16_t* src, char* dst, int dstSize, int flags) {
  if (!dst || dstSize < 1) return false;
  std::memset(dst, 0, (size_t)dstSize);
  if (!src) return false;
  // Each UTF-16 unit gives at most one UTF-32 value.
  size_t length = TextLength(src);
  std::unique_ptr<uint32_t[]> wide(new (std::nothrow) uint32_t[length + 1]);
  if (!wide) return false;
  const uint16_t* source = src;
  uint32_t* target = wide.get();
  int result = ConvertUtf16ToUtf32(&source, src + length, &target, wide.get() + length, flags);
  if (result != UTF_CONVERSION_OK || source != src + length) return false;
  *target = 0;
  return Utf32ToUtf8(wide.get(), dst, dstSize, flags);
}

// ---------------------------------------------------------------------------------------------------------
// Text helpers

bool WildcardMatch(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  // Greedy scan that remembers the last "*" and retries it one character further on a mismatch: linear
  // in practice and never recursive.
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*text) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starText = text;
    } else if (*pattern && (*pattern == '?' || *pattern == *text)) {
      ++pattern;
      ++text;
    } else if (starPattern) {
      pattern = starPattern;
      text = ++starText;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

namespace {

int FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// strcmp over two byte ranges that hold no zero byte.
int CompareRanges(const char* a, size_t aLength, const char* b, size_t bLength, bool ignoreCase) {
  size_t n = aLength < bLength ? aLength : bLength;
  for (size_t i = 0; i < n; ++i) {
    int ca = (unsigned char)a[i];
    int cb = (unsigned char)b[i];
    if (ignoreCase) {
      ca = FoldAscii((unsigned char)ca);
      cb = FoldAscii((unsigned char)cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

bool IsTrimmedByte(char c) { return (int8_t)c <= 32; }

void TrimRange(const char* text, const char** start, size_t* length) {
  const char* p = text;
  while (*p && IsTrimmedByte(*p)) ++p;
  const char* end = p + std::strlen(p);
  while (end > p && IsTrimmedByte(end[-1])) --end;
  *start = p;
  *length = (size_t)(end - p);
}

}  // namespace

int CompareTrimmed(const char* a, const char* b, bool ignoreCase) {
  if (!a || !b) return 0;
  const char* aStart;
  const char* bStart;
  size_t aLength;
  size_t bLength;
  TrimRange(a, &aStart, &aLength);
  TrimRange(b, &bStart, &bLength);
  return CompareRanges(aStart, aLength, bStart, bLength, ignoreCase);
}

int CompareNoCase(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return CompareRanges(a, std::strlen(a), b, std::strlen(b), true);
}

namespace {

// The token at *position, which the caller has found to lie within the text.
bool ReadTokenWithin(const char* text, int* position, char* out, int outSize) {
  int pos = *position;
  while (text[pos] >= 1 && (unsigned char)text[pos] <= 32) ++pos;
  if (!text[pos]) return false;
  int n = 0;
  while ((unsigned char)text[pos] > 32) {
    if (n < outSize - 1) out[n++] = text[pos];
    ++pos;
  }
  out[n] = 0;
  // Past the byte that ended the run, but never past the terminating zero.
  if (text[pos]) ++pos;
  *position = pos;
  return true;
}

bool TokenArgumentsUsable(const char* text, const int* position, char* out, int outSize) {
  if (out && outSize >= 1) out[0] = 0;
  return text && position && out && *position >= 0 && outSize >= 2;
}

}  // namespace

bool ReadToken(const char* text, int* position, char* out, int outSize) {
  if (!TokenArgumentsUsable(text, position, out, outSize)) return false;
  // A position beyond the terminating zero would read outside the text; memchr stops at the zero.
  if (std::memchr(text, 0, static_cast<size_t>(*position)) != nullptr) return false;
  return ReadTokenWithin(text, position, out, outSize);
}

bool ReadToken(const char* text, size_t length, int* position, char* out, int outSize) {
  if (!TokenArgumentsUsable(text, position, out, outSize)) return false;
  if (static_cast<size_t>(*position) > length) return false;
  return ReadTokenWithin(text, position, out, outSize);
}

int ReadIntToken(const char* text, int* position) {
  char token[64];
  if (!ReadToken(text, position, token, (int)sizeof(token))) return 0;
  // strtol instead of atoi: atoi on an out-of-range text is undefined.
  long value = std::strtol(token, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return (int)value;
}

uint32_t ReadColorToken(const char* text, int* position) {
  int r = ReadIntToken(text, position);
  int g = ReadIntToken(text, position);
  int b = ReadIntToken(text, position);
  return (uint32_t)(r & 0xFF) | ((uint32_t)(g & 0xFF) << 8) | ((uint32_t)(b & 0xFF) << 16);
}

int ClampedLinearMap(int x0, int x1, int y0, int y1, int x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  // Differences and the product in 64 bits: (x - x0) (y1 - y0) overflows 32 bits for wide ranges.
  uint64_t dx = (uint64_t)((int64_t)x - x0);
  uint64_t span = (uint64_t)((int64_t)x1 - x0);
  if (y1 >= y0) {
    uint64_t dy = (uint64_t)((int64_t)y1 - y0);
    return (int)((int64_t)y0 + (int64_t)(dx * dy / span));
  }
  uint64_t dy = (uint64_t)((int64_t)y0 - y1);
  return (int)((int64_t)y0 - (int64_t)(dx * dy / span));
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

uint16_t ParseHex4(char a, char b, char c, char d) {
  return (uint16_t)((HexDigit(a) << 12) | (HexDigit(b) << 8) | (HexDigit(c) << 4) | HexDigit(d));
}
