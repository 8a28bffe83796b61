/*
 * Keeps a fixed array of high-score entries sorted by completion time, then workers, then
 * materials, lowest first. It moves them between that array, a profile file and two leaderboard
 * clients, one for the daily board and one for the all-time board. Init must create both clients
 * first, since loading, saving and server calls all return early without them. A server exchange
 * runs as BeginPut or BeginGet, then PollServer on each frame until it reports done or failed, and
 * PollServer itself calls the matching End method. m_bPutting and m_bGetting allow only one
 * exchange at a time, and CancelServer drops any request still held.
 */
#include "game/app/HighScoreMgr.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/ZekUtil.h"
#include "engine/net/ZekLeaderboard.h"
#include "game/app/DebugLog.h"
#include "game/app/EditField.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/LocalScores.h"
#include "game/app/StartupValues.h"
#include "platform/Win32Profile.h"

namespace {
constexpr const char* kServletPath = "/ZekLeaderBoard1Servlet/ZekLeaderBoard1Servlet";
constexpr const char* kGameName = "frw3";

// A null text is copied as an empty string, and the result is converted to UTF-8 within the size
// given.
void CopyText(char* out, int size, const char* text) { StoredTextToUtf8(text ? text : "", out, (size_t)size); }

bool Greater(const CHighScoreEntry& a, const CHighScoreEntry& b) {
  // Orders by completion time, then workers, then materials. For example, A(300, 5, 10) and B(300,
  // 4, 99) tie on time, and A has more workers, so A is greater and Sort puts B first.
  if (a.completiontime != b.completiontime) return a.completiontime > b.completiontime;
  if (a.workersemployed != b.workersemployed) return a.workersemployed > b.workersemployed;
  return a.materialsused > b.materialsused;
}

// Numbers that do not fit 32 bits are held at the nearest end rather than wrapped.
int ReadInt(CZekLeaderboard* client, int index, const char* name) {
  int64_t v = client->GetReplyInt64(index, name, 0);
  // For example, a reply value of 3000000000 comes back as INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return (int)v;
}

// Any text a client takes is read whole and then cut to the field on a character boundary.
void ReadText(CZekLeaderboard* client, int index, const char* name, std::vector<char>& buffer, char* out,
              int size) {
  // A failed read leaves an empty name, and AddEntry then rejects the row.
  if (!client->GetReplyString(index, name, buffer.data(), (int)buffer.size())) buffer[0] = '\0';
  CopyText(out, size, buffer.data());
}

bool IsDefaultName(const CHighScoreEntry& e) { return std::strcmp(e.name, CHighScoreMgr::kDefaultScoreName) == 0; }

bool IsNewestGame(const CHighScoreEntry& e) {
  return g_pNewestScoreEntry != nullptr && std::strcmp(e.gameguid, g_pNewestScoreEntry->gameguid) == 0;
}

bool RequestOk(int status) { return status == CZekLeaderboard::kDone || status == CZekLeaderboard::kNoRequest; }
}  // namespace

bool CHighScoreEntry::IsSameAs(const CHighScoreEntry& other) const {
  // Compares the score fields and the name only; the guids, time stamps and post counts are
  // ignored.
  return valid == other.valid && completiontime == other.completiontime &&
         workersemployed == other.workersemployed && materialsused == other.materialsused &&
         std::strcmp(name, other.name) == 0;
}

void CHighScoreEntry::Clear() {
  valid = false;
  gameguid[0] = installguid[0] = name[0] = '\0';
  progstart = gamestart = gameend = 0;
  successfulpostsdaily = successfulpostsalltime = 0;
  completiontime = workersemployed = materialsused = 0;
}

CHighScoreMgr::CHighScoreMgr() { Reset(); }

CHighScoreMgr::~CHighScoreMgr() = default;

void CHighScoreMgr::Reset() {
  for (CHighScoreEntry& e : m_entries) e.Clear();
  m_bPutting = m_bGetting = false;
  m_szBoard[0] = '\0';
  m_nCount = 0;
  // Without Init, the full kMaxEntries capacity is used.
  m_nCapacity = kMaxEntries;
  m_nIterator = 0;
}

