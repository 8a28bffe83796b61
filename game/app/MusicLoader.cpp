/*
 * Loads music tracks from the main archive into the main sound bank, and unloads tracks listed as
 * fading once they stop. LoadTrack returns any item already in the bank under the cue name;
 * otherwise it loads the resource and puts it in the music group. The list is a fixed array of 20
 * name slots with a separate count. AddTrack fills the first free slot, and RemoveTrack frees one.
 * Update, called each frame, frees the slot of each listed sound it manages to unload because it
 * is no longer playing.
 */
#include "game/app/MusicLoader.h"

#include <cstring>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekUtil.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "libs/DSndMgr/SoundBank.h"
#include "engine/core/ZekMissHook.h"

namespace {
constexpr uint32_t kTypeWav = 0x574156;  // "WAV"
constexpr uint32_t kTypeOgg = 0x4F4747;  // "OGG"
// Group flags set on each track newly loaded here.
constexpr DWORD kMusicGroup = 2;
}  // namespace

CMusicLoader g_MusicLoader;

void CMusicLoader::Clear() {
  m_nCount = 0;
  for (auto& name : m_tracks) name[0] = '\0';
}

CSoundBankItem* CMusicLoader::LoadTrack(const char* resourceName, const char* cueName) {
  if (!resourceName || !*resourceName || !cueName || !*cueName) return nullptr;
  CSoundBank* bank = GetMainSoundBank();
  if (!bank) return nullptr;
  // The bank is checked before the archive, so a cue loaded earlier is returned without a second
  // load and without needing the archive.
  if (CSoundBankItem* item = bank->FindSound(cueName)) return item;
  CRezMgr* archive = GetMainArchive();
  if (!archive) return nullptr;
  CRezItem* resource = archive->GetItemFromPath(resourceName, kTypeWav);
  // WAV is tried first, so a name present under both types loads the WAV.
  if (!resource) resource = archive->GetItemFromPath(resourceName, kTypeOgg);
  if (!resource) {
    // The miss is reported under the resource name, not the cue name.
    ReportZekMiss(ZekMissKind::kSound, resourceName);
    return nullptr;
  }
  CSoundBankItem* item = bank->AddSound(cueName, resource);
  // Only a newly added item gets the music group; an item found under the cue name keeps its
  // flags.
  if (item) item->SetGroupFlags(kMusicGroup);
  return item;
}

bool CMusicLoader::AddTrack(const char* name) {
  // The count check refuses a 21st track before any slot is searched.
  if (!name || !*name || m_nCount >= kMaxTracks) return false;
  // The name must already be a sound in the bank, since that is what Update later unloads.
  if (!GetItemSound(FindBankSound(name))) return false;
  // Names already listed are not checked for, so a duplicate takes a second slot.
  for (auto& slot : m_tracks) {
    if (slot[0]) continue;
    // strncpy plus the explicit terminator keep at most 99 characters. A longer name is listed
    // cut, and later matches compare against the cut form.
    std::strncpy(slot, name, kNameSize - 1);
    slot[kNameSize - 1] = '\0';
    ++m_nCount;
    return true;
  }
  return false;
}

bool CMusicLoader::RemoveTrack(const char* name) {
  if (!name || !*name) return false;
  for (auto& slot : m_tracks) {
    // Only the first matching slot is freed, so a name listed twice needs two calls.
    if (!slot[0] || CompareNoCase(slot, name) != 0) continue;
    slot[0] = '\0';
    if (m_nCount > 0) --m_nCount;
    return true;
  }
  return false;
}

bool CMusicLoader::HasTrack(const char* name) const {
  if (!name || !*name) return false;
  for (const auto& slot : m_tracks)
    if (slot[0] && CompareNoCase(slot, name) == 0) return true;
  return false;
}

bool CMusicLoader::UnloadIfStopped(const char* name) { return UnloadSoundIfStopped(name); }

void CMusicLoader::Update() {
  // With nothing listed, the slot walk is skipped.
  if (m_nCount <= 0) return;
  for (auto& slot : m_tracks) {
    // A free slot, or a sound still playing, is left alone; a slot is freed only when
    // UnloadIfStopped returns true.
    if (!slot[0] || !UnloadIfStopped(slot)) continue;
    slot[0] = '\0';
    if (m_nCount > 0) --m_nCount;
  }
}

const char* CMusicLoader::GetSlotName(int slot) const {
  return slot >= 0 && slot < kMaxTracks ? m_tracks[slot] : nullptr;
}
