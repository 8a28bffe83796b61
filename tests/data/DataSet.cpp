/*
 * Helpers that let the tests reach the shipped archive folder through DataFolder: they walk its
 * tree, read whole files, parse the manifest and decode pictures into RGBA. ReadManifest and
 * ReadOptionalNames each reopen and re-split the manifest through ManifestLines and skip each
 * other's lines. Both report bad lines with gtest's ADD_FAILURE or EXPECT, so they are meant to be
 * called from inside a running test.
 */
#include "data/DataSet.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
#include "platform/Win32File.h"

const char* DataFolder() { return ZEK_DATA_LINK; }

namespace {

// Recurses depth first; prefix carries the path relative to the archive root, so a file two
// folders down is listed as "A/B/C.PNG".
void Walk(const std::string& folder, const std::string& prefix, bool withFolders, int depth,
          std::vector<std::string>* out) {
  std::vector<std::string> names;
  // Depths 0 to 16 are read, and anything deeper is dropped; a folder that cannot be listed adds
  // nothing and raises no failure.
  if (depth > 16 || !PlatformListFolder(folder.c_str(), &names)) return;
  for (const std::string& name : names) {
    const std::string full = folder + "/" + name;
    PlatformFileInfo info;
    // An entry whose stat fails is skipped silently.
    if (!PlatformStatPath(full.c_str(), &info)) continue;
    if (info.isFolder) {
      // A folder is pushed before its contents, so "A/" comes ahead of "A/B.PNG".
      if (withFolders) out->push_back(prefix + name + "/");
      Walk(full, prefix + name + "/", withFolders, depth + 1, out);
    } else {
      out->push_back(prefix + name);
    }
  }
}

}  // namespace

std::vector<std::string> ListDataPaths(bool withFolders) {
  std::vector<std::string> out;
  Walk(DataFolder(), "", withFolders, 0, &out);
  return out;
}

std::vector<uint8_t> ReadDataFile(const std::string& relativePath) {
  std::vector<uint8_t> bytes;
  const std::string full = std::string(DataFolder()) + "/" + relativePath;
  PlatformFileInfo info;
  // Missing paths and folders give an empty result, as does an empty file, so callers cannot tell
  // these cases apart.
  if (!PlatformStatPath(full.c_str(), &info) || info.isFolder) return bytes;
  FILE* f = PlatformOpenFile(full.c_str(), "rb");
  if (!f) return bytes;
  // The buffer is sized from the stat result; a short read clears it, so callers never see a
  // partial file.
  bytes.resize(static_cast<size_t>(info.size));
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

bool LoadDataInfo(const std::string& relativePath, CZekInfo* info) {
  const std::vector<uint8_t> bytes = ReadDataFile(relativePath);
  // An empty or unreadable file returns false without calling Load.
  return !bytes.empty() && info->Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

bool InitShippedFaces(CRezFileSource* source, CZekInfo* fonts, CZekText* text, const std::string& cacheName) {
  // The steps short-circuit in order: the font list, then FreeType, then the text setup, with its
  // cache under gtest's temporary folder.
  return fonts->Load("INFO\\GAME.ZIF", source) && InitFreeType() &&
         text->Init(fonts, source, (testing::TempDir() + "/" + cacheName).c_str(), true);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string UpperExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name, so "A.B/C" gives ""; "NAME." gives "" as
  // well, because the text after the dot is empty.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

int FrameNumberOf(const std::string& name) {
  size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  int n = 0;
  // For example, "FRAME12B3" skips to the first digit and reads only the first run of digits,
  // giving 12.
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) n = n * 10 + (name[i] - '0');
  return n;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbaPicture* picture) {
  png_image image;
  // The simplified libpng API needs a zeroed struct with its version set before begin_read.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // Transparency is taken from the file's own format before format is overwritten with the RGBA
  // output layout.
  picture->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE uses the format just set, so 4 bytes per pixel: a 3 by 2 image takes 24 bytes.
  picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 asks for packed rows; a failed finish frees the image and returns false.
  if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

std::vector<std::string> ManifestEntry::Files() const {
  // Tone entries and single pictures yield the path itself. For example, frames 1 to 3 yield
  // path/1.PNG, path/2.PNG and path/3.PNG, and first > last yields nothing.
  if (tone || first < 0) return {path};
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(path + "/" + std::to_string(n) + ".PNG");
  return out;
}

namespace {

// Every line of the manifest split into its fields; comments and blank lines left out.
std::vector<std::vector<std::string>> ManifestLines(std::vector<std::string>* texts) {
  std::vector<std::vector<std::string>> out;
  std::ifstream file(ZEK_DATA_MANIFEST);
  // A manifest that will not open fails the test, and the read loop then returns no lines.
  EXPECT_TRUE(file.good()) << ZEK_DATA_MANIFEST;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string word; in >> word;) f.push_back(word);
    // Only a first word starting with '#' marks a comment; texts grows in step with out, so index
    // i names the same line in both.
    if (f.empty() || f[0][0] == '#') continue;
    out.push_back(f);
    texts->push_back(line);
  }
  return out;
}

}  // namespace

// Case-sensitive, and only '*' is special. For example, pattern "A*C" against "ABBC": 'A' matches,
// the star records resume=1, 'C' fails against both 'B's as resume moves on, then it matches the
// last character. An empty pattern matches only an empty name.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  // Iterative glob match: on a mismatch, the last "*" takes one more character.
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<OptionalName> ReadOptionalNames() {
  std::vector<OptionalName> out;
  std::vector<std::string> texts;
  const std::vector<std::vector<std::string>> lines = ManifestLines(&texts);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string>& f = lines[i];
    // Every other line type is left to ReadManifest.
    if (f[0] != "optional") continue;
    if (f.size() != 3) {
      ADD_FAILURE() << "manifest line: " << texts[i];
      continue;
    }
    const bool knownKind = std::any_of(std::begin(kOptionalKinds), std::end(kOptionalKinds),
                                       [&](const char* k) { return f[2] == k; });
    const bool nameOk = std::all_of(f[1].begin(), f[1].end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '*';
    });
    if (!knownKind || !nameOk) {
      // The suffix names the field that failed: " (name)" when the kind was known.
      ADD_FAILURE() << "manifest line: " << texts[i] << (knownKind ? " (name)" : " (kind)");
      continue;
    }
    out.push_back(OptionalName{f[1], f[2]});
  }
  return out;
}

