/*
 * Builds and keeps the current level's parameter block in g_LevelMgr. SetLevel clamps the number
 * and copies the career or casual table row; a level past the tables stays all zero. It then fills
 * every timing left at 0 from a per-mode linear default and, in career mode only, lets an override
 * info file replace the flagged fields and the goal rows. The range table, matched to the field
 * list by name and checked at build time, guards both ways in: an override value outside its range
 * is ignored, and a snapshot block holding one makes Load fail before anything changes. Names and
 * titles are returned in static buffers that the next call overwrites.
 */
#include "game/play/LevelMgr.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "game/app/ArchiveInfo.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/DebugLog.h"
#include "game/app/User.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"

CLevelMgr g_LevelMgr;

// The level records start as the career rows.
static_assert(kCareerLevelRecords == CLevelMgr::kCareerLevels);

namespace {

// Rows in level order from 1; an expert time of 0 stands for half the level time.
constexpr CLevelParams kCareerRows[] = {
    {.number = 1, .levelTimeSecs = 600, .seed = 2001, .weather = "Normal", .mapName = "Level01",
     .plotsName = "Level01", .layoutName = "Level01", .playerStartMoney = 250000, .playerStartWorkers = 3,
     .playerStartMaterials = 250, .reserved = 1, .mayor = 1, .city = 0, .hood = 1, .goals = {{8, {2, 0, 0, 0}}}},
    {.number = 2, .levelTimeSecs = 600, .seed = 1482, .sellFirstTimeSecs = 10, .weather = "Normal",
     .mapName = "Level02", .plotsName = "Level02", .layoutName = "Level02", .playerStartMoney = 250000,
     .playerStartWorkers = 3, .playerStartMaterials = 1500, .reserved = 1, .mayor = 1, .city = 0, .hood = 2,
     .goals = {{6, {2, 0, 0, 0}}, {9, {4000, 0, 0, 0}}}},
    {.number = 3, .levelTimeSecs = 600, .seed = 1483, .sellFirstTimeSecs = 10, .weather = "Normal",
     .mapName = "Level03", .plotsName = "Level03", .layoutName = "Level03", .playerStartMoney = 50000,
     .playerStartWorkers = 3, .playerStartMaterials = 40, .reserved = 1, .mayor = 1, .city = 0, .hood = 3,
     .goals = {{8, {2, 0, 0, 0}}, {7, {2, 0, 0, 0}}, {1, {115000, 0, 0, 0}}}},
    {.number = 4, .levelTimeSecs = 600, .seed = 1888, .weather = "Normal", .mapName = "Level04",
     .plotsName = "Level04", .layoutName = "Level04", .playerStartMoney = 75000, .playerStartWorkers = 3,
     .playerStartMaterials = 750, .reserved = 1, .mayor = 1, .city = 1, .hood = 1,
     .goals = {{4, {2, 0, 0, 0}}, {2, {2, 1, 0, 0}}, {9, {4000, 0, 0, 0}}}},
    {.number = 5, .levelTimeSecs = 300, .seed = 1986, .damageFirstTimeSecs = 60, .weather = "Normal",
     .mapName = "Level05", .plotsName = "Level05", .layoutName = "Level05", .playerStartMoney = 25000,
     .playerStartWorkers = 3, .playerStartMaterials = 250, .reserved = 2, .mayor = 2, .city = 1, .hood = 2,
     .goals = {{2, {2, 3, 0, 0}}, {9, {6000, 0, 0, 0}}}},
    {.number = 6, .levelTimeSecs = 300, .seed = 1355, .weather = "Normal", .mapName = "Level06",
     .plotsName = "Level06", .layoutName = "Level06", .playerStartMoney = 75000, .playerStartWorkers = 3,
     .playerStartMaterials = 750, .reserved = 2, .mayor = 2, .city = 2, .hood = 1,
     .goals = {{4, {10, 0, 0, 0}}, {2, {10, 1, 0, 0}}, {9, {7000, 0, 0, 0}}}},
    {.number = 7, .levelTimeSecs = 300, .seed = 1382, .weather = "Normal", .mapName = "Level07",
     .plotsName = "Level07", .layoutName = "Level07", .playerStartMoney = 75000, .playerStartWorkers = 3,
     .playerStartMaterials = 750, .reserved = 2, .mayor = 2, .city = 3, .hood = 1,
     .goals = {{4, {3, 0, 0, 0}}, {2, {3, 3, 0, 0}}, {9, {14000, 0, 0, 0}}}},
    {.number = 8, .levelTimeSecs = 300, .seed = 1383, .weather = "Normal", .mapName = "Level08",
     .plotsName = "Level08", .layoutName = "Level08", .playerStartMoney = 25000, .playerStartWorkers = 3,
     .playerStartMaterials = 750, .reserved = 3, .mayor = 2, .city = 3, .hood = 2,
     .goals = {{2, {3, 4, 0, 0}}, {1, {150000, 0, 0, 0}}, {9, {25000, 0, 0, 0}}}},
    {.number = 9, .levelTimeSecs = 300, .seed = 1384, .damageFirstTimeSecs = 120, .weather = "Normal",
     .mapName = "Level09", .plotsName = "Level09", .layoutName = "Level09", .playerStartMoney = 75000,
     .playerStartWorkers = 3, .playerStartMaterials = 750, .reserved = 3, .mayor = 2, .city = 3, .hood = 3,
     .goals = {{4, {8, 0, 0, 0}}, {2, {8, 1, 0, 0}}, {9, {16000, 1, 0, 0}}}},
    {.number = 10, .levelTimeSecs = 300, .levelExpertTimeSecs = 450, .seed = 1385, .weather = "Normal",
     .mapName = "Level10", .plotsName = "Level10", .layoutName = "Level10", .playerStartMoney = 75000,
     .playerStartWorkers = 3, .playerStartMaterials = 750, .reserved = 3, .mayor = 2, .city = 4, .hood = 1,
     .goals = {{4, {11, 0, 0, 0}}, {2, {11, 1, 0, 0}}, {9, {17000, 1, 0, 0}}}},
    {.number = 11, .levelTimeSecs = 600, .seed = 1385, .weather = "Normal", .mapName = "Level11",
     .plotsName = "Level11", .layoutName = "Level11", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 3, .mayor = 3, .city = 4, .hood = 2,
     .goals = {{4, {4, 0, 0, 0}}, {2, {4, 2, 0, 0}}, {9, {18000, 1, 0, 0}}}},
    {.number = 12, .levelTimeSecs = 600, .seed = 1386, .weather = "Normal", .mapName = "Level12",
     .plotsName = "Level12", .layoutName = "Level12", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 3, .city = 4, .hood = 3,
     .goals = {{2, {8, 1, 0, 0}}, {11, {1, 0, 0, 0}}, {1, {250000, 0, 0, 0}}}},
    {.number = 13, .levelTimeSecs = 600, .seed = 1387, .weather = "Normal", .mapName = "Level13",
     .plotsName = "Level13", .layoutName = "Level13", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 3, .city = 5, .hood = 1,
     .goals = {{4, {40, 0, 0, 0}}, {2, {40, 1, 0, 0}}, {9, {25000, 1, 0, 0}}}},
    {.number = 14, .levelTimeSecs = 600, .seed = 1388, .weather = "Normal", .mapName = "Level14",
     .plotsName = "Level14", .layoutName = "Level14", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 3, .city = 6, .hood = 1,
     .goals = {{2, {4, 3, 0, 0}}, {9, {30000, 0, 0, 0}}}},
    {.number = 15, .levelTimeSecs = 600, .seed = 1388, .weather = "Normal", .mapName = "Level15",
     .plotsName = "Level15", .layoutName = "Level15", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 3, .city = 6, .hood = 2,
     .goals = {{2, {40, 1, 0, 0}}, {14, {1, 0, 0, 0}}, {9, {32000, 0, 0, 0}}}},
    {.number = 16, .levelTimeSecs = 600, .seed = 1389, .weather = "Normal", .mapName = "Level16",
     .plotsName = "Level16", .layoutName = "Level16", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 3, .city = 6, .hood = 3,
     .goals = {{10, {2, 0, 0, 0}}, {9, {35000, 1, 0, 0}}}},
    {.number = 17, .levelTimeSecs = 600, .seed = 1390, .weather = "Normal", .mapName = "Level17",
     .plotsName = "Level17", .layoutName = "Level17", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 4, .mayor = 4, .city = 7, .hood = 1,
     .goals = {{4, {5, 0, 0, 0}}, {2, {5, 1, 0, 0}}, {9, {40000, 0, 0, 0}}}},
    {.number = 18, .levelTimeSecs = 600, .seed = 1391, .weather = "Normal", .mapName = "Level18",
     .plotsName = "Level18", .layoutName = "Level18", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 4, .city = 7, .hood = 2,
     .goals = {{13, {5, 1, 0, 0}}, {9, {50000, 0, 0, 0}}}},
    {.number = 19, .levelTimeSecs = 600, .seed = 1392, .weather = "Normal", .mapName = "Level19",
     .plotsName = "Level19", .layoutName = "Level19", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 4, .city = 7, .hood = 3,
     .goals = {{13, {5, 2, 0, 0}}, {9, {60000, 0, 0, 0}}}},
    {.number = 20, .levelTimeSecs = 600, .seed = 1392, .weather = "Normal", .mapName = "Level20",
     .plotsName = "Level20", .layoutName = "Level20", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 4, .city = 8, .hood = 1,
     .goals = {{4, {9, 0, 0, 0}}, {2, {9, 1, 0, 0}}, {2, {5, 5, 0, 0}}}},
    {.number = 21, .levelTimeSecs = 600, .seed = 1409, .weather = "Normal", .mapName = "Level21",
     .plotsName = "Level21", .layoutName = "Level21", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 4, .city = 9, .hood = 1,
     .goals = {{4, {12, 0, 0, 0}}, {2, {12, 1, 0, 0}}, {9, {65000, 0, 0, 0}}}},
    {.number = 22, .levelTimeSecs = 600, .seed = 1409, .weather = "Normal", .mapName = "Level22",
     .plotsName = "Level22", .layoutName = "Level22", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 4, .city = 9, .hood = 2,
     .goals = {{2, {9, 1, 0, 0}}, {12, {1, 0, 0, 0}}, {16, {1, 0, 0, 0}}}},
    {.number = 23, .levelTimeSecs = 600, .seed = 1411, .weather = "Normal", .mapName = "Level23",
     .plotsName = "Level23", .layoutName = "Level23", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 5, .city = 9, .hood = 3,
     .goals = {{13, {3, 1, 0, 0}}, {13, {4, 1, 0, 0}}, {13, {5, 1, 0, 0}}}},
    {.number = 24, .levelTimeSecs = 600, .seed = 1412, .weather = "Normal", .mapName = "Level24",
     .plotsName = "Level24", .layoutName = "Level24", .playerStartMoney = 100000, .playerStartWorkers = 3,
     .playerStartMaterials = 750, .reserved = 5, .mayor = 5, .city = 10, .hood = 1,
     .goals = {{1, {2000000, 0, 0, 0}}}},
    {.number = 25, .levelTimeSecs = 600, .levelExpertTimeSecs = 100, .seed = 1412, .weather = "Normal",
     .mapName = "Level25", .plotsName = "Level25", .layoutName = "Level25", .playerStartMoney = 100000,
     .playerStartWorkers = 5, .playerStartMaterials = 750, .reserved = 5, .mayor = 5, .city = 10, .hood = 2,
     .goals = {{4, {13, 0, 0, 0}}, {2, {13, 1, 0, 0}}, {9, {75000, 0, 0, 0}}}},
    {.number = 26, .levelTimeSecs = 600, .seed = 1422, .weather = "Normal", .mapName = "Level26",
     .plotsName = "Level26", .layoutName = "Level26", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 1000, .reserved = 5, .mayor = 5, .city = 10, .hood = 3,
     .goals = {{4, {6, 0, 0, 0}}, {2, {6, 1, 0, 0}}, {9, {80000, 0, 0, 0}}}},
    {.number = 27, .levelTimeSecs = 600, .seed = 1423, .weather = "Normal", .mapName = "Level27",
     .plotsName = "Level27", .layoutName = "Level27", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 1000, .reserved = 6, .mayor = 5, .city = 11, .hood = 1,
     .goals = {{13, {6, 3, 0, 0}}, {2, {9, 1, 0, 0}}, {12, {1, 0, 0, 0}}, {102, {2, 4, 0, 0}}}},
    {.number = 28, .levelTimeSecs = 600, .seed = 1424, .weather = "Normal", .mapName = "Level28",
     .plotsName = "Level28", .layoutName = "Level28", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 1000, .reserved = 6, .mayor = 5, .city = 12, .hood = 1,
     .goals = {{2, {6, 5, 0, 0}}, {9, {150000, 0, 0, 0}}, {17, {0, 0, 0, 0}}}},
    {.number = 29, .levelTimeSecs = 600, .seed = 1425, .weather = "Normal", .mapName = "Level29",
     .plotsName = "Level29", .layoutName = "Level29", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 1000, .reserved = 6, .mayor = 6, .city = 12, .hood = 2,
     .goals = {{2, {40, 1, 0, 0}}, {1, {3000000, 0, 0, 0}}}},
    {.number = 30, .levelTimeSecs = 600, .seed = 1425, .weather = "Normal", .mapName = "Level30",
     .plotsName = "Level30", .layoutName = "Level30", .playerStartMoney = 100000, .playerStartWorkers = 5,
     .playerStartMaterials = 1000, .reserved = 6, .mayor = 6, .city = 12, .hood = 3,
     .goals = {{4, {14, 0, 0, 0}}, {2, {14, 1, 0, 0}}, {9, {200000, 0, 0, 0}}}},
};
// Casual maps are indexed by map number through GetTableRow; the rows' own number fields play no
// part in the lookup.
constexpr CLevelParams kCasualRows[] = {
    {.number = 1, .levelTimeSecs = 600, .seed = 3031, .weather = "Normal", .mapName = "Level51",
     .plotsName = "Level51", .layoutName = "Endless1", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 500, .reserved = 1, .mayor = 1, .city = 1, .hood = 5,
     .goals = {{1, {1000000, 0, 0, 0}}, {22, {55, 0, 0, 0}}}},
    {.number = 2, .levelTimeSecs = 600, .seed = 1582, .weather = "Normal", .mapName = "Level52",
     .plotsName = "Level52", .layoutName = "Endless2", .playerStartMoney = 100000, .playerStartWorkers = 4,
     .playerStartMaterials = 500, .reserved = 1, .mayor = 2, .city = 2, .hood = 9,
     .goals = {{1, {2500000, 0, 0, 0}}, {22, {65, 0, 0, 0}}}},
    {.number = 3, .levelTimeSecs = 600, .seed = 1783, .weather = "Normal", .mapName = "Level53",
     .plotsName = "Level53", .layoutName = "Endless3", .playerStartMoney = 150000, .playerStartWorkers = 6,
     .playerStartMaterials = 750, .reserved = 1, .mayor = 3, .city = 3, .hood = 12,
     .goals = {{1, {5000000, 0, 0, 0}}, {22, {75, 0, 0, 0}}}},
    {.number = 4, .levelTimeSecs = 600, .seed = 9888, .weather = "Normal", .mapName = "Level54",
     .plotsName = "Level54", .layoutName = "Endless4", .playerStartMoney = 150000, .playerStartWorkers = 6,
     .playerStartMaterials = 750, .reserved = 1, .mayor = 5, .city = 5, .hood = 16,
     .goals = {{1, {10000000, 0, 0, 0}}, {22, {85, 0, 0, 0}}}},
    {.number = 5, .levelTimeSecs = 600, .seed = 1776, .weather = "Normal", .mapName = "Level55",
     .plotsName = "Level55", .layoutName = "Endless5", .playerStartMoney = 250000, .playerStartWorkers = 8,
     .playerStartMaterials = 1000, .reserved = 1, .mayor = 7, .city = 7, .hood = 19,
     .goals = {{1, {20000000, 0, 0, 0}}, {22, {95, 0, 0, 0}}}},
    {.number = 6, .levelTimeSecs = 600, .seed = 2986, .weather = "Normal", .mapName = "Level56",
     .plotsName = "Level56", .layoutName = "Endless6", .playerStartMoney = 250000, .playerStartWorkers = 8,
     .playerStartMaterials = 1000, .reserved = 1, .mayor = 8, .city = 8, .hood = 23,
     .goals = {{1, {40000000, 0, 0, 0}}, {22, {105, 0, 0, 0}}}},
    {.number = 6, .levelTimeSecs = 600, .seed = 2986, .weather = "Normal", .mapName = "Level57",
     .plotsName = "Level57", .layoutName = "Endless7", .playerStartMoney = 250000, .playerStartWorkers = 8,
     .playerStartMaterials = 1000, .reserved = 1, .mayor = 8, .city = 8, .hood = 26,
     .goals = {{1, {50000000, 0, 0, 0}}, {22, {115, 0, 0, 0}}}},
    {.number = 6, .levelTimeSecs = 600, .seed = 2986, .weather = "Normal", .mapName = "Level58",
     .plotsName = "Level58", .layoutName = "Endless8", .playerStartMoney = 250000, .playerStartWorkers = 8,
     .playerStartMaterials = 1000, .reserved = 1, .mayor = 8, .city = 8, .hood = 30,
     .goals = {{1, {75000000, 0, 0, 0}}, {22, {125, 0, 0, 0}}}},
};
static_assert(sizeof(kCareerRows) / sizeof(kCareerRows[0]) == CLevelMgr::kCareerLevels, "one row per career level");
static_assert(sizeof(kCasualRows) / sizeof(kCasualRows[0]) == CLevelMgr::kCasualMaps, "one row per casual map");

// A default used when the row leaves the field 0: linear over the levels of the mode, clamped at the ends.
struct DefaultRule {
  // A pointer to an int32 member of CLevelParams, so one loop in FillDefaults serves every rule.
  int32_t CLevelParams::*field;
  int careerFirst, careerLast;  // level 1 -> level 30
  int casualFirst, casualLast;  // map 1 -> map 8
};

// Only fields left at 0 take these values, so a row's own value wins. Level 2 keeps its
// sellFirstTimeSecs of 10, while level 16 gets about 45 − 15·15/29 ≈ 37. helpWantedMaxEvents grows
// from 1 to 5 over the career and from 1 to 6 over the casual maps.
constexpr DefaultRule kDefaults[] = {
    {&CLevelParams::sellFirstTimeSecs, 45, 30, 30, 30},
    {&CLevelParams::damageFirstTimeSecs, 100, 45, 90, 30},
    {&CLevelParams::damageGameIntervalSecs, 60, 30, 45, 20},
    {&CLevelParams::damageHouseIntervalSecs, 75, 55, 90, 45},
    {&CLevelParams::taxesFirstTimeSecs, 120, 60, 120, 60},
    {&CLevelParams::taxesHouseIntervalSecs, 180, 90, 180, 90},
    {&CLevelParams::taxesCompoundIntervalSecs, 45, 15, 45, 15},
    {&CLevelParams::helpWantedFirstTimeSecs, 110, 70, 90, 70},
    {&CLevelParams::helpWantedIntervalSecs, 300, 240, 150, 130},
    {&CLevelParams::helpWantedMaxEvents, 1, 5, 1, 6},
    {&CLevelParams::parkDirtyFirstTimeSecs, 120, 60, 120, 60},
    {&CLevelParams::parkDirtyIntervalSecs, 240, 120, 120, 60},
    {&CLevelParams::rowdyFirstTimeSecs, 120, 60, 120, 60},
    {&CLevelParams::rowdyIntervalSecs, 200, 110, 180, 90},
    {&CLevelParams::smokeFirstTimeSecs, 120, 60, 120, 60},
    {&CLevelParams::smokeIntervalSecs, 200, 110, 180, 90},
    {&CLevelParams::medicFirstTimeSecs, 150, 60, 120, 60},
    {&CLevelParams::medicIntervalSecs, 200, 110, 180, 90},
};

// The values each number of the block may hold: what the play rules can run with (a level's clock in
// 32-bit milliseconds with room for its sums, the player's caps, the people and cities there are). An
// override key outside its row keeps the value the block had; a saved block with a value outside fails
// to load. The names are the override file's keys where the field has one.
constexpr int64_t kMaxSecs = CLevelMgr::kMaxLevelTimeSecs;
// Rows are found by name through FindRange, so each name must match its kParamFields entry
// exactly, case included, as the lower-case rowdy, smoke and medic names do.
constexpr CValueRange kLevelParamRanges[] = {
    {"number", 0, CLevelMgr::kMaxLevel},
    {"LevelTimeSecs", 0, kMaxSecs},
    {"LevelExpertTimeSecs", 0, kMaxSecs},
    {"seed", INT32_MIN, INT32_MAX},
    {"SellFirstTimeSecs", 0, kMaxSecs},
    {"DamageFirstTimeSecs", 0, kMaxSecs},
    {"DamageGameIntervalSecs", 0, kMaxSecs},
    {"DamageHouseIntervalSecs", 0, kMaxSecs},
    {"TaxesFirstTimeSecs", 0, kMaxSecs},
    {"TaxesHouseIntervalSecs", 0, kMaxSecs},
    {"TaxesCompoundIntervalSecs", 0, kMaxSecs},
    {"HelpWantedFirstTimeSecs", 0, kMaxSecs},
    {"HelpWantedIntervalSecs", 0, kMaxSecs},
    {"HelpWantedMaxEvents", 0, CLevelMgr::kMaxHelpWantedEvents},
    {"ParkDirtyFirstTimeSecs", 0, kMaxSecs},
    {"ParkDirtyIntervalSecs", 0, kMaxSecs},
    {"rowdyFirstTimeSecs", 0, kMaxSecs},
    {"rowdyIntervalSecs", 0, kMaxSecs},
    {"smokeFirstTimeSecs", 0, kMaxSecs},
    {"smokeIntervalSecs", 0, kMaxSecs},
    {"medicFirstTimeSecs", 0, kMaxSecs},
    {"medicIntervalSecs", 0, kMaxSecs},
    {"PlayerStartMoney", 0, CPlayer::kMaxMoney},
    {"PlayerStartWorkers", 0, CPlayer::kMaxWorkers},
    {"PlayerStartMaterials", 0, CPlayer::kMaxMaterials},
    {"reserved", INT32_MIN, INT32_MAX},
    // 0 on rows past the tables (no mayor), else one of the nine mayors.
    {"mayor", kPersonNone, kPersonLastMayor},
    {"city", 0, CLevelMgr::kCareerLevels},
    {"hood", 0, 9999},
    // A goal row's type and data are the goal classes' to refuse (a refused row is skipped).
};

// The block's numbers by name; the ones the override file may replace are flagged.
struct ParamField {
  const char* name;
  int32_t CLevelParams::*field;
  bool overridable;
};

// Fields not flagged are never taken from the override file, but they are still range-checked when
// a saved block is loaded.
constexpr ParamField kParamFields[] = {
    {"number", &CLevelParams::number, false},
    {"LevelTimeSecs", &CLevelParams::levelTimeSecs, true},
    {"LevelExpertTimeSecs", &CLevelParams::levelExpertTimeSecs, true},
    {"seed", &CLevelParams::seed, false},
    {"SellFirstTimeSecs", &CLevelParams::sellFirstTimeSecs, true},
    {"DamageFirstTimeSecs", &CLevelParams::damageFirstTimeSecs, true},
    {"DamageGameIntervalSecs", &CLevelParams::damageGameIntervalSecs, true},
    {"DamageHouseIntervalSecs", &CLevelParams::damageHouseIntervalSecs, true},
    {"TaxesFirstTimeSecs", &CLevelParams::taxesFirstTimeSecs, true},
    {"TaxesHouseIntervalSecs", &CLevelParams::taxesHouseIntervalSecs, true},
    {"TaxesCompoundIntervalSecs", &CLevelParams::taxesCompoundIntervalSecs, true},
    {"HelpWantedFirstTimeSecs", &CLevelParams::helpWantedFirstTimeSecs, true},
    {"HelpWantedIntervalSecs", &CLevelParams::helpWantedIntervalSecs, true},
    {"HelpWantedMaxEvents", &CLevelParams::helpWantedMaxEvents, true},
    {"ParkDirtyFirstTimeSecs", &CLevelParams::parkDirtyFirstTimeSecs, true},
    {"ParkDirtyIntervalSecs", &CLevelParams::parkDirtyIntervalSecs, true},
    {"rowdyFirstTimeSecs", &CLevelParams::rowdyFirstTimeSecs, false},
    {"rowdyIntervalSecs", &CLevelParams::rowdyIntervalSecs, false},
    {"smokeFirstTimeSecs", &CLevelParams::smokeFirstTimeSecs, false},
    {"smokeIntervalSecs", &CLevelParams::smokeIntervalSecs, false},
    {"medicFirstTimeSecs", &CLevelParams::medicFirstTimeSecs, false},
    {"medicIntervalSecs", &CLevelParams::medicIntervalSecs, false},
    {"PlayerStartMoney", &CLevelParams::playerStartMoney, true},
    {"PlayerStartWorkers", &CLevelParams::playerStartWorkers, true},
    {"PlayerStartMaterials", &CLevelParams::playerStartMaterials, true},
    {"reserved", &CLevelParams::reserved, false},
    {"mayor", &CLevelParams::mayor, false},
    {"city", &CLevelParams::city, false},
    {"hood", &CLevelParams::hood, false},
};
static_assert(sizeof(kParamFields) / sizeof(kParamFields[0]) == sizeof(kLevelParamRanges) / sizeof(kLevelParamRanges[0]),
              "one range per number of the block");

// Runs at compile time. Together with the count check above, a renamed or dropped range row fails
// the build instead of leaving FindRange to return null in Load.
constexpr bool EveryFieldHasRange() {
  for (const ParamField& f : kParamFields)
    if (FindRange(kLevelParamRanges, f.name) == nullptr) return false;
  return true;
}
static_assert(EveryFieldHasRange(), "every number of the block has its range row");

// Every override key, the level numbers as well as the goal rows, is read from this one section.
constexpr const char* kGoalSection = "Goals";

// A whole base-10 number in 32 bits with nothing but blanks around it; anything else is malformed.
bool ParseWholeNumber(const char* text, int32_t* out) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '\0') return false;
  // strtoll sets errno only on failure, so errno is cleared first to tell a real ERANGE from a
  // stale one.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // end == text catches a sign with no digits. The 32-bit bounds catch values that strtoll holds
  // in 64 bits but the field cannot.
  if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  if (*end != '\0') return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// A key outside its range (when it has one) is malformed too: the field keeps its value.
