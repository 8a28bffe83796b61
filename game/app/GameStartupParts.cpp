// The objects start-up makes for the whole run, its scene initialisation and the small rules it reads the
// command line, the version texts and the stored profiles by.
#include "game/app/GameStartup.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/RezMgr.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"

namespace {

CRezMgr g_StartupArchive;
CZekScene* g_pStartupScene = nullptr;
CZekText g_StartupTextEngine;
StartupSceneInit g_SceneInitOverride = nullptr;

}  // namespace

CRezMgr& GetStartupArchive() { return g_StartupArchive; }

CZekScene& GetStartupScene() {
  // Made on first use and kept for the process: the scene's constructor resets process-wide clocks.
  if (!g_pStartupScene) g_pStartupScene = new CZekScene();
  return *g_pStartupScene;
}

CZekText& GetStartupTextEngine() { return g_StartupTextEngine; }

void SetStartupSceneInitForTest(StartupSceneInit init) { g_SceneInitOverride = init; }

bool InitStartupScene(CZekScene* scene, HWND window, int width, int height, int depth, uint32_t flags) {
  if (g_SceneInitOverride) return g_SceneInitOverride(scene, window, width, height, depth, flags);
  return scene->Init(window, width, height, depth, flags);
}

bool HasDeveloperSwitch(const char* commandLine) {
  return commandLine && std::strstr(commandLine, kDeveloperSwitch) != nullptr;
}

void BuildVersionText(char* out, size_t size, const char* partnerSuffix, const char* buildSuffix,
                      const char* localizeSuffix) {
  if (!out || size == 0) return;
  std::snprintf(out, size, "%s", kBaseVersionText);
  for (const char* suffix : {partnerSuffix, buildSuffix, localizeSuffix}) {
    if (!suffix || !suffix[0]) continue;
    size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, ".%s", suffix);
  }
}

const char* GetBuildTimeStamp() {
  static char stamp[64] = "";
  if (stamp[0]) return stamp;
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char month[4] = "";
  int day = 1, year = 1970, hour = 0, minute = 0, second = 0;
  std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
  std::sscanf(__TIME__, "%d:%d:%d", &hour, &minute, &second);
  const char* found = std::strstr(kMonths, month);
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = found ? static_cast<int>((found - kMonths) / 3) : 0;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = -1;
  std::mktime(&when);  // fills in the weekday
  std::strftime(stamp, sizeof(stamp), "%a %b %d %H:%M:%S %Y", &when);
  return stamp;
}

bool ShouldDropProfiles(const char* storedSuffix, const char* buildSuffix) {
  if (!storedSuffix || !storedSuffix[0]) return false;
  const char* build = buildSuffix ? buildSuffix : "";
  if (CompareNoCase(storedSuffix, build) == 0) return false;
  for (const char* kept : {"zek", "int"})
    if (CompareNoCase(storedSuffix, kept) == 0 || CompareNoCase(build, kept) == 0) return false;
  return true;
}
