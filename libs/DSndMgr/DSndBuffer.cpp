// Sound buffers, their playable copies and volume fades.
#include <algorithm>
#include <new>

#include "libs/DSndMgr/DSndMgr.h"
#include "platform/Win32Time.h"

namespace {
const char kSourceFile[] = "DSndMgr.cpp";
}

// Reads the buffer's capabilities once. If GetCaps fails the flags stay 0, and every later volume,
// pan and frequency call on this buffer then returns false. Volume and pan are read only when
// their control exists. The reported frequency becomes both the base rate and the current pitch.
DSndBuffer::DSndBuffer(DSndMgr* mgr, IDirectSoundBuffer* buffer) : m_pBuffer(buffer), m_pMgr(mgr) {
  if (!m_pBuffer) return;
  DSBCAPS caps{};
  caps.dwSize = sizeof(caps);
  m_caps = SUCCEEDED(m_pBuffer->GetCaps(&caps)) ? caps.dwFlags : 0;
  DWORD freq = 0;
  if (SUCCEEDED(m_pBuffer->GetFrequency(&freq))) m_frequency = freq;
  if (m_caps & DSBCAPS_CTRLPAN) m_pBuffer->GetPan(&m_pan);
  if (m_caps & DSBCAPS_CTRLVOLUME) m_pBuffer->GetVolume(&m_volume);
  m_currentFrequency = m_frequency;
}

// Each buffer object holds one reference to its DirectSound buffer and gives it up here.
DSndBuffer::~DSndBuffer() {
  if (m_pBuffer) m_pBuffer->Release();
}

// Gives the duration in milliseconds from the size and the byte rate at the current pitch: 88200
// bytes at 44100 bytes per second gives 2000.
void DSndBuffer::ComputeDuration() {
  // 64-bit, and no division by a zero byte rate: long sounds or a -100 % change would break the 32-bit form.
  m_duration = m_currentBytesPerSec ? static_cast<DWORD>(uint64_t{m_size} * 1000 / m_currentBytesPerSec) : 0;
}

// Rewinds after stopping so the next StartPlay begins at the start. A failed rewind is reported,
// but the stop still counts as a success.
bool DSndBuffer::Stop() {
  if (!m_pMgr->IsEnabled()) return false;
  HRESULT hr = m_pBuffer->Stop();
  if (FAILED(hr)) {
    ReportError(kSourceFile, 155, hr);
    return false;
  }
  hr = m_pBuffer->SetCurrentPosition(0);
  if (FAILED(hr)) ReportError(kSourceFile, 160, hr);
  return true;
}

// Returns false both when the manager is off and when the status cannot be read.
bool DSndBuffer::IsPlaying() {
  if (!m_pMgr->IsEnabled()) return false;
  DWORD status = 0;
  HRESULT hr = m_pBuffer->GetStatus(&status);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 174, hr);
    return false;
  }
  return (status & DSBSTATUS_PLAYING) != 0;
}

// Only changes the flags that the next StartPlay passes, so a buffer already playing keeps its
// current looping state.
void DSndBuffer::SetLoop(bool loop) {
  if (!m_pMgr->IsEnabled()) return;
  if (loop)
    m_playFlags |= DSBPLAY_LOOPING;
  else
    m_playFlags &= ~DSBPLAY_LOOPING;
}

bool DSndBuffer::SetVolumeRaw(LONG attenuation) {
  if (!m_pMgr->IsEnabled() || !(m_caps & DSBCAPS_CTRLVOLUME)) return false;
  HRESULT hr = m_pBuffer->SetVolume(attenuation);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 248, hr);
    return false;
  }
  return true;
}

// A percent outside 0..100 is clamped before the table lookup: 50 gives -1000, and 150 acts as 100
// and gives 0.
bool DSndBuffer::SetVolume(int percent) {
  if (!m_pMgr->IsEnabled()) return false;
  return SetVolumeRaw(g_dsndVolumeTable[std::clamp(percent, 0, 100)]);
}

LONG DSndBuffer::GetVolumeRaw() {
  if (!m_pMgr->IsEnabled()) return 0;
  LONG v = 0;
  HRESULT hr = m_pBuffer->GetVolume(&v);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 274, hr);
    return 0;
  }
  return v;
}

// Converts back through whole decibels, so -1000 and -1050 both give 50.
int DSndBuffer::GetVolume() {
  if (!m_pMgr->IsEnabled()) return 0;
  return AttenuationToPercent(GetVolumeRaw());
}

