// Tell-a-friend: the form TELLFRIEND (state 43) takes the player's name and address and up to four
// friends' addresses; the sender WORKINGTELLAFRIEND (state 44, a working dialog) asks the tell-a-friend
// server which host takes the invitation, then sends it there. The form, the title screen and the sender
// share the request below.
#pragma once

#include <cstdint>

#include "engine/net/ZekHTTPPost.h"
#include "engine/net/ZekServerPost.h"
#include "game/app/EditField.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/WorkingDialogState.h"

enum TellFriendCommand : DWORD {
  kCmdTellFriendSend = 42120,
  kCmdTellFriendPaste = 42104,
  kCmdTellFriendClosed = 45166,
};

// The request: field 0 the sender's name, 1 the sender's address, 2 to 5 the friends' addresses, each as
// typed and escaped for a form body.
struct TellAFriendRequest {
  static constexpr int kFields = 6;
  static constexpr int kFieldSize = 256;
  static constexpr int kReplySize = 4096;
  static constexpr int kHostMax = 255;

  char typed[kFields][kFieldSize];
  char escaped[kFields][kFieldSize];
  bool error;      // the form was refused
  bool send;       // the form was accepted
  bool cancelled;  // the sender was cancelled
  char reply[kReplySize];
  int32_t result;  // the number the server returned (positive: sent)

  void Clear();
};
extern TellAFriendRequest g_TellAFriend;

// Fills escaped[] from typed[] and decides the form: valid when the name is not empty, the sender's
// address holds "@" and at least one friend address holds "@". Sets error, or send; false when refused.
bool CheckTellAFriendRequest(TellAFriendRequest& request);
// The host of the second step from a reply of the first one: the run of host-name characters (letters,
// digits, "-" and ".") from offset 27, at most 255, accepted only when it is the domain or ends in "."
// and the domain. False (host emptied) otherwise.
bool ReadTellAFriendHost(const char* reply, const char* domain, char* host, int hostSize);
// The two request bodies.
void BuildTellAFriendCheckBody(char* out, int size);
bool BuildTellAFriendSendBody(const TellAFriendRequest& request, char* out, int size);

class CTellFriendState : public CMessageBoxState {
public:
  static constexpr int kFieldMax = 62;
  static constexpr DWORD kCaretBlinkMs = 250;
  static constexpr int kFieldAreaWidth = 332, kFieldAreaHeight = 32;
  static constexpr int kTextBoxWidth = 312, kTextBoxHeight = 20;
  static constexpr int kFrame = 29;
  static constexpr int kFieldX[TellAFriendRequest::kFields] = {194, 556, 194, 556, 194, 556};
  static constexpr int kFieldY[TellAFriendRequest::kFields] = {197, 197, 288, 288, 358, 358};

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  bool Update() override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

  int GetFocus() const { return m_nFocus; }
  CEditField& GetField(int i) { return m_fields[i]; }
  // Moves the focus to field i (0..5).
  void SetFocus(int i);

private:
  void DrawField(int i);
  void Paste();
  void Close(DWORD command);

  CEditField m_fields[TellAFriendRequest::kFields];
  int m_nFocus = 0;
  bool m_bClosing = false;
};

class CWorkingTellAFriendState : public CWorkingDialogState {
public:
  static constexpr int kTimeOutSeconds = 60;
  static constexpr int kAttempts = 3;
  static constexpr int kIntervalSeconds = 10;
  static constexpr int kResultMax = 63;

  ~CWorkingTellAFriendState() override;
  // Whatever way the dialog closed, its own post service and post are ended here.
  void Term() override;

  bool StartRequest() override;
  void CancelRequest() override;
  void PollRequest() override;

  bool IsUsingService() const { return m_bUsingService; }
  const char* GetServerHost() const { return m_szHost; }

private:
  void PollCheck();
  void PollSend();
  void EndAll();

  CZekServerPost m_service;
  ZekPostHandle m_handle = 0;
  bool m_bUsingService = false;
  CZekHTTPPost m_post;
  bool m_bPostInitialised = false;
  char m_szHost[TellAFriendRequest::kHostMax + 1] = "";
  char m_body[4096] = "";
};
