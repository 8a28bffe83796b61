// The game-state layer: state names and the factory, folder loads and releases by prefix under the flag
// word, screen pictures by type order, the mode-change and restore hooks, the fps overlay, and the
// placeholder screens and dialogs on a headless scene over a folder archive.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>

#include "GameStateFixture.h"
#include "engine/core/RezDir.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/main/StateTable.h"
#include "platform/Win32Window.h"

namespace {

using GameStateTest = GameStateFixture;

// The green byte of a 0x00RRGGBB pixel; grey pictures have equal channels, so one channel is
// enough.
int Channel(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }

// Each format gets an 8×8 picture of one grey level, matching the screen size so it fits.
fixtures::Bytes GreyPng(uint8_t value) {
  return fixtures::Png(GameStateFixture::kScreenSize, GameStateFixture::kScreenSize, PNG_FORMAT_GRAY,
                       fixtures::Bytes(GameStateFixture::kScreenSize * GameStateFixture::kScreenSize, value));
}
fixtures::Bytes GreyJpeg(uint8_t value) {
  return fixtures::Jpeg(GameStateFixture::kScreenSize, GameStateFixture::kScreenSize, 3,
                        fixtures::Bytes(GameStateFixture::kScreenSize * GameStateFixture::kScreenSize * 3, value));
}
fixtures::Bytes GreyPcx(uint8_t value) {
  return SceneFixture::SolidPcx(GameStateFixture::kScreenSize, GameStateFixture::kScreenSize, value);
}

// Ids 16, 23 and 34 have names but no state; ids left out of the table have no name.
TEST(StateIds, EveryIdHasItsNameAndOthersAreUnknown) {
  const struct {
    int id;
    const char* name;
    bool hasState;
  } ids[] = {
      {1, "LOGO", true},         {2, "LOGO2", true},       {3, "TITLE", true},
      {4, "PLAY", true},         {5, "MESSAGEBOX", true},  {6, "MENU", true},
      {7, "OPTIONS", true},      {8, "SCORENAME", true},   {9, "SCORES", true},
      {10, "EMAILCAPTURE", true}, {12, "NETCHECK", true},  {13, "NONET", true},
      {16, "SELECT", false},     {18, "LOADING", true},    {19, "NOCOMM", true},
      {21, "GAMEPLAY", true},    {23, "DOWNLOAD", false},  {25, "QUIT", true},
      {27, "MODE", true},        {28, "POPUPTIP", true},   {29, "USERNAME", true},
      {30, "USERLIST", true},    {34, "JOIN", false},      {43, "TELLFRIEND", true},
      {44, "WORKINGTELLAFRIEND", true}, {46, "GLOBE", true}, {47, "ENDLESS", true},
      {48, "MAIL", true},        {49, "LEVEL", true},      {50, "TRAVEL", true},
      {51, "LOGO3", true},       {52, "LOGO4", true},      {53, "LOGO5", true},
      {54, "MOREGAMES", true},
  };
  // Keeps the table from losing rows unnoticed.
  EXPECT_EQ(std::size(ids), 34u);
  for (const auto& c : ids) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(GetStateName(c.id), c.name);
    CGameState* state = CreateGameState(c.id, 0, 0, 0);
    EXPECT_EQ(state != nullptr, c.hasState);
    if (state) {
      EXPECT_EQ(state->GetId(), -1);  // built and reset, not started
      EXPECT_EQ(state->GetFolder(), nullptr);
    }
    delete state;
  }
  // Zero, a negative id, gaps inside the range and an id past the end all give "Unknown" and no
  // state.
  for (int id : {0, -1, 11, 14, 45, 99}) {
    EXPECT_STREQ(GetStateName(id), "Unknown");
    EXPECT_EQ(CreateGameState(id, 0, 0, 0), nullptr);
  }
}

