// The sound library's device layer: the DirectSound device, every sound buffer made on it, the optional
// primary buffer and the running volume fades.
//
// What callers may rely on:
// - While the manager is not initialised (sound off, no device, Init failed) every operation of the manager
//   and of its buffers returns false, zero or null and does nothing.
// - Volume is a percentage 0..100 (every halving is -10 dB, 0 is silent), pan -100 (left) .. +100 (right),
//   frequency a change in percent of the sound's own rate.
// - A sound plays as many overlapping copies as calls ask for: finished copies are reused in list order,
//   new ones are duplicated on demand and live until the sound is deleted.
// - Sounds, their copies and fades belong to the manager; DeleteBuffer and Term free them.
// - Main thread only.
#pragma once

#include <cstdint>

#include "platform/DSound.h"

class DSndMgr;
class DSndSound;

// The shared attenuation table: hundredths of a decibel by volume percent, built by every constructor.
extern LONG g_dsndVolumeTable[101];
LONG PercentToAttenuation(int percent);
int AttenuationToPercent(LONG attenuation);

// A buffer's restore hook: true when it restored the buffer.
typedef bool (*DSndRestoreHook)(void* user);
// The manager-wide restore hook.
typedef bool (*DSndGlobalRestoreHook)(DSndMgr* mgr);

// One DirectSound buffer.
class DSndBuffer {
public:
  // Takes over one reference to `buffer` (released by the destructor) and reads its capabilities,
  // frequency, pan and volume.
  DSndBuffer(DSndMgr* mgr, IDirectSoundBuffer* buffer);
  virtual ~DSndBuffer();
  DSndBuffer(const DSndBuffer&) = delete;
  DSndBuffer& operator=(const DSndBuffer&) = delete;

  // Stops and rewinds to the start; true when the stop itself succeeded.
  bool Stop();
  bool IsPlaying();
  void SetLoop(bool loop);
  bool SetVolumeRaw(LONG attenuation);
  // Clamped to 0..100.
  bool SetVolume(int percent);
  LONG GetVolumeRaw();
  int GetVolume();
  // Ramps the volume from its current value to `targetPercent` over `milliseconds` of the manager's
  // clock (Update); 0 ms sets it at once. Replaces a running volume fade of this buffer.
  bool FadeVolume(int targetPercent, DWORD milliseconds, bool stopAtEnd);
  bool SetPanRaw(LONG pan);
  // Clamped to -100..+100.
  bool SetPan(int percent);
  bool SetFrequencyRaw(DWORD hz);
  // Refused while the manager has frequency control off or the buffer was made without the control.
  bool SetFrequency(int changePercent);
  // True when SetFrequency can work on this buffer at all.
  bool CanChangeFrequency() const;
  bool GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
  // Copies `size` bytes into the buffer; with to8Bit, `size` 16-bit samples become unsigned bytes.
  bool Fill(const void* data, DWORD size, bool to8Bit);
  bool StartPlay();
  bool Restore();
  // Volume, pan, frequency change, loop and start, all tried in this order; true when all succeeded. A
  // frequency step that this buffer cannot take does not count as a failure when the change is 0.
  bool Play(int volumePercent, int panPercent, int frequencyChangePercent, bool loop);

  void SetRestoreHook(DSndRestoreHook hook, void* user) {
    m_restoreHook = hook;
    m_restoreUser = user;
  }
  IDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
  DSndMgr* GetMgr() const { return m_pMgr; }
  DWORD GetPlayFlags() const { return m_playFlags; }
  DWORD GetFrequency() const { return m_frequency; }
  DWORD GetCurrentFrequency() const { return m_currentFrequency; }
  DWORD GetDuration() const { return m_duration; }
  DWORD GetSize() const { return m_size; }
  DWORD GetBaseBytesPerSec() const { return m_baseBytesPerSec; }
  DWORD GetCurrentBytesPerSec() const { return m_currentBytesPerSec; }
  DWORD GetCaps() const { return m_caps; }

protected:
  friend class DSndMgr;
  friend class DSndSound;
  void ComputeDuration();
  // The buffer whose Restore runs when a start finds the buffer lost.
  virtual DSndBuffer* GetRestoreTarget() { return this; }

