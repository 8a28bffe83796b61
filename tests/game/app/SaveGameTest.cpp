#include <gtest/gtest.h>

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunFolder.h"
#include "engine/core/LogFile.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekScene.h"
#include "engine/net/ZekScramble.h"
#include "game/app/GameFrame.h"
#include "game/app/SaveGame.h"
#include "game/app/StartupValues.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "platform/FileWriter.h"
#include "platform/Win32File.h"

namespace {

namespace fs = std::filesystem;

// A scene that answers ready without a display: saving needs nothing else of it.
class ReadyScene : public CZekScene {
public:
  bool IsReady() const override { return true; }
};

// The play state's snapshot as these tests write it: a known pattern of the chosen length, then the
// codes-used flag, as the play state carries it.
int g_snapshotLength = 0;
BYTE* WritePattern(BYTE* buffer) {
  for (int i = 0; i < g_snapshotLength; ++i) buffer[i] = static_cast<BYTE>(i * 7 + 3);
  return buffer + g_snapshotLength;
}

int g_playStarts = 0;
bool CountPlayStart() {
  ++g_playStarts;
  return true;
}

// The file writer's seam: a writer stopped at one step, as a kill there stops it, or held at the first step
// until the test lets it go.
int g_stopStep = 0;
bool StopAtStep(int step) { return step != g_stopStep; }

std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_holding = false;
bool g_held = false;
bool HoldAtFirstStep(int step) {
  if (step != kFileStepTempCreated) return true;
  std::unique_lock<std::mutex> lock(g_holdLock);
  g_held = true;
  g_holdChanged.notify_all();
  g_holdChanged.wait(lock, [] { return !g_holding; });
  return true;
}

class SaveGameTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = MakeRunFolder("savegame");
    std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", folder_.c_str());
    log_ = folder_ / "test.log";
    ASSERT_TRUE(g_LogFile.Init(log_.c_str(), true, false));
    g_StartupValues.loggingOn = true;
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
    std::strcpy(g_CurrentUser.Guid, "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    g_pMainScene = &scene_;
    g_nGameMode = 0;
    g_nStoredSaveLength = 0;
    g_SavedGames.LoadPending = 0;
    g_SavedGames.WriteSnapshot = WritePattern;
    g_SavedGames.StartPlay = CountPlayStart;
    g_playStarts = 0;
  }
  void TearDown() override {
    PlatformFlushFileWrites(nullptr);
    PlatformSetFileWriteSeam(nullptr);
    g_SavedGames.WriteSnapshot = nullptr;
    g_pMainScene = nullptr;
    g_StartupValues.loggingOn = false;
    g_LogFile.Term();
    g_StartupValues.dataFolder[0] = '\0';
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  bool StoreAndSave(int length, int mode) {
    g_snapshotLength = length;
    g_nGameMode = static_cast<DWORD>(mode);
    return g_SavedGames.StoreGame() && g_SavedGames.SaveGame();
  }
  std::string SavePath(int mode) const {
    char path[MAX_PATH];
    EXPECT_TRUE(g_CurrentUser.GetSaveFilePath(path, mode));
    return path;
  }
  static std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool SnapshotHoldsPattern(int length) {
    if (g_nStoredSaveLength != static_cast<DWORD>(length)) return false;
    const BYTE* data = g_SavedGames.GetSnapshot();
    for (int i = 0; i < length; ++i)
      if (data[i] != static_cast<BYTE>(i * 7 + 3)) return false;
    return true;
  }

  // A save of that snapshot length, made under a Guid of its own and then given guid's name on the disk.
  void PlaceSaveAs(int length, int mode, const std::string& guid) {
    std::strcpy(g_CurrentUser.Guid, "0C-0");
    ASSERT_TRUE(StoreAndSave(length, mode));
    const std::string made = SavePath(mode);
    std::strcpy(g_CurrentUser.Guid, guid.c_str());
    fs::rename(made, SavePath(mode));
  }
  // Ann's and Ben's profiles with Guids that differ only in letter case, Ben current: Ann has a career game,
  // Ben a career and a casual game (a disk that tells the spellings apart holds all three).
  struct CaseClash {
    std::string lower = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    std::string upper;
    std::string settings;
  };
  CaseClash PlaceCaseClash() {
    CaseClash c;
    c.upper = c.lower;
    for (char& ch : c.upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    PlaceSaveAs(100, 0, c.lower);  // Ann's career
    PlaceSaveAs(200, 0, c.upper);  // Ben's career
    PlaceSaveAs(300, 1, c.upper);  // Ben's casual game; Ann has none
    c.settings = (folder_ / "TycoramaFramewick.ini").string();
    std::ofstream out(c.settings, std::ios::binary);
    out << "[Misc]\r\nNumUsers=2\r\nDefaultUserGuid=" << c.upper << "\r\n[User0]\r\nName=Ann\r\nGuid=" << c.lower
        << "\r\n[User1]\r\nName=Ben\r\nGuid=" << c.upper << "\r\n";
    return c;
  }
  // A start's reading of the profiles.
  static int LoadProfiles(const std::string& settings) {
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    return g_UserMgr.Load(settings.c_str());
  }
  // The profile chosen as the title's profile list chooses it; the snapshot lengths of its career and casual
  // saves, 0 where the game finds none.
  static std::vector<int> ChooseProfile(int index) {
    EXPECT_TRUE(g_UserMgr.MakeCurrent(g_UserMgr.GetUser(index)));
    std::vector<int> lengths;
    for (int mode : {0, 1}) {
      g_nGameMode = static_cast<DWORD>(mode);
      g_nStoredSaveLength = 0;
      const bool found = g_SavedGames.SaveGameExists(mode) && g_SavedGames.LoadGame();
      lengths.push_back(found ? static_cast<int>(g_nStoredSaveLength) : 0);
    }
    return lengths;
  }
  // The .sav files in the data folder.
  std::set<std::string> SaveFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().extension() == ".sav") names.insert(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  fs::path log_;
  ReadyScene scene_;
};

TEST_F(SaveGameTest, RoundTripWritesTheStampedImageAndStartsPlay) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(StoreAndSave(1000, mode));
    std::vector<BYTE> file = ReadBytes(SavePath(mode));
    ASSERT_EQ(file.size(), 210000u);
    EXPECT_EQ(file[209905], 31);
    EXPECT_EQ(file[209910], mode);
    // Past the scrambled text the image is zero, never stale memory.
    EXPECT_EQ(file[2 * 1000 + 2], 0);
    EXPECT_EQ(file[150000], 0);

    g_nGameMode = static_cast<DWORD>(mode);
    std::memset(g_SavedGames.GetSnapshot(), 0xEE, 2000);
    g_nStoredSaveLength = 0;
    g_SavedGames.LoadPending = 0;
    ASSERT_TRUE(g_SavedGames.LoadGame());
    EXPECT_TRUE(SnapshotHoldsPattern(1000));
    EXPECT_EQ(g_SavedGames.LoadPending, 1);
    EXPECT_EQ(g_nGameMode, static_cast<DWORD>(mode));
  }
  EXPECT_EQ(g_playStarts, 2);
  EXPECT_FALSE(fs::exists(SavePath(0) + ".tmp"));
}

