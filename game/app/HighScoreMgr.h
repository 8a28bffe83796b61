// One score table: a sorted list of at most 25 entries, best first, kept in the settings file as one
// scrambled value, posted to the online daily and all-time boards and filled from a server board.
//
// Every set-up manager owns two score-board clients (daily and all-time, about 1.5 MB each, on the
// heap). A manager that was never set up has none: it loads and saves nothing, is never started, and
// PollServer reports nothing pending, so an upload loop counts it as ended, not failed.
//
// Texts are UTF-8 and are always cut on a character boundary (a name to 31 bytes, a GUID to 63); a
// stored or received name that is not UTF-8 is read as Windows-1252. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CZekLeaderboard;

class CHighScoreEntry {
public:
  virtual ~CHighScoreEntry() = default;
  // Same valid flag, completion time, workers, materials and name.
  virtual bool IsSameAs(const CHighScoreEntry& other) const;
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
  // An entry is offered to each board in at most this many uploads.
  static constexpr int kMaxPosts = 3;
  // The name of the built-in default scores, never posted.
  static constexpr const char* kDefaultScoreName = "Vantrel";
  // One day in time-stamp units: the daily board takes only games that ended within it.
  static constexpr int64_t kOneDay = 864000000000LL;
  // Entries asked for from a server board.
  static constexpr int kServerEntries = 20;

  enum PollResult { kPollIdle = 0, kPollPending = 1, kPollDone = 2, kPollFailed = 3 };

  CHighScoreMgr();
  virtual ~CHighScoreMgr();
  CHighScoreMgr(const CHighScoreMgr&) = delete;
  CHighScoreMgr& operator=(const CHighScoreMgr&) = delete;

  // When the table is not full and the entry is valid, copies it in and sorts again.
  virtual bool AddEntryCopy(const CHighScoreEntry& entry);
  // Sends the entries that may still go to the daily and the all-time board (only while idle). True
  // when both requests went out or there was nothing to send; false when a request was refused (then
  // nothing stays pending) or the manager has no clients.
  virtual bool BeginPutEntriesToServer();
  // Asks the daily client for entries 1 to 20 of the board (only while idle).
  virtual bool BeginGetEntriesFromServer();
  // PollResult. A finished upload gives kPollDone only when each board's request ended done or there
  // was none; a finished download replaces the table with the server's entries.
  virtual int PollServer();
  // Cancels whatever request either client still holds (also a failed one PollServer has reported),
  // so both are free again, and returns to idle.
  virtual void CancelServer();

  // False for a null board. Makes and initialises both clients (offline until a request is made);
  // false, with no clients, when either fails. The table is emptied; capacity is cut to 1..25.
  bool Init(const char* board, int flag, int capacity);
  // Clears all entries and destroys both clients.
  void Term();

  // False for a null or empty name, a name starting with "0", a negative completion time or a full
  // table; else the entry is added and the table sorted by (time, workers, materials), ascending.
  bool AddEntry(const char* name, int completionTime, int workers, int materials, const char* gameGuid,
                const char* installGuid, int64_t progStart, int64_t gameStart, int64_t gameEnd, int dailyPosts,
                int allTimePosts);
  void ClearEntries();
  // Makes room in a full table: its last, worst entry goes. (Choosing by post counts would leave a
  // table that is never uploaded, as offline, refusing every new score.)
  void TrimEntries();
  // The table as the daily client's field list, scrambled, under section/key of the settings file
  // (a null section is "Scores", a null or empty key the board name or "scores"). Entries with a
  // completion time of 0 are left out. The number saved; 0 on failure or without clients.
  int SaveEntries(const char* file, const char* section, const char* key);
  // The text SaveEntries stores under key (null or empty: the board name or "scores"); the number of
  // entries in it, -1 (text untouched) on failure or without clients.
  int FormatEntries(const char* key, std::string* text);
  // Empties the table and reads it back; a missing, unreadable or foreign value leaves it empty. Bad
  // entries (no name, a negative time) are skipped. The number of entries; 0 without clients.
  int LoadEntries(const char* file, const char* section, const char* key);

  // After an upload: raises the post counts (and the application's submit count) of the entries the
  // boards whose request ended done took; putting ends.
  void EndPutEntriesToServer(bool dailyDone = true, bool allTimeDone = true);
  // After a download: the table becomes the reply's entries with post counts 0; getting ends.
  void EndGetEntriesFromServer();

  CHighScoreEntry* GetEntry(int index);
  CHighScoreEntry* GetFirstEntry();
  CHighScoreEntry* GetNextEntry();

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  bool IsFull() const { return m_nCount >= m_nCapacity; }
  const char* GetBoard() const { return m_szBoard; }
  bool HasClients() const { return m_pDaily != nullptr; }
  bool IsPutting() const { return m_bPutting; }
  bool IsGetting() const { return m_bGetting; }
  CZekLeaderboard* GetDailyClient() { return m_pDaily.get(); }
  CZekLeaderboard* GetAllTimeClient() { return m_pAllTime.get(); }

private:
  void Reset();
  void Sort();
  void DestroyClients();
  // Reads the entries 1..capacity of the daily client's reply through AddEntry.
  void ReadEntriesFromReply(bool withPosts);
  // The fields of entry e under index i, on client; false when one did not fit.
  static bool AddEntryFields(CZekLeaderboard* client, int i, const CHighScoreEntry& e);
  // Daily: ended within a day of now; both: not the default name, fewer than kMaxPosts posts.
  bool TakesDaily(const CHighScoreEntry& e, int64_t now) const;
  bool TakesAllTime(const CHighScoreEntry& e) const;

  std::unique_ptr<CZekLeaderboard> m_pDaily;
  std::unique_ptr<CZekLeaderboard> m_pAllTime;
  bool m_bPutting;
  bool m_bGetting;
  char m_szBoard[64];
  int32_t m_nCount;
  int32_t m_nCapacity;
  CHighScoreEntry m_entries[kMaxEntries];
  int32_t m_nIterator;
};
