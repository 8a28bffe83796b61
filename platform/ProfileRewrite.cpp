#include "platform/ProfileRewrite.h"

#include <atomic>
#include <cerrno>
#include <system_error>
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

// The file at target copied, as it is, to a name of its own beside it ("<target>.damaged.bak", then
// ".damaged.2.bak" and on while a name holds other bytes; one that holds these bytes already, from a try that
// failed after its copy, is the copy): its path, or empty when no copy could be made.
std::string KeepCopy(const std::string& target, const std::string& bytes) {
  for (int n = 1; n <= 99; ++n) {
    // Built step by step: GCC's checks of a chain of temporaries warn falsely.
    std::string copy = target;
    copy.append(kDamagedInfix);
    if (n > 1) copy.append(".").append(std::to_string(n));
    copy.append(".bak");
    struct stat info;
    if (lstat(copy.c_str(), &info) == 0) {
      std::string held;
      if (S_ISREG(info.st_mode) && ReadBytes(copy, &held) == ReadResult::kRead && held == bytes) return copy;
      continue;
    }
    if (errno != ENOENT) return std::string();
    // Copied from the disk, as the file is: what was read of it is only what the form let through.
    if (PlatformCopyToNewFile(target.c_str(), copy.c_str())) {
      std::string held;
      if (ReadBytes(copy, &held) == ReadResult::kRead && held == bytes) return copy;
      // The file changed between the read and the copy: this copy is not of what was read.
      return std::string();
    }
    return std::string();
  }
  return std::string();
}

// Writes doc over the file at target, which held the bytes read: empty, or what failed. A doc read unfaithfully is
// written only once a copy of the file keeps what the form could not let through.
std::string WriteDoc(const std::string& target, const std::string& read, Doc* doc) {
  if (!doc->form.faithful) {
    const std::string copy = KeepCopy(target, read);
    if (copy.empty())
      return "holds text it cannot be written back as, and no copy of it could be kept: it is left as it was";
    const std::string what = "held text it cannot be written back as (UTF-16 cut in a character, or a lone surrogate): "
                             "kept as it was in " + copy + ", then written as read";
    OutputDebugStringA(("settings writer: " + target + " " + what + "\n").c_str());
    PlatformNoteWriteKept(target, what);
    doc->form.faithful = true;
  }
  std::string bytes;
  if (!DocBytes(*doc, &bytes)) return "holds text its form cannot hold; it is left as it was";
  errno = 0;
  if (ReplaceFile(target, bytes)) return std::string();
  const int why = errno;
  return why != 0 ? "could not be written: " + std::generic_category().message(why) : "could not be written";
}

}  // namespace

std::string WriterKeyOf(const std::string& path) { return "profile:" + path; }

void SetRewriteSeam(bool (*seam)(int step)) { g_rewriteSeam.store(seam); }

RewriteOutcome RewriteFile(const std::string& path, int* failuresInARow) {
  PendingFiles& files = PendingFiles::Get();
  std::vector<Batch> batches;
  bool unreadable = false;
  {
    std::lock_guard<std::mutex> hold(files.lock);
    Entry* entry = files.Find(path);
    *failuresInARow = entry != nullptr ? entry->failuresInARow : 0;
    if (entry == nullptr || entry->pending.empty()) return RewriteOutcome::kWritten;
    batches = files.Take(*entry);
    unreadable = files.FoundUnreadable(path);
  }
  std::string read;
  const ReadResult result = unreadable ? ReadResult::kUnreadable : ReadBytes(path, &read);
  Doc doc;
  ParseDoc(read, &doc);
  bool changed = false;
  for (const Batch& batch : batches)
    for (const OwnedChange& change : batch.changes) changed = Apply(&doc, change) || changed;
  const std::string target = PlatformResolvePath(path.c_str());
  std::string failure;
  WriteNoteKind kind = WriteNoteKind::kRefused;
  if (result == ReadResult::kUnreadable) {
    // Whatever this process would write was made without the file's contents: written, it would replace every
    // profile the file holds with what this process knows.
    failure = "cannot be read; it is left as it is, and nothing is saved in it";
    kind = WriteNoteKind::kUnreadable;
  } else if (changed) {
    failure = WriteDoc(target, read, &doc);
  }
  if (!failure.empty()) {
    OutputDebugStringA(("settings writer: " + target + " " + failure + "\n").c_str());
    PlatformNoteWriteFailure(target, failure, kind);
  } else if (changed) {
    PlatformNoteWriteSuccess(target);
  }
  std::lock_guard<std::mutex> hold(files.lock);
  files.attempted.notify_all();
  if (result == ReadResult::kUnreadable) files.NoteUnreadable(path);
  Entry& entry = files.At(path);
  if (!failure.empty()) {
    files.Failed(entry, batches.back().seq);
    *failuresInARow = entry.failuresInARow;
    return kind == WriteNoteKind::kUnreadable ? RewriteOutcome::kLeftAsItIs : RewriteOutcome::kFailed;
  }
  files.Written(entry, batches.back().seq, std::move(doc));
  *failuresInARow = 0;
  files.ForgetIfIdle(path);
  return RewriteOutcome::kWritten;
}

}  // namespace profile
