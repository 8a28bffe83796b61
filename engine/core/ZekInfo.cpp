/*
 * Parses info-file text into types, blocks and entries and answers lookups over them. Load reads
 * the bytes from an archive source, from disk or from a module resource and passes them to Parse.
 * Parse pulls logical lines from CInfoLineReader, opens a block for each "[type]" header through
 * AddBlock and AddType, and splits other lines into entries through AddEntry. Each block indexes
 * its entries by name once it grows past kBlockIndexThreshold, and the object indexes its types by
 * name. Each type with at least kTypeIndexThreshold blocks gets a selection index built once the
 * text is parsed. FindBlock and the Get helpers use these indexes when active and walk the lists
 * otherwise, with the same answer either way.
 */
#include "engine/core/ZekInfo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/LogFile.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ZekUtil.h"
#include "platform/Win32File.h"
#include "platform/Win32Resource.h"

namespace {

// A logical line holds at most this many bytes after escape processing (a 10240-byte buffer with its
// terminating zero).
constexpr int32_t kMaxLineBytes = 10239;

// Blocks stay unindexed up to this many entries: a short walk is cheaper than hashing.
constexpr int32_t kBlockIndexThreshold = 8;

// Types get a selection index from this many blocks on: fewer are walked as quickly.
constexpr uint32_t kTypeIndexThreshold = 4;

// The signed view makes every byte from 0x80 up count as trimmed, together with blanks and control
// bytes.
bool IsTrimmedByte(unsigned char c) { return static_cast<int8_t>(c) <= 32; }

// ASCII-only lower-casing: bytes from 0x80 up are left as they are.
unsigned char FoldByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Hash of the name as the trimmed, case-insensitive comparison sees it.
uint32_t HashTrimmedFolded(const char* name) {
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* end = begin + std::strlen(name);
  while (begin < end && IsTrimmedByte(*begin)) ++begin;
  while (end > begin && IsTrimmedByte(end[-1])) --end;
  // 32-bit FNV-1a over the trimmed, folded bytes, so " Sword " and "sword" hash alike, as the
  // comparison treats them.
  uint32_t hash = 2166136261u;
  for (; begin < end; ++begin) {
    hash ^= FoldByte(*begin);
    hash *= 16777619u;
  }
  return hash;
}

// Hash of an entry's name and value as the selection compares them (the value folded too, so that both
// of its comparisons, exact and case-insensitive, land on the same slots).
uint32_t HashSelection(const char* name, const char* value) {
  const uint32_t n = HashTrimmedFolded(name);
  return n ^ (HashTrimmedFolded(value) + 0x9E3779B9u + (n << 6) + (n >> 2));
}

// The true argument asks CompareTrimmed to ignore case; the selection lookups pass their
// ignoreCase flag in that place.
bool NamesEqual(const char* a, const char* b) { return CompareTrimmed(a, b, true) == 0; }

// Every name and value comes from here, so all of them are released with free, as the block
// destructor and Free do; null when memory runs out.
char* CopyRange(const char* begin, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, begin, length);
  copy[length] = 0;
  return copy;
}

// strtol-style base-10 read with the result clamped to the 32-bit range; false when no digit was read.
bool ReadInt32(const char* text, int32_t* out) {
  char* end = nullptr;
  // Example: "  -42px" gives -42, "abc" reads no digit and fails, and "9999999999" clamps to
  // INT32_MAX.
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *out = static_cast<int32_t>(v);
  return true;
}

// Turns a text buffer into logical lines: blank lines and indentation vanish, "#" comments are cut,
// backslash escapes are resolved and long lines are split at the line limit.
class CInfoLineReader {
public:
  // The reader stays within the given length and only reads the text, so resource bytes can be
  // parsed in place.
  CInfoLineReader(const char* text, int32_t length)
      : m_pText(reinterpret_cast<const unsigned char*>(text)), m_nLength(length) {}

