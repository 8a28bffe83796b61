// The screen-mode toggle, the display-change answer, the restoration handler, the window title and the map
// cover on a real scene started in a window under the dummy drivers, with a folder archive written by the
// test as the main archive and recording states from a factory of the test's own. The test window hands
// its WM_COMMAND messages to the game manager, as the game window does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LogFile.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekApp.h"
#include "engine/core/ZekGameMgr.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameWindow.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/ScreenMode.h"
#include "game/play/HouseImageMgr.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/SpriteGroup.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Window.h"

namespace {

// The desktop is set to 1920×1080 in SetUp, so a window this size fits and toggling back to a
// window is allowed.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// What the test window and the states (the message box among them) saw, in order.
std::vector<std::string> g_events;
// The cursor each state saw while it was remade or restored.
std::vector<std::string> cursorsSeen;
// The state id whose OnRestore answers false (0: none).
int g_failRestoreOf = 0;

// System cursors loaded by ID are shared handles, so comparing the current cursor with them tells
// which one is set.
std::string CursorName() {
  HCURSOR cursor = GetCursor();
  if (cursor == LoadCursorA(nullptr, IDC_WAIT)) return "wait";
  if (cursor == LoadCursorA(nullptr, IDC_ARROW)) return "arrow";
  return "other";
}

// The mode is read from the kSceneWindowed bit of the main scene. "none" means no scene is
// installed.
std::string Mode() {
  if (!g_pMainScene) return "none";
  return (g_pMainScene->m_flags & kSceneWindowed) ? "window" : "full";
}

// Notes what the game asks of a state, with the mode and the toggle flags of that moment.
class RecordingState : public CGameState {
public:
  // The message-box state records the result tag and header of the request that opened it. Tests
  // can then tell which request produced the box.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override {
    if (id == kStateMessageBox)
      g_events.push_back("box " + std::to_string(g_MessageBoxRequest.resultTag) + " " + g_MessageBoxRequest.header);
    return CGameState::Init(id, a, b, c);
  }
  // The mode and the suspended and toggling flags are recorded as they are during the call. The
  // base is still called, so the real remaking happens.
  bool OnScreenChange() override {
    g_events.push_back("screenchange " + std::to_string(GetId()) + " " + Mode() + " suspended " +
                       std::to_string(g_bDrawingSuspended) + " toggling " + std::to_string(g_bToggling));
    cursorsSeen.push_back(CursorName());
    return CGameState::OnScreenChange();
  }
  // The chosen state fails before the base OnRestore runs. That ends the restoration at that
  // state.
  bool OnRestore() override {
    g_events.push_back("restore " + std::to_string(GetId()) + " restoring " + std::to_string(g_bRestoring));
    cursorsSeen.push_back(CursorName());
    if (GetId() == g_failRestoreOf) return false;
    return CGameState::OnRestore();
  }
  // Nothing is drawn; only the state id, the flag and whether drawing was still suspended are
  // recorded. The tests expect the draw to come after suspension is lifted.
  bool Draw(DWORD flag) override {
    g_events.push_back("draw " + std::to_string(GetId()) + " " + std::to_string(flag) + " suspended " +
                       std::to_string(g_bDrawingSuspended));
    return true;
  }
};

// The arguments are ignored, because the manager hands the id and values to Init afterwards.
CZekState* MakeRecordingState(int, DWORD, DWORD, DWORD) { return new RecordingState(); }

