// The developers' talk-test menu: pages through the loaded talks and has the mayor (or agent) or the worker
// speak any line of them, held until dismissed, so texts can be checked in their bubbles. Opened by the
// play screen's developer keys and by the travel screen; a menu sprite with a title and the page text, and
// one column of buttons whose commands come back through OnCommand.
//
// What callers may rely on:
// - Pages: 1 main menu, 2 mayor dialogs (the level signs), 3 "General", 4 "Level", 5 "Worker" (spoken by
//   the worker), 6 "Glober". Browsing pages 3..6 skips every topic a level sign shows.
// - A played line replaces a running speech of its speaker; closing the menu dismisses both people's
//   speeches.
// - The buttons are owned by the GUI manager given to Open and are removed again by Close.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekFrameImage.h"

class CPerson;
class CTalkGroup;
class CTalkTopic;
class CZekGuiMgr;
class CZekScene;

// Commands of the menu's buttons.
enum : int32_t {
  kTalkTestCmdClose = 8801,
  kTalkTestCmdMayorDialogs = 8803,
  kTalkTestCmdGeneralBubbles = 8804,
  kTalkTestCmdLevelBubbles = 8805,
  kTalkTestCmdWorkerBubbles = 8806,
  kTalkTestCmdGloberBubbles = 8807,
  kTalkTestCmdFirst = 8808,
  kTalkTestCmdLast = 8809,
  kTalkTestCmdNext = 8810,
  kTalkTestCmdPrev = 8811,
  kTalkTestCmdJumpAhead = 8812,
  kTalkTestCmdJumpBack = 8813,
  kTalkTestCmdIntro = 8814,
  kTalkTestCmdPass = 8815,
  kTalkTestCmdFail = 8816,
  kTalkTestCmdGift = 8817,
  kTalkTestCmdRate = 8818,
};

constexpr int32_t kTalkTestMenuSpriteId = 88101;
constexpr int32_t kTalkTestMenuDepth = 9000;
constexpr int32_t kTalkTestButtonDepth = 9001;
// Where the play screen opens it: the menu and its column of buttons lie within the play area above the
// bar (menu frame 280 × 460 centred here).
constexpr int32_t kTalkTestMenuPlayX = 512;
constexpr int32_t kTalkTestMenuPlayY = 360;
// The first button's centre below the menu's centre.
constexpr int32_t kTalkTestFirstButtonDy = -35;
constexpr int kTalkTestPageTextSize = 160;
// Steps of the jump commands.
constexpr int kTalkTestJumpSteps = 10;

// Shows a level sign of the kind at once (the level-sign manager's ShowSign); tests put a recorder here.
using TalkTestShowSign = bool (*)(int kind);
extern TalkTestShowSign g_pTalkTestShowSign;

class CTalkTestMenu {
public:
  // Opens the page at (x, y) with its buttons on gui (which must outlive the open menu); a menu already
  // open is closed first. False for a page outside 1..6.
  bool Open(int page, int32_t x, int32_t y, CZekGuiMgr* gui);
  // Removes the sprite and the buttons and dismisses the people's speeches.
  void Close();
  bool IsOpen() const { return m_bOpen; }
  // The menu's commands (8801, 8803..8818) while open; true when taken.
  bool OnCommand(int32_t command);
  // Loads the talks again and plays the page's current line again.
  bool Reload(int level, int hood, int person);

  int GetPage() const { return m_nPage; }
  // The browsed topic's index in its group and the line within it; -1 before one is chosen.
  int GetTopicIndex() const { return m_nTopic; }
  int GetItemIndex() const { return m_nItem; }
  const char* GetTitle() const { return m_szTitle; }
  const char* GetPageText() const { return m_szPageText; }
  // The topic names the level signs show, which browsing skips.
  static bool IsSignTopic(const char* topicName);

private:
  void ShowPage(int page);
  void MakeButtons();
  void RemoveButtons();
  CTalkGroup* PageGroup() const;
  CPerson& Speaker() const;
  // The browsable topic after (or before) index in the page's group; -1 when none.
  int NextTopic(int index, int step) const;
  void First();
  void Last();
  bool Step(int direction);
  void PlayCurrent();
  void UpdateTexts();
  void DrawMenu();

  bool m_bOpen = false;
  int m_nPage = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  CZekGuiMgr* m_pGui = nullptr;
  int m_nTopic = -1;
  int m_nItem = -1;
  int32_t m_buttons[8] = {};
  int m_nButtons = 0;
  char m_szTitle[64] = "";
  char m_szPageText[kTalkTestPageTextSize] = "";
  CZekFrameImage m_frame;
};

extern CTalkTestMenu g_TalkTestMenu;
