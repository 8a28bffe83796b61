// The message-box dialog layer: the plain message box (state 5) and the base of every modal dialog of
// the game. A dialog opens over the current screen with the request of MessageBoxRequest.h, draws its
// background image centred (moved by the request's offsets) with a header and body text and up to four
// image buttons, and closes on any command of the button-kind table: the command becomes g_nDialogResult,
// the dialog pops itself and posts WM_COMMAND 42045 with the request's result tag. Time spent in a dialog
// does not count on the game clock, and every dialog leaves the request at its defaults when it ends.
//
// Where it is drawn: when a dialog opens (and at Draw) the screen below draws itself and its sprites into
// the back buffer. In fade mode (g_bMessageBoxFadeIn) that picture becomes the background snapshot and
// the dialog is composed on the dialog layer (cleared to magenta, its colour key); every present composes
// into the screen's background image black, the snapshot with transparency d (plainly when not
// dimming), the cross-fade snapshot while one is pending, then the layer, keyed and clipped to the
// dialog, with transparency t, and presents it. A fade runs t from 255 to 0 and d from 0 to 128 (in), or
// back (out), over kDialogFadeMs of system time. Without fade mode the picture is copied into the
// background image, darkened by a 25 percent fade when dimming, and the dialog is drawn straight onto it.
#pragma once

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameState.h"
#include "game/app/ScreenPainter.h"

class CDirSurf;
class CZekImageSet;

class CMessageBoxState : public CGameState {
public:
  // Width given to a button whose image is missing, for the layout.
  static constexpr int kDefaultButtonWidth = 108;
  static constexpr int kImageSetNameSize = 64;

  CMessageBoxState();
  ~CMessageBoxState() override;

  // The plain message box: clears g_bDrawingContents, uses "GAME_MESSAGEBOXES" (loaded from the archive
  // folder GAME_IMAGES_MESSAGEBOXES when missing) at the request's frame, Enter and Escape both 42032,
  // then InitDialog. A missing image set or frame does not fail: the box opens undrawn and without
  // buttons.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // Fades out (fade mode), the layer's Term, all controls removed, the painter ended, Reset; then the game
  // clock goes back to its value at Init and the request to its defaults. Copes with a dialog whose Init
  // stopped half-way.
  void Term() override;
  void Reset() override;
  // The controls' Update and Draw (dirty ones), g_bDrawingContents cleared, the painter presented when
  // something changed.
  bool Update() override;
  // The screen below drawn fully with its sprites, taken again as the picture under the dialog, then
  // DrawContents (flag != 0).
  bool Draw(DWORD flag) override;
  // A command of the kind table: kept as g_nDialogResult, one more Update (the pressed button shows),
  // the screen below drawn fully, the dialog closed and 42045 posted with the result tag; true. Others
  // false.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // Enter or Space post the Enter command, Escape the Escape command; Y the Enter command when a request
  // button is Yes, N the Escape command when one is No; each with the result tag. Always handled.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  // The painter's present, forced.
  bool Present() override;

  // Makes the request's buttons (only when its first kind is positive): the positive kinds in order, at
  // most four, as CGameButtons centred on one row near the dialog's bottom; a button of OK or Yes becomes
  // the Enter command, of Cancel or No the Escape command.
  virtual void CreateButtons();
  // Layout, header, body, then FinishDraw. False (nothing drawn) when the dialog image is missing.
  virtual bool DrawContents(bool full);

  DWORD GetEnterCommand() const { return m_nEnterCommand; }
  DWORD GetEscapeCommand() const { return m_nEscapeCommand; }
  const RECT& GetContentRect() const { return m_contentRect; }
  // The image set and frame the dialog's picture comes from.
  const char* GetImageSetName() const { return m_szImageSet; }
  int GetImageFrame() const { return m_nFrame; }
  int GetDialogLeft() const { return m_nDialogLeft; }
  int GetDialogTop() const { return m_nDialogTop; }
  CZekGuiMgr& GetGuiMgr() { return m_guiMgr; }
  CScreenPainter& GetPainter() { return m_painter; }

