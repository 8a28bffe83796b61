/*
 * Wraps two kinds of message box. System boxes go straight to MessageBoxA; while the code-page
 * switch is clear, their body and caption are converted first. Drawn boxes read their localised
 * texts into stack buffers, and the OK forms set the fade mode. All drawn forms go through
 * DrawnBox to ShowMessageBoxText, which copies the body into the shared request, so a body longer
 * than 3023 characters is cut there, whatever buffer it was read into.
 */
#include "game/app/MessageBoxes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/ZekUtil.h"
#include "game/app/DebugLog.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "platform/Win32CodePage.h"

bool g_bUseSystemCodePage = true;

namespace {

// Limits of the system-box texts, not counting the terminator; the buffers are one byte larger.
constexpr int kSystemBodyMax = 510;
constexpr int kSystemCaptionMax = 126;
constexpr const char* kDefaultCaption = "Tycorama Framewick Edition";

// UTF-8 to UTF-16 and on to the system code page. A text the first step refuses (not UTF-8 at all) is
// passed on unchanged.
void ToSystemCodePage(char* text, int size) {
  // The UTF-16 buffer holds up to 510 units plus a terminator, matching the body buffer.
  uint16_t wide[kSystemBodyMax + 1];
  if (!Utf8ToUtf16(text, wide, kSystemBodyMax + 1, 1)) return;
  char converted[(kSystemBodyMax + 1) * 3];
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, converted, static_cast<int>(sizeof(converted)), nullptr,
                                    nullptr);
  // The count includes the terminator. A conversion longer than the text's buffer is not cut: the text
  // stays as it was.
  if (n <= 0 || n > size) return;
  // The copy includes the terminator, since n counts it.
  std::memcpy(text, converted, static_cast<size_t>(n));
}

constexpr const char* kDefaultHeader = "GAME_MESSAGEBOXHEADERS_DEFAULT";
constexpr DWORD kCommandOk = 42032;
constexpr DWORD kCommandYes = 42036;
constexpr DWORD kCommandNo = 42037;
constexpr int kDrawnBodySize = 16;
constexpr int kLongBodyMax = 4095;
constexpr int kBodyMax = 2047;
constexpr int kTitleMax = 255;

// Every drawn box passes through here. It has at most two buttons, with the last two slots empty,
// body size 16, a dimmed background, the layout as the frame, and the default format.
bool DrawnBox(DWORD tag, const char* header, const char* body, DWORD b1, DWORD b2, bool headerIsKey, int layout) {
  return ShowMessageBoxText(tag, header, body, b1, b2, 0, 0, headerIsKey, kDrawnBodySize, true, layout,
                            kMessageBoxDefaultFormat);
}

}  // namespace

int ShowSystemBox(const char* text, const char* caption, HWND owner, UINT flags) {
  return MessageBoxA(owner, text, caption, flags);
}

int AskYesNo(const char* text, const char* caption, HWND owner) {
  const int answer = MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION);
  // Only 0 is logged, since it means no box appeared; a null text is logged as empty.
  if (answer == 0) DebugPrintf("AskYesNo() - The question could not be shown, answering No: %s\n", text ? text : "");
  // Any other answer becomes IDNO, including IDCANCEL, 0 for a failed box, and any other id.
  if (answer == IDYES) return IDYES;
  return IDNO;
}

int ShowLocalisedSystemBox(const char* bodyKey, const char* captionKey, HWND owner, UINT flags) {
  char body[kSystemBodyMax + 1];
  // The body is read into a 511-byte buffer, then copied again into the buffer of
  // ShowSystemBoxWithCaption.
  GetLocText(bodyKey, body, sizeof(body), "");
  return ShowSystemBoxWithCaption(body, captionKey, owner, flags);
}

int ShowSystemBoxWithCaption(const char* text, const char* captionKey, HWND owner, UINT flags) {
  char body[kSystemBodyMax + 1];
  char caption[kSystemCaptionMax + 1];
  // snprintf cuts the text to 510 characters and turns null into an empty body.
  std::snprintf(body, sizeof(body), "%s", text ? text : "");
  // A caption key with no text falls back to the default caption.
  GetLocText(captionKey, caption, sizeof(caption), kDefaultCaption);
  // Conversion runs only while the switch is clear. Each buffer's own size bounds the result, and
  // a result that would not fit leaves that text unconverted.
  if (!g_bUseSystemCodePage) {
    ToSystemCodePage(body, sizeof(body));
    ToSystemCodePage(caption, sizeof(caption));
  }
  return MessageBoxA(owner, body, caption, flags);
}

bool ShowOkBox(const char* bodyKey, int layout, DWORD resultTag) {
  char body[kLongBodyMax + 1];
  GetLocText(bodyKey, body, sizeof(body), "");
  // Set before the request; the Yes/No forms leave the mode as it is.
  g_bMessageBoxFadeIn = true;
  // The default header is a key naming an image set, so it is not upper-cased. The 4095-character
  // body is still cut to 3023 by the request.
  return DrawnBox(resultTag, kDefaultHeader, body, kCommandOk, 0, true, layout);
}

bool ShowOkBoxWithTitle(const char* titleKey, const char* bodyKey, int layout, DWORD resultTag) {
  char title[kTitleMax + 1];
  char body[kBodyMax + 1];
  GetLocText(titleKey, title, sizeof(title), "");
  GetLocText(bodyKey, body, sizeof(body), "");
  g_bMessageBoxFadeIn = true;
  // The title is passed as text (headerIsKey false), so it is upper-cased while the upper-case
  // switch is on.
  return DrawnBox(resultTag, title, body, kCommandOk, 0, false, layout);
}

bool ShowOkBoxWithHeader(const char* headerKey, const char* bodyKey, int layout, DWORD resultTag) {
  char body[kBodyMax + 1];
  GetLocText(bodyKey, body, sizeof(body), "");
  g_bMessageBoxFadeIn = true;
  return DrawnBox(resultTag, headerKey, body, kCommandOk, 0, true, layout);
}

bool ShowOkText(const char* text, int layout, DWORD resultTag) {
  // Null is refused here before any request field is touched, so the call returns false even when
  // no dialog is open.
  if (!text) return false;
  return DrawnBox(resultTag, kDefaultHeader, text, kCommandOk, 0, true, layout);
}

bool ShowYesNoBox(const char* headerKey, const char* text, int layout, DWORD resultTag) {
  // Unlike ShowOkText, this passes a null text on, and it becomes an empty body.
  return DrawnBox(resultTag, headerKey, text, kCommandYes, kCommandNo, true, layout);
}

bool ShowYesNoBoxWithTitle(const char* titleKey, const char* bodyKey, int layout, DWORD resultTag) {
  char title[kTitleMax + 1];
  char body[kBodyMax + 1];
  GetLocText(titleKey, title, sizeof(title), "");
  GetLocText(bodyKey, body, sizeof(body), "");
  return DrawnBox(resultTag, title, body, kCommandYes, kCommandNo, false, layout);
}

bool ShowYesNoBoxWithHeader(const char* headerKey, const char* bodyKey, int layout, DWORD resultTag) {
  char body[kBodyMax + 1];
  GetLocText(bodyKey, body, sizeof(body), "");
  return DrawnBox(resultTag, headerKey, body, kCommandYes, kCommandNo, true, layout);
}