  DSndBuffer* m_pNext = nullptr;  // the manager's sound list
  DSndBuffer* m_pPrev = nullptr;
  IDirectSoundBuffer* m_pBuffer;
  DSndMgr* m_pMgr;
  DWORD m_playFlags = 0;
  DWORD m_frequency = 0;
  LONG m_pan = 0;
  LONG m_volume = 0;
  DWORD m_currentFrequency = 0;
  DWORD m_duration = 0;
  DWORD m_size = 0;
  DSndRestoreHook m_restoreHook = nullptr;
  void* m_restoreUser = nullptr;
  DWORD m_baseBytesPerSec = 0;
  DWORD m_currentBytesPerSec = 0;
  DWORD m_caps = 0;
};

// One playable copy of a sound.
class DSndInstance : public DSndBuffer {
public:
  DSndInstance(DSndMgr* mgr, IDirectSoundBuffer* buffer, DSndSound* parent, bool usable);

  DSndSound* GetParent() const { return m_pParent; }
  bool IsUsable() const { return m_bUsable; }
  DSndInstance* GetNextInstance() const { return m_pInstNext; }

protected:
  friend class DSndSound;
  DSndBuffer* GetRestoreTarget() override;

  DSndInstance* m_pInstNext = nullptr;
  DSndInstance* m_pInstPrev = nullptr;
  DSndInstance* m_pInstOwner;
  bool m_bUsable;
  DSndSound* m_pParent;
};

// One loaded sound: the first instance of its own instance list, which owns the duplicates.
class DSndSound : public DSndInstance {
public:
  DSndSound(DSndMgr* mgr, IDirectSoundBuffer* buffer);
  // Removes and deletes the duplicates.
  ~DSndSound() override;

  // Plays on the first free copy (a new one when all are busy); see DSndBuffer::Play.
  bool Play(int volumePercent, int panPercent, int frequencyChangePercent, bool loop);
  DSndInstance* GetFreeInstance();
  DSndInstance* Duplicate(bool usable);
  void RemoveInstance(DSndInstance* instance);
  void StopAll();

  DSndInstance* GetFirstInstance() const { return m_pInstHead; }
  int GetInstanceCount() const;

private:
  void Unlink(DSndInstance* instance);
  void AppendTail(DSndInstance* instance);
  void InsertHead(DSndInstance* instance);

  DSndInstance* m_pInstHead = nullptr;
  DSndInstance* m_pInstTail = nullptr;
};

// One timed volume ramp.
class DSndFade {
public:
  DSndFade(DSndBuffer* target, int targetPercent, int startPercent, DWORD duration, DWORD startTime,
           bool stopAtEnd)
      : m_pTarget(target), m_bStopAtEnd(stopAtEnd), m_nTarget(targetPercent), m_nStart(startPercent),
        m_nDuration(duration), m_nStartTime(startTime) {}
  virtual ~DSndFade() = default;
  // True while the fade runs.
  virtual bool Update(DWORD time);
  // Ends the fade at once: stops (stop-at-end) or sets the target volume of a playing buffer.
  virtual bool Finish();

  static constexpr DWORD kVolume = 1;
  static constexpr DWORD kAnyKind = 65535;

  DSndBuffer* GetTarget() const { return m_pTarget; }
  DWORD GetKind() const { return m_nKind; }

private:
  friend class DSndMgr;
  DSndFade* m_pNext = nullptr;
  DSndFade* m_pPrev = nullptr;
  DWORD m_nKind = kVolume;
  DSndBuffer* m_pTarget;
  bool m_bStopAtEnd;
  int m_nTarget;
  int m_nStart;
  DWORD m_nDuration;
  DWORD m_nStartTime;
};

class DSndMgr {
public:
  DSndMgr();
  virtual ~DSndMgr();
  DSndMgr(const DSndMgr&) = delete;
  DSndMgr& operator=(const DSndMgr&) = delete;

