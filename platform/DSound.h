// The sound device: a software DirectSound with DirectSound's interfaces, flags, structures and result
// codes, mixed into one SDL audio device.
//
// What callers may rely on:
// - One output device, asked for as 44100 Hz stereo 16-bit; the rate the system gives is used and every
//   buffer is resampled to it (linear interpolation). GetDeviceRate tells which rate that is.
// - Buffers hold PCM only: 1 or 2 channels, 8-bit unsigned or 16-bit signed, 100 to 100000 Hz, with a block
//   align and byte rate that match; any other format is DSERR_BADFORMAT.
// - Volume is an attenuation in hundredths of a decibel: gain = 10^(attenuation / 2000), and -10000 is
//   silent. Pan lowers the opposite channel by |pan| hundredths of a decibel (positive pan lowers the left;
//   +-10000 silences that side). SetVolume, SetPan and SetFrequency need DSBCAPS_CTRLVOLUME,
//   DSBCAPS_CTRLPAN and DSBCAPS_CTRLFREQUENCY (else DSERR_CONTROLUNAVAIL).
// - Stop keeps the play position. A buffer played without DSBPLAY_LOOPING that reaches its end stops and
//   returns to position 0, so playing it again starts from the beginning.
// - A duplicate shares the sample memory of its original and has its own position, volume, pan,
//   frequency and status (copied from the original when made; stopped at position 0).
// - Lock with DSBLOCK_ENTIREBUFFER gives one region, the whole buffer. What is written into a locked region
//   reaches the samples at Unlock.
// - The primary buffer exists only above DSSCL_NORMAL; its SetFormat records the format and its Play does
//   nothing audible.
// - Threads: the interfaces are called from one thread; mixing runs on SDL's audio thread under one lock
//   that every call takes briefly. The audio callback never allocates, logs or waits for anything but
//   that lock.
// - Without a device (DirectSoundCreate failed) nothing plays; a mixer made with ZekDirectSoundCreateOffline
//   has no device and is mixed only by ZekDirectSoundMix (tests, benchmarks).
#pragma once

#include "platform/Win32Guid.h"
#include "platform/Win32Types.h"

#ifndef ZEK_HRESULT
#define ZEK_HRESULT(value) ((HRESULT)(int32_t)(uint32_t)(value))
#endif
#ifndef S_OK
#define S_OK ((HRESULT)0L)
#endif
#ifndef E_FAIL
#define E_FAIL ZEK_HRESULT(0x80004005u)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL ZEK_HRESULT(0x80004001u)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ZEK_HRESULT(0x8007000Eu)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ZEK_HRESULT(0x80070057u)
#endif
#ifndef CLASS_E_NOAGGREGATION
#define CLASS_E_NOAGGREGATION ZEK_HRESULT(0x80040110u)
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

// Result codes.
#define MAKE_DSHRESULT(code) ZEK_HRESULT(0x88780000u + (code))
#define DS_OK S_OK
#define DSERR_ALLOCATED MAKE_DSHRESULT(10)
#define DSERR_CONTROLUNAVAIL MAKE_DSHRESULT(30)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_ALREADYINITIALIZED MAKE_DSHRESULT(130)
#define DSERR_NOAGGREGATION CLASS_E_NOAGGREGATION
#define DSERR_BUFFERLOST MAKE_DSHRESULT(150)
#define DSERR_OTHERAPPHASPRIO MAKE_DSHRESULT(160)
#define DSERR_UNINITIALIZED MAKE_DSHRESULT(170)

// Cooperative levels.
#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u
#define DSSCL_EXCLUSIVE 0x00000003u
#define DSSCL_WRITEPRIMARY 0x00000004u

// Buffer capabilities.
#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCHARDWARE 0x00000004u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRL3D 0x00000010u
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100u
#define DSBCAPS_STICKYFOCUS 0x00004000u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

// Play, status and lock flags.
#define DSBPLAY_LOOPING 0x00000001u
#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u
#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

// Ranges.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_ADPCM 2
#define WAVE_FORMAT_ALAW 6
#define WAVE_FORMAT_MULAW 7
#define WAVE_FORMAT_IMA_ADPCM 0x11

#pragma pack(push, 2)
// 18 bytes, as in a WAVE file's "fmt " chunk; cbSize further bytes of a compressed format follow it.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

struct DSBCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};
typedef DSBCAPS* LPDSBCAPS;

struct IUnknown;

// One sound buffer (or the primary buffer). Counted references: Release deletes at zero.
struct IDirectSoundBuffer {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetCaps(LPDSBCAPS caps) = 0;
  // Play and write positions in bytes; the write position equals the play position here.
  virtual HRESULT GetCurrentPosition(DWORD* playPos, DWORD* writePos) = 0;
  // With a null format, *written tells the size needed (18).
  virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2,
                       DWORD* bytes2, DWORD flags) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT SetPan(LONG pan) = 0;
  // 0 (DSBFREQUENCY_ORIGINAL) goes back to the format's rate.
  virtual HRESULT SetFrequency(DWORD frequency) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) = 0;
  virtual HRESULT Restore() = 0;

protected:
  virtual ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) = 0;
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
  virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// Opens the default output device. Null guid only; an outer object is DSERR_NOAGGREGATION; no device is
// DSERR_NODRIVER.
HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* out, IUnknown* outer);

// Reports one device (null guid, description "Primary Sound Driver", module = SDL's audio driver name).
typedef BOOL (*LPDSENUMCALLBACKA)(GUID* guid, LPCSTR description, LPCSTR module, LPVOID context);
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context);

// A mixer without a device, at the given output rate (100 to 100000 Hz).
HRESULT ZekDirectSoundCreateOffline(DWORD outputRate, LPDIRECTSOUND* out);
// Output rate of the mixer in Hz (0 for null).
DWORD ZekDirectSoundGetDeviceRate(LPDIRECTSOUND sound);
// Mixes `frames` stereo 16-bit frames of every playing buffer into `out`, advancing them as the device
// would. Callable with or without a device; tests pause the device first.
void ZekDirectSoundMix(LPDIRECTSOUND sound, int16_t* out, DWORD frames);
// Stops (true) or restarts the device's own mixing; nothing for an offline mixer.
void ZekDirectSoundPauseDevice(LPDIRECTSOUND sound, bool pause);

// Test seams: while set, device creation, buffer creation or duplication fail (DSERR_NODRIVER,
// DSERR_OUTOFMEMORY, DSERR_OUTOFMEMORY).
void ZekDirectSoundSetFailures(bool failCreate, bool failCreateBuffer, bool failDuplicate);

// Conversion of a compressed WAVE format to 16-bit PCM at the source's channel count and rate. Handles
// MS ADPCM (2), IMA ADPCM (0x11), A-law (6) and mu-law (7); the format's cbSize extra bytes must follow it
// in memory. Fills the 18-byte PCM format and a block of *outSize bytes that ZekAcmFree releases. FALSE
// for any other format or data that does not decode.
BOOL ZekAcmConvertToPCM(LPCWAVEFORMATEX format, const void* data, DWORD size, LPWAVEFORMATEX outFormat,
                        BYTE** outData, DWORD* outSize);
void ZekAcmFree(BYTE* data);
