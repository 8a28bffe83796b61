// Arbitrary bytes as UTF-8 and as UTF-16 units through both conversions: never a crash or an
// overrun, sizes measured equal sizes written, and text that converts strictly comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Win32CodePage.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Utf8Side(const char* text, int length) {
  const int measured = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  Check(measured > 0);
  // The UTF-8 measure sets the buffer size for both decodes, so the ANSI decode at 409 must write
  // exactly that many units.
  std::vector<WCHAR> wide(static_cast<size_t>(measured));
  Check(MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), measured) == measured);
  // A buffer one unit short must make the call return 0 rather than a partial count.
  if (measured > 1) Check(MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), measured - 1) == 0);

  // The decode counts as strict only when, with MB_ERR_INVALID_CHARS set, it accepts the whole
  // input and gives the same count as the lenient measure.
  const bool strict = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, nullptr, 0) == measured;
  const int back = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), measured, nullptr, 0, nullptr,
                                       nullptr);
  Check(back > 0);  // replacements are valid characters
  std::vector<char> narrow(static_cast<size_t>(back));
  Check(WideCharToMultiByte(CP_UTF8, 0, wide.data(), measured, narrow.data(), back, nullptr, nullptr) == back);
  // Only strict input must come back byte for byte, because lenient decoding may have replaced
  // bytes and changed the length.
  if (strict) Check(back == length && std::memcmp(narrow.data(), text, static_cast<size_t>(length)) == 0);
}

void Utf16Side(const WCHAR* units, int count) {
  BOOL replaced = FALSE;
  const int measured = WideCharToMultiByte(CP_UTF8, 0, units, count, nullptr, 0, nullptr, &replaced);
  Check(measured > 0);
  std::vector<char> narrow(static_cast<size_t>(measured));
  Check(WideCharToMultiByte(CP_ACP, 0, units, count, narrow.data(), measured, nullptr, nullptr) == measured);
  // The encoder's output must pass a strict decode, so it may hold only well-formed UTF-8.
  const int back = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, narrow.data(), measured, nullptr, 0);
  Check(back > 0);
  std::vector<WCHAR> wide(static_cast<size_t>(back));
  Check(MultiByteToWideChar(CP_UTF8, 0, narrow.data(), measured, wide.data(), back) == back);
  // The units must round-trip only when the measure reported no replacement.
  if (!replaced) Check(back == count && std::memcmp(wide.data(), units, sizeof(WCHAR) * count) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Empty input is skipped because a zero-length measure returns 0, which the positive-size checks
  // below would treat as a failure; the 1 MiB cap keeps every count within int.
  if (size == 0 || size > (1u << 20)) return 0;
  Utf8Side(reinterpret_cast<const char*>(data), static_cast<int>(size));
  // An odd trailing byte is dropped, so 5 bytes give 2 units.
  std::vector<WCHAR> units(size / 2);
  if (!units.empty()) {
    // The bytes are copied rather than cast because the input may not be aligned for WCHAR.
    std::memcpy(units.data(), data, units.size() * sizeof(WCHAR));
    Utf16Side(units.data(), static_cast<int>(units.size()));
  }
  return 0;
}
