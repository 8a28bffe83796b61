/*
 * Keeps heap copies of texts in a list, newest first: AddCopy pairs a malloc'd copy with a new
 * node, Free releases both for each node, and Find scans from the front with CompareNoCase, so
 * among equal texts the newest one is found.
 */
#include "engine/core/ZekStringList.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/ZekUtil.h"

void CZekStringList::Free() {
  CZekStringListNode* node = GetHead();
  while (node) {
    // Read before the node is deleted, since its link goes with it.
    CZekStringListNode* next = GetNext(node);
    std::free(node->pText);
    delete node;
    node = next;
  }
  m_list.Init();
}

bool CZekStringList::AddCopy(const char* text) {
  if (!text) return false;
  size_t length = std::strlen(text);
  char* copy = (char*)std::malloc(length + 1);
  if (!copy) return false;
  std::memcpy(copy, text, length + 1);
  CZekStringListNode* node = new (std::nothrow) CZekStringListNode;
  // The copy is freed here so a failed add leaves nothing allocated and the list unchanged.
  if (!node) {
    std::free(copy);
    return false;
  }
  node->pText = copy;
  m_list.PushFront(node);
  return true;
}

CZekStringListNode* CZekStringList::Find(const char* text) const {
  if (!text) return nullptr;
  for (CZekStringListNode* node = GetHead(); node; node = GetNext(node)) {
    if (CompareNoCase(node->pText, text) == 0) return node;
  }
  return nullptr;
}
