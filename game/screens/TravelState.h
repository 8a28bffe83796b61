// The travel screen (TRAVEL 50): the trip to the country of the level about to be played. A map of
// Europe with country spots, flags and names; the path from the previous level's country draws itself;
// the agent comments; a completion count; MENU back to the title and PLAY into the level. The globe leads
// here when the chosen level starts a trip.
//
// A level's country: the to-spot of the path of the highest path level at or below it (levels 1 to 3
// England, 4 to 6 Italy, ...), since the path table chains; the trip starts at the country of the level
// before (the start point off the map for level 1). No clouds, as on the globe.
#pragma once

#include <cstdint>

#include "game/app/GameState.h"
#include "game/screens/PlayReminder.h"

class CZekGuiMgr;
class CZekSprite;

enum TravelCommand : DWORD {
  kCmdTravelMenu = 28401,
  kCmdTravelPlay = 28402,
  kCmdTravelReloadTalks = 40026,
  kCmdTravelSpotShown = 45258,
  kCmdTravelPathBegins = 45259,
  kCmdTravelPathEnds = 45260,
};

constexpr int32_t kTravelTitleSpriteId = 1701;
constexpr int32_t kTravelSpotSpriteBase = 8400;  // + spot
constexpr int32_t kTravelFlagSpriteBase = 8500;  // + spot
constexpr int32_t kTravelNameSpriteBase = 8600;  // + spot
constexpr int32_t kTravelPathSpriteBase = 8700;  // + level
constexpr int32_t kTravelSpotDepth = 95;
constexpr int32_t kTravelPathDepth = 97;
constexpr int32_t kTravelFlagDepth = 98;
constexpr int32_t kTravelNameDepth = 99;

struct TravelSpot {
  const char* country;  // null for the start point
  int x, y;             // the spot
  int pathX, pathY;     // where paths end
  int nameX, nameY;
};
struct TravelPath {
  int level;
  int x, y;  // the path image's position
  int from, to;
};

constexpr int kTravelSpots = 10;
constexpr int kTravelMaxPathLevel = 50;

// Spot 0..9, else null.
const TravelSpot* GetTravelSpot(int spot);
// The path that starts at this level (1..50), else null.
const TravelPath* GetTravelPath(int level);
bool HasTravelPath(int level);
// The country spot of a level (0 when no path lies at or below it) and of its trip's start.
int GetLevelCountry(int level);
int GetTravelFromCountry(int level);
// The lowest level 1..30 in the spot's country; 0 for none.
int GetCountryFirstLevel(int spot);
// Reached: the profile's status of the country's first level is above 0, and when the current level is
// that first level, it has been played at least once.
bool IsTravelSpotReached(int spot, int currentLevel);
// Career levels 1..30 passed (status 2 or more).
int CountTravelPassedLevels();

class CTravelState : public CGameState {
public:
  static constexpr DWORD kTransitionMs = 750;
  static constexpr DWORD kMusicFadeMs = 3000;
  static constexpr int kMusicTrack = 99;
  static constexpr int kIdleMs = 1000;
  static constexpr int kSpotStartMs = 2000;
  static constexpr int kSpotFadeMs = 1000;
  static constexpr int kPathDelayMs = 1000;
  static constexpr int kPathMs = 3000;

  CTravelState();
  ~CTravelState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool Draw(DWORD full) override;

  // The spot's appearance: its sprite starting in 2000 ms for 1000 ms with its name sprite hidden; 45258
  // at once when the spot's sprite exists.
  void StartSpot(int spot);
  // The current level's path sprite, starting after delay for duration ms; false without a path.
  bool StartPath(int level, int delayMs, int durationMs);
  // The completion line's text ("ZIS_TRAVEL_COMPLETION" with the count); false before a level is passed.
  static bool FormatCompletionLine(char* out, int size);

  CZekGuiMgr* GetGuiMgr() const { return m_pGuiMgr; }
  int GetMode() const { return m_nMode; }
  int GetStep() const { return m_nStep; }
  bool IsReminderOn() const { return m_Reminder.on; }

private:
  void RunSteps(int frameMs);
  bool AgentIdle(int ms) const;
  bool SayNewCountry(int number);
  void AddButton(DWORD command, int x, int y, const char* imageSet);
  CZekSprite* MakeFlag(int spot, bool visible);
  void Reload();

  CZekGuiMgr* m_pGuiMgr;
  DWORD m_nTime;
  int m_nMode;
  int m_nStep;
  int m_nMsInStep;
  bool m_bSpotStarted;
  CPlayReminder m_Reminder;
  int m_nDevX, m_nDevY;
};

// Spot: hidden until its start (Time[0]), then fades in to its end (Time[1]) with "TRAVEL_SPOTAPPEAR" and
// posts 45258; a reached spot (Param[0]) shows at once and posts 45258 1000 ms after it was made.
uint32_t TravelSpotLogic(CZekSprite* sprite);
// Flag: made hidden (Param[0] 0) it fades in over 1000 ms with "TRAVEL_FLAGAPPEAR"; made visible it stays;
// Param[1] set orders a 2500 ms fade-out, after which it hides.
uint32_t TravelSpotFlagLogic(CZekSprite* sprite);
// Name: made visible it stays; made hidden it fades in from 2000 to 3000 ms after it was made.
uint32_t TravelSpotNameLogic(CZekSprite* sprite);
// Path from spot Param[0] to Param[1] between Time[0] and Time[1]: 45259 and "TRAVEL_PATHBEGIN" in its
// first frame, then the clip grows from the from-point to the moving point (8 px margin, left edge not
// below 0), and 45260 at the end.
uint32_t TravelPathLogic(CZekSprite* sprite);
