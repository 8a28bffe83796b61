// Shared by the fuzz targets that play what they load: a headless play world built once per process (a
// windowless display device, the scene with its image sets, sprite list, logics and ANIs, a paused dummy
// sound device, an 8x8 screen) over a folder archive in a temporary folder that holds career level 1's
// small map: two empty city lots and a 16x12 picture. A target writes the file it fuzzes into the
// archive, starts the play state (a new level or the resume of a snapshot), runs frames, and describes
// and evaluates every goal and trigger; everything is torn down again before the next input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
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
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DSound.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"
#include "tests/engine/graphics/HeadlessScreen.h"
#include "tests/engine/graphics/ImageFixtures.h"

class FuzzPlayWorld {
public:
  static FuzzPlayWorld& Get() {
    static FuzzPlayWorld* world = new FuzzPlayWorld();
    return *world;
  }

  // Writes relative (with "/" separators) under the archive's folder; the archive is opened afresh on the
  // next start.
  void Write(const std::string& relative, const void* bytes, size_t size) {
    const std::filesystem::path p = m_root / relative;
    std::filesystem::create_directories(p.parent_path());
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
      if (size > 0) std::fwrite(bytes, 1, size, f);
      std::fclose(f);
    }
  }
  void Remove(const std::string& relative) {
    std::error_code ec;
    std::filesystem::remove(m_root / relative, ec);
  }

  // The archive opened afresh over what was written; false when it cannot be.
  bool OpenArchive() {
    m_archive.Close();
    return m_archive.Open(m_root.string().c_str());
  }
  CZekScene* Scene() { return &m_scene; }
  DDrawMgr* Display() { return &m_ddraw; }

  // A new career game (or, with a snapshot stored and LoadPending set by the caller, its resume) on the
  // play state; false when the state change failed. The play globals start as a fresh game's.
  bool StartPlay(int mode) {
    if (!OpenArchive()) return false;
    g_nGameMode = static_cast<DWORD>(mode);
    g_nLevelToPlay = 1;
    g_nCurrentLevel = 1;
    g_nCurrentCasualMap = 1;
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

  // A frame of ms on both clocks; the play state's own sub-state commands go to it, the rest are dropped.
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

  // The play state torn down without a save, the commands it left dropped.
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
  }

private:
  FuzzPlayWorld() {
    char pattern[] = "/tmp/zek_fuzz_world_XXXXXX";
    const char* made = mkdtemp(pattern);
    m_root = made != nullptr ? made : "/tmp";
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Get().m_root, ec);
    });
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
    // The game's sprite logics, registered as start-up registers them, so the sprites a level makes run.
    RegisterSpriteLogics(&m_scene);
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
    g_pMainScene = &m_scene;
    ResetGameFrame();
    // The map pictures the city map shows, and career level 1's map.
    for (int frame : {0, 1}) {
      m_sets.AddBlankFrame(16, 12, "GAME_DUMMY_MAPS", frame, false);
      m_sets.AddBlankFrame(4, 4, "GAME_MAP_TITLE", frame, false);
    }
    fixtures::Bytes pixels(16 * 12 * 3, 90);
    const fixtures::Bytes png = fixtures::Png(16, 12, PNG_FORMAT_RGB, pixels);
    Write("MAPS/IMAGES/BKGNDS/LEVEL01.PNG", png.data(), png.size());
    const std::string plots = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=100\nyMap=200\n[Plot 2]\nxMap=200\nyMap=200\n"
                              "[Plot 3]\nxMap=300\nyMap=200\n";
    Write("MAPS/PLOTS/LEVEL01.ZIF", plots.data(), plots.size());
    const std::string layout = "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=2\nOwner=0\n[Plot 3]\nModel=0\n";
    Write("MAPS/LAYOUTS/LEVEL01.ZIF", layout.data(), layout.size());
  }

  std::filesystem::path m_root;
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
};