  // Fills 'line' (kMaxLineBytes + 1 bytes) with the next logical line, terminated; false at the end.
  bool Next(char* line) {
    // Loops only to skip lines that held nothing but a comment.
    for (;;) {
      while (m_nPos < m_nLength && IsLineSpace(m_pText[m_nPos])) ++m_nPos;
      // Blank lines and indentation are skipped here, so a logical line never starts with a space,
      // tab or line break; trailing blanks stay.
      if (m_nPos >= m_nLength) return false;

      int32_t n = 0;
      bool comment = false;
      // Stops at a line end or after kMaxLineBytes bytes; in the latter case the rest of the
      // physical line comes back from the next call as a line of its own, with its leading blanks
      // skipped.
      while (m_nPos < m_nLength && n < kMaxLineBytes) {
        unsigned char c = m_pText[m_nPos];
        if (c == '\n' || c == '\r') break;
        // Only a raw "#" starts a comment; "\#" is unescaped below and stays in the line. Example:
        // "hp=10 # base" gives "hp=10 " with its trailing blank.
        if (c == '#') {
          comment = true;
          while (m_nPos < m_nLength && m_pText[m_nPos] != '\n' && m_pText[m_nPos] != '\r') ++m_nPos;
          break;
        }
        if (c == '\\') {
          // A backslash at the end of a physical line or of the buffer is dropped; it never joins lines.
          if (m_nPos + 1 >= m_nLength) {
            ++m_nPos;
            break;
          }
          unsigned char e = m_pText[m_nPos + 1];
          // The backslash is consumed and the line ends; the line break itself is skipped as
          // leading space by the next call.
          if (e == '\n' || e == '\r') {
            ++m_nPos;
            break;
          }
          // Known letters map to control bytes; any other byte stands for itself, so "\\" gives
          // one backslash.
          line[n++] = static_cast<char>(Unescape(e));
          m_nPos += 2;
          continue;
        }
        line[n++] = static_cast<char>(c);
        ++m_nPos;
      }
      // A line emptied by a comment is dropped; any other line is returned, even an empty one left
      // by a lone backslash before a line end.
      if (comment && n == 0) continue;
      line[n] = 0;
      return true;
    }
  }

private:
  static bool IsLineSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  static unsigned char Unescape(unsigned char e) {
    switch (e) {
      case 'n': return 0x0A;
      case 't': return 0x09;
      case 'v': return 0x0B;
      case 'b': return 0x08;
      case 'r': return 0x0D;
      case 'f': return 0x0C;
      case 'a': return 0x07;
      default: return e;
    }
  }

  const unsigned char* m_pText;
  int32_t m_nLength;
  // Offset of the next unread byte; it only grows, so each byte is read once.
  int32_t m_nPos = 0;
};

// Meta-file sub-file names compare case-insensitively but untrimmed.
bool SubFileNameEquals(const char* name, size_t nameLength, const char* filter) {
  // The sub-file name is not terminated in the line (it runs up to the "]"), so lengths must match
  // before the bytes are compared.
  if (std::strlen(filter) != nameLength) return false;
  for (size_t i = 0; i < nameLength; ++i) {
    if (FoldByte(static_cast<unsigned char>(name[i])) != FoldByte(static_cast<unsigned char>(filter[i])))
      return false;
  }
  return true;
}

// Keeps a null meta-file name printable through %s.
const char* OrNull(const char* text) { return text ? text : "(null)"; }

// The line goes through "%s" so that a "%" inside a stored value is printed, not read as a format
// directive.
void EmitToLog(void* context, const char* line) { static_cast<CLogFile*>(context)->Printf("%s", line); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CZekInfoNameIndex

void CZekInfoNameIndex::Clear() {
  // The names are not freed: the records that own them free them.
  std::free(m_pSlots);
  m_pSlots = nullptr;
  m_nCapacity = 0;
  m_nCount = 0;
}

void* CZekInfoNameIndex::Find(const char* name) const {
  // With no slots yet nothing is found; FindType relies on this before the first type exists.
  if (!m_pSlots || !name) return nullptr;
  uint32_t hash = HashTrimmedFolded(name);
  uint32_t mask = m_nCapacity - 1;
  // Linear probing from the home slot ends because Insert keeps the table at most half full, so an
  // empty slot is always reached; the stored hash is compared first so that the trimmed comparison
  // runs only on likely matches.
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_pSlots[i];
    if (!slot.record) return nullptr;
    if (slot.hash == hash && NamesEqual(slot.name, name)) return slot.record;
  }
}

