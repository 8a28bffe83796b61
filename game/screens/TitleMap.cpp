/*
 * Runs the title screen's living town: plot places and worker paths are read from archive info,
 * house models are dealt to a shuffled order of plots, and the houses are painted onto a copy of
 * the title picture (frame 0 of the dummy map set kept clean, frame 1 composed). Each frame,
 * Update advances every plot's timers and fires random events. An event that finds a free player
 * plot starts a job; the job sends hard-hat worker sprites, starts its clock and looping sound
 * when the leader arrives, and on ending changes the property, launches effects and repaints only
 * that plot's rectangle. Until Load succeeds, Update does nothing and Draw shows only the plain
 * picture.
 */
#include "game/screens/TitleMap.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/ArchiveInfo.h"
#include "game/app/DebugLog.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/screens/TitleHouseLogics.h"
#include "game/screens/TitleLogics.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

// The one town; plots call back into it for workers, effects, sounds and repainting.
CTitleMap g_TitleMap;

namespace {

constexpr char kMapSet[] = "GAME_DUMMY_MAPS";
constexpr char kTitlePictureSet[] = "TITLE_SCREENS";
constexpr char kCommonFolder[] = "GAME_HOUSES_MODELS_COMMON";
constexpr char kTownName[] = "TITLE";
constexpr char kTownPicture[] = "LEVEL12";
constexpr char kTownTheme[] = "Normal";

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kCentreX = 512, kCentreY = 384;
// The rectangle a plot's house may cover, around its anchor.
constexpr int kPlotRectLeft = 73, kPlotRectTop = 74, kPlotRectWidth = 146, kPlotRectHeight = 149;
// The anchor point that ends every worker path lies this far under the plot.
constexpr int kAnchorDropY = 40;
// Path points from the file: one place stays for the anchor.
constexpr int kMaxFilePathPoints = kTitleMaxPathPoints - 1;
// Path points far off the screen are pulled in: a worker never drives further than this beyond it.
constexpr int kPathMin = -kScreenWidth, kPathMaxX = 2 * kScreenWidth, kPathMaxY = 2 * kScreenHeight;

// A plot left for sale longer than this falls back to idle in CTitlePlot::Update.
constexpr int32_t kForSaleTimeoutMs = 10000;
// Chance in percent, drawn once per job, of the last flag handed to Job.Start.
constexpr int kFastPercent = 35;
// Factor on a job's elapsed time while GetSpeedUp applies it.
constexpr int kSpeedUp = 8;
constexpr DWORD kJobSoundFadeMs = 500;
// Workers set off this long after their job starts; a sold pop-up starts kSoldWaitMs after the
// sale.
constexpr int32_t kFirstWorkerMs = 250;
constexpr int32_t kSoldWaitMs = 700;
// Paint and landscaping each add this, so appeal is 0, 5 or 10.
constexpr int kAppealStep = 5;

constexpr int kConstructMs = 6000, kDemolishMs = 5000, kPaintMs = 5000, kLandscapeMs = 5000;
// Only constructions of a model numbered above 9 end in fireworks.
constexpr int kFireworkModelAbove = 9;
constexpr int32_t kSparkleLifeMs = 1500;
constexpr int kFireworks = 10, kSparkles = 12, kFlowers = 17, kStars = 12;

// Per event: the chance tested when its countdown runs out, and the countdown set after it acts;
// rows are indexed by event number.
struct EventRow {
  int percent;
  int32_t restart;
};
// Demolish restarts at 4000 only while more than one empty plot exists (else 2000).
constexpr EventRow kEvents[kTitleEventCount] = {
    {.percent = 25, .restart = 3000}, {.percent = 20, .restart = 4000}, {.percent = 15, .restart = 4000},
    {.percent = 15, .restart = 4000}, {.percent = 15, .restart = 7000}, {.percent = 25, .restart = 5000},
    {.percent = 25, .restart = 7500}, {.percent = 15, .restart = 7500},
};
constexpr int32_t kDemolishShortRestart = 2000;

// The house sprites of a plot, in the order they are made.
struct HouseSpriteRow {
  int32_t id;
  int32_t z;
  const char* logic;
};
// Row i's sprite serial is kept in SpriteSerials[i]; z is the depth given to CreateSprite.
constexpr HouseSpriteRow kHouseSprites[CTitlePlot::kHouseSpriteCount] = {
    {kTitleConstructSpriteId, 40, "TitleHouseConstructLogic"},
    {kTitleDemolishSpriteId, 35, "TitleHouseDemolishLogic"},
    {kTitleStateSpriteId, 110, "TitleHouseStateLogic"},
    {kTitlePriceSpriteId, 112, "TitleHousePriceLogic"},
    {kTitleAppealSpriteId, 105, "TitleHouseAppealLogic"},
    {kTitlePaintSpriteId, 10, "TitleHousePaintLogic"},
    {kTitleLandscapeSpriteId, 12, "TitleHouseLandscapeLogic"},
    {kTitleAniSpriteId, 15, "TitleHouseAniLogic"},
};

// Indexed by job kind; kind 0 has no sound, and GetJobSoundCue checks the index against this
// table's own length.
constexpr const char* kJobSoundCues[kJobKindCount] = {
    nullptr, "GAME_HOUSE_REPAIR", "GAME_HOUSE_UPGRADE", "TITLE_CONSTRUCT", "GAME_HOUSE_DEMOLISH",
    "GAME_HOUSE_INSPECT", "GAME_HOUSE_INSPECT",
};
// The kinds whose sounds Reset stops.
constexpr int kStoppedKinds[] = {1, 2, 3, 4, 6, 7, 8};

// The scene links' manager wins; with neither it nor a main scene the result is null, so FrameOf
// and GetHouseImage find nothing.
CZekImageSetMgr* ImageSets() {
  if (g_MainSceneLinks.m_pImageSetMgr != nullptr) return g_MainSceneLinks.m_pImageSetMgr;
  return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
}

// Null until the main scene is initialised, so making and finding sprites does nothing before
// then.
CZekSpriteList* Sprites() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

CZekFrameImage* FrameOf(const char* set, int frame) {
  CZekImageSetMgr* sets = ImageSets();
  return sets != nullptr ? sets->FindFrame(set, frame) : nullptr;
}

// Expects lo <= hi; e.g. a path x of -5000 becomes -1024.
int Clamp(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

// The logic gets the plot as owner and its start time; a sprite without a logic is reported as
// null. The const_cast is needed because the logic's owner pointer is not const.
CZekSprite* MakeEffect(const CTitlePlot& plot, int32_t id, int x, int y, int z, const char* logic, int32_t startAt) {
  CZekSpriteList* list = Sprites();
  CZekSprite* s = list != nullptr ? list->CreateSprite(id, x, y, z, logic, 0) : nullptr;
  if (s == nullptr || s->m_pLogic == nullptr) return nullptr;
  s->m_pLogic->Owner = const_cast<CTitlePlot*>(&plot);
  s->m_pLogic->Time[kTitleTimeStart] = startAt;
  return s;
}

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }

CHouseAnchor AnchorOf(const CTitlePlot& plot) { return GetHouseModelAnchor(plot.Property.Model); }

}  // namespace

