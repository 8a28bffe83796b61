/*
 * Navigates an archive's directory tree. Each CRezDir owns a hash table of child directories keyed
 * by name and one of CRezType tables keyed by type code. Paths are split with the manager's
 * IsPathSeparator and walked with one FindSubDir per part. Name lookups fold case unless a manager
 * is present and reports case sensitivity. Iteration passes a record's embedded m_node back to the
 * table to find the next record.
 */
#include "engine/core/RezDir.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "platform/Win32File.h"

namespace {

// Longest name run a lookup copies; longer runs find nothing.
constexpr size_t kMaxNameRun = 1023;

}  // namespace

CRezDir::~CRezDir() {
  // Each node is unlinked before its record is deleted, since the node lives inside the record.
  while (CRezHashNode* n = m_subDirs.GetFirst()) {
    m_subDirs.Remove(n);
    delete static_cast<CRezDir*>(n->GetRecord());
  }
  while (CRezHashNode* n = m_types.GetFirst()) {
    m_types.Remove(n);
    delete static_cast<CRezType*>(n->GetRecord());
  }
  std::free(m_pName);
}

bool CRezDir::Init(uint32_t subDirBuckets, uint32_t typeBuckets) {
  return m_subDirs.Init(subDirBuckets) && m_types.Init(typeBuckets);
}

CRezDir* CRezDir::FindSubDir(const char* name) const {
  bool fold = !(m_pMgr && m_pMgr->IsCaseSensitive());
  return static_cast<CRezDir*>(m_subDirs.FindName(name, fold));
}

CRezType* CRezDir::FindType(uint32_t type) const { return static_cast<CRezType*>(m_types.FindCode(type)); }

CRezItem* CRezDir::FindItem(const char* name, uint32_t type) const {
  CRezType* table = FindType(type);
  if (!table) return nullptr;
  return table->FindItem(name, !(m_pMgr && m_pMgr->IsCaseSensitive()));
}

CRezDir* CRezDir::GetDirFromPath(const char* path) const {
  if (!path || !m_pMgr) return nullptr;
  const CRezMgr* mgr = m_pMgr;
  const char* p = path;
  // A leading separator is skipped only when something follows it; a lone separator becomes an
  // empty name looked up here.
  if (p[0] && p[1] && mgr->IsPathSeparator((unsigned char)p[0])) ++p;
  const CRezDir* dir = this;
  char name[kMaxNameRun + 1];
  for (;;) {
    size_t n = 0;
    while (*p && !mgr->IsPathSeparator((unsigned char)*p)) {
      if (n == kMaxNameRun) return nullptr;
      name[n++] = *p++;
    }
    name[n] = '\0';
    const CRezDir* found = dir->FindSubDir(name);
    if (!found) return nullptr;
    while (*p && mgr->IsPathSeparator((unsigned char)*p)) ++p;
    if (!*p) return const_cast<CRezDir*>(found);
    dir = found;
  }
}

CRezItem* CRezDir::LookUpItem(const char* path, uint32_t type, bool fileName) const {
  if (!path || !m_pMgr) return nullptr;
  size_t length = std::strlen(path);
  // The whole path, not just one part, is held under 1023 bytes, so the folder copy below always
  // fits its buffer.
  if (length >= kMaxNameRun) return nullptr;
  const CRezMgr* mgr = m_pMgr;
  const char* p = path;
  if (length > 1 && mgr->IsPathSeparator((unsigned char)p[0])) {
    ++p;
    --length;
  }
  size_t lastSep = length;  // none
  for (size_t i = 0; i < length; ++i) {
    if (mgr->IsPathSeparator((unsigned char)p[i])) lastSep = i;
  }
  const char* last = lastSep == length ? p : p + lastSep + 1;
  const CRezDir* dir = this;
  // "IMAGES\LOGO.PNG" has lastSep 6, so "IMAGES" is walked and "LOGO.PNG" is looked up in the
  // directory found.
  if (lastSep != length && lastSep >= 2) {
    char folder[kMaxNameRun + 1];
    std::memcpy(folder, p, lastSep);
    folder[lastSep] = '\0';
    dir = GetDirFromPath(folder);
    if (!dir) return nullptr;
  }
  if (!fileName) return dir->FindItem(last, type);

  // A base name the splitter would cut short must not find a resource named by its first bytes.
  if (std::strlen(last) >= _MAX_FNAME) return nullptr;
  char base[_MAX_FNAME];
  char ext[_MAX_EXT];
  _splitpath(last, nullptr, nullptr, base, ext);
  char typeText[_MAX_EXT];
  size_t t = 0;
  // The extension loses its dot and its ASCII letters are upper-cased before RezTypeFromString:
  // ".png" gives "PNG".
  for (const char* e = ext[0] == '.' ? ext + 1 : ext; *e; ++e) {
    char c = *e;
    typeText[t++] = (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c;
  }
  typeText[t] = '\0';
  return dir->FindItem(base, RezTypeFromString(typeText));
}

CRezItem* CRezDir::GetItemFromPath(const char* path, uint32_t type) const { return LookUpItem(path, type, false); }

CRezItem* CRezDir::GetItemFromFilePath(const char* path) const { return LookUpItem(path, 0, true); }

CRezDir* CRezDir::GetFirstSubDir() const {
  CRezHashNode* n = m_subDirs.GetFirst();
  return n ? static_cast<CRezDir*>(n->GetRecord()) : nullptr;
}

CRezDir* CRezDir::GetNextSubDir(const CRezDir* dir) const {
  if (!dir) return nullptr;
  // Continues from the node embedded in dir, so dir is expected to be one of this directory's
  // subdirectories.
  CRezHashNode* n = m_subDirs.GetNext(&dir->m_node);
  return n ? static_cast<CRezDir*>(n->GetRecord()) : nullptr;
}

CRezType* CRezDir::GetFirstType() const {
  CRezHashNode* n = m_types.GetFirst();
  return n ? static_cast<CRezType*>(n->GetRecord()) : nullptr;
}

CRezType* CRezDir::GetNextType(const CRezType* type) const {
  if (!type) return nullptr;
  CRezHashNode* n = m_types.GetNext(&type->m_node);
  return n ? static_cast<CRezType*>(n->GetRecord()) : nullptr;
}
