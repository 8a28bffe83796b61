// Runs an image-composition script into a target image.
//
// Stand-in until the script interpreter lands: it runs nothing and answers -1, so images of type "ZIM"
// stay unloaded. The interpreter's own header replaces this one (and this file goes).
#pragma once

#include <cstdint>

class CDibImage;
class CRezFileSource;
class CZekText;

// source reads the images the script names; text/length are the script; formatTag and bitsPerPixel shape
// a target the script creates; textEngine draws its text; usedList (may be null) records what it used;
// depth is 0 for a top-level script. The number of operations run, or a negative error code.
int RunZimScript(CRezFileSource* source, const char* text, int length, CDibImage* target, int formatTag,
                 int bitsPerPixel, CZekText* textEngine, void* usedList, int depth);