// --- Plots ---------------------------------------------------------------------------------------

void CTitlePlot::Reset() {
  // The old sprites are marked for removal before the serials are cleared, since only the serials
  // can find them.
  if (Sprites() != nullptr) {
    for (uint32_t serial : SpriteSerials) {
      if (serial == 0) continue;
      if (CZekSprite* s = Sprites()->FindSpriteBySerial(serial)) s->m_flags |= kSpriteRemove;
    }
  }
  Index = -1;
  XMap = 0;
  YMap = 0;
  State = kTitleStateIdle;
  StateTime = 0;
  Property = CTitleProperty();
  Job.Reset();
  for (uint32_t& serial : SpriteSerials) serial = 0;
  PathCount = 0;
  for (CTitlePathPoint& point : Path) point = {0, 0};
}

// An out-of-range state is rejected and the old one kept; StateTime restarts, so every minStateMs
// test counts from this change.
bool CTitlePlot::SetState(int state) {
  if (state < 0 || state >= kTitleStateCount) return false;
  State = state;
  StateTime = 0;
  return true;
}

// Model 0 and a model the catalogue lacks both count as an empty plot.
int CTitlePlot::GetHouseKind() const {
  if (Property.Model == 0) return kCategoryEmptyPlot;
  const CHouseModel* entry = GetHouseModel(Property.Model);
  return entry != nullptr ? entry->category : kCategoryEmptyPlot;
}

int CTitlePlot::GetAppeal() const {
  return (Property.PaintColor != 0 ? kAppealStep : 0) + (Property.Landscaped ? kAppealStep : 0);
}

// Both timers gain g_nFrameTime; the job's clock runs only once the leader has arrived (Running),
// scaled by GetSpeedUp: a 6000 ms construction at factor 8 ends after 750 ms of frames.
void CTitlePlot::Update() {
  if (!IsUsed()) return;
  const int32_t frame = static_cast<int32_t>(g_nFrameTime);
  Property.Timer += frame;
  StateTime += frame;
  if (State == kTitleStateForSale && StateTime > kForSaleTimeoutMs) SetState(kTitleStateIdle);
  if (!Job.IsActive() || !Job.Running) return;
  Job.Elapsed += frame * CTitleMap::GetSpeedUp();
  if (Job.Elapsed >= Job.Duration) EndJob();
}

// A refused Job.Start leaves the plot untouched; only a started job changes the state and sends
// workers, whose leader later calls OnLeaderArrived.
bool CTitlePlot::StartJob(int kind, int payload, int durationMs, int state) {
  if (!Job.Start(Index, kind, payload, durationMs, 1, RandomPercent(kFastPercent))) return false;
  SetState(state);
  g_TitleMap.SendWorkers(*this);
  return true;
}

void CTitlePlot::OnLeaderArrived() {
  // Only the first arrival counts: setting Running turns later calls away and starts the clock
  // Update advances.
  if (!Job.IsActive() || Job.Running) return;
  Job.Running = true;
  Job.TrucksArrived = Job.Workers;
  g_TitleMap.JobSoundStarted(Job.Kind);
  if (Job.Kind == kJobConstruct) g_TitleMap.RecomposePlot(*this);
  // TitleLogoLogic picks this flag up while the logo rests.
  if (Job.Kind == kJobDemolish) g_bTitleLogoShake = true;
}

void CTitlePlot::EndJob() {
  // The kind is saved because Job.Reset below clears it, and the sound count needs it.
  const int kind = Job.Kind;
  switch (kind) {
    case kJobConstruct:
      Property.Model = Job.Argument;
      if (Property.Model > kFireworkModelAbove) g_TitleMap.LaunchFireworks(*this);
      break;
    case kJobDemolish:
      Property.Model = 0;
      Property.PaintColor = 0;
      Property.Landscaped = false;
      break;
    case kJobPaint:
      // PaintColor is set before the sparkles launch, so the paint glow takes the new colour.
      Property.PaintColor = Job.Argument;
      g_TitleMap.LaunchPaintSparkles(*this);
      break;
    case kJobLandscape:
      Property.Landscaped = true;
      g_TitleMap.LaunchFlowers(*this);
      break;
    default:
      break;
  }
  Job.Reset();
  SetState(kTitleStateIdle);
  g_TitleMap.JobSoundEnded(kind);
  // Repainted last, once the job no longer hides the house and the property holds its result.
  g_TitleMap.RecomposePlot(*this);
}

