// The text form of accelerator tables, as LoadAcceleratorsA reads it from a resource.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Win32Resource.h"
#include "platform/WindowResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ACCEL> entries;
  if (ParseAcceleratorText(reinterpret_cast<const char*>(data), size, &entries)) {
    for (const ACCEL& a : entries) {
      if (a.cmd == 0 || (a.fVirt & FVIRTKEY) == 0) __builtin_trap();  // the parser promised otherwise
    }
  }
  return 0;
}
