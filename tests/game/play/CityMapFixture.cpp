/*
 * Fills a headless scene with what the city map loads: blank map picture sets in the sprite
 * fixture, and PNG and text files written into the scene fixture's folder archive. WriteMapFiles
 * builds on SolidPng and RowOfPlotsText, so the picture it writes always has the fixture's map
 * size and its plots file always holds one row of plots.
 */
#include "CityMapFixture.h"

#include <png.h>

#include "engine/graphics/ImageFixtures.h"

void MakeMapImageSets(SpriteFixture& fixture, int w, int h) {
  fixture.MakeSet("GAME_DUMMY_MAPS", {0, 1}, w, h);
  fixture.MakeSet("GAME_MAP_TITLE", {0, 1}, 4, 4);
}

fixtures::Bytes SolidPng(int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  fixtures::Bytes pixels;
  pixels.reserve(static_cast<size_t>(w) * h * 3);
  // Each pixel adds three bytes in red, green, blue order, the layout that PNG_FORMAT_RGB expects.
  for (int i = 0; i < w * h; ++i) {
    pixels.push_back(red);
    pixels.push_back(green);
    pixels.push_back(blue);
  }
  return fixtures::Png(w, h, PNG_FORMAT_RGB, pixels);
}

std::string RowOfPlotsText(int count) {
  std::string text = "[Plots]\nNumPlots=" + std::to_string(count) + "\n";
  for (int i = 1; i <= count; ++i)
    text += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(i * 100) + "\nyMap=200\n";
  return text;
}

void WriteMapFiles(SceneFixture& fixture, const char* picture, const char* plots, int plotCount, const char* layout,
                   const std::string& layoutText) {
  // The picture is solid 40, 120, 40 at the fixture map size; a picture of any other size makes
  // Load fail, as the WIDE case in MissingPiecesFailTheLoad shows.
  fixture.Write(std::string("MAPS/IMAGES/BKGNDS/") + picture + ".PNG",
                SolidPng(kFixtureMapWidth, kFixtureMapHeight, 40, 120, 40));
  const std::string plotsText = RowOfPlotsText(plotCount);
  fixture.Write(std::string("MAPS/PLOTS/") + plots + ".ZIF", fixtures::Bytes(plotsText.begin(), plotsText.end()));
  fixture.Write(std::string("MAPS/LAYOUTS/") + layout + ".ZIF", fixtures::Bytes(layoutText.begin(), layoutText.end()));
}
