/*
 * Serves library loading from a built-in table that holds only USER32.DLL. LoadLibraryA reduces
 * the name to an upper-case base name with an extension and hands back the address of that
 * module's token byte as its handle. GetProcAddress and FreeLibrary accept only that handle.
 * DisableProcessWindowsGhosting just bumps an atomic counter that tests read.
 */
#include "platform/Win32Module.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

struct BuiltinModule {
  const char* name;
  char token;  // its address is the module handle
};

BuiltinModule g_user32{"USER32.DLL", 0};
std::atomic<int> g_ghostingCalls{0};

std::string Upper(const char* text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

HMODULE Handle(BuiltinModule& module) { return reinterpret_cast<HMODULE>(&module.token); }

// Windows appends ".DLL" to a name without an extension; a trailing dot means "no extension".
std::string ModuleKey(const char* fileName) {
  std::string key = Upper(fileName);
  const size_t slash = key.find_last_of("\\/");
  if (slash != std::string::npos) key.erase(0, slash + 1);
  if (!key.empty() && key.back() == '.') {
    key.pop_back();
  } else if (key.find('.') == std::string::npos) {
    key += ".DLL";
  }
  return key;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (fileName != nullptr && ModuleKey(fileName) == g_user32.name) return Handle(g_user32);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // IS_INTRESOURCE screens out ordinals before strcmp reads the name as a string.
  if (module == Handle(g_user32) && procName != nullptr && !IS_INTRESOURCE(procName) &&
      std::strcmp(procName, "DisableProcessWindowsGhosting") == 0) {
    return reinterpret_cast<FARPROC>(&DisableProcessWindowsGhosting);
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (module == Handle(g_user32)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

void DisableProcessWindowsGhosting() { g_ghostingCalls.fetch_add(1); }

int PlatformGhostingDisableCount() { return g_ghostingCalls.load(); }
