// System boxes through the platform's scripted answers: the arguments handed on, the Yes/No answer
// folding, and the localised texts with their limits and defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/app/LocText.h"
#include "game/app/MessageBoxes.h"
#include "game/app/StartupValues.h"

namespace {

const char kStrings[] =
    "[string]\nID=GAME_TITLE\nval=Tycorama Title\n"
    "[string]\nID=ERROR_DESKTOP_RESOLUTION\nval=Small desktop \xC3\xA9t\xC3\xA9\n"
    "[string]\nID=LONG_BODY\nval=%s\n"
    "[string]\nID=LONG_CAPTION\nval=%s\n";

class SystemBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string text = Strings();
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(text.c_str(), static_cast<int32_t>(text.size())));
    saved_ = g_StartupValues;
    g_StartupValues.loggingOn = false;
  }
  void TearDown() override {
    PlatformStopScriptingMessageBoxes();
    g_GameInfo.Free();
    g_bUseSystemCodePage = true;
    g_StartupValues = saved_;
  }
  static std::string Strings() {
    char buffer[4096];
    std::snprintf(buffer, sizeof(buffer), kStrings, std::string(600, 'b').c_str(), std::string(200, 'c').c_str());
    return buffer;
  }
  CStartupValues saved_;
};

TEST_F(SystemBoxTest, ShowSystemBoxHandsItsArgumentsOnAndReturnsTheAnswer) {
  PlatformScriptMessageBoxes({IDOK, IDCANCEL, 0});
  EXPECT_EQ(ShowSystemBox("text", "caption", nullptr, MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(ShowSystemBox("t2", "c2", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ShowSystemBox("t3", "c3", nullptr, MB_OK), 0);
  const auto records = PlatformScriptedMessageBoxes();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "text");
  EXPECT_EQ(records[0].caption, "caption");
  EXPECT_EQ(records[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(records[1].type, static_cast<UINT>(MB_OKCANCEL));
}

TEST_F(SystemBoxTest, AskYesNoAnswersYesOnlyForYes) {
  const struct {
    int platformAnswer;
    int answer;
  } cases[] = {{IDYES, IDYES}, {IDNO, IDNO}, {IDCANCEL, IDNO}, {0, IDNO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platformAnswer);
    PlatformScriptMessageBoxes({c.platformAnswer});
    EXPECT_EQ(AskYesNo("Switch?", "Title", nullptr), c.answer);
    const auto records = PlatformScriptedMessageBoxes();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, 36u);
    EXPECT_EQ(records[0].text, "Switch?");
    EXPECT_EQ(records[0].caption, "Title");
  }
}

TEST_F(SystemBoxTest, LocalisedBoxTakesTextsByKeyWithLimitsAndDefaults) {
  const struct {
    const char* body;
    const char* caption;
    std::string text;
    std::string shownCaption;
  } cases[] = {
      {"ERROR_DESKTOP_RESOLUTION", "GAME_TITLE", "Small desktop \xC3\xA9t\xC3\xA9", "Tycorama Title"},
      {"MISSING", "MISSING", "", "Tycorama Framewick Edition"},
      {"LONG_BODY", "LONG_CAPTION", std::string(510, 'b'), std::string(126, 'c')},
      {nullptr, nullptr, "", "Tycorama Framewick Edition"},
  };
  for (bool systemCodePage : {true, false}) {
    g_bUseSystemCodePage = systemCodePage;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 20));
      PlatformScriptMessageBoxes({IDNO});
      EXPECT_EQ(ShowLocalisedSystemBox(c.body, c.caption, nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
      const auto records = PlatformScriptedMessageBoxes();
      ASSERT_EQ(records.size(), 1u);
      // UTF-8 comes out as written whether or not it goes through the code-page conversion.
      EXPECT_EQ(records[0].text, c.text);
      EXPECT_EQ(records[0].caption, c.shownCaption);
      EXPECT_EQ(records[0].type, MB_YESNO | MB_ICONQUESTION);
    }
  }
}

}  // namespace
