// The layer of the modal dialogs that run one server request behind an animated "working" picture with
// a Cancel button. A working dialog supplies StartRequest, CancelRequest and PollRequest; the layer
// starts the request at Init, polls it every frame while it runs (phase 1), animates the picture, and
// closes the dialog once the request is done (phase 2). Phase 3 shows a communication error in a plain
// message box until the player closes it.
//
// While the request runs the dialog never closes as OK: Escape (phases 0, 1 and 3) and, in phase 3,
// Enter and Space post Cancel, which cancels the request. Cancel keeps the layer's closing: the result
// kept, the screen below redrawn, the dialog popped and 42045 posted with the result tag.
#pragma once

#include "game/screens/MessageBoxState.h"

class CWorkingDialogState : public CMessageBoxState {
public:
  enum Phase { kPhaseStarting = 0, kPhaseRunning = 1, kPhaseDone = 2, kPhaseError = 3 };
  static constexpr int kAnimationFrames = 5;
  static constexpr DWORD kAnimationStepMs = 150;
  static constexpr int kAnimationX = 511, kAnimationY = 399;
  static constexpr DWORD kKeepOpenMs = 1500;
  static constexpr int kButtonRaise = 2;
  static constexpr int kResultTextSize = 1024;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // Phase 2 closes the dialog (after kKeepOpenMs with keep-open); otherwise the layer's Update, and in
  // phase 1 the request polled and, while it still runs, the animation stepped.
  bool Update() override;
  // Cancel (42033) or No (42037), not in phase 2: Cancel().
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  // Only Cancel, on the layer's row raised by kButtonRaise pixels.
  void CreateButtons() override;
  bool DrawContents(bool full) override;

  virtual bool StartRequest() = 0;
  virtual void CancelRequest() = 0;
  virtual void PollRequest() = 0;
  // Phase 3: the plain box (frame 1 of "GAME_MESSAGEBOXES") with the communication-error header and body.
  virtual void ShowCommError();
  virtual void AnimateWorking();
  // Cancels a running request (which closes the dialog through Cancel again); in any other phase closes
  // the dialog with Cancel as the result. Nothing of the dialog may be touched after it returns.
  virtual void Cancel();
  // The picture set and frame, the result text as the request's body, the contents drawn.
  virtual void ShowResult(const char* imageSet, int frame);
  virtual void SetPhase(int phase);

  int GetPhase() const { return m_nPhase; }
  int GetAnimationFrame() const { return m_nAnimationFrame; }
  void SetKeepOpen(bool keepOpen) { m_bKeepOpen = keepOpen; }

protected:
  // The layer's closing with this result; the dialog is gone afterwards.
  void CloseWithResult(DWORD result);

  int m_nPhase = kPhaseStarting;
  DWORD m_nPhaseTime = 0;
  int m_nAnimationFrame = kAnimationFrames;
  DWORD m_nAnimationTime = 0;
  bool m_bKeepOpen = false;
  bool m_bClosing = false;
  char m_szResultText[kResultTextSize] = "";
};