bool CZekInfoNameIndex::Grow() {
  // Doubling from 16 keeps the capacity a power of two, so "hash & mask" picks a slot.
  uint32_t capacity = m_nCapacity ? m_nCapacity * 2 : 16;
  // Doubling past 2^31 wraps to 0, which this catches.
  if (capacity < m_nCapacity) return false;
  Slot* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
  if (!slots) return false;
  uint32_t mask = capacity - 1;
  for (uint32_t j = 0; j < m_nCapacity; ++j) {
    const Slot& old = m_pSlots[j];
    if (!old.record) continue;
    // Records are re-placed by their stored hash under the new mask; no name is hashed again.
    uint32_t i = old.hash & mask;
    while (slots[i].record) i = (i + 1) & mask;
    slots[i] = old;
  }
  std::free(m_pSlots);
  m_pSlots = slots;
  m_nCapacity = capacity;
  return true;
}

bool CZekInfoNameIndex::Insert(const char* name, void* record) {
  if (!name || !record) return false;
  // Kept at most half full so that probe runs stay short.
  if ((m_nCount + 1) * 2 > m_nCapacity && !Grow()) return false;
  uint32_t hash = HashTrimmedFolded(name);
  uint32_t mask = m_nCapacity - 1;
  uint32_t i = hash & mask;
  while (m_pSlots[i].record) i = (i + 1) & mask;
  // Duplicates are not checked here: AddBlock calls AddType only after FindType fails, and the
  // block's AddEntry tests FindEntry first.
  m_pSlots[i] = Slot{name, record, hash};
  ++m_nCount;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfoSelectionIndex

void CZekInfoSelectionIndex::Clear() {
  std::free(m_pSlots);
  m_pSlots = nullptr;
  m_nCapacity = 0;
  m_nCount = 0;
}

CZekInfoBlock* CZekInfoSelectionIndex::Find(const char* selName, const char* selValue, bool ignoreCase) const {
  // Null texts find nothing.
  if (!m_pSlots || !selName || !selValue) return nullptr;
  const uint32_t hash = HashSelection(selName, selValue);
  const uint32_t mask = m_nCapacity - 1;
  const Slot* best = nullptr;
  // Every slot of the run is looked at: equal pairs of several blocks may lie in any order.
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_pSlots[i];
    // An empty slot ends the probe run; Insert keeps a quarter of the table free, so one always
    // exists.
    if (!slot.block) break;
    // Other hashes are skipped, and so are blocks later in the file than the best match so far,
    // since only the lowest position can win.
    if (slot.hash != hash || (best && slot.position > best->position)) continue;
    // The block answers exactly when its own entry of that name has the value: the test of the walk.
    const CZekInfoEntry* key = slot.block->FindEntry(selName);
    // Exact and case-insensitive matches share the hash, and unrelated pairs can collide, so only
    // this comparison decides.
    if (key && CompareTrimmed(key->m_pValue, selValue, ignoreCase) == 0) best = &slot;
  }
  return best ? best->block : nullptr;
}

bool CZekInfoSelectionIndex::Grow() {
  const uint32_t capacity = m_nCapacity ? m_nCapacity * 2 : 64;
  if (capacity < m_nCapacity) return false;
  Slot* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
  if (!slots) return false;
  const uint32_t mask = capacity - 1;
  for (uint32_t j = 0; j < m_nCapacity; ++j) {
    const Slot& old = m_pSlots[j];
    if (!old.block) continue;
    uint32_t i = old.hash & mask;
    while (slots[i].block) i = (i + 1) & mask;
    slots[i] = old;
  }
  std::free(m_pSlots);
  m_pSlots = slots;
  m_nCapacity = capacity;
  return true;
}

