// The game's layer over the engine states: every screen and dialog has its own archive directory, named
// like the state, whose images, sounds and animations are loaded when the state starts and released
// when it ends; the layer adds the hooks for a display-mode change, for lost surfaces and for full
// redraws, the full-screen pictures of a state and the default per-frame drawing.
//
// The flag word is the fourth Init argument: kFlagNoLoad keeps Init (and a mode change) from loading
// the folder, kFlagNoRelease keeps Term from releasing it, so a state opened with both uses what an
// earlier state of the same name loaded. Loaded items are named <state name>_<path below the subfolder>.
#pragma once

#include "engine/core/ZekState.h"

class CRezDir;
class CZekImage;

class CGameState : public CZekState {
public:
  static constexpr DWORD kFlagNoLoad = 0x1;
  static constexpr DWORD kFlagNoRelease = 0x2;
  // Size of the remembered screen-picture name; a name of this length or longer is refused.
  static constexpr int kScreenImageNameSize = 128;
  // ShowScreenImage targets: the screen's background image; any other value is the back buffer.
  static constexpr int kTargetBackground = 2;

  CGameState();
  ~CGameState() override;

  // Reset, the engine Init, then finds the directory named like the state and (unless kFlagNoLoad)
  // loads its images, sounds and animations. A missing directory is traced, not a failure: true.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // Unless kFlagNoRelease, removes everything named with the state's prefix while the scene is ready;
  // then the engine Term.
  void Term() override;
  // No folder, no screen-picture name; then the engine Reset.
  void Reset() override;
  // Developer mode with Shift held: the fps overlay; then RenderFrame. True.
  bool Update() override;

  // After a display-mode change: the folder's image sets recreated in the new format. False only when
  // the recreation fails; a nested call (while one runs) is true at once.
  virtual bool OnScreenChange();
  // After lost surfaces: the pixels of the folder's image sets reloaded. True.
  virtual bool OnRestore();
  // A full redraw is PrepareRedraw, then Draw (0); a closing dialog draws the state below it with
  // Draw (1). Both true here.
  virtual bool PrepareRedraw();
  virtual bool Draw(DWORD flag);

  // The name of the state's id, "Unknown" for an id without one.
  const char* GetName() const;
  // Counts of items loaded from the folder's IMAGES, SOUNDS and ANIS subfolders; 0 (traced) when the
  // folder or the subfolder is missing.
  int LoadImages();
  int LoadSounds();
  int LoadAnis();
  // Loads the picture SCREENS\<name> of the state's folder, the first of the types PCX, JPG, PNG, JP2
  // and ZIM that exists, into the screen's background image (target 2) or back buffer (other targets),
  // presents the frame when asked and remembers the name. False without a folder, without a name or
  // with a name of kScreenImageNameSize or more characters, when no such picture exists, or when it
  // cannot be loaded (the remembered name stays as it was).
  bool ShowScreenImage(const char* name, int target, bool present);
  // While the scene is ready and drawing is not suspended: the sprite list steps, the image sprites and
  // the sprites are drawn onto the back buffer, the frame is presented and the back buffer restored from
  // the background. False when nothing was presented. With drawing off only the sprite list steps (and
  // the image sprites are dropped).
  bool RenderFrame();
  // The main scene's image sprites, then its sprites, drawn onto the back buffer as a frame draws them;
  // nothing while the scene is not ready, drawing is off or there is no back buffer.
  static void DrawSceneSprites();
  // The fps overlay: "Fps = <fps>", the suffix and six blanks, drawn into the back buffer (black shadow
  // one pixel down and right, then white) near the bottom-left of the 1024×768 client area. False when
  // it could not be drawn.
  bool DrawFpsOverlay(const char* suffix);
  // The overlay's text as DrawFpsOverlay builds it.
  static void FormatFpsOverlayText(char* out, int size, const char* suffix);

  CRezDir* GetFolder() const { return m_pFolder; }
  const char* GetScreenImageName() const { return m_szScreenImage; }
  DWORD GetFlags() const { return m_nC; }

protected:
  CRezDir* m_pFolder;
  char m_szScreenImage[kScreenImageNameSize];
};

// True while the main scene exists, is initialised and has its members.
bool IsMainSceneReady();
// The main scene's screen images: the back buffer (kImageBackBuffer) or the background (kImageBackground);
// null without a main scene or screen.
CZekImage* MainScreenImage(int which);
// The frame presented through the main screen's primary image; false without one.
bool PresentMainScreen();
