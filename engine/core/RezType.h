// The resources of one type code inside one directory, indexed by name.
//
// Type codes pack one to four characters with the first in the most significant used byte: "PNG" is
// 0x504E47. A longer text packs its first four characters ("JPEG2" gives "JPEG").
#pragma once

#include <cstdint>

#include "engine/core/RezHash.h"

class CRezDir;
class CRezItem;

// Packs a type text; an empty or null text gives 0.
uint32_t RezTypeFromString(const char* text);
// Writes the characters of a type code from its highest non-zero byte down and terminates them; out needs
// 5 bytes. 0 gives an empty text. Returns out.
char* RezTypeToString(uint32_t type, char* out);

class CRezType {
public:
  CRezType(uint32_t code, CRezDir* dir) : m_nCode(code), m_pDir(dir) {}
  // The records of the resources go back to the manager's pool.
  ~CRezType();
  CRezType(const CRezType&) = delete;
  CRezType& operator=(const CRezType&) = delete;

  bool Init(uint32_t bucketCount) { return m_items.Init(bucketCount); }

  uint32_t GetCode() const { return m_nCode; }
  CRezDir* GetDir() const { return m_pDir; }

  // The resource of that name, compared with ASCII letters folded when foldCase is set; null when none.
  CRezItem* FindItem(const char* name, bool foldCase) const;
  CRezItem* GetFirstItem() const;
  CRezItem* GetNextItem(const CRezItem* item) const;

private:
  friend class CRezMgr;
  friend class CRezDir;
  void InsertItem(CRezItem* item);
  void RemoveItem(CRezItem* item);

  uint32_t m_nCode;  // the key of the directory's type table
  CRezCodeHashNode m_node{this, &m_nCode};
  CRezDir* m_pDir;
  CRezHash m_items;
};
