/*
 * Reads the game's options from a profile-style settings file and writes them back as one image of
 * keys, with counters and levels clamped into their ranges and the sound switches derived on load.
 * ValuesOf gathers what the writer needs from the options, the sound globals and the scene.
 * ImageOf turns those values and the local score tables' texts into ordered section/key/value
 * rows, and WriteImage hands the rows to the profile writer in one call. Per-frame commits write
 * only when the values or a local table differ from the last look and the new image differs from
 * the last one written. EnableOptionCommits must turn commits on first, and a shut-down save
 * clears the written mark so a later commit writes again.
 */
#include "game/app/GameOptions.h"

#include <cinttypes>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The member's current value is the default, so a missing key leaves the flag as it was; a present
// key gives true for any nonzero number.
bool ReadFlag(const char* section, const char* key, bool current, const char* file) {
  return GetPrivateProfileIntA(section, key, current ? 1 : 0, file) != 0;
}

int ReadInt(const char* section, const char* key, int def, const char* file) {
  return (int)GetPrivateProfileIntA(section, key, def, file);
}

// Clamps a volume into 0..100: 150 gives 100, -3 gives 0.
int ClampVolume(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// The numbers of the options the game counts on or hands on: a value outside its row is clamped into it
// (the file is hand-editable; its other values stay). The counters stop far below 2^31, so this run's and
// the score posts' increments never overflow.
constexpr int64_t kMaxCount = 999999999;
// Level numbers run to 999.
constexpr int64_t kMaxLevelNumber = 999;
// ReadInRange looks these rows up by field name. Each name passed there must appear here, since
// the lookup's result is used without a check.
constexpr CValueRange kOptionRanges[] = {
    {"LastLevel", 0, kMaxLevelNumber},
    {"MaxLevel", 0, kMaxLevelNumber},
    {"NumRuns", 0, kMaxCount},
    {"NumModeRuns", 0, kMaxCount},
    {"NumScoreSubmits", 0, kMaxCount},
};

// Reads the key with its default, then clamps it into the row named by field. MaxLevel1=1500 in
// the file gives 999, and a missing LastLevel0 gives the default 20.
int ReadInRange(const char* section, const char* key, const char* field, int def, const char* file) {
  return static_cast<int>(FindRange(kOptionRanges, field)->Clamp(ReadInt(section, key, def, file)));
}

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

}  // namespace

