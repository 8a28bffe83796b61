#include "game/app/StandInStates.h"

#include <cstring>
#include <string>

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/play/LevelMgr.h"
#include "game/app/TextDrawRequest.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kKindYes = 3;
constexpr int kKindNo = 4;

CZekText* ReadyTextEngine() {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  return engine && engine->IsInitialised() ? engine : nullptr;
}

CDirSurf* ScreenSurface(int which) {
  CZekImage* image = g_GameHooks.GetScreenImage(which);
  return image ? image->m_pSurface : nullptr;
}

// One white text in the band, placed by the request format, in the given font and pixel size.
void DrawCentred(CDirSurf* surface, CZekText* engine, const char* text, const char* font, int size, int left, int top,
                 int right, int bottom, int format) {
  CTextDrawRequest request;
  if (!request.Init(surface, engine)) return;
  request.SetFont(font);
  request.SetSize(size);
  request.SetSingleLine(false);
  request.SetFormatFlags(format);
  request.SetClipRect(left, top, right, bottom);
  request.SetColor(255, 255, 255);
  request.Draw(text);
}

}  // namespace

// --- Logo -------------------------------------------------------------------------------------------

bool CLogoStandInState::Init(int id, DWORD a, DWORD b, DWORD c) {
  m_bPosted = false;
  if (!CPlaceholderState::Init(id, a, b, c)) return false;
  m_nStartTick = GetTickCount();
  return true;
}

bool CLogoStandInState::Update() {
  if (GetTickCount() - m_nStartTick >= kShowTimeMs) MoveOn();
  return CPlaceholderState::Update();
}

bool CLogoStandInState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk != VK_SPACE && vk != VK_ESCAPE) return false;
  MoveOn();
  return true;
}

bool CLogoStandInState::OnLButtonDown(WPARAM, int, int) {
  MoveOn();
  return true;
}

// The change happens when the command comes back through the dispatcher; until then the screen may see
// more frames and keys, which must not queue a second change.
void CLogoStandInState::MoveOn() {
  if (m_bPosted) return;
  m_bPosted = true;
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdChangeState, kStateTitle);
}

// --- Title ------------------------------------------------------------------------------------------

const char* CTitleStandInState::VersionText() { return g_StartupValues.versionText; }

bool CTitleStandInState::Init(int id, DWORD a, DWORD b, DWORD c) {
  if (!CGameState::Init(id, a, b, c)) return false;
  Paint();
  return true;
}

bool CTitleStandInState::OnScreenChange() {
  const bool recreated = CGameState::OnScreenChange();
  Paint();
  return recreated;
}

bool CTitleStandInState::OnRestore() {
  CGameState::OnRestore();
  Paint();
  return true;
  return true;
}

bool CTitleStandInState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk != VK_RETURN && vk != 'C') return false;
  g_nGameMode = vk == VK_RETURN ? 0 : 1;
  if (vk == 'C') g_nCurrentCasualMap = 1;
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdNewGame, 0);
}

bool CTitleStandInState::Draw(DWORD) {
  Paint();
  return true;
}

bool CTitleStandInState::Paint() {
  static constexpr int kTitleSize = 48;
  static constexpr int kVersionSize = 20;
  static constexpr int kCentredBoth = 5;
  CDirSurf* background = ScreenSurface(kImageBackground);
  CDirSurf* back = ScreenSurface(kImageBackBuffer);
  if (!background && !back) return false;
  char title[kLocTextMax + 1];
  GetLocText("GAME_TITLE", title, sizeof(title), "Tycorama Framewick Edition");
  CZekText* engine = ReadyTextEngine();
  for (CDirSurf* surface : {background, back}) {
    if (!surface) continue;
    surface->Fill(0);
    if (!engine) continue;
    const int w = surface->GetWidth();
    const int h = surface->GetHeight();
    DrawCentred(surface, engine, title, "Title", kTitleSize, 0, h / 2 - 60, w - 1, h / 2, kCentredBoth);
    if (!g_StartupValues.disableTitleVersion)
      DrawCentred(surface, engine, VersionText(), "Title", kVersionSize, 0, h / 2 + 10, w - 1, h / 2 + 50,
                  kCentredBoth);
  }
  return true;
}

// --- Message box ------------------------------------------------------------------------------------

