/*
 * Implements the chained tables: nodes link into doubly linked chains and remember their bucket
 * and their table, so removal needs no key and refuses a node of another table. Name lookups hash
 * by length and compare with RezNamesEqual. Code lookups take the code modulo the bucket count,
 * matching CRezCodeHashNode.
 */
#include "engine/core/RezHash.h"

#include <cstring>
#include <new>

namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? (unsigned char)(c - ('a' - 'A')) : c; }

}  // namespace

bool RezNamesEqual(const char* a, const char* b, bool foldCase) {
  // A null name equals only another null.
  if (!a || !b) return a == b;
  if (!foldCase) return std::strcmp(a, b) == 0;
  for (;; ++a, ++b) {
    unsigned char ca = FoldAscii((unsigned char)*a);
    unsigned char cb = FoldAscii((unsigned char)*b);
    if (ca != cb) return false;
    // Checked after the equality test, so both strings end here together.
    if (ca == 0) return true;
  }
}

uint32_t CRezNameHashNode::GetBucket(uint32_t bucketCount) const {
  return CRezHash::NameBucket(*m_ppKey, bucketCount);
}

bool CRezNameHashNode::MatchesName(const char* name, bool foldCase) const {
  return RezNamesEqual(*m_ppKey, name, foldCase);
}

CRezHash::~CRezHash() { delete[] m_pBuckets; }

uint32_t CRezHash::NameBucket(const char* name, uint32_t bucketCount) {
  size_t length = name ? std::strlen(name) : 0;
  // Example: "BUILD" in 7 buckets lands in bucket 5; a null name counts as length 0.
  return (uint32_t)(length % bucketCount);
}

bool CRezHash::Init(uint32_t bucketCount) {
  if (bucketCount == 0) return false;
  // The new array is built before the old one is freed, so a failure leaves the table as it was.
  CRezHashNode** buckets = new (std::nothrow) CRezHashNode*[bucketCount]();
  if (!buckets) return false;
  delete[] m_pBuckets;
  m_pBuckets = buckets;
  m_nBuckets = bucketCount;
  return true;
}

bool CRezHash::Insert(CRezHashNode* node) {
  // A node still in a table is refused, which keeps each node in one chain.
  if (!node || !m_pBuckets || node->m_pTable) return false;
  uint32_t bucket = node->GetBucket(m_nBuckets);
  node->m_nBucket = bucket;
  node->m_pTable = this;
  node->m_pPrev = nullptr;
  node->m_pNext = m_pBuckets[bucket];
  if (node->m_pNext) node->m_pNext->m_pPrev = node;
  m_pBuckets[bucket] = node;
  return true;
}

void CRezHash::Remove(CRezHashNode* node) {
  if (!node || node->m_pTable != this) return;
  if (node->m_pPrev)
    node->m_pPrev->m_pNext = node->m_pNext;
  else
    m_pBuckets[node->m_nBucket] = node->m_pNext;
  if (node->m_pNext) node->m_pNext->m_pPrev = node->m_pPrev;
  node->m_pNext = nullptr;
  node->m_pPrev = nullptr;
  node->m_pTable = nullptr;
}

void* CRezHash::FindName(const char* name, bool foldCase) const {
  if (!name || !m_pBuckets) return nullptr;
  for (CRezHashNode* n = m_pBuckets[NameBucket(name, m_nBuckets)]; n; n = n->m_pNext) {
    if (n->MatchesName(name, foldCase)) return n->m_pRecord;
  }
  return nullptr;
}

void* CRezHash::FindCode(uint32_t code) const {
  if (!m_pBuckets) return nullptr;
  for (CRezHashNode* n = m_pBuckets[code % m_nBuckets]; n; n = n->m_pNext) {
    if (n->MatchesCode(code)) return n->m_pRecord;
  }
  return nullptr;
}

CRezHashNode* CRezHash::GetFirst() const {
  for (uint32_t b = 0; b < m_nBuckets; ++b) {
    if (m_pBuckets[b]) return m_pBuckets[b];
  }
  return nullptr;
}

CRezHashNode* CRezHash::GetNext(const CRezHashNode* node) const {
  if (!node || node->m_pTable != this) return nullptr;
  if (node->m_pNext) return node->m_pNext;
  // After the chain ends, the walk resumes at the next non-empty bucket.
  for (uint32_t b = node->m_nBucket + 1; b < m_nBuckets; ++b) {
    if (m_pBuckets[b]) return m_pBuckets[b];
  }
  return nullptr;
}
