/*
 * Parses a dialog template from a byte range, one line at a time. The text is cut at the first
 * zero byte and split at each newline. Each line gets a Cursor, and ReadWord, ReadInt and
 * ReadQuoted advance it field by field. The first word picks the line's kind: a DIALOG line or a
 * control line. Order matters: the single DIALOG line must come before any control, because each
 * control's rectangle is checked against the dialog's width and height. Any failure empties the
 * output and reports the line number.
 */
#include "platform/DialogTemplate.h"

#include <cstring>

namespace {

// Lines longer than this fail before any field is read, which bounds the work done per line.
constexpr size_t kMaxLineBytes = 1024;

// A read position p inside one line that ends at end. The end excludes the newline, so the readers
// never see '\n'.
struct Cursor {
  const char* p;
  const char* end;
};

// '\r' counts as blank so that CRLF line endings parse the same as LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void SkipBlanks(Cursor* c) {
  while (c->p < c->end && IsBlank(*c->p)) ++c->p;
}

// A bare word: letters, digits and "-".
bool ReadWord(Cursor* c, std::string* word) {
  // A word stops at a blank, at a quote or at the line end, so `5"x"` reads as the word 5 followed
  // by a quoted text. More than 16 characters fail the whole line.
  SkipBlanks(c);
  word->clear();
  while (c->p < c->end && !IsBlank(*c->p) && *c->p != '"') {
    if (word->size() >= 16) return false;
    word->push_back(*c->p++);
  }
  return !word->empty();
}

bool ReadInt(Cursor* c, int low, int high, int* value) {
  std::string word;
  if (!ReadWord(c, &word)) return false;
  size_t i = 0;
  bool negative = false;
  // A single leading '-' is allowed, so "-1" works but "+1" and "--1" are rejected.
  if (word[0] == '-') {
    negative = true;
    i = 1;
  }
  // A bare "-" has no digits and fails here.
  if (i == word.size()) return false;
  long long v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    v = v * 10 + (word[i] - '0');
    // Capping the value at each digit keeps v far from overflow whatever the word holds. Every
    // caller's bounds lie well inside this cap.
    if (v > 1000000) return false;
  }
  if (negative) v = -v;
  // Example: "70000" read for an id with the range -1..65535 passes the digit cap but fails here.
  if (v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

bool ReadQuoted(Cursor* c, std::string* text) {
  SkipBlanks(c);
  text->clear();
  if (c->p >= c->end || *c->p != '"') return false;
  ++c->p;
  while (c->p < c->end) {
    char ch = *c->p++;
    if (ch == '"') return true;
    if (ch == '\\') {
      if (c->p >= c->end || (*c->p != '"' && *c->p != '\\')) return false;
      ch = *c->p++;
    } else if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
      return false;
    }
    // The limit counts bytes after unescaping, so "\\" costs one byte of the kDialogMaxText
    // allowance.
    if (text->size() >= static_cast<size_t>(kDialogMaxText)) return false;
    text->push_back(ch);
  }
  // The line ended before the closing quote.
  return false;
}

bool AtLineEnd(Cursor* c) {
  SkipBlanks(c);
  return c->p == c->end;
}