// The command is logged before OnCommand runs, so "command N" comes ahead of every event that the
// command triggers.
LRESULT TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    g_events.push_back("command " + std::to_string(LOWORD(wParam)));
    // The notification code is the high word of wParam and the command id is the low word.
    g_GameMgr.OnCommand(HIWORD(wParam), LOWORD(wParam), lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The text is appended to the vector passed as the user pointer, which the fixture points at its
// traces.
void CaptureTrace(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

// A game window over the test's own window, so that its filter can be asked directly.
class AttachedGameWindow : public CGameWindow {
public:
  // The game window borrows the fixture's handle instead of creating its own window.
  explicit AttachedGameWindow(HWND hwnd) { m_hWnd = hwnd; }
  // The borrowed handle is cleared, so the base part no longer refers to the fixture's window
  // during destruction.
  ~AttachedGameWindow() override { m_hWnd = nullptr; }
};

class ScreenModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlatformDDrawResetTestSeams();
    g_events.clear();
    cursorsSeen.clear();
    // With no cursor set, seeing "wait" or "arrow" later proves the game code set it.
    SetCursor(nullptr);
    g_failRestoreOf = 0;
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &TestWindowProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "ScreenModeTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    // Messages left over are flushed before the window is created, and again after the scene is
    // started. Setup messages then do not reach the test window procedure and show up as events.
    PlatformFlushMessages();
    window = CreateWindowExA(0, "ScreenModeTestWindow", "screen mode", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth,
                             kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(scene.Init(window, kWidth, kHeight, 32, kSceneWindowed));
    PlatformFlushMessages();

    ResetGameFrame();
    g_bDrawingSuspended = 0;
    // The game code posts its commands to g_hMainWnd, which is the test window, so they come back
    // through TestWindowProc.
    g_hMainWnd = window;
    g_pMainScene = &scene;
    g_MainSceneLinks = CMainSceneLinks{};
    g_MainSceneLinks.m_pMainArchive = &archive;
    g_GameMgr.m_nDesktopWidth = 1920;
    g_GameMgr.m_nDesktopHeight = 1080;
    g_GameMgr.m_nPaletteDisplay = 0;
    // The pending key is emptied so that a test sees only the key set by its own case.
    g_szPendingMessageKey[0] = '\0';
    g_GameInfo.Free();

    root = std::filesystem::path(testing::TempDir()) / ("screenmode_" + std::to_string(std::random_device{}()));
    // Loaded with prefix GAME and separator "_", this folder becomes the set GAME_BUTTONS.
    Write("GAME/IMAGES/BUTTONS/BUTTON1.PCX", SceneFixture::SolidPcx(4, 4, 7));
    // Map cover folders are LEVEL05 for id 5 and LEVEL12 for id 12. Each file has a different
    // frame number, so a test can tell which folder was loaded.
    Write("MAPS/IMAGES/CUTOUTS/LEVEL05/CUT1.PCX", SceneFixture::SolidPcx(4, 4, 1));
    Write("MAPS/IMAGES/CUTOUTS/LEVEL12/CUT12.PCX", SceneFixture::SolidPcx(4, 4, 1));
    // These title folders are expected for cover ids −1, −2 and −3. UNKNOWN is expected for −4 and
    // lower.
    Write("TITLE/IMAGES/CUTOUTS/NORMAL01/CUT21.PCX", SceneFixture::SolidPcx(4, 4, 2));
    Write("TITLE/IMAGES/CUTOUTS/SNOW02/CUT22.PCX", SceneFixture::SolidPcx(4, 4, 3));
    Write("TITLE/IMAGES/CUTOUTS/NIGHT03/CUT23.PCX", SceneFixture::SolidPcx(4, 4, 4));
    Write("TITLE/IMAGES/CUTOUTS/UNKNOWN/CUT29.PCX", SceneFixture::SolidPcx(4, 4, 5));
    // The house image for model 1 under the Normal theme, read by the house image test.
    Write("MAPS/HOUSES/NORMAL/HOUSE1/H1.PCX", SceneFixture::SolidPcx(4, 4, 6));
    ASSERT_TRUE(archive.Open(root.string().c_str()));
    // The global images as start-up loads them.
    ASSERT_EQ(scene.m_pImageSetMgr->LoadDirTree(archive.GetDirFromPath("GAME_IMAGES"), "GAME", "_"), 1);
    ASSERT_NE(scene.m_pImageSetMgr->FindFrame("GAME_BUTTONS", 1), nullptr);

    // Every state now comes from the recording factory. The title state is current, and the events
    // show it as 3.
    ASSERT_TRUE(g_GameStateMgr.Init(MakeRecordingState));
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));

    logPath = root / "game.log";
    // The restoration tests read the log lines from this file; logging is switched on for them.
    ASSERT_TRUE(g_LogFile.Init(logPath.c_str(), true, false));
    g_StartupValues.loggingOn = true;
    PlatformSetDebugOutputHook(CaptureTrace, &traces);
    // Events from the setup ChangeState are dropped, so each test sees only its own.
    g_events.clear();
  }

  // The hook is removed first, because it points at traces, a member that dies with the fixture.
  void TearDown() override {
    PlatformSetDebugOutputHook(nullptr, nullptr);
    g_StartupValues.loggingOn = false;
    g_LogFile.Term();
    g_GameStateMgr.Term();
    ReleaseMapCover();
    ReleaseDialogSurfaces();
    // Flags that tests set directly are reset, and restoration is re-enabled, because some tests
    // switch it off for good.
    g_bToggling = 0;
    g_bRestoring = 0;
    g_nRestorationEnabled = 1;
    g_bPaintOnErase = 0;
    g_bDrawingSuspended = 0;
    g_hMainWnd = nullptr;
    g_pMainScene = nullptr;
    g_MainSceneLinks = CMainSceneLinks{};
    g_GameMgr.m_nDesktopWidth = 0;
    g_GameMgr.m_nDesktopHeight = 0;
    g_GameMgr.m_nPaletteDisplay = 0;
    g_GameInfo.Free();
    archive.Close();
    scene.Term();
    DestroyWindow(window);
    PlatformFlushMessages();
    PlatformDDrawResetTestSeams();
    // The dummy desktop size and palette state are reset for the next test.
    PlatformSetDesktopSize(0, 0);
    PlatformSetPaletteDesktop(false);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void Write(const std::string& relative, const fixtures::Bytes& bytes) {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  }
  // The whole log is read again on each call. Tests truncate the file when they want only one
  // case's lines.
  std::vector<std::string> LogLines() {
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Only exact matches count, including the trailing newline of the trace.
  bool Traced(const std::string& text) const {
    for (const std::string& t : traces)
      if (t == text) return true;
    return false;
  }
  // The message box a case opened, closed again.
  static void CloseBox() {
    // A message box pushed as a dialog suspends the screen beneath it. Popping returns to that
    // screen, and the call does nothing when no box was opened.
    if (g_GameStateMgr.GetSuspendedState()) g_GameStateMgr.PopDialog();
  }
  // Every WM_COMMAND waiting for the window, taken from the queue.
  std::vector<WPARAM> PostedCommands() {
    // The commands are taken off the queue without being dispatched, so they never reach the game
    // manager. Calling this once first empties out stale commands.
    std::vector<WPARAM> commands;
    MSG msg;
    while (PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
  }
  // A frame counts as made only if it exists and has a valid surface, which is what remaking must
  // restore.
  static bool FrameHasSurface(const char* set, int frame) {
    CZekFrameImage* image = g_pMainScene->m_pImageSetMgr->FindFrame(set, frame);
    return image && image->m_pSurface && image->m_pSurface->IsValid();
  }
  // The events and traces from the toggle are cleared, so later checks see only the test's own.
  void GoFullScreen() {
    ASSERT_TRUE(ToggleScreen());
    ASSERT_EQ(Mode(), "full");
    g_events.clear();
    traces.clear();
  }

  HWND window = nullptr;
  CZekScene scene;
  CRezMgr archive;
  std::filesystem::path root;
  std::filesystem::path logPath;
  std::vector<std::string> traces;
};

// ---- Toggle ----

TEST_F(ScreenModeTest, ToggleIsRefusedOnLogoScreensAndWithoutAState) {
  // Every logo state must refuse the toggle: no mode change, no state notified, and no full-screen
  // hold.
  for (int id : {kStateLogo, kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5}) {
    ASSERT_TRUE(g_GameStateMgr.ChangeState(id, 0, 0, 0));
    g_events.clear();
    EXPECT_FALSE(ToggleScreen()) << id;
    EXPECT_EQ(Mode(), "window") << id;
    EXPECT_TRUE(g_events.empty()) << id;
    EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window)) << id;
  }
  // With no current state, the toggle is also refused.
  g_GameStateMgr.Term();
  EXPECT_FALSE(ToggleScreen());
  EXPECT_EQ(Mode(), "window");
}