void ReadOverrideKey(const CZekInfo& info, const char* key, int32_t* field, const CValueRange* range = nullptr) {
  int32_t value = 0;
  if (!ParseWholeNumber(info.GetString(kGoalSection, nullptr, nullptr, key, nullptr), &value)) return;
  // Goal keys pass no range, so they take any 32-bit value.
  if (range != nullptr && !range->Holds(value)) {
    DebugPrintf("CLevelMgr: override key %s=%i outside %lld..%lld kept at %i\n", key, value,
                static_cast<long long>(range->min), static_cast<long long>(range->max), *field);
    return;
  }
  *field = value;
}

bool LoadOverrideFromArchive(CZekInfo* info, int level) {
  char name[32];
  // Level 7 gives the name CAREER07 inside the MAPS_LEVELS archive; levels above 99 get three
  // digits.
  std::snprintf(name, sizeof(name), "CAREER%02i", level);
  return LoadArchiveInfo(info, "MAPS_LEVELS", name);
}

bool LoadOverrideFromLooseFile(CZekInfo* info, int level) {
  char relative[64];
  std::snprintf(relative, sizeof(relative), "MAPS\\LEVELS\\CAREER%02i.zif", level);
  char path[512];
  // False when the relative path cannot be turned into a loose-file path or the file does not
  // load.
  return GetLooseFilePath(relative, path, sizeof(path)) && info->Load(path);
}

