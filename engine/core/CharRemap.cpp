/*
 * Keeps one process-wide 65536-entry table that RemapChar indexes by the low 16 bits of its
 * argument. LoadCharRemapTable overlays the entries named by a text resource onto whatever the
 * table already holds. Two loads therefore add up, unless InitCharRemapTable restores the identity
 * between them.
 */
#include "engine/core/CharRemap.h"

#include <array>

#include "engine/core/RezFileSource.h"
#include "engine/core/ZekUtil.h"

namespace {

constexpr std::array<uint16_t, 65536> MakeIdentity() {
  std::array<uint16_t, 65536> table{};
  for (uint32_t i = 0; i < 65536; ++i) table[i] = (uint16_t)i;
  return table;
}

// Constant-initialised, so it is the identity before any other start-up code can read it.
std::array<uint16_t, 65536> g_remap = MakeIdentity();

// The pattern of one line after blanks are dropped and letters lowered: 'h' stands for a hex digit.
const char kLinePattern[] = "0xhhhh,0xhhhh";
const int kLineLength = 13;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool FitsPattern(char c, int position) {
  char expected = kLinePattern[position];
  return expected == 'h' ? IsHexDigit(c) : c == expected;
}

}  // namespace

void InitCharRemapTable() { g_remap = MakeIdentity(); }

bool LoadCharRemapTable(CRezFileSource* source, const char* name) {
  if (!source || !name) return false;
  void* data = nullptr;
  int32_t size = -1;
  if (!source->Read(name, &data, &size, nullptr, nullptr)) return false;
  if (!data || size <= 0) {
    CRezFileSource::FreeData(data);
    return false;
  }
  const char* text = static_cast<const char*>(data);
  char line[kLineLength];
  int kept = 0;
  bool lineDone = false;
  // kept counts the pattern characters matched so far on the current line and is reset only at CR
  // or LF. A stray byte inside a pair is skipped rather than restarting the match:
  // "0x00q41,0x0042" still maps 0x0041 to 0x0042.
  for (int32_t i = 0; i < size; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      kept = 0;
      lineDone = false;
      continue;
    }
    if (lineDone || c == ' ' || c == '\t') continue;
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (!FitsPattern(c, kept)) continue;
    line[kept++] = c;
    if (kept == kLineLength) {
      uint16_t from = ParseHex4(line[2], line[3], line[4], line[5]);
      uint16_t to = ParseHex4(line[9], line[10], line[11], line[12]);
      g_remap[from] = to;
      lineDone = true;
    }
  }
  CRezFileSource::FreeData(data);
  // True even when no line matched; only the read and the presence of data decide the result.
  return true;
}

uint16_t RemapChar(uint32_t c) { return g_remap[c & 0xFFFF]; }
