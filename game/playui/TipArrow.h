// The bouncing arrows the mayor's tips point with: one sprite (id 1305) per arrow, its picture the
// arrow of its direction (1..9, laid out like a numeric keypad: 2 points down, 8 up, 4 left, ...).
//
// What callers may rely on:
// - An arrow stays hidden for its start delay plus 450 ms, fades in over 350 ms, then bounces one pixel
//   every 25 ms along its direction, turning back every 10 pixels.
// - It fades out over 275 ms and removes itself when the mayor, seen talking since the arrow appeared,
//   stops (unless kept); when the player clicks while the mayor is silent (or the arrow is kept); when
//   the control it follows is gone; or when RemoveTipArrows asks.
// - The logic data: Param[0] direction, Param[1] keep, Param[2] followed control id (0 none), Param[3]
//   start delay in ms; callers that make the sprite themselves (the title screen) set those and the picture.
// - The tips' arrows stay whole on the 1024x768 play screen, bounce included: an arrow whose point lies too
//   near an edge for its picture on that side moves back along that axis, as far as it must.
#pragma once

#include <cstdint>
#include <initializer_list>

class CPlot;
class CZekSprite;

constexpr int32_t kTipArrowSpriteId = 1305;
constexpr int32_t kTipArrowDepth = 2210;
constexpr int32_t kRatingArrowDepth = 9100;
// An arrow at a bar tab points at this many pixels above the tab.
constexpr int kTabArrowRise = 30;

constexpr int32_t kTipArrowHiddenMs = 450;
constexpr int32_t kTipArrowFadeInMs = 350;
constexpr int32_t kTipArrowStepMs = 25;
constexpr int32_t kTipArrowStepsPerSwing = 10;
constexpr int32_t kTipArrowFadeOutMs = 275;

// The logic state that starts the fade-out.
constexpr uint32_t kTipArrowFadeOutState = 30;

struct TipArrowPoint {
  int x;
  int y;
};

// Where the w × h arrow picture of the direction goes so that its point touches (x, y); (x, y) itself
// for a direction outside 1..9.
TipArrowPoint PlaceTipArrow(int x, int y, int direction, int w, int h);
// The place of a w × h arrow picture (its centre at `at`) moved back inside the play screen, so that the
// picture, with the 10-pixel bounce along its direction, lies whole on it.
TipArrowPoint KeepTipArrowOnScreen(TipArrowPoint at, int direction, int w, int h);

// Makes an arrow at (x, y) in the direction (1..9); with followControlId the arrow points at that control
// of the play screen (direction 1 its top-left, 2 its top centre, 3 its top-right corner) and follows it.
// Null when there is no main scene, the direction is out of range or the picture is missing.
CZekSprite* CreateTipArrow(int x, int y, int direction, bool keep, int followControlId, int startDelayMs,
                           int depth);
// Every arrow fades out.
void RemoveTipArrows();
// Every arrow goes at once.
void DeleteTipArrows();

// The arrow at a bar tab (its x, y - 30).
CZekSprite* TipArrowAtTab(int kind, int direction);
// The arrow at a control of the play screen, following it.
CZekSprite* TipArrowAtControl(int controlId, int direction);
// The arrow pointing down at the plot (its anchor, 24 pixels up), kept when keep is set, shown after
// startDelayMs.
CZekSprite* TipArrowAtPlot(const CPlot& plot, bool keep, int startDelayMs);
// The arrows at the plots of the state and owner (category 0: any; model -1: any).
int TipArrowsAtPlots(int state, int owner, int category, int model);
// The arrows at plots point at the owner's plots in the states, and only at them: an arrow at a plot that has
// left those states fades out, and such a plot with no arrow gets one (shown after the usual wait). The
// number made.
int FollowPlotsWithTipArrows(std::initializer_list<int> states, int owner);

uint32_t TipArrowLogic(CZekSprite* sprite);
