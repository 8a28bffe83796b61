#include "game/app/SaveGame.h"

#include <cstring>
#include <vector>

#include "engine/graphics/ZekScene.h"
#include "engine/net/ZekScramble.h"
#include "game/app/DebugLog.h"
#include "game/app/EditField.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupValues.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "platform/FileWriter.h"
#include "platform/StaleWriteTemporaries.h"
#include "platform/Win32File.h"

CSavedGames g_SavedGames;

namespace {

constexpr int kPathSize = 512;
constexpr int kPlayStateId = 4;

bool IsSceneReady() { return g_pMainScene != nullptr && g_pMainScene->IsReady(); }

bool StartPlayState() { return g_GameStateMgr.ChangeState(kPlayStateId, 0, 0, 0); }

}  // namespace

CSavedGames::CSavedGames() : LoadPending(0), WriteSnapshot(nullptr), StartPlay(StartPlayState) {}

bool CSavedGames::GetPath(char* out, int mode, const char* caller) {
  g_UserMgr.EnsureDefaultUser();
  if (g_CurrentUser.GetSaveFilePath(out, mode)) return true;
  DebugPrintf("CGameMgr::%s() - No save file path for this profile and mode!\n", caller);
  return false;
}

bool CSavedGames::StoreGame() {
  if (WriteSnapshot == nullptr || !IsSceneReady()) return false;
  BYTE* end = WriteSnapshot(m_snapshot);
  // A writer that ran past the buffer (or returned nothing) leaves no snapshot to trust.
  if (end == nullptr || end < m_snapshot || end - m_snapshot > kImageSize) {
    g_nStoredSaveLength = 0;
    return false;
  }
  g_nStoredSaveLength = static_cast<DWORD>(end - m_snapshot);
  return true;
}

bool CSavedGames::SaveGame() {
  char path[kPathSize];
  if (!QueueImage(path)) return false;
  if (PlatformFlushFileWrites(path)) return true;
  DebugPrintf("CGameMgr::SaveGame() - Unable to write the save file!\n");
  return false;
}

bool CSavedGames::QueueSaveGame() {
  char path[kPathSize];
  return QueueImage(path);
}

bool CSavedGames::QueueSaveGameReplacingOld(bool stored) {
  char path[kPathSize];
  if (!GetPath(path, static_cast<int>(g_nGameMode), "SaveGame")) return false;
  const uint64_t mark = PlatformFileWritesQueued(path);
  const bool queued = stored && QueueImage(path);
  if (!PlatformQueueStaleFileRemoval(path, mark)) DebugPrintf("CGameMgr::SaveGame() - The older save stays!\n");
  return queued;
}

bool CSavedGames::QueueImage(char* path) {
  if (WriteSnapshot == nullptr || g_nStoredSaveLength == 0 || !IsSceneReady()) return false;
  if (!GetPath(path, static_cast<int>(g_nGameMode), "SaveGame")) return false;
  // Above this the scrambled text reaches the two stamps, which would overwrite letters of it.
  if (g_nStoredSaveLength > static_cast<DWORD>(kMaxSnapshot)) {
    DebugPrintf("CGameMgr::SaveGame() - Save data too large! (%u / %i)\n", static_cast<unsigned>(g_nStoredSaveLength),
                kMaxSnapshot);
    return false;
  }
  std::memset(m_image, 0, sizeof(m_image));
  if (!ScrambleBuffer(m_snapshot, static_cast<int>(g_nStoredSaveLength), reinterpret_cast<char*>(m_image), kImageSize,
                      0)) {
    return false;
  }
  m_image[kModeOffset] = static_cast<BYTE>(g_nGameMode);
  m_image[kVersionOffset] = static_cast<BYTE>(kVersion);
  // The writer thread puts it into "<file>.tmp", through to the disk, and renames that over the save: a failed
  // or interrupted write keeps the previous save byte for byte.
  return PlatformQueueFileWrite(path, m_image, kImageSize);
}