TEST_F(SaveGameTest, LoadRefusesDamagedFiles) {
  ASSERT_TRUE(StoreAndSave(500, 0));
  const std::vector<BYTE> good = ReadBytes(SavePath(0));
  struct Case {
    const char* name;
    void (*damage)(std::vector<BYTE>&);
    const char* line;
  };
  const Case cases[] = {
      {"209999 bytes", [](std::vector<BYTE>& b) { b.resize(209999); },
       "CGameMgr::LoadGame() - Unable to read all the data from the save file!"},
      {"version 30", [](std::vector<BYTE>& b) { b[209905] = 30; },
       "CGameMgr::LoadGame() - Save file version mismatch! (30 / 31)"},
      {"version 32", [](std::vector<BYTE>& b) { b[209905] = 32; },
       "CGameMgr::LoadGame() - Save file version mismatch! (32 / 31)"},
      {"version -31", [](std::vector<BYTE>& b) { b[209905] = 0xE1; },
       "CGameMgr::LoadGame() - Save file version mismatch! (-31 / 31)"},
      {"mode 2", [](std::vector<BYTE>& b) { b[209910] = 2; },
       "CGameMgr::LoadGame() - Invalid game mode in save data!"},
      {"one changed letter", [](std::vector<BYTE>& b) { b[100] = b[100] == 'a' ? 'b' : 'a'; },
       "CGameMgr::LoadGame() - Unable to decrypt the save data!"},
      {"no zero byte at all",
       [](std::vector<BYTE>& b) {
         // The letters run on past the saved ones to the file's end (a mode byte of 0 would end them).
         for (BYTE& c : b)
           if (c == 0) c = 'q';
         b[209910] = 1;
       },
       "CGameMgr::LoadGame() - Unable to decrypt the save data!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = good;
    c.damage(bytes);
    WriteBytes(SavePath(0), bytes);
    g_nGameMode = 0;
    g_SavedGames.LoadPending = 0;
    EXPECT_FALSE(g_SavedGames.LoadGame());
    EXPECT_EQ(g_SavedGames.LoadPending, 0);
    EXPECT_NE(Log().find(c.line), std::string::npos);
  }
  EXPECT_EQ(g_playStarts, 0);

  // Checked in place, an image without any zero byte is read no further than its own bytes.
  std::vector<BYTE> unterminated = good;
  for (BYTE& c : unterminated)
    if (c == 0) c = 'q';
  unterminated[CSavedGames::kModeOffset] = 1;
  int version = 0, mode = 0, length = -1;
  EXPECT_EQ(CheckSaveImage(unterminated.data(), unterminated.size(), g_SavedGames.GetSnapshot(), &version, &mode,
                           &length),
            SaveImageStatus::kDecryptFailed);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(length, -1);
}

TEST_F(SaveGameTest, SnapshotsAbove104950BytesAreRefused) {
  ASSERT_TRUE(StoreAndSave(104950, 1));
  g_nStoredSaveLength = 0;
  ASSERT_TRUE(g_SavedGames.LoadGame());
  EXPECT_TRUE(SnapshotHoldsPattern(104950));

  const std::vector<BYTE> before = ReadBytes(SavePath(1));
  EXPECT_FALSE(StoreAndSave(104951, 1));
  EXPECT_NE(Log().find("CGameMgr::SaveGame() - Save data too large! (104951 / 104950)"), std::string::npos);
  EXPECT_EQ(ReadBytes(SavePath(1)), before);
}

// A scrambled text of 209,904 letters ends just before the version stamp, yet it holds 104,951 bytes, one
// more than any save writes: the check refuses it as a text it cannot read (it used to hand it on).
TEST_F(SaveGameTest, ACheckedImageNeverYieldsMoreThanTheSnapshotLimit) {
  for (int length : {CSavedGames::kMaxSnapshot, CSavedGames::kMaxSnapshot + 1}) {
    SCOPED_TRACE(length);
    std::vector<BYTE> snapshot(static_cast<size_t>(length), 0x5A);
    std::vector<char> letters(static_cast<size_t>(2 * length + 4));
    ASSERT_TRUE(ScrambleBuffer(snapshot.data(), length, letters.data(), static_cast<int>(letters.size()), 0));
    std::vector<BYTE> image(CSavedGames::kImageSize, 0);
    std::memcpy(image.data(), letters.data(), std::strlen(letters.data()));
    ASSERT_LT(std::strlen(letters.data()), static_cast<size_t>(CSavedGames::kVersionOffset));
    image[CSavedGames::kVersionOffset] = static_cast<BYTE>(CSavedGames::kVersion);
    image[CSavedGames::kModeOffset] = 0;
    int version = 0, mode = 0, read = -1;
    const SaveImageStatus status =
        CheckSaveImage(image.data(), image.size(), g_SavedGames.GetSnapshot(), &version, &mode, &read);
    if (length <= CSavedGames::kMaxSnapshot) {
      EXPECT_EQ(status, SaveImageStatus::kOk);
      EXPECT_EQ(read, length);
    } else {
      EXPECT_EQ(status, SaveImageStatus::kDecryptFailed);
    }
  }
}

// A save that fails (its temporary cannot be made) or is cut off at any step of its write, as a kill there
// cuts it, keeps the previous save byte for byte; the next save goes through, a temporary left or not.
TEST_F(SaveGameTest, FailedWriteKeepsThePreviousSave) {
  ASSERT_TRUE(StoreAndSave(800, 0));
  const std::vector<BYTE> before = ReadBytes(SavePath(0));
  fs::create_directory(SavePath(0) + ".tmp");
  EXPECT_FALSE(StoreAndSave(900, 0));
  EXPECT_EQ(ReadBytes(SavePath(0)), before);
  fs::remove(SavePath(0) + ".tmp");

  PlatformSetFileWriteSeam(StopAtStep);
  for (int step : {kFileStepTempCreated, kFileStepHalfWritten, kFileStepAllWritten, kFileStepSynced}) {
    SCOPED_TRACE(step);
    g_stopStep = step;
    EXPECT_FALSE(StoreAndSave(900, 0));
    EXPECT_EQ(ReadBytes(SavePath(0)), before);
  }
  g_stopStep = 0;
  ASSERT_TRUE(StoreAndSave(900, 0));
  EXPECT_NE(ReadBytes(SavePath(0)), before);
  EXPECT_FALSE(fs::exists(SavePath(0) + ".tmp"));
}

// A save made during play does not wait for the disk: it returns while the writer is still at work. Until
// the write is done the save counts as there, a load reads the new save, not the one before, and a
// deletion is not undone by the write arriving after it.
TEST_F(SaveGameTest, AQueuedSaveLeavesTheCallerAtOnceAndReadersWaitForIt) {
  const auto hold = [] {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_holding = true;
    g_held = false;
  };
  const auto waitHeld = [] {
    std::unique_lock<std::mutex> lock(g_holdLock);
    g_holdChanged.wait(lock, [] { return g_held; });
  };
  const auto release = [] {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_holding = false;
    g_holdChanged.notify_all();
  };
  PlatformSetFileWriteSeam(HoldAtFirstStep);
  hold();
  g_snapshotLength = 700;
  ASSERT_TRUE(g_SavedGames.StoreGame());
  ASSERT_TRUE(g_SavedGames.QueueSaveGame());
  waitHeld();
  EXPECT_FALSE(fs::exists(SavePath(0))) << "the queued save was written before the call returned";
  EXPECT_TRUE(g_SavedGames.SaveGameExists(0));
  release();
  g_nStoredSaveLength = 0;
  ASSERT_TRUE(g_SavedGames.LoadGame());
  EXPECT_TRUE(SnapshotHoldsPattern(700));

  // A save queued behind a write in progress, then the file deleted: neither comes back.
  hold();
  g_snapshotLength = 500;
  ASSERT_TRUE(g_SavedGames.StoreGame());
  ASSERT_TRUE(g_SavedGames.QueueSaveGame());
  waitHeld();
  g_snapshotLength = 600;
  ASSERT_TRUE(g_SavedGames.StoreGame());
  ASSERT_TRUE(g_SavedGames.QueueSaveGame());
  std::thread releaser([&release] { release(); });
  EXPECT_TRUE(g_SavedGames.DeleteSaveGame(0));
  releaser.join();
  PlatformFlushFileWrites(nullptr);
  EXPECT_FALSE(fs::exists(SavePath(0)));
  EXPECT_FALSE(g_SavedGames.SaveGameExists(0));
}

TEST_F(SaveGameTest, SaveNeedsASnapshotAPlayStateAndAReadyScene) {
  g_snapshotLength = 10;
  EXPECT_FALSE(g_SavedGames.SaveGame());  // nothing stored yet
  g_pMainScene = nullptr;
  EXPECT_FALSE(g_SavedGames.StoreGame());
  EXPECT_FALSE(g_SavedGames.LoadGame());
  g_pMainScene = &scene_;
  g_SavedGames.WriteSnapshot = nullptr;
  EXPECT_FALSE(g_SavedGames.StoreGame());
  EXPECT_FALSE(fs::exists(SavePath(0)));
}

TEST_F(SaveGameTest, UnsafeGuidsTouchNoFile) {
  ASSERT_TRUE(StoreAndSave(100, 0));
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_.parent_path() / folder_.filename()))
      names.push_back(e.path().string());
    return names;
  };
  fs::create_directories(folder_ / "a");
  const std::vector<std::string> before = listing();
  for (const char* guid : {"../x", "a/b", ""}) {
    SCOPED_TRACE(guid);
    std::strcpy(g_CurrentUser.Guid, guid);
    g_nGameMode = 0;
    EXPECT_FALSE(g_SavedGames.SaveGame());
    EXPECT_FALSE(g_SavedGames.LoadGame());
    EXPECT_FALSE(g_SavedGames.SaveGameExists(0));
    EXPECT_FALSE(g_SavedGames.DeleteSaveGame(0));
    EXPECT_EQ(listing(), before);
  }
  EXPECT_NE(Log().find("CGameMgr::SaveGame() - No save file path for this profile and mode!"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "x"));
}

