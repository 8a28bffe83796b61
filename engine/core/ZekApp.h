// The application object: registers the window class, creates the one main window and the game
// manager (the frame object), runs the message loop and calls the game manager's per-frame update
// whenever no message waits. A game derives from it to supply its own window and game-manager objects.
//
// Start-up: Init (or Create) → Run until WM_QUIT → Term. A Quit, or a WM_CLOSE from the system, destroys
// the window; its WM_DESTROY terminates the game manager and posts WM_QUIT, which ends Run with 1.
#pragma once

#include "platform/Win32Window.h"

class CZekWindow;
class CZekGameMgr;

// Creation flags (bits of ZekAppCreateParams::flags).
enum : DWORD {
  // A framed window of the given size with the arrow cursor and the menu named like the application.
  // Without it: a pop-up of the screen's size at (0,0) with the cursor named like the application.
  ZEKAPP_FRAMED = 0x001,
  ZEKAPP_CAPTION_ONLY = 0x002,    // caption, system menu and minimise box instead of the overlapped style
  ZEKAPP_CENTRED = 0x004,         // centred on the screen; else the system picks the position
  ZEKAPP_DBLCLKS = 0x008,         // class style CS_DBLCLKS
  ZEKAPP_OWNDC = 0x010,           // class style CS_OWNDC
  ZEKAPP_NO_MENU = 0x020,
  ZEKAPP_POPUP_BORDER = 0x040,    // WS_POPUP | WS_BORDER and no extended style
  ZEKAPP_HIDDEN = 0x080,          // shown with SW_HIDE instead of SW_SHOWNORMAL
  ZEKAPP_NO_SIZING_FRAME = 0x100  // WS_THICKFRAME removed
};

// The block handed to CZekApp::Create. size must be sizeof(ZekAppCreateParams).
struct ZekAppCreateParams {
  DWORD size;
  DWORD flags;
  HINSTANCE instance;
  char commandLine[256];
  char appName[128];
  char title[256];      // empty: the application name
  char className[128];  // empty: "<appName>Class"
  int32_t width;
  int32_t height;
};

class CZekApp {
public:
  // How long handling waiting messages may keep the frames off before the next player input waits for one:
  // the longest frame time the game manager counts.
  static constexpr DWORD kInputHoldMs = 100;

  CZekApp();
  virtual ~CZekApp();

  // params is required and its size field must match. wndClass and createStruct are optional: given,
  // they are used as they are (a class description needs a non-empty class name); null, they are filled
  // from the flags by FillWndClass and FillCreateStruct. The instance handle is the block's, else the
  // class description's, else the creation description's. Registers the class, loads the accelerators
  // named like the application, creates the window and game-manager objects, the window, and initialises
  // the game manager. On failure whatever was made is destroyed again and false is returned.
  virtual bool Create(const ZekAppCreateParams* params, const WNDCLASSA* wndClass, const CREATESTRUCTA* createStruct);
  // Fills a creation block from the arguments (texts may be null) and calls Create with it.
  virtual bool Init(HINSTANCE instance, const char* title, const char* name, const char* commandLine, DWORD flags,
                    int width, int height);
  virtual bool InitDefault(HINSTANCE instance, const char* name);
  // Destroys the accelerator table, the game manager and the window object, then Reset.
  virtual void Term();
  virtual void Reset();
  // The message loop: 0 at once without a window, 1 after WM_QUIT. Each turn is RunOnce.
  virtual DWORD Run();
  // One turn of the loop: the oldest waiting message handled, or, when none waits, one idle pass (a frame).
  // Once messages have kept the idle passes off for kInputHoldMs, player input (keys, characters, the mouse)
  // waits for an idle pass when nothing but input waits; a posted message is never left for an idle pass.
  // False when the turn took WM_QUIT.
  bool RunOnce();
  // Asks the window to close (one WM_CLOSE, only for the first call) and stops the frames.
  virtual void Quit(DWORD code, DWORD value);
  // One idle pass: the game manager's Update while active, its UpdateInactive while not.
  virtual void OnIdle();
  // Destroys the game manager (from WM_DESTROY).
  virtual void TermGameMgr();
  // First to be offered each WM_COMMAND; handled = true ends the offer.
  virtual bool OnCommand(WORD notify, WORD id, LPARAM lParam);
  // Refuses an empty or null name; destroys an old table first; true when the table was found.
  virtual bool LoadAccelerators(const char* name);
  // Called from WM_DESTROY after a Quit.
  virtual void OnQuit();
  virtual CZekWindow* CreateWindowObject();
  virtual CZekGameMgr* CreateGameMgr();
  virtual void DestroyWindowObject(CZekWindow* window);
  virtual void DestroyGameMgr(CZekGameMgr* gameMgr);
  virtual void FillWndClass(WNDCLASSA* wndClass);
  virtual void FillCreateStruct(CREATESTRUCTA* createStruct);

  // The procedure FillWndClass registers: hands each message to the current window object.
  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  CZekWindow* GetWindow() const { return m_pWindow; }
  CZekGameMgr* GetGameMgr() const { return m_pGameMgr; }
  HINSTANCE GetInstance() const { return m_hInstance; }
  HACCEL GetAccelerators() const { return m_hAccel; }
  const ZekAppCreateParams& GetParams() const { return m_params; }
  const WNDCLASSA& GetWndClass() const { return m_wndClass; }
  const CREATESTRUCTA& GetCreateStruct() const { return m_createStruct; }
  bool IsActive() const { return m_bActive != 0; }
  void SetActive(bool active) { m_bActive = active ? 1 : 0; }
  bool IsRunning() const { return m_bRunning != 0; }
  bool IsQuitRequested() const { return m_bQuitRequested != 0; }
  DWORD GetExitCode() const { return m_nExitCode; }
  DWORD GetExitValue() const { return m_nExitValue; }

protected:
  CZekWindow* m_pWindow;
  CZekGameMgr* m_pGameMgr;
  HINSTANCE m_hInstance;
  HACCEL m_hAccel;
  ZekAppCreateParams m_params;
  WNDCLASSA m_wndClass;
  CREATESTRUCTA m_createStruct;
  BYTE m_bActive;
  BYTE m_bRunning;
  BYTE m_bQuitRequested;
  DWORD m_nExitCode;
  DWORD m_nExitValue;
  // Set while messages are handled with no idle pass between them, and since when (timeGetTime).
  BYTE m_bHandling;
  DWORD m_nHandlingSince;

private:
  // Keys, characters and mouse messages.
  static bool IsPlayerInput(UINT message);
  // No message but player input waits.
  static bool OnlyInputWaits();
};
