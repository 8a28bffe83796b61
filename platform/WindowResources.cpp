// Accelerator tables, menus, icons, cursors and stock objects: handles over the built-in resources.
#include "platform/WindowResources.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/Win32Resource.h"

namespace {

// Far above any real table; keeps a bad resource from asking for unbounded memory.
constexpr size_t kMaxAccelerators = 4096;
// Text longer than 64 KiB is refused before any line is read.
constexpr size_t kMaxAcceleratorText = 64 * 1024;

// A table's handle is its own address; its entries keep the order of the text or array they came
// from, and the first that matches a message wins.
struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

// A menu holds no items: it only records which resource it was loaded from, by its name or as "#"
// and its number.
struct Menu {
  std::string name;
};

// A handle is valid exactly while its object sits in one of these sets; lock guards both sets, and
// every lookup, insert or erase here takes it.
struct Handles {
  std::mutex lock;
  std::set<std::unique_ptr<AcceleratorTable>, std::less<>> tables;
  std::set<std::unique_ptr<Menu>, std::less<>> menus;
};

// Never destroyed: global objects (the application among them) free their menus and accelerator tables
// from their destructors, which may run after a function-local table would already be gone.
Handles& H() {
  static Handles* handles = new Handles;
  return *handles;
}

// Compares stored addresses with the handle and never follows the handle itself, so a stale or
// made-up handle just yields null; the caller holds the lock.
template <typename T>
T* FindIn(std::set<std::unique_ptr<T>, std::less<>>& set, const void* handle) {
  for (auto& p : set) {
    if (p.get() == handle) return p.get();
  }
  return nullptr;
}

// Erasing frees the object through its unique_ptr, so a second destroy of the same handle finds
// nothing and returns false.
template <typename T>
bool EraseFrom(std::set<std::unique_ptr<T>, std::less<>>& set, const void* handle) {
  for (auto it = set.begin(); it != set.end(); ++it) {
    if (it->get() == handle) {
      set.erase(it);
      return true;
    }
  }
  return false;
}

// Maps a key name to its virtual-key code, 0 when the name is unknown; a single letter is
// upper-cased, so "q" gives 'Q', and a digit stands for itself.
int KeyFromName(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
    return 0;
  }
  // "F12" reads 1 then 12 and gives VK_F1 + 11; "F0", "F25" and "F1A" all give 0.
  if ((name.size() == 2 || name.size() == 3) && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (name.size() == 3) {
      if (name[2] < '0' || name[2] > '9') return 0;
      n = n * 10 + (name[2] - '0');
    }
    return (n >= 1 && n <= 24) ? VK_F1 + n - 1 : 0;
  }
  static const struct {
    const char* name;
    int vk;
  } kNamed[] = {{"BACK", VK_BACK},   {"TAB", VK_TAB},       {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE},
                {"SPACE", VK_SPACE}, {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},     {"END", VK_END},
                {"HOME", VK_HOME},   {"LEFT", VK_LEFT},     {"UP", VK_UP},         {"RIGHT", VK_RIGHT},
                {"DOWN", VK_DOWN},   {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"PAUSE", VK_PAUSE}};
  // Names must match exactly and in upper case: "Home" gives 0.
  for (const auto& k : kNamed) {
    if (name == k.name) return k.vk;
  }
  return 0;
}

// Five digits at most, so the sum cannot overflow; "65535" gives 65535, while "0", "65536", "+1"
// and "" are refused.
bool ParseCommand(const std::string& text, WORD* command) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 0xFFFF) return false;
  *command = static_cast<WORD>(value);
  return true;
}

// Splits at spaces and tabs into two to five words: key, command, then modifiers in any order; "S
// 100 CONTROL SHIFT" gives {FVIRTKEY | FCONTROL | FSHIFT, 'S', 100}, so every entry read from text
// is a virtual-key entry.
bool ParseLine(const std::string& line, ACCEL* entry) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  if (words.size() < 2 || words.size() > 5) return false;
  const int key = KeyFromName(words[0]);
  WORD command = 0;
  if (key == 0 || !ParseCommand(words[1], &command)) return false;
  BYTE flags = FVIRTKEY;
  for (size_t i = 2; i < words.size(); ++i) {
    BYTE bit = 0;
    if (words[i] == "CONTROL") bit = FCONTROL;
    if (words[i] == "ALT") bit = FALT;
    if (words[i] == "SHIFT") bit = FSHIFT;
    // A word that names no modifier leaves bit at 0, and a modifier given twice finds its bit
    // already set; either refuses the line.
    if (bit == 0 || (flags & bit) != 0) return false;
    flags |= bit;
  }
  *entry = ACCEL{flags, static_cast<WORD>(key), command};
  return true;
}

HACCEL NewTable(std::vector<ACCEL> entries) {
  auto table = std::make_unique<AcceleratorTable>();
  table->entries = std::move(entries);
  // The address is taken before the move; the table itself stays where it is, so the handle holds
  // until DestroyAcceleratorTable erases it.
  const HACCEL handle = reinterpret_cast<HACCEL>(table.get());
  Handles& h = H();
  std::lock_guard<std::mutex> guard(h.lock);
  h.tables.insert(std::move(table));
  return handle;
}

}  // namespace

