/*
 * Looks up localised texts and info strings in g_GameInfo, loads further info files, and formats
 * texts that come from data without handing them to printf. FormatCheckedText walks the format
 * itself and copies plain characters into a bounded Output. For each conversion it parses flags,
 * width, precision and length marks and checks the letter against the next argument's kind with
 * ArgFits. Only then does FormatOne rebuild a conversion from those parts. A missing text key and
 * each conversion that cannot be used are reported through ReportZekMiss.
 */
#include "game/app/LocText.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/core/RezFileSource.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/StartupValues.h"
#include "engine/core/ZekMissHook.h"

CZekInfo g_GameInfo;

namespace {
// Copies at most size - 1 bytes of text and terminates; returns the length placed.
int CopyCut(char* out, int size, const char* text) {
  // A null text gives an empty result, so callers can pass a missing default.
  if (!text) {
    out[0] = 0;
    return 0;
  }
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
  return static_cast<int>(n);
}

const char* FindLocText(const char* key, const char* def) {
  // The info object hands back the very default pointer it was given when no block has the key.
  static const char kAbsent[] = "";
  const char* text = g_GameInfo.GetString("string", "ID", key, "val", kAbsent, 1);
  // The sentinel's address marks a miss, not its empty contents, so a block whose text really is
  // empty still counts as found.
  if (text != kAbsent) return text;
  ReportZekMiss(ZekMissKind::kTextKey, key);
  return def;
}

// Width and precision beyond this cannot change the first 255 characters of the output; capping them
// keeps one conv's formatting bounded.
constexpr int kMaxFieldDigits = 300;

bool ArgFits(LocFormatArg::Kind kind, char letter) {
  switch (letter) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'c':
      // Length marks are read past, so any integer kind fits an integer letter; FormatOne then
      // picks the width from the kind.
      return kind == LocFormatArg::kSigned || kind == LocFormatArg::kUnsigned || kind == LocFormatArg::kSigned64 ||
             kind == LocFormatArg::kUnsigned64;
    case 's':
      return kind == LocFormatArg::kText;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return kind == LocFormatArg::kDouble;
    default:
      return false;
  }
}

// Formats one argument with a conversion rebuilt from checked parts, so printf only ever sees a
// conversion that matches the value handed to it.
int FormatOne(char* buffer, size_t size, const char* flags, int width, int precision, char letter,
              const LocFormatArg& arg) {
  // Worst case: '%', five flags, "300.300", "ll", the letter and the terminator make 17 bytes.
  char conv[32];
  char* p = conv;
  *p++ = '%';
  for (const char* f = flags; *f; ++f) *p++ = *f;
  *p = 0;
  char tail[24];
  if (width >= 0 && precision >= 0)
    std::snprintf(tail, sizeof(tail), "%d.%d", width, precision);
  else if (width >= 0)
    std::snprintf(tail, sizeof(tail), "%d", width);
  else if (precision >= 0)
    std::snprintf(tail, sizeof(tail), ".%d", precision);
  else
    tail[0] = 0;
  std::strcat(conv, tail);
  // 64-bit kinds get "ll"; 32-bit kinds are printed from the low 32 bits of the union as int or
  // unsigned.
  const bool wide = arg.kind == LocFormatArg::kSigned64 || arg.kind == LocFormatArg::kUnsigned64;
  if (letter == 'd' || letter == 'i' || letter == 'u' || letter == 'x' || letter == 'X') {
    if (wide) std::strcat(conv, "ll");
    size_t len = std::strlen(conv);
    conv[len] = letter;
    conv[len + 1] = 0;
    if (wide) {
      if (letter == 'd' || letter == 'i') return std::snprintf(buffer, size, conv, static_cast<long long>(arg.i));
      return std::snprintf(buffer, size, conv, static_cast<unsigned long long>(arg.u));
    }
    if (letter == 'd' || letter == 'i') return std::snprintf(buffer, size, conv, static_cast<int>(arg.u));
    return std::snprintf(buffer, size, conv, static_cast<unsigned>(arg.u));
  }
  size_t len = std::strlen(conv);
  conv[len] = letter;
  conv[len + 1] = 0;
  if (letter == 'c') return std::snprintf(buffer, size, conv, static_cast<int>(static_cast<unsigned char>(arg.u)));
  // A null text prints as "(null)" and is never passed to printf.
  if (letter == 's') return std::snprintf(buffer, size, conv, arg.s ? arg.s : "(null)");
  return std::snprintf(buffer, size, conv, arg.d);
}

