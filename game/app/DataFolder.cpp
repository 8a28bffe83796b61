#include "game/app/DataFolder.h"

#include <cstdio>
#include <cstring>

#include "game/app/GameSystem.h"
#include "game/app/StartupValues.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"

bool IsUsableDataPathSubName(const char* name) {
  if (!name) return false;
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

bool SetDataPathSubName(const char* name) {
  if (!IsUsableDataPathSubName(name)) return false;
  std::snprintf(g_StartupValues.dataPathSubName, sizeof(g_StartupValues.dataPathSubName), "%s", name);
  return true;
}

void GetExecutableFolder(char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = '\0';
  char path[256] = "";
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return;
  char drive[_MAX_DRIVE] = "";
  char dir[_MAX_DIR] = "";
  _splitpath(path, drive, dir, nullptr, nullptr);
  std::snprintf(out, size, "%s%s", drive, dir);
}

bool GetLooseFilePath(const char* relativePath, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!relativePath) return false;
  char folder[256];
  GetExecutableFolder(folder, sizeof(folder));
  if (!folder[0]) return false;
  const int written = std::snprintf(out, size, "%s%s", folder, relativePath);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool GetDataFolder(char* out, size_t size) {
  if (!out || size == 0) return false;
  char common[MAX_PATH] = "";
  if (!GetSpecialFolderPath(common, CSIDL_COMMON_APPDATA, true)) {
    GetExecutableFolder(out, size);
    // Mended fault: an empty answer put settings, saves and the log in the working folder.
    return out[0] != '\0';
  }
  // A company name that would leave its folder (set straight into the values, not through
  // SetDataPathSubName) falls back to the default rather than writing elsewhere.
  const char* company =
      IsUsableDataPathSubName(g_StartupValues.dataPathSubName) ? g_StartupValues.dataPathSubName : kDefaultDataPathSubName;
  char companyFolder[MAX_PATH * 2];
  std::snprintf(companyFolder, sizeof(companyFolder), "%s\\%s", common, company);
  CreateDirectoryA(companyFolder, nullptr);
  // Mended fault: a path too long for out was cut, and the game kept its files in the folder the cut
  // path named.
  const int written = std::snprintf(out, size, "%s\\TycoramaFramewick\\", companyFolder);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    out[0] = '\0';
    return false;
  }
  CreateDirectoryA(out, nullptr);
  return true;
}
