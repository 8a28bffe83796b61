// The level dialog (LEVEL 49): a panel pushed over the current screen that lists the career levels five
// to a page with a flag and a status mark each, fades in, and fades out when a level is chosen or it is
// closed. A chosen level becomes the current and selected level; the choice is then handed to a level
// sign showing on the play screen, or asked about in the save-game warning box (tag 45164) that the
// screen below answers.
//
// It is pushed as a dialog, so the game clock it ran its fades on is put back at Term: choosing a level
// costs no level time. The bar's tabs are not locked: there is no bar yet to lock.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameState.h"

class CZekSprite;
class CZekImage;

enum LevelDialogCommand : DWORD {
  kCmdLevelSlotBase = 53200,  // + slot 1..5
  kCmdLevelClose = 53401,
  kCmdLevelPrevious = 42038,
  kCmdLevelNext = 42034,
  kCmdLevelClosed = 45228,
  kCmdLevelRaiseAll = 45239,
};

constexpr int32_t kLevelPanelSpriteId = 6601;
constexpr int32_t kLevelGlowSpriteId = 1701;
constexpr int32_t kLevelPanelDepth = 2000;
constexpr int32_t kLevelGlowDepth = 2001;
constexpr int32_t kLevelButtonDepth = 2010;
constexpr DWORD kTagLevelSaveWarning = 45164;

// Panel actions.
enum LevelPanelAction : int { kPanelFadeIn = 2, kPanelShown = 3, kPanelFadeOut = 4 };

// Opens the dialog with its panel at (x, y); false (nothing pushed) while a dialog is open.
bool ShowLevelDialog(int x, int y);

class CLevelState : public CGameState {
public:
  static constexpr int kSlots = 5;
  static constexpr int kFirstPage = 1;
  static constexpr int kLastPage = 6;
  static constexpr int kDefaultX = 512, kDefaultY = 384;
  static constexpr int kFadeMs = 650;
  static constexpr int kShownWaitMs = 250;
  static constexpr int kCloseWaitMs = 250;
  static constexpr int kPostWaitMs = 100;
  static constexpr int kRaisePresses = 7;

  CLevelState();
  ~CLevelState() override;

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

  // The page of a current level: (level - 1) / 5 + 1 within 1..6.
  static int PageOfLevel(int level);
  // A level's button image: "LEVEL_BUTTONS_LEVELA".."C" for 1..3, "LEVEL_BUTTONS_LEVEL%02i" with level - 3.
  static void LevelButtonImage(int level, char* out, int size);
  // A status as the dialog counts it: the stored digit, 0 outside 0..3.
  static int LevelStatus(int level);
  // Where a slot's button sits for a panel at (x, y).
  static void SlotPosition(int slot, int x, int y, int* outX, int* outY);
  // Where a slot's flag is painted into the panel's picture, whose hot spot has the x given.
  static void FlagPosition(int slot, int anchorX, int* outX, int* outY);
  // The panel's position for the next push (set by ShowLevelDialog, back to the default after Term).
  static void SetPanelPosition(int x, int y);

  void StartClosing();
  void SetupPage();
  void PaintPage();

  int GetPage() const { return m_nPage; }
  bool IsClosing() const { return m_bClosing; }
  bool IsChosen() const { return m_bChosen; }
  bool IsFromPlay() const { return m_bFromPlay; }
  int GetPendingAction() const { return m_nPendingAction; }
  void SetPendingAction(int action) { m_nPendingAction = action; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetRaisePresses() const { return m_nRaisePresses; }
  CZekGuiMgr& GetGuiMgr() { return m_gui; }
  CZekScene* GetScene();
  CZekSprite* GetPanel();
  void RemoveCloseControl();
  // The share of brightness (percent) left to the screen behind for a panel transparency (255 clear, 0
  // opaque): 100 while the panel is clear, down to kDimPercent once it stands, as the message boxes dim.
  static int DimPercent(int panelAlpha);
  static constexpr int kDimPercent = 50;

private:
  void DimBehind(CZekImage* back);
  // The screen below with its sprites, darkened, the panel and its buttons over it; presented, and the back
  // buffer made clean again from the background.
  void ShowFrame();
  void AddButton(DWORD command, int x, int y, const char* imageSet, bool disabled);

  CZekGuiMgr m_gui;
  CZekScene m_scene;
  int m_nX, m_nY;
  int m_nPage;
  bool m_bChosen;
  bool m_bClosing;
  bool m_bFromPlay;
  int m_nPendingAction;
  int m_nRaisePresses;
  DWORD m_nSavedClock;
  bool m_bClockSaved;
};

// The panel: on its first call it takes "LEVEL_DIALOG" frame 1 at the panel position and fades in over
// 650 ms; 250 ms later the dialog's action becomes shown. On a fade-out it waits 250 ms, plays
// "GAME_HOUSE_MAILFADEOUT", fades out over 650 ms, hides, removes CLOSE and posts 45228 100 ms later.
// Owner: the dialog.
uint32_t LevelDialogLogic(CZekSprite* sprite);
// The glow on the current level's button while it lies on the page shown, as transparent as the panel;
// ends without its dialog. Owner: the dialog.
uint32_t LevelGlowLogic(CZekSprite* sprite);
