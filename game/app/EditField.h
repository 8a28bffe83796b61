// A one-line text entry: the text (never longer than its maximum length, always terminated), a caret that
// blinks with its own period on GetTickCount, and the text the owning dialog draws. The dialog sets
// Focused and redraws while Dirty is set (and clears it).
//
// The text is UTF-8, as the text engine draws it and the profile and score server keep it: a typed
// character is stored, saved, drawn and sent as the same character. A WM_CHAR byte (Windows-1252) goes
// to AddChar, a WM_UNICHAR code point to AddCodePoint. The maximum length counts the bytes of the
// stored text, so it always fits the record it is copied into; a character is never cut in two.
#pragma once

#include <cstddef>
#include <cstdint>

// Text kept before typed text was UTF-8 (a profile name written with Windows-1252 bytes) into UTF-8:
// valid UTF-8 is copied as it is, any other text is read byte by byte as Windows-1252. At most
// size - 1 bytes, cut at a character boundary, and a terminator. Nothing for a null out or size 0.
void StoredTextToUtf8(const char* text, char* out, size_t size);

class CEditField {
public:
  static constexpr int kTextSize = 512;

  CEditField() { Clear(); }
  ~CEditField() { Clear(); }

  // Clears everything and keeps the values; a maximum beyond the buffer is cut to 511. Always true.
  bool Init(uint32_t id, uint32_t x, uint32_t y, uint32_t maxLength, uint32_t blinkMs);
  // The text with a trailing "_" while focused and the caret is in its visible phase (when the buffer has
  // room for it), else the text.
  const char* GetDisplayText();
  // A typed WM_CHAR byte, read as Windows-1252: AddCodePoint with its character. (Mended fault: the
  // byte was stored as it came, and a name typed with "é" could not be drawn.)
  bool AddChar(char c);
  // False for 0, a surrogate or a value past U+10FFFF, or when its UTF-8 bytes would pass the maximum
  // length; else appends them and restarts the caret.
  bool AddCodePoint(uint32_t codePoint);
  // Replaces the text with a stored one (StoredTextToUtf8, cut to the maximum length) and restarts the
  // caret; a null text empties it.
  void SetText(const char* text);
  // False when empty; else removes the last character (all its bytes) and restarts the caret.
  bool Backspace();
  // Flips the caret once its toggle time has come.
  void Update();
  // Every word, flag and both buffers zero.
  void Clear();

  const char* GetText() const { return Text; }

  uint32_t Id;
  uint32_t MaxLength;
  uint32_t BlinkMs;
  char Text[kTextSize];
  char DisplayText[kTextSize];
  uint32_t NextToggle;
  uint8_t CaretVisible;
  uint8_t Focused;
  uint8_t Dirty;
  uint32_t X;
  uint32_t Y;

private:
  void RestartCaret();
};