// A buffer has at most one volume fade, because any earlier one is cancelled first. A zero
// duration sets the volume at once. Otherwise the fade starts from the present volume, and the
// manager owns it until its Update reports it done.
bool DSndBuffer::FadeVolume(int targetPercent, DWORD milliseconds, bool stopAtEnd) {
  if (!m_pMgr->IsEnabled()) return false;
  m_pMgr->CancelFades(this, DSndFade::kVolume);
  if (milliseconds == 0) return SetVolume(targetPercent);
  auto* fade = new (std::nothrow) DSndFade(this, targetPercent, GetVolume(), milliseconds, timeGetTime(), stopAtEnd);
  if (!fade) return false;
  return m_pMgr->AddFade(fade);
}

bool DSndBuffer::SetPanRaw(LONG pan) {
  if (!m_pMgr->IsEnabled() || !(m_caps & DSBCAPS_CTRLPAN)) return false;
  HRESULT hr = m_pBuffer->SetPan(pan);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 354, hr);
    return false;
  }
  return true;
}

bool DSndBuffer::SetPan(int percent) {
  if (!m_pMgr->IsEnabled()) return false;
  int p = std::clamp(percent, -100, 100);
  // A positive pan uses the attenuation of the opposite side, negated. 100 gives -table[0], which
  // is +10000 (full right). 50 gives +1000. -100 gives table[0] (full left). 0 gives 0.
  return SetPanRaw(p >= 0 ? -g_dsndVolumeTable[100 - p] : g_dsndVolumeTable[100 + p]);
}

// Needs both the manager's frequency switch left on and the buffer's own frequency control.
bool DSndBuffer::CanChangeFrequency() const {
  return !m_pMgr->IsFrequencyControlDisabled() && (m_caps & DSBCAPS_CTRLFREQUENCY);
}

bool DSndBuffer::SetFrequencyRaw(DWORD hz) {
  if (!m_pMgr->IsEnabled() || !CanChangeFrequency()) return false;
  HRESULT hr = m_pBuffer->SetFrequency(hz);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 422, hr);
    return false;
  }
  m_currentFrequency = hz;
  return true;
}

// The change is relative to the buffer's own rate, not the current pitch. At 22050 Hz, +50 gives
// 33075 Hz, and -100 gives 0, which is clamped to 101 Hz. The byte rate follows the same
// percentage without the clamp, so -100 leaves it and the duration at 0. If the device refuses the
// frequency, nothing changes.
bool DSndBuffer::SetFrequency(int changePercent) {
  if (!m_pMgr->IsEnabled() || !CanChangeFrequency()) return false;
  int64_t f = m_frequency;
  int64_t hz = std::clamp<int64_t>(f + f * changePercent / 100, 101, 99999);
  if (!SetFrequencyRaw(static_cast<DWORD>(hz))) return false;
  int64_t base = m_baseBytesPerSec;
  m_currentBytesPerSec = static_cast<DWORD>(std::max<int64_t>(0, base + base * changePercent / 100));
  ComputeDuration();
  return true;
}

bool DSndBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  if (!m_pMgr->IsEnabled()) return false;
  HRESULT hr = m_pBuffer->GetFormat(format, size, written);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 531, hr);
    return false;
  }
  return true;
}

// Locks the whole buffer, and Lock ignores the byte count when given DSBLOCK_ENTIREBUFFER. size is
// the number of bytes written. With to8Bit the source holds twice that many bytes of signed 16-bit
// little-endian samples.
bool DSndBuffer::Fill(const void* data, DWORD size, bool to8Bit) {
  if (!m_pMgr->IsEnabled() || !data) return false;
  void* region1 = nullptr;
  void* region2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  HRESULT hr = m_pBuffer->Lock(0, size, &region1, &bytes1, &region2, &bytes2, DSBLOCK_ENTIREBUFFER);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 750, hr);
    return false;
  }
  auto copy = [&](BYTE* dst, DWORD count, DWORD from) {
    if (!to8Bit) {
      std::copy_n(static_cast<const BYTE*>(data) + from, count, dst);
      return;
    }
    // The source offset is doubled because each output byte comes from two input bytes.
    const BYTE* src = static_cast<const BYTE*>(data) + size_t{from} * 2;
    for (DWORD i = 0; i < count; ++i) {
      int s = static_cast<int16_t>(src[2 * i] | (src[2 * i + 1] << 8));
      // Moves signed samples into unsigned 8-bit range: -32768 gives 0, 0 gives 128, and 32767
      // gives 255.
      dst[i] = static_cast<BYTE>((s + 32768) >> 8);
    }
  };
  // Lock can return the buffer as two regions. The second region takes what does not fit in the
  // first, up to its length, and any data beyond both is dropped.
  DWORD first = std::min(size, bytes1);
  copy(static_cast<BYTE*>(region1), first, 0);
  if (region2 && size > first) copy(static_cast<BYTE*>(region2), std::min(size - first, bytes2), first);
  hr = m_pBuffer->Unlock(region1, bytes1, region2, bytes2);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 786, hr);
    return false;
  }
  return true;
}