std::vector<ManifestEntry> ReadManifest() {
  std::vector<ManifestEntry> out;
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> lines = ManifestLines(&texts);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string>& f = lines[i];
    const std::string& line = texts[i];
    // ReadOptionalNames checks these.
    if (f[0] == "optional") continue;
    ManifestEntry e;
    // The dormant flag is stripped before the size checks, so an image line may carry seven words.
    if (f.size() > 2 && f.back() == "dormant") {
      e.dormant = true;
      f.pop_back();
    }
    if (f[0] == "tone" && f.size() >= 4) {
      e.tone = true;
      e.path = f[1];
      // tone PATH [KIND] FREQ MS [RATE] [CHANNELS] [BITS], or tone PATH score NAME [RATE] [CHANNELS] [BITS]
      size_t at = 2;
      // A third word that starts with a digit means KIND was omitted. For example, "tone P sine
      // 440 200 11025" gives kind "sine" and at=3, skips FREQ and MS to at=5, and sets rate to
      // 11025.
      e.kind = std::isdigit(static_cast<unsigned char>(f[2][0])) ? "tone" : f[at++];
      at += e.kind == "score" ? 1 : 2;
      int* const format[] = {&e.rate, &e.channels, &e.bits};
      // At most three trailing numbers are read, in the order rate, channels, bits; further words
      // are ignored, and a field that does not parse keeps its default after failing the test.
      for (int k = 0; k < 3 && at < f.size(); ++k, ++at)
        if (std::sscanf(f[at].c_str(), "%d", format[k]) != 1) ADD_FAILURE() << line;
      out.push_back(e);
      continue;
    }
    // An image line is image PATH FRAMES SIZE KIND LABEL, six words.
    if (f[0] != "image" || f.size() != 6) {
      ADD_FAILURE() << "manifest line: " << line;
      continue;
    }
    e.path = f[1];
    // "-" keeps first = last = -1, so Files yields the single path; a range looks like "1-8". A
    // field that does not parse still lets the entry be added after the failure is reported.
    if (f[2] != "-" && std::sscanf(f[2].c_str(), "%d-%d", &e.first, &e.last) != 2) ADD_FAILURE() << line;
    if (f[3] != "-" && std::sscanf(f[3].c_str(), "%dx%d", &e.width, &e.height) != 2) ADD_FAILURE() << line;
    e.kind = f[4];
    e.label = f[5];
    out.push_back(e);
  }
  return out;
}

bool DecodePicture(const std::string& path, const std::vector<uint8_t>& bytes, RgbaPicture* picture) {
  const std::string ext = UpperExtension(path);
  if (ext == "PNG") return DecodePng(bytes, picture);
  // Extensions are compared upper-cased, so ".jpg" is accepted too; any other extension returns
  // false.
  if ((ext != "JPG" && ext != "JP2") || bytes.empty()) return false;
  CDibImage image;
  if (!image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), ext == "JPG" ? DIB_FORMAT_JPG : DIB_FORMAT_JP2))
    return false;
  if (image.GetBpp() != 24) return false;
  picture->width = static_cast<int>(image.GetWidth());
  picture->height = static_cast<int>(image.GetHeight());
  picture->hasAlpha = false;
  // The buffer starts at 255 and the loop writes only red, green and blue, so alpha stays opaque.
  picture->rgba.assign(static_cast<size_t>(picture->width) * picture->height * 4, 255);
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      // The codec library counts rows from the bottom.
      const DibRgbQuad c = image.GetPixelColor(x, picture->height - 1 - y, false);
      // For example, in a width 10 image, pixel (2,1) starts at byte (1*10+2)*4 = 48.
      uint8_t* p = &picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4];
      p[0] = c.rgbRed;
      p[1] = c.rgbGreen;
      p[2] = c.rgbBlue;
    }
  }
  return true;
}
