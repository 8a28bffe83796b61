#include "platform/Win32Profile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileWriter.h"
#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/WriterThread.h"

namespace {

// One line of the file as read, and where its name and value lie in it (no copies: a file of many megabytes
// is parsed with one allocation a line).
struct Line {
  std::string text;  // as read, without its line end
  bool isSection = false;
  bool isEntry = false;
  uint32_t nameAt = 0, nameLength = 0;    // section name, or the entry's key, trimmed
  uint32_t valueAt = 0, valueLength = 0;  // the entry's value, trimmed
  std::string_view name() const { return std::string_view(text).substr(nameAt, nameLength); }
  std::string_view value() const { return std::string_view(text).substr(valueAt, valueLength); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The bounds [begin, end) of text[begin, end) without blanks around it (and a carriage return at its end).
void TrimBounds(const std::string& text, size_t* begin, size_t* end) {
  while (*begin < *end && IsBlank(text[*begin])) ++*begin;
  while (*end > *begin && (IsBlank(text[*end - 1]) || text[*end - 1] == '\r')) --*end;
}

std::string Trim(std::string_view s) {
  const std::string text(s);
  size_t b = 0, e = text.size();
  TrimBounds(text, &b, &e);
  return text.substr(b, e - b);
}

// The name as the lookups compare it: trimmed, ASCII letters in lower case.
std::string Folded(std::string_view name) {
  std::string folded = Trim(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

Line ParseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string& t = line.text;
  size_t b = 0, e = t.size();
  TrimBounds(t, &b, &e);
  const auto set = [&t](size_t from, size_t to, uint32_t* at, uint32_t* length) {
    TrimBounds(t, &from, &to);
    *at = static_cast<uint32_t>(from);
    *length = static_cast<uint32_t>(to - from);
  };
  if (b < e && t[b] == '[') {
    const size_t close = t.find(']', b);
    line.isSection = true;
    set(b + 1, close == std::string::npos || close >= e ? e : close, &line.nameAt, &line.nameLength);
    return line;
  }
  const size_t eq = t.find('=', b);
  if (eq != std::string::npos && eq < e && t[b] != ';') {
    line.isEntry = true;
    set(b, eq, &line.nameAt, &line.nameLength);
    set(eq + 1, e, &line.valueAt, &line.valueLength);
  }
  return line;
}

// One parse of a settings file. Lookups go through indexes built on first use and dropped by any change, so
// reading many keys costs one pass over the file, however large it is.
class Doc {
public:
  std::vector<Line> lines;

  // Index of the first section line of that name, or -1.
  int FindSection(const char* section) {
    if (!m_sectionsIndexed) {
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].isSection) m_sections.try_emplace(Folded(lines[i].name()), static_cast<int>(i));
      m_sectionsIndexed = true;
    }
    auto at = m_sections.find(Folded(section));
    return at == m_sections.end() ? -1 : at->second;
  }
  // The end of the section starting at index (the next section line or the end).
  int SectionEnd(int start) const {
    size_t i = static_cast<size_t>(start) + 1;
    while (i < lines.size() && !lines[i].isSection) ++i;
    return static_cast<int>(i);
  }
  // Index of the first entry of key in the section starting at start, or -1.
  int FindKey(int start, const char* key) {
    auto [at, added] = m_keys.try_emplace(start);
    if (added) {
      const int end = SectionEnd(start);
      for (int i = start + 1; i < end; ++i)
        if (lines[static_cast<size_t>(i)].isEntry) at->second.try_emplace(Folded(lines[static_cast<size_t>(i)].name()), i);
    }
    auto found = at->second.find(Folded(key));
    return found == at->second.end() ? -1 : found->second;
  }
  void Changed() {
    m_sectionsIndexed = false;
    m_sections.clear();
    m_keys.clear();
  }

private:
  bool m_sectionsIndexed = false;
  std::unordered_map<std::string, int> m_sections;
  std::unordered_map<int, std::unordered_map<std::string, int>> m_keys;
};

// False when the file is missing or unreadable (the doc is then empty).
bool ReadDoc(const std::string& path, Doc* doc) {
  doc->lines.clear();
  doc->Changed();
  FILE* f = PlatformOpenFile(path.c_str(), "rb");
  if (!f) return false;
  // Read whole, in as few steps as the file's size allows, then cut into lines counted beforehand.
  std::string data;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0) data.reserve(static_cast<size_t>(size));
    std::rewind(f);
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  std::fclose(f);
  doc->lines.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    size_t cut = end;
    if (cut > pos && data[cut - 1] == '\r') --cut;
    doc->lines.push_back(ParseLine(data.substr(pos, cut - pos)));
    pos = end + 1;
  }
  return true;
}

