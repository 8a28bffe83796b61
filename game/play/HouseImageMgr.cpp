/*
 * Loads and releases the image sets that draw houses, each named from an upper-case theme, a model
 * number from 0 to 41 and a kind suffix. m_Loaded holds one bit mask per model of the kinds that
 * are loaded, and m_bSmokeLoaded does the same for the theme's smoke set. Both must match what the
 * image set manager holds, because releasing rebuilds each name from the current theme. A theme
 * change releases everything first, and Save and Load carry only the theme, so images load again
 * on demand through GetModelImageSet.
 */
#include "game/play/HouseImageMgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/DebugTrace.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/SnapshotCursor.h"

CHouseImageMgr g_HouseImageMgr;

namespace {

constexpr int kModels = 42;

struct KindSuffix {
  uint32_t kind;
  const char* suffix;
};
constexpr KindSuffix kKinds[kHouseImageKindCount] = {
    {kHouseImagePlain, ""},          {kHouseImageConstruct, "_CONSTRUCT"}, {kHouseImageDemolish, "_DEMOLISH"},
    {kHouseImageLandscape, "_LANDSCAPE"}, {kHouseImageLandscapeGlow, "_LANDSCAPEGLOW"},
    {kHouseImagePaint, "_PAINT"},    {kHouseImagePaintGlow, "_PAINTGLOW"}, {kHouseImageUpgrade, "_UPGRADE"},
    {kHouseImageAni, "_ANI"},        {kHouseImageRestore, "_RESTORE"}};
// The order LoadModelImages walks its mask in.
constexpr uint32_t kWalkOrder[] = {kHouseImagePlain,         kHouseImageConstruct, kHouseImageLandscape,
                                   kHouseImageLandscapeGlow, kHouseImagePaint,     kHouseImagePaintGlow,
                                   kHouseImageUpgrade,       kHouseImageAni,       kHouseImageRestore};

// Matches one kind value exactly, so a mask with several bits set gives null and is refused by its
// callers.
const char* SuffixOf(uint32_t kind) {
  for (const KindSuffix& k : kKinds) {
    if (k.kind == kind) return k.suffix;
  }
  return nullptr;
}

// Prefers the manager linked in g_MainSceneLinks and falls back to the main scene's own manager;
// null when neither exists.
CZekImageSetMgr* ImageSets() {
  if (g_MainSceneLinks.m_pImageSetMgr != nullptr) return g_MainSceneLinks.m_pImageSetMgr;
  return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
}

bool ValidModel(int model) { return model >= 0 && model < kModels; }

}  // namespace

bool CHouseImageMgr::Init() {
  Term();
  return true;
}

void CHouseImageMgr::Term() {
  ReleaseAll();
  m_szTheme[0] = '\0';
}

