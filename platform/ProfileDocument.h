// One settings file parsed, and the changes made to it: the lines as read, where each section name, key and
// value lie in them, and the form the file's bytes take on the disk, so that a rewrite writes every line back
// in that form.
//
// What callers may rely on:
// - Files are read as 8-bit text (the game's names are UTF-8) or, after a byte-order mark (FF FE or FE FF), as
//   UTF-16 turned into UTF-8. Lines end in CR LF or LF; a file that holds no LF but CR ends its lines in CR.
// - A rewrite writes the lines in the form they were read in (UTF-16 of the same byte order, CR-only lines
//   kept; 8-bit files get CR LF). A file whose lines cannot be written back as they were (UTF-16 cut in the
//   middle of a character or holding a lone surrogate) is read as far as it goes, a lone surrogate read as
//   U+FFFD, and marked unfaithful: its writer keeps a copy of it before it writes what was read.
// - Parsing a file of many megabytes makes one allocation a line; lookups go through indexes built on first
//   use, so reading many keys costs one pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Win32Profile.h"

namespace profile {

// One line of the file as read, and where its name and value lie in it.
struct Line {
  std::string text;  // as read, without its line end
  bool isSection = false;
  bool isEntry = false;
  uint32_t nameAt = 0, nameLength = 0;    // section name, or the entry's key, trimmed
  uint32_t valueAt = 0, valueLength = 0;  // the entry's value, trimmed
  std::string_view name() const { return std::string_view(text).substr(nameAt, nameLength); }
  std::string_view value() const { return std::string_view(text).substr(valueAt, valueLength); }
};

bool IsBlank(char c);
std::string Trim(std::string_view s);
// The name as the lookups compare it: trimmed, ASCII letters in lower case.
std::string Folded(std::string_view name);
Line ParseLine(std::string text);
// The value without one pair of matching quotes around it.
std::string Unquoted(std::string_view v);

// How the file's bytes hold its lines.
enum class TextForm { kBytes, kUtf16LittleEndian, kUtf16BigEndian };
struct FileForm {
  TextForm text = TextForm::kBytes;
  bool crOnly = false;   // lines end in CR alone (else CR LF is written)
  bool faithful = true;  // the lines can be written back as they were read
};

class Doc {
public:
  std::vector<Line> lines;
  FileForm form;

  // Index of the first section line of that name, or -1.
  int FindSection(const char* section);
  // The end of the section starting at index (the next section line or the end).
  int SectionEnd(int start) const;
  // Index of the first entry of key in the section starting at start, or -1.
  int FindKey(int start, const char* key);
  // Drops the indexes: called after any change of the lines.
  void Changed();

private:
  bool m_sectionsIndexed = false;
  std::unordered_map<std::string, int> m_sections;
  std::unordered_map<int, std::unordered_map<std::string, int>> m_keys;
};

// The doc of the file's bytes.
void ParseDoc(const std::string& bytes, Doc* doc);

// What a read of a settings file found.
enum class ReadResult {
  kRead,        // the file, read whole
  kMissing,     // no file there: nothing at the path, a folder in its place, or a path through a file
  kUnreadable,  // a file that cannot be read (another user's, a read error): it holds what this process cannot see
};
// The test seam of Win32Profile.h: reads of the file at path (a key as platform_writer::KeyPath makes it; empty:
// none) answer kUnreadable.
void SetReadRefused(const std::string& path);
// The whole bytes of the file at path (resolved through Win32File); empty unless kRead.
ReadResult ReadBytes(const std::string& path, std::string* bytes);
// The doc of the file at path; unless kRead the doc is empty, in the 8-bit form.
ReadResult ReadDoc(const std::string& path, Doc* doc);
// The bytes of the doc in its form; false when that form cannot hold them as they are: a doc read unfaithfully
// (see FileForm), or text that is not UTF-8 for a UTF-16 file.
bool DocBytes(const Doc& doc, std::string* bytes);

// A change as the caller gave it, owned: it outlives the call while it waits for the writer.
struct OwnedChange {
  std::string section, key, value, pairs;
  bool hasKey = false, hasValue = false, hasPairs = false;
  // A key deletion that stands for a setting of the key followed by its deletion: it leaves the section in
  // place (made when missing), as the setting did.
  bool keepsSection = false;
};

// A line break would end the line early and write the rest as lines of its own: a typed name could add
// sections and keys. Whether the single calls take the change.
bool IsAcceptable(const ProfileChange& change);
OwnedChange Own(const ProfileChange& change);
// The change made to the doc; false when it changed nothing (a key or section to delete that is missing).
bool Apply(Doc* doc, const OwnedChange& change);

}  // namespace profile