// Formats a localised text (English default beside the call) with its values.
template <typename... Args>
void FormatTitle(char* out, size_t size, const char* key, const char* def, Args... args) {
  // The format falls back to def when the key has no text. The values go through as a typed list
  // with their count rather than as C varargs.
  char format[kLocTextMax + 1];
  GetLocText(key, format, sizeof(format), def);
  const LocFormatArg list[] = {MakeLocFormatArg(args)...};
  FormatCheckedText(out, static_cast<int>(size), format, list, static_cast<int>(sizeof...(Args)));
}

}  // namespace

// Mode 0 reads career levels 1..30 and mode 1 reads casual maps 1..8. Anything else, such as a
// career level above 30, has no row and gives null.
const CLevelParams* CLevelMgr::GetTableRow(int mode, int level) {
  if (mode == 0 && level >= 1 && level <= kCareerLevels) return &kCareerRows[level - 1];
  if (mode == 1 && level >= 1 && level <= kCasualMaps) return &kCasualRows[level - 1];
  return nullptr;
}

// Order matters. Zeroing first makes a level without a row start from nothing, the defaults fill
// only zeros, and the override runs last, so an override value of 0 stays 0. The mode is taken as
// given: only mode 1 reads casual rows, and only mode 0 applies overrides.
void CLevelMgr::SetLevel(int level, int mode) {
  if (level < 1) level = 1;
  if (level > kMaxLevel) level = kMaxLevel;
  m_nLevel = level;
  m_nMode = mode;
  // Clears the texts and all goal rows too, so nothing from the previous level survives a level
  // without a row.
  std::memset(&m_Params, 0, sizeof(m_Params));
  if (const CLevelParams* row = GetTableRow(mode, level)) m_Params = *row;
  FillDefaults();
  if (mode == 0) ApplyOverride();
}

