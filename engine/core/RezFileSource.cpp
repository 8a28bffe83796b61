#include "engine/core/RezFileSource.h"

#include <cstdlib>

// Placeholder body until the archive manager can answer lookups: every read fails.
bool CRezFileSource::Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) {
  (void)path;
  (void)data;
  (void)size;
  (void)foundName;
  (void)foundSize;
  return false;
}

void CRezFileSource::FreeData(void* p) { std::free(p); }
