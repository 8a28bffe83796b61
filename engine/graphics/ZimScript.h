// Image-composition scripts ("ZIM 1.0"): a text of operations that builds an image from a blank start or
// a loaded picture, drawing other images, filling, recolouring, masking, transforming and drawing text.
//
// What callers may rely on:
// - Every image the script names is read through the archive file source; a name whose last three
//   letters are "zim" runs as a nested script, "jpg", "png", "tga", "jp2" and "pcx" (any case) are
//   decoded, any other extension fails that operation. A name that is not found is tried once more with
//   its extension replaced by ".*", and the type of the resource actually found decides.
// - Nested scripts are bounded by ZimScriptLimits: too deep, naming a script already on the nesting
//   chain, or past the count per top-level call, the load fails like a missing image. No script, however
//   hostile, recurses without end.
// - Only "startsize" and "startimage" stop the script with an error; any other operation that fails is
//   skipped and still counted.
// - The target is created with formatTag and bitsPerPixel; images the script creates or decodes never
//   exceed the limits' size cap.
#pragma once

#include <cstdint>

#include "engine/core/ZekStringList.h"
#include "engine/imagecodec/DibImage.h"

class CDibImage;
class CRezFileSource;
class CZekText;

// Results of RunZimScript below 0.
enum : int {
  kZimNoScript = -1,        // no text, fewer than 8 bytes, bad magic, or nothing after the header line
  kZimBadVersion = -2,      // a version other than "1.0"
  kZimStartTooLate = -3,    // "startsize" or "startimage" after another operation
  kZimNotStarted = -4,      // an operation before "startsize" or "startimage"
  kZimStartSizeFailed = -5,
  kZimStartImageFailed = -6,
  kZimUnknownOperation = -7,  // the script stops at that line
};

// What a script used, each name once (names compared ignoring case).
struct ZimUsedList {
  CZekStringList images;   // images loaded by startimage, draw, drawtrans, drawaltmask and text images
  CZekStringList textIds;  // ids of the "text" blocks that text and textallimg drew
};

struct ZimScriptLimits {
  int maxDepth = 8;             // a nested script deeper than this fails to load
  int maxNestedScripts = 256;   // nested scripts run per top-level call
  // Largest image the script may create (startsize, resample, rotate, nested scripts, decoded images);
  // beyond this the image object's own memory limit applies as well.
  uint32_t maxImageWidth = UINT32_MAX;
  uint32_t maxImageHeight = UINT32_MAX;
};

// Runs `length` bytes of script into target. formatTag and bitsPerPixel shape every target the script
// creates (the game passes 9 and 24); textEngine draws the text operations (null: they fail); usedList
// (may be null) collects what the script used; depth is 0 for a top-level script. Returns the number of
// operations run, or one of the negative codes above.
int RunZimScript(CRezFileSource* source, const char* text, int length, CDibImage* target, int formatTag,
                 int bitsPerPixel, CZekText* textEngine, ZimUsedList* usedList, int depth,
                 const ZimScriptLimits& limits = ZimScriptLimits());

// The scripts' own process-wide alpha switch: alpha planes are read and written only while it is on.
// Off at start; the game turns it on at start-up.
void SetZimScriptAlphaEnabled(bool enabled);
bool IsZimScriptAlphaEnabled();
