// A loopback listener that never accepts and whose backlog is full, so a further connection
// attempt to it neither succeeds nor is refused: it hangs, like a server that does not answer.
#pragma once

#include <vector>

#include "platform/LoopbackSocket.h"

// The listener (port written to *port) and the connections that fill its backlog; close all of
// them with LoopbackClose. LOOPBACK_INVALID_SOCKET when the backlog could not be filled.
LOOPBACK_SOCKET LoopbackListenWithFullBacklog(WORD* port, std::vector<LOOPBACK_SOCKET>* fillers);
