/*
 * Sends debug text to a test hook when one is set, and otherwise to standard error. One mutex
 * guards the hook and its user pointer and serialises every write, so calls from different threads
 * do not interleave.
 */
#include "platform/Win32Debug.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_debugMutex;
PlatformDebugOutputHook g_hook = nullptr;
void* g_hookUser = nullptr;
}  // namespace

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(g_debugMutex);
  if (g_hook) {
    g_hook(text, g_hookUser);
    return;
  }
  std::fputs(text, stderr);
}

void PlatformSetDebugOutputHook(PlatformDebugOutputHook hook, void* user) {
  std::lock_guard<std::mutex> lock(g_debugMutex);
  g_hook = hook;
  g_hookUser = user;
}
