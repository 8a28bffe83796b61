// The ambient player: one looping background sound at a time (birds, night, snow, rain), faded in and
// out when it changes, with at most one earlier sound still fading out; its sounds are loaded into the
// main sound bank on demand and leave it once silent. What plays is part of the saved game. One global
// instance.
//
// The rain cycle of the play screen is dormant: nothing switches it on, so IsRainEnabled is always false
// and Update never starts or stops rain. Rain plays when the play code asks for "AMBIENTS_RAIN" under the
// cue "RAIN" through Play.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CSoundBankItem;

class CAmbientSound {
public:
  static constexpr int kNameSize = 64;
  // Bytes of the saved block: resource name, cue name, is-playing word.
  static constexpr int kSaveSize = 2 * kNameSize + 4;
  static constexpr DWORD kResumeFadeMs = 1000;

  CAmbientSound() { Clear(); }
  CAmbientSound(const CAmbientSound&) = delete;
  CAmbientSound& operator=(const CAmbientSound&) = delete;

  // Both names and the fading name empty, volume 100.
  void Clear();
  // Stops the current sound at once, clears, sets the volume and resets the rain cycle; true.
  bool Init(int volume);
  // Stops the current sound at once, then clears.
  void Term();
  // A cue other than the current one (ignoring case) releases the current sound with the fade and becomes
  // current, found in the bank or loaded from the archive (group 2); it then starts looped, from silence
  // rising to the player volume over fadeMs when fadeMs is not 0. The current cue only makes sure it plays.
  // False when the sound is missing, sound is off, its minimum interval has not passed, or it did not start;
  // false with nothing changed (and a log line) for a name of kNameSize characters or more.
  bool Play(const char* resourceName, const char* cueName, DWORD fadeMs);
  // True when the current sound plays or now starts; false when it is not in the bank or does not start.
  bool EnsurePlaying(DWORD fadeMs);
  // Stops a playing current sound, at once for 0 ms, else (sound on) by fading it out; false when it is
  // not in the bank.
  bool Stop(DWORD fadeMs);
  // Stops or fades out the current sound, then lets it go: a silent one leaves the bank at once, one still
  // fading takes the fading slot (cutting off and removing the sound that held it). Nothing is current
  // afterwards. False when the current sound is not in the bank.
  bool StopAndRelease(DWORD fadeMs);
  // Starts a silent current sound, or stops a playing one.
  bool Toggle(DWORD fadeMs);
  bool IsPlaying() const;
  // A changed volume is applied at once to a playing current sound.
  void SetVolume(int volume);
  // Once per frame: a fading sound that has fallen silent leaves the bank.
  void Update();

  // Writes the 132-byte block; null for a null buffer, else the position after the block.
  uint8_t* Save(uint8_t* buffer) const;
  // Reads a block written by Save: when it says the sound played, that sound plays again (loaded when the
  // bank lacks it) rising over 1000 ms. A block whose names are not terminated within their 64 bytes or
  // hold anything but letters, digits and "_", or whose is-playing word is neither 0 nor 1, is refused:
  // both names are emptied and nothing loads or plays. Null for a null buffer, else the position after
  // the 132 bytes.
  uint8_t* Load(uint8_t* buffer);

  // The rain cycle: off, next toggle 30 to 60 s ahead on the game clock.
  void ResetRainCycle();
  bool IsRainEnabled() const { return m_bRainEnabled; }
  DWORD GetNextRainToggle() const { return m_nNextRainToggle; }

  const char* GetResourceName() const { return m_szResourceName; }
  const char* GetCueName() const { return m_szCueName; }
  const char* GetFadingCueName() const { return m_szFadingCueName; }
  int GetVolume() const { return m_nVolume; }

private:
  CSoundBankItem* FindCurrent() const;
  bool StartCurrent(CSoundBankItem* item, DWORD fadeMs);
  void EmptyNames();

  char m_szResourceName[kNameSize];
  char m_szCueName[kNameSize];
  int32_t m_nVolume;
  char m_szFadingCueName[kNameSize];
  bool m_bRainEnabled = false;
  DWORD m_nNextRainToggle = 0;
};

extern CAmbientSound g_AmbientSound;
