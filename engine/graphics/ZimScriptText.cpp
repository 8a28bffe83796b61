/*
 * Adapts the script's style struct and int32_t rectangle to the text engine: ZimDrawText forwards
 * each style field to one DrawText call, adding kTextMeasure when measuring. A null engine gives
 * null or false without calling it.
 */
#include "engine/graphics/ZimScriptText.h"

#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"

const CZekInfo* ZimTextInfo(CZekText* engine) { return engine ? engine->GetInfoFile() : nullptr; }

bool ZimDrawText(CZekText* engine, CDibImage* image, const char* text, int32_t& left, int32_t& top,
                 int32_t& right, int32_t& bottom, const ZimTextStyle& style, bool measure) {
  if (!engine || !image) return false;
  // Works on LONG copies so the caller's rectangle changes only after a successful measure.
  LONG l = left, t = top, r = right, b = bottom;
  const DWORD flags = measure ? (style.flags | kTextMeasure) : style.flags;
  if (!engine->DrawText(image, text, l, t, r, b, style.fontName, style.width26, style.height26, style.colour,
                        style.alpha, style.shadowDx, style.shadowDy, style.shadowColour, style.shadowAlpha,
                        style.lineSpacing, flags, style.extraAdvance))
    return false;
  // Only measuring returns a box; a drawn text leaves the caller's rectangle as it was.
  if (measure) {
    left = (int32_t)l;
    top = (int32_t)t;
    right = (int32_t)r;
    bottom = (int32_t)b;
  }
  return true;
}
