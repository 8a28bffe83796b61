/*
 * Connects a stream's retry decision to its manager's stream-error hook.
 */
#include "engine/core/RezStream.h"

#include "engine/core/RezMgr.h"

bool CRezStream::RetryAfterError() { return m_pMgr && m_pMgr->OnStreamError(this); }