std::string Unquoted(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return std::string(v);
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

// A change as the caller gave it, owned: it outlives the call while it waits for the writer.
struct OwnedChange {
  std::string section, key, value, pairs;
  bool hasKey = false, hasValue = false, hasPairs = false;
};

// The change made to the doc; false when it changed nothing (a key or section to delete that is missing).
bool Apply(Doc* doc, const OwnedChange& change) {
  std::vector<Line>& lines = doc->lines;
  const char* section = change.section.c_str();
  const int start = doc->FindSection(section);
  if (change.hasPairs) {
    std::vector<Line> entries;
    for (const char* p = change.pairs.c_str(); *p != '\0'; p += std::strlen(p) + 1) entries.push_back(ParseLine(p));
    if (start < 0) {
      lines.push_back(ParseLine(std::string("[").append(section).append("]")));
      lines.insert(lines.end(), entries.begin(), entries.end());
    } else {
      // Blank lines before the next section stay where they were.
      int end = doc->SectionEnd(start);
      while (end > start + 1 && Trim(lines[(size_t)end - 1].text).empty()) --end;
      lines.erase(lines.begin() + start + 1, lines.begin() + end);
      lines.insert(lines.begin() + start + 1, entries.begin(), entries.end());
    }
    doc->Changed();
    return true;
  }
  if (!change.hasKey) {
    if (start < 0) return false;
    lines.erase(lines.begin() + start, lines.begin() + doc->SectionEnd(start));
    doc->Changed();
    return true;
  }
  const int at = start >= 0 ? doc->FindKey(start, change.key.c_str()) : -1;
  if (!change.hasValue) {
    if (at < 0) return false;
    lines.erase(lines.begin() + at);
    doc->Changed();
    return true;
  }
  Line entry = ParseLine(change.key + "=" + change.value);
  if (at >= 0) {
    lines[(size_t)at] = entry;
  } else if (start >= 0) {
    int insert = doc->SectionEnd(start);
    while (insert > start + 1 && Trim(lines[(size_t)insert - 1].text).empty()) --insert;
    lines.insert(lines.begin() + insert, entry);
  } else {
    lines.push_back(ParseLine(std::string("[").append(section).append("]")));
    lines.push_back(entry);
  }
  doc->Changed();
  return true;
}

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

OwnedChange Own(const ProfileChange& change) {
  OwnedChange owned;
  owned.section = change.section;
  if (change.pairs) {
    owned.hasPairs = true;
    size_t length = 0;
    for (const char* p = change.pairs; *p != '\0'; p += std::strlen(p) + 1) length = p + std::strlen(p) + 1 - change.pairs;
    owned.pairs.assign(change.pairs, length);
    return owned;
  }
  if (change.key) {
    owned.hasKey = true;
    owned.key = change.key;
  }
  if (change.value) {
    owned.hasValue = true;
    owned.value = change.value;
  }
  return owned;
}

// The changes of one call: written together or not at all.
struct Batch {
  uint64_t seq = 0;
  std::vector<OwnedChange> changes;
  bool failed = false;  // a rewrite that held it failed
};

// What the process knows of one settings file beyond the disk: the batches queued and not yet written, and
// while reads are batched or changes wait, one parse of the file with those changes applied (the view).
struct Entry {
  std::deque<Batch> pending;
  std::unique_ptr<Doc> view;
  int pins = 0;
};

struct Profiles {
  Profiles() { pthread_atfork(nullptr, nullptr, &UnlockInChild); }
  // A child made by fork has only the thread that forked: a lock another thread held stays held in it for
  // good, so it starts with a free one.
  static void UnlockInChild();

  std::mutex lock;
  std::condition_variable attempted;  // told after every rewrite, made or failed
  std::map<std::string, Entry> entries;  // by the file's key (platform_writer::KeyPath)
  uint64_t nextSeq = 1;
};

Profiles& State() {
  static Profiles profiles;
  return profiles;
}

void Profiles::UnlockInChild() {
  new (&State().lock) std::mutex;
  new (&State().attempted) std::condition_variable;
}

std::atomic<bool (*)(int)> g_writeSeam{nullptr};

// A failed rewrite is tried again this long after.
constexpr uint32_t kRetryMs = 5000;

constexpr const char* kTempInfix = ".new.";

std::string KeyOf(const std::string& path) { return "profile:" + path; }

bool ApplyBatch(Doc* doc, const Batch& batch) {
  bool changed = false;
  for (const OwnedChange& change : batch.changes) changed = Apply(doc, change) || changed;
  return changed;
}

// Parses made to answer reads, for the test seams: in all, and of each file by its key.
std::atomic<uint64_t> g_readParses{0};
std::mutex g_parsesLock;
std::unordered_map<std::string, uint64_t> g_parsesOf;
void CountParse(const std::string& path) {
  ++g_readParses;
  std::lock_guard<std::mutex> hold(g_parsesLock);
  ++g_parsesOf[path];
}

// The view built when it is missing: the file as on disk with the waiting batches applied. Called locked.
Doc& ViewOf(Entry& entry, const std::string& path) {
  if (!entry.view) {
    CountParse(path);
    entry.view = std::make_unique<Doc>();
    ReadDoc(path, entry.view.get());
    for (const Batch& batch : entry.pending) ApplyBatch(entry.view.get(), batch);
  }
  return *entry.view;
}

// An entry that holds nothing goes. Called locked.
void Forget(Profiles& state, const std::string& path) {
  auto at = state.entries.find(path);
  if (at == state.entries.end()) return;
  Entry& entry = at->second;
  if (entry.pins == 0 && entry.pending.empty()) state.entries.erase(at);
}

// The answer of fn from the freshest content of the file: the view while there is one to keep, else one
// parse of the file as on disk.
template <typename T, typename Fn>
T WithDoc(LPCSTR file, Fn fn) {
  const std::string path = platform_writer::KeyPath(file);
  Profiles& state = State();
  std::unique_lock<std::mutex> lock(state.lock);
  auto at = state.entries.find(path);
  if (at != state.entries.end() && (at->second.pins > 0 || !at->second.pending.empty()))
    return fn(ViewOf(at->second, path));
  lock.unlock();
  CountParse(path);
  Doc doc;
  ReadDoc(path, &doc);
  return fn(doc);
}

// A temporary of its own beside the target: its name holds the process id and a per-process count, and it is
// created with exclusive create, so two writers (threads or processes) never share one. Mended fault: one fixed
// ".new" name let two writers interleave lines.
bool WriteDoc(const std::string& path, const Doc& doc) {
  const std::string target = PlatformResolvePath(path.c_str());
  size_t bytes = 0;
  for (const Line& line : doc.lines) bytes += line.text.size() + 2;
  std::string data;
  data.reserve(bytes);
  for (const Line& line : doc.lines) data.append(line.text).append("\r\n");
  static std::atomic<unsigned> count{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        target + kTempInfix + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(count++);
    struct stat info;
    if (lstat(temp.c_str(), &info) == 0) continue;
    return PlatformReplaceWholeFile(target, temp, true, data.data(), data.size(), g_writeSeam.load());
  }
  return false;
}

// The writer thread's work for one file: the file as it is on disk now (another program's changes kept), every
// batch waiting applied in order, in one rewrite. A failure keeps the batches and tries again later.
bool RewritePending(const std::string& path) {
  Profiles& state = State();
  std::vector<Batch> batches;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    auto at = state.entries.find(path);
    if (at == state.entries.end() || at->second.pending.empty()) return true;
    batches.assign(at->second.pending.begin(), at->second.pending.end());
  }
  Doc doc;
  ReadDoc(path, &doc);
  bool changed = false;
  for (const Batch& batch : batches) changed = ApplyBatch(&doc, batch) || changed;
  const bool ok = !changed || WriteDoc(path, doc);
  std::lock_guard<std::mutex> hold(state.lock);
  state.attempted.notify_all();
  const uint64_t last = batches.back().seq;
  if (!ok) {
    OutputDebugStringA(("settings writer: " + path + " could not be written; trying again\n").c_str());
    if (auto at = state.entries.find(path); at != state.entries.end())
      for (Batch& batch : at->second.pending) batch.failed = batch.failed || batch.seq <= last;
    platform_writer::Post(KeyOf(path), [path] { return RewritePending(path); }, kRetryMs);
    return false;
  }
  Entry& entry = state.entries[path];
  while (!entry.pending.empty() && entry.pending.front().seq <= last) entry.pending.pop_front();
  if (entry.view) {
    // The view becomes the file as written, with what was queued meanwhile.
    *entry.view = std::move(doc);
    entry.view->Changed();
    for (const Batch& batch : entry.pending) ApplyBatch(entry.view.get(), batch);
    if (entry.pins == 0 && entry.pending.empty()) entry.view.reset();
  }
  Forget(state, path);
  return true;
}

