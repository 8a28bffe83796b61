// The small town behind the title screen: up to 24 plots of the "TITLE" plots and layout files on a copy
// of the title picture, where hard-hat workers build, demolish, paint and landscape houses that go up
// for sale, are sold, pay rent and show upgrades, all by themselves. The town keeps its own plot records
// and never touches the player's game; it shares the house-model catalogue and the house image manager
// (theme "NORMAL") with the play map.
//
// Time is the frame time (g_nFrameTime); the sprites run on the game clock. Randomness is RandomPercent
// and RandomRange on the platform generator, so a seeded generator repeats a town.
#pragma once

#include <cstdint>

#include "engine/core/RandomPicker.h"
#include "game/play/HouseJob.h"

class CZekFrameImage;
class CZekImageSet;
class CZekInfo;
class CZekSprite;

constexpr int kTitleMaxPlots = 24;
constexpr int kTitleMaxPathPoints = 32;
constexpr int kTitleModelCount = 42;

// Plot states the town uses (0..26 are valid).
enum TitlePlotState : int32_t {
  kTitleStateIdle = 0,
  kTitleStateForSale = 3,
  kTitleStateDemolishing = 5,
  kTitleStateConstructing = 6,
  kTitleStatePainting = 11,
  kTitleStateLandscaping = 12,
  kTitleStateCount = 27,
};

// The sprite ids: kind ids shared by every plot; a sprite reaches its plot through the pointer its logic
// keeps (CZekLogic::Owner).
enum TitleSpriteId : int32_t {
  kTitleStateSpriteId = 5503,
  kTitleConstructSpriteId = 5507,
  kTitleDemolishSpriteId = 5508,
  kTitleExploSpriteId = 5509,
  kTitlePriceSpriteId = 5510,
  kTitleAppealSpriteId = 5515,
  kTitlePaintSpriteId = 5517,
  kTitleLandscapeSpriteId = 5518,
  kTitleAniSpriteId = 5521,
  // The effects the town launches over a plot.
  kTitlePopupSpriteId = 5601,
  kTitleHardhatSpriteId = 5602,
  kTitleTrailSpriteId = 5603,
  kTitleParticleSpriteId = 5604,
  kTitleGlowSpriteId = 5605,
};
constexpr int32_t kTitleSpriteIds[] = {
    kTitleStateSpriteId,   kTitleConstructSpriteId, kTitleDemolishSpriteId, kTitleExploSpriteId,
    kTitlePriceSpriteId,   kTitleAppealSpriteId,    kTitlePaintSpriteId,    kTitleLandscapeSpriteId,
    kTitleAniSpriteId,     kTitlePopupSpriteId,     kTitleHardhatSpriteId,  kTitleTrailSpriteId,
    kTitleParticleSpriteId, kTitleGlowSpriteId,
};

// The eight events of the town, in the order the generator runs them.
enum TitleEvent : int {
  kTitleEventConstruct,
  kTitleEventDemolish,
  kTitleEventPaint,
  kTitleEventLandscape,
  kTitleEventForSale,
  kTitleEventSell,
  kTitleEventCollectRent,
  kTitleEventUpgrade,
  kTitleEventCount,
};

struct CTitlePathPoint {
  int32_t x;
  int32_t y;
};

struct CTitleProperty {
  int32_t PlotIndex = -1;
  int32_t Model = 0;  // 0 the empty plot
  int32_t Owner = 0;  // 0 the town, 1 the player
  int32_t Timer = 0;  // ms, advanced by the frame time
  int32_t PaintColor = 0;
  bool Landscaped = false;
};

class CTitlePlot {
public:
  // The house sprites every used plot carries, in the order they are made.
  static constexpr int kHouseSpriteCount = 8;

  CTitlePlot() { Reset(); }

