/*
 * Collects helpers that the workers and blueprint menus share. These cover the looping progress
 * sound, the model names they print, and the check that keeps the worker quiet during tutorial
 * tips.
 */
#include "game/playui/BarMenuResShared.h"

#include <cstdio>

#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/playui/TipMgr.h"
#include "libs/DSndMgr/SoundBank.h"

namespace {

constexpr DWORD kLoopRiseMs = 500;
constexpr DWORD kFadeWhileRunningMs = 1500;
constexpr DWORD kFadeWhenDoneMs = 350;

}  // namespace

void OpenProgressLoop(const char* cue) {
  DSndSound* sound = GetItemSound(FindBankSound(cue));
  // Only a copy already playing, with sound on, is faded back up, over 500 ms. Otherwise a fresh
  // progress sound starts.
  if (g_soundOn && IsSoundPlaying(sound)) {
    // The new ramp replaces the running fade-out of that copy, which then keeps playing.
    FadeSound(sound, ScaleEffectsVolume(100), kLoopRiseMs, false);
    return;
  }
  StartProgressSound(cue);
}

void CloseProgressLoop(const char* cue, bool stillRunning) {
  FadeProgressSound(cue, stillRunning ? kFadeWhileRunningMs : kFadeWhenDoneMs);
}

void GetBarModelName(int model, char* out) {
  const char* name = GetHouseModelName(model);
  // A model with no name gives an empty string. A longer name is cut to 64 characters.
  std::snprintf(out, kBarModelNameMax + 1, "%s", name != nullptr ? name : "");
  if (g_bMessageBoxUpperCaseTitles) UpperCase(out);
}

bool AreRefusedClicksSilent() { return CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn(); }
