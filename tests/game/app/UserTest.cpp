/*
 * Exercises the profile record CUser against an INI-style settings file provided by the fixture:
 * loading a section, saving it back unchanged, clamping values to their ranges and text widths,
 * parsing fixed-width digit arrays, keeping progress words, building save paths from the Guid,
 * converting and cutting names, and the in-memory level, gift and copy helpers. Each file test
 * writes section text with WriteFile, calls Load or Save on the fixture's file path, then checks
 * fields directly or reads single keys back with Get.
 */
#include "game/app/User.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "SettingsFileFixture.h"
#include "engine/core/ValueRangeProbes.h"
#include "game/app/StartupValues.h"
#include "game/play/LevelMgr.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"

namespace {

// Concatenates n copies of piece; with n of zero or below the result is empty, which the layout
// below relies on for no runs.
std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// A profile section with every key set, as the writer lays it out.
std::string FullUser0() {
  // Widths traced from the checks: AllTips is 32 two-digit values (64 chars, [1] is "07"),
  // AllLevelStatus 50 one-digit values, AllLevelNumPlays 50 three-digit values (150 chars),
  // AllLevelBestTimes nine digits each, AllLevelWords two 11-char values. AllProgressWords is 15
  // words of 11 chars: eight 4s, then 1, 1, 7, 3, INT_MIN, 5 and 0.
  return "[User0]\r\n"
         "Name=Ada Lovelace\r\n"
         "ScoreName=Ada the Great\r\n"
         "SubmitName=AdaOnline\r\n"
         "Guid=1A2B3C4D-5E6F-4A0B-8C-D-E-F-10-11-12\r\n"
         "NumPlays=17\r\n"
         "DisableTips=1\r\n"
         "MusicMute=1\r\n"
         "DidSaveGameWarning=1\r\n"
         "DidFinishedGame=1\r\n"
         "DidFinishedGamePerfect=0\r\n"
         "GlobeBonusState=3\r\n"
         "GlobeSelectLevel=1\r\n"
         "CareerEarnings=123456789012\r\n"
         "AllTips=" + Repeat("0107", 16) + "\r\n"
         "AllLevelStatus=0" + Repeat("3", 10) + Repeat("2", 10) + Repeat("1", 5) + Repeat("0", 24) + "\r\n"
         "AllLevelNumPlays=000" + Repeat("999", 3) + Repeat("012", 46) + "\r\n"
         "AllLevelBestTimes=000000000" + Repeat("123456789", 20) + Repeat("000030000", 29) + "\r\n"
         "AllHouseConstructs=" + Repeat("10", 16) + "\r\n"
         "AllHouseUpgrades=" + Repeat("0111", 7) + "\r\n"
         "AllCasualLevelStatus=00" + Repeat("03", 9) + "\r\n"
         "AllLevelConstructions=" + Repeat("00000042", 7) + Repeat("00000000", 3) + "\r\n"
         "AllGifts=0111100000\r\n"
         "AllProgressWords=" + Repeat("00000000004", 8) + "00000000001000000000010000000000700000000003" +
         "-214748364800000000005" + "00000000000" + "\r\n"
         "AllLevelWords=02147483647-0000000009\r\n";
}

class UserFileTest : public SettingsFileTest {
protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    // Game mode 1 makes the level-status setters refuse changes, so each file test starts in mode
    // 0 whatever an earlier test left.
    g_nGameMode = 0;
  }
};

