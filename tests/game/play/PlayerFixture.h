// A clean play world for the player's and the counters' tests: the player, both counter records, the
// city map (no plots), the bar, the game state (playing), a career level beyond the tutorial, a frame time of
// 0, no developer byte and no held space bar; put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CPlayer;
class CPlot;

void ResetPlayWorld();
// A plot added to the city map holding the model for the owner (1 the player); ResetPlayWorld clears the map.
CPlot* AddMapPlot(int model, int owner = 1);

class PlayWorld : public ::testing::Test {
protected:
  void SetUp() override { ResetPlayWorld(); }
  void TearDown() override { ResetPlayWorld(); }
};

// The player's snapshot block as it would be saved now.
std::vector<uint8_t> SavePlayerBlock(const CPlayer& player);
