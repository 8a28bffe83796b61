/*
 * The level-goals dialog for play in game mode 0, with its level-file writer and its clipboard
 * dump. OpenGoalEditor saves g_GoalMgr into a buffer, runs the dialog, and on Cancel loads that
 * copy back; on OK or Restart it writes the level's times, resources, goals and triggers into the
 * loose level file. Inside the dialog every slot command first reads all fields back into the
 * goals, then changes g_GoalMgr, then refills every slot; the goal classes see the controls only
 * through CDialogGoalFields. The writer copies the level file the game reads now into
 * "<path>.tmp", writes its keys there and renames it over the real file.
 */
#include "game/play/GoalEditor.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/DataFolder.h"
#include "game/app/DebugLog.h"
#include "game/app/DialogPainter.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameOptions.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundCues.h"
#include "game/play/Goal.h"
#include "game/play/GoalEditorFields.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Window.h"

namespace {

constexpr const char* kGoalSection = "Goals";
constexpr const char* kTriggerSection = "Triggers";
// The buffer for the goals saved before the dialog opens; when that Save answers false, a Cancel
// restores nothing.
constexpr size_t kGoalsBufferSize = 24 * 1024;
// A level file larger than this is not a level file; the writer refuses to copy it.
constexpr size_t kMaxLevelFileBytes = 1024 * 1024;
// Slot n of the dialog (1-based) shows goal n-1 of the manager.
constexpr int kSlots = CGoalMgr::kMaxGoals;
constexpr const char* kReadOnlyTitle = "Level Goals (Read Only!)";
constexpr const char* kReadOnlyOk = "OK - No Save";
constexpr const char* kDumpDone =
    "All level times, resources and goals have been dumped to the clipboard. Current level must now be restarted.";
constexpr const char* kDumpFailed = "The level goals could not be put on the clipboard.";

// Every key write goes through this; tests swap it with SetGoalLevelFileWriteForTest, and a null
// passed there restores the profile writer.
GoalLevelFileWrite g_write = &WritePrivateProfileStringA;

// A line of the game's log.
__attribute__((format(printf, 1, 2))) void Log(const char* format, ...) {
  // A longer message is cut to 599 characters before it reaches the log.
  char line[600];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  DebugPrintf("%s", line);
}
// How many levels the dump walks, from level 1; all career levels unless a test narrows it.
int g_dumpLevels = CLevelMgr::kCareerLevels;

// ---- Level file -----------------------------------------------------------------------------------------

void LevelFileName(int level, char* out, size_t size) {
  // Level 3 gives "MAPS\LEVELS\CAREER03.zif", the name looked up as a loose file.
  std::snprintf(out, size, "MAPS\\LEVELS\\CAREER%02i.zif", level);
}

// Makes every folder on the way to the file; the ones that exist already stay.
void MakeFolders(const char* path) {
  // Each separator creates the folder named by the text before it, so "C:\a\b\f.zif" makes "C:\a",
  // then "C:\a\b". A leading separator (empty prefix) and a drive such as "C:" are skipped; the
  // file name itself is never made, since no separator follows it.
  std::string prefix;
  for (const char* p = path; *p != '\0'; ++p) {
    if ((*p == '/' || *p == '\\') && !prefix.empty() && prefix.back() != ':') CreateDirectoryA(prefix.c_str(), nullptr);
    prefix.push_back(*p);
  }
}

bool FileExists(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads in 4096-byte chunks; false when the file cannot be opened or would exceed
// kMaxLevelFileBytes, and then out holds only the part read so far.
bool ReadWholeFile(const char* path, std::vector<char>* out) {
  FILE* file = PlatformOpenFile(path, "rb");
  if (file == nullptr) return false;
  out->clear();
  char chunk[4096];
  size_t got = 0;
  bool ok = true;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    if (out->size() + got > kMaxLevelFileBytes) {
      ok = false;
      break;
    }
    out->insert(out->end(), chunk, chunk + got);
  }
  std::fclose(file);
  return ok;
}

// The archive names the file "MAPS_LEVELS_CAREER03" (for level 3) with the ZIF type; the item is
// unloaded after the copy, and a missing archive, item or bytes, or an oversized item, gives
// false.
bool ArchiveLevelFile(int level, std::vector<char>* out) {
  CRezMgr* archive = GetMainArchive();
  if (archive == nullptr) return false;
  char path[64];
  std::snprintf(path, sizeof(path), "MAPS_LEVELS_CAREER%02i", level);
  CRezItem* item = archive->GetItemFromPath(path, RezTypeFromString("ZIF"));
  if (item == nullptr) return false;
  const void* bytes = item->Load();
  const uint32_t size = item->GetSize();
  const bool ok = bytes != nullptr && size <= kMaxLevelFileBytes;
  if (ok) out->assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
  item->Unload();
  return ok;
}

// An empty vector still leaves an empty file; false for a short write or a failed close.
bool WriteWholeFile(const char* path, const std::vector<char>& bytes) {
  FILE* file = PlatformOpenFile(path, "wb");
  if (file == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// Writes the keys one by one into the temporary file; the first failure stops it.
class CKeyWriter {
public:
  explicit CKeyWriter(const char* file) : m_file(file) {}
  // After the first failure m_ok stays false and later keys are skipped, so the caller sees one
  // Ok() and can discard the whole temporary file.
  void Put(const char* section, const char* key, const char* value) {
    if (m_ok && !g_write(section, key, value, m_file)) {
      Log("GoalEditor: writing %s of [%s] into %s failed\n", key, section, m_file);
      m_ok = false;
    }
  }
  void PutInt(const char* section, const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    Put(section, key, text);
  }
  // A null value asks the profile writer to remove the key.
  void Delete(const char* section, const char* key) { Put(section, key, nullptr); }
  bool Ok() const { return m_ok; }

private:
  const char* m_file;
  bool m_ok = true;
};

// With the prefix "Goal2" these become Goal2_Type, Goal2_Name, Goal2_Data1 and so on to
// Goal2_Data4.
constexpr const char* kRowFields[] = {"Type", "Name", "Data1", "Data2", "Data3", "Data4"};

// Only trigger rows carry a "<prefix>_RevealTimer" key, so only they pass withTimer.
void DeleteRow(CKeyWriter* w, const char* section, const char* prefix, bool withTimer) {
  char key[64];
  for (const char* field : kRowFields) {
    std::snprintf(key, sizeof(key), "%s_%s", prefix, field);
    w->Delete(section, key);
  }
  if (withTimer) {
    std::snprintf(key, sizeof(key), "%s_RevealTimer", prefix);
    w->Delete(section, key);
  }
}

// Data4 is written too; GoalToFileRow always sets it to 0.
void PutRow(CKeyWriter* w, const char* section, const char* prefix, const CGoalFileRow& row, const char* name) {
  char key[64];
  std::snprintf(key, sizeof(key), "%s_Type", prefix);
  w->PutInt(section, key, row.type);
  std::snprintf(key, sizeof(key), "%s_Name", prefix);
  w->Put(section, key, name);
  for (int d = 0; d < 4; ++d) {
    std::snprintf(key, sizeof(key), "%s_Data%i", prefix, d + 1);
    w->PutInt(section, key, row.data[d]);
  }
}

// ---- The dialog -----------------------------------------------------------------------------------------

// The goal classes' view of the running dialog.
class CDialogGoalFields final : public CGoalEditorFields {
public:
  explicit CDialogGoalFields(HWND dialog) : m_dialog(dialog) {}
  void SetText(int id, const char* text) override { SetDlgItemTextA(m_dialog, id, text); }
  void SetInt(int id, int32_t value) override { SetDlgItemInt(m_dialog, id, static_cast<UINT>(value), TRUE); }
  // A field without a number answers false and leaves value untouched, which is how ReadTimes and
  // the classes keep the old value.
  bool GetInt(int id, int32_t* value) override {
    BOOL translated = FALSE;
    const UINT read = GetDlgItemInt(m_dialog, id, &translated, TRUE);
    if (!translated) return false;
    *value = static_cast<int32_t>(read);
    return true;
  }
  void ResetList(int id) override { SendDlgItemMessageA(m_dialog, id, CB_RESETCONTENT, 0, 0); }
  // Each entry carries its value as item data; when the add fails (negative index) no value is
  // stored.
  void AddListItem(int id, const char* text, int32_t value) override {
    const LRESULT index = SendDlgItemMessageA(m_dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index >= 0) SendDlgItemMessageA(m_dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
  }
  // Matches the item data, not the text; without a match the selection is cleared and the answer
  // is false.
  bool SelectListValue(int id, int32_t value) override {
    const LRESULT count = SendDlgItemMessageA(m_dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (SendDlgItemMessageA(m_dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
        SendDlgItemMessageA(m_dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return true;
      }
    }
    SendDlgItemMessageA(m_dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return false;
  }
  // False with nothing selected, when the list answers a negative index.
  bool GetListValue(int id, int32_t* value) override {
    const LRESULT index = SendDlgItemMessageA(m_dialog, id, CB_GETCURSEL, 0, 0);
    if (index < 0) return false;
    *value = static_cast<int32_t>(SendDlgItemMessageA(m_dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    return true;
  }
  void Show(int id, bool show) override { ShowWindow(GetDlgItem(m_dialog, id), show ? SW_SHOW : SW_HIDE); }
  void Enable(int id, bool enable) override { EnableWindow(GetDlgItem(m_dialog, id), enable ? TRUE : FALSE); }

private:
  HWND m_dialog;
};

// Set by OpenGoalEditor before the dialog opens, when the level file cannot be written; InitDialog
// reads it.
bool g_readOnly = false;

void FillTimes(CGoalEditorFields& f) {
  const CLevelParams& p = g_LevelMgr.GetParams();
  // Seconds are split for the fields: 125 shows as 2 minutes and 5 seconds.
  f.SetInt(kGoalEdTimeMinutes, p.levelTimeSecs / 60);
  f.SetInt(kGoalEdTimeSeconds, p.levelTimeSecs % 60);
  f.SetInt(kGoalEdExpertMinutes, p.levelExpertTimeSecs / 60);
  f.SetInt(kGoalEdExpertSeconds, p.levelExpertTimeSecs % 60);
  f.SetInt(kGoalEdMoney, p.playerStartMoney);
  f.SetInt(kGoalEdWorkers, p.playerStartWorkers);
  f.SetInt(kGoalEdMaterials, p.playerStartMaterials);
}

// Minutes and seconds back into seconds; a field without a number (or a sum out of range) keeps the value.
void ReadTime(CGoalEditorFields& f, int minutesId, int secondsId, int32_t* seconds) {
  // The sum is taken in 64 bits: 2 minutes and 75 seconds become 195; a negative or too-large sum
  // keeps the old value.
  int32_t minutes = 0, secs = 0;
  if (!f.GetInt(minutesId, &minutes) || !f.GetInt(secondsId, &secs)) return;
  const int64_t total = static_cast<int64_t>(minutes) * 60 + secs;
  if (total >= 0 && total <= INT32_MAX) *seconds = static_cast<int32_t>(total);
}

void ReadTimes(CGoalEditorFields& f) {
  CLevelParams& p = g_LevelMgr.GetParams();
  ReadTime(f, kGoalEdTimeMinutes, kGoalEdTimeSeconds, &p.levelTimeSecs);
  ReadTime(f, kGoalEdExpertMinutes, kGoalEdExpertSeconds, &p.levelExpertTimeSecs);
  // The resource fields keep their values when they hold no number.
  f.GetInt(kGoalEdMoney, &p.playerStartMoney);
  f.GetInt(kGoalEdWorkers, &p.playerStartWorkers);
  f.GetInt(kGoalEdMaterials, &p.playerStartMaterials);
}

void ShowTrigger(CGoalEditorFields& f, int slot, bool show) {
  f.Show(GoalEditorId(kGoalEdTypeList, slot, true), show);
  f.Show(GoalEditorId(kGoalEdHelp, slot, true), show);
}

// New and the type list are enabled for filled slots and the first empty one only (slot-1 <=
// count), which keeps goals contiguous: with 2 goals, slots 1 to 3 are enabled and slot 4 is not.
void FillSlot(HWND dialog, CGoalEditorFields& f, int slot) {
  CGoal* goal = g_GoalMgr.GetGoal(slot - 1);
  const int32_t none[3] = {0, 0, 0};
  const int count = g_GoalMgr.GetCount();
  f.Enable(GoalEditorId(kGoalEdNew, slot, false), slot - 1 <= count);
  f.Enable(GoalEditorId(kGoalEdRemove, slot, false), goal != nullptr);
  f.Enable(GoalEditorId(kGoalEdTriggerCheck, slot, false), goal != nullptr);
  f.Enable(GoalEditorId(kGoalEdTypeList, slot, false), slot - 1 <= count);
  CheckDlgButton(dialog, GoalEditorId(kGoalEdTriggerCheck, slot, false),
                 goal != nullptr && goal->trigger != nullptr ? BST_CHECKED : BST_UNCHECKED);
  // An empty slot shows type 0 with zeroed data fields.
  if (goal == nullptr) {
    f.SelectListValue(GoalEditorId(kGoalEdTypeList, slot, false), 0);
    FillGoalEditorData(f, slot, false, 0, none);
  } else {
    goal->FillEditor(f, slot, false);
  }
  CGoal* trigger = goal != nullptr ? goal->trigger : nullptr;
  // The trigger's list and help are shown only when a trigger exists; otherwise its fields show
  // type 0 with zeros.
  ShowTrigger(f, slot, trigger != nullptr);
  if (trigger != nullptr)
    trigger->FillEditor(f, slot, true);
  else
    FillGoalEditorData(f, slot, true, 0, none);
}

void FillAll(HWND dialog) {
  CDialogGoalFields f(dialog);
  for (int slot = 1; slot <= kSlots; ++slot) FillSlot(dialog, f, slot);
}

// Only slots holding a goal are read; a slot whose fields are refused keeps its old values and the
// others are still read.
void ReadAll(HWND dialog) {
  CDialogGoalFields f(dialog);
  ReadTimes(f);
  for (int slot = 1; slot <= g_GoalMgr.GetCount(); ++slot) {
    CGoal* goal = g_GoalMgr.GetGoal(slot - 1);
    if (!goal->ReadEditor(f, slot, false)) Log("GoalEditor: goal %i keeps its values (fields refused)\n", slot);
    if (goal->trigger != nullptr && !goal->trigger->ReadEditor(f, slot, true))
      Log("GoalEditor: trigger of goal %i keeps its values (fields refused)\n", slot);
  }
}

// In read-only mode the title changes, Restart is disabled and OK is relabelled; the type lists
// are filled only here, later refills just select values.
void InitDialog(HWND dialog) {
  CDialogGoalFields f(dialog);
  if (g_readOnly) {
    SetWindowTextA(dialog, kReadOnlyTitle);
    EnableWindow(GetDlgItem(dialog, kGoalEdRestart), FALSE);
    SetDlgItemTextA(dialog, IDOK, kReadOnlyOk);
  }
  FillTimes(f);
  for (int slot = 1; slot <= kSlots; ++slot) {
    FillGoalEditorTypeList(f, GoalEditorId(kGoalEdTypeList, slot, false));
    FillGoalEditorTypeList(f, GoalEditorId(kGoalEdTypeList, slot, true));
  }
  FillAll(dialog);
}

void AskRemove(HWND dialog, int slot) {
  char title[32];
  std::snprintf(title, sizeof(title), "Remove Goal #%i", slot);
  const char* question = slot < g_GoalMgr.GetCount() ? "Remove this goal and shift other goals to the left, are you sure?"
                                                      : "Remove this goal, are you sure?";
  // Removing a slot before the last one moves the later goals down, hence the longer question.
  if (MessageBoxA(dialog, question, title, MB_YESNO | MB_ICONQUESTION) == IDYES) g_GoalMgr.RemoveGoal(slot - 1);
}

// When the clipboard refuses the text the dialog stays open; otherwise the fields are read back
// and the dialog ends with the Restart code, so OpenGoalEditor writes and restarts the level.
void Dump(HWND dialog) {
  const std::string text = BuildGoalDump();
  if (!SetClipboardText(text.c_str())) {
    Log("GoalEditor: the dump could not be put on the clipboard\n");
    MessageBoxA(dialog, kDumpFailed, kGameTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  MessageBoxA(dialog, kDumpDone, kGameTitle, MB_OK);
  ReadAll(dialog);
  EndDialog(dialog, kGoalEdRestart);
}

// A slot's control: the slot 1..4 and its slot-1 id; false for other controls.
bool SlotControl(int id, int* slot, int* baseId) {
  // Takes off one slot step per candidate slot and accepts the first slot where the id lands
  // between kGoalEdTypeList and kGoalEdNew.
  for (int n = 1; n <= kSlots; ++n) {
    const int local = id - kGoalEdSlotStep * (n - 1);
    if (local >= kGoalEdTypeList && local <= kGoalEdNew) {
      *slot = n;
      *baseId = local;
      return true;
    }
  }
  return false;
}

void OnSlotCommand(HWND dialog, int slot, int baseId, WORD notification) {
  CDialogGoalFields f(dialog);
  int32_t type = 0;
  // The trigger's type list has the goal list's id plus kGoalEdTriggerShift, so both lists are
  // recognised here.
  const bool typeList = baseId == kGoalEdTypeList || baseId == kGoalEdTypeList + kGoalEdTriggerShift;
  // Lists act only on a selection change and buttons only on a click; other notifications do
  // nothing.
  if (typeList && notification != CBN_SELCHANGE) return;
  if (!typeList && notification != BN_CLICKED) return;
  // The list's new choice is taken before the fields are read back (reading refills nothing).
  if (typeList && !f.GetListValue(GoalEditorId(baseId, slot, false), &type)) return;
  // Every slot's typed values are taken before the change, so the refill after it does not lose
  // them.
  ReadAll(dialog);
  switch (baseId) {
    case kGoalEdTypeList:
      if (!g_GoalMgr.ReplaceGoal(slot - 1, type)) Log("GoalEditor: slot %i refused type %i\n", slot, type);
      break;
    case kGoalEdTypeList + kGoalEdTriggerShift:
      g_GoalMgr.SetTrigger(slot - 1, type);
      break;
    case kGoalEdTriggerCheck:
      // A ticked box gives the trigger type 1, an unticked one type 0.
      g_GoalMgr.SetTrigger(slot - 1, IsDlgButtonChecked(dialog, GoalEditorId(baseId, slot, false)) ? 1 : 0);
      break;
    case kGoalEdRemove:
      AskRemove(dialog, slot);
      break;
    case kGoalEdNew:
      // New puts a goal of type 1 into the slot.
      g_GoalMgr.ReplaceGoal(slot - 1, 1);
      break;
    default:
      return;
  }
  // Reached after any of the handled cases; an unknown control returns above without a refill.
  FillAll(dialog);
}

// OK and Restart read the fields back before ending; Cancel ends without reading, and
// OpenGoalEditor then loads the saved goals. Any other command answers TRUE, whether or not it
// names a slot control.
INT_PTR GoalEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    InitDialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD notification = HIWORD(wParam);
  switch (id) {
    case IDOK:
    case kGoalEdRestart:
      ReadAll(dialog);
      EndDialog(dialog, id);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kGoalEdDump:
      Dump(dialog);
      return TRUE;
    default:
      break;
  }
  int slot = 0, baseId = 0;
  if (SlotControl(id, &slot, &baseId)) OnSlotCommand(dialog, slot, baseId, notification);
  return TRUE;
}

// ---- Dump -----------------------------------------------------------------------------------------------

template <typename... Args>
void Append(std::string* out, const char* format, Args... args) {
  // Each appended piece is cut to 511 characters.
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), format, args...);
  out->append(buffer);
}

// The level's parameters and file as the game would read them: the loose file in developer mode when it
// exists, else the archive's.
std::string DumpLevel(int level) {
  char name[64];
  LevelFileName(level, name, sizeof(name));
  char path[512] = "";
  // The loose file counts only in developer mode and only when it exists as a file.
  const bool loose = g_bPlayDeveloperMode && GetLooseFilePath(name, path, sizeof(path)) && FileExists(path);
  // A level manager of its own, on the heap, loads the level's parameters for the dump.
  auto params = std::make_unique<CLevelMgr>();
  if (loose) params->RequestLooseReload();
  params->SetLevel(level, 0);
  CZekInfo info;
  const bool haveFile = loose ? LoadInfoFileLoose(&info, name, path) : LoadInfoFile(&info, name);
  const CLevelParams& p = params->GetParams();

  std::string text;
  Append(&text, "Level %02i\r\n---------------------------------------\r\n\r\n", level);
  Append(&text, "Normal Time:  %02i:%02i\r\n", p.levelTimeSecs / 60, p.levelTimeSecs % 60);
  Append(&text, "Perfect Time: %2i:%02i\r\n", p.levelExpertTimeSecs / 60, p.levelExpertTimeSecs % 60);
  char money[kNumberTextSize], materials[kNumberTextSize];
  FormatNumber(money, p.playerStartMoney, nullptr);
  FormatNumber(materials, p.playerStartMaterials, nullptr);
  Append(&text, "Money     = $%s\r\nWorkers   = %i\r\nMaterials = %s", money, p.playerStartWorkers, materials);
  int n = 0;
  // Type-0 rows and rows whose class refuses the data are skipped without a number, so n counts
  // accepted goals only; the loop stops past kMaxGoals.
  for (const CLevelGoalRow& row : p.goals) {
    if (row.type == 0) continue;
    std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(row.type));
    if (goal == nullptr || !SetGoalTypeData(goal.get(), row.type, row.data[0], row.data[1], row.data[2], true)) continue;
    if (++n > CGoalMgr::kMaxGoals) break;
    char description[kGoalTextSize] = "";
    goal->GetDescription(description);
    Append(&text, "\r\nGoal #%i: %s", n, description);
    // Triggers are listed only when the info file loaded; they are keyed by n, and a
    // TriggerGoal<n>_Type below 1 means none.
    if (!haveFile) continue;
    auto value = [&](const char* field) {
      char key[48];
      std::snprintf(key, sizeof(key), "TriggerGoal%i_%s", n, field);
      return info.GetInt(kTriggerSection, nullptr, nullptr, key, 0);
    };
    const int32_t type = value("Type");
    if (type < 1) continue;
    std::unique_ptr<CGoal> trigger(CGoalMgr::CreateGoal(type));
    if (trigger == nullptr ||
        !CGoalMgr::SetGoalData(trigger.get(), type, value("Data1"), value("Data2"), value("Data3"), value("Data4")))
      continue;
    char triggerText[kGoalTextSize] = "";
    trigger->GetDescription(triggerText);
    Append(&text, " (Trigger: %s)", triggerText);
  }
  text += "\r\n\r\n\r\n";
  return text;
}

}  // namespace

// False when the game has no loose path for the level's file name.
bool GetGoalLevelFilePath(int level, char* out, size_t size) {
  char name[64];
  LevelFileName(level, name, sizeof(name));
  return GetLooseFilePath(name, out, size);
}

void SetGoalLevelFileWriteForTest(GoalLevelFileWrite write) {
  g_write = write != nullptr ? write : &WritePrivateProfileStringA;
}

// Refuses a read-only file or a directory; otherwise makes the folders and probes by writing one
// key into "<path>.tmp", which is deleted again.
bool CanWriteGoalLevelFile(int level) {
  char path[512];
  if (!GetGoalLevelFilePath(level, path, sizeof(path))) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    return false;
  MakeFolders(path);
  const std::string probe = std::string(path) + ".tmp";
  const bool ok = g_write(kGoalSection, "Probe", "1", probe.c_str());
  DeleteFileA(probe.c_str());
  return ok;
}

CGoalFileRow GoalToFileRow(const CGoal& goal, bool isTrigger) {
  int32_t d[3] = {0, 0, 0};
  goal.GetData(&d[0], &d[1], &d[2], nullptr);
  CGoalFileRow row{goal.GetType(), {d[0], d[1], d[2], 0}};
  // Example: type 31 with data {5, 2, 0} is stored as {2, 5, 0, 0}.
  if (row.type == 31) {
    // Read back as category first, count second.
    row.data[0] = d[1];
    row.data[1] = d[0];
  } else if (row.type == 26) {
    // count, appeal (then, for a trigger, the model): the readers' order.
    row.data[1] = d[2];
    row.data[2] = isTrigger ? d[1] : 0;
    if (!isTrigger && d[1] >= 1 && d[1] <= 6) {
      row.type = 300 + d[1];
    } else if (!isTrigger && d[1] != 0) {
      Log("GoalEditor: a house-appeal goal row cannot name model %i; it is written as any house\n", d[1]);
    }
  }
  return row;
}

// Steps in order: folders, a stale temporary file removed, the current loose file (or else the
// archive's) copied into the temporary file, every key written, then the rename. A loose file that
// exists but cannot be read stops everything; with neither file, the keys alone make the new file.
bool WriteGoalLevelFile(int level, const CLevelParams& params, const CGoalMgr& goals) {
  char path[512];
  if (!GetGoalLevelFilePath(level, path, sizeof(path))) {
    Log("GoalEditor: no path for the file of level %i\n", level);
    return false;
  }
  MakeFolders(path);
  const std::string temp = std::string(path) + ".tmp";
  DeleteFileA(temp.c_str());
  // The file's other keys (event timings, texts) are kept: the new file starts as a copy of the one the game
  // reads now.
  std::vector<char> old;
  const bool haveOld = FileExists(path) ? ReadWholeFile(path, &old) : ArchiveLevelFile(level, &old);
  if (FileExists(path) && !haveOld) {
    Log("GoalEditor: %s could not be read; nothing written\n", path);
    return false;
  }
  if (haveOld && !WriteWholeFile(temp.c_str(), old)) {
    Log("GoalEditor: %s could not be made; nothing written\n", temp.c_str());
    DeleteFileA(temp.c_str());
    return false;
  }
  CKeyWriter w(temp.c_str());
  w.PutInt(kGoalSection, "LevelTimeSecs", params.levelTimeSecs);
  w.PutInt(kGoalSection, "LevelExpertTimeSecs", params.levelExpertTimeSecs);
  w.PutInt(kGoalSection, "PlayerStartMoney", params.playerStartMoney);
  w.PutInt(kGoalSection, "PlayerStartWorkers", params.playerStartWorkers);
  w.PutInt(kGoalSection, "PlayerStartMaterials", params.playerStartMaterials);
  // The level's built-in table row, used to decide which empty slots need an explicit Type of 0.
  const CLevelParams* table = CLevelMgr::GetTableRow(0, level);
  for (int n = 1; n <= CGoalMgr::kMaxGoals; ++n) {
    char goalPrefix[32], triggerPrefix[32];
    std::snprintf(goalPrefix, sizeof(goalPrefix), "Goal%i", n);
    std::snprintf(triggerPrefix, sizeof(triggerPrefix), "TriggerGoal%i", n);
    const CGoal* goal = goals.GetGoal(n - 1);
    if (goal == nullptr) {
      DeleteRow(&w, kGoalSection, goalPrefix, false);
      // Without a key the level's built-in row would come back: a row the table fills is written as none.
      if (table != nullptr && table->goals[n - 1].type != 0) {
        char key[48];
        std::snprintf(key, sizeof(key), "%s_Type", goalPrefix);
        w.PutInt(kGoalSection, key, 0);
      }
    } else {
      PutRow(&w, kGoalSection, goalPrefix, GoalToFileRow(*goal, false), GoalEditorTypeName(goal->GetType()));
    }
    const CGoal* trigger = goal != nullptr ? goal->trigger : nullptr;
    if (trigger == nullptr) {
      DeleteRow(&w, kTriggerSection, triggerPrefix, true);
      continue;
    }
    PutRow(&w, kTriggerSection, triggerPrefix, GoalToFileRow(*trigger, true), GoalEditorTypeName(trigger->GetType()));
    char key[48];
    std::snprintf(key, sizeof(key), "%s_RevealTimer", triggerPrefix);
    // The reveal delay is the owning goal's revealTime, stored under the trigger's section.
    w.PutInt(kTriggerSection, key, goal->revealTime);
  }
  // Any failed key discards the temporary file and leaves the real file as it was.
  if (!w.Ok()) {
    DeleteFileA(temp.c_str());
    return false;
  }
  if (!PlatformRenameFile(temp.c_str(), path)) {
    Log("GoalEditor: %s could not replace %s\n", temp.c_str(), path);
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

void SetGoalDumpLevelCountForTest(int count) {
  // A count outside 1 to the career level count falls back to all career levels.
  g_dumpLevels = count >= 1 && count <= CLevelMgr::kCareerLevels ? count : CLevelMgr::kCareerLevels;
}

// Stops before the first level block that would not fit with the terminator: with limit 100, 90
// bytes so far and a 20-byte block, the dump ends there, earlier blocks kept.
std::string BuildGoalDump(size_t limit) {
  std::string text = "Level goals and resources for ";
  text += kGameTitle;
  text += "\r\n===========================================================================\r\n\r\n";
  for (int level = 1; level <= g_dumpLevels; ++level) {
    const std::string block = DumpLevel(level);
    // The terminator needs its byte too.
    if (text.size() + block.size() + 1 > limit) break;
    text += block;
  }
  return text;
}

bool OpenGoalEditor() {
  // Only game mode 0 opens the editor; other modes answer false.
  if (g_nGameMode != 0) return false;
  // Over a full-screen game the current picture is drawn first, so the game shows behind the dialog.
  if (g_pMainScene && !(g_pMainScene->m_flags & kSceneWindowed)) {
    if (CGameState* state = g_GameStateMgr.GetCurrentGameState()) state->Draw(0);
    if (g_pMainScene->m_pDDrawMgr && g_pMainScene->m_pDDrawMgr->GetDirectDraw())
      g_pMainScene->m_pDDrawMgr->GetDirectDraw()->FlipToGDISurface();
  }
  std::vector<uint8_t> saved(kGoalsBufferSize);
  CSnapshotCursor writer = CSnapshotCursor::ForWrite(saved.data(), saved.size());
  const bool haveSaved = g_GoalMgr.Save(writer);
  const size_t savedLength = writer.Position();
  const int level = g_nCurrentLevel;
  // Decided before the dialog opens, from the probe write of CanWriteGoalLevelFile.
  g_readOnly = !CanWriteGoalLevelFile(level);

  INT_PTR result = 0;
  {
    CDialogPainter painter;
    painter.Install();
    result = DialogBoxParamA(nullptr, "LEVEL_GOALS", g_hMainWnd, &GoalEditorProc, 0);
  }
  // Cancel, and any other result but OK or Restart, ends the goal manager and loads the saved
  // goals back; without a saved copy the edits stay.
  if (result != IDOK && result != kGoalEdRestart) {
    if (haveSaved) {
      g_GoalMgr.Term();
      CSnapshotCursor reader = CSnapshotCursor::ForRead(saved.data(), savedLength);
      if (!g_GoalMgr.Load(reader)) Log("GoalEditor: the goals could not be restored\n");
    }
    return false;
  }
  // An accepted dialog redraws the top bar, marks the bar menu and redraws the goals' mini display
  // before anything is written.
  PlayView().RequestTopBarRedraw();
  PlayView().MarkBarMenuForUpdate();
  g_GoalMgr.DrawMiniDisplay();
  bool written = false;
  // In read-only mode nothing is written; the job-drive cue plays only after a written file.
  if (!g_readOnly) {
    written = WriteGoalLevelFile(level, g_LevelMgr.GetParams(), g_GoalMgr);
    if (written) PlaySoundJobDriveStart();
  }
  // Restart reloads goals and level data from disk only when the write succeeded, then posts the
  // reset sub-state command to the main window.
  if (result == kGoalEdRestart) {
    // Times, resources, rows and triggers all come from the written file; after a failed write the level
    // replays the archive's values.
    if (written) {
      g_bReloadGoalsFromDisk = 1;
      g_LevelMgr.RequestLooseReload();
    }
    PostMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(kCmdPlayJumpSubState, 0), kSubReset);
  }
  return true;
}
