/*
 * Looks names up in the main sound bank and acts on every copy of a sound by walking its copy list
 * from GetFirstInstance through GetNextInstance. FindBankSound retries once after running the
 * pending loads before it reports a miss. Both unload calls find their item through FindBankSound,
 * so an unknown name given to them is reported as a miss too.
 */
#include "game/app/SoundBankOps.h"

#include "game/app/MainSceneLinks.h"
#include "libs/DSndMgr/SoundBank.h"
#include "engine/core/ZekMissHook.h"

CSoundBankItem* FindBankSound(const char* name) {
  CSoundBank* bank = GetMainSoundBank();
  CSoundBankItem* item = bank && name ? bank->FindSound(name) : nullptr;
  // When the first lookup fails, the pending loads are run and, only if that call answers true,
  // the bank is searched again, so a sound still queued for loading can be found on this same
  // call.
  if (!item && bank && name && RunZekPendingLoads()) item = bank->FindSound(name);
  // Without a sound device the bank loads nothing and finds nothing: that is no gap in the data set.
  if (!item && bank && name && !bank->IsDisabled()) ReportZekMiss(ZekMissKind::kSound, name);
  return item;
}

CSoundBankItem* PeekBankSound(const char* name) {
  CSoundBank* bank = GetMainSoundBank();
  return bank && name ? bank->FindSound(name) : nullptr;
}

DSndSound* GetItemSound(CSoundBankItem* item) { return item ? item->GetSound() : nullptr; }

bool IsSoundPlaying(DSndSound* sound) {
  if (!sound) return false;
  for (DSndInstance* copy = sound->GetFirstInstance(); copy; copy = copy->GetNextInstance())
    if (copy->IsPlaying()) return true;
  return false;
}

DSndInstance* GetLastStartedInstance(DSndSound* sound) {
  DSndInstance* last = nullptr;
  if (sound)
    for (DSndInstance* copy = sound->GetFirstInstance(); copy; copy = copy->GetNextInstance()) last = copy;
  return last;
}

void FadeSound(DSndSound* sound, int targetPercent, DWORD ms, bool stopAtEnd) {
  if (!sound) return;
  for (DSndInstance* copy = sound->GetFirstInstance(); copy; copy = copy->GetNextInstance()) {
    if (!copy->IsPlaying()) continue;
    // With stopAtEnd and a ramp time of 0, each playing copy has its volume ramps cancelled and
    // then stops at once, instead of getting a ramp of no length.
    if (stopAtEnd && ms == 0) {
      copy->GetMgr()->CancelFades(copy, DSndFade::kVolume);
      copy->Stop();
    } else {
      copy->FadeVolume(targetPercent, ms, stopAtEnd);
    }
  }
}

void StopSound(DSndSound* sound) {
  if (sound) sound->StopAll();
}

bool UnloadSoundIfStopped(const char* name) {
  CSoundBankItem* item = FindBankSound(name);
  if (!item || IsSoundPlaying(item->GetSound())) return false;
  return GetMainSoundBank()->RemoveSound(name);
}

bool UnloadSoundNow(const char* name) {
  CSoundBankItem* item = FindBankSound(name);
  if (!item) return false;
  StopSound(item->GetSound());
  return GetMainSoundBank()->RemoveSound(name);
}
