#include "platform/Win32Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Win32File.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Shell.h"

struct ZekRegKey {
  std::string section;  // "ROOT\part\part"
};

namespace {

constexpr DWORD kMaxValueBytes = 393215;  // twice that in hex digits still fits a settings line

std::mutex g_lock;
// The file named by PlatformSetRegistryFile. A plain array, not a std::string: a value written while the
// process exits (a shut-down run from a global's destructor after exit()) must still find the name, and
// a string destroyed before that caller read freed memory and wrote a file with a garbage name into the
// working folder.
char g_fileOverride[kMaxRegistryPath] = "";
// A name that was refused (too long, or relative): every call fails rather than write elsewhere.
bool g_fileRefused = false;

// Mended fault: the file lived under the XDG configuration folder whatever XDG_DATA_HOME said, so a run
// with its own data folder still changed the player's own registry. It now sits in the same application
// data folder as the game's settings; empty when there is none (every call then fails). Only an absolute
// name is used: a relative one would put the file in the working folder.
std::string RegistryFile() {
  if (g_fileRefused) return std::string();
  std::string file;
  if (g_fileOverride[0] != '\0') {
    file = g_fileOverride;
  } else {
    char data[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, data, CSIDL_COMMON_APPDATA, FALSE)) return std::string();
    file = std::string(data) + "/TycoramaFramewick/Registry.ini";
  }
  return file[0] == '/' ? file : std::string();
}

// Creates the folders above the file, one by one.
void MakeParentFolders(const std::string& file) {
  for (size_t pos = file.find('/', 1); pos != std::string::npos; pos = file.find('/', pos + 1)) {
    std::string folder = file.substr(0, pos);
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder.c_str(), nullptr);
  }
}

const char* RootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  return nullptr;
}

// The section of subKey below key; false for an unknown handle or a path with characters a section
// line cannot hold.
bool SectionOf(HKEY key, LPCSTR subKey, std::string* out) {
  const char* root = RootName(key);
  std::string section = root != nullptr ? std::string(root) : (key != nullptr ? key->section : std::string());
  if (section.empty()) return false;
  if (subKey == nullptr) subKey = "";
  std::string part;
  for (const char* p = subKey;; ++p) {
    char c = *p;
    if (c == '\\' || c == '/' || c == '\0') {
      if (!part.empty()) section += "\\" + part;
      part.clear();
      if (c == '\0') break;
      continue;
    }
    if ((unsigned char)c < 0x20 || c == ']' || c == '[') return false;
    part += c;
  }
  *out = section;
  return true;
}

std::string ValueKey(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') return "@";
  return name;
}

bool ValueNameUsable(LPCSTR name) {
  if (name == nullptr) return true;
  for (const char* p = name; *p != '\0'; ++p) {
    if ((unsigned char)*p < 0x20 || *p == '=' || *p == '[' || *p == ';') return false;
  }
  // Blanks around a name would be trimmed away on reading.
  size_t n = std::strlen(name);
  return n == 0 || (name[0] != ' ' && name[n - 1] != ' ' && name[0] != '\t' && name[n - 1] != '\t');
}

const char kHex[] = "0123456789ABCDEF";

std::string EscapeText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = (unsigned char)text[i];
    bool trailingBlank = (c == ' ' || c == '\t') && text.find_first_not_of(" \t", i) == std::string::npos;
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F || trailingBlank) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += (char)c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool UnescapeText(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      *out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
      char c = (char)(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      if (c == '\0') return false;
      *out += c;
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::string Encode(DWORD type, const BYTE* data, DWORD size) {
  if (type == REG_SZ) {
    DWORD n = 0;
    while (n < size && data[n] != 0) ++n;
    return "sz:" + EscapeText(std::string((const char*)data, n));
  }
  if (type == REG_DWORD) {
    DWORD v;
    std::memcpy(&v, data, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08X", v);
    return buf;
  }
  std::string out = "hex(" + std::to_string(type) + "):";
  for (DWORD i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

// Parses a stored line; false when it is not one Encode writes.
bool Decode(const std::string& text, DWORD* type, std::vector<BYTE>* bytes) {
  bytes->clear();
  if (text.compare(0, 3, "sz:") == 0) {
    std::string plain;
    if (!UnescapeText(text.substr(3), &plain)) return false;
    bytes->assign(plain.begin(), plain.end());
    bytes->push_back(0);
    *type = REG_SZ;
    return true;
  }
  if (text.compare(0, 6, "dword:") == 0) {
    std::string digits = text.substr(6);
    if (digits.size() != 8) return false;
    DWORD v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + (DWORD)d;
    }
    bytes->resize(4);
    std::memcpy(bytes->data(), &v, 4);
    *type = REG_DWORD;
    return true;
  }
  if (text.compare(0, 4, "hex(") == 0) {
    size_t close = text.find("):");
    if (close == std::string::npos || close == 4 || close > 14) return false;
    unsigned long long t = 0;
    for (size_t i = 4; i < close; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      t = t * 10 + (unsigned)(text[i] - '0');
    }
    if (t > 0xFFFFFFFFull || t == REG_SZ || t == REG_DWORD) return false;
    std::string digits = text.substr(close + 2);
    if (digits.size() % 2 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
      int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes->push_back((BYTE)(hi * 16 + lo));
    }
    *type = (DWORD)t;
    return true;
  }
  return false;
}

// The raw line of a value, false when missing.
bool ReadRaw(const std::string& file, const std::string& section, const std::string& name, std::string* out) {
  static const char kMissing[] = "\x01missing";
  std::vector<char> buf(2 * kMaxValueBytes + 64);
  GetPrivateProfileStringA(section.c_str(), name.c_str(), kMissing, buf.data(), (DWORD)buf.size(), file.c_str());
  if (std::strcmp(buf.data(), kMissing) == 0) return false;
  *out = buf.data();
  return true;
}

bool SectionExists(const std::string& file, const std::string& section) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buf.data(), (DWORD)buf.size(), file.c_str());
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) return n > 0;
    buf.resize(buf.size() * 2);
  }
}