bool CZekInfoSelectionIndex::Reserve(uint32_t entries) {
  Clear();
  uint32_t capacity = 64;
  // Smallest power of two from 64 whose three quarters hold every entry. Example: for 100 entries,
  // 48 and 96 fall short, so 256 slots, and the 100 inserts never trigger Grow.
  while (static_cast<uint64_t>(capacity) * 3 / 4 < entries) {
    if (capacity > UINT32_MAX / 2) return false;
    capacity *= 2;
  }
  m_pSlots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
  if (!m_pSlots) return false;
  m_nCapacity = capacity;
  return true;
}

bool CZekInfoSelectionIndex::Insert(CZekInfoEntry* entry, CZekInfoBlock* block, uint32_t position) {
  // Entries without a name or value are not indexed.
  if (!entry || !entry->m_pName || !entry->m_pValue || !block) return false;
  // Kept at most three quarters full so that probe runs stay short.
  if ((static_cast<uint64_t>(m_nCount) + 1) * 4 > static_cast<uint64_t>(m_nCapacity) * 3 && !Grow()) return false;
  const uint32_t hash = HashSelection(entry->m_pName, entry->m_pValue);
  const uint32_t mask = m_nCapacity - 1;
  uint32_t i = hash & mask;
  while (m_pSlots[i].block) i = (i + 1) & mask;
  // The stored position lets Find prefer the earliest block without walking the block list.
  m_pSlots[i] = Slot{block, hash, position};
  ++m_nCount;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfoType

void CZekInfoType::BuildSelectionIndex() {
  // Counted first so that Reserve can size the table in one allocation.
  uint64_t entries = 0;
  for (CZekInfoBlock* block = GetFirstBlock(); block; block = block->GetNext()) {
    for (CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext()) ++entries;
  }
  // Sized once for all entries: growing step by step while a big file loads costs more than the lookups save.
  if (entries > UINT32_MAX / 4 || !m_selection.Reserve(static_cast<uint32_t>(entries))) {
    // With no table, FindBlock walks the blocks instead and gives the same answers.
    m_selection.Clear();
    return;
  }
  for (CZekInfoBlock* block = GetFirstBlock(); block; block = block->GetNext()) {
    for (CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext()) {
      if (!m_selection.Insert(entry, block, block->m_nPosition)) {
        m_selection.Clear();
        return;
      }
    }
  }
}

void CZekInfoType::IndexEntry(CZekInfoEntry* entry, CZekInfoBlock* block) {
  // Inactive while a load runs (Parse clears it) and for types below kTypeIndexThreshold blocks;
  // entries added during a load are picked up by the build at the end of Parse.
  if (!m_selection.IsActive()) return;
  // Without the whole index the blocks are walked again: a partial one would miss blocks.
  if (!m_selection.Insert(entry, block, block->m_nPosition)) m_selection.Clear();
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfoBlock

CZekInfoBlock::~CZekInfoBlock() {
  // Names and values came from malloc in CopyRange, hence free; the entries were made with new.
  CZekInfoEntry* entry = GetFirstEntry();
  while (entry) {
    CZekInfoEntry* next = entry->GetNext();
    std::free(entry->m_pName);
    std::free(entry->m_pValue);
    delete entry;
    entry = next;
  }
  m_entries.Init();
}

CZekInfoEntry* CZekInfoBlock::FindEntry(const char* name) const {
  if (!name) return nullptr;
  // An active index answers alone. It holds every entry of the block because AddEntry rejects an
  // entry it cannot index and clears a failed build.
  if (m_index.IsActive()) return static_cast<CZekInfoEntry*>(m_index.Find(name));
  for (CZekInfoEntry* entry = GetFirstEntry(); entry; entry = entry->GetNext()) {
    if (NamesEqual(entry->m_pName, name)) return entry;
  }
  return nullptr;
}

bool CZekInfoBlock::AddEntry(CZekInfoEntry* entry) {
  // The first line of a name in a block wins: later ones fail this test.
  if (!entry || !entry->m_pName || FindEntry(entry->m_pName)) return false;
  if (m_index.IsActive()) {
    if (!m_index.Insert(entry->m_pName, entry)) return false;
  } else if (m_nEntries + 1 > kBlockIndexThreshold) {
    // Index every entry so far plus the new one; without memory for it the block stays unindexed.
    bool indexed = true;
    // Example: the 9th entry (m_nEntries 8) builds the index over the 8 existing entries and the
    // new one; after a failure each later add tries the build again.
    for (CZekInfoEntry* e = GetFirstEntry(); e && indexed; e = e->GetNext()) indexed = m_index.Insert(e->m_pName, e);
    if (indexed) indexed = m_index.Insert(entry->m_pName, entry);
    if (!indexed) m_index.Clear();
  }
  // The entry is appended even when the build failed: the block then walks its list.
  m_entries.PushBack(entry);
  ++m_nEntries;
  // Keeps the type's selection index in step for entries added after a load.
  if (m_pType) m_pType->IndexEntry(entry, this);
  return true;
}

const char* CZekInfoBlock::GetString(const char* name, const char* def) const {
  const CZekInfoEntry* entry = FindEntry(name);
  // The value is returned as stored, so blanks around it after the "=" come back too.
  return entry ? entry->m_pValue : def;
}

int32_t CZekInfoBlock::GetInt(const char* name, int32_t def) const {
  const CZekInfoEntry* entry = FindEntry(name);
  int32_t value;
  if (entry && ReadInt32(entry->m_pValue, &value)) return value;
  return def;
}

bool CZekInfoBlock::GetBool(const char* name, bool def) const {
  const CZekInfoEntry* entry = FindEntry(name);
  if (!entry) return def;
  // Example: "  TRUE " gives true, while "yes" or "1" gives the default.
  if (CompareTrimmed(entry->m_pValue, "true", true) == 0) return true;
  if (CompareTrimmed(entry->m_pValue, "false", true) == 0) return false;
  return def;
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfo: loading

CZekInfo::CZekInfo() : m_pLog(nullptr) {
  m_types.Init();
  m_unused.Init();
}

CZekInfo::~CZekInfo() { Free(); }

void CZekInfo::Free() {
  CZekInfoType* type = GetFirstType();
  while (type) {
    CZekInfoType* nextType = type->GetNext();
    // Each block's destructor frees its entries before the type's name is freed and the type
    // deleted.
    CZekInfoBlock* block = type->GetFirstBlock();
    while (block) {
      CZekInfoBlock* nextBlock = block->GetNext();
      delete block;
      block = nextBlock;
    }
    std::free(type->m_pName);
    delete type;
    type = nextType;
  }
  m_types.Init();
  m_unused.Init();
  // The type index still points at the freed names, so it is cleared before any Find can reach
  // them.
  m_typeIndex.Clear();
}

CZekInfoType* CZekInfo::AddType(const char* name) {
  CZekInfoType* type = new (std::nothrow) CZekInfoType;
  if (!type) return nullptr;
  // The index keys on the type's own copy of the name, not on the parser's line buffer, which the
  // next line overwrites.
  type->m_pName = CopyRange(name, std::strlen(name));
  if (!type->m_pName || !m_typeIndex.Insert(type->m_pName, type)) {
    std::free(type->m_pName);
    delete type;
    return nullptr;
  }
  type->m_blocks.Init();
  m_types.PushBack(type);
  return type;
}

CZekInfoBlock* CZekInfo::AddBlock(const char* typeName) {
  // A type is made at its first header; later headers of the same name, in this text or a later
  // load, add blocks to it.
  CZekInfoType* type = FindType(typeName);
  if (!type) type = AddType(typeName);
  if (!type) return nullptr;
  CZekInfoBlock* block = new (std::nothrow) CZekInfoBlock;
  if (!block) return nullptr;
  block->m_entries.Init();
  block->m_pType = type;
  // Positions continue across loads: the first block of a second file follows the first file's
  // last block.
  block->m_nPosition = type->m_nBlocks++;
  type->m_blocks.PushBack(block);
  return block;
}

// 'line' is the parser's own buffer: it is split in place at the first "=".
void CZekInfo::AddEntry(CZekInfoBlock* block, char* line) {
  // An empty name ("=" first) is dropped, and so is every line while no block is open.
  if (!block || line[0] == '=') return;
  char* equals = std::strchr(line, '=');
  if (!equals) return;
  *equals = 0;
  // Checked before allocating, so a repeated name costs no allocation.
  if (block->FindEntry(line)) return;
  CZekInfoEntry* entry = new (std::nothrow) CZekInfoEntry;
  if (!entry) return;
  entry->m_pName = CopyRange(line, static_cast<size_t>(equals - line));
  entry->m_pValue = CopyRange(equals + 1, std::strlen(equals + 1));
  // A rejected entry is freed here, since the block's AddEntry leaves it with the caller on
  // failure.
  if (!entry->m_pName || !entry->m_pValue || !block->AddEntry(entry)) {
    std::free(entry->m_pName);
    std::free(entry->m_pValue);
    delete entry;
  }
}

bool CZekInfo::Parse(const char* text, int32_t length, const char* filter) {
  // One buffer of kMaxLineBytes + 1 bytes is reused for every logical line.
  char* line = static_cast<char*>(std::malloc(kMaxLineBytes + 1));
  if (!line) return false;

  // The selection indexes are rebuilt whole once the text is parsed (below), not entry by entry.
  for (CZekInfoType* type = GetFirstType(); type; type = type->GetNext()) type->m_selection.Clear();

  CInfoLineReader reader(text, length);
  const bool meta = filter != nullptr;
  // In a meta file, lines before the first "[[" line belong to the unnamed sub-file, which is read
  // only for the filter "".
  bool including = meta && filter[0] == 0;
  CZekInfoBlock* current = nullptr;
  bool ok = true;

  while (reader.Next(line)) {
    if (m_pLog) {
      if (!meta)
        m_pLog->Printf("CZekInfo::Load line = %s\n", line);
      else if (including)
        m_pLog->Printf("CZekInfo::Load including line = %s\n", line);
      else
        m_pLog->Printf("CZekInfo::Load skipping line = %s\n", line);
    }

    if (meta && line[0] == '[' && line[1] == '[') {
      const char* close = std::strchr(line + 2, ']');
      if (!close) {
        ok = false;
        // A sub-file header without "]" stops the parse and fails the load; blocks parsed so far
        // stay.
        break;
      }
      size_t nameLength = static_cast<size_t>(close - (line + 2));
      // Example: "[[Weapons]]" with the filter "weapons" includes; a name of zero or one byte, as
      // in "[[]]" or "[[x]]", counts as unnamed and matches only "".
      including = nameLength > 1 ? SubFileNameEquals(line + 2, nameLength, filter) : filter[0] == 0;
      continue;
    }
    if (meta && !including) continue;

    // The type name runs to the first "]", and anything after it is ignored; without a "]" no
    // block is open, so entries are dropped until the next header.
    if (line[0] == '[') {
      char* close = std::strchr(line + 1, ']');
      if (close) {
        *close = 0;
        current = AddBlock(line + 1);
      } else {
        current = nullptr;
      }
      continue;
    }
    AddEntry(current, line);
  }

  std::free(line);
  // Also after a failed meta file: what was parsed stays and is looked up like the rest.
  for (CZekInfoType* type = GetFirstType(); type; type = type->GetNext()) {
    // Types below kTypeIndexThreshold blocks keep the index Parse cleared and are walked.
    if (type->m_nBlocks >= kTypeIndexThreshold) type->BuildSelectionIndex();
  }
  return ok;
}

bool CZekInfo::Load(const char* text, int32_t length, const char* filter) {
  // A length below 1 also rejects an empty text.
  if (!text || length < 1) return false;
  return Parse(text, length, filter);
}

bool CZekInfo::Load(const char* fileName, CRezFileSource* source, const char* metaFile) {
  if (!fileName || !fileName[0]) return false;
  if (m_pLog)
    m_pLog->Printf("CZekInfo::Load file name = %s pRez = %p sMetaFile = %s\n", fileName,
                   static_cast<void*>(source), OrNull(metaFile));

  // An empty meta-file name means none, as the game's fallback to a plain archive load passes it.
  const bool meta = metaFile && metaFile[0];
  // With a meta file, that file is read and fileName becomes the sub-file filter.
  const char* path = meta ? metaFile : fileName;
  const char* filter = meta ? fileName : nullptr;

  if (source) {
    void* data = nullptr;
    int32_t size = -1;
    // An empty read fails below, and the data is freed after the parse either way.
    if (!source->Read(path, &data, &size, nullptr, nullptr)) return false;
    bool ok = data && size > 0 && Load(static_cast<const char*>(data), size, filter);
    CRezFileSource::FreeData(data);
    return ok;
  }

  // Cleared so that a failure which leaves errno unset can be reported as ENOENT.
  errno = 0;
  FILE* file = PlatformOpenFile(path, "rb");
  if (!file) {
    int error = errno;
    PlatformFileInfo info;
    // A folder at the path is reported as EISDIR, whatever errno said.
    if (PlatformStatPath(path, &info) && info.isFolder)
      error = EISDIR;
    else if (error == 0)
      error = ENOENT;
    if (m_pLog) m_pLog->Printf("CZekInfo::Load failed error = %s\n", std::strerror(error));
    return false;
  }

  bool ok = false;
  char* buffer = nullptr;
  long length = -1;
  // The size comes from seeking to the end; ftell's -1 on failure and an empty file both fail the
  // next test.
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // The size must fit the int32 length that Load takes.
  if (length > 0 && length < INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
    buffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (buffer && std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) {
      buffer[length] = 0;
      ok = Load(buffer, static_cast<int32_t>(length), filter);
    }
  }
  // After a successful open, every path closes the file and frees the buffer.
  std::fclose(file);
  std::free(buffer);
  return ok;
}

bool CZekInfo::LoadFromResource(const char* name, const char* resourceType, HMODULE module,
                                const char* resourceName) {
  // With resourceName, that names the resource and name becomes the meta-file filter; otherwise
  // name is the resource and the text is read as an ordinary file.
  const char* id = resourceName ? resourceName : name;
  if (!id) return false;
  HRSRC resource = FindResourceA(module, id, resourceType);
  if (!resource) return false;
  DWORD size = SizeofResource(module, resource);
  // Bounded so that the size fits Load's int32 length.
  if (size == 0 || size > static_cast<DWORD>(INT32_MAX)) return false;
  HGLOBAL handle = LoadResource(module, resource);
  if (!handle) return false;
  const void* data = LockResource(handle);
  if (!data) return false;
  // Parsed in place: resource bytes are read-only and the parser never writes into its input.
  return Load(static_cast<const char*>(data), static_cast<int32_t>(size), resourceName ? name : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfo: lookups

CZekInfoType* CZekInfo::FindType(const char* name) const {
  return static_cast<CZekInfoType*>(m_typeIndex.Find(name));
}

CZekInfoBlock* CZekInfo::FindBlock(const char* type, const char* selName, const char* selValue,
                                   int selIgnoreCase) const {
  CZekInfoType* found = FindType(type);
  if (!found) return nullptr;
  // With no selection the first block of the type answers, that is, the first one loaded.
  if (!selName) return found->GetFirstBlock();
  if (!selValue) return nullptr;
  // Index and walk find the same block: the earliest by position whose entry named selName
  // matches.
  if (found->m_selection.IsActive()) return found->m_selection.Find(selName, selValue, selIgnoreCase != 0);
  for (CZekInfoBlock* block = found->GetFirstBlock(); block; block = block->GetNext()) {
    const CZekInfoEntry* key = block->FindEntry(selName);
    if (key && CompareTrimmed(key->m_pValue, selValue, selIgnoreCase != 0) == 0) return block;
  }
  return nullptr;
}

const char* CZekInfo::GetString(const char* type, const char* selName, const char* selValue, const char* name,
                                const char* def, int selIgnoreCase) const {
  // A null type or entry name never reaches FindBlock; the default answers.
  if (!type || !name) return def;
  const CZekInfoBlock* block = FindBlock(type, selName, selValue, selIgnoreCase);
  return block ? block->GetString(name, def) : def;
}

int32_t CZekInfo::GetInt(const char* type, const char* selName, const char* selValue, const char* name,
                         int32_t def, int selIgnoreCase) const {
  if (!type || !name) return def;
  const CZekInfoBlock* block = FindBlock(type, selName, selValue, selIgnoreCase);
  return block ? block->GetInt(name, def) : def;
}

bool CZekInfo::GetBool(const char* type, const char* selName, const char* selValue, const char* name, bool def,
                       int selIgnoreCase) const {
  if (!type || !name) return def;
  const CZekInfoBlock* block = FindBlock(type, selName, selValue, selIgnoreCase);
  return block ? block->GetBool(name, def) : def;
}

// ---------------------------------------------------------------------------------------------------------
// CZekInfo: maintenance

void CZekInfo::FormatDump(void (*emit)(void* context, const char* line), void* context) const {
  if (!emit) return;
  emit(context, "CZekInfo::DumpToLog start\n");
  char* buffer = nullptr;
  size_t capacity = 0;
  // Lines are formatted into one heap buffer grown to the longest line so far; need counts the
  // four parts, the "\n" and the terminator.
  auto format = [&](const char* prefix, const char* a, const char* middle, const char* b) {
    size_t need = std::strlen(prefix) + std::strlen(a) + std::strlen(middle) + std::strlen(b) + 2;
    if (need > capacity) {
      char* grown = static_cast<char*>(std::realloc(buffer, need));
      // When growing fails, that line is skipped and the dump goes on.
      if (!grown) return;
      buffer = grown;
      capacity = need;
    }
    std::snprintf(buffer, capacity, "%s%s%s%s\n", prefix, a, middle, b);
    emit(context, buffer);
  };
  for (const CZekInfoType* type = GetFirstType(); type; type = type->GetNext()) {
    format("  type = ", type->m_pName, "", "");
    for (const CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
      // Each block gets a separator line, so empty blocks still show.
      emit(context, "    ---\n");
      for (const CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext())
        format("      name = ", entry->m_pName, " val = ", entry->m_pValue);
    }
  }
  std::free(buffer);
  emit(context, "CZekInfo::DumpToLog end\n");
}

void CZekInfo::DumpToLog() const {
  if (m_pLog) FormatDump(EmitToLog, m_pLog);
}

void CZekInfo::ReplaceChars(const char* typeName, const char* entryName, char ch, const char* keepSet) {
  for (CZekInfoType* type = GetFirstType(); type; type = type->GetNext()) {
    if (!NamesEqual(type->m_pName, typeName)) continue;
    for (CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
      for (CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext()) {
        if (!NamesEqual(entry->m_pName, entryName)) continue;
        // The value is rewritten in place and its length never changes. Example: keepSet
        // "0123456789" with ch '_' turns "a1b2" into "_1_2".
        for (char* p = entry->m_pValue; *p; ++p) {
          if (!keepSet || !std::strchr(keepSet, *p)) *p = ch;
        }
      }
    }
    // The values the index was built on have changed.
    if (type->m_selection.IsActive()) type->BuildSelectionIndex();
  }
}
