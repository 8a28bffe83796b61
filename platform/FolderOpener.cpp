#include "platform/FolderOpener.h"

#include <string>

#include "platform/Win32File.h"
#include "platform/Win32Shell.h"

bool PlatformOpenFolder(const char* path) {
  if (!path) return false;
  for (const char* p = path; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) return false;
  }
  const std::string resolved = PlatformResolvePath(path);
  if (resolved.empty() || resolved[0] != '/') return false;
  // The opener starts the program with the path as one element of its argument vector.
  return PlatformOpenUrl(resolved.c_str());
}
