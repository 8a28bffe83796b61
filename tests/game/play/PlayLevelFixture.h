// A level started on the headless game-state fixture: the play globals put back to a new career on
// level 1 (no save pending, clocks at 0, no users), frames that move the game clock and the tick clock
// together and hand the play state its posted sub-state commands, and the run of frames until the level
// is being played. Each test writes its own map files and archive.
#pragma once

#include "engine/graphics/ZekScene.h"
#include "game/app/GameStateFixture.h"
#include "game/play/PlayState.h"
#include "platform/Win32Window.h"

// While it lives, the main scene answers ready, as the game's scene does: the stored game is written only
// by a ready scene. It borrows the fixture scene's sprites and logics and gives the scene back at its end.
class ReadySceneScope {
public:
  ReadySceneScope();
  ~ReadySceneScope();
  ReadySceneScope(const ReadySceneScope&) = delete;
  ReadySceneScope& operator=(const ReadySceneScope&) = delete;

private:
  class Scene : public CZekScene {
  public:
    bool IsReady() const override { return true; }
  };
  Scene m_ready;
  CZekScene* m_pFixtureScene;
};

struct PlayLevelFixture : GameStateFixture {
  // The play state torn down without a save (the fixture's scene cannot save; Term would only log the
  // attempt), the play globals reset, the commands left behind dropped.
  void TearDown() override;
  // Mode 0 (career), level and casual map 1, not between levels, auto-save on, nothing pending, both
  // clocks and the frame time 0, users and level manager fresh.
  static void ResetPlayWorld();
  static CPlayState* Play();
  // Sets the mode and enters the play state; false when the state change failed.
  static bool EnterPlay(int mode);
  // One frame of ms on both clocks with the play state's Update; every command it posted goes to
  // OnPosted.
  void Frame(DWORD ms = 16);
  // Frames until the level is being played, at most maxFrames of ms each; with clickSign a click clears
  // a goals sign that holds the level every 50 frames. Whether it is being played.
  bool RunUntilPlaying(int maxFrames, DWORD ms = 16, bool clickSign = false);

protected:
  // The play state's own commands: enter, jump to or schedule a sub-state.
  static bool IsSubStateCommand(WORD id);
  // A command posted during a frame: the play state's sub-state commands go to it, the rest are dropped.
  virtual void OnPosted(const MSG& m);
};
