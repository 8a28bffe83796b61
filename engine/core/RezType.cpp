/*
 * Packs and prints type codes, and keeps one type's resource records in a name hash whose nodes
 * are embedded in each record.
 */
#include "engine/core/RezType.h"

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"

uint32_t RezTypeFromString(const char* text) {
  uint32_t code = 0;
  if (!text) return 0;
  // The byte cast keeps characters above 127 from spreading sign bits; "AB" gives 0x4142.
  for (int i = 0; i < 4 && text[i]; ++i) code = (code << 8) | (uint8_t)text[i];
  return code;
}

char* RezTypeToString(uint32_t type, char* out) {
  if (!out) return out;
  int n = 0;
  // Leading zero bytes are skipped, so a code of 0 leaves top at -1 and writes only the
  // terminator.
  int top = 3;
  while (top >= 0 && ((type >> (top * 8)) & 0xFF) == 0) --top;
  for (int i = top; i >= 0; --i) out[n++] = (char)((type >> (i * 8)) & 0xFF);
  out[n] = '\0';
  return out;
}

CRezType::~CRezType() {
  CRezMgr* mgr = m_pDir ? m_pDir->GetMgr() : nullptr;
  // Each node is unlinked before its record is freed or reset; records go back to the manager's
  // pool when the directory has a manager.
  while (CRezHashNode* n = m_items.GetFirst()) {
    CRezItem* item = static_cast<CRezItem*>(n->GetRecord());
    m_items.Remove(n);
    if (mgr)
      mgr->FreeItem(item);
    else
      item->Reset();
  }
}

CRezItem* CRezType::FindItem(const char* name, bool foldCase) const {
  return static_cast<CRezItem*>(m_items.FindName(name, foldCase));
}

CRezItem* CRezType::GetFirstItem() const {
  CRezHashNode* n = m_items.GetFirst();
  return n ? static_cast<CRezItem*>(n->GetRecord()) : nullptr;
}

CRezItem* CRezType::GetNextItem(const CRezItem* item) const {
  if (!item) return nullptr;
  CRezHashNode* n = m_items.GetNext(&item->m_node);
  return n ? static_cast<CRezItem*>(n->GetRecord()) : nullptr;
}

void CRezType::InsertItem(CRezItem* item) { m_items.Insert(&item->m_node); }

void CRezType::RemoveItem(CRezItem* item) { m_items.Remove(&item->m_node); }
