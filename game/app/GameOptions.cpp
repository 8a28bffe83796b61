#include "game/app/GameOptions.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/AmbientSound.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameSystem.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/IniValues.h"
#include "game/app/LocalScores.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/OggSoundDecoder.h"
#include "game/app/ScoreTables.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32File.h"
#include "platform/Win32Memory.h"
#include "platform/Win32Profile.h"

CGameOptions g_GameOptions;

namespace {

// Sound-bank group of music and ambient loops.
constexpr uint32_t kMusicGroup = 2;

bool ReadFlag(const char* section, const char* key, bool current, const char* file) {
  return GetPrivateProfileIntA(section, key, current ? 1 : 0, file) != 0;
}

int ReadInt(const char* section, const char* key, int def, const char* file) {
  return (int)GetPrivateProfileIntA(section, key, def, file);
}

int ClampVolume(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// The numbers of the options the game counts on or hands on: a value outside its row is clamped into it
// (the file is hand-editable; its other values stay). The counters stop far below 2^31, so this run's and
// the score posts' increments never overflow.
constexpr int64_t kMaxCount = 999999999;
// Level numbers run to 999.
constexpr int64_t kMaxLevelNumber = 999;
constexpr CValueRange kOptionRanges[] = {
    {"LastLevel", 0, kMaxLevelNumber},
    {"MaxLevel", 0, kMaxLevelNumber},
    {"NumRuns", 0, kMaxCount},
    {"NumModeRuns", 0, kMaxCount},
    {"NumScoreSubmits", 0, kMaxCount},
};

int ReadInRange(const char* section, const char* key, const char* field, int def, const char* file) {
  return static_cast<int>(FindRange(kOptionRanges, field)->Clamp(ReadInt(section, key, def, file)));
}

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

}  // namespace

void CGameOptions::Load(const char* file) {
  char key[32];
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "LastLevel%i", mode);
    lastLevel[mode] = ReadInRange("Levels", key, "LastLevel", 20, file);
    std::snprintf(key, sizeof key, "MaxLevel%i", mode);
    maxLevel[mode] = ReadInRange("Levels", key, "MaxLevel", 20, file);
  }
  alwaysDownload = ReadFlag("Content", "AlwaysDownload", false, file);
  neverDownload = ReadFlag("Content", "NeverDownload", false, file);

  muteSound = ReadFlag("Audio", "MuteSound", false, file);
  g_soundMusicVolume = ClampVolume(ReadInt("Audio", "MusicVolume", 100, file));
  g_musicTrack = ReadInt("Audio", "MusicTrack", 1, file);
  g_musicTrack = 0;
  g_soundEffectsVolume = ClampVolume(ReadInt("Audio", "EffectsVolume", 100, file));
  disableAllAudio = ReadFlag("Audio", "DisableAllAudio", false, file);
  disableLowMemDS = ReadFlag("Audio", "DisableLowMemDS", disableLowMemDS, file);
  disableFreqControl = ReadFlag("Audio", "DisableFreqControl", disableFreqControl, file);
  forceAudioDS = ReadFlag("Audio", "ForceAudioDS", forceAudioDS, file);

  convertSoundsTo8Bit = false;
  if (forceAudioDS) {
    convertSoundsTo8Bit = true;
  } else if (!disableLowMemDS) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    DebugPrintf("Checking memory for audio down-sample. Available memory is: %lu\n", (unsigned long)status.dwTotalPhys);
    if ((uint64_t)status.dwTotalPhys < kLowMemoryBytes) convertSoundsTo8Bit = true;
  }
  g_bConvertSoundsTo8Bit = convertSoundsTo8Bit;
  DebugPrintf("g_bConvertSounds44to22 = %s\n", TrueFalse(g_bConvertSounds44to22));
  DebugPrintf("g_bConvertSoundsTo8Bit = %s\n", TrueFalse(convertSoundsTo8Bit));
  DebugPrintf("g_bDisableFreqControl = %s\n", TrueFalse(disableFreqControl));

  fullScreen = ReadFlag("Display", "FullScreen", true, file);
  disableSysMemToVid = ReadFlag("Display", "DisableSysMemToVid", false, file);
  fullScreen32Bit = ReadFlag("Display", "FullScreen32Bit", fullScreen32Bit, file);
  preLoadAllImages = ReadFlag("Internal", "PreLoadAllImages", false, file);
  disableOptiBlits = ReadFlag("Display", "DisableOptiBlits", disableOptiBlits, file);
  if (disableOptiBlits) {
    DebugPrintf("Disabling optimized blits\n");
    SetBlitterLevel(0);
  }
  alwaysConnected = ReadFlag("Net", "AlwaysConnected", false, file);
  noCommunication = ReadFlag("Net", "NoCommunication", false, file);

  numRuns = ReadInRange("Misc", "NumRuns", "NumRuns", 0, file) + 1;
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "NumModeRuns%i", mode);
    numModeRuns[mode] = ReadInRange("Misc", key, "NumModeRuns", 0, file);
  }
  numScoreSubmits = ReadInRange("Misc", "NumScoreSubmits", "NumScoreSubmits", 0, file);
  // The score tables "Scores0" to "Scores7" come in board order below.
  disableWorldRecords = true;
  if (g_StartupValues.emailSignUpEnabled) {
    emailPosted = ReadFlag("Misc", "EmailPosted", false, file);
    didEmailDlg = ReadFlag("Misc", "DidEmailDlg", false, file);
    GetPrivateProfileStringA("Misc", "Email", "", email, kEmailSize, file);
  }
  GetPrivateProfileStringA("Misc", "AppGuid", "", appGuid, kAppGuidSize, file);
  lastGetContentTime = ReadIniInt64("Misc", "LastGetContentTime", 0, file);
  GetPrivateProfileStringA("Misc", "VersionSuffix", "", versionSuffix, kVersionSuffixSize, file);

  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    std::snprintf(key, sizeof key, "Scores%i", i);
    g_LocalScoreTables[i].Init(GetLocalBoardName(i), 0, kLocalScoreTableSize);
    g_LocalScoreTables[i].LoadEntries(file, "Misc", key);
  }

  if (appGuid[0] == '\0') MakeGuidText(appGuid, false);
}

