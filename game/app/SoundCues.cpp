/*
 * Plays the game's named sound cues through the main sound bank and keeps the current music track
 * number. Plain and numbered cues go through PlaySoundCue, which first hands the name to the
 * recorder set by SetSoundCueRecorder; numbered and random cues build their name in a 256-byte
 * buffer first. StopMusic fades the current track out and lists it with the music loader for
 * unloading, and PlayMusicTrack loads the new track, takes it off that list and then starts it or
 * turns it back up. Looping effects ramp up to the effects volume once started, and they fade out
 * with a stop at the end.
 */
#include "game/app/SoundCues.h"

#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MusicLoader.h"
#include "game/app/SoundBankOps.h"
#include "libs/DSndMgr/SoundBank.h"

namespace {
constexpr int kCueNameSize = 256;
constexpr int kTrackNameSize = CMusicLoader::kNameSize;
constexpr int kMoodPan = 80;
constexpr DWORD kGoalsLoopRiseMs = 2000;
constexpr DWORD kProgressLoopRiseMs = 500;
constexpr DWORD kConfettiCutMs = 333;
constexpr DWORD kSignFadeOutMs = 750;

// A volume setting of 0 gives 0 for every percent; otherwise percent is mapped with 1..100 as the
// input range and 1..volume as the output range.
int ScaleVolume(int percent, int volume) { return volume == 0 ? 0 : ClampedLinearMap(1, 100, 1, volume, percent); }

void FadeOutPlayingCue(const char* name) {
  DSndSound* sound = GetItemSound(FindBankSound(name));
  // Only a copy that is playing is faded: it ramps to 0 over 750 ms and stops at the end. With
  // sound off, nothing is touched.
  if (g_soundOn && IsSoundPlaying(sound)) FadeSound(sound, 0, kSignFadeOutMs, true);
}
}  // namespace

// The music volume setting: it is the target of every music ramp and the scale used by
// ScaleMusicVolume.
int g_soundMusicVolume = 100;
// The current track number, which StopMusic and FadeMusicVolume act on: 0 is the title music, 99
// the globe music, and any other number n is MUSIC_PLAYn.
int g_musicTrack = 1;

int ScaleEffectsVolume(int percent) { return ScaleVolume(percent, g_soundEffectsVolume); }
int ScaleMusicVolume(int percent) { return ScaleVolume(percent, g_soundMusicVolume); }

namespace {
// An optional hook that is told each name given to PlaySoundCue, with the user pointer stored
// beside it; null means nothing is recorded.
void (*s_cueRecorder)(const char* name, void* user) = nullptr;
void* s_cueRecorderUser = nullptr;
}  // namespace

void SetSoundCueRecorder(void (*recorder)(const char* name, void* user), void* user) {
  s_cueRecorder = recorder;
  s_cueRecorderUser = user;
}

bool PlaySoundCue(const char* name) {
  // The name is recorded before the bank is checked, so a cue is recorded even when there is no
  // bank or the bank fails to play it.
  if (s_cueRecorder && name) s_cueRecorder(name, s_cueRecorderUser);
  CSoundBank* bank = GetMainSoundBank();
  return bank && name && bank->PlaySound(name);
}

bool PlaySoundCueNumbered(const char* name, int n) {
  if (!name) return false;
  char cue[kCueNameSize];
  int length = std::snprintf(cue, sizeof(cue), "%s%i", name, n);
  // A negative result is an encoding error, and a length of 256 or more means the name was cut
  // short, e.g. a 253-character name followed by "100"; in both cases nothing is played.
  if (length < 0 || length >= kCueNameSize) return false;
  return PlaySoundCue(cue);
}

bool PlaySoundCueRandom(const char* name, int count) {
  if (count < 1) return false;
  // The number from RandomRange(1, count) is appended to the name, e.g. a result of 2 turns "X"
  // into "X2"; a count below 1 plays nothing.
  return PlaySoundCueNumbered(name, RandomRange(1, count));
}

bool PlaySoundCuePanned(const char* name, int pan) {
  CSoundBank* bank = GetMainSoundBank();
  // Plays the cue at the effects volume for 100 percent with the given pan. It skips PlaySoundCue,
  // so the recorder never sees these cues; the mood sounds and the money sound use pan values of
  // opposite sign.
  return bank && name && bank->PlaySoundEx(name, ScaleEffectsVolume(100), pan, 0, false);
}

