// The gameplay help (GAMEPLAY 21): a picture book of tips over the current screen, one page picture at a
// time with Previous, Resume and Next buttons; 22 pages in career mode, 21 in casual mode. Closing it
// posts 42200 with the closing command. The pages load on demand the first time they are shown.
#pragma once

#include "game/screens/MessageBoxState.h"

enum GameplayCommand : DWORD {
  kCmdHelpPrevious = 42204,
  kCmdHelpNext = 42206,
  kCmdHelpEnded = 42200,
};

// Control ids of the help buttons.
enum GameplayControl : int32_t {
  kHelpResumeId = 1001,
  kHelpNextId = 1008,
  kHelpPreviousId = 1009,
};

// The page shown (from 1) and the number of pages of the mode the help opened in.
extern int g_nGameplayHelpPage;
extern int g_nGameplayHelpPages;
// Set the first time the help opens.
extern bool g_bGameplayHelpSeen;

// When no dialog is open: the request's dim flag, then state 21 pushed. False when nothing opened.
bool ShowGameplayHelp(bool dimBehind);

class CGameplayState : public CMessageBoxState {
public:
  static constexpr int kCareerPages = 22;
  static constexpr int kCasualPages = 21;
  static constexpr int kOffsetY = -75;
  static constexpr int kButtonsAboveBottom = 36;
  static constexpr int kButtonSpacing = 155;

  // The seen flag, page 1, the mode's page count, the page's picture, then the dialog; Enter 42032 and
  // Escape 42033; "GAME_GAMEPLAYTIP" plays.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  // 42204 and 42206 turn the page (a bad click at either end); 42032 and 42033 close the help and post
  // 42200 with the command. Others are not handled.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // Enter, Space and Escape post 42032 with the result tag; other keys are not handled.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

  // The picture (frame of "GAME_TIPS") of a page; 0 outside 1..22.
  static int PageFrame(int page);
  static int PageCount(int gameMode) { return gameMode == 0 ? kCareerPages : kCasualPages; }

  DWORD GetTurnTime() const { return m_nTurnTime; }

private:
  // Loads the page's frame on demand (wait cursor the first time) and makes it the dialog's frame.
  void LoadPage();
  void TurnPage(DWORD command);

  DWORD m_nTurnTime = 0;
};
