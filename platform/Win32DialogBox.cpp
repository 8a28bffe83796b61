/*
 * Runs modal dialog boxes, described by dialog template resources, in an SDL window of their own
 * behind the Win32 dialog calls. DialogBoxParamA builds a Dialog from the parsed template and
 * makes it the single active one. RunDialog creates the window, sends WM_INITDIALOG and loops over
 * SDL events until EndDialog or a quit ends the dialog. HandleEvent routes the dialog's input to
 * key, text and mouse handlers that move the focus, tick controls and send WM_COMMAND to the
 * procedure; other windows' events are held and pushed back at the end. Painting goes through a
 * settable painter or a plain fallback. The control calls reach controls through g_active, and a
 * test script can replace the user's input and leaves a record of the last dialog.
 */
#include "platform/Win32DialogBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Window.h"

namespace {

// The dialog is repainted at least this often, even when nothing changed.
constexpr Uint32 kRepaintMs = 250;
// Longest wait for an event on each loop pass, so the periodic repaint still happens while the
// user does nothing.
constexpr Uint32 kWaitMs = 50;
// Events held for other windows beyond this count are dropped.
constexpr size_t kMaxHeldEvents = 1024;
// Face fill and outline colour of the fallback painter.
constexpr uint32_t kPlainFace = 0xD4D0C8;
constexpr uint32_t kPlainEdge = 0x404040;

// The live state of one template control; its index in Dialog::controls equals its index in the
// template.
struct Control {
  PlatformDialogControl def;
  std::string text;
  bool checked = false;
  int group = -1;  // radios: index of the group's first radio
  bool hidden = false;
  bool disabled = false;
  // Lists: the items' texts and values, the chosen index (-1 none).
  std::vector<std::string> items;
  // One value per item, kept the same length as items by CB_ADDSTRING and CB_RESETCONTENT.
  std::vector<LPARAM> values;
  int selection = -1;
};

// The running dialog. Its own address serves as its HWND, and each control's address serves as
// that control's handle.
struct Dialog {
  std::string templateName;
  PlatformDialogTemplate tpl;
  std::vector<Control> controls;
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  // Index into controls of the focused control, -1 for none.
  int focus = -1;
  int pressed = -1;  // control held by the mouse
  int open = -1;     // the list showing its items
  // Whether the pointer is still over the pressed control; it drives the pressed look.
  bool pressedInside = false;
  SDL_Window* window = nullptr;
  Uint32 windowId = 0;
  Uint32 ownerId = 0;  // 0 without an owner
  std::vector<uint32_t> pixels;
  // Set by every change to what is shown; the run loop repaints when it is set.
  bool dirty = true;
  Uint32 lastPaint = 0;
  HWND handle() { return reinterpret_cast<HWND>(this); }
};

// At most one dialog runs at a time, and the control calls find their controls only through this
// pointer.
Dialog* g_active = nullptr;
PlatformDialogPainter g_painter = nullptr;
void* g_painterUser = nullptr;
bool g_scripted = false;
std::deque<PlatformDialogAction> g_script;
// Reset at the start of each run and filled as the run ends; read by PlatformLastDialogRecord.
PlatformDialogRecord g_record;

Dialog* DialogFromHandle(HWND handle) {
  return (g_active && handle == g_active->handle()) ? g_active : nullptr;
}

// Returns the first control with the id. The id -1, used by unnamed controls, never matches.
int IndexOfId(const Dialog& d, int id) {
  for (size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].def.id == id && id != -1) return static_cast<int>(i);
  return -1;
}

// Returns null for any handle but the active dialog's, or for an unknown id. The pointer stays
// valid for the whole run, since controls is sized once in BuildDialog.
Control* ControlOf(HWND dialog, int id) {
  Dialog* d = DialogFromHandle(dialog);
  if (!d) return nullptr;
  int i = IndexOfId(*d, id);
  return i < 0 ? nullptr : &d->controls[static_cast<size_t>(i)];
}

PlatformDialogControlKind KindOf(const Dialog& d, int i) { return d.controls[static_cast<size_t>(i)].def.kind; }

// Labels, frames and other kinds never take the focus or a click.
bool TakesClicks(PlatformDialogControlKind kind) {
  return kind == kDialogRadio || kind == kDialogCheck || kind == kDialogButton || kind == kDialogEdit ||
         kind == kDialogList;
}

bool Live(const Control& c) { return !c.hidden && !c.disabled; }

