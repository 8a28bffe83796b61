#include "platform/Win32Profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProfileDocument.h"
#include "platform/ProfilePending.h"
#include "platform/ProfileRetry.h"
#include "platform/ProfileRewrite.h"
#include "platform/Win32File.h"
#include "platform/WriterThread.h"

// The calls: reads answer from the view while one is kept, else from one parse of the file; writes hand their
// changes to the pending batches and the writer thread, and a synchronous write waits for the outcome of the
// rewrite that holds them.

namespace {

using profile::Doc;
using profile::Line;
using profile::PendingFiles;

DWORD CopyOut(const std::string& value, LPSTR out, DWORD size) {
  size_t n = value.size() < (size_t)size - 1 ? value.size() : (size_t)size - 1;
  std::memcpy(out, value.data(), n);
  out[n] = 0;
  return (DWORD)n;
}

DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list.push_back('\0');
  }
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = 0;
    return (DWORD)list.size();
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  std::memcpy(out, list.data(), (size_t)size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// The answer of fn from the freshest content of the file: the view while there is one to keep, else one
// parse of the file as on disk.
template <typename T, typename Fn>
T WithDoc(LPCSTR file, Fn fn) {
  const std::string path = platform_writer::KeyPath(file);
  PendingFiles& files = PendingFiles::Get();
  std::unique_lock<std::mutex> lock(files.lock);
  profile::Entry* entry = files.Find(path);
  if (entry != nullptr && (entry->pins > 0 || !entry->pending.empty())) return fn(files.ViewOf(*entry, path));
  lock.unlock();
  profile::CountParse(path);
  Doc doc;
  if (profile::ReadDoc(path, &doc) == profile::ReadResult::kUnreadable) {
    lock.lock();
    files.NoteUnreadable(path);
    lock.unlock();
  }
  return fn(doc);
}

// Hands the changes (checked already) to the pending batches and the writer; the call's number, 0 when the
// writer refuses them (nothing is then kept). *closes (when given) gets the writer's closes settled by then.
uint64_t QueueBatch(const std::string& path, const ProfileChange* changes, int count, bool sync,
                    uint64_t* closes = nullptr) {
  std::vector<profile::OwnedChange> owned;
  owned.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) owned.push_back(profile::Own(changes[i]));
  PendingFiles& files = PendingFiles::Get();
  std::lock_guard<std::mutex> hold(files.lock);
  // Posted first: the rewrite begins no sooner than the lock is let go, and a refused one leaves nothing.
  if (!profile::PostRewrite(path, 0)) {
    files.ForgetIfIdle(path);
    return 0;
  }
  if (closes != nullptr) *closes = files.closes;
  return files.Add(files.At(path), std::move(owned), sync);
}

bool CheckList(const ProfileChange* changes, int count, LPCSTR file) {
  if (!file || count < 0 || (count > 0 && !changes)) return false;
  for (int i = 0; i < count; ++i)
    if (!profile::IsAcceptable(changes[i])) return false;
  return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file) {
  if (!out || size == 0) return 0;
  const auto answer = [&](Doc& doc) -> DWORD {
    if (!section) {
      std::vector<std::string> names;
      for (const Line& line : doc.lines)
        if (line.isSection) names.emplace_back(line.name());
      return CopyList(names, out, size);
    }
    const int start = doc.FindSection(section);
    if (!key) {
      std::vector<std::string> names;
      if (start >= 0) {
        const int end = doc.SectionEnd(start);
        for (int i = start + 1; i < end; ++i)
          if (doc.lines[(size_t)i].isEntry) names.emplace_back(doc.lines[(size_t)i].name());
      }
      return CopyList(names, out, size);
    }
    const int at = start >= 0 ? doc.FindKey(start, key) : -1;
    if (at >= 0) return CopyOut(profile::Unquoted(doc.lines[(size_t)at].value()), out, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && profile::IsBlank(fallback.back())) fallback.pop_back();
    return CopyOut(fallback, out, size);
  };
  if (!file) {
    Doc empty;
    return answer(empty);
  }
  return WithDoc<DWORD>(file, answer);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (!section || !key || !file) return (UINT)defaultValue;
  return WithDoc<UINT>(file, [&](Doc& doc) -> UINT {
    const int start = doc.FindSection(section);
    const int at = start >= 0 ? doc.FindKey(start, key) : -1;
    if (at < 0) return (UINT)defaultValue;
    const std::string v = profile::Unquoted(doc.lines[(size_t)at].value());
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    unsigned int result = 0;
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
      for (i += 2; i < v.size(); ++i) {
        char c = v[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        result = result * 16u + (unsigned)d;
      }
    } else {
      for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) result = result * 10u + (unsigned)(v[i] - '0');
    }
    return negative ? 0u - result : result;
  });
}

BOOL QueuePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file) {
  if (!CheckList(changes, count, file)) return FALSE;
  if (count == 0) return TRUE;
  return QueueBatch(platform_writer::KeyPath(file), changes, count, false) != 0 ? TRUE : FALSE;
}

