#include "platform/ProfileRewrite.h"

#include <atomic>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileWriter.h"
#include "platform/ProfilePending.h"
#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/WriteFailures.h"

namespace profile {
namespace {

std::atomic<bool (*)(int)> g_rewriteSeam{nullptr};

// A temporary of its own beside the target: its name holds the process id and a per-process count, and it is
// created with exclusive create, so two writers (threads or processes) never share one. Mended fault: one fixed
// ".new" name let two writers interleave lines.
bool ReplaceFile(const std::string& target, const std::string& bytes) {
  static std::atomic<unsigned> count{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        target + kTempInfix + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(count++);
    struct stat info;
    if (lstat(temp.c_str(), &info) == 0) continue;
    return PlatformReplaceWholeFile(target, temp, true, bytes.data(), bytes.size(), g_rewriteSeam.load());
  }
  return false;
}

}  // namespace

std::string WriterKeyOf(const std::string& path) { return "profile:" + path; }

void SetRewriteSeam(bool (*seam)(int step)) { g_rewriteSeam.store(seam); }

bool RewriteFile(const std::string& path, int* failuresInARow) {
  PendingFiles& files = PendingFiles::Get();
  std::vector<Batch> batches;
  {
    std::lock_guard<std::mutex> hold(files.lock);
    Entry* entry = files.Find(path);
    *failuresInARow = entry != nullptr ? entry->failuresInARow : 0;
    if (entry == nullptr || entry->pending.empty()) return true;
    batches = files.Take(*entry);
  }
  Doc doc;
  ReadDoc(path, &doc);
  bool changed = false;
  for (const Batch& batch : batches)
    for (const OwnedChange& change : batch.changes) changed = Apply(&doc, change) || changed;
  const char* failure = nullptr;
  if (changed) {
    const std::string target = PlatformResolvePath(path.c_str());
    std::string bytes;
    if (!DocBytes(doc, &bytes))
      failure = "is in a form it cannot be written back in; it is left as it was";
    else if (!ReplaceFile(target, bytes))
      failure = "could not be written";
    if (failure != nullptr) {
      OutputDebugStringA(("settings writer: " + target + " " + failure + "\n").c_str());
      PlatformNoteWriteFailure(target, failure);
    } else {
      PlatformNoteWriteSuccess(target);
    }
  }
  std::lock_guard<std::mutex> hold(files.lock);
  files.attempted.notify_all();
  Entry& entry = files.At(path);
  if (failure != nullptr) {
    files.Failed(entry, batches.back().seq);
    *failuresInARow = entry.failuresInARow;
    return false;
  }
  files.Written(entry, batches.back().seq, std::move(doc));
  *failuresInARow = 0;
  files.ForgetIfIdle(path);
  return true;
}

}  // namespace profile
