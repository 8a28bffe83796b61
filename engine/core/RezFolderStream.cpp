/*
 * Keeps the file streams of a folder archive on two lists, open and closed, and counts the open
 * ones. A file starts closed from AddFile and moves to the open list's head when OpenFile
 * succeeds. It returns to the closed list through CloseFile or Close, and each file's destructor
 * unlinks it from whichever list holds it.
 */
#include "engine/core/RezFolderStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/RezFolderFileStream.h"
#include "platform/Win32File.h"

// Each deleted file unlinks itself in its destructor, so taking the head repeatedly empties both
// lists.
CRezFolderStream::~CRezFolderStream() {
  while (CLinkListNode* n = m_openFiles.GetHead()) delete static_cast<CRezFolderFileStream*>(n);
  while (CLinkListNode* n = m_closedFiles.GetHead()) delete static_cast<CRezFolderFileStream*>(n);
}

// The path is not used; each file carries its own.
bool CRezFolderStream::Open(const char* path, bool readOnly, bool create) {
  if (readOnly && create) return false;
  m_bReadOnly = readOnly;
  m_bCreate = create;
  return true;
}

bool CRezFolderStream::Close() {
  bool ok = true;
  while (CLinkListNode* n = m_openFiles.GetHead()) {
    CRezFolderFileStream* file = static_cast<CRezFolderFileStream*>(n);
    if (file->m_pFile && std::fclose(file->m_pFile) != 0) ok = false;
    file->m_pFile = nullptr;
    m_openFiles.Remove(file);
    m_closedFiles.PushFront(file);
  }
  m_nOpen = 0;
  return ok;
}

CRezFolderFileStream* CRezFolderStream::AddFile(const char* path) {
  if (!path) return nullptr;
  CRezFolderFileStream* file = new (std::nothrow) CRezFolderFileStream(m_pMgr, this);
  if (!file) return nullptr;
  file->m_pPath = strdup(path);
  if (!file->m_pPath) {
    delete file;
    return nullptr;
  }
  m_closedFiles.PushFront(file);
  return file;
}

void CRezFolderStream::CloseFile(CRezFolderFileStream* file) {
  if (!file->m_pFile) return;
  std::fclose(file->m_pFile);
  file->m_pFile = nullptr;
  m_openFiles.Remove(file);
  m_closedFiles.PushFront(file);
  --m_nOpen;
}

bool CRezFolderStream::OpenFile(CRezFolderFileStream* file) {
  if (file->m_pFile) return true;
  if (m_bReadOnly && m_bCreate) return false;
  if (m_nOpen > m_nOpenLimit) {
    if (CLinkListNode* oldest = m_openFiles.GetTail()) CloseFile(static_cast<CRezFolderFileStream*>(oldest));
  }
  const char* mode = m_bCreate ? "w+b" : (m_bReadOnly ? "rb" : "r+b");
  for (;;) {
    file->m_pFile = PlatformOpenFile(file->m_pPath, mode);
    if (file->m_pFile) break;
    // On failure the file stays closed and on the closed list.
    if (!file->RetryAfterError()) return false;
  }
  m_closedFiles.Remove(file);
  m_openFiles.PushFront(file);
  ++m_nOpen;
  return true;
}
