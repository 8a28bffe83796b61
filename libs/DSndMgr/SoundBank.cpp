// Named sounds: folder loads, plays by name with intervals, groups and positions.
#include "libs/DSndMgr/SoundBank.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekTileMapMgr.h"

namespace {
// These creation flags are passed unchanged to the manager for every bank sound, whether it is
// loaded from a wave or decoded.
constexpr DWORD kBankBufferFlags = 0x100EA;
// This is the clock that PassesInterval measures intervals on. It starts at 0 and only changes
// when SetSoundFrameClock is called.
DWORD g_frameClock = 0;
}  // namespace

bool g_soundOn = true;
int g_soundEffectsVolume = 100;

void SetSoundFrameClock(DWORD ms) { g_frameClock = ms; }
DWORD GetSoundFrameClock() { return g_frameClock; }

bool CSoundBankItem::LoadWave(const void* data, DWORD size) {
  if (!m_pMgr || !data) return false;
  // Options are 0, so 16-bit data is reduced to 8 bits only when the manager's force-8-bit switch
  // is on.
  m_pSound = m_pMgr->CreateFromWave(data, size, kBankBufferFlags, 0);
  return m_pSound != nullptr;
}

bool CSoundBankItem::LoadDecoded(const void* data, DWORD size, CZekSoundDecoder* decoder) {
  if (!m_pMgr || !data || !decoder) return false;
  BYTE* pcm = nullptr;
  DWORD pcmSize = 0;
  WAVEFORMATEX* format = nullptr;
  if (!decoder->Decode(data, size, &pcm, &pcmSize, &format)) return false;
  if (format && pcm) m_pSound = m_pMgr->CreateFromPCM(format, pcm, pcmSize, kBankBufferFlags, 0);
  // Freed whether or not the buffer was made: a failed creation must not leak the decoded block.
  delete format;
  delete[] pcm;
  return m_pSound != nullptr;
}

bool CSoundBankItem::LoadFromRez(CRezItem* resource) {
  if (!resource) return false;
  void* data = resource->Load();
  bool ok = data && LoadWave(data, resource->GetSize());
  // Unload runs whether or not the load succeeded.
  resource->Unload();
  return ok;
}

bool CSoundBankItem::LoadFromRezWithDecoder(CRezItem* resource, CZekSoundDecoder* decoder) {
  if (!resource) return false;
  void* data = resource->Load();
  bool ok = data && LoadDecoded(data, resource->GetSize(), decoder);
  resource->Unload();
  return ok;
}

void CSoundBankItem::Unload() {
  if (m_pSound && m_pMgr) m_pMgr->DeleteBuffer(m_pSound);
  m_pSound = nullptr;
  m_nGroupFlags = 0;
}

bool CSoundBankItem::PassesInterval() {
  DWORD now = GetSoundFrameClock();
  // The unsigned difference handles clock wraparound. For example, with an interval of 100 and a
  // last start at 1000, a play at 1050 is refused and a play at 1100 is allowed. The first play
  // always passes.
  if (m_bStarted && now - m_nLastStart < m_nInterval) return false;
  m_nLastStart = now;
  m_bStarted = true;
  return true;
}

bool CSoundBankItem::Play() { return PlayEx(g_soundEffectsVolume, 0, 0, false); }

bool CSoundBankItem::PlayEx(int volumePercent, int panPercent, int frequencyChangePercent, bool loop) {
  if (!g_soundOn || !m_pSound) return false;
  // A play that passes counts as a start even if m_pSound->Play then fails.
  if (!PassesInterval()) return false;
  return m_pSound->Play(volumePercent, panPercent, frequencyChangePercent, loop);
}

bool CSoundBankItem::PlayAt(int x, int centreX, int maxOffset, int spread) {
  if (!g_soundOn || !m_pSound) return false;
  int screenWidth = kSoundScreenWidth;
  if (m_pScene && m_pScene->m_pScreen && m_pScene->m_pScreen->m_pPrimary && m_pScene->m_pScreen->m_pPrimary->m_width > 0)
    screenWidth = m_pScene->m_pScreen->m_pPrimary->m_width;
  if (centreX < 1) {
    // The view's x position in the tile-map world; without a map the view is the screen itself.
    const CZekTileLayer* main = m_pScene && m_pScene->m_pTileMapMgr ? m_pScene->m_pTileMapMgr->GetMainLayer() : nullptr;
    centreX = main ? static_cast<int>(main->m_x) : screenWidth / 2;
  }
  if (maxOffset < 1) maxOffset = 4 * screenWidth;
  if (spread < 1) spread = screenWidth / 3;
  int64_t d = int64_t{x} - centreX;
  // The offset is capped at min(maxOffset, spread). For example, with a 640-wide screen the
  // defaults are centre 320 and spread 213; x = 100 gives d = -220, which caps to -213 and pan
  // -100, while x = 400 gives pan 8000/213 = 37.
  if (std::llabs(d) >= maxOffset || std::llabs(d) >= spread) {
    int64_t limit = std::min(maxOffset, spread);
    d = d < 0 ? -limit : limit;
  }
  int pan = static_cast<int>(d * 100 / spread);
  return m_pSound->Play(g_soundEffectsVolume, pan, 0, false);
}

