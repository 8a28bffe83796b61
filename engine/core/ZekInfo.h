// Info files (".zif"): plain 8-bit text of "[type]" block headers and "name=value" lines, parsed into
// types, each with its blocks in file order, each block a list of name/value entries.
//
// What callers may rely on:
// - Loading several files into one object appends their blocks to the same types in load order; a lookup
//   without block selection takes the first block of the type, so the file loaded first wins.
// - Names (types, entries, the selection name) compare case-insensitively with blanks and control bytes
//   (every byte whose signed value is 32 or less) trimmed from both ends. Values come back exactly as
//   stored, untrimmed.
// - A block holds at most one entry of a name: the first line of that name in the block wins.
// - The parser reads only the bytes it is given (no terminator needed) and never writes into them.
// - Every list (types, blocks, entries) is in file order; game code may walk them directly.
#pragma once

#include <cstdint>

#include "engine/core/ZekList.h"
#include "platform/Win32Types.h"

class CLogFile;
class CRezFileSource;
class CZekInfoType;
class CZekInfoBlock;
class CZekInfoEntry;

// Find table for names under the trimmed, case-insensitive comparison. Holds pointers to names owned by
// the records it indexes; it never owns them.
class CZekInfoNameIndex {
public:
  CZekInfoNameIndex() = default;
  ~CZekInfoNameIndex() { Clear(); }
  CZekInfoNameIndex(const CZekInfoNameIndex&) = delete;
  CZekInfoNameIndex& operator=(const CZekInfoNameIndex&) = delete;

  void Clear();
  bool IsActive() const { return m_pSlots != nullptr; }
  // The record stored under a name equal to 'name', or null. A null name finds nothing.
  void* Find(const char* name) const;
  // Adds a record under its name (which must outlive the entry). False when memory runs out.
  bool Insert(const char* name, void* record);

private:
  struct Slot {
    const char* name;
    void* record;
    uint32_t hash;
  };
  bool Grow();

  Slot* m_pSlots = nullptr;
  uint32_t m_nCapacity = 0;  // a power of two, or 0
  uint32_t m_nCount = 0;
};

// Find table of a type's blocks by the (name, value) pairs of their entries, both compared trimmed and the
// name case-insensitively, so that a lookup with a block selection goes straight to the candidate blocks.
// Each slot remembers the block's position in the type, so the first block in file order answers however
// the slots happen to lie. Holds pointers into the records it indexes; it never owns them.
class CZekInfoSelectionIndex {
public:
  CZekInfoSelectionIndex() = default;
  ~CZekInfoSelectionIndex() { Clear(); }
  CZekInfoSelectionIndex(const CZekInfoSelectionIndex&) = delete;
  CZekInfoSelectionIndex& operator=(const CZekInfoSelectionIndex&) = delete;

  void Clear();
  bool IsActive() const { return m_pSlots != nullptr; }
  // Makes room for that many entries at once (the index is cleared). False when memory runs out.
  bool Reserve(uint32_t entries);
  // Adds an entry of the block at that position in its type. False when memory runs out.
  bool Insert(CZekInfoEntry* entry, CZekInfoBlock* block, uint32_t position);
  // The first block, in file order, with an entry named selName whose value equals selValue (case-
  // insensitively when ignoreCase), or null. Both texts must be non-null.
  CZekInfoBlock* Find(const char* selName, const char* selValue, bool ignoreCase) const;

private:
  // The block's entry itself is found again on a hash match, which keeps a slot at 16 bytes.
  struct Slot {
    CZekInfoBlock* block;
    uint32_t hash;
    uint32_t position;
  };
  bool Grow();

  Slot* m_pSlots = nullptr;
  uint32_t m_nCapacity = 0;  // a power of two, or 0
  uint32_t m_nCount = 0;
};

class CZekInfoEntry : public CZekListNode {
public:
  CZekInfoEntry* GetNext() const { return static_cast<CZekInfoEntry*>(pNext); }
  const char* GetName() const { return m_pName; }
  const char* GetValue() const { return m_pValue; }

  char* m_pName = nullptr;   // text before the first "=", as written
  char* m_pValue = nullptr;  // rest of the line after that "=", as written; never null once parsed
};

class CZekInfoBlock : public CZekListNode {
public:
  ~CZekInfoBlock();

  CZekInfoBlock* GetNext() const { return static_cast<CZekInfoBlock*>(pNext); }
  CZekInfoEntry* GetFirstEntry() const { return static_cast<CZekInfoEntry*>(m_entries.GetHead()); }
  CZekInfoType* GetType() const { return m_pType; }

  // The entry of that name in this block, or null (also for a null name).
  CZekInfoEntry* FindEntry(const char* name) const;
  // The entry's value, untrimmed, or the default when the entry is missing.
  const char* GetString(const char* name, const char* def) const;
  // The value read as a base-10 number (leading blanks skipped, sign allowed, stops at the first
  // non-digit, clamped to the 32-bit range); the default when missing or when no digit was read.
  int32_t GetInt(const char* name, int32_t def) const;
  // True for "true", false for "false" (any case, trimmed), the default for anything else.
  bool GetBool(const char* name, bool def) const;

