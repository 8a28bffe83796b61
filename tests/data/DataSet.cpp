#include "data/DataSet.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/Win32File.h"

const char* DataFolder() { return ZEK_DATA_LINK; }

namespace {

void Walk(const std::string& folder, const std::string& prefix, bool withFolders, int depth,
          std::vector<std::string>* out) {
  std::vector<std::string> names;
  if (depth > 16 || !PlatformListFolder(folder.c_str(), &names)) return;
  for (const std::string& name : names) {
    const std::string full = folder + "/" + name;
    PlatformFileInfo info;
    if (!PlatformStatPath(full.c_str(), &info)) continue;
    if (info.isFolder) {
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
  if (!PlatformStatPath(full.c_str(), &info) || info.isFolder) return bytes;
  FILE* f = PlatformOpenFile(full.c_str(), "rb");
  if (!f) return bytes;
  bytes.resize(static_cast<size_t>(info.size));
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

std::string UpperExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

int FrameNumberOf(const std::string& name) {
  size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  int n = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) n = n * 10 + (name[i] - '0');
  return n;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbaPicture* picture) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  picture->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}
