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
  // The names the game answers itself: goal texts and model names keep their built-in text; map covers
  // other than the shipped ones, pictures beside the executable and the globe's and travel screen's
  // clouds and award are drawn without.
  const struct {
    const char* name;
    const char* kind;
  } kCovered[] = {{"ZIS_GOAL_4_LEVEL_7", "text"},           {"ZIS_HOUSE_NAME_BUNGALOW", "text"},
                  {"MAPS_IMAGES_CUTOUTS_LEVEL07", "image"}, {"TITLE_IMAGES_CUTOUTS_NORMAL02", "image"},
                  {"EXTERNAL_BANNER", "image"},             {"GLOBE_IMAGES_CLOUDS", "image"},
                  {"TRAVEL_IMAGES_CLOUDS", "image"},        {"GLOBE_IMAGES_AWARD", "image"},
                  {"TRAVEL_IMAGES_AWARD", "image"}};
  for (const auto& c : kCovered) {
    bool covered = false;
    for (const OptionalName& n : names) covered = covered || (n.kind == c.kind && MatchesPattern(n.name, c.name));
    EXPECT_TRUE(covered) << c.name << " (" << c.kind << ")";
  }
}

}  // namespace
