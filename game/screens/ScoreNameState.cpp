/*
 * Runs the score name dialog. Over the play screen it takes a name for the new score (or shows a
 * cheater notice), stores it, and then, when online, works through the score table slots. It
 * uploads and fetches them in turn with a working animation, and switches to an error box with a
 * stay-offline check box if one fails. Mode decides the frame, the button and what is drawn;
 * Update drives the cursor blink, the animation and StepUpload each frame. Every way out goes
 * through Close, which pops the dialog and posts kCmdScoreNameClosed.
 */
#include "game/screens/ScoreNameState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "game/app/CheatCodes.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocText.h"
#include "game/app/LocalScores.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/ScoreTables.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/play/LevelMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "game/screens/GameCheckBox.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32CodePage.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Each set is paired with its archive folder and loaded at most once by LoadSets.
constexpr const char kBoxSet[] = "GAME_MESSAGEBOXES";
constexpr const char kBoxFolder[] = "GAME_IMAGES_MESSAGEBOXES";
constexpr const char kWorkingSet[] = "GAME_WORKING";
constexpr const char kWorkingFolder[] = "GAME_IMAGES_WORKING";
constexpr const char kAnimationSet[] = "GAME_WORKING_ANIMATION";
constexpr const char kAnimationFolder[] = "GAME_IMAGES_WORKING_ANIMATION";
constexpr const char kCheckBoxSet[] = "GAME_CHECKBOXES";
constexpr const char kCheckBoxFolder[] = "GAME_IMAGES_CHECKBOXES";
constexpr int kCheaterFrame = 1;
constexpr int kNameFrame = 34;
constexpr int kErrorFrame = 12;
constexpr int kWorkingFrame = 1;
constexpr int kHeaderSize = 20;
constexpr int kHeaderMax = 253;
constexpr int kBodyMax = 1022;
constexpr int kNameTextSize = 18;
constexpr int kButtonRowAbove = 41;
constexpr int kDownloadFirst = 8;

CZekImageSet* FindSet(const char* name) {
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  return sets ? sets->FindSet(name) : nullptr;
}

// Loads only when the set is not already present; a missing scene, archive or folder leaves it
// unloaded without an error.
void LoadSetOnce(const char* name, const char* folder) {
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  CRezMgr* archive = GetMainArchive();
  if (sets && archive && !sets->PeekSet(name))
    if (CRezDir* dir = archive->GetDirFromPath(folder)) sets->LoadSet(dir, name);
}

// Null unless the engine exists and is initialised, so callers skip their text.
CZekText* ReadyTextEngine() {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  return engine && engine->IsInitialised() ? engine : nullptr;
}

bool ReadBuildFlag(const char* key) { return g_GameInfo.GetBool("BUILD", nullptr, nullptr, key, false); }

bool Offline() { return g_GameOptions.noCommunication; }

}  // namespace

// The qualified call runs this class's Reset directly.
CScoreNameState::CScoreNameState() { CScoreNameState::Reset(); }

CScoreNameState::~CScoreNameState() = default;

void CScoreNameState::Reset() {
  // The state layer's Init resets the state: what this dialog set up before it stays.
  if (m_bKeepAcrossReset) {
    CMessageBoxState::Reset();
    return;
  }
  m_nMode = kModeName;
  m_bCheater = false;
  m_bOverPlay = false;
  m_wideName.clear();
  m_shownName.clear();
  m_bCursorShown = false;
  m_bCursorDisabled = false;
  m_nBlinkTime = 0;
  m_nMaxNameSize = kMaxUnits;
  m_bUploading = false;
  m_nStarted = 0;
  m_nUploadStart = 0;
  for (int i = 0; i < kSlots; ++i) {
    m_results[i] = CHighScoreMgr::kPollIdle;
    m_startTimes[i] = 0;
  }
  // Starting at the last frame makes the first animation step wrap to frame 1.
  m_nAnimationFrame = kAnimationFrames;
  m_nAnimationTime = 0;
  m_bClosing = false;
  CMessageBoxState::Reset();
}

// A high surrogate followed by a low one is combined into one code point, and any lone surrogate
// is dropped. For example, é (U+00E9) falls in the two-byte branch and gives C3 A9.
std::string CScoreNameState::Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string CScoreNameState::GetName() const { return Utf8FromUtf16(m_wideName); }

