#include "game/app/UserMgr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ZekUtil.h"
#include "game/app/DebugLog.h"
#include "game/app/GameHooks.h"
#include "game/app/LocText.h"
#include "game/app/StartupValues.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Time.h"
#include "platform/Win32User.h"

CUserMgr g_UserMgr;

namespace {
// GetUserNameA's buffer: a login name of 13 or more characters does not fit.
constexpr DWORD kLoginBufferSize = 13;

bool ReadLoginName(char* out) {
  DWORD size = kLoginBufferSize;
  return GetUserNameA(out, &size) != FALSE && out[0] != '\0';
}

// What CUserMgr::Save writes: the two keys of [Misc] and the profiles' sections, as texts.
struct UsersImage {
  std::string numUsers;
  std::string defaultGuid;
  std::vector<std::string> sections;
  bool operator==(const UsersImage&) const = default;
};

UsersImage UsersImageOf(CUserMgr& users, const char* defaultGuid) {
  UsersImage image;
  image.numUsers = std::to_string(users.GetCount());
  image.defaultGuid = defaultGuid != nullptr ? defaultGuid : "";
  for (int i = 0; i < users.GetCount(); ++i) image.sections.push_back(users.GetUser(i)->FormatSection());
  return image;
}

// Mended fault: the keys and each profile were separate rewrites of the file, so a writer killed between two
// of them left a count without its profiles or profiles half moved by a deletion. Now one rewrite holds all.
bool WriteUsersImage(const UsersImage& image, const char* file) {
  std::vector<std::string> names;
  for (size_t i = 0; i < image.sections.size(); ++i) names.push_back("User" + std::to_string(i));
  std::vector<ProfileChange> changes = {
      {.section = "Misc", .key = "NumUsers", .value = image.numUsers.c_str(), .pairs = nullptr},
      {.section = "Misc", .key = "DefaultUserGuid", .value = image.defaultGuid.c_str(), .pairs = nullptr},
  };
  for (size_t i = 0; i < image.sections.size(); ++i) {
    changes.push_back(
        {.section = names[i].c_str(), .key = nullptr, .value = nullptr, .pairs = image.sections[i].c_str()});
  }
  return WritePrivateProfileChangesA(changes.data(), static_cast<int>(changes.size()), file) != FALSE;
}

// What the commits know: the records as they were at the last look (to see a change without formatting),
// and what the settings file was last given.
struct UserCommits {
  bool on = false;
  int32_t seenCount = -1;
  CUser seenUsers[CUserMgr::kMaxUsers];
  char seenGuid[CUser::kGuidSize] = "";
  UsersImage image;     // what the records give now
  bool written = false;  // whether the file was given anything yet
  UsersImage writtenImage;
  bool failing = false;
  DWORD retryAt = 0;
};
UserCommits g_commits;

// Whether the records differ from the last look, remembering them when they do. Byte comparison: a
// difference in padding alone only makes the image be formatted again, never a write by itself.
bool RecordsChanged() {
  bool changed = g_UserMgr.GetCount() != g_commits.seenCount ||
                 std::strncmp(g_CurrentUser.Guid, g_commits.seenGuid, CUser::kGuidSize) != 0;
  for (int i = 0; i < g_UserMgr.GetCount() && !changed; ++i)
    changed = std::memcmp(g_UserMgr.GetUser(i), &g_commits.seenUsers[i], sizeof(CUser)) != 0;
  if (!changed) return false;
  g_commits.seenCount = g_UserMgr.GetCount();
  std::memcpy(g_commits.seenGuid, g_CurrentUser.Guid, CUser::kGuidSize);
  for (int i = 0; i < g_UserMgr.GetCount(); ++i)
    std::memcpy(&g_commits.seenUsers[i], g_UserMgr.GetUser(i), sizeof(CUser));
  return true;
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
  m_szNotedGuid[0] = '\0';
}

// Mended fault: the career place of the profile left (between levels on the globe, its next level) stayed
// with the run, so a new profile's career skipped its new-game start and opened the other's next level.
void CUserMgr::NoteCurrentUser() {
  if (g_CurrentUser.Guid[0] == '\0' || std::strcmp(m_szNotedGuid, g_CurrentUser.Guid) == 0) return;
  const bool switched = m_szNotedGuid[0] != '\0';
  std::snprintf(m_szNotedGuid, sizeof(m_szNotedGuid), "%s", g_CurrentUser.Guid);
  if (switched) g_GameHooks.ProfileSwitched();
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
  ++m_nCount;
  if (makeCurrent) {
    g_CurrentUser.CopyFrom(user);
    NoteCurrentUser();
  }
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
  NoteCurrentUser();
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
  WriteUsersImage(UsersImageOf(*this, defaultGuid), file);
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
  NoteCurrentUser();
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
    NoteCurrentUser();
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
  const UsersImage image = UsersImageOf(g_UserMgr, g_CurrentUser.Guid);
  if (!WriteUsersImage(image, file)) return;
  g_commits.written = true;
  g_commits.writtenImage = image;
}

void EnableUserCommits(bool on) {
  g_commits.on = on;
  // Turned on, the first commit writes whatever the file holds: the profiles just read, and a first
  // profile made at this start, whose Guid names its saved games.
  g_commits.seenCount = -1;
  g_commits.written = false;
  g_commits.failing = false;
}

bool CommitUsersToDataFolder() {
  if (!g_commits.on) return false;
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return false;
  // The current user is this run's progress; its profile is what gets written.
  g_UserMgr.StoreCurrentUser();
  if (RecordsChanged()) g_commits.image = UsersImageOf(g_UserMgr, g_CurrentUser.Guid);
  if (g_commits.written && g_commits.image == g_commits.writtenImage) return true;
  const DWORD now = GetTickCount();
  // Unsigned difference: right across the tick count's wrap.
  if (g_commits.failing && static_cast<int32_t>(now - g_commits.retryAt) < 0) return false;
  if (!WriteUsersImage(g_commits.image, file)) {
    if (!g_commits.failing) DebugPrintf("Unable to write the profiles to the settings file!\n");
    g_commits.failing = true;
    g_commits.retryAt = now + kUserCommitRetryMs;
    return false;
  }
  g_commits.failing = false;
  g_commits.written = true;
  g_commits.writtenImage = g_commits.image;
  return true;
}
