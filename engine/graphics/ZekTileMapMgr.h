// The scene's map of a scrolling world: tile layers scrolled with parallax around one view position (the
// main layer's), zone maps that answer a value for a world position, and per layer the placed objects
// parked in sprite grids. A map comes from one map resource whose body may be packed with zlib.
//
// What callers may rely on:
// - A failed load leaves the manager cleared (no layers, no zones, no main layer).
// - Every offset, count and length of the map is checked against the bytes given (or the unpacked
//   image); an unpacked body is limited to kMaxUnpacked bytes.
// - A map without a main layer is refused.
// - Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekElement.h"
#include "engine/graphics/ZekTileLayer.h"
#include "engine/graphics/ZekZoneMap.h"
#include "platform/Win32Types.h"

class CRezItem;

// Header flag: the body after the header is one zlib stream.
constexpr uint32_t kTileMapPacked = 0x2;
// Element flag set when the scene asks for it (scene flag 0x0020).
constexpr uint32_t kTileMapSceneFlag = 0x4;

class CZekTileMapMgr : public CZekElement {
 public:
  static constexpr size_t kHeaderCopySize = 1524;
  static constexpr size_t kMinHeaderSize = 752;
  static constexpr size_t kMaxUnpacked = size_t{64} << 20;
  static constexpr size_t kMaxFileSize = size_t{128} << 20;
  static constexpr size_t kZoneBlockHeader = 32;

  CZekTileMapMgr() = default;
  ~CZekTileMapMgr() override;

  const char* GetRuntimeClass() const override { return "CZekTileMapMgr"; }
  // View set, owner set and id other than -1.
  bool IsValid() const override;
  void Term() override { Clear(); }
  int GetType() const override { return kZekElementTileMapMgr; }

  // Set the view rectangle, then load; a failed load runs Term.
  virtual bool InitFromMemory(const void* data, size_t size, const RECT& viewRect);
  virtual bool InitFromResource(CRezItem* resource, const RECT& viewRect);
  virtual bool InitFromFile(const char* fileName, const RECT& viewRect);
  virtual void SetViewRect(const RECT& rect);
  using CZekElement::Init;
  // View rectangle (0, 0, width - 1, height - 1); false for sizes below 1.
  virtual bool Init(int width, int height);
  virtual bool LoadFromMemory(const void* data, size_t size);
  virtual bool LoadFromResource(CRezItem* resource);
  virtual bool LoadFromFile(const char* fileName);
  // Deletes the layers and zone maps; main layer none.
  virtual void Clear();

  // Moves the view: the main layer to (x, y), every other layer to the main layer's centre.
  void SetViewPosition(float x, float y);
  // Clears every layer's grids (the sprite list then deletes what was parked only there).
  void ClearSpriteGrids();

  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  CZekTileLayer* GetLayer(int i) const;
  int GetZoneCount() const { return static_cast<int>(m_zones.size()); }
  CZekZoneMap* GetZone(int i) const;
  CZekTileLayer* GetMainLayer() const { return m_pMainLayer; }

  RECT m_view{kTileViewUnset, 0, 0, 0};
  std::vector<CZekTileLayer*> m_layers;
  std::vector<CZekZoneMap*> m_zones;
  CZekTileLayer* m_pMainLayer = nullptr;
  int m_mainIndex = -1;
  std::string m_name;
  uint32_t m_value748 = 0;
  // Cell sizes of grids 1, 2 and 3, then their view-window sizes.
  int32_t m_gridParams[12] = {500, 250, 1000, 1000, 250, 125, 1600, 1200, 2560, 1920, 768, 576};
  uint8_t m_header[kHeaderCopySize] = {};

 private:
  bool Load(const uint8_t* data, size_t size);
  bool LoadZones(const uint8_t* block, size_t available);
};
