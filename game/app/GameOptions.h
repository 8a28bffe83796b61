// The options and counters kept in the settings file (sections Levels, Content, Audio, Display,
// Internal, Net, Misc and Info) and the version values kept in the registry. Start-up reads them once
// (Load), shut-down writes them (Save), and while the game runs every change reaches the file soon after
// (CommitOptionsToDataFolder); the options dialog changes the volumes through SetVolumes.
// One global instance, g_GameOptions.
//
// Keys the reader reads but the writer leaves alone (DisableAllAudio, DisableLowMemDS,
// DisableFreqControl, ForceAudioDS, DisableSysMemToVid, FullScreen32Bit, PreLoadAllImages,
// DisableOptiBlits) change only through the start-up options dialog or by hand; for them the value held
// before reading is the default.
#pragma once

#include <cstdint>

class CZekScene;
class DSndMgr;

// Below this much physical memory sounds are converted to 8 bits.
constexpr uint64_t kLowMemoryBytes = 262144000;

class CGameOptions {
public:
  static constexpr int kEmailSize = 256;
  static constexpr int kAppGuidSize = 64;
  static constexpr int kVersionSuffixSize = 31;

  // Reads every key in order, decides the sound conversion (feeding the Ogg decoder's 8-bit switch),
  // sets up the eight local score tables and loads them, and makes AppGuid when it is empty.
  void Load(const char* file);
  // Writes the keys in order, all in one rewrite of the file (a kill leaves every option old or every one new),
  // then queues the registry values (QueueVersionRecord). The scene's sound and display keys are written only
  // when the scene is up (null: not up). Terminates the local score tables after saving them.
  void Save(const char* file, const CZekScene* scene);
  // The keys as Save writes them, without the registry values: waited for, or queued for the settings file's
  // writer thread.
  void Write(const char* file, const CZekScene* scene, bool queued);
  // Applies the conversion decision to a sound manager: force 8 bits and frequency control.
  void ApplySoundSwitches(DSndMgr* soundMgr) const;

  int32_t lastLevel[2] = {20, 20};
  int32_t maxLevel[2] = {20, 20};
  bool alwaysDownload = false;
  bool neverDownload = false;
  bool muteSound = false;
  bool disableAllAudio = false;
  bool disableLowMemDS = false;
  bool disableFreqControl = false;
  bool forceAudioDS = false;
  bool convertSoundsTo8Bit = false;
  bool fullScreen = true;
  bool disableSysMemToVid = false;
  bool fullScreen32Bit = true;
  bool preLoadAllImages = false;
  bool disableOptiBlits = false;
  bool alwaysConnected = false;
  // Stay offline: the game makes no connection of its own (the options dialog's and the no-communication
  // box's check box; Net "NoCommunication").
  bool noCommunication = false;
  int32_t numRuns = 0;
  int32_t numModeRuns[2] = {0, 0};
  int32_t numScoreSubmits = 0;
  // No build allows world records, so this is always on.
  bool disableWorldRecords = true;
  bool emailPosted = false;
  bool didEmailDlg = false;
  char email[kEmailSize] = "";
  char appGuid[kAppGuidSize] = "";
  int64_t lastGetContentTime = 0;
  char versionSuffix[kVersionSuffixSize] = "";
};

extern CGameOptions g_GameOptions;

// The game's version text and the values the registry keeps of it.
constexpr const char* kGameVersionText = "v1.0";
constexpr const char* kGameTitle = "Tycorama Framewick Edition";

// The options queued for the settings file of the data folder (GetSettingsFilePath), with the main scene's
// sound and display settings while it is started; nothing without a data folder. The caller flushes.
void SaveOptionsToDataFolder();

// The game's version and executable path queued in one rewrite of the registry file. Nothing of the player's
// is in it: the shut-down queues it after the options and the profiles, so that a slow disk spends the exit's
// bounded time on the player's files first.
void QueueVersionRecord();

// What a player sets or earns (volumes, the offline tick, full screen, a score entered) is on the disk soon
// after, not only at shut-down, so a kill loses none of it. While commits are on (from the end of start-up
// to shut-down) CommitOptionsToDataFolder hands every key, as Save writes them, to the settings file's writer
// thread whenever what Save would write differs from what the file was last given; the game manager calls it
// every frame. Seeing that nothing changed costs a comparison of the values and the score tables, no
// formatting and no file access. False while off, without a data folder, or when the changes were refused.
void EnableOptionCommits(bool on);
bool CommitOptionsToDataFolder();

// Clamps both volumes to 0..100, keeps them as the effects and music volumes, and applies the music
// volume to the main sound bank's group 2 (music and ambient loops) and to the ambient player.
void SetVolumes(int effects, int music);
