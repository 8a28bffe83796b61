// The manifest's optional lines: well formed, narrow enough that they cannot hide a fault of the data set,
// and covering the names the game answers itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataSet.h"

namespace {

TEST(Manifest, PatternsMatchWithStars) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } kCases[] = {
      {"ZIS_GOAL_*_LEVEL_*", "ZIS_GOAL_3_LEVEL_12", true},  {"ZIS_GOAL_*_LEVEL_*", "ZIS_GOAL_3", false},
      {"GLOBE_*CLOUD*", "GLOBE_IMAGES_CLOUDS", true},       {"GLOBE_*CLOUD*", "GLOBE_CLOUD", true},
      {"GLOBE_*CLOUD*", "TRAVEL_IMAGES_CLOUDS", false},     {"EXTERNAL_*", "EXTERNAL_", true},
      {"EXTERNAL_*", "XEXTERNAL_A", false},                 {"A*B*C", "AXXBYYBC", true},
      {"A*B*C", "AXXBYYC", true},                           {"A*B*C", "AXXCYYB", false},
      {"NAME", "NAME", true},                               {"NAME", "NAMES", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Each optional line names a kind of miss and a pattern with enough fixed text that it cannot swallow the
// misses of other names.
TEST(Manifest, OptionalLinesAreWellFormedAndNarrow) {
  const std::vector<OptionalName> names = ReadOptionalNames();
  ASSERT_FALSE(names.empty());
  for (const OptionalName& n : names) {
    int fixed = 0;
    for (char c : n.name) fixed += c != '*' ? 1 : 0;
    EXPECT_GE(fixed, 6) << n.name;
    EXPECT_NE(n.name.front(), '*') << n.name << ": a pattern starts with the name's own prefix";
  }
  // The names the game answers itself: map covers other than the shipped ones, pictures beside the
  // executable and the globe's and travel screen's clouds and award are drawn without. What a player
  // reads or sees is never excused: the levels' goal wording, the model names, the title houses' icons.
  const struct {
    const char* name;
    const char* kind;
    bool excused;
  } kNames[] = {{"MAPS_IMAGES_CUTOUTS_LEVEL07", "image", true}, {"TITLE_IMAGES_CUTOUTS_NORMAL02", "image", true},
                {"EXTERNAL_BANNER", "image", true},             {"GLOBE_IMAGES_CLOUDS", "image", true},
                {"TRAVEL_IMAGES_CLOUDS", "image", true},        {"GLOBE_IMAGES_AWARD", "image", true},
                {"TRAVEL_IMAGES_AWARD", "image", true},         {"ZIS_GOAL_4_LEVEL_7", "text", false},
                {"ZIS_HOUSE_NAME_1BR", "text", false},          {"GAME_HOUSES_ICONS_NOTHING", "image", false}};
  for (const auto& c : kNames) {
    bool covered = false;
    for (const OptionalName& n : names) covered = covered || (n.kind == c.kind && MatchesPattern(n.name, c.name));
    EXPECT_EQ(covered, c.excused) << c.name << " (" << c.kind << ")";
  }
}

}  // namespace
