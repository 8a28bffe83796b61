#include "platform/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

sockaddr_in LoopbackAddress(WORD port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Waits for the socket to become readable: 1 ready, 0 time-out, -1 error.
int WaitReadable(int fd, DWORD ms) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    // The DWORD is cast to int, so 0xFFFFFFFF becomes -1, which poll takes as no time-out; a retry
    // after EINTR starts the full wait again.
    int r = poll(&p, 1, (int)ms);
    if (r < 0 && errno == EINTR) continue;
    return r < 0 ? -1 : (r == 0 ? 0 : 1);
  }
}

}  // namespace

LOOPBACK_SOCKET LoopbackListen(WORD* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LOOPBACK_INVALID_SOCKET;
  // Port 0 makes bind pick a free port, which getsockname then reads back.
  sockaddr_in a = LoopbackAddress(0);
  socklen_t len = sizeof a;
  if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 64) != 0 || getsockname(fd, (sockaddr*)&a, &len) != 0) {
    close(fd);
    return LOOPBACK_INVALID_SOCKET;
  }
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

LOOPBACK_SOCKET LoopbackAccept(LOOPBACK_SOCKET listener, DWORD ms) {
  if (listener < 0 || WaitReadable((int)listener, ms) != 1) return LOOPBACK_INVALID_SOCKET;
  // Called only once poll reports the listener readable, so a connection should be waiting.
  int fd = accept4((int)listener, nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? LOOPBACK_INVALID_SOCKET : fd;
}

LOOPBACK_SOCKET LoopbackConnect(WORD port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LOOPBACK_INVALID_SOCKET;
  sockaddr_in a = LoopbackAddress(port);
  // A blocking connect: a refusal or any other failure closes the descriptor.
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return LOOPBACK_INVALID_SOCKET;
  }
  return fd;
}

int LoopbackRecv(LOOPBACK_SOCKET s, void* buffer, int length, DWORD ms) {
  if (s < 0 || length <= 0) return LOOPBACK_RECV_ERROR;
  int w = WaitReadable((int)s, ms);
  if (w == 0) return LOOPBACK_RECV_TIMEOUT;
  if (w < 0) return LOOPBACK_RECV_ERROR;
  for (;;) {
    // A result of 0 is the peer's orderly close, returned as LOOPBACK_RECV_CLOSED.
    ssize_t n = recv((int)s, buffer, (size_t)length, 0);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? LOOPBACK_RECV_ERROR : (int)n;
  }
}

bool LoopbackSend(LOOPBACK_SOCKET s, const void* data, int length) {
  if (s < 0 || length < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; a partial send
    // advances p and shrinks length until none is left.
    ssize_t n = send((int)s, p, (size_t)length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= (int)n;
  }
  return true;
}

void LoopbackSetResetOnClose(LOOPBACK_SOCKET s) {
  if (s < 0) return;
  // Linger on with a zero time makes close drop unsent data and send a reset.
  linger l{1, 0};
  setsockopt((int)s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void LoopbackClose(LOOPBACK_SOCKET s) {
  if (s >= 0) close((int)s);
}
