// Server replies and build texts read by the online dialogs: the tell-a-friend check reply (the first
// byte picks the domain it is read against) and the e-mail sign-up format with a fixed address. A host is
// only ever one of the domain, within its limit; a sign-up body never passes its limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/screens/EmailCaptureState.h"
#include "game/screens/TellFriendState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* domain = data[0] & 1 ? "friends.test" : "a";
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  char host[256];
  std::memset(host, 0x55, sizeof(host));
  if (ReadTellAFriendHost(text.c_str(), domain, host, sizeof(host))) {
    const size_t n = std::strlen(host), d = std::strlen(domain);
    if (n > 255 || n < d || (n > d && host[n - d - 1] != '.')) std::abort();
    for (size_t i = 0; i < d; ++i)
      if ((host[n - d + i] | 0x20) != (domain[i] | 0x20)) std::abort();
  } else if (host[0] != '\0') {
    std::abort();
  }
  char body[1024];
  std::memset(body, 0x55, sizeof(body));
  if (BuildEmailPostBody(text.c_str(), "ann@b.cd&x=1", body, sizeof(body)) ? std::strlen(body) > 1023
                                                                           : body[0] != '\0')
    std::abort();
  return 0;
}
