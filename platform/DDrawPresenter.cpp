// Presenting a display device's front page in its window with SDL.
#include "platform/DDrawPresenter.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/PlatformWindowInternal.h"

#if defined(ZEK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define ZEK_PRESENTER_X11 1
#endif

namespace zekdd {
namespace {

uint32_t SdlFormatFor(const Format& f) {
  switch (f.bpp) {
    case 8:
      return SDL_PIXELFORMAT_ARGB8888;
    case 16:
      return f.r == 0x7C00 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    case 32:
      return SDL_PIXELFORMAT_RGB888;
    default:
      return SDL_PIXELFORMAT_UNKNOWN;
  }
}

void OnExpose(HWND hwnd, void*) {
  if (Presenter* p = FindPresenter(hwnd)) p->Reshow();
}

// The renderer lives on the SDL window and cannot be freed once the window is gone.
void OnWindowDestroy(HWND hwnd, SDL_Window*, void*) {
  for (Device* d : LiveDevices())
    if (d->GetPresenter() && d->GetPresenter()->Window() == hwnd) d->GetPresenter()->DropRenderer();
}

// The size the window really has on the screen, when the window system can tell (X11, or the test
// seam). SDL's own idea of it is what it asked for: in full screen on the desktop's size that is the
// desktop, also when nothing made the window that large (an X server without a window manager).
bool RealWindowSize(SDL_Window* win, int* width, int* height) {
  const Seams& seams = GetSeams();
  if (seams.windowWidth > 0) {
    *width = seams.windowWidth;
    *height = seams.windowHeight;
    return true;
  }
#ifdef ZEK_PRESENTER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
      *width = attributes.width;
      *height = attributes.height;
      return true;
    }
  }
#else
  (void)win;
#endif
  return false;
}

// Asks the window system to put the window at (0, 0) with the given size; X11 without a window manager
// does so at once (a window manager may not).
void RequestWindowArea(SDL_Window* win, int width, int height) {
  Seams& seams = GetSeams();
  if (seams.windowWidth > 0) {
    seams.resizeRequests.push_back(RECT{0, 0, width, height});
    if (seams.honoursResize) {
      seams.windowWidth = width;
      seams.windowHeight = height;
    }
    return;
  }
#ifdef ZEK_PRESENTER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11) {
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(info.info.x11.display, False);
  }
#else
  (void)win;
  (void)width;
  (void)height;
#endif
}

bool IsOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0;
}

// An OpenGL driver that draws on the processor (Mesa's llvmpipe and softpipe, as an X server without a
// graphics card offers): scaling a texture there costs far more than SDL's own software renderer
// copying the page into the window.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  if (!IsOpenGl(renderer) || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name && IsProcessorRasterizer(reinterpret_cast<const char*>(name));
}

}  // namespace

bool IsProcessorRasterizer(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string name(glRenderer);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"llvmpipe", "softpipe", "software", "swrast"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

void DesktopSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
}

Presenter* FindPresenter(HWND window) {
  if (!window) return nullptr;
  for (Device* d : LiveDevices())
    if (d->GetPresenter() && d->GetPresenter()->Window() == window) return d->GetPresenter();
  return nullptr;
}

Presenter::Presenter(HWND window) : window_(window) {
  static bool handlersSet = false;
  if (!handlersSet) {
    PlatformSetExposeHandler(&OnExpose, nullptr);
    PlatformSetDestroyHandler(&OnWindowDestroy, nullptr);
    handlersSet = true;
  }
}

// The renderer is freed through what the presenter kept, not through the handle: while the window is in
// its WM_DESTROY the handle no longer names the SDL window, yet that window is still alive.
Presenter::~Presenter() {
  DropRenderer();
  if (PlatformSdlWindow(window_)) PlatformSetClientMapping(window_, nullptr);
}

void Presenter::DropRenderer() {
  if (renderer_ && SDL_GetRenderer(rendererWindow_) == renderer_) {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }
  renderer_ = nullptr;
  rendererWindow_ = nullptr;
  texture_ = nullptr;
}

