/*
 * Tracks, for each settings file, the batches of changes waiting for the writer and a cached view
 * of the file with those changes applied. Add queues a call's changes: synchronous calls get their
 * own batch, while asynchronous ones merge into the newest batch that no rewrite holds. Take gives
 * every pending batch to a rewrite and marks the newest call in flight. Written or Failed then
 * settles it, and Compact merges neighbouring free batches. Separately, the parse counters record
 * every read parse for tests.
 */
#include "platform/ProfilePending.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include <pthread.h>

#include "platform/WriterThread.h"

namespace profile {

namespace {

// The total is atomic so ReadParses can be read without a lock, while the per-path map takes
// g_parsesLock.
std::atomic<uint64_t> g_readParses{0};
std::mutex g_parsesLock;
std::unordered_map<std::string, uint64_t> g_parsesOf;

bool ApplyBatch(Doc* doc, const Batch& batch) {
  bool changed = false;
  // Apply is written first so it runs for every change, even after an earlier change reported a
  // difference.
  for (const OwnedChange& change : batch.changes) changed = Apply(doc, change) || changed;
  return changed;
}

// Both pair lists and section deletions decide the whole section.
bool IsSectionWide(const OwnedChange& change) { return change.hasPairs || !change.hasKey; }

}  // namespace

void MergeChange(std::vector<OwnedChange>* list, OwnedChange change) {
  const std::string section = Folded(change.section);
  if (IsSectionWide(change)) {
    // It decides the whole section: earlier changes of it go, and it takes the place of the first of them, where
    // the section was made.
    size_t first = list->size();
    size_t kept = 0;
    for (size_t i = 0; i < list->size(); ++i) {
      if (Folded((*list)[i].section) == section) {
        if (first == list->size()) first = kept;
        continue;
      }
      // Compacts the survivors in place. kept counts them, so first is an index into the list
      // after the resize.
      if (kept != i) (*list)[kept] = std::move((*list)[i]);
      ++kept;
    }
    const bool found = first != list->size();
    list->resize(kept);
    list->insert(found ? list->begin() + static_cast<std::ptrdiff_t>(first) : list->end(), std::move(change));
    return;
  }
  const std::string key = Folded(change.key);
  for (size_t i = list->size(); i-- > 0;) {
    OwnedChange& earlier = (*list)[i];
    if (Folded(earlier.section) != section) continue;
    // A key change that follows a section-wide change of its section must stay after it, so it is
    // appended instead of merged.
    if (IsSectionWide(earlier)) break;  // the key's change comes after the section's
    if (Folded(earlier.key) != key) continue;
    // The key's latest change, in the place of its earlier one; a setting made the section, which stays.
    const bool keepsSection = earlier.keepsSection || earlier.hasValue;
    earlier = std::move(change);
    if (!earlier.hasValue) earlier.keepsSection = keepsSection;
    return;
  }
  list->push_back(std::move(change));
}

// Never destroyed: the writer thread makes the rewrites still waiting while the process exits, after the ordinary
// globals are gone (whichever of them was made first).
PendingFiles& PendingFiles::Get() {
  // Allocated once and never deleted, so it outlives static destructors.
  static PendingFiles* const files = new PendingFiles;
  return *files;
}

PendingFiles::PendingFiles() {
  // The handler runs only in the child, after fork.
  pthread_atfork(nullptr, nullptr, &UnlockInChild);
  platform_writer::SetCloseListener(&WriterClosed);
}

void PendingFiles::WriterClosed() {
  PendingFiles& files = Get();
  std::lock_guard<std::mutex> hold(files.lock);
  ++files.closes;
  files.attempted.notify_all();
}

void PendingFiles::NoteUnreadable(const std::string& path) { m_unreadable.insert(path); }

bool PendingFiles::FoundUnreadable(const std::string& path) const { return m_unreadable.count(path) != 0; }

void PendingFiles::ForgetClosedRun() {
  m_unreadable.clear();
  std::vector<std::string> paths;
  // Paths are collected first, because ForgetIfIdle erases from m_entries and would break this
  // loop.
  for (auto& [path, entry] : m_entries) {
    std::deque<Batch> kept;
    for (Batch& batch : entry.pending)
      if (batch.sync) kept.push_back(std::move(batch));
    entry.pending = std::move(kept);
    entry.view.reset();
    entry.inFlight = 0;
    entry.failuresInARow = 0;
    paths.push_back(path);
  }
  for (const std::string& path : paths) ForgetIfIdle(path);
}

void PendingFiles::UnlockInChild() {
  // Builds fresh objects in the place of the inherited ones, without running their destructors.
  new (&Get().lock) std::mutex;
  new (&Get().attempted) std::condition_variable;
}

Entry* PendingFiles::Find(const std::string& path) {
  auto at = m_entries.find(path);
  return at == m_entries.end() ? nullptr : &at->second;
}

// Creates an empty entry when the path has none.
Entry& PendingFiles::At(const std::string& path) { return m_entries[path]; }

void PendingFiles::ForgetIfIdle(const std::string& path) {
  auto at = m_entries.find(path);
  if (at == m_entries.end()) return;
  Entry& entry = at->second;
  // A file whose rewrites keep failing keeps its entry, so the count of failures in a row
  // survives.
  if (entry.pins == 0 && entry.pending.empty() && entry.failuresInARow == 0) m_entries.erase(at);
}

std::vector<std::string> PendingFiles::PathsWithChanges() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : m_entries)
    if (!entry.pending.empty()) paths.push_back(path);
  return paths;
}