bool CMessageBoxStandInState::Init(int id, DWORD a, DWORD b, DWORD c) {
  m_nSavedGameClock = g_nGameClock;
  m_bOpen = true;
  // As the buttons would set them: OK or Yes is Enter, Cancel or No is Escape; without buttons both OK.
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdOk;
  if (g_MessageBoxRequest.buttonKinds[0] > 0) {
    for (int kind : g_MessageBoxRequest.buttonKinds) {
      if (kind <= 0) break;
      const DWORD command = MessageBoxCommandFromKind(kind);
      if (command == kCmdOk || command == kCmdYes) m_nEnterCommand = command;
      if (command == kCmdCancel || command == kCmdNo) m_nEscapeCommand = command;
    }
  }
  return CGameState::Init(id, a, b, c);
}

void CMessageBoxStandInState::Term() {
  if (m_bOpen) {
    g_nGameClock = m_nSavedGameClock;
    ResetMessageBoxRequest();
    g_bMessageBoxFadeIn = false;
    m_bOpen = false;
  }
  CGameState::Term();
}

bool CMessageBoxStandInState::Update() {
  DrawBox();
  RenderFrame();
  return true;
}

// Closing destroys this state: the tag is read first and nothing of it is touched after PopDialog.
bool CMessageBoxStandInState::OnCommand(WORD, WORD id, LPARAM) {
  if (!IsMessageBoxCommand(id)) return false;
  g_nDialogResult = id;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  const LPARAM tag = g_MessageBoxRequest.resultTag;
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdDialogEnded, tag);
  return true;
}

bool CMessageBoxStandInState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_RETURN || vk == VK_SPACE) PostCommand(m_nEnterCommand);
  if (vk == VK_ESCAPE) PostCommand(m_nEscapeCommand);
  if (vk == 'Y' && HasButtonKind(kKindYes)) PostCommand(m_nEnterCommand);
  if (vk == 'N' && HasButtonKind(kKindNo)) PostCommand(m_nEscapeCommand);
  return true;
}

bool CMessageBoxStandInState::HasButtonKind(int kind) const {
  for (int k : g_MessageBoxRequest.buttonKinds)
    if (k == kind) return true;
  return false;
}

void CMessageBoxStandInState::PostCommand(DWORD command) const {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, g_MessageBoxRequest.resultTag);
}

bool CMessageBoxStandInState::DrawBox() {
  static constexpr int kPanelWidth = 640;
  static constexpr int kPanelHeight = 360;
  static constexpr int kCentredBoth = 5;
  CDirSurf* back = ScreenSurface(kImageBackBuffer);
  CZekText* engine = ReadyTextEngine();
  if (!back || !engine || !IsMainSceneReady() || g_bDrawingSuspended) return false;
  const int w = back->GetWidth();
  const int h = back->GetHeight();
  const RECT panel{(w - kPanelWidth) / 2, (h - kPanelHeight) / 2, (w + kPanelWidth) / 2, (h + kPanelHeight) / 2};
  back->FillRect(&panel, 0);
  const MessageBoxRequest& r = g_MessageBoxRequest;
  if (!r.headerIsKey && r.header[0])
    DrawCentred(back, engine, r.header, "Title", r.headerSize, panel.left + 20, panel.top + 16, panel.right - 20,
                panel.top + 60, kCentredBoth);
  // Columns are shown side by side in the real box; one text is enough to read them here.
  std::string body = r.body;
  for (char& ch : body)
    if (ch == '|') ch = ' ';
  DrawCentred(back, engine, body.c_str(), "Primary", r.bodySize, panel.left + 26, panel.top + 70, panel.right - 26,
              panel.bottom - 60, r.bodyFormat);
  std::string buttons;
  for (int kind : r.buttonKinds) {
    const char* set = MessageBoxKindImageSet(kind);
    if (!set) continue;
    if (!buttons.empty()) buttons += "     ";
    buttons += "[" + std::string(set + std::strlen("GAME_BUTTONS_")) + "]";
  }
  if (!buttons.empty())
    DrawCentred(back, engine, buttons.c_str(), "Primary", 16, panel.left, panel.bottom - 50, panel.right,
                panel.bottom - 10, kCentredBoth);
  return true;
}
