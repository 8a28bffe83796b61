// The game-state fixture of the application tests (a headless main scene, a folder archive written by the
// test, the fake tick clock), compiled once for the play-screen tests of this folder.
#include "game/app/GameStateFixture.cpp"  // NOLINT(bugprone-suspicious-include)
