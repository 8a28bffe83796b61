/*
 * Keeps a bounded log of write notes and a map of the files now failing, both in one record that
 * is never destroyed and guarded by its one mutex, which every call takes. A failure note updates
 * the map and joins the log, a kept-copy note only joins the log, and a success only clears the
 * file from the map. Readers either drain the log or query the map.
 */
#include "platform/WriteFailures.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

struct Record {
  std::mutex lock;
  std::deque<WriteFailureNote> notes;
  size_t dropped = 0;
  std::map<std::string, WriteNoteKind> failing;  // each failing file, with the kind of its last failure
};

// Never destroyed: the writer thread records the outcome of the writes it makes while the process exits, after
// the ordinary globals are gone.
Record& TheRecord() {
  static Record* const record = new Record;
  return *record;
}

// Called locked.
void Keep(Record& record, WriteFailureNote note) {
  // At the cap the oldest note goes first, so the log never holds more than kMaxWriteFailureNotes:
  // the 65th note drops the first and makes dropped 1.
  if (record.notes.size() >= kMaxWriteFailureNotes) {
    record.notes.pop_front();
    ++record.dropped;
  }
  record.notes.push_back(std::move(note));
}

}  // namespace

void PlatformNoteWriteFailure(const std::string& path, const std::string& what, WriteNoteKind kind) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  // A later failure overwrites the earlier kind, so a file refused and then unreadable counts as
  // kUnreadable only.
  record.failing[path] = kind;
  Keep(record, {path, what, kind});
}

void PlatformNoteWriteKept(const std::string& path, const std::string& what) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  Keep(record, {path, what, WriteNoteKind::kKeptCopy});
}

void PlatformNoteWriteSuccess(const std::string& path) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  // Erasing a path that never failed does nothing, and notes already logged for it stay until
  // taken.
  record.failing.erase(path);
}

std::vector<WriteFailureNote> PlatformTakeWriteFailures(size_t* dropped) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  // Copying and clearing under one lock puts a note recorded meanwhile in this batch or the next,
  // never both.
  std::vector<WriteFailureNote> taken(record.notes.begin(), record.notes.end());
  record.notes.clear();
  if (dropped != nullptr) *dropped = record.dropped;
  record.dropped = 0;
  return taken;
}

bool PlatformWritesFailing() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  return !record.failing.empty();
}

bool PlatformWritesFailing(WriteNoteKind kind) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  for (const auto& [path, why] : record.failing)
    if (why == kind) return true;
  return false;
}

std::vector<std::string> PlatformFailingWrites() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  std::vector<std::string> paths;
  // The map is ordered, so paths come back sorted as strings.
  for (const auto& [path, why] : record.failing) paths.push_back(path);
  return paths;
}

std::vector<std::string> PlatformFailingWrites(WriteNoteKind kind) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  std::vector<std::string> paths;
  for (const auto& [path, why] : record.failing)
    if (why == kind) paths.push_back(path);
  return paths;
}

void PlatformResetWriteFailures() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  record.notes.clear();
  record.dropped = 0;
  record.failing.clear();
}
