// Reads whole files out of the resource archives by file path ("INFO\BUILD.ZIF") or by a pattern with
// "*" or "?" in its last part ("INFO\*.ZIF", first match in iteration order).
#pragma once

#include <cstdint>

class CRezMgr;

class CRezFileSource {
public:
  explicit CRezFileSource(CRezMgr* rezMgr = nullptr) : m_pRezMgr(rezMgr) {}
  virtual ~CRezFileSource() = default;

  // path: file path or pattern (required).
  // data: null asks for the size only; *data null makes the call allocate exactly the count read (no
  //       terminator; free it with FreeData); *data set means the caller's buffer, which needs size.
  // size: in: limit (negative = no limit); out: the count read (or the resource size when data is null).
  // foundName/foundSize: optional; receives the name of the resource found ("INFO/BUILD.ZIF" for a
  //       pattern). *foundName null makes the call allocate it (free with FreeData); a caller's buffer
  //       needs foundSize and is never written past it.
  // Without an archive manager every read fails. On failure a found-name buffer this call allocated is
  // freed and *foundName, *foundSize reset to null and 0.
  virtual bool Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize);

  CRezMgr* GetRezMgr() const { return m_pRezMgr; }
  void SetRezMgr(CRezMgr* rezMgr) { m_pRezMgr = rezMgr; }

  // Frees data and found names that Read allocated.
  static void FreeData(void* p);

protected:
  CRezMgr* m_pRezMgr;
};
