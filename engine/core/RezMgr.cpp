/*
 * Builds and owns the in-memory tree of an archive. A header is parsed, then directory blocks are
 * read recursively into CRezDir, CRezType and pooled CRezItem records, and each item remembers the
 * stream that holds its bytes. Archives come from a file, a memory block, a Win32 module resource
 * or a disk folder, whose files become loose resources. Add calls merge a further archive into an
 * open tree. Close closes and deletes every stream and deletes the root, while the item blocks are
 * deleted only by the destructor.
 */
#include "engine/core/RezMgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "engine/core/RezDir.h"
#include "engine/core/RezFileStream.h"
#include "engine/core/RezFolderFileStream.h"
#include "engine/core/RezFolderStream.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMemStream.h"
#include "engine/core/RezType.h"
#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/Win32Resource.h"

namespace {

// Items are allocated a block at a time and recycled through a free list. Blocks are deleted only
// by the destructor, so item addresses stay fixed.
constexpr int kItemsPerBlock = 100;

// Little-endian on any host, byte by byte, so unaligned fields read correctly.
uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void UpperAscii(std::string* s) {
  for (char& c : *s) {
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  }
}

bool IsDefaultNameChar(unsigned char c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

struct CRezMgr::Header {
  uint32_t version, rootPos, rootSize, rootTime, nextWritePos, archiveTime;
  uint32_t maxKeys, maxDirName, maxItemName, maxDesc;
  bool sorted;
  char title[61];
};

// State of one Open or Add: the stream and length being read and the guards against hostile trees.
struct CRezMgr::BlockRead {
  CRezStream* stream;
  uint64_t length;
  uint64_t budget;  // bytes of directory blocks still allowed
  bool replace;
  std::set<uint32_t> visited;
};

CRezMgr::CRezMgr() { SetSeparators(nullptr); }

CRezMgr::~CRezMgr() {
  Close();
  for (CRezItem* block : m_itemBlocks) delete[] block;
}

void CRezMgr::SetSeparators(const char* separators) {
  // With no list, every byte outside the default name set separates; with a list, only the listed
  // bytes do.
  for (int c = 0; c < 256; ++c) m_separators[c] = separators ? false : !IsDefaultNameChar((unsigned char)c);
  if (separators) {
    for (const char* p = separators; *p; ++p) m_separators[(unsigned char)*p] = true;
  }
  // Byte 0 always separates, so a name ends at its terminator.
  m_separators[0] = true;
}

bool CRezMgr::ParseHeader(const uint8_t* h, Header* out) {
  // Fixed marker bytes must sit at offsets 0, 63 and 126, and the version must be 1, before any
  // other field is taken.
  if (h[0] != 0x0D || h[63] != 0x0A || h[126] != 0x1A) return false;
  out->version = ReadU32(h + 127);
  if (out->version != 1) return false;
  out->rootPos = ReadU32(h + 131);
  out->rootSize = ReadU32(h + 135);
  out->rootTime = ReadU32(h + 139);
  out->nextWritePos = ReadU32(h + 143);
  out->archiveTime = ReadU32(h + 147);
  out->maxKeys = ReadU32(h + 151);
  out->maxDirName = ReadU32(h + 155);
  out->maxItemName = ReadU32(h + 159);
  out->maxDesc = ReadU32(h + 163);
  out->sorted = h[167] != 0;
  // The 60-byte title from offset 64 is cut after its last character that is neither space nor
  // NUL.
  std::memcpy(out->title, h + 64, 60);
  out->title[60] = '\0';
  for (int i = 59; i >= 0 && (out->title[i] == ' ' || out->title[i] == '\0'); --i) out->title[i] = '\0';
  return true;
}

void CRezMgr::TakeHeader(const Header& h) {
  m_nVersion = h.version;
  m_nRootPos = h.rootPos;
  m_nRootSize = h.rootSize;
  m_nRootTime = h.rootTime;
  m_nNextWritePos = h.nextWritePos;
  m_nArchiveTime = h.archiveTime;
  m_nMaxKeys = h.maxKeys;
  m_nMaxDirName = h.maxDirName;
  m_nMaxItemName = h.maxItemName;
  m_nMaxDesc = h.maxDesc;
  m_bSorted = h.sorted;
  std::memcpy(m_szTitle, h.title, sizeof(m_szTitle));
}

CRezDir* CRezMgr::NewDir(CRezDir* parent, const char* name, uint32_t pos, uint32_t size, uint32_t time) {
  CRezDir* dir = new (std::nothrow) CRezDir(this, parent);
  if (!dir) return nullptr;
  dir->m_pName = strdup(name ? name : "");
  // A directory whose name copy or tables cannot be made is deleted and never linked to its
  // parent.
  if (!dir->m_pName || !dir->Init(m_nSubDirBuckets, m_nTypeBuckets)) {
    delete dir;
    return nullptr;
  }
  dir->m_nPos = pos;
  dir->m_nSize = size;
  dir->m_nTime = time;
  if (parent) parent->m_subDirs.Insert(&dir->m_node);
  return dir;
}

CRezType* CRezMgr::FindOrAddType(CRezDir* dir, uint32_t code) {
  CRezType* type = dir->FindType(code);
  if (type) return type;
  type = new (std::nothrow) CRezType(code, dir);
  if (!type) return nullptr;
  if (!type->Init(m_nItemBuckets)) {
    delete type;
    return nullptr;
  }
  dir->m_types.Insert(&type->m_node);
  return type;
}

CRezItem* CRezMgr::AllocItem() {
  if (!m_pFreeItems) {
    CRezItem* block = new (std::nothrow) CRezItem[kItemsPerBlock];
    if (!block) return nullptr;
    try {
      m_itemBlocks.push_back(block);
    } catch (...) {
      delete[] block;
      return nullptr;
    }
    // Threaded backwards so block[0] comes out first and items are handed out in address order.
    for (int i = kItemsPerBlock - 1; i >= 0; --i) {
      block[i].m_pNextFree = m_pFreeItems;
      m_pFreeItems = &block[i];
    }
  }
  CRezItem* item = m_pFreeItems;
  m_pFreeItems = item->m_pNextFree;
  item->m_pNextFree = nullptr;
  return item;
}

void CRezMgr::FreeItem(CRezItem* item) {
  if (!item) return;
  // Reset frees name and data before the record goes back on the free list.
  item->Reset();
  item->m_pNextFree = m_pFreeItems;
  m_pFreeItems = item;
}

bool CRezMgr::AddItem(CRezDir* dir, CRezType* type, const char* name, uint32_t size, uint32_t pos, uint32_t time,
                      uint32_t id, CRezStream* stream) {
  CRezItem* item = AllocItem();
  if (!item) return false;
  item->m_pName = strdup(name);
  if (!item->m_pName) {
    FreeItem(item);
    return false;
  }
  item->m_pDir = dir;
  item->m_pType = type;
  item->m_nSize = size;
  item->m_nPos = pos;
  item->m_nTime = time;
  item->m_nId = id;
  item->m_pStream = stream;
  type->InsertItem(item);
  // The directory keeps a running total of its items' sizes and the lowest data position among
  // them.
  dir->m_nTotalSize += size;
  if (pos < dir->m_nLowestPos) dir->m_nLowestPos = pos;
  return true;
}

void CRezMgr::RemoveItem(CRezItem* item) {
  CRezDir* dir = item->m_pDir;
  if (item->m_pType) item->m_pType->RemoveItem(item);
  if (dir) dir->m_nTotalSize -= item->m_nSize;
  FreeItem(item);
  // Any removal ends the archive's sorted state.
  m_bSorted = false;
}

bool CRezMgr::ReadDirBlock(CRezDir* dir, uint32_t pos, uint32_t size, BlockRead& read, int depth) {
  // Clears every sub-directory's mark first, so only those named in this block are descended
  // below. On an Add, sub-directories from earlier archives are therefore not reread with this
  // stream.
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) sub->m_nPendingPos = 0;
  if (depth > kMaxDirDepth) return false;
  if (size == 0) return true;
  // Three guards against loops and blow-ups: the block must lie inside the stream, the directory
  // blocks read in one Open or Add may not together exceed the stream length, and each position is
  // read at most once.
  if ((uint64_t)pos + size > read.length || size > read.budget) return false;
  if (!read.visited.insert(pos).second) return false;
  read.budget -= size;

  uint8_t* block = (uint8_t*)std::malloc(size);
  if (!block) return false;
  if (read.stream->ReadAt(pos, 0, size, block) != size) {
    std::free(block);
    return false;
  }

  bool ok = true;
  uint32_t off = 0;
  while (off < size) {
    uint32_t left = size - off;
    if (left < 4) {
      ok = false;
      break;
    }
    uint32_t kind = ReadU32(block + off);
    // A directory entry (kind 1) is kind, position, size and time, then the name. A resource entry
    // (kind 0) adds id, type code and key count, then the name, the description and four bytes per
    // key. A resource named "A" with an empty description and 2 keys spans 28 + 2 + 1 + 8 = 39
    // bytes.
    uint32_t fixed = kind == 1 ? 16 : (kind == 0 ? 28 : 0);
    if (fixed == 0 || left < fixed + 1) {  // an unknown kind, or fixed fields and a name that cannot fit
      ok = false;
      break;
    }
    uint32_t entryPos = ReadU32(block + off + 4);
    uint32_t entrySize = ReadU32(block + off + 8);
    uint32_t entryTime = ReadU32(block + off + 12);
    const char* name = (const char*)block + off + fixed;
    // Searched only within the block, so a name without its terminator stops the parse instead of
    // overrunning.
    const char* nameEnd = (const char*)std::memchr(name, 0, left - fixed);
    if (!nameEnd) {
      ok = false;
      break;
    }
    uint32_t next = off + fixed + (uint32_t)(nameEnd - name) + 1;

    if (kind == 1) {
      off = next;
      // An existing sub-directory, as on an Add, is updated in place. A position of 0 doubles as
      // "not pending", so an entry at 0 is not descended.
      CRezDir* sub = dir->FindSubDir(name);
      if (sub) {
        sub->m_nPos = entryPos;
        sub->m_nSize = entrySize;
        sub->m_nTime = entryTime;
      } else {
        sub = NewDir(dir, name, entryPos, entrySize, entryTime);
      }
      if (sub) sub->m_nPendingPos = entryPos;
      continue;
    }

    uint32_t id = ReadU32(block + off + 16);
    uint32_t code = ReadU32(block + off + 20);
    uint32_t keys = ReadU32(block + off + 24);
    if (next >= size) {
      ok = false;
      break;
    }
    const char* desc = (const char*)block + next;
    const char* descEnd = (const char*)std::memchr(desc, 0, size - next);
    if (!descEnd) {
      ok = false;
      break;
    }
    next += (uint32_t)(descEnd - desc) + 1;
    // Compared in 64 bits so a huge key count cannot wrap past the check.
    if ((uint64_t)keys * 4 > size - next) {
      ok = false;
      break;
    }
    off = next + keys * 4;  // keys are read past, never kept

    if ((uint64_t)entryPos + entrySize > read.length) {
      ok = false;  // its data is not in the archive: skip it, keep reading the block
      continue;
    }
    CRezType* type = FindOrAddType(dir, code);
    if (!type) continue;
    // Duplicates are found with letter case folded; without replace, the one read first is kept.
    if (CRezItem* old = type->FindItem(name, true)) {
      if (!read.replace) continue;
      RemoveItem(old);
    }
    // A failed AddItem drops just this resource.
    AddItem(dir, type, name, entrySize, entryPos, entryTime, id, read.stream);
  }
  std::free(block);

  // Children are read after this block is freed, so only one block buffer exists at a time. A
  // failing child makes the result false without stopping its siblings.
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    if (sub->m_nPendingPos == 0) continue;
    sub->m_nPendingPos = 0;
    if (!ReadDirBlock(sub, sub->m_nPos, sub->m_nSize, read, depth + 1)) ok = false;
  }
  return ok;
}

