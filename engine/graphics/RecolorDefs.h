// The recolor table: named colour transformations read from the "recolor" blocks of an info object.
//
// Each definition is a chain of records (RecolorRecord.h) linked through `next`, which the software
// drawing walks in order. The table owns every record; chains stay valid until Free.
//
// Block entries (names and values compared ignoring case and surrounding blanks):
//   name      the definition's name (blocks without one are skipped)
//   type      "rangemap_linear", "rangemap_raw", "rgbselect" or "multi" (anything else is skipped)
//   fromlow, fromhigh   range maps: r g b, each clamped to 0..255 (missing numbers read as 0)
//   tolow, tohigh       "rangemap_linear": r g b, each clamped to 0..255
//   red, green, blue    "rangemap_raw": values for the channel's entries from its low to its high end
//   select, color, add, divisor   "rgbselect"
//   recolor*            "multi": each value names a single definition appended to the chain
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/RecolorRecord.h"

class CZekInfo;

class CRecolorTable {
public:
  CRecolorTable() = default;
  ~CRecolorTable() { Free(); }
  CRecolorTable(const CRecolorTable&) = delete;
  CRecolorTable& operator=(const CRecolorTable&) = delete;

  // Builds the definitions once. False when the table is already loaded (nothing changes then). A null
  // info object or one without "recolor" blocks just marks the table loaded. A "multi" block may name
  // definitions written after it, but never another "multi".
  bool Load(const CZekInfo* info);
  // Releases every definition and record; the table can be loaded again.
  void Free();
  bool IsLoaded() const { return m_bLoaded; }

  // The first record of the chain of the definition of that name (ignoring case; the one defined last
  // wins), or null.
  const RecolorRecord* Find(const char* name) const;
  int GetCount() const { return static_cast<int>(m_defs.size()); }

private:
  struct Definition {
    std::string name;
    RecolorRecord* first;
  };
  // Looks among the first `count` definitions, newest first.
  const Definition* FindAmong(const char* name, size_t count) const;
  RecolorRecord* Own(std::unique_ptr<RecolorRangeMapRecord> record);
  RecolorRecord* Own(std::unique_ptr<RecolorSelectRecord> record);
  RecolorRecord* CopyRecord(const RecolorRecord& record);

  std::vector<Definition> m_defs;  // oldest first; lookups walk from the back
  std::vector<std::unique_ptr<RecolorRangeMapRecord>> m_rangeMaps;
  std::vector<std::unique_ptr<RecolorSelectRecord>> m_selects;
  bool m_bLoaded = false;
};

// The game's table: loaded at start-up from the merged info files, freed at shut-down.
extern CRecolorTable g_RecolorTable;
