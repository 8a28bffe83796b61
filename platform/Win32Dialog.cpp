/*
 * Shows message boxes with SDL's message box. While a test script is set, it instead records each
 * call and returns the next queued answer. The script flag, answers and records are shared under
 * one mutex. PlatformScriptMessageBoxes starts a script and clears old records;
 * PlatformStopScriptingMessageBoxes drops both. ButtonsFor maps the button bits of the type to ids
 * and labels, and MessageBoxA adds the default and Escape buttons and the icon before showing the
 * box.
 */
#include "platform/Win32Dialog.h"

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/PlatformWindowInternal.h"

namespace {

std::mutex g_scriptMutex;
bool g_scripted = false;
std::deque<int> g_answers;
std::vector<PlatformMessageBoxRecord> g_records;

struct ButtonSet {
  int count;
  int ids[3];
  const char* labels[3];
};

// Button values with no case of their own, 6 to 15 under the mask, get a single OK.
ButtonSet ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}};
    case MB_YESNOCANCEL:
      return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}};
    case MB_YESNO:
      return {2, {IDYES, IDNO}, {"Yes", "No"}};
    case MB_RETRYCANCEL:
      return {2, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}};
    default:
      return {1, {IDOK}, {"OK"}};
  }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  {
    // The lock ends with this block, before the box is shown, so the mutex is not held while the
    // user answers.
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    if (g_scripted) {
      g_records.push_back({caption ? caption : "", text ? text : "", type});
      if (g_answers.empty()) return 0;
      const int answer = g_answers.front();
      g_answers.pop_front();
      return answer;
    }
  }
  const ButtonSet set = ButtonsFor(type);
  SDL_MessageBoxButtonData buttons[3] = {};
  // Bits 8..11 give the default index: MB_DEFBUTTON2 gives 1. MB_DEFBUTTON3 on an OK/Cancel box
  // gives 2, which is past the last button, so it falls back to 0.
  const UINT defaultIndex = ((type & MB_DEFMASK) >> 8) < static_cast<UINT>(set.count) ? (type & MB_DEFMASK) >> 8 : 0;
  for (int i = 0; i < set.count; ++i) {
    buttons[i].buttonid = set.ids[i];
    buttons[i].text = set.labels[i];
    if (static_cast<UINT>(i) == defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel, or the only button of a one-button box.
    if (set.ids[i] == IDCANCEL || (set.count == 1)) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  // Question and information icons both show as information.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      flags = SDL_MESSAGEBOX_ERROR;
      break;
    case MB_ICONEXCLAMATION:
      flags = SDL_MESSAGEBOX_WARNING;
      break;
    default:
      break;
  }
  SDL_MessageBoxData data = {};
  data.flags = flags;
  data.window = owner ? PlatformSdlWindow(owner) : nullptr;
  data.title = caption ? caption : "";
  data.message = text ? text : "";
  data.numbuttons = set.count;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    // No display to show it on (none reachable, or no window system at all): the box's words still reach
    // whoever started the game, so it does not end without a reason. Nothing was answered.
    std::fprintf(stderr, "%s: %s\n", data.title, data.message);
    return 0;
  }
  // Closed without a button (or Escape on a box without Cancel).
  if (pressed < 0) return IDCANCEL;
  return pressed;
}

BOOL MessageBeep(UINT) { return TRUE; }

void PlatformScriptMessageBoxes(const std::vector<int>& answers) {
  std::lock_guard<std::mutex> lock(g_scriptMutex);
  g_scripted = true;
  g_answers.assign(answers.begin(), answers.end());
  g_records.clear();
}

void PlatformStopScriptingMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_scriptMutex);
  g_scripted = false;
  g_answers.clear();
  g_records.clear();
}

std::vector<PlatformMessageBoxRecord> PlatformScriptedMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_scriptMutex);
  return g_records;
}
