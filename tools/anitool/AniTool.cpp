// anitool: writes ANI animation files from their text form and dumps them back.
//   anitool compile IN.txt OUT.ANI
//   anitool dump IN.ANI [OUT.txt]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AniText.h"

namespace {

// Reads the whole file as raw bytes; false only if it cannot be opened.
bool ReadAll(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Truncates an existing file; false if opening or writing fails.
bool WriteAll(const char* path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Exit status 2 marks a usage error; the other failures in main return 1.
int Usage() {
  std::fprintf(stderr, "usage: anitool compile IN.txt OUT.ANI\n       anitool dump IN.ANI [OUT.txt]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  std::string input, error;
  // The input is read before the command is checked, so an unreadable IN is reported even with a
  // wrong command.
  if (!ReadAll(argv[2], &input)) {
    std::fprintf(stderr, "anitool: cannot read %s\n", argv[2]);
    return 1;
  }
  // Any other argument count for compile falls through to Usage.
  if (command == "compile" && argc == 4) {
    std::vector<uint8_t> bytes;
    if (!anitext::Compile(input, &bytes, &error)) {
      std::fprintf(stderr, "anitool: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    if (!WriteAll(argv[3], bytes.data(), bytes.size())) {
      std::fprintf(stderr, "anitool: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (command == "dump" && (argc == 3 || argc == 4)) {
    std::string text;
    if (!anitext::Dump(std::vector<uint8_t>(input.begin(), input.end()), &text, &error)) {
      std::fprintf(stderr, "anitool: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    // Without OUT, the text goes to standard output.
    if (argc == 3) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    if (!WriteAll(argv[3], text.data(), text.size())) {
      std::fprintf(stderr, "anitool: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  return Usage();
}
