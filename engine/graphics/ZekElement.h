// The element base shared by the screen, the images, the scene's managers, palette items, tile layers,
// logic objects and sprites: an id, a flag word and the owner scene.
#pragma once

#include <cstdint>

class CZekScene;

// Element types answered by GetType.
enum : int {
  kZekElementImageBase = 1,
  kZekElementPrimaryImage = 2,
  kZekElementImage = 3,
  kZekElementSprite = 5,
  kZekElementImageSprite = 8,
  kZekElementLogic = 9,
  kZekElementFrameImage = 10,
  kZekElementPlacedImageSprite = 11,
  kZekElementImageSet = 14,
  kZekElementScreen = 15,
  kZekElementSpriteList = 16,
  kZekElementImageSpriteList = 17,
  kZekElementImageSetMgr = 18,
  kZekElementLogicMgr = 19,
  kZekElementPaletteMgr = 20,
  kZekElementPaletteItem = 21,
  kZekElementTileMapMgr = 25,
  kZekElementTileLayer = 26,
};

class CZekElement {
 public:
  CZekElement() = default;
  CZekElement(const CZekElement&) = delete;
  CZekElement& operator=(const CZekElement&) = delete;

  // The class name, standing in for run-time type information.
  virtual const char* GetRuntimeClass() const { return "CZekElement"; }
  virtual ~CZekElement() = default;
  virtual void Serialize() {}
  // Owner set and id other than -1.
  virtual bool IsValid() const { return m_pScene != nullptr && m_id != -1; }
  virtual bool Init() { return true; }
  virtual void Term() {}
  virtual int GetType() const { return 0; }

  int32_t m_id = -1;
  uint32_t m_flags = 0;
  CZekScene* m_pScene = nullptr;
};