// Changes only the number, here and in g_nCurrentLevel. m_Params stays the block that SetLevel
// last built.
void CLevelMgr::SetLevelNumber(int level) {
  m_nLevel = level;
  g_nCurrentLevel = level;
}

void CLevelMgr::FillDefaults() {
  CLevelParams& p = m_Params;
  // Level 1 (600 s, expert time 0) gets 300, while levels 10 and 25 keep their own 450 and 100.
  if (p.levelExpertTimeSecs == 0) p.levelExpertTimeSecs = p.levelTimeSecs / 2;
  const bool casual = m_nMode == 1;
  for (const DefaultRule& rule : kDefaults) {
    int32_t& value = p.*rule.field;
    if (value != 0) continue;
    // Level 16, whose damageFirstTimeSecs is 0, gets 100 − 55·15/29, about 72. Casual map 5 gets
    // 90 − 60·4/7, about 56.
    value = casual ? InterpolateInt(1, kCasualMaps, rule.casualFirst, rule.casualLast, m_nLevel)
                   : InterpolateInt(1, kCareerLevels, rule.careerFirst, rule.careerLast, m_nLevel);
  }
}

void CLevelMgr::ApplyOverride() {
  CZekInfo info;
  bool loaded = false;
  // The loose file is read once per request. The flag is cleared here, so the next SetLevel goes
  // back to the archive unless the flag is set again.
  if (g_bPlayDeveloperMode && m_bLooseReload) {
    m_bLooseReload = false;
    loaded = LoadOverrideFromLooseFile(&info, m_nLevel);
  } else {
    loaded = LoadOverrideFromArchive(&info, m_nLevel);
  }
  // Without a file the block keeps its table and default values.
  if (!loaded) return;
  for (const ParamField& f : kParamFields)
    if (f.overridable) ReadOverrideKey(info, f.name, &(m_Params.*f.field), FindRange(kLevelParamRanges, f.name));
  for (int g = 0; g < CLevelParams::kGoalRows; ++g) {
    char key[32];
    // Keys are 1-based: Goal1_Type and Goal1_Data1..Goal1_Data4 fill goals[0].
    std::snprintf(key, sizeof(key), "Goal%i_Type", g + 1);
    ReadOverrideKey(info, key, &m_Params.goals[g].type);
    for (int d = 0; d < 4; ++d) {
      std::snprintf(key, sizeof(key), "Goal%i_Data%i", g + 1, d + 1);
      ReadOverrideKey(info, key, &m_Params.goals[g].data[d]);
    }
  }
}

