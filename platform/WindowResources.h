// Parsing of the built-in accelerator tables. Internal to the platform layer and its tests and fuzz targets.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Win32Window.h"

// Reads the text form of an accelerator table: one entry a line, "KEY COMMAND [CONTROL] [ALT] [SHIFT]",
// where KEY is a letter or digit, F1..F24 or one of BACK TAB RETURN ESCAPE SPACE PRIOR NEXT END HOME
// LEFT UP RIGHT DOWN INSERT DELETE PAUSE, and COMMAND is 1..65535. Blank lines and lines starting
// with '#' are skipped. Any other line refuses the whole table (false, out untouched).
bool ParseAcceleratorText(const char* text, size_t size, std::vector<ACCEL>* out);
