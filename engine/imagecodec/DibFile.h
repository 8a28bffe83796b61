// Byte stream that every image decoder reads from.
//
// Positions and sizes are 32-bit signed values; a stream never holds more than 2^31 - 1 bytes.
// Read and Write count whole items of `size` bytes; a trailing partial item is transferred but not
// counted. Nothing here raises an error: failures come back as 0, false, -1 or null.
#pragma once

#include <cstddef>
#include <cstdint>

class CDibFile {
public:
  virtual ~CDibFile() = default;

  virtual bool Close() = 0;
  virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
  // origin 0: from the start, 1: from the current position, 2: from the end.
  virtual bool Seek(int32_t offset, int origin) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t Size() = 0;
  virtual bool Flush() = 0;
  virtual bool Eof() = 0;
  virtual int32_t Error() = 0;
  virtual bool PutC(uint8_t c) { return Write(&c, 1, 1) == 1; }
  // The next byte as 0..255, or -1 at the end.
  virtual int32_t GetC() = 0;
  virtual char* GetS(char* buffer, int32_t n) = 0;
  virtual int32_t Scanf(const char* format, void* output) = 0;
};
