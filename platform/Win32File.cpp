/*
 * Maps Win32-style file calls and the program's own path functions onto POSIX calls, matching each
 * path's letter case against the disk so that paths written in any case and with either separator
 * find existing files. PlatformResolvePath is the step nearly every function takes first: it tries
 * the path as written, then walks it part by part and picks case-insensitive matches. Open, stat,
 * list, rename, remove and copy then call the POSIX routine on the resolved path, and those that
 * add or remove folder entries fsync the folder afterwards. Several calls turn errno into Windows
 * error codes with SetLastError. The module path override is the one piece of shared state and is
 * guarded by a mutex.
 */
#include "platform/Win32File.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <set>
#include <thread>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Lowers ASCII letters only; every other byte, including UTF-8 bytes, compares as it is, so
// accented letters of different case never match.
int LowerByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Byte-wise equality ignoring ASCII case; strings of different lengths never match.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerByte((unsigned char)a[i]) != LowerByte((unsigned char)b[i])) return false;
  }
  return true;
}

// An empty folder string lists the current folder. "." and ".." are dropped, and the sort is by
// byte value, so "Foo" comes before "foo". On failure to open, names is left untouched and false
// is returned.
bool ListSorted(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  names->clear();
  while (struct dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names->push_back(e->d_name);
  }
  closedir(dir);
  std::sort(names->begin(), names->end());
  return true;
}

// An empty folder gives the bare part, which stays relative. A folder that already ends in "/",
// such as the root "/", gets no second slash.
std::string JoinPath(const std::string& folder, const std::string& part) {
  if (folder.empty()) return part;
  if (folder.back() == '/') return folder + part;
  return folder + "/" + part;
}

// The on-disk spelling of 'part' inside 'folder': the part itself when it exists as written, else the
// first case-insensitive match in byte order, else the part unchanged.
std::string MatchPart(const std::string& folder, const std::string& part) {
  // "." and ".." are kept as they stand, because ListSorted drops them and so they could never be
  // matched.
  if (part == "." || part == "..") return part;
  std::string exact = JoinPath(folder, part);
  struct stat st;
  // lstat counts a symbolic link as present even when its target is missing.
  if (lstat(exact.c_str(), &st) == 0) return part;
  std::vector<std::string> names;
  if (!ListSorted(folder, &names)) return part;
  for (const std::string& n : names) {
    if (SameIgnoringCase(n, part)) return n;
  }
  return part;
}

// Any errno not listed becomes ERROR_INVALID_PARAMETER; ENOTEMPTY and EBUSY are reported as access
// denied.
void SetErrorFromErrno() {
  switch (errno) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case ENOTEMPTY:
    case EBUSY: SetLastError(ERROR_ACCESS_DENIED); break;
    case EEXIST: SetLastError(ERROR_ALREADY_EXISTS); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
}

// Copies at most limit-1 bytes of [begin, end) and terminates.
void CopyBounded(char* out, size_t limit, const char* begin, const char* end) {
  // limit must be at least 1, since limit - 1 is the room for bytes. Example: limit 4 with a
  // 6-byte range copies 3 bytes and the terminator.
  if (!out) return;
  size_t n = (size_t)(end - begin);
  if (n > limit - 1) n = limit - 1;
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

// The path as the part-by-part walk below spells it when every part exists as written: "/" between
// parts, empty parts dropped, a leading separator kept as "/" and a trailing one as one "/".
std::string JoinedAsWritten(const char* path) {
  // Example: "\\data//Maps\\a.txt" gives "/data/Maps/a.txt", and "dir/" gives "dir/".
  std::string joined;
  const char* p = path;
  if (*p == '/' || *p == '\\') {
    joined = "/";
    while (*p == '/' || *p == '\\') ++p;
  }
  while (*p) {
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') ++p;
    // Together with reaching the end after the separators are skipped, this marks the last part as
    // one followed by separators.
    const bool trailingSeparator = (*p != '\0');
    const std::string part(start, p);
    while (*p == '/' || *p == '\\') ++p;
    if (part.empty()) continue;
    joined = JoinPath(joined, part);
    if (trailingSeparator && *p == '\0') joined += '/';
  }
  return joined;
}

}  // namespace

