/*
 * Holds the output switches and the hook for failed display calls, plus a table giving each
 * DirectDraw result code a name and a description. ReportDirectDrawError runs the beep and the
 * hook first. It looks up and formats text only when the trace or message-box output is on. The
 * lookups search the table in order and fall back to fixed unknown strings, so any HRESULT can be
 * reported.
 */
#include "libs/DDrawMgr/DDrawError.h"

#include <cstdio>

#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"

// Each switch counts as on when it is non-zero.
DWORD g_ddErrorBeep = 0;
DWORD g_ddErrorHook = 0;
DWORD g_ddErrorTrace = 0;
DWORD g_ddErrorMessageBox = 0;
DWORD g_ddErrorVerbose = 0;

namespace {

// The hook and its user value are stored together by SetDirectDrawErrorHook; the hook runs only
// while g_ddErrorHook is also on.
DDrawErrorHook g_hook = nullptr;
void* g_hookUser = nullptr;

struct ErrorRow {
  HRESULT code;
  const char* name;
  const char* description;
};

// Shared description for codes without their own text.
const char kNoMessage[] = "No message";

// DD_OK is listed as well, so reporting a success code still shows a name. The first row with a
// matching code is used.
const ErrorRow kRows[] = {
    {DD_OK, "DD_OK", "No error"},
    {DDERR_DIRECTDRAWALREADYCREATED, "DDERR_DIRECTDRAWALREADYCREATED", kNoMessage},
    {DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET", kNoMessage},
    {DDERR_GENERIC, "DDERR_GENERIC", "Generic failure"},
    {DDERR_HWNDALREADYSET, "DDERR_HWNDALREADYSET", kNoMessage},
    {DDERR_HWNDSUBCLASSED, "DDERR_HWNDSUBCLASSED", kNoMessage},
    {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS", "One or more of the caps bits passed to the callback are incorrect"},
    {DDERR_INVALIDMODE, "DDERR_INVALIDMODE", kNoMessage},
    {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT", kNoMessage},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", kNoMessage},
    {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT", "Pixel format was invalid as specified."},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT", kNoMessage},
    {DDERR_LOCKEDSURFACES, "DDERR_LOCKEDSURFACES", kNoMessage},
    {DDERR_NO3D, "DDERR_NO3D", kNoMessage},
    {DDERR_NOALPHAHW, "DDERR_NOALPHAHW", kNoMessage},
    {DDERR_NOCOLORCONVHW, "DDERR_NOCOLORCONVHW", kNoMessage},
    {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET",
     "Create function called without DirectDraw object method SetCooperativeLevel being called"},
    {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW", kNoMessage},
    {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE", kNoMessage},
    {DDERR_NOGDI, "DDERR_NOGDI", "There is no GDI present"},
    {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW",
     "Operation could not be carried out because there is no hardware present or available."},
    {DDERR_NOOVERLAYHW, "DDERR_NOOVERLAYHW", kNoMessage},
    {DDERR_NOPALETTEHW, "DDERR_NOPALETTEHW", "No hardware support for 16 or 256 color palettes"},
    {DDERR_NORASTEROPHW, "DDERR_NORASTEROPHW", kNoMessage},
    {DDERR_NOROTATIONHW, "DDERR_NOROTATEHW", kNoMessage},
    {DDERR_NOSTRETCHHW, "DDERR_NOSTRETCHHW", kNoMessage},
    {DDERR_NOT8BITCOLOR, "DDERR_NOT8BITCOLOR", kNoMessage},
    {DDERR_NOTEXTUREHW, "DDERR_NOTEXTUREHW", kNoMessage},
    {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE", "An attempt has been made to flip a surface that is not flippable."},
    {DDERR_NOTFOUND, "DDERR_NOTFOUND", "Request item was not found"},
    {DDERR_NOVSYNCHW, "DDERR_NOVSYNCHW", kNoMessage},
    {DDERR_NOZBUFFERHW, "DDERR_NOZBUFFERHW", kNoMessage},
    {DDERR_OUTOFCAPS, "DDERR_OUTOFCAPS", kNoMessage},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", kNoMessage},
    {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY", kNoMessage},
    {DDERR_PALETTEBUSY, "DDERR_PALETTEBUSY", kNoMessage},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS",
     "This process already has created a primary surface"},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY", kNoMessage},
    {DDERR_SURFACEISOBSCURED, "DDERR_SURFACEISOBSCURED", kNoMessage},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST", kNoMessage},
    {DDERR_SURFACENOTATTACHED, "DDERR_SURFACENOTATTACHED", "The requested surface is not attached"},
    {DDERR_TOOBIGSIZE, "DDERR_TOOBIGSIZE", kNoMessage},
    {DDERR_TOOBIGWIDTH, "DDERR_TOOBIGWIDTH", kNoMessage},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED", "Action not supported"},
    {DDERR_VERTICALBLANKINPROGRESS, "DDERR_VERTICALBLANKINPROGRESS", kNoMessage},
    {DDERR_WASSTILLDRAWING, "DDERR_WASTILLDRAWING",
     "The previous Blt which is transfering information to or from this Surface is incomplete"},
    {DDERR_WRONGMODE, "DDERR_WRONGMODE", "This surface can not be restored because it was created in a different mode."},
    {DDERR_XALIGN, "DDERR_XALIGN", "Rectangle provided was not horizontally aligned on a DWORD boundary"},
};

// Linear search over the table; null when no row matches.
const ErrorRow* Find(HRESULT result) {
  for (const ErrorRow& row : kRows)
    if (row.code == result) return &row;
  return nullptr;
}

}  // namespace

void SetDirectDrawErrorHook(DDrawErrorHook hook, void* user) {
  g_hook = hook;
  g_hookUser = user;
}

const char* DirectDrawErrorName(HRESULT result) {
  const ErrorRow* row = Find(result);
  return row ? row->name : "Unknown Error Code";
}

const char* DirectDrawErrorDescription(HRESULT result) {
  const ErrorRow* row = Find(result);
  return row ? row->description : "Unknown Error Message";
}

// Trace text goes to the debugger output only.
void DDrawTrace(const char* text) { OutputDebugStringA(text); }

void ReportDirectDrawError(const char* sourceFile, int line, HRESULT result) {
  if (g_ddErrorBeep) MessageBeep(MB_ICONEXCLAMATION);
  // The hook receives the file and line as passed, even when they are null or zero.
  if (g_ddErrorHook && g_hook) g_hook(g_hookUser, sourceFile, line, result);
  // With none of these three switches on, nothing is formatted. Verbose alone gets past this
  // return but produces no text.
  if (!g_ddErrorTrace && !g_ddErrorMessageBox && !g_ddErrorVerbose) return;
  const char* name = DirectDrawErrorName(result);
  const char* description = DirectDrawErrorDescription(result);
  // Only the code's low 16 bits are shown as the number: an HRESULT of 0x80040123 shows as 291.
  const int number = static_cast<int>(static_cast<DWORD>(result) & 0xFFFF);
  // The place is shown only with a file and a positive line; DDRAW_REPORT always passes both.
  const bool withPlace = sourceFile != nullptr && line > 0;
  // snprintf cuts a long path or description to fit the 1024 bytes; the buffer is formatted anew
  // for each output.
  char text[1024];
  if (g_ddErrorTrace) {
    if (withPlace)
      std::snprintf(text, sizeof(text), "%s, line %i: %s (%i) - %s\n", sourceFile, line, name, number, description);
    else
      std::snprintf(text, sizeof(text), "%s (%i) - %s\n", name, number, description);
    DDrawTrace(text);
  }
  if (g_ddErrorMessageBox) {
    if (withPlace)
      std::snprintf(text, sizeof(text), "%s, line %i\n\n%s (%i)\n\n%s", sourceFile, line, name, number, description);
    else
      std::snprintf(text, sizeof(text), "%s (%i)\n\n%s", name, number, description);
    // The box has no owner window and blocks the calling thread until it is closed.
    MessageBoxA(nullptr, text, "DirectDrawMgr", MB_ICONEXCLAMATION);
  }
}
