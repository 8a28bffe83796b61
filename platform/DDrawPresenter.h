// Shows a device's front page in its window through SDL: one streaming texture in the page's format
// (8-bit pages through a palette), letterboxed into the window, no vsync. Platform use only.
// Only the rows that changed since the last page go into the texture, and a page equal to the last one
// leaves the window as it is (it still counts as shown). An OpenGL driver that draws on the processor
// is passed over for SDL's software renderer.
// In full screen the window's real size is asked of the window system every frame (SDL reports only the
// size it asked for): a window kept smaller than the desktop, as an X server without a window manager
// keeps it, is asked to cover it, and while it stays smaller the picture is letterboxed into what the
// window really shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DDrawInternal.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace zekdd {

class Presenter {
 public:
  explicit Presenter(HWND window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows a page; `palette` (256 entries) is read for 8-bit pages, grey levels when null.
  void Show(const PixelView& page, const PALETTEENTRY* palette);
  // Shows the last page again (the window was exposed).
  void Reshow();
  // Full screen: the window covers the desktop without a border (see above); off: the window as it was.
  void SetFullScreen(bool on);
  bool ReadBack(int* width, int* height, std::vector<uint32_t>* pixels);
  // The client area's origin on the screen.
  POINT ClientOrigin() const;
  HWND Window() const { return window_; }
  // Frees the renderer and its texture. The SDL window they were made on is still alive whenever a
  // renderer is held: the window's destroy handler calls this before the SDL window goes, so the
  // presenter frees them whichever goes first, the window or the device (also when the device goes
  // inside the window's WM_DESTROY, where the handle no longer names its SDL window). The next frame
  // makes a new one if the window is still there.
  void DropRenderer();

 private:
  bool EnsureRenderer();
  // Lays the picture out in the window and draws it, unless the page and the layout are both unchanged.
  void Render(bool pageUnchanged);

  HWND window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* rendererWindow_ = nullptr;  // the SDL window renderer_ was made on
  SDL_Texture* texture_ = nullptr;
  bool failed_ = false;
  bool shown_ = false;
  bool fullScreen_ = false;
  uint32_t textureFormat_ = 0;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  std::vector<uint32_t> converted_;
  std::vector<uint8_t> shownRows_;  // the texture's rows as last sent (empty: none sent to this texture)
  int destX_ = 0, destY_ = 0, destW_ = 0, destH_ = 0;
  int outW_ = 0, outH_ = 0;
};

// True for the name (GL_RENDERER) of an OpenGL driver that rasterizes on the processor.
bool IsProcessorRasterizer(const char* glRenderer);

// The presenter showing `window`, if a device presents there.
Presenter* FindPresenter(HWND window);

}  // namespace zekdd
