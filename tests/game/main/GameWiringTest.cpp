// The game's wiring: after WireGame every game hook is the game's own (none left at its default), the
// play view is the play screen's and the play screen's modules run in the play's orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "game/app/GameHooks.h"
#include "game/app/GameState.h"
#include "game/app/StateFactory.h"
#include "game/main/GameWiring.h"
#include "game/play/PlayModules.h"
#include "game/play/PlayView.h"
#include "game/playui/PlayScreenModules.h"
#include "game/playui/PlayScreenView.h"

namespace {

// The table's entries, each a function pointer, as raw values.
constexpr size_t kHookCount = sizeof(CGameHooks) / sizeof(void (*)());
static_assert(sizeof(CGameHooks) == kHookCount * sizeof(void (*)()), "the table holds function pointers only");
struct HookValues {
  uintptr_t value[kHookCount];
};
HookValues ValuesOf(const CGameHooks& hooks) {
  HookValues values;
  std::memcpy(values.value, &hooks, sizeof(hooks));
  return values;
}

TEST(GameWiring, EveryHookThePlayViewAndThePlayScreensModulesAreTheGamesOwn) {
  const CGameHooks wired = g_GameHooks;
  ResetGameHooks();
  SetPlayView(nullptr);
  SetPlayScreenModules(nullptr);
  const HookValues defaults = ValuesOf(g_GameHooks);

  WireGame();
  const HookValues set = ValuesOf(g_GameHooks);
  for (size_t i = 0; i < kHookCount; ++i) {
    EXPECT_NE(set.value[i], 0u) << "entry " << i;
    EXPECT_NE(set.value[i], defaults.value[i]) << "entry " << i << " is left at its default";
  }
  EXPECT_EQ(&PlayView(), &PlayScreenView());
  for (int id = 0; id < kPlayScreenModuleCount; ++id)
    EXPECT_EQ(&GetPlayScreenModule(static_cast<PlayScreenModuleId>(id)), &PlayScreenModules()[id]) << id;
  // The state of an id is the game's.
  CGameState* title = g_GameHooks.CreateState(kStateTitle);
  ASSERT_NE(title, nullptr);
  delete title;
  EXPECT_EQ(g_GameHooks.CreateState(kStateSelect), nullptr);
  g_GameHooks = wired;
}

}  // namespace