bool DSndBuffer::StartPlay() {
  if (!m_pMgr->IsEnabled()) return false;
  HRESULT hr = m_pBuffer->Play(0, 0, m_playFlags);
  // A lost buffer is restored through its restore target and then played once more. If the restore
  // fails, the code reported is the lost-buffer result.
  if (hr == DSERR_BUFFERLOST) {
    if (GetRestoreTarget()->Restore()) {
      hr = m_pBuffer->Play(0, 0, m_playFlags);
      if (SUCCEEDED(hr)) return true;
    }
    ReportError(kSourceFile, 893, hr);
    return false;
  }
  if (FAILED(hr)) {
    ReportError(kSourceFile, 903, hr);
    return false;
  }
  return true;
}

// The buffer's own hook, called with its user value, comes first. Otherwise the manager's global
// hook is called with the manager. With neither hook the result is false.
bool DSndBuffer::Restore() {
  if (!m_pMgr->IsEnabled()) return false;
  if (m_restoreHook) return m_restoreHook(m_restoreUser);
  if (DSndGlobalRestoreHook hook = m_pMgr->GetGlobalRestoreHook()) return hook(m_pMgr);
  return false;
}

bool DSndBuffer::Play(int volumePercent, int panPercent, int frequencyChangePercent, bool loop) {
  if (!m_pMgr->IsEnabled()) return false;
  // Every setting is tried even after an earlier one fails, because each call stands to the left
  // of && and so is never skipped. The result is true only if all of them succeeded.
  bool ok = SetVolume(volumePercent);
  ok = SetPan(panPercent) && ok;
  // A buffer that cannot change pitch still plays at its own rate when no change is asked for.
  bool freqOk = SetFrequency(frequencyChangePercent) || (frequencyChangePercent == 0 && !CanChangeFrequency());
  ok = freqOk && ok;
  SetLoop(loop);
  ok = StartPlay() && ok;
  return ok;
}

// A copy made with usable false is never handed out by GetFreeInstance.
DSndInstance::DSndInstance(DSndMgr* mgr, IDirectSoundBuffer* buffer, DSndSound* parent, bool usable)
    : DSndBuffer(mgr, buffer), m_pInstOwner(this), m_bUsable(usable), m_pParent(parent) {}

// Copies restore through their parent sound. A sound is its own parent, and an instance without a
// parent restores itself.
DSndBuffer* DSndInstance::GetRestoreTarget() { return m_pParent ? static_cast<DSndBuffer*>(m_pParent) : this; }

// The sound is its own first instance: it is its own parent, it is usable, and it is both head and
// tail of its instance list.
DSndSound::DSndSound(DSndMgr* mgr, IDirectSoundBuffer* buffer) : DSndInstance(mgr, buffer, this, true) {
  m_pInstHead = m_pInstTail = this;
}

// Deletes every copy. The sound itself is only unlinked, because it is already being destroyed.
DSndSound::~DSndSound() {
  while (m_pInstHead) {
    DSndInstance* inst = m_pInstHead;
    Unlink(inst);
    if (inst != this) delete inst;
  }
}

// inst must be in this list. Its links are cleared so it can be inserted again.
void DSndSound::Unlink(DSndInstance* inst) {
  if (inst->m_pInstPrev)
    inst->m_pInstPrev->m_pInstNext = inst->m_pInstNext;
  else
    m_pInstHead = inst->m_pInstNext;
  if (inst->m_pInstNext)
    inst->m_pInstNext->m_pInstPrev = inst->m_pInstPrev;
  else
    m_pInstTail = inst->m_pInstPrev;
  inst->m_pInstNext = inst->m_pInstPrev = nullptr;
}

void DSndSound::AppendTail(DSndInstance* inst) {
  inst->m_pInstPrev = m_pInstTail;
  inst->m_pInstNext = nullptr;
  if (m_pInstTail)
    m_pInstTail->m_pInstNext = inst;
  else
    m_pInstHead = inst;
  m_pInstTail = inst;
}

void DSndSound::InsertHead(DSndInstance* inst) {
  inst->m_pInstNext = m_pInstHead;
  inst->m_pInstPrev = nullptr;
  if (m_pInstHead)
    m_pInstHead->m_pInstPrev = inst;
  else
    m_pInstTail = inst;
  m_pInstHead = inst;
}

int DSndSound::GetInstanceCount() const {
  int n = 0;
  for (DSndInstance* i = m_pInstHead; i; i = i->m_pInstNext) ++n;
  return n;
}

