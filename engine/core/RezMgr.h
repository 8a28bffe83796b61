// The resource archive manager: one archive (a .rez file, a disk folder read as an archive, or a memory
// block) with further archives laid over it, kept as a tree of directories, type tables and resources.
//
// The manager only reads. Every result that can fail is a null or false; nothing is logged. Damaged input
// is bounded before it is trusted: a directory block or resource that runs past the end of its archive is
// refused, each block position is read at most once per Open or Add, nesting stops at kMaxDirDepth levels,
// and the blocks read in one Open or Add together never exceed the archive's length. What was read before
// a fault stays usable; the call that met the fault reports false.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Win32File.h"
#include "platform/Win32Types.h"

class CRezDir;
class CRezFolderStream;
class CRezItem;
class CRezStream;
class CRezType;

class CRezMgr {
public:
  static constexpr uint32_t kHeaderSize = 168;
  static constexpr uint32_t kFirstAutoId = 2000000000u;
  static constexpr int kDefaultOpenLimit = 3;
  static constexpr int kMaxDirDepth = 64;

  CRezMgr();
  // Closes whatever is still open, so a forgotten Close leaks nothing.
  virtual ~CRezMgr();
  CRezMgr(const CRezMgr&) = delete;
  CRezMgr& operator=(const CRezMgr&) = delete;

  // Hooks for derived managers; the archive manager itself answers 0 and does nothing.
  virtual uint32_t Query(uint32_t what) { return 0; }
  virtual void Notify(uint32_t what) {}
  // Asked by a stream after a failed file operation: true tries the operation again.
  virtual bool OnStreamError(CRezStream* stream) { return false; }

  // Opens a .rez file, or a disk folder read as an archive. readOnly false fails at once (the manager has
  // no write modes); create together with readOnly fails in the stream. Any archive already open is closed
  // first. A folder that cannot be listed fails. A file whose header is refused leaves its stream open
  // and no root (lookups find nothing) until Close or destruction.
  bool Open(const char* path, bool readOnly = true, bool create = false);
  // As Open over a memory block of 'length' bytes that stays owned by the caller and must outlive the use.
  bool OpenFromMemory(const void* data, uint32_t length);
  // As OpenFromMemory over a block built into the program (type "REZFILE" when resourceType is null);
  // a missing or empty block fails.
  bool OpenFromResource(HMODULE module, LPCSTR name, LPCSTR resourceType = nullptr);
  // Lays the archive in a memory block over the open one. Its header is tested as Open tests it (a refused
  // overlay changes nothing). Resources it names that exist already are replaced when 'replace' is set and
  // kept otherwise; directories it does not list keep their content.
  bool AddFromMemory(const void* data, uint32_t length, bool replace);
  bool AddFromResource(HMODULE module, LPCSTR name, bool replace, LPCSTR resourceType = nullptr);
  // Closes and deletes every stream and frees the tree; returns the close result of the current stream.
  bool Close();

  // Reads a disk folder tree into 'dir': files become resources (name and type from the upper-cased base
  // name and extension), subfolders subdirectories. Names starting with "." are skipped, and so are
  // subfolders already on the current path (link loops) or deeper than kMaxDirDepth. False when the folder
  // itself cannot be listed; subfolders that cannot be listed are skipped.
  bool ReadFolder(CRezFolderStream* folderStream, CRezDir* dir, const char* folderPath, bool replace);

  // Lookups from the root (see CRezDir).
  CRezDir* GetDirFromPath(const char* path) const;
  CRezItem* GetItemFromPath(const char* path, uint32_t type) const;
  CRezItem* GetItemFromFilePath(const char* path) const;

