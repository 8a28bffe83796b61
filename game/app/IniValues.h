// Number values of the settings file, written as decimal text.
#pragma once

#include <cstdint>

// "%i" text through WritePrivateProfileStringA; false when the file cannot be written.
bool WriteIniInt(const char* section, const char* key, int value, const char* file);
// 64-bit decimal text.
bool WriteIniInt64(const char* section, const char* key, int64_t value, const char* file);
// The key's text (at most 62 characters; the default printed in decimal when the key is missing) read
// as a signed decimal number the way atoi does: leading blanks, an optional sign, digits up to the first
// other character; 0 when there are none. Values beyond the 64-bit range are clamped to it.
int64_t ReadIniInt64(const char* section, const char* key, int64_t defaultValue, const char* file);
