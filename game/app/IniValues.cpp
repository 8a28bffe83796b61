/*
 * Writes ints and 64-bit ints to the settings file as decimal text, and reads 64-bit values back
 * with its own parser, which clamps instead of overflowing.
 */
#include "game/app/IniValues.h"

#include <cinttypes>
#include <cstdio>

#include "platform/Win32Profile.h"

bool WriteIniInt(const char* section, const char* key, int value, const char* file) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return WritePrivateProfileStringA(section, key, text, file) != FALSE;
}

bool WriteIniInt64(const char* section, const char* key, int64_t value, const char* file) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return WritePrivateProfileStringA(section, key, text, file) != FALSE;
}

int64_t ReadIniInt64(const char* section, const char* key, int64_t defaultValue, const char* file) {
  char def[32];
  std::snprintf(def, sizeof def, "%" PRId64, defaultValue);
  char text[63];
  GetPrivateProfileStringA(section, key, def, text, sizeof text, file);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulated as a negative number so INT64_MIN fits.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    // Stops before value * 10 - digit would drop below INT64_MIN: with value -922337203685477580,
    // digit 8 passes and gives exactly INT64_MIN, digit 9 clamps, and any remaining digits are
    // skipped.
    if (value < (INT64_MIN + digit) / 10) {
      value = INT64_MIN;
      while (*p >= '0' && *p <= '9') ++p;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // A positive overflow lands on INT64_MIN, which negation cannot make positive, so it becomes
  // INT64_MAX.
  return value == INT64_MIN ? INT64_MAX : -value;
}
