// The table of resources compiled into the program from resources/resources.txt. The build writes
// its definition; only the resource lookup reads it.
#pragma once

#include <cstddef>

struct PlatformBuiltinResource {
  const char* type;
  const char* name;
  const unsigned char* data;
  size_t size;
};

extern const PlatformBuiltinResource g_platformBuiltinResources[];
extern const size_t g_platformBuiltinResourceCount;
