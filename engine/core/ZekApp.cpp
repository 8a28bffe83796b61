#include "engine/core/ZekApp.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ZekGameMgr.h"
#include "engine/core/ZekWindow.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Time.h"

namespace {

// Copies a caller's text into a fixed field, cut to fit and always terminated; null leaves it empty.
template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
  if (!src) return;
  std::snprintf(dst, N, "%s", src);
}

// A fixed text field from a caller's block may lack its terminator.
template <size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = '\0';
}

bool IsNonEmptyText(const char* text) { return text && !IS_INTRESOURCE(text) && text[0] != '\0'; }

}  // namespace

CZekApp::CZekApp()
    : m_pWindow(nullptr),
      m_pGameMgr(nullptr),
      m_hInstance(nullptr),
      m_hAccel(nullptr),
      m_params{},
      m_wndClass{},
      m_createStruct{},
      m_bActive(0),
      m_bRunning(0),
      m_bQuitRequested(0),
      m_nExitCode(0),
      m_nExitValue(0),
      m_bHandling(0),
      m_nHandlingSince(0) {
  CZekApp::Reset();
}

CZekApp::~CZekApp() { CZekApp::Term(); }

bool CZekApp::Create(const ZekAppCreateParams* params, const WNDCLASSA* wndClass,
                     const CREATESTRUCTA* createStruct) {
  if (!params || params->size != sizeof(ZekAppCreateParams)) return false;
  if (wndClass && !IsNonEmptyText(wndClass->lpszClassName)) return false;
  // A second Create while this application still has its window would destroy the live objects when
  // the new window is refused.
  if (m_pWindow || m_pGameMgr) return false;

  m_params = *params;
  Terminate(m_params.commandLine);
  Terminate(m_params.appName);
  Terminate(m_params.title);
  Terminate(m_params.className);
  m_bRunning = 1;
  m_bQuitRequested = 0;
  m_nExitCode = 0;
  m_nExitValue = 0;

  m_hInstance = m_params.instance;
  if (!m_hInstance && wndClass) m_hInstance = wndClass->hInstance;
  if (!m_hInstance && createStruct) m_hInstance = createStruct->hInstance;
  if (!m_hInstance) return false;

  if (m_params.className[0] == '\0') {
    // A cut name would register (and later find) another class than the one asked for.
    const int length =
        std::snprintf(m_params.className, sizeof(m_params.className), "%sClass", m_params.appName);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(m_params.className)) {
      OutputDebugStringA("CZekApp::Create: the application name is too long for its window class name\n");
      m_params.className[0] = '\0';
      return false;
    }
  }
  if (m_params.title[0] == '\0') std::snprintf(m_params.title, sizeof(m_params.title), "%s", m_params.appName);

  if (wndClass)
    m_wndClass = *wndClass;
  else
    FillWndClass(&m_wndClass);
  if (createStruct)
    m_createStruct = *createStruct;
  else
    FillCreateStruct(&m_createStruct);

  if (!RegisterClassA(&m_wndClass)) return false;

  LoadAccelerators(m_params.appName);

  m_pWindow = CreateWindowObject();
  m_pGameMgr = CreateGameMgr();
  if (m_pWindow && m_pGameMgr) {
    int show = (m_params.flags & ZEKAPP_HIDDEN) ? SW_HIDE : SW_SHOWNORMAL;
    if (m_pWindow->Create(&m_createStruct, this, show)) {
      if (m_pGameMgr->Init(m_pWindow, m_params.commandLine)) return true;
    }
  }
  // Undo in the reverse order of making; the game manager goes too when the window never came up, so
  // nothing is left behind.
  if (m_pGameMgr) {
    DestroyGameMgr(m_pGameMgr);
    m_pGameMgr = nullptr;
  }
  if (m_pWindow) {
    DestroyWindowObject(m_pWindow);
    m_pWindow = nullptr;
  }
  return false;
}

bool CZekApp::Init(HINSTANCE instance, const char* title, const char* name, const char* commandLine, DWORD flags,
                   int width, int height) {
  if (!instance) return false;
  ZekAppCreateParams params{};
  params.size = sizeof(params);
  params.flags = flags;
  params.instance = instance;
  params.width = width;
  params.height = height;
  CopyText(params.title, title);
  CopyText(params.appName, name);
  CopyText(params.commandLine, commandLine);
  return Create(&params, nullptr, nullptr);
}

