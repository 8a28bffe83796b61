// A one-line text entry: the text (never longer than its maximum length, always terminated), a caret that
// blinks with its own period on GetTickCount, and the text the owning dialog draws. The dialog sets
// Focused and redraws while Dirty is set (and clears it).
#pragma once

#include <cstdint>

class CEditField {
public:
  static constexpr int kTextSize = 512;

  CEditField() { Clear(); }
  ~CEditField() { Clear(); }

  // Clears everything and keeps the values; a maximum beyond the buffer is cut to 511. Always true.
  bool Init(uint32_t id, uint32_t x, uint32_t y, uint32_t maxLength, uint32_t blinkMs);
  // The text with a trailing "_" while focused and the caret is in its visible phase, else the text.
  const char* GetDisplayText();
  // False when the text already holds the maximum length (or c is 0); else appends c and restarts the caret.
  bool AddChar(char c);
  // False when empty; else removes the last character and restarts the caret.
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
