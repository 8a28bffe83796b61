// The two calls the image-composition script makes on the text engine, kept apart so the script's own
// code needs nothing of the engine's internals.
#pragma once

#include <cstdint>

class CDibImage;
class CZekInfo;
class CZekText;

struct ZimTextStyle {
  const char* fontName = nullptr;
  int32_t width26 = 0;   // font sizes in 1/64 pixel
  int32_t height26 = 0;
  uint32_t colour = 0x00FFFFFF;  // 0x00BBGGRR
  int32_t alpha = 85;
  int32_t shadowDx = 0;
  int32_t shadowDy = 0;
  uint32_t shadowColour = 0;
  int32_t shadowAlpha = 127;
  int32_t lineSpacing = 0;
  uint32_t flags = 0;  // the engine's layout flags
  int32_t extraAdvance = 0;
};

// The engine's info object (the "text" and "text_defaults" blocks), or null without an engine.
const CZekInfo* ZimTextInfo(CZekText* engine);
// Draws (or with measure, only lays out and returns the box in the rectangle) UTF-8 text into image.
// False without an engine or when the engine refuses.
bool ZimDrawText(CZekText* engine, CDibImage* image, const char* text, int32_t& left, int32_t& top,
                 int32_t& right, int32_t& bottom, const ZimTextStyle& style, bool measure);