std::string PlatformResolvePath(const char* path) {
  if (!path) return std::string();
  // Nearly every path the game opens is spelt as on disk: one look at the whole path then settles it,
  // where the walk would look at each of its parts (a dozen for a picture of the data set).
  std::string written = JoinedAsWritten(path);
  struct stat st;
  // An empty result, as for an empty path, skips this check and goes to the walk, which also
  // yields an empty string.
  if (!written.empty() && lstat(written.c_str(), &st) == 0) return written;
  std::string resolved;
  const char* p = path;
  bool absolute = (*p == '/' || *p == '\\');
  if (absolute) {
    resolved = "/";
    while (*p == '/' || *p == '\\') ++p;
  }
  while (*p) {
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') ++p;
    std::string part(start, p);
    bool trailingSeparator = (*p != '\0');
    while (*p == '/' || *p == '\\') ++p;
    if (part.empty()) continue;
    // Each part is matched inside the prefix already resolved, so a case correction in an early
    // folder lets later parts be found. Example: "DATA/maps" with "data/Maps" on disk becomes
    // "data" and then "data/Maps". A part without a match keeps its spelling, so a file that does
    // not exist yet can still be created under that name.
    resolved = JoinPath(resolved, MatchPart(resolved, part));
    if (trailingSeparator && *p == '\0') resolved += '/';
  }
  return resolved;
}

// The last part of a new file keeps the caller's spelling, because no match exists for it.
FILE* PlatformOpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  std::string real = PlatformResolvePath(path);
  FILE* f = std::fopen(real.c_str(), mode);
  if (!f) return nullptr;
  // fopen succeeds on a folder for reading; callers expect a file.
  struct stat st;
  // fstat checks the object actually opened rather than looking the path up a second time.
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// stat follows symbolic links, unlike the lstat used in resolving. info is left untouched when the
// path does not exist.
bool PlatformStatPath(const char* path, PlatformFileInfo* info) {
  if (!path || !info) return false;
  std::string real = PlatformResolvePath(path);
  struct stat st;
  if (stat(real.c_str(), &st) != 0) return false;
  info->isFolder = S_ISDIR(st.st_mode);
  info->size = (uint64_t)st.st_size;
  info->device = (uint64_t)st.st_dev;
  info->inode = (uint64_t)st.st_ino;
  info->modifiedSeconds = (int64_t)st.st_mtime;
  return true;
}

bool PlatformListFolder(const char* path, std::vector<std::string>* names) {
  if (!path || !names) return false;
  return ListSorted(PlatformResolvePath(path), names);
}

namespace {

// The entries of the folder at the on-disk path `real`, as PlatformListFolderEntries gives them.
bool ListEntriesAt(const std::string& real, std::vector<PlatformFolderEntry>* entries) {
  // Entries are sorted by the bytes of their names. An entry whose fstatat fails, such as one
  // removed after readdir or a link with no target, is skipped without failing the listing.
  DIR* dir = opendir(real.empty() ? "." : real.c_str());
  if (!dir) return false;
  entries->clear();
  const int fd = dirfd(dir);
  while (struct dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st;
    // Flags 0 follow symbolic links, so a link to a folder is reported as a folder with its
    // target's device and inode.
    if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
    PlatformFolderEntry entry;
    entry.name = e->d_name;
    entry.info.isFolder = S_ISDIR(st.st_mode);
    entry.info.size = (uint64_t)st.st_size;
    entry.info.device = (uint64_t)st.st_dev;
    entry.info.inode = (uint64_t)st.st_ino;
    entry.info.modifiedSeconds = (int64_t)st.st_mtime;
    entries->push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const PlatformFolderEntry& a, const PlatformFolderEntry& b) { return a.name < b.name; });
  return true;
}

