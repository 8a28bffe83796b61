// Pictures of the main archive: exactly those of data/manifest.txt at their listed sizes, PNG wherever a
// frame may hold transparent pixels and JPEG or JPEG 2000 for the map backgrounds, transparency keyed on
// exactly (255, 0, 255) with hard edges, every one showing something, and the probes the checks of
// presented frames look at holding their colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "engine/graphics/ZimScript.h"
#include "engine/imagecodec/DibImage.h"
#include "game/app/DrawRoutines.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayView.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSign.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TopBar.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GameplayState.h"
#include "game/screens/GlobeMap.h"
#include "game/screens/LevelState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/ScoresState.h"
#include "game/screens/ScoreNameState.h"
#include "game/screens/UserNameState.h"
#include "tools/artgen/CasualCards.h"
#include "tools/artgen/HouseRows.h"
#include "tools/artgen/LevelNames.h"
#include "tools/artgen/Placeholders.h"
#include "tools/artgen/Style.h"

namespace {

// What the build writes; image scripts (ZIM) are text kept in the source tree and checked on their own.
bool IsMediaPath(const std::string& path) {
  static const std::set<std::string> kMedia = {"PNG", "JPG", "JP2", "BMP", "TGA", "PCX", "GIF", "WAV", "OGG"};
  return kMedia.count(UpperExtension(path)) > 0;
}

uint32_t Key(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

bool IsTransparent(const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

// The pictures' sizes as the manifest gives them: a picture's or image set's path -> width, height.
std::map<std::string, std::pair<int, int>> PictureSizes() {
  std::map<std::string, std::pair<int, int>> sizes;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone) sizes[e.path] = {e.width, e.height};
  return sizes;
}

// The frames of an image set, as its manifest lines give them: frame -> width, height.
std::map<int, std::pair<int, int>> FrameSizes(const std::string& set) {
  std::map<int, std::pair<int, int>> sizes;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.path == set)
      for (int f = e.first; f <= e.last; ++f) sizes[f] = {e.width, e.height};
  return sizes;
}

// The build writes what the manifest lists, and nothing else stands in the folder unlisted (a stale
// picture of a dropped line would still be loaded by its screen).
TEST(Pictures, TheArchiveHoldsExactlyTheManifestsPicturesAndSounds) {
  std::set<std::string> listed;
  for (const ManifestEntry& e : ReadManifest())
    for (const std::string& file : e.Files()) EXPECT_TRUE(listed.insert(file).second) << file << " listed twice";
  ASSERT_FALSE(listed.empty());
  std::set<std::string> found;
  for (const std::string& path : ListDataPaths(false))
    if (IsMediaPath(path)) found.insert(path);
  for (const std::string& path : listed) EXPECT_EQ(found.count(path), 1u) << path << " is listed but missing";
  for (const std::string& path : found) EXPECT_EQ(listed.count(path), 1u) << path << " is not in the manifest";
}

// Every line of the manifest is drawn: each picture decodes at its listed size and shows something (no
// picture is the key colour alone, but for those meant to show nothing: the blank kind, and the paint of
// a model the paint menu never offers).
TEST(Pictures, EveryPictureDecodesAtItsListedSizeAndShowsSomething) {
  int count = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone) continue;
    const bool empty = e.kind == "blank" ||
                       (e.kind == "paint" && !HouseRowOf(HouseModelOfLabel(e.label.c_str())).paintable);
    for (const std::string& path : e.Files()) {
      ++count;
      const std::string ext = UpperExtension(path);
      // Only a lossless format keeps the key colour exact: JPEG is for pictures that never show it.
      if (ext != "PNG") { EXPECT_TRUE(e.kind == "map" || e.kind == "screen") << path << " (" << e.kind << ")"; }
      RgbaPicture picture;
      ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
      // An alpha channel would give the frame an alpha plane instead of the colour key.
      EXPECT_FALSE(picture.hasAlpha) << path;
      if (e.width > 0) {
        EXPECT_EQ(picture.width, e.width) << path;
        EXPECT_EQ(picture.height, e.height) << path;
      }
      bool drawn = false;
      for (int i = 0; i < picture.width * picture.height && !drawn; ++i) drawn = !IsTransparent(&picture.rgba[i * 4]);
      EXPECT_TRUE(drawn || empty) << path << " (" << e.kind << " " << e.label << ") shows nothing";
    }
  }
  EXPECT_GT(count, 4000);
}

// Every career level's and casual map's background is there at screen size, in a lossless form, as PNG
// (LEVEL30 as JPEG 2000, so that decoder runs in the game): a house whose yard is narrowed lays the lawn's
// green over the lot the map draws, and a lossy picture's lawn beside the lot would not match it.
TEST(Pictures, MapBackgroundsAreLosslessAtScreenSize) {
  std::set<std::string> listed;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.path.rfind("MAPS/IMAGES/BKGNDS/", 0) == 0) {
      listed.insert(e.path);
      EXPECT_EQ(e.width, kScreenWidth) << e.path;
      EXPECT_EQ(e.height, kScreenHeight) << e.path;
    }
  for (int level : {1, 2, 10, 29, 30, 51, 55, 58}) {
    char name[64];
    std::snprintf(name, sizeof(name), "MAPS/IMAGES/BKGNDS/LEVEL%02d.%s", level, level == 30 ? "JP2" : "PNG");
    EXPECT_EQ(listed.count(name), 1u) << name;
  }
  EXPECT_EQ(listed.size(), 38u);
}

// Transparent pixels are exactly the key colour; no pixel is nearly the key (it would show as a pink
// fringe), and the colours along the edge of the transparent area also occur away from it, so no
// smoothing blends the key into the picture.
TEST(Pictures, TransparencyIsTheExactKeyWithHardEdges) {
  for (const std::string& path : ListDataPaths(false)) {
    if (path.rfind("GAME/IMAGES/", 0) != 0 && path.find("/IMAGES/BUTTONS/") == std::string::npos) continue;
    if (UpperExtension(path) != "PNG") continue;
    RgbaPicture pic;
    ASSERT_TRUE(DecodePng(ReadDataFile(path), &pic)) << path;
    ASSERT_GT(pic.width, 2);
    ASSERT_GT(pic.height, 2);
    EXPECT_TRUE(IsTransparent(pic.At(0, 0))) << path << ": a panel's corner shows the background";
    EXPECT_TRUE(IsTransparent(pic.At(pic.width - 1, pic.height - 1))) << path;
    std::set<uint32_t> edgeColours, innerColours;
    int nearKey = 0;
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x) {
        const uint8_t* p = pic.At(x, y);
        if (IsTransparent(p)) continue;
        const int distance = (255 - p[0]) + p[1] + (255 - p[2]);
        if (distance < 96) ++nearKey;
        bool edge = false;
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          const int nx = x + dx[k], ny = y + dy[k];
          edge = edge || (nx >= 0 && ny >= 0 && nx < pic.width && ny < pic.height && IsTransparent(pic.At(nx, ny)));
        }
        (edge ? edgeColours : innerColours).insert(Key(p));
      }
    }
    EXPECT_EQ(nearKey, 0) << path << ": pixels close to the key colour";
    for (uint32_t c : edgeColours) EXPECT_EQ(innerColours.count(c), 1u) << path << std::hex << ": blended edge colour " << c;
  }
}

