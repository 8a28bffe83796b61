/*
 * Opens and runs a pop-up tip. ShowPopupTip clamps the anchor, picks a keypad direction from 1 to
 * 9, moves the anchor by the offset and fills g_PopupTipRequest. Init turns the direction into the
 * frame of the pop-up set and into dialog offsets from the screen centre, so the shared layer
 * places the box against the anchor. DrawContents adds the title and body text and CreateButtons
 * adds Resume and Disable-tips. Clicks made during the first kClickGuardMs after opening are
 * swallowed.
 */
#include "game/screens/PopupTipState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

PopupTipRequest g_PopupTipRequest;

namespace {

constexpr char kPopupSet[] = "GAME_POPUPTIPS_DIALOGS";
constexpr char kPopupFolder[] = "GAME_IMAGES_POPUPTIPS_DIALOGS";
// The screen is taken as 1024 by 768 wide and high. Its centre is used both for choosing a
// direction and for the dialog offsets.
constexpr int kScreenCentreX = 512;
constexpr int kScreenCentreY = 384;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// A point counts as near a centre line when it lies within 100 px of it.
constexpr int kNear = 100;

bool ValidDirection(int d) { return d >= 1 && d <= 9; }

// Column 0 left, 1 centre, 2 right; row 0 top, 1 middle, 2 bottom (keypad layout).
int Column(int d) { return (d - 1) % 3; }
// For example, 7 gives column 0 and row 0 (top left), 3 gives column 2 and row 2, and 5 gives the
// centre.
int Row(int d) { return 2 - (d - 1) / 3; }

}  // namespace

// For example, (900, 400) lies within 100 of the centre row and gives 6, (100, 100) gives 7, and
// (520, 700) gives 2.
int ChoosePopupDirection(int x, int y) {
  const bool right = x > kScreenCentreX;
  const bool nearX = std::abs(x - kScreenCentreX) < kNear;
  if (std::abs(y - kScreenCentreY) < kNear) return right ? 6 : 4;
  if (y <= kScreenCentreY) return nearX ? 8 : (right ? 9 : 7);
  return nearX ? 2 : (right ? 3 : 1);
}

// The centre moves half the box away from the anchor along the direction's column and row, so an
// edge or corner of the box sits on the anchor. With direction 7, anchor (100, 100) and a 400 by
// 300 box, the centre is (300, 250). Direction 5, or an invalid one, keeps the anchor.
POINT PopupBoxCentre(int direction, int anchorX, int anchorY, int w, int h) {
  POINT centre{anchorX, anchorY};
  if (!ValidDirection(direction)) return centre;
  const int column = Column(direction), row = Row(direction);
  if (column == 0) centre.x += w / 2;
  if (column == 2) centre.x -= w / 2;
  if (row == 0) centre.y += h / 2;
  if (row == 2) centre.y -= h / 2;
  return centre;
}

bool ShowPopupTip(const char* titleKey, const char* bodyKey, int x, int y, int direction, int dx, int dy, bool dim) {
  if (g_GameStateMgr.GetSuspendedState() != nullptr) return false;
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  // A chosen or invalid direction is settled before the offset is applied, so the offset follows
  // the final direction.
  if (direction == kPopupDirectionChoose) direction = ChoosePopupDirection(x, y);
  if (!ValidDirection(direction)) direction = kPopupDirectionNone;
  const int column = Column(direction), row = Row(direction);
  // Corners split the offset between the two axes. With dx 40 and dy 20, direction 9 moves x by
  // -20 and y by +10, while direction 6 moves x by -40 only.
  const bool corner = column != 1 && row != 1;
  const int shareX = corner ? dx / 2 : dx, shareY = corner ? dy / 2 : dy;
  if (column == 0) x += shareX;
  if (column == 2) x -= shareX;
  if (row == 0) y += shareY;
  if (row == 2) y -= shareY;
  PopupTipRequest& r = g_PopupTipRequest;
  // A null key is stored as an empty string, and a long key is cut to the field size.
  std::snprintf(r.titleKey, sizeof(r.titleKey), "%s", titleKey ? titleKey : "");
  std::snprintf(r.bodyKey, sizeof(r.bodyKey), "%s", bodyKey ? bodyKey : "");
  r.direction = direction;
  r.anchorX = x;
  r.anchorY = y;
  r.dim = dim;
  return g_GameStateMgr.PushDialog(kStatePopupTip, 0, 0, 0);
}