void CTitlePlot::CreateSprites() {
  // Old sprites go first, so a second call does not double them; a sprite that fails leaves its
  // serial 0.
  RemoveSprites();
  CZekSpriteList* list = Sprites();
  if (list == nullptr || !IsUsed()) return;
  for (int i = 0; i < kHouseSpriteCount; ++i) {
    const HouseSpriteRow& row = kHouseSprites[i];
    CZekSprite* s = list->CreateSprite(row.id, XMap, YMap, row.z, row.logic, 0);
    if (s == nullptr || s->m_pLogic == nullptr) continue;
    s->m_pLogic->Owner = this;
    SpriteSerials[i] = s->m_serial;
  }
}

void CTitlePlot::RemoveSprites() {
  CZekSpriteList* list = Sprites();
  // Serials are cleared even when no sprite list exists, so no stale serial survives.
  for (uint32_t& serial : SpriteSerials) {
    if (list != nullptr && serial != 0)
      if (CZekSprite* s = list->FindSpriteBySerial(serial)) s->m_flags |= kSpriteRemove;
    serial = 0;
  }
}

// --- Loading -------------------------------------------------------------------------------------

void CTitleMap::Reset() {
  // Removes every title sprite by id, resets the plots, stops the job sounds and restores each
  // event countdown to its first value.
  for (int32_t id : kTitleSpriteIds) RemoveSpritesById(id, false);
  for (CTitlePlot& plot : m_Plots) plot.Reset();
  StopJobSounds();
  m_nPlotCount = 0;
  for (int32_t& entry : m_Shuffled) entry = -1;
  m_Spare[0] = m_Spare[1] = -1;
  m_bRecompose = false;
  m_szMapName[0] = m_szTheme[0] = m_szHouseFolder[0] = m_szCommonFolder[0] = '\0';
  for (int i = 0; i < kTitleEventCount; ++i) m_Countdown[i] = kFirstCountdown[i];
  for (uint32_t& missing : m_MissingKinds) missing = 0;
  m_bLoaded = false;
  m_bLoadTried = false;
  m_bTownBuilt = false;
  // Each visit of the title draws the model list from its start.
  m_bPickerReady = false;
}

// Plots, layout and picture are read in that order, each only if the one before succeeded, since
// the layout deals models to the plots just read; m_bLoadTried stays set even on failure.
bool CTitleMap::Load() {
  Reset();
  m_bLoadTried = true;
  std::snprintf(m_szMapName, sizeof(m_szMapName), "%s", kTownPicture);
  std::snprintf(m_szTheme, sizeof(m_szTheme), "%s", kTownTheme);
  CZekInfo plots;
  CZekInfo layout;
  const char* failed = nullptr;
  if (!LoadArchiveInfo(&plots, "MAPS_PLOTS", kTownName) || !ReadPlots(plots))
    failed = "plots";
  else if (!LoadArchiveInfo(&layout, "MAPS_LAYOUTS", kTownName) || !ReadLayout(layout))
    failed = "layout";
  else if (!LoadImageRecord(kTownPicture, kTownTheme))
    failed = "picture";
  if (failed != nullptr) {
    // The record's names stay (the title picks its ambient sound by the theme); the town stays empty.
    DebugPrintf("CTitleMap::Load: the town's %s could not be read; the title runs without it\n", failed);
    for (CTitlePlot& plot : m_Plots) plot.Reset();
    m_nPlotCount = 0;
    for (int32_t& entry : m_Shuffled) entry = -1;
    return false;
  }
  m_bLoaded = true;
  return true;
}

// Same readers as Load, fed with text already in memory.
bool CTitleMap::LoadPlotsText(const char* text, int length) {
  CZekInfo info;
  return info.Load(text, length) && ReadPlots(info);
}

bool CTitleMap::LoadLayoutText(const char* text, int length) {
  CZekInfo info;
  return info.Load(text, length) && ReadLayout(info);
}

// Always returns true, even with no usable plot; ReadLayout then fails instead.
bool CTitleMap::ReadPlots(const CZekInfo& info) {
  for (CTitlePlot& plot : m_Plots) plot.Reset();
  m_nPlotCount = 0;
  // The count is clamped to 0..kTitleMaxPlots; sections are numbered from "Plot 1".
  const int count = Clamp(info.GetInt("Plots", nullptr, nullptr, "NumPlots", 0), 0, kTitleMaxPlots);
  for (int i = 1; i <= count; ++i) {
    char section[32];
    std::snprintf(section, sizeof(section), "Plot %i", i);
    const int x = info.GetInt(section, nullptr, nullptr, "xMap", 0);
    const int y = info.GetInt(section, nullptr, nullptr, "yMap", 0);
    info.GetInt(section, nullptr, nullptr, "Prime", 0);  // read, not kept: the town has no prime plots
    // A plot off the screen could never be seen; its rectangle and sprites would reach absurd places.
    if (x <= 0 || y <= 0 || x >= kScreenWidth || y >= kScreenHeight || m_nPlotCount >= kTitleMaxPlots) {
      DebugPrintf("CTitleMap: plot %i at %i, %i left out\n", i, x, y);
      continue;
    }
    // Skipped plots take no slot, so kept plots are numbered densely from 0.
    CTitlePlot& plot = m_Plots[m_nPlotCount];
    plot.Reset();
    plot.Index = m_nPlotCount;
    plot.XMap = x;
    plot.YMap = y;
    // Points are read in order until the first missing x or y key: a plot at (300, 200) with
    // xPath1, yPath1 and only xPath2 gets one file point, then its anchor (300, 240).
    for (int j = 1; j <= kTitleMaxPathPoints && plot.PathCount < kMaxFilePathPoints; ++j) {
      char xKey[16];
      char yKey[16];
      std::snprintf(xKey, sizeof(xKey), "xPath%i", j);
      std::snprintf(yKey, sizeof(yKey), "yPath%i", j);
      if (info.GetString(section, nullptr, nullptr, xKey, nullptr) == nullptr ||
          info.GetString(section, nullptr, nullptr, yKey, nullptr) == nullptr)
        break;
      // Far-off coordinates are clamped, e.g. an xPath of -5000 to -1024.
      plot.Path[plot.PathCount++] = {Clamp(info.GetInt(section, nullptr, nullptr, xKey, 0), kPathMin, kPathMaxX),
                                     Clamp(info.GetInt(section, nullptr, nullptr, yKey, 0), kPathMin, kPathMaxY)};
    }
    // The anchor always ends the path; the slot held back by kMaxFilePathPoints guarantees room
    // for it.
    plot.Path[plot.PathCount++] = {x, y + kAnchorDropY};
    plot.Property.PlotIndex = plot.Index;
    ++m_nPlotCount;
  }
  return true;
}