void GetMusicTrackCueName(int track, char* out, int size) {
  if (!out || size < 1) return;
  // For example, track 2 gives MUSIC_PLAY2. The output is cut to size, and nothing is written for
  // a null buffer or a size below 1.
  if (track == 0)
    std::snprintf(out, size, "MUSIC_TITLE");
  else if (track == 99)
    std::snprintf(out, size, "MUSIC_GLOBE");
  else
    std::snprintf(out, size, "MUSIC_PLAY%i", track);
}

// fadeMs serves both for the fade-out of the old track and for the rise of the new one.
void PlayMusicTrack(int track, DWORD fadeMs) {
  // Asking again for the current track must not fade it out and list it: the loader would later unload
  // the music that is playing.
  if (track != g_musicTrack) StopMusic(fadeMs);
  char name[kTrackNameSize];
  GetMusicTrackCueName(track, name, sizeof(name));
  // When LoadTrack gives null, the function returns before the current track number changes, so a
  // track that cannot load never becomes current.
  CSoundBankItem* item = g_MusicLoader.LoadTrack(name, name);
  if (!item) return;
  // The track is current again, so it must not stay listed for unloading (it may be fading out after an
  // earlier change, or have just fallen silent).
  g_MusicLoader.RemoveTrack(name);
  DSndSound* sound = item->GetSound();
  if (g_soundOn && sound) {
    if (IsSoundPlaying(sound)) {
      // Never a second instance: the play that is still running turns back up to the music volume, and
      // the new fade replaces the fade-out with its stop at the end.
      FadeSound(sound, g_soundMusicVolume, fadeMs, false);
    } else if (sound->Play(1, 0, 0, true)) {
      // A start moves the copy it uses to the end of the list, so this is the new copy; it ramps
      // to the music volume over fadeMs.
      if (DSndInstance* started = GetLastStartedInstance(sound)) started->FadeVolume(g_soundMusicVolume, fadeMs, false);
    }
  }
  g_musicTrack = track;
}

bool StopMusic(DWORD fadeMs) {
  char name[kTrackNameSize];
  GetMusicTrackCueName(g_musicTrack, name, sizeof(name));
  // A track that is already listed with the loader is taken as stopping: it is neither faded again
  // nor listed twice.
  if (g_MusicLoader.HasTrack(name)) return true;
  // A track that was never loaded has nothing to stop or unload (no miss either: nothing was wanted).
  CSoundBankItem* item = PeekBankSound(name);
  if (item == nullptr) return false;
  DSndSound* sound = GetItemSound(item);
  if (sound && g_soundOn) FadeSound(sound, 0, fadeMs, true);
  // The track is listed so that the loader can unload it later; the result is the loader's answer
  // to AddTrack.
  return g_MusicLoader.AddTrack(name);
}

// Ramps the current track to the given percent of the music volume without stopping it. It uses
// PeekBankSound, so a track that is not loaded does not count as a miss.
void FadeMusicVolume(int percent, DWORD fadeMs) {
  char name[kTrackNameSize];
  GetMusicTrackCueName(g_musicTrack, name, sizeof(name));
  DSndSound* sound = GetItemSound(PeekBankSound(name));
  if (sound && g_soundOn) FadeSound(sound, ScaleMusicVolume(percent), fadeMs, false);
}

int GetMusicTrack() { return g_musicTrack; }

// Only sets the track number from RandomRange(1, 2). Nothing is loaded or played, yet the next
// StopMusic or FadeMusicVolume acts on that number.
void PickRandomMusicTrack() { g_musicTrack = RandomRange(1, 2); }

void PlaySoundLevelEndSignDismiss(int withStars) {
  PlaySoundCue(withStars != 0 ? "GAME_LEVELENDSIGNDISMISSWITHSTARS" : "GAME_LEVELENDSIGNDISMISS");
}

void PlaySoundGoalsCompleted(bool looped) {
  // The one-shot form goes through PlaySoundCue and the recorder; the looped form does not.
  if (!looped) {
    PlaySoundCue("GAME_GOALSCOMPLETED");
    return;
  }
  DSndSound* sound = GetItemSound(FindBankSound("GAME_GOALSCOMPLETED"));
  // Nothing starts while any copy is playing, so repeated calls keep a single loop running.
  if (!g_soundOn || !sound || IsSoundPlaying(sound)) return;
  if (!sound->Play(0, 0, 0, true)) return;
  // The new copy ramps to the effects volume over 2000 ms.
  if (DSndInstance* started = GetLastStartedInstance(sound))
    started->FadeVolume(ScaleEffectsVolume(100), kGoalsLoopRiseMs, false);
}

