// What the shipped English texts tell the player: one spelling throughout (the American one of the top
// bar's "Neighborhood" and the model names), requirement lines that read their value as the number
// needed and fit their line of the bar, and a new-game question that holds whether or not a game is saved.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/LocText.h"
#include "game/playui/BarMenu.h"

namespace {

// The values a player reads: every entry of every block of the language file, the talk files and the
// mail, except the language file's key names.
std::vector<std::string> PlayerTexts(const std::string& path) {
  CZekInfo info;
  EXPECT_TRUE(LoadDataInfo(path, &info)) << path;
  std::vector<std::string> texts;
  for (CZekInfoType* type = info.GetFirstType(); type != nullptr; type = type->GetNext())
    for (CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr; block = block->GetNext())
      for (CZekInfoEntry* entry = block->GetFirstEntry(); entry != nullptr; entry = entry->GetNext())
        if (Lower(entry->GetName()) != "id" && entry->GetValue() != nullptr) texts.push_back(entry->GetValue());
  return texts;
}

TEST(PlayerTexts, OneSpellingThroughout) {
  // Each British form beside its American one, as whole-word stems.
  const struct {
    const char* british;
    const char* american;
  } kForms[] = {{"neighbour", "neighbor"}, {"colour", "color"},   {"centre", "center"},       {"theatre", "theater"},
                {"harbour", "harbor"},     {"cheque", "check"},   {"travelling", "traveling"}, {"grey", "gray"}};
  int files = 0;
  int neighborhoods = 0;
  for (const std::string& path : ListDataPaths(false)) {
    if (path != "INFO/LANG-ENGLISH.ZIF" && path.rfind("TALKS/", 0) != 0 && path.rfind("MAIL/", 0) != 0) continue;
    ++files;
    for (const std::string& text : PlayerTexts(path)) {
      const std::string lower = Lower(text);
      for (const auto& form : kForms) {
        bool wordStart = false;
        for (size_t at = lower.find(form.british); at != std::string::npos && !wordStart;
             at = lower.find(form.british, at + 1))
          wordStart = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
        EXPECT_FALSE(wordStart) << path << ": \"" << form.british << "\" where the game writes \"" << form.american
                                << "\": " << text;
      }
      for (size_t at = lower.find("neighborhood"); at != std::string::npos; at = lower.find("neighborhood", at + 1))
        ++neighborhoods;
    }
  }
  EXPECT_EQ(files, 1 + 53 + 2);
  EXPECT_GT(neighborhoods, 40);
}

class ShippedTexts : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rez.Open(DataFolder()));
    source.SetRezMgr(&rez);
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  }
  void TearDown() override { g_GameInfo.Free(); }
  CRezMgr rez;
  CRezFileSource source;
};

// A requirement line gets the number of things needed (always 1 from the menus), and its met or unmet
// text says whether the player has one; an unmet "Blueprint needed (1 owned)" told the player he owned the
// blueprint he lacked. Each line keeps to its one line of the bar in the shipped face.
TEST_F(ShippedTexts, RequirementLinesReadTheirValueAsTheNumberNeededAndFitTheirLine) {
  CZekInfo fonts;
  CZekText text;
  ASSERT_TRUE(InitShippedFaces(&source, &fonts, &text, "need_fonts"));
  RECT line{};
  ASSERT_TRUE(CBarMenu::GetLineRect(3, false, &line, nullptr));
  // Met and unmet keys of each requirement.
  const struct {
    const char* met;
    const char* unmet;
  } kNeeds[] = {{"ZIS_BASE_4", "ZIS_BASE_5"},   {"ZIS_BASE_6", "ZIS_BASE_7"},   {"ZIS_BASE_8", "ZIS_BASE_9"},
                {"ZIS_BASE_10", "ZIS_BASE_11"}, {"ZIS_BASE_12", "ZIS_BASE_13"}, {"ZIS_BASE_14", "ZIS_BASE_15"}};
  for (const auto& need : kNeeds) {
    char met[kLocTextMax + 1];
    char unmet[kLocTextMax + 1];
    ASSERT_GT(FormatLocText(met, need.met, 1), 3) << need.met;
    ASSERT_GT(FormatLocText(unmet, need.unmet, 1), 3) << need.unmet;
    for (const std::string& said : {std::string(met), std::string(unmet)}) {
      SCOPED_TRACE(said);
      EXPECT_NE(said.find('1'), std::string::npos);
      EXPECT_EQ(said.find('%'), std::string::npos);
      EXPECT_EQ(said.find("1 owned"), std::string::npos) << "the value is the number needed, not held";
      EXPECT_EQ(said.find("1 bought"), std::string::npos) << "the value is the number needed, not held";
      LONG l = line.left, t = line.top, r = line.right, b = line.bottom;
      ASSERT_TRUE(text.DrawText(nullptr, nullptr, said.c_str(), l, t, r, b, "PRIMARY", 650, 650, 0xFFFFFF, 255, 0, 0,
                                0, 0, 25, static_cast<DWORD>(kBarTextWrapped) | kTextMeasure, 0));
      EXPECT_LE(b, line.bottom) << "wraps onto the line below";
    }
    EXPECT_NE(std::string(unmet).find("not"), std::string::npos) << "the unmet line says what is missing";
    EXPECT_NE(std::string(met), std::string(unmet));
  }
  text.Term();
}

// The new-game question comes after any level chosen in the level dialog, saved game or not.
TEST_F(ShippedTexts, TheNewGameQuestionHoldsWithoutASavedGame) {
  char body[kLocTextMax + 1];
  ASSERT_GT(CopyLocText(body, "ZIS_SAVE_GAME_WARNING_BODY"), 10);
  const std::string said = Lower(body);
  for (const char* presumes : {"the game you saved", "your saved game", "the saved game"})
    EXPECT_EQ(said.find(presumes), std::string::npos) << body;
}

// The lines the level signs write from the language file (the casual win's time, the developer's
// completion time) start with a capital, as every mayor's line on the signs does.
TEST_F(ShippedTexts, TheSignsOwnLinesStartWithACapital) {
  for (const char* key : {"ZIS_ENDLESS_LEVEL_TIME", "ZIS_COMPLETION_TIME_REMAINING_FORMAT"}) {
    char line[kLocTextMax + 1];
    ASSERT_GT(CopyLocText(line, key), 3) << key;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[0]))) << key << ": " << line;
  }
}

}  // namespace
