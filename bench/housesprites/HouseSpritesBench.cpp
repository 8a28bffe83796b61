// Towards the play screen's frame time: one sprite-list update and draw of a 24-plot map with every house
// sprite live (each plot prime, inspected, donated, with appeal, lightning, a state icon, a price tag and a
// running job with its meter and bar), beside a plain blit of the same pictures to the same places: the
// difference is what the sprites' logics, fades and placement cost on top of the drawing itself.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/PlayStateFlags.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

struct Map {
  DDrawMgr mgr;
  CZekScene scene;
  CZekImageSetMgr sets;
  CZekPaletteMgr palettes;
  CZekLogicMgr logics;
  CZekSpriteList list;
  CZekAniMgr anis;
  CZekImageSpriteList stamps;
  CZekImage target;
  bool ok = false;

  Map() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !mgr.ReadPixelFormat()) return;
    scene.m_pDDrawMgr = &mgr;
    scene.m_pImageSetMgr = &sets;
    scene.m_pPaletteMgr = &palettes;
    for (CZekElement* e : {static_cast<CZekElement*>(&sets), static_cast<CZekElement*>(&palettes),
                           static_cast<CZekElement*>(&logics), static_cast<CZekElement*>(&list),
                           static_cast<CZekElement*>(&anis), static_cast<CZekElement*>(&stamps)}) {
      e->m_id = 0;
      e->m_pScene = &scene;
    }
    sets.Init();
    scene.m_pLogicMgr = &logics;
    scene.m_pSpriteList = &list;
    scene.m_pAniMgr = &anis;
    scene.m_pImageSpriteList = &stamps;
    scene.m_initialised = true;
    g_pMainScene = &scene;
    RegisterSpriteLogics(&scene);
    target.m_pScene = &scene;
    if (!target.Create(1024, 768, 32, 0)) return;
    auto make = [&](const char* name, int first, int last, int w, int h) {
      for (int n = first; n <= last; ++n) sets.AddBlankFrame(w, h, name, n, false);
    };
    for (const char* icon : {"GAME_HOUSES_ICONS_PRIME", "GAME_HOUSES_ICONS_INSPECTED", "GAME_HOUSES_ICONS_DONATE",
                             "GAME_HOUSES_ICONS_APPEAL_POS", "GAME_HOUSES_ICONS_LIGHTNING",
                             "GAME_HOUSES_ICONS_UPGRADES", "GAME_HOUSES_ICONS_WORKERS"})
      make(icon, 1, 4, 18, 18);
    make("GAME_HOUSES_ICONS_DAMAGED", 1, 20, 28, 28);
    make("GAME_HOUSES_METERS_REPAIR", 1, 2, 48, 10);
    make("GAME_NUMBERS_GOLD", 0, 12, 12, 16);
    g_nPlayStateValue = 2;
    g_nGameClock = 1000;
    for (int i = 0; i < kMaxPlots; ++i) {
      CPlot* plot = g_CityMap.AddPlot(60 + (i % 6) * 160, 120 + (i / 6) * 120, 0);
      if (plot == nullptr || !g_CityMap.SetupPlot(plot->Index, 1, kOwnerPlayer, false, false)) return;
      plot->AddPathPoint(plot->XMap, plot->YMap + 40);
    }
    ok = true;
  }
  // Every house sprite on, run past its fades.
  void Furnish() {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      CPlot* plot = g_CityMap.GetPlot(i);
      plot->Sprites.Reset();
      list.PurgeRemoved();
      plot->Prime = 1;
      plot->Property.Inspected = plot->Property.Donated = plot->Property.Lightning = true;
      plot->Property.Appeal = 10;
      plot->Property.DamageCategory = 1;
      plot->SetState(kPlotDamaged);
      plot->Job.Start(i, kJobRepair, 1, 100000, 1, false);
      plot->Job.Running = true;
      plot->Sprites.Init(i);
    }
    for (int f = 0; f < 40; ++f) Frame();  // past every fade
  }
  void Frame() {
    g_nGameClock += 16;
    list.Update(false);
    list.DrawAll(&target);
  }
};

Map& TheMap() {
  static Map map;
  return map;
}

void BM_MapFrameWithHouseSprites(benchmark::State& state) {
  Map& map = TheMap();
  if (!map.ok) {
    state.SkipWithError("no scene");
    return;
  }
  map.Furnish();
  for (auto _ : state) map.Frame();
  state.counters["sprites"] = map.list.CountListed();
}

// The reference: the pictures the last frame drew, each blitted (colour-keyed) straight to where it went.
void BM_PlainBlitOfTheSamePictures(benchmark::State& state) {
  Map& map = TheMap();
  if (!map.ok) {
    state.SkipWithError("no scene");
    return;
  }
  map.Furnish();
  struct Blit {
    CDirSurf* picture;
    RECT dest;
  };
  std::vector<Blit> blits;
  for (CZekSprite* s = map.list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_drawnMarker != -1 && s->m_pFrameImage != nullptr && s->m_pFrameImage->GetTargetSurface() != nullptr)
      blits.push_back({s->m_pFrameImage->GetTargetSurface(), s->m_drawnRect});
  CDirSurf* target = map.target.GetTargetSurface();
  if (blits.empty() || target == nullptr) {
    state.SkipWithError("nothing drawn");
    return;
  }
  for (auto _ : state) {
    for (const Blit& b : blits) {
      const RECT source{0, 0, b.dest.right - b.dest.left, b.dest.bottom - b.dest.top};
      target->BltFast(b.dest.left, b.dest.top, b.picture, &source, DDBLTFAST_SRCCOLORKEY);
    }
  }
  state.counters["pictures"] = static_cast<double>(blits.size());
}

BENCHMARK(BM_MapFrameWithHouseSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBlitOfTheSamePictures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
