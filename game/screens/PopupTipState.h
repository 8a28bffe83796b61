// The popup tip dialog (POPUPTIP 28): a speech box whose pointer touches a spot of the play screen, with
// a title, a body and the resume and disable-tips buttons. ShowPopupTip fills the popup request and pushes
// it. Clicks in its first 1.5 s are ignored, so a click meant for the map does not close it unread.
#pragma once

#include <cstdint>

#include "game/app/GameHooks.h"
#include "game/screens/MessageBoxState.h"

enum PopupTipCommand : DWORD {
  kCmdPopupTipResume = 44066,
  kCmdPopupTipDisable = 44067,
};

// The key length and the pointer directions (kPopupKeyMax, kPopupDirectionNone, kPopupDirectionChoose) are
// the contract of the game hook that opens this dialog (game/app/GameHooks.h).

// The popup request (one at a time, like the dialog it feeds).
struct PopupTipRequest {
  char titleKey[kPopupKeyMax + 1] = "";
  char bodyKey[kPopupKeyMax + 1] = "";
  int32_t direction = kPopupDirectionNone;  // 1..9 as on a numeric keypad; 5 none
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  int32_t titleSize = 24;
  int32_t bodySize = 14;
  bool dim = false;
};
extern PopupTipRequest g_PopupTipRequest;

// The pointer direction toward an anchor, from the play screen's centre (512, 384): within 100 px of its
// height, 6 right of centre else 4; above, 8 within 100 px of its width, else 9 right, 7 left; below, 2,
// 3 or 1 likewise.
int ChoosePopupDirection(int x, int y);
// The box centre for a frame of w × h whose pointer side (by direction; 0, 5 and out-of-range count as
// none) lies on the anchor.
POINT PopupBoxCentre(int direction, int anchorX, int anchorY, int w, int h);

// Only while no dialog is open. Direction 99 is chosen from the anchor; a direction outside 1..9 is taken
// as 5; the anchor is kept on the 1024×768 screen; then it moves by the offsets (2 up by dy, 8 down, 4
// right by dx, 6 left; corners by half of each). The request is stored and dialog 28 pushed.
bool ShowPopupTip(const char* titleKey, const char* bodyKey, int x, int y, int direction, int dx, int dy, bool dim);

class CPopupTipState : public CMessageBoxState {
public:
  static constexpr DWORD kClickGuardMs = 1499;
  static constexpr int kButtonsAboveBottom = 54;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  bool DrawContents(bool full) override;
  void CreateButtons() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;

  DWORD GetOpenTick() const { return m_nOpenTick; }

private:
  bool ClickGuarded() const;

  DWORD m_nOpenTick = 0;
  char m_szTitle[250] = "";
  char m_szBody[1000] = "";
};
