// New GUIDs, drawn from the system's random source.
#pragma once

#include <cstddef>

#include "platform/Win32Guid.h"

// A random (version 4) GUID: 16 random bytes laid into Data1 to Data4 in the machine's byte order,
// then the version nibble (top of Data3) set to 4 and the top two bits of Data4[0] to 10.
// 0 (S_OK) on success; E_FAIL (0x80004005, guid untouched) when the random source fails or guid is null.
HRESULT CoCreateGuid(GUID* guid);

// Test seam: while set, the 16 bytes come from fill instead of the system (false from fill fails the
// call). Null restores the system's source.
typedef bool (*PlatformRandomFill)(void* out, size_t size);
void PlatformSetGuidRandomSource(PlatformRandomFill fill);