// Copies the row out. Returns false, with *out untouched, for a row outside 0..kGoalRows-1 or a
// null out.
bool CLevelMgr::GetGoalRow(int row, CLevelGoalRow* out) const {
  if (row < 0 || row >= CLevelParams::kGoalRows || out == nullptr) return false;
  *out = m_Params.goals[row];
  return true;
}

bool CLevelMgr::IsTutorialLevel(int level) { return IsCareerTutorialLevel(level); }

// Any status above 0 counts as open.
bool CLevelMgr::IsLevelOpen(int level) { return g_CurrentUser.GetLevelStatus(level) > 0; }

// Casual levels are never the last of a city. A negative level means the current one, and level 30
// or above always counts as last. Otherwise the next row's city decides: level 3 (city 0) before
// level 4 (city 1) gives true, level 4 before level 5 (both city 1) gives false, and level 0,
// which has no row, gives false.
bool CLevelMgr::IsLastLevelOfCity(int level) const {
  if (m_nMode != 0) return false;
  if (level < 0) level = m_nLevel;
  if (level >= kCareerLevels) return true;
  const CLevelParams* row = GetTableRow(0, level);
  const CLevelParams* next = GetTableRow(0, level + 1);
  return row != nullptr && next != nullptr && next->city != row->city;
}