TEST_F(UserFileTest, FullProfileLoadsAndSavesBackUnchanged) {
  WriteFile(FullUser0());
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_STREQ(user.Name, "Ada Lovelace");
  EXPECT_STREQ(user.ScoreName, "Ada the Great");
  EXPECT_EQ(user.CareerEarnings, 123456789012LL);
  EXPECT_EQ(user.AllTips[1], 7);
  EXPECT_EQ(user.AllLevelStatus[1], 3);
  EXPECT_EQ(user.AllLevelNumPlays[1], 999);
  EXPECT_EQ(user.AllLevelBestTimes[20], 123456789);
  EXPECT_TRUE(user.AllHouseConstructs[0]);
  EXPECT_FALSE(user.AllHouseConstructs[1]);
  EXPECT_EQ(user.AllLevelConstructions[6], 42);
  EXPECT_TRUE(user.AllGifts[4]);
  EXPECT_EQ(user.GetCityRating(8), 4);
  EXPECT_TRUE(user.IsEndShown());
  EXPECT_TRUE(user.IsExpertShown());
  EXPECT_EQ(user.GetGamesStarted(0), 7);
  EXPECT_EQ(user.GetGamesStarted(1), 3);
  EXPECT_EQ(user.GetRecordedCity(), INT_MIN);
  EXPECT_EQ(user.ProgressWords[13], 5);
  EXPECT_EQ(user.LevelWords[0], INT_MAX);
  EXPECT_EQ(user.LevelWords[1], -9);

  // Saving into a second file and comparing it byte for byte with the hand-written text proves
  // Save emits the same keys, order, widths and CRLF endings; file is repointed so ReadFile reads
  // the copy.
  std::string copyFile = (folder / "copy.ini").string();
  ASSERT_TRUE(user.Save("User0", copyFile.c_str()));
  std::string original = ReadFile();
  file = copyFile;
  EXPECT_EQ(ReadFile(), original);
}

TEST_F(UserFileTest, ProfileEdgeCases) {
  // A missing AllLevelStatus key closes every level, level 1 included.
  WriteFile("[User0]\r\nName=Bo\r\n");
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_EQ(user.GetLevelStatus(1), 0);
  // Even with every level closed, the last open level reported is never below 1.
  EXPECT_EQ(user.GetLastOpenLevel(), 1);

  CUser fresh;
  // ClearProgress, unlike a missing key, opens level 1.
  fresh.ClearProgress();
  EXPECT_EQ(fresh.GetLevelStatus(1), 1);
  EXPECT_EQ(fresh.GetLastOpenLevel(), 1);
  // Levels up to 35 are opened, but the last open level reported is capped at 30.
  for (int level = 1; level <= 35; ++level) fresh.AllLevelStatus[level] = 1;
  EXPECT_EQ(fresh.GetLastOpenLevel(), 30);

  fresh.AllLevelStatus[5] = 3;
  // Raising returns true yet never lowers a status: 3 stays 3 when 2 is asked.
  EXPECT_TRUE(fresh.RaiseLevelStatus(5, 2));
  EXPECT_EQ(fresh.GetLevelStatus(5), 3);
  // In game mode 1 both setters return false and level 6 keeps its status 1.
  g_nGameMode = 1;
  EXPECT_FALSE(fresh.RaiseLevelStatus(6, 2));
  EXPECT_FALSE(fresh.SetLevelStatus(6, 2));
  EXPECT_EQ(fresh.GetLevelStatus(6), 1);
  g_nGameMode = 0;

  CUser player;
  // Plays saturate at 999, the largest value of the three-digit field, so a thousand plays still
  // fit.
  for (int i = 0; i < 1000; ++i) player.AddLevelPlay(7);
  EXPECT_EQ(player.AllLevelNumPlays[7], 999);
  player.AllTips[1] = 3;
  player.AllTips[2] = 12;
  ASSERT_TRUE(player.Save("User1", file.c_str()));
  // 50 values of three digits each give 150 characters; tips 0, 3 and 12 below are written as
  // "00", "03", "12".
  EXPECT_EQ(Get("User1", "AllLevelNumPlays").size(), 150u);
  EXPECT_EQ(Get("User1", "AllTips").substr(0, 6), "000312");

  // A stored 2 is not accepted: it loads as 0, the same as a missing or non-numeric key, not the
  // constructor's 1.
  WritePrivateProfileStringA("User1", "GlobeSelectLevel", "2", file.c_str());
  CUser back;
  ASSERT_TRUE(back.Load("User1", file.c_str()));
  EXPECT_EQ(back.GlobeSelectLevel, 0);

  // With gifts 1 to 6 owned, which new gift is found depends on earnings: 8 at 2,000,000 and 7
  // above 10,000,000.
  CUser rich;
  rich.CareerEarnings = 2000000;
  for (int gift = 1; gift <= 6; ++gift) rich.AllGifts[gift] = true;
  EXPECT_EQ(rich.FindNewGift(), 8);
  rich.CareerEarnings = 10000001;
  EXPECT_EQ(rich.FindNewGift(), 7);
}

