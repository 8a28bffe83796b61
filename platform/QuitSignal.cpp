/*
 * Installs one handler for SIGTERM and SIGINT that sets a flag, then passes the signal to whatever
 * handler was in place before, so that earlier handling still happens.
 */
#include "platform/QuitSignal.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace {

volatile sig_atomic_t g_asked = 0;
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};

void Note(int sig) {
  g_asked = 1;
  for (int i = 0; i < 2; ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& previous = g_previous[i];
    if (previous.sa_flags & SA_SIGINFO) {
      // This handler was installed without SA_SIGINFO, so it has no info or context to pass on and
      // gives null for both.
      if (previous.sa_sigaction != nullptr) previous.sa_sigaction(sig, nullptr, nullptr);
    } else if (previous.sa_handler == SIG_DFL) {
      // Nobody turned the signal into a close: it ends the process as it would have.
      std::signal(sig, SIG_DFL);
      std::raise(sig);
    } else if (previous.sa_handler != SIG_IGN) {
      previous.sa_handler(sig);
    }
  }
}

}  // namespace

void PlatformWatchQuitSignals() {
  static std::atomic<bool> watching{false};
  // Only the first call installs; a second install would record Note itself as the previous
  // handler, and Note would call itself.
  if (watching.exchange(true)) return;
  for (int i = 0; i < 2; ++i) {
    struct sigaction action = {};
    action.sa_handler = &Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(kSignals[i], &action, &g_previous[i]) != 0) g_previous[i] = {};
  }
}

bool PlatformQuitAskedBySignal() { return g_asked != 0; }

void PlatformSetQuitAskedBySignal(bool asked) { g_asked = asked ? 1 : 0; }
