/*
 * Reads a settings file into a Doc of parsed lines, answers lookups through indexes built lazily
 * on the Doc, applies queued changes to it, and turns it back into bytes. Bytes come from
 * ReadBytes, and ParseDoc decodes any UTF-16 into UTF-8 and splits the text into lines, recording
 * the form it found. DocBytes reverses that using the same form. Apply edits the lines and must
 * call Changed after each edit, since both indexes hold line positions. A read seam guarded by its
 * own mutex can make one path answer as unreadable.
 */
#include "platform/ProfileDocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Win32CodePage.h"
#include "platform/Win32File.h"

#include <sys/stat.h>

namespace profile {
namespace {

// The bounds [begin, end) of text[begin, end) without blanks around it (and a carriage return at its end).
void TrimBounds(const std::string& text, size_t* begin, size_t* end) {
  while (*begin < *end && IsBlank(text[*begin])) ++*begin;
  while (*end > *begin && (IsBlank(text[*end - 1]) || text[*end - 1] == '\r')) --*end;
}

// UTF-16 code units of the bytes after the byte-order mark; a byte left over (a file cut in the middle of a
// unit) is dropped and makes the reading unfaithful.
std::vector<WCHAR> Utf16Units(const std::string& bytes, bool bigEndian, bool* whole) {
  // Called only after a byte-order mark was seen, so bytes holds at least two bytes. For FF FE 41
  // 00 42 the count is (5-2)/2 = 1 and whole is false, because the trailing 42 is dropped.
  const size_t count = (bytes.size() - 2) / 2;
  *whole = (bytes.size() - 2) % 2 == 0;
  std::vector<WCHAR> units(count);
  for (size_t i = 0; i < count; ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
    const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
    // Little-endian order puts the second byte high: 41 00 gives 0x0041.
    units[i] = static_cast<WCHAR>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return units;
}

// The UTF-16 text as UTF-8; *exact is false when some of it (a lone surrogate) had to be replaced.
std::string Utf8Of(const std::vector<WCHAR>& units, bool* exact) {
  *exact = true;
  if (units.empty()) return std::string();
  // A UTF-16 unit yields at most three UTF-8 bytes, so this bound keeps the output size within an
  // int.
  if (units.size() > static_cast<size_t>(INT_MAX / 3)) {
    *exact = false;
    return std::string();
  }
  const int length = static_cast<int>(units.size());
  DWORD flags = WC_ERR_INVALID_CHARS;
  // The strict pass fails on a lone surrogate. The second pass, without the flag, converts anyway
  // with a replacement character, and exact records the loss.
  int size = WideCharToMultiByte(CP_UTF8, flags, units.data(), length, nullptr, 0, nullptr, nullptr);
  if (size == 0) {
    *exact = false;
    flags = 0;
    size = WideCharToMultiByte(CP_UTF8, flags, units.data(), length, nullptr, 0, nullptr, nullptr);
  }
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, flags, units.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

// The UTF-8 text as UTF-16 bytes of that byte order after their mark; false when the text is not UTF-8.
bool Utf16BytesOf(const std::string& text, bool bigEndian, std::string* bytes) {
  *bytes = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
  if (text.empty()) return true;
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(text.size());
  // With MB_ERR_INVALID_CHARS, text that is not valid UTF-8 gives a count of 0, which is the false
  // case DocBytes relies on.
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (count == 0) return false;
  std::vector<WCHAR> units(static_cast<size_t>(count));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, units.data(), count);
  bytes->reserve(2 + 2 * units.size());
  for (WCHAR unit : units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes->push_back(bigEndian ? high : low);
    bytes->push_back(bigEndian ? low : high);
  }
  return true;
}

// The read seam's file (empty: none). Never destroyed: the writer thread reads settings files while the process
// exits, after the ordinary globals are gone.
struct RefusedRead {
  std::mutex lock;
  std::string path;
};
RefusedRead& TheRefusedRead() {
  // Allocated once and never deleted, so it outlives every static destructor.
  static RefusedRead* const refused = new RefusedRead;
  return *refused;
}

bool IsReadRefused(const std::string& path) {
  RefusedRead& refused = TheRefusedRead();
  std::lock_guard<std::mutex> hold(refused.lock);
  // An empty seam path matches nothing, even an empty path argument.
  return !refused.path.empty() && path == refused.path;
}

}  // namespace

void SetReadRefused(const std::string& path) {
  RefusedRead& refused = TheRefusedRead();
  std::lock_guard<std::mutex> hold(refused.lock);
  refused.path = path;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  const std::string text(s);
  size_t b = 0, e = text.size();
  TrimBounds(text, &b, &e);
  return text.substr(b, e - b);
}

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
  // Trims each part separately. For "  Width = 800 " the key is "Width" (at 2, length 5) and the
  // value is "800".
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
  // Checking eq < e first guarantees b < e before t[b] is read. A line whose first non-blank
  // character is ';' is a comment, even if it holds '='.
  if (eq != std::string::npos && eq < e && t[b] != ';') {
    line.isEntry = true;
    set(b, eq, &line.nameAt, &line.nameLength);
    set(eq + 1, e, &line.valueAt, &line.valueLength);
  }
  return line;
}

std::string Unquoted(std::string_view v) {
  // Strips the quotes only when both ends hold the same quote character: "'a'" gives a, while
  // "'a\"" and a single quote are kept as they are.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

int Doc::FindSection(const char* section) {
  if (!m_sectionsIndexed) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].isSection) m_sections.try_emplace(Folded(lines[i].name()), static_cast<int>(i));
    m_sectionsIndexed = true;
  }
  auto at = m_sections.find(Folded(section));
  return at == m_sections.end() ? -1 : at->second;
}