// Heights below 800 are refused, and 800 is accepted. A palette desktop tall enough gets the 256
// key, but a palette desktop that is too low gets the plain key, so the height is checked first.
TEST_F(ScreenModeTest, ADesktopThatCannotHoldTheWindowRefusesItThroughCommand42077) {
  struct Case {
    int32_t height;
    DWORD palette;
    const char* key;
  } cases[] = {{768, 0, "CANTRUNWINDOWED"},
               {799, 0, "CANTRUNWINDOWED"},
               {1080, 1, "CANTRUNWINDOWED256"},
               {768, 1, "CANTRUNWINDOWED"}};
  GoFullScreen();
  for (const Case& c : cases) {
    g_events.clear();
    g_GameMgr.m_nDesktopHeight = c.height;
    g_GameMgr.m_nPaletteDisplay = c.palette;
    EXPECT_FALSE(ToggleScreen()) << c.height;
    EXPECT_EQ(Mode(), "full");
    EXPECT_STREQ(g_szPendingMessageKey, c.key);
    // The refusal posts command 42077. The window procedure passes it to the game manager, which
    // opens a message box with tag 42064 and this header.
    EXPECT_EQ((std::vector<std::string>{"command 42077", "box 42064 GAME_MESSAGEBOXHEADERS_QUALDERTARTS"}), g_events);
    // The box is closed so the next case starts with the screen current again. The refusal must
    // leave both drawing suspension and toggling at 0.
    CloseBox();
    EXPECT_EQ(g_bDrawingSuspended, 0);
    EXPECT_EQ(g_bToggling, 0);
  }
  // An 800-high desktop without a palette holds it.
  g_GameMgr.m_nDesktopHeight = 800;
  g_GameMgr.m_nPaletteDisplay = 0;
  EXPECT_TRUE(ToggleScreen());
  EXPECT_EQ(Mode(), "window");
}

// Dialog surfaces, a map cover of id 5 and the menu pushed over the title are all in place, so the
// toggle has everything to remake.
TEST_F(ScreenModeTest, ARoundTripRemakesEverythingInEachModeWhileDrawingIsSuspended) {
  ASSERT_TRUE(CreateMessageBoxStatics(&scene));
  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  SetMapCover(5);
  ASSERT_TRUE(FrameHasSurface(kMapCoverImageSet, 1));
  ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0));
  g_events.clear();

  // The suspended title (3) and the menu dialog (6) each get OnScreenChange, in that order, under
  // a wait cursor and with drawing suspended and toggling set. Then only the menu draws, once
  // suspension is lifted.
  ASSERT_TRUE(ToggleScreen());
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ((std::vector<std::string>{"screenchange 3 full suspended 1 toggling 1",
                                      "screenchange 6 full suspended 1 toggling 1", "draw 6 0 suspended 0"}),
            g_events);
  EXPECT_TRUE(Traced("1 global game image sets recreated due to screen change\n"));
  EXPECT_EQ((std::vector<std::string>{"wait", "wait"}), cursorsSeen);
  EXPECT_EQ(CursorName(), "arrow");
  EXPECT_TRUE(FrameHasSurface("GAME_BUTTONS", 1));
  EXPECT_TRUE(FrameHasSurface(kMapCoverImageSet, 1));
  EXPECT_EQ(g_nMapCoverId, 5);
  // Every dialog surface must still exist after the switch.
  for (int i = 0; i < kDialogSurfaceCount; ++i) EXPECT_NE(GetDialogSurface(i), nullptr) << i;
  EXPECT_EQ(g_bDrawingSuspended, 0);
  EXPECT_EQ(g_bToggling, 0);

  g_events.clear();
  // The way back to a window must run the same sequence.
  ASSERT_TRUE(ToggleScreen());
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ((std::vector<std::string>{"screenchange 3 window suspended 1 toggling 1",
                                      "screenchange 6 window suspended 1 toggling 1", "draw 6 0 suspended 0"}),
            g_events);
  EXPECT_TRUE(FrameHasSurface("GAME_BUTTONS", 1));
  EXPECT_TRUE(FrameHasSurface(kMapCoverImageSet, 1));
  // The rebuilt window shows frames again.
  const int before = PlatformDDrawPresentCount();
  // A present through the primary image must reach the display once again.
  scene.m_pScreen->m_pPrimary->Present();
  EXPECT_EQ(PlatformDDrawPresentCount() - before, 1);
}

