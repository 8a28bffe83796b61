/*
 * Keeps, behind one mutex in a function-local singleton, the windows whose input context was
 * changed and a log of every call. ImmGetContext reads the stored association or the default
 * token, ImmAssociateContext stores the new one and logs the previous, and PlatformResetIme clears
 * both.
 */
#include "platform/Win32Ime.h"

#include <map>
#include <mutex>

namespace {

struct ImeState {
  std::mutex lock;
  std::vector<PlatformImeCall> calls;
  std::map<HWND, HIMC> associated;  // windows whose association was changed
};

ImeState& State() {
  static ImeState state;
  return state;
}

// A window's default context: a token derived from its handle, never null and never dereferenced.
HIMC DefaultContext(HWND hwnd) { return reinterpret_cast<HIMC>(reinterpret_cast<uintptr_t>(hwnd) | 1); }

HIMC Current(ImeState& s, HWND hwnd) {
  auto it = s.associated.find(hwnd);
  return it == s.associated.end() ? DefaultContext(hwnd) : it->second;
}

}  // namespace

HIMC ImmGetContext(HWND hwnd) {
  ImeState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // A null window gets a null context without any lookup, and the call is still logged.
  const HIMC context = hwnd == nullptr ? nullptr : Current(s, hwnd);
  s.calls.push_back(PlatformImeCall{PlatformImeCall::Get, hwnd, context, nullptr});
  return context;
}

BOOL ImmReleaseContext(HWND hwnd, HIMC context) {
  ImeState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.calls.push_back(PlatformImeCall{PlatformImeCall::Release, hwnd, context, nullptr});
  return TRUE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC context) {
  ImeState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  HIMC before = nullptr;
  // A null window stores nothing and reports null as the previous context, yet the call is still
  // logged.
  if (hwnd != nullptr) {
    before = Current(s, hwnd);
    s.associated[hwnd] = context;
  }
  s.calls.push_back(PlatformImeCall{PlatformImeCall::Associate, hwnd, context, before});
  return before;
}

// Returns a copy taken under the lock, so the caller can read it while other threads keep calling.
std::vector<PlatformImeCall> PlatformImeCalls() {
  ImeState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.calls;
}

void PlatformResetIme() {
  ImeState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.calls.clear();
  s.associated.clear();
}
