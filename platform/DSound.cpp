// Software DirectSound: buffers mixed into one SDL audio device.
#include "platform/DSound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Test-seam switches set by ZekDirectSoundSetFailures; atomic so they can be set from a test
// thread while create calls read them.
std::atomic<bool> g_failCreate{false};
std::atomic<bool> g_failCreateBuffer{false};
std::atomic<bool> g_failDuplicate{false};

// Frames mixed per pass; it sizes the device's float accumulator (two floats per frame), so any
// request longer than this is mixed in several passes.
constexpr DWORD kMixChunkFrames = 1024;
// Two channels times two bytes per 16-bit sample.
constexpr WORD kPrimaryBlockAlign = 4;

// Accepts only PCM whose derived fields agree, e.g. 16-bit stereo 44100 Hz needs nBlockAlign 4 and
// nAvgBytesPerSec 176400; MixInto and SetCurrentPosition divide by nBlockAlign, so this check also
// keeps it non-zero.
bool IsPlayableFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Converts hundredths of a decibel to a linear factor, e.g. -600 gives 10^-0.3, about 0.501;
// anything at or below DSBVOLUME_MIN is exact silence rather than the tiny 10^-5.
float AttenuationGain(LONG hundredthsDb) {
  if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

class SoundDevice;

// The mixer's view of one buffer; every field is guarded by the device lock.
class SoundBuffer final : public IDirectSoundBuffer {
public:
  // Starts with one reference, owned by the caller that receives the interface; the creator also
  // takes a device reference for it.
  SoundBuffer(SoundDevice* device, DWORD flags, bool primary) : m_device(device), m_flags(flags), m_primary(primary) {}

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCaps(LPDSBCAPS caps) override;
  HRESULT GetCurrentPosition(DWORD* playPos, DWORD* writePos) override;
  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* written) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT GetPan(LONG* pan) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(LPCWAVEFORMATEX format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) override;
  HRESULT Restore() override { return DS_OK; }

  // Adds this voice into stereo float accumulators at the device rate.
  void MixInto(float* acc, DWORD frames, DWORD deviceRate);
  void UpdateGains();

  SoundDevice* m_device;
  // Starts at one; Release deletes the buffer when it reaches zero.
  std::atomic<ULONG> m_refs{1};
  DWORD m_flags;
  bool m_primary;
  WAVEFORMATEX m_format{};
  // Shared so that duplicates play the same sample memory; it stays alive until the last buffer
  // holding it is deleted, and stays null for the primary buffer.
  std::shared_ptr<std::vector<uint8_t>> m_samples;
  // Whole frames in the sample memory; trailing bytes that do not fill a block are never played.
  DWORD m_frames = 0;
  uint64_t m_pos = 0;  // frames in the high 32 bits, fraction in the low 32
  bool m_playing = false;
  bool m_looping = false;
  LONG m_volume = 0;
  LONG m_pan = 0;
  DWORD m_frequency = 0;
  float m_gainLeft = 1.0f;
  float m_gainRight = 1.0f;
  // Lock hands out this copy rather than the live samples, so the mixer never reads half-written
  // data; MixInto skips the buffer while m_locked is set.
  std::vector<uint8_t> m_lockCopy;  // the locked region handed out, copied in at Unlock
  DWORD m_lockOffset = 0;
  bool m_locked = false;
};

class SoundDevice final : public IDirectSound {
public:
  // Device references are held by the caller and by every live buffer, so the device outlives all
  // its buffers.
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    // Only levels 1 to 4 are accepted; until this succeeds m_level stays 0 and CreateSoundBuffer
    // answers DSERR_UNINITIALIZED.
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
    return DS_OK;
  }

  bool OpenDevice();
  void Mix(int16_t* out, DWORD frames);
  // Registers a buffer with the mixer; creation calls it only after the buffer is fully set up, so
  // the audio thread never sees a half-built voice.
  void Attach(SoundBuffer* b) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.push_back(b);
  }
  void Detach(SoundBuffer* b) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), b), m_buffers.end());
  }

  std::mutex m_mutex;
  SDL_AudioDeviceID m_deviceId = 0;
  bool m_subsystem = false;
  DWORD m_rate = 44100;
  DWORD m_level = 0;

