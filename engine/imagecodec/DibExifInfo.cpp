/*
 * Reads a JPEG's marker segments into owned buffers and fills an EXIFINFO, either the caller's or
 * the object's own, with frame size, comment and EXIF fields. DecodeExif walks the markers from
 * SOI and keeps each segment, length bytes included, in m_Sections. JFIF and unwanted COM or APP1
 * segments are freed again at once, SOF segments give size and colour, and SOS ends the walk.
 * process_EXIF fixes the byte order from the TIFF header, then ProcessExifDir walks the
 * directories recursively, reading every number through Get16u and Get32u in that order. Buffers
 * live until DiscardData, which the next decode and the destructor call, so ThumbnailPointer is
 * valid only until then.
 */
#include "engine/imagecodec/DibExifInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// JPEG marker codes (the byte after 0xFF). DHT, JPG and DAC fall inside the SOF0..SOF15 range but
// are not frame headers.
enum : int {
  M_SOF0 = 0xC0, M_SOF15 = 0xCF, M_DHT = 0xC4, M_JPG = 0xC8, M_DAC = 0xCC,
  M_SOI = 0xD8, M_EOI = 0xD9, M_SOS = 0xDA, M_JFIF = 0xE0, M_EXIF = 0xE1, M_COM = 0xFE,
};

