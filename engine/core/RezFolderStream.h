// The stream of a disk folder read as an archive. It owns one CRezFolderFileStream per resource file and
// keeps few of them open: before a file is opened while more than the limit are open, the file opened
// longest ago is closed, so at most limit + 1 files are open at once. Age is the order of opening, not of
// use. The folder itself is never read through this stream.
#pragma once

#include <cstdint>

#include "engine/core/RezStream.h"
#include "engine/core/ZekList.h"

class CRezFolderFileStream;

class CRezFolderStream : public CRezStream {
public:
  CRezFolderStream(CRezMgr* mgr, int openLimit) : CRezStream(mgr), m_nOpenLimit(openLimit) {}
  // Deletes every file stream it made.
  ~CRezFolderStream() override;

  uint32_t ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) override { return 0; }
  uint32_t WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) override { return 0; }
  // Stores the flags the files will be opened with. Read-only together with create is refused, since no
  // file of the folder could then be opened.
  bool Open(const char* path, bool readOnly, bool create) override;
  // Closes every open file (they reopen on their next read).
  bool Close() override;
  bool Flush() override { return true; }
  bool Check() override { return true; }

  // A new, closed file stream over path; null when memory runs out.
  CRezFolderFileStream* AddFile(const char* path);

  int GetOpenCount() const { return m_nOpen; }
  int GetOpenLimit() const { return m_nOpenLimit; }
  bool IsReadOnly() const { return m_bReadOnly; }
  bool IsCreate() const { return m_bCreate; }

private:
  friend class CRezFolderFileStream;
  // Opens a closed file under the limit; false when the file cannot be opened.
  bool OpenFile(CRezFolderFileStream* file);
  void CloseFile(CRezFolderFileStream* file);

  CLinkList m_openFiles;    // most recently opened at the head
  CLinkList m_closedFiles;
  int m_nOpen = 0;
  int m_nOpenLimit;
  bool m_bReadOnly = true;
  bool m_bCreate = false;
};
