#include "platform/FileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include <pthread.h>

#include "platform/ProfilePending.h"
#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/WriteFailures.h"
#include "platform/WriterThread.h"

namespace {

std::atomic<bool (*)(int)> g_fileSeam{nullptr};

// Whole-file writes are filed under their path's key, apart from the settings files' keys.
std::string KeyOf(const char* path) { return "file:" + platform_writer::KeyPath(path); }
// A removal has a key of its own: a later write of the file must not take its place in the order.
std::string RemovalKeyOf(const char* path) { return "remove:" + platform_writer::KeyPath(path); }

// Per file key: how many writes were queued, and the number of the last one that landed. One entry per file
// the process writes. Never destroyed, as the writer is not: a job may still run at the end of the process.
struct WriteCounts {
  uint64_t queued = 0;
  uint64_t landed = 0;
};
struct WriteBooks {
  std::mutex lock;
  std::map<std::string, WriteCounts> counts;
};

WriteBooks& Books() {
  static WriteBooks* books = [] {
    // A child made by fork may find the lock held by a thread it does not have.
    pthread_atfork(nullptr, nullptr, [] { new (&Books().lock) std::mutex; });
    return new WriteBooks;
  }();
  return *books;
}

uint64_t CountQueued(const std::string& key) {
  WriteBooks& books = Books();
  std::lock_guard<std::mutex> hold(books.lock);
  return ++books.counts[key].queued;
}

void CountLanded(const std::string& key, uint64_t number) {
  WriteBooks& books = Books();
  std::lock_guard<std::mutex> hold(books.lock);
  WriteCounts& counts = books.counts[key];
  counts.landed = std::max(counts.landed, number);
}

uint64_t LastLanded(const std::string& key) {
  WriteBooks& books = Books();
  std::lock_guard<std::mutex> hold(books.lock);
  auto at = books.counts.find(key);
  return at == books.counts.end() ? 0 : at->second.landed;
}

}  // namespace

bool PlatformReplaceWholeFile(const std::string& target, const std::string& temp, bool exclusive, const char* data,
                              size_t size, bool (*seam)(int step)) {
  const auto goesOn = [seam](int step) { return seam == nullptr || seam(step); };
  FILE* f = std::fopen(temp.c_str(), exclusive ? "wbx" : "wb");
  if (f == nullptr) return false;
  // A writer the seam stops leaves everything as a kill would leave it: no clean-up.
  const auto stopped = [f] {
    std::fclose(f);
    errno = 0;
    return false;
  };
  // A failure's reason outlives the clean-up.
  const auto failed = [&temp] {
    const int why = errno;
    std::remove(temp.c_str());
    errno = why;
    return false;
  };
  if (!goesOn(kFileStepTempCreated)) return stopped();
  const size_t half = size / 2;
  bool ok = std::fwrite(data, 1, half, f) == half;
  if (seam != nullptr) {
    ok = std::fflush(f) == 0 && ok;
    if (!goesOn(kFileStepHalfWritten)) return stopped();
  }
  ok = ok && std::fwrite(data + half, 1, size - half, f) == size - half;
  if (!goesOn(kFileStepAllWritten)) return stopped();
  ok = PlatformSyncFile(f) && ok;
  int why = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    if (errno == 0) errno = why;
    return failed();
  }
  if (!goesOn(kFileStepSynced)) {
    errno = 0;
    return false;
  }
  // The rename is what makes the new image the file: once the writer has closed (the process is ending, its
  // window gone or going), an image made earlier must not land over what a later start may have written.
  if (!platform_writer::Commit([&temp, &target] { return PlatformRenameFile(temp.c_str(), target.c_str()); }))
    return failed();
  if (!goesOn(kFileStepRenamed)) {
    errno = 0;
    return false;
  }
  return true;
}