struct Output {
  char* out;
  int size;
  int length = 0;
  // One byte is always kept back for the terminator written at the end.
  bool Full() const { return length >= size - 1; }
  void Put(const char* text, size_t n) {
    for (size_t i = 0; i < n && !Full(); ++i) out[length++] = text[i];
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits, capped; advances p.
int ReadNumber(const char*& p) {
  // Stops adding digits once past 3000 but still consumes them: "99999" reads 9, 99, 999 and 9999,
  // skips the last digit, and is clamped to 300.
  int value = 0;
  while (IsDigit(*p)) {
    if (value < kMaxFieldDigits * 10) value = value * 10 + (*p - '0');
    ++p;
  }
  return value > kMaxFieldDigits ? kMaxFieldDigits : value;
}
}  // namespace

int GetLocText(const char* key, char* out, int size, const char* def) {
  if (!out || size < 1) return 0;
  // The default goes in first, so out is defined even when key is null.
  CopyCut(out, size, def);
  if (!key) return 0;
  return CopyCut(out, size, FindLocText(key, def));
}

int CopyLocText(char* out, const char* key) {
  if (!out || !key) return 0;
  return GetLocText(key, out, kLocTextMax + 1, "");
}

char* GetInfoString(char* out, int size, const char* type, const char* name, const char* def) {
  if (!out || size < 1) return nullptr;
  CopyCut(out, size, g_GameInfo.GetString(type, nullptr, nullptr, name, def, 1));
  return out;
}

namespace {
bool LoadFromMainArchive(CZekInfo* info, const char* name, const char* metaFile) {
  CRezMgr* archive = GetMainArchive();
  // Without a main archive nothing is loaded and the result is false.
  if (!archive) return false;
  CRezFileSource source(archive);
  return info->Load(name, &source, metaFile);
}

void LoadMetaFilePart(CZekInfo* info, const char* name) {
  const char* meta = g_StartupValues.metaFileName;
  // An empty meta file name skips this step; the meta load's result is never used.
  if (!meta[0]) return;
  if (g_StartupValues.metaFileFromDisk)
    info->Load(name, nullptr, meta);
  else
    LoadFromMainArchive(info, name, meta);
}
}  // namespace

bool LoadInfoFile(CZekInfo* info, const char* name) {
  if (!info) return false;
  LoadMetaFilePart(info, name);
  return LoadFromMainArchive(info, name, nullptr);
}

bool LoadInfoFileLoose(CZekInfo* info, const char* name, const char* path) {
  if (!info) return false;
  LoadMetaFilePart(info, name);
  // The meta-file part has already run even when path is missing.
  if (!path || !path[0]) return false;
  return info->Load(path, nullptr, nullptr);
}

int FormatCheckedText(char* out, int outSize, const char* format, const LocFormatArg* args, int count) {
  if (!out || outSize < 1) return 0;
  Output o{out, outSize};
  int next = 0;
  const char* p = format ? format : "";
  while (*p && !o.Full()) {
    if (*p != '%') {
      o.Put(p++, 1);
      continue;
    }
    if (p[1] == '%') {
      o.Put("%", 1);
      p += 2;
      continue;
    }
    const char* start = p++;
    char flags[8];
    int nFlags = 0;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') {
      // Keeps at most five distinct flags and drops repeats, so flags and conv cannot overflow.
      if (nFlags < 5 && !std::memchr(flags, *p, nFlags)) flags[nFlags++] = *p;
      ++p;
    }
    flags[nFlags] = 0;
    // -1 marks a missing width, which FormatOne then leaves out.
    int width = IsDigit(*p) ? ReadNumber(p) : -1;
    int precision = -1;
    if (*p == '.') {
      ++p;
      // A '.' without digits gives precision 0, as printf reads it.
      precision = ReadNumber(p);
    }
    if (*p == 'h') {
      ++p;
      if (*p == 'h') ++p;
    } else if (*p == 'l') {
      ++p;
      if (*p == 'l') ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      p += 3;
    }
    const char letter = *p;
    const bool usable = letter && next < count && ArgFits(args[next].kind, letter);
    // At the end of the format the letter is 0 and p stays on the terminator, so the loop ends
    // after the copy.
    if (letter) ++p;
    if (!usable) {
      // A conv printed as text is a mismatch between the data and its caller: recorded by format.
      ReportZekMiss(ZekMissKind::kFormat, format);
      // Copies from '%' through the letter, for example "%n" or a "%s" given a number.
      o.Put(start, static_cast<size_t>(p - start));
      continue;
    }
    char buffer[1024];
    // Only a fitting argument advances next, so a skipped conversion leaves its argument for the
    // following one.
    int n = FormatOne(buffer, sizeof(buffer), flags, width, precision, letter, args[next++]);
    // snprintf returns the untruncated length; strlen takes what the 1024-byte buffer actually
    // holds.
    if (n > 0) o.Put(buffer, std::strlen(buffer));
  }
  out[o.length] = 0;
  return o.length;
}

int FormatLocTextArgs(char* out, const char* key, const LocFormatArg* args, int count) {
  if (!out) return 0;
  out[0] = 0;
  if (!key) return 0;
  char format[kLocTextMax + 1];
  CopyLocText(format, key);
  // A key without a text formats the empty string and gives 0.
  return FormatCheckedText(out, kLocTextMax + 1, format, args, count);
}
