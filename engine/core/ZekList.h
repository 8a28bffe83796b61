// Intrusive doubly linked lists: the list keeps only its head and tail; every node carries its own links.
// A node type derives from CZekListNode (so its record begins with the next and previous pointers) and
// is owned by whoever created it; the list never allocates or frees.
#pragma once

struct CZekListNode {
  CZekListNode* pNext = nullptr;
  CZekListNode* pPrev = nullptr;
};

class CZekList {
public:
  // Empties the list. The nodes it held are not touched (their owner frees them).
  void Init() {
    m_pHead = nullptr;
    m_pTail = nullptr;
  }

  CZekListNode* GetHead() const { return m_pHead; }
  CZekListNode* GetTail() const { return m_pTail; }
  bool IsEmpty() const { return m_pHead == nullptr; }

  void PushFront(CZekListNode* node) {
    if (!node) return;
    node->pPrev = nullptr;
    node->pNext = m_pHead;
    if (m_pHead)
      m_pHead->pPrev = node;
    else
      m_pTail = node;
    m_pHead = node;
  }

  void PushBack(CZekListNode* node) {
    if (!node) return;
    node->pNext = nullptr;
    node->pPrev = m_pTail;
    if (m_pTail)
      m_pTail->pNext = node;
    else
      m_pHead = node;
    m_pTail = node;
  }

  // Links node right behind 'after', which must be in this list. Without 'after' the node goes to the front.
  void InsertAfter(CZekListNode* after, CZekListNode* node) {
    if (!node) return;
    if (!after) {
      PushFront(node);
      return;
    }
    node->pPrev = after;
    node->pNext = after->pNext;
    if (after->pNext)
      after->pNext->pPrev = node;
    else
      m_pTail = node;
    after->pNext = node;
  }

  // Unlinks a node of this list and clears its links; the node itself stays with its owner.
  void Remove(CZekListNode* node) {
    if (!node) return;
    if (node->pPrev)
      node->pPrev->pNext = node->pNext;
    else if (m_pHead == node)
      m_pHead = node->pNext;
    if (node->pNext)
      node->pNext->pPrev = node->pPrev;
    else if (m_pTail == node)
      m_pTail = node->pPrev;
    node->pNext = nullptr;
    node->pPrev = nullptr;
  }

protected:
  CZekListNode* m_pHead = nullptr;
  CZekListNode* m_pTail = nullptr;
};

// The list of the sound and archive code: the same list under its own name.
class CLinkList : public CZekList {};
typedef CZekListNode CLinkListNode;
