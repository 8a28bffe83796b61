// One player profile: names, counters, flags and the whole career progress. A plain record copied by
// value; five live in the user manager and one more, g_CurrentUser, is the profile the game plays with.
//
// Stored as one settings-file section of keys; arrays are texts of fixed-width zero-padded numbers
// ("%0Ni", N digits each) or of "0"/"1" flags. Writing clamps every number to its width (0 to 10^N - 1),
// so one large value never shifts the ones after it. Reading cuts the text into pieces of exactly N
// characters read the way atoi does; values the text does not reach are 0 and text beyond the last
// value is ignored. A missing key reads as all zeros.
#pragma once

#include <cstdint>
#include <string>

class CUser {
public:
  static constexpr int kNameSize = 14;
  static constexpr int kScoreNameSize = 18;
  static constexpr int kGuidSize = 82;
  // Characters of the Guid read back from the settings file, and the longest Guid a save path accepts.
  static constexpr int kGuidReadMax = 79;
  static constexpr int kNumTips = 32;
  static constexpr int kNumLevels = 50;
  static constexpr int kNumGifts = 10;
  static constexpr int kNumHouseConstructs = 32;
  static constexpr int kNumHouseUpgrades = 28;
  static constexpr int kNumConstructionCategories = 10;
  static constexpr int kNumCasualLevels = 10;
  static constexpr int kNumProgressWords = 15;
  static constexpr int kNumLevelWords = 2;
  static constexpr int kMaxLevelPlays = 999;
  // Career earnings stop here (a profile's stored value is clamped to 0..this when read).
  static constexpr int64_t kMaxCareerEarnings = 999999999999LL;
  // earnings + more within 0..kMaxCareerEarnings, whatever either holds (no sum can overflow).
  static constexpr int64_t SumEarnings(int64_t earnings, int64_t more) {
    auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    return clamp(clamp(earnings, 0, kMaxCareerEarnings) + clamp(more, -kMaxCareerEarnings, kMaxCareerEarnings), 0,
                 kMaxCareerEarnings);
  }
  static constexpr int kNumRatedCities = 8;

  // Progress words: city ratings of cities 1 to 8 (0 none, 1 to 4) in words 0 to 7, then these.
  enum ProgressWord {
    kWordEndShown = 8,
    kWordExpertShown = 9,
    kWordGamesStartedCareer = 10,
    kWordGamesStartedCasual = 11,
    kWordRecordedCity = 12,
  };

  CUser() { Reset(); }

  // Every field 0 or empty, except GlobeSelectLevel 1.
  void Reset();
  // False for a missing or empty name; else reset, Name (13 characters), ScoreName and SubmitName
  // (17 each) set to the name and a new Guid without braces.
  bool InitNew(const char* name);
  // Copies every field, of AllLevelConstructions only the categories 0 to 6.
  void CopyFrom(const CUser& other);
  // Writes the profile's keys as the whole section of file in one rewrite (a crash leaves the old profile
  // or the new one whole), or reads them back, each number clamped into its range (the table beside the
  // reader); false when either is missing or the write fails.
  bool Save(const char* section, const char* file) const;
  bool Load(const char* section, const char* file);
  // The keys Save writes, as WritePrivateProfileSectionA takes them: "key=value" texts each ending with a
  // zero (the list's closing zero is the string's own end).
  std::string FormatSection() const;
  // Whether the Guid is one a save path takes: 1 to 79 hexadecimal digits and "-".
  bool HasSafeGuid() const;
  // The saved-game path of this profile for mode 0 (campaign) or 1 (casual) into out (MAX_PATH bytes):
  // the data folder + "TycoramaFramewick_Campaign_" / "TycoramaFramewick_Casual_" + Guid + ".sav".
  // False without a data folder, for another mode, a missing buffer, a path that does not fit, or a Guid
  // that is not 1 to 79 characters of hexadecimal digits and "-" (so no path can leave the data folder).
  bool GetSaveFilePath(char* out, int mode) const;