private:
  // Private so that only Release can destroy the device; each SDL step is undone only if
  // OpenDevice got that far, which lets a failed open or an offline mixer be released the same
  // way.
  ~SoundDevice() override {
    if (m_deviceId != 0) SDL_CloseAudioDevice(m_deviceId);
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // len is in bytes and each stereo 16-bit frame is 4 bytes, so a 4096-byte request mixes 1024
  // frames.
  static void SDLCALL Callback(void* user, Uint8* stream, int len) {
    static_cast<SoundDevice*>(user)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<DWORD>(len) / 4);
  }

  std::atomic<ULONG> m_refs{1};
  std::vector<SoundBuffer*> m_buffers;
  // Scratch sum for one pass, interleaved left and right; used only inside Mix under the lock.
  float m_acc[kMixChunkFrames * 2];
};

bool SoundDevice::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  m_subsystem = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SoundDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Frequency change is allowed, so the device may run at another rate; m_rate takes that rate,
  // clamped into the buffer frequency range, and every voice is resampled to it.
  m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (m_deviceId == 0) return false;
  m_rate = static_cast<DWORD>(std::clamp(have.freq, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX));
  // Unpausing starts the audio thread's callbacks, so it is the last step, after m_rate is known.
  SDL_PauseAudioDevice(m_deviceId, 0);
  return true;
}