// Scans forward for the first level whose city differs: from level 4 (city 1) it passes 5 and
// returns 6 (city 2). Casual mode, level 29 or above and a city of 30 or more give -1. Below 29,
// every scanned level has a row.
int CLevelMgr::GetNextCityLevel() const {
  if (m_nMode != 0 || m_nLevel >= 29 || m_Params.city >= kCareerLevels) return -1;
  for (int level = m_nLevel + 1; level <= kCareerLevels; ++level)
    if (GetTableRow(0, level)->city != m_Params.city) return level;
  return -1;
}

// Scans back from the level before (from 30 for a bonus level) for the first level in another
// city, which is the last level of an earlier city. Level 6 (city 2) returns 5 (city 1). Level 1
// and cities 0 and 1 give -1.
int CLevelMgr::GetPrevCityLevel() const {
  if (m_nMode != 0 || m_nLevel <= 1 || m_Params.city <= 1) return -1;
  for (int level = (m_nLevel > kCareerLevels ? kCareerLevels : m_nLevel - 1); level >= 1; --level)
    if (GetTableRow(0, level)->city != m_Params.city) return level;
  return -1;
}

// True only in career mode above level 30, when the user's recorded city matches the block's city.
bool CLevelMgr::IsBonusLevelOfCity() const {
  return m_nMode == 0 && m_nLevel > kCareerLevels && g_CurrentUser.GetRecordedCity() == m_Params.city;
}

