/*
 * Serves archive reads as copies out of a caller's memory block.
 */
#include "engine/core/RezMemStream.h"

#include <cstring>

bool CRezMemStream::OpenMemory(const void* data, uint32_t length) {
  if (!data) return false;
  m_pBase = (const uint8_t*)data;
  m_nLength = length;
  return true;
}

bool CRezMemStream::Close() {
  m_pBase = nullptr;
  m_nLength = 0;
  return true;
}

uint32_t CRezMemStream::ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) {
  if (length == 0 || !buffer) return 0;
  for (;;) {
    uint64_t at = (uint64_t)position + offset;
    // Summed in 64 bits, so position, offset and length cannot wrap past the block's end.
    if (m_pBase && at + length <= m_nLength) {
      std::memcpy(buffer, m_pBase + at, length);
      return length;
    }
    if (!RetryAfterError()) return 0;
  }
}
