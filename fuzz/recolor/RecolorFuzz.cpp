// Recolor definitions of any content: the table loads (true for any parsed file), every value within its
// range, and every definition it holds, single or chained, recolors a small surface of every depth the
// display takes without reading or writing past it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/RecolorDefs.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  static const int kDepths[] = {16, 32};
  PlatformDDrawSetDesktopDepth(kDepths[data[0] & 1]);
  CZekInfo info;
  if (!info.Load(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1))) return 0;
  CRecolorTable table;
  if (!table.Load(&info)) __builtin_trap();
  DDrawMgr mgr;
  if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !mgr.ReadPixelFormat()) return 0;
  // Owned by the display manager, which deletes it at Term.
  CDirSurf* surface = mgr.CreateSurface(5, 3, 0, 0, -1);
  if (CZekInfoType* type = info.FindType("recolor")) {
    for (CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr; block = block->GetNext()) {
      const char* name = block->GetString("name", nullptr);
      const RecolorRecord* record = table.Find(name);
      for (const RecolorRecord* r = record; r != nullptr; r = r->next) {
        if (r->kind != kRecolorRangeMap && r->kind != kRecolorSelect) __builtin_trap();
        if (r->kind == kRecolorSelect && static_cast<const RecolorSelectRecord*>(r)->divisor < 1) __builtin_trap();
      }
      if (record != nullptr && surface != nullptr) ApplyRecolor(surface, record);
    }
  }
  mgr.Term(true);
  table.Free();
  return 0;
}
