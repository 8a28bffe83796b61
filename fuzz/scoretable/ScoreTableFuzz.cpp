// Any text as a stored score table, read by a table of capacity 25. The first byte picks the form:
// 0 stores the rest as it is (a hand-edited or damaged value); anything else scrambles the rest the
// way the game does first, so the field list itself is what varies. The table must come out sorted,
// within its capacity, with terminated names that are valid UTF-8 and never starting with "0".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "game/app/HighScoreMgr.h"

namespace {
std::string FuzzFile() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("zek_fuzz_scores_" + std::to_string(std::random_device{}()) + ".ini"))
                                      .string();
  return path;
}

bool Utf8(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    int n = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    if (n == 0) return false;
    for (int i = 1; i < n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += n;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 200000) return 0;
  std::string value;
  if (data[0] == 0) {
    value.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else if (size > 1) {
    std::vector<char> letters(2 * size + 8);
    if (!ScrambleBuffer(data + 1, (int)size - 1, letters.data(), (int)letters.size(), 0)) return 0;
    value = letters.data();
  }
  const std::string file = FuzzFile();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::string text = "[Misc]\r\nScores3=" + value + "\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  static CHighScoreMgr* table = [] {
    auto* t = new CHighScoreMgr;
    t->Init("casual_4", 0, 25);
    return t;
  }();
  int count = table->LoadEntries(file.c_str(), "Misc", "Scores3");
  if (count != table->GetCount() || count < 0 || count > 25) std::abort();
  int timed = 0;
  for (int i = 0; i < count; ++i) {
    const CHighScoreEntry* e = table->GetEntry(i);
    if (std::memchr(e->name, 0, sizeof e->name) == nullptr || e->name[0] == '\0' || e->name[0] == '0') std::abort();
    if (!Utf8(e->name) || e->completiontime < 0) std::abort();
    if (i > 0 && table->GetEntry(i - 1)->completiontime > e->completiontime) std::abort();
    if (e->completiontime > 0) ++timed;
  }
  // Entries without a time are not kept; all others must be.
  if (count > 0 && table->SaveEntries(file.c_str(), "Misc", "Scores3") != timed) std::abort();
  std::remove(file.c_str());
  return 0;
}
