#include "platform/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// The folder for the lock and the socket, without a trailing "/"; empty when there is none.
std::string InstanceFolder(const char* fallbackFolder) {
  std::string folder;
  {
    InstanceState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.hasFolder) folder = s.folder;
  }
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
      folder = runtime;
    } else if (fallbackFolder != nullptr && fallbackFolder[0] != '\0') {
      folder = PlatformResolvePath(fallbackFolder);
    }
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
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

void CloseHolder(Holder& h) {
  for (Connection& c : h.pending) close(c.fd);
  h.pending.clear();
  if (h.listenFd >= 0) {
    close(h.listenFd);
    unlink(h.socketPath.c_str());
  }
  h.listenFd = -1;
  if (h.lockFd >= 0) close(h.lockFd);  // lets go of the flock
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

bool PlatformClaimSingleInstance(const char* className, const char* fallbackFolder) {
  if (className == nullptr || className[0] == '\0') return false;
  const std::string folder = InstanceFolder(fallbackFolder);
  if (folder.empty()) return true;
  MakeFolders(folder);
  const std::string base = folder + "/" + SafeName(className);
  const int lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return true;
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd);
    return error != EWOULDBLOCK;
  }
  Holder h;
  h.className = className;
  h.lockFd = lockFd;
  h.listenFd = Listen(base + ".sock");
  if (h.listenFd >= 0) h.socketPath = base + ".sock";
  InstanceState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.holders.push_back(std::move(h));
  return true;
}

bool PlatformSignalRunningInstance(const char* className, const char* fallbackFolder) {
  if (className == nullptr || className[0] == '\0') return false;
  const std::string folder = InstanceFolder(fallbackFolder);
  if (folder.empty()) return false;
  sockaddr_un address;
  if (!SocketAddress(folder + "/" + SafeName(className) + ".sock", &address)) return false;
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