int Doc::SectionEnd(int start) const {
  size_t i = static_cast<size_t>(start) + 1;
  while (i < lines.size() && !lines[i].isSection) ++i;
  return static_cast<int>(i);
}

int Doc::FindKey(int start, const char* key) {
  // Each section's key index is built on the first lookup in that section and cached under the
  // section's line index. A miss still leaves an empty map, so the scan is not repeated.
  auto [at, added] = m_keys.try_emplace(start);
  if (added) {
    const int end = SectionEnd(start);
    for (int i = start + 1; i < end; ++i)
      if (lines[static_cast<size_t>(i)].isEntry) at->second.try_emplace(Folded(lines[static_cast<size_t>(i)].name()), i);
  }
  auto found = at->second.find(Folded(key));
  return found == at->second.end() ? -1 : found->second;
}

void Doc::Changed() {
  // Both indexes store line positions, so any insert or erase makes them stale.
  m_sectionsIndexed = false;
  m_sections.clear();
  m_keys.clear();
}

void ParseDoc(const std::string& bytes, Doc* doc) {
  doc->lines.clear();
  doc->Changed();
  doc->form = FileForm{};
  const std::string* data = &bytes;
  std::string decoded;
  // Only a leading FF FE or FE FF selects UTF-16. Anything else is kept as raw 8-bit text,
  // whatever its encoding.
  const bool little = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (little || big) {
    doc->form.text = big ? TextForm::kUtf16BigEndian : TextForm::kUtf16LittleEndian;
    bool whole = true, exact = true;
    decoded = Utf8Of(Utf16Units(bytes, big, &whole), &exact);
    doc->form.faithful = whole && exact;
    data = &decoded;
  }
  const std::string& text = *data;
  const bool hasLf = text.find('\n') != std::string::npos;
  // LF wins whenever any LF is present, so mixed endings split on LF, and a CR before an LF is cut
  // below.
  doc->form.crOnly = !hasLf && text.find('\r') != std::string::npos;
  const char end = doc->form.crOnly ? '\r' : '\n';
  doc->lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), end)) + 1);
  size_t pos = 0;
  // A final line end does not add an empty line: "a\n" gives one line, while "a\n\n" gives "a" and
  // "".
  while (pos < text.size()) {
    size_t stop = text.find(end, pos);
    if (stop == std::string::npos) stop = text.size();
    size_t cut = stop;
    if (!doc->form.crOnly && cut > pos && text[cut - 1] == '\r') --cut;
    doc->lines.push_back(ParseLine(text.substr(pos, cut - pos)));
    pos = stop + 1;
  }
}

ReadResult ReadBytes(const std::string& path, std::string* bytes) {
  bytes->clear();
  if (IsReadRefused(path)) return ReadResult::kUnreadable;
  const std::string real = PlatformResolvePath(path.c_str());
  FILE* f = std::fopen(real.c_str(), "rb");
  if (!f) {
    // Nothing there, or a path through a file: there is no file to keep. Anything else (no permission, a loop of
    // links, an input error) hides a file whose contents this process does not know.
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kUnreadable;
  }
  struct stat info;
  if (fstat(fileno(f), &info) != 0) {
    std::fclose(f);
    return ReadResult::kUnreadable;
  }
  // A folder in the file's place holds no settings; a write then fails on its own.
  if (S_ISDIR(info.st_mode)) {
    std::fclose(f);
    return ReadResult::kMissing;
  }
  // Read whole, in as few steps as the file's size allows.
  if (S_ISREG(info.st_mode) && info.st_size > 0) bytes->reserve(static_cast<size_t>(info.st_size));
  // Reads in 64 KiB steps until fread returns 0, which covers both end of file and an error.
  // ferror then tells the two apart.
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  // A read that stopped on an error saw part of the file: as good as none.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    bytes->clear();
    return ReadResult::kUnreadable;
  }
  return ReadResult::kRead;
}

