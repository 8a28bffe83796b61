// The game started end to end in this process on the shipped data through the link staged beside the
// built executable: a fresh data folder with logging on and a window, a 1280×1024 desktop. The frames
// shown are the loading picture and then the logo (revealed by its transition, read from the visible
// page), then on Space the title, whose casual-locked command opens its box; closing the window ends the
// loop with 1, and the log
// holds the start-up and shut-down lines in step order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupLoader.h"
#include "game/app/StateFactory.h"
#include "platform/DDraw.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"
#include "tools/artgen/Placeholders.h"

namespace startup_test {
namespace {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool Read(HWND window) { return PlatformDDrawReadPresentedFrame(window, &width, &height, &pixels); }
  // Whether the pixel is the colour, within 8 per channel (a 16-bit display drops low bits).
  bool Shows(int x, int y, ArtRgb colour) const {
    if (x >= width || y >= height) return false;
    uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::abs(r - colour.r) <= 8 && std::abs(g - colour.g) <= 8 && std::abs(b - colour.b) <= 8;
  }
};

// Whether every probe of a picture shows its colour.
template <size_t N>
bool ShowsProbes(const Frame& frame, const ArtProbe (&probes)[N]) {
  for (const ArtProbe& p : probes)
    if (!frame.Shows(p.x, p.y, p.colour)) return false;
  return true;
}

bool ShowsLogo(const Frame& frame) { return ShowsProbes(frame, kLogoProbes); }

// The title's town picture at points of its grass that no button, text or sprite covers: above the
// town's houses (their anchors lie at y 130 and below, none taller than 149 px), clear of the map's
// name and the logo, so the town running behind the title does not hide them.
bool ShowsTitle(const Frame& frame) { return ShowsProbes(frame, kTitleTownProbes); }

bool ShowsLoading(const Frame& frame) { return ShowsProbes(frame, kLoadingProbes); }

// Every frame the game shows is read back and named: "LOADING", "LOGO" or "other".
std::vector<std::string> g_shown;
void WatchFrame() {
  Frame frame;
  if (frame.Read(g_hMainWnd)) g_shown.push_back(ShowsLoading(frame) ? "LOADING" : ShowsLogo(frame) ? "LOGO" : "other");
}

// The folders under the archive's GAME_IMAGES that hold resources but have no image set of their name
// ("GAME_" and the folder path joined by "_"), as a load of the whole folder names them.
void CollectFoldersWithoutSet(CZekImageSetMgr* sets, CRezDir* dir, const std::string& name,
                              std::vector<std::string>* missing) {
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    CollectFoldersWithoutSet(sets, sub, name + "_" + sub->GetName(), missing);
  const bool holdsResources = dir->GetFirstType() && dir->GetFirstType()->GetFirstItem();
  if (holdsResources && !sets->PeekSet(name.c_str())) missing->push_back(name);
}
std::vector<std::string> GlobalImageFoldersWithoutSet() {
  CRezDir* dir = GetMainArchive() ? GetMainArchive()->GetDirFromPath("GAME_IMAGES") : nullptr;
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  if (!dir || !sets) return {"(no archive or scene)"};
  std::vector<std::string> missing;
  CollectFoldersWithoutSet(sets, dir, "GAME", &missing);
  return missing;
}

// Dispatches every queued message (and those the handlers queue meanwhile).
void Pump() {
  MSG msg;
  for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

class Acceptance : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    g_shown.clear();
    PlatformDDrawSetPresentObserver(WatchFrame);
  }
  void TearDown() override {
    StartupFixture::TearDown();
    PlatformDDrawSetPresentObserver(nullptr);
  }
};

// The first frame of each picture, in the order shown.
std::vector<std::string> PicturesShown() {
  std::vector<std::string> pictures;
  for (const std::string& shown : g_shown)
    if (shown != "other" && (pictures.empty() || pictures.back() != shown)) pictures.push_back(shown);
  return pictures;
}

