/*
 * Gives an archive file byte access through one stdio FILE, which is reopened from its kept path
 * when Check finds it broken. Reads and writes go to position plus offset, and m_nCachedPos lets
 * consecutive reads skip the seek.
 */
#include "engine/core/RezFileStream.h"

#include <cstdlib>
#include <cstring>

#include "platform/Win32File.h"

CRezFileStream::~CRezFileStream() { Close(); }

bool CRezFileStream::OpenFile() {
  const char* mode = m_bCreate ? "w+b" : (m_bReadOnly ? "rb" : "r+b");
  for (;;) {
    m_pFile = PlatformOpenFile(m_pPath, mode);
    if (m_pFile) break;
    if (!RetryAfterError()) return false;
  }
  // A fresh open stands at byte 0, so a first read there needs no seek.
  m_nCachedPos = 0;
  return true;
}

bool CRezFileStream::Open(const char* path, bool readOnly, bool create) {
  if (!path || (readOnly && create)) return false;
  Close();
  m_pPath = strdup(path);
  if (!m_pPath) return false;
  m_bReadOnly = readOnly;
  m_bCreate = create;
  if (!OpenFile()) {
    std::free(m_pPath);
    m_pPath = nullptr;
    return false;
  }
  return true;
}

bool CRezFileStream::Close() {
  bool ok = true;
  if (m_pFile) ok = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  std::free(m_pPath);
  m_pPath = nullptr;
  m_nCachedPos = -1;
  return ok;
}

uint32_t CRezFileStream::ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) {
  if (length == 0 || !buffer || !m_pFile) return 0;
  int64_t at = (int64_t)position + (int64_t)offset;
  for (;;) {
    bool ok = true;
    // A read that starts where the previous one ended skips the seek.
    if (m_nCachedPos != at) ok = std::fseek(m_pFile, (long)at, SEEK_SET) == 0;
    if (ok && std::fread(buffer, 1, length, m_pFile) == length) {
      m_nCachedPos = at + length;
      return length;
    }
    // After a failed read the stdio position is unknown, so the next attempt seeks again; attempts
    // go on while RetryAfterError answers true.
    m_nCachedPos = -1;
    std::clearerr(m_pFile);
    if (!RetryAfterError()) return 0;
  }
}

uint32_t CRezFileStream::WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) {
  if (length == 0 || !buffer || !m_pFile) return 0;
  int64_t at = (int64_t)position + (int64_t)offset;
  // Left unknown after writing, so the next read always seeks, which stdio requires between output
  // and input on one stream.
  m_nCachedPos = -1;
  for (;;) {
    if (std::fseek(m_pFile, (long)at, SEEK_SET) == 0 && std::fwrite(buffer, 1, length, m_pFile) == length) return length;
    std::clearerr(m_pFile);
    if (!RetryAfterError()) return 0;
  }
}

bool CRezFileStream::Flush() { return m_pFile && std::fflush(m_pFile) == 0; }

bool CRezFileStream::Check() {
  // A negative ftell marks the handle as unusable; it is then closed and reopened from m_pPath.
  if (m_pFile && std::ftell(m_pFile) >= 0) return true;
  if (!m_pPath) return false;
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  return OpenFile();
}

uint64_t CRezFileStream::GetLength() {
  if (!m_pFile) return 0;
  m_nCachedPos = -1;
  if (std::fseek(m_pFile, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(m_pFile);
  return end < 0 ? 0 : (uint64_t)end;
}