// Runs on SDL's audio thread or from ZekDirectSoundMix and holds the device lock for the whole
// request. For 2500 frames the passes are 1024, 1024 and 452; each pass zeroes the accumulator,
// lets each playing non-primary buffer add itself, then rounds and clamps into int16 output.
void SoundDevice::Mix(int16_t* out, DWORD frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  while (frames > 0) {
    DWORD n = std::min(frames, kMixChunkFrames);
    std::fill(m_acc, m_acc + n * 2, 0.0f);
    for (SoundBuffer* b : m_buffers) {
      if (b->m_playing && !b->m_primary) b->MixInto(m_acc, n, m_rate);
    }
    for (DWORD i = 0; i < n * 2; ++i) {
      // Rounds to the nearest integer, then clamps so loud sums saturate at the 16-bit limits
      // instead of wrapping.
      float v = std::nearbyint(m_acc[i]);
      out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    out += n * 2;
    frames -= n;
  }
}

HRESULT SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) {
  // The output pointer is cleared before any later failure, so a caller sees null on every error
  // except a bad argument.
  if (!buffer || !desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // SetCooperativeLevel must be called first.
  if (m_level == 0) return DSERR_UNINITIALIZED;
  if (g_failCreateBuffer) return DSERR_OUTOFMEMORY;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (m_level <= DSSCL_NORMAL) return DSERR_PRIOLEVELNEEDED;
    if (desc->lpwfxFormat || desc->dwBufferBytes != 0) return DSERR_INVALIDPARAM;
    auto* b = new (std::nothrow) SoundBuffer(this, desc->dwFlags, true);
    if (!b) return DSERR_OUTOFMEMORY;
    // The primary buffer has no samples; it only reports a fixed 22050 Hz 16-bit stereo format
    // until SetFormat replaces it.
    b->m_format = {WAVE_FORMAT_PCM, 2, 22050, 22050 * kPrimaryBlockAlign, kPrimaryBlockAlign, 16, 0};
    b->m_frequency = b->m_format.nSamplesPerSec;
    AddRef();
    Attach(b);
    *buffer = b;
    return DS_OK;
  }
  if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
  if (!IsPlayableFormat(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  // Held by unique_ptr so that every failing return below frees it; ownership passes to the caller
  // only at release().
  std::unique_ptr<SoundBuffer> b(new (std::nothrow) SoundBuffer(this, desc->dwFlags, false));
  if (!b) return DSERR_OUTOFMEMORY;
  b->m_format = *desc->lpwfxFormat;
  b->m_format.cbSize = 0;
  try {
    // 8-bit PCM is unsigned with its midpoint at 0x80, so a new buffer is filled with silence in
    // either width.
    b->m_samples = std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes,
                                                         b->m_format.wBitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // For example, 1001 bytes with nBlockAlign 4 gives 250 frames.
  b->m_frames = desc->dwBufferBytes / b->m_format.nBlockAlign;
  b->m_frequency = b->m_format.nSamplesPerSec;
  // Runs before Attach, so no lock is needed yet; it turns the default volume and pan into unit
  // gains.
  b->UpdateGains();
  AddRef();
  Attach(b.get());
  *buffer = b.release();
  return DS_OK;
}

HRESULT SoundDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) {
  if (!original || !duplicate) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // The interface is assumed to come from this module; the device check refuses a buffer that
  // belongs to another device.
  auto* src = static_cast<SoundBuffer*>(original);
  if (src->m_primary || src->m_device != this) return DSERR_INVALIDCALL;
  if (g_failDuplicate) return DSERR_OUTOFMEMORY;
  auto* b = new (std::nothrow) SoundBuffer(this, src->m_flags, false);
  if (!b) return DSERR_OUTOFMEMORY;
  {
    // The source's fields are guarded by the device lock, so they are copied under it; position
    // and play state keep their defaults of 0 and stopped.
    std::lock_guard<std::mutex> lock(m_mutex);
    b->m_format = src->m_format;
    // The duplicate shares the sample memory rather than copying it, so writes through either
    // buffer are heard from both.
    b->m_samples = src->m_samples;
    b->m_frames = src->m_frames;
    b->m_volume = src->m_volume;
    b->m_pan = src->m_pan;
    b->m_frequency = src->m_frequency;
    b->UpdateGains();
  }
  AddRef();
  Attach(b);
  *duplicate = b;
  return DS_OK;
}

ULONG SoundBuffer::AddRef() { return ++m_refs; }

// Detaching before delete keeps the mixer from touching freed memory; the device is released last
// because Detach needs it alive and this buffer held one of its references.
ULONG SoundBuffer::Release() {
  ULONG left = --m_refs;
  if (left == 0) {
    SoundDevice* device = m_device;
    device->Detach(this);
    delete this;
    device->Release();
  }
  return left;
}

HRESULT SoundBuffer::GetCaps(LPDSBCAPS caps) {
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  // Non-primary buffers always report software location on top of the flags they were created
  // with.
  caps->dwFlags = m_flags | (m_primary ? 0 : DSBCAPS_LOCSOFTWARE);
  caps->dwBufferBytes = m_samples ? static_cast<DWORD>(m_samples->size()) : 0;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* playPos, DWORD* writePos) {
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // The 32.32 position is truncated to a whole frame and turned into bytes, e.g. frame 100 at
  // block align 4 gives 400; the play and write cursors are the same.
  DWORD bytes = static_cast<DWORD>(m_pos >> 32) * m_format.nBlockAlign;
  if (playPos) *playPos = bytes;
  if (writePos) *writePos = bytes;
  return DS_OK;
}

HRESULT SoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* written) {
  if (!format) {
    if (!written) return DSERR_INVALIDPARAM;
    *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // A smaller sizeAllocated gets a truncated copy; at most the 18-byte structure is written.
  DWORD n = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
  std::memcpy(format, &m_format, n);
  if (written) *written = n;
  return DS_OK;
}

HRESULT SoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  *volume = m_volume;
  return DS_OK;
}

HRESULT SoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  *pan = m_pan;
  return DS_OK;
}