// Queues the batch (checked already); its sequence number, 0 when the writer cannot take it.
uint64_t QueueBatch(const std::string& path, const ProfileChange* changes, int count) {
  Profiles& state = State();
  Batch batch;
  for (int i = 0; i < count; ++i) batch.changes.push_back(Own(changes[i]));
  std::lock_guard<std::mutex> hold(state.lock);
  batch.seq = state.nextSeq++;
  Entry& entry = state.entries[path];
  if (entry.view) ApplyBatch(entry.view.get(), batch);
  const uint64_t seq = batch.seq;
  entry.pending.push_back(std::move(batch));
  if (!platform_writer::Post(KeyOf(path), [path] { return RewritePending(path); })) {
    entry.pending.pop_back();
    entry.view.reset();
    Forget(state, path);
    return 0;
  }
  return seq;
}

bool CheckList(const ProfileChange* changes, int count, LPCSTR file) {
  if (!file || count < 0 || (count > 0 && !changes)) return false;
  for (int i = 0; i < count; ++i)
    if (!IsAcceptable(changes[i])) return false;
  return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file) {
  if (!out || size == 0) return 0;
  const auto answer = [&](Doc& doc) -> DWORD {
    if (!section) {
      std::vector<std::string> names;
      for (const Line& line : doc.lines)
        if (line.isSection) names.emplace_back(line.name());
      return CopyList(names, out, size);
    }
    const int start = doc.FindSection(section);
    if (!key) {
      std::vector<std::string> names;
      if (start >= 0) {
        const int end = doc.SectionEnd(start);
        for (int i = start + 1; i < end; ++i)
          if (doc.lines[(size_t)i].isEntry) names.emplace_back(doc.lines[(size_t)i].name());
      }
      return CopyList(names, out, size);
    }
    const int at = start >= 0 ? doc.FindKey(start, key) : -1;
    if (at >= 0) return CopyOut(Unquoted(doc.lines[(size_t)at].value()), out, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
    return CopyOut(fallback, out, size);
  };
  if (!file) {
    Doc empty;
    return answer(empty);
  }
  return WithDoc<DWORD>(file, answer);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (!section || !key || !file) return (UINT)defaultValue;
  return WithDoc<UINT>(file, [&](Doc& doc) -> UINT {
    const int start = doc.FindSection(section);
    const int at = start >= 0 ? doc.FindKey(start, key) : -1;
    if (at < 0) return (UINT)defaultValue;
    const std::string v = Unquoted(doc.lines[(size_t)at].value());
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
  });
}

BOOL QueuePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file) {
  if (!CheckList(changes, count, file)) return FALSE;
  if (count == 0) return TRUE;
  return QueueBatch(platform_writer::KeyPath(file), changes, count) != 0 ? TRUE : FALSE;
}

