// A clean play world for the player's and the counters' tests: the player, both counter records, the
// city-map and bar stand-ins, the game state (playing), a career level beyond the tutorial, a frame
// time of 0, no developer byte and no held space bar; put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CPlayer;

void ResetPlayWorld();

class PlayWorld : public ::testing::Test {
protected:
  void SetUp() override { ResetPlayWorld(); }
  void TearDown() override { ResetPlayWorld(); }
};

// The player's snapshot block as it would be saved now.
std::vector<uint8_t> SavePlayerBlock(const CPlayer& player);
