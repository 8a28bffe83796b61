// A screen for a scene without a display window: the caller's back buffer and background, a primary image
// without a surface (presenting shows nothing), and the tile-map manager a ready scene has. The images
// stay the caller's; the screen never deletes them.
#pragma once

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekTileMapMgr.h"

struct HeadlessScreen {
  CZekPrimaryImage primary;
  CZekScreen screen;
  CZekTileMapMgr tiles;

  ~HeadlessScreen() { Release(); }
  // The scene's screen and tile maps from here on.
  void Attach(CZekScene& scene, CZekImage& back, CZekImage& background) {
    for (CZekElement* element : {static_cast<CZekElement*>(&primary), static_cast<CZekElement*>(&screen),
                                 static_cast<CZekElement*>(&tiles)})
      element->m_pScene = &scene;
    screen.m_pPrimary = &primary;
    screen.m_pBack = &back;
    screen.m_pBackground = &background;
    scene.m_pScreen = &screen;
    scene.m_pTileMapMgr = &tiles;
  }
  // The scene without them again.
  void Detach(CZekScene& scene) {
    if (scene.m_pScreen == &screen) scene.m_pScreen = nullptr;
    if (scene.m_pTileMapMgr == &tiles) scene.m_pTileMapMgr = nullptr;
    Release();
  }

private:
  void Release() {
    screen.m_pPrimary = nullptr;
    screen.m_pBack = nullptr;
    screen.m_pBackground = nullptr;
  }
};
