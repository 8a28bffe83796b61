// The shipped career names a level and its place the same way on every screen that shows them: the level's
// title in the top bar ("Pinecrest Level 1"), the level dialog's button and pennant, the globe's marker and
// the mayor's lines on the level signs all count the levels after the three tutorials from 1 and call the
// tutorials A to C; the globe's agent, introducing a stop, names each of its levels by the city name of the
// top bar and the country the travel screen takes it to, and on the travel screen names the trip's country
// and the level's title; the casual map select names each map as its title does, on its card and in the box
// that says the map is locked.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/LocText.h"
#include "game/play/LevelMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GlobeMap.h"
#include "game/screens/GlobeState.h"
#include "game/screens/TravelState.h"
#include "tools/artgen/CasualCards.h"
#include "tools/artgen/LevelNames.h"

namespace {

// The folder of an image set a screen names: its first word, IMAGES, then the other words.
std::string ImageSetFolder(std::string set) {
  const size_t first = set.find('_');
  if (first == std::string::npos) return set;
  for (char& c : set)
    if (c == '_') c = '/';
  return set.substr(0, first) + "/IMAGES" + set.substr(first);
}

// The lines of every topic of a talk file: topic -> its "textN" values in file order.
std::map<std::string, std::vector<std::string>> TalkLines(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  std::map<std::string, std::vector<std::string>> topics;
  std::string topic, line;
  auto take = [&]() {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      topic = line.substr(1, line.size() - 2);
    } else if (!topic.empty() && line.rfind("text", 0) == 0 && line.find('=') != std::string::npos) {
      topics[topic].push_back(line.substr(line.find('=') + 1));
    }
    line.clear();
  };
  for (uint8_t b : bytes) {
    if (b == '\n')
      take();
    else
      line += static_cast<char>(b);
  }
  take();
  return topics;
}

class CareerNames : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rez.Open(DataFolder()));
    CRezFileSource source(&rez);
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  }
  void TearDown() override {
    g_GameInfo.Free();
    rez.Close();
  }
  static std::string Text(const std::string& key) {
    char text[kLocTextMax + 1];
    return GetLocText(key.c_str(), text, sizeof(text), nullptr) > 0 ? std::string(text) : std::string();
  }
  CRezMgr rez;
};

TEST_F(CareerNames, EveryScreenCountsALevelAsItsTitleDoes) {
  std::map<std::string, std::string> labels;  // picture path -> manifest label
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone) labels[e.path] = e.label;
  const std::regex levelNumber("\\b[Ll]evel ([0-9]+)\\b");
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    SCOPED_TRACE("career level " + std::to_string(level));
    const bool tutorial = level <= 3;
    const std::string shown = LevelShownName(level);
    // The top bar's heading: the level's title, its city name first.
    g_LevelMgr.SetLevel(level, 0);
    const std::string city = Text("ZIS_LEVELMGR_CITY_" + std::to_string(level));
    ASSERT_FALSE(city.empty());
    EXPECT_EQ(g_LevelMgr.GetLevelTitle(), city + (tutorial ? " Tutorial " : " Level ") + shown);
    // The globe's marker of a property level shows the same number.
    if (GetGlobeLevelPlace(level)) {
      char image[64];
      GetGlobeLevelButtonImage(level, image, sizeof(image));
      const std::string path = ImageSetFolder(image);
      ASSERT_EQ(labels.count(path), 1u) << path;
      EXPECT_EQ(labels[path], shown) << path;
    }
    // The mayor's lines on the level's signs: a career level by the same number, a tutorial by its letter.
    for (const auto& [topic, lines] : TalkLines("TALKS/LEVELS/LEVEL" + std::to_string(level) + ".ZIF"))
      for (const std::string& line : lines)
        for (std::sregex_iterator m(line.begin(), line.end(), levelNumber), end; m != end; ++m)
          EXPECT_TRUE(!tutorial && (*m)[1].str() == shown) << topic << ": " << line;
  }
  g_LevelMgr.SetLevel(1, 0);
}

