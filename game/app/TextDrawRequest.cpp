/*
 * Keeps the settings for drawing text on one surface and turns them into calls of the text
 * engine's DrawText. Init must run first: Draw and DrawAt return false until it has. The setters
 * only store values, which DrawAt combines with a clip clamped to the surface and GetEngineFlags'
 * flags. DrawTextOnSurface draws through the main scene's engine without a request.
 */
#include "game/app/TextDrawRequest.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/ZekText.h"
#include "game/app/MainSceneLinks.h"
#include "libs/DDrawMgr/DirSurf.h"

const char* const kDefaultRequestFont = "Arial";

namespace {
// Packs red into the low byte and masks each channel: (255, 128, 0) gives 0x000080FF, and 300 for
// red becomes 44.
COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
}  // namespace

// Null arguments return false and leave the request untouched. Otherwise every field is reset
// before the new surface is bound, and the clip spans the whole surface with inclusive edges, e.g.
// 0..799 for a width of 800.
bool CTextDrawRequest::Init(CDirSurf* surface, CZekText* textEngine) {
  if (!surface || !textEngine) return false;
  *this = CTextDrawRequest();
  m_pSurface = surface;
  m_pTextEngine = textEngine;
  m_nWidth = surface->GetWidth();
  m_nHeight = surface->GetHeight();
  std::snprintf(m_szFont, sizeof(m_szFont), "%s", kDefaultRequestFont);
  m_nSize = kDefaultRequestSize;
  m_clipRight = m_nWidth - 1;
  m_clipBottom = m_nHeight - 1;
  m_bInitialised = true;
  return true;
}

void CTextDrawRequest::SetFont(const char* name) { std::snprintf(m_szFont, sizeof(m_szFont), "%s", name ? name : ""); }

void CTextDrawRequest::SetClipRect(int left, int top, int right, int bottom) {
  m_clipLeft = left;
  m_clipTop = top;
  m_clipRight = right;
  m_clipBottom = bottom;
}

void CTextDrawRequest::SetColor(int r, int g, int b) {
  m_textR = r;
  m_textG = g;
  m_textB = b;
}

void CTextDrawRequest::SetShadowColor(int r, int g, int b) {
  m_shadowR = r;
  m_shadowG = g;
  m_shadowB = b;
}

void CTextDrawRequest::SetShadowOffset(int dx, int dy) {
  m_shadowDx = dx;
  m_shadowDy = dy;
}

void CTextDrawRequest::SetEffectColor(int r, int g, int b) {
  m_effectR = r;
  m_effectG = g;
  m_effectB = b;
}

bool CTextDrawRequest::Draw(const char* text) {
  if (!m_bInitialised) return false;
  return DrawAt(text, 0, 0, Rgb(m_textR, m_textG, m_textB));
}

// Low two bits: 0 left, 2 right, 1 or 3 neither flag. Bits 2 and 3 count only for multi-line text:
// 0 top, 8 bottom. E.g. 0x21 on multi-line text adds kTextTop and kTextNoWrap.
DWORD CTextDrawRequest::GetEngineFlags() const {
  DWORD flags = 0;
  const int h = m_nFormatFlags & 3;
  if (h == 0) flags |= kTextLeft;
  if (h == 2) flags |= kTextRight;
  if (!m_bSingleLine) {
    const int v = m_nFormatFlags & 0xC;
    if (v == 0) flags |= kTextTop;
    if (v == 8) flags |= kTextBottom;
  }
  if (m_nFormatFlags & 0x20) flags |= kTextNoWrap;
  if (m_bWrapOnChars) flags |= kTextWrapOnChars;
  if (!m_bInkBounds) flags |= kTextLineMetrics;
  if (m_bClipToRect) flags |= kTextClip;
  return flags;
}

bool CTextDrawRequest::DrawAt(const char* text, int dx, int dy, COLORREF colour) {
  if (!m_bInitialised) return false;
  // The clip moves by dx, dy and is then clamped to the surface: left 0 and right 799 moved by 2
  // give 2 and 799.
  LONG left = std::max(0, m_clipLeft + dx);
  LONG top = std::max(0, m_clipTop + dy);
  LONG right = std::min(m_nWidth - 1, m_clipRight + dx);
  LONG bottom = std::min(m_nHeight - 1, m_clipBottom + dy);
  // An unknown font name selects the engine's default font.
  return m_pTextEngine->DrawText(nullptr, m_pSurface, text, left, top, right, bottom, m_szFont, 0,
                                 static_cast<long>(m_nSize) * 64, colour, m_nTextAlpha, m_shadowDx, m_shadowDy,
                                 Rgb(m_effectR, m_effectG, m_effectB), m_nShadowAlpha, 0, GetEngineFlags(), 0);
}

// No clamping here: rect reaches the engine as given, and false comes back without a text engine
// or a rect.
bool DrawTextOnSurface(CDirSurf* surface, const char* text, const RECT* rect, const char* fontName, long width26,
                       long height26, COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                       int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance) {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  if (!engine || !rect) return false;
  RECT copy = *rect;
  return engine->DrawText(nullptr, surface, text, copy.left, copy.top, copy.right, copy.bottom, fontName, width26,
                          height26, colour, alpha, shadowDx, shadowDy, shadowColour, shadowAlpha, lineSpacing, flags,
                          extraAdvance);
}