// Only the exact lower-case names match; "Button" fails.
bool KindFromWord(const std::string& word, PlatformDialogControlKind* kind) {
  static const struct {
    const char* name;
    PlatformDialogControlKind kind;
  } kKinds[] = {{"group", kDialogGroup}, {"label", kDialogLabel},   {"radio", kDialogRadio},
                {"check", kDialogCheck}, {"button", kDialogButton}, {"edit", kDialogEdit},
                {"list", kDialogList}};
  for (const auto& k : kKinds) {
    if (word == k.name) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

bool ParseDialogLine(Cursor* c, PlatformDialogTemplate* out) {
  if (!ReadInt(c, 1, kDialogMaxSide, &out->width) || !ReadInt(c, 1, kDialogMaxSide, &out->height)) return false;
  return ReadQuoted(c, &out->caption) && AtLineEnd(c);
}

bool ParseControlLine(Cursor* c, const std::string& kindWord, PlatformDialogTemplate* out) {
  // The cap is checked before parsing, so control number kDialogMaxControls + 1 fails even if the
  // line itself is valid.
  if (out->controls.size() >= static_cast<size_t>(kDialogMaxControls)) return false;
  PlatformDialogControl control;
  if (!KindFromWord(kindWord, &control.kind)) return false;
  if (!ReadInt(c, -1, 65535, &control.id)) return false;
  if (!ReadInt(c, 0, kDialogMaxSide, &control.x) || !ReadInt(c, 0, kDialogMaxSide, &control.y)) return false;
  if (!ReadInt(c, 1, kDialogMaxSide, &control.width) || !ReadInt(c, 1, kDialogMaxSide, &control.height)) return false;
  // The rectangle must fit inside the dialog. Example: dialog width 200, x 150, width 60 gives 210
  // > 200, which fails. Both sums stay small because every term is at most kDialogMaxSide.
  if (control.x + control.width > out->width || control.y + control.height > out->height) return false;
  if (!ReadQuoted(c, &control.text)) return false;
  if (control.kind == kDialogEdit) {
    control.limit = kDialogDefaultEditLimit;
    // An edit's limit is optional. If anything follows the text it must be an integer from 1 to
    // kDialogMaxEditLimit. Otherwise the default stays.
    if (!AtLineEnd(c) && !ReadInt(c, 1, kDialogMaxEditLimit, &control.limit)) return false;
  }
  // For non-edit kinds this rejects a trailing limit. For edits it rejects anything after the
  // limit.
  if (!AtLineEnd(c)) return false;
  out->controls.push_back(std::move(control));
  return true;
}

}  // namespace

bool ParsePlatformDialogTemplate(const char* text, size_t size, PlatformDialogTemplate* out, std::string* error) {
  if (!out) return false;
  *out = PlatformDialogTemplate();
  if (error) error->clear();
  if (!text) {
    if (error) *error = "no text";
    return false;
  }
  // A zero byte ends the text early, and memchr never reads past size.
  const void* zero = std::memchr(text, 0, size);
  const char* end = zero ? static_cast<const char*>(zero) : text + size;
  bool haveDialog = false;
  int lineNumber = 0;
  for (const char* line = text; line < end;) {
    const char* next = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    const char* lineEnd = next ? next : end;
    ++lineNumber;
    Cursor c{line, lineEnd};
    // A line over the byte cap counts as a failure, not a truncation.
    bool ok = static_cast<size_t>(lineEnd - line) <= kMaxLineBytes;
    if (ok) {
      SkipBlanks(&c);
      // '#' starts a comment only as the first non-blank character. Blank or empty lines skip
      // straight to the next line.
      if (c.p < c.end && *c.p != '#') {
        std::string word;
        ok = ReadWord(&c, &word);
        if (ok && word == "DIALOG") {
          // The !haveDialog test rejects a second DIALOG line. Setting the flag even when parsing
          // fails is harmless, because the failure returns at once.
          ok = !haveDialog && ParseDialogLine(&c, out);
          haveDialog = true;
        } else if (ok) {
          // A control line before the DIALOG line fails, since its rectangle has nothing to be
          // checked against.
          ok = haveDialog && ParseControlLine(&c, word, out);
        }
      }
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNumber);
      *out = PlatformDialogTemplate();
      return false;
    }
    // After a trailing newline, line equals end, so no extra empty line is counted.
    line = next ? next + 1 : end;
  }
  // Text with only comments or blank lines still fails.
  if (!haveDialog) {
    if (error) *error = "no DIALOG line";
    *out = PlatformDialogTemplate();
    return false;
  }
  return true;
}