// A control's four frames (1 normal, 2 pressed, 3 disabled, 4 hover) each look different: a player
// must see the hover and the press, and tell a disabled control from an enabled one; a check box's
// ticked frame (2) from its empty ones.
TEST(Pictures, ControlFramesDiffer) {
  static const std::set<std::string> kControls = {"button", "action",    "checkbox", "swatch",
                                                  "modelbutton", "blueprint", "blueprintlocked", "blueprintowned",
                                                  "materials", "hire",    "marker",   "winbutton"};
  int controls = 0, checkBoxes = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || !kControls.count(e.kind) || e.first != 1 || e.last != 4) continue;
    ++controls;
    checkBoxes += e.kind == "checkbox" ? 1 : 0;
    std::vector<RgbaPicture> frames(4);
    for (int n = 0; n < 4; ++n) {
      const std::string path = e.Files()[n];
      ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &frames[n])) << path;
    }
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        EXPECT_NE(frames[a].rgba, frames[b].rgba) << e.path << ": frames " << a + 1 << " and " << b + 1 << " are the same";
  }
  EXPECT_GT(controls, 300);
  EXPECT_EQ(checkBoxes, 1);
}

// artgen draws each house model for the box the game clicks it in: the table it keeps (tools/artgen/
// HouseRows.cpp) holds the catalogue's anchors, and every set a plot shows of a model has the size that table
// gives it (the sets drawn in the plot's coordinates the frame holding the model's room, the small sets
// along its front their strip), as the manifest lists it.
TEST(Pictures, HouseBoxesAgreeWithTheCatalogueAndTheirFrames) {
  const std::set<std::string> kPlotDrawn = {"house", "construct", "demolish", "restore", "paint", "hover", "selected"};
  const std::set<std::string> kStrips = {"landscape", "landscapeglow", "paintglow", "upgradeglow", "houseani"};
  for (int model = 0; model < kHouseModels; ++model) {
    const HouseRow& row = HouseRowOf(model);
    EXPECT_EQ(row.model, model);
    const CHouseAnchor anchor = GetHouseModelAnchor(model);
    EXPECT_EQ(row.halfWidth, anchor.x / 2) << model;
    EXPECT_EQ(row.top, anchor.y / 2) << model;
    EXPECT_EQ(row.depth, anchor.depth) << model;
  }
  int sets = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    const int model = HouseModelOfLabel(e.label.c_str());
    if (e.tone || model < 0 || (kPlotDrawn.count(e.kind) == 0 && kStrips.count(e.kind) == 0)) continue;
    int width = 0, height = 0;
    (kPlotDrawn.count(e.kind) ? HouseFrameSize : HouseStripSize)(HouseRowOf(model), &width, &height);
    EXPECT_EQ(e.width, width) << e.path;
    EXPECT_EQ(e.height, height) << e.path;
    ++sets;
  }
  EXPECT_GT(sets, 400);
}

// Sets the game copies one into another (a clean copy restores the painted one, a second frame is drawn
// over the first) hold frames of one size: the manifest lists them so, and the archive agrees.
TEST(Pictures, CopiedGroupsShareOneSize) {
  struct Group {
    std::vector<std::string> folders;
    std::vector<int> frames;
  };
  std::vector<Group> groups;
  for (const char* tab : {"MONEY", "WORKERS", "MATERIALS", "BLUEPRINTS", "PLOT"}) {
    const std::string folder = std::string("GAME/IMAGES/BAR/TABS/") + tab;
    groups.push_back({{folder, folder + "/CLEAN"}, {2, 3, 4}});
  }
  groups.push_back({{"GAME/IMAGES/TOPBAR/MAIN"}, {0, 1}});
  groups.push_back({{"GAME/IMAGES/POPUPS/SIGN"}, {0, 1}});
  groups.push_back({{"GAME/IMAGES/SIGNS/MAYORMESSAGE"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99}});
  groups.push_back({{"GAME/IMAGES/SIGNS/RATINGS/STARS"}, {0, 1, 2, 3, 4}});
  groups.push_back({{"LEVEL/IMAGES/DIALOG"}, {0, 1}});
  groups.push_back({{"GAME/IMAGES/GOALS/MINI"}, {0, 1}});
  groups.push_back({{"GAME/IMAGES/MAP/TITLE"}, {0, 1}});

  std::map<std::string, std::pair<int, int>> listed;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone)
      for (const std::string& file : e.Files()) listed[file] = {e.width, e.height};
  for (const Group& g : groups) {
    const std::string name = g.folders.front();
    std::pair<int, int> manifestSize{-1, -1}, archiveSize{-1, -1};
    for (const std::string& folder : g.folders) {
      for (int frame : g.frames) {
        const std::string path = folder + "/" + std::to_string(frame) + ".PNG";
        ASSERT_EQ(listed.count(path), 1u) << path << " (group " << name << ") is not in the manifest";
        if (manifestSize.first < 0) manifestSize = listed[path];
        EXPECT_EQ(listed[path], manifestSize) << path << " is listed at another size than its group " << name;
        RgbaPicture picture;
        ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
        if (archiveSize.first < 0) archiveSize = {picture.width, picture.height};
        EXPECT_EQ(std::make_pair(picture.width, picture.height), archiveSize)
            << path << " differs in size from its group " << name;
      }
    }
    EXPECT_EQ(archiveSize, manifestSize) << name;
  }
}

