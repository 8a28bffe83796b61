// The city map in play: loading a level's map with its background, the per-frame update, hit tests,
// selection and hover, the composed background, the end-of-level earnings, the net worth and the
// snapshot load.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DebugLog.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/PlotActions.h"
#include "game/play/PlotEffects.h"
#include "game/play/PlotLogics.h"
#include "platform/Win32Window.h"

namespace {

// Frame 0 holds the clean map picture and frame 1 the picture with the houses composed into it.
constexpr char kMapImageSet[] = "GAME_DUMMY_MAPS";
constexpr char kMapTitleImageSet[] = "GAME_MAP_TITLE";
constexpr char kCommonModelsFolder[] = "GAME_HOUSES_MODELS_COMMON";
// Tried in this order; the first type the archive holds wins.
constexpr const char* kPictureTypes[] = {"PNG", "JPG", "JP2"};

// The selection and hover sprites go by these ids, so Reset and CreatePlotSprites remove exactly
// them.
constexpr int32_t kSelectionSpriteId = 5304;
constexpr int32_t kHoverSpriteId = 5305;
constexpr int32_t kSelectionDepth = 50;
constexpr int32_t kHoverDepth = 45;

// Clicks at and below this line belong to the bar.
constexpr int kBarTop = 600;
// Job-sound levels of the selected plot and of one that loses the selection.
constexpr int kJobSoundFull = 100;
constexpr int kJobSoundDimmed = 40;
// Widens each plot's hit box by 2 pixels on every side.
constexpr int kHitSlack = 2;
constexpr int kIconBoxHeight = 100;
constexpr int kMoneyMenu = 1;
// The top bar's strip: a house image reaching above this line may cover it.
constexpr int kTopBarBottom = 35;
// Left, top, right, bottom.
constexpr RECT kBarStrip{0, 630, 1024, 650};

// WM_COMMAND ids posted to the main window; posting queues them, so the dialog opens only after
// the current click is handled.
constexpr WORD kCmdLucketCard = 45247;
constexpr WORD kCmdRoyaltyCheck = 45254;
constexpr WORD kCmdPursehallCard = 45264;

// Plot states whose icon asks for a click: their hit box is at least 100 high.
bool ShowsClickableIcon(int state) {
  switch (state) {
    case kPlotOfferToBuy:
    case kPlotForSale:
    case kPlotDamaged:
    case kPlotTaxesDue:
    case kPlotLucketCard:
    case kPlotRoyaltyCheck:
    case kPlotPursehallCard:
      return true;
    default:
      return false;
  }
}

// False for null and for an empty string.
bool IsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

CZekImageSetMgr* ImageSets() {
  // The scene links' manager comes first; the main scene's is the fallback, and null when neither
  // exists.
  if (g_MainSceneLinks.m_pImageSetMgr != nullptr) return g_MainSceneLinks.m_pImageSetMgr;
  return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
}

CZekSpriteList* MainSprites() {
  CZekScene* scene = g_pMainScene;
  // Null until the main scene is initialised, so no sprite is created before then.
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

CZekFrameImage* FrameOf(const char* set, int frame) {
  CZekImageSetMgr* sets = ImageSets();
  return sets != nullptr ? sets->FindFrame(set, frame) : nullptr;
}

// The job of a plot hides its house from the background while it builds, demolishes or restores it.
bool JobHidesHouse(const CPlot& plot) {
  return plot.Job.Kind == kJobConstruct || plot.Job.Kind == kJobDemolish || plot.Job.Kind == kJobRestore;
}

void PostToMainWindow(WORD command) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, 0); }

}  // namespace

