// Shared by the fuzz targets that play what they load: a headless play world built once per process (a
// windowless display device, the scene with its image sets, sprite list, logics and ANIs, a paused dummy
// sound device, an 8x8 screen) over the shipped data set as the main archive, with the global pictures and
// animations loaded as start-up loads them, so the houses show their pictures and icons, the talks read
// their files and every career level and casual map can be played. A target lays the file it fuzzes over
// the archive, starts the play state (a new level or the resume of a snapshot), plays it with a player
// that answers the city's trouble and makes the moves the input asks for, and describes and evaluates
// every goal and trigger; the play is torn down and the archive put back before the next input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SaveGame.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/main/GameWiring.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/LevelSignMgr.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DSound.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"
#include "platform/WinRand.h"
#include "tests/engine/core/RezTestArchive.h"
#include "tests/engine/graphics/HeadlessScreen.h"
#include "tests/engine/graphics/ImageFixtures.h"

// The level a play input asks for: its first byte, taken modulo 38, picks career level 1..30 (0..29) or
// casual map 1..8 (30..37).
struct FuzzLevelChoice {
  int mode = 0;
  int level = 1;
  static constexpr int kChoices = CLevelMgr::kCareerLevels + CLevelMgr::kCasualMaps;
  static FuzzLevelChoice FromByte(uint8_t byte) {
    const int pick = byte % kChoices;
    return pick < CLevelMgr::kCareerLevels ? FuzzLevelChoice{0, pick + 1}
                                           : FuzzLevelChoice{1, pick - CLevelMgr::kCareerLevels + 1};
  }
};

class FuzzPlayWorld {
public:
  // The frame the rules are played at: the engine never hands them a longer one.
  static constexpr DWORD kFrameMs = 100;

  static FuzzPlayWorld& Get() {
    static FuzzPlayWorld* world = new FuzzPlayWorld();
    return *world;
  }