// The probes of the loading card, the logo card and the title's town hold their colours, and the two
// cards differ at every probe of either by far more than a 16-bit display moves a channel (8).
TEST(Pictures, ProbesHoldTheirColours) {
  RgbaPicture loading, logo, town;
  ASSERT_TRUE(DecodePng(ReadDataFile("LOADING/SCREENS/LOADING.PNG"), &loading));
  ASSERT_TRUE(DecodePng(ReadDataFile("LOGO/SCREENS/LOGO.PNG"), &logo));
  ASSERT_TRUE(DecodePng(ReadDataFile("TITLE/IMAGES/SCREENS/1.PNG"), &town));
  for (const RgbaPicture* p : {&loading, &logo, &town}) {
    ASSERT_EQ(p->width, kScreenWidth);
    ASSERT_EQ(p->height, kScreenHeight);
  }
  auto is = [](const RgbaPicture& p, const ArtProbe& probe) {
    const uint8_t* px = p.At(probe.x, probe.y);
    return px[0] == probe.colour.r && px[1] == probe.colour.g && px[2] == probe.colour.b;
  };
  auto apart = [](const RgbaPicture& a, const RgbaPicture& b, const ArtProbe& probe) {
    const uint8_t *p = a.At(probe.x, probe.y), *q = b.At(probe.x, probe.y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48;
  };
  for (const ArtProbe& p : kLoadingProbes) {
    EXPECT_TRUE(is(loading, p)) << "loading " << p.x << "," << p.y;
    EXPECT_TRUE(apart(loading, logo, p)) << "loading " << p.x << "," << p.y;
  }
  for (const ArtProbe& p : kLogoProbes) {
    EXPECT_TRUE(is(logo, p)) << "logo " << p.x << "," << p.y;
    EXPECT_TRUE(apart(loading, logo, p)) << "logo " << p.x << "," << p.y;
  }
  for (const ArtProbe& p : kTitleTownProbes) EXPECT_TRUE(is(town, p)) << "town " << p.x << "," << p.y;
}

// The gift sign writes the gift's name plate (the frame of the gift's number): each of the eight gifts has a
// plate of its own that names it, not a number.
TEST(Pictures, EachGiftsPlateNamesTheGift) {
  const std::vector<ManifestEntry> manifest = ReadManifest();
  std::set<std::string> names;
  for (int gift = 1; gift <= 8; ++gift) {
    SCOPED_TRACE(gift);
    int lines = 0;
    for (const ManifestEntry& e : manifest) {
      if (e.tone || e.path != "GAME/IMAGES/SIGNS/GIFTTROPHIES/TEXT" || gift < e.first || gift > e.last) continue;
      ++lines;
      EXPECT_EQ(e.first, e.last) << "a plate for this gift alone";
      EXPECT_EQ(e.label.find_first_of("#0123456789"), std::string::npos) << e.label;
      names.insert(e.label);
    }
    EXPECT_EQ(lines, 1);
  }
  EXPECT_EQ(names.size(), 8u);
}

// Each header banner fits inside the message box of the same frame, which it crowns.
TEST(Pictures, HeadersFitTheirMessageBoxes) {
  for (int frame = 0; frame < kMessageBoxFrames; ++frame) {
    RgbaPicture box, header;
    const std::string n = std::to_string(frame) + ".PNG";
    ASSERT_TRUE(DecodePng(ReadDataFile("GAME/IMAGES/MESSAGEBOXES/" + n), &box)) << frame;
    // Every header's script draws its words over the one band.
    ASSERT_TRUE(DecodePng(ReadDataFile("GAME/BACKDROPS/HEADER.PNG"), &header)) << frame;
    EXPECT_LT(header.width, box.width) << frame;
    // The body starts 60 pixels down and the buttons sit 38 pixels above the bottom.
    EXPECT_GE(box.height, 200) << frame;
  }
}

// A message box whose header is text (a question's title, the no-high-score notice) writes it on the same
// banner an image header brings: each message-box background carries the header picture's ribbon where
// the layer puts that picture, so across the band where the text headers stand (rows 28 to 58 of the box,
// from its middle out to 100 pixels either side) the background shows what the header picture shows.
TEST(Pictures, TextHeadersStandOnTheHeaderBanner) {
  RgbaPicture header;
  ASSERT_TRUE(DecodePng(ReadDataFile("GAME/BACKDROPS/HEADER.PNG"), &header));
  for (int frame = 0; frame < kMessageBoxFrames; ++frame) {
    SCOPED_TRACE(frame);
    RgbaPicture box;
    ASSERT_TRUE(DecodePng(ReadDataFile("GAME/IMAGES/MESSAGEBOXES/" + std::to_string(frame) + ".PNG"), &box));
    const int left = box.width / 2 + kHeaderCentreDx - header.width / 2, top = kHeaderCentreY - header.height / 2;
    int differing = 0;
    for (int y = 28; y <= 58; ++y)
      for (int x = box.width / 2 - 100; x <= box.width / 2 + 100; ++x) {
        const uint8_t* h = header.At(x - left, y - top);
        const uint8_t* b = box.At(x, y);
        ASSERT_FALSE(IsTransparent(h)) << "the header picture's ribbon leaves " << x << "," << y << " clear";
        if (std::abs(h[0] - b[0]) + std::abs(h[1] - b[1]) + std::abs(h[2] - b[2]) > 6) ++differing;
      }
    EXPECT_EQ(differing, 0) << "pixels of the text headers' band that are not the header's banner";
  }
}

// The options box's controls as the dialog places them, each centred on its place (the check boxes'
// click areas reaching further right): none lies over another, and each stands inside the box.
TEST(Pictures, TheOptionsControlsStandClearOfEachOther) {
  using O = COptionsState;
  std::map<std::string, std::pair<int, int>> sizes = PictureSizes();
  const auto [w, h] = FrameSizes("GAME/IMAGES/MESSAGEBOXES")[O::kFrame];
  ASSERT_GT(w, 0);
  const std::pair<int, int> knob = FrameSizes("GAME/IMAGES/SLIDERKNOB")[1];
  const auto centred = [](int x, int y, std::pair<int, int> size, int reach) {
    const int l = x - size.first / 2, t = y - size.second / 2;
    return RECT{l, t, l + size.first + reach, t + size.second};
  };
  const int m = w / 2;
  const struct {
    const char* name;
    RECT r;
  } kAreas[] = {
      {"the full-screen box", centred(O::kBoxX, O::kFullScreenY, sizes["GAME/IMAGES/CHECKBOXES"], O::kFullScreenReach)},
      {"the offline box", centred(O::kBoxX, O::kOfflineY, sizes["GAME/IMAGES/CHECKBOXES"], O::kOfflineReach)},
      {"the About button", centred(m + 1, O::kAboutY, sizes["GAME/IMAGES/BUTTONS/ABOUT"], 0)},
      {"the Clear-records button", centred(m + 1, O::kClearRecordsY, sizes["GAME/IMAGES/BUTTONS/CLEARRECORDS"], 0)},
      {"the effects slider", RECT{O::kTrackLeft - knob.first / 2, O::kEffectsY - knob.second / 2,
                                  O::kTrackRight + knob.first / 2, O::kEffectsY + knob.second / 2}},
      {"the music slider", RECT{O::kTrackLeft - knob.first / 2, O::kMusicY - knob.second / 2,
                                O::kTrackRight + knob.first / 2, O::kMusicY + knob.second / 2}},
  };
  for (size_t i = 0; i < std::size(kAreas); ++i) {
    const RECT& a = kAreas[i].r;
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= w && a.bottom <= h) << kAreas[i].name << " leaves the box";
    for (size_t j = i + 1; j < std::size(kAreas); ++j) {
      const RECT& b = kAreas[j].r;
      EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
          << kAreas[i].name << " (" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom << ") and "
          << kAreas[j].name << " (" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ") overlap";
    }
  }
}

// The no-connection box (frame 12) writes the label of its check box where the score upload's error box
// puts that box: level with it, just right of it, within the clickable area that takes the label in.
TEST(Pictures, TheNoConnectionBoxLabelsItsCheckBox) {
  const std::vector<uint8_t> bytes = ReadDataFile("GAME/IMAGES/MESSAGEBOXES/12.ZIM");
  std::istringstream script(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool found = false;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::string verb, key;
    words >> verb >> key;
    if (verb == "text" && key == "OFFLINE_BOX_CHECK") found = static_cast<bool>(words >> left >> top >> right >> bottom);
  }
  ASSERT_TRUE(found) << "no label line in 12.ZIM";
  constexpr int kHalfBox = 12;  // the check boxes are 24 pixels square, placed by their centre
  const int boxRight = CScoreNameState::kErrorCheckBoxX + kHalfBox;
  EXPECT_LE(top, CScoreNameState::kErrorCheckBoxY);
  EXPECT_GE(bottom, CScoreNameState::kErrorCheckBoxY);
  EXPECT_GT(left, boxRight);
  EXPECT_LT(left, boxRight + 20) << "the label stands apart from its box";
  EXPECT_LT(left, boxRight + CScoreNameState::kErrorCheckBoxWiden);
}

// The bar menus' plate is drawn centred at (512, 708) and its frame 1 is the menu picture: at 120 pixels
// high it fills the bar from y 648 to the screen's bottom, below the tab row (tabs 48 high centred on
// y 618), so the menu titles along its top and the meter frames it carries line up with the menu's own
// sprites. A taller plate would push both up under the tabs.
TEST(Pictures, TheBarMenuPlateFillsTheBarBelowTheTabs) {
  constexpr int kPlateCentreY = 708, kTabCentreY = 618, kScreenBottom = 768;
  int plates = 0, tabs = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.path == "GAME/IMAGES/BAR/MENUS/PLATES" && e.first == 1) {
      ++plates;
      EXPECT_EQ(e.width, 1002);
      EXPECT_EQ(kPlateCentreY + e.height / 2, kScreenBottom) << "plate " << e.width << "x" << e.height;
    }
    if (e.path.rfind("GAME/IMAGES/BAR/TABS/", 0) == 0 && e.first == 2) {
      ++tabs;
      EXPECT_LE(kTabCentreY + e.height / 2, kScreenBottom - 120) << e.path << " reaches into the plate";
    }
  }
  EXPECT_EQ(plates, 1);
  EXPECT_GT(tabs, 0);
}

