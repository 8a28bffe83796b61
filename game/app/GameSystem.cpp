/*
 * Thin wrappers over Win32 and platform calls: each checks its pointers and sizes, calls the
 * system and turns the result into a bool. The registry functions work only under
 * HKEY_CURRENT_USER and close each key they open. Web addresses must pass a scheme, length and
 * character filter before reaching the platform opener. The only state is the time-out tick,
 * written by SetTimeoutFromNow and read by GetTimeoutTick.
 */
#include "game/app/GameSystem.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Win32Clipboard.h"
#include "platform/Win32GuidGen.h"
#include "platform/Win32Registry.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"

namespace {
DWORD g_nTimeoutTick = 0;

// ASCII letters compared without case, as a scheme name is.
bool StartsWithNoCase(const char* text, const char* prefix) {
  // Only A to Z are folded, so other bytes must match exactly; the loop gives false when text ends
  // before prefix.
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (; *prefix != '\0'; ++text, ++prefix)
    if (*text == '\0' || fold((unsigned char)*text) != fold((unsigned char)*prefix)) return false;
  return true;
}

bool IsAcceptedUrl(const char* address) {
  if (address == nullptr) return false;
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return false;
  size_t length = 0;
  for (const char* p = address; *p != '\0'; ++p, ++length) {
    unsigned char c = (unsigned char)*p;
    // length equals the current index, so the character at index 1023 fails: 1023 characters pass
    // and 1024 do not. Bytes up to 0x20 (space and control characters) and 0x7F are refused.
    if (c <= 0x20 || c == 0x7F || length >= (size_t)kMaxUrlLength) return false;
  }
  return true;
}
}  // namespace

bool GetSpecialFolderPath(char* out, int folderId, bool create) {
  if (out == nullptr) return false;
  return SHGetSpecialFolderPathA(nullptr, out, folderId, create ? TRUE : FALSE) != FALSE;
}

bool WriteRegString(const char* valueName, const char* keyPath, const char* text) {
  if (valueName == nullptr || keyPath == nullptr || text == nullptr) return false;
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CURRENT_USER, keyPath, &key) != ERROR_SUCCESS) return false;
  bool ok = RegSetValueExA(key, valueName, 0, REG_SZ, (const BYTE*)text, (DWORD)std::strlen(text)) == ERROR_SUCCESS;
  // The flush pushes the value out before the key is closed; its result does not affect ok.
  RegFlushKey(key);
  RegCloseKey(key);
  return ok;
}

bool WriteRegNumber(const char* valueName, const char* keyPath, int number) {
  char text[16];
  // 16 bytes hold any int; the longest, -2147483648, is 11 characters plus the terminator.
  std::snprintf(text, sizeof text, "%i", number);
  return WriteRegString(valueName, keyPath, text);
}

bool QueueRegStrings(const char* keyPath, const RegText* texts, int count) {
  if (keyPath == nullptr || count < 0 || (count > 0 && texts == nullptr)) return false;
  std::vector<RegValueEntry> values;
  for (int i = 0; i < count; ++i) {
    // Every entry is checked before the key is created, so a bad entry leaves the registry
    // untouched.
    if (texts[i].name == nullptr || texts[i].text == nullptr) return false;
    values.push_back({.name = texts[i].name, .type = REG_SZ, .data = (const BYTE*)texts[i].text,
                      .size = (DWORD)std::strlen(texts[i].text)});
  }
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CURRENT_USER, keyPath, &key) != ERROR_SUCCESS) return false;
  const bool ok = RegSetValuesQueuedA(key, values.data(), count) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool ReadRegString(const char* valueName, const char* keyPath, char* out, int size) {
  if (valueName == nullptr || keyPath == nullptr || out == nullptr || size < 1) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The buffer is one byte longer than the query may fill and starts zeroed, and strnlen stops at
  // got, so a text stored without a terminator still ends.
  std::vector<char> buffer((size_t)size + 1, '\0');
  DWORD type = REG_NONE;
  DWORD got = (DWORD)size;
  LONG result = RegQueryValueExA(key, valueName, nullptr, &type, (BYTE*)buffer.data(), &got);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return false;
  size_t length = strnlen(buffer.data(), got);
  // With size 8, a stored 7-character text and its terminator fill 8 bytes and length 7 passes,
  // while 8 characters with a terminator need 9 bytes and the query fails. out is written only
  // below, after every check.
  if (length >= (size_t)size) return false;
  std::memcpy(out, buffer.data(), length);
  out[length] = '\0';
  return true;
}

bool OpenUrl(const char* address) {
  // The browser command and "start" fallback of the Windows build have no counterpart: the desktop's
  // opener takes the address directly.
  return OpenUrlInBrowser(address);
}

bool OpenUrlInBrowser(const char* address) {
  if (!IsAcceptedUrl(address)) return false;
  return PlatformOpenUrl(address);
}

bool GetClipboardText(char* out, int size) { return PlatformGetClipboardText(out, size); }

bool SetClipboardText(const char* text) { return PlatformSetClipboardText(text); }

// NewGameGuid to the play state; the game system's own name is kept.
bool MakeGuidText(char* out, bool withoutBraces) {
  if (out == nullptr) return false;
  // out is emptied first, so every later failure leaves an empty string.
  out[0] = '\0';
  GUID g;
  // CoCreateGuid returns S_OK (0) on success.
  if (CoCreateGuid(&g) != 0) return false;
  const char* format = withoutBraces ? "%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X" : "{%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X}";
  // %X drops leading zeros, so the text is often shorter than kGuidTextMax; snprintf stays within
  // the kGuidTextMax + 1 bytes.
  std::snprintf(out, kGuidTextMax + 1, format, (unsigned)g.Data1, (unsigned)g.Data2, (unsigned)g.Data3,
                (unsigned)g.Data4[0], (unsigned)g.Data4[1], (unsigned)g.Data4[2], (unsigned)g.Data4[3],
                (unsigned)g.Data4[4], (unsigned)g.Data4[5], (unsigned)g.Data4[6], (unsigned)g.Data4[7]);
  return true;
}

// IsValidEmailAddress to the screens; the game system's own name is kept.
bool IsValidEmailText(const char* text) {
  if (text == nullptr || std::strlen(text) < 6) return false;
  return std::strchr(text, '@') != nullptr && std::strchr(text, '.') != nullptr && std::strchr(text, ',') == nullptr &&
         std::strchr(text, ' ') == nullptr;
}

// DWORD addition wraps modulo 2^32 like GetTickCount, so a deadline past the wrap comes out small.
void SetTimeoutFromNow(DWORD ms) { g_nTimeoutTick = GetTickCount() + ms; }

DWORD GetTimeoutTick() { return g_nTimeoutTick; }
