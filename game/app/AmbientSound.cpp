/*
 * Keeps one current looping ambient cue, known only by its resource and cue names, plus the name
 * of at most one earlier cue still fading out. Play releases the current cue through
 * StopAndRelease, copies the new names, loads the track through the music loader and starts it
 * through StartCurrent. Sound objects are never held: FindCurrent looks the cue up in the main
 * sound bank by name on each call. Update must run each frame so that a fading cue that has fallen
 * silent leaves the bank. Save and Load move a fixed block of both names and an is-playing word.
 */
#include "game/app/AmbientSound.h"

#include <cstring>

#include "engine/core/ZekUtil.h"
#include "game/app/DebugLog.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MusicLoader.h"
#include "game/app/SoundBankOps.h"
#include "libs/DSndMgr/SoundBank.h"

namespace {
// With the game clock at 1000, the next rain toggle lands about 31000 to 61000 ms on the clock.
constexpr int kRainToggleMinMs = 30000;
constexpr int kRainToggleMaxMs = 60000;

// Copies a name that fits (Play refuses the others) and zero-fills the rest of the field, so a saved
// block carries no stale bytes.
void CopyName(char* to, const char* from, int size) {
  // Zero-filling first means a null name, or one of size characters or more (strnlen then returns
  // size), leaves an empty field.
  std::memset(to, 0, size);
  if (!from) return;
  const size_t length = strnlen(from, static_cast<size_t>(size));
  if (length < static_cast<size_t>(size)) std::memcpy(to, from, length);
}

// A null name counts as fitting because CopyName turns it into an empty field; 63 characters fit,
// 64 do not.
bool NameFits(const char* name) {
  return !name || std::strlen(name) < static_cast<size_t>(CAmbientSound::kNameSize);
}

// "RAIN" followed by a zero is valid; a "-" anywhere fails; 64 valid characters with no zero among
// them fail because the name is unterminated.
bool IsSavedNameValid(const uint8_t* bytes) {
  for (int i = 0; i < CAmbientSound::kNameSize; ++i) {
    uint8_t c = bytes[i];
    if (c == 0) return true;
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_') return false;
  }
  return false;
}
}  // namespace

CAmbientSound g_AmbientSound;

void CAmbientSound::Clear() {
  EmptyNames();
  std::memset(m_szFadingCueName, 0, sizeof(m_szFadingCueName));
  m_nVolume = 100;
}

void CAmbientSound::EmptyNames() {
  std::memset(m_szResourceName, 0, sizeof(m_szResourceName));
  std::memset(m_szCueName, 0, sizeof(m_szCueName));
}

// An empty cue name never searches the bank, and a cue already removed from the bank reads the
// same as having no current sound.
CSoundBankItem* CAmbientSound::FindCurrent() const { return m_szCueName[0] ? FindBankSound(m_szCueName) : nullptr; }

bool CAmbientSound::Init(int volume) {
  // The sound is stopped before Clear, because once the names are emptied FindCurrent can no
  // longer find it.
  StopSound(GetItemSound(FindCurrent()));
  Clear();
  m_nVolume = volume;
  ResetRainCycle();
  return true;
}

void CAmbientSound::Term() {
  StopSound(GetItemSound(FindCurrent()));
  Clear();
}

// With fadeMs 1000 and volume 80, the sound starts at 0 and its last started copy ramps to 80 over
// 1000 ms; with fadeMs 0 it starts at 80 directly.
bool CAmbientSound::StartCurrent(CSoundBankItem* item, DWORD fadeMs) {
  if (!item || !item->GetSound()) return false;
  int startVolume = fadeMs != 0 ? 0 : m_nVolume;
  // The named play keeps the sound-on switch and the minimum interval, and records the start.
  if (!item->PlayEx(startVolume, 0, 0, true)) return false;
  if (fadeMs != 0) {
    if (DSndInstance* started = GetLastStartedInstance(item->GetSound()))
      started->FadeVolume(m_nVolume, fadeMs, false);
  }
  return true;
}

bool CAmbientSound::Play(const char* resourceName, const char* cueName, DWORD fadeMs) {
  if (!cueName) return false;
  // A cut name could name another sound: the sound playing now plays on.
  if (!NameFits(resourceName) || !NameFits(cueName)) {
    DebugPrintf("CAmbientSound::Play() - a name longer than %i characters is refused: %s\n", kNameSize - 1, cueName);
    return false;
  }
  // "rain" matches a current "RAIN", so the sound is not reloaded, and the resource name passed in
  // is not used.
  if (CompareNoCase(cueName, m_szCueName) == 0) return EnsurePlaying(fadeMs);
  // The release runs before the names are copied, since it finds the old sound through m_szCueName
  // and then empties the names.
  StopAndRelease(fadeMs);
  CopyName(m_szResourceName, resourceName, kNameSize);
  CopyName(m_szCueName, cueName, kNameSize);
  CSoundBankItem* item = g_MusicLoader.LoadTrack(m_szResourceName, m_szCueName);
  // Emptying the names keeps Save from recording a cue that never loaded.
  if (!item) {
    EmptyNames();
    return false;
  }
  return StartCurrent(item, fadeMs);
}