// Returns a static buffer that the next call rewrites. The city name, itself in a static buffer,
// is copied first.
const char* CLevelMgr::GetLevelTitle() const {
  static char title[kLocTextMax + 1];
  const char* city = GetCityName(m_nLevel, false);
  char cityCopy[kLocTextMax + 1];
  std::snprintf(cityCopy, sizeof(cityCopy), "%s", city);
  // Levels 1..3 are tutorials lettered by 64 + level, so level 2 gives B. Later career levels are
  // numbered from 4, so level 7 shows as Level 4. Levels above 30 are bonus levels.
  if (m_nMode == 0 && m_nLevel >= 1 && m_nLevel <= 3) {
    FormatTitle(title, sizeof(title), "ZIS_LEVELMGR_TITLE_TUTORIAL", "%s Tutorial %c", cityCopy,
                static_cast<char>(m_nLevel + 64));
  } else if (m_nMode == 0 && m_nLevel > kCareerLevels) {
    FormatTitle(title, sizeof(title), "ZIS_LEVELMGR_TITLE_CAREER_BONUS", "%s Bonus Level", cityCopy);
  } else if (m_nMode == 0) {
    FormatTitle(title, sizeof(title), "ZIS_LEVELMGR_TITLE_CAREER", "%s Level %i", cityCopy, m_nLevel - 3);
  } else {
    FormatTitle(title, sizeof(title), "ZIS_LEVELMGR_TITLE_CASUAL", "%s", cityCopy);
  }
  return title;
}

