// The whole game driven end to end as a player drives it: started as the entry starts it on the shipped
// data (StartupFixture), fed only with posted SDL mouse and key events, stepped frame by frame on fake
// clocks (50 ms a frame, frame cap off), every host mapped to a closed loopback port and the web-link
// opener recording. The driver reads the game only through finders: the state, the play sub-state, a
// control's rectangle by command id, a plot by index, the bar menu, the tutorial step, the mayor's topic.
// Each wait has a frame budget; running out fails the test with a report and a picture of the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"

namespace startup_test {

class RouteDriver : public StartupFixture {
protected:
  static constexpr uint32_t kFrameMs = 50;

  void SetUp() override;
  void TearDown() override;

  // Writes the settings (logging on, windowed, plus `extra`), sets the clocks and seams and starts the
  // game on the build's game folder. False when the start failed.
  bool Launch(const std::string& extra);
  // Closes the window as a player does and lets the game end.
  void CloseWindow();
  // Runs the game's own loop until the game has ended (it was told to quit), then stops it.
  void FinishRun();
  // The game ended as a kill (or a crash, or a power cut) ends it: the data folder keeps what the disk holds
  // at this instant and nothing of the shut-down. The test's folders are laid out anew holding those files.
  // What the writer thread was handed is taken to be on the disk by then (it is waited for).
  void Kill();
  // The files of the data folder as they are on the disk at this instant, the writer not waited for: a write
  // it has not made is not in them (its temporaries are left out).
  using DiskImage = std::vector<std::pair<std::filesystem::path, std::string>>;
  DiskImage DiskNow() const;
  // The game ended by a kill at the instant `image` was taken: the data folder laid out anew holding it.
  void Kill(const DiskImage& image);
  // Starts the game again on the data folder as it is (the settings not rewritten), as a later start on the
  // same machine: the clocks and seams as Launch sets them, the GUIDs drawn apart from the first start's.
  bool Relaunch();
  // Whether the settings file on disk holds the profiles exactly as the game holds them now (the current
  // user stored back into its profile), as a fresh start reads them; on failure, what differs.
  ::testing::AssertionResult ProfilesOnDisk() const;

  // One frame: the queued messages delivered as the game's loop delivers them, the clocks stepped, one
  // update of the game manager.
  void Frame();
  // Frames until done() holds, calling act() before each; false (and a failure with the report) when the
  // budget runs out first.
  bool Until(const std::string& what, int budget, const std::function<bool()>& done,
             const std::function<void()>& act = nullptr);

  // Input a player gives at a moment of the game's own time: atMs after PlayFor began, what it posts.
  struct TimedInput {
    uint32_t atMs;
    std::function<void()> post;
  };
  static constexpr uint32_t kPlayFrameMs = 16;
  static constexpr uint32_t kWriterMs = 100;
  // The game's own loop (CZekApp::RunOnce, not Frame) for ms of the fake clock, each input posted when its
  // moment comes: a handler that takes time (a dialog's fade sleeps on the fake clock) holds the input that
  // comes meanwhile in the queue, as a player's input is held. A frame runs when no message waits,
  // kPlayFrameMs after the last. The writer thread is taken to finish a settings rewrite kWriterMs of the
  // game's time after it was handed over (looked at between messages and frames, and at every picture shown,
  // fades included), and not before: a kill in between finds it unmade.
  void PlayFor(uint32_t ms, std::vector<TimedInput> inputs);
  // Called at every picture shown during PlayFor (null: nothing).
  std::function<void()> onShown;
  // The settings rewrites PlayFor let the writer finish.
  int settingsWritesMade = 0;

  // Posted input, at points of the game's picture (mapped onto the window's pixels in full screen).
  void MoveTo(int x, int y);
  void Click(int x, int y);
  // Press and release queued together, as a quick click of a real mouse reaches the game within one frame;
  // no frame runs here.
  void QuickClick(int x, int y);
  // One press or release of the left button at (x, y), posted to the game's window.
  void PushLeftButton(bool down, int x, int y);
  // Clicks the centre of the enabled control with that command id in the current screen; false when
  // there is none.
  bool ClickControl(int id);
  bool FindControlCentre(int id, int* x, int* y) const;
  void Key(int sdlKeycode);
  void Type(const std::string& text);
  // One press or release of a key, or one typed character, posted; no frame runs here.
  void PushKey(int sdlKeycode, bool down);
  void PushText(char c);
  // Clicks plot i where the player sees its house.
  bool ClickPlot(int index);
  void ClickTab(int kind);

  // Finders.
  static int SubState();
  static bool SignShowing(int kind);
  static int OpenMenu();
  static int TutorialStep();
  static std::string MayorTopic();
  // The index of the first player-owned empty lot in the normal state, -1 when none.
  static int FirstEmptyPlayerPlot();
  static bool PlayerBuilding();

  // The settings value of a key ("" when missing), read from the written file.
  std::string Setting(const char* section, const char* key) const;
  // The last presented frame written as a PNG; false when there is none or the file cannot be written.
  static bool SaveScreen(const std::string& path);
  // The report of a failed wait: state, sub-state, bar menu, tutorial step, topics, log tail and the
  // picture's path.
  std::string Report(const std::string& what);

  int frames = 0;
  // Frames since the last posted input: the act functions pace themselves by it.
  int idle = 0;
  std::vector<std::vector<std::string>> openedUrls;
  bool quitSeen = false;

private:
  uint64_t utcMs = 0;
  void SetUtc();
  bool Start(uint64_t guidSeed);
};

}  // namespace startup_test