// A house's idle animation plays over the whole house, centred on it: its frames stand on transparent
// ground around a mark, so the house shows through instead of being boxed over.
TEST(Pictures, HouseAnimationsLeaveTheHouseVisible) {
  int sets = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || e.path.rfind("MAPS/HOUSES/", 0) != 0 || e.path.size() < 4 ||
        e.path.compare(e.path.size() - 4, 4, "/ANI") != 0)
      continue;
    ++sets;
    for (const std::string& path : e.Files()) {
      RgbaPicture picture;
      ASSERT_TRUE(DecodePng(ReadDataFile(path), &picture)) << path;
      int clear = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) clear += IsTransparent(picture.At(x, y)) ? 1 : 0;
      // A boxed panel leaves only its rounded corners clear; a mark on clear ground at least a quarter.
      EXPECT_GE(clear * 4, picture.width * picture.height) << path << ": a box over the house";
    }
  }
  EXPECT_GT(sets, 0);
}

// Each image script of the archive starts from a picture the archive holds, draws only pictures it holds
// and writes only texts the English file has as [text] blocks, so a frame it makes is never left out or
// blank.
TEST(Pictures, EveryImageScriptNamesPicturesAndTextsTheDataSetHas) {
  const std::vector<std::string> paths = ListDataPaths(false);
  const std::set<std::string> files(paths.begin(), paths.end());
  std::set<std::string> texts;
  {
    const std::vector<uint8_t> lang = ReadDataFile("INFO/LANG-ENGLISH.ZIF");
    std::istringstream in(std::string(lang.begin(), lang.end()));
    bool inText = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] == '[') inText = line == "[text]";
      if (inText && line.rfind("id=", 0) == 0) texts.insert(line.substr(3));
    }
  }
  int scripts = 0;
  for (const std::string& path : paths) {
    if (UpperExtension(path) != "ZIM") continue;
    ++scripts;
    const std::vector<uint8_t> bytes = ReadDataFile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << path;
    EXPECT_EQ(line.rfind("ZIM 1.0", 0), 0u) << path;
    bool started = false;
    for (; std::getline(in, line);) {
      std::istringstream words(line);
      std::string op, name;
      if (!(words >> op) || op[0] == '#') continue;
      words >> name;
      if (op == "startimage" || op == "draw") {
        EXPECT_EQ(files.count(name), 1u) << path << ": " << name << " is not in the archive";
        started = started || op == "startimage";
      } else if (op == "text") {
        EXPECT_EQ(texts.count(name), 1u) << path << ": no [text] block " << name;
      }
    }
    EXPECT_TRUE(started) << path << " starts from no picture";
  }
  EXPECT_GT(scripts, 0);
}


// The new-profile box writes the name in white (light grey unfocused) across the middle of its field: the
// field's picture there is dark enough for either to read (a contrast of at least 4.5 to 1).
TEST(Pictures, TheNewProfileFieldLetsItsLightNameRead) {
  for (int frame : {1, 2}) {
    const std::string path = "USERNAME/IMAGES/EDIT/" + std::to_string(frame) + ".PNG";
    RgbaPicture picture;
    ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
    const COLORREF text = frame == 2 ? CUserNameState::kFocusedText : CUserNameState::kUnfocusedText;
    double worst = 1e9;
    // The band the name's line takes: inside the border, the middle third of the height.
    for (int y = picture.height / 3; y < picture.height * 2 / 3; ++y)
      for (int x = 12; x < picture.width - 12; ++x) {
        const uint8_t* p = picture.At(x, y);
        worst = std::min(worst, ColourContrast(text, RGB(p[0], p[1], p[2])));
      }
    EXPECT_GE(worst, 4.5) << path;
  }
}


// The new-profile box writes the name from a fixed point left of the field picture's centre: the letters
// start on the field's dark inside, a few pixels clear of its rim.
TEST(Pictures, TheNewProfileFieldKeepsTheNameOffItsRim) {
  for (int frame : {1, 2}) {
    const std::string path = "USERNAME/IMAGES/EDIT/" + std::to_string(frame) + ".PNG";
    RgbaPicture picture;
    ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
    const int y = picture.height / 2;
    const uint8_t* inside = picture.At(picture.width / 2, y);
    auto near = [&](const uint8_t* p) {
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(inside[c])) > 24) return false;
      return true;
    };
    // The first column of the inside on the middle row, from the left.
    int first = 0;
    while (first < picture.width / 2 && !near(picture.At(first, y))) ++first;
    const int nameStart = picture.width / 2 - CUserNameState::kNameLeft;
    EXPECT_GE(nameStart - first, 4) << path << ": the inside starts at column " << first << ", the name at "
                                    << nameStart;
  }
}

// The scores screen writes the table's name and headings on the coloured band of each map's table, in
// the ink that stands out from the band there: on every band it reads at least 4 to 1.
TEST(Pictures, TheScoreTablesBandsTakeAnInkThatReads) {
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || e.path != "SCORES/IMAGES/LARGETABS") continue;
    for (int frame = e.first; frame <= e.last; ++frame) {
      const std::string path = e.path + "/" + std::to_string(frame) + ".PNG";
      RgbaPicture picture;
      ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
      // The table's picture is centred on its place.
      const uint8_t* p = picture.At(CScoresState::kBandProbeX - (CScoresState::kTableX - picture.width / 2),
                                    CScoresState::kBandProbeY - (CScoresState::kTableY - picture.height / 2));
      const COLORREF band = RGB(p[0], p[1], p[2]);
      EXPECT_GE(ColourContrast(CScoresState::BandInk(band), band), 4.0) << path;
    }
  }
}

// The top bar writes "Deadline" over the deadline meter from the career's fourth level on, both placed by
// their centres: the meter's frame (a sprite, drawn over the strip the label is written on) shows nothing
// over the label's letters, and the bar and the expert notch stand inside the rows it shows.
TEST(Pictures, TheDeadlineMeterLeavesItsLabelAboveIt) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);

  // The frame as the game composes it; its shown rows on the screen (the key colour shows nothing).
  const std::vector<uint8_t> script = ReadDataFile("GAME/IMAGES/BAR/OPP/METER/1.ZIM");
  ASSERT_FALSE(script.empty());
  CDibImage frame;
  ASSERT_GT(RunZimScript(&source, reinterpret_cast<const char*>(script.data()), static_cast<int>(script.size()),
                         &frame, 9, 24, nullptr, nullptr, 0),
            0);
  const int height = static_cast<int>(frame.GetHeight());
  int shownTop = INT32_MAX, shownBottom = INT32_MIN;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < static_cast<int>(frame.GetWidth()); ++x) {
      const DibRgbQuad c = frame.GetPixelColor(x, y, false);
      if (c.rgbRed == 255 && c.rgbGreen == 0 && c.rgbBlue == 255) continue;
      // Rows count from the bottom of the picture.
      const int row = CTopBar::kMeterY - height / 2 + (height - 1 - y);
      shownTop = std::min(shownTop, row);
      shownBottom = std::max(shownBottom, row);
    }
  ASSERT_LE(shownTop, shownBottom) << "the frame shows nothing";

  // The label's letters, laid out as the top bar lays them out, in the shipped face.
  CZekInfo fonts, english;
  ASSERT_TRUE(english.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  CZekText text;
  ASSERT_TRUE(InitShippedFaces(&source, &fonts, &text, "deadline_fonts"));
  const std::string label = english.GetString("string", "ID", "ZIS_TOPBAR_DEADLINE", "val", "Deadline");
  LONG l = CTopBar::kDeadlineLabelX - CTopBar::kLabelWidth / 2, t = CTopBar::kLabelY - CTopBar::kLabelHeight / 2;
  LONG r = l + CTopBar::kLabelWidth, b = t + CTopBar::kLabelHeight;
  ASSERT_TRUE(text.DrawText(nullptr, nullptr, label.c_str(), l, t, r, b, "Primary", CTopBar::kLabelSize,
                            CTopBar::kLabelSize, 0xFFFFFF, 255, 0, 0, 0, 0, 0, CTopBar::kLabelFlags | kTextMeasure, 0));
  text.Term();
  EXPECT_GE(t, 0) << "the label's letters start inside the window, at row " << t;
  EXPECT_GT(shownTop, b) << "the meter's frame covers the label's letters from row " << shownTop << "; they reach row "
                         << b;

  std::map<int, std::pair<int, int>> sizes = FrameSizes("GAME/IMAGES/BAR/OPP/METER");  // bar and notch frames
  ASSERT_EQ(sizes.size(), 4u) << "frames 2 to 5 are pictures";
  const struct {
    int frame, centreY;
  } inside[] = {{2, CTopBar::kMeterY + CTopBar::kMeterBarDy},
                {4, CTopBar::kMeterY + CTopBar::kMeterBarDy},
                {5, CTopBar::kMeterY + CTopBar::kMeterBarDy},
                {3, CTopBar::kMeterY + 1}};
  for (const auto& p : inside) {
    const int h = sizes[p.frame].second;
    EXPECT_GE(p.centreY - h / 2, shownTop) << "frame " << p.frame;
    EXPECT_LE(p.centreY - h / 2 + h - 1, shownBottom) << "frame " << p.frame;
  }
}


