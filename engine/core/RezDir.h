// A directory of an archive: subdirectories by name and type tables by type code.
//
// Paths are runs of name characters split by separators. Unless the manager has its own separator set, the
// name characters are the bytes 0x20 to 0x2E (blank to "."), digits and ASCII letters, and every other byte
// separates: "GAME\BAR\BUTTONS", "GAME_BAR_BUTTONS" and "game/bar/buttons" name the same directory in an
// archive that is not case-sensitive. A name run of 1024 bytes or more finds nothing.
#pragma once

#include <cstdint>

#include "engine/core/RezHash.h"

class CRezItem;
class CRezMgr;
class CRezType;

class CRezDir {
public:
  CRezDir(CRezMgr* mgr, CRezDir* parent) : m_pMgr(mgr), m_pParent(parent) {}
  // Deletes the subdirectories and type tables (their resources go back to the manager's pool).
  ~CRezDir();
  CRezDir(const CRezDir&) = delete;
  CRezDir& operator=(const CRezDir&) = delete;

  // Allocates the two tables with the manager's bucket counts; false when memory runs out.
  bool Init(uint32_t subDirBuckets, uint32_t typeBuckets);

  // The directory at 'path' below this one; null when a part is missing.
  CRezDir* GetDirFromPath(const char* path) const;
  // The resource named by the last part of 'path' with that type code, in the directory named by the
  // parts before it; a single part of one byte in front ("A\NAME") is ignored and NAME searched here.
  CRezItem* GetItemFromPath(const char* path, uint32_t type) const;
  // As GetItemFromPath, with the type taken from the last part's extension ("IMAGES\LOGO.PNG").
  CRezItem* GetItemFromFilePath(const char* path) const;
  CRezItem* FindItem(const char* name, uint32_t type) const;
  CRezDir* FindSubDir(const char* name) const;
  CRezType* FindType(uint32_t type) const;

  CRezDir* GetFirstSubDir() const;
  CRezDir* GetNextSubDir(const CRezDir* dir) const;
  CRezType* GetFirstType() const;
  CRezType* GetNextType(const CRezType* type) const;

  const char* GetName() const { return m_pName ? m_pName : ""; }
  uint32_t GetPos() const { return m_nPos; }
  uint32_t GetSize() const { return m_nSize; }
  uint32_t GetTime() const { return m_nTime; }
  uint64_t GetTotalSize() const { return m_nTotalSize; }
  uint32_t GetLowestPos() const { return m_nLowestPos; }
  CRezMgr* GetMgr() const { return m_pMgr; }
  CRezDir* GetParent() const { return m_pParent; }

private:
  friend class CRezMgr;
  CRezItem* LookUpItem(const char* path, uint32_t type, bool fileName) const;

  char* m_pName = nullptr;  // the key of the parent's subdirectory table
  CRezNameHashNode m_node{this, &m_pName};
  uint32_t m_nPos = 0;
  uint32_t m_nSize = 0;
  uint32_t m_nTime = 0;
  uint32_t m_nPendingPos = 0;  // block still to read in the current directory read, 0 for none
  uint64_t m_nTotalSize = 0;
  uint32_t m_nLowestPos = 0xFFFFFFFFu;
  CRezMgr* m_pMgr;
  CRezDir* m_pParent;
  CRezHash m_subDirs;
  CRezHash m_types;
};
