// The profile list (USERLIST 30), over the title: one button per profile (the current one in orange, the
// others in white, each with its name), and New, Delete and Accept. A click on a profile makes it current
// at once; a second click on it within 350 ms accepts it. Closing posts 44074 with the closing command;
// the title carries out New and Delete and reopens the list.
#pragma once

#include <cstdint>

#include "game/screens/MessageBoxState.h"

class CUser;

enum UserListCommand : DWORD {
  kCmdUserListAccept = 44071,
  kCmdUserListDelete = 44072,
  kCmdUserListNew = 44073,
  kCmdUserListEnded = 44074,
  kCmdUserListProfileFirst = 51001,  // 51001..51006: profile 0..5 clicked
  kCmdUserListProfileLast = 51006,
};

// When no dialog is open: the request's dim flag, then state 30 pushed. False when nothing opened.
bool ShowUserList(bool dimBehind);

// How the name is written on frame 1, 2 or 4 of a profile button: size in 1/64 pixel and colour.
struct ProfileTextStyle {
  int size;
  COLORREF colour;
};
ProfileTextStyle ProfileButtonTextStyle(int frame, bool current);
// The y of the profile button in a slot (0..4) for a dialog top and a button height: slot 0 at top + 190,
// the next ones one height and a pixel further down each, slot 4 seven pixels higher.
int ProfileButtonY(int dialogTop, int slot, int height);

class CUserListState : public CMessageBoxState {
public:
  static constexpr DWORD kDoubleClickMs = 350;
  static constexpr int kRowY = 400;  // New, Delete and Accept, below the dialog's top
  static constexpr int kRowStep = 112;
  static constexpr DWORD kAcceptHighlightMs = 7000, kAcceptHighlightPeriodMs = 333;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Reset() override;
  // New, Delete and Accept, then the profile buttons.
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // Enter posts 42032, Escape 42033.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

  int GetProfileClicks() const { return m_nClicks; }

private:
  // Controls 51001 to 51006 removed, then a button for each profile, its frames composed anew.
  void CreateProfileButtons();
  void ClickProfile(int index);

  DWORD m_nLastClickTime;
  int m_nLastClickIndex;
  int m_nClicks;
};
