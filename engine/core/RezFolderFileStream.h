// One loose file of a folder archive. It is opened on demand by its folder stream, which may close it again
// to stay under its open-file limit; the resource position of a loose file is 0.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/RezStream.h"
#include "engine/core/ZekList.h"

class CRezFolderStream;

class CRezFolderFileStream : public CRezStream, public CLinkListNode {
public:
  CRezFolderFileStream(CRezMgr* mgr, CRezFolderStream* folder) : CRezStream(mgr), m_pFolder(folder) {}
  // Closes the file and leaves the folder's lists.
  ~CRezFolderFileStream() override;

  uint32_t ReadAt(uint32_t position, uint32_t offset, uint32_t length, void* buffer) override;
  uint32_t WriteAt(uint32_t position, uint32_t offset, uint32_t length, const void* buffer) override;
  // The folder stream opens and closes its files; these answer false.
  bool Open(const char* path, bool readOnly, bool create) override { return false; }
  bool Close() override { return false; }
  bool Flush() override;
  bool Check() override { return true; }

  bool IsOpen() const { return m_pFile != nullptr; }
  const char* GetPath() const { return m_pPath; }

private:
  friend class CRezFolderStream;
  bool Transfer(uint32_t offset, uint32_t length, void* readBuffer, const void* writeBuffer);

  char* m_pPath = nullptr;
  FILE* m_pFile = nullptr;
  CRezFolderStream* m_pFolder;
};
