/*
 * Finds the common application data folder from a test override, XDG_DATA_HOME or HOME, and starts
 * xdg-open for web addresses, or records the argument vector when a recorder is set. Separate
 * mutexes guard the recorder pointer and the folder override.
 */
#include "platform/Win32Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Win32File.h"

extern char** environ;

namespace {
std::mutex g_recorderLock;
std::vector<std::vector<std::string>>* g_recorder = nullptr;
std::mutex g_folderLock;
bool g_folderOverridden = false;
bool g_hasFolderOverride = false;
std::string g_folderOverride;

// Checks each prefix ending before a '/', then the whole path: "/a/b" checks "/a" then "/a/b". It
// fails when a part is not a folder or cannot be made.
bool MakeFolders(const std::string& folder) {
  for (size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
    std::string part = pos == std::string::npos ? folder : folder.substr(0, pos);
    DWORD attributes = GetFileAttributesA(part.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (!CreateDirectoryA(part.c_str(), nullptr)) return false;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return false;
    }
    if (pos == std::string::npos) return true;
  }
}
}  // namespace

BOOL SHGetSpecialFolderPathA(HWND /*owner*/, LPSTR path, int folder, BOOL create) {
  if (path == nullptr || folder != CSIDL_COMMON_APPDATA) return FALSE;
  std::string result;
  const char* data = std::getenv("XDG_DATA_HOME");
  bool overridden = false;
  {
    std::lock_guard<std::mutex> hold(g_folderLock);
    // An enabled override without a path, or with an empty one, reports the folder missing.
    if (g_folderOverridden) {
      if (!g_hasFolderOverride) return FALSE;
      result = g_folderOverride;
      overridden = true;
    }
  }
  if (overridden) {
    if (result.empty()) return FALSE;
  } else if (data != nullptr && data[0] == '/') {
    result = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return FALSE;
    result = std::string(home) + "/.local/share";
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  // Below MAX_PATH, so the terminating zero still fits in the caller's buffer.
  if (result.size() >= MAX_PATH) return FALSE;
  if (create && !MakeFolders(result)) return FALSE;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return TRUE;
}

bool PlatformOpenUrl(const char* address) {
  if (address == nullptr) return false;
  std::vector<std::string> args = {"xdg-open", address};
  {
    std::lock_guard<std::mutex> hold(g_recorderLock);
    if (g_recorder != nullptr) {
      g_recorder->push_back(args);
      return true;
    }
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive until the spawn call returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // A detached waiter reaps the child, so the call returns at once and no zombie stays behind.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

void PlatformSetUrlOpenerRecorder(std::vector<std::vector<std::string>>* recorder) {
  std::lock_guard<std::mutex> hold(g_recorderLock);
  g_recorder = recorder;
}

void PlatformSetSpecialFolderOverride(bool enabled, const char* path) {
  std::lock_guard<std::mutex> hold(g_folderLock);
  g_folderOverridden = enabled;
  g_hasFolderOverride = enabled && path != nullptr;
  g_folderOverride = g_hasFolderOverride ? path : "";
}
