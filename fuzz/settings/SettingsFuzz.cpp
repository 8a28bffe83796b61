// A hand-edited settings file: the options, the profiles and the save paths read from any content.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "game/app/GameOptions.h"
#include "game/app/UserMgr.h"
#include "platform/Win32File.h"
#include "platform/Win32GuidGen.h"

namespace {
std::string FuzzFile() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("zek_fuzz_settings_" + std::to_string(std::random_device{}()) + ".ini"))
                                      .string();
  return path;
}

bool FixedFill(void* out, size_t size) {
  auto* p = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < size; ++i) p[i] = (uint8_t)(i * 37 + 11);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzFile();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  PlatformSetGuidRandomSource(FixedFill);
  CGameOptions options;
  options.Load(file.c_str());
  static CUserMgr users;
  users.Clear();
  users.Load(file.c_str());
  for (int i = 0; i < users.GetCount(); ++i) {
    char path[MAX_PATH];
    users.GetUser(i)->GetSaveFilePath(path, 0);
    users.GetUser(i)->GetLastOpenLevel();
    users.GetUser(i)->FindNewGift();
  }
  PlatformSetGuidRandomSource(nullptr);
  std::remove(file.c_str());
  return 0;
}
