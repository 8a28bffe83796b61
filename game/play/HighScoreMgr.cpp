/*
 * Keeps one in-memory score table in a fixed array of slots, where m_nCount marks how many leading
 * slots hold entries. AddEntry fills the next free slot and then re-sorts, so slot 0 holds the
 * lowest completion time. Init sets the board name and capacity and empties the table.
 * GetFirstEntry and GetNextEntry share one cursor, m_nIterator, so two walks over the table cannot
 * run interleaved.
 */
#include "game/play/HighScoreMgr.h"

#include <cstring>
#include <utility>

namespace {
// Copies at most size - 1 characters and always ends the string, so long text is cut short and a
// null text becomes an empty string; size must be at least 1.
void CopyText(char* out, int size, const char* text) {
  if (text == nullptr) text = "";
  std::strncpy(out, text, (size_t)size - 1);
  out[size - 1] = '\0';
}

// Compares completion time, then workers, then materials; it returns false when all three match,
// so equal entries are never swapped.
bool Greater(const CHighScoreEntry& a, const CHighScoreEntry& b) {
  if (a.completiontime != b.completiontime) return a.completiontime > b.completiontime;
  if (a.workersemployed != b.workersemployed) return a.workersemployed > b.workersemployed;
  return a.materialsused > b.materialsused;
}
}  // namespace

void CHighScoreEntry::Clear() {
  valid = false;
  gameguid[0] = installguid[0] = name[0] = '\0';
  progstart = gamestart = gameend = 0;
  successfulpostsdaily = successfulpostsalltime = 0;
  completiontime = workersemployed = materialsused = 0;
}

void CHighScoreMgr::Reset() {
  for (CHighScoreEntry& e : m_entries) e.Clear();
  m_szBoard[0] = '\0';
  m_nCount = 0;
  m_nCapacity = kMaxEntries;
  m_nIterator = 0;
}

bool CHighScoreMgr::Init(const char* board, int /*flag*/, int capacity) {
  if (board == nullptr) return false;
  // Runs while the old capacity is still set, so the slots cleared are those of the previous
  // capacity.
  ClearEntries();
  // Clamps to the range 1 to kMaxEntries, so a capacity of 0 becomes 1 and 30 becomes 25.
  m_nCapacity = capacity < 1 ? 1 : (capacity > kMaxEntries ? kMaxEntries : capacity);
  CopyText(m_szBoard, sizeof m_szBoard, board);
  return true;
}

void CHighScoreMgr::Term() {
  for (CHighScoreEntry& e : m_entries) e.Clear();
  m_nCount = 0;
  m_nIterator = 0;
}

bool CHighScoreMgr::AddEntry(const char* name, int completionTime, int workers, int materials,
                             const char* gameGuid, const char* installGuid, int64_t progStart, int64_t gameStart,
                             int64_t gameEnd, int dailyPosts, int allTimePosts) {
  if (name == nullptr || name[0] == '\0' || name[0] == '0' || completionTime < 0 || IsFull()) return false;
  CHighScoreEntry& e = m_entries[m_nCount];
  e.Clear();
  e.valid = true;
  CopyText(e.name, sizeof e.name, name);
  CopyText(e.gameguid, sizeof e.gameguid, gameGuid);
  CopyText(e.installguid, sizeof e.installguid, installGuid);
  e.completiontime = completionTime;
  e.workersemployed = workers;
  e.materialsused = materials;
  e.progstart = progStart;
  e.gamestart = gameStart;
  e.gameend = gameEnd;
  e.successfulpostsdaily = dailyPosts;
  e.successfulpostsalltime = allTimePosts;
  ++m_nCount;
  Sort();
  return true;
}

void CHighScoreMgr::Sort() {
  // Swaps whenever an earlier slot is greater, which gives ascending order: times 50 then 40
  // become 40 then 50. Pointers from GetEntry stay on their slot, so after a sort they can point
  // at a different entry.
  for (int i = 0; i < m_nCount; ++i) {
    for (int j = i + 1; j < m_nCount; ++j) {
      if (Greater(m_entries[i], m_entries[j])) std::swap(m_entries[i], m_entries[j]);
    }
  }
}

void CHighScoreMgr::ClearEntries() {
  for (int i = 0; i < m_nCapacity; ++i) m_entries[i].Clear();
  m_nCount = 0;
}

void CHighScoreMgr::TrimEntries() {
  // Acts only on a full table and drops the last slot, which after sorting holds the highest time.
  if (m_nCount > 0 && IsFull()) m_entries[--m_nCount].Clear();
}

int CHighScoreMgr::LoadEntries(const char* /*file*/, const char* /*section*/, const char* /*key*/) {
  ClearEntries();
  return 0;
}

int CHighScoreMgr::SaveEntries(const char* /*file*/, const char* /*section*/, const char* /*key*/) { return m_nCount; }

CHighScoreEntry* CHighScoreMgr::GetEntry(int index) {
  // A negative or out-of-range index gives null instead of a slot.
  return index >= 0 && index < m_nCount ? &m_entries[index] : nullptr;
}

CHighScoreEntry* CHighScoreMgr::GetFirstEntry() {
  m_nIterator = 0;
  return GetNextEntry();
}

CHighScoreEntry* CHighScoreMgr::GetNextEntry() {
  // Returns null once the cursor passes the last entry, and keeps returning null until
  // GetFirstEntry rewinds it.
  if (m_nIterator >= m_nCount) return nullptr;
  return &m_entries[m_nIterator++];
}
