#include "platform/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Win32File.h"
#include "platform/Win32Window.h"

namespace {

constexpr char kRestore[] = "restore";
constexpr size_t kRestoreLength = sizeof(kRestore) - 1;
// Connections that have not yet sent a whole message; a local process holding many open cannot stop
// later ones, since the oldest is dropped to make room.
constexpr size_t kMaxPending = 8;

struct Connection {
  int fd;
  std::string received;
};

struct Holder {
  std::string className;
  int lockFd = -1;
  int listenFd = -1;
  std::string socketPath;  // set while listening
  std::vector<Connection> pending;
};

struct InstanceState {
  std::mutex lock;
  std::vector<Holder> holders;
  bool hasFolder = false;  // test seam
  std::string folder;
};

InstanceState& State() {
  static InstanceState state;
  return state;
}

std::string SafeName(const char* className) {
  std::string name(className);
  for (char& c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    if (!keep) c = '_';
  }
  return name;
}

// The folder for the sockets (the test seam's, else $XDG_RUNTIME_DIR when absolute), without a trailing "/";
// empty when there is none.
std::string RuntimeFolder() {
  std::string folder;
  {
    InstanceState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.hasFolder) folder = s.folder;
  }
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') folder = runtime;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The folder of the lock, without a trailing "/": the data folder when one is given, else the runtime folder;
// empty when there is none.
std::string LockFolder(const char* dataFolder) {
  std::string folder =
      dataFolder != nullptr && dataFolder[0] != '\0' ? PlatformResolvePath(dataFolder) : RuntimeFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The socket of the lock's holder: in the runtime folder (beside the lock without one), named after the class
// and the lock's folder, so that the holders of two data folders never share a socket.
std::string SocketPathFor(const std::string& lockFolder, const std::string& name) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) folder = lockFolder;
  char* real = realpath(lockFolder.c_str(), nullptr);
  const std::string key = real != nullptr ? real : lockFolder;
  std::free(real);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  char tag[24];
  std::snprintf(tag, sizeof tag, "-%012llx", static_cast<unsigned long long>(hash >> 16));
  return folder + "/" + name + tag + ".sock";
}

// The socket path the lock's holder wrote into the lock file; empty when there is none (yet).
std::string HoldersSocket(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::string();
  char buffer[sizeof(sockaddr_un::sun_path) + 2];
  ssize_t got = 0;
  for (;;) {
    got = pread(fd, buffer, sizeof buffer - 1, 0);
    if (got >= 0 || errno != EINTR) break;
  }
  close(fd);
  if (got <= 0) return std::string();
  buffer[got] = '\0';
  std::string path(buffer);
  const size_t end = path.find('\n');
  if (end == std::string::npos) return std::string();  // cut short, or still being written
  path.resize(end);
  return !path.empty() && path[0] == '/' ? path : std::string();
}

