#include "platform/Win32Profile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Win32File.h"

namespace {

struct Line {
  std::string text;     // as read, without its line end
  bool isSection = false;
  bool isEntry = false;
  std::string name;     // section name, or the entry's key, trimmed
  std::string value;    // the entry's value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  std::string tb = Trim(std::string(b, n));
  if (a.size() != tb.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)tb[i];
    if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

Line ParseLine(const std::string& text) {
  Line line;
  line.text = text;
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '[') {
    size_t close = t.find(']');
    line.isSection = true;
    line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  size_t eq = t.find('=');
  if (eq != std::string::npos && t[0] != ';') {
    line.isEntry = true;
    line.name = Trim(t.substr(0, eq));
    line.value = Trim(t.substr(eq + 1));
  }
  return line;
}

// False when the file is missing or unreadable (the lines are then empty).
bool ReadLines(const char* file, std::vector<Line>* lines) {
  lines->clear();
  FILE* f = PlatformOpenFile(file, "rb");
  if (!f) return false;
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  std::fclose(f);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string text = data.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines->push_back(ParseLine(text));
    pos = end + 1;
  }
  return true;
}

constexpr const char* kTempInfix = ".new.";

// A temporary file of its own beside the target, made with exclusive create: its name holds the
// process id and a per-process count, and "x" refuses a name that exists, so two writers (threads or
// processes) never share one. Mended fault: one fixed ".new" name let two writers interleave lines.
FILE* CreateUniqueTemp(const std::string& target, std::string* temp) {
  static std::atomic<unsigned> count{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = target + kTempInfix + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(count++);
    if (FILE* f = std::fopen(temp->c_str(), "wbx")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

std::atomic<bool (*)(int)> g_writeSeam{nullptr};

// False when the test seam stops the writer at this step, as a kill there would.
bool GoesOn(int step) {
  bool (*seam)(int) = g_writeSeam.load();
  return seam == nullptr || seam(step);
}

// The whole file into a temporary of its own, through to the disk, then renamed over the file: a writer
// killed at any instant leaves the old file or the new one, each whole.
bool WriteLines(const char* file, const std::vector<Line>& lines) {
  std::string data;
  for (const Line& line : lines) data.append(line.text).append("\r\n");
  std::string target = PlatformResolvePath(file);
  std::string temp;
  FILE* f = CreateUniqueTemp(target, &temp);
  if (!f) return false;
  // A writer the seam stops leaves everything as a kill would leave it: no clean-up.
  const auto stopped = [f] {
    std::fclose(f);
    return false;
  };
  if (!GoesOn(kProfileStepTempCreated)) return stopped();
  const size_t half = data.size() / 2;
  bool ok = std::fwrite(data.data(), 1, half, f) == half;
  if (g_writeSeam.load() != nullptr) {
    ok = std::fflush(f) == 0 && ok;
    if (!GoesOn(kProfileStepHalfWritten)) return stopped();
  }
  ok = ok && std::fwrite(data.data() + half, 1, data.size() - half, f) == data.size() - half;
  if (!GoesOn(kProfileStepAllWritten)) return stopped();
  ok = PlatformSyncFile(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok && !GoesOn(kProfileStepSynced)) return false;
  if (!ok || !PlatformRenameFile(temp.c_str(), target.c_str())) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return GoesOn(kProfileStepRenamed);
}

// Index of the first section line of that name, or -1.
int FindSection(const std::vector<Line>& lines, const char* section) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].isSection && SameName(lines[i].name, section)) return (int)i;
  return -1;
}

// The end of the section starting at index (the next section line or the end).
int SectionEnd(const std::vector<Line>& lines, int start) {
  size_t i = (size_t)start + 1;
  while (i < lines.size() && !lines[i].isSection) ++i;
  return (int)i;
}

int FindKey(const std::vector<Line>& lines, int start, const char* key) {
  int end = SectionEnd(lines, start);
  for (int i = start + 1; i < end; ++i)
    if (lines[(size_t)i].isEntry && SameName(lines[(size_t)i].name, key)) return i;
  return -1;
}

std::string Unquoted(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

DWORD CopyOut(const std::string& value, LPSTR out, DWORD size) {
  size_t n = value.size() < (size_t)size - 1 ? value.size() : (size_t)size - 1;
  std::memcpy(out, value.data(), n);
  out[n] = 0;
  return (DWORD)n;
}

DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list.push_back('\0');
  }
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = 0;
    return (DWORD)list.size();
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  std::memcpy(out, list.data(), (size_t)size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file) {
  if (!out || size == 0) return 0;
  std::vector<Line> lines;
  if (file) ReadLines(file, &lines);
  if (!section) {
    std::vector<std::string> names;
    for (const Line& line : lines)
      if (line.isSection) names.push_back(line.name);
    return CopyList(names, out, size);
  }
  int start = FindSection(lines, section);
  if (!key) {
    std::vector<std::string> names;
    if (start >= 0) {
      int end = SectionEnd(lines, start);
      for (int i = start + 1; i < end; ++i)
        if (lines[(size_t)i].isEntry) names.push_back(lines[(size_t)i].name);
    }
    return CopyList(names, out, size);
  }
  int at = start >= 0 ? FindKey(lines, start, key) : -1;
  if (at >= 0) return CopyOut(Unquoted(lines[(size_t)at].value), out, size);
  std::string fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
  return CopyOut(fallback, out, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (!section || !key || !file) return (UINT)defaultValue;
  std::vector<Line> lines;
  ReadLines(file, &lines);
  int start = FindSection(lines, section);
  int at = start >= 0 ? FindKey(lines, start, key) : -1;
  if (at < 0) return (UINT)defaultValue;
  std::string v = Unquoted(lines[(size_t)at].value);
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  unsigned int result = 0;
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    for (i += 2; i < v.size(); ++i) {
      char c = v[i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      result = result * 16u + (unsigned)d;
    }
  } else {
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) result = result * 10u + (unsigned)(v[i] - '0');
  }
  return negative ? 0u - result : result;
}

namespace {

// A line break would end the line early and write the rest as lines of its own: a typed name could
// add sections and keys.
bool HasLineBreak(LPCSTR text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// Whether the single calls take the change (the file is left untouched by a list holding one they refuse).
bool IsAcceptable(const ProfileChange& change) {
  if (!change.section || HasLineBreak(change.section)) return false;
  if (!change.pairs) return !HasLineBreak(change.key) && !HasLineBreak(change.value);
  for (const char* p = change.pairs; *p != '\0'; p += std::strlen(p) + 1)
    if (HasLineBreak(p) || std::strchr(p, '=') == nullptr) return false;
  return true;
}

// The change made to the lines; false when it changed nothing (a key or section to delete that is missing).
bool Apply(std::vector<Line>* lines, const ProfileChange& change) {
  const char* section = change.section;
  int start = FindSection(*lines, section);
  if (change.pairs) {
    std::vector<Line> entries;
    for (const char* p = change.pairs; *p != '\0'; p += std::strlen(p) + 1) entries.push_back(ParseLine(p));
    if (start < 0) {
      lines->push_back(ParseLine(std::string("[").append(section).append("]")));
      lines->insert(lines->end(), entries.begin(), entries.end());
    } else {
      // Blank lines before the next section stay where they were.
      int end = SectionEnd(*lines, start);
      while (end > start + 1 && Trim((*lines)[(size_t)end - 1].text).empty()) --end;
      lines->erase(lines->begin() + start + 1, lines->begin() + end);
      lines->insert(lines->begin() + start + 1, entries.begin(), entries.end());
    }
    return true;
  }
  if (!change.key) {
    if (start < 0) return false;
    lines->erase(lines->begin() + start, lines->begin() + SectionEnd(*lines, start));
    return true;
  }
  int at = start >= 0 ? FindKey(*lines, start, change.key) : -1;
  if (!change.value) {
    if (at < 0) return false;
    lines->erase(lines->begin() + at);
    return true;
  }
  Line entry = ParseLine(std::string(change.key) + "=" + change.value);
  if (at >= 0) {
    (*lines)[(size_t)at] = entry;
  } else if (start >= 0) {
    int insert = SectionEnd(*lines, start);
    while (insert > start + 1 && Trim((*lines)[(size_t)insert - 1].text).empty()) --insert;
    lines->insert(lines->begin() + insert, entry);
  } else {
    lines->push_back(ParseLine(std::string("[").append(section).append("]")));
    lines->push_back(entry);
  }
  return true;
}

}  // namespace

BOOL WritePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file) {
  if (!file || count < 0 || (count > 0 && !changes)) return FALSE;
  for (int i = 0; i < count; ++i)
    if (!IsAcceptable(changes[i])) return FALSE;
  // Writers of this process take turns, so one's read-change-write never drops another's change. Mended
  // fault: the key writer and the section writer took turns each behind a lock of its own, not with the other.
  static std::mutex writers;
  std::lock_guard<std::mutex> hold(writers);
  std::vector<Line> lines;
  ReadLines(file, &lines);
  bool changed = false;
  for (int i = 0; i < count; ++i) changed = Apply(&lines, changes[i]) || changed;
  if (!changed) return TRUE;
  return WriteLines(file, lines) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section) return FALSE;
  const ProfileChange change{.section = section, .key = key, .value = value, .pairs = nullptr};
  return WritePrivateProfileChangesA(&change, 1, file);
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR pairs, LPCSTR file) {
  if (!section || !pairs) return FALSE;
  const ProfileChange change{.section = section, .key = nullptr, .value = nullptr, .pairs = pairs};
  return WritePrivateProfileChangesA(&change, 1, file);
}

void PlatformSetProfileWriteSeam(bool (*seam)(int step)) { g_writeSeam.store(seam); }

int RemoveStaleProfileTemporaries(LPCSTR file) {
  if (!file) return 0;
  const std::string target = PlatformResolvePath(file);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>.<n>", both decimal, and nothing else: other names are not ours to touch.
    const char* rest = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest, &end, 10);
    if (end == rest || *end != '.' || errno == ERANGE || pid <= 0) continue;
    const char* count = end + 1;
    std::strtoul(count, &end, 10);
    if (end == count || *end != '\0') continue;
    if (pid == static_cast<long>(getpid())) continue;
    // A process that runs (or that we may not signal) may still be writing it.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}
