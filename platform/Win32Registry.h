// The registry: keys under a few predefined roots holding named, typed values. It lives in one
// settings file of its own (one "[ROOT\key\path]" section per key, one "name=type:data" line per
// value), so a value keeps its type: text (REG_SZ), number (REG_DWORD) or raw bytes (any other type).
//
// What callers may rely on:
// - Key paths and value names compare without case; "/" and "\" both separate key parts. The empty
//   or null value name is the key's default value.
// - Each RegSetValueExA reaches the file at once and replaces it in one step; RegFlushKey has nothing left to
//   do. RegSetValuesQueuedA hands its values to the writer thread instead, all in one rewrite.
// - A line that cannot be read back (unknown type, bad digits, wrong size) counts as a missing value
//   (ERROR_INVALID_DATA): a damaged file never gives a wrong type or a half value.
// - A key exists once one of its values has been written; RegCreateKeyA alone writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32Types.h"

struct ZekRegKey;
typedef ZekRegKey* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define ERROR_INVALID_DATA 13L
#define ERROR_MORE_DATA 234L
#define ERROR_WRITE_FAULT 29L

// Opens subKey below key, creating nothing on disk (see above). ERROR_SUCCESS and a handle to close
// with RegCloseKey, or ERROR_INVALID_HANDLE / ERROR_INVALID_PARAMETER.
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Opens an existing key: ERROR_FILE_NOT_FOUND when it holds no values.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Stores a value. REG_SZ takes the text up to its first zero within size bytes; REG_DWORD needs
// exactly 4 bytes; other types keep the bytes. Up to 393215 bytes.
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// One value for RegSetValuesQueuedA, as RegSetValueExA takes it.
struct RegValueEntry {
  LPCSTR name;
  DWORD type;
  const BYTE* data;
  DWORD size;
};
// Stores every value of the list under key, each as RegSetValueExA stores it, in one rewrite of the file queued
// for the process's writer thread (platform/WriterThread.h): the caller does not wait on the disk, reads see the
// values at once, and a kill leaves all of them or none. A rewrite that fails is tried again and recorded as a
// settings file's is (platform/Win32Profile.h). ERROR_INVALID_PARAMETER, nothing stored, when a value is refused;
// ERROR_WRITE_FAULT when there is no file or the writer does not take the work.
LONG RegSetValuesQueuedA(HKEY key, const RegValueEntry* values, int count);
// Reads a value: *type (when given) receives its type; with data, *size gives the buffer size and
// receives the bytes copied (texts with their zero); ERROR_MORE_DATA and the size needed when it
// does not fit. Without data only the type and size are told.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegFlushKey(HKEY key);
// Frees a handle from RegCreateKeyA or RegOpenKeyExA; the predefined roots are left alone.
LONG RegCloseKey(HKEY key);

// The registry file: by default "Registry.ini" in the folder "TycoramaFramewick" of the application data
// folder (SHGetSpecialFolderPathA folder 35: $XDG_DATA_HOME, else ~/.local/share), so it follows
// XDG_DATA_HOME like the game's settings; without that folder every call fails. The game names the file
// in its own data folder at start-up; tests name their own. Null goes back to the default. The name is
// kept in static storage that no destructor clears, so it holds for writes made while the process exits.
// An empty, relative or too long name (kMaxRegistryPath bytes or more with its zero) makes every call
// fail until another name is set: no file is ever written in the working folder.
constexpr size_t kMaxRegistryPath = 1024;
void PlatformSetRegistryFile(const char* path);