void PlaySoundBubbleAppear() { PlaySoundCuePanned("GAME_BUBBLEAPPEAR", kMoodPan); }
void PlaySoundBubbleLeave() { PlaySoundCuePanned("GAME_BUBBLELEAVE", kMoodPan); }
void PlaySoundBubbleDismiss() { PlaySoundCuePanned("GAME_BUBBLEDISMISS", kMoodPan); }
void PlaySoundPersonAppear() { PlaySoundCuePanned("GAME_PERSONAPPEAR", kMoodPan); }
void PlaySoundPersonLeave() { PlaySoundCuePanned("GAME_PERSONLEAVE", kMoodPan); }
void PlaySoundMoneyAdd() { PlaySoundCuePanned("GAME_MONEYADD", -kMoodPan); }

void PlaySoundSignRatingsAppear() {
  if (g_soundOn) {
    // Any confetti copy that is still playing is cut with a 333 ms ramp that stops it at the end,
    // while the ratings cue starts at once.
    if (DSndSound* confetti = GetItemSound(FindBankSound("GAME_SIGNCONFETTIAPPEAR")))
      FadeSound(confetti, 0, kConfettiCutMs, true);
  }
  PlaySoundCue("GAME_SIGNRATINGSAPPEAR");
}

void FadeOutSoundSignConfetti() { FadeOutPlayingCue("GAME_SIGNCONFETTIAPPEAR"); }
void FadeOutSoundSignRatings() { FadeOutPlayingCue("GAME_SIGNRATINGSAPPEAR"); }

void PlaySoundStarRating(int n) { PlaySoundCueNumbered("GAME_STARRATING", n); }

void PlaySoundAppealFlow(int change) {
  // A change of 0 plays nothing.
  if (change > 0)
    PlaySoundCue("GAME_APPEALFLOWPOS");
  else if (change < 0)
    PlaySoundCue("GAME_APPEALFLOWNEG");
}

// Defines a function with no arguments that plays one fixed cue through PlaySoundCue, so every
// such cue passes the recorder.
#define ZEK_PLAIN_CUE(function, cue) \
  void function() { PlaySoundCue(cue); }

