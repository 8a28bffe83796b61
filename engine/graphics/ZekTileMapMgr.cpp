/*
 * Builds the scene's tile map from a map image taken from memory, a resource or a file; every
 * source ends in LoadFromMemory, which clears the manager, runs Load and clears again on failure.
 * Load copies the header, unzips a packed body into a private image, then builds each layer from
 * its 160-byte record and the zone maps from the zone block, checking each offset and count
 * against the image size. The view rectangle must be set before loading because Load hands m_view
 * to every layer. Afterwards SetViewPosition moves the main layer first and the other layers to
 * its resulting centre.
 */
#include "engine/graphics/ZekTileMapMgr.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/RezItem.h"
#include "platform/Win32File.h"

namespace {

uint32_t U32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

CZekTileMapMgr::~CZekTileMapMgr() { Clear(); }

// m_view.left stays kTileViewUnset until some SetViewRect call, so a manager never given a view is
// not valid.
bool CZekTileMapMgr::IsValid() const { return m_view.left != kTileViewUnset && CZekElement::IsValid(); }

void CZekTileMapMgr::Clear() {
  for (CZekTileLayer* layer : m_layers) delete layer;
  m_layers.clear();
  for (CZekZoneMap* zone : m_zones) delete zone;
  m_zones.clear();
  // The main layer pointer pointed into m_layers, so it is dropped with them.
  m_pMainLayer = nullptr;
  m_mainIndex = -1;
}

void CZekTileMapMgr::ClearSpriteGrids() {
  for (CZekTileLayer* layer : m_layers) layer->ClearGrids();
}

CZekTileLayer* CZekTileMapMgr::GetLayer(int i) const {
  // Any index outside [0, count), negative ones included, yields null.
  return i >= 0 && i < GetLayerCount() ? m_layers[static_cast<size_t>(i)] : nullptr;
}

CZekZoneMap* CZekTileMapMgr::GetZone(int i) const {
  return i >= 0 && i < GetZoneCount() ? m_zones[static_cast<size_t>(i)] : nullptr;
}

void CZekTileMapMgr::SetViewRect(const RECT& rect) {
  // Stored so that layers built later by Load receive the same rectangle.
  m_view = rect;
  for (CZekTileLayer* layer : m_layers) layer->SetViewRect(rect);
}

bool CZekTileMapMgr::Init(int width, int height) {
  if (width < 1 || height < 1) return false;
  // The rectangle is inclusive: width 640 and height 480 give (0, 0, 639, 479).
  SetViewRect(RECT{0, 0, width - 1, height - 1});
  return true;
}

bool CZekTileMapMgr::InitFromMemory(const void* data, size_t size, const RECT& viewRect) {
  // The view comes first because Load passes m_view to every layer it builds.
  SetViewRect(viewRect);
  if (LoadFromMemory(data, size)) return true;
  Term();
  return false;
}

bool CZekTileMapMgr::InitFromResource(CRezItem* resource, const RECT& viewRect) {
  SetViewRect(viewRect);
  if (LoadFromResource(resource)) return true;
  Term();
  return false;
}

bool CZekTileMapMgr::InitFromFile(const char* fileName, const RECT& viewRect) {
  SetViewRect(viewRect);
  if (LoadFromFile(fileName)) return true;
  Term();
  return false;
}

bool CZekTileMapMgr::LoadFromResource(CRezItem* resource) {
  if (!resource) return false;
  const void* data = resource->Load();
  if (!data) return false;
  const bool ok = LoadFromMemory(data, resource->GetSize());
  // The resource is unloaded whether or not the load succeeded.
  resource->Unload();
  return ok;
}

bool CZekTileMapMgr::LoadFromFile(const char* fileName) {
  if (!fileName) return false;
  // Through the platform file layer: case-insensitive paths and "\\" separators, like every other read.
  FILE* file = PlatformOpenFile(fileName, "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  // The length comes from seeking to the end; a failed seek or tell, a length over kMaxFileSize or
  // a failed rewind stops before any allocation.
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = ok && length >= 0 && static_cast<unsigned long>(length) <= kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(length));
    // A short read fails the load rather than parsing a truncated map.
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  return ok && LoadFromMemory(bytes.data(), bytes.size());
}

bool CZekTileMapMgr::LoadFromMemory(const void* data, size_t size) {
  // Clearing first drops the previous map; clearing again on failure drops the layers and zones a
  // partial load already built.
  Clear();
  if (Load(static_cast<const uint8_t*>(data), size)) return true;
  Clear();
  return false;
}

bool CZekTileMapMgr::Load(const uint8_t* data, size_t size) {
  // The size check must come before the header size is read from the first four bytes.
  if (!data || size < 4) return false;
  const uint32_t headerSize = U32(data);
  // headerSize must lie in [kMinHeaderSize, kHeaderCopySize] and within the data, so every header
  // field read below, the last ending at byte 752, comes from real bytes.
  if (headerSize > kHeaderCopySize || headerSize < kMinHeaderSize || headerSize > size) return false;
  std::memset(m_header, 0, sizeof(m_header));
  // The copy is zero-filled first, so data shorter than kHeaderCopySize leaves the rest zero;
  // longer data copies bytes past the header too.
  std::memcpy(m_header, data, std::min(size, kHeaderCopySize));

  const uint32_t flags = U32(m_header + 8);
  const uint8_t* image = data;
  size_t imageSize = size;
  std::unique_ptr<uint8_t[]> unpacked;
  if (flags & kTileMapPacked) {
    const uint32_t length = U32(m_header + 744);
    // An empty or over-kMaxUnpacked body is refused before anything is allocated.
    if (length == 0 || length > kMaxUnpacked) return false;
    // The image keeps the header in front of the unpacked body, so offsets count from the same
    // start whether the map is packed or not.
    unpacked.reset(new (std::nothrow) uint8_t[size_t{length} + headerSize + 64]);
    if (!unpacked) return false;
    std::memcpy(unpacked.get(), data, headerSize);
    // produced goes in as the output capacity and comes back as the count written; anything but
    // exactly length bytes fails the load.
    uLongf produced = length;
    // The input bound is what is really there, so a short stream cannot be read past its end.
    if (uncompress(unpacked.get() + headerSize, &produced, data + headerSize, static_cast<uLong>(size - headerSize)) !=
            Z_OK ||
        produced != length)
      return false;
    image = unpacked.get();
    // Example: a 752-byte header and a body unpacking to 10000 bytes give a 10752-byte image.
    imageSize = size_t{headerSize} + length;
  }

  const char* nameField = reinterpret_cast<const char*>(m_header + 16);
  // The name ends at the first zero byte or after 704 bytes, whichever comes first.
  m_name.assign(nameField, strnlen(nameField, 720 - 16));
  m_flags = flags;
  m_value748 = U32(m_header + 748);

  const uint32_t layerCount = U32(m_header + 732);
  const uint32_t layerOffset = U32(m_header + 736);
  // The offset is checked first so the subtraction cannot wrap, and the product is formed in 64
  // bits; three layers need 480 bytes after the offset.
  if (layerOffset > imageSize || uint64_t{layerCount} * CZekTileLayer::kRecordSize > imageSize - layerOffset)
    return false;
  for (uint32_t i = 0; i < layerCount; ++i) {
    auto* layer = new CZekTileLayer;
    layer->m_id = static_cast<int32_t>(i);
    // Id and scene are set before the record is read, so the layer has them while it loads.
    layer->m_pScene = m_pScene;
    if (!layer->LoadFromRecord(image + layerOffset + size_t{i} * CZekTileLayer::kRecordSize, image, imageSize, m_view,
                               m_gridParams)) {
      // A failed layer is not yet in m_layers, so it is deleted here; those already pushed are
      // freed by LoadFromMemory's Clear.
      delete layer;
      return false;
    }
    m_layers.push_back(layer);
    // When several records carry kLayerMain, the last one becomes the main layer.
    if (layer->m_flags & kLayerMain) {
      m_pMainLayer = layer;
      m_mainIndex = static_cast<int>(i);
    }
  }

  const uint32_t zoneOffset = U32(m_header + 740);
  // Zero means the map has no zone block.
  if (zoneOffset != 0) {
    if (zoneOffset > imageSize || !LoadZones(image + zoneOffset, imageSize - zoneOffset)) return false;
  }

  // Checked after the zones, so a map without a main layer is refused even when everything else
  // loaded.
  if (!m_pMainLayer) return false;
  // The start position is read as signed 32-bit values, so 0xFFFFFFF6 starts at -10.
  SetViewPosition(static_cast<float>(static_cast<int32_t>(U32(m_header + 720))),
                  static_cast<float>(static_cast<int32_t>(U32(m_header + 724))));
  return true;
}

bool CZekTileMapMgr::LoadZones(const uint8_t* block, size_t available) {
  // The block's count sits at offset 8 of its kZoneBlockHeader-byte header; records follow back to
  // back, each starting with its kind.
  if (available < kZoneBlockHeader) return false;
  const uint32_t count = U32(block + 8);
  size_t at = kZoneBlockHeader;
  for (uint32_t i = 0; i < count; ++i) {
    // at never passes available, because each Setup refused a record longer than what was left, so
    // this subtraction cannot wrap.
    if (available - at < 4) return false;
    CZekZoneMap* zone = CZekZoneMap::Make(static_cast<int32_t>(U32(block + at)));
    if (!zone) return false;
    if (!zone->Setup(block + at, available - at)) {
      delete zone;
      return false;
    }
    m_zones.push_back(zone);
    // Example: two constant zones start at 32 and 52, and the next record would start at 72.
    at += zone->GetRecordSize();
  }
  return true;
}

void CZekTileMapMgr::SetViewPosition(float x, float y) {
  // Before a load, or after Clear, the call does nothing.
  if (!m_pMainLayer) return;
  m_pMainLayer->SetPosition(x, y);
  // The other layers follow the main layer's centre as it settled after its own wrap or clamp, not
  // the raw (x, y).
  const float cx = static_cast<float>(m_pMainLayer->m_centreX);
  const float cy = static_cast<float>(m_pMainLayer->m_centreY);
  for (CZekTileLayer* layer : m_layers)
    if (layer != m_pMainLayer) layer->SetPosition(cx, cy);
}