// A refused id fails ChangeState and PushDialog without ending the current state, and refusals
// keep the current and suspended pair as they were.
TEST_F(GameStateTest, IdsWithoutStateLeaveBothStatesAsTheyWere) {
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  CZekState* title = g_GameStateMgr.GetCurrentState();
  EXPECT_FALSE(g_GameStateMgr.ChangeState(kStateSelect, 0, 0, 0));
  EXPECT_FALSE(g_GameStateMgr.PushDialog(kStateDownload, 0, 0, 0));
  EXPECT_FALSE(g_GameStateMgr.ChangeState(kStateJoin, 0, 0, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), title);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);

  // Pushing a dialog makes the menu current and suspends the title beneath it.
  ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0));
  CZekState* menu = g_GameStateMgr.GetCurrentState();
  EXPECT_FALSE(g_GameStateMgr.ChangeState(kStateSelect, 0, 0, 0));
  EXPECT_FALSE(g_GameStateMgr.ChangeState(kStateJoin, 0, 0, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), menu);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), title);
}

// c walks all four flag words. Bit 0 set skips loading the folder, and bit 1 set keeps what was
// loaded when the state is left. For c = 2, the title's set, sound and ANI load and are still
// there after the change to LOGO.
TEST_F(GameStateTest, FlagWordDecidesWhatLoadsAndWhatIsReleased) {
  Write("TITLE/IMAGES/LOGO/LOGO1.PCX", GreyPcx(7));
  Write("TITLE/SOUNDS/CLICK.WAV", SmallWave());
  Write("TITLE/ANIS/SPIN.ANI", BuildAni({}));
  OpenArchive();
  for (DWORD c = 0; c <= 3; ++c) {
    SCOPED_TRACE(c);
    // Added under the title's prefix before entering, so a release also removes sets the state did
    // not load itself.
    ASSERT_NE(sets.AddBlankFrame(4, 4, "TITLE_OLD", 1, false), nullptr);
    ASSERT_NE(sets.AddBlankFrame(4, 4, "TITLEBAR", 1, false), nullptr);
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, c));
    auto* title = g_GameStateMgr.GetCurrentGameState();
    EXPECT_NE(title->GetFolder(), nullptr);
    const bool loads = (c & 1) == 0;
    const bool releases = (c & 2) == 0;
    EXPECT_EQ(sets.FindSet("TITLE_LOGO") != nullptr, loads);
    EXPECT_EQ(bank.FindSound("TITLE_CLICK") != nullptr, loads);
    EXPECT_EQ(anis.Find("TITLE_SPIN") != nullptr, loads);

    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
    EXPECT_EQ(sets.FindSet("TITLE_OLD") != nullptr, !releases);
    EXPECT_EQ(sets.FindSet("TITLE_LOGO") != nullptr, loads && !releases);
    EXPECT_EQ(bank.FindSound("TITLE_CLICK") != nullptr, loads && !releases);
    EXPECT_EQ(anis.Find("TITLE_SPIN") != nullptr, loads && !releases);
    // TITLEBAR shares the letters but not the "TITLE_" prefix, so it is never released.
    EXPECT_NE(sets.FindSet("TITLEBAR"), nullptr);
    // Everything is emptied so that the next c starts with no state and no loaded items.
    g_GameStateMgr.Term();
    sets.DeleteAll();
    bank.RemoveAll();
    anis.Term();
  }
}

// Only SCREENS exists under LOGO, so each of the three missing subfolders is traced once and the
// change still succeeds.
TEST_F(GameStateTest, MissingFolderAndSubfoldersAreTracedNotFailed) {
  Write("LOGO/SCREENS/LOGO.PCX", GreyPcx(9));
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  EXPECT_NE(g_GameStateMgr.GetCurrentGameState()->GetFolder(), nullptr);
  EXPECT_EQ(CountTraces("Images sub-folder not found for LOGO state. 0 image sets added\n"), 1);
  EXPECT_EQ(CountTraces("Sounds sub-folder not found for LOGO state. 0 sounds added\n"), 1);
  EXPECT_EQ(CountTraces("Anis sub-folder not found for LOGO state. 0 anis added\n"), 1);

  traces.clear();
  // SCORES has no folder at all, so the change succeeds with a null folder and a single warning.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentGameState()->GetFolder(), nullptr);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "WARNING - Can't get rez dir for SCORES state!\n");
}

