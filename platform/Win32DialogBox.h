// Modal dialogs from built-in templates (platform/DialogTemplate.h): a small window of their own with
// group frames, labels, radio buttons, tick boxes, push buttons and one-line edits.
//
// What callers may rely on:
// - DialogBoxParamA finds the template as the built-in resource of type "DIALOG" and that name, opens
//   a window of the template's size titled with its caption, sends WM_INITDIALOG (wParam the first
//   control that takes focus, lParam the caller's value) before the window shows, and then runs its
//   own event loop until the dialog procedure calls EndDialog; it returns that result. It returns -1
//   without calling the procedure when the template is missing or malformed, no window can be opened
//   (no display, also one without a screen as GetSystemMetrics tells), or another dialog is already
//   running; and -1 when a scripted run (below) runs out of input.
// - Input: a left click on a tick box toggles it, on a radio ticks it and clears the other radios of
//   its group (consecutive radios in the template), on a push button sends WM_COMMAND with the button's
//   id; a click on an edit gives it the focus. Tab and Shift+Tab move the focus through the controls
//   that take it (a radio group is one stop: its ticked radio, else its first); arrow keys move within
//   a radio group; Space acts as a click on the focused control; Enter sends IDOK (or the focused push
//   button's id); Escape and closing the window send IDCANCEL; Alt with a mnemonic letter clicks that
//   control. Tick boxes and radios also send WM_COMMAND with their id (BN_CLICKED) after changing.
//   Typed text goes to the focused edit up to its limit; Backspace removes the last character.
//   A click on a list (or Space) opens it: its items show below it and a click on one chooses it;
//   Up and Down on a focused closed list choose the previous or next item. A choice that changes the
//   selection sends WM_COMMAND with MAKEWPARAM(id, CBN_SELCHANGE).
// - The procedure's WM_COMMAND has wParam MAKEWPARAM(id, BN_CLICKED or CBN_SELCHANGE) and lParam the
//   control's handle. Nothing else is sent to it. Handles of a dialog and its controls are valid only
//   while it runs.
// - Hidden controls (ShowWindow SW_HIDE on a control's handle) are neither drawn nor take input;
//   disabled ones (EnableWindow FALSE) are drawn greyed and take no input. SetWindowTextA on the
//   dialog's handle changes its title.
// - With an owner, the dialog window is kept above the owner's window (also a full-screen one, which is
//   not minimised while the dialog has the focus). Input for other windows is dropped while a dialog
//   runs, other system events are handed back to the queue when it ends; a quit request sends IDCANCEL
//   and is handed back as well.
// - Drawing: the runner keeps the state of every control and asks the painter set with
//   PlatformSetDialogPainter to draw the dialog into a 32-bit pixel buffer (0x00RRGGBB, top row first),
//   which it shows. Without a painter it shows plain frames. The painter is called on the main thread,
//   once when the window shows, after every change and at least every 250 ms (for a caret).
// - Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/Win32Dialog.h"  // IDOK, IDCANCEL
#include "platform/Win32Types.h"

#define WM_INITDIALOG 0x0110
#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define CBN_SELCHANGE 1
// List messages (SendDlgItemMessageA on a list control).
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151

typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The instance is accepted and ignored: templates are the program's own resources.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// Ends the running dialog with the result once the procedure returns; FALSE for another handle.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The control's handle, or null when the dialog has no control of that id.
HWND GetDlgItem(HWND dialog, int id);
// Ticks (BST_CHECKED) or clears a tick box or radio button; FALSE for an unknown control or kind.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// BST_CHECKED or BST_UNCHECKED; BST_UNCHECKED for an unknown control.
UINT IsDlgButtonChecked(HWND dialog, int id);
// Ticks checkId and clears every other radio whose id lies in firstId..lastId; FALSE when checkId is
// not a radio of the dialog.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// The control's text (an edit's text is cut to its limit); FALSE for an unknown control or null text.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most max - 1 bytes of the control's text and a terminator; returns the count copied
// (0 for an unknown control, a null buffer or max < 1).
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int max);
// The number as decimal text ("%u", or "%d" when isSigned).
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The text read as a decimal number: blanks, an optional sign (when isSigned), digits, trailing blanks;
// *translated (when given) FALSE and 0 returned for anything else or a value out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
// The list messages: CB_ADDSTRING (lParam the text) answers the new item's index, CB_SETITEMDATA sets
// item wParam's value, CB_GETITEMDATA reads it, CB_SETCURSEL chooses item wParam (-1 none; no
// notification), CB_GETCURSEL answers the chosen index, CB_GETCOUNT the count, CB_RESETCONTENT empties
// the list. CB_ERR for a control that is not a list, an index out of range, or a full list (at most
// kDialogMaxListItems items).
constexpr int kDialogMaxListItems = 256;
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Control handles of a running dialog (GetDlgItem): whether they take input, and whether they show.
// EnableWindow answers whether the control was disabled before.
BOOL EnableWindow(HWND control, BOOL enable);
BOOL IsWindowEnabled(HWND control);
BOOL IsWindowVisible(HWND control);