// Mended faults: the toggle left the images and dialogs pointing at surfaces the display had deleted,
// reloaded every image of a set (wiping what the game had drawn on it) and cleared the dialog surfaces'
// pointers (leaking them). After a round trip the dialog surfaces and the images' surfaces are the ones
// they were, whole, with what was drawn on them, and the display holds no more surfaces than before.
TEST_F(ScreenModeTest, ARoundTripKeepsTheDialogSurfacesAndWhatWasDrawnOnTheImages) {
  // The dialog surface pointers are saved and a colour is drawn on the button frame. The display's
  // surface count is taken as the baseline.
  ASSERT_TRUE(CreateMessageBoxStatics(&scene));
  CDirSurf* dialogs[kDialogSurfaceCount];
  for (int i = 0; i < kDialogSurfaceCount; ++i) dialogs[i] = GetDialogSurface(i);
  CZekFrameImage* button = scene.m_pImageSetMgr->FindFrame("GAME_BUTTONS", 1);
  ASSERT_NE(button, nullptr);
  CDirSurf* drawnOn = button->m_pSurface;
  ASSERT_EQ(drawnOn->Fill(PackColour(0, 128, 255)), DD_OK);
  const size_t surfaces = scene.m_pDDrawMgr->Surfaces().size();

  // The loop goes full screen, then back to a window. After each step the same surfaces, pixels
  // and surface count must hold.
  for (const char* mode : {"full", "window"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(ToggleScreen());
    ASSERT_EQ(Mode(), mode);
    for (int i = 0; i < kDialogSurfaceCount; ++i) {
      EXPECT_EQ(GetDialogSurface(i), dialogs[i]) << i;
      EXPECT_TRUE(dialogs[i]->IsValid()) << i;
    }
    EXPECT_EQ(button->m_pSurface, drawnOn);
    ASSERT_TRUE(button->HasWholeSurface());
    auto* p = static_cast<uint32_t*>(drawnOn->Lock(nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0] & 0xFFFFFF, PackColour(0, 128, 255));
    drawnOn->Unlock();
    // The surface count must equal the baseline and nothing may be left kept aside, so the toggle
    // leaves no extra surfaces behind.
    EXPECT_EQ(scene.m_pDDrawMgr->Surfaces().size(), surfaces);
    EXPECT_TRUE(scene.m_pDDrawMgr->KeptSurfaces().empty());
  }
}

// Theme Normal with model 1 loads MAPS/HOUSES/NORMAL/HOUSE1 as the set checked here. The test
// terminates the house manager itself, since TearDown does not.
TEST_F(ScreenModeTest, TheHouseImagesAreRemadeByTheToggleAndRestoredAfterALoss) {
  g_HouseImageMgr.SetTheme("Normal");
  ASSERT_TRUE(g_HouseImageMgr.LoadModelImage(1, kHouseImagePlain));
  ASSERT_TRUE(ToggleScreen());
  EXPECT_TRUE(Traced("1 house image sets recreated\n"));
  EXPECT_TRUE(FrameHasSurface("MAPS_HOUSES_NORMAL_HOUSE1", 1));
  traces.clear();
  EXPECT_TRUE(RestorationHandler());
  EXPECT_TRUE(Traced("1 house image sets restored\n"));
  EXPECT_TRUE(FrameHasSurface("MAPS_HOUSES_NORMAL_HOUSE1", 1));
  g_HouseImageMgr.Term();
}

// Fails the first recreation of the global images and notes the mode of every recreation.
class FailingOnceImageSets : public CZekImageSetMgr {
public:
  // While set, the next recreation of the GAME sets fails. It clears itself on that failure.
  bool failNext = true;
  std::vector<std::string> modes;
  // Other prefixes pass straight through. For GAME, the mode at the moment of the call is
  // recorded, so a test can see where each attempt ran.
  int RecreateDirTree(CRezDir* directory, const char* prefix, const char* separator) override {
    if (std::string(prefix) != "GAME") return CZekImageSetMgr::RecreateDirTree(directory, prefix, separator);
    modes.push_back(Mode());
    if (failNext) {
      failNext = false;
      // A negative count is how this manager reports a failed recreation.
      return -1;
    }
    return CZekImageSetMgr::RecreateDirTree(directory, prefix, separator);
  }
};

TEST_F(ScreenModeTest, AFailedImageRecreationLandsBackInTheOldModeWithItsImagesRemade) {
  // Every image of the test lives in these sets: the title state is made again over them.
  g_GameStateMgr.Term();
  // The states are terminated and the original manager emptied before the swap, so nothing refers
  // into it. It is put back at the end.
  FailingOnceImageSets sets;
  sets.m_id = 0;
  sets.m_pScene = &scene;
  ASSERT_TRUE(sets.Init());
  CZekImageSetMgr* original = scene.m_pImageSetMgr;
  original->DeleteAll();
  // All images must live in the failing manager; the GAME sets are loaded into it and the title
  // state is made again over them.
  scene.m_pImageSetMgr = &sets;
  ASSERT_EQ(sets.LoadDirTree(archive.GetDirFromPath("GAME_IMAGES"), "GAME", "_"), 1);
  ASSERT_TRUE(g_GameStateMgr.Init(MakeRecordingState));
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));

  for (const char* from : {"window", "full"}) {
    SCOPED_TRACE(from);
    // To start from full screen, the switch there must succeed. Failure is disabled for
    // GoFullScreen and armed again after it.
    if (std::string(from) == "full") {
      sets.failNext = false;
      GoFullScreen();
      sets.failNext = true;
    }
    sets.modes.clear();
    g_events.clear();
    traces.clear();
    const std::string to = std::string(from) == "window" ? "full" : "window";

    // The toggle must fail back to the old mode. Recreation is tried in the new mode and then
    // repeated in the old one, and both traces appear. One screen change and one draw follow, in
    // the old mode.
    EXPECT_FALSE(ToggleScreen());
    EXPECT_EQ(Mode(), from);
    EXPECT_EQ(PlatformDDrawHoldsFullScreen(window), std::string(from) == "full");
    // Tried in the new mode, then made again in the old one.
    EXPECT_EQ((std::vector<std::string>{to, from}), sets.modes);
    EXPECT_TRUE(Traced("Unable to recreate global game image sets after screen change\n"));
    EXPECT_TRUE(Traced("1 global game image sets recreated due to screen change\n"));
    EXPECT_TRUE(FrameHasSurface("GAME_BUTTONS", 1));
    // The pages are new: the screen is painted again, as after a successful switch.
    EXPECT_EQ((std::vector<std::string>{"screenchange 3 " + std::string(from) + " suspended 1 toggling 1",
                                        "draw 3 0 suspended 0"}),
              g_events);
    EXPECT_EQ(g_bDrawingSuspended, 0);
    EXPECT_EQ(g_bToggling, 0);
    EXPECT_EQ(CursorName(), "arrow");
  }

  g_GameStateMgr.Term();
  sets.DeleteAll();
  scene.m_pImageSetMgr = original;
}

TEST_F(ScreenModeTest, AFailedSwitchBackAfterAFailedRecreationStillRemakesTheImages) {
  g_GameStateMgr.Term();
  FailingOnceImageSets sets;
  sets.m_id = 0;
  sets.m_pScene = &scene;
  ASSERT_TRUE(sets.Init());
  CZekImageSetMgr* original = scene.m_pImageSetMgr;
  original->DeleteAll();
  scene.m_pImageSetMgr = &sets;
  ASSERT_EQ(sets.LoadDirTree(archive.GetDirFromPath("GAME_IMAGES"), "GAME", "_"), 1);
  ASSERT_TRUE(g_GameStateMgr.Init(MakeRecordingState));
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  sets.failNext = false;
  GoFullScreen();
  sets.failNext = true;
  sets.modes.clear();

  // The window's images cannot be made, and full screen cannot be had back: the display is rebuilt as a
  // window, whose images must then be made on its new surfaces.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::SetDisplayMode, 1);
  EXPECT_FALSE(ToggleScreen());
  EXPECT_EQ(Mode(), "window");
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  // Both recreations run in window mode: first on the new window, then on the window rebuilt when
  // full screen was refused.
  EXPECT_EQ((std::vector<std::string>{"window", "window"}), sets.modes);
  EXPECT_TRUE(FrameHasSurface("GAME_BUTTONS", 1));
  EXPECT_EQ(g_bDrawingSuspended, 0);
  EXPECT_EQ(g_bToggling, 0);
  EXPECT_EQ(CursorName(), "arrow");

  g_GameStateMgr.Term();
  sets.DeleteAll();
  scene.m_pImageSetMgr = original;
}

