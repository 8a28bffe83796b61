// The one look of the data set's pictures: every colour artgen paints with and the direction the light
// falls from are named here and nowhere else, so a change of style is one edit of this file.
#pragma once

#include <cstdint>

struct ArtRgb {
  uint8_t r, g, b;
  constexpr bool operator==(const ArtRgb&) const = default;
};

// The colour key of every image set (red 255, green 0, blue 255): the pixels a frame leaves clear.
inline constexpr ArtRgb kTransparent{255, 0, 255};

namespace style {

// The light falls from the upper left: faces turned that way are lit, shadows fall to the lower right.
// (kLightX, kLightY) points from a lit surface towards the light, as a unit vector in screen axes.
inline constexpr double kLightX = -0.6;
inline constexpr double kLightY = -0.8;
// How far a shadow falls per pixel of height, and how much a lit face brightens and a shaded one darkens.
inline constexpr double kShadowReach = 0.35;
inline constexpr double kLitLift = 0.22;
inline constexpr double kShadeDrop = 0.28;

// Outlines: the dark ink every shape is drawn around with, and its width at full size.
inline constexpr ArtRgb kInk{48, 40, 56};
inline constexpr double kInkWidth = 2.0;

// Ground.
inline constexpr ArtRgb kGrass{124, 186, 82};
inline constexpr ArtRgb kGrassDark{96, 160, 66};
inline constexpr ArtRgb kGrassDead{176, 164, 98};
inline constexpr ArtRgb kEarth{170, 128, 84};
inline constexpr ArtRgb kRoad{104, 108, 118};
inline constexpr ArtRgb kRoadLine{242, 230, 170};
inline constexpr ArtRgb kPavement{214, 208, 196};
inline constexpr ArtRgb kKerb{170, 166, 158};
inline constexpr ArtRgb kWater{76, 156, 214};
inline constexpr ArtRgb kWaterDeep{46, 110, 178};
inline constexpr ArtRgb kSand{236, 214, 156};
inline constexpr ArtRgb kLeaf{62, 142, 64};
inline constexpr ArtRgb kLeafLight{112, 186, 84};
inline constexpr ArtRgb kTrunk{122, 84, 52};
inline constexpr ArtRgb kFlowerRed{232, 72, 80};
inline constexpr ArtRgb kFlowerYellow{250, 214, 70};
inline constexpr ArtRgb kFlowerWhite{250, 246, 240};
inline constexpr ArtRgb kSky{150, 206, 240};
inline constexpr ArtRgb kSkyHigh{84, 150, 222};

// Buildings.
inline constexpr ArtRgb kWall{238, 228, 206};       // an unpainted wall
inline constexpr ArtRgb kWallStone{206, 200, 188};  // civic and commercial buildings
inline constexpr ArtRgb kBrick{186, 104, 78};
inline constexpr ArtRgb kWood{176, 126, 80};
inline constexpr ArtRgb kRoofTile{196, 86, 62};
inline constexpr ArtRgb kRoofSlate{92, 104, 128};
inline constexpr ArtRgb kRoofBrown{146, 96, 64};
inline constexpr ArtRgb kRoofGreen{74, 128, 96};
inline constexpr ArtRgb kRoofFlat{150, 150, 156};
inline constexpr ArtRgb kWindow{156, 210, 238};
inline constexpr ArtRgb kWindowFrame{252, 250, 244};
inline constexpr ArtRgb kDoor{132, 86, 56};
inline constexpr ArtRgb kDirt{112, 96, 70};
inline constexpr ArtRgb kBoard{164, 130, 88};
inline constexpr ArtRgb kScaffold{226, 176, 60};
inline constexpr ArtRgb kConcrete{184, 182, 176};
inline constexpr ArtRgb kSteel{128, 136, 150};

// The eight paint colours of the paint menu, in the game's colour order (1 brown, 2 light blue, 3 pink,
// 4 orange, 5 red, 6 yellow, 7 green, 8 blue).
inline constexpr ArtRgb kPaints[8] = {{160, 110, 70},  {150, 204, 238}, {244, 160, 190}, {246, 164, 70},
                                      {214, 74, 62},   {246, 218, 90},  {128, 194, 106}, {76, 116, 204}};

// The player's mark on what he owns, and the city's.
inline constexpr ArtRgb kPlayerMark{40, 170, 90};
inline constexpr ArtRgb kCityMark{150, 146, 140};

// Panels, buttons and text.
inline constexpr ArtRgb kPanel{252, 246, 230};
inline constexpr ArtRgb kPanelShade{236, 224, 198};
inline constexpr ArtRgb kBorder{64, 112, 170};
inline constexpr ArtRgb kBorderWarm{196, 110, 44};
inline constexpr ArtRgb kButton{64, 156, 226};
inline constexpr ArtRgb kButtonGo{78, 178, 84};
inline constexpr ArtRgb kButtonStop{216, 82, 66};
inline constexpr ArtRgb kButtonOff{168, 168, 172};
inline constexpr ArtRgb kBar{44, 70, 108};
inline constexpr ArtRgb kBarLight{78, 112, 160};
inline constexpr ArtRgb kText{52, 44, 50};
inline constexpr ArtRgb kTextLight{255, 252, 240};
inline constexpr ArtRgb kAccent{244, 142, 42};
inline constexpr ArtRgb kGold{246, 198, 60};
inline constexpr ArtRgb kMoney{74, 166, 86};
inline constexpr ArtRgb kAlert{224, 64, 52};
inline constexpr ArtRgb kSkin{240, 200, 160};

// The fonts: captions in the bold face of the shipped set, small print in the regular one.
inline constexpr double kCaptionMax = 20.0;

}  // namespace style
