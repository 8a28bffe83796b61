// The default of each game hook: the module of whichever folder answers the call. The table stands above
// every folder it reaches, so the game manager and the states below call up only through the hooks.
#include "game/app/GameHooks.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/RecolorDefs.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekText.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/DebugLog.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/GameFrame.h"
#include "game/app/GameOptions.h"
#include "game/app/GameSystem.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/MusicLoader.h"
#include "game/app/SaveGame.h"
#include "game/app/ScreenMode.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StartupValues.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/HighScoreMgr.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/play/ScoreTables.h"
#include "game/playui/SpriteGroup.h"
#include "game/screens/ConnectionDialogs.h"
#include "game/screens/EmailCaptureState.h"
#include "game/screens/GameplayState.h"
#include "game/screens/MailState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/QuitState.h"
#include "game/screens/ScreenTransition.h"

namespace {

// The line goes out unchanged: passing it as the argument of "%s" keeps any '%' in it from being
// read as a format directive.
void LogLineToLog(const char* line) { DebugPrintf("%s", line); }

// The settings file in the data folder. Start-up always sets the folder up first; without one nothing
// was read, and nothing is written (least of all into whatever the current folder happens to be).
bool SettingsFilePath(char* out, size_t size) {
  if (!g_StartupValues.dataFolder[0]) return false;
  // The file name is appended directly to the folder, with no separator added here.
  std::snprintf(out, size, "%s%s", g_StartupValues.dataFolder, "TycoramaFramewick.ini");
  return true;
}
void SaveGameOptions() {
  char file[512];
  if (!SettingsFilePath(file, sizeof(file))) return;
  // The scene is handed over only once it exists and is initialised; before that Save gets null.
  g_GameOptions.Save(file, g_pMainScene && g_pMainScene->m_initialised ? g_pMainScene : nullptr);
}
// The current user goes back into its profile, then every profile is written with it as the default.
void SaveAllUsers() {
  char file[512];
  if (!SettingsFilePath(file, sizeof(file))) return;
  // The order matters: this run's progress lives only in g_CurrentUser, so it has to go back into
  // its profile before Save writes the profiles. A false answer (no profile with that Guid) does
  // not stop the save.
  g_UserMgr.StoreCurrentUser();
  // Writing the current Guid as DefaultUserGuid lets the next Load make the same profile current
  // again. The count Save returns is not used.
  g_UserMgr.Save(file, g_CurrentUser.Guid);
}
// Clear drops the profiles in memory and the slots known, and writes nothing.
void TermUsers() { g_UserMgr.Clear(); }
bool LoadSavedGame() { return g_SavedGames.LoadGame(); }
void AboutBox() { ShowAboutBox(); }
// Each score-table hook looks up its slot by index. When GetScoreTableSlot gives null, the hook
// does nothing and answers false, 0 or null as its type requires.
void TermScoreTable(int table) {
  if (CHighScoreMgr* scores = GetScoreTableSlot(table)) scores->Term();
}
void ClearScoreTable(int table) {
  if (CHighScoreMgr* scores = GetScoreTableSlot(table)) scores->ClearEntries();
}
bool InitScoreTable(int table, const char* board, int flag, int capacity) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  return scores != nullptr && scores->Init(board, flag, capacity);
}
int LoadScoreEntries(int table, const char* file, const char* section, const char* key) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  return scores != nullptr ? scores->LoadEntries(file, section, key) : 0;
}
int SaveScoreEntries(int table, const char* file, const char* section, const char* key) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  return scores != nullptr ? scores->SaveEntries(file, section, key) : 0;
}
bool ScoreTableFull(int table) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  return scores != nullptr && scores->IsFull();
}
void TrimScoreTable(int table) {
  if (CHighScoreMgr* scores = GetScoreTableSlot(table)) scores->TrimEntries();
}
bool AddScoreEntry(int table, const char* name, int completionTime, int workers, int materials, const char* gameGuid,
                   const char* installGuid, int64_t progStart, int64_t gameStart, int64_t gameEnd, int dailyPosts,
                   int allTimePosts) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  return scores != nullptr && scores->AddEntry(name, completionTime, workers, materials, gameGuid, installGuid,
                                               progStart, gameStart, gameEnd, dailyPosts, allTimePosts);
}
CHighScoreEntry* FindScoreOfGame(int table, const char* gameGuid) {
  CHighScoreMgr* scores = GetScoreTableSlot(table);
  if (scores == nullptr) return nullptr;
  // Entries are walked with the table's own GetFirstEntry and GetNextEntry cursor, and the first
  // one whose game Guid matches exactly (strcmp, letter case counts) is returned. gameGuid goes
  // straight to strcmp, so it has to point at a string.
  for (CHighScoreEntry* e = scores->GetFirstEntry(); e != nullptr; e = scores->GetNextEntry())
    if (std::strcmp(e->gameguid, gameGuid) == 0) return e;
  return nullptr;
}
void TermHouseImages() { g_HouseImageMgr.Term(); }
void RecreateHouseImages() { g_HouseImageMgr.RecreateImageSets(); }
void RestoreHouseImages() { g_HouseImageMgr.RestoreImageSets(); }
// The sprite-group hooks call through group without checking it, so the caller passes a live
// group.
void ClearSpriteGroup(CSpriteGroup* group, bool removeSprites) { group->Clear(removeSprites); }
bool LoadSpriteGroup(CSpriteGroup* group, const char* folder, const char* fileName, const char* imageSetName,
                     const char* imageFolder, int32_t depth, int32_t spriteId, const char* logicName, bool show) {
  return group->Load(folder, fileName, imageSetName, imageFolder, depth, spriteId, logicName, show);
}
// delete needs a group that came from new.
void DeleteSpriteGroup(CSpriteGroup* group) { delete group; }
bool DemolishRandomPlayerBuilding() {
  // Three picks are tried in turn, and the first plot found is used; when all three come back
  // empty the hook answers false and nothing is demolished.
  CPlot* plot = g_CityMap.PickRandomPlotOfCategory(0, kOwnerPlayer, 1);
  if (plot == nullptr) plot = g_CityMap.PickRandomPlotOfCategory(1, kOwnerPlayer, 1);
  if (plot == nullptr) plot = g_CityMap.PickRandomPlotOfCategory(0, kOwnerPlayer, 2);
  if (plot == nullptr) return false;
  int workers = 0;
  int seconds = 0;
  plot->GetDemolishCost(&workers, &seconds);
  const int free = g_Player.GetFreeWorkers();
  // Only the shortfall is added, so the free workers exactly cover the cost. For example, a cost
  // of 5 workers with 2 free adds 3, while a cost of 2 with 5 free adds none.
  if (workers > free) g_Player.AddWorkers(workers - free);
  plot->StartDemolish();
  return true;
}
void UpdateMusic() { g_MusicLoader.Update(); }
void ClearMusic() { g_MusicLoader.Clear(); }
void ReleaseRecolorTable() { g_RecolorTable.Free(); }
void TermTextEngine() {
  if (g_MainSceneLinks.m_pTextEngine) g_MainSceneLinks.m_pTextEngine->Term();
}
void EndFreeType() { DoneFreeType(); }
CZekScreen* MainScreen() { return g_pMainScene ? g_pMainScene->m_pScreen : nullptr; }
CZekImage* MainScreenImage(int which) {
  CZekScreen* screen = MainScreen();
  if (!screen) return nullptr;
  // Only kImageBackground selects the background; any other value of which gives the back buffer.
  return which == kImageBackground ? screen->m_pBackground : screen->m_pBack;
}
// One line in the default font at the top left of each rectangle, without wrapping, opaque.
bool DrawOverlayWithTextEngine(const char* text, const RECT* shadowRect, const RECT* textRect) {
  static constexpr long kSize26 = 16 * 64;
  static constexpr DWORD kFlags = kTextLeft | kTextTop | kTextNoWrap;
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  // The back buffer is reached through the hook table, so a replaced GetScreenImage hook changes
  // where the text is drawn.
  CZekImage* back = g_GameHooks.GetScreenImage(kImageBackBuffer);
  // Without an initialised engine, or without a back buffer that has a surface, nothing is drawn
  // and the answer is false.
  if (!engine || !engine->IsInitialised() || !back || !back->m_pSurface) return false;
  RECT r = *shadowRect;
  // The shadow is drawn first, in black, so the white text drawn second lands on top of it.
  bool drawn = engine->DrawText(back, back->m_pSurface, text, r.left, r.top, r.right, r.bottom, nullptr, kSize26,
                                kSize26, RGB(0, 0, 0), 255, 0, 0, 0, 0, 0, kFlags, 0);
  r = *textRect;
  // The second call sits before the &&, so it runs even when the shadow failed. The result is true
  // only when both draws succeeded: a failed shadow followed by good text gives false.
  drawn = engine->DrawText(back, back->m_pSurface, text, r.left, r.top, r.right, r.bottom, nullptr, kSize26, kSize26,
                           RGB(255, 255, 255), 255, 0, 0, 0, 0, 0, kFlags, 0) && drawn;
  return drawn;
}
bool PresentMainScreen() {
  CZekScreen* screen = MainScreen();
  // False, with nothing presented, when there is no main screen or it has no primary image.
  if (!screen || !screen->m_pPrimary) return false;
  screen->m_pPrimary->Present();
  return true;
}
void TermMainScene() {
  if (g_pMainScene) g_pMainScene->Term();
}
// Ready needs all three in order: a scene, its initialised flag, and its own IsReady. A scene not
// yet initialised is never asked.
bool MainSceneReady() { return g_pMainScene && g_pMainScene->m_initialised && g_pMainScene->IsReady(); }
void TransitionScreen(DWORD durationMs) { PlayScreenTransition(durationMs); }

