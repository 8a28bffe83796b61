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
// The same over a text the caller put together from localised texts (at most 510 characters kept).
int ShowSystemBoxWithCaption(const char* text, const char* captionKey, HWND owner, UINT flags);

// The game's drawn message box (state 5), opened through ShowMessageBoxText with body size 16, the screen
// dimmed behind it, frame = layout and body format 17. Localised texts missing from the language come
// out empty. Each returns whether the box opened (false while another dialog is open). The three OK forms
// ask for the fade-in first.
//
// One OK button under the default header image over the localised text of bodyKey (4095 characters).
bool ShowOkBox(const char* bodyKey, int layout, DWORD resultTag);
// One OK button; the header is the localised text of titleKey (255), the body of bodyKey (2047).
bool ShowOkBoxWithTitle(const char* titleKey, const char* bodyKey, int layout, DWORD resultTag);
// One OK button under the header image set headerKey over the localised text of bodyKey (2047).
bool ShowOkBoxWithHeader(const char* headerKey, const char* bodyKey, int layout, DWORD resultTag);
// One OK button under the default header image over the given text; nothing is shown for null.
bool ShowOkText(const char* text, int layout, DWORD resultTag);
// Yes and No under the header image set headerKey over the given text.
bool ShowYesNoBox(const char* headerKey, const char* text, int layout, DWORD resultTag);
// Yes and No; the header is the localised text of titleKey (255), the body of bodyKey (2047).
bool ShowYesNoBoxWithTitle(const char* titleKey, const char* bodyKey, int layout, DWORD resultTag);
// Yes and No under the header image set headerKey over the localised text of bodyKey (2047).
bool ShowYesNoBoxWithHeader(const char* headerKey, const char* bodyKey, int layout, DWORD resultTag);