SaveImageStatus CheckSaveImage(const BYTE* data, size_t size, BYTE* snapshot, int* versionOut, int* modeOut,
                               int* lengthOut) {
  constexpr size_t kImage = CSavedGames::kImageSize;
  if (data == nullptr || size < kImage) return SaveImageStatus::kShortRead;
  int version = static_cast<signed char>(data[CSavedGames::kVersionOffset]);
  if (versionOut != nullptr) *versionOut = version;
  if (version != CSavedGames::kVersion) return SaveImageStatus::kVersionMismatch;
  int mode = data[CSavedGames::kModeOffset];
  if (mode != 0 && mode != 1) return SaveImageStatus::kInvalidMode;
  if (modeOut != nullptr) *modeOut = mode;
  // The unscrambler reads up to a zero byte: the extra one ends a file that holds none.
  std::vector<char> letters(kImage + 1, '\0');
  std::memcpy(letters.data(), data, kImage);
  int length = 0;
  // A text that runs on into the stamps unscrambles to more than any save writes: refused like any other
  // text the unscrambler cannot read.
  if (!UnscrambleBuffer(letters.data(), snapshot, static_cast<int>(kImage), &length, 0) ||
      length > CSavedGames::kMaxSnapshot) {
    return SaveImageStatus::kDecryptFailed;
  }
  if (lengthOut != nullptr) *lengthOut = length;
  return SaveImageStatus::kOk;
}

bool CSavedGames::LoadGame() {
  if (!IsSceneReady()) return false;
  char path[kPathSize];
  if (!GetPath(path, static_cast<int>(g_nGameMode), "LoadGame")) return false;
  // A save still on its way to the disk is what is read.
  PlatformFlushFileWrites(path);
  FILE* file = PlatformOpenFile(path, "rb");
  if (file == nullptr) return false;
  std::memset(m_snapshot, 0, sizeof(m_snapshot));
  size_t read = std::fread(m_image, 1, kImageSize, file);
  std::fclose(file);

  int version = 0;
  int mode = 0;
  int length = 0;
  switch (CheckSaveImage(m_image, read, m_snapshot, &version, &mode, &length)) {
    case SaveImageStatus::kShortRead:
      DebugPrintf("CGameMgr::LoadGame() - Unable to read all the data from the save file!\n");
      return false;
    case SaveImageStatus::kVersionMismatch:
      DebugPrintf("CGameMgr::LoadGame() - Save file version mismatch! (%i / %i)\n", version, kVersion);
      return false;
    case SaveImageStatus::kInvalidMode:
      DebugPrintf("CGameMgr::LoadGame() - Invalid game mode in save data!\n");
      return false;
    case SaveImageStatus::kDecryptFailed:
      // The mode is taken before the unscramble, as a load that got this far always did.
      g_nGameMode = static_cast<DWORD>(mode);
      DebugPrintf("CGameMgr::LoadGame() - Unable to decrypt the save data!\n");
      return false;
    case SaveImageStatus::kOk:
      break;
  }
  g_nGameMode = static_cast<DWORD>(mode);
  g_nStoredSaveLength = static_cast<DWORD>(length);
  LoadPending = 1;
  if (StartPlay != nullptr) StartPlay();
  return true;
}

bool CSavedGames::SaveGameExists(int mode) {
  char path[kPathSize];
  if (!GetPath(path, mode, "SaveGameExists")) return false;
  if (PlatformFileWritePending(path)) return true;
  FILE* file = PlatformOpenFile(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool CSavedGames::DeleteSaveGame(int mode) {
  char path[kPathSize];
  if (!GetPath(path, mode, "DeleteSaveGame")) return false;
  // A save on its way would bring the file back.
  PlatformCancelFileWrites(path);
  char temp[kPathSize + 8];
  std::snprintf(temp, sizeof(temp), "%s.tmp", path);
  DeleteFileA(temp);
  return DeleteFileA(path) != FALSE;
}

void CSavedGames::SetScoreName(const char* name) {
  g_UserMgr.EnsureDefaultUser();
  if (name == nullptr) name = "";
  // Cut on a character boundary: a byte cut would leave half a character that every later reader refuses.
  StoredTextToUtf8(name, g_CurrentUser.ScoreName, kScoreNameMax + 1);
}

const char* CSavedGames::GetScoreName() {
  g_UserMgr.EnsureDefaultUser();
  return g_CurrentUser.ScoreName;
}

int RemoveStaleSaveTemporaries() {
  if (!g_StartupValues.dataFolder[0]) return 0;
  // Every save's name, whatever the mode and the profile (CUser::GetSaveFilePath).
  return PlatformRemoveStaleWriteTemporaries(g_StartupValues.dataFolder, "TycoramaFramewick_", ".sav");
}