TEST_F(ScreenModeTest, AFailedModeSwitchStaysInAWindowWithItsImagesRemade) {
  // The first SetDisplayMode fails, so going to full screen fails and the scene stays a window.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::SetDisplayMode, 1);
  EXPECT_FALSE(ToggleScreen());
  EXPECT_EQ(Mode(), "window");
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  // The scene rebuilt the window to stay in it; the images are made again on the new surfaces, and the
  // new pages painted.
  EXPECT_EQ((std::vector<std::string>{"screenchange 3 window suspended 1 toggling 1", "draw 3 0 suspended 0"}),
            g_events);
  EXPECT_TRUE(FrameHasSurface("GAME_BUTTONS", 1));
  EXPECT_EQ(g_bDrawingSuspended, 0);
  EXPECT_EQ(g_bToggling, 0);
}

// ---- Keys through the game manager ----

// Holds or releases Control and Alt the way the message loop sees them: key messages taken from the queue.
void HoldModifiers(HWND hwnd, bool ctrl, bool alt) {
  // Each key state is changed by posting a key message and pumping the queue, because GetKeyState
  // follows the messages the thread has taken. Keys already in the wanted state are skipped.
  const struct {
    int vk;
    DWORD scan;
    bool down;
  } keys[] = {{VK_CONTROL, 0x1D, ctrl}, {VK_MENU, 0x38, alt}};
  for (const auto& k : keys) {
    if ((GetKeyState(k.vk) < 0) == k.down) continue;
    // The lParam holds a repeat count of 1 and the key's scan code in bits 16–23. For key-up, bits
    // 30 and 31 are also set, marking the previous state down and the transition up.
    PostMessageA(hwnd, k.down ? WM_KEYDOWN : WM_KEYUP, k.vk,
                 static_cast<LPARAM>(1u | (k.scan << 16) | (k.down ? 0u : 0xC0000000u)));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

TEST_F(ScreenModeTest, AltEnterAndCtrlAReachTheToggleAndTheAboutBoxThroughTheGameManager) {
  // The game's own accelerator table and the calls the game manager makes by default.
  const HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), "TycoramaFramewick");
  ASSERT_NE(table, nullptr);
  MSG key{};
  key.hwnd = window;
  // A repeat count of 1.
  key.lParam = 1;

  HoldModifiers(window, false, true);
  key.message = WM_SYSKEYDOWN;
  key.wParam = VK_RETURN;
  // With Alt held, Enter becomes command 40009 and switches to full screen. A second press
  // switches back.
  EXPECT_EQ(TranslateAcceleratorA(window, table, &key), 1);
  EXPECT_EQ(Mode(), "full");
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.front(), "command 40009");
  EXPECT_EQ(TranslateAcceleratorA(window, table, &key), 1);
  EXPECT_EQ(Mode(), "window");
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));

  HoldModifiers(window, true, false);
  // The request is reset, so the values checked below can only come from this Ctrl+A.
  ResetMessageBoxRequest();
  CZekState* screen = g_GameStateMgr.GetCurrentState();
  key.message = WM_KEYDOWN;
  key.wParam = 'A';
  // With Ctrl held, A becomes command 40007, which opens a message box with tag 42064 and the
  // default header. The previous screen is suspended under it.
  EXPECT_EQ(TranslateAcceleratorA(window, table, &key), 1);
  ASSERT_GE(g_events.size(), 2u);
  EXPECT_EQ(g_events[g_events.size() - 2], "command 40007");
  EXPECT_EQ(g_events.back(), "box 42064 GAME_MESSAGEBOXHEADERS_DEFAULT");
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 42064);
  EXPECT_STREQ(g_MessageBoxRequest.header, "GAME_MESSAGEBOXHEADERS_DEFAULT");
  EXPECT_EQ(g_MessageBoxRequest.bodySize, 12);
  EXPECT_EQ(g_MessageBoxRequest.frame, 2);
  EXPECT_EQ(g_MessageBoxRequest.bodyFormat, 17);
  ASSERT_NE(g_GameStateMgr.GetCurrentState(), nullptr);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateMessageBox);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), screen);

  // Both keys are released, so later tests see them up.
  HoldModifiers(window, false, false);
  ResetMessageBoxRequest();
  DestroyAcceleratorTable(table);
}

// ---- Display change ----