TEST_F(SaveGameTest, SavingTwiceReplacesTheFileAndSparesTheOtherMode) {
  ASSERT_TRUE(StoreAndSave(300, 1));
  const std::vector<BYTE> casual = ReadBytes(SavePath(1));
  ASSERT_TRUE(StoreAndSave(300, 0));
  const std::vector<BYTE> first = ReadBytes(SavePath(0));
  ASSERT_TRUE(StoreAndSave(301, 0));
  EXPECT_NE(ReadBytes(SavePath(0)), first);
  EXPECT_EQ(ReadBytes(SavePath(0)).size(), 210000u);
  EXPECT_EQ(ReadBytes(SavePath(1)), casual);

  WriteBytes(SavePath(0) + ".tmp", {1, 2, 3});
  EXPECT_TRUE(g_SavedGames.SaveGameExists(0));
  EXPECT_TRUE(g_SavedGames.DeleteSaveGame(0));
  EXPECT_FALSE(g_SavedGames.SaveGameExists(0));
  EXPECT_FALSE(fs::exists(SavePath(0) + ".tmp"));
  EXPECT_TRUE(g_SavedGames.SaveGameExists(1));
  EXPECT_FALSE(g_SavedGames.SaveGameExists(2));
}

// Two profiles whose Guids differ only in letter case, each with saves of its own (a disk that tells the
// spellings apart holds both): after a start each profile finds, reads and writes its own saves alone,
// whichever is chosen and however often the player switches, and so after the next start.
TEST_F(SaveGameTest, ProfilesWhoseGuidsDifferOnlyInCaseEachKeepTheirOwnSaves) {
  const CaseClash clash = PlaceCaseClash();
  const std::vector<int> ann{100, 0}, ben{200, 300};
  std::string bensGuid;
  for (const char* start : {"the first start", "the next start"}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(LoadProfiles(clash.settings), 2);
    EXPECT_STREQ(g_CurrentUser.Name, "Ben") << "the profile current when the file was written";
    EXPECT_STREQ(g_UserMgr.GetUser(0)->Guid, clash.lower.c_str()) << "the first one read keeps its Guid";
    EXPECT_NE(CompareNoCase(g_UserMgr.GetUser(0)->Guid, g_UserMgr.GetUser(1)->Guid), 0);
    if (bensGuid.empty()) bensGuid = g_UserMgr.GetUser(1)->Guid;
    EXPECT_EQ(g_UserMgr.GetUser(1)->Guid, bensGuid);
    EXPECT_EQ(ChooseProfile(0), ann);
    EXPECT_EQ(ChooseProfile(1), ben);
    EXPECT_EQ(ChooseProfile(0), ann);
    EXPECT_EQ(ChooseProfile(1), ben);
    ASSERT_EQ(g_UserMgr.Save(clash.settings.c_str(), g_CurrentUser.Guid), 2);
  }
  // A casual game saved by Ann goes to a file of her own: Ben's stays his.
  ChooseProfile(0);
  ASSERT_TRUE(StoreAndSave(400, 1));
  EXPECT_EQ(ChooseProfile(1), ben);
  EXPECT_EQ(ChooseProfile(0), (std::vector<int>{100, 400}));
}

