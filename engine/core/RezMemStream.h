// An archive held in a memory block that stays owned by the caller and must outlive the stream's use.
// Reads outside [base, base + length) fail.
#pragma once

#include <cstdint>

#include "engine/core/RezStream.h"

class CRezMemStream : public CRezStream {
public:
  explicit CRezMemStream(CRezMgr* mgr) : CRezStream(mgr) {}

  uint32_t ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) override;
  uint32_t WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) override { return 0; }
  bool Open(const char* path, bool readOnly, bool create) override { return false; }
  bool Close() override;
  bool Flush() override { return true; }
  bool Check() override { return m_pBase != nullptr; }

  bool OpenMemory(const void* data, uint32_t length);
  uint32_t GetLength() const { return m_nLength; }

private:
  const uint8_t* m_pBase = nullptr;
  uint32_t m_nLength = 0;
};
