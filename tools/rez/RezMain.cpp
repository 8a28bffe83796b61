// rez: packs a folder into a .rez archive, lists an archive, or writes one resource to standard output.
//
//   rez pack [--time SECONDS] FOLDER OUT.rez
//   rez list ARCHIVE [OVERLAY ...]
//   rez cat ARCHIVE [OVERLAY ...] -- PATH TYPE
//
// ARCHIVE is a .rez file or a folder; each OVERLAY is a .rez file laid over it with replace 1 (a folder is
// refused as an overlay, with a message saying so).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "platform/Win32File.h"
#include "tools/rez/RezPack.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rez pack [--time SECONDS] FOLDER OUT.rez\n"
               "       rez list ARCHIVE [OVERLAY ...]\n"
               "       rez cat ARCHIVE [OVERLAY ...] -- PATH TYPE\n");
  return 2;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  PlatformFileInfo info;
  if (!PlatformStatPath(path, &info) || info.isFolder || info.size > 0xFFFFFFFFu) return false;
  FILE* f = PlatformOpenFile(path, "rb");
  if (!f) return false;
  bytes->resize((size_t)info.size);
  bool ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  std::fclose(f);
  return ok;
}

// Opens the archive and lays the overlays over it; the overlays' bytes must outlive the manager's use.
bool OpenAll(CRezMgr* rez, const std::vector<std::string>& paths, std::vector<std::vector<uint8_t>>* overlays) {
  if (!rez->Open(paths[0].c_str())) {
    std::fprintf(stderr, "rez: %s does not open as an archive\n", paths[0].c_str());
    return false;
  }
  overlays->reserve(paths.size());
  for (size_t i = 1; i < paths.size(); ++i) {
    overlays->emplace_back();
    // Says what is wrong: an overlay is a .rez file; a folder or an unreadable file is not one.
    PlatformFileInfo info;
    const char* path = paths[i].c_str();
    if (!PlatformStatPath(path, &info)) {
      std::fprintf(stderr, "rez: overlay %s does not exist\n", path);
      return false;
    }
    if (info.isFolder) {
      std::fprintf(stderr, "rez: overlay %s is a folder; an overlay must be a .rez file (make one with rez pack)\n",
                   path);
      return false;
    }
    if (!ReadWholeFile(path, &overlays->back())) {
      std::fprintf(stderr, "rez: overlay %s cannot be read (or is larger than 4 GB)\n", path);
      return false;
    }
    if (!rez->AddFromMemory(overlays->back().data(), (uint32_t)overlays->back().size(), true)) {
      std::fprintf(stderr, "rez: overlay %s does not open as an archive\n", path);
      return false;
    }
  }
  return true;
}

void Collect(const CRezDir* dir, const std::string& prefix, std::vector<std::string>* lines) {
  char type[5];
  for (CRezType* t = dir->GetFirstType(); t; t = dir->GetNextType(t)) {
    RezTypeToString(t->GetCode(), type);
    for (CRezItem* item = t->GetFirstItem(); item; item = t->GetNextItem(item)) {
      lines->push_back(prefix + item->GetName() + "\t" + type + "\t" + std::to_string(item->GetSize()));
    }
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    Collect(sub, prefix + sub->GetName() + "\\", lines);
  }
}

int Pack(int argc, char** argv) {
  uint32_t time = 0;
  int i = 2;
  if (i < argc && std::strcmp(argv[i], "--time") == 0) {
    if (i + 1 >= argc) return Usage();
    char* end = nullptr;
    unsigned long long value = std::strtoull(argv[i + 1], &end, 10);
    if (!*argv[i + 1] || *end || value > 0xFFFFFFFFull) return Usage();
    time = (uint32_t)value;
    i += 2;
  }
  if (argc - i != 2) return Usage();
  RezPackResult result = RezPackFolder(argv[i], argv[i + 1], time);
  for (const std::string& w : result.warnings) std::fprintf(stderr, "rez: warning: %s\n", w.c_str());
  if (!result.ok) {
    std::fprintf(stderr, "rez: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}

int List(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::vector<std::string> paths(argv + 2, argv + argc);
  CRezMgr rez;
  std::vector<std::vector<uint8_t>> overlays;
  if (!OpenAll(&rez, paths, &overlays)) return 1;
  std::vector<std::string> lines;
  Collect(rez.GetRootDir(), "", &lines);
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

int Cat(int argc, char** argv) {
  int dashes = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      dashes = i;
      break;
    }
  }
  if (dashes < 3 || argc - dashes != 3) return Usage();
  std::vector<std::string> paths(argv + 2, argv + dashes);
  CRezMgr rez;
  std::vector<std::vector<uint8_t>> overlays;
  if (!OpenAll(&rez, paths, &overlays)) return 1;
  CRezItem* item = rez.GetItemFromPath(argv[dashes + 1], RezTypeFromString(argv[dashes + 2]));
  if (!item) {
    std::fprintf(stderr, "rez: %s of type %s not found\n", argv[dashes + 1], argv[dashes + 2]);
    return 1;
  }
  if (item->GetSize() == 0) return 0;
  const void* data = item->Load();
  if (!data) {
    std::fprintf(stderr, "rez: %s cannot be read\n", argv[dashes + 1]);
    return 1;
  }
  return std::fwrite(data, 1, item->GetSize(), stdout) == item->GetSize() && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "pack") == 0) return Pack(argc, argv);
  if (std::strcmp(argv[1], "list") == 0) return List(argc, argv);
  if (std::strcmp(argv[1], "cat") == 0) return Cat(argc, argv);
  return Usage();
}
