#include "engine/imagecodec/DibImageWMF.h"

#include <cstdlib>

namespace {

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;

}  // namespace

CDibImageWMF::CDibImageWMF() : CDibImage(DIB_FORMAT_WMF), m_playWidth(0), m_playHeight(0) {}
CDibImageWMF::~CDibImageWMF() = default;

bool CDibImageWMF::ReadPlaceable(CDibFile* hFile, int32_t start, int32_t& width, int32_t& height) {
  uint8_t ph[22];
  if (!hFile->Seek(start, 0) || hFile->Read(ph, 1, sizeof(ph)) != sizeof(ph)) return false;
  if (ntohl(U32(ph)) != kPlaceableKey) return false;
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= ntohs(U16(ph + 2 * i));
  if (sum != ntohs(U16(ph + 20))) return false;
  const int32_t inch = ntohs(U16(ph + 14));
  if (inch < 1 || inch > 2540) return false;
  uint8_t mh[18];
  if (hFile->Read(mh, 1, sizeof(mh)) != sizeof(mh)) return false;
  const uint16_t type = ntohs(U16(mh));
  if (type != 1 && type != 2) return false;
  // The metafile's size is counted in 16-bit words.
  const int64_t bytes = static_cast<int64_t>(ntohl(U32(mh + 6))) * 2;
  if (bytes > static_cast<int64_t>(hFile->Size()) - start - static_cast<int64_t>(sizeof(ph))) return false;
  const int32_t boxW = std::abs(I16(ph + 10) - I16(ph + 6));
  const int32_t boxH = std::abs(I16(ph + 12) - I16(ph + 8));
  width = (boxW * kScreenDpi + inch / 2) / inch;
  height = (boxH * kScreenDpi + inch / 2) / inch;
  return true;
}

bool CDibImageWMF::ReadEnhanced(CDibFile* hFile, int32_t start, int32_t& width, int32_t& height) {
  uint8_t eh[100];
  if (!hFile->Seek(start, 0) || hFile->Read(eh, 1, sizeof(eh)) != sizeof(eh)) return false;
  if (ntohl(U32(eh)) != 1 || ntohl(U32(eh + 40)) != kEmfSignature) return false;
  const int64_t bytes = ntohl(U32(eh + 48));
  if (bytes < static_cast<int64_t>(sizeof(eh)) || bytes > static_cast<int64_t>(hFile->Size()) - start) return false;
  const int64_t w = static_cast<int64_t>(static_cast<int32_t>(ntohl(U32(eh + 16)))) - static_cast<int32_t>(ntohl(U32(eh + 8)));
  const int64_t h = static_cast<int64_t>(static_cast<int32_t>(ntohl(U32(eh + 20)))) - static_cast<int32_t>(ntohl(U32(eh + 12)));
  // Inverted or overflowing bounds measure as empty.
  width = (w > 0 && w <= INT32_MAX) ? static_cast<int32_t>(w) : 0;
  height = (h > 0 && h <= INT32_MAX) ? static_cast<int32_t>(h) : 0;
  return true;
}

bool CDibImageWMF::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  m_playWidth = m_playHeight = 0;
  const int32_t start = hFile->Tell();
  int32_t width = 0, height = 0;
  if (!ReadPlaceable(hFile, start, width, height) && !ReadEnhanced(hFile, start, width, height)) {
    SetLastError("corrupted WMF");
    return false;
  }
  if (info.nEscape == -1) {
    SetHeaderOnly(static_cast<uint32_t>(width), static_cast<uint32_t>(height), DIB_FORMAT_WMF);
    SetLastError("output dimensions returned");
    return true;
  }
  if (width == 0 || height == 0) {
    SetLastError("empty WMF");
    return false;
  }
  if (width > kMaxPixels) {
    height = static_cast<int32_t>(static_cast<int64_t>(height) * kMaxPixels / width);
    width = kMaxPixels;
  }
  if (height > kMaxPixels) {
    width = static_cast<int32_t>(static_cast<int64_t>(width) * kMaxPixels / height);
    height = kMaxPixels;
  }
  m_playWidth = width;
  m_playHeight = height;
  SetLastError("metafile playback not supported");
  return false;
}
