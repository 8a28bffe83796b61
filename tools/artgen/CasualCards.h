// The casual map select's backdrop as artgen draws it: a card with a bird's-eye view of each of the eight
// casual maps beside the play button the screen places for it, and a plate with the map's name on the
// card's bottom edge. Plain data, so the data checks can hold it against the controls the screen puts over
// the backdrop without drawing, and the names against the ones the language file gives the maps (the
// casual game's title in the top bar).
#pragma once

struct CasualBox {
  int left, top, width, height;
};

// The cards stand on the outer side of their buttons (maps 1-4 left of the left column, 5-8 right of the
// right one), one row per button row; the Menu button below the middle and the title above the left column
// then cover none of them.
inline constexpr int kCasualCardWidth = 144, kCasualCardHeight = 108;  // the map's view
inline constexpr int kCasualCardFrame = 6;                              // the framed panel around it
inline constexpr int kCasualPlateWidth = 136, kCasualPlateHeight = 26;

// Map 1..8's name, as the language file's "ZIS_LEVELMGR_CASUAL_n" gives it.
inline constexpr const char* kCasualMapNames[8] = {"Sunny Acres", "Blue Bay",       "Green Valley", "Golden Coast",
                                                   "Snowy Peaks", "Desert Springs", "Island Town",  "Old Port"};

// The centre of map 1..8's view.
constexpr int CasualCardCentreX(int map) { return map <= 4 ? 84 : 929; }
constexpr int CasualCardCentreY(int map) { return 286 + (map - 1) % 4 * 130; }

// The card's framed panel (its shadow apart).
constexpr CasualBox CasualCardBox(int map) {
  return {CasualCardCentreX(map) - kCasualCardWidth / 2 - kCasualCardFrame,
          CasualCardCentreY(map) - kCasualCardHeight / 2 - kCasualCardFrame, kCasualCardWidth + 2 * kCasualCardFrame,
          kCasualCardHeight + 2 * kCasualCardFrame};
}

// The name plate, across the view's bottom edge.
constexpr CasualBox CasualPlateBox(int map) {
  return {CasualCardCentreX(map) - kCasualPlateWidth / 2, CasualCardCentreY(map) + kCasualCardHeight / 2 - 14,
          kCasualPlateWidth, kCasualPlateHeight};
}