  bool Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags);
  void Term();

  // A PCM buffer of `size` bytes, silent until filled.
  DSndSound* CreateBuffer(const WAVEFORMATEX* format, DWORD size, DWORD flags);
  // From the memory image of a RIFF WAVE file of `dataSize` bytes. Compressed formats are converted to
  // PCM first; options bit 0 (or the force-8-bit flag) reduces 16-bit PCM to 8 bits.
  DSndSound* CreateFromWave(const void* data, DWORD dataSize, DWORD flags, DWORD options);
  // As CreateFromWave, with the format and the samples given apart.
  DSndSound* CreateFromPCM(const WAVEFORMATEX* format, const void* data, DWORD size, DWORD flags,
                           DWORD options);
  void DeleteBuffer(DSndSound* sound);

  // One fade step per frame; (DWORD)-1 reads timeGetTime. False when disabled or no fade runs.
  bool Update(DWORD time);
  void CancelFades(DSndBuffer* buffer, DWORD kind);
  bool AddFade(DSndFade* fade);

  bool SetPrimaryFormat(const WAVEFORMATEX* format);
  bool PlayPrimary();
  bool CreatePrimaryBuffer();
  // The first non-empty driver module name of the device enumeration, kept once found; null when none.
  const char* GetDeviceName();

  bool IsEnabled() const { return m_bEnabled; }
  IDirectSound* GetDirectSound() const { return m_pDS; }
  IDirectSoundBuffer* GetPrimaryBuffer() const { return m_pPrimary; }
  DSndBuffer* GetFirstSound() const { return m_pSoundHead; }
  DSndFade* GetFirstFade() const { return m_pFadeHead; }
  int GetFadeCount() const;
  DWORD GetLastUpdateTime() const { return m_nLastUpdate; }
  DWORD GetCooperativeLevel() const { return m_nCoopLevel; }
  void SetForce8Bit(bool on) { m_bForce8Bit = on; }
  bool GetForce8Bit() const { return m_bForce8Bit; }
  void SetFrequencyControlDisabled(bool disabled) { m_bFreqControlDisabled = disabled; }
  bool IsFrequencyControlDisabled() const { return m_bFreqControlDisabled; }
  void SetGlobalRestoreHook(DSndGlobalRestoreHook hook) { m_globalRestore = hook; }
  DSndGlobalRestoreHook GetGlobalRestoreHook() const { return m_globalRestore; }

  static void BuildVolumeTable();

private:
  DSndSound* CreateFromFormat(const WAVEFORMATEX* format, const void* data, DWORD size, DWORD flags,
                              DWORD options);
  void UnlinkFade(DSndFade* fade);

  DSndBuffer* m_pSoundHead = nullptr;
  DSndBuffer* m_pSoundTail = nullptr;
  DSndFade* m_pFadeHead = nullptr;
  DSndFade* m_pFadeTail = nullptr;
  IDirectSound* m_pDS = nullptr;
  bool m_bEnabled = false;
  DWORD m_nLastUpdate = 0;
  DSndGlobalRestoreHook m_globalRestore = nullptr;
  IDirectSoundBuffer* m_pPrimary = nullptr;
  DWORD m_nCoopLevel = 0;
  DWORD m_nPrimaryFlags = 0;
  bool m_bForce8Bit = false;
  char* m_pDeviceName = nullptr;
  bool m_bFreqControlDisabled = false;
};

// Walks the chunks of a RIFF WAVE image of `dataSize` bytes. Fills a copy of the format (a 16-byte
// "fmt " chunk reads with cbSize 0), the sample data and its size, and optionally the cbSize extra bytes
// of a compressed format (inside the image). False when "RIFF"/"WAVE" is missing, a chunk runs past the
// end, the "fmt " chunk is under 16 bytes or its extra bytes overrun it, or no "fmt " comes before "data".
bool ParseWave(const void* data, DWORD dataSize, WAVEFORMATEX* format, const BYTE** sampleData,
               DWORD* sampleSize, const BYTE** formatExtra = nullptr);

// Converts a whole compressed sound to 16-bit PCM at its channel count and rate. `format` is followed in
// memory by its cbSize extra bytes. The caller frees *outData with FreeConvertedPCM. False when the format
// cannot be converted.
bool ConvertToPCM(const WAVEFORMATEX* format, const void* data, DWORD size, WAVEFORMATEX* outFormat,
                  BYTE** outData, DWORD* outSize);
void FreeConvertedPCM(BYTE* data);

// Failure report of the sound library. Every output has its own switch; all start off and the game turns
// none on, so a report changes nothing visible. `sourceFile` may be null.
extern DWORD g_dsndErrorBeep;
extern DWORD g_dsndErrorDebugOutput;
extern DWORD g_dsndErrorMessageBox;
void ReportError(const char* sourceFile, int line, HRESULT resultCode);
// The name and message shown for a result code ("Unknown Error Code" / "Unknown Error Message").
const char* DSndErrorName(HRESULT resultCode);
const char* DSndErrorMessage(HRESULT resultCode);
// The debug-output and message-box texts of a report, written into `out` (always terminated).
void FormatDSndErrorDebugText(char* out, size_t size, const char* sourceFile, int line, HRESULT resultCode);
void FormatDSndErrorBoxText(char* out, size_t size, const char* sourceFile, int line, HRESULT resultCode);
