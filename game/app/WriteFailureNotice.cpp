#include "game/app/WriteFailureNotice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/app/DebugLog.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStartup.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxes.h"
#include "platform/QuitSignal.h"
#include "platform/Win32File.h"
#include "platform/WriteFailures.h"
#include "platform/Win32Dialog.h"

namespace {

// The failing spell has been told: nothing more until every file has been written again.
bool g_bTold = false;
// The settings file that cannot be read has been told: it is never written in this run, so once is enough.
bool g_bToldUnreadable = false;

constexpr int kBoxLayout = 1;
constexpr int kLineMax = 255;

void LogRecordedFailures() {
  size_t dropped = 0;
  for (const WriteFailureNote& note : PlatformTakeWriteFailures(&dropped))
    DebugPrintf("%s: %s %s\n", note.kind == WriteNoteKind::kKeptCopy ? "Kept a copy" : "Write failed",
                note.path.c_str(), note.what.c_str());
  if (dropped > 0) DebugPrintf("Write failed: %zu more failures, not kept\n", dropped);
}

// The file's name after the last separator.
const char* NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Whether text ends with end, letters in either case (file names resolve without case).
bool EndsWith(const char* text, const char* end) {
  const size_t n = std::strlen(text), m = std::strlen(end);
  if (n < m) return false;
  for (size_t i = 0; i < m; ++i)
    if (std::tolower(static_cast<unsigned char>(text[n - m + i])) != std::tolower(static_cast<unsigned char>(end[i])))
      return false;
  return true;
}

bool IsSettingsFile(const std::string& path) {
  const char* name = NameOf(path);
  return std::strlen(name) == std::strlen(kSettingsFileName) && EndsWith(name, kSettingsFileName);
}

// The box's lines for the files named, in its order and without repeats, as text keys. Other files (the
// registry's version record) hold nothing of the player's: the log names them.
std::vector<const char*> UnsavedKinds(const std::vector<std::string>& unsaved) {
  bool profiles = false, game = false;
  for (const std::string& path : unsaved) {
    if (IsSettingsFile(path))
      profiles = true;
    else if (EndsWith(NameOf(path), ".sav"))
      game = true;
  }
  std::vector<const char*> kinds;
  if (profiles) kinds.push_back("ERROR_EXIT_UNSAVED_PROFILES");
  if (game) kinds.push_back("ERROR_EXIT_UNSAVED_GAME");
  return kinds;
}

// Whether the settings file is one the platform leaves as it is because the game cannot read it.
bool SettingsUnreadable() {
  for (const std::string& path : PlatformFailingWrites(WriteNoteKind::kUnreadable))
    if (IsSettingsFile(path)) return true;
  return false;
}

// A settings file the game cannot read holds profiles it does not know of, so the platform never writes it: nothing
// the player earns or sets in this run can be saved. Told once, with words of its own (the disk is not at fault).
void TellUnreadableSettings() {
  if (g_bToldUnreadable || g_GameStateMgr.GetSuspendedState() != nullptr || !SettingsUnreadable()) return;
  if (ShowOkBox("ERROR_SETTINGS_UNREADABLE", kBoxLayout, kTagPlainMessage)) {
    g_bToldUnreadable = true;
    DebugPrintf("The player was told that the settings file cannot be read, so nothing can be saved\n");
  }
}

}  // namespace

void PollWriteFailures() {
  LogRecordedFailures();
  TellUnreadableSettings();
  if (!PlatformWritesFailing(WriteNoteKind::kRefused)) {
    g_bTold = false;
    return;
  }
  // While another dialog is open the box cannot open: a later frame asks again.
  if (g_bTold || g_GameStateMgr.GetSuspendedState() != nullptr) return;
  if (ShowOkBox("ERROR_SAVES_FAILING", kBoxLayout, kTagPlainMessage)) {
    g_bTold = true;
    DebugPrintf("The player was told that the game cannot save\n");
  }
}

bool TellUnsavedAtExit(const std::vector<std::string>& unsaved, HWND owner) {
  LogRecordedFailures();
  for (const std::string& path : unsaved) DebugPrintf("Not saved at exit: %s\n", path.c_str());
  // A file left as it is because the game cannot read it was told while playing, with why: the box names only
  // what is new, and gives each its own reason.
  const std::vector<std::string> unreadableFiles = PlatformFailingWrites(WriteNoteKind::kUnreadable);
  std::vector<std::string> refused, unreadable;
  for (const std::string& path : unsaved) {
    const std::string resolved = PlatformResolvePath(path.c_str());
    if (std::find(unreadableFiles.begin(), unreadableFiles.end(), resolved) == unreadableFiles.end())
      refused.push_back(path);
    else if (!g_bToldUnreadable)
      unreadable.push_back(path);
  }
  const std::vector<const char*> refusedKinds = UnsavedKinds(refused);
  std::vector<const char*> kinds = refusedKinds;
  for (const char* kind : UnsavedKinds(unreadable))
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  if (kinds.empty()) return false;
  char line[kLineMax + 1];
  GetLocText("ERROR_EXIT_UNSAVED", line, sizeof(line), "");
  std::string text = std::string(line) + "\n";
  for (const char* kind : kinds) {
    GetLocText(kind, line, sizeof(line), "");
    text += std::string("\n- ") + line;
  }
  if (!refusedKinds.empty()) {
    GetLocText("ERROR_EXIT_UNSAVED_HINT", line, sizeof(line), "");
    text += std::string("\n\n") + line;
  }
  if (!UnsavedKinds(unreadable).empty()) {
    GetLocText("ERROR_EXIT_UNREADABLE_HINT", line, sizeof(line), "");
    text += std::string("\n\n") + line;
  }
  // An exit a signal asked for (a logout, a service manager) may have nobody to press OK: a box would hold
  // the process for good, so the words go to the log and the error stream.
  if (PlatformQuitAskedBySignal()) {
    DebugPrintf("%s\n", text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
    return true;
  }
  if (ShowSystemBoxWithCaption(text.c_str(), "GAME_TITLE", owner, MB_OK | MB_ICONEXCLAMATION) == 0)
    DebugPrintf("The box of what could not be saved could not be shown\n");
  return true;
}

void ResetWriteFailureNotice() {
  g_bTold = false;
  g_bToldUnreadable = false;
}
