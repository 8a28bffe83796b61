// Text conversion between the 8-bit code pages and 16-bit wide characters.
//
// The 8-bit text of this system is UTF-8: CP_ACP and CP_UTF8 both mean UTF-8. Wide text is UTF-16
// (WCHAR is 16 bits, as on Windows), so characters above U+FFFF take a surrogate pair.
#pragma once

#include "platform/Win32Types.h"

typedef uint16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#define CP_ACP 0
#define CP_UTF8 65001

#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif
#define ERROR_NO_UNICODE_TRANSLATION 1113L

// Both calls behave as Windows documents them:
// - a source length of -1 means the text up to and including its terminating zero (which is then
//   converted and counted too); otherwise exactly that many units are converted, zeros included, and
//   no terminator is added;
// - an output size of 0 only measures: the return is the number of units the conversion needs, and
//   the output pointer may be null;
// - otherwise the return is the number of units written; when they do not fit, 0 with
//   ERROR_INSUFFICIENT_BUFFER (what fitted may have been written);
// - a source length of 0 or below -1, a null source, a negative output size, a null output with a
//   size, or a code page other than CP_ACP and CP_UTF8 give 0 with ERROR_INVALID_PARAMETER.
// A malformed sequence (a bad UTF-8 byte sequence, an overlong or surrogate encoding, an unpaired
// surrogate) becomes U+FFFD (as UTF-8: EF BF BD) and the conversion goes on; with
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS it fails instead with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideSize);
// defaultChar is not used (UTF-8 can write every character); *usedDefaultChar, when given, tells
// whether a replacement character was written for a malformed sequence.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar);

// Typed characters reach a window as WM_CHAR carrying one Windows-1252 byte (as an ANSI window on a
// Western system gets them), or as WM_UNICHAR carrying the code point when the code page has none.
// Text kept by the game is UTF-8, so a WM_CHAR byte is turned into its character with these.
// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Windows1252FromCodePoint(uint32_t codePoint);
// The code point of a Windows-1252 byte (undefined bytes map to themselves, as the system does).
uint32_t CodePointFromWindows1252(unsigned char byte);