TEST_F(UserFileTest, WritingClampsEachValueToItsWidth) {
  CUser user;
  // Each value is clamped into its field width on write: tip 100 becomes "99", tip -4 becomes
  // "00", status 12 becomes "9", a ten-digit time becomes nine 9s, a nine-digit construction count
  // becomes eight 9s.
  user.AllTips[0] = 100;
  user.AllTips[1] = -4;
  user.AllTips[2] = 5;
  user.AllLevelStatus[1] = 12;
  user.AllLevelBestTimes[1] = 1000000000;
  user.AllLevelConstructions[0] = 123456789;
  ASSERT_TRUE(user.Save("User0", file.c_str()));
  EXPECT_EQ(Get("User0", "AllTips").substr(0, 6), "990005");
  EXPECT_EQ(Get("User0", "AllTips").size(), 64u);
  EXPECT_EQ(Get("User0", "AllLevelStatus").substr(0, 3), "090");
  EXPECT_EQ(Get("User0", "AllLevelBestTimes").substr(9, 9), "999999999");
  EXPECT_EQ(Get("User0", "AllLevelConstructions").substr(0, 8), "99999999");

  CUser back;
  ASSERT_TRUE(back.Load("User0", file.c_str()));
  // Reading back tip 2 as 5 shows the clamp kept the two-character width, so later pieces stay
  // aligned.
  EXPECT_EQ(back.AllTips[2], 5) << "a large tip must not shift the ones after it";
}

TEST_F(UserFileTest, ShortOddAndLongArrayTexts) {
  struct Case {
    const char* text;
    int width;
    int count;
    int expected[5];
  };
  const Case cases[] = {
      {"123", 1, 5, {1, 2, 3, 0, 0}},          // short text: the rest are 0
      {"0102x", 2, 5, {1, 2, 0, 0, 0}},        // a partial piece is not a value
      {"a1 7-3+4", 2, 5, {0, 7, -3, 4, 0}},    // each piece read the way atoi does
      {"1234567", 1, 3, {1, 2, 3}},            // text beyond the values is ignored
      {"", 3, 2, {0, 0}},
  };
  for (const Case& c : cases) {
    // The 9s are sentinels: any slot at or past count still holding 9 proves the parser wrote no
    // further than count.
    int32_t values[5] = {9, 9, 9, 9, 9};
    ParseDigitArray(c.text, values, c.count, c.width);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(values[i], c.expected[i]) << c.text << " value " << i;
    // For count 3 this checks values[3] is still 9; for count 5 there is no spare slot, so it
    // checks the last expected value instead.
    EXPECT_EQ(values[c.count < 5 ? c.count : 4], c.count < 5 ? 9 : c.expected[4]) << "wrote past count";
  }

  // Short texts fill only the leading entries: "2" sets status 0 and leaves status 1 at 0; "x" is
  // not '0', so it sets the first house flag.
  WriteFile("[User0]\r\nAllLevelStatus=2\r\nAllGifts=01\r\nAllHouseConstructs=x\r\n");
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_EQ(user.AllLevelStatus[0], 2);
  EXPECT_EQ(user.AllLevelStatus[1], 0);
  EXPECT_FALSE(user.AllGifts[0]);
  EXPECT_TRUE(user.AllGifts[1]);
  EXPECT_FALSE(user.AllGifts[2]);
  EXPECT_TRUE(user.AllHouseConstructs[0]) << "any character but 0 sets a flag";
}

