// The shipped data set as the game finds it: the folder archive behind the link beside the executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The main archive folder through the link the build puts beside the executable.
const char* DataFolder();

// Every file of the archive folder as a path relative to it ("INFO/BUILD.ZIF"), in byte order; folders
// are listed too when asked, with a trailing "/".
std::vector<std::string> ListDataPaths(bool withFolders);

// The whole file, or empty when it cannot be read.
std::vector<uint8_t> ReadDataFile(const std::string& relativePath);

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