bool CZekApp::InitDefault(HINSTANCE instance, const char* name) {
  return Init(instance, name, name, "", 0, CW_USEDEFAULT, CW_USEDEFAULT);
}

void CZekApp::Term() {
  if (m_hAccel) {
    DestroyAcceleratorTable(m_hAccel);
    m_hAccel = nullptr;
  }
  if (m_pGameMgr) {
    CZekGameMgr* gameMgr = m_pGameMgr;
    m_pGameMgr = nullptr;
    DestroyGameMgr(gameMgr);
  }
  if (m_pWindow) {
    CZekWindow* window = m_pWindow;
    m_pWindow = nullptr;
    DestroyWindowObject(window);
  }
  Reset();
}

void CZekApp::Reset() {
  m_hInstance = nullptr;
  m_hAccel = nullptr;
  m_pWindow = nullptr;
  m_pGameMgr = nullptr;
  m_bActive = 0;
  m_bQuitRequested = 0;
  m_nExitCode = 0;
  m_nExitValue = 0;
}

DWORD CZekApp::Run() {
  if (!m_pWindow || !m_pWindow->GetHandle()) return 0;
  while (RunOnce()) {
  }
  return 1;
}

bool CZekApp::IsPlayerInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION) || message == WM_IME_CHAR;
}

bool CZekApp::OnlyInputWaits() {
  // Every range of messages that are not player input.
  static constexpr UINT kOthers[][2] = {{WM_NULL + 1, WM_KEYFIRST - 1},
                                        {WM_KEYLAST + 1, WM_IME_STARTCOMPOSITION - 1},
                                        {WM_IME_COMPOSITION + 1, WM_MOUSEFIRST - 1},
                                        {WM_MOUSELAST + 1, WM_IME_CHAR - 1},
                                        {WM_IME_CHAR + 1, ~0u}};
  MSG msg;
  for (const auto& range : kOthers)
    if (PeekMessageA(&msg, nullptr, range[0], range[1], PM_NOREMOVE)) return false;
  return true;
}

bool CZekApp::RunOnce() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    OnIdle();
    m_bHandling = 0;
    return true;
  }
  // Mended fault: every waiting message was handled before a frame ran, so input that came faster than its
  // handlers took it (keys each followed by a dialog's fade) held the frames off, and with them what the
  // frame hands to the disk, for as long as it kept coming and then until it was all taken. Once messages
  // have held the frames off for kInputHoldMs, a frame runs before the next piece of input when nothing but
  // input waits: a command a handler posted is still taken before the next frame, as it always was. The
  // clock is read only while messages wait, so a frame reads it no more often than before.
  const DWORD now = timeGetTime();
  if (!m_bHandling) {
    m_bHandling = 1;
    m_nHandlingSince = now;
  } else if (now - m_nHandlingSince >= kInputHoldMs && IsPlayerInput(msg.message) && OnlyInputWaits()) {
    OnIdle();
    m_bHandling = 0;
    return true;
  }
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
  if (msg.message == WM_QUIT) return false;
  HWND main = m_pWindow ? m_pWindow->GetHandle() : nullptr;
  // The key message is dispatched also after its accelerator sent a command.
  if (m_hAccel && main && msg.hwnd == main) TranslateAccelerator(main, m_hAccel, &msg);
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

void CZekApp::Quit(DWORD code, DWORD value) {
  if (m_bQuitRequested) return;
  m_bQuitRequested = 1;
  if (m_pWindow && m_pWindow->GetHandle() && IsWindow(m_pWindow->GetHandle()) && !m_pWindow->IsClosing())
    PostMessageA(m_pWindow->GetHandle(), WM_CLOSE, 0, 0);
  m_bRunning = 0;
  m_nExitCode = code;
  m_nExitValue = value;
}

void CZekApp::OnIdle() {
  if (!m_bRunning || !m_pGameMgr) return;
  if (m_bActive)
    m_pGameMgr->Update();
  else
    m_pGameMgr->UpdateInactive();
}

void CZekApp::TermGameMgr() {
  if (!m_pGameMgr) return;
  CZekGameMgr* gameMgr = m_pGameMgr;
  m_pGameMgr = nullptr;
  DestroyGameMgr(gameMgr);
}