void CScoreNameState::RefreshShownName() {
  m_shownName = GetName();
  // The underscore is the cursor in its shown phase.
  if (m_bCursorShown) m_shownName += '_';
}

void CScoreNameState::LoadSets() {
  LoadSetOnce(kBoxSet, kBoxFolder);
  LoadSetOnce(kWorkingSet, kWorkingFolder);
  LoadSetOnce(kAnimationSet, kAnimationFolder);
  LoadSetOnce(kCheckBoxSet, kCheckBoxFolder);
}

bool CScoreNameState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  g_pNewestScoreEntry = nullptr;
  g_nDailyRankSlot = 0;
  g_nAllTimeRankSlot = 0;
  // Slots from kDownloadFirst on hold fetched tables; they are emptied so older results do not
  // show.
  for (int slot = kDownloadFirst; slot < kSlots; ++slot)
    if (CHighScoreMgr* view = GetScoreTableSlot(slot)) view->ClearEntries();
  m_nAnimationFrame = kAnimationFrames;
  m_nMaxNameSize = g_GameInfo.GetInt("BUILD", nullptr, nullptr, "SCORE_NAME_MAX_SIZE", kMaxUnits);
  // A negative limit is raised to 0, and then no character can be typed.
  if (m_nMaxNameSize < 0) m_nMaxNameSize = 0;
  // Either spelling of the build key turns the cursor off.
  m_bCursorDisabled = ReadBuildFlag("disablescorenamecursor") || ReadBuildFlag("DISABLE_SCORE_NAME_CURSOR");
  LoadSets();

  CGameState* below = g_GameStateMgr.GetSuspendedGameState();
  // A name is asked for only over the play state; elsewhere the dialog only uploads, or skips when
  // offline.
  m_bOverPlay = below && below->GetId() == kStatePlay;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
  if (m_bOverPlay) {
    m_nMode = kModeName;
    // A cheater gets the notice frame and types nothing; OK then stores no score.
    m_bCheater = g_CheatCodes.AreCodesUsed();
    if (m_bCheater) {
      m_nFrame = kCheaterFrame;
    } else {
      m_nFrame = kNameFrame;
      const char* stored = g_SavedGames.GetScoreName();
      // The stored name is UTF-8; it is typed in again so the same limits hold.
      m_wideName.clear();
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(stored ? stored : ""); *p;) {
        uint32_t cp = *p;
        // The lead byte gives the count of continuation bytes and keeps its payload bits: C3 A9
        // gives extra 1 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        cp = extra == 3 ? cp & 0x07 : extra == 2 ? cp & 0x0F : extra == 1 ? cp & 0x1F : cp;
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) cp = (cp << 6) | (*p & 0x3F);
        // A sequence cut short by a non-continuation byte is dropped. TypeCodePoint applies the
        // same checks and limits as typing.
        if (extra == 0) TypeCodePoint(cp);
      }
      m_bCursorShown = !m_bCursorDisabled;
      m_nBlinkTime = GetTickCount();
    }
  } else if (Offline()) {
    // Skip mode closes the dialog on the first Update.
    m_nMode = kModeSkip;
    m_nFrame = kWorkingFrame;
  } else {
    m_nMode = kModeUpload;
    std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kWorkingSet);
    m_nFrame = kWorkingFrame;
  }
  RefreshShownName();
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  m_bKeepAcrossReset = true;
  const bool opened = InitDialog(id, a, b, c);
  m_bKeepAcrossReset = false;
  if (!opened) return false;
  // The blink clock restarts after the dialog stands, so the first toggle comes kBlinkMs after it
  // opens.
  m_nBlinkTime = GetTickCount();
  // The first managers start on the first frame, once the dialog stands.
  if (m_nMode == kModeUpload) StartUpload();
  return true;
}

void CScoreNameState::Term() {
  // Server requests still in flight are cancelled if the dialog goes away during an upload.
  if (m_bUploading) CancelAll();
  m_bUploading = false;
  CMessageBoxState::Term();
}

