// What a headless scene needs for the city map to load: the map picture sets GAME_DUMMY_MAPS and
// GAME_MAP_TITLE (frames 0 and 1) made blank in the scene's image sets, and small map pictures, plots
// and layout texts written into the test's folder archive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/SpriteFixture.h"

// The size of the fixture's map picture sets (the play screen's 1024x768 would only cost time).
constexpr int kFixtureMapWidth = 16;
constexpr int kFixtureMapHeight = 12;

// GAME_DUMMY_MAPS frames 0 and 1 of w x h, and GAME_MAP_TITLE frames 0 and 1 of 4 x 4.
void MakeMapImageSets(SpriteFixture& fixture, int w = kFixtureMapWidth, int h = kFixtureMapHeight);
// A PNG of w x h in one colour.
fixtures::Bytes SolidPng(int w, int h, uint8_t red, uint8_t green, uint8_t blue);
// A plots file of count plots in one row, 100 pixels apart from (100, 200).
std::string RowOfPlotsText(int count);
// Writes MAPS/IMAGES/BKGNDS/<picture>.PNG (the fixture map size), MAPS/PLOTS/<plots>.ZIF with plotCount
// plots and MAPS/LAYOUTS/<layout>.ZIF with the layout text.
void WriteMapFiles(SceneFixture& fixture, const char* picture, const char* plots, int plotCount, const char* layout,
                   const std::string& layoutText);