TEST_F(ScreenModeTest, ADisplayChangeRefitsTheWindowOrGoesFullScreenWhenTheDesktopCannotHoldIt) {
  // 1920×1200 keeps the window and refits it. 1024×768 is too low and goes full screen with the
  // plain key. 1280×1024 with a palette goes full screen with the 256 key.
  struct Case {
    int width, height;
    bool palette;
    const char* mode;
    const char* key;  // null: no message
  } cases[] = {{1920, 1200, false, "window", nullptr},
               {1024, 768, false, "full", "CANTRUNWINDOWED"},
               {1280, 1024, true, "full", "CANTRUNWINDOWED256"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // Each case must start from a window. A case left in full screen is switched back using a
    // desktop that can hold the window.
    if (Mode() == "full") {
      g_GameMgr.m_nDesktopHeight = 1080;
      g_GameMgr.m_nPaletteDisplay = 0;
      ASSERT_TRUE(ToggleScreen());
    }
    g_events.clear();
    PlatformSetDesktopSize(c.width, c.height);
    PlatformSetPaletteDesktop(c.palette);

    // OnDisplayChange copies the dummy desktop's size and palette state into the game manager
    // before it chooses the mode.
    EXPECT_TRUE(OnDisplayChange());
    EXPECT_EQ(g_GameMgr.m_nDesktopWidth, c.width);
    EXPECT_EQ(g_GameMgr.m_nDesktopHeight, c.height);
    EXPECT_EQ(g_GameMgr.m_nPaletteDisplay, c.palette ? 1u : 0u);
    EXPECT_EQ(Mode(), c.mode);
    EXPECT_EQ(PlatformDDrawHoldsFullScreen(window), std::string(c.mode) == "full");
    std::vector<std::string> expected = {"screenchange 3 " + std::string(c.mode) + " suspended 1 toggling 1",
                                         "draw 3 0 suspended 0"};
    // In the refused cases, the screen is remade and drawn first. Only then is the refusal posted
    // and the box opened.
    if (c.key) {
      expected.push_back("command 42077");
      expected.push_back("box 42064 GAME_MESSAGEBOXHEADERS_QUALDERTARTS");
      EXPECT_STREQ(g_szPendingMessageKey, c.key);
    }
    EXPECT_EQ(expected, g_events);
    CloseBox();
  }
}

// Display changes during a toggle or a restoration are answered true but ignored, so the desktop
// height stays 1080.
TEST_F(ScreenModeTest, ADisplayChangeIsIgnoredInFullScreenWhileBusyAndKeepsTheWindowOnALogoScreen) {
  PlatformSetDesktopSize(1024, 768);
  g_bToggling = 1;
  EXPECT_TRUE(OnDisplayChange());
  g_bToggling = 0;
  g_bRestoring = 1;
  EXPECT_TRUE(OnDisplayChange());
  g_bRestoring = 0;
  EXPECT_EQ(g_GameMgr.m_nDesktopHeight, 1080);
  EXPECT_EQ(Mode(), "window");

  // In full screen a display change is also ignored and reaches no state.
  GoFullScreen();
  EXPECT_TRUE(OnDisplayChange());
  EXPECT_EQ(g_GameMgr.m_nDesktopHeight, 1080);
  EXPECT_TRUE(g_events.empty());
  ASSERT_TRUE(ToggleScreen());

  // A logo screen refuses the toggle: the window stays a window, and is known as one.
  PlatformSetDesktopSize(1600, 1200);
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  g_events.clear();
  // On a logo screen the desktop size is still updated to 1200, but the refused toggle makes the
  // call return false and the window stays as it is.
  EXPECT_FALSE(OnDisplayChange());
  EXPECT_EQ(g_GameMgr.m_nDesktopHeight, 1200);
  EXPECT_EQ(Mode(), "window");
  EXPECT_FALSE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_TRUE(g_events.empty());
}

// ---- Window filter ----

TEST_F(ScreenModeTest, TheWindowFilterAnswersEachMessage) {
  // In a window, a maximise posts the toggle command and is consumed, even with the low bits of
  // wParam set. In full screen, the key menu is consumed and maximise is not. A caption
  // double-click (hit-test 2) and WM_INITMENU are consumed without a toggle.
  struct Case {
    UINT msg;
    WPARAM wParam;
    const char* mode;
    bool consumed;
    bool postsToggle;
  } cases[] = {
      {WM_ERASEBKGND, 0, "window", false, false},
      {WM_NCLBUTTONDBLCLK, 2, "window", true, false},
      {WM_SYSCOMMAND, SC_KEYMENU, "full", true, false},
      {WM_SYSCOMMAND, SC_KEYMENU, "window", false, false},
      {WM_SYSCOMMAND, SC_MAXIMIZE, "window", true, true},
      {WM_SYSCOMMAND, SC_MAXIMIZE | 2, "window", true, true},
      {WM_SYSCOMMAND, SC_MAXIMIZE, "full", false, false},
      {WM_SYSCOMMAND, SC_CLOSE, "window", false, false},
      {WM_SYSCOMMAND, SC_MINIMIZE, "window", false, false},
      {WM_INITMENU, 0, "window", true, false},
      {WM_PAINT, 0, "window", false, false},
      {WM_KEYDOWN, VK_RETURN, "window", false, false},
      {WM_COMMAND, kCmdToggleScreen, "window", false, false},
  };
  AttachedGameWindow gameWindow(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.msg) + " " + std::to_string(c.wParam) + " " + c.mode);
    // The mode is set by flipping the scene flag directly, so the filter sees it without a real
    // switch.
    if (std::string(c.mode) == "full")
      scene.m_flags &= ~kSceneWindowed;
    else
      scene.m_flags |= kSceneWindowed;
    // Stale commands are drained, so the check after PreFilter sees only what that call posted.
    PostedCommands();
    EXPECT_EQ(gameWindow.PreFilter(c.msg, c.wParam, 0), c.consumed);
    EXPECT_EQ(PostedCommands(), c.postsToggle ? std::vector<WPARAM>{kCmdToggleScreen} : std::vector<WPARAM>{});
  }
  scene.m_flags |= kSceneWindowed;
  // Nothing counts as full screen or windowed without a scene.
  g_pMainScene = nullptr;
  EXPECT_FALSE(gameWindow.PreFilter(WM_SYSCOMMAND, SC_KEYMENU, 0));
  EXPECT_FALSE(gameWindow.PreFilter(WM_SYSCOMMAND, SC_MAXIMIZE, 0));
  g_pMainScene = &scene;
}

TEST_F(ScreenModeTest, TheMaximiseBoxSwitchesToFullScreen) {
  // The maximise is consumed and the toggle posted. Dispatching the queue delivers the toggle to
  // the test window procedure, and from there to the game manager.
  AttachedGameWindow gameWindow(window);
  ASSERT_TRUE(gameWindow.PreFilter(WM_SYSCOMMAND, SC_MAXIMIZE, 0));
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(Mode(), "full");
  EXPECT_TRUE(PlatformDDrawHoldsFullScreen(window));
  EXPECT_EQ(g_events.front(), "command 40009");
}

TEST_F(ScreenModeTest, ADisplayChangeMessageIsConsumedAfterTheGameFollowedIt) {
  AttachedGameWindow gameWindow(window);
  PlatformSetDesktopSize(1024, 768);
  // A 1024×768 desktop cannot hold the window. The filter runs the display change, which goes full
  // screen, and then consumes the message.
  EXPECT_TRUE(gameWindow.PreFilter(WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)));
  EXPECT_EQ(g_GameMgr.m_nDesktopHeight, 768);
  EXPECT_EQ(Mode(), "full");
}

// An erase paints only while painting on erase is on, and is consumed only when the paint happened.
class PaintingGameMgr : public CZekGameMgr {
public:
  bool paints = true;
  int count = 0;
  // Each erase that leads to a paint is counted. The answer decides whether the filter consumes
  // the erase.
  bool OnPaint() override {
    ++count;
    return paints;
  }
};

class PaintTestApp : public CZekApp {
public:
  // The qualified call runs this class's Term during destruction.
  ~PaintTestApp() override { PaintTestApp::Term(); }
  CZekWindow* CreateWindowObject() override { return new CGameWindow(); }
  CZekGameMgr* CreateGameMgr() override { return new PaintingGameMgr(); }
};

