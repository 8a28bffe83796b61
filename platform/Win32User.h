// The name of the user the game runs under.
#pragma once

#include "platform/Win32Types.h"

#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NONE_MAPPED 1332L

// Copies the login name and its zero into buffer. *size gives the buffer's size in characters and
// receives the characters written including the zero. When the name and its zero do not fit,
// FALSE with *size set to the size needed (nothing written); FALSE also for null arguments or when
// no name is known (ERROR_NONE_MAPPED). The failure reason is left for GetLastError.
BOOL GetUserNameA(LPSTR buffer, DWORD* size);

// Test seam: while enabled, the login name is `name`, or unknown when `name` is null. Disabled
// restores the system's name.
void PlatformSetLoginNameOverride(bool enabled, const char* name = nullptr);