  // Lays bytes over the shipped archive as the file at relative ("/" separators, upper case, with its
  // type) until PutBack; false when the archive refuses the overlay.
  bool Overlay(const std::string& relative, const void* bytes, size_t size) {
    m_overlays.push_back(reztest::Build({{relative, std::string(static_cast<const char*>(bytes), size)}}));
    const std::vector<uint8_t>& image = m_overlays.back();
    m_overlaid = true;
    return m_archive.AddFromMemory(image.data(), static_cast<uint32_t>(image.size()), true);
  }
  // The main archive is a small one that holds only the file at relative until PutBack, for a target that
  // reads one file and needs nothing of the data set.
  bool ReadAlone(const std::string& relative, const void* bytes, size_t size) {
    m_overlays.push_back(reztest::Build({{relative, std::string(static_cast<const char*>(bytes), size)}}));
    const std::vector<uint8_t>& image = m_overlays.back();
    g_MainSceneLinks.m_pMainArchive = &m_alone;
    return m_alone.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size()));
  }
  // The shipped archive back as the main one, as it was: opened afresh after an overlay. (An overlay
  // cannot be taken back, and each costs the archive a stream that a later one does not free; laying the
  // shipped file back over it would leave every input holding more memory than it freed, which libFuzzer
  // takes for a leak and runs the input again to check.)
  void PutBack() {
    g_MainSceneLinks.m_pMainArchive = &m_archive;
    m_alone.Close();
    if (m_overlaid) m_archive.OpenFromMemory(m_shipped.data(), static_cast<uint32_t>(m_shipped.size()));
    m_overlaid = false;
    m_overlays.clear();
  }
  CZekScene* Scene() { return &m_scene; }
  DDrawMgr* Display() { return &m_ddraw; }

  // A new game in the mode on the level (or, with a snapshot stored and LoadPending set by the caller,
  // its resume) on the play state; false when the state change failed. The play globals and the random
  // numbers start as a fresh process's.
  bool StartPlay(int mode, int level = 1) {
    LoadPictures();
    WinSrand(1);
    CPlayState::ResetAmbiencePicker();
    g_nGameMode = static_cast<DWORD>(mode);
    g_nLevelToPlay = level;
    g_nCurrentLevel = level;
    g_nCurrentCasualMap = level;
    g_bBetweenLevels = 0;
    g_bNoAutoSave = 1;
    g_nGameClock = 0;
    g_nFrameTime = 0;
    g_nMapClickDeadline = 0;
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    g_LevelMgr = CLevelMgr();
    return g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0) && g_pPlayState != nullptr;
  }
  CPlayState* Play() { return static_cast<CPlayState*>(g_pPlayState); }

  // The global pictures and animations, on the first play (a target that only reads files needs none).
  void LoadPictures() {
    if (m_picturesLoaded) return;
    m_picturesLoaded = true;
    if (CRezDir* images = m_archive.GetDirFromPath("GAME_IMAGES")) m_sets.LoadDirTree(images, "GAME", "_");
    if (CRezDir* anis = m_archive.GetDirFromPath("GAME_ANIS")) m_anis.LoadDirectory(anis, "GAME", "_");
  }

  // A frame of ms on both clocks; the play state's own sub-state commands go to it, the rest are dropped.
  // A goals sign that holds the level is continued after a second, as a player reads it.
  void Frame(DWORD ms) {
    g_nFrameTime = ms;
    g_nGameClock += ms;
    PlatformAdvanceFakeTicks(ms);
    if (Play() == nullptr) return;
    Play()->Update();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_COMMAND || Play() == nullptr) continue;
      const WORD id = LOWORD(msg.wParam);
      if (id == kCmdPlaySubState || id == kCmdPlayJumpSubState || id == kCmdPlayScheduleSubState)
        Play()->OnCommand(0, id, msg.lParam);
    }
    if (Play() == nullptr) return;
    const bool goalsSign = Play()->GetSubState() == kSubIntro && PlayView().IsLevelSignShowing();
    m_signShownMs = goalsSign ? m_signShownMs + ms : 0;
    if (m_signShownMs >= 1000) {
      m_signShownMs = 0;
      Play()->OnCommand(0, kCmdSignGoalsContinue, 0);
    }
  }

  // Frames of kFrameMs for the game time ms, longer by half a second for each move, but at most a minute
  // (an input must stay quick); every half second of play the player makes the next move (moves: pairs
  // of op and argument, see Move), every second it answers the trouble on the map, and every five seconds
  // every goal is described and evaluated. Ends early when the play state is gone.
  void PlayFor(int32_t ms, const uint8_t* moves, size_t moveBytes) {
    constexpr int64_t kLongestMs = 60 * 1000;
    const int64_t total = std::min<int64_t>(kLongestMs, ms + 500 * static_cast<int64_t>(moveBytes / 2));
    size_t next = 0;
    for (int frame = 0; static_cast<int64_t>(frame) * kFrameMs < total && Play() != nullptr; ++frame) {
      Frame(kFrameMs);
      if (frame % 5 != 4 || Play() == nullptr || Play()->GetSubState() != kSubPlaying) continue;
      if (next + 1 < moveBytes) {
        Move(moves[next], moves[next + 1]);
        next += 2;
      }
      if (frame % 10 == 9) AnswerTrouble();
      if (frame % 50 == 49) DescribeGoals();
    }
  }

  // Every goal and trigger described (long and short, within the text size) and evaluated.
  static void DescribeGoals() {
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      for (CGoal* goal = g_GoalMgr.GetGoal(i); goal != nullptr; goal = goal->trigger) {
        char text[kGoalTextSize + 1];
        text[kGoalTextSize] = '\x5a';
        if (goal->GetDescription(text) && std::strlen(text) >= kGoalTextSize) __builtin_trap();
        if (goal->GetShortDescription(text) && std::strlen(text) >= kGoalTextSize) __builtin_trap();
        if (text[kGoalTextSize] != '\x5a') __builtin_trap();
        goal->Evaluate();
      }
    }
    char line[1024];
    g_GoalMgr.GetVisibleGoalsText(line);
  }

  // The play stored as the game stores it; false when it refuses (as it does outside the level's play).
  bool StoreGame() {
    if (Play() == nullptr) return false;
    m_store.resize(CSavedGames::kImageSize);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(m_store.data(), m_store.size());
    return Play()->SaveGame(cursor);
  }

  // The play state torn down without a save, the commands it left dropped, the archive put back.
  void StopPlay() {
    g_bNoAutoSave = 1;
    g_GameStateMgr.Term();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    m_list.Term();
    m_stamps.Term();
    g_SavedGames.LoadPending = 0;
    g_nStoredSaveLength = 0;
    m_signShownMs = 0;
    PutBack();
  }