bool CScoreNameState::TypeCodePoint(uint32_t cp) {
  // C0 and C1 control codes, surrogate values and anything beyond U+10FFFF are refused without a
  // change.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  std::u16string next = m_wideName;
  // A character above the basic plane takes two units, and both count toward the unit limits.
  if (cp >= 0x10000) {
    next += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    next += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    next += static_cast<char16_t>(cp);
  }
  // The name must fit both the fixed and the configured unit limits, and its UTF-8 form must stay
  // strictly below kMaxBytes.
  if (static_cast<int>(next.size()) > kMaxUnits || static_cast<int>(next.size()) > m_nMaxNameSize) return false;
  if (Utf8FromUtf16(next).size() >= static_cast<size_t>(kMaxBytes)) return false;
  m_wideName = std::move(next);
  RefreshShownName();
  return true;
}

bool CScoreNameState::Backspace() {
  if (m_wideName.empty()) return false;
  const char16_t last = m_wideName.back();
  m_wideName.pop_back();
  // A trailing surrogate pair is removed whole, so a backspace never leaves half a character.
  if (last >= 0xDC00 && last <= 0xDFFF && !m_wideName.empty() && m_wideName.back() >= 0xD800 &&
      m_wideName.back() <= 0xDBFF)
    m_wideName.pop_back();
  RefreshShownName();
  return true;
}

bool CScoreNameState::OnChar(WPARAM wParam, LPARAM) {
  if (m_nMode != kModeName || m_bCheater) return false;
  const unsigned char byte = static_cast<unsigned char>(wParam & 0xFF);
  // The low byte is read as Windows-1252 and turned into a code point; 0x08 is backspace.
  const bool changed = byte == VK_BACK ? Backspace() : TypeCodePoint(CodePointFromWindows1252(byte));
  if (changed) NameChanged();
  // Returns true even when nothing changed, so the key counts as handled.
  return true;
}

bool CScoreNameState::OnUniChar(WPARAM wParam, LPARAM) {
  // UNICODE_NOCHAR is the system's check for whether WM_UNICHAR is handled; the answer is true in
  // every mode.
  if (wParam == UNICODE_NOCHAR) return true;
  if (m_nMode != kModeName || m_bCheater) return false;
  const uint32_t cp = static_cast<uint32_t>(wParam);
  const bool changed = cp == VK_BACK ? Backspace() : TypeCodePoint(cp);
  if (changed) NameChanged();
  return true;
}

// Mended fault: each key redrew the whole box, and drawing a box's contents fades it in (250 ms that read
// no input): a name typed quickly queued its keys and the OK click behind seconds of fades, the box showed
// half-faded with part of the name, and the score reached the disk seconds after OK. A key redraws the
// field alone, as the cursor's blink does; the next frame shows it.
void CScoreNameState::NameChanged() {
  PlaySoundCue("GAME_TICK");
  DrawNameField();
}

bool CScoreNameState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_RETURN) {
    // Enter is ignored during an upload, which only Cancel or Escape can stop.
    if (m_nMode != kModeUpload) PostDialogCommand(kCmdOk);
    return true;
  }
  if (vk == VK_ESCAPE) {
    // Escape cancels an upload; in the other modes it acts as OK, so in name mode it also stores
    // the name.
    PostDialogCommand(m_nMode == kModeUpload ? kCmdCancel : kCmdOk);
    return true;
  }
  return true;
}

// The image set and frame change only for the upload and error modes. Dropping the buttons lets
// CreateButtons rebuild the button for the new mode, and Draw(1) redraws the whole box.
void CScoreNameState::EnterMode(Mode mode) {
  m_nMode = mode;
  if (mode == kModeUpload) {
    std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kWorkingSet);
    m_nFrame = kWorkingFrame;
  } else if (mode == kModeError) {
    std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
    m_nFrame = kErrorFrame;
  }
  m_guiMgr.RemoveAll();
  m_bButtonsCreated = false;
  if (mode == kModeUpload || mode == kModeError) PlaySoundWorkingDialog();
  Draw(1);
}

void CScoreNameState::Close(DWORD command) {
  // Guards against a second close, for example when both Update and a posted command reach this
  // point.
  if (m_bClosing) return;
  m_bClosing = true;
  g_nDialogResult = command;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  // The command travels in lParam; only globals are used after PopDialog.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdScoreNameClosed, static_cast<LPARAM>(command));
}