// The stored line of a value; ERROR_INVALID_PARAMETER when RegSetValueExA refuses it.
LONG LineOf(LPCSTR valueName, DWORD type, const BYTE* data, DWORD size, std::string* line) {
  if (!ValueNameUsable(valueName) || size > kMaxValueBytes || (data == nullptr && size > 0)) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  static const BYTE kEmpty[1] = {0};
  *line = Encode(type, data != nullptr ? data : kEmpty, size);
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::string section;
  if (!SectionOf(key, subKey, &section)) return key == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
  *result = new ZekRegKey{section};
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM /*access*/, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::string section;
  if (!SectionOf(key, subKey, &section)) return key == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(g_lock);
  const std::string file = RegistryFile();
  if (file.empty() || !SectionExists(file, section)) return ERROR_FILE_NOT_FOUND;
  *result = new ZekRegKey{section};
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
  std::string section;
  if (!SectionOf(key, nullptr, &section)) return ERROR_INVALID_HANDLE;
  std::string line;
  if (const LONG refused = LineOf(valueName, type, data, size, &line); refused != ERROR_SUCCESS) return refused;
  std::lock_guard<std::mutex> hold(g_lock);
  std::string file = RegistryFile();
  if (file.empty()) return ERROR_WRITE_FAULT;
  MakeParentFolders(file);
  if (!WritePrivateProfileStringA(section.c_str(), ValueKey(valueName).c_str(), line.c_str(), file.c_str())) {
    return ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

LONG RegSetValuesQueuedA(HKEY key, const RegValueEntry* values, int count) {
  std::string section;
  if (!SectionOf(key, nullptr, &section)) return ERROR_INVALID_HANDLE;
  if (count < 0 || (count > 0 && values == nullptr)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> names, lines(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const RegValueEntry& value = values[i];
    if (const LONG refused = LineOf(value.name, value.type, value.data, value.size, &lines[(size_t)i]); refused != ERROR_SUCCESS)
      return refused;
    names.push_back(ValueKey(value.name));
  }
  if (count == 0) return ERROR_SUCCESS;
  std::vector<ProfileChange> changes;
  for (int i = 0; i < count; ++i)
    changes.push_back({.section = section.c_str(), .key = names[(size_t)i].c_str(), .value = lines[(size_t)i].c_str(), .pairs = nullptr});
  std::lock_guard<std::mutex> hold(g_lock);
  const std::string file = RegistryFile();
  if (file.empty()) return ERROR_WRITE_FAULT;
  MakeParentFolders(file);
  return QueuePrivateProfileChangesA(changes.data(), count, file.c_str()) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* size) {
  std::string section;
  if (!SectionOf(key, nullptr, &section)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  if (!ValueNameUsable(valueName)) return ERROR_FILE_NOT_FOUND;
  std::string raw;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    const std::string file = RegistryFile();
    if (file.empty() || !ReadRaw(file, section, ValueKey(valueName), &raw)) return ERROR_FILE_NOT_FOUND;
  }
  DWORD storedType;
  std::vector<BYTE> bytes;
  if (!Decode(raw, &storedType, &bytes)) return ERROR_INVALID_DATA;
  if (type != nullptr) *type = storedType;
  DWORD needed = (DWORD)bytes.size();
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed > 0) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) { return key == nullptr ? ERROR_INVALID_HANDLE : ERROR_SUCCESS; }

LONG RegCloseKey(HKEY key) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (RootName(key) == nullptr) delete key;
  return ERROR_SUCCESS;
}

void PlatformSetRegistryFile(const char* path) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_fileOverride[0] = '\0';
  g_fileRefused = false;
  if (path == nullptr) return;
  const size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof g_fileOverride || path[0] != '/') {
    g_fileRefused = true;
    return;
  }
  std::memcpy(g_fileOverride, path, length + 1);
}
