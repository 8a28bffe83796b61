// One text drawing with the game's style defaults, handed to the text engine. Lives on the stack for one
// drawing.
//
// Format flags of a request (not the engine's flags): bits 0-1 horizontal (0 left, 1 or 3 centre,
// 2 right); bits 2-3 vertical (0 top, 4 centre, 8 bottom), used only with the single-line switch off;
// 0x20 no wrapping. Other bits have no effect. Sizes are whole pixels.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CDirSurf;
class CZekText;

class CTextDrawRequest {
public:
  // Format 17: centred, wrapped.
  static constexpr int kDefaultFormat = 17;

  // Refused without both; takes the surface's size and sets every default.
  bool Init(CDirSurf* surface, CZekText* textEngine);

  void SetFont(const char* name);  // at most 255 characters
  void SetSize(int pixels) { m_nSize = pixels; }
  void SetClipRect(int left, int top, int right, int bottom);
  void SetColor(int r, int g, int b);
  // Stored only; the shadow pass takes the effect colour.
  void SetShadowColor(int r, int g, int b);
  // Stored only.
  void SetMode(int mode) { m_nMode = mode; }
  void SetFormatFlags(int flags) { m_nFormatFlags = flags; }
  void SetShadowOffset(int dx, int dy);
  void SetTextAlpha(int alpha) { m_nTextAlpha = static_cast<uint8_t>(alpha); }
  void SetShadowAlpha(int alpha) { m_nShadowAlpha = static_cast<uint8_t>(alpha); }
  void SetEffectColor(int r, int g, int b);
  void SetSingleLine(bool on) { m_bSingleLine = on; }
  void SetInkBounds(bool on) { m_bInkBounds = on; }
  void SetClipToRect(bool on) { m_bClipToRect = on; }
  void SetWrapOnChars(bool on) { m_bWrapOnChars = on; }

  // False when not initialised; else DrawAt (text, 0, 0, the text colour).
  bool Draw(const char* text);
  // The clip rectangle moved by (dx, dy) and limited to the surface, the flags translated, and the
  // engine's answer. colour is 0x00BBGGRR.
  bool DrawAt(const char* text, int dx, int dy, COLORREF colour);

  // The engine flags this request's switches give.
  DWORD GetEngineFlags() const;

  bool m_bInitialised = false;
  CDirSurf* m_pSurface = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  CZekText* m_pTextEngine = nullptr;
  char m_szFont[256] = "";
  int m_nSize = 0;
  int m_nMode = 1;
  int m_clipLeft = 0, m_clipTop = 0, m_clipRight = 0, m_clipBottom = 0;
  int m_textR = 255, m_textG = 255, m_textB = 255;
  int m_shadowR = 0, m_shadowG = 0, m_shadowB = 0;
  int m_shadowDx = 0, m_shadowDy = 0;
  bool m_bWrapOnChars = false;
  uint8_t m_nTextAlpha = 255;
  uint8_t m_nShadowAlpha = 63;
  int m_effectR = 0, m_effectG = 0, m_effectB = 0;
  int m_nFormatFlags = kDefaultFormat;
  bool m_bSingleLine = true;
  bool m_bInkBounds = true;
  bool m_bClipToRect = false;
};

// A text style as the game's style tables store it. Scale and outline are stored; no drawing reads them.
struct TextStyleRecord {
  char font[32];
  int32_t size;  // 1/64 pixel
  int32_t red;
  int32_t green;
  int32_t blue;
  int32_t alpha;  // opacity 0-255
  int32_t scaleX;
  int32_t scaleY;
  int32_t outline;
  int32_t flags;  // the text engine's layout flags
};
static_assert(sizeof(TextStyleRecord) == 68, "the style record is 68 bytes");

// Font and size of a request that sets none.
extern const char* const kDefaultRequestFont;  // "Arial"
constexpr int kDefaultRequestSize = 10;

// The global text engine's DrawText on the surface with the arguments unchanged, on a copy of the
// rectangle (the caller's is left as it is). Sizes are in 1/64 pixel. False without the engine.
bool DrawTextOnSurface(CDirSurf* surface, const char* text, const RECT* rect, const char* fontName, long width26,
                       long height26, COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                       int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance);