bool PlatformQueueFileWrite(const char* path, const void* data, size_t size) {
  if (path == nullptr || (data == nullptr && size > 0)) return false;
  auto image = std::make_shared<std::vector<char>>(static_cast<const char*>(data), static_cast<const char*>(data) + size);
  const std::string key = KeyOf(path);
  const uint64_t number = CountQueued(key);
  // Resolved by the writer: the caller touches no disk, not even for the name.
  return platform_writer::Post(key, [given = std::string(path), image, key, number] {
    const std::string target = PlatformResolvePath(given.c_str());
    errno = 0;
    if (PlatformReplaceWholeFile(target, target + ".tmp", false, image->data(), image->size(), g_fileSeam.load())) {
      CountLanded(key, number);
      PlatformNoteWriteSuccess(target);
      return true;
    }
    const int why = errno;
    const std::string what =
        why != 0 ? "could not be written: " + std::generic_category().message(why) : "could not be written";
    PlatformNoteWriteFailure(target, what);
    OutputDebugStringA(("file writer: " + target + " " + what + "; the file before stays\n").c_str());
    return false;
  });
}

uint64_t PlatformFileWritesQueued(const char* path) {
  if (path == nullptr) return 0;
  const std::string key = KeyOf(path);
  WriteBooks& books = Books();
  std::lock_guard<std::mutex> hold(books.lock);
  auto at = books.counts.find(key);
  return at == books.counts.end() ? 0 : at->second.queued;
}

bool PlatformQueueStaleFileRemoval(const char* path, uint64_t mark) {
  if (path == nullptr) return false;
  return platform_writer::Post(RemovalKeyOf(path), [given = std::string(path), key = KeyOf(path), mark] {
    // A write queued after the mark is on the disk: the file is no longer the stale one.
    if (LastLanded(key) > mark) return true;
    const std::string target = PlatformResolvePath(given.c_str());
    errno = 0;
    // Like a rename, the removal changes what the disk holds: once the writer has closed it is not made.
    if (platform_writer::Commit([&target] { return PlatformRemoveFile(target.c_str()); })) return true;
    const int why = errno;
    const std::string what =
        why != 0 ? "could not be removed: " + std::generic_category().message(why) : "could not be removed";
    PlatformNoteWriteFailure(target, what);
    OutputDebugStringA(("file writer: " + target + " " + what + "\n").c_str());
    return false;
  });
}

bool PlatformFlushFileWrites(const char* path) {
  if (path == nullptr) return platform_writer::Flush(nullptr);
  const std::string removal = RemovalKeyOf(path);
  platform_writer::Flush(&removal);
  const std::string key = KeyOf(path);
  return platform_writer::Flush(&key);
}

bool PlatformFileWritePending(const char* path) {
  return path != nullptr && platform_writer::Pending(KeyOf(path));
}

void PlatformCancelFileWrites(const char* path) {
  if (path != nullptr) platform_writer::Cancel(KeyOf(path));
}

namespace {
std::atomic<uint32_t> g_lastCloseMs{0};
}  // namespace

bool PlatformCloseFileWrites(uint32_t timeoutMs, std::vector<std::string>* unsaved) {
  std::vector<std::string> keys;
  const bool closing = !platform_writer::Closed();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = platform_writer::Close(timeoutMs, &keys);
  if (closing) {
    g_lastCloseMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  if (unsaved != nullptr) {
    unsaved->clear();
    for (const std::string& key : keys) unsaved->push_back(platform_writer::PathOfKey(key));
  }
  return ok;
}

uint32_t PlatformLastFileWritesCloseMs() { return g_lastCloseMs; }

void PlatformReopenFileWrites() {
  if (!platform_writer::Closed()) return;
  platform_writer::Reopen();
  // Nothing the ended run queued for the settings files lands now, and they are read afresh.
  profile::PendingFiles& files = profile::PendingFiles::Get();
  std::lock_guard<std::mutex> hold(files.lock);
  files.ForgetClosedRun();
}

void PlatformSetFileWriteSeam(bool (*seam)(int step)) { g_fileSeam.store(seam); }