bool CRezMgr::OpenStream(CRezStream* stream, uint64_t length) {
  uint8_t bytes[kHeaderSize];
  Header header;
  if (length < kHeaderSize || stream->ReadAt(0, 0, kHeaderSize, bytes) != kHeaderSize) return false;
  if (!ParseHeader(bytes, &header)) return false;
  TakeHeader(header);
  // The root exists and m_bOpen is set before the tree is read, so a read that reports false still
  // leaves what was read in place.
  m_pRoot = NewDir(nullptr, "", header.rootPos, header.rootSize, header.rootTime);
  if (!m_pRoot) return false;
  m_bOpen = true;
  BlockRead read{stream, length, length, false, {}};
  return ReadDirBlock(m_pRoot, header.rootPos, header.rootSize, read, 0);
}

bool CRezMgr::Open(const char* path, bool readOnly, bool create) {
  // Only read-only opening is accepted, and both stream kinds then refuse create.
  if (!readOnly || !path) return false;
  Close();
  m_pPath = strdup(path);
  if (!m_pPath) return false;
  m_bReadOnly = true;

  PlatformFileInfo info;
  if (PlatformStatPath(path, &info) && info.isFolder) {
    CRezFolderStream* folder = new (std::nothrow) CRezFolderStream(this, m_nOpenLimit);
    if (!folder) return false;
    // Registered in m_streams before it is opened, so the next Close deletes it even when a later
    // step fails.
    m_streams.push_back(folder);
    m_pStream = folder;
    if (!folder->Open(path, readOnly, create)) return false;
    // A folder archive has no directory blocks; its root is filled from the disk listing.
    m_pRoot = NewDir(nullptr, "", 0, 0, 0);
    if (!m_pRoot) return false;
    m_bOpen = true;
    return ReadFolder(folder, m_pRoot, path, false);
  }

  CRezFileStream* file = new (std::nothrow) CRezFileStream(this);
  if (!file) return false;
  m_streams.push_back(file);
  m_pStream = file;
  if (!file->Open(path, readOnly, create)) return false;
  return OpenStream(file, file->GetLength());
}