TEST_F(CareerNames, TheGlobeNamesAStopsLevelsAsTheTopBarAndTheTravelScreenDo) {
  const std::map<std::string, std::vector<std::string>> topics = TalkLines("TALKS/GLOBER.ZIF");
  CGlobeMap map;
  ASSERT_TRUE(map.Build(CLevelMgr::kCareerLevels, false, false));
  int levelsNamed = 0;
  for (int stop = 1; stop < map.GetStopCount(); ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop));
    // All the agent says when the stop opens.
    std::string said;
    char topic[48];
    for (int index = 0; GetGlobeIntroTopic(stop, index, topic, sizeof(topic)); ++index) {
      const auto found = topics.find(topic);
      ASSERT_NE(found, topics.end()) << topic;
      for (const std::string& line : found->second) said += line + "\n";
    }
    const CGlobeStop* row = map.GetStop(stop);
    ASSERT_NE(row, nullptr);
    for (int g = 0; g < row->groupCount; ++g)
      for (int i = 0; i < row->groups[g].levelCount; ++i) {
        const int level = row->groups[g].levels[i];
        const std::string city = Text("ZIS_LEVELMGR_CITY_" + std::to_string(level));
        const TravelSpot* spot = GetTravelSpot(GetLevelCountry(level));
        ASSERT_TRUE(spot != nullptr && spot->country != nullptr) << "level " << level;
        EXPECT_NE(said.find(city), std::string::npos) << "level " << level << "'s " << city << " in\n" << said;
        EXPECT_NE(said.find(spot->country), std::string::npos)
            << "level " << level << "'s " << spot->country << " in\n" << said;
        ++levelsNamed;
      }
  }
  EXPECT_EQ(levelsNamed, CLevelMgr::kCareerLevels - 3);
}

// The agent on the travel screen names the country the trip goes to, as the map shows it, and the level
// waiting there by its title.
TEST_F(CareerNames, TheTravelScreenNamesEachTripsCountryAndLevel) {
  const std::map<std::string, std::vector<std::string>> topics = TalkLines("TALKS/GLOBER.ZIF");
  int trips = 0;
  for (int level = 2; level <= CLevelMgr::kCareerLevels; ++level) {
    if (!HasTravelPath(level)) continue;
    SCOPED_TRACE("career level " + std::to_string(level));
    std::string said;
    for (int number = 0; number <= 1; ++number) {
      const std::string topic = "Travel_NewCountry_" + std::to_string(number) + "_TargetLevel_" + std::to_string(level);
      const auto found = topics.find(topic);
      ASSERT_NE(found, topics.end()) << topic;
      for (const std::string& line : found->second) said += line + "\n";
    }
    const TravelSpot* spot = GetTravelSpot(GetLevelCountry(level));
    ASSERT_TRUE(spot != nullptr && spot->country != nullptr);
    g_LevelMgr.SetLevel(level, 0);
    const std::string title = g_LevelMgr.GetLevelTitle();
    EXPECT_NE(said.find(spot->country), std::string::npos) << spot->country << " in\n" << said;
    EXPECT_NE(said.find(title), std::string::npos) << title << " in\n" << said;
    ++trips;
  }
  EXPECT_GT(trips, 0);
  g_LevelMgr.SetLevel(1, 0);
}

TEST_F(CareerNames, TheCasualMapCardsNameTheMapsAsTheirTitlesDo) {
  for (int map = 1; map <= CLevelMgr::kCasualMaps; ++map) {
    g_LevelMgr.SetLevel(map, 1);
    EXPECT_EQ(g_LevelMgr.GetLevelTitle(), std::string(kCasualMapNames[map - 1])) << "casual map " << map;
  }
  g_LevelMgr.SetLevel(1, 0);
}

// The box a locked casual map opens names the map as its card and its title do, not by its number.
TEST_F(CareerNames, TheLockedMapsBoxNamesTheMapAsItsCardDoes) {
  for (int map = 2; map <= CLevelMgr::kCasualMaps; ++map) {
    char key[32];
    CEndlessState::LockedBodyKey(map, key, sizeof(key));
    const std::string body = Text(key);
    ASSERT_FALSE(body.empty()) << key;
    EXPECT_NE(body.find(kCasualMapNames[map - 1]), std::string::npos) << key << ": " << body;
    EXPECT_EQ(body.find("Map " + std::to_string(map)), std::string::npos) << key << ": " << body;
  }
}

}  // namespace