void CHighScoreMgr::DestroyClients() {
  if (m_pDaily) m_pDaily->Term();
  if (m_pAllTime) m_pAllTime->Term();
  m_pDaily.reset();
  m_pAllTime.reset();
  m_bPutting = m_bGetting = false;
}

bool CHighScoreMgr::Init(const char* board, int /*flag*/, int capacity) {
  if (board == nullptr) return false;
  // The old clients are destroyed before the new ones are built, so a failure here leaves the
  // manager with no clients.
  DestroyClients();
  const CStartupValues& v = g_StartupValues;
  std::unique_ptr<CZekLeaderboard> daily(new (std::nothrow) CZekLeaderboard);
  std::unique_ptr<CZekLeaderboard> allTime(new (std::nothrow) CZekLeaderboard);
  // No setting holds a partner id.
  if (!daily || !allTime ||
      !daily->Init(&g_ServerPost, v.scoreHost, kServletPath, kGameName, v.versionText, "english", v.region,
                   0, "", v.channelId) ||
      !allTime->Init(&g_ServerPost, v.scoreHost, kServletPath, kGameName, v.versionText, "english", v.region,
                     0, "", v.channelId)) {
    return false;
  }
  m_pDaily = std::move(daily);
  m_pAllTime = std::move(allTime);
  ClearEntries();
  // Capacity is clamped: 0 becomes 1, and anything above kMaxEntries becomes kMaxEntries.
  m_nCapacity = capacity < 1 ? 1 : (capacity > kMaxEntries ? kMaxEntries : capacity);
  CopyText(m_szBoard, sizeof m_szBoard, board);
  return true;
}

void CHighScoreMgr::Term() {
  for (CHighScoreEntry& e : m_entries) e.Clear();
  m_nCount = 0;
  m_nIterator = 0;
  DestroyClients();
}

bool CHighScoreMgr::AddEntry(const char* name, int completionTime, int workers, int materials,
                             const char* gameGuid, const char* installGuid, int64_t progStart, int64_t gameStart,
                             int64_t gameEnd, int dailyPosts, int allTimePosts) {
  // Rejects a null or empty name, a name starting with '0', a negative completion time, or a full
  // list. A time of 0 is accepted here, but saving skips it.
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
  // Each insertion re-sorts the list, so indices and any walk with GetNextEntry shift after an
  // add.
  Sort();
  return true;
}

bool CHighScoreMgr::AddEntryCopy(const CHighScoreEntry& entry) {
  if (IsFull() || !entry.valid) return false;
  CHighScoreEntry& e = m_entries[m_nCount];
  e = entry;
  // Forces termination of each copied text field, since the source may have filled its arrays
  // completely.
  e.name[sizeof e.name - 1] = e.gameguid[sizeof e.gameguid - 1] = e.installguid[sizeof e.installguid - 1] = '\0';
  ++m_nCount;
  Sort();
  return true;
}

void CHighScoreMgr::Sort() {
  // Swaps in place: after pass i, slot i holds the least entry of the rest.
  for (int i = 0; i < m_nCount; ++i) {
    for (int j = i + 1; j < m_nCount; ++j) {
      if (Greater(m_entries[i], m_entries[j])) std::swap(m_entries[i], m_entries[j]);
    }
  }
}

void CHighScoreMgr::ClearEntries() {
  // Only slots below the current capacity are cleared.
  for (int i = 0; i < m_nCapacity; ++i) m_entries[i].Clear();
  m_nCount = 0;
}

void CHighScoreMgr::TrimEntries() {
  // Drops the last entry, the greatest under Greater, only when the list is full.
  if (m_nCount > 0 && IsFull()) m_entries[--m_nCount].Clear();
}

