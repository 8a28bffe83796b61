// The paint menu (bar menu 20): the colour picker the house and hotel menus open with their paint
// button. Eight colour buttons start a paint job in that colour (the house's own colour is disabled and
// the worker says why); BACK returns to the house menu.
#pragma once

struct BarMenuRow;
class CBarMenu;

// Commands of the colour buttons (colour n is kPaintCmdFirstColour - 1 + n) and of BACK.
enum PaintMenuCommand : int {
  kPaintCmdFirstColour = 3411,
  kPaintCmdLastColour = 3418,
  kPaintCmdBack = 3354,
};

CBarMenu* CreateBarMenuPaint(const BarMenuRow& row);

// The body key the panel shows for the hovered command on a house painted in currentColour.
const char* PaintMenuBodyKey(int hoveredId, int currentColour);
// The colour's localised name lowered in ASCII letters only (multi-byte characters stay whole), into out
// (size bytes); empty for a colour outside 1..8.
void GetPaintColourNameLower(int colour, char* out, int size);