bool CCityMap::Load(const char* imageName, const char* themeName, const char* plotsName, const char* layoutName) {
  // The names are checked before Reset, so a call with a missing name leaves the current map
  // untouched.
  if (!IsSet(imageName) || !IsSet(themeName) || !IsSet(plotsName) || !IsSet(layoutName)) {
    DebugPrintf("CCityMap::Load: a map name is missing\n");
    return false;
  }
  Reset();
  // The plots come first: LoadLayout refuses a map without plots.
  if (!LoadPlots(plotsName) || !LoadLayout(layoutName)) return false;
  // Each name is cut to 63 characters by snprintf, keeping the terminator the snapshot load checks
  // for.
  std::snprintf(m_szNames[0], kNameSize, "%s", imageName);
  std::snprintf(m_szNames[1], kNameSize, "%s", themeName);
  std::snprintf(m_szNames[2], kNameSize, "MAPS_HOUSES_%s", themeName);
  // Cast to unsigned char because toupper on a negative char is undefined; the theme "beach"
  // becomes MAPS_HOUSES_BEACH.
  for (char* c = m_szNames[2]; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::snprintf(m_szNames[3], kNameSize, "%s", kCommonModelsFolder);
  // The theme has to be set before BuildBackground, whose DrawHouse takes the house pictures from
  // the house image manager.
  g_HouseImageMgr.SetTheme(m_szNames[1]);
  if (!LoadBackground() || !BuildBackground()) return false;
  // Last, since each plot's sprites are set up from the plots just loaded.
  CreatePlotSprites();
  return true;
}

void CCityMap::Reset() {
  RemoveSpritesById(kSelectionSpriteId, false);
  RemoveSpritesById(kHoverSpriteId, false);
  StopAllJobSounds();
  ClearPlots();
}

void CCityMap::CreatePlotSprites() {
  // Removing first keeps a second call from leaving duplicate selection and hover sprites.
  RemoveSpritesById(kSelectionSpriteId, false);
  RemoveSpritesById(kHoverSpriteId, false);
  // A loaded map has replaced the plots whose serials named the old house sprites.
  for (const CHouseSprites::Row& row : CHouseSprites::kRows) RemoveSpritesById(row.id, false);
  RemoveSpritesById(kHouseJobBarId, false);
  RemoveSpritesById(kHouseDemolishExploId, false);
  if (CZekSpriteList* list = MainSprites()) {
    list->CreateSprite(kSelectionSpriteId, 0, 0, kSelectionDepth, "PlotSelectionLogic", 0);
    list->CreateSprite(kHoverSpriteId, 0, 0, kHoverDepth, "PlotHoverLogic", 0);
  }
  // Runs even without a sprite list, so the plots' sprite records stay in step with their indices.
  for (int i = 0; i < m_nPlotCount; ++i) m_Plots[i].Sprites.Init(i);
}

bool CCityMap::Load(CSnapshotCursor& cursor) {
  // A refused snapshot leaves the map as it was, so nothing after this step may run.
  if (!LoadSnapshot(cursor)) return false;
  // The places come from the level now loaded, not from the snapshot.
  AdoptMapGeometry(g_LevelMgr.GetParams().plotsName);
  g_HouseImageMgr.SetTheme(m_szNames[1]);
  // The saved game stands without its picture; the screen then shows what the play screen has under it.
  if (!LoadBackground() || !BuildBackground()) DebugPrintf("CCityMap::Load: the background could not be rebuilt\n");
  CreatePlotSprites();
  return true;
}

// The saved game's plot places are not taken: where a plot stands and the path to it are the map's, not the
// player's, and the map's pictures are drawn for the plots file's places. A game saved before the maps were
// laid out anew would otherwise stand its houses off their lots, and take its clicks there, until the level
// was played again; the level's own plots file, when it has the saved game's plots, gives the places.
void CCityMap::AdoptMapGeometry(const char* plotsName) {
  // Static, so its plots stay from one call to the next until ClearPlots clears them at the start
  // of the following call.
  static CCityMap file;  // a map is 11 kB, kept off the stack
  file.ClearPlots();
  if (plotsName == nullptr || plotsName[0] == '\0' || !file.LoadPlots(plotsName)) return;
  // With another plot count the indices would not match, so the saved places are kept.
  if (file.m_nPlotCount != m_nPlotCount) return;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& plot = m_Plots[i];
    const CPlot& placed = file.m_Plots[i];
    plot.XMap = placed.XMap;
    plot.YMap = placed.YMap;
    plot.PathCount = placed.PathCount;
    // The whole path array is copied, its unused entries included.
    std::memcpy(plot.Path, placed.Path, sizeof(plot.Path));
  }
}

void CCityMap::Update() {
  // The plots update first, so state changes made this frame are in the recomposed picture.
  for (int i = 0; i < m_nPlotCount; ++i) m_Plots[i].Update();
  if (m_bRedraw) {
    BuildBackground();
    DrawBackground();
    // The whole screen was repainted: the bar and the top bar, which lie on it, draw themselves again.
    PlayView().MarkBarForRefresh();
    PlayView().RequestTopBarRedraw();
    m_bRedraw = false;
  }
}