// The top bar writes its labels centred over the numbers, with a picture beside three of them (the
// earnings' coin, the elapsed time's clock, the appeal's smiley) reaching up into the labels' line: each
// label's letters, in the shipped face and English text, stand clear of the picture beside it.
TEST(Pictures, TheTopBarLabelsStandClearOfThePicturesBesideThem) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  CZekInfo fonts, english;
  ASSERT_TRUE(english.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  CZekText text;
  ASSERT_TRUE(InitShippedFaces(&source, &fonts, &text, "topbar_fonts"));
  std::map<int, std::pair<int, int>> sizes = FrameSizes("GAME/IMAGES/TOPBAR/ICONS");
  const struct {
    const char* key;
    int labelX;
    int frame, iconX, iconY;
  } rows[] = {
      {"ZIS_TOPBAR_CAREER_EARNINGS", CTopBar::kEarningsLabelX, 1, CTopBar::kEarningsIconX, CTopBar::kEarningsIconY},
      {"ZIS_TOPBAR_ELAPSED_TIME", CTopBar::kElapsedLabelX, 7, CTopBar::kClockIconX, CTopBar::kClockIconY},
      {"ZIS_TOPBAR_APPEAL", CTopBar::kAppealLabelX, 2, CTopBar::kSmileyX, CTopBar::kSmileyY},
      {"ZIS_TOPBAR_APPEAL", CTopBar::kAppealLabelX, 3, CTopBar::kSmileyX, CTopBar::kSmileyY},
      {"ZIS_TOPBAR_APPEAL", CTopBar::kAppealLabelX, 4, CTopBar::kSmileyX, CTopBar::kSmileyY},
  };
  for (const auto& row : rows) {
    const char* label = english.GetString("string", "ID", row.key, "val", nullptr);
    ASSERT_NE(label, nullptr) << row.key;
    LONG l = row.labelX - CTopBar::kLabelWidth / 2, t = CTopBar::kLabelY - CTopBar::kLabelHeight / 2;
    LONG r = l + CTopBar::kLabelWidth, b = t + CTopBar::kLabelHeight;
    ASSERT_TRUE(text.DrawText(nullptr, nullptr, label, l, t, r, b, "Primary", CTopBar::kLabelSize, CTopBar::kLabelSize,
                              0xFFFFFF, 255, 0, 0, 0, 0, 0, CTopBar::kLabelFlags | kTextMeasure, 0));
    ASSERT_EQ(sizes.count(row.frame), 1u) << "icon frame " << row.frame;
    const auto [w, h] = sizes[row.frame];
    const int left = row.iconX - w / 2, top = row.iconY - h / 2, right = left + w - 1, bottom = top + h - 1;
    const bool apart = r < left || l > right || b < top || t > bottom;
    EXPECT_TRUE(apart) << "\"" << label << "\" takes (" << l << ", " << t << ")-(" << r << ", " << b << "); icon frame "
                       << row.frame << " takes (" << left << ", " << top << ")-(" << right << ", " << bottom << ")";
  }
  text.Term();
}

// The folder of an image set a screen names: its first word, IMAGES, then the other words
// ("ENDLESS_BUTTONS_MENU" is ENDLESS/IMAGES/BUTTONS/MENU).
std::string ImageSetFolder(std::string set) {
  const size_t first = set.find('_');
  if (first == std::string::npos) return set;
  std::replace(set.begin(), set.end(), '_', '/');
  return set.substr(0, first) + "/IMAGES" + set.substr(first);
}

// The level dialog's panel is centred on its place, the level buttons stand left on it, five rows apart,
// and each row's flag is painted into the panel's picture beside its button: every button keeps clear of
// the panel's rim, and each flag stands on its button's row.
TEST(Pictures, TheLevelDialogsButtonsKeepOffTheRimBesideTheirFlags) {
  std::map<std::string, std::pair<int, int>> sizes = PictureSizes();
  ASSERT_EQ(sizes.count("LEVEL/IMAGES/DIALOG"), 1u);
  ASSERT_EQ(sizes.count("LEVEL/IMAGES/FLAGS"), 1u);
  const auto [panelW, panelH] = sizes["LEVEL/IMAGES/DIALOG"];
  constexpr int kRim = 12;
  for (int level = 1; level <= 30; ++level) {
    char name[64];
    CLevelState::LevelButtonImage(level, name, sizeof(name));
    const std::string path = ImageSetFolder(name);
    ASSERT_EQ(sizes.count(path), 1u) << path;
    const auto [w, h] = sizes[path];
    const int slot = (level - 1) % CLevelState::kSlots + 1;
    // In the panel picture's own coordinates: the panel's place is its centre.
    int x = 0, y = 0, flagX = 0, flagY = 0;
    CLevelState::SlotPosition(slot, panelW / 2, panelH / 2, &x, &y);
    CLevelState::FlagPosition(slot, panelW / 2, &flagX, &flagY);
    EXPECT_GE(x - w / 2, kRim) << path;
    EXPECT_GE(y - h / 2, kRim) << path;
    EXPECT_LE(x - w / 2 + w, panelW - kRim) << path;
    EXPECT_LE(y - h / 2 + h, panelH - kRim) << path;
    EXPECT_NEAR(flagY, y, 1) << "the flag of level " << level;
    EXPECT_GT(flagX - sizes["LEVEL/IMAGES/FLAGS"].first / 2, x - w / 2 + w) << "the flag of level " << level;
  }
}

// The level dialog (the passport) carries its heading on the band above its first row of levels, in the
// clean copy the page is painted from and in the painted frame: the accent ribbon of a dialog's title
// stands there, as on the other dialogs, instead of an empty band.
TEST(Pictures, TheLevelDialogIsHeadedAboveItsFirstRow) {
  const auto [panelW, panelH] = PictureSizes()["LEVEL/IMAGES/DIALOG"];
  const int buttonH = PictureSizes()["LEVEL/IMAGES/BUTTONS/LEVELA"].second;
  int x = 0, y = 0;
  CLevelState::SlotPosition(1, panelW / 2, panelH / 2, &x, &y);
  const int firstRowTop = y - buttonH / 2;
  ASSERT_GT(firstRowTop, 40);
  for (int frame : {0, 1}) {
    SCOPED_TRACE(frame);
    RgbaPicture panel;
    ASSERT_TRUE(DecodePng(ReadDataFile("LEVEL/IMAGES/DIALOG/" + std::to_string(frame) + ".PNG"), &panel));
    int accent = 0;
    for (int row = 0; row < firstRowTop; ++row)
      for (int column = panelW / 4; column < panelW * 3 / 4; ++column) {
        const uint8_t* p = panel.At(column, row);
        accent += p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 90 ? 1 : 0;
      }
    EXPECT_GT(accent, 1000) << "pixels of the heading's ribbon above the first row";
  }
}

