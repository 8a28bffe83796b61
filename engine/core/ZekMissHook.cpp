/*
 * Holds the process's miss hook, which is swapped atomically, and its pending-load callback.
 */
#include "engine/core/ZekMissHook.h"

#include <atomic>

namespace {
std::atomic<ZekMissHook> g_missHook{nullptr};
ZekPendingLoads g_pendingLoads = nullptr;
}  // namespace

ZekMissHook SetZekMissHook(ZekMissHook hook) { return g_missHook.exchange(hook); }

void ReportZekMiss(ZekMissKind kind, const char* name, int number) {
  if (!name) return;
  if (ZekMissHook hook = g_missHook.load()) hook(kind, name, number);
}

void SetZekPendingLoads(ZekPendingLoads run) { g_pendingLoads = run; }

bool RunZekPendingLoads() {
  ZekPendingLoads run = g_pendingLoads;
  if (!run) return false;
  // The callback is cleared before the call. A lookup that misses during the loads then gets false
  // here and does not run them again.
  g_pendingLoads = nullptr;
  run();
  return true;
}