// Makes the folder and its parents (private to the user) where missing.
void MakeFolders(const std::string& folder) {
  for (size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
    const std::string part = pos == std::string::npos ? folder : folder.substr(0, pos);
    if (!part.empty()) mkdir(part.c_str(), 0700);
    if (pos == std::string::npos) return;
  }
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Listen(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The lock is ours, so a socket file found here is a leftover of a holder that ended without
  // removing it.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The lock file's record of the holder's socket (a path and a newline; empty: none). False when not written.
bool RecordSocket(int lockFd, const std::string& record) {
  if (ftruncate(lockFd, 0) != 0) return false;
  return record.empty() || pwrite(lockFd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
}

void CloseHolder(Holder& h) {
  for (Connection& c : h.pending) close(c.fd);
  h.pending.clear();
  if (h.listenFd >= 0) {
    close(h.listenFd);
    unlink(h.socketPath.c_str());
  }
  h.listenFd = -1;
  if (h.lockFd >= 0) {
    RecordSocket(h.lockFd, std::string());  // no later start is sent to a socket that is gone
    close(h.lockFd);                        // lets go of the flock
  }
  h.lockFd = -1;
}

// Reads what the connection has without waiting. True when the connection is finished with (closed
// by the peer, broken, or sent something other than a prefix of the message); *restore tells whether
// the whole message arrived.
bool ReadConnection(Connection& c, bool* restore) {
  char buffer[32];
  for (;;) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.received.append(buffer, static_cast<size_t>(n));
      if (c.received.size() >= kRestoreLength) {
        *restore = c.received.compare(0, kRestoreLength, kRestore) == 0;
        return true;
      }
      if (c.received.compare(0, c.received.size(), kRestore, c.received.size()) != 0) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  }
}

}  // namespace

bool PlatformClaimSingleInstance(const char* className, const char* dataFolder) {
  if (className == nullptr || className[0] == '\0') return false;
  const std::string folder = LockFolder(dataFolder);
  if (folder.empty()) return true;
  MakeFolders(folder);
  const std::string name = SafeName(className);
  const int lockFd = open((folder + "/" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return true;
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd);
    return error != EWOULDBLOCK;
  }
  Holder h;
  h.className = className;
  h.lockFd = lockFd;
  const std::string socketPath = SocketPathFor(folder, name);
  const size_t slash = socketPath.find_last_of('/');
  if (slash > 0) MakeFolders(socketPath.substr(0, slash));
  h.listenFd = Listen(socketPath);
  // A later start on this folder, whatever its runtime folder, reads where to find the holder from the lock.
  std::string record;
  if (h.listenFd >= 0) {
    h.socketPath = socketPath;
    record = socketPath + "\n";
  }
  // Without the record later starts still stop at the lock; they cannot bring this one forward.
  RecordSocket(lockFd, record);
  InstanceState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.holders.push_back(std::move(h));
  return true;
}

bool PlatformSignalRunningInstance(const char* className, const char* dataFolder) {
  if (className == nullptr || className[0] == '\0') return false;
  const std::string folder = LockFolder(dataFolder);
  if (folder.empty()) return false;
  const std::string socketPath = HoldersSocket(folder + "/" + SafeName(className) + ".lock");
  sockaddr_un address;
  if (socketPath.empty() || !SocketAddress(socketPath, &address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    sent = send(fd, kRestore, kRestoreLength, MSG_NOSIGNAL) == static_cast<ssize_t>(kRestoreLength);
  }
  close(fd);
  return sent;
}

void PlatformReleaseSingleInstance() {
  InstanceState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  for (Holder& h : s.holders) CloseHolder(h);
  s.holders.clear();
}

void PlatformSetSingleInstanceFolder(const char* folder) {
  InstanceState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.hasFolder = folder != nullptr && folder[0] != '\0';
  s.folder = s.hasFolder ? folder : "";
}

void PlatformPollSingleInstance() {
  std::vector<std::string> restore;
  {
    InstanceState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    for (Holder& h : s.holders) {
      if (h.listenFd < 0) continue;
      for (;;) {
        const int fd = accept4(h.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (h.pending.size() >= kMaxPending) {
          close(h.pending.front().fd);
          h.pending.erase(h.pending.begin());
        }
        h.pending.push_back(Connection{fd, {}});
      }
      bool wanted = false;
      for (size_t i = 0; i < h.pending.size();) {
        bool complete = false;
        if (ReadConnection(h.pending[i], &complete)) {
          wanted = wanted || complete;
          close(h.pending[i].fd);
          h.pending.erase(h.pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          ++i;
        }
      }
      if (wanted) restore.push_back(h.className);
    }
  }
  // Outside the lock, so that nothing the window calls can reach back into a held lock.
  for (const std::string& className : restore) {
    const HWND window = FindWindowA(className.c_str(), nullptr);
    if (window == nullptr) continue;
    if (IsIconic(window)) {
      PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      SetForegroundWindow(window);
    }
  }
}