// Each level's button in the level dialog, and the pennant beside it, name the level as its title does, the
// city's name apart: tutorial level 2 is "Tutorial B" (pennant "B"), career level 4 "Level 1" (pennant "1").
// Artgen writes the caption from the manifest's label, its words divided by "-", and the pennant's text from
// LevelShownName.
TEST(Pictures, TheLevelButtonsNameTheLevelsAsTheirTitlesDo) {
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  std::map<std::string, std::string> labels;  // path -> label
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone) labels[e.path] = e.label;
  auto words = [](std::string text) {
    for (char& c : text) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  };
  for (int level = 1; level <= 30; ++level) {
    char name[64];
    CLevelState::LevelButtonImage(level, name, sizeof(name));
    const std::string path = ImageSetFolder(name);
    ASSERT_EQ(labels.count(path), 1u) << path;
    const bool tutorial = level <= 3;
    const char* format = english.GetString("string", "ID", tutorial ? "ZIS_LEVELMGR_TITLE_TUTORIAL"
                                                                    : "ZIS_LEVELMGR_TITLE_CAREER", "val", nullptr);
    ASSERT_NE(format, nullptr);
    // The title without its city ("%s"), the level's letter or number in its place.
    std::string title = format;
    const size_t city = title.find("%s");
    ASSERT_NE(city, std::string::npos) << format;
    title.erase(city, 2);
    const size_t number = title.find(tutorial ? "%c" : "%i");
    ASSERT_NE(number, std::string::npos) << format;
    title.replace(number, 2, tutorial ? std::string(1, static_cast<char>(level + 64)) : std::to_string(level - 3));
    EXPECT_EQ(words(labels[path]), words(title)) << "the button of level " << level;
    // The level's pennant beside the button shows the same letter or number.
    const std::string shown = words(title);
    EXPECT_EQ(words(LevelShownName(level)), shown.substr(shown.rfind(' ') + 1)) << "the pennant of level " << level;
  }
}

// The casual map select puts its play buttons (open or locked), its Menu button and its title over the
// backdrop, each centred on its place: every map's card and name plate, where artgen draws them, stand
// inside the screen and clear of all of them.
TEST(Pictures, TheCasualMapCardsShowClearOfTheScreensControls) {
  const std::map<std::string, std::pair<int, int>> sizes = PictureSizes();
  struct Cover {
    std::string what;
    CasualBox box;
  };
  std::vector<Cover> covers;
  auto place = [&](const std::string& what, const char* set, int x, int y) {
    const auto found = sizes.find(ImageSetFolder(set));
    if (found == sizes.end()) {
      ADD_FAILURE() << set << " is not in the manifest";
      return;
    }
    const auto [w, h] = found->second;
    covers.push_back({what, {x - w / 2, y - h / 2, w, h}});
  };
  for (const CEndlessState::ButtonPlace& b : CEndlessState::kMapButtons)
    for (const char* set : {CEndlessState::kPlayImage, CEndlessState::kLockedImage})
      place("map " + std::to_string(b.map) + "'s " + set, set, b.x, b.y);
  place("the Menu button", CEndlessState::kMenuImage, CEndlessState::kMenuX, CEndlessState::kMenuY);
  place("the title", CEndlessState::kTitleImage, CEndlessState::kTitleX, CEndlessState::kTitleY);
  ASSERT_EQ(covers.size(), 2u * CEndlessState::kMaps + 2);

  auto overlap = [](const CasualBox& a, const CasualBox& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
  };
  for (int map = 1; map <= CEndlessState::kMaps; ++map)
    for (const auto& [what, box] :
         {std::pair{"card", CasualCardBox(map)}, std::pair{"name plate", CasualPlateBox(map)}}) {
      const std::string name = "map " + std::to_string(map) + "'s " + what;
      EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.left + box.width <= kScreenWidth &&
                  box.top + box.height <= kScreenHeight)
          << name << " leaves the screen";
      for (const Cover& c : covers)
        EXPECT_FALSE(overlap(box, c.box)) << c.what << " (" << c.box.left << "," << c.box.top << " " << c.box.width
                                          << "x" << c.box.height << ") covers " << name << " (" << box.left << ","
                                          << box.top << " " << box.width << "x" << box.height << ")";
    }
}

// --- Pictures the game places by their hot spots --------------------------------------------------------

// A frame of an image set as the archive holds it (the set's folder, frame N at N.PNG).
RgbaPicture SetFrame(const std::string& folder, int frame) {
  RgbaPicture picture;
  const std::string path = folder + "/" + std::to_string(frame) + ".PNG";
  EXPECT_TRUE(DecodePng(ReadDataFile(path), &picture)) << path;
  return picture;
}

// A box of pixels, edges included; empty while right < left.
struct PixelBox {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool Empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The pixels a picture shows, as a sprite or blit puts its hot spot (its centre in whole pixels) on
// (atX, atY): the box around them.
PixelBox ShownBox(const RgbaPicture& p, int atX, int atY) {
  PixelBox box;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (!IsTransparent(p.At(x, y))) box.Add(atX - p.width / 2 + x, atY - p.height / 2 + y);
  return box;
}

// Every picture a plot shows of its house (each frame of every model's sets, and the hover and selection
// outlines), the sprites putting each picture's hot spot on the plot's position, stands inside the box the
// game clicks the model in (its anchor), so that every pixel of a house takes its click (a model whose
// yard is narrowed to that box shows only plain grass and its drive outside the yard), and inside the
// sides and front of the plot's lot, the yard the map draws there (kPlotLot) clear of the streets, rising
// above the lot's back edge no higher than kPlotRise. None is cut by the edge of its frame either, which
// would show as a straight edge through a building.
TEST(Pictures, HousePicturesStayInsideTheirBoxesAndLots) {
  // The sets drawn in the plot's coordinates, whose pictures are whole buildings (not the small glows,
  // butterflies and landscaping strips that frame themselves).
  const std::set<std::string> kPlotDrawn = {"house", "construct", "demolish", "restore", "paint", "hover", "selected"};
  int frames = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || (e.path.rfind("MAPS/HOUSES/", 0) != 0 && e.path.rfind("GAME/IMAGES/HOUSES/MOUSE/", 0) != 0))
      continue;
    const int model = HouseModelOfLabel(e.label.c_str());
    // The theme's smoke is no model's: it stands 55 pixels below the plot, on the lot.
    const CHouseAnchor anchor = GetHouseModelAnchor(model < 0 ? 0 : model);
    const PixelBox box{-anchor.x / 2, anchor.depth - anchor.y / 2, anchor.x / 2 - 1, anchor.depth + anchor.y / 2 - 1};
    for (const std::string& path : e.Files()) {
      RgbaPicture p;
      ASSERT_TRUE(DecodePng(ReadDataFile(path), &p)) << path;
      ++frames;
      const PixelBox shown = ShownBox(p, 0, model < 0 ? 55 : 0);
      if (shown.Empty()) continue;
      const std::string where = path + " shows pixels from (" + std::to_string(shown.left) + "," +
                                std::to_string(shown.top) + ") to (" + std::to_string(shown.right) + "," +
                                std::to_string(shown.bottom) + ") around its plot";
      EXPECT_TRUE(shown.left >= kPlotLot.left && shown.right <= kPlotLot.right && shown.top >= kPlotRise &&
                  shown.bottom <= kPlotLot.bottom)
          << where << ", outside the lot";
      if (model >= 0 && !HouseYardNarrowed(HouseRowOf(model))) {
        EXPECT_TRUE(shown.left >= box.left && shown.right <= box.right && shown.top >= box.top &&
                    shown.bottom <= box.bottom)
            << where << ", outside the box the game clicks model " << model << " in";
      } else if (model >= 0) {
        // A model whose yard is narrowed to its box lays plain grass over the rest of the lot, through which
        // only the plot's drive comes up to its yard; the slack of the hit test takes the yard's kerb.
        const PlotBox yard = HouseYardOf(HouseRowOf(model));
        int stray = 0;
        for (int y = 0; y < p.height; ++y)
          for (int x = 0; x < p.width; ++x) {
            const int px = x - p.width / 2, py = y - p.height / 2;
            if (IsTransparent(p.At(x, y)) || (px >= yard.left && px <= yard.right && py >= box.top - kPlotHitSlack &&
                                              py <= yard.bottom))
              continue;
            const uint8_t* c = p.At(x, y);
            const bool grass = c[0] == style::kGrass.r && c[1] == style::kGrass.g && c[2] == style::kGrass.b;
            const bool drive = std::abs(px) <= 7 && py > yard.bottom - 7;
            if (!grass && !drive && ++stray <= 3)
              ADD_FAILURE() << path << " shows (" << px << "," << py << ") around its plot outside model " << model
                            << "'s yard, which is neither grass nor its drive";
          }
      }
      if (kPlotDrawn.count(e.kind) == 0) continue;
      const int hotX = p.width / 2, hotY = p.height / 2;
      EXPECT_TRUE(shown.left > -hotX && shown.top > -hotY && shown.right < p.width - 1 - hotX &&
                  shown.bottom < p.height - 1 - hotY)
          << path << " is cut by the edge of its frame";
    }
  }
  EXPECT_GT(frames, 1000);
}

