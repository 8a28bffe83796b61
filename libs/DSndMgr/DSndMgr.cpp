// The sound device manager: device, sound list, primary buffer and fades; WAVE parsing and conversion.
#include "libs/DSndMgr/DSndMgr.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Win32Time.h"

namespace {

const char kSourceFile[] = "DSndMgr.cpp";

// The top byte is widened before the shift, so a value of 128 or more moved into bit 31 does not
// overflow int.
uint32_t ReadLE32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
WORD ReadLE16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

}  // namespace

// Attenuation in hundredths of a decibel for each volume percent from 0 to 100. It is filled each
// time a DSndMgr is constructed and is used for both volume and pan.
LONG g_dsndVolumeTable[101];

// -100*log2((100/p)^10) equals -1000*log2(100/p), so each halving of the percent lowers the level
// by 10 dB. 50 gives -1000, 25 gives -2000, and 1 gives -6643.
LONG PercentToAttenuation(int percent) {
  if (percent >= 100) return 0;
  if (percent <= 0) return DSBVOLUME_MIN;
  double v = -100.0 * std::log2(std::pow(100.0 / percent, 10.0));
  return static_cast<LONG>(v);  // truncated toward zero
}

// The inverse, using whole decibels: -2000 is 20 dB, and 100*2^-2 gives 25. -6643 is 66 dB and
// gives 1.
int AttenuationToPercent(LONG attenuation) {
  if (attenuation >= 0) return 100;
  int db = static_cast<int>(-static_cast<int64_t>(attenuation) / 100);
  return static_cast<int>(100.0 * std::pow(2.0, -db / 10.0));
}

void DSndMgr::BuildVolumeTable() {
  for (int p = 0; p <= 100; ++p) g_dsndVolumeTable[p] = PercentToAttenuation(p);
}

DSndMgr::DSndMgr() { BuildVolumeTable(); }

DSndMgr::~DSndMgr() {
  if (m_bEnabled) Term();
}

// Calling again while enabled does nothing and succeeds. On failure nothing is kept, and the
// device is released.
bool DSndMgr::Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags) {
  if (m_bEnabled) return true;
  IDirectSound* ds = nullptr;
  HRESULT hr = DirectSoundCreate(nullptr, &ds, nullptr);
  if (FAILED(hr) || !ds) {
    ReportError(kSourceFile, 0, hr);
    return false;
  }
  hr = ds->SetCooperativeLevel(window, cooperativeLevel);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 0, hr);
    ds->Release();
    return false;
  }
  m_pDS = ds;
  m_nLastUpdate = 0;
  m_nPrimaryFlags = primaryFlags;
  m_nCoopLevel = cooperativeLevel;
  m_bEnabled = true;
  return true;
}

// Sounds go first, together with the fades on their copies, while the device is still held. Then
// come the remaining fades, the primary buffer, the device and the cached name. When the manager
// is not enabled, this only clears the flag.
void DSndMgr::Term() {
  if (m_bEnabled) {
    while (m_pSoundHead) DeleteBuffer(static_cast<DSndSound*>(m_pSoundHead));
    while (m_pFadeHead) {
      DSndFade* fade = m_pFadeHead;
      UnlinkFade(fade);
      delete fade;
    }
    if (m_pPrimary) {
      m_pPrimary->Release();
      m_pPrimary = nullptr;
    }
    if (m_pDS) {
      m_pDS->Release();
      m_pDS = nullptr;
    }
    delete[] m_pDeviceName;
    m_pDeviceName = nullptr;
    m_bFreqControlDisabled = false;
  }
  m_bEnabled = false;
}

