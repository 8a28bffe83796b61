// The engine's frame object. The application creates it with the main window, hands it every input
// message the window does not keep, and calls Update whenever the message queue is empty while the
// application is active. The base owns the frame clock: the clamped time between frames, the optional
// frame-rate cap and the frames-per-second count. A game derives from it and calls the base Update first
// in each of its frames.
//
// Every input handler returns "handled": true stops the message there, false lets the window procedure
// fall back to the default one. The base handlers all return false.
#pragma once

#include "platform/Win32Types.h"

class CZekWindow;
class CZekApp;

class CZekGameMgr {
public:
  // Longest frame time Update reports: a stall (a debugger, a dragged window) counts as one slow frame.
  static constexpr DWORD kMaxFrameDeltaMs = 100;
  // Length of the window over which frames are counted for the fps value.
  static constexpr DWORD kFpsWindowMs = 1000;

  CZekGameMgr();
  virtual ~CZekGameMgr();

  // False when the window is null or has no handle. Keeps the window and its application, turns the
  // cap off, restarts the fps count and the frame clock.
  virtual bool Init(CZekWindow* window, const char* commandLine);
  virtual void Term();
  // Every field 0.
  virtual void Reset();
  virtual bool IsInitialised();
  // One frame of timing: measures the delta (at most kMaxFrameDeltaMs), waits out the rest of the
  // frame period when a cap is set, counts frames. Always true.
  virtual bool Update();
  // Called instead of Update while the application is inactive.
  virtual bool UpdateInactive();
  virtual bool OnCommand(WORD notify, WORD id, LPARAM lParam);
  virtual bool OnPaint();
  virtual bool OnMouseMove(WPARAM keys, int x, int y);
  virtual bool OnLButtonDown(WPARAM keys, int x, int y);
  virtual bool OnRButtonDown(WPARAM keys, int x, int y);
  virtual bool OnLButtonUp(WPARAM keys, int x, int y);
  virtual bool OnRButtonUp(WPARAM keys, int x, int y);
  // Kept so that the handlers after it keep their slots; nothing calls it.
  virtual bool OnSpareMouse(WPARAM keys, int x, int y);
  virtual bool OnSysCommand(WPARAM wParam);
  virtual bool OnSysKeyDown(WPARAM vk, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM vk, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM vk, LPARAM lParam);
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);

  // Cap in frames per second (0: no cap). The period is 1000 / fps ms; it is left as it was for 0.
  void SetFrameRate(DWORD fps);
  // Starts a new fps window now; clears the last fps value when asked.
  void RestartFpsCount(bool clearFps);
  // Measures the next delta from now; the next capped frame does not wait.
  void ResetFrameClock();
  // True: the rest of a capped frame is waited with Sleep; false: by spinning on the millisecond timer.
  void SetUseSleep(bool useSleep) { m_bUseSleep = useSleep ? 1 : 0; }

  CZekWindow* GetWindow() const { return m_pWindow; }
  CZekApp* GetApp() const { return m_pApp; }
  bool GetUseSleep() const { return m_bUseSleep != 0; }
  // Frames in the last completed window of at least kFpsWindowMs (not scaled to the window's length).
  DWORD GetFps() const { return m_nFps; }
  DWORD GetFrameRate() const { return m_nFrameRate; }
  DWORD GetFramePeriod() const { return m_nFramePeriod; }
  DWORD GetFramesCounted() const { return m_nFramesCounted; }
  // The clamped time of the last frame, valid right after Update.
  DWORD GetFrameDelta() const { return m_nFrameDelta; }

protected:
  CZekWindow* m_pWindow;
  CZekApp* m_pApp;
  BYTE m_bUseSleep;
  DWORD m_nFps;
  DWORD m_nFrameRate;
  DWORD m_nFramesCounted;
  DWORD m_nFpsWindowStart;
  DWORD m_nFramePeriod;
  DWORD m_nLastFrameTime;
  DWORD m_nFrameDelta;
  DWORD m_nLastFrameEnd;  // 0: no frame has ended since the clock was reset
};