Doc& PendingFiles::ViewOf(Entry& entry, const std::string& path) {
  if (!entry.view) {
    CountParse(path);
    entry.view = std::make_unique<Doc>();
    // The disk copy lacks the queued changes, so every pending batch is replayed onto it.
    if (ReadDoc(path, entry.view.get()) == ReadResult::kUnreadable) NoteUnreadable(path);
    for (const Batch& batch : entry.pending) ApplyBatch(entry.view.get(), batch);
  }
  return *entry.view;
}

uint64_t PendingFiles::Add(Entry& entry, std::vector<OwnedChange> changes, bool sync) {
  // Numbers start at 1, so an inFlight of 0 can mean "none".
  const uint64_t seq = m_nextSeq++;
  // The view is updated right away, so reads made after this call see the change before it is
  // written.
  if (entry.view)
    for (const OwnedChange& change : changes) Apply(entry.view.get(), change);
  if (sync) {
    entry.pending.push_back(Batch{.seq = seq, .changes = std::move(changes), .sync = true, .failed = false});
    return seq;
  }
  Batch* open = nullptr;
  // A batch whose seq is at most inFlight belongs to a running rewrite. With inFlight 5, a last
  // batch numbered 5 gets a new batch after it, while one numbered 7 takes the merge.
  if (!entry.pending.empty() && !entry.pending.back().sync && entry.pending.back().seq > entry.inFlight)
    open = &entry.pending.back();
  if (open == nullptr) {
    entry.pending.push_back(Batch{.seq = seq, .changes = {}, .sync = false, .failed = false});
    open = &entry.pending.back();
  }
  for (OwnedChange& change : changes) MergeChange(&open->changes, std::move(change));
  open->seq = seq;
  return seq;
}

void PendingFiles::Drop(Entry& entry, uint64_t seq) {
  for (auto batch = entry.pending.begin(); batch != entry.pending.end(); ++batch) {
    if (batch->seq != seq) continue;
    entry.pending.erase(batch);
    // The view holds the dropped changes and is rebuilt on next use.
    entry.view.reset();
    // Removing a batch can leave two asynchronous batches side by side.
    Compact(entry);
    return;
  }
}

std::vector<Batch> PendingFiles::Take(Entry& entry) {
  // Copies the batches: they stay pending until Written or Failed settles this rewrite.
  std::vector<Batch> batches(entry.pending.begin(), entry.pending.end());
  entry.inFlight = batches.empty() ? 0 : batches.back().seq;
  return batches;
}

void PendingFiles::Written(Entry& entry, uint64_t last, Doc&& doc) {
  entry.inFlight = 0;
  entry.failuresInARow = 0;
  while (!entry.pending.empty() && entry.pending.front().seq <= last) entry.pending.pop_front();
  if (entry.view) {
    // The view becomes the file as written, with what was queued meanwhile.
    *entry.view = std::move(doc);
    entry.view->Changed();
    for (const Batch& batch : entry.pending) ApplyBatch(entry.view.get(), batch);
    // The view is kept only while reads pin it or changes still wait.
    if (entry.pins == 0 && entry.pending.empty()) entry.view.reset();
  }
  Compact(entry);
}

void PendingFiles::Failed(Entry& entry, uint64_t last) {
  entry.inFlight = 0;
  ++entry.failuresInARow;
  // Failed batches stay pending, so the next Take holds them again.
  for (Batch& batch : entry.pending) batch.failed = batch.failed || batch.seq <= last;
  Compact(entry);
}

void PendingFiles::Compact(Entry& entry) {
  for (size_t i = 1; i < entry.pending.size();) {
    Batch& before = entry.pending[i - 1];
    Batch& after = entry.pending[i];
    // A held batch keeps its seq at most inFlight and is never merged. i is not advanced after a
    // merge, so the merged batch is checked against the next one.
    if (before.sync || after.sync || before.seq <= entry.inFlight) {
      ++i;
      continue;
    }
    for (OwnedChange& change : after.changes) MergeChange(&before.changes, std::move(change));
    before.seq = after.seq;
    entry.pending.erase(entry.pending.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CountParse(const std::string& path) {
  ++g_readParses;
  std::lock_guard<std::mutex> hold(g_parsesLock);
  ++g_parsesOf[path];
}

uint64_t ReadParses() { return g_readParses.load(); }

uint64_t ReadParsesOf(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_parsesLock);
  const auto at = g_parsesOf.find(path);
  return at == g_parsesOf.end() ? 0 : at->second;
}

}  // namespace profile
