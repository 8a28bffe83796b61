/*
 * Keeps one process-wide table of resource blocks, filled with the built-in list on the first find
 * or add and extended by PlatformAddResource. FindResourceA turns type and name into canonical
 * keys, searches the table and returns the matching entry's address as the handle. LoadResource,
 * SizeofResource and LockResource read an entry only when its address is in the table's valid set,
 * so an unknown pointer gives null or 0. Every access to the table holds its mutex.
 */
#include "platform/Win32Resource.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/BuiltinResources.h"

namespace {

// data points either at built-in bytes or at this entry's own owned buffer; name uses the same
// canonical form as type.
struct ResourceEntry {
  std::string type;  // canonical key: upper case text, or "#n" for an id
  std::string name;
  const unsigned char* data;
  size_t size;
  std::vector<unsigned char> owned;  // bytes of an entry added at run time
};

struct ResourceTable {
  std::mutex lock;
  std::deque<ResourceEntry> entries;  // deque: entry addresses stay valid as the table grows
  // Holds the address of every entry ever added; a handle is checked against it before it is read.
  std::unordered_set<const ResourceEntry*> valid;
  bool builtinsLoaded = false;
};

ResourceTable& Table() {
  static ResourceTable table;
  return table;
}

std::string UpperAscii(const char* text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// An id becomes "#" plus its decimal number, so MAKEINTRESOURCEA(7) gives "#7" and matches the
// text "#7"; text is upper-cased in ASCII only.
std::string NameKey(LPCSTR name) {
  if (IS_INTRESOURCE(name))
    return std::string("#").append(std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name))));
  return UpperAscii(name);
}

// The system's numbered types have the names the manifest uses for them.
std::string TypeKey(LPCSTR type) {
  // Ids outside the switch fall through to NameKey, so type id 24 becomes "#24".
  if (IS_INTRESOURCE(type)) {
    switch (reinterpret_cast<uintptr_t>(type)) {
      case 1: return "CURSOR";
      case 2: return "BITMAP";
      case 3: return "ICON";
      case 4: return "MENU";
      case 5: return "DIALOG";
      case 6: return "STRING";
      case 9: return "ACCELERATOR";
      case 10: return "RCDATA";
      case 12: return "GROUP_CURSOR";
      case 14: return "GROUP_ICON";
      case 16: return "VERSION";
      default: break;
    }
  }
  return NameKey(type);
}

// Caller holds the lock.
void LoadBuiltins(ResourceTable& table) {
  if (table.builtinsLoaded) return;
  // The flag is set before the loop, so the built-ins are loaded once per table.
  table.builtinsLoaded = true;
  for (size_t i = 0; i < g_platformBuiltinResourceCount; ++i) {
    const PlatformBuiltinResource& b = g_platformBuiltinResources[i];
    table.entries.push_back(ResourceEntry{TypeKey(b.type), NameKey(b.name), b.data, b.size, {}});
    table.valid.insert(&table.entries.back());
  }
}

const ResourceEntry* Checked(ResourceTable& table, const void* handle) {
  auto* entry = static_cast<const ResourceEntry*>(handle);
  return table.valid.count(entry) ? entry : nullptr;
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string typeKey = TypeKey(type);
  const std::string nameKey = NameKey(name);
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  LoadBuiltins(table);
  bool typeSeen = false;
  // Newest first, so a block added later hides an older one with the same keys; typeSeen chooses
  // which error is reported.
  for (auto it = table.entries.rbegin(); it != table.entries.rend(); ++it) {
    if (it->type != typeKey) continue;
    typeSeen = true;
    if (it->name == nameKey) return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&*it));
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const ResourceEntry* entry = Checked(table, resource);
  if (entry == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  // A rejected handle comes back as null, since entry is null.
  return reinterpret_cast<HGLOBAL>(const_cast<ResourceEntry*>(entry));
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const ResourceEntry* entry = Checked(table, resource);
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

LPCVOID LockResource(HGLOBAL data) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const ResourceEntry* entry = Checked(table, data);
  return entry ? entry->data : nullptr;
}

BOOL FreeResource(HGLOBAL data) { return FALSE; }

void PlatformAddResource(LPCSTR type, LPCSTR name, const void* data, size_t size) {
  // Bad arguments are ignored without any error being set.
  if (type == nullptr || name == nullptr || (data == nullptr && size != 0)) return;
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  LoadBuiltins(table);
  ResourceEntry entry{TypeKey(type), NameKey(name), nullptr, size, {}};
  const auto* bytes = static_cast<const unsigned char*>(data);
  // One spare zero byte after the data, so text resources read as C strings stay in bounds.
  entry.owned.assign(bytes, bytes + size);
  entry.owned.push_back(0);
  table.entries.push_back(std::move(entry));
  ResourceEntry& stored = table.entries.back();
  // The pointer is taken from the stored copy after the move, so it names the deque entry's own
  // buffer.
  stored.data = stored.owned.data();
  table.valid.insert(&stored);
}
