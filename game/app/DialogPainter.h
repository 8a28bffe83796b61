// Draws the program's own small dialogs (platform/Win32DialogBox.h) in the look of a plain system
// dialog: the engine's text engine with the dialog font built into the program (resource FONT
// DIALOGFONT), onto a software image of the codec library, so nothing of the game's data, display or
// text engine is needed. It works before the game has started (the start-up options) and over a
// running game (the level jump) alike. Edits show their text and blinking caret through CEditField.
//
// Install registers the painter with the dialog runner, Remove (and the destructor) takes it back.
// Without the font the dialog is still drawn, only without texts.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekText.h"
#include "game/app/EditField.h"
#include "platform/Win32DialogBox.h"

class CDialogPainter {
public:
  CDialogPainter() = default;
  // Also frees the font, and ends FreeType when the painter was the one that started it.
  ~CDialogPainter();
  CDialogPainter(const CDialogPainter&) = delete;
  CDialogPainter& operator=(const CDialogPainter&) = delete;

  // Loads the font (once) and becomes the runner's painter. Returns whether the font is there.
  bool Install();
  void Remove();
  bool IsInstalled() const { return m_bInstalled; }

  // Draws one picture of the dialog: view.width × view.height pixels 0x00RRGGBB, pitch in pixels.
  void Draw(const PlatformDialogView& view, uint32_t* pixels, int pitch);

  // The text as drawn: "&" marks removed, "&&" as "&".
  static void StripMnemonics(const char* text, char* out, int size);

private:
  static void PaintCallback(const PlatformDialogView& view, uint32_t* pixels, int pitch, void* user);
  bool LoadFont();

  CZekText m_text;
  bool m_bFontTried = false;
  bool m_bFontLoaded = false;
  bool m_bStartedFreeType = false;
  bool m_bInstalled = false;
  CEditField m_edit;  // the edit shown last: its text and caret
};
