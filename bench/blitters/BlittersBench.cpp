// Software drawing at 1024x768, 16 bits (5-6-5) and 32 bits. Every operation runs beside SDL doing the same
// work on the same pixel buffers and beside memcpy of the destination's bytes, which is the floor for
// anything that writes the whole destination (memset for a fill). Rows of one operation share the name up to the last part;
// every row reports the destination's bytes, so the throughputs compare directly. The Sprite64 rows draw one
// small sprite clipped at the screen's edge, where the cost of setting a blit up shows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/AlphaBlitters.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "platform/CpuLevel.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kKey32 = 0x00FF00FF;
constexpr uint32_t kKey16 = 0xF81F;

// The buffer of a surface, which stays where it is for the surface's life.
void* PixelsOf(CDirSurf* s) {
  void* p = s->Lock(nullptr);
  s->Unlock();
  return p;
}

// One device with its surfaces and SDL surfaces over the same buffers.
struct World {
  int depth = 0;
  DDrawMgr mgr;
  CDirSurf* dest = nullptr;
  CDirSurf* shadowDest = nullptr;   // a display-memory page with its system-memory shadow, as the game draws on
  CDirSurf* alphaSource = nullptr;  // pixels with an alpha plane
  CDirSurf* source = nullptr;       // the same pixels with a colour key and no alpha plane
  SDL_Surface* sdlDest = nullptr;
  SDL_Surface* sdlArgb = nullptr;   // the alpha source as ARGB8888
  SDL_Surface* sdlSource = nullptr;
  SDL_Surface* sdlBlack = nullptr;
  std::vector<uint8_t> copyFrom;

  size_t DestBytes() const { return static_cast<size_t>(kWidth) * kHeight * (depth / 8); }

  ~World() {
    for (SDL_Surface* s : {sdlDest, sdlArgb, sdlSource, sdlBlack})
      if (s) SDL_FreeSurface(s);
    mgr.Term(true);
  }

  bool Build(int bits) {
    depth = bits;
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(bits);
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !mgr.ReadPixelFormat()) return false;
    dest = mgr.CreateSysMemSurface(kWidth, kHeight, bits, 0, -1);
    alphaSource = mgr.CreateSysMemSurface(kWidth, kHeight, bits, 0, -1);
    source = mgr.CreateSysMemSurface(kWidth, kHeight, bits, 0, -1);
    mgr.SetShadowOption(true);
    shadowDest = mgr.CreateSurface(kWidth, kHeight, bits, 0, -1);
    mgr.SetShadowOption(false);
    if (!dest || !alphaSource || !source || !shadowDest || !shadowDest->ShadowInUse() ||
        !alphaSource->CreateAlphaPlane(0))
      return false;
    const uint32_t key = bits == 16 ? kKey16 : kKey32;
    source->SetColorKey(static_cast<long>(key));

    // Fixed-seed pixels: a quarter keyed, and alpha a quarter transparent, a quarter opaque, the rest partial.
    std::mt19937 rng(20240611);
    const int bpp = bits / 8;
    auto* d = static_cast<uint8_t*>(PixelsOf(dest));
    auto* a = static_cast<uint8_t*>(PixelsOf(alphaSource));
    auto* s = static_cast<uint8_t*>(PixelsOf(source));
    const LONG pitch = dest->GetDesc().lPitch;
    std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
    BYTE* plane = alphaSource->GetAlphaPlane();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t r = rng() & 255, g = rng() & 255, b = rng() & 255;
        const int kind = static_cast<int>(rng() % 4);
        uint32_t px = static_cast<uint32_t>(PackColour(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)));
        if (kind == 0) px = key;
        const uint32_t back = static_cast<uint32_t>(PackColour(static_cast<int>(rng() & 255), static_cast<int>(rng() & 255),
                                                                static_cast<int>(rng() & 255)));
        std::memcpy(d + y * pitch + x * bpp, &back, static_cast<size_t>(bpp));
        std::memcpy(a + y * pitch + x * bpp, &px, static_cast<size_t>(bpp));
        std::memcpy(s + y * pitch + x * bpp, &px, static_cast<size_t>(bpp));
        const int alpha = kind == 1 ? 0 : kind == 2 ? 255 : static_cast<int>(1 + rng() % 254);
        plane[y * kWidth + x] = static_cast<BYTE>(alpha);
        // The ARGB copy carries the same colour as the pixel holds (16-bit colours widened back).
        uint32_t cr = r, cg = g, cb = b;
        if (bits == 16) {
          cr = ((px >> 11) & 31) << 3;
          cg = ((px >> 5) & 63) << 2;
          cb = (px & 31) << 3;
        } else if (kind == 0) {
          cr = (key >> 16) & 255, cg = (key >> 8) & 255, cb = key & 255;
        }
        argb[static_cast<size_t>(y) * kWidth + x] = (static_cast<uint32_t>(alpha) << 24) | (cr << 16) | (cg << 8) | cb;
      }
    }
    const Uint32 format = bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    sdlDest = SDL_CreateRGBSurfaceWithFormatFrom(d, kWidth, kHeight, bits, pitch, format);
    sdlSource = SDL_CreateRGBSurfaceWithFormatFrom(s, kWidth, kHeight, bits, source->GetDesc().lPitch, format);
    sdlArgb = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlBlack = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, bits, format);
    if (!sdlDest || !sdlSource || !sdlArgb || !sdlBlack) return false;
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(static_cast<uint8_t*>(sdlArgb->pixels) + y * sdlArgb->pitch, &argb[static_cast<size_t>(y) * kWidth],
                  static_cast<size_t>(kWidth) * 4);
    SDL_SetSurfaceBlendMode(sdlArgb, SDL_BLENDMODE_BLEND);
    SDL_FillRect(sdlBlack, nullptr, 0);
    // The shadowed page starts with the destination's picture on both copies.
    for (bool shadow : {false, true}) {
      auto* to = static_cast<uint8_t*>(shadow ? shadowDest->LockShadow(nullptr) : shadowDest->Lock(nullptr));
      if (!to) return false;
      const LONG toPitch = shadow ? shadowDest->GetShadowDesc().lPitch : shadowDest->GetDesc().lPitch;
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(to + y * toPitch, d + y * pitch, static_cast<size_t>(kWidth) * bpp);
      shadow ? shadowDest->UnlockShadow() : shadowDest->Unlock();
    }
    copyFrom.assign(DestBytes(), 0x5A);
    return true;
  }
};

