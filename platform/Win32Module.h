// Loading system libraries by name and looking up their functions.
//
// No library is loaded from disk: the known modules are built in. "user32.dll" (any case; ".dll" may
// be left out) exports DisableProcessWindowsGhosting, which does nothing here since no system watches
// for hung windows. Every other module, and every other name, is missing.
#pragma once

#include "platform/Win32Types.h"

typedef INT_PTR (*FARPROC)();

#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

// The module's handle (every load of a module gives the same one), or null with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(LPCSTR fileName);
// The export of that exact name (case-sensitive, as the system's), or null with ERROR_PROC_NOT_FOUND;
// null too for an unknown module, a null name or an export ordinal. Cast the result to the
// function's own type before calling it.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// TRUE for a handle LoadLibraryA gave; FALSE (ERROR_INVALID_HANDLE) otherwise.
BOOL FreeLibrary(HMODULE module);

// Exported by "user32.dll"; does nothing but count its calls. Reached through GetProcAddress, it is
// called as `reinterpret_cast<void (*)()>(proc)()`.
void DisableProcessWindowsGhosting();

// Test seam: how often DisableProcessWindowsGhosting has been called in this process.
int PlatformGhostingDisableCount();
