/*
 * Simple screens that take the place of the logo and title screens. The logo screen waits for
 * kShowTimeMs, a key or a click, then posts a state-change command to the main window once. The
 * title screen paints the game title and version onto the background and back-buffer surfaces at
 * start, after a screen change or restore, and on each draw. Both screens change state only by
 * posting commands, which the message dispatcher handles later.
 */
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
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/play/LevelMgr.h"
#include "game/app/TextDrawRequest.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

CZekText* ReadyTextEngine() {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  // A text engine that exists but is not initialised is treated as missing, so Paint fills the
  // surfaces without drawing text.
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
  // A request that fails to initialise draws nothing.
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
  // Cleared before the base Init, so that a re-entered logo screen can post again.
  m_bPosted = false;
  if (!CPlaceholderState::Init(id, a, b, c)) return false;
  m_nStartTick = GetTickCount();
  return true;
}

bool CLogoStandInState::Update() {
  // Unsigned subtraction of tick counts stays correct across the wrap of GetTickCount.
  if (GetTickCount() - m_nStartTick >= kShowTimeMs) MoveOn();
  return CPlaceholderState::Update();
}

bool CLogoStandInState::OnKeyDown(WPARAM vk, LPARAM) {
  // Other keys are reported as not handled.
  if (vk != VK_SPACE && vk != VK_ESCAPE) return false;
  MoveOn();
  return true;
}

bool CLogoStandInState::OnLButtonDown(WPARAM, int, int) {
  // A click anywhere moves on.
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
  // Repaints after the base has rebuilt its surfaces, and passes on the base's result.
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
  // The paint fails only when both surfaces are missing; one surface is enough.
  if (!background && !back) return false;
  char title[kLocTextMax + 1];
  // The English title is passed as the fallback for when the localised text is missing.
  GetLocText("GAME_TITLE", title, sizeof(title), "Tycorama Framewick Edition");
  CZekText* engine = ReadyTextEngine();
  for (CDirSurf* surface : {background, back}) {
    if (!surface) continue;
    // Each surface is cleared to 0 even when no text engine is ready.
    surface->Fill(0);
    if (!engine) continue;
    const int w = surface->GetWidth();
    const int h = surface->GetHeight();
    // The title sits in a 60-pixel band just above the middle and the version in a 40-pixel band
    // below it; with h 768, these are rows 324..384 and 394..434.
    DrawCentred(surface, engine, title, "Title", kTitleSize, 0, h / 2 - 60, w - 1, h / 2, kCentredBoth);
    if (!g_StartupValues.disableTitleVersion)
      DrawCentred(surface, engine, VersionText(), "Title", kVersionSize, 0, h / 2 + 10, w - 1, h / 2 + 50,
                  kCentredBoth);
  }
  return true;
}
