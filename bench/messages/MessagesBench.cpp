// The message queue against SDL's own event queue: 100,000 messages posted, taken and dispatched,
// beside 100,000 SDL events pushed and polled. SDL's queue holds at most 65,535 events, so both
// sides are also measured in batches of 10,000.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/Win32Window.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kBatch = 10000;

// Reset before each iteration and raised by the window procedure, so it counts only the WM_USER
// messages of that iteration.
int g_dispatched = 0;

// Only WM_USER is counted; every other message goes to the default procedure.
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    ++g_dispatched;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND BenchWindow() {
  // The lambda runs once; later calls return the same handle, or nullptr if creation failed, which
  // each benchmark checks before its loop.
  static HWND hwnd = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.lpszClassName = "BenchMessages";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "BenchMessages", "bench", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                           nullptr);
  }();
  return hwnd;
}

// All messages are posted before any is taken; peeking with a null window drains every message of
// the thread, which is why the count comes from the window procedure and not from the loop.
void PostAndDispatch(HWND hwnd, int count) {
  for (int i = 0; i < count; ++i) PostMessageA(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void BM_PostPeekDispatchAll(benchmark::State& state) {
  const HWND hwnd = BenchWindow();
  if (hwnd == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    g_dispatched = 0;
    PostAndDispatch(hwnd, kMessages);
    // Every posted message must have reached the procedure; any short count marks the run as an
    // error.
    if (g_dispatched != kMessages) state.SkipWithError("lost messages");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostPeekDispatchAll)->Unit(benchmark::kMillisecond);

void BM_PostPeekDispatchBatches(benchmark::State& state) {
  const HWND hwnd = BenchWindow();
  if (hwnd == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    g_dispatched = 0;
    // 10 batches of 10,000 posts, each drained before the next is posted.
    for (int b = 0; b < kMessages / kBatch; ++b) PostAndDispatch(hwnd, kBatch);
    if (g_dispatched != kMessages) state.SkipWithError("lost messages");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostPeekDispatchBatches)->Unit(benchmark::kMillisecond);

void BM_SdlPushPollBatches(benchmark::State& state) {
  if (BenchWindow() == nullptr) {  // SDL brought up the same way as for the window messages
    state.SkipWithError("no window");
    return;
  }
  // One registered event type, so that only these events are counted and other events polled from
  // the queue are not.
  const Uint32 type = SDL_RegisterEvents(1);
  for (auto _ : state) {
    int polled = 0;
    for (int b = 0; b < kMessages / kBatch; ++b) {
      for (int i = 0; i < kBatch; ++i) {
        SDL_Event e{};
        e.type = type;
        e.user.code = i;
        SDL_PushEvent(&e);
      }
      SDL_Event e;
      while (SDL_PollEvent(&e)) polled += e.type == type;
    }
    // Ten batches of 10,000 must give exactly 100,000 polled events.
    if (polled != kMessages) state.SkipWithError("lost events");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_SdlPushPollBatches)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
