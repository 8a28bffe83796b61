#include "game/app/UserMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ZekUtil.h"
#include "game/app/DebugLog.h"
#include "game/app/GameHooks.h"
#include "game/app/GameSystem.h"
#include "game/app/LocText.h"
#include "game/app/StartupValues.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Time.h"
#include "platform/Win32User.h"

CUserMgr g_UserMgr;

// What CUserMgr::Save writes: the two keys of [Misc] and the profiles' sections, as texts.
struct UsersImage {
  std::string numUsers;
  std::string defaultGuid;
  std::vector<std::string> sections;
  bool operator==(const UsersImage&) const = default;
};

namespace {
// GetUserNameA's buffer: a login name of 13 or more characters does not fit.
constexpr DWORD kLoginBufferSize = 13;

bool ReadLoginName(char* out) {
  DWORD size = kLoginBufferSize;
  return GetUserNameA(out, &size) != FALSE && out[0] != '\0';
}

UsersImage UsersImageOf(CUserMgr& users, const char* defaultGuid) {
  UsersImage image;
  image.numUsers = std::to_string(users.GetCount());
  image.defaultGuid = defaultGuid != nullptr ? defaultGuid : "";
  for (int i = 0; i < users.GetCount(); ++i) image.sections.push_back(users.GetUser(i)->FormatSection());
  return image;
}

// The section of profile slot i.
std::string SlotSection(int i) { return "User" + std::to_string(i); }

// The changes that make the file hold the image: the two keys, each profile's whole section, and the removal
// of every slot section the manager knows (read or written) beyond the profiles now kept, whose profile moved
// down or was deleted. A section the game never read is never written over or removed. Mended fault: the keys
// and each profile were separate rewrites of the file, so a writer killed between two of them left a count
// without its profiles or profiles half moved by a deletion; all now go in one call, written in one rewrite.
struct UsersChanges {
  std::vector<std::string> names;
  std::vector<ProfileChange> list;
};
void ChangesFor(const UsersImage& image, uint32_t knownSlots, UsersChanges* out) {
  out->names.clear();
  for (int i = 0; i < CUserMgr::kMaxUsers; ++i) out->names.push_back(SlotSection(i));
  out->list = {
      {.section = "Misc", .key = "NumUsers", .value = image.numUsers.c_str(), .pairs = nullptr},
      {.section = "Misc", .key = "DefaultUserGuid", .value = image.defaultGuid.c_str(), .pairs = nullptr},
  };
  for (size_t i = 0; i < image.sections.size(); ++i) {
    out->list.push_back(
        {.section = out->names[i].c_str(), .key = nullptr, .value = nullptr, .pairs = image.sections[i].c_str()});
  }
  for (size_t i = image.sections.size(); i < out->names.size(); ++i) {
    if ((knownSlots & (1u << i)) == 0) continue;
    out->list.push_back({.section = out->names[i].c_str(), .key = nullptr, .value = nullptr, .pairs = nullptr});
  }
}

// What the slots hold once the image is on the disk: its profiles' sections, and none beyond.
uint32_t SlotsAfter(const UsersImage& image) { return (1u << image.sections.size()) - 1u; }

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
  DropAllProfiles();
  m_nKnownSlots = 0;
}

void CUserMgr::DropAllProfiles() {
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
  Write(UsersImageOf(*this, defaultGuid), file, false);
  return m_nCount;
}

bool CUserMgr::Write(const UsersImage& image, const char* file, bool queued) {
  UsersChanges changes;
  ChangesFor(image, m_nKnownSlots, &changes);
  const int count = static_cast<int>(changes.list.size());
  const BOOL ok = queued ? QueuePrivateProfileChangesA(changes.list.data(), count, file)
                         : WritePrivateProfileChangesA(changes.list.data(), count, file);
  if (ok) m_nKnownSlots = SlotsAfter(image);
  return ok != FALSE;
}

