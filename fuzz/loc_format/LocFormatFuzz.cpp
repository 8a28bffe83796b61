// A localised format text, fuzzed against one fixed set of arguments of every kind. The output must stay
// inside its buffer, terminated, and report its own length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/app/LocText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string format(reinterpret_cast<const char*>(data), size);
  const LocFormatArg args[] = {
      MakeLocFormatArg(-42),           MakeLocFormatArg(4000000000u),    MakeLocFormatArg(int64_t{-5000000000}),
      MakeLocFormatArg(UINT64_MAX),    MakeLocFormatArg(1e300),          MakeLocFormatArg("text"),
      MakeLocFormatArg(nullptr),       MakeLocFormatArg(-0.0),           MakeLocFormatArg('x'),
  };
  char out[kLocTextMax + 1];
  std::memset(out, 0x55, sizeof(out));
  int n = FormatCheckedText(out, sizeof(out), format.c_str(), args, static_cast<int>(sizeof(args) / sizeof(args[0])));
  if (n < 0 || n > kLocTextMax || std::strlen(out) > static_cast<size_t>(n)) std::abort();
  return 0;
}
