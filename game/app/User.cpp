/*
 * Reads and writes one player profile as a single settings-file section, and answers the game's
 * progress questions from the profile's arrays. Save builds the whole section with FormatSection
 * and writes it in one call. Load reads each key on its own, clamps numbers through the range
 * table, and cuts the fixed-width digit and flag texts with the shared helpers. The progress
 * setters act only in campaign mode (g_nGameMode 0) and within the array bounds. Several queries
 * treat levels 1 to 30 as the campaign.
 */
#include "game/app/User.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/ValueRange.h"
#include "game/app/EditField.h"
#include "game/app/GameFrame.h"
#include "game/app/GameSystem.h"
#include "game/app/IniValues.h"
#include "game/app/PlayGlobals.h"
#include "game/app/StartupValues.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"

// Built at static initialisation, so the constructor's Reset leaves it zeroed, with
// GlobeSelectLevel 1, before any profile is copied in.
CUser g_CurrentUser;

namespace {

// Digit texts are read through a buffer of this size; the default text is 1023 zeros.
constexpr int kArrayTextSize = 1024;
// Width of the signed progress and level words ("%011i" holds any int32).
constexpr int kWordWidth = 11;

// strncpy leaves out unterminated when text is too long, so the last byte is always set to zero.
// With Name's 14 bytes, a 20-character name keeps its first 13.
void CopyText(char* out, int size, const char* text) {
  std::strncpy(out, text, (size_t)size - 1);
  out[size - 1] = '\0';
}

// atoi's reading of exactly `length` characters, clamped to the int32 range.
int32_t ReadPiece(const char* piece, int length) {
  // Leading blanks and one sign are skipped, then digits are read until the piece ends or a
  // non-digit appears, as atoi does. Example: " -7" of width 3 gives -7.
  int i = 0;
  while (i < length && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  int64_t value = 0;
  for (; i < length && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = value * 10 + (piece[i] - '0');
    // The magnitude stops at 2^31 so a long run of digits cannot overflow. Negated, that is
    // exactly INT32_MIN; positive, it is cut to INT32_MAX below. So "99999999999" reads
    // 2147483647.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return (int32_t)value;
}

// A piece is read only when all width characters lie inside the text; a shorter tail reads 0.
// Example: "0102" with width 2 and count 3 gives 1, 2, 0.
void ParsePieces(const char* text, int32_t* values, int count, int width) {
  size_t length = std::strlen(text);
  for (int i = 0; i < count; ++i) {
    size_t start = (size_t)i * (size_t)width;
    values[i] = start + (size_t)width <= length ? ReadPiece(text + start, width) : 0;
  }
}

void FormatWords(char* out, const int32_t* values, int count) {
  // Each word is 11 characters, sign included: -5 becomes "-0000000005". The terminating zero
  // snprintf writes is overwritten by the next word, and the last one is set explicitly. Fifteen
  // words need 166 bytes, well inside the 1024-byte buffer.
  for (int i = 0; i < count; ++i) std::snprintf(out + i * kWordWidth, kWordWidth + 1, "%011i", values[i]);
  out[count * kWordWidth] = '\0';
}

void FormatFlags(char* out, const bool* flags, int count) {
  for (int i = 0; i < count; ++i) out[i] = flags[i] ? '1' : '0';
  out[count] = '\0';
}

void ParseFlags(const char* text, bool* flags, int count) {
  size_t length = std::strlen(text);
  // Any character other than '0' sets the flag. Flags past the text's end are false.
  for (int i = 0; i < count; ++i) flags[i] = (size_t)i < length && text[i] != '0';
}

// The key's text into out, "0" * 1023 when missing.
void ReadArrayText(const char* section, const char* key, const char* file, char* out) {
  // Filled once on first use. The zero first byte of a static buffer marks it as not yet filled. A
  // missing key then yields 1023 '0' characters, so every piece and flag of any array here reads 0
  // or false.
  static char zeros[kArrayTextSize];
  if (zeros[0] == '\0') {
    std::memset(zeros, '0', kArrayTextSize - 1);
    zeros[kArrayTextSize - 1] = '\0';
  }
  GetPrivateProfileStringA(section, key, zeros, out, kArrayTextSize, file);
}

// The numbers of a profile and the values each may hold. The profile is the player's progress: a value
// outside its row is clamped into it (a digit array value by value), never a reason to drop the profile.
// The progress and level words are the play code's own values, any 32-bit number.
constexpr CValueRange kProfileRanges[] = {
    {"NumPlays", 0, INT32_MAX},
    {"DisableTips", 0, 1},
    {"GlobeBonusState", INT32_MIN, INT32_MAX},
    {"CareerEarnings", 0, CUser::kMaxCareerEarnings},
    {"AllTips", 0, 99},
    {"AllLevelStatus", 0, 3},
    {"AllLevelNumPlays", 0, CUser::kMaxLevelPlays},
    {"AllLevelBestTimes", 0, 999999999},
    {"AllCasualLevelStatus", 0, 3},
    {"AllLevelConstructions", 0, 99999999},
};

// The key must be present in kProfileRanges, because FindRange's result is dereferenced. The
// unsigned result of GetPrivateProfileIntA is taken as a signed 32-bit value before clamping.
int32_t ReadInRange(const char* section, const char* key, const char* file) {
  const int32_t value = static_cast<int32_t>(GetPrivateProfileIntA(section, key, 0, file));
  return static_cast<int32_t>(FindRange(kProfileRanges, key)->Clamp(value));
}

// Clamping is done piece by piece after parsing. Example: an AllLevelStatus digit of 7 is stored
// as 3, and the neighbouring values are left as they are.
void ParseInRange(const char* text, int32_t* values, int count, int width, const char* key) {
  ParsePieces(text, values, count, width);
  const CValueRange* range = FindRange(kProfileRanges, key);
  for (int i = 0; i < count; ++i) values[i] = static_cast<int32_t>(range->Clamp(values[i]));
}

bool IsSafeGuid(const char* guid) {
  // strnlen stops at kGuidSize, so an unterminated field is never read past its end.
  size_t length = strnlen(guid, CUser::kGuidSize);
  if (length < 1 || length > (size_t)CUser::kGuidReadMax) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = guid[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    // Only hex digits and '-' are accepted. No slash, dot or drive colon can reach the save path
    // built from the Guid.
    if (!hex && c != '-') return false;
  }
  return true;
}

// A name as the settings file keeps it, as UTF-8: one written with Windows-1252 bytes is converted, as the
// edit field, the saved games and the score tables convert theirs. The stored text is read whole (room for
// four bytes to each character of the longest name, and more) and cut to size only after the conversion,
// at a character boundary. Mended fault: it was read cut to size - 1 bytes, which could split its last
// character, and the broken text was then taken for Windows-1252.
void ReadStoredName(const char* section, const char* key, const char* file, char* out, int size) {
  char stored[256] = "";
  // The full stored text is read first, and StoredTextToUtf8 cuts it to size afterwards.
  GetPrivateProfileStringA(section, key, "", stored, static_cast<DWORD>(sizeof(stored)), file);
  StoredTextToUtf8(stored, out, static_cast<size_t>(size));
}

}  // namespace

void FormatDigitArray(char* out, const int32_t* values, int count, int width) {
  int32_t limit = 1;
  // limit is 10^width. Width 9 gives 10^9, the largest power of ten that fits in int32, which is
  // why width is limited to 1 to 9.
  for (int i = 0; i < width; ++i) limit *= 10;
  char format[8];
  std::snprintf(format, sizeof format, "%%0%ii", width);
  for (int i = 0; i < count; ++i) {
    // Out-of-range values are clamped to the field rather than widened. Example: width 3 writes
    // 1234 as "999" and -4 as "000", so later values keep their positions.
    int32_t v = values[i] < 0 ? 0 : (values[i] >= limit ? limit - 1 : values[i]);
    std::snprintf(out + i * width, (size_t)width + 1, format, v);
  }
  out[count * width] = '\0';
}

void ParseDigitArray(const char* text, int32_t* values, int count, int width) {
  ParsePieces(text, values, count, width);
}

void CUser::Reset() {
  // The whole object is zeroed byte by byte, including every array and the padding.
  std::memset(this, 0, sizeof(CUser));
  GlobeSelectLevel = 1;
}

bool CUser::InitNew(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  char guid[kGuidTextMax + 1];
  // The Guid is made before Reset, so a failure leaves the existing record untouched.
  if (!MakeGuidText(guid, true)) return false;
  Reset();
  CopyText(Name, sizeof Name, name);
  CopyText(ScoreName, sizeof ScoreName, name);
  CopyText(SubmitName, sizeof SubmitName, name);
  CopyText(Guid, sizeof Guid, guid);
  return true;
}

void CUser::CopyFrom(const CUser& other) {
  // Copying onto itself is skipped. memcpy also requires that source and destination do not
  // overlap.
  if (&other == this) return;
  int32_t keptConstructions[kNumConstructionCategories];
  std::memcpy(keptConstructions, AllLevelConstructions, sizeof keptConstructions);
  std::memcpy(this, &other, sizeof(CUser));
  // Categories 7 to 9 keep this record's own values. They are also the categories ClearProgress
  // leaves alone.
  for (int i = 7; i < kNumConstructionCategories; ++i) AllLevelConstructions[i] = keptConstructions[i];
}

bool CUser::Save(const char* section, const char* file) const {
  if (section == nullptr || file == nullptr) return false;
  // The whole section in one rewrite: a crash leaves the old profile or the new one, never a mix.
  return WritePrivateProfileSectionA(section, FormatSection().c_str(), file) != FALSE;
}

std::string CUser::FormatSection() const {
  std::string pairs;
  auto add = [&pairs](const char* key, const char* value) {
    pairs += key;
    pairs += '=';
    pairs += value;
    // Each pair ends with an embedded zero inside the std::string. c_str's own terminator then
    // supplies the list's closing zero.
    pairs += '\0';
  };
  auto addInt = [&add](const char* key, int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    add(key, text);
  };
  add("Name", Name);
  add("ScoreName", ScoreName);
  add("SubmitName", SubmitName);
  add("Guid", Guid);
  addInt("NumPlays", NumPlays);
  addInt("DisableTips", DisableTips);
  addInt("MusicMute", MusicMute ? 1 : 0);
  addInt("DidSaveGameWarning", DidSaveGameWarning ? 1 : 0);
  addInt("DidFinishedGame", DidFinishedGame ? 1 : 0);
  addInt("DidFinishedGamePerfect", DidFinishedGamePerfect ? 1 : 0);
  addInt("GlobeBonusState", GlobeBonusState);
  // Only 0 or 1 is written. Load reads 1 only for exactly 1, so any other non-zero level does not
  // survive a save and load.
  addInt("GlobeSelectLevel", GlobeSelectLevel != 0 ? 1 : 0);
  addInt("CareerEarnings", CareerEarnings);

  char text[kArrayTextSize];
  FormatDigitArray(text, AllTips, kNumTips, 2);
  add("AllTips", text);
  FormatDigitArray(text, AllLevelStatus, kNumLevels, 1);
  add("AllLevelStatus", text);
  FormatDigitArray(text, AllLevelNumPlays, kNumLevels, 3);
  add("AllLevelNumPlays", text);
  FormatDigitArray(text, AllLevelBestTimes, kNumLevels, 9);
  add("AllLevelBestTimes", text);
  FormatFlags(text, AllHouseConstructs, kNumHouseConstructs);
  add("AllHouseConstructs", text);
  FormatFlags(text, AllHouseUpgrades, kNumHouseUpgrades);
  add("AllHouseUpgrades", text);
  FormatDigitArray(text, AllCasualLevelStatus, kNumCasualLevels, 2);
  add("AllCasualLevelStatus", text);
  FormatDigitArray(text, AllLevelConstructions, kNumConstructionCategories, 8);
  add("AllLevelConstructions", text);
  FormatFlags(text, AllGifts, kNumGifts);
  add("AllGifts", text);
  FormatWords(text, ProgressWords, kNumProgressWords);
  add("AllProgressWords", text);
  FormatWords(text, LevelWords, kNumLevelWords);
  add("AllLevelWords", text);
  return pairs;
}

bool CUser::Load(const char* section, const char* file) {
  if (section == nullptr || file == nullptr) return false;
  ReadStoredName(section, "Name", file, Name, kNameSize);
  ReadStoredName(section, "ScoreName", file, ScoreName, kScoreNameSize);
  ReadStoredName(section, "SubmitName", file, SubmitName, kScoreNameSize);
  // At most 79 characters are read into the 82-byte field. This matches the longest Guid that
  // IsSafeGuid accepts.
  GetPrivateProfileStringA(section, "Guid", "", Guid, kGuidReadMax + 1, file);
  NumPlays = ReadInRange(section, "NumPlays", file);
  DisableTips = ReadInRange(section, "DisableTips", file);
  MusicMute = GetPrivateProfileIntA(section, "MusicMute", 0, file) != 0;
  DidSaveGameWarning = GetPrivateProfileIntA(section, "DidSaveGameWarning", 0, file) != 0;
  DidFinishedGame = GetPrivateProfileIntA(section, "DidFinishedGame", 0, file) != 0;
  DidFinishedGamePerfect = GetPrivateProfileIntA(section, "DidFinishedGamePerfect", 0, file) != 0;
  GlobeBonusState = ReadInRange(section, "GlobeBonusState", file);
  GlobeSelectLevel = GetPrivateProfileIntA(section, "GlobeSelectLevel", 0, file) == 1 ? 1 : 0;
  // Read as 64 bits because earnings can exceed int32, then clamped to 0..kMaxCareerEarnings.
  CareerEarnings = RangeOf(kProfileRanges, "CareerEarnings").Clamp(ReadIniInt64(section, "CareerEarnings", 0, file));

  char text[kArrayTextSize];
  ReadArrayText(section, "AllTips", file, text);
  ParseInRange(text, AllTips, kNumTips, 2, "AllTips");
  ReadArrayText(section, "AllLevelStatus", file, text);
  ParseInRange(text, AllLevelStatus, kNumLevels, 1, "AllLevelStatus");
  ReadArrayText(section, "AllLevelNumPlays", file, text);
  ParseInRange(text, AllLevelNumPlays, kNumLevels, 3, "AllLevelNumPlays");
  ReadArrayText(section, "AllLevelBestTimes", file, text);
  ParseInRange(text, AllLevelBestTimes, kNumLevels, 9, "AllLevelBestTimes");
  ReadArrayText(section, "AllHouseConstructs", file, text);
  ParseFlags(text, AllHouseConstructs, kNumHouseConstructs);
  ReadArrayText(section, "AllHouseUpgrades", file, text);
  ParseFlags(text, AllHouseUpgrades, kNumHouseUpgrades);
  ReadArrayText(section, "AllCasualLevelStatus", file, text);
  ParseInRange(text, AllCasualLevelStatus, kNumCasualLevels, 2, "AllCasualLevelStatus");
  ReadArrayText(section, "AllLevelConstructions", file, text);
  ParseInRange(text, AllLevelConstructions, kNumConstructionCategories, 8, "AllLevelConstructions");
  ReadArrayText(section, "AllGifts", file, text);
  ParseFlags(text, AllGifts, kNumGifts);
  ReadArrayText(section, "AllProgressWords", file, text);
  // The progress and level words are parsed without any range, since any 32-bit value is valid.
  ParsePieces(text, ProgressWords, kNumProgressWords, kWordWidth);
  ReadArrayText(section, "AllLevelWords", file, text);
  ParsePieces(text, LevelWords, kNumLevelWords, kWordWidth);
  return true;
}

bool CUser::HasSafeGuid() const { return IsSafeGuid(Guid); }

bool CUser::GetSaveFilePath(char* out, int mode) const {
  if (out == nullptr || (mode != 0 && mode != 1) || !IsSafeGuid(Guid)) return false;
  // Mended fault: without a data folder the path named a file in whatever the working folder was.
  if (!g_StartupValues.dataFolder[0]) return false;
  const char* format = mode == 0 ? "%sTycoramaFramewick_Campaign_%s.sav" : "%sTycoramaFramewick_Casual_%s.sav";
  int n = std::snprintf(out, MAX_PATH, format, g_StartupValues.dataFolder, Guid);
  // A result of MAX_PATH or more means the path was truncated. The buffer is emptied, so a partial
  // path is never used.
  if (n < 0 || n >= MAX_PATH) {
    out[0] = '\0';
    return false;
  }
  return true;
}

int CUser::GetLevelStatus(int level) const {
  // Level 0 and levels of kNumLevels or above read as closed.
  return level >= 1 && level < kNumLevels ? AllLevelStatus[level] : 0;
}

bool CUser::SetLevelStatus(int level, int status) {
  if (g_nGameMode != 0 || level < 1 || level >= kNumLevels) return false;
  AllLevelStatus[level] = status;
  return true;
}

bool CUser::RaiseLevelStatus(int level, int status) {
  if (g_nGameMode != 0 || level < 1 || level >= kNumLevels) return false;
  // A lower or equal status is ignored but still reports true. Only the mode and level checks
  // refuse.
  if (status > AllLevelStatus[level]) AllLevelStatus[level] = status;
  return true;
}

// CountLevelPlay to the play state; the profile record's own name is kept (as are IsTutorialDone for
// IsTutorialPassed and CompleteTutorialLevels for MarkTutorialDone).
void CUser::AddLevelPlay(int level) {
  // Unlike SetLevelStatus, this accepts level 0. The count stops at 999, the largest value the
  // three-digit stored field holds.
  if (g_nGameMode != 0 || level < 0 || level >= kNumLevels) return;
  if (AllLevelNumPlays[level] < kMaxLevelPlays) ++AllLevelNumPlays[level];
}

int CUser::GetLastOpenLevel() const {
  int last = 1;
  // Example: statuses 3, 2, 1, 0 for levels 1 to 4 give 3. Level 4 is the first closed one, and
  // the value is capped at 30.
  for (int level = 2; level < kNumLevels; ++level) {
    if (AllLevelStatus[level] == 0) break;
    last = level;
  }
  return last > 30 ? 30 : last;
}

bool CUser::AreAllLevelsPassed() const { return CountPassedLevels() == 30; }

bool CUser::AreAllLevelsPerfect() const {
  for (int level = 1; level <= 30; ++level) {
    if (AllLevelStatus[level] != 3) return false;
  }
  return true;
}

int CUser::CountPassedLevels() const {
  int count = 0;
  // Only levels 1 to 30 count, so AreAllLevelsPassed needs exactly 30.
  for (int level = 1; level <= 30; ++level) count += AllLevelStatus[level] >= 2 ? 1 : 0;
  return count;
}

void CUser::CompleteTutorialLevels() {
  for (int level = 1; level <= 3; ++level) {
    AllLevelStatus[level] = 3;
    AllLevelNumPlays[level] = 1;
    // Best time is in milliseconds; 30000 is 30 seconds.
    AllLevelBestTimes[level] = 30000;
  }
}

bool CUser::IsCityLevelOpen(int id) const {
  if (id < 1) return false;
  // Record i is matched to level i + 1. The record count is capped at kMaxLevelRecords before the
  // scan.
  int count = g_nLevelRecordCount < kMaxLevelRecords ? g_nLevelRecordCount : kMaxLevelRecords;
  for (int i = 0; i < count; ++i) {
    if (g_LevelRecordIds[i] == id) return GetLevelStatus(i + 1) >= 1;
  }
  return false;
}

int CUser::GetCasualLevelStatus(int map) const {
  return map >= 1 && map < kNumCasualLevels ? AllCasualLevelStatus[map] : 0;
}

void CUser::ClearTips() { std::memset(AllTips, 0, sizeof AllTips); }

void CUser::ClearProgress() {
  std::memset(AllLevelStatus, 0, sizeof AllLevelStatus);
  std::memset(AllLevelNumPlays, 0, sizeof AllLevelNumPlays);
  std::memset(AllLevelBestTimes, 0, sizeof AllLevelBestTimes);
  std::memset(AllGifts, 0, sizeof AllGifts);
  std::memset(AllHouseConstructs, 0, sizeof AllHouseConstructs);
  std::memset(AllHouseUpgrades, 0, sizeof AllHouseUpgrades);
  // Only categories 0 to 6 are cleared.
  for (int i = 0; i <= 6; ++i) AllLevelConstructions[i] = 0;
  std::memset(ProgressWords, 0, sizeof ProgressWords);
  CareerEarnings = 0;
  DidFinishedGame = false;
  DidFinishedGamePerfect = false;
  // Level 1 is reopened so the career can start again.
  AllLevelStatus[1] = 1;
}

int CUser::FindNewGift() const {
  bool tutorial = IsCareerTutorialLevel();
  // Gifts are tested in order and the first that qualifies wins. For example, earnings of 600
  // million qualify for 6, 7 and 8. Gift 6 is returned first, then 7 and 8 on later calls once
  // each earlier one is held.
  for (int gift = 1; gift <= 8; ++gift) {
    if (AllGifts[gift]) continue;
    bool earned = false;
    switch (gift) {
      case 1: earned = g_CurrentUser.DidFinishedGame; break;
      case 2: earned = !tutorial; break;
      case 3: earned = AllLevelConstructions[6] > 50; break;
      case 4: earned = AllLevelConstructions[1] > 500; break;
      case 5: earned = IsLevelPerfect(g_nLastLevelPlayed) && !tutorial; break;
      case 6: earned = CareerEarnings > 500000000LL; break;
      case 7: earned = CareerEarnings > 10000000LL; break;
      case 8: earned = CareerEarnings > 1000000LL; break;
    }
    if (earned) return gift;
  }
  return 0;
}

int CUser::GetCityRating(int city) const {
  // City c is stored in progress word c - 1.
  return city >= 1 && city <= kNumRatedCities ? ProgressWords[city - 1] : 0;
}

bool CUser::SetCityRating(int city, int rating) {
  if (city < 1 || city > kNumRatedCities || rating < 0 || rating > 4) return false;
  ProgressWords[city - 1] = rating;
  return true;
}

int CUser::GetGamesStarted(int mode) const {
  return mode == 0 || mode == 1 ? ProgressWords[kWordGamesStartedCareer + mode] : 0;
}

void CUser::AddGameStarted(int mode) {
  // The count stops at INT32_MAX instead of wrapping. Mode 1 uses word 11,
  // kWordGamesStartedCasual.
  if ((mode == 0 || mode == 1) && ProgressWords[kWordGamesStartedCareer + mode] < INT32_MAX) {
    ++ProgressWords[kWordGamesStartedCareer + mode];
  }
}
