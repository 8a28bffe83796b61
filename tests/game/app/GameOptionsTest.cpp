/*
 * Tests how CGameOptions loads and saves the settings file. They cover defaults for missing keys,
 * clamping and cutting of hand-edited values, and the low-memory sound-conversion decision with
 * its log lines. They also cover passing switches to the sound manager, the version keys written
 * to the registry file, and round trips of counters and local score tables. SetUp sends the
 * registry and log into the test folder, fixes the GUID byte source and physical memory, and
 * resets the sound globals that Load reads and writes. TearDown clears each platform override so
 * later tests start clean.
 */
#include "game/app/GameOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "SettingsFileFixture.h"
#include "engine/core/LogFile.h"
#include "engine/core/ValueRangeProbes.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameSystem.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocalScores.h"
#include "game/app/OggSoundDecoder.h"
#include "game/app/ScoreTables.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32GuidGen.h"
#include "platform/Win32Memory.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Registry.h"

namespace {

// GUID byte source that sets every requested byte to 0x0A, so the app GUID a first Load generates
// is the same on every run and can be compared verbatim.
bool FillWithTen(void* out, size_t size) {
  std::memset(out, 0x0A, size);
  return true;
}

class GameOptionsTest : public SettingsFileTest {
protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    // The registry goes to a file in the test folder, so the version keys that Save writes can be
    // read back here.
    registry = (folder / "Registry.ini").string();
    PlatformSetRegistryFile(registry.c_str());
    log = (folder / "game.log").string();
    // The sound-conversion test compares the whole log, so logging must be on for Load's lines to
    // appear.
    g_LogFile.Init(log.c_str(), true, false);
    g_StartupValues.loggingOn = true;
    g_StartupValues.emailSignUpEnabled = false;
    PlatformSetGuidRandomSource(FillWithTen);
    // At 4 GiB, memory sits far above the 262144000-byte down-sample threshold, so sounds are
    // converted only in cases that lower it.
    PlatformSetTotalPhysicalMemoryOverride(true, 1ull << 32);
    // These globals outlive each test and Load overwrites them, so every test resets them.
    g_soundOn = true;
    g_soundEffectsVolume = 100;
    g_soundMusicVolume = 100;
    g_musicTrack = 1;
    g_bConvertSoundsTo8Bit = false;
  }
  void TearDown() override {
    g_LogFile.Term();
    g_StartupValues.loggingOn = false;
    PlatformSetRegistryFile(nullptr);
    PlatformSetGuidRandomSource(nullptr);
    PlatformSetTotalPhysicalMemoryOverride(false);
    SettingsFileTest::TearDown();
  }
  // The log is read in binary so its line endings are compared exactly.
  std::string ReadLog() const {
    std::ifstream in(log, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string registry;
  std::string log;
  // Load takes some defaults from the fields' current values, so tests that need clean defaults
  // build a fresh CGameOptions.
  CGameOptions options;
};

// With no file, every key falls back to its default, and numRuns reads 1 because this start is
// counted. Tables 0 to 5 get named boards, but table 7 gets an empty name.
TEST_F(GameOptionsTest, NoFileGivesEveryDefault) {
  options.Load(file.c_str());
  EXPECT_EQ(options.lastLevel[0], 20);
  EXPECT_EQ(options.lastLevel[1], 20);
  EXPECT_EQ(options.maxLevel[0], 20);
  EXPECT_EQ(options.maxLevel[1], 20);
  EXPECT_FALSE(options.alwaysDownload);
  EXPECT_FALSE(options.neverDownload);
  EXPECT_FALSE(options.muteSound);
  EXPECT_EQ(g_soundMusicVolume, 100);
  EXPECT_EQ(g_soundEffectsVolume, 100);
  EXPECT_EQ(g_musicTrack, 0) << "the track read is replaced by 0";
  EXPECT_FALSE(options.disableAllAudio);
  EXPECT_TRUE(options.fullScreen);
  EXPECT_TRUE(options.fullScreen32Bit);
  EXPECT_FALSE(options.disableSysMemToVid);
  EXPECT_FALSE(options.preLoadAllImages);
  EXPECT_FALSE(options.alwaysConnected);
  EXPECT_EQ(options.numRuns, 1);
  EXPECT_EQ(options.numModeRuns[0], 0);
  EXPECT_EQ(options.numScoreSubmits, 0);
  EXPECT_TRUE(options.disableWorldRecords);
  EXPECT_STREQ(options.email, "");
  EXPECT_EQ(options.lastGetContentTime, 0);
  EXPECT_STREQ(options.versionSuffix, "");
  EXPECT_STREQ(options.appGuid, "{A0A0A0A-A0A-4A0A-8A-A-A-A-A-A-A-A}");
  EXPECT_STREQ(g_LocalScoreTables[0].GetBoard(), "casual_1");
  EXPECT_STREQ(g_LocalScoreTables[5].GetBoard(), "casual_6");
  EXPECT_STREQ(g_LocalScoreTables[7].GetBoard(), "");
  EXPECT_EQ(g_LocalScoreTables[3].GetCapacity(), 25);
}

// Every option comes from one parse of the file.
TEST_F(GameOptionsTest, LoadParsesTheFileOnce) {
  WriteFile("[Misc]\r\nNumRuns=7\r\nVersionSuffix=frw\r\n[Audio]\r\nMuteSound=1\r\n");
  // Parses are counted before Load, so the difference covers only Load's reads.
  const uint64_t parses = PlatformProfileReadParsesOf(file.c_str());
  options.Load(file.c_str());
  // NumRuns=7 in the file becomes 8 once this start is added.
  EXPECT_EQ(options.numRuns, 8) << "this start counted";
  EXPECT_TRUE(options.muteSound);
  EXPECT_EQ(PlatformProfileReadParsesOf(file.c_str()) - parses, 1u);
}

// A missing key keeps whatever value the field already holds, and once the key is present the file
// wins.
TEST_F(GameOptionsTest, CurrentValuesAreTheDefaultsOfTheStartUpSwitches) {
  options.fullScreen32Bit = false;
  options.disableFreqControl = true;
  options.Load(file.c_str());
  EXPECT_FALSE(options.fullScreen32Bit);
  EXPECT_TRUE(options.disableFreqControl);
  WriteFile("[Display]\r\nFullScreen32Bit=1\r\n[Audio]\r\nDisableFreqControl=0\r\n");
  options.Load(file.c_str());
  EXPECT_TRUE(options.fullScreen32Bit);
  EXPECT_FALSE(options.disableFreqControl);
}

// A force of 1 converts whatever the memory or DisableLowMemDS, while DisableLowMemDS=1 without
// force never converts. Otherwise memory is checked and logged: 262143999 bytes is below 262144000
// and converts, while 262144000 does not.
TEST_F(GameOptionsTest, SoundConversionDecision) {
  struct Case {
    int force, disableLowMem;
    size_t memory;
    bool convert;
    const char* memoryLine;  // null: memory not asked
  };
  const Case cases[] = {
      {1, 0, 100, true, nullptr},
      {1, 1, 1ull << 33, true, nullptr},
      {0, 1, 100, false, nullptr},
      {0, 0, 262143999, true, "Checking memory for audio down-sample. Available memory is: 262143999\n"},
      {0, 0, 262144000, false, "Checking memory for audio down-sample. Available memory is: 262144000\n"},
  };
  for (const Case& c : cases) {
    // The log is removed and reopened, so each case's log holds only this Load's lines.
    std::filesystem::remove(log);
    g_LogFile.Term();
    g_LogFile.Init(log.c_str(), true, false);
    PlatformSetTotalPhysicalMemoryOverride(true, c.memory);
    WriteFile("[Audio]\r\nForceAudioDS=" + std::to_string(c.force) + "\r\nDisableLowMemDS=" +
              std::to_string(c.disableLowMem) + "\r\nDisableFreqControl=1\r\n");
    CGameOptions fresh;
    fresh.Load(file.c_str());
    EXPECT_EQ(fresh.convertSoundsTo8Bit, c.convert) << c.force << c.disableLowMem << " " << c.memory;
    EXPECT_EQ(g_bConvertSoundsTo8Bit, c.convert);
    // The expected log is the optional memory line followed by the three switch lines in fixed
    // order, and the 44to22 line is false in every case.
    std::string expected = std::string(c.memoryLine ? c.memoryLine : "") + "g_bConvertSounds44to22 = false\n" +
                           "g_bConvertSoundsTo8Bit = " + (c.convert ? "true" : "false") + "\n" +
                           "g_bDisableFreqControl = true\n";
    EXPECT_EQ(ReadLog(), expected);
  }
}

TEST_F(GameOptionsTest, SoundSwitchesReachTheSoundManager) {
  WriteFile("[Audio]\r\nForceAudioDS=1\r\nDisableFreqControl=1\r\n");
  options.Load(file.c_str());
  DSndMgr sound;
  // The switches come from this Load: ForceAudioDS=1 sets 8-bit and DisableFreqControl=1 turns
  // frequency control off.
  options.ApplySoundSwitches(&sound);
  EXPECT_TRUE(sound.GetForce8Bit());
  EXPECT_TRUE(sound.IsFrequencyControlDisabled());
  // DisableLowMemDS=1 without force clears 8-bit, and a second Apply on the same manager
  // overwrites both switches.
  WriteFile("[Audio]\r\nForceAudioDS=0\r\nDisableLowMemDS=1\r\nDisableFreqControl=0\r\n");
  options.Load(file.c_str());
  options.ApplySoundSwitches(&sound);
  EXPECT_FALSE(sound.GetForce8Bit());
  EXPECT_FALSE(sound.IsFrequencyControlDisabled());
  // This passes only if ApplySoundSwitches accepts a null manager.
  options.ApplySoundSwitches(nullptr);
}

TEST_F(GameOptionsTest, CountersAndLongValuesRoundTrip) {
  // 1099511627776 is 2^40, which does not fit in 32 bits, so the round trip shows the 64-bit path.
  // An AppGuid already present is kept instead of regenerated.
  WriteFile("[Misc]\r\nNumRuns=5\r\nLastGetContentTime=1099511627776\r\nAppGuid={KEEP-ME}\r\n");
  options.Load(file.c_str());
  EXPECT_EQ(options.numRuns, 6);
  EXPECT_EQ(options.lastGetContentTime, 1099511627776LL);
  EXPECT_STREQ(options.appGuid, "{KEEP-ME}");
  options.Save(file.c_str(), nullptr);
  EXPECT_EQ(Get("Misc", "NumRuns"), "6");
  EXPECT_EQ(Get("Misc", "LastGetContentTime"), "1099511627776");
  EXPECT_EQ(Get("Misc", "AppGuid"), "{KEEP-ME}");
  // With no scene passed, Save writes neither MuteSound nor the Display section.
  EXPECT_EQ(Get("Audio", "MuteSound"), "<missing>") << "the scene is not up";
  EXPECT_EQ(Get("Display", "FullScreen"), "<missing>");
}

TEST_F(GameOptionsTest, SetVolumesClamps) {
  // Volumes are clamped into 0..100, so 150 becomes 100 and -5 becomes 0.
  SetVolumes(40, 150);
  EXPECT_EQ(g_soundEffectsVolume, 40);
  EXPECT_EQ(g_soundMusicVolume, 100);
  options.Save(file.c_str(), nullptr);
  EXPECT_EQ(Get("Audio", "MusicVolume"), "100");
  SetVolumes(-5, 30);
  EXPECT_EQ(g_soundEffectsVolume, 0);
  EXPECT_EQ(g_soundMusicVolume, 30);
}

TEST_F(GameOptionsTest, WrittenFileMatchesTheFixture) {
  options.Load(file.c_str());
  g_musicTrack = 2;
  g_soundEffectsVolume = 70;
  g_soundOn = false;
  // An initialised windowed scene makes Save write FullScreen=0, and g_soundOn=false becomes
  // MuteSound=1.
  CZekScene scene;
  scene.m_initialised = true;
  scene.m_flags = kSceneWindowed;
  options.Save(file.c_str(), &scene);
  // The eight score tables are scrambled values; their contents are the score tables' own tests.
  std::string scores;
  // The score lines are read back from the written file, so the comparison checks only their
  // position among the other keys.
  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    const std::string key = "Scores" + std::to_string(i);
    scores += key + "=" + Get("Misc", key.c_str()) + "\r\n";
  }
  // The exact string fixes section order, key order and CRLF endings.
  const std::string expected =
      "[Levels]\r\nLastLevel0=20\r\nMaxLevel0=20\r\nLastLevel1=20\r\nMaxLevel1=20\r\n"
      "[Info]\r\nGame=Tycorama Framewick Edition\r\nVersion=v1.0\r\n"
      "[Content]\r\nAlwaysDownload=0\r\nNeverDownload=0\r\n"
      "[Audio]\r\nMuteSound=1\r\nEffectsVolume=70\r\nMusicVolume=100\r\nMusicTrack=2\r\n"
      "[Display]\r\nFullScreen=0\r\n"
      "[Net]\r\nAlwaysConnected=0\r\nNoCommunication=0\r\n"
      "[Misc]\r\nNumRuns=1\r\nNumModeRuns0=0\r\nNumModeRuns1=0\r\nNumScoreSubmits=0\r\n" + scores +
      "DisableWorldRecords=1\r\nAppGuid={A0A0A0A-A0A-4A0A-8A-A-A-A-A-A-A-A}\r\nLastGetContentTime=0\r\nVersionSuffix=frw\r\n";
  EXPECT_EQ(ReadFile(), expected);

  char text[64] = "";
  EXPECT_TRUE(ReadRegString("Version", "Software\\Vantrel\\Ravelport", text, sizeof text));
  EXPECT_STREQ(text, "v1.0");
  EXPECT_TRUE(ReadRegString("VersionMajor", "Software\\Vantrel\\Ravelport", text, sizeof text));
  EXPECT_STREQ(text, "1");
  EXPECT_TRUE(ReadRegString("VersionMinor", "Software\\Vantrel\\Ravelport", text, sizeof text));
  EXPECT_STREQ(text, "0");
  // Only ExePath's presence is checked, not its value.
  EXPECT_TRUE(ReadRegString("ExePath", "Software\\Vantrel\\Ravelport", text, sizeof text));
}

int g_rewrites = 0;
// Only the temp-file step is counted, once per file rewrite, and returning true lets each write go
// ahead.
bool CountRewrites(int step) {
  if (step == kProfileStepTempCreated) ++g_rewrites;
  return true;
}

// The options' write, as the shut-down makes it, rewrites the registry file once for its four version keys (and
// the settings file once), and the registry's rewrite is queued: the keys read back before the writer made it.
TEST_F(GameOptionsTest, TheVersionKeysAreOneQueuedRewriteOfTheRegistry) {
  options.Load(file.c_str());
  // Writes queued by Load are flushed first, so the counter sees only Save's rewrites.
  FlushPrivateProfileWrites(nullptr);
  g_rewrites = 0;
  PlatformSetProfileWriteSeam(CountRewrites);
  options.Save(file.c_str(), nullptr);
  char text[64] = "";
  // This read succeeds before the flush, so reads see queued values.
  EXPECT_TRUE(ReadRegString("VersionMinor", "Software\\Vantrel\\Ravelport", text, sizeof text));
  EXPECT_TRUE(FlushPrivateProfileWrites(nullptr));
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(g_rewrites, 2) << "the settings file once, the registry once";
  std::ifstream in(registry, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Registry values are stored with an sz: type prefix.
  for (const char* key : {"Version=sz:v1.0", "VersionMajor=sz:1", "VersionMinor=sz:0", "ExePath=sz:"})
    EXPECT_NE(written.find(key), std::string::npos) << key;
}

TEST_F(GameOptionsTest, LocalScoreTablesComeBackAfterSaveAndLoad) {
  options.Load(file.c_str());
  // The name carries non-ASCII bytes, '&' and '=', so it must survive the escaping of an ini
  // value.
  ASSERT_TRUE(g_LocalScoreTables[3].AddEntry("Zo\xC3\xAB & =", 61000, 4, 9, "{G}", "{I}", 1, 2, 3, 1, 2));
  ASSERT_TRUE(g_LocalScoreTables[3].AddEntry("Ann", 59000, 4, 9, "{H}", "{I}", 1, 2, 3, 0, 0));
  options.Save(file.c_str(), nullptr);
  // Save calls Term on the tables, so their counts drop to 0 until the next Load.
  EXPECT_EQ(g_LocalScoreTables[3].GetCount(), 0) << "saving terminates the tables";
  CGameOptions loaded;
  loaded.Load(file.c_str());
  ASSERT_EQ(g_LocalScoreTables[3].GetCount(), 2);
  EXPECT_STREQ(g_LocalScoreTables[3].GetEntry(0)->name, "Ann");
  EXPECT_STREQ(g_LocalScoreTables[3].GetEntry(1)->name, "Zo\xC3\xAB & =");
  EXPECT_EQ(g_LocalScoreTables[3].GetEntry(1)->successfulpostsalltime, 2);
  // Only the table that was filled gets entries back.
  EXPECT_EQ(g_LocalScoreTables[2].GetCount(), 0);
  // The tables are globals, so they are terminated here so that no entries carry into later tests.
  for (CHighScoreMgr& table : g_LocalScoreTables) table.Term();
}

TEST_F(GameOptionsTest, EmailKeysOnlyWithTheSignUp) {
  // Without the sign-up, the email keys are ignored, and DisableWorldRecords=0 still loads as
  // true.
  WriteFile("[Misc]\r\nEmailPosted=1\r\nDidEmailDlg=1\r\nEmail=a@b.cd\r\nDisableWorldRecords=0\r\n");
  options.Load(file.c_str());
  EXPECT_FALSE(options.emailPosted);
  EXPECT_STREQ(options.email, "");
  EXPECT_TRUE(options.disableWorldRecords);

  g_StartupValues.emailSignUpEnabled = true;
  CGameOptions withEmail;
  withEmail.Load(file.c_str());
  EXPECT_TRUE(withEmail.emailPosted);
  EXPECT_TRUE(withEmail.didEmailDlg);
  EXPECT_STREQ(withEmail.email, "a@b.cd");
  std::strcpy(withEmail.email, "x@y.zz");
  withEmail.Save(file.c_str(), nullptr);
  EXPECT_EQ(Get("Misc", "Email"), "x@y.zz");
  // Even with the sign-up on, Save writes DisableWorldRecords=1.
  EXPECT_EQ(Get("Misc", "DisableWorldRecords"), "1");
  // The global is restored for the tests that follow.
  g_StartupValues.emailSignUpEnabled = false;
}

// The counted options and their ranges: a value outside is clamped into it, so this run's count
// (NumRuns + 1) and the score posts' increments never overflow (NumRuns=2147483647 used to).
TEST_F(GameOptionsTest, CountedOptionsOutsideTheirRangesAreClamped) {
  const struct {
    const char* section;
    const char* key;
    int64_t min, max;
    // NumRuns is compared minus one to undo this start's increment, so the stored count itself is
    // checked.
    int (*value)(const CGameOptions&);
  } kFields[] = {
      {"Levels", "LastLevel0", 0, 999, [](const CGameOptions& o) { return o.lastLevel[0]; }},
      {"Levels", "MaxLevel1", 0, 999, [](const CGameOptions& o) { return o.maxLevel[1]; }},
      {"Misc", "NumRuns", 0, 999999999, [](const CGameOptions& o) { return o.numRuns - 1; }},
      {"Misc", "NumModeRuns0", 0, 999999999, [](const CGameOptions& o) { return o.numModeRuns[0]; }},
      {"Misc", "NumScoreSubmits", 0, 999999999, [](const CGameOptions& o) { return o.numScoreSubmits; }},
  };
  for (const auto& f : kFields) {
    // A probe below min expects min and a probe above max expects max. NumRuns=2147483647 clamps
    // to 999999999, and adding this start gives 1000000000 without overflow.
    for (int32_t probe : OutOfRangeProbes(f.min, f.max)) {
      WriteFile(std::string("[") + f.section + "]\r\n" + f.key + "=" + std::to_string(probe) + "\r\n");
      CGameOptions loaded;
      loaded.Load(file.c_str());
      EXPECT_EQ(f.value(loaded), probe < f.min ? f.min : f.max) << f.key << "=" << probe;
    }
  }
}

TEST_F(GameOptionsTest, HandEditedSettingsGiveDefaultsOrCutValues) {
  g_StartupValues.emailSignUpEnabled = true;
  // Text that is not a number gives 0 (LastLevel0=abc gives 0, and NumRuns=many gives 0 plus this
  // start, so 1). Volumes clamp, so 9999 becomes 100 and -40 becomes 0. Long strings are cut to
  // their buffers: 255 characters for email, 63 for the GUID and 30 for the suffix. The broken
  // "[Net" header is asserted on nowhere.
  WriteFile("[Levels]\r\nLastLevel0=abc\r\n[Audio]\r\nMusicVolume=9999\r\nEffectsVolume=-40\r\n"
            "[Misc]\r\nNumRuns=many\r\nEmail=" + std::string(2000, 'e') + "\r\nAppGuid=..\\..\\" +
            std::string(1500, 'g') + "\r\nVersionSuffix=" + std::string(1100, 'v') +
            "\r\nLastGetContentTime=soon\r\n[Net\r\nAlwaysConnected=1\r\n");
  options.Load(file.c_str());
  EXPECT_EQ(options.lastLevel[0], 0);
  EXPECT_EQ(g_soundMusicVolume, 100);
  EXPECT_EQ(g_soundEffectsVolume, 0);
  EXPECT_EQ(options.numRuns, 1);
  EXPECT_EQ(std::strlen(options.email), 255u);
  EXPECT_EQ(std::strlen(options.appGuid), 63u);
  EXPECT_EQ(std::strlen(options.versionSuffix), 30u);
  EXPECT_EQ(options.lastGetContentTime, 0);
  g_StartupValues.emailSignUpEnabled = false;
}

}  // namespace
