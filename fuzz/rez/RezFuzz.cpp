// Bytes as an archive: open from memory, lay the bytes and a split-off tail over it, then walk every
// directory, type and resource, load and read each, and look each up again by path and by pattern.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/RezDir.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"

namespace {

void Walk(CRezMgr* rez, CRezFileSource* source, const CRezDir* dir, const std::string& prefix, int depth) {
  char type[5];
  bool patternTried = false;
  for (CRezType* t = dir->GetFirstType(); t; t = dir->GetNextType(t)) {
    RezTypeToString(t->GetCode(), type);
    if (!patternTried && !prefix.empty()) {
      // One pattern per directory keeps the walk linear in the number of resources.
      void* data = nullptr;
      int32_t size = -1;
      char* found = nullptr;
      int32_t foundSize = 0;
      if (source->Read((prefix + "*." + type).c_str(), &data, &size, &found, &foundSize)) CRezFileSource::FreeData(data);
      CRezFileSource::FreeData(found);
      patternTried = true;
    }
    for (CRezItem* item = t->GetFirstItem(); item; item = t->GetNextItem(item)) {
      if (item->GetType() != t->GetCode()) __builtin_trap();
      const uint8_t* all = (const uint8_t*)item->Load();
      uint8_t buf[16];
      uint32_t got = item->Read(buf, sizeof(buf), 0);
      if (got > sizeof(buf) || got > item->GetSize()) __builtin_trap();
      if (all && got && __builtin_memcmp(all, buf, got) != 0) __builtin_trap();
      item->Read(buf, sizeof(buf), (int64_t)item->GetSize() + 1);
      item->Read(buf, sizeof(buf));
      item->Unload();
      std::string path = prefix + item->GetName();
      rez->GetItemFromPath(path.c_str(), t->GetCode());
      char small[8];
      char* name = small;
      int32_t nameSize = sizeof(small);
      void* data = nullptr;
      int32_t size = 8;
      if (source->Read((path + "." + type).c_str(), &data, &size, &name, &nameSize)) CRezFileSource::FreeData(data);
    }
  }
  if (depth > CRezMgr::kMaxDirDepth + 1) __builtin_trap();
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    std::string path = prefix + sub->GetName();
    rez->GetDirFromPath(path.c_str());
    Walk(rez, source, sub, path + "\\", depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CRezMgr rez;
  rez.OpenFromMemory(data, (uint32_t)size);
  if (rez.GetRootDir()) {
    rez.AddFromMemory(data, (uint32_t)size, true);
    // The banner bytes are never tested, so they are free to choose where a second overlay starts.
    size_t split = size > 3 ? ((size_t)data[2] * 4) % size : 0;
    rez.AddFromMemory(data + split, (uint32_t)(size - split), (data[3] & 1) != 0);
  }
  CRezFileSource source(&rez);
  if (rez.GetRootDir()) Walk(&rez, &source, rez.GetRootDir(), "", 0);
  // The input's tail as a path.
  std::string tail((const char*)data + (size > 64 ? size - 64 : 0), size > 64 ? 64 : size);
  rez.GetDirFromPath(tail.c_str());
  rez.GetItemFromFilePath(tail.c_str());
  int32_t tailSize = -1;
  source.Read(tail.c_str(), nullptr, &tailSize, nullptr, nullptr);
  rez.Close();
  return 0;
}
