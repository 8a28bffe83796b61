// The byte source under an archive: a whole archive file, a memory block, or a disk folder whose files are
// opened on demand. Every read names an absolute position plus an offset; a read either delivers all the
// bytes asked for or reports 0, so callers never see a partial buffer as success.
//
// After each failed file operation a stream asks its archive manager's stream-error hook; while the hook
// answers true the operation is tried again. The archive manager answers false, so failures are final.
#pragma once

#include <cstdint>

class CRezMgr;

class CRezStream {
public:
  explicit CRezStream(CRezMgr* mgr) : m_pMgr(mgr) {}
  virtual ~CRezStream() = default;
  CRezStream(const CRezStream&) = delete;
  CRezStream& operator=(const CRezStream&) = delete;

  // Reads length bytes at position + offset: length on success, 0 on failure or for a length of 0.
  virtual uint32_t ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) = 0;
  // Writes length bytes at position + offset: length on success, 0 otherwise.
  virtual uint32_t WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) = 0;
  virtual bool Open(const char* path, bool readOnly, bool create) = 0;
  virtual bool Close() = 0;
  virtual bool Flush() = 0;
  // True when the stream can be used (a file stream reopens itself when it cannot).
  virtual bool Check() = 0;

  CRezMgr* GetMgr() const { return m_pMgr; }

protected:
  // True when the manager asks for the failed operation to be tried again.
  bool RetryAfterError();

  CRezMgr* m_pMgr;
};
