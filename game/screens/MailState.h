// The mail dialog (MAIL 48): a card taken from a house of the play screen. The card zooms out of the
// house to the middle of the screen, its cover fades away to show the text, and OK fades it out, closes
// the dialog and pays (or charges) the card's money through the play state's commands 45248 and 45265.
//
// It is pushed as a dialog, so the game clock it ran on is put back at Term. The screen below is drawn
// once at Init and kept as the screen's background; each frame only the dialog's sprites go over it.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameState.h"

class CZekSprite;

// What a mail dialog shows.
enum MailDialogKind : int {
  kMailKindRoyaltyCheck = 0,
  kMailKindLucket = 1,
  kMailKindPursehall = 2,
};

enum MailDialogCommand : WORD {
  kCmdLucketCard = 45247,
  kCmdRoyaltyCheck = 45254,
  kCmdPursehallCard = 45264,
  kCmdAddCardMoney = 45248,
  kCmdTakeCardMoney = 45265,
  kCmdMailClosed = 45228,
  kCmdMailOk = 42032,
};

constexpr int32_t kMailCardSpriteId = 5601;
constexpr int32_t kMailCoverSpriteId = 5602;
constexpr int32_t kMailCardDepth = 2000;
constexpr int32_t kMailCoverDepth = 2005;
constexpr int32_t kMailButtonDepth = 2010;
constexpr int kMailCardX = 512;
constexpr int kMailCardY = 300;
constexpr int kMailButtonX = 512;
constexpr int kMailButtonY = 382;

// The logic's phases; the dialog's phase request moves the card from 3 to 4.
enum MailPhase : uint32_t {
  kMailPhaseZoom = 1,
  kMailPhaseCover = 2,
  kMailPhaseButton = 3,
  kMailPhaseFadeOut = 4,
};

// Each refused (false, nothing pushed) while a dialog is open. The royalty check counts one more check
// in both counter records.
bool ShowLucketCard(int x, int y);
bool ShowPursehallCard(int x, int y);
bool ShowRoyaltyCheck(int x, int y);
// The play state's card and money commands: 45247, 45254 and 45264 show a card at the selected plot;
// 45248 adds n money (counted toward the earnings) and 45265 takes n (at most what is held), each with
// the white splash on the money tab and the money sound; n <= 0 does nothing. False for other commands.
bool HandleMailCommand(WORD id, LPARAM parameter);

class CMailState : public CGameState {
public:
  static constexpr DWORD kZoomMs = 350;
  static constexpr DWORD kCoverFadeMs = 500;
  static constexpr DWORD kButtonWaitMs = 250;
  static constexpr DWORD kFadeOutMs = 500;
  static constexpr int kZoomFrames = 30;
  // The fallback card of a level without unread cards.
  static constexpr int kFallbackMoney = 100;

  CMailState();
  ~CMailState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool OnScreenChange() override;
  bool Draw(DWORD flag) override;
  // The frame drawn and shown again without stepping anything, for a repaint of the window.
  bool Present() override;

  int GetKind() const { return m_nKind; }
  int GetStartX() const { return m_nStartX; }
  int GetStartY() const { return m_nStartY; }
  const char* GetText() const { return m_szText; }
  int32_t GetMoney() const { return m_nMoney; }
  uint32_t GetPhaseRequest() const { return m_nPhaseRequest; }
  void SetPhaseRequest(uint32_t phase) { m_nPhaseRequest = phase; }
  CZekScene* GetScene();
  CZekGuiMgr& GetGuiMgr() { return m_gui; }
  // "ROYALTYCHECK", "LUCKET" or "PURSEHALL".
  const char* GetKindName() const;
  // Frame 2 of the kind's cover set restored from frame 1, then the card's text drawn into it.
  bool PaintCardText();
  // The OK button of the dialog layer 82 pixels below the card.
  void AddOkButton();
  void RemoveOkButton();

  // Where the next push starts and what it shows (set by the Show calls).
  static void SetRequest(int kind, int x, int y);

private:
  void TakeCard();
  // The card's sprites (the card, its cover, OK) over the screen below kept in the background; presented,
  // and the back buffer made clean again from the background.
  void ShowFrame();

  CZekGuiMgr m_gui;
  CZekScene m_scene;
  int m_nKind;
  int m_nStartX, m_nStartY;
  char m_szText[512];
  int32_t m_nMoney;
  int32_t m_nFontAdjust;
  uint32_t m_nPhaseRequest;
  DWORD m_nSavedClock;
  bool m_bClockSaved;
  bool m_bClosed;
};

// The card (id 5601) through its phases; the cover (id 5602) is driven by the card and keeps still.
// Owner: the dialog.
uint32_t MailDialogLogic(CZekSprite* sprite);