// One folder still to list: its key (the caller's spelling), its on-disk path, its depth and its facts.
struct TreeTask {
  std::string key;
  std::string real;
  int depth;
  PlatformFileInfo info;
};

// Keeps the caller's separator: "Data\\" plus "x" gives "Data\\x", while "Data" gives "Data/x".
std::string JoinKey(const std::string& parent, const std::string& name) {
  if (!parent.empty() && parent.back() != '/' && parent.back() != '\\') return parent + "/" + name;
  return parent + name;
}

}  // namespace

bool PlatformListFolderEntries(const char* path, std::vector<PlatformFolderEntry>* entries) {
  if (!path || !entries) return false;
  return ListEntriesAt(PlatformResolvePath(path), entries);
}

// Lists the folder and its subfolders down to maxDepth levels below it, where 0 lists only the
// top, and keys each folder by the caller's path joined with "/". Subfolders that cannot be opened
// are left out and do not fail the call. folders is cleared only once the top folder has been
// listed.
bool PlatformListFolderTree(const char* path, int maxDepth,
                            std::unordered_map<std::string, PlatformListedFolder>* folders) {
  if (!path || !folders) return false;
  PlatformListedFolder top;
  const std::string real = PlatformResolvePath(path);
  if (!PlatformStatPath(path, &top.info) || !top.info.isFolder || !ListEntriesAt(real, &top.entries)) return false;
  folders->clear();

  std::mutex lock;
  std::condition_variable changed;
  std::deque<TreeTask> tasks;
  // The (device, inode) pairs already queued, the top included, so a folder reached again through
  // a link is listed once and link cycles end.
  std::set<std::pair<uint64_t, uint64_t>> seen{{top.info.device, top.info.inode}};
  int busy = 0;
  // Files the folder's subfolders as tasks; called with the lock held.
  auto queueSubfolders = [&](const TreeTask& parent, const PlatformListedFolder& listed) {
    // Example: with maxDepth 1, the top's subfolders are queued at depth 1 and listed, but their
    // own subfolders are not queued.
    if (parent.depth >= maxDepth) return;
    for (const PlatformFolderEntry& e : listed.entries) {
      if (!e.info.isFolder || !seen.insert({e.info.device, e.info.inode}).second) continue;
      tasks.push_back({JoinKey(parent.key, e.name), JoinPath(parent.real, e.name), parent.depth + 1, e.info});
    }
  };
  {
    const TreeTask root{path, real, 0, top.info};
    queueSubfolders(root, top);
    (*folders)[root.key] = std::move(top);
  }
  auto work = [&] {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      // An empty queue alone does not mean the work is done: a listing still in progress (counted
      // by busy) may queue more tasks. A thread therefore returns only when the queue is empty and
      // busy is 0.
      changed.wait(held, [&] { return !tasks.empty() || busy == 0; });
      if (tasks.empty()) return;
      TreeTask task = std::move(tasks.front());
      tasks.pop_front();
      ++busy;
      // The lock is released during the disk work so that threads can list in parallel; the queue,
      // seen set and map are touched only while it is held.
      held.unlock();
      PlatformListedFolder listed;
      listed.info = task.info;
      const bool ok = ListEntriesAt(task.real, &listed.entries);
      held.lock();
      --busy;
      if (ok) {
        queueSubfolders(task, listed);
        (*folders)[task.key] = std::move(listed);
      }
      // Wakes waiters both for newly queued tasks and for busy reaching 0, which is how idle
      // threads learn to return.
      changed.notify_all();
    }
  };
  const unsigned cores = std::thread::hardware_concurrency();
  // Example: 4 cores gives 3 helpers plus the calling thread. 1 core, or 0 when the count is
  // unknown, gives none, so the caller does all the work. At most 7 helpers are started.
  const unsigned helpers = std::min(7u, cores > 1 ? cores - 1 : 0u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return true;
}