bool CCityMap::AnyPlayerPlotInStates(const int* states, int count) const {
  // A null list answers false, and so does a count of 0 or less, since the inner loop never runs.
  if (states == nullptr) return false;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Property.Owner != kOwnerPlayer) continue;
    for (int s = 0; s < count; ++s) {
      if (m_Plots[i].State == states[s]) return true;
    }
  }
  return false;
}

// --- Hit test, selection, hover ------------------------------------------------------------------

CPlot* CCityMap::PlotAt(int x, int y) {
  CPlot* best = nullptr;
  int64_t bestDistance = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    CPlot& plot = m_Plots[i];
    // A plot under construction is hit-tested with the box of the model being built.
    const int model = plot.Job.Kind == kJobConstruct ? plot.Job.Argument : plot.Property.Model;
    const CHouseAnchor anchor = GetHouseModelAnchor(model);
    int height = anchor.y;
    int depth = anchor.depth;
    // Example: a box 60 high gets its centre raised by 20 and its height set to 100, so its bottom
    // stays put and its top rises by 40.
    if (ShowsClickableIcon(plot.State) && height < kIconBoxHeight) {
      depth -= (kIconBoxHeight - height) / 2;
      height = kIconBoxHeight;
    }
    // 64-bit differences keep the squared distance below from overflowing.
    const int64_t dx = static_cast<int64_t>(x) - plot.XMap;
    const int64_t dy = static_cast<int64_t>(y) - (static_cast<int64_t>(plot.YMap) + depth);
    // Half-widths use integer division: an anchor 75 wide accepts points up to 37 + 2 = 39 pixels
    // left or right of XMap.
    if ((dx < 0 ? -dx : dx) > anchor.x / 2 + kHitSlack || (dy < 0 ? -dy : dy) > height / 2 + kHitSlack) continue;
    const int64_t distance = dx * dx + dy * dy;
    // Strictly less, so on an equal distance the lower index is kept.
    if (best == nullptr || distance < bestDistance) {
      best = &plot;
      bestDistance = distance;
    }
  }
  return best;
}

bool CCityMap::OnClick(int x, int y) {
  // False hands the click back to the caller: the bar owns everything from y 600 down.
  if (m_bLocked || y >= kBarTop) return false;
  CPlot* plot = PlotAt(x, y);
  if (plot != nullptr) {
    // The click is taken but nothing is selected or opened.
    if (plot->InputDisabled) return true;
    SelectPlot(plot);
    OpenPlotBarMenu(plot, false);
    return true;
  }
  // On tutorial levels a miss keeps the selection and lets the caller handle the click.
  if (CLevelMgr::IsTutorialLevel()) return false;
  ClearSelection();
  RequestBarMenu(kMoneyMenu, false);
  return true;
}

void CCityMap::OnMouseMove(int x, int y) {
  if (m_bLocked) return;
  CPlot* plot = PlotAt(x, y);
  SetHoveredPlot(plot != nullptr && !plot->InputDisabled ? plot : nullptr);
}

void CCityMap::SelectPlot(CPlot* plot) {
  // A plot outside the current count is ignored and the selection stays as it was.
  if (plot == nullptr || plot->Index < 0 || plot->Index >= m_nPlotCount) return;
  // The selected plot's job is the one heard; a job of the same kind shares its loop, so nothing moves.
  CPlot* old = GetPlot(m_nSelected);
  // Reselecting the same plot or one with the same job kind leaves the sound levels alone.
  if (old == nullptr || old->Job.Kind != plot->Job.Kind) {
    if (old != nullptr && old->Job.Running) old->SetJobSoundLevel(kJobSoundDimmed);
    if (plot->Job.Running) plot->SetJobSoundLevel(kJobSoundFull);
  }
  m_nSelected = plot->Index;
  PlaySoundPlotSelected();
  // The three states exclude each other, so at most one command is chosen.
  WORD command = 0;
  if (plot->State == kPlotLucketCard) command = kCmdLucketCard;
  if (plot->State == kPlotPursehallCard) command = kCmdPursehallCard;
  if (plot->State == kPlotRoyaltyCheck) command = kCmdRoyaltyCheck;
  if (command != 0) {
    // The state returns to 0 before posting, so selecting the plot again does not post the dialog
    // a second time.
    plot->SetState(kPlotNormal);
    PostToMainWindow(command);
  }
}

