/*
 * Turns numbers and durations into display text, using the startup values' separator and currency
 * settings when the caller gives none, and holds the clamped interpolation, wrap-safe clock and
 * frame-countdown arithmetic. Number formatting goes through snprintf into a digit buffer, then
 * either a plain copy or GroupDigits. The clock helpers work modulo 2^32. CountdownElapsed is the
 * only reader here of the shared g_nFrameTime, which the game manager writes each frame.
 */
#include "game/app/GameFormat.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/app/StartupValues.h"

// Defined here beside CountdownElapsed, its reader here; the game manager overwrites it each
// frame.
DWORD g_nFrameTime = 0;

namespace {
// Writes digits with sep between the groups of three counted from the right, cut to outSize - 1.
void GroupDigits(char* out, int outSize, const char* digits, const char* sep) {
  const size_t nDigits = std::strlen(digits);
  const size_t nSep = std::strlen(sep);
  size_t at = 0;
  const size_t limit = static_cast<size_t>(outSize - 1);
  for (size_t i = 0; i < nDigits && at < limit; ++i) {
    // A separator comes before digit i when a multiple of three digits remains from it on:
    // "1234567" (7 digits) gets one before index 1 and index 4, giving "1,234,567".
    if (i > 0 && (nDigits - i) % 3 == 0)
      for (size_t k = 0; k < nSep && at < limit; ++k) out[at++] = sep[k];
    if (at < limit) out[at++] = digits[i];
  }
  // at never passes outSize - 1, so the terminator always fits even when the separator or digits
  // were cut.
  out[at] = 0;
}

void CopyCut(char* out, int outSize, const char* text) {
  // snprintf cuts to outSize - 1 characters and always terminates for outSize of 1 or more.
  std::snprintf(out, static_cast<size_t>(outSize), "%s", text);
}
}  // namespace

bool FormatNumber(char* out, int32_t value, const char* separator, int outSize) {
  if (!out || outSize < 1) return false;
  char digits[24];
  std::snprintf(digits, sizeof(digits), "%i", value);
  const char* sep = separator ? separator : g_StartupValues.thousandsSeparator;
  // Every value below 1000, negative ones included, skips grouping; 1000 and above always has at
  // least four digits to group.
  if (value < 1000)
    CopyCut(out, outSize, digits);
  else
    GroupDigits(out, outSize, digits, sep);
  return true;
}

bool FormatNumber64(char* out, int64_t value, const char* separator, int outSize) {
  if (!out || outSize < 1) return false;
  char digits[32];
  std::snprintf(digits, sizeof(digits), "%" PRId64, value);
  const char* sep = separator ? separator : g_StartupValues.thousandsSeparator;
  if (value < 1000)
    CopyCut(out, outSize, digits);
  else
    GroupDigits(out, outSize, digits, sep);
  return true;
}

bool FormatMoney(char* out, int32_t value, int outSize) {
  if (!out || outSize < 1) return false;
  char number[32];
  // The 32-byte buffer cuts the grouped number to 31 characters before the symbol is added.
  FormatNumber(number, value, nullptr, sizeof(number));
  const char* symbol = g_StartupValues.currencySymbol;
  if (g_StartupValues.currencyAtEnd)
    std::snprintf(out, static_cast<size_t>(outSize), "%s%s", number, symbol);
  else
    std::snprintf(out, static_cast<size_t>(outSize), "%s%s", symbol, number);
  return true;
}

bool FormatTime(char* out, DWORD milliseconds) {
  if (!out) return false;
  const unsigned minutes = milliseconds / 60000;
  // Whole seconds less the full minutes: 3725000 ms gives 62 minutes and 3725 - 3720 = 5 seconds,
  // shown as "1:02:05".
  const unsigned seconds = milliseconds / 1000 - minutes * 60;
  if (minutes >= 60)
    std::snprintf(out, kTimeTextSize, "%u:%02u:%02u", minutes / 60, minutes % 60, seconds);
  else
    std::snprintf(out, kTimeTextSize, "%02u:%02u", minutes, seconds);
  return true;
}

void SplitHoursMinutesSeconds(DWORD ms, DWORD* hours, DWORD* minutes, DWORD* seconds) {
  const DWORD h = ms / 3600000;
  if (hours) *hours = h;
  // Minutes within the hour: 3725000 ms gives 62 - 60 = 2.
  if (minutes) *minutes = ms / 60000 - 60 * h;
  if (seconds) *seconds = (ms / 1000) % 60;
}

void SplitMinutesSecondsMs(DWORD ms, DWORD* minutes, DWORD* seconds) {
  const DWORD m = ms / 60000;
  if (minutes) *minutes = m;
  if (seconds) *seconds = ms / 1000 - 60 * m;
}

// SplitTime to the screens; the formatting routines' own name is kept.
void SplitMinutesSeconds(int value, int* quotient, int* remainder) {
  if (quotient) *quotient = value / 60;
  if (remainder) *remainder = value % 60;
}

