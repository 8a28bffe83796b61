// The thin calls the game makes to show a message box with localised texts: system boxes (shown by the
// platform, usable before and without the game's own drawing) and the game's drawn message box (a
// request to the message-box dialog, state 5).
#pragma once

#include "platform/Win32Dialog.h"
#include "platform/Win32Types.h"

// When set (it is from the start), localised texts go to system boxes unchanged; when clear they are
// read as UTF-8 and converted to the system code page first. The platform's boxes take UTF-8, so either
// way a UTF-8 text shows as written.
extern bool g_bUseSystemCodePage;

// MessageBoxA with these arguments: the id of the button pressed, IDCANCEL for a box closed without one,
// 0 when no box could be shown.
int ShowSystemBox(const char* text, const char* caption, HWND owner, UINT flags);
// A Yes/No question with the question icon: IDYES or IDNO. A box closed with Escape or its close box
// answers IDNO, and so does a box that cannot be shown (that is logged).
int AskYesNo(const char* text, const char* caption, HWND owner);
// A system box whose body is the localised text of bodyKey (at most 510 characters, empty when the key
// has none) and whose caption is the localised text of captionKey (at most 126 characters, "Tycorama
// Framewick Edition" when the key has none). The answer as ShowSystemBox gives it.
int ShowLocalisedSystemBox(const char* bodyKey, const char* captionKey, HWND owner, UINT flags);
