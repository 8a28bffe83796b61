/*
 * Keeps a list of the lookup misses that the engine reports through its miss hook, guarded by a
 * mutex. Init empties the list and installs a forwarding function; Term removes it. Each report is
 * matched by kind, number and name and counted, and it is logged only when it adds a new entry.
 * The list is capped, readers get a copy, and KindName supplies the word used in the log lines.
 */
#include "game/app/MissRecord.h"

#include "game/app/DebugLog.h"

CMissRecord g_MissRecord;

namespace {
// The hook takes a plain function, so this one forwards each report to the global record.
void RecordMiss(ZekMissKind kind, const char* name, int number) { g_MissRecord.Record(kind, name, number); }
// A record that keeps growing with new names points at a fault elsewhere; past this many distinct
// names only the counts of known ones grow.
constexpr size_t kMaxEntries = 4096;
}  // namespace

bool CMissRecord::Init() {
  Clear();
  SetZekMissHook(RecordMiss);
  return true;
}

void CMissRecord::Term() { SetZekMissHook(nullptr); }

void CMissRecord::Record(ZekMissKind kind, const char* name, int number) {
  // A null name is dropped with no count and no log line.
  if (!name) return;
  {
    // The lock covers only the search and the insert; the log line is written after it is
    // released.
    std::lock_guard<std::mutex> hold(m_lock);
    for (Entry& e : m_entries) {
      // All three must match, so the same image set missing at two frames makes two entries.
      if (e.kind == kind && e.number == number && e.name == name) {
        ++e.count;
        return;
      }
    }
    // Once the list is full, a new name is neither stored nor logged.
    if (m_entries.size() >= kMaxEntries) return;
    m_entries.push_back(Entry{kind, name, number, 1});
  }
  if (number >= 0)
    DebugPrintf("Missing %s: %s frame %d\n", KindName(kind), name, number);
  else
    DebugPrintf("Missing %s: %s\n", KindName(kind), name);
}

std::vector<CMissRecord::Entry> CMissRecord::GetEntries() const {
  std::lock_guard<std::mutex> hold(m_lock);
  // Returns a copy taken under the lock, so the caller reads it without holding the lock.
  return m_entries;
}

void CMissRecord::Clear() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_entries.clear();
}

const char* CMissRecord::KindName(ZekMissKind kind) {
  switch (kind) {
    case ZekMissKind::kImageSet:
      return "image set";
    case ZekMissKind::kImageFrame:
      return "image frame";
    case ZekMissKind::kSound:
      return "sound";
    case ZekMissKind::kAnimation:
      return "animation";
    case ZekMissKind::kFont:
      return "font";
    case ZekMissKind::kTalkTopic:
      return "talk topic";
    case ZekMissKind::kTextKey:
      return "text";
    case ZekMissKind::kFormat:
      return "format";
    case ZekMissKind::kCount:
      // kCount, and any value outside the enum, falls through to "?".
      break;
  }
  return "?";
}
