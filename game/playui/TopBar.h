// The top bar: the strip across the top of the play screen. A career level shows the deadline meter with
// its expert notch (from level 4), the career earnings (from level 4) and the neighbourhood appeal with
// its smiley (from level 5); a casual game shows the elapsed time, the appeal and the smiley. Both show
// the level's labels, the goals heading and the goals line with a check box at each shown goal. One
// global object, g_TopBar; the play state starts it with each level, updates, draws, saves and loads it.
//
// Positions below are screen points; the strip is frame 1 of "GAME_TOPBAR_MAIN" placed centred at
// (512, 17), so a point maps onto that frame by - (512, 17) + the frame's hot spot.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekText.h"

class CSnapshotCursor;
class CSpriteNum;
class CSpriteNum64;
class CSpriteTimeNum;
class CZekSprite;

enum TopBarSpriteId : int32_t {
  kSpriteTopBarMeter = 29501,
  kSpriteTopBarDeadlineBar = 29502,
  kSpriteTopBarNotch = 29503,
  kSpriteTopBarEarnings = 29504,
  kSpriteTopBarAppeal = 29505,
  kSpriteTopBarGoalCheck = 29506,
  kSpriteTopBarElapsed = 29507,
  kSpriteTopBarSmiley = 29508,
};

enum TopBarLayout : int32_t {
  kTopBarCareer = 0,
  kTopBarCasual = 1,
};

// What the strip shows beside the level's goals, by layout and level: the parts whose sprites the top bar
// makes and whose labels it draws. The help page on the top bar is held to it.
struct TopBarParts {
  bool deadlineMeter = false;
  bool careerEarnings = false;
  bool elapsedTime = false;
  bool appeal = false;  // the number with its smiley
};
TopBarParts TopBarPartsShown(int32_t layout, int level);

class CTopBar {
public:
  static constexpr int kGoalBoxes = 4;
  static constexpr int kDepth = 50;
  static constexpr int kStripX = 512;
  static constexpr int kStripY = 17;
  // The labels over the numbers: each centred on (x, kLabelY) in a box kLabelWidth by kLabelHeight, at
  // kLabelSize (1/64 pixel) in "Primary" with the text engine's flags kLabelFlags.
  static constexpr int kLabelY = 6;
  static constexpr int kLabelWidth = 200;
  static constexpr int kLabelHeight = 16;
  static constexpr int kLabelSize = 620;
  static constexpr DWORD kLabelFlags = 2064;
  static constexpr int kDeadlineLabelX = 72;
  static constexpr int kEarningsLabelX = 262;
  static constexpr int kElapsedLabelX = 122;
  static constexpr int kAppealLabelX = 405;
  // The pictures beside those labels, placed by their centres: the earnings' coin, the elapsed time's
  // clock and the appeal's smiley (where the appeal's splash and flights end too).
  static constexpr int kEarningsIconX = 182;
  static constexpr int kEarningsIconY = 17;
  static constexpr int kClockIconX = 59;
  static constexpr int kClockIconY = 16;
  static constexpr int kSmileyX = 364;
  static constexpr int kSmileyY = 16;
  // The deadline meter's frame (from level 4 of the career); its bar stands kMeterBarDx right of it and
  // kMeterBarDy lower, its notch one lower.
  static constexpr int kMeterX = 60;
  static constexpr int kMeterY = 15;
  static constexpr int kMeterBarDx = 13;
  static constexpr int kMeterBarDy = 3;
  // The off-strip place of a check box without a "#" to stand at.
  static constexpr int kBoxParkedX = -100;
  // The goals line's text sizes (1/64 pixel): it starts at the first and shrinks by the step while it
  // does not fit, down to the last.
  static constexpr int kGoalsLineSize = 680;
  static constexpr int kGoalsLineStep = 25;
  static constexpr int kGoalsLineMinSize = 500;

  // Term, then the layout's sprites; the redraw flag set so the first Update draws the strip. False for a
  // layout other than 0 and 1, or when an image set the layout needs is missing (nothing is left then).
  bool Init(int32_t layout);
  // Removes sprites 29501 to 29508 and resets every field.
  void Term();
  // Per frame: the numbers, the appeal's colour and splash, then Draw when the redraw flag is set.
  void Update();
  // Redraws the strip (labels, heading, goals line and check boxes) and clears the redraw flag; nothing
  // while no layout is started.
  void Draw();
  // The layout (4 bytes). Load refuses a layout other than 0 and 1; it makes the layout's sprites again.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int32_t GetLayout() const { return m_nLayout; }
  // The displays (null when the layout has none).
  CSpriteNum64* GetEarnings() const;
  CSpriteNum* GetAppeal() const;
  CSpriteTimeNum* GetElapsed() const;
  // The check box of goal position 0..3, null outside.
  CZekSprite* GetGoalBox(int position) const;
  // The size the goals line was last drawn at.
  int GetGoalsLineSize() const { return m_nGoalsLineSize; }

  // Set by the goal manager and the city map (and any play code) to have the strip redrawn.
  bool redraw = false;

private:
  static int Level();
  bool CreateSprites();
  void DrawLabel(const char* key, const char* def, int x, int width);
  void DrawGoalsLine();

  int32_t m_nLayout = 0;
  bool m_bStarted = false;
  // The displays and boxes by serial: the sprite list owns them and may delete them on its own.
  uint32_t m_nEarningsSerial = 0;
  uint32_t m_nAppealSerial = 0;
  uint32_t m_nElapsedSerial = 0;
  uint32_t m_nGoalBoxSerials[kGoalBoxes] = {};
  int32_t m_nShownAppeal = 0;
  int m_nGoalsLineSize = 0;
};

extern CTopBar g_TopBar;

// Has the strip redrawn at its next update (the city map calls it when a drawn image reaches the strip).
void RequestTopBarRedraw();

// The sprite logics of the top bar, registered by name with the game's logics.
uint32_t TopBarDeadlineMeterLogic(CZekSprite* sprite);
uint32_t TopBarDeadlineBarLogic(CZekSprite* sprite);
uint32_t TopBarDeadlineNotchLogic(CZekSprite* sprite);
uint32_t TopBarGoalCheckLogic(CZekSprite* sprite);
uint32_t TopBarSmileyLogic(CZekSprite* sprite);
// A sprite carrying an appeal change (its logic's Param[0]) from its position to the smiley; on arrival
// the change's sound and a white splash, then a 250 ms fade and the end.
uint32_t TopBarAppealFlowLogic(CZekSprite* sprite);
