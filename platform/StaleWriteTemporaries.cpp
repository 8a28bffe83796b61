/*
 * Deletes leftover write temporaries in a folder whose names start with prefix and end with ending
 * plus ".tmp". It skips folders and any temporary whose target file still has a write pending in
 * this process, and returns how many it deleted.
 */
#include "platform/StaleWriteTemporaries.h"

#include <string>
#include <vector>

#include "platform/FileWriter.h"
#include "platform/Win32File.h"

int PlatformRemoveStaleWriteTemporaries(const char* folder, const char* prefix, const char* ending) {
  if (folder == nullptr || prefix == nullptr || ending == nullptr) return 0;
  std::vector<PlatformFolderEntry> entries;
  if (!PlatformListFolderEntries(folder, &entries)) return 0;
  const std::string start = prefix;
  const std::string end = std::string(ending) + ".tmp";
  std::string base = folder;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  int removed = 0;
  for (const PlatformFolderEntry& entry : entries) {
    const std::string& name = entry.name;
    // The length check keeps prefix and ending from overlapping: with prefix "save" and ending
    // ".dat", "save.dat.tmp" (12 bytes) is the shortest name that matches.
    if (entry.info.isFolder || name.size() < start.size() + end.size()) continue;
    if (name.compare(0, start.size(), start) != 0 || name.compare(name.size() - end.size(), end.size(), end) != 0)
      continue;
    // The file the temporary was made for, as its writes name it: one being written keeps its temporary.
    const std::string target = base + name.substr(0, name.size() - 4);
    if (PlatformFileWritePending(target.c_str())) continue;
    if (DeleteFileA((base + name).c_str())) ++removed;
  }
  return removed;
}