  // The dialog's transparency t and the dim d of a fade pass, elapsed ms after its start (limited to
  // kDialogFadeMs): t 255 → 0 and d 0 → 128 fading in, the reverse fading out; d stays 128 while a
  // cross-fade is pending.
  static void FadeLevels(bool in, bool crossFade, DWORD elapsed, int* t, int* d);
  // Test seam: called once per fade pass, before its present, with t and d.
  static void SetFadePassObserver(void (*observer)(int t, int d, void* user), void* user);

protected:
  // The common Init of every dialog (image set, frame and commands already set): saves the game clock,
  // publishes the painter, fails without a ready scene or back buffer or when the state's Init fails;
  // then draws the screen below, starts the painter, DrawContents (false), plays "GAME_DIALOGPOPUP"
  // (not for MODE and GAMEPLAY) and shows the cursor.
  bool InitDialog(int id, DWORD a, DWORD b, DWORD c);
  // The dialog's image (request frame of its set) centred on the screen and moved by the request's
  // offsets, drawn; the content rectangle set. Without fade mode, when dimming, the picture under the
  // dialog is darkened first. False when the image is missing.
  bool LayoutDialog(bool full);
  // CreateButtons, every control drawn, g_bDrawingContents cleared, then fade in (fade mode) or present.
  void FinishDraw();
  // The contents drawing of dialogs without header and body: layout, then FinishDraw.
  bool DrawPlainContents(bool full);
  // The Update of dialogs that leave g_bDrawingContents alone: controls updated and drawn, forced present.
  bool UpdateShared();
  // The key handler of those dialogs: Enter posts 42032, Escape 42033, both with the result tag; every key
  // is handled.
  bool OnKeyDownShared(WPARAM vk);
  // Fade mode: the dialog layer with its alpha plane copied into the cross-fade snapshot, and
  // g_bCrossFadePending set, so that the next dialog fades from this one.
  void TakeCrossFadeSnapshot();
  // One fade over the background image (fade mode, with a back buffer); a fade-out is skipped while a
  // cross-fade is pending. Ends by clearing g_bCrossFadePending.
  void Fade(bool in);
  // Posts WM_COMMAND (command, result tag) to the main window.
  void PostDialogCommand(DWORD command) const;
  // Composes (fade mode) and presents when forced or when something changed.
  bool PresentDialog(bool force);
  // The dialog's image set by name, loaded from the archive folder when the scene does not hold it yet.
  static void LoadDialogImageSet(const char* setName, const char* folder);
  bool IsFadeMode() const { return m_bFadeMode; }

  char m_szImageSet[kImageSetNameSize];
  int m_nFrame;
  DWORD m_nEnterCommand;
  DWORD m_nEscapeCommand;
  int m_nScreenWidth;
  int m_nScreenHeight;
  int m_nScreenHalfWidth;
  int m_nScreenHalfHeight;
  int m_nDialogWidth;
  int m_nDialogHeight;
  int m_nDialogHalfWidth;
  int m_nDialogHalfHeight;
  int m_nDialogLeft;
  int m_nDialogTop;
  RECT m_contentRect;
  CScreenPainter m_painter;
  CZekGuiMgr m_guiMgr;
  bool m_bButtonsCreated;
  DWORD m_nSavedGameClock;

private:
  // In fade mode: the dialog layer with an alpha plane of 0, cleared to its magenta key, made the target.
  void PrepareDialogLayer();
  void DrawHeader();
  void DrawBody();
  // The background image composed as the class comment says, with crossFadeTransparency < 0 for none.
  void Compose(int t, int d, int crossFadeTransparency);
  bool HasButtonKind(int kind) const;

  bool m_bClockSaved;
  // Fade mode asked for and its dialog surfaces made, as of Init.
  bool m_bFadeMode;
};
