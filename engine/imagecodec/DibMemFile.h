// A CDibFile over a memory buffer.
//
// A file built on a caller's buffer borrows it and never frees it; a file built on a null buffer owns
// the memory its writes allocate and frees it on Close or destruction. Growth happens in 64 KB steps.
// A write that cannot grow the buffer (allocation failure, or an end past 2^31 - 1) writes nothing and
// leaves buffer, size and capacity as they were.
#pragma once

#include "engine/imagecodec/DibFile.h"

class CDibMemFile : public CDibFile {
public:
  using ReallocFn = void* (*)(void* block, size_t bytes);

  explicit CDibMemFile(uint8_t* buffer = nullptr, int32_t size = 0);
  ~CDibMemFile() override;
  CDibMemFile(const CDibMemFile&) = delete;
  CDibMemFile& operator=(const CDibMemFile&) = delete;

  bool Close() override;
  size_t Read(void* buffer, size_t size, size_t count) override;
  size_t Write(const void* buffer, size_t size, size_t count) override;
  bool Seek(int32_t offset, int origin) override;
  int32_t Tell() override;
  int32_t Size() override;
  bool Flush() override;
  bool Eof() override;
  int32_t Error() override;
  bool PutC(uint8_t c) override;
  int32_t GetC() override;
  char* GetS(char* buffer, int32_t n) override;
  int32_t Scanf(const char* format, void* output) override;

  uint8_t* GetBuffer() const { return m_pBuffer; }
  int32_t GetCapacity() const { return m_Capacity; }
  bool OwnsBuffer() const { return m_bFreeOnClose; }

  // Replaces the allocator behind every growth (null restores realloc), so that tests can make an
  // allocation fail. Not thread-safe; meant for tests only.
  static void SetReallocHook(ReallocFn fn);

protected:
  // Makes room for `length` bytes; true when a buffer of at least that size exists afterwards.
  bool Alloc(int64_t length);

private:
  uint8_t* m_pBuffer;
  int32_t m_Size;
  bool m_bFreeOnClose;
  int32_t m_Position;
  int32_t m_Capacity;
};
