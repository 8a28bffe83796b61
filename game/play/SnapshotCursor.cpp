/*
 * Moves values between a play module's fields and the snapshot buffer. Every put and get asks Take
 * for its bytes, and Take checks the failed flag, the direction and the room left before
 * advancing. One misstep therefore fails the cursor, and every later call returns false.
 */
#include "game/play/SnapshotCursor.h"

#include "engine/core/ValueRange.h"

#include <cstring>

uint8_t* CSnapshotCursor::Take(size_t size, bool forWrite) {
  // Written as size > m_nSize - m_nPos so the test cannot wrap; m_nPos never passes m_nSize, so
  // the subtraction is exact.
  if (!m_bOk || forWrite != m_bWriting || size > m_nSize - m_nPos) {
    m_bOk = false;
    return nullptr;
  }
  uint8_t* at = m_pBuffer + m_nPos;
  m_nPos += size;
  return at;
}

bool CSnapshotCursor::PutInt(int32_t value) { return PutBytes(&value, 4); }
bool CSnapshotCursor::PutUInt(uint32_t value) { return PutBytes(&value, 4); }
bool CSnapshotCursor::PutBool(bool value) { return PutInt(value ? 1 : 0); }
bool CSnapshotCursor::PutInt64(int64_t value) { return PutBytes(&value, 8); }

bool CSnapshotCursor::PutText(const char* text, size_t size) {
  uint8_t* at = Take(size, true);
  if (!at) return false;
  std::memset(at, 0, size);
  if (text && size > 0) {
    // Copies at most size - 1 bytes, so at least the last byte stays zero; a 10-byte text in an
    // 8-byte field keeps 7 bytes.
    size_t n = strnlen(text, size - 1);
    std::memcpy(at, text, n);
  }
  return true;
}

bool CSnapshotCursor::PutBytes(const void* data, size_t size) {
  uint8_t* at = Take(size, true);
  if (!at) return false;
  if (size) std::memcpy(at, data, size);
  return true;
}

bool CSnapshotCursor::GetInt(int32_t* out) { return GetBytes(out, 4); }

bool CSnapshotCursor::GetIntIn(int32_t* out, const CValueRange& range) {
  return GetIntIn(out, ClampToInt32(range.min), ClampToInt32(range.max));
}

bool CSnapshotCursor::GetIntIn(int32_t* out, int32_t lo, int32_t hi) {
  int32_t value;
  if (!GetBytes(&value, 4)) return false;
  // An out-of-range value is still consumed, but it fails the cursor and leaves *out untouched.
  if (value < lo || value > hi) {
    m_bOk = false;
    return false;
  }
  *out = value;
  return true;
}

bool CSnapshotCursor::GetUInt(uint32_t* out) { return GetBytes(out, 4); }
bool CSnapshotCursor::GetInt64(int64_t* out) { return GetBytes(out, 8); }

bool CSnapshotCursor::GetBool(bool* out) {
  int32_t value;
  if (!GetBytes(&value, 4)) return false;
  *out = value != 0;
  return true;
}

bool CSnapshotCursor::GetByte(uint8_t* out) {
  int32_t value;
  if (!GetBytes(&value, 4)) return false;
  *out = value != 0 ? 1 : 0;
  return true;
}

bool CSnapshotCursor::GetText(char* out, size_t size) {
  const uint8_t* at = Take(size, false);
  if (!at) return false;
  if (size == 0) return true;
  std::memcpy(out, at, size);
  // A forced terminator: a stored text that fills all size bytes loses its last byte.
  out[size - 1] = '\0';
  return true;
}

bool CSnapshotCursor::GetBytes(void* out, size_t size) {
  const uint8_t* at = Take(size, false);
  if (!at) return false;
  if (size) std::memcpy(out, at, size);
  return true;
}

// Only checks the room left; the position moves when Advance is given the end pointer that the
// block's own code returns.
uint8_t* CSnapshotCursor::Reserve(size_t size) {
  if (!m_bOk || size > m_nSize - m_nPos) {
    m_bOk = false;
    return nullptr;
  }
  return m_pBuffer + m_nPos;
}

bool CSnapshotCursor::Advance(const uint8_t* end) {
  if (!m_bOk || !end || end < m_pBuffer + m_nPos || static_cast<size_t>(end - m_pBuffer) > m_nSize) {
    m_bOk = false;
    return false;
  }
  m_nPos = static_cast<size_t>(end - m_pBuffer);
  return true;
}
