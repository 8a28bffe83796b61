// Resources built into the executable: typed, named blocks of read-only bytes.
//
// Types and names are texts compared without regard to case, or 16-bit ids made with
// MAKEINTRESOURCEA; an id n also matches the text "#n". Data stays valid and unchanged for the
// life of the process; FreeResource releases nothing.
#pragma once

#include <cstddef>

#include "platform/Win32Types.h"

// The system's numbered types; each also matches the manifest type of the same name ("BITMAP"...).
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

// The block of that name and type in the module, or null (GetLastError says which part was missing).
// The module handle is accepted and ignored: the process has one set of resources.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// A handle to lock the found block's data; null for a null or unknown resource handle.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// Size of the block in bytes; 0 for a null or unknown resource handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The block's bytes, which must not be written; null for a null or unknown handle. One zero byte
// follows the data (not counted by SizeofResource), so a text block may be read as a C string.
LPCVOID LockResource(HGLOBAL data);
// Nothing to release: always FALSE, as the system answers for a released block.
BOOL FreeResource(HGLOBAL data);

// Test seam: adds a block (the bytes are copied). A block added under a type and name that already
// exist hides the older one from FindResourceA; both stay valid.
void PlatformAddResource(LPCSTR type, LPCSTR name, const void* data, size_t size);