// fflush hands the stdio buffer to the kernel; fsync then waits until the data is on the disk.
bool PlatformSyncFile(FILE* file) {
  if (!file) return false;
  if (std::fflush(file) != 0) return false;
  return fsync(fileno(file)) == 0;
}

bool PlatformRenameFile(const char* from, const char* to) {
  if (!from || !to) return false;
  std::string a = PlatformResolvePath(from);
  std::string b = PlatformResolvePath(to);
  // rename replaces an existing target. Because to is resolved, an existing file with other letter
  // case is the one replaced.
  if (rename(a.c_str(), b.c_str()) != 0) {
    SetErrorFromErrno();
    return false;
  }
  // The folder's new entry goes to the disk too: without it a power cut soon after could bring back the
  // old file although the new one had replaced it. The replacement itself is done either way.
  const size_t slash = b.find_last_of('/');
  // Example: "/x" gives "/", "a/b/c" gives "a/b", and "c" gives ".". A failing open or fsync does
  // not change the result.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : b.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

namespace {
// Syncs the folder that holds the on-disk path, so its new entry survives a power cut.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}
}  // namespace

// A file that is already missing counts as removed, and a folder is refused with EISDIR. Errors
// are reported through errno, not SetLastError.
bool PlatformRemoveFile(const char* path) {
  if (!path) {
    errno = EINVAL;
    return false;
  }
  const std::string real = PlatformResolvePath(path);
  struct stat st;
  if (lstat(real.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A file removed by another party between the lstat and the unlink still counts as removed.
  if (unlink(real.c_str()) != 0) return errno == ENOENT;
  // Without it a power cut soon after could bring the file back after later changes of the folder landed.
  SyncFolderOf(real);
  return true;
}

// Moves without replacing; when the target name exists, the call fails with ERROR_ALREADY_EXISTS.
bool PlatformRenameFileAsSpelt(const char* from, const char* to) {
  if (!from || !to) return false;
  const std::string a = PlatformResolvePath(from);
  // The folder is found as any path is; the last part is the name as spelt, never a file of another letter case.
  const std::string given = to;
  const size_t cut = given.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? given : given.substr(cut + 1);
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The folder part keeps its trailing separator and is resolved on its own. Example:
  // "Data\\Save.DAT" with "data" on disk gives "data/" followed by "Save.DAT".
  std::string folder = cut == std::string::npos ? std::string() : PlatformResolvePath(given.substr(0, cut + 1).c_str());
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A cut at position 0 means a name directly under the root, as in "/name".
  const std::string b = (cut == std::string::npos ? std::string() : cut == 0 ? std::string("/") : folder) + name;
  int result = renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
  // EINVAL or ENOSYS signal that the kernel or file system does not offer RENAME_NOREPLACE.
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: the name is looked at first.
    struct stat st;
    if (lstat(b.c_str(), &st) == 0) {
      errno = EEXIST;
    } else {
      result = rename(a.c_str(), b.c_str());
    }
  }
  if (result != 0) {
    SetErrorFromErrno();
    return false;
  }
  SyncFolderOf(b);
  return true;
}

// The source is opened through PlatformOpenFile, so a folder is refused. O_EXCL makes an existing
// target fail with ERROR_ALREADY_EXISTS. The data and the new entry are synced. After any read,
// write, sync or close failure, the partly written target is unlinked.
bool PlatformCopyToNewFile(const char* from, const char* to) {
  if (!from || !to) return false;
  FILE* in = PlatformOpenFile(from, "rb");
  if (!in) return false;
  const std::string target = PlatformResolvePath(to);
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    SetErrorFromErrno();
    std::fclose(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    for (size_t done = 0; ok && done < n;) {
      const ssize_t wrote = write(out, buffer + done, n - done);
      // An interrupted write is retried. A write of zero bytes counts as failure, so the loop
      // cannot spin.
      if (wrote < 0 && errno == EINTR) continue;
      ok = wrote > 0;
      if (ok) done += static_cast<size_t>(wrote);
    }
  }
  ok = ok && !std::ferror(in) && fsync(out) == 0;
  // close runs even after an earlier failure, so the descriptor is always released.
  ok = close(out) == 0 && ok;
  std::fclose(in);
  if (!ok) {
    unlink(target.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string real = PlatformResolvePath(path);
  struct stat st;
  // A folder is refused with ERROR_ACCESS_DENIED. Unlike PlatformRemoveFile, a missing file is an
  // error here and the folder is not synced.
  if (lstat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(real.c_str()) != 0) {
    SetErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

// securityAttributes is ignored, and mode 0777 is narrowed by the process umask. An existing path
// gives ERROR_ALREADY_EXISTS.
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string real = PlatformResolvePath(path);
  if (mkdir(real.c_str(), 0777) != 0) {
    SetErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string real = PlatformResolvePath(path);
  if (rmdir(real.c_str()) != 0) {
    SetErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

// Only three answers are possible: directory, read-only when the process may not write the file,
// or normal.
DWORD GetFileAttributesA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string real = PlatformResolvePath(path);
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    SetErrorFromErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (access(real.c_str(), W_OK) != 0) return FILE_ATTRIBUTE_READONLY;
  return FILE_ATTRIBUTE_NORMAL;
}

namespace {
std::mutex g_modulePathLock;
bool g_hasModulePathOverride = false;
std::string g_modulePathOverride;
}  // namespace

void PlatformSetModulePathOverride(const char* path) {
  std::lock_guard<std::mutex> hold(g_modulePathLock);
  g_hasModulePathOverride = path != nullptr;
  g_modulePathOverride = path ? path : "";
}

// module is ignored. The return value is the length without the terminator.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  char buf[4096];
  ssize_t n = 0;
  {
    std::lock_guard<std::mutex> hold(g_modulePathLock);
    if (g_hasModulePathOverride) {
      // An override longer than 4095 bytes is cut to fit the buffer.
      n = static_cast<ssize_t>(std::min(g_modulePathOverride.size(), sizeof(buf) - 1));
      std::memcpy(buf, g_modulePathOverride.data(), static_cast<size_t>(n));
    }
  }
  // An empty override leaves n at 0 and so acts like no override: the executable's own path is
  // read instead.
  if (n == 0) n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return 0;
  // n equal to size also counts as too long, because the terminator needs a byte. Example: size 10
  // with a 12-byte path copies 9 bytes and the terminator, and returns 0.
  if ((DWORD)n >= size) {
    // Too long: Windows truncates and terminates; report 0 so callers do not use a cut path.
    CopyBounded(fileName, size, buf, buf + n);
    return 0;
  }
  std::memcpy(fileName, buf, (size_t)n);
  fileName[n] = '\0';
  return (DWORD)n;
}

// Splits at the last "/" or "\\" and at the last "." after it; drive is always empty, and a null
// output is skipped. Example: "a/b/c.tar.gz" gives dir "a/b/", fname "c.tar" and ext ".gz". ".cfg"
// gives an empty fname and ext ".cfg". Each output is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (drive) drive[0] = '\0';
  if (!path) path = "";
  const char* end = path + std::strlen(path);
  const char* lastSep = nullptr;
  for (const char* p = path; p < end; ++p) {
    if (*p == '/' || *p == '\\') lastSep = p;
  }
  const char* nameStart = lastSep ? lastSep + 1 : path;
  CopyBounded(dir, _MAX_DIR, path, nameStart);
  const char* dot = nullptr;
  for (const char* p = nameStart; p < end; ++p) {
    if (*p == '.') dot = p;
  }
  const char* nameEnd = dot ? dot : end;
  CopyBounded(fname, _MAX_FNAME, nameStart, nameEnd);
  CopyBounded(ext, _MAX_EXT, nameEnd, end);
}