// The same two profiles, with starts that end before the settings file holds Ben's new Guid (a kill in the
// start-up, or a disk that refuses the rewrite), so that each start reads the file as it was. Ben's saves are
// found at every start, under the one Guid every start gives him, and none is left under a Guid no profile
// has. A save that cannot be moved (its new name taken by a folder) keeps Ben on his old Guid with his saves,
// and the next start that can move them does.
TEST_F(SaveGameTest, ACaseClashsNewGuidHoldsAcrossStartsThatNeverRewroteTheFile) {
  const CaseClash clash = PlaceCaseClash();
  const std::vector<int> ann{100, 0}, ben{200, 300};
  ASSERT_EQ(LoadProfiles(clash.settings), 2);
  const std::string bensGuid = g_UserMgr.GetUser(1)->Guid;
  ASSERT_NE(bensGuid, clash.upper);
  for (const char* start : {"the start after a kill", "the one after that"}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(LoadProfiles(clash.settings), 2);
    EXPECT_STREQ(g_CurrentUser.Name, "Ben");
    EXPECT_EQ(g_UserMgr.GetUser(1)->Guid, bensGuid) << "another Guid than the start before gave him";
    EXPECT_EQ(ChooseProfile(1), ben);
    EXPECT_EQ(ChooseProfile(0), ann);
  }
  EXPECT_EQ(SaveFiles(), (std::set<std::string>{"TycoramaFramewick_Campaign_" + bensGuid + ".sav",
                                                "TycoramaFramewick_Campaign_" + clash.lower + ".sav",
                                                "TycoramaFramewick_Casual_" + bensGuid + ".sav"}));

  // Ben's saves back under his old Guid, and his casual game's new name taken: his career game, moved first,
  // goes back, and he stays on the Guid that names both.
  for (const char* kind : {"Campaign_", "Casual_"})
    fs::rename(folder_ / ("TycoramaFramewick_" + std::string(kind) + bensGuid + ".sav"),
               folder_ / ("TycoramaFramewick_" + std::string(kind) + clash.upper + ".sav"));
  const fs::path blocked = folder_ / ("TycoramaFramewick_Casual_" + bensGuid + ".sav");
  fs::create_directories(blocked / "inside");
  ASSERT_EQ(LoadProfiles(clash.settings), 2);
  EXPECT_EQ(g_UserMgr.GetUser(1)->Guid, clash.upper) << "Ben was moved off his saves";
  EXPECT_EQ(ChooseProfile(1), ben);
  EXPECT_TRUE(fs::exists(folder_ / ("TycoramaFramewick_Campaign_" + clash.upper + ".sav")));
  fs::remove_all(blocked);
  ASSERT_EQ(LoadProfiles(clash.settings), 2);
  EXPECT_EQ(g_UserMgr.GetUser(1)->Guid, bensGuid);
  EXPECT_EQ(ChooseProfile(1), ben);
  EXPECT_EQ(ChooseProfile(0), ann);
}

TEST_F(SaveGameTest, ScoreNameKeepsSeventeenBytesOfWholeCharacters) {
  g_SavedGames.SetScoreName("ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(g_SavedGames.GetScoreName(), "ABCDEFGHIJKLMNOPQ");
  g_SavedGames.SetScoreName("Bo");
  EXPECT_STREQ(g_SavedGames.GetScoreName(), "Bo");
  // A character that would cross the 17th byte is left out whole.
  g_SavedGames.SetScoreName("ABCDEFGHIJKLMNOP\xC3\xA9");
  EXPECT_STREQ(g_SavedGames.GetScoreName(), "ABCDEFGHIJKLMNOP");
  g_SavedGames.SetScoreName("ABCDEFGHIJKLMNO\xC3\xA9");
  EXPECT_STREQ(g_SavedGames.GetScoreName(), "ABCDEFGHIJKLMNO\xC3\xA9");
}

}  // namespace