TEST_F(UserFileTest, ProgressWordsAreStoredAndCleared) {
  CUser user;
  // Ratings are accepted only for cities 1 to 8 and values up to 4; cities 0, 9 and 12 and rating
  // 5 are refused, and an out-of-range city reads as 0.
  EXPECT_TRUE(user.SetCityRating(1, 4));
  EXPECT_TRUE(user.SetCityRating(8, 1));
  EXPECT_FALSE(user.SetCityRating(0, 1));
  EXPECT_FALSE(user.SetCityRating(9, 1));
  EXPECT_FALSE(user.SetCityRating(12, 1));
  EXPECT_FALSE(user.SetCityRating(2, 5));
  EXPECT_EQ(user.GetCityRating(9), 0);
  user.SetEndShown(true);
  user.AddGameStarted(1);
  user.AddGameStarted(1);
  user.AddGameStarted(2);
  user.SetRecordedCity(11);
  user.LevelWords[1] = -77;
  ASSERT_TRUE(user.Save("User0", file.c_str()));
  // Fifteen 11-character words give 165; a negative level word is written as its sign followed by
  // ten zero-padded digits.
  EXPECT_EQ(Get("User0", "AllProgressWords").size(), 165u);
  EXPECT_EQ(Get("User0", "AllLevelWords"), "00000000000-0000000077");

  CUser back;
  ASSERT_TRUE(back.Load("User0", file.c_str()));
  EXPECT_EQ(back.GetCityRating(1), 4);
  EXPECT_EQ(back.GetCityRating(8), 1);
  EXPECT_TRUE(back.IsEndShown());
  EXPECT_FALSE(back.IsExpertShown());
  EXPECT_EQ(back.GetGamesStarted(1), 2);
  EXPECT_EQ(back.GetGamesStarted(2), 0);
  EXPECT_EQ(back.GetRecordedCity(), 11);
  EXPECT_EQ(back.LevelWords[1], -77);

  back.ClearProgress();
  for (int i = 0; i < CUser::kNumProgressWords; ++i) EXPECT_EQ(back.ProgressWords[i], 0);
  // ClearProgress zeroes every progress word but leaves level words as they were.
  EXPECT_EQ(back.LevelWords[1], -77) << "level words are not progress";

  WriteFile("[User0]\r\nName=Old\r\n");
  CUser old;
  // Load resets progress words when the key is missing instead of keeping what the record held.
  old.ProgressWords[3] = 5;
  ASSERT_TRUE(old.Load("User0", file.c_str()));
  for (int i = 0; i < CUser::kNumProgressWords; ++i) EXPECT_EQ(old.ProgressWords[i], 0);
}

TEST_F(UserFileTest, SaveFilePathNeedsAPlainGuid) {
  // The path joins this data folder, a campaign or casual prefix for modes 0 and 1, the Guid and
  // ".sav".
  std::strcpy(g_StartupValues.dataFolder, "/data/");
  struct Case {
    std::string guid;
    bool ok;
  };
  // A Guid is accepted only if it is non-empty, at most 79 characters, and has no separator, dot
  // or space.
  const Case cases[] = {
      {"1A2B-3c4d-0", true},
      {"", false},
      {"..\\x", false},
      {"a/b", false},
      {std::string(79, 'A'), true},
      {std::string(80, 'A'), false},
      {"ABC.sav", false},
      {"AB CD", false},
  };
  for (const Case& c : cases) {
    CUser user;
    std::memcpy(user.Guid, c.guid.c_str(), c.guid.size() + 1);
    char path[MAX_PATH] = "unchanged";
    EXPECT_EQ(user.GetSaveFilePath(path, 0), c.ok) << c.guid;
    if (c.ok) { EXPECT_EQ(std::string(path), "/data/TycoramaFramewick_Campaign_" + c.guid + ".sav"); }
    if (c.ok) {
      ASSERT_TRUE(user.GetSaveFilePath(path, 1));
      EXPECT_EQ(std::string(path), "/data/TycoramaFramewick_Casual_" + c.guid + ".sav");
    }
  }
  CUser user;
  std::strcpy(user.Guid, "ABC");
  char path[MAX_PATH];
  // Any mode other than 0 or 1, and a null buffer, both give false.
  EXPECT_FALSE(user.GetSaveFilePath(path, 2));
  EXPECT_FALSE(user.GetSaveFilePath(nullptr, 0));
  // Without a data folder there is no save file, rather than one in the working folder.
  g_StartupValues.dataFolder[0] = '\0';
  EXPECT_FALSE(user.GetSaveFilePath(path, 0));
  EXPECT_FALSE(user.GetSaveFilePath(path, 1));
}