ReadResult ReadDoc(const std::string& path, Doc* doc) {
  std::string data;
  const ReadResult result = ReadBytes(path, &data);
  // Runs even when the read failed, so the doc is always reset: empty, 8-bit, faithful.
  ParseDoc(data, doc);
  return result;
}

bool DocBytes(const Doc& doc, std::string* bytes) {
  bytes->clear();
  // A doc read unfaithfully is never turned back into bytes, so its lost bytes are not overwritten
  // silently.
  if (!doc.form.faithful) return false;
  // 8-bit files always get CR LF, even if they were read with bare LF. Every line gets an ending,
  // the last one too, so a file that had no final line end gains one.
  const char* end = doc.form.crOnly ? "\r" : "\r\n";
  const size_t endLength = doc.form.crOnly ? 1 : 2;
  size_t size = 0;
  // Sizes the text first so the join makes a single allocation.
  for (const Line& line : doc.lines) size += line.text.size() + endLength;
  std::string text;
  text.reserve(size);
  for (const Line& line : doc.lines) text.append(line.text).append(end, endLength);
  if (doc.form.text == TextForm::kBytes) {
    *bytes = std::move(text);
    return true;
  }
  return Utf16BytesOf(text, doc.form.text == TextForm::kUtf16BigEndian, bytes);
}

bool IsAcceptable(const ProfileChange& change) {
  const auto hasLineBreak = [](LPCSTR text) { return text && std::strpbrk(text, "\r\n") != nullptr; };
  if (!change.section || hasLineBreak(change.section)) return false;
  // Without a pair list, key and value may each be null (a deletion); only their line breaks are
  // checked.
  if (!change.pairs) return !hasLineBreak(change.key) && !hasLineBreak(change.value);
  // pairs is a list of strings, each ending in a null, closed by an empty one, such as
  // "a=1\0b=2\0\0". Each string needs an '='. An empty list passes, and Apply then empties the
  // section.
  for (const char* p = change.pairs; *p != '\0'; p += std::strlen(p) + 1)
    if (hasLineBreak(p) || std::strchr(p, '=') == nullptr) return false;
  return true;
}

OwnedChange Own(const ProfileChange& change) {
  OwnedChange owned;
  owned.section = change.section;
  if (change.pairs) {
    owned.hasPairs = true;
    size_t length = 0;
    // length ends just past the last string's null. For "a=1\0b=2\0\0" it is 8, and std::string's
    // own terminator supplies the empty string that ends the loop in Apply.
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

bool Apply(Doc* doc, const OwnedChange& change) {
  std::vector<Line>& lines = doc->lines;
  const char* section = change.section.c_str();
  const int start = doc->FindSection(section);
  // The section name is used as given, untrimmed, for a section that has to be created.
  const auto addSection = [&] { lines.push_back(ParseLine(std::string("[").append(section).append("]"))); };
  if (change.hasPairs) {
    std::vector<Line> entries;
    for (const char* p = change.pairs.c_str(); *p != '\0'; p += std::strlen(p) + 1) entries.push_back(ParseLine(p));
    // A missing section is appended at the end of the file, followed by the new entries.
    if (start < 0) {
      addSection();
      lines.insert(lines.end(), entries.begin(), entries.end());
    } else {
      // Blank lines before the next section stay where they were.
      int end = doc->SectionEnd(start);
      while (end > start + 1 && Trim(lines[(size_t)end - 1].text).empty()) --end;
      // Replaces every line of the body, comments included, up to the trailing blank lines.
      lines.erase(lines.begin() + start + 1, lines.begin() + end);
      lines.insert(lines.begin() + start + 1, entries.begin(), entries.end());
    }
    doc->Changed();
    return true;
  }
  // A change with no key deletes the first section of that name, from its header up to the next
  // section.
  if (!change.hasKey) {
    if (start < 0) return false;
    lines.erase(lines.begin() + start, lines.begin() + doc->SectionEnd(start));
    doc->Changed();
    return true;
  }
  const int at = start >= 0 ? doc->FindKey(start, change.key.c_str()) : -1;
  if (!change.hasValue) {
    if (at < 0) {
      // The section exists but lacks the key, so nothing changes. Only a merged set-then-delete
      // (keepsSection) of a missing section creates an empty section.
      if (start >= 0 || !change.keepsSection) return false;
      addSection();
      doc->Changed();
      return true;
    }
    lines.erase(lines.begin() + at);
    doc->Changed();
    return true;
  }
  Line entry = ParseLine(change.key + "=" + change.value);
  if (at >= 0) {
    // Only the first of duplicate keys is rewritten; any later ones remain.
    lines[(size_t)at] = entry;
  } else if (start >= 0) {
    int insert = doc->SectionEnd(start);
    while (insert > start + 1 && Trim(lines[(size_t)insert - 1].text).empty()) --insert;
    lines.insert(lines.begin() + insert, entry);
  } else {
    addSection();
    lines.push_back(entry);
  }
  doc->Changed();
  return true;
}

}  // namespace profile
