// Failure reports of the sound library: named result codes to the outputs that are switched on.
#include <cstdio>

#include "libs/DSndMgr/DSndMgr.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"

// Output switches read by ReportError. 0 leaves that output off, and any other value turns it on.
DWORD g_dsndErrorBeep = 0;
DWORD g_dsndErrorDebugOutput = 0;
DWORD g_dsndErrorMessageBox = 0;

namespace {

struct ErrorName {
  HRESULT code;
  const char* name;
};

// Known result codes with printable names. Find searches them in order and returns the first
// match.
const ErrorName kNames[] = {
    {DS_OK, "DS_OK"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
    {DSERR_GENERIC, "DSERR_GENERIC"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
    {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
    {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
    {DSERR_NODRIVER, "DSERR_NODRIVER"},
    {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
    {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
    {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
};

const ErrorName* Find(HRESULT code) {
  for (const ErrorName& e : kNames)
    if (e.code == code) return &e;
  return nullptr;
}

// The low 16 bits of the code, printed as a number: 0x80004005 gives 16389.
int LowNumber(HRESULT code) { return static_cast<int>(static_cast<uint32_t>(code) & 0xFFFFu); }

}  // namespace

const char* DSndErrorName(HRESULT resultCode) {
  const ErrorName* e = Find(resultCode);
  return e ? e->name : "Unknown Error Code";
}

// Only separates DS_OK, known codes and unknown codes; there is no text for individual codes.
const char* DSndErrorMessage(HRESULT resultCode) {
  if (resultCode == DS_OK) return "No error";
  return Find(resultCode) ? "No message" : "Unknown Error Message";
}

// When there is a source name and a line of 1 or more, the location leads the text. snprintf cuts
// the text to size and always ends it with a terminator.
void FormatDSndErrorDebugText(char* out, size_t size, const char* sourceFile, int line, HRESULT resultCode) {
  if (!out || size == 0) return;
  if (sourceFile && line >= 1)
    std::snprintf(out, size, "%s, line %i: %s (%i) - %s\n", sourceFile, line, DSndErrorName(resultCode),
                  LowNumber(resultCode), DSndErrorMessage(resultCode));
  else
    std::snprintf(out, size, "%s (%i) - %s\n", DSndErrorName(resultCode), LowNumber(resultCode),
                  DSndErrorMessage(resultCode));
}

void FormatDSndErrorBoxText(char* out, size_t size, const char* sourceFile, int line, HRESULT resultCode) {
  if (!out || size == 0) return;
  if (sourceFile && line >= 1)
    std::snprintf(out, size, "%s, line %i\n\n%s (%i)\n\n%s", sourceFile, line, DSndErrorName(resultCode),
                  LowNumber(resultCode), DSndErrorMessage(resultCode));
  else
    std::snprintf(out, size, "%s (%i)\n\n%s", DSndErrorName(resultCode), LowNumber(resultCode),
                  DSndErrorMessage(resultCode));
}

// Beep, debug output and message box are independent of each other. The same 512-byte buffer holds
// both texts in turn, and longer texts are cut short.
void ReportError(const char* sourceFile, int line, HRESULT resultCode) {
  if (g_dsndErrorBeep) MessageBeep(MB_ICONEXCLAMATION);
  char text[512];
  if (g_dsndErrorDebugOutput) {
    FormatDSndErrorDebugText(text, sizeof(text), sourceFile, line, resultCode);
    OutputDebugStringA(text);
  }
  if (g_dsndErrorMessageBox) {
    FormatDSndErrorBoxText(text, sizeof(text), sourceFile, line, resultCode);
    MessageBoxA(nullptr, text, "DirectSoundMgr", MB_ICONEXCLAMATION);
  }
}
