/*
 * Gives the online code one clock: a process-wide millisecond source that can be swapped
 * atomically, falling back to the steady clock, with whole seconds derived from it.
 */
#include "engine/net/ZekNetClock.h"

#include <atomic>
#include <chrono>

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<ZekNetClockSource> g_source{nullptr};

}  // namespace

int64_t ZekNetNowMs() {
  ZekNetClockSource source = g_source.load();
  return source ? source() : SteadyMs();
}

int64_t ZekNetNowSeconds() {
  int64_t ms = ZekNetNowMs();
  // Rounds toward minus infinity for negative readings: -1 ms gives -1 s and -1001 ms gives -2 s,
  // not 0 and -1.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void ZekNetSetClock(ZekNetClockSource source) { g_source.store(source); }