void CHouseImageMgr::SetTheme(const char* name) {
  // Upper-cases the name and cuts it at kMaxThemeLength characters; a null name gives an empty
  // theme.
  char theme[kMaxThemeLength + 1] = {};
  for (int i = 0; name != nullptr && name[i] != '\0' && i < kMaxThemeLength; ++i)
    theme[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  if (std::strcmp(theme, m_szTheme) == 0) return;
  // Releases under the old theme before copying the new one, because ReleaseAll builds the set
  // names from m_szTheme.
  ReleaseAll();
  std::memcpy(m_szTheme, theme, sizeof(m_szTheme));
}

bool CHouseImageMgr::GetSetName(int model, uint32_t kind, char* out, int size) const {
  const char* suffix = SuffixOf(kind);
  if (suffix == nullptr || out == nullptr || size <= 0) return false;
  // With theme NORMAL, model 3 and the construct kind, the name is
  // MAPS_HOUSES_NORMAL_HOUSE3_CONSTRUCT.
  const int n = std::snprintf(out, static_cast<size_t>(size), "MAPS_HOUSES_%s_HOUSE%i%s", m_szTheme, model, suffix);
  // snprintf returns the length it wanted, so a value of size or more means the name was cut short
  // and is refused.
  return n > 0 && n < size;
}

bool CHouseImageMgr::IsLoaded(int model, uint32_t kind) const {
  // Any one bit of kind that is set counts, so passing a mask asks whether any of those kinds is
  // loaded.
  return ValidModel(model) && (m_Loaded[model] & kind) != 0;
}

bool CHouseImageMgr::LoadModelImage(int model, uint32_t kind) {
  if (m_szTheme[0] == '\0' || !ValidModel(model) || SuffixOf(kind) == nullptr) return false;
  if (IsLoaded(model, kind)) return true;
  char name[128];
  CZekImageSetMgr* sets = ImageSets();
  CRezMgr* archive = GetMainArchive();
  if (!GetSetName(model, kind, name, sizeof(name)) || sets == nullptr || archive == nullptr) return false;
  CRezDir* dir = archive->GetDirFromPath(name);
  // Marks the kind loaded only when the archive folder exists, LoadSet reports sets, and the set
  // can then be found under the same name.
  if (dir == nullptr || sets->LoadSet(dir, name) <= 0 || sets->FindSet(name) == nullptr) {
    DebugTrace("House image set %s not found\n", name);
    return false;
  }
  DebugTrace("House image set %s loaded\n", name);
  m_Loaded[model] |= kind;
  return true;
}

bool CHouseImageMgr::LoadModelImages(int model, uint32_t kindMask) {
  bool all = true;
  for (uint32_t kind : kWalkOrder) {
    // Tries every requested kind even after one fails, and reports false if any failed.
    if ((kindMask & kind) != 0 && !LoadModelImage(model, kind)) all = false;
  }
  return all;
}

void CHouseImageMgr::ReleaseModelImages(int model, uint32_t kindMask) {
  if (!ValidModel(model)) return;
  CZekImageSetMgr* sets = ImageSets();
  for (const KindSuffix& k : kKinds) {
    if ((kindMask & k.kind) == 0 || (m_Loaded[model] & k.kind) == 0) continue;
    char name[128];
    if (sets != nullptr && GetSetName(model, k.kind, name, sizeof(name))) sets->DeleteImageSet(name);
    // Clears the bit even when no manager exists, so this object stops treating the set as loaded.
    m_Loaded[model] &= ~k.kind;
  }
}

void CHouseImageMgr::ReleaseAll() {
  // Passes all bits so every kind of every model is released.
  for (int model = 0; model < kModels; ++model) ReleaseModelImages(model, ~0u);
  if (m_bSmokeLoaded) {
    char name[80];
    std::snprintf(name, sizeof(name), "MAPS_HOUSES_%s_SMOKE", m_szTheme);
    if (CZekImageSetMgr* sets = ImageSets()) sets->DeleteImageSet(name);
    m_bSmokeLoaded = false;
  }
}

CZekImageSet* CHouseImageMgr::GetSmokeImageSet() {
  CZekImageSetMgr* sets = ImageSets();
  CRezMgr* archive = GetMainArchive();
  if (m_szTheme[0] == '\0' || sets == nullptr) return nullptr;
  char name[80];
  std::snprintf(name, sizeof(name), "MAPS_HOUSES_%s_SMOKE", m_szTheme);
  // Loads the smoke set only once per theme; later calls just look it up.
  if (!m_bSmokeLoaded) {
    CRezDir* dir = archive != nullptr ? archive->GetDirFromPath(name) : nullptr;
    if (dir == nullptr || sets->LoadSet(dir, name) <= 0) return nullptr;
    m_bSmokeLoaded = true;
  }
  return sets->FindSet(name);
}

bool CHouseImageMgr::Save(CSnapshotCursor& cursor) const {
  // Writes a fixed-size, zero-padded block so a save always takes the same number of bytes.
  char block[kSavedThemeSize] = {};
  std::memcpy(block, m_szTheme, sizeof(m_szTheme));
  return cursor.PutBytes(block, kSavedThemeSize);
}

bool CHouseImageMgr::Load(CSnapshotCursor& cursor) {
  char block[kSavedThemeSize] = {};
  if (!cursor.GetBytes(block, kSavedThemeSize)) return false;
  // Accepts the block only if it contains a terminator, is not empty and holds only letters and
  // digits; anything else falls back to NORMAL, and the call still succeeds.
  bool good = std::memchr(block, 0, kSavedThemeSize) != nullptr && block[0] != '\0';
  for (int i = 0; good && block[i] != '\0'; ++i) good = std::isalnum(static_cast<unsigned char>(block[i])) != 0;
  SetTheme(good ? block : "NORMAL");
  return true;
}

CZekImageSet* CHouseImageMgr::GetModelImageSet(int model, uint32_t kind) {
  char name[128];
  CZekImageSetMgr* sets = ImageSets();
  if (!LoadModelImage(model, kind) || sets == nullptr || !GetSetName(model, kind, name, sizeof(name))) return nullptr;
  return sets->FindSet(name);
}

int CHouseImageMgr::ReloadImageSets(bool recreate) {
  CZekImageSetMgr* sets = ImageSets();
  CRezMgr* archive = GetMainArchive();
  if (m_szTheme[0] == '\0' || sets == nullptr || archive == nullptr) return 0;
  char folder[80];
  std::snprintf(folder, sizeof(folder), "MAPS_HOUSES_%s", m_szTheme);
  CRezDir* dir = archive->GetDirFromPath(folder);
  if (dir == nullptr) return 0;
  // Works on the whole theme folder at once, passing "_" to the manager's RecreateDirTree or
  // RestoreDirTree call.
  const int count = recreate ? sets->RecreateDirTree(dir, folder, "_") : sets->RestoreDirTree(dir, folder, "_");
  DebugTrace("%i house image sets %s\n", count, recreate ? "recreated" : "restored");
  // A negative count from the manager is reported as 0.
  return count < 0 ? 0 : count;
}

int CHouseImageMgr::RecreateImageSets() { return ReloadImageSets(true); }

int CHouseImageMgr::RestoreImageSets() { return ReloadImageSets(false); }