CSoundBank::~CSoundBank() {
  // The items are deleted first, so their buffers go back before ReleaseAll terminates the device.
  // The RemoveAll that follows finds an empty list.
  Term();
  RemoveAll();
}

bool CSoundBank::AttachManager(bool allowNone) {
  // The scene's manager is used when there is one, otherwise m_pSceneMgr. A manager that is not
  // enabled counts as none, and with allowNone the bank becomes disabled but the call still
  // returns true.
  CGameSoundMgr* source = m_pScene && m_pScene->m_pSoundMgr ? m_pScene->m_pSoundMgr : m_pSceneMgr;
  CGameSoundMgr* mgr = source && source->IsEnabled() ? source : nullptr;
  if (!allowNone && !mgr) return false;
  m_pMgr = mgr;
  m_bDisabled = mgr == nullptr;
  g_soundEffectsVolume = 100;
  return true;
}

void CSoundBank::Term() {
  RemoveAll();
  if (m_pMgr) m_pMgr->ReleaseAll();
  m_pMgr = nullptr;
}

void CSoundBank::RemoveAll() {
  for (auto& entry : m_items) delete entry.second;
  m_items.clear();
  m_byName.clear();
}

bool CSoundBank::RegisterDecoder(CZekSoundDecoder* decoder) {
  if (!decoder) return false;
  // The first null slot ends the list, as AddSound's loop shows. Nulling the following slot keeps
  // that terminator after a decoder is placed.
  for (int i = 0; i < kMaxDecoders; ++i) {
    if (m_decoders[i]) continue;
    m_decoders[i] = decoder;
    if (i + 1 < kMaxDecoders) m_decoders[i + 1] = nullptr;
    return true;
  }
  return false;
}

bool CSoundBank::File(const std::string& name, CSoundBankItem* item) {
  // Every filed item takes the bank's default interval, replacing any interval it had.
  item->SetInterval(m_nDefaultInterval);
  auto found = m_byName.find(name);
  if (found != m_byName.end()) {
    // Filing under a name in use replaces that sound; the old one is freed, not lost.
    for (auto& entry : m_items) {
      if (entry.second == found->second) {
        delete entry.second;
        entry.second = item;
      }
    }
    found->second = item;
    return true;
  }
  m_items.emplace_back(name, item);
  m_byName.emplace(name, item);
  return true;
}

CSoundBankItem* CSoundBank::AddWithDecoder(const char* name, CRezItem* resource, CZekSoundDecoder* decoder) {
  // The new item gets the bank's current count as its index.
  auto* item = new CSoundBankItem(m_pScene, GetCount(), m_pMgr);
  bool ok = decoder ? item->LoadFromRezWithDecoder(resource, decoder) : item->LoadFromRez(resource);
  if (!ok) {
    delete item;
    return nullptr;
  }
  File(name, item);
  return item;
}

CSoundBankItem* CSoundBank::AddSound(const char* name, CRezItem* resource) {
  if (m_bDisabled || !m_pMgr || !resource || !name) return nullptr;
  uint32_t type = resource->GetType();
  if (type == kTypeWave) return AddWithDecoder(name, resource, nullptr);
  for (int i = 0; i < kMaxDecoders && m_decoders[i]; ++i) {
    if (m_decoders[i]->m_typeCode == type) return AddWithDecoder(name, resource, m_decoders[i]);
  }
  return nullptr;
}

int CSoundBank::AddSoundsFromRezDir(CRezDir* dir, const char* prefix, const char* separator) {
  if (m_bDisabled || !m_pMgr || !dir) return 0;
  if (!prefix) prefix = "";
  if (!separator) separator = "";
  char name[256];
  int count = 0;
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    // Names are built as prefix + separator + name and cut to 255 characters; for example, "sfx",
    // "/" and "ui" give "sfx/ui".
    if (*prefix)
      std::snprintf(name, sizeof(name), "%s%s%s", prefix, separator, sub->GetName());
    else
      std::snprintf(name, sizeof(name), "%s", sub->GetName());
    std::string subPrefix = name;
    count += AddSoundsFromRezDir(sub, subPrefix.c_str(), separator);
  }
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    for (CRezItem* res = type->GetFirstItem(); res; res = type->GetNextItem(res)) {
      if (*prefix)
        std::snprintf(name, sizeof(name), "%s%s%s", prefix, separator, res->GetName());
      else
        std::snprintf(name, sizeof(name), "%s", res->GetName());
      if (type->GetCode() == kTypeWave) {
        // FindSound keeps the first sound loaded under a name, so a duplicate name elsewhere in
        // the tree is skipped.
        if (!FindSound(name) && AddWithDecoder(name, res, nullptr)) ++count;
      }
      for (int i = 0; i < kMaxDecoders && m_decoders[i]; ++i) {
        if (m_decoders[i]->m_typeCode != type->GetCode()) continue;
        if (!FindSound(name) && AddWithDecoder(name, res, m_decoders[i])) ++count;
      }
    }
  }
  return count;
}

