// The loading screen (LOADING 18): shown while start-up loads the global folders, with a progress bar
// that the loaders move through the scene's progress callback (one call per loaded image set).
//
// What callers may rely on:
// - The percent is calls × 100 / 2779 in integer arithmetic, clamped to 0..100; the bar never goes
//   back and is drawn at most once every 50 ms (multimedia time), and at 100 percent when the screen
//   ends. The project's data set is smaller than 2779 sets, so the bar jumps to full at Term.
// - The bar covers pixels x 330 .. 330 + 364 × percent / 100, y 708 .. 721 (inclusive) of the client
//   area, in (0, 220, 15), drawn straight onto the visible page.
// - Term drops the left-button-down and key-down messages queued while loading (64 of each at most) and
//   nothing else.
#pragma once

#include <cstdint>

#include "game/app/GameState.h"

class CZekScene;

class CLoadingState : public CGameState {
public:
  static constexpr uint32_t kExpectedLoads = 2779;
  static constexpr DWORD kBarIntervalMs = 50;
  static constexpr DWORD kEndPauseMs = 150;
  static constexpr int kFlushMax = 64;
  static constexpr int kBarLeft = 330;
  static constexpr int kBarTop = 708;
  static constexpr int kBarBottom = 721;
  static constexpr int kBarWidth = 364;

  CLoadingState();
  // The state's Init; the wait cursor in a window; the external loading picture (EXTERNAL_LOADING_SCREEN)
  // or else the state's picture "Loading" into the background, presented; the progress callback
  // installed; the cursor hidden in full screen.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // The bar at 100 percent, 150 ms, the final present, 150 ms, the queued clicks and keys dropped, the
  // arrow cursor back in full screen, the state's Term, the callback removed, the counters cleared.
  void Term() override;
  void Reset() override;
  // Draws the bar when 50 ms have passed since it was last drawn.
  bool Update() override;
  // Every command is swallowed.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override { return true; }
  // Background onto the back buffer, presented (unless the flag is set), then the bar.
  bool Draw(DWORD flag) override;

  // The callback installed in the scene: one more loaded item.
  static void OnLoadProgress(CZekScene* scene);
  static int PercentOf(uint32_t calls);
  // The bar's pixels at a percent (clamped), as a rectangle with exclusive right and bottom, in client
  // coordinates.
  static RECT BarRect(int percent);

  static uint32_t GetCallCount() { return s_nCalls; }
  static int GetPercent() { return s_nPercent; }
  int GetDrawnPercent() const { return m_nDrawnPercent; }
  int GetBarDraws() const { return m_nBarDraws; }
  // Test seam: the number of calls counted so far.
  static void SetCallCount(uint32_t calls);

private:
  // The bar at the percent (never below the one drawn last) onto the visible page.
  bool DrawBar(int percent);
  bool FullScreen() const;

  static uint32_t s_nCalls;
  static int s_nPercent;
  int m_nDrawnPercent;
  int m_nBarDraws;
  DWORD m_nLastBarTime;
  bool m_bBarDrawn;
  bool m_bCursorHidden;
};