// A and B show which type wins when two exist, PCX over PNG and JPG over PNG; C and D each exist
// in one type only, and E in none.
TEST_F(GameStateTest, ScreenPictureTypesAreTriedInOrder) {
  Write("TITLE/SCREENS/A.PCX", GreyPcx(0x20));
  Write("TITLE/SCREENS/A.PNG", GreyPng(0xA0));
  Write("TITLE/SCREENS/B.JPG", GreyJpeg(0x60));
  Write("TITLE/SCREENS/B.PNG", GreyPng(0xA0));
  Write("TITLE/SCREENS/C.PNG", GreyPng(0xA0));
  Write("TITLE/SCREENS/D.JP2", Jp2Bytes(kScreenSize, kScreenSize, 0xC0, 0xC0, 0xC0));
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  CGameState* title = g_GameStateMgr.GetCurrentGameState();
  const struct {
    const char* name;
    bool found;
    int grey;
  } cases[] = {{"A", true, 0x20}, {"B", true, 0x60}, {"C", true, 0xA0}, {"D", true, 0xC0}, {"E", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(title->ShowScreenImage(c.name, CGameState::kTargetBackground, false), c.found);
    if (c.found) {
      EXPECT_STREQ(title->GetScreenImageName(), c.name);
      // The tolerance allows for small decoding differences in the grey level.
      EXPECT_NEAR(Channel(PixelOf(background)), c.grey, 2);
    }
  }
  // The failed show of E leaves the last shown name in place.
  EXPECT_STREQ(title->GetScreenImageName(), "D");

  // Any other target is the back buffer (the presentation it asks for is checked on a real scene).
  EXPECT_TRUE(title->ShowScreenImage("A", 0, true));
  EXPECT_NEAR(Channel(PixelOf(back)), 0x20, 2);
}

// Each rejected picture or name fails and keeps "OK" as the shown picture.
TEST_F(GameStateTest, ScreenPictureRefusesBadPicturesAndNames) {
  fixtures::Bytes broken = GreyPng(0x40);
  broken.resize(broken.size() / 2);
  Write("TITLE/SCREENS/BROKEN.PNG", broken);
  Write("TITLE/SCREENS/GARBAGE.PCX", fixtures::Bytes(300, 0xEE));
  // 32×32 is larger than the 8×8 screen.
  Write("TITLE/SCREENS/BIG.PCX", SceneFixture::SolidPcx(32, 32, 1));
  Write("TITLE/SCREENS/OK.PCX", GreyPcx(0x30));
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  CGameState* title = g_GameStateMgr.GetCurrentGameState();
  ASSERT_TRUE(title->ShowScreenImage("OK", 2, false));
  for (const char* name : {"BROKEN", "GARBAGE", "BIG", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "null");
    EXPECT_FALSE(title->ShowScreenImage(name, 2, false));
    EXPECT_STREQ(title->GetScreenImageName(), "OK");
  }
  // kScreenImageNameSize - 1 characters leave room for the terminator, while a name of the full
  // size does not fit.
  const std::string longest(CGameState::kScreenImageNameSize - 1, 'X');
  const std::string tooLong(CGameState::kScreenImageNameSize, 'X');
  EXPECT_FALSE(title->ShowScreenImage(longest.c_str(), 2, false));  // fits, but no such picture
  EXPECT_FALSE(title->ShowScreenImage(tooLong.c_str(), 2, false));
  EXPECT_STREQ(title->GetScreenImageName(), "OK");

  // No screen to load into, and no folder at all.
  scene.m_pScreen = nullptr;
  // Without a screen the load fails even though the picture exists.
  EXPECT_FALSE(title->ShowScreenImage("OK", 2, false));
  scene.m_pScreen = &screen.screen;
  // A state never given Init has no folder to search.
  CGameState bare;
  EXPECT_FALSE(bare.ShowScreenImage("OK", 2, false));
}

// Counts the image-set calls a state makes after a mode change or lost surfaces; a recreation may start a
// nested mode change, as message pumping during a long recreation can.
struct RecordingSetMgr : CZekImageSetMgr {
  // Returned from RecreateDirTree as the count of sets recreated.
  int recreateResult = 0;
  int recreates = 0;
  int restores = 0;
  std::string prefix;
  CGameState* nested = nullptr;
  // Stays -1 until a nested call has run, then holds 1 or 0 for that call's result.
  int nestedResult = -1;
  int RecreateDirTree(CRezDir*, const char* p, const char* separator) override {
    ++recreates;
    // Records the prefix the state passed, so the test can check it is the state's name plus the
    // separator.
    prefix = std::string(p) + separator;
    // Re-enters the state's own mode-change handler from inside its recreation.
    if (nested) nestedResult = nested->OnScreenChange() ? 1 : 0;
    return recreateResult;
  }
  int RestoreDirTree(CRezDir*, const char* p, const char* separator) override {
    ++restores;
    prefix = std::string(p) + separator;
    return 1;
  }
};

// Each OnScreenChange recreates the state's sets once, and a call made while one is running
// answers true at once; a count of -1 fails, while 0 and 3 succeed.
TEST_F(GameStateTest, ModeChangeRecreatesOnceAndReportsFailure) {
  Write("TITLE/IMAGES/LOGO/LOGO1.PCX", GreyPcx(7));
  Write("LOGO/SCREENS/LOGO.PCX", GreyPcx(7));
  OpenArchive();
  RecordingSetMgr spy;
  spy.m_id = 0;
  spy.m_pScene = &scene;
  // The state reaches the image-set manager through the scene, so swapping the pointer puts the
  // spy in its path.
  scene.m_pImageSetMgr = &spy;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  CGameState* title = g_GameStateMgr.GetCurrentGameState();

  // 3 becomes the count in the trace.
  spy.recreateResult = 3;
  spy.nested = title;
  EXPECT_TRUE(title->OnScreenChange());
  EXPECT_EQ(spy.recreates, 1);  // the nested call returned at once
  EXPECT_EQ(spy.nestedResult, 1);
  EXPECT_EQ(spy.prefix, "TITLE_");
  EXPECT_EQ(CountTraces("3 TITLE image sets recreated due to screen change\n"), 1);

  spy.nested = nullptr;
  spy.recreateResult = -1;
  EXPECT_FALSE(title->OnScreenChange());
  EXPECT_EQ(CountTraces("Unable to recreate TITLE image sets after screen change\n"), 1);
  spy.recreateResult = 0;
  EXPECT_TRUE(title->OnScreenChange());  // the guard was released after the failure

  // OnRestore goes to RestoreDirTree instead of recreating.
  EXPECT_TRUE(title->OnRestore());
  EXPECT_EQ(spy.restores, 1);

  // A folder without IMAGES: traced, nothing recreated or restored; a state opened with c = 1 recreates
  // nothing either.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  CGameState* logo = g_GameStateMgr.GetCurrentGameState();
  const int recreates = spy.recreates;
  EXPECT_TRUE(logo->OnScreenChange());
  EXPECT_EQ(CountTraces("Image folder does not exist for LOGO state\n"), 1);
  EXPECT_TRUE(logo->OnRestore());
  // kFlagNoLoad is bit 0 of c from the flag-word test, so the spy's counters must not move.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, CGameState::kFlagNoLoad));
  EXPECT_TRUE(g_GameStateMgr.GetCurrentGameState()->OnScreenChange());
  EXPECT_EQ(spy.recreates, recreates);
  EXPECT_EQ(spy.restores, 1);
  // The manager is ended and the real set manager put back before the spy goes out of scope.
  g_GameStateMgr.Term();
  scene.m_pImageSetMgr = &sets;
}

TEST_F(GameStateTest, FpsOverlayTextAndItsRectangles) {
  char text[64];
  CGameState::FormatFpsOverlayText(text, sizeof(text), " (paused)");
  // The suffix follows the count, and six spaces always close the text; a null suffix adds
  // nothing.
  EXPECT_EQ(std::string(text), "Fps = " + std::to_string(g_GameMgr.GetFps()) + " (paused)      ");
  CGameState::FormatFpsOverlayText(text, sizeof(text), nullptr);
  EXPECT_EQ(std::string(text), "Fps = " + std::to_string(g_GameMgr.GetFps()) + "      ");

  // The overlay waits for the main text engine (drawn with one in FpsOverlayTest).
  CGameState state;
  // A state with no main text engine draws nothing and reports false.
  EXPECT_FALSE(state.DrawFpsOverlay(""));
}

// A state that only shows its folder's picture, so the default per-frame update is what draws it.
class CPictureOnlyState : public CGameState {
public:
  // Fails when either the base Init or showing the picture fails.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override {
    return CGameState::Init(id, a, b, c) && ShowScreenImage("LOGO", kTargetBackground, false);
  }
};

