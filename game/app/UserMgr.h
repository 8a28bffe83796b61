// The installation's player profiles: at most five, packed at the front, stored in the settings file
// with their count ([Misc] NumUsers) and the Guid of the profile that was current when they were last
// written ([Misc] DefaultUserGuid); profile i in section "User%i". One global instance, g_UserMgr, beside the
// current-user record g_CurrentUser.
#pragma once

#include <cstdint>

#include "game/app/User.h"
#include "platform/Win32Types.h"

// What the settings file is given of the profiles (UserMgr.cpp).
struct UsersImage;

class CUserMgr {
public:
  static constexpr int kMaxUsers = 5;

  CUserMgr() { Clear(); }
  ~CUserMgr() { Clear(); }

  // Every profile reset, count 0, no slot of any file known.
  void Clear();
  // Every profile reset and count 0, the slots read kept: the next write removes their sections (the
  // profiles of another build's version, dropped at start-up, do not come back at the next start).
  void DropAllProfiles();
  // The profile at 0 <= index < count, else null.
  CUser* GetUser(int index);
  // First profile whose Name equals name ignoring case; null for a missing name or none found.
  CUser* FindUserByName(const char* name);
  // First profile whose Guid equals guid exactly; null when none.
  CUser* FindUserByGuid(const char* guid);
  // False for an empty name or five profiles; else the next record gets CUser::InitNew with the name,
  // is copied into g_CurrentUser when makeCurrent, and the count grows.
  bool AddUser(const char* name, bool makeCurrent);
  // False when no profile has the Guid; else the later profiles move one place down.
  bool DeleteUserByGuid(const char* guid);
  // Writes NumUsers, DefaultUserGuid (empty when null) and every profile in one rewrite of the file (a
  // writer killed at any instant leaves the old profiles or the new ones, whole), and removes the sections
  // of slots it knows beyond them; the count, 0 without a file.
  int Save(const char* file, const char* defaultGuid);
  // Reads the profiles of the sections User0 to User4 that hold a key, in that order, whatever NumUsers
  // says; a blank name becomes the guest name and a missing, unusable or repeated Guid a new one. Guids are
  // compared without letter case, as the save files' names are: of two that differ only in case the later
  // is made anew and takes along the saves spelt with it exactly. Resets g_CurrentUser and copies into it the
  // profile named by DefaultUserGuid when there is one. The count.
  int Load(const char* file);
  // The image written into file, in one rewrite: waited for, or queued for the writer thread. Sections of
  // profile slots are written over or removed only when this manager read or wrote them: a section the
  // game never read stays as it is. False when refused.
  bool Write(const UsersImage& image, const char* file, bool queued);
  // Makes sure a profile and a current user exist: the first profile is named after the login name, or
  // after the localised guest name (ZIS_USER_GUEST, "Guest" by default) with an empty ScoreName.
  void EnsureDefaultUser();

  // g_CurrentUser alone holds this run's progress: it goes back into the profile with its Guid before
  // another profile becomes current, so the profile left keeps it. False when no profile has the Guid.
  bool StoreCurrentUser();
  // The profile stored back (StoreCurrentUser), then copied into g_CurrentUser. False for null.
  bool MakeCurrent(const CUser* profile);

  int GetCount() const { return m_nCount; }

private:
  // Tells the game (g_GameHooks.ProfileSwitched) when g_CurrentUser is now another profile than the one
  // noted before; the first profile noted after Clear is no switch.
  void NoteCurrentUser();
  // defaultGuid (the file's DefaultUserGuid, kGuidReadMax + 1 bytes) follows a Guid made anew.
  void MendLoadedUser(CUser& user, char* defaultGuid);
  // A Guid for user, whose Guid another profile has in other letter case: made from its Guid's exact spelling,
  // the same at every start, and no other profile's read so far in any letter case. False when none is found.
  bool DeriveFreeGuid(const CUser& user, char* out) const;
  // The saves of from whose names are spelt exactly with its Guid, renamed to those of to; true when all of
  // them are there now (or there were none), false (each left or put back where it was) when one is not.
  static bool MoveOwnSaves(const CUser& from, const CUser& to);

  CUser m_users[kMaxUsers];
  int32_t m_nCount;
  char m_szNotedGuid[CUser::kGuidSize];
  // The slots (bit i: section "User<i>") read by the last Load or written since: the ones a write may change.
  uint32_t m_nKnownSlots = 0;
};

extern CUserMgr g_UserMgr;

// The current user stored back into its profile, then every profile queued for the settings file of the
// data folder (GetSettingsFilePath) with it as the default; nothing without a data folder. The caller flushes.
void SaveUsersToDataFolder();

// A player's progress goes to the disk when it is earned, not only at shut-down, so a crash, a kill or a
// power cut loses none of it. While commits are on (from the end of start-up, when the profiles read from
// the settings file are in the user manager, until shut-down) CommitUsersToDataFolder hands the profiles to
// the settings file's writer thread as SaveUsersToDataFolder writes them whenever what it would write
// differs from what the file was last given, and does nothing otherwise; the game manager calls it every
// frame, so every change of a profile or of the current user is queued within the frame that made it and
// on the disk soon after, without the frame waiting for the disk. Seeing that nothing changed costs a
// comparison of the records, no formatting and no file access. A failed write is made again by the writer.
// False while off, without a data folder, or when the changes were refused.
void EnableUserCommits(bool on);
bool CommitUsersToDataFolder();

// True when the text holds a character other than a space.
bool IsNameNotBlank(const char* text);