// Number of code points in a UTF-8 text (continuation bytes not counted).
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Pops continuation bytes and then the lead byte, so "aé" becomes "a".
void RemoveLastCodePoint(std::string* s) {
  while (!s->empty()) {
    unsigned char c = static_cast<unsigned char>(s->back());
    s->pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// Appends the text's code points while the edit has room; control characters are dropped.
bool AppendToEdit(Control* edit, const char* text) {
  bool changed = false;
  size_t count = CodePoints(edit->text);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // The lead byte alone gives the character's length.
    size_t len = 1;
    if (*p >= 0xF0) len = 4;
    else if (*p >= 0xE0) len = 3;
    else if (*p >= 0xC0) len = 2;
    size_t have = 0;
    while (have < len && p[have]) ++have;
    // A character cut off by the end of the text ends the append.
    if (have < len) break;
    bool control = *p < 0x20 || *p == 0x7F;
    if (!control) {
      // The limit counts code points. Once it is reached, the rest of the text is dropped, not
      // only this character.
      if (count >= static_cast<size_t>(edit->def.limit)) break;
      edit->text.append(reinterpret_cast<const char*>(p), len);
      ++count;
      changed = true;
    }
    p += len;
  }
  return changed;
}

// Trims whole code points from the end until the edit's limit holds; other kinds are left as they
// are.
void CutToLimit(Control* c) {
  if (c->def.kind != kDialogEdit) return;
  while (CodePoints(c->text) > static_cast<size_t>(c->def.limit)) RemoveLastCodePoint(&c->text);
}

// The control a radio group is entered at: its ticked radio, else its first.
int GroupStop(const Dialog& d, int first) {
  // A group's members follow its first radio without a gap, as BuildDialog assigns them.
  for (size_t i = static_cast<size_t>(first); i < d.controls.size() && d.controls[i].group == first; ++i)
    if (d.controls[i].checked) return static_cast<int>(i);
  return first;
}

// Stops follow template order and skip hidden and disabled controls. A radio group gives one stop,
// at the position of its first radio, and that stop lands on the group's ticked radio.
std::vector<int> TabStops(const Dialog& d) {
  std::vector<int> stops;
  for (size_t i = 0; i < d.controls.size(); ++i) {
    const Control& c = d.controls[i];
    if (!Live(c)) continue;
    if (c.def.kind == kDialogRadio) {
      if (c.group == static_cast<int>(i)) stops.push_back(GroupStop(d, c.group));
    } else if (TakesClicks(c.def.kind)) {
      stops.push_back(static_cast<int>(i));
    }
  }
  return stops;
}

// lParam is the control's address, the same value GetDlgItem returns. It is 0 when no control has
// the id, as for IDOK and IDCANCEL sent by keys in a dialog without those buttons.
void SendCommand(Dialog* d, int id, WORD notification = BN_CLICKED) {
  int index = IndexOfId(*d, id);
  LPARAM control = index < 0 ? 0 : reinterpret_cast<LPARAM>(&d->controls[static_cast<size_t>(index)]);
  d->proc(d->handle(), WM_COMMAND, MAKEWPARAM(id, notification), control);
}

// A user's choice of a list item: the selection-change notification when it changed.
void ChooseItem(Dialog* d, int index, int item) {
  Control& c = d->controls[static_cast<size_t>(index)];
  // The list closes whatever the item. An item out of range, or the one already chosen, sends
  // nothing, so Up on the first item changes nothing.
  d->open = -1;
  d->dirty = true;
  if (item < 0 || item >= static_cast<int>(c.items.size()) || item == c.selection) return;
  c.selection = item;
  SendCommand(d, c.def.id, CBN_SELCHANGE);
}

// Every other radio of the group is unticked; radios of other groups are not touched.
void TickRadio(Dialog* d, int index) {
  int group = d->controls[static_cast<size_t>(index)].group;
  for (size_t i = static_cast<size_t>(group); i < d->controls.size() && d->controls[i].group == group; ++i)
    d->controls[i].checked = static_cast<int>(i) == index;
}

// What a click (or Space) on the control does.
void Activate(Dialog* d, int index) {
  Control& c = d->controls[static_cast<size_t>(index)];
  d->dirty = true;
  switch (c.def.kind) {
    case kDialogCheck:
      c.checked = !c.checked;
      d->focus = index;
      SendCommand(d, c.def.id);
      break;
    case kDialogRadio:
      TickRadio(d, index);
      d->focus = index;
      SendCommand(d, c.def.id);
      break;
    case kDialogButton:
      d->focus = index;
      SendCommand(d, c.def.id);
      break;
    // Edits and lists take the focus without notifying the procedure; a click on a list toggles it
    // open or shut.
    case kDialogEdit:
      d->focus = index;
      break;
    case kDialogList:
      d->focus = index;
      d->open = d->open == index ? -1 : index;
      break;
    default:
      break;
  }
}

// Where controls overlap, the first in template order wins.
int HitTest(const Dialog& d, int x, int y) {
  for (size_t i = 0; i < d.controls.size(); ++i) {
    const PlatformDialogControl& c = d.controls[i].def;
    if (TakesClicks(c.kind) && Live(d.controls[i]) && x >= c.x && x < c.x + c.width && y >= c.y &&
        y < c.y + c.height)
      return static_cast<int>(i);
  }
  return -1;
}

RECT RectOf(const PlatformDialogControl& c) { return RECT{c.x, c.y, c.x + c.width, c.y + c.height}; }

// The item of the open list under the point, -1 for none.
int HitOpenItem(const Dialog& d, int x, int y) {
  if (d.open < 0) return -1;
  const Control& c = d.controls[static_cast<size_t>(d.open)];
  for (int item = 0; item < static_cast<int>(c.items.size()); ++item) {
    RECT r{};
    // Rows come from PlatformDialogListItemRect, the same geometry the public call gives; a row
    // with no rect cannot be hit.
    if (PlatformDialogListItemRect(RectOf(c.def), static_cast<int>(c.items.size()), d.tpl.height, item, &r) &&
        x >= r.left && x < r.right && y >= r.top && y < r.bottom)
      return item;
  }
  return -1;
}

void MoveFocus(Dialog* d, bool backwards) {
  std::vector<int> stops = TabStops(*d);
  if (stops.empty()) return;
  int current = d->focus;
  // A focused radio counts as its group's stop, so Tab leaves the group.
  if (current >= 0 && KindOf(*d, current) == kDialogRadio)
    current = GroupStop(*d, d->controls[static_cast<size_t>(current)].group);
  auto it = std::find(stops.begin(), stops.end(), current);
  // A focus that is not a stop starts at -1 going forward or 0 going backward, so it lands on the
  // first or the last stop. With 3 stops and the focus on the last, forward gives (2 + 1) % 3 = 0
  // and backward gives (2 + 2) % 3 = 1.
  int pos = it == stops.end() ? (backwards ? 0 : -1) : static_cast<int>(it - stops.begin());
  int n = static_cast<int>(stops.size());
  pos = (pos + (backwards ? n - 1 : 1)) % n;
  d->focus = stops[static_cast<size_t>(pos)];
  d->dirty = true;
}

// Arrow keys inside a radio group: the next or previous radio (wrapping) is focused and ticked.
void MoveInGroup(Dialog* d, bool backwards) {
  if (d->focus < 0 || KindOf(*d, d->focus) != kDialogRadio) return;
  int group = d->controls[static_cast<size_t>(d->focus)].group;
  int last = group;
  // The group ends at the first following control of another group.
  while (static_cast<size_t>(last + 1) < d->controls.size() && d->controls[static_cast<size_t>(last + 1)].group == group)
    ++last;
  int next = d->focus + (backwards ? -1 : 1);
  // Wrapping: before the first radio comes the last, and past the last comes the first. Activate
  // then ticks the radio and notifies the procedure.
  if (next < group) next = last;
  if (next > last) next = group;
  Activate(d, next);
}

// Returns the character after the first single ampersand, with a-z upper-cased; "&&" is a literal
// ampersand and is skipped. "Save &as" gives 'A', and "R&&D" gives 0.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = text[i + 1];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

// The first control in template order with the letter wins.
void PressMnemonic(Dialog* d, char letter) {
  for (size_t i = 0; i < d->controls.size(); ++i) {
    if (Mnemonic(d->controls[i].text) != letter) continue;
    PlatformDialogControlKind kind = d->controls[i].def.kind;
    if (TakesClicks(kind)) {
      Activate(d, static_cast<int>(i));
      return;
    }
    // A label or frame hands its mnemonic to the next control that takes the focus.
    for (size_t j = i + 1; j < d->controls.size(); ++j) {
      if (TakesClicks(d->controls[j].def.kind)) {
        // Only the focus moves; the control is not activated.
        d->focus = static_cast<int>(j);
        d->dirty = true;
        return;
      }
    }
    return;
  }
}

// Tab, Escape, Enter and Space are handled first, then Up and Down on a focused list, then
// Backspace and the radio arrows, and Alt mnemonics last. Escape and Enter only send commands; the
// dialog ends only if the procedure calls EndDialog.
void OnKeyDown(Dialog* d, SDL_Keycode key, Uint16 mods) {
  const bool editFocused = d->focus >= 0 && KindOf(*d, d->focus) == kDialogEdit;
  switch (key) {
    case SDLK_TAB:
      MoveFocus(d, (mods & KMOD_SHIFT) != 0);
      return;
    case SDLK_ESCAPE:
      SendCommand(d, IDCANCEL);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Enter presses the focused button; otherwise it sends IDOK, whether or not such a control
      // exists.
      if (d->focus >= 0 && KindOf(*d, d->focus) == kDialogButton)
        SendCommand(d, d->controls[static_cast<size_t>(d->focus)].def.id);
      else
        SendCommand(d, IDOK);
      return;
    case SDLK_SPACE:
      if (d->focus >= 0 && !editFocused) Activate(d, d->focus);
      return;
    default:
      break;
  }
  // A focused list changes its selection by one without opening, before the arrows can reach
  // MoveInGroup.
  if (d->focus >= 0 && KindOf(*d, d->focus) == kDialogList && (key == SDLK_UP || key == SDLK_DOWN)) {
    const Control& c = d->controls[static_cast<size_t>(d->focus)];
    ChooseItem(d, d->focus, c.selection + (key == SDLK_UP ? -1 : 1));
    return;
  }
  switch (key) {
    case SDLK_BACKSPACE:
      if (editFocused) {
        Control& c = d->controls[static_cast<size_t>(d->focus)];
        if (!c.text.empty()) {
          RemoveLastCodePoint(&c.text);
          d->dirty = true;
        }
      }
      return;
    case SDLK_UP:
    case SDLK_LEFT:
      MoveInGroup(d, true);
      return;
    case SDLK_DOWN:
    case SDLK_RIGHT:
      MoveInGroup(d, false);
      return;
    default:
      break;
  }
  if (mods & KMOD_ALT) {
    // Letters and digits map to the upper-case character that Mnemonic returns.
    if (key >= SDLK_a && key <= SDLK_z) PressMnemonic(d, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) PressMnemonic(d, static_cast<char>('0' + (key - SDLK_0)));
  }
}

void OnText(Dialog* d, const char* text) {
  if (d->focus < 0 || KindOf(*d, d->focus) != kDialogEdit) return;
  // Text typed with Alt held is dropped, so an Alt mnemonic does not also type its letter.
  if (SDL_GetModState() & KMOD_ALT) return;
  if (AppendToEdit(&d->controls[static_cast<size_t>(d->focus)], text)) d->dirty = true;
}

// Keyboard, text and mouse events count as input. Other events report their window, or 0 when they
// carry none, and count as not input.
Uint32 EventWindowId(const SDL_Event& e, bool* isInput) {
  *isInput = true;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    case SDL_WINDOWEVENT:
      *isInput = false;
      return e.window.windowID;
    default:
      *isInput = false;
      return 0;
  }
}

