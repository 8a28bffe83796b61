// One resource of an archive: a name and a type inside a directory, and the bytes at its position in the
// stream it was read from. The data is read on demand and kept until Unload or until the archive closes.
// Records come from the archive manager's pool; only the manager creates and releases them.
#pragma once

#include <cstdint>

#include "engine/core/RezHash.h"

class CRezDir;
class CRezMgr;
class CRezStream;
class CRezType;

class CRezItem {
public:
  CRezItem() = default;
  ~CRezItem();
  CRezItem(const CRezItem&) = delete;
  CRezItem& operator=(const CRezItem&) = delete;

  // The type code (see RezTypeFromString).
  uint32_t GetType() const;

  // The whole data in a buffer this item owns, read on the first call and returned again by later calls;
  // null for a resource of size 0, when memory runs out or when fewer bytes than the size can be read.
  void* Load();
  // Frees the loaded data; the next Load reads again.
  bool Unload();
  bool IsLoaded() const { return m_pData != nullptr; }

  // Copies up to length bytes from the read position (set first to 'position' unless it is -1) and
  // advances the read position by the count returned. 0 when nothing is left, the position lies beyond the
  // end, or the stream read fails.
  uint32_t Read(void* buffer, uint32_t length, int64_t position = -1);

  const char* GetName() const { return m_pName; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezType* GetTypeTable() const { return m_pType; }
  uint32_t GetSize() const { return m_nSize; }
  uint32_t GetPos() const { return m_nPos; }
  uint32_t GetTime() const { return m_nTime; }
  uint32_t GetId() const { return m_nId; }
  uint32_t GetReadPos() const { return m_nReadPos; }
  CRezStream* GetStream() const { return m_pStream; }

private:
  friend class CRezMgr;
  friend class CRezType;
  // Frees name and data and clears every field, so the record can go back to the pool.
  void Reset();

  char* m_pName = nullptr;  // the key of the type's name table
  CRezNameHashNode m_node{this, &m_pName};
  CRezDir* m_pDir = nullptr;
  CRezType* m_pType = nullptr;
  uint32_t m_nSize = 0;
  uint32_t m_nPos = 0;
  uint32_t m_nTime = 0;
  uint32_t m_nId = 0;
  CRezStream* m_pStream = nullptr;
  uint32_t m_nReadPos = 0;
  void* m_pData = nullptr;
  CRezItem* m_pNextFree = nullptr;
};