// Sizes of the twelve TIFF value formats.
const int kBytesPerFormat[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// Codes 1..12 index kBytesPerFormat directly, so entry 0 is never used; for example FMT_URATIONAL
// (5) is 8 bytes.
enum : int {
  FMT_BYTE = 1, FMT_STRING, FMT_USHORT, FMT_ULONG, FMT_URATIONAL, FMT_SBYTE, FMT_UNDEFINED,
  FMT_SSHORT, FMT_SLONG, FMT_SRATIONAL, FMT_SINGLE, FMT_DOUBLE,
};

// Tags read from each 12-byte directory entry; any tag not listed here is skipped.
enum : int {
  TAG_MAKE = 0x010F, TAG_MODEL = 0x0110, TAG_ORIENTATION = 0x0112, TAG_XRESOLUTION = 0x011A,
  TAG_YRESOLUTION = 0x011B, TAG_RESOLUTIONUNIT = 0x0128, TAG_DATETIME = 0x0132,
  TAG_THUMBNAIL_OFFSET = 0x0201, TAG_THUMBNAIL_LENGTH = 0x0202, TAG_EXPOSURETIME = 0x829A,
  TAG_FNUMBER = 0x829D, TAG_EXIF_OFFSET = 0x8769, TAG_EXPOSURE_PROGRAM = 0x8822,
  TAG_ISO_EQUIVALENT = 0x8827, TAG_EXIF_VERSION = 0x9000, TAG_DATETIME_ORIGINAL = 0x9003,
  TAG_COMPRESSION_LEVEL = 0x9102, TAG_SHUTTERSPEED = 0x9201, TAG_APERTURE = 0x9202,
  TAG_BRIGHTNESS = 0x9203, TAG_EXPOSURE_BIAS = 0x9204, TAG_MAXAPERTURE = 0x9205,
  TAG_SUBJECT_DISTANCE = 0x9206, TAG_METERING_MODE = 0x9207, TAG_WHITEBALANCE = 0x9208,
  TAG_FLASH = 0x9209, TAG_FOCALLENGTH = 0x920A, TAG_USERCOMMENT = 0x9286,
  TAG_EXIF_IMAGEWIDTH = 0xA002, TAG_EXIF_IMAGELENGTH = 0xA003, TAG_INTEROP_OFFSET = 0xA005,
  TAG_FOCALPLANEXRES = 0xA20E, TAG_FOCALPLANEYRES = 0xA20F, TAG_FOCALPLANEUNITS = 0xA210,
};

// Resolution and focal-plane units as factors to inches; 0 for a unit that is not known.
float UnitFactor(int unit) {
  // For example, unit 3 scales a per-unit value by 0.3937. An unknown unit gives 0, which callers
  // treat as "keep the previous factor".
  switch (unit) {
    case 1:
    case 2: return 1.0f;
    case 3: return 0.3937007874f;
    case 4: return 0.03937007874f;
    case 5: return 0.00003937007874f;
    default: return 0.0f;
  }
}

// Any number read from the block as an int: out-of-range and NaN values must not reach a plain cast.
int32_t ToInt(double v) {
  // v == v is false only for NaN, which becomes 0. The bounds are checked before the cast, so 3e9
  // becomes INT32_MAX instead of undefined behaviour.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void CopyText(char* dst, size_t dstSize, const uint8_t* src, uint64_t srcLen) {
  // The min is taken in 64 bits before narrowing to size_t; at most dstSize - 1 bytes are copied
  // and the result is always terminated.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(srcLen, dstSize - 1));
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

// With a null info the object writes into its own zeroed m_ownInfo. A caller's EXIFINFO is not
// cleared here, and decoding only overwrites the fields it finds.
CDibExifInfo::CDibExifInfo(EXIFINFO* info)
    : m_exifinfo(info ? info : &m_ownInfo), m_SectionsRead(0), m_MotorolaOrder(false), m_ExifImageWidth(0) {
  std::memset(&m_ownInfo, 0, sizeof(m_ownInfo));
  std::memset(m_Sections, 0, sizeof(m_Sections));
  m_szLastError[0] = 0;
}

CDibExifInfo::~CDibExifInfo() { DiscardData(); }

// Frees only the first m_SectionsRead entries, which is why each dropped segment is freed and then
// uncounted.
void CDibExifInfo::DiscardData() {
  for (int i = 0; i < m_SectionsRead; ++i) {
    std::free(m_Sections[i].Data);
    m_Sections[i].Data = nullptr;
  }
  m_SectionsRead = 0;
}

void CDibExifInfo::SetError(const char* message) {
  std::strncpy(m_szLastError, message, sizeof(m_szLastError) - 1);
  m_szLastError[sizeof(m_szLastError) - 1] = 0;
}

// m_MotorolaOrder is set by process_EXIF. Bytes 00 2A read as 42 in Motorola order and as 0x2A00
// in Intel order.
int CDibExifInfo::Get16u(const uint8_t* p) const {
  return m_MotorolaOrder ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

uint32_t CDibExifInfo::Get32u(const uint8_t* p) const {
  if (m_MotorolaOrder) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
  }
  return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

int32_t CDibExifInfo::Get32s(const uint8_t* p) const { return static_cast<int32_t>(Get32u(p)); }

// Reads one value of any TIFF format as a double. A rational with a zero denominator gives 0
// instead of dividing; 1/250 gives 0.004.
double CDibExifInfo::ConvertAnyFormat(const uint8_t* v, int format) const {
  switch (format) {
    // Signed formats reinterpret the raw bits at their own width first, so byte 0xFF is -1 as
    // SBYTE and 255 as BYTE.
    case FMT_SBYTE: return static_cast<int8_t>(v[0]);
    case FMT_BYTE: return v[0];
    case FMT_USHORT: return Get16u(v);
    case FMT_SSHORT: return static_cast<int16_t>(Get16u(v));
    case FMT_ULONG: return Get32u(v);
    case FMT_SLONG: return Get32s(v);
    case FMT_URATIONAL: {
      const uint32_t den = Get32u(v + 4);
      return den == 0 ? 0.0 : static_cast<double>(Get32u(v)) / den;
    }
    case FMT_SRATIONAL: {
      const int32_t den = Get32s(v + 4);
      return den == 0 ? 0.0 : static_cast<double>(Get32s(v)) / den;
    }
    case FMT_SINGLE: {
      const uint32_t bits = Get32u(v);
      float f;
      std::memcpy(&f, &bits, sizeof(f));
      return f;
    }
    case FMT_DOUBLE: {
      // The two 32-bit halves are joined high half first in Motorola order and low half first in
      // Intel order, then the 64 bits are reinterpreted as a double.
      uint64_t bits = m_MotorolaOrder ? (static_cast<uint64_t>(Get32u(v)) << 32) | Get32u(v + 4)
                                      : (static_cast<uint64_t>(Get32u(v + 4)) << 32) | Get32u(v);
      double d;
      std::memcpy(&d, &bits, sizeof(d));
      return d;
    }
    default: return 0.0;
  }
}

// Returns true only once SOS is reached. Sections read before a failure stay allocated until the
// next decode or destruction; most failures also leave a message in m_szLastError.
bool CDibExifInfo::DecodeExif(CDibFile* hFile, int nReadMode) {
  if (!hFile) return false;
  DiscardData();
  m_szLastError[0] = 0;
  bool haveCom = false;

  // The stream must begin with FF D8; otherwise the call returns false without any message.
  if (hFile->GetC() != 0xFF || hFile->GetC() != M_SOI) return false;

  for (;;) {
    // Checked before each segment because the next one is written at index m_SectionsRead of the
    // fixed array.
    if (m_SectionsRead >= MAX_SECTIONS) {
      SetError("Too many sections in jpg file");
      return false;
    }
    int marker = 0;
    // Reads the 0xFF prefix plus up to five fill bytes; a seventh 0xFF in a row fails. The bytes
    // FF E1 yield marker E1.
    for (int a = 0; a < 7; ++a) {
      marker = hFile->GetC();
      if (marker != 0xFF) break;
      if (a >= 6) {
        SetError("too many padding bytes!");
        return false;
      }
    }
    const int lh = hFile->GetC();
    const int ll = hFile->GetC();
    if (lh < 0 || ll < 0) {
      SetError("Premature end of file?");
      return false;
    }
    // The big-endian length counts its own two bytes, so a length of 16 means 14 payload bytes;
    // below 2 is impossible.
    const uint32_t itemlen = static_cast<uint32_t>((lh << 8) | ll);
    if (itemlen < 2) {
      SetError("invalid marker");
      return false;
    }
    // The stored buffer keeps the length bytes, so data[2] is the first payload byte and every
    // process_ function counts offsets from there.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(itemlen));
    if (!data) {
      SetError("Could not allocate memory");
      return false;
    }
    Section& section = m_Sections[m_SectionsRead];
    section.Data = data;
    section.Type = marker;
    section.Size = itemlen;
    // The count rises before the read so that a short read still leaves the buffer where
    // DiscardData frees it.
    ++m_SectionsRead;
    data[0] = static_cast<uint8_t>(lh);
    data[1] = static_cast<uint8_t>(ll);
    if (hFile->Read(data + 2, 1, itemlen - 2) != itemlen - 2) {
      SetError("Premature end of file?");
      return false;
    }

    switch (marker) {
      case M_SOS:
        // The rest of the file after SOS is kept as one extra section of Type -1. An empty rest
        // still allocates one byte, so a zero-size malloc is not taken for failure.
        if (nReadMode & EXIF_READ_IMAGE) {
          const int32_t pos = hFile->Tell();
          const int32_t size = hFile->Size();
          if (m_SectionsRead >= MAX_SECTIONS) {
            SetError("Too many sections in jpg file");
            return false;
          }
          // A negative position or one past the end gives an empty rest rather than a wrapped
          // unsigned size.
          const uint32_t rest = pos >= 0 && size > pos ? static_cast<uint32_t>(size - pos) : 0;
          uint8_t* image = static_cast<uint8_t*>(std::malloc(rest ? rest : 1));
          if (!image) {
            SetError("could not allocate data for entire image");
            return false;
          }
          Section& imageSection = m_Sections[m_SectionsRead++];
          imageSection.Data = image;
          imageSection.Type = -1;
          imageSection.Size = rest;
          if (hFile->Read(image, 1, rest) != rest) {
            SetError("could not read the rest of the image");
            return false;
          }
        }
        return true;
      case M_EOI:
        SetError("No image in jpeg!");
        return false;
      // Only the first comment is decoded. Later ones, and every comment without EXIF_READ_EXIF,
      // are freed and uncounted so they free their section slot.
      case M_COM:
        if (!haveCom && (nReadMode & EXIF_READ_EXIF)) {
          process_COM(data, itemlen);
          haveCom = true;
        } else {
          std::free(data);
          section.Data = nullptr;
          --m_SectionsRead;
        }
        break;
      case M_JFIF:
        std::free(data);
        section.Data = nullptr;
        --m_SectionsRead;
        break;
      case M_EXIF:
        // APP1 counts only when its payload starts with "Exif". The kept buffer matters because
        // ThumbnailPointer points into it.
        if ((nReadMode & EXIF_READ_EXIF) && itemlen >= 6 && std::memcmp(data + 2, "Exif", 4) == 0) {
          m_exifinfo->IsExif = process_EXIF(data + 2, itemlen - 2);
        } else {
          std::free(data);
          section.Data = nullptr;
          --m_SectionsRead;
        }
        break;
      default:
        // Only true frame headers set the size; every other unhandled segment simply stays stored.
        if (marker >= M_SOF0 && marker <= M_SOF15 && marker != M_DHT && marker != M_JPG && marker != M_DAC) {
          process_SOFn(data, itemlen, marker);
        }
        break;
    }
  }
}

void CDibExifInfo::process_SOFn(const uint8_t* data, uint32_t length, int marker) {
  // Payload layout: big-endian height at 3–4, width at 5–6 and the component count at 7, where
  // three components mean colour.
  if (length < 8) return;  // too short to hold the frame size
  m_exifinfo->Height = (data[3] << 8) | data[4];
  m_exifinfo->Width = (data[5] << 8) | data[6];
  m_exifinfo->IsColor = data[7] == 3 ? 1 : 0;
  m_exifinfo->Process = marker;
}

void CDibExifInfo::process_COM(const uint8_t* data, uint32_t length) {
  char* out = m_exifinfo->Comments;
  size_t n = 0;
  // Reads at most 1000 payload bytes, further bounded by the Comments buffer. The CR of each CRLF
  // is dropped, and other control or non-ASCII bytes become '?'.
  const uint32_t end = std::min<uint32_t>(length, 1000 + 2);
  for (uint32_t a = 2; a < end && n < sizeof(m_exifinfo->Comments) - 1; ++a) {
    const uint8_t ch = data[a];
    if (ch == '\r' && a + 1 < end && data[a + 1] == '\n') continue;
    if ((ch >= 0x20 && ch < 0x7F) || ch == '\n' || ch == '\t') out[n++] = static_cast<char>(ch);
    else out[n++] = '?';
  }
  out[n] = 0;
}

// The TIFF header starts six bytes into block, and every offset inside is relative to it (base);
// exifLength therefore leaves out the "Exif\0\0" tag.
bool CDibExifInfo::process_EXIF(const uint8_t* block, uint32_t length) {
  m_exifinfo->FocalplaneXRes = 0;
  m_exifinfo->FocalplaneUnits = 0;
  m_ExifImageWidth = 0;
  m_visitedDirs.clear();

  if (length < 6 || std::memcmp(block, "Exif\0\0", 6) != 0) {
    SetError("Incorrect Exif header");
    return false;
  }
  if (length < 14) {
    SetError("Invalid Exif alignment marker.");
    return false;
  }
  if (block[6] == 'I' && block[7] == 'I') {
    m_MotorolaOrder = false;
  } else if (block[6] == 'M' && block[7] == 'M') {
    m_MotorolaOrder = true;
  } else {
    SetError("Invalid Exif alignment marker.");
    return false;
  }
  // 42 is the TIFF magic number read in the chosen order; any other value means the order marker
  // or header is corrupt.
  if (Get16u(block + 8) != 42) {
    SetError("Invalid Exif start (1)");
    return false;
  }
  const uint32_t firstOffset = Get32u(block + 10);
  const uint8_t* base = block + 6;
  const uint32_t exifLength = length - 6;

  // The directory right after the 8-byte header is parsed first, and a first offset past 8 is then
  // followed too.
  if (!ProcessExifDir(block + 14, base, exifLength, 0)) return false;
  if (firstOffset > 8) {
    if (firstOffset >= exifLength) {
      SetError("Illegally sized directory");
      return false;
    }
    if (!ProcessExifDir(base + firstOffset, base, exifLength, 0)) return false;
  }

  // Takes the larger EXIF dimension times the unit factor, divided by the focal-plane resolution.
  // 3000 px, inch units (1.0) and 1500 px per inch give 2.0.
  if (m_exifinfo->FocalplaneXRes != 0) {
    m_exifinfo->CCDWidth =
        static_cast<float>(m_ExifImageWidth * m_exifinfo->FocalplaneUnits / m_exifinfo->FocalplaneXRes);
  }
  return true;
}

bool CDibExifInfo::ProcessExifDir(const uint8_t* dirStart, const uint8_t* base, uint32_t exifLength,
                                  int nesting) {
  // Both sub-directory links and next-directory links add a level, so depth is bounded at five
  // directories.
  if (nesting > 4) {
    SetError("Maximum directory nesting exceeded (corrupt exif header)");
    return false;
  }
  // Offsets relative to base identify directories; process_EXIF clears m_visitedDirs, so the set
  // spans one EXIF block.
  const uint64_t dirOffset = static_cast<uint64_t>(dirStart - base);
  // A directory reached twice (a loop of links, or two links to one directory) is done once.
  if (std::find(m_visitedDirs.begin(), m_visitedDirs.end(), dirOffset) != m_visitedDirs.end()) return true;
  m_visitedDirs.push_back(static_cast<uint32_t>(dirOffset));

  if (dirOffset + 2 > exifLength) {
    SetError("Illegally sized directory");
    return false;
  }
  // Each entry is 12 bytes after a 2-byte count, so 3 entries need dirOffset + 38 within the
  // block, computed in 64 bits.
  const int numEntries = Get16u(dirStart);
  const uint64_t dirEnd = dirOffset + 2 + 12ull * static_cast<uint64_t>(numEntries);
  if (dirEnd > exifLength) {
    SetError("Illegally sized directory");
    return false;
  }

  for (int de = 0; de < numEntries; ++de) {
    const uint8_t* entry = dirStart + 2 + 12 * de;
    const int tag = Get16u(entry);
    const int format = Get16u(entry + 2);
    const uint32_t components = Get32u(entry + 4);
    if (format < 1 || format > 12) {
      SetError("Illegal format code in EXIF dir");
      return false;
    }
    // Values of up to four bytes sit inside the entry itself. Larger ones live at an offset from
    // base, checked in 64 bits so count × size cannot wrap; two URATIONALs (16 bytes) are read
    // through the offset.
    const uint64_t byteCount = static_cast<uint64_t>(components) * kBytesPerFormat[format];
    const uint8_t* valuePtr;
    if (byteCount > 4) {
      const uint32_t offsetVal = Get32u(entry + 8);
      if (static_cast<uint64_t>(offsetVal) + byteCount > exifLength) {
        SetError("Illegal pointer offset value in EXIF.");
        return false;
      }
      valuePtr = base + offsetVal;
    } else {
      valuePtr = entry + 8;
    }
    // Numeric readers look at one value of the format's size; a zero count has no value at all.
    const bool hasValue = components > 0;
    const double number = hasValue ? ConvertAnyFormat(valuePtr, format) : 0.0;

    switch (tag) {
      case TAG_MAKE: CopyText(m_exifinfo->CameraMake, sizeof(m_exifinfo->CameraMake), valuePtr, byteCount); break;
      case TAG_MODEL: CopyText(m_exifinfo->CameraModel, sizeof(m_exifinfo->CameraModel), valuePtr, byteCount); break;
      case TAG_DATETIME:
      case TAG_DATETIME_ORIGINAL:
        CopyText(m_exifinfo->DateTime, sizeof(m_exifinfo->DateTime), valuePtr, byteCount);
        break;
      case TAG_EXIF_VERSION: CopyText(m_exifinfo->Version, sizeof(m_exifinfo->Version), valuePtr, byteCount); break;
      case TAG_USERCOMMENT: {
        // Eight bytes name the character code; the text follows.
        if (byteCount > 8 && std::memcmp(valuePtr, "ASCII", 5) == 0) {
          CopyText(m_exifinfo->Comments, sizeof(m_exifinfo->Comments), valuePtr + 8, byteCount - 8);
        }
        break;
      }
      case TAG_ORIENTATION: {
        const int o = ToInt(number);
        if (o < 1 || o > 8) {
          SetError("Undefined rotation value");
          m_exifinfo->Orientation = 0;
        } else {
          m_exifinfo->Orientation = o;
        }
        break;
      }
      case TAG_XRESOLUTION: m_exifinfo->Xresolution = static_cast<float>(number); break;
      case TAG_YRESOLUTION: m_exifinfo->Yresolution = static_cast<float>(number); break;
      case TAG_RESOLUTIONUNIT: {
        const float f = UnitFactor(ToInt(number));
        if (f != 0.0f) m_exifinfo->ResolutionUnit = f;
        break;
      }
      case TAG_FOCALPLANEUNITS: {
        const float f = UnitFactor(ToInt(number));
        if (f != 0.0f) m_exifinfo->FocalplaneUnits = f;
        break;
      }
      case TAG_FOCALPLANEXRES: m_exifinfo->FocalplaneXRes = static_cast<float>(number); break;
      case TAG_FOCALPLANEYRES: m_exifinfo->FocalplaneYRes = static_cast<float>(number); break;
      case TAG_EXPOSURETIME: m_exifinfo->ExposureTime = static_cast<float>(number); break;
      // The APEX value v gives 1/2^v seconds, used only while ExposureTime is still 0; for
      // example, 8 gives 1/256.
      case TAG_SHUTTERSPEED:
        if (m_exifinfo->ExposureTime == 0) {
          m_exifinfo->ExposureTime = static_cast<float>(1.0 / std::exp2(number));
        }
        break;
      case TAG_FNUMBER: m_exifinfo->ApertureFNumber = static_cast<float>(number); break;
      // The value v gives f-number 2^(v/2), used only while no f-number is set; for example, 4
      // gives f/4.
      case TAG_APERTURE:
      case TAG_MAXAPERTURE:
        if (m_exifinfo->ApertureFNumber == 0) {
          m_exifinfo->ApertureFNumber = static_cast<float>(std::exp2(number * 0.5));
        }
        break;
      case TAG_FOCALLENGTH: m_exifinfo->FocalLength = static_cast<float>(number); break;
      case TAG_SUBJECT_DISTANCE: m_exifinfo->Distance = static_cast<float>(number); break;
      // Only the low three bits decide FlashUsed.
      case TAG_FLASH: m_exifinfo->FlashUsed = (ToInt(number) & 7) ? 1 : 0; break;
      case TAG_WHITEBALANCE: m_exifinfo->Whitebalance = ToInt(number); break;
      case TAG_METERING_MODE: m_exifinfo->MeteringMode = ToInt(number); break;
      case TAG_EXPOSURE_PROGRAM: m_exifinfo->ExposureProgram = ToInt(number); break;
      case TAG_ISO_EQUIVALENT: {
        int iso = ToInt(number);
        if (iso > 0 && iso < 50) iso *= 200;  // old cameras store a factor, not the speed
        m_exifinfo->ISOequivalent = iso;
        break;
      }
      case TAG_COMPRESSION_LEVEL: m_exifinfo->CompressionLevel = ToInt(number); break;
      case TAG_BRIGHTNESS: m_exifinfo->Brightness = static_cast<float>(number); break;
      case TAG_EXPOSURE_BIAS: m_exifinfo->ExposureBias = static_cast<float>(number); break;
      // Width and length both feed m_ExifImageWidth, which keeps the larger, so the CCD width uses
      // the longer side.
      case TAG_EXIF_IMAGEWIDTH:
      case TAG_EXIF_IMAGELENGTH: {
        const int32_t a = ToInt(number);
        if (m_ExifImageWidth < a) m_ExifImageWidth = a;
        break;
      }
      // An offset outside the block leaves a null pointer; a valid one points into this section's
      // buffer.
      case TAG_THUMBNAIL_OFFSET: {
        const int32_t off = ToInt(number);
        m_exifinfo->ThumbnailPointer = off >= 0 && static_cast<uint32_t>(off) < exifLength ? base + off : nullptr;
        break;
      }
      case TAG_THUMBNAIL_LENGTH: m_exifinfo->ThumbnailSize = ToInt(number); break;
      // A zero count, or an offset past the block, fails the whole parse rather than skipping the
      // entry.
      case TAG_EXIF_OFFSET:
      case TAG_INTEROP_OFFSET: {
        const uint32_t sub = Get32u(valuePtr);
        if (!hasValue || sub >= exifLength) {
          SetError("Illegal subdirectory link");
          return false;
        }
        if (!ProcessExifDir(base + sub, base, exifLength, nesting + 1)) return false;
        break;
      }
      default: break;
    }
  }

  // The link to the next directory (the thumbnail's) counts as one more level, so a chain of
  // directories cannot go on for ever.
  if (dirEnd + 4 <= exifLength) {
    // The link is relative to base. Zero ends the chain, and an out-of-range value is ignored
    // instead of failing.
    const uint32_t next = Get32u(dirStart + 2 + 12 * numEntries);
    if (next != 0 && next < exifLength) {
      if (!ProcessExifDir(base + next, base, exifLength, nesting + 1)) return false;
    }
  }
  return true;
}