bool ParseVersionText(const char* text, int* major, int* minor) {
  if (!text || !major || !minor) return false;
  size_t length = std::strlen(text);
  if (length < 3) return false;
  if (!(text[0] >= '0' && text[0] <= '9')) {
    if (length < 4) return false;
    ++text;
    --length;
  }
  *major = std::atoi(text);
  // With "12.5" major is 12 and minor starts three characters on, at "5"; with "1.0" it starts two
  // on, at "0". The offset is clamped so atoi never reads past the terminator.
  size_t offset = *major >= 10 ? 3 : 2;
  if (offset > length) offset = length;
  *minor = std::atoi(text + offset);
  return true;
}

// The span's product is taken on magnitudes one size wider than the values, so no span overflows; the
// quotient of non-negative magnitudes truncates toward zero as the signed form would.
int InterpolateInt(int x0, int x1, int y0, int y1, int x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  const uint64_t dx = static_cast<uint64_t>(static_cast<int64_t>(x) - x0);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(x1) - x0);
  if (y1 >= y0) {
    const uint64_t dy = static_cast<uint64_t>(static_cast<int64_t>(y1) - y0);
    // dx and dy each fit in 32 bits, so their product fits in 64: x0 = 0, x1 = 10, y0 = 100, y1 =
    // 0, x = 3 gives 100 - 300 / 10 = 70.
    return static_cast<int>(y0 + static_cast<int64_t>(dx * dy / span));
  }
  const uint64_t dy = static_cast<uint64_t>(static_cast<int64_t>(y0) - y1);
  return static_cast<int>(y0 - static_cast<int64_t>(dx * dy / span));
}

uint32_t InterpolateUInt(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  const uint64_t dx = x - x0;
  const uint64_t span = x1 - x0;
  // The difference is widened by dx to 64 bits before the product.
  if (y1 >= y0) return y0 + static_cast<uint32_t>(dx * (y1 - y0) / span);
  return y0 - static_cast<uint32_t>(dx * (y0 - y1) / span);
}

float InterpolateFloat(float x0, float x1, float y0, float y1, float x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  const double dx = static_cast<double>(x) - x0;
  const double span = static_cast<double>(x1) - x0;
  if (y1 >= y0) return static_cast<float>(y0 + dx * (static_cast<double>(y1) - y0) / span);
  return static_cast<float>(y0 - dx * (static_cast<double>(y0) - y1) / span);
}

int64_t InterpolateInt64(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  using U128 = unsigned __int128;
  // x1 > x0 here, so the wrapped 64-bit difference is the true distance; the 128-bit product holds
  // the square of any two such distances.
  const U128 dx = static_cast<uint64_t>(x) - static_cast<uint64_t>(x0);
  const U128 span = static_cast<uint64_t>(x1) - static_cast<uint64_t>(x0);
  if (y1 >= y0) {
    const U128 dy = static_cast<uint64_t>(y1) - static_cast<uint64_t>(y0);
    return static_cast<int64_t>(static_cast<uint64_t>(y0) + static_cast<uint64_t>(dx * dy / span));
  }
  const U128 dy = static_cast<uint64_t>(y0) - static_cast<uint64_t>(y1);
  return static_cast<int64_t>(static_cast<uint64_t>(y0) - static_cast<uint64_t>(dx * dy / span));
}

int ClockInterpolate(int32_t t0, int32_t t1, int y0, int y1, int32_t now) {
  return InterpolateInt(0, ClockSince(t1, t0), y0, y1, ClockSince(now, t0));
}

int64_t ClockRunOn(int32_t now, int32_t& last, int32_t& laps) {
  constexpr int64_t kLap = int64_t{1} << 32;
  // time - now is always a whole number of laps: from last = 2147483647, laps = 0, a reading of
  // now = -2147483648 gives 1 ms on, time = 2147483648.
  const int64_t time = last + laps * kLap + ClockSince(now, last);
  // (2147483648 - (-2147483648)) / 2^32 = 1, so the next call adds one lap to the new, negative
  // last.
  laps = static_cast<int32_t>((time - now) / kLap);
  last = now;
  return time;
}

bool CountdownElapsed(DWORD& counter, DWORD period) {
  // With counter 50 and frame time 30 it drops to 20; next frame 20 is not larger than 30, so it
  // reloads and the leftover 10 ms is lost.
  if (counter > g_nFrameTime) {
    counter -= g_nFrameTime;
    return false;
  }
  counter = period;
  return true;
}

int ApplyPercent(int value, int percent, int step) {
  if (percent == 100) return value;
  // Computed in double so value * percent cannot overflow an int first.
  double scaled = std::trunc(static_cast<double>(value) * percent / 100.0);
  // Limited to the int range: a large value or percent must not leave it.
  if (scaled > INT_MAX) scaled = INT_MAX;
  if (scaled < INT_MIN) scaled = INT_MIN;
  int result = static_cast<int>(scaled);
  // Integer division truncates toward zero: 1234 at 50% is 617, with step 10 it becomes 610, and
  // -617 becomes -610.
  if (step >= 1) result = result / step * step;
  return result;
}

void MakeRectAround(RECT* rect, int x, int y, int halfWidth, int halfHeight) {
  if (!rect) return;
  // The rectangle spans twice each half size, centred on the point.
  rect->left = x - halfWidth;
  rect->top = y - halfHeight;
  rect->right = x + halfWidth;
  rect->bottom = y + halfHeight;
}

bool PointInRect(int x, int y, const RECT* rect) {
  if (!rect) return false;
  return x >= rect->left && x <= rect->right && y >= rect->top && y <= rect->bottom;
}
