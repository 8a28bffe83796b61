// Small services of the engine used across the engine and the game: waiting and wall-clock time, random
// numbers, the Windows version, Unicode conversion wrappers, wildcard match, trimmed compare, a whitespace
// token reader and a clamped linear map.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32Types.h"

// Busy-waits on the multimedia timer (1 ms period) until more than ms milliseconds have passed.
void WaitMilliseconds(DWORD ms);

// Current UTC time as 100-ns units since 1601-01-01; 0 when the clock cannot be read.
int64_t GetSystemTimeAsInt64();
// The same in whole seconds and in milliseconds.
int64_t GetSystemTimeSeconds();
int64_t GetSystemTimeMs();

// A number in lo..hi from WinRand: lo + WinRand() % (hi - lo + 1), so never above lo + 32767. The range
// of all 2^32 values gives hi for an odd random number and lo for an even one; hi < lo gives lo (and
// draws nothing).
int RandomRange(int lo, int hi);
// True when WinRand() % 100 is below percent: 0 never, 100 always.
bool RandomPercent(int percent);

// The Windows version code from GetVersionExA: 0 when the call fails, 1000 for Windows 3.x and Win32s,
// 1200/1300 for Windows 95/98-ME, 1500 for NT 4, 1600 for 2000, 1700 for XP, 2147483647 for anything newer
// or unknown.
int GetOsVersionCode();

// Conversion wrappers over ConvertUtf.h. Each takes a zero-terminated source, zero-fills dst (dstSize
// units of the target) and converts into at most dstSize - 1 units, so the result is always terminated.
// False for a null pointer, dstSize below 1, a text that does not fit, or a text the conversion refuses
// (see ConvertUtf.h for what flags 0 strict and 1 lenient accept).
bool Utf8ToUtf16(const char* src, uint16_t* dst, int dstSize, int flags);
bool Utf16ToUtf8(const uint16_t* src, char* dst, int dstSize, int flags);
bool Utf16ToUtf32(const uint16_t* src, uint32_t* dst, int dstSize, int flags);
bool Utf32ToUtf8(const uint32_t* src, char* dst, int dstSize, int flags);
bool Utf32ToUtf16(const uint32_t* src, uint16_t* dst, int dstSize, int flags);

// Case-sensitive match of text against a pattern where "*" matches any run (also an empty one) and "?"
// any one character. False when either is null.
bool WildcardMatch(const char* pattern, const char* text);

// Compares a and b without their leading and trailing bytes whose value as a signed 8-bit number is 32 or
// less (blanks and control characters, and also bytes 0x80..0xFF, so a trailing UTF-8 "é" is dropped).
// Returns 0 when equal, else the sign of the difference like strcmp (ASCII letters folded to lower case
// when ignoreCase is set). A null text on either side compares equal (0); new callers must not rely on it.
int CompareTrimmed(const char* a, const char* b, bool ignoreCase);

// strcmp with ASCII letters folded to lower case.
int CompareNoCase(const char* a, const char* b);

// Reads the next token of text from *position: skips bytes 1..32, copies the run of bytes above 32 that
// follows into out (at most outSize - 1 of them; a longer run is cut and its rest skipped), terminates it,
// and moves *position past the byte that ended the run, or onto the terminating zero when the text ended
// there. False, with *position unchanged and out empty, when no token is left, and for a null text,
// position or out, a negative position, a position beyond the terminating zero or outSize below 2.
bool ReadToken(const char* text, int* position, char* out, int outSize);
// The same for a text whose length (strlen) the caller knows: the position is checked against it instead
// of against the text's bytes, so reading a long text token by token stays linear.
bool ReadToken(const char* text, size_t length, int* position, char* out, int outSize);
// The next token as a decimal integer (clamped to the 32-bit range); 0 when no token is left.
int ReadIntToken(const char* text, int* position);
// Three integer tokens r, g, b packed as 0x00BBGGRR (each taken modulo 256).
uint32_t ReadColorToken(const char* text, int* position);

// x <= x0 -> y0; x >= x1 -> y1; else the integer point on the line between, truncated toward y0.
int ClampedLinearMap(int x0, int x1, int y0, int y1, int x);

// Four hexadecimal digit characters ("0"-"9", "a"-"f"), most significant first, as a 16-bit value.
// Any other character counts as digit 0.
uint16_t ParseHex4(char a, char b, char c, char d);
