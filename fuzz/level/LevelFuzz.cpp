// A level of any content started on the shipped data and played: every number a career level's file
// gives (its parameters, goals and triggers) must stay within what the rules can run with, and the play
// that follows (the houses, the city's events, the tips and the talks) must stay sound.
//
// Input: one byte that picks the level (FuzzLevelChoice: career level 1..30 or casual map 1..8), one byte
// n, 2n bytes of the player's moves (FuzzPlayWorld::Move), then the career level's file
// MAPS_LEVELS_CAREERnn (casual maps read none). The level starts through the play state and is played
// for 30 game seconds and half a second more for each move (a minute at most), with every goal and
// trigger described and evaluated on the way; the play is then stored as the game stores it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/PlayWorldFuzz.h"

// The world and its pictures are made before the first input, whose time they would otherwise count.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzPlayWorld::Get().LoadPictures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 16)) return 0;
  constexpr int32_t kPlayMs = 30 * 1000;
  const FuzzLevelChoice choice = FuzzLevelChoice::FromByte(data[0]);
  const size_t moveBytes = std::min<size_t>(2 * static_cast<size_t>(data[1]), size - 2);
  const uint8_t* moves = data + 2;
  FuzzPlayWorld& world = FuzzPlayWorld::Get();
  if (choice.mode == 0) {
    char name[40];
    std::snprintf(name, sizeof(name), "MAPS/LEVELS/CAREER%02d.ZIF", choice.level);
    world.Overlay(name, moves + moveBytes, size - 2 - moveBytes);
  }
  if (world.StartPlay(choice.mode, choice.level)) {
    FuzzPlayWorld::DescribeGoals();
    world.PlayFor(kPlayMs, moves, moveBytes);
    FuzzPlayWorld::DescribeGoals();
    world.StoreGame();
  }
  world.StopPlay();
  return 0;
}
