// How-to-play popups, popup hints and the popup tip sign: the three ways a play tip comes up, each shown
// only while a level is played with no dialog open, and remembered in the profile so it is not shown
// again. Tips 0..7 are the profile's entries 0..7; other numbers are shown but not remembered.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CZekSprite;

constexpr int kPopupHintSpriteId = 1301;
constexpr int kPopupHintDepth = 2120;
constexpr int kPopupTipSignSpriteId = 1303;
constexpr int kPopupTipSignDepth = 2200;
constexpr int kPopupTipArrowSpriteId = 1304;
constexpr int kPopupSignOkId = 2804;
constexpr int kPopupSignDisableId = 2805;
constexpr int kPopupTipsRemembered = 8;

// The game clock when the last popup tip sign closed.
extern DWORD g_nPopupSignCloseTime;
// Set by the play state when Space is pressed; the showing sign reads and clears it.
extern BYTE g_bPopupSignSpace;

bool IsPopupTipRemembered(int tip);
void MarkPopupTipShown(int tip);

// Tip 1 only (the how-to-play tip, direction 5); refused for 0, a remembered tip, tips disabled, a dialog
// open, or a level loaded but not being played.
bool ShowHowToPlay(int tip, int x, int y);
// The frame of "GAME_POPUPS" as a sprite whose corner or edge by direction touches (x, y); direction 100
// makes a cursor hint.
bool ShowPopupHint(int frame, int x, int y, int direction);
// The sign board (one at a time) carrying the tip's text; it slides in by its logic.
bool ShowPopupTipSign(int tip);
// Frame 1 of "GAME_POPUPS_SIGN" composed from frame 0, the two button pictures and the tip's text; false
// when the text is empty or a picture is missing.
bool BuildPopupTipSign(int tip);
void ClosePopupTipSign();

void ShowPopupTipButtons(bool transparent);
void SetPopupTipButtonsAlpha(int value);
void ShowPopupTipButtonsOpaque();
void RemovePopupTipButtons();
void ClosePopupTipArrows();

uint32_t PopupTipSignLogic(CZekSprite* sprite);
uint32_t PopupTipArrowLogic(CZekSprite* sprite);
