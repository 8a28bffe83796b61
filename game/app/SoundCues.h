// Sound cues and music: every sound effect of the game is played by its cue name, the name of a sound in
// the main sound bank, through these calls; one named function per cue keeps the names in one place.
// Music tracks are loaded on demand, cross-faded, and unloaded by the music loader once they are silent.
//
// What callers may rely on:
// - Nothing starts while the sound-on switch (g_soundOn) is off, and a cue never starts before its
//   minimum interval has passed since its last start; a missing cue plays nothing.
// - Music and its fades run on the sound manager's fade clock (DSndMgr::Update each frame).
#pragma once

#include "platform/Win32Types.h"

// Music volume in percent (0..100), set by the options; the effects volume and the sound-on switch are
// the sound bank's g_soundEffectsVolume and g_soundOn.
extern int g_soundMusicVolume;
// The current music track: 0 title music, 99 globe music, other numbers play music; 1 at start.
extern int g_musicTrack;

// percent 1..100 mapped onto 1..the effects (music) volume, clamped; 0 while that volume is 0.
int ScaleEffectsVolume(int percent);
int ScaleMusicVolume(int percent);

bool PlaySoundCue(const char* name);
// Test seam: called with every cue name asked for, before it plays (null: none).
void SetSoundCueRecorder(void (*recorder)(const char* name, void* user), void* user);
// The cue name followed by the decimal n ("%s%i"); refused when the two do not fit a name.
bool PlaySoundCueNumbered(const char* name, int n);
// A variant 1..count drawn with RandomRange; nothing below a count of 1.
bool PlaySoundCueRandom(const char* name, int count);
// At the full effects volume with the given pan (-100 left .. +100 right), not looped.
bool PlaySoundCuePanned(const char* name, int pan);

// The cue name of a track: "MUSIC_TITLE" for 0, "MUSIC_GLOBE" for 99, else "MUSIC_PLAY%i".
void GetMusicTrackCueName(int track, char* out, int size);
// Fades the current track out and changes to `track`, which starts looped at volume 1 and rises to the
// music volume over fadeMs. Asking for a track whose sound still plays (the current one, or one fading out
// after an earlier change) keeps that play and fades it to the music volume instead: one instance only.
// A track that does not load leaves the current track number unchanged.
void PlayMusicTrack(int track, DWORD fadeMs);
// Fades the current track to silence, stops it at the end and lists it for unloading; true when it is
// (or already was) listed.
bool StopMusic(DWORD fadeMs);
// Fades the current track to ScaleMusicVolume(percent) without stopping it.
void FadeMusicVolume(int percent, DWORD fadeMs);
int GetMusicTrack();
// The current track becomes 1 or 2 at random.
void PickRandomMusicTrack();

void PlaySoundLevelEndSignDismiss(int withStars);
// Without looped, the plain cue. With looped: a silent loop of the cue that rises to the full effects
// volume over 2000 ms, started only when it does not play already.
void PlaySoundGoalsCompleted(bool looped);
void PlaySoundBubbleAppear();
void PlaySoundBubbleLeave();
void PlaySoundBubbleDismiss();
void PlaySoundPersonAppear();
void PlaySoundPersonLeave();
void PlaySoundMoneyAdd();
void PlaySoundSignRatingsAppear();
void FadeOutSoundSignConfetti();
void FadeOutSoundSignRatings();
void PlaySoundStarRating(int n);
void PlaySoundAppealFlow(int change);

