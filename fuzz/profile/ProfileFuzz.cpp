// A settings file of any content, 8-bit or UTF-16, with any line ends: every key of every section is read, then
// one key is set. A write that fails leaves the file's bytes as they were; one that goes through keeps every other
// key as it read before and the key set reads back.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/Win32Profile.h"

namespace {

std::string FuzzFile() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("zek_fuzz_profile_" + std::to_string(std::random_device{}()) + ".ini"))
                                      .string();
  return path;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of a list the reads give: each ends with a zero.
std::vector<std::string> Names(const std::vector<char>& list, DWORD length) {
  std::vector<std::string> names;
  for (DWORD at = 0; at < length;) {
    const std::string name(list.data() + at);
    names.push_back(name);
    at += static_cast<DWORD>(name.size()) + 1;
  }
  return names;
}

bool IsOurs(const std::string& section) {
  std::string folded;
  for (char c : section)
    if (c != ' ' && c != '\t') folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return folded == "zekfuzzsection";
}

// Every section, key and value as the reads give them, but for the section the fuzzer writes.
std::string Dump(const std::string& file, size_t size) {
  CProfileReadBatch batch(file.c_str());
  std::vector<char> list(2 * size + 64);
  std::string dump;
  const DWORD sections = GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), (DWORD)list.size(), file.c_str());
  std::vector<char> keys(list.size()), value(list.size());
  for (const std::string& section : Names(list, sections)) {
    if (IsOurs(section)) continue;
    dump += "[" + section + "]\n";
    const DWORD count = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), (DWORD)keys.size(), file.c_str());
    for (const std::string& key : Names(keys, count)) {
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value.data(), (DWORD)value.size(), file.c_str());
      dump += key + "=" + value.data() + "\n";
    }
  }
  return dump;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzFile();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const std::string bytes = Bytes(file);
  const std::string before = Dump(file, size);
  if (!WritePrivateProfileStringA("ZekFuzzSection", "Key", "value", file.c_str())) {
    if (Bytes(file) != bytes) __builtin_trap();
  } else {
    if (Dump(file, size + 64) != before) __builtin_trap();
    char out[16] = "";
    GetPrivateProfileStringA("ZekFuzzSection", "Key", "", out, sizeof out, file.c_str());
    if (std::string(out) != "value") __builtin_trap();
  }
  std::remove(file.c_str());
  return 0;
}