private:
  // The player's answer to trouble on its plots, as a player clicks the plot's menu: cards opened,
  // damage repaired, taxes paid, crews sent, offers taken.
  static void AnswerTrouble() {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      CPlot* p = g_CityMap.GetPlot(i);
      if (p == nullptr) continue;
      const bool mine = p->Property.Owner == kOwnerPlayer;
      switch (p->State) {
        case kPlotLucketCard:
        case kPlotPursehallCard:
        case kPlotRoyaltyCheck: g_CityMap.SelectPlot(p); break;
        case kPlotDamaged: p->StartRepair(); break;
        case kPlotTaxesDue: p->PayTaxes(); break;
        case kPlotFlooded: p->StartWaterResponse(); break;
        case kPlotOutage: p->StartUtilityResponse(); break;
        case kPlotMedicalEmergency: p->StartMedicResponse(); break;
        case kPlotParkDirty:
          if (mine) p->StartParkCleaning();
          break;
        case kPlotHelpWanted:
          if (mine) p->StartAssignWorker();
          break;
        case kPlotOfferToBuy:
          if (mine) p->Sell(p->Property.OfferAmount, kOwnerCity);
          break;
        default: break;
      }
    }
  }

  // One move of the input: op picks what the bar, the map or a developer key does, arg the plot (its index
  // modulo the map's plots; arg / 8 the model or colour) or the purchase option.
  void Move(uint8_t op, uint8_t arg) {
    const int plots = g_CityMap.GetPlotCount();
    CPlot* p = plots > 0 ? g_CityMap.GetPlot(arg % plots) : nullptr;
    switch (op % 32) {
      case 0: g_Player.HireWorkers(arg % 3); return;
      case 1: g_Player.BuyMaterials(arg % 6); return;
      case 2: g_Player.BuyBlueprint(1 + arg % 41); return;
      case 3: g_Player.AddMoney(1000 * (arg + 1), false); return;
      case 24: g_EventMgr.ForceDamageEvent(); return;
      case 25: g_EventMgr.ForceMailEvent(); return;
      case 26: g_EventMgr.ForceForSaleEvent(); return;
      case 27: g_EventMgr.ForceBuyOfferEvent(); return;
      case 28: g_EventMgr.ForceRowdyEvent(); return;
      case 29: g_EventMgr.ForceSmokeEvent(); return;
      case 30: g_EventMgr.ForceMedicEvent(); return;
      case 31: Play()->OnCommand(0, kPcTutorialSkipped, 0); return;
      default: break;
    }
    if (p == nullptr) return;
    switch (op % 32) {
      case 4: g_CityMap.SelectPlot(p); break;
      case 5: p->StartConstruction(1 + (arg >> 3) % 41); break;
      case 6: p->StartUpgrade(); break;
      case 7: p->StartDemolish(); break;
      case 8: p->StartRepair(); break;
      case 9: p->StartPaint(1 + (arg >> 3) % kMaxPaintColor); break;
      case 10: p->StartLandscape(); break;
      case 11: p->StartInspection(); break;
      case 12: p->StartRestore(); break;
      case 13: p->StartParkCleaning(); break;
      case 14: p->StartAssignWorker(); break;
      case 15: p->BuyAtAskingPrice(); break;
      case 16: p->BuyAtOffer(); break;
      case 17: p->BuyAtLowOffer(); break;
      case 18: p->ListForSale(); break;
      case 19: p->UnlistForSale(); break;
      case 20: p->Sell(p->Property.OfferAmount, kOwnerCity); break;
      case 21: p->BuyPermit(); break;
      case 22: p->PayTaxes(); break;
      case 23: p->StartUtilityResponse(); break;
      default: break;
    }
  }

  // The shipped data set, staged by the build as a folder, read whole once into one archive image in
  // memory: opening that afresh costs a tenth of listing the folder's thousands of files again. The map
  // backgrounds and the map picture set they are copied into, which only the drawing reads, become
  // pictures of 16x12: decoding a full-screen map took half of each input's time.
  static bool OnlyDrawn(const std::string& folder) {
    return folder == "MAPS/IMAGES/BKGNDS/" || folder == "GAME/IMAGES/DUMMY/MAPS/";
  }
  static void Collect(CRezDir* dir, const std::string& prefix, std::vector<std::pair<std::string, std::string>>* files) {
    static const fixtures::Bytes small = fixtures::Png(16, 12, PNG_FORMAT_RGB, fixtures::Bytes(16 * 12 * 3, 90));
    for (CRezType* type = dir->GetFirstType(); type != nullptr; type = dir->GetNextType(type)) {
      char code[8];
      RezTypeToString(type->GetCode(), code);
      for (CRezItem* item = type->GetFirstItem(); item != nullptr; item = type->GetNextItem(item)) {
        if (OnlyDrawn(prefix)) {
          files->emplace_back(prefix + item->GetName() + ".PNG", std::string(small.begin(), small.end()));
          continue;
        }
        const void* bytes = item->Load();
        files->emplace_back(prefix + item->GetName() + "." + code,
                            bytes != nullptr ? std::string(static_cast<const char*>(bytes), item->GetSize()) : "");
        item->Unload();
      }
    }
    for (CRezDir* sub = dir->GetFirstSubDir(); sub != nullptr; sub = dir->GetNextSubDir(sub))
      Collect(sub, prefix + sub->GetName() + "/", files);
  }
  void OpenShippedData() {
    CRezMgr folder;
    std::vector<std::pair<std::string, std::string>> files;
    if (folder.Open(ZEK_DATA_LINK) && folder.GetRootDir() != nullptr) Collect(folder.GetRootDir(), "", &files);
    if (!files.empty()) m_shipped = reztest::Build(files);
    if (files.empty() || !m_archive.OpenFromMemory(m_shipped.data(), static_cast<uint32_t>(m_shipped.size()))) {
      std::fprintf(stderr, "The play world cannot read the data set %s\n", ZEK_DATA_LINK);
      std::exit(1);
    }
  }

  FuzzPlayWorld() {
    PlatformSetFakeTickClock(true, 1000, 0);
    PlatformDDrawSetDesktopDepth(32);
    m_ddraw.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL);
    m_ddraw.ReadPixelFormat();
    m_scene.m_pDDrawMgr = &m_ddraw;
    m_scene.m_pImageSetMgr = &m_sets;
    m_scene.m_pPaletteMgr = &m_palettes;
    m_sets.m_id = 0;
    m_sets.m_pScene = &m_scene;
    m_sets.Init();
    m_sets.SetTransparentColor(255, 0, 255);
    m_palettes.m_id = 0;
    m_palettes.m_pScene = &m_scene;
    for (CZekElement* e : {static_cast<CZekElement*>(&m_logics), static_cast<CZekElement*>(&m_list),
                           static_cast<CZekElement*>(&m_anis), static_cast<CZekElement*>(&m_stamps)}) {
      e->m_id = 0;
      e->m_pScene = &m_scene;
    }
    m_scene.m_pLogicMgr = &m_logics;
    m_scene.m_pSpriteList = &m_list;
    m_scene.m_pAniMgr = &m_anis;
    m_scene.m_pImageSpriteList = &m_stamps;
    m_scene.m_initialised = true;
    m_scene.m_flags |= kSceneWindowed;
    CZekSpriteList::ResetFrameClock();
    m_sound.Init(nullptr, DSSCL_PRIORITY, 0);
    ZekDirectSoundPauseDevice(m_sound.GetDirectSound(), true);
    m_bank.SetSceneSoundMgr(&m_sound);
    m_bank.AttachManager(false);
    m_scene.m_pSoundBank = &m_bank;
    m_scene.m_pSoundMgr = &m_sound;
    for (CZekImage* image : {&m_back, &m_background}) {
      image->m_id = image == &m_back ? kImageBackBuffer : kImageBackground;
      image->m_pScene = &m_scene;
      image->Create(8, 8, 32, 0);
    }
    m_screen.Attach(m_scene, m_back, m_background);
    WireGame();
    PlatformSetDebugOutputHook([](const char*, void*) {}, nullptr);
    g_MainSceneLinks = CMainSceneLinks{};
    g_MainSceneLinks.m_pMainArchive = &m_archive;
    g_MainSceneLinks.m_pImageSetMgr = &m_sets;
    g_pMainScene = &m_scene;
    ResetGameFrame();
    // As start-up: the decoders, the sprite logics, the global pictures and animations, the house images.
    RegisterDecoders();
    RegisterSpriteLogics(&m_scene);
    OpenShippedData();
    if (CRezDir* maps = m_archive.GetDirFromPath("GAME_IMAGES_DUMMY_MAPS")) m_sets.LoadSet(maps, "GAME_DUMMY_MAPS");
    g_HouseImageMgr.Init();
    // The play runs its rules and sprite logics undrawn, as the game does with its drawing off.
    g_bDrawingOff = 1;
  }

  DDrawMgr m_ddraw;
  CZekScene m_scene;
  CZekImageSetMgr m_sets;
  CZekPaletteMgr m_palettes;
  CZekLogicMgr m_logics;
  CZekSpriteList m_list;
  CZekAniMgr m_anis;
  CZekImageSpriteList m_stamps;
  CGameSoundMgr m_sound;
  CSoundBank m_bank{nullptr, 0, 0};
  CZekImage m_back;
  CZekImage m_background;
  HeadlessScreen m_screen;
  CRezMgr m_archive;
  CRezMgr m_alone;
  std::vector<uint8_t> m_shipped;
  std::vector<uint8_t> m_store;
  // This input's archive images: the archives read them until PutBack.
  std::vector<std::vector<uint8_t>> m_overlays;
  bool m_overlaid = false;
  DWORD m_signShownMs = 0;
  bool m_picturesLoaded = false;
};