// Keys use the level itself: level 7 reads ZIS_LEVELMGR_CITY_7 with the default City 7. Outside
// both tables the cleared buffer is returned at once, skipping upper-casing. Names are upper-cased
// only when asked for and g_bMessageBoxUpperCaseTitles is set.
const char* CLevelMgr::GetCityName(int level, bool upperCase) const {
  static char name[kLocTextMax + 1];
  name[0] = '\0';
  if (m_nMode == 0 && level >= 1 && level <= kCareerLevels) {
    char key[40];
    char def[32];
    std::snprintf(key, sizeof(key), "ZIS_LEVELMGR_CITY_%i", level);
    std::snprintf(def, sizeof(def), "City %i", level);
    GetLocText(key, name, sizeof(name), def);
  } else if (m_nMode == 1 && level >= 1 && level <= kCasualMaps) {
    FormatCasualMapName(level, name, sizeof(name));
  } else {
    return name;
  }
  if (upperCase && g_bMessageBoxUpperCaseTitles) UpperCase(name);
  return name;
}

// Map 3 reads ZIS_LEVELMGR_CASUAL_3 with the default Map 3. A null buffer or one of size 0 is left
// alone.
void CLevelMgr::FormatCasualMapName(int map, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  char key[40];
  char def[32];
  std::snprintf(key, sizeof(key), "ZIS_LEVELMGR_CASUAL_%i", map);
  std::snprintf(def, sizeof(def), "Map %i", map);
  GetLocText(key, out, size, def);
}

// Writes level and mode as two ints, then the block's raw bytes, so the snapshot follows
// CLevelParams' memory layout and changes with it.
bool CLevelMgr::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(m_nLevel);
  cursor.PutInt(m_nMode);
  return cursor.PutBytes(&m_Params, sizeof(m_Params));
}

// Everything is read into locals first. The members change only after every check passes, so a
// failed load leaves the previous level in place.
bool CLevelMgr::Load(CSnapshotCursor& cursor) {
  int32_t level = 0;
  int32_t mode = 0;
  CLevelParams params;
  cursor.GetIntIn(&level, 1, kMaxLevel);
  cursor.GetIntIn(&mode, 0, 1);
  if (!cursor.GetBytes(&params, sizeof(params))) return false;
  // Every text must end inside its field: the map loader and the titles read them as texts.
  for (const char* text : {params.weather, params.mapName, params.plotsName, params.layoutName}) {
    if (std::memchr(text, '\0', CLevelParams::kTextSize) == nullptr) {
      cursor.Fail();
      return false;
    }
  }
  for (const ParamField& f : kParamFields) {
    // Every listed number is checked, overridable or not. FindRange cannot return null here
    // because of the build-time check. The goal rows are not checked.
    if (!FindRange(kLevelParamRanges, f.name)->Holds(params.*f.field)) {
      cursor.Fail();
      return false;
    }
  }
  m_nLevel = level;
  m_nMode = mode;
  m_Params = params;
  return true;
}
