// The scene: the root of one display world. This is the part of it that images, image sets, palettes and
// sprites read (display manager, primary surface, window, flags, error code, load progress, sprite list,
// image-sprite container, logic registry, ANI manager, sound bank, tile map); members are reached
// directly and none of them is owned here.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CDirSurf;
class CRezItem;
class CSoundBank;
class CZekAniMgr;
class CZekImageSetMgr;
class CZekImageSpriteList;
class CZekLogicMgr;
class CZekPaletteMgr;
class CZekSpriteList;
class CZekTileMapMgr;
class DDrawMgr;

// Scene flags read by the images, image sets and sprites.
enum : uint32_t {
  kSceneAniOnce = 0x0040,
  kSceneWindowed = 0x0200,
  kSceneShadowCopies = 0x0400,
  kSceneLoadIlFrames = 0x0800,
  kSceneFirstImageOnly = 0x0100,
  kSceneProgressPerImage = 0x4000,
  kScenePumpWhileReloading = 0x8000,
  kSceneCapLogicWait = 0x1000,
};

class CZekScene;
typedef void (*ZekLoadProgressCallback)(CZekScene* scene);

class CZekScene {
 public:
  CZekScene() = default;
  virtual ~CZekScene() = default;
  CZekScene(const CZekScene&) = delete;
  CZekScene& operator=(const CZekScene&) = delete;

  // Keeps the first failure's code; later ones are dropped.
  void SetErrorCode(uint32_t code) {
    if (m_errorCode == 0) m_errorCode = code;
  }

  CZekSpriteList* m_pSpriteList = nullptr;
  CZekImageSpriteList* m_pImageSpriteList = nullptr;
  CZekImageSetMgr* m_pImageSetMgr = nullptr;
  CZekLogicMgr* m_pLogicMgr = nullptr;
  CZekPaletteMgr* m_pPaletteMgr = nullptr;
  DDrawMgr* m_pDDrawMgr = nullptr;
  CZekTileMapMgr* m_pTileMapMgr = nullptr;
  CSoundBank* m_pSoundBank = nullptr;
  CZekAniMgr* m_pAniMgr = nullptr;
  // The visible surface (the flip chain's front in full screen); the back-buffer image and the palette
  // items reach the screen through it.
  CDirSurf* m_pPrimarySurface = nullptr;
  HWND m_hWnd = nullptr;
  uint32_t m_flags = 0;
  uint32_t m_errorCode = 0;
  int m_depth = 0;
  bool m_initialised = false;
  ZekLoadProgressCallback m_pLoadProgress = nullptr;
  // The resource being loaded, set just before each progress call (null for a finished set).
  CRezItem* m_pLoadItem = nullptr;
};