TEST_F(UserFileTest, HandEditedValuesGiveDefaultsOrCutTexts) {
  // Over-long texts are cut to the record's buffers (13 bytes of name, 79 of Guid); non-numeric
  // numbers load as 0; too-large earnings clamp to the cap; only the first 50 status digits are
  // used.
  WriteFile("[User0]\r\nName=" + std::string(2000, 'N') + "\r\nGuid=" + std::string(1500, 'A') +
            "\r\nNumPlays=lots\r\nCareerEarnings=99999999999999999999999\r\nGlobeSelectLevel=abc\r\n"
            "AllLevelStatus=" + std::string(3000, '2') + "\r\n");
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_EQ(std::strlen(user.Name), 13u);
  EXPECT_EQ(std::strlen(user.Guid), 79u);
  EXPECT_EQ(user.NumPlays, 0);
  EXPECT_EQ(user.CareerEarnings, CUser::kMaxCareerEarnings);
  EXPECT_EQ(user.GlobeSelectLevel, 0);
  EXPECT_EQ(user.GetLevelStatus(49), 2);

  CUser missing;
  // A missing section still loads successfully with empty and zero values; only a null section or
  // null file name fails.
  ASSERT_TRUE(missing.Load("NoSuchSection", file.c_str()));
  EXPECT_STREQ(missing.Name, "");
  EXPECT_EQ(missing.GlobeSelectLevel, 0);
  EXPECT_FALSE(missing.Load(nullptr, file.c_str()));
  EXPECT_FALSE(missing.Save("User0", nullptr));
}

TEST_F(UserFileTest, NamesStoredAsWindows1252AreReadAsUtf8) {
  // "José", "Zoë" and "Ève" in Windows-1252 bytes; a name already in UTF-8 stays as it is.
  WriteFile("[User0]\r\nName=Jos\xE9\r\nScoreName=Zo\xEB\r\nSubmitName=\xC8ve\r\n"
            "[User1]\r\nName=Jos\xC3\xA9\r\n");
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_STREQ(user.Name, "Jos\xC3\xA9");
  EXPECT_STREQ(user.ScoreName, "Zo\xC3\xAB");
  EXPECT_STREQ(user.SubmitName, "\xC3\x88ve");
  CUser utf8;
  ASSERT_TRUE(utf8.Load("User1", file.c_str()));
  EXPECT_STREQ(utf8.Name, "Jos\xC3\xA9");
}

// A name longer than the record keeps is cut at a character boundary, whatever its stored form: seven
// "\xC3\x89" (14 bytes) keep six in the 13 bytes of a name, nine keep eight in the 17 of a score name.
TEST_F(UserFileTest, LongNamesAreCutBetweenCharacters) {
  std::string seven, nine;
  for (int i = 0; i < 7; ++i) seven += "\xC3\x89";
  for (int i = 0; i < 9; ++i) nine += "\xC3\x89";
  WriteFile("[User0]\r\nName=" + seven + "\r\nScoreName=" + nine + "\r\nSubmitName=" + nine +
            "\r\n[User1]\r\nName=" + std::string(13, '\xC9') + "\r\n");
  std::string six, eight;
  for (int i = 0; i < 6; ++i) six += "\xC3\x89";
  for (int i = 0; i < 8; ++i) eight += "\xC3\x89";
  CUser user;
  ASSERT_TRUE(user.Load("User0", file.c_str()));
  EXPECT_EQ(std::string(user.Name), six);
  EXPECT_EQ(std::string(user.ScoreName), eight);
  EXPECT_EQ(std::string(user.SubmitName), eight);
  CUser windows;
  ASSERT_TRUE(windows.Load("User1", file.c_str()));
  EXPECT_EQ(std::string(windows.Name), six) << "thirteen Windows-1252 bytes of the letter";
}

