// What this process holds of each settings file beyond the disk: the changes queued for the writer and not yet
// written (the pending batches), and while reads are batched or changes wait, one parse of the file with those
// changes made (the view reads answer from).
//
// What callers may rely on:
// - Batches are written in order and a rewrite holds every batch waiting when it begins, so the changes of one
//   call are written together or not at all.
// - Memory stays bounded however long rewrites fail: the queued changes of a file that no rewrite holds yet
//   are kept as one batch in which a later change of a key supersedes an earlier change of that key and a
//   section replaced or deleted supersedes every earlier change of that section. A synchronous call's batch is
//   kept as it is, merged with no other, until its first rewrite has ended (its caller then drops it when that
//   rewrite failed).
// - Every member is called with lock held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"

namespace profile {

// The changes of one call, or of queued calls merged.
struct Batch {
  uint64_t seq = 0;  // the call's number (of merged calls, the newest one's)
  std::vector<OwnedChange> changes;
  bool sync = false;    // a synchronous call's, waiting for the outcome of the first rewrite holding it
  bool failed = false;  // a rewrite that held it failed
};

struct Entry {
  std::deque<Batch> pending;
  std::unique_ptr<Doc> view;
  int pins = 0;              // read batches alive
  uint64_t inFlight = 0;     // the newest call a rewrite under way holds (0: none); its batches are not merged
  int failuresInARow = 0;    // rewrites of the file that failed since the last one that went through
  uint64_t tries = 0;        // rewrites posted to the writer
};

class PendingFiles {
public:
  static PendingFiles& Get();
  PendingFiles();

  std::mutex lock;
  std::condition_variable attempted;  // told after every rewrite, made or failed, and after each close of the writer
  // The closes of the writer settled so far: a rewrite posted before one that has not ended by then never will.
  uint64_t closes = 0;

  // The files this process found there but could not read since the writer was last opened anew (reads answered
  // without them, so what was changed since was changed without their contents): no rewrite replaces them.
  void NoteUnreadable(const std::string& path);
  bool FoundUnreadable(const std::string& path) const;
  // For a process that starts its work anew once the writer closed (the game started again in one process):
  // what the ended run queued and no rewrite wrote is dropped, as the close drops its jobs (nothing of the
  // ended run lands after it; a synchronous call's batch is left to its caller, who drops it), and its reads are
  // made afresh, unreadable files judged by what the new run finds.
  void ForgetClosedRun();

  Entry* Find(const std::string& path);
  Entry& At(const std::string& path);
  // The entry goes when it holds nothing.
  void ForgetIfIdle(const std::string& path);
  // The files that hold changes waiting for a rewrite.
  std::vector<std::string> PathsWithChanges() const;
  // The view, built when missing: the file as on disk with the waiting batches applied.
  Doc& ViewOf(Entry& entry, const std::string& path);

  // Adds the changes of one call (checked already) and answers the call's number.
  uint64_t Add(Entry& entry, std::vector<OwnedChange> changes, bool sync);
  // Removes the batch of call seq (a synchronous call whose rewrite failed).
  void Drop(Entry& entry, uint64_t seq);
  // The batches for a rewrite about to begin, which holds them from then on.
  std::vector<Batch> Take(Entry& entry);
  // The rewrite holding the calls up to last wrote doc, or failed.
  void Written(Entry& entry, uint64_t last, Doc&& doc);
  void Failed(Entry& entry, uint64_t last);

private:
  // A child made by fork has only the thread that forked: a lock another thread held stays held in it for
  // good, so it starts with a free one.
  static void UnlockInChild();
  // Queued batches next to each other that no rewrite holds become one.
  void Compact(Entry& entry);

  // The writer's close listener: wakes the synchronous writes waiting for a rewrite the close dropped.
  static void WriterClosed();

  std::map<std::string, Entry> m_entries;  // by the file's key (platform_writer::KeyPath)
  std::set<std::string> m_unreadable;      // by the file's key
  uint64_t m_nextSeq = 1;
};

// Adds change after the changes of list (one batch's), dropping what it supersedes.
void MergeChange(std::vector<OwnedChange>* list, OwnedChange change);

// Counts one parse of the file at path made to answer reads, for the test seams.
void CountParse(const std::string& path);
// Parses made to answer reads: in all, and of the file at path (a key as platform_writer::KeyPath makes it).
uint64_t ReadParses();
uint64_t ReadParsesOf(const std::string& path);

}  // namespace profile