bool CHighScoreMgr::AddEntryFields(CZekLeaderboard* c, int i, const CHighScoreEntry& e) {
  // Stops at the first field the client refuses, so false means this row is incomplete.
  return c->AddScoreField(i, "name", e.name) && c->AddScoreFieldInt(i, "completiontime", e.completiontime) &&
         c->AddScoreFieldInt(i, "workersemployed", e.workersemployed) &&
         c->AddScoreFieldInt(i, "materialsused", e.materialsused) && c->AddScoreField(i, "gameguid", e.gameguid) &&
         c->AddScoreField(i, "installguid", e.installguid) && c->AddScoreFieldInt64(i, "progstart", e.progstart) &&
         c->AddScoreFieldInt64(i, "gamestart", e.gamestart) && c->AddScoreFieldInt64(i, "gameend", e.gameend);
}

int CHighScoreMgr::SaveEntries(const char* file, const char* section, const char* key) {
  if (file == nullptr) return 0;
  if (section == nullptr) section = "Scores";
  // The key falls back to the board name, then to "scores", the same default LoadEntries uses.
  if (key == nullptr || key[0] == '\0') key = m_szBoard[0] ? m_szBoard : "scores";
  std::string text;
  const int saved = FormatEntries(key, &text);
  if (saved < 0) return 0;
  return WritePrivateProfileStringA(section, key, text.c_str(), file) != FALSE ? saved : 0;
}

int CHighScoreMgr::FormatEntries(const char* key, std::string* text) {
  if (!HasClients()) {
    DebugPrintf("CHighScoreMgr::SaveEntries : no clients, m_sBoard = %s\n", m_szBoard);
    return -1;
  }
  if (key == nullptr || key[0] == '\0') key = m_szBoard[0] ? m_szBoard : "scores";
  CZekLeaderboard* c = m_pDaily.get();
  // The daily client's score fields serve as scratch space and are cleared before and after, so
  // any pending upload fields must not be on it.
  c->ClearScoreFields();
  int saved = 0;
  bool fits = true;
  for (int i = 1; i <= m_nCapacity && fits; ++i) {
    const CHighScoreEntry& e = m_entries[i - 1];
    // The slot number stays the entry's position, so skipped entries leave gaps in the numbering.
    if (e.completiontime <= 0) continue;
    fits = AddEntryFields(c, i, e) && c->AddScoreFieldInt(i, "successfulpostsdaily", e.successfulpostsdaily) &&
           c->AddScoreFieldInt(i, "successfulpostsalltime", e.successfulpostsalltime);
    ++saved;
  }
  const bool ok = fits && c->FormatOffline(key, text);
  c->ClearScoreFields();
  return ok ? saved : -1;
}

void CHighScoreMgr::ReadEntriesFromReply(bool withPosts) {
  CZekLeaderboard* c = m_pDaily.get();
  std::vector<char> buffer(CZekLeaderboard::kMaxValueLength + 1);
  // Reads each slot from 1 to capacity. Rows the reply lacks come back with empty names and are
  // dropped by AddEntry.
  for (int i = 1; i <= m_nCapacity; ++i) {
    CHighScoreEntry e;
    ReadText(c, i, "name", buffer, e.name, sizeof e.name);
    ReadText(c, i, "gameguid", buffer, e.gameguid, sizeof e.gameguid);
    ReadText(c, i, "installguid", buffer, e.installguid, sizeof e.installguid);
    AddEntry(e.name, ReadInt(c, i, "completiontime"), ReadInt(c, i, "workersemployed"),
             ReadInt(c, i, "materialsused"), e.gameguid, e.installguid, c->GetReplyInt64(i, "progstart", 0),
             c->GetReplyInt64(i, "gamestart", 0), c->GetReplyInt64(i, "gameend", 0),
             withPosts ? ReadInt(c, i, "successfulpostsdaily") : 0,
             withPosts ? ReadInt(c, i, "successfulpostsalltime") : 0);
  }
}

int CHighScoreMgr::LoadEntries(const char* file, const char* section, const char* key) {
  ClearEntries();
  if (!HasClients()) {
    DebugPrintf("CHighScoreMgr::LoadEntries : no clients, m_sBoard = %s\n", m_szBoard);
    return 0;
  }
  if (file == nullptr) return 0;
  if (section == nullptr) section = "Scores";
  if (key == nullptr || key[0] == '\0') key = m_szBoard[0] ? m_szBoard : "scores";
  // ClearEntries has already run, so a failed load returns 0 with an empty list.
  if (!m_pDaily->LoadOffline(key, file, section)) return 0;
  ReadEntriesFromReply(true);
  return m_nCount;
}