bool CScoreNameState::OnCommand(WORD, WORD id, LPARAM) {
  switch (id) {
    case kCmdOk:
      // Only name mode stores anything; in the error mode OK just closes.
      if (m_nMode == kModeName) {
        m_bCursorShown = false;
        RefreshShownName();
        if (!m_bCheater) {
          const std::string name = GetName();
          AddLocalScore(name.c_str());
          g_SavedGames.SetScoreName(name.c_str());
          // The score goes to the writer now: closing fades the box out and the screen after it is set up
          // before the next frame would hand it over, and a kill meanwhile lost it.
          g_GameMgr.CommitSettings();
        }
        if (!Offline()) {
          EnterMode(kModeUpload);
          StartUpload();
          return true;
        }
      }
      Close(id);
      return true;
    case kCmdCancel:
      if (m_nMode == kModeUpload) {
        CancelAll();
        m_bUploading = false;
        EnterMode(kModeError);
        return true;
      }
      Close(id);
      return true;
    case kCmdStayOnline:
    case kCmdStayOffline:
      // The check box's two commands set the offline option unless startup locked it; they do not
      // close the dialog.
      if (!g_StartupValues.noCommunicationLocked) g_GameOptions.noCommunication = id == kCmdStayOffline;
      return true;
    default:
      return false;
  }
}

// Slot results and start times are reset here; StepUpload starts the slots one by one.
void CScoreNameState::StartUpload() {
  m_bUploading = true;
  m_nStarted = 0;
  m_nUploadStart = GetTickCount();
  m_nAnimationTime = m_nUploadStart;
  for (int i = 0; i < kSlots; ++i) {
    m_results[i] = CHighScoreMgr::kPollIdle;
    m_startTimes[i] = 0;
  }
  PlaySoundWorkingDialog();
}

void CScoreNameState::CancelAll() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (CHighScoreMgr* mgr = GetScoreTableSlot(slot)) mgr->CancelServer();
}

// Each call polls the pending slots, then starts further ones. Slot i starts once kStaggerMs × i
// has passed since the upload began, or as soon as slot i-1 ended with done or idle. Slot 0
// therefore starts on the first call, and slot 2 starts at 2 × kStaggerMs unless slot 1 finished
// sooner. A failed slot does not hurry the next one.
bool CScoreNameState::StepUpload() {
  if (!m_bUploading || Offline()) return false;
  for (int i = 0; i < m_nStarted; ++i)
    if (m_results[i] == CHighScoreMgr::kPollPending)
      if (CHighScoreMgr* mgr = GetScoreTableSlot(i)) m_results[i] = mgr->PollServer();
  const DWORD now = GetTickCount();
  while (m_nStarted < kSlots) {
    const int i = m_nStarted;
    const bool previousEnded = i > 0 && (m_results[i - 1] == CHighScoreMgr::kPollDone ||
                                         m_results[i - 1] == CHighScoreMgr::kPollIdle);
    if (now - m_nUploadStart < kStaggerMs * static_cast<DWORD>(i) && !previousEnded) break;
    CHighScoreMgr* mgr = GetScoreTableSlot(i);
    ++m_nStarted;
    m_startTimes[i] = now;
    // A table never set up has nothing to send or fetch: it counts as ended, not failed.
    if (!mgr || !mgr->HasClients()) {
      m_results[i] = CHighScoreMgr::kPollIdle;
      continue;
    }
    // Slots below kLocalSlots send entries; the others fetch them.
    const bool started = i < kLocalSlots ? mgr->BeginPutEntriesToServer() : mgr->BeginGetEntriesFromServer();
    m_results[i] = started ? CHighScoreMgr::kPollPending : CHighScoreMgr::kPollFailed;
  }
  // The upload keeps waiting while any slot is unstarted or pending.
  bool pending = m_nStarted < kSlots;
  bool failed = false;
  for (int i = 0; i < m_nStarted; ++i) {
    if (m_results[i] == CHighScoreMgr::kPollPending) pending = true;
    if (m_results[i] == CHighScoreMgr::kPollFailed) {
      failed = true;
      // One failed download ends the upload at once.
      if (i >= kDownloadFirst) pending = false;
    }
  }
  if (pending) return false;
  // Returns true only when EndUpload closed the dialog, and Update then returns at once.
  return EndUpload(failed);
}

