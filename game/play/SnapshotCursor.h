// The bounded cursor every play module writes and reads its block of the whole-game snapshot through.
//
// Values go four bytes at a time in the machine's order (a byte or a boolean widens to a 4-byte 0 or 1);
// fixed texts take their whole size, zero-filled. The cursor knows where its buffer ends: a write past the
// buffer, a read past the stored length, or a loaded value outside the range its reader names fails the
// cursor, and a failed cursor stays failed, so one bad field aborts the whole save or load. A module's
// Save and Load answer the cursor's Ok() after their block; the play state stops at the first false.
#pragma once

#include <cstddef>
#include <cstdint>

struct CValueRange;

class CSnapshotCursor {
public:
  // A cursor that writes into buffer[0, size).
  static CSnapshotCursor ForWrite(uint8_t* buffer, size_t size) { return CSnapshotCursor(buffer, size, true); }
  // A cursor that reads the first length bytes of buffer.
  static CSnapshotCursor ForRead(const uint8_t* buffer, size_t length) {
    return CSnapshotCursor(const_cast<uint8_t*>(buffer), length, false);
  }

  bool Ok() const { return m_bOk; }
  bool IsWriting() const { return m_bWriting; }
  // Marks the cursor failed (a module found its own block inconsistent).
  void Fail() { m_bOk = false; }
  // Bytes written or read so far, and what is left before the end.
  size_t Position() const { return m_nPos; }
  size_t Remaining() const { return m_bOk ? m_nSize - m_nPos : 0; }

  // Writing. Each answers Ok() after the write.
  bool PutInt(int32_t value);
  bool PutUInt(uint32_t value);
  bool PutBool(bool value);
  bool PutInt64(int64_t value);
  // The text at a fixed size: its bytes up to its end or size - 1, the rest zeros (null writes zeros).
  bool PutText(const char* text, size_t size);
  bool PutBytes(const void* data, size_t size);

  // Reading. Each answers Ok() after the read; a failed read leaves *out untouched.
  bool GetInt(int32_t* out);
  // Fails the cursor when the value lies outside [lo, hi].
  bool GetIntIn(int32_t* out, int32_t lo, int32_t hi);
  // The same against a row of the reader's range table.
  bool GetIntIn(int32_t* out, const CValueRange& range);
  bool GetUInt(uint32_t* out);
  bool GetInt64(int64_t* out);
  // Any non-zero value reads as true (1).
  bool GetBool(bool* out);
  bool GetByte(uint8_t* out);
  // A fixed text of size bytes; out (at least size bytes) is always terminated, at its last byte if the
  // stored text was not.
  bool GetText(char* out, size_t size);
  bool GetBytes(void* out, size_t size);

  // For blocks written by position-based Save/Load calls (pointer in, pointer after the block out): the
  // current position when at least size bytes remain, else null and the cursor failed. Advance moves on by
  // what the call used, failing when that is more than remained.
  uint8_t* Reserve(size_t size);
  bool Advance(const uint8_t* end);

private:
  CSnapshotCursor(uint8_t* buffer, size_t size, bool writing)
      : m_pBuffer(buffer), m_nSize(buffer ? size : 0), m_nPos(0), m_bWriting(writing), m_bOk(buffer != nullptr) {}
  // The position of the next size bytes, or null (cursor failed) when they do not fit or the direction
  // is wrong.
  uint8_t* Take(size_t size, bool forWrite);

  uint8_t* m_pBuffer;
  size_t m_nSize;
  size_t m_nPos;
  bool m_bWriting;
  bool m_bOk;
};