bool CTitleMap::ReadLayout(const CZekInfo& info) {
  if (m_nPlotCount <= 0) return false;
  for (int i = 0; i < kTitleMaxPlots; ++i) m_Shuffled[i] = i < m_nPlotCount ? i : -1;
  // Fisher–Yates shuffle of the used plot indices; unused slots stay -1.
  for (int i = m_nPlotCount - 1; i > 0; --i) {
    const int j = RandomRange(0, i);
    const int held = m_Shuffled[i];
    m_Shuffled[i] = m_Shuffled[j];
    m_Shuffled[j] = held;
  }
  // Every plot is emptied first; plots the layout does not reach keep model 0.
  for (int i = 0; i < m_nPlotCount; ++i) m_Plots[i].Property = {.PlotIndex = i};
  static constexpr struct {
    const char* section;
    int owner;
  } kPasses[] = {{"Player Plots", 1}, {"Game Plots", 0}};
  int next = 0;
  // Player plots are dealt first, then game plots, each pass by ascending model: HouseModel3 = 2
  // under "Player Plots" gives the next two shuffled plots model 3 and owner 1. Dealing stops once
  // every plot is taken.
  for (const auto& pass : kPasses) {
    for (int m = 0; m < kTitleModelCount && next < m_nPlotCount; ++m) {
      // A model the catalogue does not know cannot stand in the town.
      if (m != 0 && GetHouseModel(m) == nullptr) continue;
      char key[32];
      std::snprintf(key, sizeof(key), "HouseModel%i", m);
      for (int n = info.GetInt(pass.section, nullptr, nullptr, key, 0); n > 0 && next < m_nPlotCount; --n) {
        CTitleProperty& property = m_Plots[m_Shuffled[next++]].Property;
        property.Model = m;
        property.Owner = pass.owner;
      }
    }
  }
  return true;
}

bool CTitleMap::LoadImageRecord(const char* mapName, const char* themeName) {
  std::snprintf(m_szMapName, sizeof(m_szMapName), "%s", mapName);
  std::snprintf(m_szTheme, sizeof(m_szTheme), "%s", themeName);
  std::snprintf(m_szHouseFolder, sizeof(m_szHouseFolder), "MAPS_HOUSES_%s", themeName);
  // The house folder is the theme upper-cased behind "MAPS_HOUSES_", e.g. "Normal" gives
  // MAPS_HOUSES_NORMAL.
  for (char* c = m_szHouseFolder; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::snprintf(m_szCommonFolder, sizeof(m_szCommonFolder), "%s", kCommonFolder);
  g_HouseImageMgr.SetTheme(themeName);
  if (!Refresh()) {
    DebugPrintf("CTitleMap: %s frame 1 or %s frames 0 and 1 missing\n", kTitlePictureSet, kMapSet);
    return false;
  }
  return true;
}

// --- Picture -------------------------------------------------------------------------------------

bool CTitleMap::Refresh() {
  // Copies the title picture into both the clean and the composed frame; all three frames must
  // exist and both copies succeed.
  CZekFrameImage* picture = FrameOf(kTitlePictureSet, 1);
  CZekFrameImage* clean = FrameOf(kMapSet, 0);
  CZekFrameImage* composed = FrameOf(kMapSet, 1);
  return picture != nullptr && clean != nullptr && composed != nullptr && clean->CopyFrom(picture) &&
         composed->CopyFrom(picture);
}

// The house image manager is asked first, then the common folder unless this model and kind
// already missed. Each miss sets the kind's bit in m_MissingKinds[model], so later calls return
// null at once without searching again.
CZekImageSet* CTitleMap::GetHouseImage(int model, uint32_t kind) {
  if (model < 0 || model >= kTitleModelCount) return nullptr;
  if (CZekImageSet* set = g_HouseImageMgr.GetModelImageSet(model, kind)) return set;
  if ((m_MissingKinds[model] & kind) != 0) return nullptr;
  // The common folder's set, by the same name after the folder.
  char themed[128];
  // The themed set name is taken to begin with "MAPS_HOUSES_" plus the theme; the rest of it is
  // appended to the common folder's name.
  const size_t prefix = std::strlen("MAPS_HOUSES_") + std::strlen(g_HouseImageMgr.GetTheme());
  CZekImageSetMgr* sets = ImageSets();
  CRezMgr* archive = GetMainArchive();
  if (!g_HouseImageMgr.GetSetName(model, kind, themed, sizeof(themed)) || std::strlen(themed) < prefix ||
      sets == nullptr) {
    m_MissingKinds[model] |= kind;
    return nullptr;
  }
  char name[160];
  std::snprintf(name, sizeof(name), "%s%s", kCommonFolder, themed + prefix);
  CZekImageSet* set = sets->FindSet(name);
  // A set not yet loaded is loaded from the main archive's directory of that name.
  if (set == nullptr && archive != nullptr) {
    if (CRezDir* dir = archive->GetDirFromPath(name)) {
      if (sets->LoadSet(dir, name) > 0) set = sets->FindSet(name);
    }
  }
  if (set == nullptr) m_MissingKinds[model] |= kind;
  return set;
}

// The plain set's frame is chosen by owner, and without it nothing is drawn; paint shows only on
// owner 1's houses, and landscaping uses the landscape set's highest frame.
void CTitleMap::DrawHouse(CZekFrameImage* target, const CTitlePlot& plot) {
  const CTitleProperty& property = plot.Property;
  CZekImageSet* houses = GetHouseImage(property.Model, kHouseImagePlain);
  CZekFrameImage* house = houses != nullptr ? houses->GetFrame(property.Owner) : nullptr;
  if (house == nullptr) return;
  BlitFrameImageAt(target, house, plot.XMap, plot.YMap);
  if (property.Owner == 1 && property.PaintColor != 0) {
    CZekImageSet* paint = GetHouseImage(property.Model, kHouseImagePaint);
    if (CZekFrameImage* frame = paint != nullptr ? paint->GetFrame(property.PaintColor) : nullptr)
      BlitFrameImageAt(target, frame, plot.XMap, plot.YMap);
  }
  if (property.Landscaped) {
    CZekImageSet* landscape = GetHouseImage(property.Model, kHouseImageLandscape);
    if (CZekFrameImage* frame = landscape != nullptr ? landscape->GetFrame(landscape->GetHighest()) : nullptr)
      BlitFrameImageAt(target, frame, plot.XMap, plot.YMap);
  }
}

namespace {
// A construction or demolition shows its own sprites in place of the house.
bool JobHidesHouse(const CTitlePlot& plot) {
  return plot.Job.Kind == kJobConstruct || plot.Job.Kind == kJobDemolish;
}
}  // namespace

// Rebuilds the composed frame from the clean one, then draws each plot's house except those a
// construction or demolition hides.
bool CTitleMap::Compose() {
  CZekFrameImage* clean = FrameOf(kMapSet, 0);
  CZekFrameImage* composed = FrameOf(kMapSet, 1);
  if (clean == nullptr || composed == nullptr || !composed->CopyFrom(clean)) return false;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (!JobHidesHouse(m_Plots[i])) DrawHouse(composed, m_Plots[i]);
  }
  return true;
}

