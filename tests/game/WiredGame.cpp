// Test programs that run the whole game link this beside game/main's wiring library: the game is wired
// (WireGame) once, before the first case, as the entry wires it, and the game-state fixture registers the
// game's sprite logics as start-up does. Cases that replace a hook put the wired one back themselves.
#include <gtest/gtest.h>

#include "game/app/GameStateFixture.h"
#include "game/main/GameWiring.h"
#include "game/main/SpriteLogicTable.h"

namespace {

class WiredGame : public ::testing::Environment {
public:
  void SetUp() override {
    WireGame();
    GameStateFixture::s_registerGameLogics = RegisterSpriteLogics;
  }
};

const ::testing::Environment* const s_wiredGame = ::testing::AddGlobalTestEnvironment(new WiredGame);

}  // namespace