// The focus moving from the owner to its dialog and back stays inside the program: a program's own modal
// dialog never deactivates it. Handed back, the owner's loss would leave the program inactive after the
// dialog (nothing runs then) whenever nobody gives the focus back, as on a display without a window manager.
bool IsFocusChange(const SDL_Event& e) {
  return e.type == SDL_WINDOWEVENT &&
         (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
}

// What the dialog keeps for the other windows, handed back in order when it ends; true when the event was
// another window's. The owner and other windows take no input while the dialog runs; their other events
// wait, and so do their key releases (a key pressed before the dialog, such as the modifiers of the key that
// opened it, is let go for them). A key let go in the dialog is let go for the owner too (one key state for
// the program, as one message queue would keep it), or those modifiers would stay held for the owner.
bool HoldForOthers(const Dialog& d, const SDL_Event& e, Uint32 windowId, bool isInput, std::vector<SDL_Event>* held) {
  if (windowId != d.windowId) {
    // Other windows' input is dropped except for key releases, and focus changes are dropped as
    // well.
    if ((!isInput || e.type == SDL_KEYUP) && !IsFocusChange(e) && held->size() < kMaxHeldEvents) held->push_back(e);
    return true;
  }
  // A copy of the release, addressed to the owner, joins the held events.
  if (e.type == SDL_KEYUP && d.ownerId != 0 && held->size() < kMaxHeldEvents) {
    SDL_Event up = e;
    up.key.windowID = d.ownerId;
    held->push_back(up);
  }
  return false;
}

void HandleEvent(Dialog* d, const SDL_Event& e, std::vector<SDL_Event>* held) {
  bool isInput = false;
  Uint32 windowId = EventWindowId(e, &isInput);
  // The quit request is kept for the program after the dialog. It ends the dialog as IDCANCEL if
  // the procedure did not end it on its Cancel command.
  if (e.type == SDL_QUIT) {
    if (held->size() < kMaxHeldEvents) held->push_back(e);
    SendCommand(d, IDCANCEL);
    if (!d->ended) {
      d->ended = true;
      d->result = IDCANCEL;
    }
    return;
  }
  if (HoldForOthers(*d, e, windowId, isInput, held)) return;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      // Closing asks the procedure through IDCANCEL; any other event of the dialog's window forces
      // a repaint.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) SendCommand(d, IDCANCEL);
      else d->dirty = true;
      break;
    case SDL_KEYDOWN:
      OnKeyDown(d, e.key.keysym.sym, e.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      OnText(d, e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (d->open >= 0) {
          // An open list takes the next click: an item is chosen, anywhere else closes it.
          int list = d->open;
          int item = HitOpenItem(*d, e.button.x, e.button.y);
          d->open = -1;
          d->dirty = true;
          // When no item is hit, a click on the list's own box clears pressed, so its release does
          // not reopen the list.
          if (item >= 0) ChooseItem(d, list, item);
          else if (HitTest(*d, e.button.x, e.button.y) == list) d->pressed = -1;
          break;
        }
        // A press only records the control. The control acts on the release over the same control,
        // so dragging off cancels the click. Edits take the focus at the press.
        d->pressed = HitTest(*d, e.button.x, e.button.y);
        d->pressedInside = d->pressed >= 0;
        if (d->pressed >= 0 && KindOf(*d, d->pressed) == kDialogEdit) {
          Activate(d, d->pressed);
          d->pressed = -1;
        }
        d->dirty = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (d->pressed >= 0) {
        bool inside = HitTest(*d, e.motion.x, e.motion.y) == d->pressed;
        // Repaints only when the pointer crosses the pressed control's edge.
        if (inside != d->pressedInside) {
          d->pressedInside = inside;
          d->dirty = true;
        }
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && d->pressed >= 0) {
        int index = d->pressed;
        d->pressed = -1;
        d->dirty = true;
        if (HitTest(*d, e.button.x, e.button.y) == index) Activate(d, index);
      }
      break;
    default:
      break;
  }
}

// Fills the face, outlines every control's rectangle and marks checked controls with a filled
// square. pitch is in pixels. Rectangles are drawn without clipping, so each must lie inside
// view.width by view.height.
void PaintPlain(const PlatformDialogView& view, uint32_t* pixels, int pitch) {
  for (int y = 0; y < view.height; ++y)
    std::fill(pixels + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * pitch + view.width, kPlainFace);
  for (int i = 0; i < view.controlCount; ++i) {
    const RECT& r = view.controls[i].rect;
    for (LONG x = r.left; x < r.right; ++x) {
      pixels[static_cast<size_t>(r.top) * pitch + x] = kPlainEdge;
      pixels[static_cast<size_t>(r.bottom - 1) * pitch + x] = kPlainEdge;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
      pixels[static_cast<size_t>(y) * pitch + r.left] = kPlainEdge;
      pixels[static_cast<size_t>(y) * pitch + r.right - 1] = kPlainEdge;
    }
    if (view.controls[i].checked) {
      // The square is inset by 2 and is at most 8 pixels: a 12 by 12 control gets rows top+2 to
      // top+9.
      for (LONG y = r.top + 2; y < std::min<LONG>(r.bottom - 2, r.top + 10); ++y)
        for (LONG x = r.left + 2; x < std::min<LONG>(r.right - 2, r.left + 10); ++x) pixels[static_cast<size_t>(y) * pitch + x] = kPlainEdge;
    }
  }
}

// Builds one view per shown control and renders into pixels through the painter, or the plain one
// when none is set. It then copies the frame to the window surface and to the record, and clears
// dirty.
void Paint(Dialog* d) {
  const int w = d->tpl.width;
  const int h = d->tpl.height;
  std::vector<PlatformDialogControlView> views;
  views.reserve(d->controls.size());
  // The IDOK control is drawn as the default when it is a push button.
  int defaultIndex = IndexOfId(*d, IDOK);
  // Sized once, before any view stores an inner vector's data(), so those pointers stay valid
  // until the painter returns.
  std::vector<std::vector<const char*>> itemTexts(d->controls.size());
  for (size_t i = 0; i < d->controls.size(); ++i) {
    const Control& c = d->controls[i];
    if (c.hidden) continue;
    PlatformDialogControlView v{};
    v.kind = c.def.kind;
    v.id = c.def.id;
    v.rect = RECT{c.def.x, c.def.y, c.def.x + c.def.width, c.def.y + c.def.height};
    v.text = c.text.c_str();
    v.checked = c.checked;
    v.focused = d->focus == static_cast<int>(i);
    v.pressed = d->pressed == static_cast<int>(i) && d->pressedInside;
    v.isDefault = static_cast<int>(i) == defaultIndex && c.def.kind == kDialogButton;
    v.limit = c.def.limit;
    v.disabled = c.disabled;
    if (c.def.kind == kDialogList) {
      for (const std::string& item : c.items) itemTexts[i].push_back(item.c_str());
      v.items = itemTexts[i].data();
      v.itemCount = static_cast<int>(itemTexts[i].size());
      // A list shows its chosen item, or nothing when none is chosen.
      v.text = c.selection >= 0 ? c.items[static_cast<size_t>(c.selection)].c_str() : "";
      v.open = d->open == static_cast<int>(i);
    }
    views.push_back(v);
  }
  PlatformDialogView view{d->templateName.c_str(), d->tpl.caption.c_str(), w, h, views.data(),
                          static_cast<int>(views.size())};
  d->pixels.assign(static_cast<size_t>(w) * h, 0);
  if (g_painter) g_painter(view, d->pixels.data(), w, g_painterUser);
  else PaintPlain(view, d->pixels.data(), w);

  SDL_Surface* target = SDL_GetWindowSurface(d->window);
  // Wraps the buffer without copying; 32 bits per pixel and w * 4 bytes per row match pixels. When
  // either surface is missing, nothing is shown, but the frame is still recorded.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(d->pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
  if (target && source) {
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(d->window);
  }
  if (source) SDL_FreeSurface(source);
  g_record.lastFrame = d->pixels;
  d->dirty = false;
  d->lastPaint = SDL_GetTicks();
}

// Virtual-key codes of letters and digits equal their upper-case ASCII characters. Keys not listed
// map to SDLK_UNKNOWN, which no handler acts on.
SDL_Keycode KeycodeOf(int vk) {
  switch (vk) {
    case VK_TAB: return SDLK_TAB;
    case VK_SPACE: return SDLK_SPACE;
    case VK_RETURN: return SDLK_RETURN;
    case VK_ESCAPE: return SDLK_ESCAPE;
    case VK_BACK: return SDLK_BACKSPACE;
    case VK_UP: return SDLK_UP;
    case VK_DOWN: return SDLK_DOWN;
    case VK_LEFT: return SDLK_LEFT;
    case VK_RIGHT: return SDLK_RIGHT;
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
  return SDLK_UNKNOWN;
}

void PushMouse(Uint32 type, Uint32 windowId, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Turns one scripted action into the events a user would cause.
void PushAction(const Dialog& d, const PlatformDialogAction& a) {
  switch (a.kind) {
    case PlatformDialogAction::kClick: {
      int i = IndexOfId(d, a.id);
      if (i < 0) return;
      const PlatformDialogControl& c = d.controls[static_cast<size_t>(i)].def;
      // The click lands at the control's centre: a control at x 10 with width 50 is clicked at x
      // 35.
      PushMouse(SDL_MOUSEBUTTONDOWN, d.windowId, c.x + c.width / 2, c.y + c.height / 2);
      PushMouse(SDL_MOUSEBUTTONUP, d.windowId, c.x + c.width / 2, c.y + c.height / 2);
      return;
    }
    case PlatformDialogAction::kChoose:
      // Handled by the run loop itself (ChooseScripted).
      return;
    case PlatformDialogAction::kClickAt:
      PushMouse(SDL_MOUSEBUTTONDOWN, d.windowId, a.x, a.y);
      PushMouse(SDL_MOUSEBUTTONUP, d.windowId, a.x, a.y);
      return;
    case PlatformDialogAction::kKey: {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.windowID = d.windowId;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = KeycodeOf(a.key);
      // The press and the release carry the same modifiers.
      e.key.keysym.mod = static_cast<Uint16>((a.shift ? KMOD_LSHIFT : 0) | (a.alt ? KMOD_LALT : 0));
      SDL_PushEvent(&e);
      e.type = SDL_KEYUP;
      e.key.state = SDL_RELEASED;
      SDL_PushEvent(&e);
      return;
    }
    case PlatformDialogAction::kType: {
      // SDL hands typed text over in pieces of at most 31 bytes, cut between characters.
      size_t pos = 0;
      while (pos < a.text.size()) {
        size_t len = std::min<size_t>(31, a.text.size() - pos);
        // The cut backs off while it would fall just before a continuation byte, so no character
        // is split.
        while (len > 0 && pos + len < a.text.size() &&
               (static_cast<unsigned char>(a.text[pos + len]) & 0xC0) == 0x80)
          --len;
        // Only 31 continuation bytes in a row leave nothing to send; the rest of the text is then
        // skipped.
        if (len == 0) break;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = d.windowId;
        // At most 31 bytes are copied and e was zeroed, so the text stays terminated inside the
        // event's 32-byte buffer.
        std::memcpy(e.text.text, a.text.data() + pos, len);
        SDL_PushEvent(&e);
        pos += len;
      }
      return;
    }
  }
}

// Restores a hint's earlier value when the dialog ends.
class HintOverride {
 public:
  // The old value is copied before it is replaced. name_ is kept as given, so the name must
  // outlive the object, as the SDL hint literals do.
  HintOverride(const char* name, const char* value) : name_(name) {
    const char* old = SDL_GetHint(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    SDL_SetHint(name, value);
  }
  ~HintOverride() {
    // A hint that had no value is reset rather than set to an empty one.
    if (had_) SDL_SetHint(name_, old_.c_str());
    else SDL_ResetHint(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

bool BuildDialog(const char* templateName, Dialog* d) {
  // Null and pointer values below 0x10000, the numeric-id form, are refused, so only templates
  // named by text load.
  if (!templateName || (reinterpret_cast<uintptr_t>(templateName) >> 16) == 0) return false;
  HRSRC found = FindResourceA(nullptr, templateName, "DIALOG");
  if (!found) return false;
  HGLOBAL data = LoadResource(nullptr, found);
  const char* text = static_cast<const char*>(LockResource(data));
  // Fails when the resource is missing, cannot be locked or does not parse.
  if (!text || !ParsePlatformDialogTemplate(text, SizeofResource(nullptr, found), &d->tpl, nullptr)) return false;
  d->templateName = templateName;
  d->controls.resize(d->tpl.controls.size());
  for (size_t i = 0; i < d->controls.size(); ++i) {
    Control& c = d->controls[i];
    c.def = d->tpl.controls[i];
    c.text = c.def.text;
    if (c.def.kind == kDialogEdit) CutToLimit(&c);
    // Consecutive radios share the group of the first; any other kind ends the group. Radio,
    // radio, check, radio gives groups 0, 0, -1, 3.
    if (c.def.kind == kDialogRadio)
      c.group = (i > 0 && d->controls[i - 1].def.kind == kDialogRadio) ? d->controls[i - 1].group : static_cast<int>(i);
  }
  return true;
}

INT_PTR RunDialog(Dialog* d, HWND owner, LPARAM param) {
  SDL_Window* ownerWindow = owner ? PlatformSdlWindow(owner) : nullptr;
  g_record = PlatformDialogRecord();
  g_record.templateName = d->templateName;
  g_record.caption = d->tpl.caption;
  g_record.width = d->tpl.width;
  g_record.height = d->tpl.height;
  g_record.hadOwner = owner != nullptr;

  // A full-screen owner would otherwise minimise when the dialog takes the focus.
  HintOverride keepOwner(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the dialog's window, the only one before the game's, is a Cancel, not a quit request.
  HintOverride noQuit(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The window is created hidden, so WM_INITDIALOG can change controls before the first show. With
  // an owner, it stays on top and is centred on the owner's display; the centred value serves for
  // both axes.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  if (ownerWindow) {
    flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    int display = SDL_GetWindowDisplayIndex(ownerWindow);
    if (display >= 0) x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  d->window = SDL_CreateWindow(d->tpl.caption.c_str(), x, x, d->tpl.width, d->tpl.height, flags);
  // On failure, the hints go back to their old values as the overrides are destroyed.
  if (!d->window) return -1;
  d->windowId = SDL_GetWindowID(d->window);
  d->ownerId = ownerWindow ? SDL_GetWindowID(ownerWindow) : 0;
  g_record.keptAboveOwner = ownerWindow != nullptr;

  // Edits need text input to receive typing. Text input is turned off again at the end only if it
  // was off before.
  const bool textInputWasActive = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StartTextInput();

  std::vector<int> stops = TabStops(*d);
  // wParam of WM_INITDIALOG is the first stop's control address, or 0 when there is no stop.
  LPARAM firstFocus = stops.empty() ? 0 : reinterpret_cast<LPARAM>(&d->controls[static_cast<size_t>(stops[0])]);
  if (!stops.empty()) d->focus = stops[0];
  d->proc(d->handle(), WM_INITDIALOG, static_cast<WPARAM>(firstFocus), param);
  // The procedure may have ticked a radio: its group is entered at the ticked one.
  stops = TabStops(*d);
  if (!stops.empty()) d->focus = stops[0];

  std::vector<SDL_Event> held;
  // A procedure that called EndDialog during WM_INITDIALOG ends the run without the window ever
  // being shown.
  if (!d->ended) {
    SDL_ShowWindow(d->window);
    if (ownerWindow) {
      SDL_SetWindowModalFor(d->window, ownerWindow);
      SDL_RaiseWindow(d->window);
    }
    Paint(d);
  }
  while (!d->ended) {
    SDL_Event e;
    // Scripted runs take one action per pass. A list choice is applied directly when the list is
    // live; every other action becomes queued events, and the queue is then drained. An empty
    // script ends the dialog with -1.
    if (g_scripted) {
      if (g_script.empty()) {
        d->ended = true;
        d->result = -1;
        break;
      }
      PlatformDialogAction action = g_script.front();
      g_script.pop_front();
      if (action.kind == PlatformDialogAction::kChoose) {
        int index = IndexOfId(*d, action.id);
        if (index >= 0 && KindOf(*d, index) == kDialogList && Live(d->controls[static_cast<size_t>(index)]))
          ChooseItem(d, index, action.item);
      }
      PushAction(*d, action);
      while (!d->ended && SDL_PollEvent(&e)) HandleEvent(d, e, &held);
    } else if (SDL_WaitEventTimeout(&e, static_cast<int>(kWaitMs))) {
      HandleEvent(d, e, &held);
      while (!d->ended && SDL_PollEvent(&e)) HandleEvent(d, e, &held);
    }
    if (!d->ended && (d->dirty || SDL_GetTicks() - d->lastPaint >= kRepaintMs)) Paint(d);
  }

  // Each control's final text, disabled state and hidden state go into the record.
  for (const Control& c : d->controls) g_record.controls.push_back({c.def.id, c.text, c.disabled, c.hidden});
  if (!textInputWasActive) SDL_StopTextInput();
  SDL_DestroyWindow(d->window);
  d->window = nullptr;
  // What is left for the dialog's window goes; everything else is handed back in its order.
  SDL_Event e;
  // With the window gone, leftover events still pass through HoldForOthers. The dialog's key
  // releases go to the owner, other windows' events are kept, and the rest are dropped.
  while (SDL_PollEvent(&e)) {
    bool isInput = false;
    Uint32 windowId = EventWindowId(e, &isInput);
    HoldForOthers(*d, e, windowId, isInput, &held);
  }
  // Pushed back in the order they arrived.
  for (SDL_Event& h : held) SDL_PushEvent(&h);
  if (ownerWindow) {
    SDL_RaiseWindow(ownerWindow);
    // The keyboard goes back to the owner as its dialog ends, as it does under a window manager; without
    // one, nobody else would give it back and the game would take no key any more.
    SDL_SetWindowInputFocus(ownerWindow);
  }
  return d->result;
}

}  // namespace

// Returns -1 when a dialog is already running, no procedure is given, the template is missing or
// does not parse, video cannot start, or the window cannot be created. Otherwise it returns the
// value passed to EndDialog, IDCANCEL on a quit the procedure did not answer, or -1 when a script
// runs out.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (g_active || !proc) return -1;
  Dialog dialog;
  dialog.proc = proc;
  if (!BuildDialog(templateName, &dialog)) return -1;
  // A dialog on a display nobody sees could never be answered.
  if (!PlatformStartVideo(SDL_INIT_VIDEO)) return -1;
  // g_active is set only for the run, so every control call outside a run fails.
  g_active = &dialog;
  INT_PTR result = RunDialog(&dialog, owner, param);
  g_active = nullptr;
  g_record.result = result;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Dialog* d = DialogFromHandle(dialog);
  if (!d) return FALSE;
  // Only marks the dialog as ended; the run loop stops at its next check, after the handler that
  // called this returns.
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return reinterpret_cast<HWND>(ControlOf(dialog, id)); }

// Any value but BST_CHECKED unticks the control; the other radios of its group are left as they
// are.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  Control* c = ControlOf(dialog, id);
  if (!c || (c->def.kind != kDialogCheck && c->def.kind != kDialogRadio)) return FALSE;
  c->checked = check == BST_CHECKED;
  g_active->dirty = true;
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  Control* c = ControlOf(dialog, id);
  return (c && c->checked) ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  Control* target = ControlOf(dialog, checkId);
  if (!target || target->def.kind != kDialogRadio) return FALSE;
  // Unticks radios by id range across the whole dialog, not by group. The target is ticked even
  // when its id is outside the range.
  for (Control& c : g_active->controls)
    if (c.def.kind == kDialogRadio && c.def.id >= firstId && c.def.id <= lastId) c.checked = false;
  target->checked = true;
  g_active->dirty = true;
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  Control* c = ControlOf(dialog, id);
  if (!c || !text) return FALSE;
  // Any kind of control takes text. An edit is cut to its limit, and a list's view shows its
  // selection instead of this text.
  c->text = text;
  CutToLimit(c);
  g_active->dirty = true;
  return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int max) {
  Control* c = ControlOf(dialog, id);
  if (!c || !text || max < 1) return 0;
  // Copies at most max - 1 bytes, always adds the zero, and returns the number of bytes copied.
  size_t n = std::min(c->text.size(), static_cast<size_t>(max - 1));
  std::memcpy(text, c->text.data(), n);
  text[n] = 0;
  return static_cast<UINT>(n);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buffer[16];
  // When signed, the value is read as an int, so 0xFFFFFFFF is written as "-1". 16 bytes hold the
  // longest text, "-2147483648".
  if (isSigned) std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(value));
  else std::snprintf(buffer, sizeof(buffer), "%u", value);
  return SetDlgItemTextA(dialog, id, buffer);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  Control* c = ControlOf(dialog, id);
  if (!c) return 0;
  const std::string& s = c->text;
  // Spaces may surround the number, and a sign is read only when signed. No digits, any other
  // character or an out-of-range value gives 0 with *translated FALSE. " -12 " read as signed
  // returns -12 as a UINT, 0xFFFFFFF4.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (isSigned && i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  size_t digits = 0;
  unsigned long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<unsigned>(s[i] - '0');
    // Checked after every digit, so the 64-bit value never overflows before the 32-bit range is
    // passed.
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (digits == 0 || i != s.size()) return 0;
  // The signed range reaches -2147483648, which is returned as 0x80000000.
  if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  return static_cast<UINT>(signedValue);
}

bool PlatformDialogListItemRect(const RECT& control, int itemCount, int dialogHeight, int item, RECT* out) {
  if (!out || item < 0 || item >= itemCount) return false;
  // Rows hang below the control. If they would pass the dialog's bottom, the block moves up to end
  // there, but not above 0. Example: with control bottom 80, dialog height 100 and rows 60 tall in
  // all, top becomes 40. A row still past the bottom, in a list taller than the dialog, has no
  // rect.
  int top = static_cast<int>(control.bottom);
  const int total = itemCount * kDialogListRowHeight;
  if (top + total > dialogHeight) top = std::max(0, dialogHeight - total);
  const int y = top + item * kDialogListRowHeight;
  if (y + kDialogListRowHeight > dialogHeight) return false;
  *out = RECT{control.left, y, control.right, y + kDialogListRowHeight};
  return true;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  Control* c = ControlOf(dialog, id);
  // Only lists take messages, and every message, reads included, marks the dialog for repaint.
  if (!c || c->def.kind != kDialogList) return CB_ERR;
  const int count = static_cast<int>(c->items.size());
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  g_active->dirty = true;
  switch (message) {
    case CB_ADDSTRING:
      // Items are appended in call order, not sorted, and the new index is returned.
      if (count >= kDialogMaxListItems || lParam == 0) return CB_ERR;
      c->items.emplace_back(reinterpret_cast<const char*>(lParam));
      c->values.push_back(0);
      return count;
    case CB_SETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      c->values[static_cast<size_t>(index)] = lParam;
      return 0;
    case CB_GETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      return c->values[static_cast<size_t>(index)];
    case CB_SETCURSEL:
      // -1 clears the selection; an index out of range clears it too and fails.
      if (index < -1 || index >= count) {
        c->selection = -1;
        return CB_ERR;
      }
      c->selection = index;
      return index;
    case CB_GETCURSEL:
      return c->selection;
    case CB_GETCOUNT:
      return count;
    case CB_RESETCONTENT:
      c->items.clear();
      c->values.clear();
      c->selection = -1;
      // An open list that was emptied is closed.
      if (g_active->open >= 0 && &g_active->controls[static_cast<size_t>(g_active->open)] == c) g_active->open = -1;
      return 0;
    default:
      return CB_ERR;
  }
}

// The control of a running dialog behind a handle, or null.
static Control* ControlOfHandle(HWND handle) {
  // A linear search over the running dialog's control addresses.
  if (!g_active || !handle) return nullptr;
  for (Control& c : g_active->controls)
    if (reinterpret_cast<HWND>(&c) == handle) return &c;
  return nullptr;
}

BOOL EnableWindow(HWND control, BOOL enable) {
  Control* c = ControlOfHandle(control);
  if (!c) return FALSE;
  // Returns whether the control was disabled before, not whether the call succeeded.
  const BOOL wasDisabled = c->disabled ? TRUE : FALSE;
  c->disabled = !enable;
  g_active->dirty = true;
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND control) {
  Control* c = ControlOfHandle(control);
  return c && !c->disabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND control) {
  Control* c = ControlOfHandle(control);
  return c && !c->hidden ? TRUE : FALSE;
}

bool PlatformDialogShowControl(HWND control, bool show, BOOL* wasVisible) {
  // Hidden controls leave the tab order, hit testing and painting.
  Control* c = ControlOfHandle(control);
  if (!c) return false;
  *wasVisible = c->hidden ? FALSE : TRUE;
  c->hidden = !show;
  g_active->dirty = true;
  return true;
}

bool PlatformDialogSetTitle(HWND dialog, const char* text) {
  Dialog* d = DialogFromHandle(dialog);
  if (!d) return false;
  // The record and the window title follow the new caption.
  d->tpl.caption = text ? text : "";
  g_record.caption = d->tpl.caption;
  if (d->window) SDL_SetWindowTitle(d->window, d->tpl.caption.c_str());
  d->dirty = true;
  return true;
}

void PlatformSetDialogPainter(PlatformDialogPainter painter, void* user) {
  g_painter = painter;
  g_painterUser = user;
}

// Each factory sets the kind and only the fields that action uses; the other fields keep their
// defaults.
PlatformDialogAction PlatformDialogAction::Click(int controlId) {
  PlatformDialogAction a{kClick};
  a.id = controlId;
  return a;
}
PlatformDialogAction PlatformDialogAction::ClickAt(int x, int y) {
  PlatformDialogAction a{kClickAt};
  a.x = x;
  a.y = y;
  return a;
}
PlatformDialogAction PlatformDialogAction::Key(int vk, bool shift, bool alt) {
  PlatformDialogAction a{kKey};
  a.key = vk;
  a.shift = shift;
  a.alt = alt;
  return a;
}
PlatformDialogAction PlatformDialogAction::Choose(int listId, int item) {
  PlatformDialogAction a{kChoose};
  a.id = listId;
  a.item = item;
  return a;
}
PlatformDialogAction PlatformDialogAction::Type(const std::string& text) {
  PlatformDialogAction a{kType};
  a.text = text;
  return a;
}

// The script is read by the following dialogs. Each run takes actions from the front, and whatever
// one run leaves is used by the next; PlatformScriptedDialogActionsLeft lets a test check what
// remains.
void PlatformScriptDialogInput(const std::vector<PlatformDialogAction>& actions) {
  g_scripted = true;
  g_script.assign(actions.begin(), actions.end());
}

void PlatformStopScriptingDialogInput() {
  g_scripted = false;
  g_script.clear();
}

size_t PlatformScriptedDialogActionsLeft() { return g_script.size(); }

PlatformDialogRecord PlatformLastDialogRecord() { return g_record; }