TEST_F(Acceptance, StartsOnTheShippedDataShowsLoadingThenLogoAndLogsEveryStepInOrder) {
  UseExecutableFolder(BuildGameFolder());
  WriteSettings("[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\n");
  // The real clock: every frame shown is read back here, and on a stepped clock the transitions would
  // show each of their steps.
  PlatformSetFakeTickClock(false);

  ASSERT_TRUE(StartGame(""));
  HWND window = g_hMainWnd;
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(kStateLogo, CurrentStateId());
  // The global folders load in the logo's time, not before its first frame.
  EXPECT_TRUE(g_StartupLoader.Pending());

  // The loading picture was presented while start-up loaded; the logo's transition has revealed its
  // picture on the visible page, straight from the back buffer.
  Frame frame;
  ASSERT_TRUE(frame.Read(window));
  g_shown.push_back(ShowsLoading(frame) ? "LOADING" : ShowsLogo(frame) ? "LOGO" : "other");
  EXPECT_EQ(1024, frame.width);
  EXPECT_EQ(768, frame.height);
  EXPECT_TRUE(ShowsLogo(frame));
  EXPECT_EQ(kStateLogo, CurrentStateId());
  EXPECT_EQ((std::vector<std::string>{"LOADING", "LOGO"}), PicturesShown());

  // Space skips the logo (the shipped build shows one); the title is revealed by its transition.
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  Pump();
  EXPECT_EQ(kStateTitle, CurrentStateId());
  EXPECT_FALSE(g_StartupLoader.Pending());
  EXPECT_EQ(GlobalImageFoldersWithoutSet(), std::vector<std::string>{});
  ASSERT_TRUE(frame.Read(window));
  EXPECT_TRUE(ShowsTitle(frame));
  // A new profile's casual button is locked: its command opens the casual-locked box.
  PostMessageA(window, WM_COMMAND, 24203, 0);
  Pump();
  EXPECT_EQ(kStateMessageBox, CurrentStateId());
  EXPECT_EQ(42064, g_MessageBoxRequest.resultTag);
  EXPECT_STREQ("GAME_MESSAGEBOXHEADERS_CASUALLOCKED", g_MessageBoxRequest.header);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(1u, g_GameApp.Run());
  EXPECT_FALSE(IsWindow(window));
  StopGame();

  std::string log = ReadFile(LogFile());
  const std::string exePath = (BuildGameFolder() / "TycoramaFramewick").string();
  const std::vector<std::string> lines = {
      "Logging intitialized (with flushing)\n",
      "Application " + exePath + " started\n",
      "CGameMgr::Init() - Enter\n",
      "Initializing RezMgr by opening the main rez file...\n",
      "Added MAIN rez file\n",
      "Attempting to add optional PARTNER rez file...\n",
      "Added PARTNER rez file\n",
      "Attempting to add optional LOCALIZE rez file...\n",
      "LOCALIZE rez file not found\n",
      "Attempting to add optional EXTRA rez file...\n",
      "EXTRA rez file not found\n",
      "Initializing FreeType library...\n",
      "Loading zif files...\n",
      "loaded info\\language.zif\n",
      "loaded info\\lang-english.zif\n",
      "Loading build parameter overrides...\n",
      "Loading build parameter overrides from the registry...\n",
      "Version string is v1.0.frw...\n",
      "Version string with time stamp is v1.0.frw (",
      "Channel ID is emptyInitializing ZekText...\n",
      "translation table low = 0 high = 0 file = \n",
      "Performing version adjustments...\n",
      "Initializing network communications...\nCZekServerPost::Init\n",
      "Loading option settings...\n",
      "Initializing and loading the user manager...\n",
      "Checking for valid window mode settings...\n",
      "Initializing QUILLON with Flags value = 5760\n",
      "StartFullScreen = false\n",
      // The dummy audio driver is a device with a name.
      "Sound Device Name is dummy\n",
      "QUILLON has been successfully initialized.\n",
      "Adding OggVorbis sound decoder...\n",
      "Adding Zim decoder...\n",
      "Adding logics...\n",
      "Setting up house data...\n",
      "Initializing the State manager...\n",
      "Setting starting state (1)...\n",
      "CGameMgr::Init() - Exit\n",
      // Run at the latest before the title starts.
      "Loading global images...\n",
      "Loading global sounds...\n",
      "Loading global animations...\n",
      "Initializing message box draw statics...\n",
      "Successfully set primary audio buffer format to first sound's settings\n",
      "Initializing the music loader...\n",
      "Initializing the house image manager...\n",
      "CGameMgr::Term() - Enter\n",
      "Terminating the state manager...\n",
      "Saving options...\n",
      "Saving users...\n",
      "Terminating the User manager...\n",
      "Terminating the HighScores manager...\n",
      "Terminating the music loader...\n",
      "Terminating HouseImageMgr...\n",
      "Terminating Quillon...\n",
      "Closing RezMgr...\n",
      "Terminating ZekText...\n",
      "Terminating the FreeType library...\n",
      "Deleting the OggVorbis decoder...\n",
      "Deleting the Zim decoder...\n",
      "Terminating the leaderboards...\n",
      "Terminating the network communications...\n",
      "Terminating the base class...\n",
      "Terminating the log system - END\n",
  };
  std::string missing;
  EXPECT_TRUE(ContainsInOrder(log, lines, &missing)) << "missing in order: " << missing;
  // The log ends with the last line of shut-down.
  const std::string end = "Terminating the log system - END\n";
  ASSERT_GE(log.size(), end.size());
  EXPECT_EQ(end, log.substr(log.size() - end.size()));
}

}  // namespace
}  // namespace startup_test