// The profile's numbers and their ranges: a value outside is clamped into its row (the profile is the
// player's progress; it is never dropped for one value). Career earnings read as 2^63-1 used to overflow
// the sums of the level end, the developer's bonus and the tips.
TEST_F(UserFileTest, ProfileNumbersOutsideTheirRangesAreClamped) {
  const struct {
    FieldRange range;
    int32_t CUser::*field;
  } kScalars[] = {{{"NumPlays", 0, INT32_MAX}, &CUser::NumPlays}, {{"DisableTips", 0, 1}, &CUser::DisableTips}};
  for (const auto& f : kScalars) {
    for (int32_t probe : OutOfRangeProbes(f.range.min, f.range.max)) {
      WriteFile("[User0]\r\n" + std::string(f.range.field) + "=" + std::to_string(probe) + "\r\n");
      CUser user;
      ASSERT_TRUE(user.Load("User0", file.c_str()));
      EXPECT_EQ(user.*f.field, probe < f.range.min ? f.range.min : f.range.max) << f.range.field << "=" << probe;
    }
  }
  // Negative earnings load as 0; since 999999999999 is kept while 1000000000000 clamps, the cap is
  // 999999999999.
  const struct {
    const char* text;
    int64_t earnings;
  } kEarnings[] = {{"-1", 0}, {"1000000000000", CUser::kMaxCareerEarnings}, {"9223372036854775807", CUser::kMaxCareerEarnings},
                   {"-9223372036854775808", 0}, {"999999999999", 999999999999LL}};
  for (const auto& e : kEarnings) {
    WriteFile(std::string("[User0]\r\nCareerEarnings=") + e.text + "\r\n");
    CUser user;
    ASSERT_TRUE(user.Load("User0", file.c_str()));
    EXPECT_EQ(user.CareerEarnings, e.earnings) << e.text;
  }
  // Digit arrays, value by value: a piece can only be as wide as its width.
  const struct {
    // Worked pieces: AllLevelStatus "049" gives 0, 4 and 9 clamped to 3; AllTips "-1","99","0-"
    // give 0, 99, 0; casual "99","-1","04" give 3, 0, 3; a text too short for a third piece leaves
    // it 0.
    const char* key;
    std::string text;
    int32_t* (*values)(CUser&);
    int32_t expected[3];
  } kArrays[] = {
      {"AllLevelStatus", "049", [](CUser& u) { return u.AllLevelStatus; }, {0, 3, 3}},
      {"AllTips", "-1990-9", [](CUser& u) { return u.AllTips; }, {0, 99, 0}},
      {"AllCasualLevelStatus", "99-104", [](CUser& u) { return u.AllCasualLevelStatus; }, {3, 0, 3}},
      {"AllLevelNumPlays", "-99999", [](CUser& u) { return u.AllLevelNumPlays; }, {0, 999, 0}},
      {"AllLevelBestTimes", "-99999999999999999", [](CUser& u) { return u.AllLevelBestTimes; }, {0, 999999999, 0}},
      {"AllLevelConstructions", "-9999999", [](CUser& u) { return u.AllLevelConstructions; }, {0, 0, 0}},
  };
  for (const auto& a : kArrays) {
    WriteFile("[User0]\r\n" + std::string(a.key) + "=" + a.text + "\r\n");
    CUser user;
    ASSERT_TRUE(user.Load("User0", file.c_str()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.values(user)[i], a.expected[i]) << a.key << " value " << i;
  }
  // The sums on earnings stay within 0..the cap whatever the record holds.
  EXPECT_EQ(CUser::SumEarnings(INT64_MAX, INT64_MAX), CUser::kMaxCareerEarnings);
  EXPECT_EQ(CUser::SumEarnings(INT64_MIN, 5), 5);
  EXPECT_EQ(CUser::SumEarnings(999999999990LL, 1500000), CUser::kMaxCareerEarnings);
}

// A profile is written as its whole section in one rewrite: keys the section held that a profile no
// longer writes are gone, the other sections stay.
TEST_F(UserFileTest, SaveRewritesTheWholeSectionOnce) {
  WriteFile("[User0]\r\nName=Old\r\nLeftOver=1\r\n[Misc]\r\nNumUsers=1\r\n");
  CUser user;
  ASSERT_TRUE(user.InitNew("New"));
  ASSERT_TRUE(user.Save("User0", file.c_str()));
  EXPECT_EQ(Get("User0", "LeftOver"), "<missing>");
  EXPECT_EQ(Get("User0", "Name"), "New");
  EXPECT_EQ(Get("Misc", "NumUsers"), "1");
  // The rewritten section starts with Name followed by ScoreName, both set by InitNew from one
  // name.
  EXPECT_EQ(ReadFile().find("[User0]\r\nName=New\r\nScoreName=New\r\n"), 0u);
}

TEST(User, FreshRecordsAndCopies) {
  CUser user;
  // A fresh record selects globe level 1, while a loaded record with no valid key holds 0.
  EXPECT_EQ(user.GlobeSelectLevel, 1);
  EXPECT_FALSE(user.InitNew(""));
  EXPECT_FALSE(user.InitNew(nullptr));
  // InitNew rejects empty and null names and cuts the name to 13 characters and the score and
  // submit names to 17; the Guid it makes is non-empty and has no braces.
  ASSERT_TRUE(user.InitNew("A very long player name"));
  EXPECT_STREQ(user.Name, "A very long p");
  EXPECT_STREQ(user.ScoreName, "A very long playe");
  EXPECT_STREQ(user.SubmitName, "A very long playe");
  EXPECT_NE(user.Guid[0], '\0');
  EXPECT_EQ(std::strchr(user.Guid, '{'), nullptr);

  for (int i = 0; i < CUser::kNumConstructionCategories; ++i) user.AllLevelConstructions[i] = i + 1;
  user.ProgressWords[14] = 3;
  CUser copy;
  copy.CopyFrom(user);
  EXPECT_STREQ(copy.Guid, user.Guid);
  EXPECT_EQ(copy.AllLevelConstructions[6], 7);
  EXPECT_EQ(copy.AllLevelConstructions[7], 0);
  EXPECT_EQ(copy.ProgressWords[14], 3);

  // Level records are globals: ids 30 and 0 match no record and are never open, and id 10 stays
  // closed because its level is closed; the count is reset so later tests see no records.
  g_nLevelRecordCount = 3;
  g_LevelRecordIds[0] = 10;
  g_LevelRecordIds[1] = 20;
  g_LevelRecordIds[2] = 20;
  user.AllLevelStatus[2] = 1;
  EXPECT_TRUE(user.IsCityLevelOpen(20));
  EXPECT_FALSE(user.IsCityLevelOpen(10));
  EXPECT_FALSE(user.IsCityLevelOpen(30));
  EXPECT_FALSE(user.IsCityLevelOpen(0));
  g_nLevelRecordCount = 0;

  // Completing the tutorial passes three levels, level 3 with best time 30000, which is not all
  // levels.
  user.CompleteTutorialLevels();
  EXPECT_TRUE(user.IsTutorialDone());
  EXPECT_EQ(user.AllLevelBestTimes[3], 30000);
  EXPECT_EQ(user.CountPassedLevels(), 3);
  EXPECT_FALSE(user.AreAllLevelsPassed());
  // Perfect needs status 3 on levels 1 to 30; one level at 2 still counts as all passed but not
  // perfect.
  for (int level = 1; level <= 30; ++level) user.AllLevelStatus[level] = 3;
  EXPECT_TRUE(user.AreAllLevelsPerfect());
  user.AllLevelStatus[30] = 2;
  EXPECT_TRUE(user.AreAllLevelsPassed());
  EXPECT_FALSE(user.AreAllLevelsPerfect());
}

}  // namespace
