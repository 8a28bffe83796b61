/*
 * Reads and writes one loose file, asking its folder stream to reopen it whenever the folder has
 * closed it. Each failed transfer is retried while RetryAfterError answers true.
 */
#include "engine/core/RezFolderFileStream.h"

#include <cstdlib>

#include "engine/core/RezFolderStream.h"

CRezFolderFileStream::~CRezFolderFileStream() {
  if (m_pFolder) {
    if (m_pFile) {
      m_pFolder->CloseFile(this);
    }
    // By now the file is on the closed list, either already or moved there by CloseFile.
    m_pFolder->m_closedFiles.Remove(this);
  } else if (m_pFile) {
    std::fclose(m_pFile);
  }
  std::free(m_pPath);
}

bool CRezFolderFileStream::Transfer(uint32_t offset, uint32_t length, void* readBuffer, const void* writeBuffer) {
  if (!m_pFile && !(m_pFolder && m_pFolder->OpenFile(this))) return false;
  // Always seeks: the file may have been closed and reopened since the last transfer.
  if (std::fseek(m_pFile, (long)offset, SEEK_SET) != 0) return false;
  size_t done = 0;
  if (readBuffer)
    done = std::fread(readBuffer, 1, length, m_pFile);
  else if (writeBuffer)
    done = std::fwrite(writeBuffer, 1, length, m_pFile);
  else
    return false;
  if (done == length) return true;
  std::clearerr(m_pFile);
  return false;
}

uint32_t CRezFolderFileStream::ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) {
  if (length == 0 || !buffer) return 0;
  uint64_t at = (uint64_t)position + offset;
  // Positions beyond 32 bits are refused rather than wrapped.
  if (at > 0xFFFFFFFFu) return 0;
  for (;;) {
    if (Transfer((uint32_t)at, length, buffer, nullptr)) return length;
    if (!RetryAfterError()) return 0;
  }
}

uint32_t CRezFolderFileStream::WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) {
  if (length == 0 || !buffer) return 0;
  uint64_t at = (uint64_t)position + offset;
  if (at > 0xFFFFFFFFu) return 0;
  for (;;) {
    if (Transfer((uint32_t)at, length, nullptr, buffer)) return length;
    if (!RetryAfterError()) return 0;
  }
}

// A closed file has nothing buffered, so flushing it succeeds.
bool CRezFolderFileStream::Flush() { return !m_pFile || std::fflush(m_pFile) == 0; }