int CUserMgr::Load(const char* file) {
  if (file == nullptr) return 0;
  // Every key of every profile from one parse of the file.
  CProfileReadBatch batch(file);
  m_nCount = 0;
  m_nKnownSlots = 0;
  char guid[CUser::kGuidReadMax + 1];
  GetPrivateProfileStringA("Misc", "DefaultUserGuid", "", guid, sizeof guid, file);
  // Mended fault: the stored count chose the sections read. A count of -1 (or 4294967295) read none, and the
  // default profile made then was written over [User0]; a count above the sections there, or a file cut short,
  // made blank profiles that were written back. The sections that are there are read, whatever it says.
  for (int slot = 0; slot < kMaxUsers; ++slot) {
    const std::string section = SlotSection(slot);
    char keys[4] = "";
    // A section without a single key holds no profile (a missing one neither).
    if (GetPrivateProfileStringA(section.c_str(), nullptr, "", keys, sizeof keys, file) == 0) continue;
    m_nKnownSlots |= 1u << slot;
    CUser& user = m_users[m_nCount];
    user.Reset();
    user.Load(section.c_str(), file);
    MendLoadedUser(user, guid);
    ++m_nCount;
  }
  for (int i = m_nCount; i < kMaxUsers; ++i) m_users[i].Reset();
  g_CurrentUser.Reset();
  CUser* current = guid[0] != '\0' ? FindUserByGuid(guid) : nullptr;
  if (current != nullptr) g_CurrentUser.CopyFrom(*current);
  NoteCurrentUser();
  return m_nCount;
}

// A profile is never kept nameless or without a Guid of its own: a blank name becomes the guest name, and a
// Guid that is missing, no save path's, or another profile's already (the first one read keeps it) is made
// anew. Mended fault: such profiles were kept and written back blank ("Welcome, "), could keep no saved game,
// and two with one Guid overwrote each other when one was chosen. Guids are told apart as the file layer
// tells the save files' names apart, without letter case: two profiles whose Guids differed only in case
// shared one save file, each reading and overwriting the other's. Such a profile's own saves (the files spelt
// with its Guid exactly, on a disk that keeps both spellings) go with it to its new Guid.
void CUserMgr::MendLoadedUser(CUser& user, char* defaultGuid) {
  if (!IsNameNotBlank(user.Name)) ReadGuestName(user.Name);
  const CUser* owner = nullptr;
  bool sameSpelling = false;
  for (int i = 0; i < m_nCount && owner == nullptr; ++i) {
    if (&m_users[i] == &user || CompareNoCase(m_users[i].Guid, user.Guid) != 0) continue;
    owner = &m_users[i];
    sameSpelling = std::strcmp(owner->Guid, user.Guid) == 0;
  }
  if (user.HasSafeGuid() && owner == nullptr) return;
  const bool otherCase = owner != nullptr && !sameSpelling;
  char guid[CUser::kGuidSize];
  if (otherCase ? !DeriveFreeGuid(user, guid) : !MakeGuidText(guid, true)) return;
  CUser before;
  before.CopyFrom(user);
  std::snprintf(user.Guid, sizeof(user.Guid), "%s", guid);
  if (!otherCase) return;
  DebugPrintf("The profile %s had a Guid another profile has in other letter case; it gets %s\n", user.Name,
              user.Guid);
  if (!MoveOwnSaves(before, user)) {
    // Its saves stay where they are, and so does the profile: a profile on a Guid without its saves has lost
    // them. The next start tries again, towards the same Guid.
    std::snprintf(user.Guid, sizeof(user.Guid), "%s", before.Guid);
    DebugPrintf("ERROR - The profile %s keeps the Guid %s with its saved games\n", user.Name, user.Guid);
    return;
  }
  // The profile that was current stays current under its new Guid.
  if (std::strcmp(defaultGuid, before.Guid) == 0) std::strcpy(defaultGuid, user.Guid);
}

