// The objects start-up makes for the whole run, its scene initialisation and the small rules it reads the
// command line, the version texts and the stored profiles by.
#include "game/app/GameStartup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/core/RezMgr.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "platform/Win32File.h"

namespace {

// The archive and the text engine are static globals that live for the whole process; the scene is
// made on the heap on first use and never deleted here.
CRezMgr g_StartupArchive;
CZekScene* g_pStartupScene = nullptr;
CZekText g_StartupTextEngine;
StartupSceneInit g_SceneInitOverride = nullptr;

// Whether the two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  // Files of different sizes, or ones that cannot be statted, differ at once, before any bytes are
  // read.
  PlatformFileInfo infoA, infoB;
  if (!PlatformStatPath(a.c_str(), &infoA) || !PlatformStatPath(b.c_str(), &infoB) || infoA.size != infoB.size)
    return false;
  FILE* fa = PlatformOpenFile(a.c_str(), "rb");
  FILE* fb = fa ? PlatformOpenFile(b.c_str(), "rb") : nullptr;
  bool same = fa && fb;
  char bufA[65536], bufB[65536];
  // Reads the first file in 64 KiB chunks and asks the second for exactly as many bytes. Because
  // the sizes already match, a short read from the first marks the tail: a 70000-byte file
  // compares 65536 bytes, then 4464.
  while (same) {
    const size_t n = std::fread(bufA, 1, sizeof bufA, fa);
    same = std::fread(bufB, 1, n, fb) == n && std::memcmp(bufA, bufB, n) == 0 && !std::ferror(fa);
    if (n < sizeof bufA) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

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
  // When a test sets the seam, the scene's own Init is not called at all.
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
    // Each suffix goes after the text built so far. Once out is full, snprintf writes nothing
    // more. Example: partner "", build "b2" and localisation "de" give "v1.0.b2.de".
    size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, ".%s", suffix);
  }
}

const char* GetBuildTimeStamp() {
  // The text is built on the first call and the same buffer is returned afterwards.
  static char stamp[64] = "";
  if (stamp[0]) return stamp;
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char month[4] = "";
  int day = 1, year = 1970, hour = 0, minute = 0, second = 0;
  // __DATE__ reads like "Dec 12 2026". The month's offset in kMonths divided by 3 gives its index,
  // so "Dec" at offset 33 becomes 11, and an unknown month becomes 0.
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
  // mktime also normalises the other fields.
  std::mktime(&when);  // fills in the weekday
  std::strftime(stamp, sizeof(stamp), "%a %b %d %H:%M:%S %Y", &when);
  return stamp;
}

bool ShouldDropProfiles(const char* storedSuffix, const char* buildSuffix) {
  // An empty stored suffix never drops profiles.
  if (!storedSuffix || !storedSuffix[0]) return false;
  const char* build = buildSuffix ? buildSuffix : "";
  if (CompareNoCase(storedSuffix, build) == 0) return false;
  for (const char* kept : {"zek", "int"})
    if (CompareNoCase(storedSuffix, kept) == 0 || CompareNoCase(build, kept) == 0) return false;
  return true;
}

bool KeepSettingsBeforeDrop(const char* settings, const char* storedSuffix, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!settings || !settings[0]) return false;
  // The suffix comes from a file anyone may edit: it names the copy only by its letters and digits.
  std::string tag;
  // The tag keeps at most 30 characters, so "b2/x" becomes "b2_x".
  for (const char* p = storedSuffix ? storedSuffix : ""; *p && tag.size() < 30; ++p)
    tag += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  if (tag.empty()) tag = "old";
  // The first try has no number, so the names run ".tag.bak", ".tag.2.bak" and so on up to
  // ".tag.99.bak".
  for (int n = 1; n <= 99; ++n) {
    std::string name = settings;
    name.append(".").append(tag);
    if (n > 1) name.append(".").append(std::to_string(n));
    name.append(".bak");
    // A name that would not fit in out ends the search with false and out left empty.
    if (name.size() >= size) return false;
    PlatformFileInfo info;
    const bool taken = PlatformStatPath(name.c_str(), &info);
    // A folder or a file with other bytes moves on to the next number. A file with the same bytes
    // is reused without copying.
    if (taken && (info.isFolder || !SameBytes(settings, name))) continue;
    // A failed copy gives up rather than trying the next name.
    if (!taken && !PlatformCopyToNewFile(settings, name.c_str())) return false;
    std::snprintf(out, size, "%s", name.c_str());
    return true;
  }
  // Reached only when all 99 names are taken by folders or by other files.
  return false;
}