void CGameOptions::Save(const char* file, const CZekScene* scene) {
  const char* registryKey = g_StartupValues.registryFolder;
  int major = 0, minor = 0;
  ParseVersionText(kGameVersionText, &major, &minor);
  WriteRegString("Version", registryKey, kGameVersionText);
  WriteRegNumber("VersionMajor", registryKey, major);
  WriteRegNumber("VersionMinor", registryKey, minor);
  char exePath[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exePath, sizeof exePath);
  WriteRegString("ExePath", registryKey, exePath);

  char key[32];
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "LastLevel%i", mode);
    WriteIniInt("Levels", key, lastLevel[mode], file);
    std::snprintf(key, sizeof key, "MaxLevel%i", mode);
    WriteIniInt("Levels", key, maxLevel[mode], file);
  }
  WritePrivateProfileStringA("Info", "Game", kGameTitle, file);
  WritePrivateProfileStringA("Info", "Version", kGameVersionText, file);
  WriteIniInt("Content", "AlwaysDownload", alwaysDownload ? 1 : 0, file);
  WriteIniInt("Content", "NeverDownload", neverDownload ? 1 : 0, file);

  bool sceneReady = scene != nullptr && scene->m_initialised;
  if (sceneReady) {
    WriteIniInt("Audio", "MuteSound", g_soundOn ? 0 : 1, file);
    WriteIniInt("Audio", "EffectsVolume", g_soundEffectsVolume, file);
  }
  WriteIniInt("Audio", "MusicVolume", g_soundMusicVolume, file);
  WriteIniInt("Audio", "MusicTrack", GetMusicTrack(), file);
  if (sceneReady) WriteIniInt("Display", "FullScreen", (scene->m_flags & kSceneWindowed) == 0 ? 1 : 0, file);

  WriteIniInt("Net", "AlwaysConnected", alwaysConnected ? 1 : 0, file);
  WriteIniInt("Net", "NoCommunication", noCommunication ? 1 : 0, file);
  WriteIniInt("Misc", "NumRuns", numRuns, file);
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "NumModeRuns%i", mode);
    WriteIniInt("Misc", key, numModeRuns[mode], file);
  }
  WriteIniInt("Misc", "NumScoreSubmits", numScoreSubmits, file);
  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    std::snprintf(key, sizeof key, "Scores%i", i);
    g_LocalScoreTables[i].SaveEntries(file, "Misc", key);
    g_LocalScoreTables[i].Term();
  }

  WriteIniInt("Misc", "DisableWorldRecords", disableWorldRecords ? 1 : 0, file);
  if (g_StartupValues.emailSignUpEnabled) {
    WriteIniInt("Misc", "EmailPosted", emailPosted ? 1 : 0, file);
    WriteIniInt("Misc", "DidEmailDlg", didEmailDlg ? 1 : 0, file);
    WritePrivateProfileStringA("Misc", "Email", email, file);
  }
  WritePrivateProfileStringA("Misc", "AppGuid", appGuid, file);
  WriteIniInt64("Misc", "LastGetContentTime", lastGetContentTime, file);
  std::strncpy(versionSuffix, g_StartupValues.versionSuffix, kVersionSuffixSize - 1);
  versionSuffix[kVersionSuffixSize - 1] = '\0';
  WritePrivateProfileStringA("Misc", "VersionSuffix", versionSuffix, file);
}

void CGameOptions::ApplySoundSwitches(DSndMgr* soundMgr) const {
  if (soundMgr == nullptr) return;
  soundMgr->SetForce8Bit(convertSoundsTo8Bit);
  soundMgr->SetFrequencyControlDisabled(disableFreqControl);
}

void SetVolumes(int effects, int music) {
  g_soundEffectsVolume = ClampVolume(effects);
  g_soundMusicVolume = ClampVolume(music);
  if (CSoundBank* bank = GetMainSoundBank()) bank->SetGroupVolume(kMusicGroup, g_soundMusicVolume);
  g_AmbientSound.SetVolume(g_soundMusicVolume);
}

void SaveOptionsToDataFolder() {
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return;
  g_GameOptions.Save(file, g_pMainScene && g_pMainScene->m_initialised ? g_pMainScene : nullptr);
}
