// The recipes artgen draws by, one per KIND of data/manifest.txt, and what each is given.
#pragma once

#include <cstdint>
#include <string>

#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/ButtonCaptions.h"

// One frame to draw: the manifest line's KIND and LABEL, the frame's size and number, and where the set
// lies in the archive (its path, empty when unknown).
struct ArtRequest {
  std::string kind;
  std::string label;
  std::string path;
  int width = 0;
  int height = 0;
  int frame = 0;
  // The set's frame range, where the drawing follows a frame's place in it (animations, stages).
  int first = 0;
  int last = 0;
  // The archive folder the recipes read data files from (plots files and covers of the maps); empty: none.
  std::string dataDir;
  // The manifest the recipes look other sets' sizes up in (the maps' covers); empty: none.
  std::string manifest;
};

using ArtRecipe = bool (*)(ArtCanvas&, const ArtRequest&);

struct ArtKind {
  const char* name;
  ArtRecipe draw;
  bool keyed;       // drawn on the key colour (every kind but full-screen pictures)
  bool fixedSize;   // SIZE "-": the recipe knows its own size
};

// The kind of that name, or null for a word that is none.
const ArtKind* FindArtKind(const std::string& name);

// The size of a fixed-size kind's frame (false when the kind or frame has none).
bool FixedArtSize(const ArtRequest& request, int* width, int* height);

// The recipes, by the file they live in.
// HouseFrames.cpp: the city's buildings, lots and parks in every frame the game shows them in.
bool DrawHouse(ArtCanvas&, const ArtRequest&);
bool DrawConstruct(ArtCanvas&, const ArtRequest&);
bool DrawDemolish(ArtCanvas&, const ArtRequest&);
bool DrawRestore(ArtCanvas&, const ArtRequest&);
bool DrawPaint(ArtCanvas&, const ArtRequest&);
bool DrawPaintGlow(ArtCanvas&, const ArtRequest&);
bool DrawLandscape(ArtCanvas&, const ArtRequest&);
bool DrawLandscapeGlow(ArtCanvas&, const ArtRequest&);
bool DrawUpgradeGlow(ArtCanvas&, const ArtRequest&);
bool DrawHouseAni(ArtCanvas&, const ArtRequest&);
bool DrawHover(ArtCanvas&, const ArtRequest&);
bool DrawSelected(ArtCanvas&, const ArtRequest&);
bool DrawPortrait(ArtCanvas&, const ArtRequest&);
bool DrawModelButton(ArtCanvas&, const ArtRequest&);
bool DrawBlueprint(ArtCanvas&, const ArtRequest&);
bool DrawUpgradePicture(ArtCanvas&, const ArtRequest&);
bool DrawDamagePicture(ArtCanvas&, const ArtRequest&);
// Scenery.cpp: maps, the title town, the globe, the travel map and the full-screen backdrops.
bool DrawMap(ArtCanvas&, const ArtRequest&);
bool DrawScreen(ArtCanvas&, const ArtRequest&);
bool DrawLoading(ArtCanvas&, const ArtRequest&);
bool DrawLogo(ArtCanvas&, const ArtRequest&);
bool DrawTravelPath(ArtCanvas&, const ArtRequest&);
bool DrawCard(ArtCanvas&, const ArtRequest&);
// Widgets.cpp: buttons, panels, dialogs, bars, tabs, meters, signs and the top bar.
bool DrawButton(ArtCanvas&, const ArtRequest&);
bool DrawActionButton(ArtCanvas&, const ArtRequest&);
bool DrawCheckBox(ArtCanvas&, const ArtRequest&);
bool DrawSlider(ArtCanvas&, const ArtRequest&);
bool DrawSwatch(ArtCanvas&, const ArtRequest&);
bool DrawWindowButton(ArtCanvas&, const ArtRequest&);
bool DrawMessageBox(ArtCanvas&, const ArtRequest&);
bool DrawHeader(ArtCanvas&, const ArtRequest&);
bool DrawDialog(ArtCanvas&, const ArtRequest&);
bool DrawTipBox(ArtCanvas&, const ArtRequest&);
bool DrawPanel(ArtCanvas&, const ArtRequest&);
bool DrawBar(ArtCanvas&, const ArtRequest&);
bool DrawBanner(ArtCanvas&, const ArtRequest&);
bool DrawStamp(ArtCanvas&, const ArtRequest&);
bool DrawBadge(ArtCanvas&, const ArtRequest&);
bool DrawNamePlate(ArtCanvas&, const ArtRequest&);
bool DrawSign(ArtCanvas&, const ArtRequest&);
bool DrawBubble(ArtCanvas&, const ArtRequest&);
bool DrawTab(ArtCanvas&, const ArtRequest&);
bool DrawPlate(ArtCanvas&, const ArtRequest&);
bool DrawMeter(ArtCanvas&, const ArtRequest&);
bool DrawBarMeter(ArtCanvas&, const ArtRequest&);
bool DrawJobMeter(ArtCanvas&, const ArtRequest&);
bool DrawStrip(ArtCanvas&, const ArtRequest&);
bool DrawWordmark(ArtCanvas&, const ArtRequest&);
bool DrawBlank(ArtCanvas&, const ArtRequest&);
// Icons.cpp: icons, digits, arrows, flags, gifts, people and effects.
bool DrawIcon(ArtCanvas&, const ArtRequest&);
bool DrawMenuPicture(ArtCanvas&, const ArtRequest&);
bool DrawPopIcon(ArtCanvas&, const ArtRequest&);
bool DrawTopIcon(ArtCanvas&, const ArtRequest&);
bool DrawAppeal(ArtCanvas&, const ArtRequest&);
bool DrawAppealRing(ArtCanvas&, const ArtRequest&);
bool DrawWorkers(ArtCanvas&, const ArtRequest&);
bool DrawTruck(ArtCanvas&, const ArtRequest&);
bool DrawDigit(ArtCanvas&, const ArtRequest&);
bool DrawArrow(ArtCanvas&, const ArtRequest&);
bool DrawFlag(ArtCanvas&, const ArtRequest&);
bool DrawGift(ArtCanvas&, const ArtRequest&);
bool DrawMarker(ArtCanvas&, const ArtRequest&);
bool DrawGlow(ArtCanvas&, const ArtRequest&);
bool DrawFx(ArtCanvas&, const ArtRequest&);
bool DrawPerson(ArtCanvas&, const ArtRequest&);
bool DrawBlinks(ArtCanvas&, const ArtRequest&);
bool DrawTrophy(ArtCanvas&, const ArtRequest&);
bool DrawStars(ArtCanvas&, const ArtRequest&);
bool DrawMaterials(ArtCanvas&, const ArtRequest&);
bool DrawHire(ArtCanvas&, const ArtRequest&);
bool DrawMail(ArtCanvas&, const ArtRequest&);

// Shared by the recipes (with CaptionOf, the LABEL as words a player reads): a small number picked from the
// label, stable across runs.
uint32_t LabelHash(const std::string& label);
// The label's number after its letters ("LEVEL12" gives 12, "H7" gives 7; -1 when there is none).
int LabelNumber(const std::string& label);
// The frame size of the set at PATH (inside the archive folder) as the manifest lists it; false when the
// manifest cannot be read or lists no such set.
bool ManifestFrameSize(const std::string& manifest, const std::string& path, int* width, int* height);
// A frame's place in its set from 0 (first) to 1 (last), for staged and animated sets.
double Progress(const ArtRequest& r);