BOOL WritePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file) {
  if (!CheckList(changes, count, file)) return FALSE;
  if (count == 0) return TRUE;
  const std::string path = platform_writer::KeyPath(file);
  uint64_t closes = 0;
  const uint64_t seq = QueueBatch(path, changes, count, true, &closes);
  if (seq == 0) return FALSE;
  // The call's outcome is that of the first rewrite that holds its changes: written once the batch is no longer
  // pending; failed, and then a failed call leaves no change, when that rewrite failed. A close of the writer
  // before that rewrite ended means it never will (dropped, or abandoned in the disk): failed too. Mended fault:
  // a caller on another thread than the one closing waited for it for ever.
  PendingFiles& files = PendingFiles::Get();
  std::unique_lock<std::mutex> lock(files.lock);
  bool failed = false;
  files.attempted.wait(lock, [&] {
    profile::Entry* entry = files.Find(path);
    if (entry == nullptr) return true;
    for (const profile::Batch& batch : entry->pending)
      if (batch.seq == seq) return failed = batch.failed || files.closes != closes;
    return true;
  });
  if (!failed) return TRUE;
  files.Drop(files.At(path), seq);
  files.ForgetIfIdle(path);
  return FALSE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section) return FALSE;
  const ProfileChange change{.section = section, .key = key, .value = value, .pairs = nullptr};
  return WritePrivateProfileChangesA(&change, 1, file);
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR pairs, LPCSTR file) {
  if (!section || !pairs) return FALSE;
  const ProfileChange change{.section = section, .key = nullptr, .value = nullptr, .pairs = pairs};
  return WritePrivateProfileChangesA(&change, 1, file);
}

BOOL FlushPrivateProfileWrites(LPCSTR file) {
  // Each file with changes waiting gets a try that begins after this call, so the answer is of the disk as it is
  // now: a retry waiting for its time is run at once (the writer's flush waives its delay), and where none waits
  // (none was posted, or the one posted is running and may have found the disk as it was before) one is posted.
  // Mended fault: a flush that came while a failed try was still running waited for that try alone and answered
  // false, the changes left waiting for a retry a minute away, though the disk took writes again.
  {
    PendingFiles& files = PendingFiles::Get();
    std::lock_guard<std::mutex> hold(files.lock);
    std::vector<std::string> paths;
    if (file)
      paths.push_back(platform_writer::KeyPath(file));
    else
      paths = files.PathsWithChanges();
    for (const std::string& path : paths) {
      const profile::Entry* entry = files.Find(path);
      if (entry != nullptr && !entry->pending.empty() && !platform_writer::Waiting(profile::WriterKeyOf(path)))
        profile::PostRewrite(path, 0, true);
    }
  }
  if (!file) return platform_writer::Flush(nullptr) ? TRUE : FALSE;
  const std::string key = profile::WriterKeyOf(platform_writer::KeyPath(file));
  return platform_writer::Flush(&key) ? TRUE : FALSE;
}

CProfileReadBatch::CProfileReadBatch(LPCSTR file) {
  if (!file) return;
  m_path = platform_writer::KeyPath(file);
  PendingFiles& files = PendingFiles::Get();
  std::lock_guard<std::mutex> hold(files.lock);
  ++files.At(m_path).pins;
}

CProfileReadBatch::~CProfileReadBatch() {
  if (m_path.empty()) return;
  PendingFiles& files = PendingFiles::Get();
  std::lock_guard<std::mutex> hold(files.lock);
  profile::Entry& entry = files.At(m_path);
  if (--entry.pins == 0 && entry.pending.empty()) entry.view.reset();
  files.ForgetIfIdle(m_path);
}

void PlatformSetProfileWriteSeam(bool (*seam)(int step)) { profile::SetRewriteSeam(seam); }

void PlatformSetProfileReadRefused(LPCSTR file) { profile::SetReadRefused(file ? platform_writer::KeyPath(file) : ""); }

uint64_t PlatformProfileReadParses() { return profile::ReadParses(); }
uint64_t PlatformProfileReadParsesOf(LPCSTR file) { return file ? profile::ReadParsesOf(platform_writer::KeyPath(file)) : 0; }

size_t PlatformProfilePendingChanges(LPCSTR file, size_t* batches) {
  if (batches != nullptr) *batches = 0;
  if (!file) return 0;
  PendingFiles& files = PendingFiles::Get();
  std::lock_guard<std::mutex> hold(files.lock);
  const profile::Entry* entry = files.Find(platform_writer::KeyPath(file));
  if (entry == nullptr) return 0;
  size_t changes = 0;
  for (const profile::Batch& batch : entry->pending) changes += batch.changes.size();
  if (batches != nullptr) *batches = entry->pending.size();
  return changes;
}

int RemoveStaleProfileTemporaries(LPCSTR file) {
  if (!file) return 0;
  const std::string target = PlatformResolvePath(file);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + profile::kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>.<n>", both decimal, and nothing else: other names are not ours to touch.
    const char* rest = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest, &end, 10);
    if (end == rest || *end != '.' || errno == ERANGE || pid <= 0) continue;
    const char* count = end + 1;
    std::strtoul(count, &end, 10);
    if (end == count || *end != '\0') continue;
    if (pid == static_cast<long>(getpid())) continue;
    // A process that runs (or that we may not signal) may still be writing it.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}