bool CTitleMap::RecomposePlot(const CTitlePlot& plot) {
  CZekFrameImage* clean = FrameOf(kMapSet, 0);
  CZekFrameImage* composed = FrameOf(kMapSet, 1);
  if (clean == nullptr || composed == nullptr || clean->m_pSurface == nullptr || composed->m_pSurface == nullptr)
    return false;
  // The area is the plot's house rectangle clamped to the smaller of the frame and the screen: a
  // plot at (100, 50) gives left 27, top 0 (from -24), right 173, bottom 125.
  const int width = composed->m_width < kScreenWidth ? composed->m_width : kScreenWidth;
  const int height = composed->m_height < kScreenHeight ? composed->m_height : kScreenHeight;
  const RECT rect{Clamp(plot.XMap - kPlotRectLeft, 0, width), Clamp(plot.YMap - kPlotRectTop, 0, height),
                  Clamp(plot.XMap - kPlotRectLeft + kPlotRectWidth, 0, width),
                  Clamp(plot.YMap - kPlotRectTop + kPlotRectHeight, 0, height)};
  // A plot wholly outside the frame gives an empty rectangle, and nothing is repainted.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
  // The houses are drawn on a copy of the rectangle, so nothing outside it changes.
  CZekFrameImage scratch;
  scratch.m_pScene = clean->m_pScene;
  if (!scratch.CreateBlank(rect.right - rect.left, rect.bottom - rect.top, false, true) ||
      scratch.m_pSurface->BltFast(0, 0, clean->m_pSurface, &rect, 0) != DD_OK)
    return false;
  // Rectangles of plots in neighbouring rows overlap: a neighbour's house that reaches into this one is
  // drawn again, or the clean frame put back would cut it off (a narrowed yard's grass lost to the bare
  // lot's kerb below it).
  for (int i = 0; i < m_nPlotCount; ++i) {
    const CTitlePlot& other = m_Plots[i];
    const int left = other.XMap - kPlotRectLeft, top = other.YMap - kPlotRectTop;
    const bool reaches = left < rect.right && left + kPlotRectWidth > rect.left && top < rect.bottom &&
                         top + kPlotRectHeight > rect.top;
    // The plot itself passes this test too, so it is redrawn here along with its neighbours.
    if (!other.IsUsed() || !reaches || JobHidesHouse(other)) continue;
    // DrawHouse draws at the plot's own map position, so a copy is moved into the scratch frame's
    // coordinates.
    CTitlePlot shifted = other;
    shifted.XMap -= rect.left;
    shifted.YMap -= rect.top;
    DrawHouse(&scratch, shifted);
  }
  const RECT whole{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  const bool ok = composed->m_pSurface->BltFast(rect.left, rect.top, scratch.m_pSurface, &whole, 0) == DD_OK;
  // The same patch goes onto the main screen's background, but only where it fits; the result
  // reports only the composed frame's copy.
  CZekImage* background = MainScreenImage(kImageBackground);
  if (background != nullptr && background->m_pSurface != nullptr && rect.right <= background->m_width &&
      rect.bottom <= background->m_height)
    background->m_pSurface->BltFast(rect.left, rect.top, scratch.m_pSurface, &whole, 0);
  return ok;
}

void CTitleMap::Draw(bool compose) {
  CZekImageSpriteList* stamps = g_pMainScene != nullptr ? g_pMainScene->m_pImageSpriteList : nullptr;
  if (stamps == nullptr) return;
  // Before a successful load only the plain title picture is stamped, when it exists.
  if (!m_bLoaded) {
    if (FrameOf(kTitlePictureSet, 1) != nullptr) stamps->AddImageSprite(kCentreX, kCentreY, kTitlePictureSet, 1, 0);
    return;
  }
  if (compose) Compose();
  stamps->AddImageSprite(kCentreX, kCentreY, kMapSet, 1, 0);
}

void CTitleMap::Update() {
  if (!m_bLoaded) return;
  // The first update after a load composes the picture and makes every plot's sprites, once.
  if (!m_bTownBuilt) {
    Compose();
    for (int i = 0; i < m_nPlotCount; ++i) m_Plots[i].CreateSprites();
    m_bTownBuilt = true;
  }
  for (int i = 0; i < m_nPlotCount; ++i) m_Plots[i].Update();
  RunEvents();
  // A pending full recompose repaints the whole composed frame and copies it onto the background.
  if (m_bRecompose) {
    m_bRecompose = false;
    if (Compose()) {
      CZekImage* background = MainScreenImage(kImageBackground);
      CZekFrameImage* composed = FrameOf(kMapSet, 1);
      if (background != nullptr && composed != nullptr) {
        const RECT whole{0, 0, composed->m_width, composed->m_height};
        BlitFrameImageRect(background, &whole, composed, DDBLT_WAIT);
      }
    }
  }
}

// --- Events and actions --------------------------------------------------------------------------

int CTitleMap::NextModel() {
  // The picker over list positions is built on first use; Reset clears it, so each title visit
  // draws from the list's start.
  if (!m_bPickerReady) m_bPickerReady = m_ModelPicker.Init(0, kModelListSize - 1);
  return kModelList[m_ModelPicker.Next(0, true)];
}

// An owner below 0 counts any owner; CountPlots(0, -1) counts the empty plots.
int CTitleMap::CountPlots(int model, int owner) const {
  int count = 0;
  for (int i = 0; i < m_nPlotCount; ++i)
    count += m_Plots[i].Property.Model == model && (owner < 0 || m_Plots[i].Property.Owner == owner) ? 1 : 0;
  return count;
}

// A plot matches only when used, free of a job, in the wanted state and owner, of a kind within
// the range, longer than minStateMs in its state, and unpainted or unlandscaped where asked.
bool CTitleMap::Matches(const CTitlePlot& plot, const Match& match) {
  const int kind = plot.GetHouseKind();
  return plot.IsUsed() && !plot.Job.IsActive() && plot.State == match.state && plot.Property.Owner == match.owner &&
         kind >= match.kindLo && kind <= match.kindHi && plot.StateTime > match.minStateMs &&
         (!match.unpainted || plot.Property.PaintColor == 0) && (!match.unlandscaped || !plot.Property.Landscaped);
}

// Counts the matches, then walks them again to the randomly chosen one, so each is equally likely:
// with three matches and pick 1, the second matching plot is returned.
CTitlePlot* CTitleMap::PickPlot(const Match& match) {
  int count = 0;
  for (int i = 0; i < m_nPlotCount; ++i) count += Matches(m_Plots[i], match) ? 1 : 0;
  if (count == 0) return nullptr;
  int pick = RandomRange(0, count - 1);
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (Matches(m_Plots[i], match) && pick-- == 0) return &m_Plots[i];
  }
  return nullptr;
}

