// The shipped data set as the game finds it: the folder archive behind the link beside the executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRezFileSource;
class CZekInfo;
class CZekText;

// The main archive folder through the link the build puts beside the executable.
const char* DataFolder();

// Every file of the archive folder as a path relative to it ("INFO/BUILD.ZIF"), in byte order; folders
// are listed too when asked, with a trailing "/".
std::vector<std::string> ListDataPaths(bool withFolders);

// One entry of data/manifest.txt (its header describes the line format), as the build writes it.
struct ManifestEntry {
  bool tone = false;
  std::string path;
  // Image sets: the frames' range; a single picture (frames "-") has first = last = -1.
  int first = -1;
  int last = -1;
  int width = 0;  // 0 when the kind fixes the size ("-")
  int height = 0;
  std::string kind;
  std::string label;
  bool dormant = false;  // marked "dormant": shipped, though no path of the shipped game reaches it
  // Sounds: the format the line gives (tonegen's defaults where it gives none); kind holds the tone's kind,
  // recipe or "score".
  int rate = 22050;
  int channels = 1;
  int bits = 16;
  // The archive paths this entry makes: the picture, each frame of the set, or the sound.
  std::vector<std::string> Files() const;
};
// Every entry in file order; a line that cannot be read fails the calling test (and is left out).
std::vector<ManifestEntry> ReadManifest();

// One "optional NAME KIND" line: a name whose miss the game's miss record may hold without a fault in
// the data set. KIND is one of kOptionalKinds (listed in the order of the game's miss kinds); "*" in the
// name stands for any characters.
struct OptionalName {
  std::string name;
  std::string kind;
};
inline constexpr const char* kOptionalKinds[] = {"image", "frame", "sound", "animation",
                                                 "font",  "topic", "text",  "format"};
// The optional lines in file order; a line of another form, an unknown kind or a name the game could not
// look up (only upper-case letters, digits, "_" and "*") fails the calling test and is left out.
std::vector<OptionalName> ReadOptionalNames();
// Whether the name matches the pattern, "*" standing for any run of characters.
bool MatchesPattern(const std::string& pattern, const std::string& name);

// The whole file, or empty when it cannot be read.
std::vector<uint8_t> ReadDataFile(const std::string& relativePath);

// An info file of the archive, parsed as the game parses it; false when it is missing or does not parse.
bool LoadDataInfo(const std::string& relativePath, CZekInfo* info);

// The shipped faces as the game sets them up from INFO/GAME.ZIF, for laying text out as the screens do:
// fonts receives the font list text keeps using, the faces' cache goes to the folder named cacheName in
// the test's temporary folder. False when a step fails.
bool InitShippedFaces(CRezFileSource* source, CZekInfo* fonts, CZekText* text, const std::string& cacheName);

// The text with its ASCII letters made small.
std::string Lower(std::string text);

// The extension after the last "." of the last part, upper-cased ("" when there is none).
std::string UpperExtension(const std::string& path);

// The frame number the image sets take from a resource name: the digits from the first digit on (0 when
// the name has none).
int FrameNumberOf(const std::string& name);

// A decoded PNG as 8-bit RGBA rows; hasAlpha tells whether the file itself carries transparency.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaPicture* picture);
// Any picture of the data set by its extension: PNG as above; JPEG and JPEG 2000 through the game's
// image codec library (24-bit, never transparent).
bool DecodePicture(const std::string& path, const std::vector<uint8_t>& bytes, RgbaPicture* picture);