  CRezDir* GetRootDir() const { return m_pRoot; }
  bool IsOpen() const { return m_bOpen; }
  bool IsReadOnly() const { return m_bReadOnly; }
  bool IsSorted() const { return m_bSorted; }
  bool IsCaseSensitive() const { return m_bCaseSensitive; }
  void SetCaseSensitive(bool caseSensitive) { m_bCaseSensitive = caseSensitive; }
  // Path separators: with a set, a byte separates exactly when it is in the set; null restores the default
  // (every byte but blank to ".", digits and letters separates).
  void SetSeparators(const char* separators);
  bool IsPathSeparator(unsigned char c) const { return m_separators[c]; }

  const char* GetPath() const { return m_pPath; }
  const char* GetTitle() const { return m_szTitle; }
  uint32_t GetVersion() const { return m_nVersion; }
  uint32_t GetRootPos() const { return m_nRootPos; }
  uint32_t GetRootSize() const { return m_nRootSize; }
  uint32_t GetRootTime() const { return m_nRootTime; }
  uint32_t GetNextWritePos() const { return m_nNextWritePos; }
  uint32_t GetArchiveTime() const { return m_nArchiveTime; }
  uint32_t GetMaxKeys() const { return m_nMaxKeys; }
  uint32_t GetMaxDirNameLength() const { return m_nMaxDirName; }
  uint32_t GetMaxItemNameLength() const { return m_nMaxItemName; }
  uint32_t GetMaxDescLength() const { return m_nMaxDesc; }
  uint32_t GetNextId() const { return m_nNextId; }
  int GetOpenLimit() const { return m_nOpenLimit; }
  CRezStream* GetStream() const { return m_pStream; }
  size_t GetStreamCount() const { return m_streams.size(); }

private:
  friend class CRezType;
  struct Header;
  struct BlockRead;

  static bool ParseHeader(const uint8_t* bytes, Header* header);
  void TakeHeader(const Header& header);
  bool OpenStream(CRezStream* stream, uint64_t length);
  bool ReadDirBlock(CRezDir* dir, uint32_t pos, uint32_t size, BlockRead& read, int depth);
  bool ReadFolderLevel(CRezFolderStream* folderStream, CRezDir* dir, const char* folderPath, bool replace,
                       std::vector<std::pair<uint64_t, uint64_t>>* chain, bool mustList,
                       std::unordered_map<std::string, PlatformListedFolder>* listing);
  CRezDir* NewDir(CRezDir* parent, const char* name, uint32_t pos, uint32_t size, uint32_t time);
  CRezType* FindOrAddType(CRezDir* dir, uint32_t code);
  bool AddItem(CRezDir* dir, CRezType* type, const char* name, uint32_t size, uint32_t pos, uint32_t time,
               uint32_t id, CRezStream* stream);
  void RemoveItem(CRezItem* item);
  CRezItem* AllocItem();
  void FreeItem(CRezItem* item);

  bool m_bReadOnly = true;
  bool m_bOpen = false;
  bool m_bSorted = false;
  std::vector<CRezStream*> m_streams;
  CRezStream* m_pStream = nullptr;  // the current stream: the one Open made
  uint32_t m_nNextId = kFirstAutoId;
  int m_nOpenLimit = kDefaultOpenLimit;
  uint32_t m_nRootPos = 0;
  uint32_t m_nRootSize = 0;
  uint32_t m_nRootTime = 0;
  uint32_t m_nNextWritePos = 0;
  uint32_t m_nArchiveTime = 0;
  uint32_t m_nVersion = 0;
  uint32_t m_nMaxKeys = 0;
  uint32_t m_nMaxDirName = 0;
  uint32_t m_nMaxItemName = 0;
  uint32_t m_nMaxDesc = 0;
  CRezDir* m_pRoot = nullptr;
  char* m_pPath = nullptr;
  bool m_bCaseSensitive = false;
  uint32_t m_nSubDirBuckets = 5;
  uint32_t m_nTypeBuckets = 9;
  uint32_t m_nItemBuckets = 19;
  std::vector<CRezItem*> m_itemBlocks;  // pool blocks of 100 records, kept until destruction
  CRezItem* m_pFreeItems = nullptr;
  char m_szTitle[61] = {};
  bool m_separators[256];
};
