// Localised texts and further info files. Texts live in the blocks of type "string" of the merged info
// object (g_GameInfo): each block's "ID" is the key (matched ignoring case and surrounding blanks) and
// its "val" the text; the first matching block wins.
//
// Texts are also used as formats for values that code supplies (FormatLocText). A translated text is data,
// not code, so it is never handed to printf: each conversion in it takes an argument only when the
// argument's kind fits the conversion, and everything else comes out as plain text.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/ZekInfo.h"

// The merged info object: every info file the game loads at start-up, the language's texts included.
extern CZekInfo g_GameInfo;

// Longest text CopyLocText and FormatLocText write; their output buffers hold this plus the terminator.
constexpr int kLocTextMax = 255;

// Fills out with at most size - 1 characters (always terminated) and returns the length placed: the text
// of key, or the default when no block has the key (an empty text without a default). 0 with nothing
// written when out is missing or size is below 1; 0 (out holding the default) when key is missing.
int GetLocText(const char* key, char* out, int size, const char* def);
// The text of key, at most 255 characters (empty when not found), into out (256 bytes). 0 when either
// argument is missing.
int CopyLocText(char* out, const char* key);
// The string value name of the first block of type in g_GameInfo, or def, copied into out (at most
// size - 1 characters, terminated). Returns out (null when out is missing or size is below 1).
char* GetInfoString(char* out, int size, const char* type, const char* name, const char* def);

// Loads a further info file into info: when the language has a meta file, first the sub-file name out of
// it (from disk or from the main archive, as start-up found it), then always name itself from the main
// archive. The result of the last load; false without info or without a main archive for an archive load.
bool LoadInfoFile(CZekInfo* info, const char* name);
// The same meta-file step, then the file at path loaded from disk.
bool LoadInfoFileLoose(CZekInfo* info, const char* name, const char* path);

// One argument of a checked format.
struct LocFormatArg {
  enum Kind : uint8_t { kSigned, kUnsigned, kSigned64, kUnsigned64, kDouble, kText };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char* s;
  };
};

template <typename T>
LocFormatArg MakeLocFormatArg(T value) {
  LocFormatArg arg{};
  using V = std::decay_t<T>;
  if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*> || std::is_null_pointer_v<V>) {
    arg.kind = LocFormatArg::kText;
    arg.s = value;
  } else if constexpr (std::is_floating_point_v<V>) {
    arg.kind = LocFormatArg::kDouble;
    arg.d = static_cast<double>(value);
  } else if constexpr (std::is_enum_v<V>) {
    return MakeLocFormatArg(static_cast<std::underlying_type_t<V>>(value));
  } else {
    static_assert(std::is_integral_v<V>, "a localised format takes numbers and texts only");
    if constexpr (sizeof(V) > 4) {
      arg.kind = std::is_signed_v<V> ? LocFormatArg::kSigned64 : LocFormatArg::kUnsigned64;
      arg.u = static_cast<uint64_t>(value);
    } else if constexpr (std::is_signed_v<V>) {
      arg.kind = LocFormatArg::kSigned;
      arg.i = static_cast<int32_t>(value);
    } else {
      arg.kind = LocFormatArg::kUnsigned;
      arg.u = static_cast<uint32_t>(value);
    }
  }
  return arg;
}

// Formats args (count of them) with a format from data into out (outSize bytes, at least 1): "%%" gives
// "%"; a conversion of flags (- + space # 0), width and precision digits, length marks (h, l, ll, I64,
// all read past; the argument decides the width) and a letter takes the next argument when the letter
// fits its kind: d i u x X c any integer, s a text, f F e E g G a double. A conversion with no argument
// left, of the wrong kind, with "*" or "$", "%n" or an unknown letter is copied as it stands, and takes
// no argument. Extra arguments are ignored. Output stops at outSize - 1 characters, always terminated.
// Returns the length written.
int FormatCheckedText(char* out, int outSize, const char* format, const LocFormatArg* args, int count);

// The text of key (at most 255 characters, empty when not found) as a checked format for args, into out
// (256 bytes). The number of characters written; 0 when out or key is missing.
int FormatLocTextArgs(char* out, const char* key, const LocFormatArg* args, int count);

template <typename... Args>
int FormatLocText(char* out, const char* key, Args... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatLocTextArgs(out, key, nullptr, 0);
  } else {
    const LocFormatArg list[] = {MakeLocFormatArg(args)...};
    return FormatLocTextArgs(out, key, list, static_cast<int>(sizeof...(Args)));
  }
}
