// The casual map select on the headless game-state scene with tiny button pictures: a new profile's open
// and locked maps, the locked box, the start of a map, Escape and the menu button, and the globe music
// faded in on entering and out on leaving.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MusicLoader.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/screens/EndlessState.h"
#include "platform/Win32Window.h"

namespace {

// Fixture for the casual map select. It links the sprite logics and the sound bank, writes a 4×4
// grey PNG as frames 1 to 4 of three button sets and the title, adds the globe music, and opens
// the archive before draining commands.
struct EndlessTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    g_CurrentUser.Reset();
    // 16 bytes of 0x80 are the 4×4 grey pixels.
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    for (const char* set : {"PLAYGREEN", "PLAYGREENLOCKED", "MENU"})
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("ENDLESS/IMAGES/BUTTONS/") + set + "/" + std::to_string(frame) + ".PNG", tiny);
    Write("ENDLESS/IMAGES/TITLE/1.PNG", tiny);
    Write("MUSIC/GLOBE.WAV", SmallWave());
    OpenArchive();
    TakeCommands();
  }
  // Term runs before the music loader and the profile are cleared, so the leaving state still
  // finds them.
  void TearDown() override {
    g_GameStateMgr.Term();
    g_MusicLoader.Clear();
    g_CurrentUser.Reset();
    ResetMessageBoxRequest();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  // Commands posted while entering are drained here, so a later Posted only returns what the test
  // itself causes.
  CEndlessState* Enter() {
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateEndless, 0, 0, 0));
    TakeCommands();
    return static_cast<CEndlessState*>(g_GameStateMgr.GetCurrentGameState());
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
};

TEST_F(EndlessTest, NewProfileHasMapOneOpenAndTheOthersLocked) {
  g_nGameMode = 0;
  CEndlessState* endless = Enter();
  ASSERT_NE(endless, nullptr);
  // Entering the screen sets g_nGameMode from 0 to 1.
  EXPECT_EQ(g_nGameMode, 1u);
  CZekGuiMgr* gui = endless->GetGuiMgr();
  ASSERT_NE(gui, nullptr);
  // Map n has an open button with id 200+n or a locked one with id 300+n, never both. Id 100 is
  // the menu.
  EXPECT_NE(gui->FindControl(201), nullptr);
  EXPECT_EQ(gui->FindControl(301), nullptr);
  for (int map = 2; map <= 8; ++map) {
    EXPECT_EQ(gui->FindControl(200 + map), nullptr) << map;
    EXPECT_NE(gui->FindControl(300 + map), nullptr) << map;
  }
  EXPECT_NE(gui->FindControl(100), nullptr);
  EXPECT_EQ(gui->FindControl(101), nullptr);
  // The locked button of map 3 is placed at (273, 546), and the menu button sits lower, at y 746.
  ASSERT_NE(list.FindSpriteById(303), nullptr);
  EXPECT_EQ(list.FindSpriteById(303)->m_x, 273);
  EXPECT_EQ(list.FindSpriteById(303)->m_y, 546);
  EXPECT_EQ(list.FindSpriteById(100)->m_y, 746);
  // A map with a casual status opens.
  g_GameStateMgr.Term();
  // Casual status 1 on map 6 swaps its locked button 306 for the open button 206.
  g_CurrentUser.AllCasualLevelStatus[6] = 1;
  endless = Enter();
  EXPECT_NE(endless->GetGuiMgr()->FindControl(206), nullptr);
  EXPECT_EQ(endless->GetGuiMgr()->FindControl(306), nullptr);
}

TEST_F(EndlessTest, LockedMapsSayWhyOpenMapsStartAGame) {
  CEndlessState* endless = Enter();
  ASSERT_NE(endless, nullptr);
  char key[32];
  CEndlessState::LockedBodyKey(3, key, sizeof(key));
  EXPECT_STREQ(key, "EndlessLocked3");
  // A locked button is handled by pushing a plain message box with the map-locked header, not by
  // starting a game.
  EXPECT_TRUE(endless->OnCommand(0, 303, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState()->GetId(), kStateMessageBox);
  EXPECT_EQ(static_cast<DWORD>(g_MessageBoxRequest.resultTag), kTagPlainMessage);
  EXPECT_STREQ(g_MessageBoxRequest.header, "GAME_MESSAGEBOXHEADERS_MAPLOCKED");
  // Popping the box makes the map screen current again before the open button is tried.
  g_GameStateMgr.PopDialog();
  // An open button sets g_nCurrentCasualMap to its map and posts kCmdNewGame with 0.
  EXPECT_TRUE(endless->OnCommand(0, 203, 0));
  EXPECT_EQ(g_nCurrentCasualMap, 3);
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdNewGame, 0}}));
  // 209 is past map 8 and 300 is below the first locked id, so neither is handled.
  EXPECT_FALSE(endless->OnCommand(0, 209, 0));
  EXPECT_FALSE(endless->OnCommand(0, 300, 0));
}

TEST_F(EndlessTest, EscapeActsAsTheMenuButton) {
  CEndlessState* endless = Enter();
  ASSERT_NE(endless, nullptr);
  // Escape does not leave directly: it posts the menu command, and only that command, fed back,
  // posts kCmdTitle2.
  EXPECT_TRUE(endless->OnKeyDown(VK_ESCAPE, 0));
  const auto posted = Posted();
  ASSERT_EQ(posted, (std::vector<std::pair<WORD, LPARAM>>{{kCmdEndlessMenu, 0}}));
  EXPECT_TRUE(endless->OnCommand(0, posted[0].first, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdTitle2, 0}}));
  // Letter keys are not handled here.
  EXPECT_FALSE(endless->OnKeyDown('U', 0));
  EXPECT_FALSE(endless->OnKeyDown('A', 0));
}

TEST_F(EndlessTest, GlobeMusicFadesInAndOut) {
  CEndlessState* endless = Enter();
  ASSERT_NE(endless, nullptr);
  // While the screen is current the track is 99 and the loader does not hold MUSIC_GLOBE; Leave
  // puts it back into the loader.
  EXPECT_EQ(GetMusicTrack(), 99);
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_GLOBE"));
  endless->Leave(kStateTitle);
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_GLOBE"));
  // Without its pictures the screen has no buttons, and makes none on later frames.
  g_GameStateMgr.Term();
  // The archive is closed before the ENDLESS folder is removed and opened again afterwards, so the
  // next Enter finds no button pictures.
  archive.Close();
  std::filesystem::remove_all(root / "ENDLESS");
  OpenArchive();
  endless = Enter();
  ASSERT_NE(endless, nullptr);
  // A 16 ms frame still moves the screen's time on by 16 with zero controls; the frame time is
  // reset to 0 so later tests do not inherit it.
  g_nFrameTime = 16;
  endless->Update();
  EXPECT_EQ(endless->GetGuiMgr()->GetCount(), 0);
  EXPECT_EQ(endless->GetTime(), 16u);
  g_nFrameTime = 0;
}

}  // namespace
