// The installation's player profiles: at most five, packed at the front, stored in the settings file
// with their count ([Misc] NumUsers) and the Guid of the profile that was current at the last exit
// ([Misc] DefaultUserGuid); profile i in section "User%i". One global instance, g_UserMgr, beside the
// current-user record g_CurrentUser.
#pragma once

#include <cstdint>

#include "game/app/User.h"

class CUserMgr {
public:
  static constexpr int kMaxUsers = 5;

  CUserMgr() { Clear(); }
  ~CUserMgr() { Clear(); }

  // Every profile reset, count 0.
  void Clear();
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
  // Writes NumUsers, DefaultUserGuid (empty when null) and every profile; the count, 0 without a file.
  int Save(const char* file, const char* defaultGuid);
  // Reads NumUsers (taken as 0 to 5) profiles, resets g_CurrentUser and copies into it the profile named
  // by DefaultUserGuid when there is one. The count.
  int Load(const char* file);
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
  CUser m_users[kMaxUsers];
  int32_t m_nCount;
};

extern CUserMgr g_UserMgr;

// The current user stored back into its profile, then every profile written to the settings file of the
// data folder (GetSettingsFilePath) with it as the default; nothing without a data folder.
void SaveUsersToDataFolder();

// True when the text holds a character other than a space.
bool IsNameNotBlank(const char* text);
