// Packs a disk folder tree into a .rez archive that reads back as the folder does through CRezMgr::Open:
// files become resources named by their upper-cased base names and typed by their upper-cased extensions,
// subfolders become directories with upper-cased names, and names starting with "." are left out.
//
// Layout: the 168-byte header, the resource data (a directory's files, then its subdirectories), then the
// directory blocks, each directory's children before it and the root last. Entries in a block are sorted
// (subdirectories by name, then resources by name and type); ids come from all-digit names, else count up
// from 2000000000; descriptions are empty and there are no keys. Every time field holds 'time', so the
// same tree always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RezPackResult {
  bool ok = false;
  std::string error;                  // why packing failed
  std::vector<std::string> warnings;  // names only reachable by iteration, duplicates left out
  uint32_t resources = 0;
  uint32_t directories = 0;
};

RezPackResult RezPackFolder(const std::string& folder, const std::string& outPath, uint32_t time);