BOOL WritePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file) {
  if (!CheckList(changes, count, file)) return FALSE;
  if (count == 0) return TRUE;
  const std::string path = platform_writer::KeyPath(file);
  const uint64_t seq = QueueBatch(path, changes, count);
  if (seq == 0) return FALSE;
  // The call's outcome is that of the first rewrite that holds its changes: written once the writer no longer
  // holds the batch; failed, and then a failed call leaves no change, when that rewrite failed.
  Profiles& state = State();
  std::unique_lock<std::mutex> lock(state.lock);
  std::deque<Batch>::iterator batch;
  const auto settled = [&] {
    auto at = state.entries.find(path);
    if (at == state.entries.end()) return true;
    for (batch = at->second.pending.begin(); batch != at->second.pending.end(); ++batch)
      if (batch->seq == seq) return batch->failed;
    return true;
  };
  state.attempted.wait(lock, settled);
  auto at = state.entries.find(path);
  if (at == state.entries.end() || batch == at->second.pending.end()) return TRUE;
  at->second.pending.erase(batch);
  at->second.view.reset();
  Forget(state, path);
  return FALSE;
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

BOOL FlushPrivateProfileWrites(LPCSTR file) {
  if (!file) return platform_writer::Flush(nullptr) ? TRUE : FALSE;
  const std::string key = KeyOf(platform_writer::KeyPath(file));
  return platform_writer::Flush(&key) ? TRUE : FALSE;
}

CProfileReadBatch::CProfileReadBatch(LPCSTR file) {
  if (!file) return;
  m_path = platform_writer::KeyPath(file);
  Profiles& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  ++state.entries[m_path].pins;
}

CProfileReadBatch::~CProfileReadBatch() {
  if (m_path.empty()) return;
  Profiles& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  Entry& entry = state.entries[m_path];
  if (--entry.pins == 0 && entry.pending.empty()) entry.view.reset();
  Forget(state, m_path);
}

void PlatformSetProfileWriteSeam(bool (*seam)(int step)) { g_writeSeam.store(seam); }

uint64_t PlatformProfileReadParses() { return g_readParses.load(); }
uint64_t PlatformProfileReadParsesOf(LPCSTR file) {
  std::lock_guard<std::mutex> hold(g_parsesLock);
  const auto at = g_parsesOf.find(platform_writer::KeyPath(file));
  return at == g_parsesOf.end() ? 0 : at->second;
}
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