bool CAmbientSound::EnsurePlaying(DWORD fadeMs) {
  CSoundBankItem* item = FindCurrent();
  if (!item) return false;
  if (IsSoundPlaying(item->GetSound())) return true;
  return StartCurrent(item, fadeMs);
}

bool CAmbientSound::Stop(DWORD fadeMs) {
  CSoundBankItem* item = FindCurrent();
  if (!item) return false;
  DSndSound* sound = item->GetSound();
  // The cue stays current and in the bank, so EnsurePlaying or Toggle can start it again; with
  // sound off and a fade asked, nothing happens.
  if (IsSoundPlaying(sound)) {
    if (fadeMs == 0)
      StopSound(sound);
    else if (g_soundOn)
      FadeSound(sound, 0, fadeMs, true);
  }
  return true;
}

bool CAmbientSound::StopAndRelease(DWORD fadeMs) {
  CSoundBankItem* item = FindCurrent();
  if (!item) return false;
  DSndSound* sound = item->GetSound();
  if (fadeMs == 0)
    StopSound(sound);
  else if (g_soundOn)
    FadeSound(sound, 0, fadeMs, true);
  // After StopSound, or with sound off, the sound is already silent and leaves the bank now; a
  // fade under way keeps it playing, so it moves to the fading slot for Update to remove.
  if (!IsSoundPlaying(sound)) {
    GetMainSoundBank()->RemoveSound(m_szCueName);
    EmptyNames();
    return true;
  }
  // At most one sound fades: the one fading already is cut off.
  if (m_szFadingCueName[0]) UnloadSoundNow(m_szFadingCueName);
  CopyName(m_szFadingCueName, m_szCueName, kNameSize);
  EmptyNames();
  return true;
}

bool CAmbientSound::Toggle(DWORD fadeMs) {
  CSoundBankItem* item = FindCurrent();
  if (!item) return false;
  if (!IsSoundPlaying(item->GetSound())) return StartCurrent(item, fadeMs);
  return Stop(fadeMs);
}

bool CAmbientSound::IsPlaying() const { return IsSoundPlaying(GetItemSound(FindCurrent())); }

void CAmbientSound::SetVolume(int volume) {
  // The volume is stored even with nothing current, so the next StartCurrent uses it.
  if (volume == m_nVolume) return;
  m_nVolume = volume;
  DSndSound* sound = GetItemSound(FindCurrent());
  if (!sound) return;
  // Set at once on every playing copy; a zero-length ramp also ends a fade-in that would reach the old
  // volume.
  for (DSndInstance* copy = sound->GetFirstInstance(); copy; copy = copy->GetNextInstance())
    if (copy->IsPlaying()) copy->FadeVolume(volume, 0, false);
}

void CAmbientSound::Update() {
  if (!m_szFadingCueName[0]) return;
  CSoundBankItem* item = FindBankSound(m_szFadingCueName);
  // A fading cue already gone from the bank only has its name dropped.
  if (item && IsSoundPlaying(item->GetSound())) return;
  if (item) GetMainSoundBank()->RemoveSound(m_szFadingCueName);
  std::memset(m_szFadingCueName, 0, sizeof(m_szFadingCueName));
}

uint8_t* CAmbientSound::Save(uint8_t* buffer) const {
  if (!buffer) return nullptr;
  // Block layout: bytes 0 to 63 the resource name, 64 to 127 the cue name, 128 to 131 the
  // is-playing word in host byte order, 132 in all.
  std::memcpy(buffer, m_szResourceName, kNameSize);
  std::memcpy(buffer + kNameSize, m_szCueName, kNameSize);
  int32_t playing = IsPlaying() ? 1 : 0;
  std::memcpy(buffer + 2 * kNameSize, &playing, sizeof(playing));
  return buffer + kSaveSize;
}

uint8_t* CAmbientSound::Load(uint8_t* buffer) {
  if (!buffer) return nullptr;
  int32_t playing = 0;
  std::memcpy(&playing, buffer + 2 * kNameSize, sizeof(playing));
  // All three fields are checked before anything is stopped, loaded or copied.
  if (!IsSavedNameValid(buffer) || !IsSavedNameValid(buffer + kNameSize) || (playing != 0 && playing != 1)) {
    EmptyNames();
    return buffer + kSaveSize;
  }
  char resourceName[kNameSize];
  char cueName[kNameSize];
  CopyName(resourceName, reinterpret_cast<const char*>(buffer), kNameSize);
  CopyName(cueName, reinterpret_cast<const char*>(buffer + kNameSize), kNameSize);
  if (playing) {
    // Through Play, so a different sound playing now is released rather than left looping untracked.
    Play(resourceName, cueName, kResumeFadeMs);
  } else {
    // A saved silent cue is only named; nothing loads, so FindCurrent finds it only while the bank
    // still holds that cue.
    CopyName(m_szResourceName, resourceName, kNameSize);
    CopyName(m_szCueName, cueName, kNameSize);
  }
  return buffer + kSaveSize;
}

void CAmbientSound::ResetRainCycle() {
  m_bRainEnabled = false;
  m_nNextRainToggle = g_MainSceneLinks.m_nGameClock + static_cast<DWORD>(RandomRange(kRainToggleMinMs, kRainToggleMaxMs));
}