// Accepts only PCM with a nonzero size. cbSize is zeroed on a copy of the format. The rates come
// from the format and replace what the constructor read; 44100 Hz 16-bit stereo gives 176400 bytes
// per second. New sounds join at the head of the list.
DSndSound* DSndMgr::CreateBuffer(const WAVEFORMATEX* format, DWORD size, DWORD flags) {
  if (!m_bEnabled || !format || size == 0 || format->wFormatTag != WAVE_FORMAT_PCM) return nullptr;
  WAVEFORMATEX copy = *format;
  copy.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.dwBufferBytes = size;
  desc.dwReserved = 0;
  desc.lpwfxFormat = &copy;
  IDirectSoundBuffer* buffer = nullptr;
  HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &buffer, nullptr);
  if (FAILED(hr) || !buffer) {
    ReportError(kSourceFile, 1120, hr);
    return nullptr;
  }
  auto* sound = new (std::nothrow) DSndSound(this, buffer);
  if (!sound) {
    buffer->Release();
    return nullptr;
  }
  sound->m_frequency = copy.nSamplesPerSec;
  sound->m_currentFrequency = copy.nSamplesPerSec;
  sound->m_baseBytesPerSec = copy.nAvgBytesPerSec;
  sound->m_currentBytesPerSec = copy.nAvgBytesPerSec;
  sound->m_size = size;
  sound->ComputeDuration();
  sound->m_pNext = m_pSoundHead;
  if (m_pSoundHead)
    m_pSoundHead->m_pPrev = sound;
  else
    m_pSoundTail = sound;
  m_pSoundHead = sound;
  return sound;
}

// Non-PCM data is converted through ConvertToPCM first. 16-bit PCM is then halved to 8 bits if the
// manager forces it or bit 0 of options is set: 16-bit stereo at 44100 Hz goes from a block of 4
// and 176400 bytes per second to 2 and 88200. Halving the size drops an odd last byte, so a 1-byte
// input leaves size 0 and no sound. A sound whose fill fails is deleted, and converted data is
// freed on every path.
DSndSound* DSndMgr::CreateFromFormat(const WAVEFORMATEX* format, const void* data, DWORD size, DWORD flags,
                                     DWORD options) {
  if (!m_bEnabled || !format || !data || size == 0) return nullptr;
  WAVEFORMATEX fmt = *format;
  const void* samples = data;
  BYTE* converted = nullptr;
  if (fmt.wFormatTag != WAVE_FORMAT_PCM) {
    DWORD convertedSize = 0;
    if (!ConvertToPCM(format, data, size, &fmt, &converted, &convertedSize)) return nullptr;
    samples = converted;
    size = convertedSize;
  }
  bool to8Bit = (m_bForce8Bit || (options & 1)) && fmt.wFormatTag == WAVE_FORMAT_PCM && fmt.wBitsPerSample == 16;
  if (to8Bit) {
    size /= 2;
    fmt.wBitsPerSample = 8;
    fmt.nAvgBytesPerSec /= 2;
    fmt.nBlockAlign /= 2;
  }
  DSndSound* sound = size ? CreateBuffer(&fmt, size, flags) : nullptr;
  if (sound && !sound->Fill(samples, size, to8Bit)) {
    DeleteBuffer(sound);
    sound = nullptr;
  }
  FreeConvertedPCM(converted);
  return sound;
}

