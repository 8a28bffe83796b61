// What start-up leaves to the logo's time on screen: the global image sets one at a time, then the global
// sounds and animations, the message-box surfaces and the rest of the start-up list, each a step of work
// in the order start-up would have run them. The game manager's frame runs steps for a slice of each frame
// while any are left; the state manager runs every step left before a screen other than a logo or the
// loading screen starts, and a lookup of an image set, sound or animation that would miss runs them too,
// so nothing after the logo ever finds the data half loaded. One global instance.
#pragma once

#include <deque>
#include <functional>

#include "platform/Win32Types.h"

class CStartupLoader {
public:
  using Step = std::function<void()>;
  // The time of a frame the game manager gives to the steps. The logos show still pictures, so a frame
  // may run long; clicks and keys still get an answer within about this time.
  static constexpr DWORD kSliceMs = 40;

  CStartupLoader() = default;
  CStartupLoader(const CStartupLoader&) = delete;
  CStartupLoader& operator=(const CStartupLoader&) = delete;

  // Adds a step after those already queued; the first step hooks the loader to the engine's lookups.
  void Add(Step step);
  bool Pending() const { return !m_steps.empty(); }
  // Runs steps until one ends at or past `ms` milliseconds after the call (at least one step); nothing
  // while a step is running (a step's own lookups never start the rest of the list).
  void RunFor(DWORD ms);
  // Runs every step left.
  void Finish();
  // Drops every step unrun (shut-down, or a start-up that failed): they point into the archive and the
  // scene that go with it.
  void Clear();

private:
  bool RunOne();

  std::deque<Step> m_steps;
  bool m_bRunning = false;
};

extern CStartupLoader g_StartupLoader;

// True for the screens that start-up's last steps may run behind: the logos and the loading screen.
bool RunsBeforeStartupLoads(int stateId);