void CScoreNameState::InsertRanked(int rank, int slot) {
  CHighScoreEntry* entry = g_pNewestScoreEntry;
  CHighScoreMgr* view = GetScoreTableSlot(slot);
  // Only ranks 1..kServerEntries are taken. If the fetched table already has the same entry at
  // that rank, nothing is added.
  if (rank < 1 || rank > CHighScoreMgr::kServerEntries || !entry || !view) return;
  const CHighScoreEntry* there = view->GetEntry(rank - 1);
  if (there && there->IsSameAs(*entry)) return;
  // A full table is trimmed before the copy is added.
  if (view->IsFull()) view->TrimEntries();
  view->AddEntryCopy(*entry);
}

bool CScoreNameState::EndUpload(bool failed) {
  m_bUploading = false;
  if (failed) {
    CancelAll();
    EnterMode(kModeError);
    return false;
  }
  // A casual map from 1 to kLocalSlots picks its two fetched tables. Map 2 gives daily slot 8 + 1
  // = 9 and all-time slot 9 + kLocalSlots; any other value adds nothing.
  const int map = g_nCurrentCasualMap >= 1 && g_nCurrentCasualMap <= kLocalSlots ? g_nCurrentCasualMap : 0;
  if (map) {
    InsertRanked(g_nDailyRankSlot, kDownloadFirst + map - 1);
    InsertRanked(g_nAllTimeRankSlot, kDownloadFirst + kLocalSlots + map - 1);
  }
  Close(kCmdOk);
  return true;
}

bool CScoreNameState::Update() {
  if (m_nMode == kModeSkip) {
    Close(kCmdOk);
    return true;
  }
  const DWORD now = GetTickCount();
  // The cursor toggles every kBlinkMs, and only the field is redrawn.
  if (m_nMode == kModeName && !m_bCheater && !m_bCursorDisabled && now - m_nBlinkTime >= kBlinkMs) {
    m_nBlinkTime = now;
    m_bCursorShown = !m_bCursorShown;
    RefreshShownName();
    DrawNameField();
  }
  if (m_nMode == kModeUpload) {
    if (now - m_nAnimationTime >= kAnimationMs) {
      m_nAnimationTime = now;
      // Frames cycle through 1..kAnimationFrames: after the last comes 1.
      m_nAnimationFrame = m_nAnimationFrame % kAnimationFrames + 1;
      DrawAnimation();
    }
    // Closing deletes the dialog: nothing of it may be touched after.
    if (StepUpload()) return true;
  }
  return UpdateShared();
}

void CScoreNameState::CreateButtons() {
  // Buttons are built once per mode, until EnterMode or a failed layout clears the flag; the main
  // scene must be ready.
  if (m_bButtonsCreated || !IsMainSceneReady()) return;
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  const int centre = m_nDialogLeft + m_nDialogHalfWidth;
  const int y = m_nDialogTop + m_nDialogHeight - kButtonRowAbove;
  // The upload box offers Cancel; the name and error boxes offer OK.
  const DWORD command = m_nMode == kModeUpload ? kCmdCancel : kCmdOk;
  auto* button = new CGameButton();
  if (!button->InitByName(static_cast<int32_t>(command), centre, y, static_cast<int32_t>(command), g_pMainScene,
                          MessageBoxKindImageSet(MessageBoxKindFromCommand(command)), 0, kGuiHoverable | kGuiKeepHover) ||
      !m_guiMgr.AddControl(button, true))
    delete button;
  if (m_nMode == kModeError) {
    auto* box = new CGameCheckBox();
    if (box->InitByName(kCmdStayOffline, m_nDialogLeft + kErrorCheckBoxX, m_nDialogTop + kErrorCheckBoxY,
                        kCmdStayOnline, kCmdStayOffline, g_pMainScene, kCheckBoxSet, 0, kGuiHoverable) &&
        m_guiMgr.AddControl(box, true)) {
      // The label beside the box answers clicks too.
      box->SetRect(box->m_rect.left, box->m_rect.top, box->m_rect.right + kErrorCheckBoxWiden, box->m_rect.bottom, false);
      // The box shows the current offline option, and it is disabled when startup locked that
      // option.
      box->SetChecked(g_GameOptions.noCommunication ? 1 : 0);
      if (g_StartupValues.noCommunicationLocked) box->m_flags |= kGuiDisabled;
    } else {
      delete box;
    }
  }
  m_bButtonsCreated = true;
}