  // Appends an entry that the caller made. False (nothing changed) when the block already has an entry of
  // that name or when memory runs out; the caller still owns the entry then.
  bool AddEntry(CZekInfoEntry* entry);

  CZekList m_entries;
  CZekInfoType* m_pType = nullptr;
  uint32_t m_nPosition = 0;  // place among its type's blocks, from 0, in file order

private:
  // Built once the block grows past a few entries, so that adding and finding stay cheap in big blocks.
  CZekInfoNameIndex m_index;
  int32_t m_nEntries = 0;
};

class CZekInfoType : public CZekListNode {
public:
  CZekInfoType* GetNext() const { return static_cast<CZekInfoType*>(pNext); }
  CZekInfoBlock* GetFirstBlock() const { return static_cast<CZekInfoBlock*>(m_blocks.GetHead()); }
  const char* GetName() const { return m_pName; }

  char* m_pName = nullptr;  // text between "[" and the first "]", as written; may be empty
  CZekList m_blocks;
  uint32_t m_nBlocks = 0;

  // Index of the blocks by their entries, built at the end of each load for a type of a few blocks and
  // kept up to date as entries are added to its blocks afterwards; inactive (the blocks are walked
  // instead) for fewer blocks, while a load runs, and when memory ran out.
  CZekInfoSelectionIndex m_selection;
  // Builds the index over every block so far, all at once; on failure it stays inactive.
  void BuildSelectionIndex();
  // Adds one entry of one of its blocks to an active index.
  void IndexEntry(CZekInfoEntry* entry, CZekInfoBlock* block);
};

class CZekInfo {
public:
  CZekInfo();
  ~CZekInfo();
  CZekInfo(const CZekInfo&) = delete;
  CZekInfo& operator=(const CZekInfo&) = delete;

  // Log target for the load and dump lines; null (the default) means silent. Not owned.
  void SetLogFile(CLogFile* log) { m_pLog = log; }
  CLogFile* GetLogFile() const { return m_pLog; }

  // Loads a file: from the archive through 'source' when given, else from disk (case-insensitive path,
  // "\" or "/"). With a non-empty metaFile the text read is that meta file and fileName selects the
  // sub-file in it. Fails for a null or empty fileName, a failed read and an empty file. What was parsed
  // before a failure stays in the object.
  bool Load(const char* fileName, CRezFileSource* source = nullptr, const char* metaFile = nullptr);
  // Parses 'length' bytes of text in memory (no terminator needed; never written). A null filter reads an
  // ordinary file; a non-null one selects that sub-file of a meta file ("" takes the unnamed parts). Fails
  // for a null text, a length below 1, and a "[[" line without "]" in a meta file.
  bool Load(const char* text, int32_t length, const char* filter = nullptr);
  // Parses the resource resourceName (or name when resourceName is null) of the given type in the module
  // (null: the executable). With a resourceName, name is the meta-file filter. A missing resource fails.
  bool LoadFromResource(const char* name, const char* resourceType, HMODULE module,
                        const char* resourceName = nullptr);
  // Frees all content; the object can be loaded again.
  void Free();

  // Lookups. Without a selection name the first block of the type answers; with one, the first block in
  // file order whose entry of that name has a value equal (trimmed) to selValue. A null selValue with a
  // selection name finds nothing. selIgnoreCase nonzero compares the selection value case-insensitively.
  // A null type or name gives the default.
  const char* GetString(const char* type, const char* selName, const char* selValue, const char* name,
                        const char* def, int selIgnoreCase = 1) const;
  int32_t GetInt(const char* type, const char* selName, const char* selValue, const char* name, int32_t def,
                 int selIgnoreCase = 1) const;
  bool GetBool(const char* type, const char* selName, const char* selValue, const char* name, bool def,
               int selIgnoreCase = 1) const;
  CZekInfoBlock* FindBlock(const char* type, const char* selName, const char* selValue,
                           int selIgnoreCase = 1) const;
  // The type of that name or null (also for a null name).
  CZekInfoType* FindType(const char* name) const;
  CZekInfoType* GetFirstType() const { return static_cast<CZekInfoType*>(m_types.GetHead()); }

  // Writes every type, block and entry to the log target (nothing without one).
  void DumpToLog() const;
  // Emits the dump lines (each ending in "\n") one by one; DumpToLog and the dump tool both use it.
  void FormatDump(void (*emit)(void* context, const char* line), void* context) const;

  // In every type matching typeName (all when null) and every entry matching entryName (all when null),
  // replaces each byte of the value by ch, except bytes in keepSet (when keepSet is given).
  void ReplaceChars(const char* typeName, const char* entryName, char ch, const char* keepSet);

private:
  CZekInfoType* AddType(const char* name);
  CZekInfoBlock* AddBlock(const char* typeName);
  void AddEntry(CZekInfoBlock* block, char* line);
  bool Parse(const char* text, int32_t length, const char* filter);

  CZekList m_types;
  CZekList m_unused;  // a second list of the same kind that no operation fills
  CLogFile* m_pLog;
  CZekInfoNameIndex m_typeIndex;
};
