/*
 * Runs no script: every call answers -1, whatever its arguments.
 */
#include "game/app/ZimScriptStandIn.h"

int RunZimScript(CRezFileSource* source, const char* text, int length, CDibImage* target, int formatTag,
                 int bitsPerPixel, CZekText* textEngine, void* usedList, int depth) {
  return -1;
}