void CScoreNameState::DrawCheaterNotice() {
  CDirSurf* surface = GetDialogDrawSurface();
  CZekText* engine = ReadyTextEngine();
  if (!surface || !engine) return;
  char header[kHeaderMax + 1];
  char body[kBodyMax + 1];
  GetLocText("NO_HIGH_SCORE_CHEATER_TITLE", header, sizeof(header), "");
  GetLocText("NO_HIGH_SCORE_CHEATER_BODY", body, sizeof(body), "");
  // Titles are upper-cased when the message-box option asks for it.
  if (g_bMessageBoxUpperCaseTitles) UpperCase(header);
  const int left = m_nDialogLeft, top = m_nDialogTop;
  const int right = left + m_nDialogWidth, bottom = top + m_nDialogHeight;
  // The header is drawn in white with an outline at kHeaderSize + 4, which is 24.
  m_painter.DrawTextOutlined(surface, header, left + 50, top + 28, right - 50, top + 58, kHeaderSize + 4, 2, 2,
                             "TAHOMA", engine, 255, 255, 255, 255, 255, 17, 0, 0, 0);
  m_painter.DrawTextOutlined(surface, body, left + 30, top + 50, right - 30, bottom - 40, 16, 0, 0, "TAHOMA", engine,
                             255, 200, 72, 130, 72, 17, 0, 0, 0);
}

// Mended fault: the field narrowed what a present shows to its own rectangle, and in full screen a present
// copies only that: the box faded in as its field alone and never came to the screen, and its OK button never
// lit. Every frame composes the whole box anyway, so the whole of it is shown.
void CScoreNameState::DrawNameField() {
  CDirSurf* surface = GetDialogDrawSurface();
  if (!surface || m_nMode != kModeName || m_bCheater) return;
  const int left = m_nDialogLeft, top = m_nDialogTop;
  // The field is 377 × 33 px inside the box. It is filled dark, then the name is drawn on one
  // line, left-aligned and clipped.
  RECT field{left + 37, top + 168, left + 414, top + 201};
  // A surface smaller than the box (a test's) gets what of the field lies on it.
  RECT fill{std::max<LONG>(field.left, 0), std::max<LONG>(field.top, 0),
            std::min<LONG>(field.right, surface->GetWidth()), std::min<LONG>(field.bottom, surface->GetHeight())};
  if (fill.left < fill.right && fill.top < fill.bottom) surface->FillRect(&fill, PackColour(8, 8, 8));
  if (CZekText* engine = ReadyTextEngine())
    m_painter.DrawTextColored(surface, m_shownName.c_str(), left + 42, top + 169, left + 412, top + 200, kNameTextSize,
                              1, 1, "comic", engine, 255, 255, 255, 255, 255, kTextLeft | kTextNoWrap | kTextClip);
}

void CScoreNameState::DrawAnimation() {
  // Does nothing outside upload mode, so DrawContents can call it in any mode.
  if (m_nMode != kModeUpload) return;
  CZekImageSet* set = FindSet(kAnimationSet);
  if (!set) return;
  m_painter.DrawImageFrame(kAnimationX, kAnimationY, set, m_nAnimationFrame);
}

bool CScoreNameState::DrawContents(bool full) {
  if (!LayoutDialog(full)) {
    // Clearing the flag lets the next successful draw rebuild the buttons.
    m_bButtonsCreated = false;
    return false;
  }
  // While this flag is set, controls drop their saved backgrounds, because the box under them is
  // being redrawn.
  g_bDrawingContents = true;
  if (m_nMode == kModeName) {
    if (m_bCheater)
      DrawCheaterNotice();
    else
      DrawNameField();
  }
  DrawAnimation();
  FinishDraw();
  return true;
}
