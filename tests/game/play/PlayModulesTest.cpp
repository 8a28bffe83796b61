// The play screen's modules run through the table the play screen fills: each keeps its place in every
// order of the play state, and the play code runs with another table, or with none (rows that run
// nothing), as well. This test links the play simulation alone.
#include "game/play/PlayModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/PlayState.h"

namespace {

constexpr const char* kNames[] = {"bar", "top bar", "talks", "tips", "level signs", "radius circle"};
static_assert(std::size(kNames) == kPlayScreenModuleCount);

std::vector<std::string> s_calls;

template <int Id>
void Record(const char* verb) {
  s_calls.push_back(std::string(verb) + " " + kNames[Id]);
}
template <int Id>
constexpr CPlayScreenModule Fake() {
  return {.name = kNames[Id],
          .Init = [] { Record<Id>("Init"); },
          .Start = [] { Record<Id>("Start"); },
          .Update = [] { Record<Id>("Update"); },
          .Term = [] { Record<Id>("Term"); }};
}
constexpr CPlayScreenModule kFakes[] = {Fake<0>(), Fake<1>(), Fake<2>(), Fake<3>(), Fake<4>(), Fake<5>()};

// Lets only the play screen's rows run, so the orders touch no other module.
bool OnlyScreenRows(PlayModuleOrder, const char* module, void*) {
  for (const char* name : kNames)
    if (std::strcmp(name, module) == 0) return true;
  return false;
}

class PlayScreenModuleTable : public ::testing::Test {
protected:
  void SetUp() override {
    s_calls.clear();
    SetPlayScreenModules(kFakes);
    SetPlayModuleListener(OnlyScreenRows, nullptr);
  }
  void TearDown() override {
    SetPlayModuleListener(nullptr, nullptr);
    SetPlayScreenModules(nullptr);
  }
};

TEST_F(PlayScreenModuleTable, WithoutATableTheRowsAreNamedInTheIdsOrderAndRunNothing) {
  SetPlayScreenModules(nullptr);
  for (int id = 0; id < kPlayScreenModuleCount; ++id) {
    const CPlayScreenModule& row = GetPlayScreenModule(static_cast<PlayScreenModuleId>(id));
    EXPECT_STREQ(row.name, kNames[id]);
    EXPECT_EQ(row.Init, nullptr);
    EXPECT_EQ(row.Start, nullptr);
    EXPECT_EQ(row.Update, nullptr);
    EXPECT_EQ(row.Term, nullptr);
    EXPECT_EQ(row.Save, nullptr);
    EXPECT_EQ(row.Load, nullptr);
  }
  CPlayState state;
  UpdatePlayModules(state);
  TermPlayModules(false);
  EXPECT_TRUE(s_calls.empty());
}

TEST_F(PlayScreenModuleTable, EachFrameUpdatesTheScreenModulesInTheirPlaces) {
  CPlayState state;
  UpdatePlayModules(state);
  EXPECT_EQ(s_calls, (std::vector<std::string>{"Update bar", "Update top bar", "Update tips", "Update level signs",
                                               "Update radius circle"}));
}

TEST_F(PlayScreenModuleTable, TheEndOfPlayEndsTheScreenModulesInTheirPlacesAndTheTipsOnlyAfterTheLastLevel) {
  TermPlayModules(true);
  EXPECT_EQ(s_calls, (std::vector<std::string>{"Term bar", "Term top bar", "Term talks", "Term level signs",
                                               "Term radius circle"}));
  s_calls.clear();
  TermPlayModules(false);
  EXPECT_EQ(s_calls, (std::vector<std::string>{"Term bar", "Term top bar", "Term talks", "Term level signs",
                                               "Term radius circle", "Term tips"}));
}

}  // namespace
