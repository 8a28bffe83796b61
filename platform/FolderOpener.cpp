#include "platform/FolderOpener.h"

#include "platform/Win32Shell.h"

bool PlatformOpenFolder(const char* path) {
  if (!path || path[0] != '/') return false;
  for (const char* p = path; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) return false;
  }
  // The opener starts the program with the path as one argument vector element.
  return PlatformOpenUrl(path);
}