ZEK_PLAIN_CUE(PlaySoundBadClick, "GAME_BADCLICK")
ZEK_PLAIN_CUE(PlaySoundDialogPopup, "GAME_DIALOGPOPUP")
ZEK_PLAIN_CUE(PlaySoundGameplayTip, "GAME_GAMEPLAYTIP")
ZEK_PLAIN_CUE(PlaySoundGameplayTipNext, "GAME_GAMEPLAYTIPNEXT")
ZEK_PLAIN_CUE(PlaySoundPopupTip, "GAME_POPUPTIP")
ZEK_PLAIN_CUE(PlaySoundCheat, "GAME_CHEAT")
ZEK_PLAIN_CUE(PlaySoundBonusSignUp, "GAME_BONUSSIGNUP")
ZEK_PLAIN_CUE(PlaySoundBonusSignDown, "GAME_BONUSSIGNDOWN")
ZEK_PLAIN_CUE(PlaySoundLevelEndSlideInStop, "GAME_LEVELENDSLIDEINSTOP")
ZEK_PLAIN_CUE(PlaySoundLevelEndSignFadeOut, "GAME_LEVELENDSIGNFADEOUT")
ZEK_PLAIN_CUE(PlaySoundLevelEndBonusSignZoomIn, "GAME_LEVELENDBONUSSIGNZOOMIN")
ZEK_PLAIN_CUE(PlaySoundLevelEndBonusSignAward, "GAME_LEVELENDBONUSSIGNAWARD")
ZEK_PLAIN_CUE(PlaySoundGameOverSlideIn, "GAME_GAMEOVERSLIDEIN")
ZEK_PLAIN_CUE(PlaySoundGameOverSlideInStop, "GAME_GAMEOVERSLIDEINSTOP")
ZEK_PLAIN_CUE(PlaySoundGameOverSlideOut, "GAME_GAMEOVERSLIDEOUT")
// The sound archive spells this cue with a doubled E.
ZEK_PLAIN_CUE(PlaySoundGameOverFadeOut, "GAME_GAMEOVERFADEEOUT")
ZEK_PLAIN_CUE(PlaySoundPopupTipSignSlideIn, "GAME_POPUPTIPSIGNSLIDEIN")
ZEK_PLAIN_CUE(PlaySoundPopupTipSignSlideStop, "GAME_POPUPTIPSIGNSLIDESTOP")
ZEK_PLAIN_CUE(PlaySoundPopupTipSignFadeOut, "GAME_POPUPTIPSIGNFADEOUT")
ZEK_PLAIN_CUE(PlaySoundWorkingDialog, "GAME_WORKINGDIALOG")
ZEK_PLAIN_CUE(PlaySoundGoalRevealed, "GAME_GOALREVEALED")
ZEK_PLAIN_CUE(PlaySoundBadBarButtonClick, "GAME_BADBARBUTTONCLICK")
ZEK_PLAIN_CUE(PlaySoundSignFall, "GAME_SIGNFALL")
ZEK_PLAIN_CUE(PlaySoundSignDock, "GAME_SIGNDOCK")
ZEK_PLAIN_CUE(PlaySoundSignConfettiAppear, "GAME_SIGNCONFETTIAPPEAR")
ZEK_PLAIN_CUE(PlaySoundStarBurstLaunch, "GAME_STARBURSTLAUNCH")
ZEK_PLAIN_CUE(PlaySoundSignFallStart, "GAME_SIGNFALLSTART")
ZEK_PLAIN_CUE(PlaySoundLevelFail, "GAME_LEVELFAIL")
ZEK_PLAIN_CUE(PlaySoundLevelPass, "GAME_LEVELPASS")
ZEK_PLAIN_CUE(PlaySoundGlobeButtonAppear, "GAME_GLOBEBUTTONAPPEAR")
ZEK_PLAIN_CUE(PlaySoundGlobeCityNameAppear, "GAME_GLOBECITYNAMEAPPEAR")
ZEK_PLAIN_CUE(PlaySoundGlobeGiftAppear, "GAME_GLOBEGIFTAPPEAR")
ZEK_PLAIN_CUE(PlaySoundTitleHouseStart, "TITLE_HOUSESTART")
ZEK_PLAIN_CUE(PlaySoundTitleHouseRise, "TITLE_HOUSERISE")
ZEK_PLAIN_CUE(PlaySoundTitleHouseStop, "TITLE_HOUSESTOP")
ZEK_PLAIN_CUE(PlaySoundTitleBell, "TITLE_BELL")
ZEK_PLAIN_CUE(PlaySoundTitleBuzz, "TITLE_BUZZ")
ZEK_PLAIN_CUE(PlaySoundJobDriveStart, "GAME_JOBDRIVESTART")
ZEK_PLAIN_CUE(PlaySoundJobWaterDriveStart, "GAME_JOBWATERDRIVESTART")
ZEK_PLAIN_CUE(PlaySoundJobUtilityCoDriveStart, "GAME_JOBUTILITYCODRIVESTART")
ZEK_PLAIN_CUE(PlaySoundJobMedicDriveStart, "GAME_JOBMEDICDRIVESTART")
ZEK_PLAIN_CUE(PlaySoundJobWorkerArrive, "GAME_JOBWORKERARRIVE")
ZEK_PLAIN_CUE(PlaySoundTitleJobWorkerArrive, "TITLE_JOBWORKERARRIVE")
ZEK_PLAIN_CUE(PlaySoundStarRated, "GAME_STARRATED")
ZEK_PLAIN_CUE(PlaySoundTravelSpotAppear, "TRAVEL_SPOTAPPEAR")
ZEK_PLAIN_CUE(PlaySoundTravelPathBegin, "TRAVEL_PATHBEGIN")
ZEK_PLAIN_CUE(PlaySoundTravelFlagAppear, "TRAVEL_FLAGAPPEAR")

ZEK_PLAIN_CUE(PlaySoundBarResGetDone, "GAME_BAR_RESGETDONE")
ZEK_PLAIN_CUE(PlaySoundBarGoalCheck, "GAME_BAR_GOALCHECK")
ZEK_PLAIN_CUE(PlaySoundBarGoalUncheck, "GAME_BAR_GOALUNCHECK")
ZEK_PLAIN_CUE(PlaySoundBarTabSlideUp, "GAME_BAR_TABSLIDEUP")
ZEK_PLAIN_CUE(PlaySoundBarTabClick, "GAME_BAR_TABCLICK")