// Splits at '\n' and drops one trailing '\r', so CRLF text reads alike; a last line with no
// newline is still read, and size 0 yields true with an empty table.
bool ParseAcceleratorText(const char* text, size_t size, std::vector<ACCEL>* out) {
  if (text == nullptr || out == nullptr || size > kMaxAcceleratorText) return false;
  std::vector<ACCEL> entries;
  size_t pos = 0;
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n') ++end;
    std::string line(text + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // Lines of only spaces and tabs are skipped, and so are lines whose first other character is
    // '#', even when indented.
    if (first == std::string::npos || line[first] == '#') continue;
    ACCEL entry{};
    // The 4097th entry refuses the whole table as a bad line does; out is written only once every
    // line has passed.
    if (!ParseLine(line, &entry) || entries.size() >= kMaxAccelerators) return false;
    entries.push_back(entry);
  }
  *out = std::move(entries);
  return true;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  const HRSRC found = FindResourceA(instance, name, RT_ACCELERATOR);
  if (found == nullptr) return nullptr;
  const auto* text = static_cast<const char*>(LockResource(LoadResource(instance, found)));
  std::vector<ACCEL> entries;
  // The resource text need not end in a null, since the parse is bounded by its size; a table with
  // no entries is refused here though the parser accepts it.
  if (text == nullptr || !ParseAcceleratorText(text, SizeofResource(instance, found), &entries) || entries.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewTable(std::move(entries));
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0 || static_cast<size_t>(count) > kMaxAccelerators) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Entries are copied as given, with no check of their flags, keys or commands.
  return NewTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  Handles& h = H();
  std::lock_guard<std::mutex> guard(h.lock);
  return EraseFrom(h.tables, table) ? TRUE : FALSE;
}

// Only key-down and character messages can match, and a virtual-key entry needs exactly its
// modifiers held: an entry for Ctrl+S stays silent while Ctrl+Shift+S is pressed.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg) {
  if (msg == nullptr || !IsWindow(hwnd)) return 0;
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  // The modifiers as they stood when the message was taken from the queue, as the system reads them.
  BYTE held = 0;
  if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) held |= FALT;
  if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
  WORD command = 0;
  bool matched = false;
  {
    Handles& h = H();
    std::lock_guard<std::mutex> guard(h.lock);
    const AcceleratorTable* t = FindIn(h.tables, table);
    if (t == nullptr) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    for (const ACCEL& a : t->entries) {
      if (a.fVirt & FVIRTKEY) {
        // For {FVIRTKEY | FCONTROL, 'S', 100}: a WM_KEYDOWN with wParam 'S' matches only when held
        // is exactly FCONTROL.
        matched = keyDown && a.key == msg->wParam && (a.fVirt & (FCONTROL | FALT | FSHIFT)) == held;
      } else {
        // A character entry: the typed character itself, with Alt when the entry asks for it.
        matched = character && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == (msg->message == WM_SYSCHAR);
      }
      if (matched) {
        command = a.cmd;
        break;
      }
    }
  }
  if (!matched) return 0;
  // Sent after the lock is released, so a window procedure that creates or destroys a table does
  // not block on the held std::mutex; the high word 1 marks the command as coming from an
  // accelerator.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return 1;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  // Only the resource's presence is checked; its contents are not read.
  if (name == nullptr || FindResourceA(instance, name, RT_MENU) == nullptr) return nullptr;
  auto menu = std::make_unique<Menu>();
  menu->name =
      IS_INTRESOURCE(name) ? std::string("#").append(std::to_string(reinterpret_cast<uintptr_t>(name))) : name;
  const HMENU handle = reinterpret_cast<HMENU>(menu.get());
  Handles& h = H();
  std::lock_guard<std::mutex> guard(h.lock);
  h.menus.insert(std::move(menu));
  return handle;
}

BOOL DestroyMenu(HMENU menu) {
  Handles& h = H();
  std::lock_guard<std::mutex> guard(h.lock);
  if (EraseFrom(h.menus, menu)) return TRUE;
  // An unknown or already destroyed handle sets ERROR_INVALID_MENU_HANDLE.
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return FALSE;
}

namespace {
// The system's own icons and cursors (ids from 32512) are tokens: nothing here draws them.
char g_systemImages[64];
// Only these bytes' addresses are used, as distinct handles: stock objects 0 to 19, icons at 0 to
// 31 and cursors at 32 to 63 of g_systemImages, so an icon and a cursor with one id differ.
char g_stockObjects[20];
}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  // With no instance, ids 32512 to 32543 map to a token, 32513 to the second byte; any other
  // number gives null. Otherwise the found resource handle serves as the icon.
  if (instance == nullptr && IS_INTRESOURCE(name)) {
    return (id >= 32512 && id < 32512 + 32) ? reinterpret_cast<HICON>(&g_systemImages[id - 32512]) : nullptr;
  }
  return reinterpret_cast<HICON>(FindResourceA(instance, name, RT_ICON));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance == nullptr && IS_INTRESOURCE(name)) {
    // Cursor 32512 is byte 32, after the icons' 32.
    return (id >= 32512 && id < 32512 + 32) ? reinterpret_cast<HCURSOR>(&g_systemImages[32 + id - 32512]) : nullptr;
  }
  return reinterpret_cast<HCURSOR>(FindResourceA(instance, name, RT_CURSOR));
}

HGDIOBJ GetStockObject(int object) {
  // Any object below 0 or above 19 gives null.
  if (object < 0 || object >= static_cast<int>(sizeof(g_stockObjects))) return nullptr;
  return &g_stockObjects[object];
}
