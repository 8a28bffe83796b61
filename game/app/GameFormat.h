// Number, money and time texts for display, and the small arithmetic the screens and play code share:
// clamped interpolation, countdowns, percentages, splitting of durations, rectangles around a point.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

// The current frame time in milliseconds (the clamped frame delta, 0 while paused), written by the game
// manager each frame; CountdownElapsed counts it down.
extern DWORD g_nFrameTime;

// Buffer size the number texts are cut to unless the caller says otherwise.
constexpr int kNumberTextSize = 32;
constexpr int kMoneyTextSize = 128;
// "hhhh:mm:ss" and its terminator fit.
constexpr int kTimeTextSize = 16;

// Values of 1000 and more get the separator between the groups of three digits counted from the right
// (the caller's separator, else the localised one; an empty one gives the plain digits); values below
// 1000, negative ones included, are written plainly. Cut to outSize - 1 characters. False without out.
bool FormatNumber(char* out, int32_t value, const char* separator, int outSize = kNumberTextSize);
bool FormatNumber64(char* out, int64_t value, const char* separator, int outSize = kNumberTextSize);
// The number with the localised separator (at most 31 characters) and the currency symbol, symbol first
// unless the currency-at-end setting is on.
bool FormatMoney(char* out, int32_t value, int outSize = kMoneyTextSize);
// "mm:ss", or "h:mm:ss" from 60 minutes on; remainders dropped. out holds kTimeTextSize bytes.
bool FormatTime(char* out, DWORD milliseconds);

// Any output may be null.
void SplitHoursMinutesSeconds(DWORD ms, DWORD* hours, DWORD* minutes, DWORD* seconds);
void SplitMinutesSecondsMs(DWORD ms, DWORD* minutes, DWORD* seconds);
void SplitMinutesSeconds(int value, int* quotient, int* remainder);

// "1.0", "v1.0", "12.5": major is the number at the start (after one skipped non-digit), minor the
// number two characters later, three when major is 10 or more. False when an argument is missing or the
// text is too short (3 characters, 4 with a leading non-digit).
bool ParseVersionText(const char* text, int* major, int* minor);

// Clamped linear map of x from [x0, x1] onto [y0, y1]: y0 at or below x0, y1 at or above x1; in between
// the product is taken first and the quotient truncated toward zero (for falling ranges from y0
// downward). The products never overflow.
int InterpolateInt(int x0, int x1, int y0, int y1, int x);
uint32_t InterpolateUInt(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t x);
float InterpolateFloat(float x0, float x1, float y0, float y1, float x);
int64_t InterpolateInt64(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t x);

// Times on the game clock are 32-bit counts of ms that one long game carries past 2^31 (24.8 days, where
// their signed form turns negative) and 2^32 (49.7 days, where the clock starts again at 0), and a saved
// game brings any such time back. They are added and compared modulo 2^32: nothing overflows, and two
// times less than 2^31 ms apart keep their order across either wrap.
constexpr int32_t ClockAdd(int32_t time, int32_t ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}
// now - then: negative while then still lies ahead.
constexpr int32_t ClockSince(int32_t now, int32_t then) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}
constexpr bool ClockReached(int32_t now, int32_t time) { return ClockSince(now, time) >= 0; }
// InterpolateInt over the clock's span t0..t1 at now, measured from t0.
int ClockInterpolate(int32_t t0, int32_t t1, int y0, int y1, int32_t now);
// The clock in 64 bits, carried on across its wraps for something that follows it as long as a player
// plays: last and laps keep the clock read last and how often its signed form has turned over since. From
// 0 and 0 the result is now itself; read at least once every 2^31 ms, it never jumps back.
int64_t ClockRunOn(int32_t now, int32_t& last, int32_t& laps);

// Counts counter down by the frame time and returns false while counter is larger than it; otherwise
// reloads counter with period (the remainder dropped) and returns true.
bool CountdownElapsed(DWORD& counter, DWORD period);

// value * percent / 100 truncated toward zero and limited to the int range (the value itself for 100),
// then cut toward zero to a multiple of step when step is 1 or more.
int ApplyPercent(int value, int percent, int step);

void MakeRectAround(RECT* rect, int x, int y, int halfWidth, int halfHeight);
// Edges included on all four sides; false for a null rectangle.
bool PointInRect(int x, int y, const RECT* rect);