HRESULT SoundBuffer::GetFrequency(DWORD* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  *frequency = m_frequency;
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  *status = (m_playing ? DSBSTATUS_PLAYING : 0) | (m_playing && m_looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2,
                          DWORD* bytes2, DWORD flags) {
  if (!region1 || !bytes1) return DSERR_INVALIDPARAM;
  if (m_primary || !m_samples) return DSERR_INVALIDCALL;
  if (m_locked) return DSERR_INVALIDCALL;
  DWORD size = static_cast<DWORD>(m_samples->size());
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  } else if (flags & DSBLOCK_FROMWRITECURSOR) {
    // Called before the lock below is taken, because GetCurrentPosition locks the device mutex
    // itself and std::mutex is not recursive.
    GetCurrentPosition(nullptr, &offset);
  }
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  try {
    m_lockCopy.resize(bytes);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  {
    std::lock_guard<std::mutex> lock(m_device->m_mutex);
    // A region that runs past the end wraps to the start: size 1000, offset 900 and bytes 300 give
    // 100 bytes from offset 900 and 200 from offset 0.
    DWORD first = std::min(bytes, size - offset);
    std::memcpy(m_lockCopy.data(), m_samples->data() + offset, first);
    if (bytes > first) std::memcpy(m_lockCopy.data() + first, m_samples->data(), bytes - first);
  }
  DWORD first = std::min(bytes, size - offset);
  *region1 = m_lockCopy.data();
  *bytes1 = first;
  if (region2) *region2 = bytes > first ? m_lockCopy.data() + first : nullptr;
  if (bytes2) *bytes2 = bytes - first;
  if (bytes > first && (!region2 || !bytes2)) return DSERR_INVALIDPARAM;
  m_lockOffset = offset;
  m_locked = true;
  return DS_OK;
}

HRESULT SoundBuffer::Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) {
  if (!m_locked || region1 != m_lockCopy.data()) return DSERR_INVALIDPARAM;
  DWORD size = static_cast<DWORD>(m_samples->size());
  // The bytes written back are limited by what the caller reports, the copy's size and the room
  // before the end of the buffer, so the first copy stays inside the samples.
  DWORD first = std::min<DWORD>(bytes1, std::min<DWORD>(static_cast<DWORD>(m_lockCopy.size()), size - m_lockOffset));
  DWORD second = region2 ? std::min<DWORD>(bytes2, static_cast<DWORD>(m_lockCopy.size()) - first) : 0;
  // The wrapped part never holds more bytes than lie before the lock offset, so it cannot
  // overwrite the start of the first region.
  second = std::min(second, m_lockOffset);
  {
    std::lock_guard<std::mutex> lock(m_device->m_mutex);
    std::memcpy(m_samples->data() + m_lockOffset, m_lockCopy.data(), first);
    if (second) std::memcpy(m_samples->data(), m_lockCopy.data() + first, second);
  }
  m_locked = false;
  // Swapping with an empty vector frees the copy's memory, not just its contents.
  std::vector<uint8_t>().swap(m_lockCopy);
  return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // The primary buffer is never mixed, so Play leaves it unchanged.
  if (m_primary) return DS_OK;  // the device plays whenever it runs
  // Play does not move the position, so after Stop it resumes where it stopped.
  m_playing = true;
  m_looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
  if (m_primary) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // The byte offset is rounded down to a whole frame and the fraction cleared, e.g. 10 at block
  // align 4 gives frame 2, read back as 8.
  DWORD frame = position / m_format.nBlockAlign;
  if (frame >= m_frames) return DSERR_INVALIDPARAM;
  m_pos = static_cast<uint64_t>(frame) << 32;
  return DS_OK;
}

