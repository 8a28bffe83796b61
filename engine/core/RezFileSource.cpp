/*
 * Serves whole resources by path. A plain path goes straight to the archive manager's lookup. A
 * path whose last part holds "*" or "?" is split into a folder and a pattern, and that folder's
 * resources are scanned for the first matching name. Both routes report the found name through
 * giveName, and then share the same size checks and the copy into a caller's or a fresh buffer.
 * fail undoes only a name buffer this call allocated.
 */
#include "engine/core/RezFileSource.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekUtil.h"

namespace {

void UpperAscii(std::string* s) {
  for (char& c : *s) {
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  }
}

// The first resource of dir, in iteration order, whose "NAME.TYPE" matches the upper-cased pattern.
CRezItem* FindByPattern(const CRezDir* dir, const std::string& pattern, std::string* candidate) {
  char typeText[5];
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    RezTypeToString(type->GetCode(), typeText);
    for (CRezItem* item = type->GetFirstItem(); item; item = type->GetNextItem(item)) {
      *candidate = item->GetName();
      *candidate += '.';
      *candidate += typeText;
      // The whole candidate is upper-cased so the match ignores letter case; the caller
      // upper-cases the pattern.
      UpperAscii(candidate);
      if (WildcardMatch(pattern.c_str(), candidate->c_str())) return item;
    }
  }
  return nullptr;
}

}  // namespace

bool CRezFileSource::Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) {
  if (!path || !m_pRezMgr) return false;

  // Set once giveName allocates, so fail knows whether the name buffer is this call's to free.
  bool nameAllocated = false;
  auto fail = [&]() {
    if (nameAllocated) {
      FreeData(*foundName);
      *foundName = nullptr;
      if (foundSize) *foundSize = 0;
    }
    return false;
  };
  // Hands the found name to the caller: a new buffer when none was given, else the caller's, cut to fit.
  auto giveName = [&](const std::string& name) {
    if (!foundName) return true;
    if (!*foundName) {
      // Names too long for their length plus terminator to be reported as an int32 are refused.
      if (name.size() >= (size_t)INT32_MAX) return false;
      char* copy = (char*)std::malloc(name.size() + 1);
      if (!copy) return false;
      std::memcpy(copy, name.c_str(), name.size() + 1);
      *foundName = copy;
      nameAllocated = true;
      if (foundSize) *foundSize = (int32_t)(name.size() + 1);
      return true;
    }
    // With a caller's buffer, *foundSize counts the terminator, so a size of 8 keeps at most 7
    // characters.
    if (!foundSize || *foundSize < 1) return false;
    size_t n = name.size() < (size_t)*foundSize - 1 ? name.size() : (size_t)*foundSize - 1;
    std::memcpy(*foundName, name.data(), n);
    (*foundName)[n] = '\0';
    return true;
  };

  CRezItem* item = nullptr;
  if (!std::strpbrk(path, "*?")) {
    item = m_pRezMgr->GetItemFromFilePath(path);
    if (!item) return false;
    if (!giveName(path)) return fail();
  } else {
    const char* split = nullptr;
    for (const char* p = path; *p; ++p) {
      if (*p == '/' || *p == '\\' || *p == ':') split = p;
    }
    if (!split || split == path) return false;  // no folder part: names no directory
    std::string folder(path, split);
    std::string pattern(split + 1);
    UpperAscii(&pattern);
    CRezDir* dir = m_pRezMgr->GetDirFromPath(folder.c_str());
    if (!dir || pattern.empty()) return false;
    std::string candidate;
    item = FindByPattern(dir, pattern, &candidate);
    if (!item) return false;
    // Reported as the folder, "/" and the matched upper-cased NAME.TYPE, whatever separator the
    // path used.
    if (!giveName(folder + "/" + candidate)) return fail();
  }

  uint32_t itemSize = item->GetSize();
  if (itemSize > (uint32_t)INT32_MAX) return fail();  // cannot be reported through a signed size
  if (!data) {
    if (size) *size = (int32_t)itemSize;
    return true;
  }
  if (itemSize == 0) {
    if (size) *size = 0;
    return true;
  }
  uint32_t count = itemSize;
  // A non-negative *size below the resource size limits the read; a negative one, or no size,
  // reads it all. For a 100-byte resource with *size 40, count is 40.
  if (size && *size >= 0 && (uint32_t)*size < itemSize) count = (uint32_t)*size;
  // Reached only through a limit of 0, so size is non-null here.
  if (count == 0) {
    *size = 0;
    return true;
  }
  bool dataAllocated = false;
  void* buffer = *data;
  if (!buffer) {
    buffer = std::malloc(count);
    if (!buffer) return fail();
    dataAllocated = true;
  } else if (!size) {
    return fail();
  }
  // Reads from the resource's start, whatever read position earlier calls left.
  if (item->Read(buffer, count, 0) != count) {
    if (dataAllocated) std::free(buffer);
    return fail();
  }
  *data = buffer;
  if (size) *size = (int32_t)count;
  return true;
}

void CRezFileSource::FreeData(void* p) { std::free(p); }
