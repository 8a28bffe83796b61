// Special folders and handing web addresses to the desktop.
#pragma once

#include <string>
#include <vector>

#include "platform/Win32Types.h"

#define CSIDL_COMMON_APPDATA 35

// Folder 35 (common application data) is the user's XDG data folder ($XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share), written without a trailing separator into path (at least
// MAX_PATH bytes). With create the folder and its parents are made when missing. FALSE for any other
// folder id, a null path, a folder that does not fit, or (with create) one that cannot be made.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
// Test seam: while enabled, folder 35 is `path` (created as above when asked), or missing (FALSE)
// when `path` is null. Disabled restores the XDG data folder.
void PlatformSetSpecialFolderOverride(bool enabled, const char* path = nullptr);

// Starts the desktop's opener ("xdg-open") with the address as its one argument. No shell reads the
// address, so quotes, ";" and the like reach the opener unchanged. Returns once the process has
// started (it is reaped in the background); false when it could not start. The address itself is
// not checked here: callers decide which addresses they hand over.
bool PlatformOpenUrl(const char* address);

// Test seam: while a recorder is set, PlatformOpenUrl appends the argument vector it would start
// (program first) to it and returns true without starting anything. Null restores real starts.
void PlatformSetUrlOpenerRecorder(std::vector<std::vector<std::string>>* recorder);
