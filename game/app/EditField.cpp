#include "game/app/EditField.h"

#include <cstdio>
#include <cstring>

#include "platform/Win32CodePage.h"
#include "platform/Win32Time.h"

namespace {

// The UTF-8 bytes of a code point into out (up to 4); 0 for 0, a surrogate or a value past U+10FFFF.
size_t EncodeUtf8(uint32_t cp, char* out) {
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The byte length of the well-formed UTF-8 character at p (shortest form, no surrogates, at most
// U+10FFFF), or 0.
size_t Utf8CharLength(const unsigned char* p) {
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  size_t n;
  uint32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

}  // namespace

void StoredTextToUtf8(const char* text, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = '\0';
  if (!text) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  bool utf8 = true;
  for (size_t i = 0; bytes[i];) {
    const size_t n = Utf8CharLength(bytes + i);
    if (n == 0) {
      utf8 = false;
      break;
    }
    i += n;
  }
  size_t length = 0;
  for (size_t i = 0; bytes[i];) {
    char encoded[4];
    size_t n;
    if (utf8) {
      n = Utf8CharLength(bytes + i);
      std::memcpy(encoded, bytes + i, n);
      i += n;
    } else {
      n = EncodeUtf8(CodePointFromWindows1252(bytes[i]), encoded);
      ++i;
    }
    if (length + n > size - 1) break;
    std::memcpy(out + length, encoded, n);
    length += n;
  }
  out[length] = '\0';
}

bool CEditField::Init(uint32_t id, uint32_t x, uint32_t y, uint32_t maxLength, uint32_t blinkMs) {
  Clear();
  Id = id;
  X = x;
  Y = y;
  MaxLength = maxLength < kTextSize - 1 ? maxLength : kTextSize - 1;
  BlinkMs = blinkMs;
  Dirty = 1;
  return true;
}

// A field filled to the buffer's 511 bytes has no room for the caret: the text is shown without it.
const char* CEditField::GetDisplayText() {
  if (Focused && CaretVisible) {
    const int length = std::snprintf(DisplayText, sizeof(DisplayText), "%s_", Text);
    if (length >= 0 && static_cast<size_t>(length) < sizeof(DisplayText)) return DisplayText;
  }
  return Text;
}

bool CEditField::AddChar(char c) { return AddCodePoint(CodePointFromWindows1252(static_cast<unsigned char>(c))); }

bool CEditField::AddCodePoint(uint32_t codePoint) {
  char bytes[4];
  const size_t n = EncodeUtf8(codePoint, bytes);
  const size_t length = std::strlen(Text);
  if (n == 0 || length + n > MaxLength) return false;
  std::memcpy(Text + length, bytes, n);
  Text[length + n] = '\0';
  RestartCaret();
  return true;
}

void CEditField::SetText(const char* text) {
  StoredTextToUtf8(text ? text : "", Text, static_cast<size_t>(MaxLength) + 1);
  RestartCaret();
}

bool CEditField::Backspace() {
  size_t length = std::strlen(Text);
  if (length == 0) return false;
  // Back over the continuation bytes to the first byte of the last character.
  do {
    --length;
  } while (length > 0 && (static_cast<unsigned char>(Text[length]) & 0xC0) == 0x80);
  Text[length] = '\0';
  RestartCaret();
  return true;
}

void CEditField::Update() {
  uint32_t now = GetTickCount();
  // Due once now has reached the toggle time, counted by unsigned difference so that the wrap of the tick
  // counter neither flips the caret on every frame nor stops it: not yet due only within the period before.
  if (static_cast<uint32_t>(now - NextToggle + BlinkMs) >= BlinkMs) {
    CaretVisible = CaretVisible ? 0 : 1;
    Dirty = 1;
    NextToggle = now + BlinkMs;
  }
}

void CEditField::Clear() {
  Id = 0;
  MaxLength = 0;
  BlinkMs = 0;
  std::memset(Text, 0, sizeof(Text));
  std::memset(DisplayText, 0, sizeof(DisplayText));
  NextToggle = 0;
  CaretVisible = 0;
  Focused = 0;
  Dirty = 0;
  X = 0;
  Y = 0;
}

void CEditField::RestartCaret() {
  CaretVisible = 1;
  NextToggle = GetTickCount() + BlinkMs;
  Dirty = 1;
}
