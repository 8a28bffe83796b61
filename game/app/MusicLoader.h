// The music loader: loads music (and ambient) tracks from the main archive into the main sound bank on
// demand, and keeps the list of tracks that are fading out so that the frame update unloads each one once
// it has fallen silent. One global instance; start-up and shut-down empty it (Clear), the game manager's
// frame calls Update.
#pragma once

#include <cstdint>

class CSoundBankItem;

class CMusicLoader {
public:
  static constexpr int kMaxTracks = 20;
  static constexpr int kNameSize = 100;

  CMusicLoader() { Clear(); }
  ~CMusicLoader() { Clear(); }
  CMusicLoader(const CMusicLoader&) = delete;
  CMusicLoader& operator=(const CMusicLoader&) = delete;

  // Count 0 and every name empty; the listed tracks stay in the bank.
  void Clear();
  // The bank's item filed under cueName; else the archive resource resourceName of type "WAV" (or, when
  // there is none, "OGG") filed under cueName in sound group 2. Null when a name is missing or empty, or
  // nothing is found or loaded.
  CSoundBankItem* LoadTrack(const char* resourceName, const char* cueName);
  // Lists a fading track (at most kNameSize - 1 characters kept). False for an empty name, a full list,
  // or a name the bank holds no sound for.
  bool AddTrack(const char* name);
  // Takes a name off the list (ignoring case); the track stays loaded. False when it is not listed.
  bool RemoveTrack(const char* name);
  bool HasTrack(const char* name) const;
  // Removes the named sound from the bank when it exists and does not play.
  bool UnloadIfStopped(const char* name);
  // Once per frame: every listed track that has fallen silent leaves the bank and the list.
  void Update();

  int GetCount() const { return m_nCount; }
  // The name in a slot ("" when free), or null for a slot out of range.
  const char* GetSlotName(int slot) const;

private:
  int32_t m_nCount;
  char m_tracks[kMaxTracks][kNameSize];
};

extern CMusicLoader g_MusicLoader;