  // Level progress (status 0 closed, 1 open, 2 passed, 3 perfect), levels 1 to 49.
  int GetLevelStatus(int level) const;
  bool IsLevelPassed(int level) const { return GetLevelStatus(level) >= 2; }
  bool IsLevelPerfect(int level) const { return GetLevelStatus(level) == 3; }
  // Only in campaign mode and for levels 1 to 49.
  bool SetLevelStatus(int level, int status);
  // As SetLevelStatus, storing only a higher status; true also when the stored one is as high.
  bool RaiseLevelStatus(int level, int status);
  // Campaign mode, levels 0 to 49: one more play, at most 999.
  void AddLevelPlay(int level);
  // The last level before the first closed one among 2 to 49 (1 when level 2 is closed), at most 30.
  int GetLastOpenLevel() const;
  bool AreAllLevelsPassed() const;
  bool AreAllLevelsPerfect() const;
  int CountPassedLevels() const;
  bool IsTutorialDone() const { return IsLevelPassed(3); }
  // Levels 1 to 3: status 3, one play, best time 30000 ms.
  void CompleteTutorialLevels();
  // Whether the level of the first level record with this id is open (status 1 or more).
  bool IsCityLevelOpen(int id) const;
  int GetCasualLevelStatus(int map) const;
  void ClearTips();
  // Clears the career progress; names, Guid, counters, tips, casual status and globe fields stay.
  void ClearProgress();
  // The first gift 1 to 8 not yet held whose rule holds now, else 0.
  int FindNewGift() const;

  // City rating 0 to 4 of cities 1 to 8; other cities read 0 and are refused.
  int GetCityRating(int city) const;
  bool SetCityRating(int city, int rating);
  bool IsEndShown() const { return ProgressWords[kWordEndShown] != 0; }
  void SetEndShown(bool shown) { ProgressWords[kWordEndShown] = shown ? 1 : 0; }
  bool IsExpertShown() const { return ProgressWords[kWordExpertShown] != 0; }
  void SetExpertShown(bool shown) { ProgressWords[kWordExpertShown] = shown ? 1 : 0; }
  // Games started in mode 0 (career) or 1 (casual); other modes read 0 and add nothing.
  int GetGamesStarted(int mode) const;
  void AddGameStarted(int mode);
  int GetRecordedCity() const { return ProgressWords[kWordRecordedCity]; }
  void SetRecordedCity(int city) { ProgressWords[kWordRecordedCity] = city; }

  char Name[kNameSize];
  char ScoreName[kScoreNameSize];
  char SubmitName[kScoreNameSize];
  char Guid[kGuidSize];
  int32_t NumPlays;
  int32_t DisableTips;
  int32_t AllTips[kNumTips];
  bool MusicMute;
  bool DidSaveGameWarning;
  int32_t AllLevelStatus[kNumLevels];
  int32_t AllLevelNumPlays[kNumLevels];
  int32_t AllLevelBestTimes[kNumLevels];
  bool AllGifts[kNumGifts];
  bool AllHouseConstructs[kNumHouseConstructs];
  bool AllHouseUpgrades[kNumHouseUpgrades];
  int32_t AllLevelConstructions[kNumConstructionCategories];
  bool DidFinishedGame;
  bool DidFinishedGamePerfect;
  int64_t CareerEarnings;
  int32_t AllCasualLevelStatus[kNumCasualLevels];
  int32_t ProgressWords[kNumProgressWords];
  int32_t LevelWords[kNumLevelWords];
  int32_t GlobeBonusState;
  int32_t GlobeSelectLevel;
};

// The profile the game plays with: a copy of one of the user manager's profiles, matched by Guid.
extern CUser g_CurrentUser;

// Digit-array texts as the profile stores them, for the other records that use the same form.
// Writes count values of width digits each (each clamped to 0..10^width - 1) into out (count * width + 1
// bytes); width 1 to 9.
void FormatDigitArray(char* out, const int32_t* values, int count, int width);
// Reads the values back under the rules above.
void ParseDigitArray(const char* text, int32_t* values, int count, int width);