bool CZekApp::OnCommand(WORD notify, WORD id, LPARAM lParam) { return false; }

bool CZekApp::LoadAccelerators(const char* name) {
  if (!name || name[0] == '\0') return false;
  if (m_hAccel) {
    DestroyAcceleratorTable(m_hAccel);
    m_hAccel = nullptr;
  }
  m_hAccel = LoadAcceleratorsA(m_hInstance, name);
  return m_hAccel != nullptr;
}

void CZekApp::OnQuit() {}

CZekWindow* CZekApp::CreateWindowObject() { return new CZekWindow(); }

CZekGameMgr* CZekApp::CreateGameMgr() { return new CZekGameMgr(); }

void CZekApp::DestroyWindowObject(CZekWindow* window) { delete window; }

void CZekApp::DestroyGameMgr(CZekGameMgr* gameMgr) { delete gameMgr; }

void CZekApp::FillWndClass(WNDCLASSA* wndClass) {
  const DWORD flags = m_params.flags;
  *wndClass = WNDCLASSA{};
  wndClass->style = ((flags & ZEKAPP_OWNDC) ? CS_OWNDC : 0) | ((flags & ZEKAPP_DBLCLKS) ? CS_DBLCLKS : 0);
  wndClass->lpfnWndProc = &CZekApp::WndProc;
  wndClass->cbClsExtra = 0;
  wndClass->cbWndExtra = 0;
  wndClass->hInstance = m_hInstance;
  wndClass->hIcon = LoadIconA(m_hInstance, m_params.appName);
  wndClass->hCursor =
      (flags & ZEKAPP_FRAMED) ? LoadCursorA(nullptr, IDC_ARROW) : LoadCursorA(m_hInstance, m_params.appName);
  wndClass->hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wndClass->lpszMenuName = nullptr;
  wndClass->lpszClassName = m_params.className;
}

void CZekApp::FillCreateStruct(CREATESTRUCTA* createStruct) {
  const DWORD flags = m_params.flags;
  *createStruct = CREATESTRUCTA{};
  createStruct->hInstance = m_hInstance;
  createStruct->lpszClass = m_params.className;
  createStruct->lpszName = m_params.title;
  DWORD style;
  DWORD exStyle;
  if (flags & ZEKAPP_FRAMED) {
    if (!(flags & ZEKAPP_NO_MENU)) createStruct->hMenu = LoadMenuA(m_hInstance, m_params.appName);
    createStruct->cx = m_params.width;
    createStruct->cy = m_params.height;
    if (flags & ZEKAPP_CENTRED) {
      createStruct->x = GetSystemMetrics(SM_CXSCREEN) / 2 - m_params.width / 2;
      createStruct->y = GetSystemMetrics(SM_CYSCREEN) / 2 - m_params.height / 2;
    } else {
      createStruct->x = CW_USEDEFAULT;
      createStruct->y = CW_USEDEFAULT;
    }
    style = (flags & ZEKAPP_CAPTION_ONLY) ? (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_OVERLAPPEDWINDOW;
    exStyle = WS_EX_APPWINDOW;
    if (flags & ZEKAPP_POPUP_BORDER) {
      style = WS_POPUP | WS_BORDER;
      exStyle = 0;
    }
  } else {
    // The pop-up form covers the screen; the framing flags have nothing to act on.
    createStruct->x = 0;
    createStruct->y = 0;
    createStruct->cx = GetSystemMetrics(SM_CXSCREEN);
    createStruct->cy = GetSystemMetrics(SM_CYSCREEN);
    style = WS_POPUP | WS_SYSMENU;
    exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
  }
  if (flags & ZEKAPP_NO_SIZING_FRAME) style &= ~WS_THICKFRAME;
  createStruct->style = (LONG)style;
  createStruct->dwExStyle = exStyle;
}

LRESULT CZekApp::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CZekWindow* window = CZekWindow::GetCurrent();
  if (!window) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (window->PreFilter(msg, wParam, lParam)) return 0;
  bool routed = false;
  bool handled = window->RouteMessage(hwnd, msg, wParam, lParam, &routed);
  if (routed && handled) return 0;
  return window->DefaultProc(hwnd, msg, wParam, lParam);
}