bool CRezMgr::OpenFromMemory(const void* data, uint32_t length) {
  if (!data) return false;
  Close();
  CRezMemStream* mem = new (std::nothrow) CRezMemStream(this);
  if (!mem) return false;
  m_streams.push_back(mem);
  m_pStream = mem;
  // data was checked non-null above, the only case OpenMemory refuses.
  mem->OpenMemory(data, length);
  return OpenStream(mem, length);
}

bool CRezMgr::AddFromMemory(const void* data, uint32_t length, bool replace) {
  if (!data || !m_pRoot || length < kHeaderSize) return false;
  Header header;
  if (!ParseHeader((const uint8_t*)data, &header)) return false;
  CRezMemStream* mem = new (std::nothrow) CRezMemStream(this);
  if (!mem) return false;
  m_streams.push_back(mem);
  mem->OpenMemory(data, length);
  // Only the maxima are merged; the open archive's other header fields stay as they are.
  if (header.maxKeys > m_nMaxKeys) m_nMaxKeys = header.maxKeys;
  if (header.maxDirName > m_nMaxDirName) m_nMaxDirName = header.maxDirName;
  if (header.maxItemName > m_nMaxItemName) m_nMaxItemName = header.maxItemName;
  if (header.maxDesc > m_nMaxDesc) m_nMaxDesc = header.maxDesc;
  m_bSorted = false;
  BlockRead read{mem, length, length, replace, {}};
  return ReadDirBlock(m_pRoot, header.rootPos, header.rootSize, read, 0);
}

