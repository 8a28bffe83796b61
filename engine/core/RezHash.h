// Chained hash tables that index the archive's directories, types and resources.
//
// A record embeds one node per table it sits in; the node knows the record and where the record keeps its
// key (a name or a 32-bit code). A name falls into the bucket of its LENGTH modulo the bucket count, so names
// that differ only in letter case always share a bucket and one chain walk can compare them either way.
// New nodes go to the front of their chain. Iteration runs bucket by bucket from bucket 0 and, within a
// bucket, newest first: callers must not expect the order the records were read in.
#pragma once

#include <cstdint>

class CRezHash;

class CRezHashNode {
public:
  explicit CRezHashNode(void* record) : m_pRecord(record) {}
  virtual ~CRezHashNode() = default;
  CRezHashNode(const CRezHashNode&) = delete;
  CRezHashNode& operator=(const CRezHashNode&) = delete;

  // The bucket of this node in a table of bucketCount buckets (bucketCount > 0).
  virtual uint32_t GetBucket(uint32_t bucketCount) const = 0;
  // Key tests for lookups; a node answers false for the kind of key it does not hold.
  virtual bool MatchesName(const char* name, bool foldCase) const { return false; }
  virtual bool MatchesCode(uint32_t code) const { return false; }

  void* GetRecord() const { return m_pRecord; }
  CRezHash* GetTable() const { return m_pTable; }

private:
  friend class CRezHash;
  CRezHashNode* m_pNext = nullptr;
  CRezHashNode* m_pPrev = nullptr;
  CRezHash* m_pTable = nullptr;
  uint32_t m_nBucket = 0;
  void* m_pRecord;
};

// Node of a name-keyed table; the key is the record's name pointer, read at each use.
class CRezNameHashNode : public CRezHashNode {
public:
  CRezNameHashNode(void* record, char* const* key) : CRezHashNode(record), m_ppKey(key) {}
  uint32_t GetBucket(uint32_t bucketCount) const override;
  bool MatchesName(const char* name, bool foldCase) const override;

private:
  char* const* m_ppKey;
};

// Node of a code-keyed table.
class CRezCodeHashNode : public CRezHashNode {
public:
  CRezCodeHashNode(void* record, const uint32_t* key) : CRezHashNode(record), m_pKey(key) {}
  uint32_t GetBucket(uint32_t bucketCount) const override { return *m_pKey % bucketCount; }
  bool MatchesCode(uint32_t code) const override { return *m_pKey == code; }

private:
  const uint32_t* m_pKey;
};

class CRezHash {
public:
  CRezHash() = default;
  // Frees only the bucket array; the records belong to their owners.
  ~CRezHash();
  CRezHash(const CRezHash&) = delete;
  CRezHash& operator=(const CRezHash&) = delete;

  // Allocates bucketCount empty buckets; false when bucketCount is 0 or memory runs out.
  bool Init(uint32_t bucketCount);
  uint32_t GetBucketCount() const { return m_nBuckets; }

  // Puts a node (not in any table) at the front of its bucket's chain.
  bool Insert(CRezHashNode* node);
  // Unlinks a node of this table.
  void Remove(CRezHashNode* node);

  // The record of the first node in the name's bucket whose name equals 'name' (ASCII letters folded when
  // foldCase is set); null when none does or the name is null.
  void* FindName(const char* name, bool foldCase) const;
  void* FindCode(uint32_t code) const;

  CRezHashNode* GetFirst() const;
  CRezHashNode* GetNext(const CRezHashNode* node) const;

  static uint32_t NameBucket(const char* name, uint32_t bucketCount);

private:
  CRezHashNode** m_pBuckets = nullptr;
  uint32_t m_nBuckets = 0;
};

// Byte-wise comparison folding only ASCII letters, so results do not depend on the C locale.
bool RezNamesEqual(const char* a, const char* b, bool foldCase);