// Each hook's default goes to the function of the folder that does the work. The designated
// initialisers name each member explicitly, so an entry cannot land in the wrong slot.
constexpr CGameHooks kDefaults = {
    .LogLine = LogLineToLog,
    .SaveOptions = SaveGameOptions,
    .SaveUsers = SaveAllUsers,
    .TermUserMgr = TermUsers,
    .LoadGame = LoadSavedGame,
    .ShowMessageBox = ShowMessageBox,
    .ShowMessageBoxText = ShowMessageBoxText,
    .ShowMessageBoxRes = ShowMessageBoxRes,
    .ShowOkBox = ShowOkBox,
    .ShowOptions = ShowOptions,
    .ShowPopupTip = ShowPopupTip,
    .ShowAboutBox = AboutBox,
    .ShowEmailSignUp = ShowEmailSignUp,
    .PostEmailSignUp = PostEmailSignUp,
    .OpenWebLink = OpenWebLink,
    .LaunchWebLink = LaunchWebLink,
    .LaunchWebLinkOnCommand = LaunchWebLinkOnCommand,
    .OpenUrl = OpenUrl,
    .ToggleScreen = ToggleScreen,
    .ReleaseMapCover = ReleaseMapCover,
    .RecreateHouseImages = RecreateHouseImages,
    .RestoreHouseImages = RestoreHouseImages,
    .ClearSpriteGroup = ClearSpriteGroup,
    .LoadSpriteGroup = LoadSpriteGroup,
    .DeleteSpriteGroup = DeleteSpriteGroup,
    .HighScoreTerm = TermScoreTable,
    .HighScoreClearEntries = ClearScoreTable,
    .HighScoreTable = GetScoreTableSlot,
    .HighScoreInit = InitScoreTable,
    .HighScoreLoadEntries = LoadScoreEntries,
    .HighScoreSaveEntries = SaveScoreEntries,
    .HighScoreIsFull = ScoreTableFull,
    .HighScoreTrimEntries = TrimScoreTable,
    .HighScoreAddEntry = AddScoreEntry,
    .HighScoreFindGame = FindScoreOfGame,
    .TermHouseImageMgr = TermHouseImages,
    .DemolishRandomPlayerBuilding = DemolishRandomPlayerBuilding,
    .UpdateMusicLoader = UpdateMusic,
    .ClearMusicLoader = ClearMusic,
    .DeleteDecoders = DeleteDecoders,
    .ReleaseRecolor = ReleaseRecolorTable,
    .TermTextEngine = TermTextEngine,
    .DoneFreeType = EndFreeType,
    .DrawOverlayText = DrawOverlayWithTextEngine,
    .GetScreenImage = MainScreenImage,
    .PresentScreen = PresentMainScreen,
    .TermScene = TermMainScene,
    .SceneReady = MainSceneReady,
    .OpenQuitDialog = OpenQuitDialog,
    .ShowGameplayHelp = ShowGameplayHelp,
    .PlayScreenTransition = TransitionScreen,
    .HandleMailCommand = HandleMailCommand,
};

}  // namespace

// The live table starts as a copy of the defaults, so replacing an entry here leaves kDefaults
// untouched.
CGameHooks g_GameHooks = kDefaults;

// The whole table is copied back at once, which undoes every entry replaced since start-up, not
// just the last one.
void ResetGameHooks() { g_GameHooks = kDefaults; }
