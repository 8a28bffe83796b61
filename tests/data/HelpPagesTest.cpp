// The help pages against the screen they describe: the page on the bar names only the buttons the bar's
// menus have and the tabs it has, and the page on the top bar says what each mode's strip shows, from the
// level the career first shows it, as the top bar itself decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/ZekInfo.h"
#include "game/play/LevelMgr.h"
#include "game/playui/TopBar.h"
#include "tools/artgen/ButtonCaptions.h"
#include "tools/artgen/LevelNames.h"

namespace {

std::string HelpBody(const CZekInfo& english, int page) {
  return english.GetString("text", "id", ("HELP_PAGE_" + std::to_string(page) + "_BODY").c_str(), "val", "");
}

// The text from the end of `after` up to the first of `ends`; empty when `after` is missing.
std::string Between(const std::string& text, const std::string& after, const std::vector<std::string>& ends) {
  const size_t from = text.find(after);
  if (from == std::string::npos) return "";
  size_t to = text.size();
  for (const std::string& end : ends) to = std::min(to, text.find(end, from + after.size()));
  return text.substr(from + after.size(), to - from - after.size());
}

// The words of a list written "a, b, c or d" (or "and d").
std::vector<std::string> ListWords(std::string list) {
  for (const char* joint : {" or ", " and "}) {
    const size_t at = list.rfind(joint);
    if (at != std::string::npos) list.replace(at, std::string(joint).size(), ", ");
  }
  std::vector<std::string> words;
  size_t from = 0;
  while (from <= list.size()) {
    size_t to = list.find(", ", from);
    if (to == std::string::npos) to = list.size();
    if (to > from) words.push_back(list.substr(from, to - from));
    from = to + 2;
  }
  return words;
}

TEST(HelpPages, TheBarPageNamesOnlyButtonsAndTabsTheBarHas) {
  // The captions of the action buttons of the bar's menus, in small letters.
  std::set<std::string> barButtons;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.kind == "action" && e.path.rfind("GAME/IMAGES/BAR/", 0) == 0)
      barButtons.insert(Lower(ButtonCaption(e.kind, e.label)));
  ASSERT_GT(barButtons.size(), 20u);
  ASSERT_EQ(barButtons.count("sell"), 1u);
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::string body = HelpBody(english, 3);
  ASSERT_FALSE(body.empty());

  const std::vector<std::string> buttons = ListWords(Between(body, "its buttons ", {", and ", ".", "\\n"}));
  EXPECT_GE(buttons.size(), 4u) << body;
  for (const std::string& button : buttons)
    EXPECT_EQ(barButtons.count(Lower(button)), 1u) << "the bar has no button that reads \"" << button << "\": " << body;

  const std::vector<std::string> tabs = ListWords(Between(body, "resources: ", {".", "\\n"}));
  EXPECT_EQ(tabs.size(), 4u) << body;
  const char* const kTabKeys[] = {"ZIS_BAR_TAB_MONEY_AND_GOALS", "ZIS_BAR_TAB_WORKERS", "ZIS_BAR_TAB_MATERIALS",
                                  "ZIS_BAR_TAB_BLUEPRINTS"};
  for (size_t i = 0; i < tabs.size() && i < 4; ++i) {
    const std::string title = Lower(english.GetString("string", "ID", kTabKeys[i], "val", ""));
    EXPECT_EQ(title.rfind(Lower(tabs[i]), 0), 0u) << "tab " << i << " reads \"" << title << "\", the page says \""
                                                   << tabs[i] << "\"";
  }
}

// The parts of the strip, by the words the page names them with.
struct Part {
  const char* words;
  bool TopBarParts::*shown;
};
constexpr Part kParts[] = {{"deadline meter", &TopBarParts::deadlineMeter},
                           {"career earnings", &TopBarParts::careerEarnings},
                           {"time you have played", &TopBarParts::elapsedTime},
                           {"appeal", &TopBarParts::appeal}};

// The page's sentence that holds `mark`, without its full stop.
std::string SentenceWith(const std::string& body, const std::string& mark) {
  const size_t at = body.find(mark);
  if (at == std::string::npos) return "";
  const size_t end = body.find('.', at);
  return body.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(HelpPages, TheTopBarPageSaysWhatEachModesStripShows) {
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::string body = HelpBody(english, 4);
  const std::string career = SentenceWith(body, "In the career");
  const std::string casual = SentenceWith(body, "In a casual game");
  ASSERT_FALSE(career.empty()) << body;
  ASSERT_FALSE(casual.empty()) << body;

  for (const Part& part : kParts) {
    SCOPED_TRACE(part.words);
    // A casual map's strip shows the same parts on every map; the casual sentence names those and no other.
    const bool onCasual = TopBarPartsShown(kTopBarCasual, 1).*part.shown;
    for (int map = 2; map <= CLevelMgr::kCasualMaps; ++map)
      EXPECT_EQ(TopBarPartsShown(kTopBarCasual, map).*part.shown, onCasual) << "casual map " << map;
    EXPECT_EQ(casual.find(part.words) != std::string::npos, onCasual)
        << (onCasual ? "the casual strip shows it; the page does not say so: " : "the casual strip has none: ")
        << casual;

    // The career shows a part from one level to the last; the career sentence names it with that level as
    // the level dialog and the titles call it ("from Level 2 on").
    int first = 0;
    for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
      const bool shown = TopBarPartsShown(kTopBarCareer, level).*part.shown;
      if (shown && first == 0) first = level;
      EXPECT_EQ(shown, first != 0) << "career level " << level;
    }
    const size_t named = career.find(part.words);
    EXPECT_EQ(named != std::string::npos, first != 0)
        << (first != 0 ? "the career strip shows it; the page does not say so: " : "the career strip has none: ")
        << career;
    if (first > 1 && named != std::string::npos) {
      const std::string from = Between(career.substr(named), "from Level ", {" on"});
      EXPECT_EQ(from, LevelShownName(first)) << "career level " << first << " is the first to show it: " << career;
    }
  }
}

}  // namespace
