/*
 * Keeps palette items in a map from name to an owned item pointer. Each Add method gets a blank
 * item from NewItem, lets it build its palette from one source, and passes it with the result to
 * File. File either deletes it or stores it under the name. Term, and so the destructor, deletes
 * every stored item.
 */
#include "engine/graphics/ZekPaletteMgr.h"

#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekPaletteItem.h"

CZekPaletteMgr::~CZekPaletteMgr() { Term(); }

void CZekPaletteMgr::Term() {
  for (auto& entry : m_items) delete entry.second;
  m_items.clear();
}

CZekPaletteItem* CZekPaletteMgr::Find(const char* name) const {
  if (!name) return nullptr;
  const auto it = m_items.find(name);
  return it == m_items.end() ? nullptr : it->second;
}

CZekPaletteItem* CZekPaletteMgr::NewItem() {
  auto* item = new CZekPaletteItem();
  // The id is the number of filed items at creation: with two filed, the next item gets 2. A
  // replacement does not grow the map, so the item made after it gets the same number again.
  item->m_id = static_cast<int32_t>(m_items.size());
  item->m_pScene = m_pScene;
  return item;
}

// Takes ownership of `item` in every case. On failure or a null name it deletes the item and
// answers null. An item already filed under the name is deleted and the new one takes its slot, so
// earlier pointers from Find for that name no longer point to a live item.
CZekPaletteItem* CZekPaletteMgr::File(CZekPaletteItem* item, bool ok, const char* name) {
  if (!ok || !name) {
    delete item;
    return nullptr;
  }
  auto it = m_items.find(name);
  if (it != m_items.end()) {
    delete it->second;
    it->second = item;
  } else {
    m_items.emplace(name, item);
  }
  return item;
}

CZekPaletteItem* CZekPaletteMgr::AddFromResource(CRezItem* resource, const char* name, uint32_t flags) {
  if (!resource) return nullptr;
  CZekPaletteItem* item = NewItem();
  // A null name falls back to the resource's own name.
  return File(item, item->CreateFromRes(resource, flags), name ? name : resource->GetName());
}

CZekPaletteItem* CZekPaletteMgr::AddFromRgb(const BYTE* triples, const char* name, uint32_t flags) {
  if (!name) return nullptr;
  CZekPaletteItem* item = NewItem();
  return File(item, item->CreateFromRgb(triples, flags), name);
}

CZekPaletteItem* CZekPaletteMgr::AddFromFile(const char* fileName, const char* name, uint32_t flags) {
  if (!name) return nullptr;
  CZekPaletteItem* item = NewItem();
  return File(item, item->CreateFromFile(fileName, flags), name);
}

CZekPaletteItem* CZekPaletteMgr::AddFromPcxResource(CRezItem* resource, const char* name, uint32_t flags) {
  // The size limit keeps the cast to int below from changing the value.
  if (!resource || resource->GetType() != RezTypeFromString("PCX") || resource->GetSize() > INT32_MAX) return nullptr;
  const void* data = resource->Load();
  if (!data) return nullptr;
  CZekPaletteItem* item = NewItem();
  const bool ok = item->CreateFromPcxData(data, static_cast<int>(resource->GetSize()), flags);
  // The palette is built before the data is released, and the data is released whether or not the
  // build worked.
  resource->Unload();
  return File(item, ok, name ? name : resource->GetName());
}
