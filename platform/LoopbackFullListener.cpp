/*
 * Builds a loopback listener that never accepts and stuffs its backlog: non-blocking connections
 * are opened one by one until one stays pending, which shows the queue is full.
 */
#include "platform/LoopbackFullListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kMaxFillers = 64;
const int kSettleMs = 100;

}  // namespace

LOOPBACK_SOCKET LoopbackListenWithFullBacklog(WORD* port, std::vector<LOOPBACK_SOCKET>* fillers) {
  if (!port || !fillers) return LOOPBACK_INVALID_SOCKET;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LOOPBACK_INVALID_SOCKET;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // A zero backlog lets few connections fill the queue; getsockname puts the port bind chose into
  // a, which the connects below reuse.
  if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 0) != 0 || getsockname(fd, (sockaddr*)&a, &len) != 0) {
    close(fd);
    return LOOPBACK_INVALID_SOCKET;
  }
  *port = ntohs(a.sin_port);
  for (int i = 0; i < kMaxFillers; ++i) {
    int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (c < 0) break;
    // Kept before connecting, so the pending socket is among those returned, and any failure
    // closes it too.
    fillers->push_back(c);
    if (connect(c, (sockaddr*)&a, sizeof a) == 0) continue;
    if (errno != EINPROGRESS) break;
    pollfd p{c, POLLOUT, 0};
    // A connection still pending after a while means the queue is full.
    if (poll(&p, 1, kSettleMs) == 0) return fd;
  }
  // Sixty-four completed connections, or a failed socket or connect: nothing stays open.
  for (LOOPBACK_SOCKET s : *fillers) close((int)s);
  fillers->clear();
  close(fd);
  return LOOPBACK_INVALID_SOCKET;
}