  // Sprites removed (when a scene is up), then index -1 and every field cleared.
  void Reset();
  bool IsUsed() const { return Index >= 0; }
  // False, nothing changed, outside 0..26; else the state and its time restart.
  bool SetState(int state);
  // The first field of the model's catalogue entry (0 for the empty plot or a model without one).
  int GetHouseKind() const;
  // +5 when painted, +5 when landscaped: the town has no neighbourhood appeal.
  int GetAppeal() const;

  // One frame: the timers, the for-sale timeout, a started job's progress and its end.
  void Update();
  // The job record set (elapsed 0; fast with probability 35 %, halving the duration), the state set and
  // the one worker sent.
  bool StartJob(int kind, int payload, int durationMs, int state);
  // The leading worker is there: the job starts, its sound plays, a construction takes the old house off
  // the picture and a demolition shakes the logo.
  void OnLeaderArrived();
  // The job's result, the job cleared, state 0, its sound stopped unless another plot runs the kind, and
  // the plot recomposed.
  void EndJob();

  // The house sprites made (old ones removed) or removed.
  void CreateSprites();
  void RemoveSprites();

  int32_t Index;
  int32_t XMap;
  int32_t YMap;
  int32_t State;
  int32_t StateTime;  // ms in the state
  CTitleProperty Property;
  CHouseJob Job;
  // The house sprites' serials, in kHouseSpriteRows order.
  uint32_t SpriteSerials[kHouseSpriteCount];
  int32_t PathCount;
  CTitlePathPoint Path[kTitleMaxPathPoints];
};

class CTitleMap {
public:
  static constexpr int kNameSize = 64;
  // The first countdowns and the restarts after a success; a failed probability test restarts at 1000.
  static constexpr int32_t kFirstCountdown[kTitleEventCount] = {2000, 5000, 1000, 1000, 1000, 1000, 3000, 3000};
  static constexpr int32_t kFailedTestRestart = 1000;
  static constexpr int kModelListSize = 22;
  static constexpr int kModelList[kModelListSize] = {1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 12,
                                                     20, 31, 32, 33, 34, 35, 36, 2,  3,  4,  5};

  // Plots released (their sprites go), the image record forgotten, the job sounds stopped, the map
  // emptied and the countdowns back at their first values.
  void Reset();
  // The title's Term: the same as Reset (the house image sets stay: the play uses the same ones).
  void Release() { Reset(); }
  // Plots "TITLE", layout "TITLE", then the image record of map "LEVEL12" in theme "Normal". False, with
  // one log line and an empty town, when a step fails.
  bool Load();
  // The plots and layout files' texts, read by the same rules as Load.
  bool LoadPlotsText(const char* text, int length);
  bool LoadLayoutText(const char* text, int length);
  // The map picture: frame 1 of TITLE_SCREENS into frames 0 and 1 of GAME_DUMMY_MAPS; the house theme.
  bool LoadImageRecord(const char* mapName, const char* themeName);

  // Every frame: after a successful load the first call builds the town (picture composed, plot
  // sprites); then each plot's update, the event generator and a requested recompose.
  void Update();
  // With compose, the picture is composed first; the composed frame is drawn centred at (512, 384) (the
  // title picture when the load failed).
  void Draw(bool compose);
  // After a screen change: frame 1 of TITLE_SCREENS into both frames of the map picture.
  bool Refresh();
  // The clean frame into the composed one, then every plot's house.
  bool Compose();
  // The plot's 146 x 149 rectangle around its anchor (clipped to the screen) put back from the clean
  // frame, the houses drawn into it as Compose draws them (the plot's own and every other plot's that
  // reaches into it, in plot order), and the rectangle copied to the screen's background.
  bool RecomposePlot(const CTitlePlot& plot);
  void RequestRecompose() { m_bRecompose = true; }

  // The event generator's frame.
  void RunEvents();
  // One try of an event's action (its probability test passed): true when it acted.
  bool TryEvent(int event);

  // A random plot (uniform among the matches; null when none): state, owner, house kind (lo..hi), more
  // than minStateMs in its state, and, when asked, not yet painted or landscaped.
  struct Match {
    int state = kTitleStateIdle;
    int owner = 1;
    int kindLo = 0;
    int kindHi = 0;
    int minStateMs = -1;
    bool unpainted = false;
    bool unlandscaped = false;
  };
  CTitlePlot* PickPlot(const Match& match);
  static bool Matches(const CTitlePlot& plot, const Match& match);