// A PCM format, or one with no extra bytes, is passed straight on. If the combined block cannot be
// allocated, the result is null.
DSndSound* DSndMgr::CreateFromWave(const void* data, DWORD dataSize, DWORD flags, DWORD options) {
  if (!m_bEnabled) return nullptr;
  WAVEFORMATEX fmt{};
  const BYTE* samples = nullptr;
  const BYTE* extra = nullptr;
  DWORD sampleSize = 0;
  if (!ParseWave(data, dataSize, &fmt, &samples, &sampleSize, &extra)) return nullptr;
  if (fmt.wFormatTag == WAVE_FORMAT_PCM || fmt.cbSize == 0)
    return CreateFromFormat(&fmt, samples, sampleSize, flags, options);
  // A compressed format travels with its extra bytes right behind it.
  std::vector<BYTE> full;
  try {
    full.resize(sizeof(WAVEFORMATEX) + fmt.cbSize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  std::memcpy(full.data(), &fmt, sizeof(WAVEFORMATEX));
  std::memcpy(full.data() + sizeof(WAVEFORMATEX), extra, fmt.cbSize);
  return CreateFromFormat(reinterpret_cast<const WAVEFORMATEX*>(full.data()), samples, sampleSize, flags, options);
}

// Takes the same path as CreateFromFormat, so a non-PCM format is still converted.
DSndSound* DSndMgr::CreateFromPCM(const WAVEFORMATEX* format, const void* data, DWORD size, DWORD flags,
                                  DWORD options) {
  return CreateFromFormat(format, data, size, flags, options);
}

// Head and tail move only when the sound really is at that end. A sound with no neighbours that is
// not the head therefore leaves the list unchanged.
void DSndMgr::DeleteBuffer(DSndSound* sound) {
  if (!sound) return;
  // Fades on any copy go too, or they would outlive the copies they point at.
  for (DSndInstance* inst = sound->GetFirstInstance(); inst; inst = inst->GetNextInstance())
    CancelFades(inst, DSndFade::kAnyKind);
  CancelFades(sound, DSndFade::kAnyKind);
  if (sound->m_pPrev)
    sound->m_pPrev->m_pNext = sound->m_pNext;
  else if (m_pSoundHead == sound)
    m_pSoundHead = sound->m_pNext;
  if (sound->m_pNext)
    sound->m_pNext->m_pPrev = sound->m_pPrev;
  else if (m_pSoundTail == sound)
    m_pSoundTail = sound->m_pPrev;
  sound->m_pNext = sound->m_pPrev = nullptr;
  delete sound;
}

// Takes ownership of the fade and pushes it at the head. Returns true for any non-null fade.
bool DSndMgr::AddFade(DSndFade* fade) {
  if (!fade) return false;
  fade->m_pNext = m_pFadeHead;
  fade->m_pPrev = nullptr;
  if (m_pFadeHead)
    m_pFadeHead->m_pPrev = fade;
  else
    m_pFadeTail = fade;
  m_pFadeHead = fade;
  return true;
}

void DSndMgr::UnlinkFade(DSndFade* fade) {
  if (fade->m_pPrev)
    fade->m_pPrev->m_pNext = fade->m_pNext;
  else
    m_pFadeHead = fade->m_pNext;
  if (fade->m_pNext)
    fade->m_pNext->m_pPrev = fade->m_pPrev;
  else
    m_pFadeTail = fade->m_pPrev;
  fade->m_pNext = fade->m_pPrev = nullptr;
}

int DSndMgr::GetFadeCount() const {
  int n = 0;
  for (DSndFade* f = m_pFadeHead; f; f = f->m_pNext) ++n;
  return n;
}

// The next pointer is saved before a fade is deleted so the walk can continue. kAnyKind matches
// every kind.
void DSndMgr::CancelFades(DSndBuffer* buffer, DWORD kind) {
  for (DSndFade* fade = m_pFadeHead; fade;) {
    DSndFade* next = fade->m_pNext;
    if (fade->m_pTarget == buffer && (kind == DSndFade::kAnyKind || fade->m_nKind == kind)) {
      UnlinkFade(fade);
      delete fade;
    }
    fade = next;
  }
}

// A time of -1 means the current time. Returns false when the manager is disabled or there are no
// fades. A time no later than the last update does nothing but returns true. Finished fades are
// unlinked and deleted.
bool DSndMgr::Update(DWORD time) {
  if (!m_bEnabled) return false;
  if (time == static_cast<DWORD>(-1)) time = timeGetTime();
  if (!m_pFadeHead) return false;
  if (time <= m_nLastUpdate) return true;
  m_nLastUpdate = time;
  for (DSndFade* fade = m_pFadeHead; fade;) {
    DSndFade* next = fade->m_pNext;
    if (!fade->Update(time)) {
      UnlinkFade(fade);
      delete fade;
    }
    fade = next;
  }
  return true;
}

// Needs a cooperative level other than DSSCL_NORMAL. The buffer is created once and kept until
// Term.
bool DSndMgr::CreatePrimaryBuffer() {
  if (!m_bEnabled || m_nCoopLevel == DSSCL_NORMAL) return false;
  if (m_pPrimary) return true;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = m_nPrimaryFlags | DSBCAPS_PRIMARYBUFFER;
  HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &m_pPrimary, nullptr);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 2006, hr);
    m_pPrimary = nullptr;
    return false;
  }
  return true;
}

