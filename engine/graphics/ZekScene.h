// The scene: the root of one display world. It owns the screen, the sprite list, the image-sprite
// container, the image-set manager, the logic registry, the palette manager, the display manager, the
// sound manager, the tile-map manager, the sound bank and the ANI manager, and keeps the main window's
// style so that it can switch between full screen and a window. Members are reached directly.
//
// What callers may rely on:
// - Init builds and starts the members in a fixed order and stops at the first failure, leaving its code
//   in m_errorCode (the first failure's code stays); what was built stays until Term.
// - A shared scene (InitShared) borrows the main scene's screen, image-set manager, logic registry,
//   palette manager, display manager, sound manager, sound bank and ANI manager and owns only its
//   sprite list, image-sprite container and tile-map manager.
// - Term deletes only the members the scene built itself; members set by hand are just forgotten.
// - Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekWindowMode.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/Win32Types.h"

class CDirSurf;
class CGameSoundMgr;
class CRezItem;
class CSoundBank;
class CZekAniMgr;
class CZekImageSetMgr;
class CZekImageSpriteList;
class CZekLogicMgr;
class CZekPaletteMgr;
class CZekScreen;
class CZekSpriteList;
class CZekTileMapMgr;

// Scene flags.
enum : uint32_t {
  kSceneNoBackground = 0x0001,
  kSceneTwoBackBuffers = 0x0002,
  kSceneNoSound = 0x0004,
  kSceneSoundRequired = 0x0008,
  kSceneEmulationOnly = 0x0010,
  kSceneTileMapFlag = 0x0020,
  kSceneAniOnce = 0x0040,
  kSceneSoundPriority = 0x0080,
  kSceneFirstImageOnly = 0x0100,
  kSceneWindowed = 0x0200,
  kSceneShadowCopies = 0x0400,
  kSceneLoadIlFrames = 0x0800,
  kSceneCapLogicWait = 0x1000,
  kSceneShared = 0x2000,
  kSceneProgressPerImage = 0x4000,
  kScenePumpWhileReloading = 0x8000,
};

class CZekScene;
typedef void (*ZekLoadProgressCallback)(CZekScene* scene);

class CZekScene {
 public:
  // Members empty; the sprite list's process-wide frame clock is reset.
  CZekScene();
  // Term, then the window-mode record is reset.
  virtual ~CZekScene();
  CZekScene(const CZekScene&) = delete;
  CZekScene& operator=(const CZekScene&) = delete;

  virtual const char* GetRuntimeClass() const { return "CZekScene"; }
  virtual void Serialize() {}
  // Screen, sprite list, image-sprite container, image-set manager and logic registry exist, the screen
  // is valid, and the tile-map manager exists.
  virtual bool IsReady() const;
  // The main scene on `window` with a width x height screen; depth is used in full screen only.
  virtual bool Init(HWND window, int width, int height, int depth, uint32_t flags);
  virtual void Term();
  virtual bool InitShared(CZekScene* parent);
  virtual void TermShared();

  // The display manager's process-wide restore handler; Term clears it.
  void SetRestoreHandler(DDrawRestoreHandler handler);
  // Both false on a shared scene and true at once when already in that mode. A failed switch in either
  // direction rebuilds the screen in the old mode before answering false; when even that fails the
  // screen holds no images and IsReady answers false. Either way the surfaces of images, copies and
  // dialogs (everything but the screen's pages) are the same objects afterwards, made again on the new
  // display with their pixels; a surface that could not come back answers not valid.
  bool SwitchToWindowed();
  bool SwitchToFullScreen();
  // The image-sprite container's draw: into the back-buffer image first, the background image second.
  void DrawImageSprites();
  // Every sprite of the sprite list, in list order, onto the screen's back-buffer image; the last step of
  // a full redraw. Nothing without a screen, a back buffer or a sprite list.
  void DrawSprites();

  // Keeps the first failure's code; later ones are dropped.
  void SetErrorCode(uint32_t code) {
    if (m_errorCode == 0) m_errorCode = code;
  }
  // The primary image's surface (the flip chain's front in full screen); null without a screen.
  CDirSurf* GetPrimarySurface() const;
  bool IsBusy() const { return m_busy != 0; }

  CZekScreen* m_pScreen = nullptr;
  CZekSpriteList* m_pSpriteList = nullptr;
  CZekImageSpriteList* m_pImageSpriteList = nullptr;
  CZekImageSetMgr* m_pImageSetMgr = nullptr;
  CZekLogicMgr* m_pLogicMgr = nullptr;
  CZekPaletteMgr* m_pPaletteMgr = nullptr;
  DDrawMgr* m_pDDrawMgr = nullptr;
  CGameSoundMgr* m_pSoundMgr = nullptr;
  CZekTileMapMgr* m_pTileMapMgr = nullptr;
  CSoundBank* m_pSoundBank = nullptr;
  CZekAniMgr* m_pAniMgr = nullptr;
  CZekWindowMode m_windowMode;
  HWND m_hWnd = nullptr;
  uint32_t m_flags = 0;
  uint32_t m_errorCode = 0;
  int m_depth = 0;
  // Text line spacing of the screens that list lines themselves: 1 keeps lines tight; above 1 they are
  // spread for taller fonts. A display setting nothing changes by itself.
  int m_lineSpacing = 1;
  int m_busy = 0;
  bool m_initialised = false;
  ZekLoadProgressCallback m_pLoadProgress = nullptr;
  // The resource being loaded, set just before each progress call (null for a finished set).
  CRezItem* m_pLoadItem = nullptr;

 private:
  // Which members this scene built (and so deletes); one bit per member.
  enum : uint32_t {
    kOwnScreen = 1u << 0,
    kOwnSpriteList = 1u << 1,
    kOwnImageSpriteList = 1u << 2,
    kOwnImageSetMgr = 1u << 3,
    kOwnLogicMgr = 1u << 4,
    kOwnPaletteMgr = 1u << 5,
    kOwnDDrawMgr = 1u << 6,
    kOwnSoundMgr = 1u << 7,
    kOwnTileMapMgr = 1u << 8,
    kOwnSoundBank = 1u << 9,
    kOwnAniMgr = 1u << 10,
  };
  template <typename T>
  void Drop(T*& member, uint32_t bit);
  bool Fail(uint32_t code);
  // Rebuilds the screen (and display device) in the current mode with the scene's flags.
  bool RebuildScreen(int width, int height, int depth);

  uint32_t m_owned = 0;
};
