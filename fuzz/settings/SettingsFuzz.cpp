// A hand-edited settings file: the options, the profiles and the save paths read from any content. Every
// profile's numbers come out within their ranges (career earnings within 0..999,999,999,999, level
// statuses 0..3), the sums on them stay in range, and a profile written back (its whole section in one
// rewrite) reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    const CUser& user = *users.GetUser(i);
    if (user.CareerEarnings < 0 || user.CareerEarnings > CUser::kMaxCareerEarnings) __builtin_trap();
    for (int level = 0; level < CUser::kNumLevels; ++level)
      if (user.AllLevelStatus[level] < 0 || user.AllLevelStatus[level] > 3) __builtin_trap();
    const int64_t sum = CUser::SumEarnings(user.CareerEarnings, INT64_MAX);
    if (sum != CUser::kMaxCareerEarnings) __builtin_trap();
    if (user.Save("Written", file.c_str())) {
      CUser back;
      if (!back.Load("Written", file.c_str())) __builtin_trap();
      if (back.CareerEarnings != user.CareerEarnings || back.NumPlays != user.NumPlays ||
          std::memcmp(back.AllLevelStatus, user.AllLevelStatus, sizeof(user.AllLevelStatus)) != 0)
        __builtin_trap();
    }
  }
  PlatformSetGuidRandomSource(nullptr);
  std::remove(file.c_str());
  return 0;
}
