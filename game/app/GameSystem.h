// The game's work with the operating system: special folders, registry values, web addresses, the
// clipboard, GUID texts, the e-mail check and the input time-out. No state apart from the time-out.
#pragma once

#include "platform/Win32Types.h"

// Longest GUID text with braces, without its terminator; MakeGuidText's buffer holds one more. Eight,
// four and four hexadecimal digits, eight bytes of two, ten dashes and two braces: 44. (Mended fault: 40
// cut every application GUID's closing brace and profile GUIDs' last byte.)
constexpr int kGuidTextMax = 44;
// Longest web address OpenUrl hands on.
constexpr int kMaxUrlLength = 1023;

// The path of a special folder (35: common application data), without a trailing separator, into out
// (MAX_PATH bytes); with create the folder is made when missing.
bool GetSpecialFolderPath(char* out, int folderId, bool create);

// Writes a text value (REG_SZ, its length without the terminator) under HKEY_CURRENT_USER\keyPath,
// creating the key; false for a missing name, key path or text, or when it cannot be written.
bool WriteRegString(const char* valueName, const char* keyPath, const char* text);
// The number as "%i" text through WriteRegString.
bool WriteRegNumber(const char* valueName, const char* keyPath, int number);
// One text value for QueueRegStrings.
struct RegText {
  const char* name;
  const char* text;
};
// The texts as WriteRegString writes each, all in one rewrite of the registry queued for the writer thread: the
// caller does not wait on the disk. False for a missing key path, name or text, or when nothing could be queued.
bool QueueRegStrings(const char* keyPath, const RegText* texts, int count);
// A text value of HKEY_CURRENT_USER\keyPath into out (size bytes, terminated). True only when the value
// exists, is a text (REG_SZ) and fits; otherwise false and out unchanged.
bool ReadRegString(const char* valueName, const char* keyPath, char* out, int size);

// Hands a web address, as one argument and without a shell, to the desktop's opener. Only "http://" and
// "https://" addresses (either letter case) of at most 1023 characters without blanks or control
// characters are handed on; anything else gives false.
bool OpenUrl(const char* address);
bool OpenUrlInBrowser(const char* address);

// The clipboard's text (UTF-8), at most size - 1 bytes cut at a character boundary, and a terminator;
// false when out is missing, size < 1 or the clipboard holds no text.
bool GetClipboardText(char* out, int size);
// Puts the text on the clipboard; false when it is missing or anything fails.
bool SetClipboardText(const char* text);

// A new GUID as "{%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X}" or, withoutBraces, the same without braces: the
// 32-bit part, the two 16-bit parts and the eight bytes in upper-case hexadecimal without leading zeros.
// out holds kGuidTextMax + 1 bytes. False (out emptied) when no GUID can be made or out is missing.
bool MakeGuidText(char* out, bool withoutBraces);

// True for a text of at least 6 characters holding "@" and "." and neither "," nor " ".
bool IsValidEmailText(const char* text);

// The input time-out becomes GetTickCount() + ms; the play screen reads it.
void SetTimeoutFromNow(DWORD ms);
DWORD GetTimeoutTick();