// The house menus' frame (frame 3 of "GAME_BAR_MENUS_HOUSE", blitted onto the menu plate with its hot spot
// at (589, 61); the plate shows with its hot spot at the screen's (512, 708)) runs clear of every button
// of every menu that draws it, at the places their rows put them, of the play screen's Menu and Help
// buttons over the plate's top right, of the menu's picture at the left and of its description line: no
// button straddles an edge of the frame.
TEST(Pictures, TheHouseMenuFrameRunsClearOfEveryButton) {
  constexpr int kPlateW = 1002, kPlateH = 120;
  constexpr int kPlateLeft = 512 - kPlateW / 2, kPlateTop = 708 - kPlateH / 2;
  constexpr int kRowY = 704;
  const RgbaPicture frame = SetFrame("GAME/IMAGES/BAR/MENUS/HOUSE", 3);
  ASSERT_GT(frame.width, 0);
  // The frame's pixels on the screen, where the plate shows them.
  std::vector<std::pair<int, int>> rim;
  const int frameLeft = kPlateLeft + 589 - frame.width / 2, frameTop = kPlateTop + 61 - frame.height / 2;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int sx = frameLeft + x, sy = frameTop + y;
      if (!IsTransparent(frame.At(x, y)) && sx >= kPlateLeft && sx < kPlateLeft + kPlateW && sy >= kPlateTop &&
          sy < kPlateTop + kPlateH)
        rim.emplace_back(sx, sy);
    }
  ASSERT_FALSE(rim.empty()) << "the frame shows nothing on the plate";

  struct Button {
    const char* menu;
    const char* set;  // under GAME/IMAGES/BAR/BUTTONS/
    int x;
  };
  std::vector<Button> buttons;
  auto row = [&](const char* menu, std::initializer_list<const char*> sets, int x0, int step, const char* back, int backX) {
    int x = x0;
    for (const char* set : sets) buttons.push_back({menu, set, x}), x += step;
    if (back != nullptr) buttons.push_back({menu, back, backX});
  };
  row("construct house", {"HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06"}, 400, 84, "BACK", 904);
  row("construct house, more", {"VICTORIAN", "PALACE"}, 428, 70, "BACK", 568);
  row("construct building", {"TRAINSTATION/LEVELONE", "WORKSHOP", "GARDEN", "FACTORY"}, 449, 94, "BACK", 819);
  row("construct park", {"CINEMA", "PARKSPACE", "JAZZVENUE", "MRTYCORAMASTATUE"}, 459, 89, "BACK", 815);
  row("construct shop", {"COFFEE", "FLORIST", "BOOKSTORE", "CAFE"}, 469, 84, "BACK", 805);
  row("construct service", {"WATERWORKS", "UTILITYCO", "PHNLUCKETOFFICE", "AUTOREPAIR"}, 447, 95, "BACK", 823);
  row("construct hotel", {"INN", "CHALET", "GRANDHOTEL"}, 447, 95, "BACK", 728);
  row("paint", {"PAINTCOLORS/COLORBROWN", "PAINTCOLORS/COLORLIGHTBLUE", "PAINTCOLORS/COLORPINK",
                "PAINTCOLORS/COLORORANGE", "PAINTCOLORS/COLORRED", "PAINTCOLORS/COLORYELLOW",
                "PAINTCOLORS/COLORGREEN", "PAINTCOLORS/COLORBLUE"},
      345, 70, "BACK", 905);
  for (const auto& [set, x] : {std::pair{"SELL", 397}, {"CONSTRUCTHOUSE", 500}, {"CONSTRUCTHOTEL", 618},
                               {"CONSTRUCTSERVICE", 736}, {"CONSTRUCTBUILDING", 854}, {"CONSTRUCTLANDMARK", 972}})
    buttons.push_back({"plot, own", set, x});
  row("plot or house, not owned", {"BUY", "BUYOFFERLESS", "BUYLOWBALL"}, 549, 84, "BUY", 633);
  // The house and hotel rows: n buttons from max(400, 615 + (84 - 84n) / 2), 84 apart, Demolish 124 after
  // the one before it; a run-down house's three at the first place, 84 on and 208 on. Eight buttons
  // (every unlock and a permit goal) put Demolish at 1028, past the plate's right edge.
  const char* const kHouseRow[] = {"SELL", "UPGRADE", "REPAIR", "PAINT", "INSPECT", "LANDSCAPE"};
  for (int n = 3; n <= 7; ++n) {
    const int first = std::max(400, 615 + (84 - 84 * n) / 2);
    for (int i = 0; i + 1 < n; ++i) buttons.push_back({"house", kHouseRow[i], first + 84 * i});
    buttons.push_back({"house", "DEMOLISH", first + 84 * (n - 2) + 124});
  }
  const int rundownFirst = 615 + (84 - 84 * 3) / 2;
  row("run-down house", {"SELL", "RESTORE"}, rundownFirst, 84, "DEMOLISH", rundownFirst + 208);
  row("building", {"DEMOLISH", "DONATE"}, 585, 80, "DEMOLISH", 625);
  row("park or shop", {"CLEAN", "DEMOLISH"}, 583, 84, "DEMOLISH", 625);
  row("offer", {"ACCEPT", "REJECT"}, 592, 80, nullptr, 0);
  row("tax or respond", {"PAYTAXES"}, 625, 0, "RESPONDWATER", 625);

  struct Place {
    std::string what;
    PixelBox box;
  };
  std::vector<Place> clear;
  for (const Button& b : buttons)
    clear.push_back({std::string(b.menu) + " menu's " + b.set + " at " + std::to_string(b.x),
                     ShownBox(SetFrame(std::string("GAME/IMAGES/BAR/BUTTONS/") + b.set, 1), b.x, kRowY)});
  clear.push_back({"the Menu button", ShownBox(SetFrame("PLAY/IMAGES/BUTTONS/MENU", 1), 880, 653)});
  clear.push_back({"the Help button", ShownBox(SetFrame("PLAY/IMAGES/BUTTONS/HELP", 1), 971, 653)});
  clear.push_back({"the menu's picture", ShownBox(SetFrame("GAME/IMAGES/BAR/MENUS/PLATES", 2), kPlateLeft + 64,
                                                  kPlateTop + 65)});
  PixelBox description;
  description.Add(kPlateLeft + 325, kPlateTop + 92);
  description.Add(kPlateLeft + 924, kPlateTop + 107);
  clear.push_back({"the description line", description});
  for (const Place& place : clear) {
    ASSERT_FALSE(place.box.Empty()) << place.what << " shows nothing";
    const auto hit = std::find_if(rim.begin(), rim.end(), [&](const auto& p) { return place.box.Holds(p.first, p.second); });
    EXPECT_TRUE(hit == rim.end()) << "the frame runs through " << place.what << " (" << place.box.left << ","
                              << place.box.top << ")-(" << place.box.right << "," << place.box.bottom << ") at ("
                              << (hit != rim.end() ? hit->first : 0) << "," << (hit != rim.end() ? hit->second : 0)
                              << ")";
  }
}