TEST(GameWindowFilterTest, EraseBackgroundPaintsOnlyWhenPaintingOnEraseIsOn) {
  PaintTestApp app;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A real application is started with a game window and the counting manager, so PreFilter runs
  // on a real window.
  ASSERT_TRUE(app.Init(instance, "Erase test", "ERASETEST", "", 0x115, 1024, 768));
  auto* mgr = static_cast<PaintingGameMgr*>(app.GetGameMgr());
  CZekWindow* gameWindow = app.GetWindow();

  EXPECT_FALSE(gameWindow->PreFilter(WM_ERASEBKGND, 0, 0));
  EXPECT_EQ(mgr->count, 0);
  // With painting on erase switched on, an erase paints. It is consumed when OnPaint answers true
  // and passed on when OnPaint answers false, so two paints are counted in all.
  g_bPaintOnErase = 1;
  EXPECT_TRUE(gameWindow->PreFilter(WM_ERASEBKGND, 0, 0));
  mgr->paints = false;
  EXPECT_FALSE(gameWindow->PreFilter(WM_ERASEBKGND, 0, 0));
  EXPECT_EQ(mgr->count, 2);
  g_bPaintOnErase = 0;

  app.Term();
  // The class this application registered is removed, so it does not outlive the test.
  UnregisterClassA("ERASETESTClass", instance);
  PlatformFlushMessages();
}

// ---- Restoration ----

const std::vector<std::string> kRestoredLines = {
    "RestorationHandler() - ENTER",
    "RestorationHandler() - BEGIN",
    "RestorationHandler() - Restore the pages...",
    "RestorationHandler() - Restore global images",
    "RestorationHandler() - Restore message box draw statics",
    "RestorationHandler() - Restore saved state",
    "RestorationHandler() - Restore current game state",
    "RestorationHandler() - SUCCESS",
};

TEST_F(ScreenModeTest, AMarkedLossIsRestoredAtTheFrameStartWithTheLinesInOrderAndARedrawNextFrame) {
  // The restoration is routed through the callback the display manager calls, with the menu pushed
  // over the title.
  scene.SetRestoreHandler(RestorationCallback);
  ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0));
  g_events.clear();
  g_nFrameCounter = 41;
  CDirSurf* back = scene.m_pScreen->m_pBack->m_pSurface;
  // All video memory is marked lost and the back buffer is lost, so locking it meets the loss
  // while drawing.
  PlatformDDrawMarkAllVideoMemoryLost();
  PlatformDDrawMarkLost(back->GetSurface());

  // The loss is met in the middle of drawing: the handler waits for the frame.
  EXPECT_EQ(back->Lock(nullptr), nullptr);
  // The failed lock only marks a restore as pending; nothing is logged yet.
  EXPECT_TRUE(DDrawMgr::IsRestorePending());
  EXPECT_TRUE(LogLines().empty());

  // Running the pending restore writes exactly the expected lines in order. It restores the title
  // and then the menu under a wait cursor with restoring set, then leaves an arrow cursor.
  EXPECT_EQ(DDrawMgr::RunPendingRestore(), 1);
  EXPECT_EQ(kRestoredLines, LogLines());
  EXPECT_EQ((std::vector<std::string>{"restore 3 restoring 1", "restore 6 restoring 1"}), g_events);
  EXPECT_EQ((std::vector<std::string>{"wait", "wait"}), cursorsSeen);
  EXPECT_EQ(CursorName(), "arrow");
  EXPECT_TRUE(Traced("Restored 1 global game image sets\n"));
  // A redraw is asked for on the frame after the counter: 41 + 1 = 42.
  EXPECT_EQ(g_nRedrawFrame, 42u);
  EXPECT_EQ(g_bRestoring, 0);
  EXPECT_EQ(g_nRestorationEnabled, 1u);
  EXPECT_FALSE(back->IsLost());
  EXPECT_NE(back->Lock(nullptr), nullptr);
  back->Unlock();
}

TEST_F(ScreenModeTest, APageFailureLogsItAndEveryLaterRestorationIsRefused) {
  PlatformDDrawMarkLost(scene.m_pScreen->m_pBack->m_pSurface->GetSurface());
  // The first surface restore fails, so the pages cannot be restored and the log stops at the
  // failure line.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Restore, 1);
  EXPECT_FALSE(RestorationHandler());
  EXPECT_EQ((std::vector<std::string>{"RestorationHandler() - ENTER", "RestorationHandler() - BEGIN",
                                      "RestorationHandler() - Restore the pages...",
                                      "RestorationHandler() - Page restoration failed"}),
            LogLines());
  EXPECT_EQ(g_bRestoring, 0);
  EXPECT_EQ(g_nRestorationEnabled, 0u);
  EXPECT_EQ(g_nRedrawFrame, 0u);
  EXPECT_EQ(CursorName(), "arrow");

  // The pages could be restored now, but restoration stays off.
  EXPECT_FALSE(RestorationHandler());
  // Once disabled, the handler and the callback refuse at once. Each call logs only ENTER, as the
  // fifth and sixth lines, and no state is asked to restore.
  EXPECT_EQ(RestorationCallback(), 0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "RestorationHandler() - ENTER");
  EXPECT_EQ(lines[5], "RestorationHandler() - ENTER");
  EXPECT_TRUE(g_events.empty());
}

TEST_F(ScreenModeTest, AStateThatCannotRestoreEndsTheRestorationForGood) {
  struct Case {
    int failing;
    std::vector<std::string> tail;
  } cases[] = {
      {kStateTitle,
       {"RestorationHandler() - Restore current game state", "RestorationHandler() - pState->OnRestore() failed! (TITLE)"}},
      {kStateOptions,
       {"RestorationHandler() - Restore message box draw statics", "RestorationHandler() - Restore saved state"}},
  };
  // When the title is the current state and fails, the log ends with the failure line naming it.
  // When the options screen is suspended under the menu and fails, the log stops at restoring the
  // saved state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    g_nRestorationEnabled = 1;
    // The log is truncated so its last two lines belong to this case.
    std::ofstream(logPath, std::ios::trunc).close();
    ASSERT_TRUE(g_GameStateMgr.ChangeState(c.failing == kStateTitle ? kStateTitle : kStateOptions, 0, 0, 0));
    // Pushing the menu makes the options screen the suspended state beneath it.
    if (c.failing == kStateOptions) { ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0)); }
    g_failRestoreOf = c.failing;
    EXPECT_FALSE(RestorationHandler());
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(c.tail, std::vector<std::string>(lines.end() - 2, lines.end()));
    EXPECT_EQ(g_bRestoring, 0);
    EXPECT_EQ(g_nRestorationEnabled, 0u);
    EXPECT_FALSE(RestorationHandler());
    g_GameStateMgr.Term();
    ASSERT_TRUE(g_GameStateMgr.Init(MakeRecordingState));
  }
}