HRESULT SoundBuffer::SetFormat(LPCWAVEFORMATEX format) {
  if (!m_primary) return DSERR_INVALIDCALL;
  if (!format || !IsPlayableFormat(*format)) return DSERR_BADFORMAT;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // The level is read under the lock because SetCooperativeLevel writes it under the same lock.
  if (m_device->m_level <= DSSCL_NORMAL) return DSERR_PRIOLEVELNEEDED;
  m_format = *format;
  m_format.cbSize = 0;
  m_frequency = m_format.nSamplesPerSec;
  return DS_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
  if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  m_volume = volume;
  UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan) {
  if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  m_pan = pan;
  UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
  if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  // DSBFREQUENCY_ORIGINAL returns to the format's own rate; MixInto reads the new rate on its next
  // pass.
  m_frequency = frequency == DSBFREQUENCY_ORIGINAL ? m_format.nSamplesPerSec : frequency;
  return DS_OK;
}

HRESULT SoundBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_device->m_mutex);
  m_playing = false;
  return DS_OK;
}

// Callers hold the device lock or own a buffer not yet attached. Pan lowers only the opposite
// side: pan 500 multiplies the left gain by 10^-0.25, about 0.562, and leaves the right at the
// volume gain.
void SoundBuffer::UpdateGains() {
  float gain = AttenuationGain(m_volume);
  m_gainLeft = gain * (m_pan > 0 ? AttenuationGain(-m_pan) : 1.0f);
  m_gainRight = gain * (m_pan < 0 ? AttenuationGain(m_pan) : 1.0f);
}

template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* data, DWORD frame, float* left, float* right) {
  if constexpr (Bits == 16) {
    // 16-bit samples are assembled little-endian; a mono frame is copied to both sides.
    const uint8_t* p = data + static_cast<size_t>(frame) * 2 * Channels;
    *left = static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
    *right = Channels == 2 ? static_cast<float>(static_cast<int16_t>(p[2] | (p[3] << 8))) : *left;
  } else {
    // 8-bit unsigned values are centred and scaled, so 0 to 255 maps to -32768 to 32512.
    const uint8_t* p = data + static_cast<size_t>(frame) * Channels;
    *left = static_cast<float>((p[0] - 128) * 256);
    *right = Channels == 2 ? static_cast<float>((p[1] - 128) * 256) : *left;
  }
}

// Returns false when a one-shot voice ran off its end.
template <int Bits, int Channels>
bool MixVoice(const uint8_t* data, DWORD total, uint64_t& pos, uint64_t step, bool looping, float gl, float gr,
              float* acc, DWORD frames) {
  // The end in the same 32.32 form as pos, so one comparison tells when the voice has passed its
  // last frame.
  const uint64_t end = static_cast<uint64_t>(total) << 32;
  for (DWORD j = 0; j < frames; ++j) {
    DWORD idx = static_cast<DWORD>(pos >> 32);
    uint32_t frac = static_cast<uint32_t>(pos);
    float l0, r0;
    ReadFrame<Bits, Channels>(data, idx, &l0, &r0);
    if (frac != 0) {
      DWORD next = idx + 1;
      // Interpolation past the last frame reads frame 0 when looping, otherwise it repeats the
      // last frame.
      if (next >= total) next = looping ? 0 : idx;
      float l1, r1;
      ReadFrame<Bits, Channels>(data, next, &l1, &r1);
      // The 32-bit fraction scaled to 0 to 1; half a frame is 0.5.
      float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
      l0 += (l1 - l0) * t;
      r0 += (r1 - r0) * t;
    }
    acc[2 * j] += l0 * gl;
    acc[2 * j + 1] += r0 * gr;
    pos += step;
    if (pos >= end) {
      if (!looping) return false;
      // Wrapping keeps both the fraction and any overshoot, so a looping voice keeps its pitch
      // across the seam.
      pos %= end;
    }
  }
  return true;
}