void PlaySoundBadClick();
void PlaySoundDialogPopup();
void PlaySoundGameplayTip();
void PlaySoundGameplayTipNext();
void PlaySoundPopupTip();
void PlaySoundCheat();
void PlaySoundBonusSignUp();
void PlaySoundBonusSignDown();
void PlaySoundLevelEndSlideInStop();
void PlaySoundLevelEndSignFadeOut();
void PlaySoundLevelEndBonusSignZoomIn();
void PlaySoundLevelEndBonusSignAward();
void PlaySoundGameOverSlideIn();
void PlaySoundGameOverSlideInStop();
void PlaySoundGameOverSlideOut();
void PlaySoundGameOverFadeOut();
void PlaySoundPopupTipSignSlideIn();
void PlaySoundPopupTipSignSlideStop();
void PlaySoundPopupTipSignFadeOut();
void PlaySoundWorkingDialog();
void PlaySoundGoalRevealed();
void PlaySoundBadBarButtonClick();
void PlaySoundSignFall();
void PlaySoundSignDock();
void PlaySoundSignConfettiAppear();
void PlaySoundStarBurstLaunch();
void PlaySoundSignFallStart();
void PlaySoundLevelFail();
void PlaySoundLevelPass();
void PlaySoundGlobeButtonAppear();
void PlaySoundGlobeCityNameAppear();
void PlaySoundGlobeGiftAppear();
void PlaySoundTitleHouseStart();
void PlaySoundTitleHouseRise();
void PlaySoundTitleHouseStop();
void PlaySoundTitleBell();
void PlaySoundTitleBuzz();
void PlaySoundJobDriveStart();
void PlaySoundJobWaterDriveStart();
void PlaySoundJobUtilityCoDriveStart();
void PlaySoundJobMedicDriveStart();
void PlaySoundJobWorkerArrive();
void PlaySoundTitleJobWorkerArrive();
void PlaySoundStarRated();
void PlaySoundTravelSpotAppear();
void PlaySoundTravelPathBegin();
void PlaySoundTravelFlagAppear();

// The house cues, each playing "GAME_HOUSE_" and the words of its name.
void PlaySoundTrainIncome();
void PlaySoundCollectRent1();
void PlaySoundCollectRent2();
void PlaySoundSold();
void PlaySoundSorry();
void PlaySoundForSaleUnlist();
void PlaySoundDemolishExplo();
void PlaySoundJobStart();
void PlaySoundDoorbell();
void PlaySoundReverse();
void PlaySoundElevator();
void PlaySoundPlotSelected();
void PlaySoundTaxesPaid();
void PlaySoundTaxesCompound();
void PlaySoundMailZoomIn();
void PlaySoundMailCoverAppear();
void PlaySoundMailButtonAppear();
void PlaySoundMailFadeOut();
void PlaySoundFireworkLaunch();
void PlaySoundUpgradeStarLaunch();
void PlaySoundPaintGlowLaunch();
void PlaySoundLandscapeFlowerLaunch();
void PlaySoundDamageCompound();
void PlaySoundAddEarningsStart();
void PlaySoundAddEarningsFly();
void PlaySoundAddEarningsLand();
void PlaySoundBuyPermit();
void PlaySoundDonate();
void PlaySoundUndonate();
void PlaySoundLightning();
// "GAME_HOUSE_FIREWORKEXPLODE" with the firework's colour 1..3.
void PlaySoundFireworkExplode(int colour);
void PlaySoundTitleDemolishExplo();

// The bar's cues: a worker, materials or blueprint purchase finished; a goal became met or unmet; the
// cursor moved onto a tab; a tab was clicked.
void PlaySoundBarResGetDone();
void PlaySoundBarGoalCheck();
void PlaySoundBarGoalUncheck();
void PlaySoundBarTabSlideUp();
void PlaySoundBarTabClick();
// The three loops that run while a purchase runs.
extern const char* const kCueTrainingWorkers;      // "GAME_BAR_TRAININGWORKERS"
extern const char* const kCueDeliveringMaterials;  // "GAME_BAR_DELIVERINGMATERIALS"
extern const char* const kCueDraftingBlueprint;    // "GAME_BAR_DRAFTINGBLUEPRINT"
// Starts the loop silent and raises it to the full effects volume over 500 ms (nothing while sound is
// off or the cue is missing). FadeProgressSound fades every playing copy to 0 over ms and stops it there.
void StartProgressSound(const char* cue);
void FadeProgressSound(const char* cue, DWORD ms);