bool CTitleMap::TryEvent(int event) {
  switch (event) {
    case kTitleEventConstruct: {
      // Kind 0 is the empty-plot range; construction draws the next model from the picker.
      CTitlePlot* plot = PickPlot({.kindLo = 0, .kindHi = 0});
      return plot != nullptr && Construct(plot, NextModel());
    }
    case kTitleEventDemolish:
      return Demolish(PickPlot({.kindLo = 1, .kindHi = 6}));
    case kTitleEventPaint:
      // Colours run 1..8, the range Paint accepts.
      return Paint(PickPlot({.kindLo = 1, .kindHi = 1, .minStateMs = 2000, .unpainted = true}), RandomRange(1, 8));
    case kTitleEventLandscape:
      return Landscape(PickPlot({.kindLo = 1, .kindHi = 1, .minStateMs = 2000, .unlandscaped = true}));
    case kTitleEventForSale: {
      CTitlePlot* plot = PickPlot({.kindLo = 1, .kindHi = 1, .minStateMs = 3000});
      return plot != nullptr && plot->SetState(kTitleStateForSale);
    }
    case kTitleEventSell:
      return Sell(PickPlot({.state = kTitleStateForSale, .kindLo = 1, .kindHi = 1, .minStateMs = 3000}));
    case kTitleEventCollectRent:
      return CollectRent(PickPlot({.kindLo = 1, .kindHi = 1, .minStateMs = 5000}));
    case kTitleEventUpgrade:
      return UpgradeShow(PickPlot({.kindLo = 1, .kindHi = 1, .minStateMs = 1000}));
    default:
      return false;
  }
}

// Each countdown drops by the frame time; at zero or below the event's chance is tested. A failed
// test waits kFailedTestRestart, an event with no target retries next frame, and a success waits
// its row's restart.
void CTitleMap::RunEvents() {
  const int32_t frame = static_cast<int32_t>(g_nFrameTime);
  for (int event = 0; event < kTitleEventCount; ++event) {
    int32_t& countdown = m_Countdown[event];
    countdown -= frame;
    if (countdown > 0) continue;
    if (!RandomPercent(kEvents[event].percent)) {
      countdown = kFailedTestRestart;
      continue;
    }
    // An event that finds nothing to act on tries again on the next frame.
    if (!TryEvent(event)) {
      countdown = 0;
      continue;
    }
    countdown = kEvents[event].restart;
    // Counted after the event has acted; a running demolition keeps its model until EndJob, so its
    // plot does not count as empty yet.
    if (event == kTitleEventDemolish && CountPlots(0, -1) <= 1) countdown = kDemolishShortRestart;
  }
}

