// A window whose procedure records every message, for the window and queue tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Win32Window.h"

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const RecordedMessage&) const = default;
};

class TestWindow {
 public:
  // Every message the procedure saw, in order, and an optional reaction that may answer instead of
  // DefWindowProcA (return true and set *result).
  static inline std::vector<RecordedMessage> log;
  static inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> react;

  static LRESULT CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    log.push_back(RecordedMessage{hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    if (react && react(hwnd, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  explicit TestWindow(UINT classStyle = 0, DWORD style = WS_OVERLAPPED, int width = 320, int height = 200) {
    static int serial = 0;
    className_ = "TestWindowClass" + std::to_string(++serial);
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = &CALLBACK_Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    RegisterClassA(&wc);
    log.clear();  // react stays: a test may set it to answer WM_CREATE
    PlatformFlushMessages();
    hwnd = CreateWindowExA(0, className_.c_str(), "Test window", style, 10, 20, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
  ~TestWindow() {
    react = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    PlatformFlushMessages();
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  const char* ClassName() const { return className_.c_str(); }

  // Messages of one kind the procedure saw.
  static std::vector<RecordedMessage> Seen(UINT message) {
    std::vector<RecordedMessage> out;
    for (const auto& m : log) {
      if (m.message == message) out.push_back(m);
    }
    return out;
  }

  // Takes every waiting message, with the application's loop: translate, then dispatch.
  static std::vector<MSG> Drain(HWND filter = nullptr) {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
      taken.push_back(msg);
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return taken;
  }

  HWND hwnd = nullptr;

 private:
  std::string className_;
};
