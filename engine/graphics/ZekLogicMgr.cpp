/*
 * Owns one prototype logic object per name in a map. AddLogic files or replaces prototypes,
 * FindLogic looks them up by name, and GetLogicName searches them by function.
 */
#include "engine/graphics/ZekLogicMgr.h"

#include <new>

CZekLogicMgr::~CZekLogicMgr() { Term(); }

void CZekLogicMgr::Term() {
  for (auto& entry : m_logics) delete entry.second;
  m_logics.clear();
}

CZekLogic* CZekLogicMgr::AddLogic(SpriteLogic function, const char* name, uint32_t flags) {
  if (!function || !name) return nullptr;
  auto* prototype = new (std::nothrow) CZekLogic;
  if (!prototype) return nullptr;
  prototype->m_pScene = m_pScene;
  if (!prototype->SetFunction(function, flags)) {
    delete prototype;
    return nullptr;
  }
  // The subscript makes a null slot for a new name, and deleting that null pointer does nothing,
  // so one path serves both new and replaced names.
  CZekLogic*& slot = m_logics[name];
  delete slot;
  slot = prototype;
  return prototype;
}

CZekLogic* CZekLogicMgr::FindLogic(const char* name) const {
  if (!name) return nullptr;
  auto found = m_logics.find(name);
  return found == m_logics.end() ? nullptr : found->second;
}

const char* CZekLogicMgr::GetLogicName(SpriteLogic function) const {
  for (const auto& entry : m_logics)
    if (entry.second->m_pFunction == function) return entry.first.c_str();
  return "";
}
