// One local score table: a sorted list of at most 25 entries, best first.
//
// Stand-in until the score tables are built in full: entries live in memory only (LoadEntries and
// SaveEntries keep nothing), there are no online clients, and TrimEntries drops the last entry.
#pragma once

#include <cstdint>

class CHighScoreEntry {
public:
  virtual ~CHighScoreEntry() = default;
  void Clear();

  bool valid = false;
  char gameguid[64] = "";
  char installguid[64] = "";
  int64_t progstart = 0;  // time stamps in 100 ns units
  int64_t gamestart = 0;
  int64_t gameend = 0;
  int32_t successfulpostsdaily = 0;
  int32_t successfulpostsalltime = 0;
  char name[32] = "";
  int32_t completiontime = 0;  // lower is better
  int32_t workersemployed = 0;
  int32_t materialsused = 0;
};

class CHighScoreMgr {
public:
  static constexpr int kMaxEntries = 25;

  CHighScoreMgr() { Reset(); }
  virtual ~CHighScoreMgr() = default;

  // Keeps the board name (null refused) and the capacity (1 to 25); the table is emptied.
  bool Init(const char* board, int flag, int capacity);
  void Term();

  // False for a null or empty name, a name starting with "0", a negative completion time or a full
  // table; else the entry is added and the table sorted by (time, workers, materials), ascending.
  bool AddEntry(const char* name, int completionTime, int workers, int materials, const char* gameGuid,
                const char* installGuid, int64_t progStart, int64_t gameStart, int64_t gameEnd, int dailyPosts,
                int allTimePosts);
  void ClearEntries();
  // Makes room in a full table by dropping its last entry.
  void TrimEntries();
  // The table is kept between runs by the settings file once the stand-in goes; for now both keep
  // nothing: LoadEntries empties the table and returns 0, SaveEntries returns the entry count.
  int LoadEntries(const char* file, const char* section, const char* key);
  int SaveEntries(const char* file, const char* section, const char* key);

  CHighScoreEntry* GetEntry(int index);
  CHighScoreEntry* GetFirstEntry();
  CHighScoreEntry* GetNextEntry();

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  bool IsFull() const { return m_nCount >= m_nCapacity; }
  const char* GetBoard() const { return m_szBoard; }

private:
  void Reset();
  void Sort();

  char m_szBoard[64];
  int32_t m_nCount;
  int32_t m_nCapacity;
  CHighScoreEntry m_entries[kMaxEntries];
  int32_t m_nIterator;
};
