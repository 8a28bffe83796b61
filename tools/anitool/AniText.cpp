/*
 * Converts ANI animation data between bytes and a line-based text form. Compile builds a 32-byte
 * header of little-endian u32 fields (head at 0, flags at 8, frame count at 12, name length at 16,
 * tail at 20), followed by the name bytes and then the frames. Each frame is ten u16 values, 20
 * bytes in all; a frame whose first value has bit 2 set is followed by a zero-ended sound list.
 * Dump walks the same layout and writes one text line per field group. Escape and Unescape carry
 * arbitrary bytes through the text.
 */
#include "AniText.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace anitext {

namespace {

// Little-endian: low byte first, so 0x1234 is written as 34 12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Overwrites four bytes already in b, so the caller must have sized it; Compile's header starts as
// 32 zero bytes.
void Put32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Keeps printable ASCII as it is and writes every other byte, including a leading or trailing
// blank, as \xNN. For example, " a b" becomes "\x20a b".
std::string Escape(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    // Only a blank with characters on both sides stays literal; Compile trims each line, so a
    // blank at either end would be lost.
    const bool innerBlank = c == ' ' && i > 0 && i + 1 < raw.size();
    if (c == '\\') {
      out += "\\\\";
    } else if ((c > 0x20 && c < 0x7F) || innerBlank) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      // Five bytes hold the four characters of "\xNN" and the terminating zero.
      std::snprintf(hex, sizeof(hex), "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Inverts Escape. It returns false on a backslash that starts neither "\\" nor "\x" followed by
// two characters; *out may hold a partial result then.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      out->push_back('\\');
      ++i;
      continue;
    }
    // i + 3 must be a valid index, so both hex digits are present.
    if (i + 3 < text.size() && text[i + 1] == 'x') {
      unsigned value = 0;
      if (std::sscanf(text.substr(i + 2, 2).c_str(), "%2X", &value) != 1) return false;
      out->push_back(static_cast<char>(value));
      i += 3;
      continue;
    }
    return false;
  }
  return true;
}

// Returns "" for a line of blanks, tabs and carriage returns only. The '\r' covers CRLF text.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. A token with trailing characters,
// or one outside [lo, hi], is rejected.
bool ReadNumber(std::istringstream& in, long long lo, long long hi, long long* value) {
  std::string token;
  if (!(in >> token)) return false;
  char* end = nullptr;
  const long long v = std::strtoll(token.c_str(), &end, 0);
  if (!end || *end || v < lo || v > hi) return false;
  *value = v;
  return true;
}

}  // namespace

