// Showing a folder to the user in the desktop's file manager.
#pragma once

// Resolves the game path (either separator, any letter case; platform/Win32File.h) and hands the result
// to the desktop's opener ("xdg-open") as its one argument, without a shell, so no character of the path
// is interpreted. Only an absolute path (starting with a separator) without control characters is handed
// on, so it can never be read as an option or an address; anything else gives false. Returns once the
// opener has started, not when the folder shows. The url-opener recorder of platform/Win32Shell.h
// records these starts too.
bool PlatformOpenFolder(const char* path);
