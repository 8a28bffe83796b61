// The house image manager: the image sets of the houses on the map, by theme. The sets of a theme live in
// the archive folder MAPS_HOUSES_<theme>, one set per model and image kind, named
// "MAPS_HOUSES_<theme>_HOUSE<model>" plus the kind's suffix; they are loaded when first asked for and
// released when the theme changes.
#pragma once

#include <cstdint>

class CSnapshotCursor;
class CZekImageSet;

// Image kinds, one bit each.
enum HouseImageKind : uint32_t {
  kHouseImagePlain = 1,
  kHouseImageConstruct = 2,
  kHouseImageDemolish = 4,
  kHouseImageLandscape = 8,
  kHouseImageLandscapeGlow = 16,
  kHouseImagePaint = 32,
  kHouseImagePaintGlow = 64,
  kHouseImageUpgrade = 128,
  kHouseImageAni = 256,
  kHouseImageRestore = 512,
};
constexpr int kHouseImageKindCount = 10;

class CHouseImageMgr {
public:
  // The longest theme name kept.
  static constexpr int kMaxThemeLength = 49;

  // No theme, nothing loaded; always true.
  bool Init();
  // Releases every loaded set (ReleaseAll) and forgets the theme.
  void Term();

  // A different name releases the old theme's sets and keeps the new one upper-cased, cut to 49
  // characters; the same name keeps the loaded sets.
  void SetTheme(const char* name);
  const char* GetTheme() const { return m_szTheme; }

  // One kind of one model from the theme's folder. False when there is no theme, the model is outside
  // 0..41, the kind is not one of the ten, or the archive holds no frames for it; true (nothing done)
  // when it is loaded already.
  bool LoadModelImage(int model, uint32_t kind);
  // Each kind of the mask not loaded yet, in the order 1, 2, 8, 16, 32, 64, 128, 256, 512 (the
  // demolition frames are only loaded on demand). True when every asked kind is loaded.
  bool LoadModelImages(int model, uint32_t kindMask);
  // The loaded sets of the mask's kinds are deleted.
  void ReleaseModelImages(int model, uint32_t kindMask);
  // Every model, every kind.
  void ReleaseAll();
  bool IsLoaded(int model, uint32_t kind) const;

  // After a screen-mode change (recreate) or lost surfaces (restore): the loaded sets are read again from
  // the theme's folder. The number of sets done; 0 without a theme or folder.
  int RecreateImageSets();
  int RestoreImageSets();

  // The set's name ("MAPS_HOUSES_<theme>_HOUSE<model>" + suffix); false when it does not fit or the kind
  // is none of the ten.
  bool GetSetName(int model, uint32_t kind, char* out, int size) const;
  // The loaded set, loading it first; null when it cannot be loaded.
  CZekImageSet* GetModelImageSet(int model, uint32_t kind);

  // The theme's smoke ("MAPS_HOUSES_<theme>_SMOKE"), loaded on first use; null when missing.
  CZekImageSet* GetSmokeImageSet();

  // The theme name in 50 bytes. Load takes it only when it ends within the 50 bytes, is 1..49 letters
  // and digits (it becomes part of archive paths); else the theme is "NORMAL". False only when the
  // cursor runs out.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);
  static constexpr int kSavedThemeSize = 50;

private:
  int ReloadImageSets(bool recreate);

  bool m_bSmokeLoaded = false;

  char m_szTheme[kMaxThemeLength + 1] = {};
  // Per model, the kinds loaded.
  uint32_t m_Loaded[42] = {};
};

extern CHouseImageMgr g_HouseImageMgr;