bool DSndMgr::SetPrimaryFormat(const WAVEFORMATEX* format) {
  if (!CreatePrimaryBuffer()) return false;
  HRESULT hr = m_pPrimary->SetFormat(format);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 1905, hr);
    return false;
  }
  return true;
}

bool DSndMgr::PlayPrimary() {
  if (!CreatePrimaryBuffer()) return false;
  HRESULT hr = m_pPrimary->Play(0, 0, DSBPLAY_LOOPING);
  if (FAILED(hr)) {
    ReportError(kSourceFile, 1974, hr);
    return false;
  }
  return true;
}

// The first call enumerates devices and copies the module name of the first entry whose module is
// not empty; returning FALSE stops the enumeration. If allocation fails or nothing matches, the
// name stays null and the next call enumerates again. The lambda has no captures, so it converts
// to the callback function type.
const char* DSndMgr::GetDeviceName() {
  if (!m_bEnabled) return nullptr;
  if (!m_pDeviceName) {
    DirectSoundEnumerateA(
        [](GUID*, LPCSTR, LPCSTR module, LPVOID context) -> BOOL {
          if (!module || !module[0]) return TRUE;
          size_t n = std::strlen(module);
          char* copy = new (std::nothrow) char[n + 1];
          if (copy) std::memcpy(copy, module, n + 1);
          *static_cast<char**>(context) = copy;
          return FALSE;
        },
        &m_pDeviceName);
  }
  return m_pDeviceName;
}

// Walks the chunks from offset 12 up to the declared RIFF end. Each header and body is checked
// against dataSize in 64-bit arithmetic, so a huge chunk size cannot wrap. "fmt " must come before
// "data", and a later "fmt " replaces an earlier one. Success comes at the first data chunk, and
// the returned pointers point into data.
bool ParseWave(const void* data, DWORD dataSize, WAVEFORMATEX* format, const BYTE** sampleData,
               DWORD* sampleSize, const BYTE** formatExtra) {
  if (!data || !format || !sampleData || !sampleSize || dataSize < 12) return false;
  const BYTE* p = static_cast<const BYTE*>(data);
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  const uint64_t riffEnd = uint64_t{ReadLE32(p + 4)} + 8;
  bool haveFormat = false;
  uint64_t offset = 12;
  while (offset < riffEnd) {
    if (offset + 8 > dataSize) return false;
    const BYTE* chunk = p + offset;
    uint64_t size = ReadLE32(chunk + 4);
    if (offset + 8 + size > dataSize) return false;  // runs past the end of the image
    const BYTE* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return false;
      WAVEFORMATEX f{};
      f.wFormatTag = ReadLE16(body);
      f.nChannels = ReadLE16(body + 2);
      f.nSamplesPerSec = ReadLE32(body + 4);
      f.nAvgBytesPerSec = ReadLE32(body + 8);
      f.nBlockAlign = ReadLE16(body + 12);
      f.wBitsPerSample = ReadLE16(body + 14);
      // cbSize is read only when the chunk has at least 18 bytes. It is forced to 0 for PCM, and
      // any extra bytes must lie inside the chunk.
      f.cbSize = size >= 18 ? ReadLE16(body + 16) : 0;
      const BYTE* extra = nullptr;
      if (f.wFormatTag == WAVE_FORMAT_PCM) {
        f.cbSize = 0;
      } else if (f.cbSize) {
        if (uint64_t{f.cbSize} + 18 > size) return false;
        extra = body + 18;
      }
      *format = f;
      if (formatExtra) *formatExtra = extra;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      *sampleData = body;
      *sampleSize = static_cast<DWORD>(size);
      return true;
    }
    // Chunk bodies are padded to an even length: a size of 5 moves the offset on by 14.
    offset += 8 + size + (size & 1);
  }
  return false;
}

bool ConvertToPCM(const WAVEFORMATEX* format, const void* data, DWORD size, WAVEFORMATEX* outFormat,
                  BYTE** outData, DWORD* outSize) {
  // Any nonzero result counts as true.
  return ZekAcmConvertToPCM(format, data, size, outFormat, outData, outSize) != FALSE;
}

void FreeConvertedPCM(BYTE* data) { ZekAcmFree(data); }