TEST_F(GameStateTest, FolderPictureIsTheBackgroundAndTheDefaultUpdatePresents) {
  Write("LOGO/SCREENS/LOGO.PCX", GreyPcx(0x90));
  Write("LOGO/IMAGES/MARK/MARK1.PCX", GreyPcx(1));
  OpenArchive();
  CPictureOnlyState state;
  // Used directly, without the state manager, so the test calls Init and Term itself.
  ASSERT_TRUE(state.Init(kStateLogo, 0, 0, 0));
  EXPECT_STREQ(state.GetScreenImageName(), "LOGO");
  EXPECT_NEAR(Channel(PixelOf(background)), 0x90, 2);
  // Init also loads the folder's IMAGES, named LOGO_ plus the subfolder.
  EXPECT_NE(sets.FindSet("LOGO_MARK"), nullptr);

  // A frame draws through the scene: the back buffer is presented (counted on a real scene) and restored
  // from the background.
  EXPECT_TRUE(state.Update());
  EXPECT_NEAR(Channel(PixelOf(back)), 0x90, 2);
  // With drawing suspended, the frame still reports success.
  g_bDrawingSuspended = 1;
  EXPECT_TRUE(state.Update());
  g_bDrawingSuspended = 0;
  // With drawing off the sprites' logic still runs (a sprite marked for removal goes), the stamps, which
  // only draw, are dropped, and nothing is drawn or presented.
  logics.AddLogic([](CZekSprite* sprite) -> uint32_t {
    sprite->m_flags |= kSpriteRemove;
    return 0;
  }, "Leave", 0);
  // Sprite 7 runs the Leave logic, which marks it for removal on its first frame.
  ASSERT_NE(list.CreateSprite(7, 0, 0, 0, "Leave", 0), nullptr);
  ASSERT_NE(stamps.AddImageSprite(0, 0, "LOGO_MARK", 1, 0), nullptr);
  g_bDrawingOff = 1;
  EXPECT_TRUE(state.Update());
  g_bDrawingOff = 0;
  EXPECT_EQ(list.FindSpriteById(7), nullptr);
  EXPECT_EQ(stamps.Count(), 0);
  // Without a main scene the update still succeeds.
  g_pMainScene = nullptr;
  EXPECT_TRUE(state.Update());
  g_pMainScene = &scene;
  state.Term();
  // Term releases the sets its folder loaded.
  EXPECT_EQ(sets.FindSet("LOGO_MARK"), nullptr);
}


}  // namespace
