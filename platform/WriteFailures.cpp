#include "platform/WriteFailures.h"

#include <deque>
#include <mutex>
#include <set>

namespace {

struct Record {
  std::mutex lock;
  std::deque<WriteFailureNote> notes;
  size_t dropped = 0;
  std::set<std::string> failing;
};

// Never destroyed: the writer thread records the outcome of the writes it makes while the process exits, after
// the ordinary globals are gone.
Record& TheRecord() {
  static Record* const record = new Record;
  return *record;
}

}  // namespace

void PlatformNoteWriteFailure(const std::string& path, const std::string& what) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  record.failing.insert(path);
  if (record.notes.size() >= kMaxWriteFailureNotes) {
    record.notes.pop_front();
    ++record.dropped;
  }
  record.notes.push_back({path, what});
}

void PlatformNoteWriteSuccess(const std::string& path) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  record.failing.erase(path);
}

std::vector<WriteFailureNote> PlatformTakeWriteFailures(size_t* dropped) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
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

std::vector<std::string> PlatformFailingWrites() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  return {record.failing.begin(), record.failing.end()};
}

void PlatformResetWriteFailures() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> hold(record.lock);
  record.notes.clear();
  record.dropped = 0;
  record.failing.clear();
}
