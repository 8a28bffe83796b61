#include "game/app/MessageBoxes.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "game/app/DebugLog.h"
#include "game/app/LocText.h"

bool g_bUseSystemCodePage = true;

namespace {

constexpr int kSystemBodyMax = 510;
constexpr int kSystemCaptionMax = 126;
constexpr const char* kDefaultCaption = "Tycorama Framewick Edition";

// UTF-8 to UTF-16 and on to the system code page. The platform's code page is UTF-8, so the second step
// is the way back; a text the first step refuses (not UTF-8 at all) is passed on unchanged.
void ToSystemCodePage(char* text, int size) {
  uint16_t wide[kSystemBodyMax + 1];
  if (!Utf8ToUtf16(text, wide, kSystemBodyMax + 1, 1)) return;
  char converted[(kSystemBodyMax + 1) * 3];
  if (!Utf16ToUtf8(wide, converted, static_cast<int>(sizeof(converted)), 1)) return;
  std::snprintf(text, static_cast<size_t>(size), "%s", converted);
}

}  // namespace

int ShowSystemBox(const char* text, const char* caption, HWND owner, UINT flags) {
  return MessageBoxA(owner, text, caption, flags);
}

int AskYesNo(const char* text, const char* caption, HWND owner) {
  const int answer = MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION);
  if (answer == 0) DebugPrintf("AskYesNo() - The question could not be shown, answering No: %s\n", text ? text : "");
  if (answer == IDYES) return IDYES;
  return IDNO;
}

int ShowLocalisedSystemBox(const char* bodyKey, const char* captionKey, HWND owner, UINT flags) {
  char body[kSystemBodyMax + 1];
  char caption[kSystemCaptionMax + 1];
  GetLocText(bodyKey, body, sizeof(body), "");
  GetLocText(captionKey, caption, sizeof(caption), kDefaultCaption);
  if (!g_bUseSystemCodePage) {
    ToSystemCodePage(body, sizeof(body));
    ToSystemCodePage(caption, sizeof(caption));
  }
  return MessageBoxA(owner, body, caption, flags);
}