bool CPopupTipState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  // m_nOpenTick starts the click guard. g_nLastPopupTime takes the game clock as it stands when
  // the tip opens.
  m_nOpenTick = GetTickCount();
  g_nLastPopupTime = g_nGameClock;
  const PopupTipRequest& r = g_PopupTipRequest;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kPopupSet);
  LoadDialogImageSet(m_szImageSet, kPopupFolder);
  m_nFrame = ValidDirection(r.direction) ? r.direction : kPopupDirectionNone;
  int w = 0, h = 0;
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  // When the frame is missing, w and h stay 0 and the box centre is the anchor itself.
  if (CZekFrameImage* frame = GetDialogFrame(sets ? sets->FindSet(m_szImageSet) : nullptr, m_nFrame)) {
    w = frame->m_pSurface->GetWidth();
    h = frame->m_pSurface->GetHeight();
  }
  const POINT centre = PopupBoxCentre(m_nFrame, r.anchorX, r.anchorY, w, h);
  // The shared layout centres the dialog on the screen and moves it by these offsets. A centre of
  // (300, 250) gives offsets of (-212, -134).
  g_MessageBoxRequest.dialogOffsetX = centre.x - kScreenCentreX;
  g_MessageBoxRequest.dialogOffsetY = centre.y - kScreenCentreY;
  g_MessageBoxRequest.dimBehind = r.dim;
  GetLocText(r.titleKey, m_szTitle, sizeof(m_szTitle), "");
  GetLocText(r.bodyKey, m_szBody, sizeof(m_szBody), "");
  // Enter and Escape both map to Resume.
  m_nEnterCommand = kCmdPopupTipResume;
  m_nEscapeCommand = kCmdPopupTipResume;
  PlaySoundPopupTip();
  return InitDialog(id, a, b, c);
}

bool CPopupTipState::DrawContents(bool full) {
  if (!LayoutDialog(full)) return false;
  g_bDrawingContents = true;
  // In fade mode the text goes onto dialog layer 0; otherwise the painter is given no target.
  m_painter.SetTarget(IsFadeMode() ? GetDialogSurface(0) : nullptr);
  CDirSurf* surface = GetDialogDrawSurface();
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  // Without a surface or a ready text engine the tip still opens with its buttons, but without
  // text.
  if (surface && engine && engine->IsInitialised()) {
    const int left = m_nDialogLeft, top = m_nDialogTop;
    const int right = left + m_nDialogWidth, bottom = top + m_nDialogHeight;
    const PopupTipRequest& r = g_PopupTipRequest;
    if (m_szTitle[0])
      m_painter.DrawTextOutlined(surface, m_szTitle, left + 50, top + 35, right - 50, top + 70, r.titleSize, 2, 2,
                                 "Cartoon", engine, 255, 255, 255, 255, 255, 17, 0, 0, 0);
    if (m_szBody[0])
      m_painter.DrawTextColored(surface, m_szBody, left + 44, top + 24, right - 44, bottom - 24, r.bodySize, 0, 0,
                                "Comic", engine, 255, 0, 0, 0, 0, 17);
  }
  // FinishDraw runs whether or not any text was drawn.
  FinishDraw();
  return true;
}

void CPopupTipState::CreateButtons() {
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  const int y = m_nDialogTop + m_nDialogHeight - kButtonsAboveBottom;
  const int centre = m_nDialogLeft + m_nDialogHalfWidth;
  struct Row {
    const char* set;
    DWORD command;
    int x;
  };
  // The buttons stand one fifth of the dialog's width to each side of its centre: for a width of
  // 500, at centre - 100 and centre + 100.
  const Row rows[] = {{"GAME_POPUPTIPS_BUTTONS_RESUMEGAME", kCmdPopupTipResume, centre - m_nDialogWidth / 5},
                      {"GAME_POPUPTIPS_BUTTONS_DISABLETIPS", kCmdPopupTipDisable, centre + m_nDialogWidth / 5}};
  for (const Row& row : rows) {
    auto* button = new CGameButton();
    if (!button->InitByName(static_cast<int32_t>(row.command), row.x, y, static_cast<int32_t>(row.command),
                            g_pMainScene, row.set, 0, kGuiHoverable | kGuiKeepHover) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
  m_bButtonsCreated = true;
}

bool CPopupTipState::ClickGuarded() const { return GetTickCount() - m_nOpenTick <= kClickGuardMs; }

bool CPopupTipState::OnKeyDown(WPARAM vk, LPARAM) {
  // Every other key is swallowed as well.
  if (vk == VK_RETURN || vk == VK_ESCAPE) PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdPopupTipResume, 0);
  return true;
}

bool CPopupTipState::OnLButtonDown(WPARAM keys, int x, int y) {
  // While the guard is on, a press is reported as handled but has no effect.
  if (ClickGuarded()) return true;
  return m_guiMgr.OnLButtonDown(keys, x, y);
}

bool CPopupTipState::OnLButtonUp(WPARAM keys, int x, int y) {
  if (ClickGuarded()) return true;
  // A release that no control takes posts Resume, so a click anywhere else closes the tip.
  if (!m_guiMgr.OnLButtonUp(keys, x, y)) PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdPopupTipResume, 0);
  return true;
}

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CPopupTipState::OnCommand(WORD, WORD id, LPARAM) {
  if (id != kCmdPopupTipResume && id != kCmdPopupTipDisable) return false;
  // Disable sets the profile's DisableTips flag before the dialog closes.
  if (id == kCmdPopupTipDisable) g_CurrentUser.DisableTips = 1;
  g_nDialogResult = id;
  Update();
  // The screen below is redrawn before the pop.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  return true;
}
