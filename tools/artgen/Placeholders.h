// What the checks of presented frames may rely on in the pictures artgen draws: the fixed sizes of the
// start-up pictures, and points of flat colour (probes) that tell the loading card, the maker's logo card
// and the title's town apart in a screenshot without reading the files.
//
//   LOADING/SCREENS/LOADING.PNG  1024x768: the game's title card on a flat kLoadingColour sky.
//   LOGO/SCREENS/LOGO.PNG        1024x768: the maker's card on flat kLogoColour ground.
//   TITLE/IMAGES/SCREENS frame 1 the title's town: plain grass (style::kGrass) at kTitleTownProbes.
//   Message-box frames 0..2 and header frames 0..2: panels of the sizes below on the key colour.
//
// A 16-bit display keeps 5 or 6 bits of a channel, so a test of presented frames allows 8 either way.
#pragma once

#include "tools/artgen/Style.h"

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

inline constexpr ArtRgb kLoadingColour{32, 96, 160};
inline constexpr ArtRgb kLogoColour{250, 244, 228};

struct ArtProbe {
  int x, y;
  ArtRgb colour;
};

// Points of the loading card's sky, clear of its stars, panel, town and words.
inline constexpr ArtProbe kLoadingProbes[] = {{0, 0, kLoadingColour},      {1023, 0, kLoadingColour},
                                              {20, 420, kLoadingColour},   {1003, 420, kLoadingColour},
                                              {0, 767, kLoadingColour},    {1023, 767, kLoadingColour},
                                              {40, 30, kLoadingColour}};
// Points of the logo card's ground, clear of the maker's mark and words.
inline constexpr ArtProbe kLogoProbes[] = {{0, 0, kLogoColour},    {1023, 0, kLogoColour},  {0, 767, kLogoColour},
                                           {1023, 767, kLogoColour}, {60, 384, kLogoColour}, {964, 384, kLogoColour},
                                           {512, 20, kLogoColour},  {200, 700, kLogoColour}};
// Points of the title town's grass above its houses (the plots lie at y 130 and below, no house taller
// than 149 pixels), clear of the map's name and the logo.
inline constexpr ArtProbe kTitleTownProbes[] = {{300, 30, style::kGrass},
                                                {600, 60, style::kGrass},
                                                {980, 40, style::kGrass},
                                                {450, 75, style::kGrass},
                                                {160, 70, style::kGrass}};

// Message-box backgrounds: frames 0 and 1 serve the OK boxes, frame 2 the About box; the header banners
// of GAME_MESSAGEBOXHEADERS_DEFAULT, one per message-box frame, crown them.
inline constexpr int kMessageBoxFrames = 3;
struct ArtSize {
  int width, height;
};
inline constexpr ArtSize kMessageBoxSizes[kMessageBoxFrames] = {{520, 300}, {600, 360}, {640, 440}};
inline constexpr ArtSize kHeaderSizes[kMessageBoxFrames] = {{320, 104}, {360, 104}, {400, 104}};
// The message-box layer centres a header picture 68 rows below the box's top and 7 pixels left of the
// box's middle; the ribbon fills the picture's top kHeaderRibbonRows rows (the rest is clear), so it
// stands from row 16 of the box, where the boxes whose header is text write it (rows 28 to 58). The
// boxes' backgrounds carry the same ribbon at that place (the header picture GAME/BACKDROPS/HEADER.PNG
// is frame kHeaderRibbonFrame's): a text header stands on the banner an image header brings.
inline constexpr int kHeaderRibbonRows = 64;
inline constexpr int kHeaderCentreY = 68, kHeaderCentreDx = -7;
inline constexpr int kHeaderRibbonFrame = 1;
