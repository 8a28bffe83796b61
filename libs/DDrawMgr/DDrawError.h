// Reporting failed display calls. Every output has its own switch; all start off and the game switches
// none on, so a report has no visible effect there. A report never changes the caller's flow.
#pragma once

#include "platform/DDraw.h"

// Output switches (0 = off).
extern DWORD g_ddErrorBeep;
extern DWORD g_ddErrorHook;
extern DWORD g_ddErrorTrace;
extern DWORD g_ddErrorMessageBox;
// Keeps the reporter going past its early return, like the trace and message-box switches.
extern DWORD g_ddErrorVerbose;

// The hook called while its switch is on: (user value, file, line, result).
typedef void (*DDrawErrorHook)(void* user, const char* sourceFile, int line, HRESULT result);
void SetDirectDrawErrorHook(DDrawErrorHook hook, void* user);

// Hands a failed call's result to the outputs that are on; `sourceFile` may be null.
void ReportDirectDrawError(const char* sourceFile, int line, HRESULT result);

// The name and description shown for a result code ("Unknown Error Code" and "Unknown Error Message"
// for codes outside the table).
const char* DirectDrawErrorName(HRESULT result);
const char* DirectDrawErrorDescription(HRESULT result);

// The engine's trace line (the debug output).
void DDrawTrace(const char* text);

#define DDRAW_REPORT(result) ReportDirectDrawError(__FILE__, __LINE__, (result))