bool CHighScoreMgr::TakesDaily(const CHighScoreEntry& e, int64_t now) const {
  // Mirrors the daily filter of BeginPutEntriesToServer, so EndPut counts only the entries that
  // were offered.
  return e.valid && !IsDefaultName(e) && e.successfulpostsdaily < kMaxPosts && e.gameend >= now - kOneDay;
}

bool CHighScoreMgr::TakesAllTime(const CHighScoreEntry& e) const {
  return e.valid && e.completiontime >= 1 && !IsDefaultName(e) && e.successfulpostsalltime < kMaxPosts;
}

bool CHighScoreMgr::BeginPutEntriesToServer() {
  if (!HasClients() || m_bPutting || m_bGetting) return false;
  DebugPrintf("CHighScoreMgr::BeginPutEntriesToServer : m_sBoard = %s\n", m_szBoard);
  const int64_t now = GetSystemTimeAsInt64();
  // One counter runs over both boards, so each row sent gets the next submit number.
  int submits = g_GameOptions.numScoreSubmits;
  char board[96];

  // Daily board: a game that ended more than a day ago is no longer offered but uses up one post.
  CZekLeaderboard* d = m_pDaily.get();
  d->ClearScoreFields();
  int k = 0;
  int rankIndex = 0;
  bool fits = true;
  for (int i = 0; i < m_nCount && fits; ++i) {
    CHighScoreEntry& e = m_entries[i];
    if (!e.valid || IsDefaultName(e) || e.successfulpostsdaily >= kMaxPosts) continue;
    if (e.gameend < now - kOneDay) {
      ++e.successfulpostsdaily;
      continue;
    }
    ++k;
    fits = AddEntryFields(d, k, e) && d->AddScoreFieldInt(k, "numruns", g_GameOptions.numRuns) &&
           d->AddScoreFieldInt(k, "numscoresubmits", submits++);
    // rankIndex marks the row of the newest game on its first daily post, and the server's rank
    // for that row goes to g_nDailyRankSlot.
    if (IsNewestGame(e) && e.successfulpostsdaily == 0) rankIndex = k;
  }
  if (!fits) {
    d->ClearScoreFields();
    return false;
  }
  if (k > 0) {
    // With board "easy", the daily board name is "easy_daily"; with no board name, it is just
    // "daily".
    std::snprintf(board, sizeof board, "%s%s", m_szBoard, m_szBoard[0] ? "_daily" : "daily");
    if (d->AddScores(board, nullptr, rankIndex, &g_nDailyRankSlot, 0, nullptr) != CZekLeaderboard::kSent) {
      d->ClearScoreFields();
      return false;
    }
    m_bPutting = true;
  }

  CZekLeaderboard* a = m_pAllTime.get();
  a->ClearScoreFields();
  k = 0;
  rankIndex = 0;
  // This loop needs the daily part to have succeeded, so fits is still true when it starts.
  for (int i = 0; i < m_nCount && fits; ++i) {
    const CHighScoreEntry& e = m_entries[i];
    if (!TakesAllTime(e)) continue;
    ++k;
    fits = AddEntryFields(a, k, e) && a->AddScoreFieldInt(k, "numruns", g_GameOptions.numRuns) &&
           a->AddScoreFieldInt(k, "numscoresubmits", submits++);
    if (IsNewestGame(e) && e.successfulpostsalltime == 0) rankIndex = k;
  }
  if (k > 0) {
    std::snprintf(board, sizeof board, "%s%s", m_szBoard, m_szBoard[0] ? "_alltime" : "alltime");
    if (!fits || a->AddScores(board, nullptr, rankIndex, &g_nAllTimeRankSlot, 0, nullptr) != CZekLeaderboard::kSent) {
      a->ClearScoreFields();
      // A failed all-time send also cancels the daily request, so neither board is left half-sent.
      d->CancelRequest();
      m_bPutting = false;
      return false;
    }
    m_bPutting = true;
  }
  // When neither board has anything to send, this returns true with m_bPutting still false, and
  // PollServer then reports idle.
  return true;
}