void CCityMap::ClearSelection() {
  CPlot* old = GetPlot(m_nSelected);
  if (old != nullptr && old->Job.Running) old->SetJobSoundLevel(kJobSoundDimmed);
  m_nSelected = -1;
}

void CCityMap::SetHoveredPlot(CPlot* plot) {
  // Anything outside 0..count - 1, null included, clears the hover.
  m_nHovered = plot != nullptr && plot->Index >= 0 && plot->Index < m_nPlotCount ? plot->Index : -1;
}

// --- Background ----------------------------------------------------------------------------------

bool CCityMap::LoadBackground() {
  CRezMgr* archive = GetMainArchive();
  CZekImageSetMgr* sets = ImageSets();
  CZekImageSet* set = sets != nullptr ? sets->FindSet(kMapImageSet) : nullptr;
  CZekFrameImage* clean = set != nullptr ? set->GetFrame(0) : nullptr;
  CZekFrameImage* composed = set != nullptr ? set->GetFrame(1) : nullptr;
  // All three are required; failing here leaves both frames as they were.
  if (clean == nullptr || composed == nullptr || archive == nullptr) {
    DebugPrintf("CCityMap::LoadBackground: no %s frames 0 and 1\n", kMapImageSet);
    return false;
  }
  char path[128];
  std::snprintf(path, sizeof(path), "MAPS_IMAGES_BKGNDS_%s", m_szNames[0]);
  CRezItem* item = nullptr;
  for (const char* type : kPictureTypes) {
    item = archive->GetItemFromPath(path, RezTypeFromString(type));
    if (item != nullptr) break;
  }
  if (item == nullptr) {
    DebugPrintf("CCityMap::LoadBackground: no map picture %s\n", path);
    return false;
  }
  // The temporary picture shares frame 0's scene and is dropped once it has been copied into both
  // frames; frame 1 gets the houses only in BuildBackground.
  CZekFrameImage picture;
  picture.m_pScene = clean->m_pScene;
  // CopyFrom fails when the picture's size differs from the frame's, which the log line reports
  // with the frames' size.
  if (!picture.CreateFromRes(item, false) || !clean->CopyFrom(&picture) || !composed->CopyFrom(&picture)) {
    DebugPrintf("CCityMap::LoadBackground: map picture %s unreadable or not %ix%i\n", path, clean->m_width,
                clean->m_height);
    return false;
  }
  return true;
}

bool CCityMap::DrawHouse(CZekFrameImage* target, const CPlot& plot) {
  const CProperty& property = plot.Property;
  CZekImageSet* houses = g_HouseImageMgr.GetModelImageSet(property.Model, kHouseImagePlain);
  // Frame = owner + 2 when rundown: a city house is frame 0 or 2, a player house frame 1 or 3.
  CZekFrameImage* house = houses != nullptr ? houses->GetFrame(property.Owner + (property.Rundown ? 2 : 0)) : nullptr;
  if (house == nullptr) {
    DebugPrintf("CCityMap::BuildBackground: no house image for model %i on plot %i\n", property.Model, plot.Index);
    return false;
  }
  BlitFrameImageAt(target, house, plot.XMap, plot.YMap);
  bool nearTop = plot.YMap - house->m_hotY < kTopBarBottom;
  // Paint is drawn only on player plots, with the colour number used as the frame of the paint
  // set.
  if (property.Owner == kOwnerPlayer && property.PaintColor != 0) {
    CZekImageSet* paint = g_HouseImageMgr.GetModelImageSet(property.Model, kHouseImagePaint);
    if (CZekFrameImage* frame = paint != nullptr ? paint->GetFrame(property.PaintColor) : nullptr) {
      BlitFrameImageAt(target, frame, plot.XMap, plot.YMap);
      nearTop = nearTop || plot.YMap - frame->m_hotY < kTopBarBottom;
    }
  }
  if (property.Owner == kOwnerPlayer && property.Landscaped) {
    CZekImageSet* landscape = g_HouseImageMgr.GetModelImageSet(property.Model, kHouseImageLandscape);
    // The landscape overlay always uses the set's highest frame.
    if (CZekFrameImage* frame = landscape != nullptr ? landscape->GetFrame(landscape->GetHighest()) : nullptr) {
      BlitFrameImageAt(target, frame, plot.XMap, plot.YMap);
      nearTop = nearTop || plot.YMap - frame->m_hotY < kTopBarBottom;
    }
  }
  return nearTop;
}

