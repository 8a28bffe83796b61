#include "engine/graphics/ZimScriptText.h"

// Until the text engine is part of the engine library, the text operations find no engine to draw with.
const CZekInfo* ZimTextInfo(CZekText*) { return nullptr; }

bool ZimDrawText(CZekText*, CDibImage*, const char*, int32_t&, int32_t&, int32_t&, int32_t&, const ZimTextStyle&,
                 bool) {
  return false;
}
