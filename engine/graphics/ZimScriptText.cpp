#include "engine/graphics/ZimScriptText.h"

#include "engine/graphics/ZekText.h"

const CZekInfo* ZimTextInfo(CZekText* engine) { return engine ? engine->GetInfoFile() : nullptr; }

bool ZimDrawText(CZekText* engine, CDibImage* image, const char* text, int32_t& left, int32_t& top,
                 int32_t& right, int32_t& bottom, const ZimTextStyle& style, bool measure) {
  if (!engine || !image) return false;
  // The engine draws only into surfaces; an image of the codec library is not one of its targets yet, so
  // only the layout (which needs no target) can run here.
  if (!measure) return false;
  LONG l = left, t = top, r = right, b = bottom;
  if (!engine->DrawText(nullptr, nullptr, text, l, t, r, b, style.fontName, style.width26, style.height26,
                        style.colour, style.alpha, style.shadowDx, style.shadowDy, style.shadowColour,
                        style.shadowAlpha, style.lineSpacing, style.flags | kTextMeasure, style.extraAdvance))
    return false;
  left = (int32_t)l;
  top = (int32_t)t;
  right = (int32_t)r;
  bottom = (int32_t)b;
  return true;
}