// The globe's hover popup of a level or gift opens beside its button, its centre moved 160 (a level's,
// above or below) or 140 (left or right) pixels from the button's place, 210 or 200 for a gift's: it
// covers no part of the button it describes, for every level place and gift place.
TEST(Pictures, GlobePopupsLeaveTheirOwnButtonsInSight) {
  const RgbaPicture popup = SetFrame("GLOBE/IMAGES/PROPPOPUPS", 0);
  int places = 0;
  for (int level = 1; level <= 50; ++level) {
    const GlobePlace* place = GetGlobeLevelPlace(level);
    if (place == nullptr) continue;
    ++places;
    const int dx[] = {0, 0, 140, 0, -140}, dy[] = {0, -160, 0, 160, 0};
    char folder[64];
    std::snprintf(folder, sizeof(folder), "GLOBE/IMAGES/PROPERTIES/LEVEL%02d", level - 3);
    const PixelBox button = ShownBox(SetFrame(folder, 1), place->x, place->y);
    const PixelBox card = ShownBox(popup, place->x + dx[place->side], place->y + dy[place->side]);
    EXPECT_TRUE(card.right < button.left || card.left > button.right || card.bottom < button.top ||
                card.top > button.bottom)
        << "level " << level << "'s popup (" << card.left << "," << card.top << ")-(" << card.right << ","
        << card.bottom << ") covers its button (" << button.left << "," << button.top << ")-(" << button.right
        << "," << button.bottom << ")";
  }
  EXPECT_EQ(places, 27);
  for (int gift = 1; gift <= 8; ++gift) {
    const GlobePlace* place = GetGlobeGiftPlace(gift);
    ASSERT_NE(place, nullptr) << gift;
    const int dx[] = {0, 0, 200, 0, -200}, dy[] = {0, -210, 0, 210, 0};
    const PixelBox button = ShownBox(SetFrame("GLOBE/IMAGES/GIFTS/GIFT" + std::to_string(gift), 1), place->x, place->y);
    const PixelBox card =
        ShownBox(SetFrame("GLOBE/IMAGES/GIFTPOPUPS", gift), place->x + dx[place->side], place->y + dy[place->side]);
    EXPECT_TRUE(card.right < button.left || card.left > button.right || card.bottom < button.top ||
                card.top > button.bottom)
        << "gift " << gift << "'s popup covers its button";
  }
}

// The passed sign centres its Perfect badge on its place on the plate and writes the perfect line in the
// rectangle beside it: no pixel of the badge lies in that rectangle (nor in the mayor's text above it), and
// the badge stays on the plate.
TEST(Pictures, ThePerfectBadgeStandsBesideThePerfectLine) {
  const PixelBox badge = ShownBox(SetFrame("GAME/IMAGES/SIGNS/PERFECT", 1), kSignPerfectX, kSignPerfectY);
  ASSERT_FALSE(badge.Empty());
  CLevelSign* sign = CreateLevelSign(kSignPassed, 0);
  ASSERT_NE(sign, nullptr);
  const RECT text = sign->GetTextRect();
  delete sign;
  const RECT line{text.left + kSignPerfectTextIndent, kSignPerfectTextTop, kSignPerfectTextRight,
                  kSignPerfectTextBottom};
  for (const RECT& r : {line, text})
    EXPECT_TRUE(badge.left >= r.right || badge.right < r.left || badge.top >= r.bottom || badge.bottom < r.top)
        << "the badge shows pixels from (" << badge.left << "," << badge.top << ") to (" << badge.right << ","
        << badge.bottom << ") over the text in (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom
        << ")";
  const auto [plateW, plateH] = FrameSizes("GAME/IMAGES/SIGNS/MAYORMESSAGE")[kSignPlateFrame];
  EXPECT_GE(badge.left, 0);
  EXPECT_GE(badge.top, 0);
  EXPECT_LT(badge.right, plateW);
  EXPECT_LT(badge.bottom, plateH);
}

// A casual game has no clock: the help pages it shows (the same pictures as the career's, the last one
// left out) speak of a clock, a deadline or a time limit only as the career's.
TEST(Pictures, TheHelpPagesOfCasualGamesSpeakOfTheClockOnlyAsTheCareers) {
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  for (int page = 1; page <= CGameplayState::PageCount(1); ++page) {
    const std::string key = "HELP_PAGE_" + std::to_string(CGameplayState::PageFrame(page)) + "_BODY";
    const std::string body = english.GetString("text", "id", key.c_str(), "val", "");
    ASSERT_FALSE(body.empty()) << key;
    const std::string lower = Lower(body);
    const bool speaksOfTime = lower.find("clock") != std::string::npos ||
                              lower.find("deadline") != std::string::npos ||
                              lower.find("time limit") != std::string::npos ||
                              lower.find("time runs out") != std::string::npos;
    if (speaksOfTime) { EXPECT_NE(lower.find("career"), std::string::npos) << "page " << page << ": " << body; }
  }
}

// The tips point at a bar button with an arrow pointing down at its top centre, placed as the game places it.
// For every bar button of the manifest, centred on the buttons' row, that arrow, bounce included, stays
// below the tabs' titles and counts: no arrow at a button covers what a tab over it says.
TEST(Pictures, AnArrowAtABarButtonLeavesTheTabsTitlesAndCountsClear) {
  const std::map<int, std::pair<int, int>> arrow = FrameSizes("GAME/IMAGES/POPUPS/ARROWS/DIR2");
  ASSERT_FALSE(arrow.empty());
  const auto [arrowW, arrowH] = arrow.begin()->second;
  int left = 0, top = 0, right = 0, bottom = 0;
  CBarTabs::GetHeaderBounds(&left, &top, &right, &bottom);
  int headersEnd = INT_MIN;  // the first screen row below every tab's header
  for (int kind = kBarTabMoney; kind <= kBarTabBlueprints; ++kind) {
    std::map<int, std::pair<int, int>> frames = FrameSizes(ImageSetFolder(CBarTabs::GetImageSetName(kind)));
    ASSERT_EQ(frames.count(2), 1u) << "tab " << kind;
    headersEnd = std::max(headersEnd, CBarTabs::GetTabY(kind) - frames[2].second / 2 + bottom);
  }
  int buttons = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || (e.path.rfind("GAME/IMAGES/BAR/BUTTONS/", 0) != 0 && e.path.rfind("GAME/IMAGES/BAR/RES/BUTTONS/", 0) != 0))
      continue;
    ++buttons;
    const int buttonTop = kBarButtonRowY - e.height / 2;
    const TipArrowPoint at = KeepTipArrowOnScreen(PlaceTipArrow(512, buttonTop, 2, arrowW, arrowH), 2, arrowW, arrowH);
    // The arrow bounces down, towards the button, from where it is placed.
    EXPECT_GE(at.y - arrowH / 2, headersEnd) << e.path << " (" << e.width << "x" << e.height << ")";
  }
  EXPECT_GT(buttons, 100);
}

}  // namespace
