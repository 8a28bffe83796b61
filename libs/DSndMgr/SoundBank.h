// The catalogue of sounds by name: every sound resource of an archive folder, loaded as WAVE data or
// through a registered decoder, filed under an upper-case name built from the folder path, and played by
// name with a minimum interval between two starts, by group, or at a screen position.
//
// What callers may rely on:
// - A bank attached without a manager is disabled: loading, playing and lookups answer 0, false or null.
// - A resource that does not load is not filed; folder loads count only what was filed, and a name that is
//   filed already is skipped (the first folder loaded wins).
// - "Map order" (GetFirstSound, GetNextSound, SetPrimaryFormatFromFirstSound) is filing order.
// - Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/ZekSoundDecoder.h"

class CRezDir;
class CRezItem;
class CZekScene;

// Process-wide sound values. While the switch is off no named sound starts (the game clears it when all
// audio is disabled); the effects volume (percent) is the volume of every plain named play.
extern bool g_soundOn;
extern int g_soundEffectsVolume;

// The frame clock that minimum intervals are measured on: the sprite list's last update time (ms), kept
// here until the sprite list sets it itself each frame.
void SetSoundFrameClock(DWORD ms);
DWORD GetSoundFrameClock();

// The screen width positional plays use while the scene has no screen to ask.
constexpr int kSoundScreenWidth = 1024;

class CSoundBankItem {
public:
  CSoundBankItem(CZekScene* scene, int id, DSndMgr* mgr) : m_nId(id), m_pScene(scene), m_pMgr(mgr) {}
  virtual ~CSoundBankItem() { Unload(); }
  CSoundBankItem(const CSoundBankItem&) = delete;
  CSoundBankItem& operator=(const CSoundBankItem&) = delete;

  virtual bool IsValid() const { return m_pSound != nullptr; }
  virtual bool Init() { return true; }
  virtual void Term() { Unload(); }
  virtual int GetType() const { return 0; }

  // The memory image of a RIFF WAVE file of `size` bytes.
  bool LoadWave(const void* data, DWORD size);
  bool LoadDecoded(const void* data, DWORD size, CZekSoundDecoder* decoder);
  bool LoadFromRez(CRezItem* resource);
  bool LoadFromRezWithDecoder(CRezItem* resource, CZekSoundDecoder* decoder);
  void Unload();

  // Starts at the effects volume, centred, unless the sound is off or the minimum interval has not passed
  // since the last start on the frame clock. A new item's first start is never refused by the interval.
  bool Play();
  // As Play with the given values.
  bool PlayEx(int volumePercent, int panPercent, int frequencyChangePercent, bool loop);
  // Pans by the distance of x from centreX: full pan at `spread` (or maxOffset, when smaller) away.
  // Arguments below 1 take their defaults: centre of the screen, 4 and 1/3 screen widths.
  bool PlayAt(int x, int centreX = 0, int maxOffset = 0, int spread = 0);

  DSndSound* GetSound() const { return m_pSound; }
  int GetId() const { return m_nId; }
  DWORD GetLastStart() const { return m_nLastStart; }
  DWORD GetInterval() const { return m_nInterval; }
  void SetInterval(DWORD ms) { m_nInterval = ms; }
  DWORD GetGroupFlags() const { return m_nGroupFlags; }
  void SetGroupFlags(DWORD flags) { m_nGroupFlags = flags; }

private:
  bool PassesInterval();

  int m_nId;
  [[maybe_unused]] DWORD m_nFlags = 0;  // the element base's flags: kept with the record, read by nothing
  CZekScene* m_pScene;
  DSndMgr* m_pMgr;
  DSndSound* m_pSound = nullptr;
  DWORD m_nLastStart = 0;
  bool m_bStarted = false;
  DWORD m_nInterval = 0;
  DWORD m_nGroupFlags = 0;
};

class CSoundBank {
public:
  static constexpr int kMaxDecoders = 10;
  static constexpr uint32_t kTypeWave = 0x574156;  // "WAV"

  CSoundBank(CZekScene* scene, int id, DWORD flags) : m_nId(id), m_nFlags(flags), m_pScene(scene) {}
  virtual ~CSoundBank();
  CSoundBank(const CSoundBank&) = delete;
  CSoundBank& operator=(const CSoundBank&) = delete;

  // A manager for a bank whose scene has none (a scene assembled by hand); the scene's own comes first.
  void SetSceneSoundMgr(CGameSoundMgr* mgr) { m_pSceneMgr = mgr; }
  // Takes the scene's manager; false when allowNone is false and there is no enabled manager. Without one
  // the bank is disabled. Sets the effects volume to 100.
  bool AttachManager(bool allowNone);
  virtual bool IsValid() const { return m_pMgr != nullptr || m_bDisabled; }
  virtual bool Init() { return true; }
  // Removes every sound, then releases the manager's players and device.
  virtual void Term();
  virtual int GetType() const { return 0; }

  void RemoveAll();
  bool RegisterDecoder(CZekSoundDecoder* decoder);
  CSoundBankItem* AddSound(const char* name, CRezItem* resource);
  int AddSoundsFromRezDir(CRezDir* dir, const char* prefix, const char* separator);
  int RemoveSoundsWithPrefix(const char* prefix, const char* suffix);
  // Removes the sound filed under `name` and deletes it with its buffers; false when no item has that name.
  bool RemoveSound(const char* name);
  bool PlaySound(const char* name);
  bool PlaySoundEx(const char* name, int volumePercent, int panPercent, int frequencyChangePercent, bool loop);
  CSoundBankItem* FindSound(const char* name) const;
  CSoundBankItem* GetFirstSound() const;
  CSoundBankItem* GetNextSound(CSoundBankItem* item) const;
  const char* GetSoundName(CSoundBankItem* item) const;
  bool StopAllExceptGroups(DWORD mask);
  bool SetGroupVolume(DWORD mask, int volumePercent);
  bool SetPrimaryFormatFromFirstSound(bool stereo, bool play);

  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsDisabled() const { return m_bDisabled; }
  CGameSoundMgr* GetMgr() const { return m_pMgr; }
  DWORD GetDefaultInterval() const { return m_nDefaultInterval; }
  void SetDefaultInterval(DWORD ms) { m_nDefaultInterval = ms; }

private:
  bool File(const std::string& name, CSoundBankItem* item);
  CSoundBankItem* AddWithDecoder(const char* name, CRezItem* resource, CZekSoundDecoder* decoder);

  // The element base's id and flags: kept with the record, read by nothing.
  [[maybe_unused]] int m_nId;
  [[maybe_unused]] DWORD m_nFlags;
  CZekScene* m_pScene;
  std::vector<std::pair<std::string, CSoundBankItem*>> m_items;  // filing order
  std::unordered_map<std::string, CSoundBankItem*> m_byName;
  CGameSoundMgr* m_pMgr = nullptr;
  CGameSoundMgr* m_pSceneMgr = nullptr;
  bool m_bDisabled = false;
  DWORD m_nDefaultInterval = 0;
  CZekSoundDecoder* m_decoders[kMaxDecoders] = {};
};
