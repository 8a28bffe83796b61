// HTTP client calls in the shape of WinINet's asynchronous interface.
//
// What callers may rely on:
// - Sessions are always asynchronous (InternetOpenA requires INTERNET_FLAG_ASYNC). Connect and
//   open-request return their handles at once. Send, write, end and read either finish at once
//   (TRUE), fail at once (FALSE with GetLastError() other than ERROR_IO_PENDING), or answer FALSE
//   with GetLastError() == ERROR_IO_PENDING and later finish with one INTERNET_STATUS_REQUEST_COMPLETE
//   notice whose INTERNET_ASYNC_RESULT holds dwResult TRUE or FALSE and, on failure, dwError.
// - Status notices come from one network thread, in the order they were raised, and only for
//   handles made with a non-zero context. A handle takes the status callback of the session it was
//   made from, as set at the time it was made. Notices: INTERNET_STATUS_HANDLE_CREATED (60, the
//   async result's dwResult is the new handle) for connect and open-request;
//   INTERNET_STATUS_RECEIVING_RESPONSE (40) and INTERNET_STATUS_RESPONSE_RECEIVED (41, a DWORD of
//   bytes) right before the REQUEST_COMPLETE of an end or read step; INTERNET_STATUS_REQUEST_COMPLETE
//   (100). All notices of one step come before that step's REQUEST_COMPLETE.
// - One request is one POST-style transfer to "http://host:port" + object ("/" put in front when the
//   object has none), with Content-Length = the total length given to HttpSendRequestExA (never
//   chunked), the header lines given there, "Accept:" from the accept types, the session's agent as
//   User-Agent and no "Expect: 100-continue". Proxies come from the environment
//   (INTERNET_OPEN_TYPE_PRECONFIG) or are not used (INTERNET_OPEN_TYPE_DIRECT). Redirects are not
//   followed. Name resolution never blocks a caller.
// - Where a failure shows: name resolution or connecting fails the send step; the body upload fails
//   the write step; anything before the reply headers fails the end step; anything later fails a read.
// - InternetCloseHandle aborts the handle's transfer; no notice for that handle follows its return.
//   Closing a handle does not close the handles made from it: close requests, then connections,
//   then the session. Never call InternetCloseHandle while holding a lock that your status callback
//   takes: it waits for a notice being delivered to finish.
// - A pending read or write keeps the caller's buffer and INTERNET_BUFFERSA/written-count pointers
//   until its REQUEST_COMPLETE or until the request handle is closed.
#pragma once

#include <atomic>

#include "platform/Win32Types.h"

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;
typedef uintptr_t DWORD_PTR;

typedef void (*INTERNET_STATUS_CALLBACK)(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                         DWORD infoLength);
#define INTERNET_INVALID_STATUS_CALLBACK ((INTERNET_STATUS_CALLBACK)(intptr_t)-1)

#define INTERNET_OPEN_TYPE_PRECONFIG 0u
#define INTERNET_OPEN_TYPE_DIRECT 1u
#define INTERNET_FLAG_ASYNC 0x10000000u
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_SERVICE_HTTP 3u
#define HSR_INITIATE 0x00000008u

#define INTERNET_STATUS_RECEIVING_RESPONSE 40u
#define INTERNET_STATUS_RESPONSE_RECEIVED 41u
#define INTERNET_STATUS_HANDLE_CREATED 60u
#define INTERNET_STATUS_REQUEST_COMPLETE 100u

#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPERATION 12016L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L

struct INTERNET_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

struct INTERNET_BUFFERSA {
  DWORD dwStructSize;
  INTERNET_BUFFERSA* Next;
  LPCSTR lpcszHeader;
  DWORD dwHeadersLength;  // (DWORD)-1: lpcszHeader is zero-terminated
  DWORD dwHeadersTotal;
  LPVOID lpvBuffer;
  DWORD dwBufferLength;
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
};

// A session: the agent names the client in every request. Null on failure (and GetLastError()).
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
// Sets the session's status callback; returns the previous one (null at first), or
// INTERNET_INVALID_STATUS_CALLBACK when the handle is not a session.
INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET session, INTERNET_STATUS_CALLBACK callback);
// A connection record for host:port (0 = 80). Nothing goes over the network yet.
HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName, INTERNET_PORT port, LPCSTR userName,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);
// A request record: verb (null = "POST"), object path, accept types (null-terminated list, may be null).
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// Starts the transfer: connects and sends the request head. buffersIn gives the extra header lines
// (CR LF separated) and dwBufferTotal, the body length that InternetWriteFile calls must then supply.
BOOL HttpSendRequestExA(HINTERNET request, INTERNET_BUFFERSA* buffersIn, INTERNET_BUFFERSA* buffersOut, DWORD flags,
                        DWORD_PTR context);
// Adds body bytes; completes once the server has been handed them (*written = length then).
BOOL InternetWriteFile(HINTERNET request, LPCVOID buffer, DWORD length, DWORD* written);
// Finishes the request; completes once the reply's status line and headers have arrived.
// Fails when fewer body bytes were written than announced.
BOOL HttpEndRequestA(HINTERNET request, INTERNET_BUFFERSA* buffersOut, DWORD flags, DWORD_PTR context);
// Reads reply body bytes into buffersOut->lpvBuffer (up to dwBufferLength); on completion
// dwBufferLength holds the count, 0 at the end of the reply.
BOOL InternetReadFileExA(HINTERNET request, INTERNET_BUFFERSA* buffersOut, DWORD flags, DWORD_PTR context);
// Only HTTP_QUERY_STATUS_CODE, as a DWORD with HTTP_QUERY_FLAG_NUMBER or as decimal text; available
// once the end step has completed.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD* bufferLength, DWORD* index);
BOOL InternetCloseHandle(HINTERNET handle);

#define FLAG_ICC_FORCE_CONNECTION 0x00000001u

// Can a connection be made now to the host (and port, 80 by default) of url ("http://host[:port]/..."
// or a bare host)? Makes one TCP connection and closes it at once; nothing is sent. Blocks the
// calling thread, but never in name resolution: it returns FALSE with ERROR_INTERNET_TIMEOUT once
// timeLimitMs has passed (0: no limit) and with ERROR_INTERNET_OPERATION_CANCELLED within about
// 50 ms of *stop becoming true (stop may be null). No proxy is used. The loopback seam applies.
BOOL InternetCheckConnectionA(LPCSTR url, DWORD flags, DWORD reserved, DWORD timeLimitMs,
                              const std::atomic<bool>* stop);

// Test seam: while port is not 0, every transfer started afterwards connects to 127.0.0.1:port
// whatever its host and port (the Host header still names the requested host) and uses no proxy.
// 0 restores normal connecting.
void PlatformNetMapToLoopback(WORD port);
