// Arbitrary server replies through the post service's reply check under every flag combination,
// both unwraps and the score client's reply readers. Every input and output is a heap block of
// exactly its size, so a read past the reply or a write past an output is caught; a reply taken
// into an output must be terminated inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/net/ZekLeaderboard.h"
#include "engine/net/ZekScramble.h"
#include "engine/net/ZekServerPost.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Terminated(const char* out, int size) { return std::memchr(out, 0, (size_t)size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  // The first byte picks an output size; the rest is the reply, terminated as the post leaves it.
  int outSize = data[0] % 40;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t length = size - 1;
  std::unique_ptr<char[]> reply(new char[length + 1]);
  std::memcpy(reply.get(), bytes, length);
  reply[length] = 0;

  const int flagSets[] = {0, 0x02, 0x04, 0x04 | 0x08, 0x10, 0x10 | 0x02, 0x01};
  for (int flags : flagSets) {
    for (int size2 : {0, 1, outSize, (int)length, (int)length + 1}) {
      std::unique_ptr<char[]> out(size2 > 0 ? new char[(size_t)size2] : nullptr);
      ZekReplyOutcome outcome = CheckServerReply(reply.get(), (uint32_t)length, flags, out.get(), size2);
      if (outcome == kReplyTaken && size2 > 0) Check(Terminated(out.get(), size2));
    }
  }

  for (int size2 : {1, outSize + 1, (int)length + 1}) {
    std::unique_ptr<char[]> out(new char[(size_t)size2]);
    if (UnscrambleReply(reply.get(), out.get(), size2, 0)) Check(Terminated(out.get(), size2));
    UnscrambleBinaryReply(reply.get(), out.get(), (int)length, size2, 0);
    if (UnescapeFormValue(reply.get(), out.get(), size2)) Check(Terminated(out.get(), size2));
    std::unique_ptr<char[]> exact(new char[length ? length : 1]);
    std::memcpy(exact.get(), bytes, length);
    if (UnescapeFormValue(exact.get(), (int)length, out.get(), size2)) Check(Terminated(out.get(), size2));
    for (const char* key : {"retval", "rank[1]", "name[1]", "a"})
      if (GetReplyValue(reply.get(), key, out.get(), size2)) Check(Terminated(out.get(), size2) && out[0] != 0);
  }
  return 0;
}