namespace {

// The bytes and length of a built-in block; null when it is missing or empty.
const void* FindBuiltInArchive(HMODULE module, LPCSTR name, LPCSTR resourceType, uint32_t* length) {
  // Win32 resource memory stays valid while the module is loaded, so the pointer needs no release;
  // "REZFILE" is the default resource type.
  HRSRC found = FindResourceA(module, name, resourceType ? resourceType : "REZFILE");
  if (!found) return nullptr;
  DWORD size = SizeofResource(module, found);
  if (size == 0) return nullptr;
  HGLOBAL handle = LoadResource(module, found);
  if (!handle) return nullptr;
  *length = size;
  return LockResource(handle);
}

}  // namespace

bool CRezMgr::OpenFromResource(HMODULE module, LPCSTR name, LPCSTR resourceType) {
  uint32_t length = 0;
  const void* data = FindBuiltInArchive(module, name, resourceType, &length);
  return data && OpenFromMemory(data, length);
}

bool CRezMgr::AddFromResource(HMODULE module, LPCSTR name, bool replace, LPCSTR resourceType) {
  uint32_t length = 0;
  const void* data = FindBuiltInArchive(module, name, resourceType, &length);
  return data && AddFromMemory(data, length, replace);
}

bool CRezMgr::Close() {
  // The main stream's result is the return value; the other streams are closed with their results
  // ignored.
  bool result = m_pStream ? m_pStream->Close() : true;
  for (CRezStream* s : m_streams) {
    if (s != m_pStream) s->Close();
  }
  for (CRezStream* s : m_streams) delete s;
  m_streams.clear();
  m_pStream = nullptr;
  delete m_pRoot;
  m_pRoot = nullptr;
  std::free(m_pPath);
  m_pPath = nullptr;
  m_bOpen = false;
  m_bSorted = false;
  // Every header field is reset so no value survives into the next Open.
  m_nVersion = m_nRootPos = m_nRootSize = m_nRootTime = m_nNextWritePos = m_nArchiveTime = 0;
  m_nMaxKeys = m_nMaxDirName = m_nMaxItemName = m_nMaxDesc = 0;
  m_szTitle[0] = '\0';
  return result;
}