bool Presenter::EnsureRenderer() {
  SDL_Window* win = PlatformSdlWindow(window_);
  // A window on its way out shows nothing more; what was made on it is freed as it goes.
  if (!win) return false;
  if (renderer_ && rendererWindow_ == win && SDL_GetRenderer(win) == renderer_) return true;
  DropRenderer();
  if (failed_) return false;
  // Once an OpenGL driver was found to draw on the processor, later renderers skip it.
  static bool processorGl = false;
  if (!processorGl) {
    renderer_ = SDL_CreateRenderer(win, -1, 0);
    if (renderer_ && DrawsOnTheProcessor(renderer_)) {
      processorGl = true;
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    failed_ = true;
    return false;
  }
  rendererWindow_ = win;
  if (fullScreen_) SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
  return true;
}

void Presenter::Show(const PixelView& page, const PALETTEENTRY* palette) {
  if (page.width < 1 || page.height < 1 || !page.base) return;
  if (!EnsureRenderer()) return;
  const uint32_t format = SdlFormatFor(page.format);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return;
  if (!texture_ || format != textureFormat_ || page.width != textureWidth_ || page.height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, page.width, page.height);
    shownRows_.clear();
    if (!texture_) return;
    textureFormat_ = format;
    textureWidth_ = page.width;
    textureHeight_ = page.height;
  }
  const uint8_t* rows = page.base;
  int pitch = page.pitch;
  if (page.format.bpp == 8) {
    converted_.resize(static_cast<size_t>(page.width) * static_cast<size_t>(page.height));
    for (int y = 0; y < page.height; ++y) {
      const uint8_t* row = page.base + static_cast<ptrdiff_t>(y) * page.pitch;
      uint32_t* out = &converted_[static_cast<size_t>(y) * page.width];
      for (int x = 0; x < page.width; ++x) {
        const uint8_t i = row[x];
        out[x] = palette ? (0xFF000000u | (uint32_t{palette[i].peRed} << 16) | (uint32_t{palette[i].peGreen} << 8) |
                            palette[i].peBlue)
                         : (0xFF000000u | (uint32_t{i} << 16) | (uint32_t{i} << 8) | i);
      }
    }
    rows = reinterpret_cast<const uint8_t*>(converted_.data());
    pitch = page.width * 4;
  }
  // Only the rows that differ from the texture's go up; a page equal to the one shown is not drawn again
  // unless the window's layout changed (nobody would see the difference).
  const size_t rowBytes = static_cast<size_t>(page.width) * (page.format.bpp == 8 ? 4 : page.format.bpp / 8);
  int first = 0, end = page.height;
  if (shownRows_.size() == rowBytes * static_cast<size_t>(page.height)) {
    first = page.height;
    end = 0;
    for (int y = 0; y < page.height; ++y) {
      if (std::memcmp(rows + static_cast<ptrdiff_t>(y) * pitch, &shownRows_[y * rowBytes], rowBytes) == 0) continue;
      if (first == page.height) first = y;
      end = y + 1;
    }
  } else {
    shownRows_.assign(rowBytes * static_cast<size_t>(page.height), 0);
  }
  for (int y = first; y < end; ++y)
    std::memcpy(&shownRows_[y * rowBytes], rows + static_cast<ptrdiff_t>(y) * pitch, rowBytes);
  if (first < end) {
    const SDL_Rect band{0, first, page.width, end - first};
    if (SDL_UpdateTexture(texture_, &band, rows + static_cast<ptrdiff_t>(first) * pitch, pitch) != 0)
      shownRows_.clear();
  }
  const bool unchanged = first >= end && shown_;
  shown_ = true;
  Render(unchanged);
}

void Presenter::Reshow() {
  if (!shown_ || !EnsureRenderer() || !texture_) return;
  Render(false);
}

