// The score name dialog (SCORENAME 8), a dialog of the message-box layer. Over the play screen after a
// casual game it asks for the player's score name, records the score in the map's local table and keeps
// the name in the profile; then (or at once when opened elsewhere) it uploads the eight local tables and
// downloads the sixteen server views, with an animation and a Cancel button. A failed or cancelled
// upload turns it into an error box whose check box turns online scores off. With online scores off it
// never talks to the server. Closing posts 42066 with the closing command.
#pragma once

#include <string>

#include "game/screens/MessageBoxState.h"

enum ScoreNameCommand : DWORD {
  kCmdScoreNameClosed = 42066,
  kCmdStayOnline = 42099,
  kCmdStayOffline = 42100,
};

class CScoreNameState : public CMessageBoxState {
public:
  enum Mode { kModeName = 0, kModeUpload = 1, kModeError = 2, kModeSkip = 3 };
  static constexpr int kSlots = 24;
  static constexpr int kLocalSlots = 8;
  static constexpr int kMaxUnits = 128;
  static constexpr int kMaxBytes = 128;
  static constexpr DWORD kStaggerMs = 333;
  static constexpr DWORD kBlinkMs = 250;
  static constexpr DWORD kAnimationMs = 250;
  static constexpr int kAnimationFrames = 5;
  static constexpr int kAnimationX = 408, kAnimationY = 373;
  // The error box's check box: its centre from the box's top-left corner, and how far its clickable area
  // reaches right past the box to take in the label the box's picture writes beside it.
  static constexpr int kErrorCheckBoxX = 58, kErrorCheckBoxY = 303, kErrorCheckBoxWiden = 200;

  CScoreNameState();
  ~CScoreNameState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // Enter posts 42032 except while uploading; Escape posts 42033 while uploading, else 42032 (the typed
  // name is accepted).
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  // A Windows-1252 byte; Backspace removes the last character.
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  // Any code point (UNICODE_NOCHAR answers that the window takes them).
  bool OnUniChar(WPARAM wParam, LPARAM lParam) override;
  void CreateButtons() override;
  bool DrawContents(bool full) override;

  // Appends a code point to the name when the name keeps under 128 UTF-16 units, under the maximum name
  // size and under 128 bytes of UTF-8; refuses control characters and surrogates. True when taken.
  bool TypeCodePoint(uint32_t codePoint);
  bool Backspace();

  Mode GetMode() const { return m_nMode; }
  bool IsCheater() const { return m_bCheater; }
  const std::u16string& GetWideName() const { return m_wideName; }
  // The name as UTF-8, without the cursor.
  std::string GetName() const;
  // The name as drawn: with "_" while the cursor shows.
  const std::string& GetShownName() const { return m_shownName; }
  bool IsCursorShown() const { return m_bCursorShown; }
  bool IsCursorDisabled() const { return m_bCursorDisabled; }
  int GetMaxNameSize() const { return m_nMaxNameSize; }
  int GetAnimationFrame() const { return m_nAnimationFrame; }
  int GetStarted() const { return m_nStarted; }
  int GetSlotResult(int slot) const { return slot >= 0 && slot < kSlots ? m_results[slot] : 0; }
  DWORD GetStartTime(int slot) const { return slot >= 0 && slot < kSlots ? m_startTimes[slot] : 0; }

  // UTF-16 units as UTF-8 (unpaired surrogates, which never get in, would be dropped).
  static std::string Utf8FromUtf16(const std::u16string& text);
  // After a successful upload: the newest entry put into the server view of the slot when the board
  // ranked it 1..20, unless the view's entry at that rank is already the same; a full view first loses
  // its last entry.
  static void InsertRanked(int rank, int slot);

private:
  void EnterMode(Mode mode);
  void StartUpload();
  // Both true when the dialog closed (and is gone).
  bool StepUpload();
  bool EndUpload(bool failed);
  void CancelAll();
  void Close(DWORD command);
  void RefreshShownName();
  // A typed or removed character: the tick, and the field drawn again (shown by the next frame).
  void NameChanged();
  void DrawNameField();
  void DrawCheaterNotice();
  void DrawAnimation();
  void LoadSets();

  Mode m_nMode;
  bool m_bCheater;
  bool m_bOverPlay;
  std::u16string m_wideName;
  std::string m_shownName;
  bool m_bCursorShown;
  bool m_bCursorDisabled;
  DWORD m_nBlinkTime;
  int m_nMaxNameSize;
  bool m_bUploading;
  int m_nStarted;
  DWORD m_nUploadStart;
  int m_results[kSlots];
  DWORD m_startTimes[kSlots];
  int m_nAnimationFrame;
  DWORD m_nAnimationTime;
  bool m_bClosing;
  bool m_bKeepAcrossReset = false;
};
