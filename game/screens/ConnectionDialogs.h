// Web links and the small boxes around them: before the game hands an address to the player's browser
// it checks, with the player's consent, that the internet can be reached. NETCHECK (12) runs the check
// behind a box shown at least 750 ms; NONET (13) asks whether to open the page anyway and can switch the
// question off; NOCOMM (19) tells the player the game stays offline and can switch that; MOREGAMES (54)
// offers the maker's other games. Each box closes with a command of its own (the closing command as its
// parameter) instead of the layer's 42045.
#pragma once

#include "engine/net/ZekCheckINetConn.h"
#include "game/screens/MessageBoxState.h"

enum ConnectionCommand : DWORD {
  kCmdSkipQuestionOff = 42099,
  kCmdSkipQuestionOn = 42100,
  kCmdNoCommClosed = 42166,
};

struct WebLinkState {
  static constexpr int kAddressSize = 256;
  char address[kAddressSize];
  bool closeAfterLaunch;
  bool launchedBefore;
};
extern WebLinkState g_WebLink;

// Each pushes its box (with the dim flag) unless a dialog is open; false when nothing opened.
bool ShowNetCheck(bool dimBehind);
bool ShowNoNet(bool dimBehind);
bool ShowNoComm(bool dimBehind);
bool ShowMoreGames(bool dimBehind);

// Keeps the address (nothing for a null or empty one) and the flag; opens NETCHECK unless the player
// skips the question or a link was launched in this run, in which case it launches at once.
bool OpenWebLink(const char* address, bool closeAfterLaunch);
// NETCHECK's answer: 42032 launches the address (an error box when it cannot; with close-after-launch
// the game quits); anything else offers NONET unless the question is skipped.
void LaunchWebLink(LPARAM result);
// NONET's answer: Yes (or OK) launches the address.
void LaunchWebLinkOnCommand(LPARAM result);
// Test seam: what quits the game after a close-after-launch (default: the application's Quit).
void SetWebLinkQuitter(void (*quit)());

class CNetCheckState : public CMessageBoxState {
public:
  static constexpr int kFrame = 9;
  static constexpr DWORD kMinimumShowMs = 750;
  static constexpr int kCheckTimeOutSeconds = 15;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  bool DrawContents(bool full) override;
  bool Update() override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

private:
  void Finish(bool connected);

  DWORD m_nStart = 0;
  CZekCheckINetConn m_check;
  bool m_bClosing = false;
};

// What tells the boxes with buttons apart: the box frame, the layer's two button kinds, the commands of
// Enter and Escape (0: none), the button commands that close the box (0: none) and the box's own command,
// posted with the closing command once the box is gone.
struct ConnectionBox {
  int frame;
  int buttonKinds[2];
  DWORD enterCommand;
  DWORD escapeCommand;
  DWORD closingCommands[2];
  DWORD closedCommand;
};

// The boxes with buttons: the closing command kept as the result, the box closed, its own command
// posted with the result.
class CConnectionBoxState : public CMessageBoxState {
public:
  explicit CConnectionBoxState(const ConnectionBox& box) : m_box(box) {}
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

protected:
  // The check box at (left + x, top + y) of the box, its clickable width widened.
  void AddCheckBox(int x, int y, int widen, bool checked, bool locked);
  // Moves the layer's button row up.
  void RaiseButtons(int pixels);
  // The box's check box was switched (boxes without one never hear of it).
  virtual void OnCheck(bool) {}
  bool DrawContents(bool full) override { return DrawPlainContents(full); }

  const ConnectionBox m_box;
  bool m_bClosing = false;
};

// NONET: Yes or No, with "don't ask again".
class CNoNetState final : public CConnectionBoxState {
public:
  static constexpr int kFrame = 10;
  CNoNetState();
  void CreateButtons() override;

private:
  void OnCheck(bool on) override;
};

// NOCOMM: OK, with the stay-offline option (locked when the start-up settings lock it).
class CNoCommState final : public CConnectionBoxState {
public:
  static constexpr int kFrame = 12;
  CNoCommState();
  void CreateButtons() override;

private:
  void OnCheck(bool on) override;
};

// MOREGAMES: OK, or the more-games button.
class CMoreGamesState final : public CConnectionBoxState {
public:
  static constexpr int kFrame = 38;
  static constexpr int kMoreGamesButtonY = 215;
  CMoreGamesState();
  void CreateButtons() override;
};
