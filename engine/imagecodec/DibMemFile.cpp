/*
 * Implements a CDibFile over one memory buffer with a read/write position, a logical size and a
 * larger capacity. Reads copy from the position and stop at the size. Writes and PutC extend the
 * size and grow the buffer through Alloc, which allocates in 64 KB steps. Growing a borrowed
 * buffer copies it into a fresh allocation, and the file then owns it. Close frees only owned
 * memory.
 */
#include "engine/imagecodec/DibMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Null means std::realloc is used.
CDibMemFile::ReallocFn g_realloc = nullptr;

void* Reallocate(void* block, size_t bytes) {
  return g_realloc ? g_realloc(block, bytes) : std::realloc(block, bytes);
}

}  // namespace

void CDibMemFile::SetReallocHook(ReallocFn fn) { g_realloc = fn; }

// Ownership starts only with a null buffer; a non-positive size or null buffer gives size 0.
CDibMemFile::CDibMemFile(uint8_t* buffer, int32_t size)
    : m_pBuffer(buffer),
      m_Size(buffer && size > 0 ? size : 0),
      m_bFreeOnClose(buffer == nullptr),
      m_Position(0),
      m_Capacity(m_Size) {}

CDibMemFile::~CDibMemFile() { Close(); }

// A borrowed buffer is left in place, with its pointer and size, and Close still returns true.
bool CDibMemFile::Close() {
  if (m_pBuffer && m_bFreeOnClose) {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_Size = 0;
    m_Capacity = 0;
    m_Position = 0;
  }
  return true;
}

size_t CDibMemFile::Read(void* buffer, size_t size, size_t count) {
  if (!buffer || !m_pBuffer || m_Position >= m_Size || size == 0 || count == 0) return 0;
  // Computed in 64 bits: a size times a count must not wrap round to a small number.
  const uint64_t left = static_cast<uint64_t>(m_Size - m_Position);
  // For example, size 8 and count 2^62 would wrap, so the request is clamped and only the bytes
  // left are copied.
  const bool huge = count > UINT64_MAX / size;
  const uint64_t wanted = huge ? UINT64_MAX : static_cast<uint64_t>(size) * count;
  const uint64_t bytes = wanted < left ? wanted : left;
  std::memcpy(buffer, m_pBuffer + m_Position, static_cast<size_t>(bytes));
  m_Position += static_cast<int32_t>(bytes);
  // Only whole items are counted, though a trailing partial item is still copied: with size 4 and
  // 10 bytes left, 10 bytes move and 2 is returned.
  return static_cast<size_t>(bytes / size);
}

size_t CDibMemFile::Write(const void* buffer, size_t size, size_t count) {
  if (!buffer || size == 0 || count == 0) return 0;
  if (count > UINT64_MAX / size) return 0;
  const uint64_t bytes = static_cast<uint64_t>(size) * count;
  const uint64_t end = static_cast<uint64_t>(m_Position) + bytes;
  // Positions and sizes are int32_t, so an end past 2^31 - 1 is refused before anything changes.
  if (end > INT32_MAX) return 0;
  if (static_cast<int64_t>(end) > m_Capacity || !m_pBuffer) {
    if (!Alloc(static_cast<int64_t>(end))) return 0;
  }
  std::memcpy(m_pBuffer + m_Position, buffer, static_cast<size_t>(bytes));
  m_Position = static_cast<int32_t>(end);
  if (m_Position > m_Size) m_Size = m_Position;
  return count;
}

bool CDibMemFile::Seek(int32_t offset, int origin) {
  if (!m_pBuffer) return false;
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = m_Position; break;
    case 2: base = m_Size; break;
    default: return false;
  }
  int64_t pos = base + offset;
  // Seeking clamps instead of failing; a position past the size reads as end of file, and Error
  // then returns 1.
  if (pos < 0) pos = 0;
  if (pos > INT32_MAX) pos = INT32_MAX;
  m_Position = static_cast<int32_t>(pos);
  return true;
}

int32_t CDibMemFile::Tell() { return m_pBuffer ? m_Position : -1; }

int32_t CDibMemFile::Size() { return m_pBuffer ? m_Size : -1; }

bool CDibMemFile::Flush() { return m_pBuffer != nullptr; }

bool CDibMemFile::Eof() { return !m_pBuffer || m_Position >= m_Size; }

int32_t CDibMemFile::Error() {
  if (!m_pBuffer) return -1;
  return m_Position > m_Size ? 1 : 0;
}

bool CDibMemFile::PutC(uint8_t c) {
  // This guard keeps m_Position + 1 from overflowing.
  if (m_Position == INT32_MAX) return false;
  if (!m_pBuffer || m_Position + 1 > m_Capacity) {
    if (!Alloc(static_cast<int64_t>(m_Position) + 1)) return false;
  }
  m_pBuffer[m_Position++] = c;
  if (m_Position > m_Size) m_Size = m_Position;
  return true;
}

int32_t CDibMemFile::GetC() {
  if (Eof()) return -1;
  return m_pBuffer[m_Position++];
}

char* CDibMemFile::GetS(char* buffer, int32_t n) {
  if (!buffer || n < 1) return nullptr;
  int32_t i = 0;
  while (i < n - 1) {
    const int32_t c = GetC();
    if (c < 0) {
      buffer[i] = 0;
      return nullptr;
    }
    buffer[i++] = static_cast<char>(c);
    // The newline is kept, as fgets does; reaching the end before a newline returns null, with the
    // buffer still terminated.
    if (c == '\n') break;
  }
  buffer[i] = 0;
  return buffer;
}

int32_t CDibMemFile::Scanf(const char*, void*) { return 0; }

bool CDibMemFile::Alloc(int64_t length) {
  if (length > m_Capacity || !m_pBuffer) {
    if (length < 0 || length > INT32_MAX) return false;
    // Rounds down to 64 KB and adds a step, so capacity always exceeds length: 70000 gives 131072,
    // and 65536 also gives 131072.
    int64_t capacity = (length & ~static_cast<int64_t>(0xFFFF)) + 65536;
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    uint8_t* grown;
    if (m_bFreeOnClose || !m_pBuffer) {
      grown = static_cast<uint8_t*>(Reallocate(m_pBuffer, static_cast<size_t>(capacity)));
    } else {
      // A borrowed buffer is the caller's memory: copy it into one of our own instead of resizing it.
      grown = static_cast<uint8_t*>(Reallocate(nullptr, static_cast<size_t>(capacity)));
      if (grown && m_Size > 0) std::memcpy(grown, m_pBuffer, static_cast<size_t>(m_Size));
    }
    // The capacity changes only with the buffer, so a failed growth leaves the file as it was.
    if (!grown) return false;
    m_pBuffer = grown;
    m_Capacity = static_cast<int32_t>(capacity);
    // From here the file owns the copy and frees it on Close.
    m_bFreeOnClose = true;
  }
  return m_pBuffer != nullptr;
}
