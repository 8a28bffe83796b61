// A whole archive file read through stdio.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/RezStream.h"

class CRezFileStream : public CRezStream {
public:
  explicit CRezFileStream(CRezMgr* mgr) : CRezStream(mgr) {}
  ~CRezFileStream() override;

  uint32_t ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) override;
  uint32_t WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) override;
  // Fails when readOnly and create are both set. Modes: "w+b" with create, "rb" read-only, else "r+b".
  bool Open(const char* path, bool readOnly, bool create) override;
  bool Close() override;
  bool Flush() override;
  bool Check() override;

  // The file's length in bytes; 0 when it is not open or cannot be measured.
  uint64_t GetLength();
  const char* GetPath() const { return m_pPath; }

private:
  bool OpenFile();

  FILE* m_pFile = nullptr;
  char* m_pPath = nullptr;
  bool m_bReadOnly = true;
  bool m_bCreate = false;
  int64_t m_nCachedPos = -1;  // where the stdio position stands, -1 when unknown
};
