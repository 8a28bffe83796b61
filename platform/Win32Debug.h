// Debug output: lines for a developer watching the process, never shown to the player.
#pragma once

#include "platform/Win32Types.h"

// Writes the text to standard error as it is (callers end their lines themselves). Any thread.
void OutputDebugStringA(LPCSTR text);

// Test seam: while a hook is set the text goes to it instead of standard error (null: standard error again).
typedef void (*PlatformDebugOutputHook)(const char* text, void* user);
void PlatformSetDebugOutputHook(PlatformDebugOutputHook hook, void* user);