bool CCityMap::BuildBackground() {
  CZekFrameImage* clean = FrameOf(kMapImageSet, 0);
  CZekFrameImage* composed = FrameOf(kMapImageSet, 1);
  CZekFrameImage* title = FrameOf(kMapTitleImageSet, 0);
  CZekFrameImage* titleShown = FrameOf(kMapTitleImageSet, 1);
  if (clean == nullptr || composed == nullptr || title == nullptr || titleShown == nullptr) {
    DebugPrintf("CCityMap::BuildBackground: %s or %s lacks frame 0 or 1\n", kMapImageSet, kMapTitleImageSet);
    return false;
  }
  // The composed frame starts again from the clean picture on each build, so a house that is gone
  // leaves no trace.
  if (!composed->CopyFrom(clean) || !titleShown->CopyFrom(title)) {
    DebugPrintf("CCityMap::BuildBackground: frames 0 and 1 of a set differ\n");
    return false;
  }
  for (int i = 0; i < m_nPlotCount; ++i) {
    // These plots' houses are left out of the picture while the job runs.
    if (JobHidesHouse(m_Plots[i])) continue;
    // A house reaching the top bar's strip would paint over it, so the top bar is redrawn.
    if (DrawHouse(composed, m_Plots[i])) PlayView().RequestTopBarRedraw();
  }
  return true;
}

bool CCityMap::DrawBackground() {
  CZekFrameImage* composed = FrameOf(kMapImageSet, 1);
  if (composed == nullptr) return false;
  const RECT whole{0, 0, composed->m_width, composed->m_height};
  bool drawn = false;
  // True when at least one of the two pages took the picture.
  for (int which : {kImageBackground, kImageBackBuffer}) {
    if (CZekImage* page = MainScreenImage(which)) drawn = BlitFrameImageRect(page, &whole, composed, DDBLT_WAIT) || drawn;
  }
  return drawn;
}

bool CCityMap::DrawBarStrip() {
  CZekFrameImage* composed = FrameOf(kMapImageSet, 1);
  return composed != nullptr && BlitRectBothPages(composed, &kBarStrip);
}

// --- Earnings, worth, payday ---------------------------------------------------------------------

void CCityMap::ClearEffects() {
  RemoveSpritesById(kPlotEffectId, true);
}

int CCityMap::CollectRentAnimations() {
  const int level = g_LevelMgr.GetLevel();
  // Example: level 8 with 3 player plots starts at 2000 and ends at 2000 + 5 x 500 = 4500, the
  // next at 2500/4825 and the third at 3000/5150.
  if (g_nGameMode != 0 || level < 4) return 0;
  int owned = 0;
  for (int i = 0; i < m_nPlotCount; ++i) owned += m_Plots[i].Property.Owner == kOwnerPlayer ? 1 : 0;
  DWORD start = level >= 11 ? 1500 : level >= 7 ? 2000 : 3000;
  DWORD end = start + static_cast<DWORD>(owned + 2) * 500;
  int count = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    if (m_Plots[i].Property.Owner != kOwnerPlayer) continue;
    CreateEarningsSprite(i, start, end);
    ++count;
    start += 500;
    end += 325;
  }
  // The mayor's "EarningsAdd" talk follows once the talk topics reach the map.
  return count;
}

int64_t CCityMap::GetNetWorth() const {
  // Only player plots in the house category add their value; hotels and other categories do not.
  int64_t worth = g_Player.GetMoney();
  for (int i = 0; i < m_nPlotCount; ++i) {
    const CPlot& plot = m_Plots[i];
    if (plot.Property.Owner != kOwnerPlayer || plot.Property.GetCategory() != kCategoryHouse) continue;
    if (plot.State == kPlotNormal || plot.State == kPlotLucketCard || plot.State == kPlotPursehallCard)
      worth += plot.Property.GetValue(0);
  }
  return worth;
}

int CCityMap::StartPaydayIcons() {
  int count = 0;
  for (int i = 0; i < m_nPlotCount; ++i) {
    const CPlot& plot = m_Plots[i];
    // Rundown or busy houses in any state other than 0 get no icon and are not counted.
    if (plot.Property.Owner != kOwnerPlayer || !plot.Property.IsHouseOrHotel() || plot.State != kPlotNormal) continue;
    StartRentIcon(i);
    ++count;
  }
  return count;
}
