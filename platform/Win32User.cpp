/*
 * Answers the login-name query, either from a test override or from the system user database, with
 * the USER environment variable as the fallback. One mutex guards the override fields and is held
 * across the system lookup too. GetUserNameA then copies the name out under the size rules and
 * sets an error code for each kind of failure.
 */
#include "platform/Win32User.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>


namespace {
std::mutex g_lock;
bool g_overrideOn = false;
bool g_overrideHasName = false;
std::string g_overrideName;

// The name from the password database for our user id, else the USER variable.
bool SystemLoginName(std::string* out) {
  long bufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when there is no fixed limit. Such a value, or one above 1 MiB, is replaced
  // by 16384.
  if (bufSize <= 0 || bufSize > 1 << 20) bufSize = 16384;
  std::string buf((size_t)bufSize, '\0');
  passwd entry;
  passwd* found = nullptr;
  // A zero return with found still null means no entry exists; an empty name is also passed over.
  if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    *out = found->pw_name;
    return true;
  }
  const char* env = std::getenv("USER");
  if (env != nullptr && env[0] != '\0') {
    *out = env;
    return true;
  }
  return false;
}
}  // namespace

BOOL GetUserNameA(LPSTR buffer, DWORD* size) {
  if (buffer == nullptr || size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  bool known;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_overrideOn) {
      known = g_overrideHasName;
      name = g_overrideName;
    } else {
      known = SystemLoginName(&name);
    }
  }
  if (!known) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  // The needed size counts the terminating zero: "bob" needs 4. With *size at 3, the call returns
  // FALSE and sets *size to 4.
  DWORD needed = (DWORD)name.size() + 1;
  if (*size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}

void PlatformSetLoginNameOverride(bool enabled, const char* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_overrideOn = enabled;
  // The separate flag keeps "no name" apart from an empty name.
  g_overrideHasName = name != nullptr;
  g_overrideName = name != nullptr ? name : "";
}
