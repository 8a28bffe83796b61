#include "game/app/UserMgr.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ZekUtil.h"
#include "game/app/IniValues.h"
#include "game/app/LocText.h"
#include "game/app/StartupValues.h"
#include "platform/Win32Profile.h"
#include "platform/Win32User.h"

CUserMgr g_UserMgr;

namespace {
// GetUserNameA's buffer: a login name of 13 or more characters does not fit.
constexpr DWORD kLoginBufferSize = 13;

bool ReadLoginName(char* out) {
  DWORD size = kLoginBufferSize;
  return GetUserNameA(out, &size) != FALSE && out[0] != '\0';
}

void ReadGuestName(char* out) {
  // Without a guest name no profile could be made, and everything keyed by its Guid would break, so an
  // empty localised text falls back to "Guest" as well.
  if (GetLocText("ZIS_USER_GUEST", out, CUser::kNameSize, "Guest") == 0) std::strcpy(out, "Guest");
}
}  // namespace

void CUserMgr::Clear() {
  for (CUser& user : m_users) user.Reset();
  m_nCount = 0;
}

CUser* CUserMgr::GetUser(int index) { return index >= 0 && index < m_nCount ? &m_users[index] : nullptr; }

CUser* CUserMgr::FindUserByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    if (CompareNoCase(m_users[i].Name, name) == 0) return &m_users[i];
  }
  return nullptr;
}

CUser* CUserMgr::FindUserByGuid(const char* guid) {
  if (guid == nullptr) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    if (std::strcmp(m_users[i].Guid, guid) == 0) return &m_users[i];
  }
  return nullptr;
}

bool CUserMgr::AddUser(const char* name, bool makeCurrent) {
  if (name == nullptr || name[0] == '\0' || m_nCount >= kMaxUsers) return false;
  CUser& user = m_users[m_nCount];
  if (!user.InitNew(name)) return false;
  if (makeCurrent) g_CurrentUser.CopyFrom(user);
  ++m_nCount;
  return true;
}

bool CUserMgr::StoreCurrentUser() {
  CUser* profile = FindUserByGuid(g_CurrentUser.Guid);
  if (profile == nullptr) return false;
  profile->CopyFrom(g_CurrentUser);
  return true;
}

bool CUserMgr::MakeCurrent(const CUser* profile) {
  if (profile == nullptr) return false;
  // Stored first: when the profile asked for is the current one it then holds this run's progress.
  StoreCurrentUser();
  g_CurrentUser.CopyFrom(*profile);
  return true;
}

bool CUserMgr::DeleteUserByGuid(const char* guid) {
  CUser* user = FindUserByGuid(guid);
  if (user == nullptr) return false;
  for (int i = (int)(user - m_users); i + 1 < m_nCount; ++i) m_users[i].CopyFrom(m_users[i + 1]);
  --m_nCount;
  m_users[m_nCount].Reset();
  return true;
}

int CUserMgr::Save(const char* file, const char* defaultGuid) {
  if (file == nullptr) return 0;
  WriteIniInt("Misc", "NumUsers", m_nCount, file);
  WritePrivateProfileStringA("Misc", "DefaultUserGuid", defaultGuid != nullptr ? defaultGuid : "", file);
  for (int i = 0; i < m_nCount; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "User%i", i);
    m_users[i].Save(section, file);
  }
  return m_nCount;
}

int CUserMgr::Load(const char* file) {
  if (file == nullptr) return 0;
  int stored = (int)GetPrivateProfileIntA("Misc", "NumUsers", 0, file);
  int count = stored < 0 ? 0 : (stored > kMaxUsers ? kMaxUsers : stored);
  m_nCount = 0;
  for (int i = 0; i < count; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "User%i", i);
    m_users[i].Reset();
    if (m_users[i].Load(section, file)) ++m_nCount;
  }
  for (int i = m_nCount; i < kMaxUsers; ++i) m_users[i].Reset();
  g_CurrentUser.Reset();
  char guid[CUser::kGuidReadMax + 1];
  GetPrivateProfileStringA("Misc", "DefaultUserGuid", "", guid, sizeof guid, file);
  CUser* current = guid[0] != '\0' ? FindUserByGuid(guid) : nullptr;
  if (current != nullptr) g_CurrentUser.CopyFrom(*current);
  return m_nCount;
}

void CUserMgr::EnsureDefaultUser() {
  if (m_nCount == 0) {
    char name[CUser::kNameSize] = "";
    bool guest = !ReadLoginName(name);
    if (guest) ReadGuestName(name);
    if (AddUser(name, true) && guest) {
      m_users[0].ScoreName[0] = '\0';
      g_CurrentUser.CopyFrom(m_users[0]);
    }
  }
  if (g_CurrentUser.Name[0] != '\0') return;
  if (m_nCount > 0) {
    // A named profile keeps its ScoreName; a guest's was emptied when it was made.
    g_CurrentUser.CopyFrom(m_users[0]);
    return;
  }
  char name[CUser::kNameSize] = "";
  if (ReadLoginName(name)) {
    AddUser(name, true);
    return;
  }
  ReadGuestName(name);
  if (AddUser(name, true)) {
    m_users[m_nCount - 1].ScoreName[0] = '\0';
    g_CurrentUser.ScoreName[0] = '\0';
  }
}

bool IsNameNotBlank(const char* text) {
  if (text == nullptr) return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != ' ') return true;
  }
  return false;
}

void SaveUsersToDataFolder() {
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return;
  g_UserMgr.StoreCurrentUser();
  g_UserMgr.Save(file, g_CurrentUser.Guid);
}