void CGameOptions::Load(const char* file) {
  // Every key from one parse of the file.
  CProfileReadBatch batch(file);
  // Holds names such as "LastLevel1", "NumModeRuns0" and "Scores7", well within 32 characters.
  char key[32];
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "LastLevel%i", mode);
    lastLevel[mode] = ReadInRange("Levels", key, "LastLevel", 20, file);
    std::snprintf(key, sizeof key, "MaxLevel%i", mode);
    maxLevel[mode] = ReadInRange("Levels", key, "MaxLevel", 20, file);
  }
  alwaysDownload = ReadFlag("Content", "AlwaysDownload", false, file);
  neverDownload = ReadFlag("Content", "NeverDownload", false, file);

  // Volumes are clamped on the way in, as SetVolumes does later.
  muteSound = ReadFlag("Audio", "MuteSound", false, file);
  g_soundMusicVolume = ClampVolume(ReadInt("Audio", "MusicVolume", 100, file));
  g_musicTrack = ReadInt("Audio", "MusicTrack", 1, file);
  g_musicTrack = 0;
  g_soundEffectsVolume = ClampVolume(ReadInt("Audio", "EffectsVolume", 100, file));
  disableAllAudio = ReadFlag("Audio", "DisableAllAudio", false, file);
  // These three keep their current member values when their keys are absent.
  disableLowMemDS = ReadFlag("Audio", "DisableLowMemDS", disableLowMemDS, file);
  disableFreqControl = ReadFlag("Audio", "DisableFreqControl", disableFreqControl, file);
  forceAudioDS = ReadFlag("Audio", "ForceAudioDS", forceAudioDS, file);

  // A forced DirectSound path always converts to 8 bit. Otherwise, unless the low-memory check is
  // turned off, a machine whose total physical memory is below kLowMemoryBytes converts too.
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
  // Like the audio switches above, 32-bit full screen and optimized blits fall back to their
  // current values.
  fullScreen32Bit = ReadFlag("Display", "FullScreen32Bit", fullScreen32Bit, file);
  preLoadAllImages = ReadFlag("Internal", "PreLoadAllImages", false, file);
  disableOptiBlits = ReadFlag("Display", "DisableOptiBlits", disableOptiBlits, file);
  // A set DisableOptiBlits drops the blitter to level 0 here.
  if (disableOptiBlits) {
    DebugPrintf("Disabling optimized blits\n");
    SetBlitterLevel(0);
  }
  alwaysConnected = ReadFlag("Net", "AlwaysConnected", false, file);
  noCommunication = ReadFlag("Net", "NoCommunication", false, file);

  // The stored count plus one, so this run is counted as it loads. A file holding 41 gives 42, and
  // the clamped maximum 999999999 gives 1000000000.
  numRuns = ReadInRange("Misc", "NumRuns", "NumRuns", 0, file) + 1;
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, "NumModeRuns%i", mode);
    numModeRuns[mode] = ReadInRange("Misc", key, "NumModeRuns", 0, file);
  }
  numScoreSubmits = ReadInRange("Misc", "NumScoreSubmits", "NumScoreSubmits", 0, file);
  // The score tables "Scores0" to "Scores7" come in board order below.
  disableWorldRecords = true;
  // Sign-up keys are read only when the start-up values enable the sign-up; otherwise these
  // members keep what they held.
  if (g_StartupValues.emailSignUpEnabled) {
    emailPosted = ReadFlag("Misc", "EmailPosted", false, file);
    didEmailDlg = ReadFlag("Misc", "DidEmailDlg", false, file);
    GetPrivateProfileStringA("Misc", "Email", "", email, kEmailSize, file);
  }
  GetPrivateProfileStringA("Misc", "AppGuid", "", appGuid, kAppGuidSize, file);
  lastGetContentTime = ReadIniInt64("Misc", "LastGetContentTime", 0, file);
  GetPrivateProfileStringA("Misc", "VersionSuffix", "", versionSuffix, kVersionSuffixSize, file);

  // Each local table gets its board name and size before its entries are loaded from the key of
  // the same index.
  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    std::snprintf(key, sizeof key, "Scores%i", i);
    g_LocalScoreTables[i].Init(GetLocalBoardName(i), 0, kLocalScoreTableSize);
    g_LocalScoreTables[i].LoadEntries(file, "Misc", key);
  }

  // A file without an AppGuid gets a fresh one here. Since appGuid is part of the written values,
  // the next commit puts it in the file.
  if (appGuid[0] == '\0') MakeGuidText(appGuid, false);
}

