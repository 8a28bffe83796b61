/*
 * Builds a version 4 GUID from 16 random bytes, taken from the test-set fill function when one is
 * stored and from getrandom otherwise, then stamps the version and variant bits. The fill pointer
 * is atomic, so a seam change from another thread is seen whole.
 */
#include "platform/Win32GuidGen.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = (HRESULT)(int32_t)0x80004005u;

std::atomic<PlatformRandomFill> g_fill{nullptr};

bool SystemFill(void* out, size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    // getrandom may return fewer bytes than asked or be interrupted, so the loop retries on EINTR
    // and continues from done until all bytes arrive.
    ssize_t n = getrandom(p + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += (size_t)n;
  }
  return true;
}
}  // namespace

HRESULT CoCreateGuid(GUID* guid) {
  if (guid == nullptr) return kFail;
  unsigned char bytes[16];
  PlatformRandomFill fill = g_fill.load();
  if (!(fill != nullptr ? fill(bytes, sizeof bytes) : SystemFill(bytes, sizeof bytes))) return kFail;
  GUID result;
  std::memcpy(&result.Data1, bytes, 4);
  std::memcpy(&result.Data2, bytes + 4, 2);
  std::memcpy(&result.Data3, bytes + 6, 2);
  std::memcpy(result.Data4, bytes + 8, 8);
  // Data3 0xABCD becomes 0x4BCD; the next line turns Data4[0] 0xFF into 0xBF.
  result.Data3 = (WORD)((result.Data3 & 0x0FFF) | 0x4000);
  result.Data4[0] = (BYTE)((result.Data4[0] & 0x3F) | 0x80);
  *guid = result;
  return kOk;
}

void PlatformSetGuidRandomSource(PlatformRandomFill fill) { g_fill.store(fill); }