namespace {
// Only player-owned (owner 1) plots without a job are acted on.
bool Free(const CTitlePlot* plot) { return plot != nullptr && plot->IsUsed() && !plot->Job.IsActive() && plot->Property.Owner == 1; }
}  // namespace

bool CTitleMap::Construct(CTitlePlot* plot, int model) {
  // Builds only on an empty plot and only a model the catalogue knows.
  if (!Free(plot) || plot->Property.Model != 0 || model <= 0 || GetHouseModel(model) == nullptr) return false;
  return plot->StartJob(kJobConstruct, model, kConstructMs, kTitleStateConstructing);
}

bool CTitleMap::Demolish(CTitlePlot* plot) {
  if (!Free(plot) || plot->Property.Model == 0) return false;
  return plot->StartJob(kJobDemolish, 0, kDemolishMs, kTitleStateDemolishing);
}

bool CTitleMap::Paint(CTitlePlot* plot, int colour) {
  if (!Free(plot) || colour < 1 || colour > 8) return false;
  const int kind = plot->GetHouseKind();
  if (kind != kCategoryHouse && kind != kCategoryHotel) return false;
  return plot->StartJob(kJobPaint, colour, kPaintMs, kTitleStatePainting);
}

bool CTitleMap::Landscape(CTitlePlot* plot) {
  if (!Free(plot) || plot->GetHouseKind() != kCategoryHouse || plot->Property.Landscaped) return false;
  return plot->StartJob(kJobLandscape, 0, kLandscapeMs, kTitleStateLandscaping);
}

bool CTitleMap::CollectRent(CTitlePlot* plot) {
  // Rent starts no job: it launches the pop-up now and restarts StateTime, so this plot waits
  // another 5000 ms before it matches again.
  if (!Free(plot) || plot->GetHouseKind() != kCategoryHouse) return false;
  MakeEffect(*plot, kTitlePopupSpriteId, plot->XMap, plot->YMap, kTitleEffectDepth, "TitlePlotCollectRentAniLogic", Now());
  plot->StateTime = 0;
  return true;
}

bool CTitleMap::UpgradeShow(CTitlePlot* plot) {
  if (!Free(plot)) return false;
  LaunchUpgradeStars(*plot);
  plot->StateTime = 0;
  return true;
}

bool CTitleMap::Sell(CTitlePlot* plot) {
  if (!Free(plot) || plot->State != kTitleStateForSale) return false;
  // The sold pop-up starts 700 ms from now, while the plot returns to idle at once.
  MakeEffect(*plot, kTitlePopupSpriteId, plot->XMap, plot->YMap, kTitleEffectDepth, "TitlePlotSoldAniLogic",
             ClockAdd(Now(), kSoldWaitMs));
  return plot->SetState(kTitleStateIdle);
}

// --- Effects and workers -------------------------------------------------------------------------

int CTitleMap::LaunchFireworks(const CTitlePlot& plot) {
  // Ten rockets, the first 500 ms out and each next 100..500 ms later, spread over half the anchor
  // width; y lies between the plot's y and low, in either order, e.g. depth 40 gives
  // YMap-10..YMap.
  const CHouseAnchor a = AnchorOf(plot);
  const int low = plot.YMap + a.depth / 2 - 30;
  int32_t at = ClockAdd(Now(), 500);
  int made = 0;
  for (int i = 0; i < kFireworks; ++i) {
    const int x = plot.XMap + RandomRange(-a.x / 2, a.x / 2);
    const int y = low < plot.YMap ? RandomRange(low, plot.YMap) : RandomRange(plot.YMap, low);
    made += MakeEffect(plot, kTitleParticleSpriteId, x, y, kTitleEffectDepth, "TitlePlotFireworkLogic", at) ? 1 : 0;
    at = ClockAdd(at, RandomRange(100, 500));
  }
  PlaySoundFireworkLaunch();
  return made;
}

// Twelve stars 50..150 ms apart within half the anchor width and half its height, plus one glow
// that starts now.
int CTitleMap::LaunchUpgradeStars(const CTitlePlot& plot) {
  const CHouseAnchor a = AnchorOf(plot);
  int32_t at = Now();
  int made = 0;
  for (int i = 0; i < kStars; ++i) {
    made += MakeEffect(plot, kTitleParticleSpriteId, plot.XMap + RandomRange(-a.x / 2, a.x / 2),
                       plot.YMap + RandomRange(-a.y / 4, a.y / 4), kTitleEffectDepth, "TitlePlotStarLogic", at)
                ? 1
                : 0;
    at = ClockAdd(at, RandomRange(50, 150));
  }
  made += MakeEffect(plot, kTitleGlowSpriteId, plot.XMap, plot.YMap, kTitleGlowDepth, "TitlePlotGlowLogic", Now()) ? 1 : 0;
  PlaySoundUpgradeStarLaunch();
  return made;
}

int CTitleMap::LaunchPaintSparkles(const CTitlePlot& plot) {
  const CHouseAnchor a = AnchorOf(plot);
  // Each sparkle waits a further 150..250 ms through its logic's m_msWait, so they appear one
  // after another.
  uint32_t wait = 0;
  int made = 0;
  for (int i = 0; i < kSparkles; ++i) {
    CZekSprite* s = MakeEffect(plot, kTitleParticleSpriteId, plot.XMap + RandomRange(-a.x / 2, a.x / 2),
                               plot.YMap + RandomRange(-a.y / 2, a.y / 2), kTitleEffectDepth, "AniCycleRemove", Now());
    if (s != nullptr) {
      s->m_flags |= kSpriteNoCollide;
      s->SetImageSet("GAME_PARTICLES_SPARKLE", 1);
      s->SetAnimation("GAME_FORWARD125", false);
      s->m_pLogic->m_msWait = wait;
      // Without its animation a sparkle would cycle for ever: it ends on the clock all the same.
      s->m_pLogic->Time[0] = ClockAdd(Now(), static_cast<int32_t>(wait) + kSparkleLifeMs);
      ++made;
    }
    wait += static_cast<uint32_t>(RandomRange(150, 250));
  }
  if (CZekSprite* glow =
          MakeEffect(plot, kTitleGlowSpriteId, plot.XMap, plot.YMap, kTitleGlowDepth, "TitlePlotPaintGlowLogic", Now())) {
    glow->m_pLogic->Param[kTitleParamColour] = plot.Property.PaintColor;
    ++made;
  }
  PlaySoundPaintGlowLaunch();
  return made;
}