int CSoundBank::RemoveSoundsWithPrefix(const char* prefix, const char* suffix) {
  // Prefix and suffix are joined into one key, and every name that starts with it is removed. An
  // empty key removes all sounds.
  std::string key = std::string(prefix ? prefix : "") + (suffix ? suffix : "");
  int count = 0;
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (it->first.compare(0, key.size(), key) == 0) {
      m_byName.erase(it->first);
      delete it->second;
      it = m_items.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}

bool CSoundBank::RemoveSound(const char* name) {
  if (!name) return false;
  auto found = m_byName.find(name);
  if (found == m_byName.end()) return false;
  CSoundBankItem* item = found->second;
  m_byName.erase(found);
  // Every list entry that points to the item is dropped before the item is deleted.
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const auto& entry) { return entry.second == item; }),
                m_items.end());
  delete item;
  return true;
}

CSoundBankItem* CSoundBank::FindSound(const char* name) const {
  // A disabled bank finds nothing, so every play-by-name call fails.
  if (m_bDisabled || !name) return nullptr;
  auto found = m_byName.find(name);
  return found == m_byName.end() ? nullptr : found->second;
}

bool CSoundBank::PlaySound(const char* name) {
  if (m_bDisabled) return false;
  CSoundBankItem* item = FindSound(name);
  // Play uses the global effects volume, no pan and the interval check.
  return item && item->Play();
}

bool CSoundBank::PlaySoundEx(const char* name, int volumePercent, int panPercent, int frequencyChangePercent,
                             bool loop) {
  if (m_bDisabled || !g_soundOn) return false;
  CSoundBankItem* item = FindSound(name);
  return item && item->PlayEx(volumePercent, panPercent, frequencyChangePercent, loop);
}

CSoundBankItem* CSoundBank::GetFirstSound() const {
  if (m_bDisabled || m_items.empty()) return nullptr;
  return m_items.front().second;
}

CSoundBankItem* CSoundBank::GetNextSound(CSoundBankItem* item) const {
  if (m_bDisabled) return nullptr;
  // A linear search; an item that is not in the bank, or the last one, gives null.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].second == item) return i + 1 < m_items.size() ? m_items[i + 1].second : nullptr;
  return nullptr;
}

const char* CSoundBank::GetSoundName(CSoundBankItem* item) const {
  for (const auto& entry : m_items)
    if (entry.second == item) return entry.first.c_str();
  return "";
}

// StopSoundsExceptGroup to the play screens; the sound bank's own name is kept.
bool CSoundBank::StopAllExceptGroups(DWORD mask) {
  // Sounds that have any bit of the mask in their group flags keep playing.
  if (!m_pMgr || mask == 0 || m_items.empty()) return false;
  for (const auto& entry : m_items) {
    CSoundBankItem* item = entry.second;
    if ((item->GetGroupFlags() & mask) || !item->GetSound()) continue;
    item->GetSound()->StopAll();
  }
  return true;
}

bool CSoundBank::SetGroupVolume(DWORD mask, int volumePercent) {
  if (!m_pMgr || mask == 0 || m_items.empty()) return false;
  for (const auto& entry : m_items) {
    CSoundBankItem* item = entry.second;
    if (!(item->GetGroupFlags() & mask) || !item->GetSound()) continue;
    // The volume is set on every copy that exists at the time of the call.
    for (DSndInstance* inst = item->GetSound()->GetFirstInstance(); inst; inst = inst->GetNextInstance())
      inst->SetVolume(volumePercent);
  }
  return true;
}

bool CSoundBank::SetPrimaryFormatFromFirstSound(bool stereo, bool play) {
  CSoundBankItem* first = GetFirstSound();
  if (!m_pMgr || !first || !first->GetSound()) return false;
  WAVEFORMATEX format{};
  DWORD written = 0;
  if (!first->GetSound()->GetFormat(&format, sizeof(format), &written)) return false;
  // Turning mono into stereo doubles the byte rate and the block align; for example, 16-bit mono
  // at 44100 bytes per second with align 2 becomes 88200 with align 4.
  if (stereo && format.nChannels == 1) {
    format.nChannels = 2;
    format.nAvgBytesPerSec *= 2;
    format.nBlockAlign *= 2;
  }
  if (!m_pMgr->SetPrimaryFormat(&format)) return false;
  return !play || m_pMgr->PlayPrimary();
}
