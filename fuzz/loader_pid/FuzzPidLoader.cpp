// The Pid loader into surfaces on a windowless device at 8, 16 and 32 bits: create and fill forms.
#include "fuzz/SurfaceLoaderFuzz.h"
#include "libs/DDrawMgr/SurfaceLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzSurfaceLoader(data, size, 4, [](CDirSurf* s, DDrawMgr* mgr, const uint8_t* body, int n) {
    LoadPid(s, mgr, body, n, 0);
  });
}