bool CRezMgr::ReadFolder(CRezFolderStream* folderStream, CRezDir* dir, const char* folderPath, bool replace) {
  if (!folderStream || !dir || !folderPath) return false;
  std::vector<std::pair<uint64_t, uint64_t>> chain;
  // The whole tree is listed first, on several threads: an archive folder holds thousands of files, and
  // each one's facts cost a call to the file system. A folder the listing left out is listed on its own.
  std::unordered_map<std::string, PlatformListedFolder> listing;
  PlatformListFolderTree(folderPath, kMaxDirDepth + 1, &listing);
  return ReadFolderLevel(folderStream, dir, folderPath, replace, &chain, true, &listing);
}

bool CRezMgr::ReadFolderLevel(CRezFolderStream* folderStream, CRezDir* dir, const char* folderPath, bool replace,
                              std::vector<std::pair<uint64_t, uint64_t>>* chain, bool mustList,
                              std::unordered_map<std::string, PlatformListedFolder>* listing) {
  PlatformFileInfo info;
  std::vector<PlatformFolderEntry> entries;
  const auto listed = listing->find(folderPath);
  if (listed != listing->end()) {
    info = listed->second.info;
    entries = std::move(listed->second.entries);
    // Each pre-listed folder is consumed once and erased.
    listing->erase(listed);
  } else if (!PlatformStatPath(folderPath, &info) || !info.isFolder ||
             !PlatformListFolderEntries(folderPath, &entries)) {
    // Only the top level reports a listing failure; a sub-folder that cannot be listed is skipped
    // as a success.
    return !mustList;
  }
  // A folder already on the path is reached again through a link: reading it would never end.
  if (chain->size() > (size_t)kMaxDirDepth) return true;
  for (const auto& seen : *chain) {
    if (seen.first == info.device && seen.second == info.inode) return true;
  }
  // The chain holds the (device, inode) pairs of the folders now being read. It is popped on
  // return, so it lists only the current folder and its ancestors.
  chain->emplace_back(info.device, info.inode);

  std::string base = folderPath;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  for (const PlatformFolderEntry& listed : entries) {
    const std::string& name = listed.name;
    // Hidden files (".gitkeep") would become resources with empty names; "\" would split the path.
    if (name.empty() || name[0] == '.' || name.find('\\') != std::string::npos) continue;
    std::string full = base + name;
    const PlatformFileInfo& entry = listed.info;

    if (entry.isFolder) {
      std::string subName = name;
      // Sub-directory names are upper-cased unless the manager is case sensitive; their time is
      // the moment they are first seen.
      if (!m_bCaseSensitive) UpperAscii(&subName);
      CRezDir* sub = dir->FindSubDir(subName.c_str());
      if (!sub) sub = NewDir(dir, subName.c_str(), 0, 0, (uint32_t)std::time(nullptr));
      if (sub) ReadFolderLevel(folderStream, sub, full.c_str(), replace, chain, false, listing);
      continue;
    }

    if (entry.size > 0xFFFFFFFFu) continue;  // sizes are 32-bit in an archive
    // Split at the last dot: "Map01.dat" gives MAP01 of type DAT, "a.tar.gz" gives A.TAR of type
    // GZ, and a name without a dot has an empty type.
    size_t dot = name.rfind('.');
    std::string itemName = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    UpperAscii(&itemName);
    UpperAscii(&ext);
    uint32_t id = 0;
    if (!itemName.empty()) {
      bool digits = true;
      // An all-digit name is its own id ("0042.ZIF" has id 42); any other name takes the next
      // counter value.
      for (char c : itemName) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        // Mended fault: an id past 2^32 - 1 wrapped silently; such a file is left out, with a message.
        uint64_t wide = 0;
        // Capping at 2^33 keeps the sum from wrapping however many digits follow, while any capped
        // value still fails the check below.
        for (char c : itemName) wide = std::min<uint64_t>(wide * 10 + (uint64_t)(c - '0'), uint64_t{1} << 33);
        if (wide > 0xFFFFFFFFu) {
          OutputDebugStringA(("CRezMgr: " + full + ": an all-digit name past 4294967295 is no resource id; left out\n").c_str());
          continue;
        }
        id = (uint32_t)wide;
      } else {
        id = m_nNextId++;
      }
    }
    CRezType* type = FindOrAddType(dir, RezTypeFromString(ext.c_str()));
    if (!type) continue;
    // Whether a duplicate ignores letter case follows m_bCaseSensitive; the one found first is
    // kept unless replace is set.
    if (CRezItem* old = type->FindItem(itemName.c_str(), !m_bCaseSensitive)) {
      if (!replace) continue;
      RemoveItem(old);
    }
    CRezFolderFileStream* file = folderStream->AddFile(full.c_str());
    if (!file) continue;
    // A loose file's data starts at 0 of its own stream, and its time comes from the file's
    // modification seconds.
    AddItem(dir, type, itemName.c_str(), (uint32_t)entry.size, 0, (uint32_t)entry.modifiedSeconds, id, file);
  }
  chain->pop_back();
  return true;
}

// These lookups answer null while no archive is open.
CRezDir* CRezMgr::GetDirFromPath(const char* path) const { return m_pRoot ? m_pRoot->GetDirFromPath(path) : nullptr; }

CRezItem* CRezMgr::GetItemFromPath(const char* path, uint32_t type) const {
  return m_pRoot ? m_pRoot->GetItemFromPath(path, type) : nullptr;
}

CRezItem* CRezMgr::GetItemFromFilePath(const char* path) const {
  return m_pRoot ? m_pRoot->GetItemFromFilePath(path) : nullptr;
}
