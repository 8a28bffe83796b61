// Texts that send the player to a control name it as the screen shows it: the mayor's and the worker's
// lines and the bar's texts ("click Clean", "the Houses button", "under Buildings") name a button by the
// caption artgen writes on it and a tab by the start of its title; the help pages, which write the buttons
// they name in capitals ("click UPGRADE"), name only buttons that read so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/ZekInfo.h"
#include "tools/artgen/ButtonCaptions.h"

namespace {

// Every caption a button of the manifest shows, in small letters.
std::set<std::string> ButtonCaptions() {
  std::set<std::string> captions;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || (e.kind != "button" && e.kind != "action")) continue;
    const std::string caption = ButtonCaption(e.kind, e.label);
    if (!caption.empty()) captions.insert(Lower(caption));
  }
  return captions;
}

// The bar tabs' titles as their headers write them, in small letters.
std::vector<std::string> TabTitles(const CZekInfo& english) {
  std::vector<std::string> titles;
  for (const char* key : {"ZIS_BAR_TAB_MONEY_AND_GOALS", "ZIS_BAR_TAB_WORKERS", "ZIS_BAR_TAB_MATERIALS",
                          "ZIS_BAR_TAB_BLUEPRINTS"})
    titles.push_back(Lower(english.GetString("string", "ID", key, "val", "")));
  return titles;
}

// A text of the data set and where it comes from.
struct Text {
  std::string where;
  std::string text;
};

// Every line of every talk file.
std::vector<Text> TalkLines() {
  std::vector<Text> lines;
  for (const std::string& path : ListDataPaths(false)) {
    if (path.rfind("TALKS/", 0) != 0) continue;
    CZekInfo info;
    EXPECT_TRUE(LoadDataInfo(path, &info)) << path;
    for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext()) {
      const CZekInfoBlock* block = type->GetFirstBlock();
      for (int i = 1; block != nullptr; ++i) {
        const char* line = block->GetString(("text" + std::to_string(i)).c_str(), nullptr);
        if (line == nullptr) break;
        lines.push_back({path + " " + type->GetName(), line});
      }
    }
  }
  return lines;
}

// The values of every block of the type in the language file ("string" ID/val, "text" id/val).
std::vector<Text> LanguageTexts(const CZekInfo& english, const char* type, const char* idKey) {
  std::vector<Text> texts;
  for (CZekInfoType* t = english.GetFirstType(); t != nullptr; t = t->GetNext()) {
    if (std::string(t->GetName()) != type) continue;
    for (const CZekInfoBlock* block = t->GetFirstBlock(); block != nullptr; block = block->GetNext())
      texts.push_back({block->GetString(idKey, ""), block->GetString("val", "")});
  }
  return texts;
}

// Capitalised words, one or more ("Money", "Special Buildings", "PLAY").
const char kNamed[] = "([A-Z][A-Za-z&]*(?: [A-Z][A-Za-z&]*)*)";

TEST(ControlNames, LinesNameButtonsByTheirCaptionsAndTabsByTheirTitles) {
  const std::set<std::string> captions = ButtonCaptions();
  ASSERT_GT(captions.size(), 50u);
  ASSERT_EQ(captions.count("buildings"), 1u);  // the blueprints tab's category and the plot menu's action
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::vector<std::string> tabs = TabTitles(english);
  std::vector<Text> texts = TalkLines();
  ASSERT_GT(texts.size(), 500u);
  for (const Text& t : LanguageTexts(english, "string", "ID")) texts.push_back(t);
  const std::regex button(std::string("\\bthe ") + kNamed + " button");
  const std::regex click(std::string("\\b[Cc]lick ") + kNamed + "(?! tab)");
  const std::regex under(std::string("\\bunder ") + kNamed);
  const std::regex tab(std::string("\\bthe ") + kNamed + " tab\\b");
  int named = 0;
  for (const Text& t : texts) {
    for (const std::regex* r : {&button, &click, &under}) {
      for (std::sregex_iterator m(t.text.begin(), t.text.end(), *r), end; m != end; ++m) {
        ++named;
        EXPECT_EQ(captions.count(Lower((*m)[1].str())), 1u)
            << t.where << ": no button reads \"" << (*m)[1].str() << "\" in \"" << t.text << "\"";
      }
    }
    for (std::sregex_iterator m(t.text.begin(), t.text.end(), tab), end; m != end; ++m) {
      ++named;
      const std::string name = Lower((*m)[1].str());
      EXPECT_TRUE(std::any_of(tabs.begin(), tabs.end(), [&](const std::string& title) { return title.rfind(name, 0) == 0; }))
          << t.where << ": no tab reads \"" << (*m)[1].str() << "\" in \"" << t.text << "\"";
    }
  }
  EXPECT_GT(named, 30);
}

TEST(ControlNames, TheHelpPagesNameInCapitalsOnlyButtonsThatReadSo) {
  const std::set<std::string> captions = ButtonCaptions();
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::regex capitals("\\b([A-Z]{2,}(?: [A-Z]{2,})*)\\b");
  int pages = 0;
  int named = 0;
  for (const Text& t : LanguageTexts(english, "text", "id")) {
    if (t.where.rfind("HELP_PAGE_", 0) != 0 || t.where.find("_BODY") == std::string::npos) continue;
    ++pages;
    for (std::sregex_iterator m(t.text.begin(), t.text.end(), capitals), end; m != end; ++m) {
      ++named;
      EXPECT_EQ(captions.count(Lower((*m)[1].str())), 1u)
          << t.where << ": no button reads \"" << (*m)[1].str() << "\" in \"" << t.text << "\"";
    }
  }
  EXPECT_EQ(pages, 22);
  EXPECT_GT(named, 8);
}

}  // namespace
