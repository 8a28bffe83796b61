// The game-state fixture of the application tests (a headless main scene, a folder archive written by the
// test, captured traces and log lines, the fake tick clock), shared with the play tests of this folder.
#include "game/app/GameStateFixture.cpp"  // NOLINT(bugprone-suspicious-include)