  // The actions: false, nothing changed, when a condition fails.
  bool Construct(CTitlePlot* plot, int model);
  bool Demolish(CTitlePlot* plot);
  bool Paint(CTitlePlot* plot, int colour);
  bool Landscape(CTitlePlot* plot);
  bool CollectRent(CTitlePlot* plot);
  bool UpgradeShow(CTitlePlot* plot);
  bool Sell(CTitlePlot* plot);

  // Fireworks, sparkles, flowers, stars and glows over a plot; each answers the sprites made.
  int LaunchFireworks(const CTitlePlot& plot);
  int LaunchPaintSparkles(const CTitlePlot& plot);
  int LaunchFlowers(const CTitlePlot& plot);
  int LaunchUpgradeStars(const CTitlePlot& plot);
  // The plot's worker(s): the first after 250 ms, then a spacing falling from 400 ms (1) to 200 ms (10).
  int SendWorkers(const CTitlePlot& plot);

  // The job sounds: a count of started jobs per kind; the sound plays looped from the first and fades
  // out over 500 ms when the last ends.
  void JobSoundStarted(int kind);
  void JobSoundEnded(int kind);
  void StopJobSounds();
  int GetJobSoundCount(int kind) const { return kind > 0 && kind < kJobKindCount ? m_JobSoundCount[kind] : 0; }
  static const char* GetJobSoundCue(int kind);

  // The house image of a model in the "NORMAL" theme, or the common folder's when the theme lacks it.
  CZekImageSet* GetHouseImage(int model, uint32_t kind);

  // The speed-up of job time: 8 while the developer mode is on and Space is held, else 1.
  static int GetSpeedUp();

  int GetPlotCount() const { return m_nPlotCount; }
  CTitlePlot* GetPlot(int index) { return index >= 0 && index < m_nPlotCount ? &m_Plots[index] : nullptr; }
  int CountPlots(int model, int owner) const;
  int32_t GetCountdown(int event) const { return event >= 0 && event < kTitleEventCount ? m_Countdown[event] : 0; }
  void SetCountdown(int event, int32_t ms) {
    if (event >= 0 && event < kTitleEventCount) m_Countdown[event] = ms;
  }
  int GetShuffled(int position) const {
    return position >= 0 && position < kTitleMaxPlots ? m_Shuffled[position] : -1;
  }
  bool IsLoaded() const { return m_bLoaded; }
  bool HasTown() const { return m_bTownBuilt; }
  const char* GetTheme() const { return m_szTheme; }
  // The next model of the model list (a non-repeating pick over its 22 entries).
  int NextModel();

private:
  bool ReadPlots(const CZekInfo& info);
  bool ReadLayout(const CZekInfo& info);
  void DrawHouse(CZekFrameImage* target, const CTitlePlot& plot);

  int32_t m_nPlotCount = 0;
  CTitlePlot m_Plots[kTitleMaxPlots];
  int32_t m_Shuffled[kTitleMaxPlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t m_Spare[2] = {-1, -1};
  bool m_bRecompose = false;
  char m_szMapName[kNameSize] = {};
  char m_szTheme[kNameSize] = {};
  char m_szHouseFolder[kNameSize] = {};
  char m_szCommonFolder[kNameSize] = {};
  int32_t m_Countdown[kTitleEventCount] = {};
  int m_JobSoundCount[kJobKindCount] = {};
  CRandomPicker m_ModelPicker;
  bool m_bPickerReady = false;
  bool m_bLoaded = false;
  bool m_bLoadTried = false;
  bool m_bTownBuilt = false;
  // Per model, the image kinds found in neither folder (not looked up again).
  uint32_t m_MissingKinds[kTitleModelCount] = {};
};

extern CTitleMap g_TitleMap;