std::unique_ptr<World> g_world;

// The world of one depth; switching depth rebuilds it, since the colour-format values are process-wide.
World* WorldOf(int depth) {
  if (!g_world || g_world->depth != depth) {
    g_world.reset();
    auto w = std::make_unique<World>();
    if (!w->Build(depth)) return nullptr;
    g_world = std::move(w);
  }
  return g_world.get();
}

void Pin(bool automatic) {
  SetProcessorLevelOverride(automatic ? -1 : 0);
  SetBlitterLevel(-1);
}

// A 64x64 sprite drawn at the right edge with its right 24 columns cut off: the game clips before it
// draws, and SDL clips by itself, so both write the same 40x64 pixels.
constexpr int kSprite = 64;
constexpr int kSpriteVisible = 40;
const RECT kSpriteSource{0, 0, kSpriteVisible, kSprite};
const RECT kSpriteDest{kWidth - kSpriteVisible, 100, kWidth, 100 + kSprite};

template <typename Body>
void Run(benchmark::State& state, int depth, Body body, bool sprite) {
  World* w = WorldOf(depth);
  if (!w) {
    state.SkipWithError("the display device could not be set up");
    return;
  }
  for (auto _ : state) {
    if (!body(*w)) {
      state.SkipWithError("the operation failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  const size_t bytes = sprite ? static_cast<size_t>(kSpriteVisible) * kSprite * (depth / 8) : w->DestBytes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

bool Memcpy(World& w) {
  std::memcpy(PixelsOf(w.dest), w.copyFrom.data(), w.DestBytes());
  return true;
}

void RegisterDepth(int depth) {
  const std::string p = "Depth" + std::to_string(depth) + "/";
  auto reg = [&](const std::string& name, auto body, bool sprite = false) {
    benchmark::RegisterBenchmark((p + name).c_str(),
                                 [depth, body, sprite](benchmark::State& s) { Run(s, depth, body, sprite); })
        ->Unit(benchmark::kMicrosecond);
  };
  for (int transparency : {0, 128}) {
    const std::string op = "AlphaPlaneT" + std::to_string(transparency) + "/";
    reg(op + "Zek_Level0", [transparency](World& w) {
      Pin(false);
      return BltBlendAlpha(w.dest, nullptr, w.alphaSource, nullptr, transparency, nullptr);
    });
    reg(op + "Zek_Auto", [transparency](World& w) {
      Pin(true);
      return BltBlendAlpha(w.dest, nullptr, w.alphaSource, nullptr, transparency, nullptr);
    });
    // The game's own pages carry a shadow: 32 bits writes both copies at once, 16 bits the shadow and
    // then copies the rectangle onto the page.
    reg(op + "Zek_AutoShadowedPage", [transparency](World& w) {
      Pin(true);
      return BltBlendAlpha(w.shadowDest, nullptr, w.alphaSource, nullptr, transparency, nullptr);
    });
    reg(op + "SDL", [transparency](World& w) {
      SDL_SetSurfaceAlphaMod(w.sdlArgb, static_cast<Uint8>(255 - transparency));
      return SDL_BlitSurface(w.sdlArgb, nullptr, w.sdlDest, nullptr) == 0;
    });
    reg(op + "Memcpy", Memcpy);
  }
  reg("Sprite64AlphaT0/Zek_Auto", [](World& w) {
    Pin(true);
    return BltBlendAlpha(w.dest, &kSpriteDest, w.alphaSource, &kSpriteSource, 0, nullptr);
  }, true);
  reg("Sprite64AlphaT0/SDL", [](World& w) {
    SDL_SetSurfaceAlphaMod(w.sdlArgb, 255);
    SDL_Rect from{0, 0, kSprite, kSprite}, to{kSpriteDest.left, kSpriteDest.top, kSprite, kSprite};
    return SDL_BlitSurface(w.sdlArgb, &from, w.sdlDest, &to) == 0;
  }, true);
  reg("BltBlendT128/Zek", [](World& w) { return BltBlend(w.dest, nullptr, w.source, nullptr, 128, nullptr); });
  reg("BltBlendT128/SDL", [](World& w) {
    SDL_SetColorKey(w.sdlSource, SDL_TRUE, w.depth == 16 ? kKey16 : kKey32);
    SDL_SetSurfaceBlendMode(w.sdlSource, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(w.sdlSource, 127);
    return SDL_BlitSurface(w.sdlSource, nullptr, w.sdlDest, nullptr) == 0;
  });
  reg("BltBlendT128/Memcpy", Memcpy);
  reg("KeyedBltFast/Zek", [](World& w) {
    return SUCCEEDED(w.dest->BltFast(0, 0, w.source, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
  });
  reg("KeyedBltFast/SDL", [](World& w) {
    SDL_SetColorKey(w.sdlSource, SDL_TRUE, w.depth == 16 ? kKey16 : kKey32);
    SDL_SetSurfaceBlendMode(w.sdlSource, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(w.sdlSource, 255);
    return SDL_BlitSurface(w.sdlSource, nullptr, w.sdlDest, nullptr) == 0;
  });
  reg("KeyedBltFast/Memcpy", Memcpy);
  reg("Sprite64Keyed/Zek", [](World& w) {
    RECT from = kSpriteSource;
    return SUCCEEDED(w.dest->BltFast(kSpriteDest.left, kSpriteDest.top, w.source, &from,
                                     DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
  }, true);
  reg("Sprite64Keyed/SDL", [](World& w) {
    SDL_SetColorKey(w.sdlSource, SDL_TRUE, w.depth == 16 ? kKey16 : kKey32);
    SDL_SetSurfaceBlendMode(w.sdlSource, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(w.sdlSource, 255);
    SDL_Rect from{0, 0, kSprite, kSprite}, to{kSpriteDest.left, kSpriteDest.top, kSprite, kSprite};
    return SDL_BlitSurface(w.sdlSource, &from, w.sdlDest, &to) == 0;
  }, true);
  // A plain copy moves exactly the bytes memcpy moves (the pitch equals the row at this width).
  reg("PlainCopy/Zek", [](World& w) { return SUCCEEDED(w.dest->BltFast(0, 0, w.source, nullptr, DDBLTFAST_WAIT)); });
  reg("PlainCopy/SDL", [](World& w) {
    SDL_SetColorKey(w.sdlSource, SDL_FALSE, 0);
    SDL_SetSurfaceAlphaMod(w.sdlSource, 255);
    SDL_SetSurfaceBlendMode(w.sdlSource, SDL_BLENDMODE_NONE);
    return SDL_BlitSurface(w.sdlSource, nullptr, w.sdlDest, nullptr) == 0;
  });
  reg("PlainCopy/Memcpy", [](World& w) {
    std::memcpy(PixelsOf(w.dest), PixelsOf(w.source), w.DestBytes());
    return true;
  });
  // A fill writes the destination's bytes and reads none, so its floor is memset rather than memcpy.
  reg("Fill/Zek", [](World& w) { return SUCCEEDED(w.dest->Fill(0x1234)); });
  reg("Fill/SDL", [](World& w) { return SDL_FillRect(w.sdlDest, nullptr, 0x1234) == 0; });
  reg("Fill/Memset", [](World& w) {
    std::memset(PixelsOf(w.dest), 0x34, w.DestBytes());
    return true;
  });
  reg("Fade25/Zek", [](World& w) { return Fade(w.dest, 25, nullptr); });
  reg("Fade25/SDL", [](World& w) {
    // Black over the picture at three quarters keeps a quarter of each channel.
    SDL_SetSurfaceBlendMode(w.sdlBlack, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(w.sdlBlack, 191);
    return SDL_BlitSurface(w.sdlBlack, nullptr, w.sdlDest, nullptr) == 0;
  });
  reg("Fade25/Memcpy", Memcpy);
  reg("BltAdd/Zek", [](World& w) { return BltAdd(w.dest, nullptr, w.source, nullptr, nullptr); });
  reg("BltAdd/SDL", [](World& w) {
    SDL_SetColorKey(w.sdlSource, SDL_FALSE, 0);
    SDL_SetSurfaceAlphaMod(w.sdlSource, 255);
    SDL_SetSurfaceBlendMode(w.sdlSource, SDL_BLENDMODE_ADD);
    return SDL_BlitSurface(w.sdlSource, nullptr, w.sdlDest, nullptr) == 0;
  });
  reg("BltAdd/Memcpy", Memcpy);
}

}  // namespace

int main(int argc, char** argv) {
  // The device needs no real display.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  std::printf("processor level %d\n", GetProcessorLevel());
  RegisterDepth(16);
  RegisterDepth(32);
  benchmark::RunSpecifiedBenchmarks();
  g_world.reset();
  benchmark::Shutdown();
  return 0;
}
