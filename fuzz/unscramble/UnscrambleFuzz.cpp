// Arbitrary bytes through the unscramblers, with outputs of every size that matters (none, tiny,
// around the exact need, and the whole input). Each output is a heap block of exactly that size, so
// a write past it or a read past the input is caught; a success must report a length that fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/ZekScramble.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<int> OutputSizes(size_t inputSize) {
  int n = (int)inputSize;
  std::vector<int> sizes = {0, 1, 2, 3};
  for (int base : {n / 2, n - 39, n}) {
    for (int d = -2; d <= 1; ++d)
      if (base + d > 3) sizes.push_back(base + d);
  }
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // The text forms read up to a zero byte: give them one at the end of an exact copy.
  std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = 0;
  size_t textLength = std::strlen(text.get());

  for (int outputSize : OutputSizes(size)) {
    std::unique_ptr<char[]> out(new char[(size_t)outputSize]);
    if (UnscrambleText(text.get(), out.get(), outputSize, 0)) {
      Check(std::strlen(out.get()) < (size_t)outputSize || std::memchr(out.get(), 0, (size_t)outputSize));
    }
    int length = -1;
    if (UnscrambleBuffer(text.get(), out.get(), outputSize, &length, 0)) {
      Check(length >= 1 && length <= outputSize && (size_t)length <= textLength / 2);
    }
    if (UnscrambleReply(text.get(), out.get(), outputSize, 0)) {
      Check(std::memchr(out.get(), 0, (size_t)outputSize) != nullptr);
    }
    UnscrambleBinaryReply(data, out.get(), (int)size, outputSize, 0);
  }
  return 0;
}
