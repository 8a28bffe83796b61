// The PARTNER archive built into the program: there, holding only INFO/BUILD.ZIF, whose "[build]" block
// leaves every build parameter at the game's default; laid over the main archive it replaces nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/StartupValues.h"
#include "platform/Win32Resource.h"

namespace {

// Strips every byte at or below 32 (space and all control characters) from both ends; a string of
// only such bytes comes back empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// ASCII case-insensitive equality: names of different length never match, so "build" and "BUILD "
// differ unless trimmed first.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

TEST(PartnerArchive, IsBuiltIntoTheProgramWithOneBuildFile) {
  // The archive must exist as a "REZFILE" resource named "PARTNER" in the running module before
  // the manager is asked to open it.
  HRSRC found = FindResourceA(nullptr, "PARTNER", "REZFILE");
  ASSERT_NE(found, nullptr);
  EXPECT_GT(SizeofResource(nullptr, found), 168u);
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromResource(nullptr, "PARTNER"));
  CRezDir* root = rez.GetRootDir();
  ASSERT_NE(root, nullptr);
  // Root must hold exactly one subdirectory, INFO, and no item types of its own, so the archive
  // carries nothing else.
  CRezDir* info = root->GetFirstSubDir();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->GetName(), "INFO");
  EXPECT_EQ(root->GetNextSubDir(info), nullptr);
  EXPECT_EQ(root->GetFirstType(), nullptr) << "nothing beside INFO";
  CRezItem* build = rez.GetItemFromFilePath("INFO\\BUILD.ZIF");
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->GetSize(), 498u);
  // Load hands back the item's bytes; the file must open with its "[build]" block header.
  const char* text = static_cast<const char*>(build->Load());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strncmp(text, "[build]", 7), 0);
}