// What the painter sees.
struct PlatformDialogControlView {
  int kind;  // PlatformDialogControlKind
  int id;
  RECT rect;         // inside the dialog, right and bottom exclusive
  const char* text;  // UTF-8, with its "&" marks (the painter hides them)
  bool checked;      // tick boxes and radios
  bool focused;      // the control that has the keyboard focus
  bool pressed;      // held down by the mouse or Space
  bool isDefault;    // the push button Enter presses (IDOK)
  int limit;         // edits: most characters held
  bool disabled;     // drawn greyed (hidden controls are not in the view)
  const char* const* items;  // lists: the texts, itemCount of them (text is the chosen one, or "")
  int itemCount;
  bool open;                 // lists: showing their items below the control
};

struct PlatformDialogView {
  const char* templateName;
  const char* caption;
  int width;
  int height;
  const PlatformDialogControlView* controls;
  int controlCount;
};

// Where an open list shows its item: rows of kDialogListRowHeight below the control, the whole drop
// moved up to stay inside the dialog; false for an item that does not fit (or out of range).
constexpr int kDialogListRowHeight = 18;
bool PlatformDialogListItemRect(const RECT& control, int itemCount, int dialogHeight, int item, RECT* out);

// Draws view into pixels (view.width × view.height, pitch in pixels). user is the value given below.
typedef void (*PlatformDialogPainter)(const PlatformDialogView& view, uint32_t* pixels, int pitch, void* user);
// One painter for every dialog; null restores the plain frames.
void PlatformSetDialogPainter(PlatformDialogPainter painter, void* user);

// Test seam: scripted input. While a script is set, dialogs take their input from it instead of the
// user: each action is turned into the events a user would cause (clicks at the control's centre, key
// presses, typed text) and handled by the same code, one action at a time, with no waiting. A dialog
// still open when the script runs out ends with -1. Actions left over stay for the next dialog.
struct PlatformDialogAction {
  enum Kind { kClick, kClickAt, kKey, kType, kChoose };
  Kind kind;
  int id = 0;        // kClick: the control
  int x = 0, y = 0;  // kClickAt: dialog coordinates
  int key = 0;       // kKey: VK_TAB, VK_SPACE, VK_RETURN, VK_ESCAPE, VK_BACK, VK_UP, VK_DOWN, VK_LEFT,
                     // VK_RIGHT, or a letter 'A'..'Z' / digit
  bool shift = false;
  bool alt = false;
  std::string text;  // kType
  int item = 0;      // kChoose: the item of list id chosen (as a user opening it and clicking the item)
  static PlatformDialogAction Click(int controlId);
  static PlatformDialogAction ClickAt(int x, int y);
  static PlatformDialogAction Key(int vk, bool shift = false, bool alt = false);
  static PlatformDialogAction Type(const std::string& text);
  static PlatformDialogAction Choose(int listId, int item);
};
void PlatformScriptDialogInput(const std::vector<PlatformDialogAction>& actions);
void PlatformStopScriptingDialogInput();
// Actions not yet used.
size_t PlatformScriptedDialogActionsLeft();

// Test seam: what the last dialog showed.
struct PlatformDialogRecord {
  std::string templateName;
  std::string caption;  // the window's title
  int width = 0;
  int height = 0;
  bool hadOwner = false;
  bool keptAboveOwner = false;
  INT_PTR result = 0;
  std::vector<uint32_t> lastFrame;  // the last picture shown, width × height
  // Each control's text and state when the dialog ended, in template order.
  struct Control {
    int id;
    std::string text;
    bool disabled;
    bool hidden;
  };
  std::vector<Control> controls;
};
PlatformDialogRecord PlatformLastDialogRecord();