void Presenter::Render(bool pageUnchanged) {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW < 1 || outH < 1) return;
  // Mended fault: in full screen SDL draws for the desktop's size, while a window system without a
  // window manager keeps the window at its old size, so the picture was cut off. The window's real size
  // is asked every frame; a window smaller than the output is first asked to cover it, and when it
  // stays smaller the picture is letterboxed into the part of the output the window really shows.
  int areaX = 0, areaY = 0, areaW = outW, areaH = outH;
  SDL_Window* win = rendererWindow_;
  int realW = 0, realH = 0;
  if (fullScreen_ && win && RealWindowSize(win, &realW, &realH) && realW > 0 && realH > 0 &&
      (realW != outW || realH != outH)) {
    RequestWindowArea(win, outW, outH);
    if (RealWindowSize(win, &realW, &realH) && realW > 0 && realH > 0 && (realW < outW || realH < outH)) {
      areaW = std::min(realW, outW);
      areaH = std::min(realH, outH);
      // OpenGL renderers count the output from the bottom of the drawable, the others from its top.
      if (IsOpenGl(renderer_)) areaY = outH - areaH;
    }
  }
  // The largest picture of the page's proportions that fits the area, centred; the rest stays black.
  const int64_t w = textureWidth_, h = textureHeight_;
  int destW = 0, destH = 0;
  if (int64_t{areaW} * h > int64_t{areaH} * w) {
    destH = areaH;
    destW = static_cast<int>(w * areaH / h);
  } else {
    destW = areaW;
    destH = static_cast<int>(h * areaW / w);
  }
  const int destX = areaX + (areaW - destW) / 2;
  const int destY = areaY + (areaH - destH) / 2;
  const bool sameLayout = destX == destX_ && destY == destY_ && destW == destW_ && destH == destH_ &&
                          outW == outW_ && outH == outH_;
  destX_ = destX;
  destY_ = destY;
  destW_ = destW;
  destH_ = destH;
  outW_ = outW;
  outH_ = outH;
  if (!pageUnchanged || !sameLayout) {
    // A picture that covers the whole output leaves nothing to clear.
    if (destX != 0 || destY != 0 || destW != outW || destH != outH) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    const SDL_Rect dest{destX, destY, destW, destH};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    ++GetSeams().windowDrawCount;
  }
  ++GetSeams().presentCount;
  if (GetSeams().presentObserver) GetSeams().presentObserver();
  // Mouse positions come in the window's own coordinates, from its top.
  const PlatformClientMapping mapping{destX_, destY_ - areaY, destW_, destH_, textureWidth_, textureHeight_};
  PlatformSetClientMapping(window_, &mapping);
}

void Presenter::SetFullScreen(bool on) {
  fullScreen_ = on;
  SDL_Window* win = PlatformSdlWindow(window_);
  if (!win) return;
  SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Reshow();
}

bool Presenter::ReadBack(int* width, int* height, std::vector<uint32_t>* pixels) {
  if (!shown_ || !EnsureRenderer() || destW_ < 1 || destH_ < 1) return false;
  pixels->assign(static_cast<size_t>(destW_) * static_cast<size_t>(destH_), 0);
  const SDL_Rect rect{destX_, destY_, destW_, destH_};
  if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGB888, pixels->data(), destW_ * 4) != 0) return false;
  for (uint32_t& p : *pixels) p &= 0x00FFFFFFu;
  *width = destW_;
  *height = destH_;
  return true;
}

POINT Presenter::ClientOrigin() const {
  POINT p{0, 0};
  if (fullScreen_) return p;
  if (SDL_Window* win = PlatformSdlWindow(window_)) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(win, &x, &y);
    p.x = x;
    p.y = y;
  }
  return p;
}

}  // namespace zekdd

bool PlatformDDrawReadPresentedFrame(HWND window, int* width, int* height, std::vector<uint32_t>* pixels) {
  if (!width || !height || !pixels) return false;
  zekdd::Presenter* p = zekdd::FindPresenter(window);
  return p && p->ReadBack(width, height, pixels);
}