namespace {

// One key of the options as the writer writes it.
struct OptionKey {
  const char* section;
  std::string key;
  std::string value;
  bool operator==(const OptionKey&) const = default;
};

// The values the writer writes, taken from where the game keeps them (the sound and display ones only while
// the scene is up): comparing two says whether anything is to be written, with no text formatted.
struct OptionValues {
  int32_t lastLevel[2] = {0, 0};
  int32_t maxLevel[2] = {0, 0};
  bool alwaysDownload = false, neverDownload = false;
  bool sceneReady = false;
  bool muted = false;
  int32_t effectsVolume = 0, musicVolume = 0, musicTrack = 0;
  bool fullScreen = false;
  bool alwaysConnected = false, noCommunication = false;
  int32_t numRuns = 0, numModeRuns[2] = {0, 0}, numScoreSubmits = 0;
  bool disableWorldRecords = false, emailPosted = false, didEmailDlg = false;
  std::string email, appGuid;
  int64_t lastGetContentTime = 0;
  bool operator==(const OptionValues&) const = default;
};

// Mute, effects volume and full screen are taken only from an initialised scene and otherwise stay
// at their defaults. A false sceneReady then tells ImageOf to leave their keys out.
OptionValues ValuesOf(const CGameOptions& o, const CZekScene* scene) {
  OptionValues v;
  for (int mode = 0; mode < 2; ++mode) {
    v.lastLevel[mode] = o.lastLevel[mode];
    v.maxLevel[mode] = o.maxLevel[mode];
    v.numModeRuns[mode] = o.numModeRuns[mode];
  }
  v.alwaysDownload = o.alwaysDownload;
  v.neverDownload = o.neverDownload;
  v.sceneReady = scene != nullptr && scene->m_initialised;
  if (v.sceneReady) {
    // Mute is written from the live sound switch, not from the muteSound read at load.
    v.muted = !g_soundOn;
    v.effectsVolume = g_soundEffectsVolume;
    // Full screen means the scene's windowed flag is clear.
    v.fullScreen = (scene->m_flags & kSceneWindowed) == 0;
  }
  v.musicVolume = g_soundMusicVolume;
  v.musicTrack = GetMusicTrack();
  v.alwaysConnected = o.alwaysConnected;
  v.noCommunication = o.noCommunication;
  v.numRuns = o.numRuns;
  v.numScoreSubmits = o.numScoreSubmits;
  v.disableWorldRecords = o.disableWorldRecords;
  if (g_StartupValues.emailSignUpEnabled) {
    v.emailPosted = o.emailPosted;
    v.didEmailDlg = o.didEmailDlg;
    v.email = o.email;
  }
  v.appGuid = o.appGuid;
  v.lastGetContentTime = o.lastGetContentTime;
  return v;
}

// Every key of the writer, in its order, the score tables' texts at their place; a table that gives no text
// (no clients) keeps what the file holds.
std::vector<OptionKey> ImageOf(const OptionValues& v, const char* versionSuffix) {
  std::vector<OptionKey> keys;
  const auto add = [&keys](const char* section, std::string key, std::string value) {
    keys.push_back({.section = section, .key = std::move(key), .value = std::move(value)});
  };
  // Bools become "0" or "1" through the int64 conversion.
  const auto number = [](int64_t n) { return std::to_string(n); };
  for (int mode = 0; mode < 2; ++mode) {
    add("Levels", "LastLevel" + number(mode), number(v.lastLevel[mode]));
    add("Levels", "MaxLevel" + number(mode), number(v.maxLevel[mode]));
  }
  add("Info", "Game", kGameTitle);
  add("Info", "Version", kGameVersionText);
  add("Content", "AlwaysDownload", number(v.alwaysDownload));
  add("Content", "NeverDownload", number(v.neverDownload));
  if (v.sceneReady) {
    add("Audio", "MuteSound", number(v.muted));
    add("Audio", "EffectsVolume", number(v.effectsVolume));
  }
  add("Audio", "MusicVolume", number(v.musicVolume));
  add("Audio", "MusicTrack", number(v.musicTrack));
  if (v.sceneReady) add("Display", "FullScreen", number(v.fullScreen));
  add("Net", "AlwaysConnected", number(v.alwaysConnected));
  add("Net", "NoCommunication", number(v.noCommunication));
  add("Misc", "NumRuns", number(v.numRuns));
  for (int mode = 0; mode < 2; ++mode) add("Misc", "NumModeRuns" + number(mode), number(v.numModeRuns[mode]));
  add("Misc", "NumScoreSubmits", number(v.numScoreSubmits));
  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    const std::string key = "Scores" + number(i);
    std::string text;
    // A table whose FormatEntries returns a negative value adds no key, so this image does not
    // touch its row in the file.
    if (g_LocalScoreTables[i].FormatEntries(key.c_str(), &text) >= 0) add("Misc", key, std::move(text));
  }
  add("Misc", "DisableWorldRecords", number(v.disableWorldRecords));
  // As in Load, the e-mail keys are in the image only when the sign-up is enabled.
  if (g_StartupValues.emailSignUpEnabled) {
    add("Misc", "EmailPosted", number(v.emailPosted));
    add("Misc", "DidEmailDlg", number(v.didEmailDlg));
    add("Misc", "Email", v.email);
  }
  add("Misc", "AppGuid", v.appGuid);
  add("Misc", "LastGetContentTime", number(v.lastGetContentTime));
  add("Misc", "VersionSuffix", versionSuffix);
  return keys;
}

