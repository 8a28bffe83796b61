// The registry file as outside input: any file content, then reads of every value of two keys.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Win32Registry.h"

namespace {
// The path is chosen once per process, with a random number in its name, and each input rewrites
// that same file.
std::string FuzzFile() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("zek_fuzz_registry_" + std::to_string(std::random_device{}()) + ".ini"))
                                      .string();
  return path;
}

void ReadAll(const char* keyPath) {
  HKEY key = nullptr;
  // A key the file does not hold is skipped without reading any value.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // The empty name asks for the key's default value.
  for (const char* name : {"Version", "VersionMajor", "ExePath", "ChannelID", "", "Raw"}) {
    DWORD type = 0, size = 0;
    // A null buffer asks only for the value's size.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
    // One byte beyond the reported size, so a value written with a terminator still fits.
    std::vector<BYTE> data(size + 1);
    DWORD got = size;
    RegQueryValueExA(key, name, nullptr, &type, data.data(), &got);
    // A 3-byte size exercises the short-buffer path; its result is ignored.
    DWORD small = 3;
    RegQueryValueExA(key, name, nullptr, &type, data.data(), &small);
  }
  RegCloseKey(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzFile();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  PlatformSetRegistryFile(file.c_str());
  ReadAll("Software\\Vantrel\\Ravelport");
  ReadAll("Software\\Test");
  PlatformSetRegistryFile(nullptr);
  std::remove(file.c_str());
  return 0;
}