// Seventeen flowers 80..175 ms apart, from the half-depth line up to a third of the anchor height
// above it, each with one of four flower images.
int CTitleMap::LaunchFlowers(const CTitlePlot& plot) {
  const CHouseAnchor a = AnchorOf(plot);
  const int base = plot.YMap + a.depth / 2;
  int32_t at = Now();
  int made = 0;
  for (int i = 0; i < kFlowers; ++i) {
    CZekSprite* s = MakeEffect(plot, kTitleParticleSpriteId, plot.XMap + RandomRange(-a.x / 2, a.x / 2),
                               base - RandomRange(0, a.y / 3), kTitleEffectDepth, "TitlePlotFlowerLogic", at);
    char name[64];
    std::snprintf(name, sizeof(name), "GAME_PARTICLES_FLOWERS_FLOWER%i", RandomRange(1, 4));
    if (s != nullptr) {
      s->SetImageSet(name, 1);
      ++made;
    }
    at = ClockAdd(at, RandomRange(80, 175));
  }
  made += MakeEffect(plot, kTitleGlowSpriteId, plot.XMap, plot.YMap, kTitleGlowDepth, "TitlePlotLandscapeGlowLogic", Now())
              ? 1
              : 0;
  PlaySoundLandscapeFlowerLaunch();
  return made;
}

int CTitleMap::SendWorkers(const CTitlePlot& plot) {
  const int workers = plot.Job.Workers;
  // The gap between workers shrinks as their number grows, 400 ms for one and 200 ms for ten;
  // worker i sets off 250 + i * gap ms from now.
  const int spacing = InterpolateInt(1, 10, 400, 200, workers);
  // Workers start at the first path point, or at the anchor under the plot when the path is empty.
  const CTitlePathPoint start = plot.PathCount > 0 ? plot.Path[0] : CTitlePathPoint{plot.XMap, plot.YMap + kAnchorDropY};
  int made = 0;
  for (int i = 0; i < workers; ++i) {
    CZekSprite* s = MakeEffect(plot, kTitleHardhatSpriteId, start.x, start.y, kTitleHardhatDepth,
                               "TitlePlotHardhatDriveLogic", ClockAdd(Now(), kFirstWorkerMs + i * spacing));
    if (s == nullptr) continue;
    // Only the first worker is the leader whose arrival starts the job.
    s->m_pLogic->Param[kTitleParamLeader] = i == 0 ? 1 : 0;
    s->m_pLogic->Param[kTitleParamJobKind] = plot.Job.Kind;
    ++made;
  }
  // Without a sprite list nobody drives: the job starts at once, so it still ends.
  if (made == 0) const_cast<CTitlePlot&>(plot).OnLeaderArrived();
  return made;
}

int CTitleMap::GetSpeedUp() {
  // Factor 8 only in developer mode while space is held down; otherwise 1.
  return g_bDeveloperMode != 0 && (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0 ? kSpeedUp : 1;
}

// --- Job sounds ----------------------------------------------------------------------------------

const char* CTitleMap::GetJobSoundCue(int kind) {
  return kind > 0 && kind < static_cast<int>(sizeof(kJobSoundCues) / sizeof(kJobSoundCues[0])) ? kJobSoundCues[kind]
                                                                                                   : nullptr;
}

// Counts running jobs per kind, so overlapping jobs of one kind share one looping sound; the count
// rises even with sound off or no cue, keeping it balanced with JobSoundEnded.
void CTitleMap::JobSoundStarted(int kind) {
  if (kind <= 0 || kind >= kJobKindCount) return;
  ++m_JobSoundCount[kind];
  const char* cue = GetJobSoundCue(kind);
  if (cue == nullptr || !g_soundOn) return;
  if (DSndSound* sound = GetItemSound(FindBankSound(cue))) {
    if (!IsSoundPlaying(sound)) sound->Play(ScaleEffectsVolume(100), 0, 0, true);
  }
}

void CTitleMap::JobSoundEnded(int kind) {
  if (kind <= 0 || kind >= kJobKindCount || m_JobSoundCount[kind] <= 0) return;
  // Only the last job of a kind to end fades its sound, over 500 ms.
  if (--m_JobSoundCount[kind] > 0) return;
  // Fading looks only, as stopping does: a job ending while the title leaves finds its cue unloaded.
  if (const char* cue = GetJobSoundCue(kind))
    if (DSndSound* sound = GetItemSound(PeekBankSound(cue))) FadeSound(sound, 0, kJobSoundFadeMs, true);
}

void CTitleMap::StopJobSounds() {
  // Stopping looks only: the title's own cues are gone from the bank once the title has unloaded them,
  // and a sound that is not there is not playing.
  for (int kind : kStoppedKinds) {
    // Counts are zeroed along with the sounds, so a later JobSoundEnded for a job of the old town
    // does nothing.
    m_JobSoundCount[kind] = 0;
    if (const char* cue = GetJobSoundCue(kind))
      if (DSndSound* sound = GetItemSound(PeekBankSound(cue))) StopSound(sound);
  }
}