// The whole image in one call: written in one rewrite, so a kill leaves every option old or every one new.
// Mended fault: about two dozen keys were written one at a time, each a whole rewrite of the file.
bool WriteImage(const std::vector<OptionKey>& keys, const char* file, bool queued) {
  // The changes point into the strings of keys, which live until this function returns.
  std::vector<ProfileChange> changes;
  changes.reserve(keys.size());
  for (const OptionKey& k : keys)
    changes.push_back({.section = k.section, .key = k.key.c_str(), .value = k.value.c_str(), .pairs = nullptr});
  const int count = static_cast<int>(changes.size());
  // When queued, the rows go to the writer thread without waiting; otherwise they are written in
  // this call. Returns true when the call reports success.
  return (queued ? QueuePrivateProfileChangesA(changes.data(), count, file)
                 : WritePrivateProfileChangesA(changes.data(), count, file)) != FALSE;
}

// The score tables as they were at the last look, to see a change without formatting their texts.
bool SameEntries(const CHighScoreEntry& a, const CHighScoreEntry& b) {
  // Compares field by field, and the strings by content.
  return a.valid == b.valid && std::strcmp(a.gameguid, b.gameguid) == 0 &&
         std::strcmp(a.installguid, b.installguid) == 0 && a.progstart == b.progstart &&
         a.gamestart == b.gamestart && a.gameend == b.gameend && a.successfulpostsdaily == b.successfulpostsdaily &&
         a.successfulpostsalltime == b.successfulpostsalltime && std::strcmp(a.name, b.name) == 0 &&
         a.completiontime == b.completiontime && a.workersemployed == b.workersemployed &&
         a.materialsused == b.materialsused;
}

// The commit state shared by EnableOptionCommits, SaveOptionsToDataFolder and
// CommitOptionsToDataFolder. It records whether commits are on, the values and table entries at
// the last look, and the last image handed to the writer.
struct OptionCommits {
  bool on = false;
  bool seen = false;
  OptionValues seenValues;
  std::vector<CHighScoreEntry> seenTables[kNumLocalScoreTables];
  bool written = false;
  std::vector<OptionKey> writtenImage;
};
OptionCommits g_optionCommits;

// Whether the values or a table differ from the last look, remembering them when they do.
bool OptionsChanged(const OptionValues& values) {
  // Before any look (seen false) everything counts as changed. The tables are checked only while
  // the values match.
  bool changed = !g_optionCommits.seen || !(values == g_optionCommits.seenValues);
  for (int i = 0; i < kNumLocalScoreTables && !changed; ++i) {
    CHighScoreMgr& table = g_LocalScoreTables[i];
    const std::vector<CHighScoreEntry>& seen = g_optionCommits.seenTables[i];
    // A table whose entry count differs counts as changed without its entries being compared.
    changed = static_cast<int>(seen.size()) != table.GetCount();
    for (int e = 0; e < table.GetCount() && !changed; ++e) changed = !SameEntries(*table.GetEntry(e), seen[(size_t)e]);
  }
  if (!changed) return false;
  // Only a change replaces the remembered values and tables, so seenValues always holds the values
  // of the latest look that differed.
  g_optionCommits.seen = true;
  g_optionCommits.seenValues = values;
  for (int i = 0; i < kNumLocalScoreTables; ++i) {
    CHighScoreMgr& table = g_LocalScoreTables[i];
    std::vector<CHighScoreEntry>& seen = g_optionCommits.seenTables[i];
    seen.clear();
    for (int e = 0; e < table.GetCount(); ++e) seen.push_back(*table.GetEntry(e));
  }
  return true;
}

}  // namespace

// Writes the image directly rather than queued, then queues the version record after it.
void CGameOptions::Save(const char* file, const CZekScene* scene) {
  Write(file, scene, false);
  QueueVersionRecord();
}

void CGameOptions::Write(const char* file, const CZekScene* scene, bool queued) {
  // A suffix longer than kVersionSuffixSize - 1 characters is cut there and always terminated.
  std::strncpy(versionSuffix, g_StartupValues.versionSuffix, kVersionSuffixSize - 1);
  versionSuffix[kVersionSuffixSize - 1] = '\0';
  WriteImage(ImageOf(ValuesOf(*this, scene), versionSuffix), file, queued);
  // After the write, each local score table is terminated.
  for (CHighScoreMgr& table : g_LocalScoreTables) table.Term();
}

