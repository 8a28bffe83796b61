// TCP on the loopback address only: what the test servers that stand in for the game's servers
// need. Nothing here reaches beyond 127.0.0.1.
#pragma once

#include "platform/Win32Types.h"

typedef intptr_t LOOPBACK_SOCKET;
#define LOOPBACK_INVALID_SOCKET ((LOOPBACK_SOCKET)-1)

// Receive results other than a byte count.
#define LOOPBACK_RECV_CLOSED 0
#define LOOPBACK_RECV_ERROR (-1)
#define LOOPBACK_RECV_TIMEOUT (-2)

// A listening socket on 127.0.0.1 with a port chosen by the system, written to *port.
// LOOPBACK_INVALID_SOCKET on failure.
LOOPBACK_SOCKET LoopbackListen(WORD* port);
// Waits up to ms for a connection on a listening socket; LOOPBACK_INVALID_SOCKET on time-out or error.
LOOPBACK_SOCKET LoopbackAccept(LOOPBACK_SOCKET listener, DWORD ms);
// Connects to 127.0.0.1:port; LOOPBACK_INVALID_SOCKET when refused.
LOOPBACK_SOCKET LoopbackConnect(WORD port);
// Waits up to ms for bytes: the count received (at most length), LOOPBACK_RECV_CLOSED when the
// peer has closed its side, LOOPBACK_RECV_TIMEOUT or LOOPBACK_RECV_ERROR.
int LoopbackRecv(LOOPBACK_SOCKET s, void* buffer, int length, DWORD ms);
// Sends all bytes; false when the peer is gone. Never raises a signal.
bool LoopbackSend(LOOPBACK_SOCKET s, const void* data, int length);
// Makes the coming LoopbackClose reset the connection instead of ending it in order.
void LoopbackSetResetOnClose(LOOPBACK_SOCKET s);
void LoopbackClose(LOOPBACK_SOCKET s);
