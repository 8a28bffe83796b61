// A list of owned text copies, newest first.
#pragma once

#include "engine/core/ZekList.h"

struct CZekStringListNode : CZekListNode {
  char* pText = nullptr;
};

class CZekStringList {
public:
  CZekStringList() = default;
  CZekStringList(const CZekStringList&) = delete;
  CZekStringList& operator=(const CZekStringList&) = delete;
  ~CZekStringList() { Free(); }

  // Empties the list without freeing (for a list that holds nothing yet).
  void Init() { m_list.Init(); }
  // Frees every node and its text; the list is empty afterwards.
  void Free();

  // Pushes a heap copy of text at the front; false for null or when memory runs out.
  bool AddCopy(const char* text);
  // The first node whose text equals text, ignoring ASCII case; null when none does or text is null.
  CZekStringListNode* Find(const char* text) const;

  CZekStringListNode* GetHead() const { return static_cast<CZekStringListNode*>(m_list.GetHead()); }
  static CZekStringListNode* GetNext(const CZekStringListNode* node) {
    return static_cast<CZekStringListNode*>(node->pNext);
  }

private:
  CZekList m_list;
};