void CHighScoreMgr::EndPutEntriesToServer(bool dailyDone, bool allTimeDone) {
  DebugPrintf("CHighScoreMgr::EndPutEntriesToServer : m_sBoard = %s\n", m_szBoard);
  const int64_t now = GetSystemTimeAsInt64();
  // Only a board that took the upload counts it, so a failed upload keeps the entry's tries.
  for (int i = 0; i < m_nCount; ++i) {
    CHighScoreEntry& e = m_entries[i];
    // Each board that took the upload adds one post to its entries and one to the global submit
    // count.
    if (dailyDone && TakesDaily(e, now)) {
      ++e.successfulpostsdaily;
      ++g_GameOptions.numScoreSubmits;
    }
    if (allTimeDone && TakesAllTime(e)) {
      ++e.successfulpostsalltime;
      ++g_GameOptions.numScoreSubmits;
    }
  }
  m_bPutting = false;
}

bool CHighScoreMgr::BeginGetEntriesFromServer() {
  if (!HasClients() || m_bPutting || m_bGetting) return false;
  DebugPrintf("CHighScoreMgr::BeginGetEntriesFromServer : m_sBoard = %s\n", m_szBoard);
  // Asks for slots 1 to kServerEntries of the board itself, with no daily or all-time suffix.
  if (m_pDaily->GetScores(m_szBoard, 1, kServerEntries, nullptr) != CZekLeaderboard::kSent) {
    DebugPrintf("CHighScoreMgr::BeginGetEntriesFromServer : BeginGetFromServer failed!\n");
    return false;
  }
  m_bGetting = true;
  return true;
}

void CHighScoreMgr::EndGetEntriesFromServer() {
  DebugPrintf("CHighScoreMgr::EndGetEntriesFromServer : m_sBoard = %s\n", m_szBoard);
  // The local list is replaced by the server's rows, and the post counts are reset to 0.
  ClearEntries();
  if (HasClients()) ReadEntriesFromReply(false);
  m_bGetting = false;
}

int CHighScoreMgr::PollServer() {
  if (!HasClients()) return kPollIdle;
  if (m_bPutting) {
    int daily = m_pDaily->PollAddScores();
    int allTime = m_pAllTime->PollAddScores();
    // Stays pending while either client is still sending.
    if (daily == CZekLeaderboard::kSent || allTime == CZekLeaderboard::kSent) return kPollPending;
    // Mended: done needs both boards done (or without a request), not just the all-time one.
    EndPutEntriesToServer(RequestOk(daily), RequestOk(allTime));
    return RequestOk(daily) && RequestOk(allTime) ? kPollDone : kPollFailed;
  }
  if (m_bGetting) {
    // A download is polled through the daily client, the one that sent it.
    int status = m_pDaily->PollAddScores();
    if (status == CZekLeaderboard::kSent) return kPollPending;
    EndGetEntriesFromServer();
    return RequestOk(status) ? kPollDone : kPollFailed;
  }
  return kPollIdle;
}

void CHighScoreMgr::CancelServer() {
  // A request that ended in failure stays on its client after PollServer has cleared the flags;
  // cancelling both clients always frees them.
  if (m_pDaily) m_pDaily->CancelRequest();
  if (m_pAllTime) m_pAllTime->CancelRequest();
  m_bPutting = m_bGetting = false;
}

CHighScoreEntry* CHighScoreMgr::GetEntry(int index) {
  // Indices run from 0 to count - 1 in sorted order, and anything else gives null.
  return index >= 0 && index < m_nCount ? &m_entries[index] : nullptr;
}

CHighScoreEntry* CHighScoreMgr::GetFirstEntry() {
  // Starts a walk over the sorted entries that GetNextEntry continues. It returns null on an empty
  // list.
  m_nIterator = 0;
  return GetNextEntry();
}

CHighScoreEntry* CHighScoreMgr::GetNextEntry() {
  if (m_nIterator >= m_nCount) return nullptr;
  return &m_entries[m_nIterator++];
}