// The new instance's constructor learns only what the duplicated buffer reports, so size, hooks
// and byte rates are copied over. The copy joins at the head. If allocation fails, the duplicate
// buffer is released because no instance owns it.
DSndInstance* DSndSound::Duplicate(bool usable) {
  if (!m_pMgr->IsEnabled()) return nullptr;
  IDirectSoundBuffer* dup = nullptr;
  HRESULT hr = m_pMgr->GetDirectSound()->DuplicateSoundBuffer(m_pBuffer, &dup);
  if (FAILED(hr) || !dup) {
    ReportError(kSourceFile, 584, hr);
    return nullptr;
  }
  auto* inst = new (std::nothrow) DSndInstance(m_pMgr, dup, this, usable);
  if (!inst) {
    dup->Release();
    return nullptr;
  }
  inst->m_size = m_size;
  inst->m_restoreHook = m_restoreHook;
  inst->m_restoreUser = m_restoreUser;
  inst->m_baseBytesPerSec = m_baseBytesPerSec;
  inst->m_currentBytesPerSec = m_currentBytesPerSec;
  // The copy's own rate is the sound's, not whatever pitch the sound plays at just now.
  inst->m_frequency = m_frequency;
  inst->ComputeDuration();
  InsertHead(inst);
  return inst;
}

// Scans from the head, where the least recently handed-out copies sit. The first usable idle copy
// gets the sound's own raw volume, pan and rate back, undoing its last play, and moves to the
// tail. If none qualifies, a new usable duplicate is made and also moved to the tail. Returns null
// when duplication fails.
DSndInstance* DSndSound::GetFreeInstance() {
  if (!m_pMgr->IsEnabled()) return nullptr;
  for (DSndInstance* inst = m_pInstHead; inst; inst = inst->m_pInstNext) {
    if (!inst->m_bUsable || inst->IsPlaying()) continue;
    inst->SetVolumeRaw(m_volume);
    inst->SetPanRaw(m_pan);
    inst->SetFrequencyRaw(m_frequency);
    Unlink(inst);
    AppendTail(inst);
    return inst;
  }
  DSndInstance* inst = Duplicate(true);
  if (!inst) return nullptr;
  Unlink(inst);
  AppendTail(inst);
  return inst;
}

bool DSndSound::Play(int volumePercent, int panPercent, int frequencyChangePercent, bool loop) {
  if (!m_pMgr->IsEnabled()) return false;
  DSndInstance* inst = GetFreeInstance();
  if (!inst) return false;
  // Calls the base Play directly, so when the free instance is the sound itself, DSndSound::Play
  // is not entered again.
  return inst->DSndBuffer::Play(volumePercent, panPercent, frequencyChangePercent, loop);
}

// Fades on the instance are cancelled first. The sound itself is only unlinked here, never
// deleted.
void DSndSound::RemoveInstance(DSndInstance* inst) {
  if (!inst) return;
  m_pMgr->CancelFades(inst, DSndFade::kAnyKind);
  Unlink(inst);
  if (inst != this) delete inst;  // a duplicate's destructor releases its own buffer
}

void DSndSound::StopAll() {
  for (DSndInstance* inst = m_pInstHead; inst; inst = inst->m_pInstNext) inst->Stop();
}

bool DSndFade::Update(DWORD time) {
  // The difference is taken modulo 2^32 and read as signed, so a timer wrap still works: a start
  // of 0xFFFFFF00 and a time of 0x100 give 512. A time before the start counts as 0.
  int64_t elapsed = static_cast<int32_t>(time - m_nStartTime);
  elapsed = std::max<int64_t>(elapsed, 0);
  bool done = false;
  if (elapsed >= m_nDuration) {
    elapsed = m_nDuration;
    done = true;
  }
  // A false return makes the manager delete the fade. That happens at the end of the duration, or
  // as soon as the buffer stops playing; in either case the buffer is stopped if stopAtEnd is set.
  if (m_pTarget->IsPlaying()) {
    int64_t span = static_cast<int64_t>(m_nTarget) - m_nStart;
    // Linear interpolation: going from 100 to 0 over 1000 ms, at 250 ms the volume is set to 75.
    // The duration is never 0, because FadeVolume handles that case itself.
    m_pTarget->SetVolume(static_cast<int>(m_nStart + span * elapsed / static_cast<int64_t>(m_nDuration)));
    if (!done) return true;
  }
  if (m_bStopAtEnd) m_pTarget->Stop();
  return false;
}

// Jumps straight to the end state, but only for a playing buffer, and always returns true.
bool DSndFade::Finish() {
  if (m_pTarget->IsPlaying()) {
    if (m_bStopAtEnd)
      m_pTarget->Stop();
    else
      m_pTarget->SetVolume(m_nTarget);
  }
  return true;
}