void SoundBuffer::MixInto(float* acc, DWORD frames, DWORD deviceRate) {
  // Empty and locked buffers add nothing and do not advance.
  if (!m_samples || m_frames == 0 || m_locked) return;
  // Source frames per output frame in 32.32 form: 22050 Hz at a 44100 Hz device gives 2^31, half a
  // frame, so every other output frame is an interpolated midpoint.
  uint64_t step = (static_cast<uint64_t>(m_frequency) << 32) / deviceRate;
  const uint8_t* data = m_samples->data();
  bool running;
  if (m_format.wBitsPerSample == 16) {
    running = m_format.nChannels == 2
                  ? MixVoice<16, 2>(data, m_frames, m_pos, step, m_looping, m_gainLeft, m_gainRight, acc, frames)
                  : MixVoice<16, 1>(data, m_frames, m_pos, step, m_looping, m_gainLeft, m_gainRight, acc, frames);
  } else {
    running = m_format.nChannels == 2
                  ? MixVoice<8, 2>(data, m_frames, m_pos, step, m_looping, m_gainLeft, m_gainRight, acc, frames)
                  : MixVoice<8, 1>(data, m_frames, m_pos, step, m_looping, m_gainLeft, m_gainRight, acc, frames);
  }
  // A one-shot voice that ran off its end stops and rewinds, so the next Play starts from the
  // beginning.
  if (!running) {
    m_playing = false;
    m_pos = 0;
  }
}

}  // namespace

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* out, IUnknown* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // Only the default device (null guid) can be opened.
  if (device) return DSERR_NODRIVER;
  if (g_failCreate) return DSERR_NODRIVER;
  auto* d = new (std::nothrow) SoundDevice();
  if (!d) return DSERR_OUTOFMEMORY;
  // Releasing the half-opened device runs its destructor, which undoes only the SDL steps that
  // succeeded.
  if (!d->OpenDevice()) {
    d->Release();
    return DSERR_NODRIVER;
  }
  *out = d;
  return DS_OK;
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
  if (!callback) return DSERR_INVALIDPARAM;
  bool started = false;
  // The audio subsystem is started only when needed to read the driver name, and stopped again
  // only if it was started here.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DS_OK;  // no driver: nothing to report
    started = true;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  char name[64] = {};
  // The name is copied into a local before the subsystem it came from is shut down again.
  if (driver) SDL_strlcpy(name, driver, sizeof(name));
  if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (name[0]) callback(nullptr, "Primary Sound Driver", name, context);
  return DS_OK;
}

HRESULT ZekDirectSoundCreateOffline(DWORD outputRate, LPDIRECTSOUND* out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outputRate < DSBFREQUENCY_MIN || outputRate > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  auto* d = new (std::nothrow) SoundDevice();
  if (!d) return DSERR_OUTOFMEMORY;
  // OpenDevice is never called, so m_deviceId stays 0 and only ZekDirectSoundMix advances the
  // buffers.
  d->m_rate = outputRate;
  *out = d;
  return DS_OK;
}

DWORD ZekDirectSoundGetDeviceRate(LPDIRECTSOUND sound) {
  return sound ? static_cast<SoundDevice*>(sound)->m_rate : 0;
}

void ZekDirectSoundMix(LPDIRECTSOUND sound, int16_t* out, DWORD frames) {
  if (sound && out) static_cast<SoundDevice*>(sound)->Mix(out, frames);
}

void ZekDirectSoundPauseDevice(LPDIRECTSOUND sound, bool pause) {
  auto* d = static_cast<SoundDevice*>(sound);
  // An offline mixer has no device id, so pausing it does nothing.
  if (d && d->m_deviceId != 0) SDL_PauseAudioDevice(d->m_deviceId, pause ? 1 : 0);
}

void ZekDirectSoundSetFailures(bool failCreate, bool failCreateBuffer, bool failDuplicate) {
  g_failCreate = failCreate;
  g_failCreateBuffer = failCreateBuffer;
  g_failDuplicate = failDuplicate;
}
