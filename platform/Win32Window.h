// Windows, the message queue, input state, accelerators and menus.
//
// One process-wide FIFO queue holds posted messages for every window. PostMessageA may be called from
// any thread; everything else here belongs to the main thread, which alone pumps the system's events
// (inside PeekMessageA) and turns them into messages. Window sizes are client sizes: there are no
// frames, captions or menu bars, so GetSystemMetrics reports 0 for them.
#pragma once

#include "platform/Win32Types.h"

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_IME_CHAR 0x0286
#define WM_USER 0x0400

#define UNICODE_NOCHAR 0xFFFF

// WM_SYSCOMMAND values.
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// WM_SIZE kinds (wParam).
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// PeekMessageA.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Mouse key flags in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_APPWINDOW 0x00040000u

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_SWAPBUTTON 23

#define BLACK_BRUSH 4
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// The process's own module handle (never null).
HINSTANCE GetModuleHandleA(LPCSTR moduleName);

// Window classes and windows. CreateWindowExA sends WM_CREATE (lParam: the CREATESTRUCTA) before it
// returns; a window proc answering -1 to it fails the creation. DestroyWindow sends WM_DESTROY, and
// messages still queued for that window are dropped.
ATOM RegisterClassA(const WNDCLASSA* wndClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// Returns whether the window was visible before. Showing a window that is not active (any command but
// SW_HIDE, SW_MINIMIZE and SW_SHOWMINIMIZED) sends WM_ACTIVATEAPP (1); later focus changes reported by
// the system post WM_ACTIVATEAPP (0 or 1) when the state changes.
BOOL ShowWindow(HWND hwnd, int command);
// With a class name, the first live window of that class (any case), whatever its title: the title is
// ignored, since a running game may have renamed its window. Without one, the first window with that
// title (any case). Only this process's windows are seen (SingleInstance.h covers other processes).
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// Raises the window; TRUE for a live window.
BOOL SetForegroundWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);

// Messages from the system (besides input and the frame messages):
// - the maximise box gives WM_SYSCOMMAND (SC_MAXIMIZE), after the system maximised the window; a window
//   procedure may undo that (ShowWindow SW_RESTORE) or pass it on to DefWindowProcA;
// - a new desktop size (a display event of the system, or PlatformSetDesktopSize below) posts
//   WM_DISPLAYCHANGE to every window: wParam the desktop's bits per pixel (GetDeviceCaps BITSPIXEL),
//   lParam MAKELPARAM(width, height).
// Messages. PeekMessageA pumps the system's events first (on the main thread), then takes the oldest
// message matching the window (null: any) and the range (0, 0: all); a destroyed window as filter
// gives FALSE. WM_PAINT is queued once however often the window is exposed before it is taken.
// PostMessageA accepts a live window or null (a message for no window, which DispatchMessageA
// ignores) and fails for anything else, or when about a million messages already wait.
// SendMessageA calls the window procedure at once (0 for a destroyed window).
// PostQuitMessage makes WM_QUIT come after every posted message, and only to a filter naming no window.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Queues WM_CHAR 8, 9, 13 or 27 at the front for the Backspace, Tab, Enter and Escape key downs.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// WM_CLOSE destroys the window; Alt+F4 (WM_SYSKEYDOWN) sends WM_SYSCOMMAND (SC_CLOSE); SC_CLOSE sends
// WM_CLOSE, SC_RESTORE and SC_MINIMIZE show the window so, SC_MAXIMIZE shows it maximised and sends
// WM_SIZE (SIZE_MAXIMIZED, client size); everything answers 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Accelerators: the built-in table of that name (a new handle each time; destroy it). A key down (or
// system key down) whose Ctrl, Alt and Shift set (GetKeyState) matches a virtual-key entry exactly
// sends WM_COMMAND (high word 1, low word the command) to hwnd and returns 1; an entry without
// FVIRTKEY matches WM_CHAR (WM_SYSCHAR with FALT) of that character. The key is still for the caller
// to translate and dispatch.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);
#define TranslateAccelerator TranslateAcceleratorA

// Menus have no bar here: a loaded menu is a handle, and its commands are reached through accelerators.
// A window destroys the menu it was created with. Icons and cursors are handles of the built-in
// resources (null when missing); with no instance, the system's ids (IDC_ARROW...) give tokens.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL DestroyMenu(HMENU menu);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The cursor shown over the game's windows (null: none); returns the one before. IDC_WAIT of the
// system shows the busy cursor, any other the arrow. GetCursor gives the current one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count of the cursor, one per process: TRUE adds one, FALSE takes one away; the new count
// is returned. The cursor is visible while the count is 0 or more.
int ShowCursor(BOOL show);
HGDIOBJ GetStockObject(int object);

// Input state and metrics. SM_CXSCREEN and SM_CYSCREEN give the desktop size, or 0 when the display
// cannot be reached (as the system answers a failed query: 0 is never a size; the display start is
// retried for about 1.5 s first and its failure written to the error stream); frames, captions and
// menus measure 0. A display with no screen (SDL's offscreen or dummy driver, which SDL falls back on
// when no window system answers) counts as unreachable unless SDL_VIDEODRIVER names it.
// SM_SWAPBUTTON answers 0: the mouse events already carry the logical buttons (a test setting below
// makes it answer 1).
int GetSystemMetrics(int index);
// A rectangle (screen coordinates, right and bottom exclusive) grabs the mouse and confines it to that
// part of the windows it covers; null releases it. GetClipCursor reads the rectangle back, or the
// desktop rectangle while the mouse is free.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
// Moves a client point of the window into screen coordinates. FALSE for an unknown window or a null
// point (the point is left as it was).
BOOL ClientToScreen(HWND hwnd, POINT* point);
// High bit: the key (or mouse button) is down as of the events pumped so far. Keys reach a window only
// while it has the focus, so before any window of the process has had it (at start-up, for instance)
// every key reads as not held.
SHORT GetAsyncKeyState(int vk);
// High bit: down as of the key and mouse messages taken from the queue so far (what accelerators
// read); low bit: toggled by each press. Left/right variants of Shift, Ctrl and Alt are kept too.
SHORT GetKeyState(int vk);
// The window's position plus the client coordinates of the last mouse message, so that subtracting
// the window position gives what the mouse messages carry.
BOOL GetCursorPos(POINT* point);

// Test seams. The desktop size that GetSystemMetrics reports (0, 0: the one SDL reports again; a
// negative size: a display that cannot be asked, so 0 is reported; a change of the size reported, while windows exist, posts WM_DISPLAYCHANGE as a real change would), and
// an empty queue: every posted message and a pending WM_QUIT are dropped.
void PlatformSetDesktopSize(int width, int height);
void PlatformFlushMessages();
// What GetSystemMetrics(SM_SWAPBUTTON) answers (false by default).
void PlatformSetSwapMouseButtons(bool swapped);
// The window the last successful SetForegroundWindow raised (null before any).
HWND PlatformLastForegroundWindow();
// Holds a key (or mouse button) down, or lets it go, as GetAsyncKeyState reports it, until the next
// event of that key or the end of the system's input; vk 1 to 255, others are ignored.
void PlatformSetKeyHeld(int vk, bool held);
// ShowCursor's display count, read and set (the setting changes nothing shown until the next call).
int PlatformCursorDisplayCount();
void PlatformSetCursorDisplayCount(int count);
