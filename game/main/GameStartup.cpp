// The game's start-up sequence, which CGameMgr::Init runs through the game hooks' StartUp. It brings up
// every module of every folder in one fixed order, so it stands above them all.
#include "game/main/GameWiring.h"

#include "game/app/GameStartup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/CharRemap.h"
#include "engine/core/LogFile.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/core/ZekWindow.h"
#include "engine/graphics/RecolorDefs.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "engine/graphics/ZimScript.h"
#include "engine/net/ZekServerPost.h"
#include "game/app/DataFolder.h"
#include "game/app/DebugLog.h"
#include "game/app/DebugTrace.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxes.h"
#include "game/app/MusicLoader.h"
#include "game/app/ScreenMode.h"
#include "game/app/SaveGame.h"
#include "game/app/ScreenPainter.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/MissRecord.h"
#include "game/app/StartupLoader.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/UserMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/app/ScoreTables.h"
#include "game/app/SpriteGroup.h"
#include "game/screens/TitleState.h"
#include "libs/DDrawMgr/LoaderSwitches.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Ime.h"
#include "platform/Win32Module.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Registry.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"
#include "platform/WinRand.h"

namespace {

constexpr const char* kAppName = "TYCORAMAFRAMEWICK";
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// A windowed start needs a desktop at least this high.
constexpr int kMinWindowedDesktopHeight = 800;
constexpr int kServerScoreTableSize = 20;
constexpr int kServerBoards = 6;

// Copies the text whole; false, out unchanged, when it does not fit (a cut path, host or name names
// something else).
template <size_t N>
bool CopyWhole(char (&out)[N], const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  if (length >= N) return false;
  std::memcpy(out, text, length + 1);
  return true;
}

// The block lookups of the build parameters: each key defaults to its current value.
void ReadBuildBool(const char* type, const char* key, bool* value) {
  *value = g_GameInfo.GetBool(type, nullptr, nullptr, key, *value);
}
void ReadBuildInt(const char* key, int* value) { *value = g_GameInfo.GetInt("BUILD", nullptr, nullptr, key, *value); }
template <size_t N>
void ReadBuildString(const char* type, const char* key, char (&value)[N]) {
  char current[N];
  std::memcpy(current, value, N);
  // Strings keep at most 1023 characters (an info file's line holds no more); one longer than its field
  // leaves the field's value as it was.
  if (!CopyWhole(value, g_GameInfo.GetString(type, nullptr, nullptr, key, current)))
    DebugPrintf("Build parameter %s is longer than its %zu characters: kept \"%s\"\n", key, N - 1, value);
}

void ReadBuildParameters() {
  CStartupValues& v = g_StartupValues;
  ReadBuildBool("BUILD", "MORE_GAMES_BUTTON", &v.moreGamesButton);
  ReadBuildInt("MORE_GAMES_BUTTON_X", &v.moreGamesButtonX);
  ReadBuildInt("MORE_GAMES_BUTTON_Y", &v.moreGamesButtonY);
  ReadBuildString("BUILD", "MORE_FRW_URL", v.moreGamesUrl);
  ReadBuildBool("BUILD", "VANTREL_BUTTON", &v.vantrelButton);
  ReadBuildBool("BUILD", "DO_EMAIL_CAPTURE", &v.emailSignUpEnabled);
  ReadBuildBool("BUILD", "REDUNDANT_EMAIL_POST", &v.redundantEmailPost);
  ReadBuildString("BUILD", "EMAIL_SERVER", v.emailServer);
  ReadBuildString("BUILD", "EMAIL_FILE", v.emailFile);
  ReadBuildString("BUILD", "EMAIL_POST_STRING", v.emailPostString);
  ReadBuildBool("BUILD", "SKIP_LOGO_1", &v.skipLogo1);
  ReadBuildBool("BUILD", "DO_LOGO_2", &v.doLogo[2]);
  ReadBuildBool("BUILD", "DO_LOGO_3", &v.doLogo[3]);
  ReadBuildBool("BUILD", "DO_LOGO_4", &v.doLogo[4]);
  ReadBuildBool("BUILD", "DO_LOGO_5", &v.doLogo[5]);
  ReadBuildString("BUILD", "REGISTRY_FOLDER", v.registryFolder);
  ReadBuildString("BUILD", "VERSION_SUFFIX", v.versionSuffix);
  ReadBuildString("BUILD", "CHANNEL_ID", v.channelId);
  ReadBuildBool("BUILD", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", &v.disableTitleVersion);
  ReadBuildBool("BUILD", "REMOVE_INTERNET_HIGH_SCORE_TABS", &v.removeInternetScoreTabs);
  ReadBuildString("BUILD", "EXTERNAL_LOADING_SCREEN", v.externalLoadingScreen);
  ReadBuildString("BUILD", "EXTERNAL_TITLE_SCREEN", v.externalTitleScreen);
  ReadBuildBool("BUILD", "DO_SURVEY_LINK", &v.surveyLinkOn);
  ReadBuildString("BUILD", "SURVEY_LINK", v.surveyLink);
  ReadBuildBool("BUILD", "DO_TITLE_LOGO2", &v.doTitleLogo2);
  ReadBuildInt("TITLE_LOGO2_X", &v.titleLogo2X);
  ReadBuildInt("TITLE_LOGO2_Y", &v.titleLogo2Y);
  ReadBuildString("PARTNER", "PARTNER_VERSION_SUFFIX", v.partnerVersionSuffix);
  ReadBuildString("LOCALIZE", "LOCALIZE_VERSION_SUFFIX", v.localizeVersionSuffix);
  // Its default follows the language read just before.
  v.enableImeOnlyInTextDialogs = !v.englishLanguage;
  ReadBuildBool("BUILD", "ENABLE_IME_ONLY_IN_TEXT_DIALOGS", &v.enableImeOnlyInTextDialogs);
  ReadBuildInt("ENABLE_IME_MIN_VERSION", &v.enableImeMinVersion);
}

// Step 9's optional overlays, each an archive built into the program.
void AddOverlay(CRezMgr& archive, const char* label, const char* resourceName) {
  DebugPrintf("Attempting to add optional %s rez file...\n", label);
  if (archive.AddFromResource(nullptr, resourceName, false, "REZFILE"))
    DebugPrintf("Added %s rez file\n", label);
  else
    DebugPrintf("%s rez file not found\n", label);
}

// The loose file `name` beside the executable into out. False when the executable's folder is unknown:
// a bare name would read the working folder, and a file there must not override the shipped values.
bool LooseFilePath(char* out, size_t size, const char* name) {
  if (!g_StartupValues.exeFolder[0]) return false;
  const int length = std::snprintf(out, size, "%s%s", g_StartupValues.exeFolder, name);
  return length >= 0 && static_cast<size_t>(length) < size;
}

// Step 11: the loose file beside the executable, else the archive's copy under "info\".
void LoadMergedInfoFile(CRezFileSource* source, const char* name) {
  char loose[MAX_PATH + 64];
  if (LooseFilePath(loose, sizeof(loose), name) && g_GameInfo.Load(loose, nullptr, nullptr)) return;
  char inArchive[64];
  std::snprintf(inArchive, sizeof(inArchive), "info\\%s", name);
  g_GameInfo.Load(inArchive, source, nullptr);
}

// Step 14: the language's texts, through its meta file when there is one.
void LoadLanguageTexts(CRezFileSource* source) {
  CStartupValues& v = g_StartupValues;
  const int languageMax = static_cast<int>(sizeof(v.language) - 1);
  char langFile[sizeof(v.language) + 16];
  char archivePath[sizeof(langFile) + 8];
  char metaName[sizeof(v.language) + 16];
  std::snprintf(langFile, sizeof(langFile), "lang-%.*s.zif", languageMax, v.language);
  std::snprintf(archivePath, sizeof(archivePath), "info\\%s", langFile);
  std::snprintf(metaName, sizeof(metaName), "meta-%.*s.zif", languageMax, v.language);

  // Loose files are read from the executable's folder only; the meta file keeps that full path, so the
  // later loads of localised info files read the same file. A path too long to keep is not used at all.
  char looseMeta[MAX_PATH + sizeof(metaName)];
  if (LooseFilePath(looseMeta, sizeof(looseMeta), metaName)) {
    if (std::strlen(looseMeta) >= sizeof(v.metaFileName)) {
      DebugPrintf("meta file %s in exe directory not used: its path is too long to keep\n", metaName);
    } else if (g_GameInfo.Load(archivePath, nullptr, looseMeta)) {
      CopyWhole(v.metaFileName, looseMeta);
      v.metaFileFromDisk = true;
      DebugPrintf("loaded %s section from meta file %s in exe directory\n", langFile, metaName);
      return;
    }
  }
  std::snprintf(v.metaFileName, sizeof(v.metaFileName), "info\\meta-%.*s.zif", languageMax, v.language);
  v.metaFileFromDisk = false;
  char looseLang[MAX_PATH + sizeof(langFile)];
  if (LooseFilePath(looseLang, sizeof(looseLang), langFile) && g_GameInfo.Load(looseLang, nullptr, nullptr)) {
    DebugPrintf("loaded %s from file in exe directory\n", langFile);
    return;
  }
  if (g_GameInfo.Load(archivePath, source, v.metaFileName)) {
    DebugPrintf("loaded %s section from meta file %s\n", langFile, v.metaFileName);
    return;
  }
  v.metaFileName[0] = '\0';
  if (g_GameInfo.Load(archivePath, source, nullptr))
    DebugPrintf("loaded %s\n", archivePath);
  else
    DebugPrintf("failed to load %s\n", archivePath);
}

// Step 22: the character translation table for the Windows versions the build names.
void LoadTranslationTable(CRezFileSource* source) {
  int low = g_GameInfo.GetInt("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_LOW", 0);
  int high = g_GameInfo.GetInt("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_HIGH", 0);
  char file[1024];
  std::snprintf(file, sizeof(file), "%s", g_GameInfo.GetString("TRANSLATIONTABLE", nullptr, nullptr, "FILE", ""));
  g_LogFile.Printf("translation table low = %i high = %i file = %s\n", low, high, file);
  int version = static_cast<int>(g_StartupValues.windowsVersion);
  if (low <= version && version <= high && file[0]) {
    InitCharRemapTable();
    if (LoadCharRemapTable(source, file))
      DebugPrintf("Translation table loaded successfully.\n");
    else
      DebugPrintf("Translation table failed to load!\n");
  }
}

// Step 24: the daily and the all-time table of each of the six casual boards.
void SetUpServerScoreTables() {
  constexpr int kDailyBase = 0;
  constexpr int kAllTimeBase = kScoreTableCount - kFirstServerScoreTable - 8;
  char board[64];
  for (int n = 1; n <= kServerBoards; ++n) {
    std::snprintf(board, sizeof(board), "casual_%i_daily", n);
    g_ServerScoreTables[kDailyBase + n - 1].Init(board, 0, kServerScoreTableSize);
    std::snprintf(board, sizeof(board), "casual_%i_alltime", n);
    g_ServerScoreTables[kAllTimeBase + n - 1].Init(board, 0, kServerScoreTableSize);
  }
}

// Step 27's questions: true for Yes (go to full screen); any other answer counts as No. A question that
// could not be shown at all (answer 0) was answered by nobody: rather than ending as if the player had
// said No, the start goes on in full screen, the game's own default and what the question offers.
bool AskSwitchToFullScreen(const char* key, HWND window) {
  const int answer = ShowLocalisedSystemBox(key, "GAME_TITLE", window, MB_YESNO | MB_ICONQUESTION);
  if (answer == 0) {
    DebugPrintf("The question %s could not be shown: starting in full screen\n", key);
    return true;
  }
  return answer == IDYES;
}

bool InitScene(CZekScene* scene, HWND window, int depth, uint32_t flags) {
  return InitStartupScene(scene, window, kScreenWidth, kScreenHeight, depth, flags);
}

// Step 34: one global folder; the count loaded, or -1 when the archive has no such folder.
CRezDir* GlobalFolder(const char* path) {
  CRezMgr* archive = GetMainArchive();
  return archive ? archive->GetDirFromPath(path) : nullptr;
}

// Step 34's image sets, one loader step each, named and ordered as a folder-tree load names and orders them
// (the sets of the subfolders first, then the folder's own), each reporting its progress as that load does.
void QueueImageSets(CZekScene* scene, CRezDir* dir, const std::string& name, const std::shared_ptr<int>& count) {
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    QueueImageSets(scene, sub, name + "_" + sub->GetName(), count);
  g_StartupLoader.Add([scene, dir, name, count] {
    CZekImageSetMgr* sets = scene->m_pImageSetMgr;
    if (!sets) return;
    sets->LoadSet(dir, name.c_str());
    if (sets->PeekSet(name.c_str())) ++*count;
    if (scene->m_pLoadProgress) {
      scene->m_pLoadItem = nullptr;
      scene->m_pLoadProgress(scene);
    }
  });
}

void LoadGlobalSounds(CZekScene* scene) {
  DebugPrintf("Loading global sounds...\n");
  if (CRezDir* dir = GlobalFolder("GAME_SOUNDS")) {
    int count = scene->m_pSoundBank ? scene->m_pSoundBank->AddSoundsFromRezDir(dir, "GAME", "_") : 0;
    DebugTrace("Added %i global game sounds\n", count);
  } else {
    DebugTrace("No GAME_SOUNDS sub-dir found in the rez file\n");
  }
}

void LoadGlobalAnimations(CZekScene* scene) {
  DebugPrintf("Loading global animations...\n");
  if (CRezDir* dir = GlobalFolder("GAME_ANIS")) {
    int count = scene->m_pAniMgr ? scene->m_pAniMgr->LoadDirectory(dir, "GAME", "_") : 0;
    DebugTrace("Added %i global game anis\n", count);
  } else {
    DebugTrace("No GAME_ANIS sub-dir found in the rez file\n");
  }
}

void SetSoundIntervals(CSoundBank* bank) {
  if (!bank) return;
  static constexpr struct {
    const char* name;
    DWORD ms;
  } kIntervals[] = {
      {"GAME_A_SHORT_SOUND", 33},           {"GAME_HOUSE_TRAININCOME", 100}, {"GAME_HOUSE_COLLECTRENT1", 100},
      {"GAME_HOUSE_COLLECTRENT2", 100},     {"GAME_BAR_GOALCHECK", 100},     {"GAME_BAR_GOALUNCHECK", 100},
      {"GAME_HOUSE_DAMAGEAPPEAR", 100},     {"GAME_HOUSE_ADDEARNINGSLAND", 300},
  };
  for (const auto& entry : kIntervals)
    if (CSoundBankItem* item = bank->FindSound(entry.name)) item->SetInterval(entry.ms);
}

// Steps 34 to 39: global images, the map cover, sounds and animations; the message-box drawing statics;
// the primary sound format and the repeat intervals; the music loader and the house images.
void QueueStartupLoads(CZekScene* scene) {
  g_StartupLoader.Clear();
  g_StartupLoader.Add([] { DebugPrintf("Loading global images...\n"); });
  auto count = std::make_shared<int>(0);
  if (CRezDir* dir = GlobalFolder("GAME_IMAGES")) {
    if (scene->m_pImageSetMgr) QueueImageSets(scene, dir, "GAME", count);
    g_StartupLoader.Add([count] { DebugTrace("Added %i global game image sets\n", *count); });
  } else {
    g_StartupLoader.Add([] { DebugTrace("No GAME_IMAGES sub-dir found in the rez file\n"); });
  }
  g_StartupLoader.Add([scene] {
    if (!g_pMapCoverGroup) g_pMapCoverGroup = new CSpriteGroup(scene, true);
  });
  g_StartupLoader.Add([scene] { LoadGlobalSounds(scene); });
  g_StartupLoader.Add([scene] { LoadGlobalAnimations(scene); });
  g_StartupLoader.Add([scene] {
    DebugPrintf("Initializing message box draw statics...\n");
    CreateMessageBoxStatics(scene);
  });
  g_StartupLoader.Add([scene] {
    CSoundBank* bank = scene->m_pSoundBank;
    if (bank && bank->SetPrimaryFormatFromFirstSound(true, false))
      DebugPrintf("Successfully set primary audio buffer format to first sound's settings\n");
    else
      DebugPrintf("WARNING - Unable to set the primary buffer format for the sounds!\n");
    SetSoundIntervals(bank);
  });
  g_StartupLoader.Add([] {
    DebugPrintf("Initializing the music loader...\n");
    g_MusicLoader.Clear();
    DebugPrintf("Initializing the house image manager...\n");
    g_HouseImageMgr.Init();
  });
}

}  // namespace

bool RunGameStartup(CGameMgr& mgr, CZekWindow* window, const char* commandLine) {
  CStartupValues& v = g_StartupValues;

  // 1. Logging off; images keep their alpha channels; the Windows version; the executable folder.
  v.loggingOn = false;
  g_pngAlphaSwitch = true;
  g_decodedImageAlphaSwitch = true;
  // The image scripts read and write alpha only while this is on (their mask operations need it).
  SetZimScriptAlphaEnabled(true);
  v.windowsVersion = static_cast<DWORD>(GetOsVersionCode());
  char exePath[256] = "";
  GetModuleFileNameA(nullptr, exePath, sizeof(exePath));
  CopyWhole(v.exePath, exePath);
  GetExecutableFolder(v.exeFolder, sizeof(v.exeFolder));

  // 2, 3. Data folder and settings file. Without a folder there is nowhere to keep settings, saves and
  // the log (the working folder is no place for them): start-up ends with its message.
  if (!GetDataFolder(v.dataFolder, sizeof(v.dataFolder))) {
    OutputDebugStringA("ERROR - No folder for the settings, saved games and log\n");
    ShowSystemBox(kNoDataFolderText, "TYCORAMA Framewick Edition", window ? window->GetHandle() : nullptr,
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // A data folder too long for the settings file's path is no folder to keep anything in either.
  if (!GetSettingsFilePath(v.settingsFile, sizeof(v.settingsFile))) {
    OutputDebugStringA("ERROR - The data folder's path is too long for the settings file\n");
    ShowSystemBox(kNoDataFolderText, "TYCORAMA Framewick Edition", window ? window->GetHandle() : nullptr,
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // The registry values live beside the settings, in the same data folder.
  char registryFile[sizeof(v.dataFolder) + 16];
  std::snprintf(registryFile, sizeof(registryFile), "%.*sRegistry.ini", static_cast<int>(sizeof(v.dataFolder) - 1),
                v.dataFolder);
  PlatformSetRegistryFile(registryFile);
  const char* settings = v.settingsFile;
  // A settings or registry write whose process was killed midway left its temporary beside the file.
  RemoveStaleProfileTemporaries(settings);
  RemoveStaleProfileTemporaries(registryFile);
  // So did a save's write. No other game runs on this folder now (the entry holds it), so none is in use.
  RemoveStaleSaveTemporaries();
  // Every setting start-up reads comes from one parse of the file, however large the file is.
  CProfileReadBatch settingsReads(settings);

  // 4. Developer mode.
  v.developerMode = HasDeveloperSwitch(commandLine);
  if (v.developerMode) g_bDeveloperMode = 1;

  // 5. Logging.
  if (GetPrivateProfileIntA("Internal", "EnableLogging", 0, settings) != 0) {
    v.loggingOn = true;
    StartLogFile(v.dataFolder, v.exePath, true);
  }
  // Every lookup that misses from here on is recorded, and logged once per name.
  g_MissRecord.Init();

  // 6. The engine frame base.
  DebugPrintf("CGameMgr::Init() - Enter\n");
  if (!mgr.InitFrame(window, commandLine)) return false;

  // 7. Frame timing, the main window, the start time and the desktop.
  mgr.SetUseSleep(GetPrivateProfileIntA("Internal", "EnableSleep", 0, settings) != 0);
  HWND mainWindow = window->GetHandle();
  g_hMainWnd = mainWindow;
  v.startTime = static_cast<uint64_t>(GetSystemTimeAsInt64());
  v.startTick = GetTickCount();
  mgr.m_nDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  mgr.m_nDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  mgr.m_nPaletteDisplay = 0;
  if (HDC info = CreateICA("DISPLAY", nullptr, nullptr, nullptr)) {
    mgr.m_nPaletteDisplay = (GetDeviceCaps(info, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
    DeleteDC(info);
  }
  mgr.SetFrameRate(CGameMgr::kFrameRate);
  // The game draws from the Windows-compatible generator (music picks, random cues, logic waits), so that
  // is the one seeded; the C library's generator is not used.
  WinSrand(GetTickCount());
  // The ambience pickers shuffle from this generator when first used: each start-up shuffles afresh, so
  // a game started again in the same process (as the end-to-end runs do) plays as a first start does.
  CTitleState::ResetAmbiencePicker();
  CPlayState::ResetAmbiencePicker();

  // 8. No "not responding" ghost window over a busy game.
  if (HMODULE user32 = LoadLibraryA("user32.dll"))
    if (FARPROC proc = GetProcAddress(user32, "DisableProcessWindowsGhosting")) reinterpret_cast<void (*)()>(proc)();

  // 9. Resource archives.
  DebugPrintf("Initializing RezMgr by opening the main rez file...\n");
  CRezMgr& archive = GetStartupArchive();
  archive.Close();
  bool opened = archive.OpenFromResource(nullptr, "MAIN", "REZFILE");
  char mainPath[MAX_PATH + 32];
  std::snprintf(mainPath, sizeof(mainPath), "%.*s%s.rez", static_cast<int>(sizeof(v.exeFolder) - 1), v.exeFolder,
                kAppName);
  if (!opened) opened = archive.Open(mainPath);
  if (!opened) {
    char line[sizeof(mainPath) + 64];
    std::snprintf(line, sizeof(line), "ERROR - Can't open MAIN rez file: %s\n", mainPath);
    OutputDebugStringA(line);
    DebugPrintf("Unable to add external main rez file.\n");
    ShowSystemBox("ERROR - Can't load main data file. Please re-install the game.", "TYCORAMA Framewick Edition",
                  mainWindow, MB_OK | MB_ICONERROR);
    return false;
  }
  DebugPrintf("Added MAIN rez file\n");
  g_MainSceneLinks.m_pMainArchive = &archive;
  AddOverlay(archive, "PARTNER", "PARTNER");
  AddOverlay(archive, "LOCALIZE", "TycoramaFramewickL");
  AddOverlay(archive, "EXTRA", "EXTRA");
  CRezFileSource source(&archive);

  // 10. FreeType.
  DebugPrintf("Initializing FreeType library...\n");
  InitFreeType();

  // 11. The merged info files (a fresh object for every start-up).
  DebugPrintf("Loading zif files...\n");
  g_GameInfo.Free();
  g_GameInfo.SetLogFile(&g_LogFile);
  for (const char* name : {"game.zif", "build.zif", "config.zif", "partner.zif", "localize.zif", "ingamead.zif"})
    LoadMergedInfoFile(&source, name);

  // 12. Language file and recolor definitions.
  char looseLanguage[MAX_PATH + 16];
  if (LooseFilePath(looseLanguage, sizeof(looseLanguage), "language.zif") &&
      g_GameInfo.Load(looseLanguage, nullptr, nullptr))
    g_LogFile.Printf("loaded info\\language.zif from file in exe directory\n");
  else if (g_GameInfo.Load("info\\language.zif", &source, nullptr))
    g_LogFile.Printf("loaded info\\language.zif\n");
  else
    g_LogFile.Printf("failed to load info\\language.zif\n");
  g_GameInfo.Load("info\\recolor.zif", &source, nullptr);
  g_RecolorTable.Free();
  g_RecolorTable.Load(&g_GameInfo);

  // 13. Language.
  ReadBuildString("language", "default", v.language);
  v.englishLanguage = CompareNoCase(v.language, "english") == 0;

  // 14. Localised texts.
  LoadLanguageTexts(&source);
  g_GameInfo.DumpToLog();

  // 15. Region and score-board host.
  ReadBuildString("locale", "region", v.region);
  ReadBuildString("servers", "highscore", v.scoreHost);
  ReadBuildString("servers", "tellafriend", v.tellAFriendHost);

  // 16. The developers' check for untranslated texts.
  if (g_GameInfo.GetBool("debug", nullptr, nullptr, "relpacexchartest", false))
    for (const char* type : {"text", "text1", "text2", "text3", "text4", "text5", "text6", "string"})
      g_GameInfo.ReplaceChars(type, "val", 'X', " ");

  // 17. Build parameters.
  DebugPrintf("Loading build parameter overrides...\n");
  ReadBuildParameters();

  // 18. Number settings.
  GetLocText("THOUSANDS_SEPARATOR", v.thousandsSeparator, sizeof(v.thousandsSeparator), ",");
  GetLocText("CURRENCY_SYMBOL", v.currencySymbol, sizeof(v.currencySymbol), "$");
  v.currencyAtEnd = g_GameInfo.GetBool("string", "ID", "CURRENCY_SYMBOL_AT_END", "VAL", false);

  // 19. Channel id from the registry.
  DebugPrintf("Loading build parameter overrides from the registry...\n");
  char channel[129];
  if (ReadRegString("ChannelID", v.registryFolder, channel, sizeof(channel))) CopyWhole(v.channelId, channel);

  // 20. Version texts.
  BuildVersionText(v.versionText, sizeof(v.versionText), v.partnerVersionSuffix, v.versionSuffix,
                   v.localizeVersionSuffix);
  DebugPrintf("Version string is %s...\n", v.versionText);
  // The version text (under 1024 characters) and the stamp (a date and time of under 64) always fit; the
  // precisions say so to the compiler, which cannot see how the version text was made.
  static_assert(sizeof(v.versionText) == 1024 && sizeof(v.versionTextWithStamp) >= 1023 + 2 + 63 + 2);
  std::snprintf(v.versionTextWithStamp, sizeof(v.versionTextWithStamp), "%.1023s (%.63s)", v.versionText,
                GetBuildTimeStamp());
  DebugPrintf("Version string with time stamp is %s\n", v.versionTextWithStamp);
  if (v.channelId[0])
    DebugPrintf("Channel ID is %s\n", v.channelId);
  else
    DebugPrintf("Channel ID is empty");

  // 21. Text engine.
  DebugPrintf("Initializing ZekText...\n");
  CZekText& textEngine = GetStartupTextEngine();
  textEngine.Term();
  textEngine.Init(&g_GameInfo, &source, kSystemFontsFolder, true);
  g_MainSceneLinks.m_pTextEngine = &textEngine;

  // 22. Translation table.
  LoadTranslationTable(&source);

  // 23. Window title.
  DebugPrintf("Performing version adjustments...\n");
  SetWindowTitle();

  // 24. Network layer and score boards.
  DebugPrintf("Initializing network communications...\n");
  g_ServerPost.SetLogger(v.loggingOn ? &g_LogFile : nullptr);
  g_ServerPost.Init();
  SetUpServerScoreTables();

  // 25. Options.
  DebugPrintf("Loading option settings...\n");
  g_GameOptions.Load(settings);
  mgr.m_nFullScreen = g_GameOptions.fullScreen ? 1 : 0;
  mgr.m_bMute = g_GameOptions.muteSound ? 1 : 0;
  mgr.m_nNumRuns = static_cast<DWORD>(g_GameOptions.numRuns);
  mgr.m_nNumScoreSubmits = static_cast<DWORD>(g_GameOptions.numScoreSubmits);
  for (int mode = 0; mode < 2; ++mode) {
    mgr.m_nLastLevel[mode] = g_GameOptions.lastLevel[mode];
    mgr.m_nHighestLevel[mode] = g_GameOptions.maxLevel[mode];
    mgr.m_nRunsPerMode[mode] = static_cast<DWORD>(g_GameOptions.numModeRuns[mode]);
  }

  // 26. Profiles; those of another build's version are dropped.
  DebugPrintf("Initializing and loading the user manager...\n");
  g_UserMgr.Clear();
  g_UserMgr.Load(settings);
  g_UserMgr.EnsureDefaultUser();
  if (ShouldDropProfiles(g_GameOptions.versionSuffix, v.versionSuffix)) {
    // The first write removes them from the settings file: the file as it is now is kept beside it first, so
    // a player can bring them back. Without such a copy they are not dropped.
    char kept[sizeof(v.settingsFile) + 48];
    if (KeepSettingsBeforeDrop(settings, g_GameOptions.versionSuffix, kept, sizeof(kept))) {
      DebugPrintf("The profiles of version suffix \"%s\" are dropped; the settings file that held them is "
                  "kept as %s\n",
                  g_GameOptions.versionSuffix, kept);
      g_UserMgr.DropAllProfiles();
      g_UserMgr.EnsureDefaultUser();
    } else {
      DebugPrintf("ERROR - The settings file could not be copied: the profiles of version suffix \"%s\" stay\n",
                  g_GameOptions.versionSuffix);
    }
  }
  // 27. A window needs a true-colour desktop that holds it.
  DebugPrintf("Checking for valid window mode settings...\n");
  if (!mgr.m_nFullScreen) {
    if (mgr.m_nPaletteDisplay) {
      if (AskSwitchToFullScreen("ERROR_DESKTOP_BITDEPTH", mainWindow)) {
        mgr.m_nFullScreen = 1;
      } else {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        return false;
      }
    }
    // A desktop of height 0 is one the display could not measure, not a small one: the display start
    // below then says whether the display can be reached at all.
    if (!mgr.m_nFullScreen && mgr.m_nDesktopHeight <= 0) DebugPrintf("The desktop's size is unknown\n");
    if (!mgr.m_nFullScreen && mgr.m_nDesktopHeight > 0 && mgr.m_nDesktopHeight < kMinWindowedDesktopHeight) {
      if (AskSwitchToFullScreen("ERROR_DESKTOP_RESOLUTION", mainWindow)) {
        mgr.m_nFullScreen = 1;
      } else {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        return false;
      }
    }
    g_GameOptions.fullScreen = mgr.m_nFullScreen != 0;
  }

  // 28. Display and sound.
  uint32_t flags = mgr.m_nFullScreen ? kSceneShadowCopies : (kSceneShadowCopies | kSceneWindowed);
  if (g_GameOptions.disableSysMemToVid) flags &= ~static_cast<uint32_t>(kSceneShadowCopies);
  if (g_GameOptions.preLoadAllImages) flags |= kSceneLoadIlFrames;
  flags |= kSceneCapLogicWait | kSceneSoundPriority;
  int depth = g_GameOptions.fullScreen32Bit ? 32 : 16;
  DebugPrintf("Initializing QUILLON with Flags value = %i\n", static_cast<int>(flags));
  DebugPrintf("StartFullScreen = %s\n", mgr.m_nFullScreen ? "true" : "false");
  // The options reader set the effects volume; the sound bank's start puts its own in.
  int effectsVolume = g_soundEffectsVolume;
  CZekScene* scene = &GetStartupScene();
  scene->Term();  // whatever an earlier, failed start-up left
  g_pMainScene = scene;
  bool sceneUp = InitScene(scene, mainWindow, depth, flags);
  if (!sceneUp && mgr.m_nFullScreen && depth != 16) {
    DebugPrintf("Trying to initialize QUILLON again but in full-screen 16-bit color this time...\n");
    scene->Term();
    sceneUp = InitScene(scene, mainWindow, 16, flags);
    if (!sceneUp) {
      scene->Term();
      sceneUp = InitScene(scene, mainWindow, 16, flags | kSceneWindowed);
    }
  }
  if (!sceneUp) {
    DebugPrintf("ERROR - Can't initialize QUILLON32!\n");
    ShowLocalisedSystemBox("ERROR_CANTINITQUILLON", "GAME_TITLE", mainWindow, MB_OK | MB_ICONERROR);
    return false;
  }

  // 29. Restoration, transparency, volume and the audio switches.
  scene->SetRestoreHandler(RestorationCallback);
  if (scene->m_pImageSetMgr) scene->m_pImageSetMgr->SetTransparentColor(255, 0, 255);
  g_MainSceneLinks.m_pImageSetMgr = scene->m_pImageSetMgr;
  g_MainSceneLinks.m_pMainSoundBank = scene->m_pSoundBank;
  g_soundEffectsVolume = effectsVolume;
  if (g_GameOptions.disableAllAudio) {
    g_LogFile.Printf("All audio is disabled.\n");
    g_soundOn = false;
  } else if (CGameSoundMgr* soundMgr = scene->m_pSoundMgr) {
    const char* device = soundMgr->GetDeviceName();
    if (device)
      g_LogFile.Printf("Sound Device Name is %s\n", device);
    else
      g_LogFile.Printf("Sound Device Name is NULL\n");
    if ((device && CompareNoCase(device, "Emu10k1m.sys") == 0) || g_GameOptions.disableFreqControl) {
      g_LogFile.Printf("Frequency control is disabled.\n");
      soundMgr->SetFrequencyControlDisabled(true);
    }
  }
  DebugPrintf("QUILLON has been successfully initialized.\n");

  // 30. Decoders.
  DebugPrintf("Adding OggVorbis sound decoder...\n");
  DebugPrintf("Adding Zim decoder...\n");
  RegisterDecoders();

  // 31. Sprite logics.
  DebugPrintf("Adding logics...\n");
  RegisterSpriteLogics(scene);

  // 32. House data.
  DebugPrintf("Setting up house data...\n");
  LocalizeHouseModelNames();

  // 33. State manager, showing the loading screen while the global folders load.
  DebugPrintf("Initializing the State manager...\n");
  if (!g_GameStateMgr.Init(nullptr)) return false;
  g_GameStateMgr.ChangeState(kStateLoading, 0, 0, 0);

  // 34 to 39 run while the logo shows (the loader's steps, in this order); a screen after the logos, or a
  // lookup of what they load, finishes them first.
  QueueStartupLoads(scene);

  // 40. Starting state.
  int first = v.skipLogo1 ? kStateTitle : kStateLogo;
  DebugPrintf("Setting starting state (%i)...\n", first);
  if (!g_GameStateMgr.ChangeState(first, 0, 0, 0)) return false;

  // 41. Up; the input method editor only in text dialogs where the build or the system asks for it.
  v.initialised = true;
  if (v.enableImeOnlyInTextDialogs ||
      (static_cast<int>(v.windowsVersion) < v.enableImeMinVersion && !v.englishLanguage))
    v.savedImeContext = ImmAssociateContext(mainWindow, nullptr);

  // 42. From here on shut-down writes the options and profiles back (CGameMgr::Init arms it).
  DebugPrintf("CGameMgr::Init() - Exit\n");
  return true;
}