// Without states, the handler gives up right after ENTER and leaves restoration enabled. This is
// not a lasting failure.
TEST_F(ScreenModeTest, RestorationNeedsImageSetsAndACurrentState) {
  g_GameStateMgr.Term();
  EXPECT_FALSE(RestorationHandler());
  EXPECT_EQ((std::vector<std::string>{"RestorationHandler() - ENTER"}), LogLines());
  EXPECT_EQ(g_nRestorationEnabled, 1u);
}

// ---- Window title ----

TEST_F(ScreenModeTest, TheWindowTitleIsTheLocalisedTitleAndTheTitleScreenIsEnteredAgain) {
  char text[256] = {};
  PostedCommands();
  // On the title state the window gets the localised title, and kCmdTitle2 is posted.
  SetWindowTitle();
  GetWindowTextA(window, text, sizeof(text));
  EXPECT_STREQ(text, "Tycorama Framewick Edition");
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{kCmdTitle2});

  // A 120-character GAME_TITLE must be cut to 100 characters. The scores state posts nothing.
  const std::string longTitle(120, 'T');
  const std::string strings = "[string]\nID=GAME_TITLE\nval=" + longTitle + "\n";
  ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  SetWindowTitle();
  GetWindowTextA(window, text, sizeof(text));
  EXPECT_EQ(std::string(text), longTitle.substr(0, 100));
  EXPECT_TRUE(PostedCommands().empty());
}

// ---- Map cover ----

TEST_F(ScreenModeTest, EachCoverIdLoadsItsOwnCutOuts) {
  // Positive ids name zero-padded level folders, so 5 becomes LEVEL05. −1 to −3 name the title
  // folders, and −4 and −9 both take UNKNOWN. Each set ends up holding exactly one frame.
  struct Case {
    int id;
    int frame;  // the frame only that cover's folder holds
  } cases[] = {{5, 1}, {12, 12}, {-1, 21}, {-2, 22}, {-3, 23}, {-4, 29}, {-9, 29}};
  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  // Each call replaces the previous cover's set. Only the new folder's frame remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetMapCover(c.id);
    EXPECT_EQ(g_nMapCoverId, c.id);
    CZekImageSet* set = scene.m_pImageSetMgr->FindSet(kMapCoverImageSet);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->CountFrames(), 1);
    EXPECT_TRUE(FrameHasSurface(kMapCoverImageSet, c.frame));
  }
}

TEST_F(ScreenModeTest, SetMapCoverWithTheCurrentIdDoesNothingAndZeroRemovesTheCover) {
  // Without a group nothing is shown.
  SetMapCover(5);
  // Without a group the cover id stays 0 and no set is loaded.
  EXPECT_EQ(g_nMapCoverId, 0);
  EXPECT_EQ(scene.m_pImageSetMgr->FindSet(kMapCoverImageSet), nullptr);

  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  SetMapCover(5);
  ASSERT_EQ(g_nMapCoverId, 5);
  // A frame only this test adds: a reload would drop it.
  ASSERT_NE(scene.m_pImageSetMgr->AddBlankFrame(4, 4, kMapCoverImageSet, 77, false), nullptr);
  // Setting the same id again must not reload the set, so the added frame 77 survives.
  SetMapCover(5);
  EXPECT_NE(scene.m_pImageSetMgr->FindFrame(kMapCoverImageSet, 77), nullptr);

  // Id 0 removes the cover and its set.
  SetMapCover(0);
  EXPECT_EQ(g_nMapCoverId, 0);
  EXPECT_EQ(scene.m_pImageSetMgr->FindSet(kMapCoverImageSet), nullptr);

  // A level without cut-outs leaves no cover, and takes the shown one away.
  SetMapCover(-2);
  ASSERT_EQ(g_nMapCoverId, -2);
  // Level 7 has no cut-out folder, so the shown −2 cover is dropped and the id becomes 0.
  SetMapCover(7);
  EXPECT_EQ(g_nMapCoverId, 0);
  EXPECT_EQ(scene.m_pImageSetMgr->FindSet(kMapCoverImageSet), nullptr);
}

TEST_F(ScreenModeTest, ACoverReloadsItsPixelsAfterALossAndIsForgottenWhenItsFolderIsMissing) {
  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  SetMapCover(-1);
  CDirSurf* surface = scene.m_pImageSetMgr->FindFrame(kMapCoverImageSet, 21)->m_pSurface;
  PlatformDDrawMarkLost(surface->GetSurface());
  ASSERT_TRUE(surface->IsLost());
  // Restoring reloads the lost surface's pixels and keeps the cover id.
  RestoreMapCover();
  EXPECT_FALSE(surface->IsLost());
  EXPECT_EQ(g_nMapCoverId, -1);

  g_nMapCoverId = 8;  // a level whose folder the archive lacks
  // Restoring a cover whose folder is missing forgets it. Recreating does the same for id 9.
  RestoreMapCover();
  EXPECT_EQ(g_nMapCoverId, 0);
  g_nMapCoverId = 9;
  RecreateMapCover();
  EXPECT_EQ(g_nMapCoverId, 0);
}

// Releasing deletes the group and the cover set and resets the id to 0.
TEST_F(ScreenModeTest, ReleasingTheCoverDeletesTheGroupAndTheShownCover) {
  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  SetMapCover(12);
  ReleaseMapCover();
  EXPECT_EQ(g_pMapCoverGroup, nullptr);
  EXPECT_EQ(g_nMapCoverId, 0);
  EXPECT_EQ(scene.m_pImageSetMgr->FindSet(kMapCoverImageSet), nullptr);
  // A second release, with no group left, is expected to do nothing.
  ReleaseMapCover();
}

}  // namespace