void QueueVersionRecord() {
  const char* registryKey = g_StartupValues.registryFolder;
  // A version text the parser cannot read leaves "0" for both major and minor.
  int major = 0, minor = 0;
  ParseVersionText(kGameVersionText, &major, &minor);
  char majorText[16], minorText[16];
  std::snprintf(majorText, sizeof majorText, "%i", major);
  std::snprintf(minorText, sizeof minorText, "%i", minor);
  char exePath[MAX_PATH] = "";
  // A null module names the running executable; the buffer starts empty in case the call fills
  // nothing.
  GetModuleFileNameA(nullptr, exePath, sizeof exePath);
  // One rewrite of the registry file, queued: nothing waits for it, no other file depends on it, and the
  // shut-down's flush of the writer writes it after the settings.
  const RegText versionKeys[] = {
      {.name = "Version", .text = kGameVersionText},
      {.name = "VersionMajor", .text = majorText},
      {.name = "VersionMinor", .text = minorText},
      {.name = "ExePath", .text = exePath},
  };
  QueueRegStrings(registryKey, versionKeys, static_cast<int>(std::size(versionKeys)));
}

void CGameOptions::ApplySoundSwitches(DSndMgr* soundMgr) const {
  if (soundMgr == nullptr) return;
  soundMgr->SetForce8Bit(convertSoundsTo8Bit);
  soundMgr->SetFrequencyControlDisabled(disableFreqControl);
}

// Both volumes are clamped. The music volume then goes to the music group of the main sound bank,
// when there is one, and to the ambient loops.
void SetVolumes(int effects, int music) {
  g_soundEffectsVolume = ClampVolume(effects);
  g_soundMusicVolume = ClampVolume(music);
  if (CSoundBank* bank = GetMainSoundBank()) bank->SetGroupVolume(kMusicGroup, g_soundMusicVolume);
  g_AmbientSound.SetVolume(g_soundMusicVolume);
}

// Without a settings path nothing is written.
void SaveOptionsToDataFolder() {
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return;
  // Queued: the shut-down flushes the writer once for the options and the profiles together.
  g_GameOptions.Write(file, g_pMainScene && g_pMainScene->m_initialised ? g_pMainScene : nullptr, true);
  // With the written mark gone, the next commit writes its image even when nothing changed since.
  g_optionCommits.written = false;
}

// Clearing seen and written makes the first commit after this call write the full image, whatever
// changed.
void EnableOptionCommits(bool on) {
  g_optionCommits.on = on;
  g_optionCommits.seen = false;
  g_optionCommits.written = false;
}

bool CommitOptionsToDataFolder() {
  // While commits are off, this reports false and writes nothing.
  if (!g_optionCommits.on) return false;
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return false;
  const CZekScene* scene = g_pMainScene && g_pMainScene->m_initialised ? g_pMainScene : nullptr;
  // Unchanged values and tables, with an image already written, end here without any text being
  // formatted.
  if (!OptionsChanged(ValuesOf(g_GameOptions, scene)) && g_optionCommits.written) return true;
  std::strncpy(g_GameOptions.versionSuffix, g_StartupValues.versionSuffix, CGameOptions::kVersionSuffixSize - 1);
  g_GameOptions.versionSuffix[CGameOptions::kVersionSuffixSize - 1] = '\0';
  // Built from seenValues, which OptionsChanged has just made equal to the current values, so this
  // is the current image.
  std::vector<OptionKey> image = ImageOf(g_optionCommits.seenValues, g_GameOptions.versionSuffix);
  // A change that leaves the image the same is not handed to the writer again. For example, a
  // sound value changed while the scene is down never reaches the image.
  if (g_optionCommits.written && image == g_optionCommits.writtenImage) return true;
  // A refused queue returns false and leaves the written mark and the last image as they were.
  if (!WriteImage(image, file, true)) return false;
  g_optionCommits.written = true;
  g_optionCommits.writtenImage = std::move(image);
  return true;
}
