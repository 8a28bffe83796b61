// The level manager: the current level's number, the game mode and the level's parameter block, filled
// from the built-in tables of 30 career levels and 8 casual maps, with level-dependent defaults for the
// event timings that a row leaves 0 and, on career levels, the override file named after the level. It
// answers the level questions of the rest of the game: tutorial levels, the last level of a city,
// neighbouring cities, titles and city names.
//
// The play globals the game application reads (the current level, the casual map, the level played last,
// the level a game starts or resumes on, the level records' ids and the results of the play that just
// ended) are kept below it, in game/app/PlayGlobals.h, which this includes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/app/GameFrame.h"
#include "game/app/PlayGlobals.h"

class CSnapshotCursor;

// One goal of a level: its type (0 none) and four data values.
struct CLevelGoalRow {
  int32_t type;
  int32_t data[4];
};

// A level's parameters, 708 bytes in the order the snapshot stores them. The keys in comments are the
// override file's names (section "Goals").
struct CLevelParams {
  static constexpr int kTextSize = 128;
  static constexpr int kGoalRows = 4;

  int32_t number;                     // the row's number as entered in its table
  int32_t levelTimeSecs;              // LevelTimeSecs
  int32_t levelExpertTimeSecs;        // LevelExpertTimeSecs
  int32_t seed;                       // order of the for-sale plots
  int32_t sellFirstTimeSecs;          // SellFirstTimeSecs
  int32_t damageFirstTimeSecs;        // DamageFirstTimeSecs
  int32_t damageGameIntervalSecs;     // DamageGameIntervalSecs
  int32_t damageHouseIntervalSecs;    // DamageHouseIntervalSecs
  int32_t taxesFirstTimeSecs;         // TaxesFirstTimeSecs
  int32_t taxesHouseIntervalSecs;     // TaxesHouseIntervalSecs
  int32_t taxesCompoundIntervalSecs;  // TaxesCompoundIntervalSecs
  int32_t helpWantedFirstTimeSecs;    // HelpWantedFirstTimeSecs
  int32_t helpWantedIntervalSecs;     // HelpWantedIntervalSecs
  int32_t helpWantedMaxEvents;        // HelpWantedMaxEvents
  int32_t parkDirtyFirstTimeSecs;     // ParkDirtyFirstTimeSecs
  int32_t parkDirtyIntervalSecs;      // ParkDirtyIntervalSecs
  int32_t rowdyFirstTimeSecs;
  int32_t rowdyIntervalSecs;
  int32_t smokeFirstTimeSecs;
  int32_t smokeIntervalSecs;
  int32_t medicFirstTimeSecs;
  int32_t medicIntervalSecs;
  char weather[kTextSize];  // "Normal", "Night" or "Snow"
  char mapName[kTextSize];
  char plotsName[kTextSize];
  char layoutName[kTextSize];
  int32_t playerStartMoney;      // PlayerStartMoney
  int32_t playerStartWorkers;    // PlayerStartWorkers
  int32_t playerStartMaterials;  // PlayerStartMaterials
  int32_t reserved;
  int32_t mayor;  // person kind and talk person number
  int32_t city;   // 0 on tutorial levels; also the music track (0 plays 20) and the gift-sign frame
  int32_t hood;   // talk hood file
  CLevelGoalRow goals[kGoalRows];  // Goal1_Type, Goal1_Data1 .. Goal4_Data4
};
static_assert(sizeof(CLevelParams) == 708, "the snapshot stores the block as it lies");
static_assert(offsetof(CLevelParams, weather) == 88 && offsetof(CLevelParams, playerStartMoney) == 600 &&
                  offsetof(CLevelParams, goals) == 628,
              "field offsets of the parameter block");

class CLevelMgr {
public:
  static constexpr int kCareerLevels = 30;
  static constexpr int kCasualMaps = 8;
  static constexpr int kMaxLevel = 999;
  // The longest level time and event timing a level file or a saved game may give: a day, so that the
  // level's milliseconds and their sums stay well inside 32 bits.
  static constexpr int kMaxLevelTimeSecs = 24 * 60 * 60;
  // The most calls for help a level lets each shop make.
  static constexpr int kMaxHelpWantedEvents = 999;
  // Level, mode and the parameter block.
  static constexpr int kSnapshotSize = 8 + static_cast<int>(sizeof(CLevelParams));

  // Level clamped to 1..999 and mode stored; the block cleared, the mode's table row copied when there is
  // one, the defaults filled, and in career mode the override applied: the archive's
  // MAPS_LEVELS_CAREER%02i, or, once after the developers asked for it (RequestLooseReload), the loose
  // file MAPS\LEVELS\CAREER%02i.zif beside the executable. A missing or unreadable override keeps the
  // block; a key whose value is not a whole 32-bit number, or lies outside its range (the table beside
  // the reader), keeps its value.
  void SetLevel(int level, int mode);
  // The next career SetLevel in developer mode reads the loose override file instead of the archive's.
  void RequestLooseReload() { m_bLooseReload = true; }
  bool IsLooseReloadRequested() const { return m_bLooseReload; }
  // Sets the level number (manager and g_nCurrentLevel) without a reset: lets the rules that depend on
  // levels 999 and above be tried, as no table row reaches them.
  void SetLevelNumber(int level);

  int GetLevel() const { return m_nLevel; }
  int GetMode() const { return m_nMode; }
  const CLevelParams& GetParams() const { return m_Params; }
  CLevelParams& GetParams() { return m_Params; }
  // Row 0..3; false (out untouched) outside.
  bool GetGoalRow(int row, CLevelGoalRow* out) const;

  // Career mode (g_nGameMode 0) and level 1..3; a level below 1 asks about g_nCurrentLevel.
  static bool IsTutorialLevel(int level = 0);
  // The current profile's status of the level is above 0.
  static bool IsLevelOpen(int level);
  // Career only: true from level 30 on, else when the next row's city differs (negative: current level).
  bool IsLastLevelOfCity(int level = -1) const;
  // Career only: the first level after (up to 30) or before (down to 1) the current one in another city;
  // -1 when there is none, when the current city is 30 or more (next) or 1 or less (previous), or the
  // level is 29 or more (next) or 1 (previous).
  int GetNextCityLevel() const;
  int GetPrevCityLevel() const;
  // Career, above level 30, and the profile's recorded city is the current one.
  bool IsBonusLevelOfCity() const;
  // The level's title in a shared buffer (valid until the next call).
  const char* GetLevelTitle() const;
  // The city name of a career level ("ZIS_LEVELMGR_CITY_n") or casual map ("ZIS_LEVELMGR_CASUAL_n") in
  // the current mode, empty for other numbers; upper-cased when asked and the language upper-cases
  // titles. A shared buffer.
  const char* GetCityName(int level, bool upperCase) const;
  // The localised name of casual map 1..8 ("Map %i" where the language file has none) into out.
  static void FormatCasualMapName(int map, char* out, int size);

  // Level, mode and block (716 bytes). A loaded level outside 1..999 or mode outside 0..1 fails, and so
  // does an unterminated text of the block or a number outside its range.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // The built-in rows: career 1..30 and casual 1..8; null outside.
  static const CLevelParams* GetTableRow(int mode, int level);

private:
  void FillDefaults();
  void ApplyOverride();

  int32_t m_nLevel = 1;
  int32_t m_nMode = 0;
  CLevelParams m_Params{};
  bool m_bLooseReload = false;
};

extern CLevelMgr g_LevelMgr;