// Header fields that the text leaves out stay 0. A repeated head, flags, tail or name line
// replaces the earlier one. *out is written only on success.
bool Compile(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  std::vector<uint8_t> header(32, 0);
  std::vector<uint8_t> frames;
  std::string name;
  uint32_t count = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // The message starts with the 1-based line number being read.
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t space = trimmed.find(' ');
    const std::string key = trimmed.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : trimmed.substr(space + 1);
    std::istringstream in(rest);
    long long v[10];
    if (key == "head" || key == "tail" || key == "flags") {
      // head fills 2 words at 0, tail 3 at 20, flags 1 at 8.
      const int n = key == "head" ? 2 : key == "tail" ? 3 : 1;
      const size_t at = key == "head" ? 0 : key == "tail" ? 20 : 8;
      for (int i = 0; i < n; ++i) {
        if (!ReadNumber(in, 0, 0xFFFFFFFFLL, &v[i])) return fail("expected " + std::to_string(n) + " u32 values");
        Put32At(header, at + 4 * i, static_cast<uint32_t>(v[i]));
      }
    } else if (key == "name") {
      if (!Unescape(rest, &name)) return fail("bad escape in name");
    } else if (key == "frame") {
      const size_t bar = rest.find('|');
      std::istringstream nums(bar == std::string::npos ? rest : rest.substr(0, bar));
      // The condition (index 2) and spare (index 9) are unsigned like the flags; the rest are
      // signed. Put16 later stores negatives as two's complement.
      const long long lo[10] = {0, -32768, 0, -32768, -32768, -32768, -32768, -32768, -32768, 0};
      const long long hi[10] = {65535, 32767, 65535, 32767, 32767, 32767, 32767, 32767, 32767, 65535};
      for (int i = 0; i < 10; ++i)
        if (!ReadNumber(nums, lo[i], hi[i], &v[i])) return fail("expected ten 16-bit frame values");
      std::string extra;
      if (nums >> extra) return fail("unexpected value " + extra);
      for (long long x : v) Put16(frames, static_cast<uint16_t>(x));
      const bool hasSounds = (v[0] & 2) != 0;
      // A "|" must appear exactly when flag bit 2 is set, or Dump could not reproduce the text.
      if (hasSounds != (bar != std::string::npos)) return fail("a sound list goes with frame flag 2 exactly");
      if (hasSounds) {
        std::string sounds;
        if (!Unescape(Trim(rest.substr(bar + 1)), &sounds)) return fail("bad escape in sounds");
        // A zero byte would end the list early when it is read back.
        if (sounds.find('\0') != std::string::npos) return fail("a sound list holds no zero byte");
        frames.insert(frames.end(), sounds.begin(), sounds.end());
        frames.push_back(0);
      }
      ++count;
    } else {
      return fail("unknown key " + key);
    }
  }
  // The count and name length are known only after every line is read.
  Put32At(header, 12, count);
  Put32At(header, 16, static_cast<uint32_t>(name.size()));
  *out = header;
  out->insert(out->end(), name.begin(), name.end());
  out->insert(out->end(), frames.begin(), frames.end());
  return true;
}

// Every check compares against the bytes left before reading, so a cut file fails instead of being
// overrun.
bool Dump(const std::vector<uint8_t>& data, std::string* out, std::string* error) {
  const size_t size = data.size();
  if (size < 32) return *error = "shorter than the 32-byte header", false;
  const uint8_t* b = data.data();
  const int32_t count = static_cast<int32_t>(Get32(b + 12));
  const uint32_t nameLength = Get32(b + 16);
  // size is at least 32 here, so size - 32 cannot wrap.
  if (nameLength > size - 32) return *error = "the name does not fit", false;
  // Compile only counts lines upwards, so a negative count has no text that could rebuild it.
  if (count < 0) return *error = "a negative frame count has no text form", false;
  std::ostringstream text;
  text << "head " << Get32(b) << " " << Get32(b + 4) << "\n";
  text << "flags " << Get32(b + 8) << "\n";
  text << "tail " << Get32(b + 20) << " " << Get32(b + 24) << " " << Get32(b + 28) << "\n";
  text << "name " << Escape(std::string(reinterpret_cast<const char*>(b + 32), nameLength)) << "\n";
  size_t pos = 32 + size_t{nameLength};
  for (int32_t i = 0; i < count; ++i) {
    if (size - pos < 20) return *error = "frame " + std::to_string(i) + " is cut", false;
    const uint8_t* r = b + pos;
    text << "frame " << Get16(r);
    for (int f = 1; f < 10; ++f) {
      const bool isUnsigned = f == 2 || f == 9;  // advance condition and spare
      if (isUnsigned)
        text << " " << Get16(r + 2 * f);
      else
        text << " " << static_cast<int16_t>(Get16(r + 2 * f));
    }
    pos += 20;
    // Bit 2 of the frame flags means a zero-ended sound list follows the 20 bytes.
    if (Get16(r) & 2) {
      const void* end = std::memchr(b + pos, 0, size - pos);
      if (!end) return *error = "frame " + std::to_string(i) + " has an unended sound list", false;
      const size_t length = static_cast<const uint8_t*>(end) - (b + pos);
      text << " | " << Escape(std::string(reinterpret_cast<const char*>(b + pos), length));
      pos += length + 1;
    }
    text << "\n";
  }
  // Trailing bytes are refused so that compiling the dump gives back exactly these bytes.
  if (pos != size) return *error = "bytes after the last frame", false;
  *out = text.str();
  return true;
}

}  // namespace anitext