// Each key the file sets must hold the value the game starts with; keys whose default is not fixed
// (the language-dependent IME switch) have no place in it.
TEST(PartnerArchive, BuildFileSetsNoKeyAwayFromItsDefault) {
  // A default-constructed CStartupValues holds the values the game starts with, and each table row
  // turns one of them into the text the file would hold.
  const CStartupValues d;
  enum Kind { kBool, kInt, kText };
  struct Key {
    const char* name;
    Kind kind;
    std::string value;  // the default as the file would write it
  };
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  const Key kKeys[] = {
      {"MORE_GAMES_BUTTON", kBool, b(d.moreGamesButton)},
      {"MORE_GAMES_BUTTON_X", kInt, std::to_string(d.moreGamesButtonX)},
      {"MORE_GAMES_BUTTON_Y", kInt, std::to_string(d.moreGamesButtonY)},
      {"MORE_FRW_URL", kText, d.moreGamesUrl},
      {"VANTREL_BUTTON", kBool, b(d.vantrelButton)},
      {"DO_EMAIL_CAPTURE", kBool, b(d.emailSignUpEnabled)},
      {"REDUNDANT_EMAIL_POST", kBool, b(d.redundantEmailPost)},
      {"EMAIL_SERVER", kText, d.emailServer},
      {"EMAIL_FILE", kText, d.emailFile},
      {"EMAIL_POST_STRING", kText, d.emailPostString},
      {"SKIP_LOGO_1", kBool, b(d.skipLogo1)},
      {"DO_LOGO_2", kBool, b(d.doLogo[2])},
      {"DO_LOGO_3", kBool, b(d.doLogo[3])},
      {"DO_LOGO_4", kBool, b(d.doLogo[4])},
      {"DO_LOGO_5", kBool, b(d.doLogo[5])},
      {"REGISTRY_FOLDER", kText, d.registryFolder},
      {"VERSION_SUFFIX", kText, d.versionSuffix},
      {"CHANNEL_ID", kText, d.channelId},
      {"DISABLE_TITLE_SCREEN_VERSION_DISPLAY", kBool, b(d.disableTitleVersion)},
      {"REMOVE_INTERNET_HIGH_SCORE_TABS", kBool, b(d.removeInternetScoreTabs)},
      {"EXTERNAL_LOADING_SCREEN", kText, d.externalLoadingScreen},
      {"EXTERNAL_TITLE_SCREEN", kText, d.externalTitleScreen},
      {"DO_SURVEY_LINK", kBool, b(d.surveyLinkOn)},
      {"SURVEY_LINK", kText, d.surveyLink},
      {"DO_TITLE_LOGO2", kBool, b(d.doTitleLogo2)},
      {"TITLE_LOGO2_X", kInt, std::to_string(d.titleLogo2X)},
      {"TITLE_LOGO2_Y", kInt, std::to_string(d.titleLogo2Y)},
      {"ENABLE_IME_MIN_VERSION", kInt, std::to_string(d.enableImeMinVersion)},
  };
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromResource(nullptr, "PARTNER"));
  CRezFileSource source(&rez);
  CZekInfo info;
  ASSERT_TRUE(info.Load("INFO\\BUILD.ZIF", &source));
  CZekInfoType* only = info.GetFirstType();
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->GetNext(), nullptr) << "one block type";
  EXPECT_TRUE(SameName(Trim(only->GetName()), "build"));
  int checked = 0;
  for (CZekInfoBlock* block = only->GetFirstBlock(); block; block = block->GetNext()) {
    for (CZekInfoEntry* e = block->GetFirstEntry(); e; e = e->GetNext()) {
      const std::string name = Trim(e->GetName());
      const Key* key = nullptr;
      // Keeps the first row whose name matches and ignores later ones; if none matches, key stays
      // null and the ASSERT below stops the test on an unknown key.
      for (const Key& k : kKeys) key = (!key && SameName(name, k.name)) ? &k : key;
      ASSERT_NE(key, nullptr) << name << " is not a build key with a fixed default";
      switch (key->kind) {
        case kBool:
          // The fallback is the opposite of the default, so the check passes only when the entry
          // itself reads as the default, never because GetBool fell back; the untrimmed name is
          // passed so lookup uses the entry exactly as stored.
          EXPECT_EQ(block->GetBool(e->GetName(), key->value != "true"), key->value == "true") << name;
          break;
        case kInt:
          // Same trick for integers: a default of 0 gives fallback 1, so a result of 0 can only
          // come from the file.
          EXPECT_EQ(block->GetInt(e->GetName(), std::atoi(key->value.c_str()) + 1), std::atoi(key->value.c_str()))
              << name;
          break;
        case kText:
          // Text values are compared raw, without trimming, so stray spaces around a value count
          // as a change.
          EXPECT_EQ(e->GetValue(), key->value) << name;
          break;
      }
      ++checked;
    }
  }
  // Stops a file with an empty block from passing without checking any key.
  EXPECT_GT(checked, 0);
}

// Start-up lays PARTNER over the main archive without replacing: the main build file still answers.
TEST(PartnerArchive, LaidOverTheMainArchiveItReplacesNothing) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  // The false argument lays PARTNER over the archive already open; the checks below show the main
  // archive's items still win where paths collide.
  ASSERT_TRUE(rez.AddFromResource(nullptr, "PARTNER", false));
  CRezItem* build = rez.GetItemFromFilePath("INFO\\BUILD.ZIF");
  ASSERT_NE(build, nullptr);
  // Matching the on-disk file's size shows the main BUILD.ZIF answers, not PARTNER's 498-byte one.
  EXPECT_EQ(build->GetSize(), ReadDataFile("INFO/BUILD.ZIF").size());
  CRezFileSource source(&rez);
  CZekInfo info;
  ASSERT_TRUE(info.Load("INFO\\BUILD.ZIF", &source));
  // With fallback true, false can only come from a DO_LOGO_2 entry actually read from the main
  // build file.
  EXPECT_FALSE(info.GetBool("BUILD", nullptr, nullptr, "DO_LOGO_2", true));
}

}  // namespace
