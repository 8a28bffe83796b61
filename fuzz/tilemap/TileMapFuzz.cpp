// Bytes as a map resource, loaded by the tile-map manager of a scene with a sprite list and one
// registered logic, so placed objects are made, parked and activated; on success the view is moved once.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekTileMapMgr.h"

namespace {
uint32_t MapLogic(CZekSprite*) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  CZekScene scene;
  CZekLogicMgr logics;
  CZekSpriteList list;
  CZekTileMapMgr map;
  for (CZekElement* e : {static_cast<CZekElement*>(&logics), static_cast<CZekElement*>(&list),
                         static_cast<CZekElement*>(&map)}) {
    e->m_id = 0;
    e->m_pScene = &scene;
  }
  scene.m_pLogicMgr = &logics;
  scene.m_pSpriteList = &list;
  scene.m_pTileMapMgr = &map;
  logics.AddLogic(&MapLogic, "MapLogic", 0);
  map.Init(320, 240);
  if (map.LoadFromMemory(data, size)) {
    map.SetViewPosition(5000, 3000);
    for (int i = 0; i < map.GetZoneCount(); ++i) {
      CZekZoneMap* zone = map.GetZone(i);
      int32_t pos = 0, value = 0;
      zone->ScanRight(0, 0, &pos, &value);
      zone->FindDown(1, 1, 0, &pos);
      (void)zone->GetValue(3, 3);
    }
  }
  map.Clear();
  list.Term();
  scene.m_pTileMapMgr = nullptr;
  scene.m_pSpriteList = nullptr;
  scene.m_pLogicMgr = nullptr;
  return 0;
}