ZEK_PLAIN_CUE(PlaySoundTrainIncome, "GAME_HOUSE_TRAININCOME")
ZEK_PLAIN_CUE(PlaySoundCollectRent1, "GAME_HOUSE_COLLECTRENT1")
ZEK_PLAIN_CUE(PlaySoundCollectRent2, "GAME_HOUSE_COLLECTRENT2")
ZEK_PLAIN_CUE(PlaySoundSold, "GAME_HOUSE_SOLD")
ZEK_PLAIN_CUE(PlaySoundSorry, "GAME_HOUSE_SORRY")
ZEK_PLAIN_CUE(PlaySoundForSaleUnlist, "GAME_HOUSE_FORSALEUNLIST")
ZEK_PLAIN_CUE(PlaySoundDemolishExplo, "GAME_HOUSE_DEMOLISHEXPLO")
ZEK_PLAIN_CUE(PlaySoundJobStart, "GAME_HOUSE_JOBSTART")
ZEK_PLAIN_CUE(PlaySoundDoorbell, "GAME_HOUSE_DOORBELL")
ZEK_PLAIN_CUE(PlaySoundReverse, "GAME_HOUSE_REVERSE")
ZEK_PLAIN_CUE(PlaySoundElevator, "GAME_HOUSE_ELEVATOR")
ZEK_PLAIN_CUE(PlaySoundPlotSelected, "GAME_HOUSE_PLOTSELECTED")
ZEK_PLAIN_CUE(PlaySoundTaxesPaid, "GAME_HOUSE_TAXESPAID")
ZEK_PLAIN_CUE(PlaySoundTaxesCompound, "GAME_HOUSE_TAXESCOMPOUND")
ZEK_PLAIN_CUE(PlaySoundMailZoomIn, "GAME_HOUSE_MAILZOOMIN")
ZEK_PLAIN_CUE(PlaySoundMailCoverAppear, "GAME_HOUSE_MAILCOVERAPPEAR")
ZEK_PLAIN_CUE(PlaySoundMailButtonAppear, "GAME_HOUSE_MAILBUTTONAPPEAR")
ZEK_PLAIN_CUE(PlaySoundMailFadeOut, "GAME_HOUSE_MAILFADEOUT")
ZEK_PLAIN_CUE(PlaySoundFireworkLaunch, "GAME_HOUSE_FIREWORKLAUNCH")
ZEK_PLAIN_CUE(PlaySoundUpgradeStarLaunch, "GAME_HOUSE_UPGRADESTARLAUNCH")
ZEK_PLAIN_CUE(PlaySoundPaintGlowLaunch, "GAME_HOUSE_PAINTGLOWLAUNCH")
ZEK_PLAIN_CUE(PlaySoundLandscapeFlowerLaunch, "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH")
ZEK_PLAIN_CUE(PlaySoundDamageCompound, "GAME_HOUSE_DAMAGECOMPOUND")
ZEK_PLAIN_CUE(PlaySoundAddEarningsStart, "GAME_HOUSE_ADDEARNINGSSTART")
ZEK_PLAIN_CUE(PlaySoundAddEarningsFly, "GAME_HOUSE_ADDEARNINGSFLY")
ZEK_PLAIN_CUE(PlaySoundAddEarningsLand, "GAME_HOUSE_ADDEARNINGSLAND")
ZEK_PLAIN_CUE(PlaySoundBuyPermit, "GAME_HOUSE_BUYPERMIT")
ZEK_PLAIN_CUE(PlaySoundDonate, "GAME_HOUSE_DONATE")
ZEK_PLAIN_CUE(PlaySoundUndonate, "GAME_HOUSE_UNDONATE")
ZEK_PLAIN_CUE(PlaySoundLightning, "GAME_HOUSE_LIGHTNING")
ZEK_PLAIN_CUE(PlaySoundTitleDemolishExplo, "TITLE_DEMOLISHEXPLO")

#undef ZEK_PLAIN_CUE

void PlaySoundFireworkExplode(int colour) { PlaySoundCueNumbered("GAME_HOUSE_FIREWORKEXPLODE", colour); }

// Cue names for the looping progress sounds, handed to StartProgressSound and FadeProgressSound.
const char* const kCueTrainingWorkers = "GAME_BAR_TRAININGWORKERS";
const char* const kCueDeliveringMaterials = "GAME_BAR_DELIVERINGMATERIALS";
const char* const kCueDraftingBlueprint = "GAME_BAR_DRAFTINGBLUEPRINT";

void StartProgressSound(const char* cue) {
  DSndSound* sound = GetItemSound(FindBankSound(cue));
  if (!g_soundOn || !sound) return;
  // Unlike the looped goals sound, there is no check for a copy that is already playing, so each
  // call starts another copy with its own 500 ms rise.
  if (!sound->Play(0, 0, 0, true)) return;
  if (DSndInstance* started = GetLastStartedInstance(sound))
    started->FadeVolume(ScaleEffectsVolume(100), kProgressLoopRiseMs, false);
}

void FadeProgressSound(const char* cue, DWORD ms) {
  DSndSound* sound = GetItemSound(FindBankSound(cue));
  if (!g_soundOn || !sound) return;
  // Every playing copy ramps to 0 over ms and stops at the end of the ramp; with 0 ms the copies
  // stop at once.
  FadeSound(sound, 0, ms, true);
}