namespace {
uint64_t MixBits(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

// The saves move to the new Guid at once, before any rewrite of the settings file holds it: a start killed before
// that rewrite, or a disk that refuses it, leaves the file with the old Guid. A Guid drawn at random would differ
// at the next start and leave the saves under a Guid no profile has; one made from the old one's exact spelling
// (a name-based Guid, in the form MakeGuidText writes) is the same at every start that reads the same file, which
// then finds the saves an earlier start moved there.
bool CUserMgr::DeriveFreeGuid(const CUser& user, char* out) const {
  for (uint64_t attempt = 0; attempt < 64; ++attempt) {
    uint64_t hash = 0xcbf29ce484222325ull ^ attempt;
    for (const char* p = user.Guid; *p != '\0'; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
    const uint64_t high = MixBits(hash), low = MixBits(hash ^ 0x9e3779b97f4a7c15ull);
    const unsigned data3 = static_cast<unsigned>((high & 0x0FFF) | 0x5000);
    unsigned bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned>((low >> (8 * i)) & 0xFF);
    bytes[0] = (bytes[0] & 0x3F) | 0x80;
    std::snprintf(out, CUser::kGuidSize, "%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), data3, bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5], bytes[6], bytes[7]);
    bool taken = false;
    for (int i = 0; i < m_nCount && !taken; ++i) taken = &m_users[i] != &user && CompareNoCase(m_users[i].Guid, out) == 0;
    if (!taken) return true;
  }
  out[0] = '\0';
  return false;
}

// A save the disk has only in another spelling is the other profile's and stays. A name the disk already has in
// any spelling is never written over, nor made beside one of another spelling. All or none: when a save cannot
// be moved, those moved before go back.
bool CUserMgr::MoveOwnSaves(const CUser& from, const CUser& to) {
  std::vector<std::pair<std::string, std::string>> moved;
  bool ok = true;
  for (int mode = 0; mode < 2 && ok; ++mode) {
    char old[MAX_PATH];
    char now[MAX_PATH];
    if (!from.GetSaveFilePath(old, mode) || !to.GetSaveFilePath(now, mode)) continue;
    const std::string path = old, target = now;
    const size_t cut = path.find_last_of("/\\") + 1;  // 0 without a folder
    std::vector<std::string> names;
    if (!PlatformListFolder(cut > 0 ? path.substr(0, cut).c_str() : ".", &names)) continue;
    if (std::find(names.begin(), names.end(), path.substr(cut)) == names.end()) continue;
    const std::string targetName = target.substr(target.find_last_of("/\\") + 1);
    const bool targetTaken = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return CompareNoCase(name.c_str(), targetName.c_str()) == 0;
    });
    if (!targetTaken && PlatformRenameFileAsSpelt(old, now)) {
      DebugPrintf("Its saved game %s is now %s\n", old, now);
      moved.emplace_back(path, target);
      continue;
    }
    DebugPrintf("ERROR - Its saved game %s could not be renamed to %s\n", old, now);
    ok = false;
  }
  if (ok) return true;
  for (const auto& [old, now] : moved) {
    // Back to its own spelling, beside the other profile's save of the same name in other letter case.
    if (!PlatformRenameFileAsSpelt(now.c_str(), old.c_str()))
      DebugPrintf("ERROR - The saved game %s could not be put back as %s\n", now.c_str(), old.c_str());
  }
  return false;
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
  // Queued: the shut-down flushes the writer once for the options and the profiles together.
  if (!g_UserMgr.Write(image, file, true)) return;
  g_commits.written = true;
  g_commits.writtenImage = image;
}

void EnableUserCommits(bool on) {
  g_commits.on = on;
  // Turned on, the first commit writes whatever the file holds: the profiles just read, and a first
  // profile made at this start, whose Guid names its saved games.
  g_commits.seenCount = -1;
  g_commits.written = false;
}

bool CommitUsersToDataFolder() {
  if (!g_commits.on) return false;
  char file[512];
  if (!GetSettingsFilePath(file, sizeof(file))) return false;
  // The current user is this run's progress; its profile is what gets written.
  g_UserMgr.StoreCurrentUser();
  if (RecordsChanged()) g_commits.image = UsersImageOf(g_UserMgr, g_CurrentUser.Guid);
  if (g_commits.written && g_commits.image == g_commits.writtenImage) return true;
  // Queued: the frame never waits on the disk. The writer makes it soon after, in one rewrite, and tries
  // again by itself when it fails.
  if (!g_UserMgr.Write(g_commits.image, file, true)) return false;
  g_commits.written = true;
  g_commits.writtenImage = g_commits.image;
  return true;
}
