// Files and folders.
//
// Every path given here may use "\" or "/" between its parts and any letter case: it is resolved part by
// part against what is on disk, case-insensitively. An exact match wins; otherwise the first match in
// byte order. A part that does not exist (for instance the last part of a file about to be created)
// keeps the spelling it was given. A leading drive such as "C:" is not understood and stays a name.
#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Win32Types.h"

#define MAX_PATH 260
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

// The on-disk path for a game path, with "/" separators.
std::string PlatformResolvePath(const char* path);

// fopen on the resolved path; null when it cannot be opened.
FILE* PlatformOpenFile(const char* path, const char* mode);

// What stat tells of a path. The device and inode identify a folder, so loops through links can be seen.
struct PlatformFileInfo {
  bool isFolder;
  uint64_t size;
  uint64_t device;
  uint64_t inode;
  int64_t modifiedSeconds;  // since 1970-01-01 UTC
};
bool PlatformStatPath(const char* path, PlatformFileInfo* info);

// The names in a folder (not "." and ".."), sorted by byte order; false when it cannot be listed.
bool PlatformListFolder(const char* path, std::vector<std::string>* names);

// The entries of a folder (not "." and ".."), sorted by name in byte order, each with what
// PlatformStatPath tells of it (links followed); an entry that cannot be looked at is left out. One look
// at the folder's path for all its entries. False when the folder cannot be listed.
struct PlatformFolderEntry {
  std::string name;
  PlatformFileInfo info;
};
bool PlatformListFolderEntries(const char* path, std::vector<PlatformFolderEntry>* entries);

// A folder and every folder below it, each listed as PlatformListFolderEntries lists one, by several
// threads at once. Each folder listed is filed under its path: the given path for the top one, and below
// it the parent's path, a "/" unless that ends in "/" or "\\", and the entry's name. A folder reached
// again through a link is listed once, and none more than maxDepth levels below the top; a folder left
// out is simply not filed (its reader lists it itself). False when the top folder cannot be listed.
struct PlatformListedFolder {
  PlatformFileInfo info;
  std::vector<PlatformFolderEntry> entries;
};
bool PlatformListFolderTree(const char* path, int maxDepth,
                            std::unordered_map<std::string, PlatformListedFolder>* folders);

// Writes a file's buffered data through to the disk; false on failure.
bool PlatformSyncFile(FILE* file);
// Replaces 'to' by 'from' in one step where the system allows it; the folder's change is synced to the disk.
bool PlatformRenameFile(const char* from, const char* to);
// Renames from to a new file named as 'to' is spelt: its folder is found as any path is, its last part is taken
// as written, so on a disk that tells letter case apart the file gets that exact name even beside one that differs
// only in case (which PlatformRenameFile would replace). False, with nothing changed, when a file of exactly that
// name exists or the rename fails; the folder's change is synced to the disk.
bool PlatformRenameFileAsSpelt(const char* from, const char* to);

// Removes the file at path (never a folder); the folder's change is synced to the disk. True when no file
// is there afterwards (none was there is fine); false with errno telling why.
bool PlatformRemoveFile(const char* path);

// Copies the file from into a new file to, its bytes and the folder's new entry through to the disk. False
// when to exists already (in any letter case) or any step fails; nothing is then left at to.
bool PlatformCopyToNewFile(const char* from, const char* to);

BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes);
BOOL RemoveDirectoryA(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR path);

// The executable's full path ("/" separators), or the test override below; 0 when it does not fit.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Test seam: the path GetModuleFileNameA reports (copied); null restores the executable's own.
void PlatformSetModulePathOverride(const char* path);

// Splits a path into drive (always empty here), folder (with its trailing separator), base name and
// extension (with its dot). Each output may be null; each receives at most its _MAX_ size, terminated.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
