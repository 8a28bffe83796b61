// The scene's logic registry: sprite logics registered by name at start-up, each kept as a prototype
// logic object that sprite creation copies its function and flags from.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/graphics/ZekElement.h"
#include "engine/graphics/ZekLogic.h"

class CZekLogicMgr : public CZekElement {
 public:
  CZekLogicMgr() = default;
  ~CZekLogicMgr() override;

  const char* GetRuntimeClass() const override { return "CZekLogicMgr"; }
  bool Init() override { return true; }
  // Deletes every prototype and empties the map.
  void Term() override;
  int GetType() const override { return kZekElementLogicMgr; }

  // A prototype with the registry's scene, the function and the flags, filed under the name; a second
  // registration of a name replaces the first (whose prototype is deleted). Null for a null function or
  // name.
  CZekLogic* AddLogic(SpriteLogic function, const char* name, uint32_t flags);
  // Null for a name that is not registered.
  CZekLogic* FindLogic(const char* name) const;
  // The first name (in name order) whose prototype has that function; "" when none.
  const char* GetLogicName(SpriteLogic function) const;
  int CountLogics() const { return static_cast<int>(m_logics.size()); }

 private:
  std::map<std::string, CZekLogic*> m_logics;
};
