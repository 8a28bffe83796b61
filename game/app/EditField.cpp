#include "game/app/EditField.h"

#include <cstdio>
#include <cstring>

#include "platform/Win32Time.h"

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

const char* CEditField::GetDisplayText() {
  if (Focused && CaretVisible) {
    std::snprintf(DisplayText, sizeof(DisplayText), "%s_", Text);
    return DisplayText;
  }
  return Text;
}

bool CEditField::AddChar(char c) {
  size_t length = std::strlen(Text);
  if (c == '\0' || length >= MaxLength) return false;
  Text[length] = c;
  Text[length + 1] = '\0';
  RestartCaret();
  return true;
}

bool CEditField::Backspace() {
  size_t length = std::strlen(Text);
  if (length == 0) return false;
  Text[length - 1] = '\0';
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
