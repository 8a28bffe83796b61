// The bar fixture with a city map: plots made and selected through the map's and the property's own
// calls, the player's resources, the level, and the house menus' image sets as small blank frames.
// Shared by the house and job-in-progress menu tests.
#pragma once

#include <string>

#include "BarFixture.h"

class CPlot;

struct HouseMenuFixture : BarFixture {
  void SetUp() override;
  void TearDown() override;

  // A plot of the model and owner at the next free place of the map (state 18 when rundown).
  CPlot& MakePlot(int model, int owner, bool rundown = false);
  // The map's selected plot; -1 for none.
  static void Select(int index);
  // Money, workers and materials added to a reset player.
  static void GivePlayer(int money, int workers, int materials);
  // The level number (the level manager's and the running one's) in the mode.
  static void SetLevel(int mode, int level);
  // The bar command posts taken from the queue, as "45223:13".
  std::string TakeBarPosts();
};
