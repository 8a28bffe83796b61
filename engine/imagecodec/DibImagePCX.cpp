/*
 * Decodes a run-length PCX file into a palette image of 1, 2, 4 or 8 bits or, from three or four
 * 8-bit planes, into a 24-bit image whose fourth plane becomes alpha. The 128-byte header is
 * checked for signature, encoding, plane layout and body size before the image is created.
 * PcxRunReader then fills one line holding every plane at a time, and each line is unpacked into
 * its image row. The palette comes from the header, except for 8-bit single-plane files, whose 256
 * colours are read after the body.
 */
#include "engine/imagecodec/DibImagePCX.h"

#include <cstdlib>
#include <cstring>

namespace {

// Assembles a 16-bit value low byte first: bytes 0x40, 0x01 give 0x0140.
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Largest run-length body accepted: bytes per line x planes x height.
constexpr uint64_t kMaxBody = 256u * 1024u * 1024u;

// Run-length reader whose runs may continue from one line into the next.
class PcxRunReader {
public:
  // total caps the bytes that all runs together may produce.
  PcxRunReader(CDibFile* file, uint64_t total) : m_file(file), m_left(total) {}

  // Fills `line` with n bytes; returns null on success or the failure message.
  const char* Fill(uint8_t* line, uint32_t n) {
    for (uint32_t i = 0; i < n;) {
      if (m_run == 0) {
        const int32_t c = m_file->GetC();
        if (c < 0) return "corrupted PCX";
        // A byte with both top bits set starts a run whose low six bits count repeats of the next
        // byte, so 0xC5 0x20 gives five 0x20 bytes; any other byte stands for itself.
        if ((c & 0xC0) == 0xC0) {
          const int32_t v = m_file->GetC();
          if (v < 0) return "corrupted PCX";
          m_run = static_cast<uint32_t>(c & 0x3F);
          if (m_run > m_left) return "repeat count spans end of image";
          m_value = static_cast<uint8_t>(v);
        } else {
          m_run = 1;
          m_value = static_cast<uint8_t>(c);
        }
        m_left -= m_run;
        // A count of 0 (byte 0xC0) consumes its pair and yields nothing.
        if (m_run == 0) continue;
      }
      // A run longer than the rest of the line is split, and its remainder stays in m_run for the
      // next call.
      const uint32_t k = m_run < n - i ? m_run : n - i;
      std::memset(line + i, m_value, k);
      i += k;
      m_run -= k;
    }
    return nullptr;
  }

private:
  CDibFile* m_file;
  uint64_t m_left;
  uint32_t m_run = 0;
  uint8_t m_value = 0;
};

}  // namespace

CDibImagePCX::CDibImagePCX() : CDibImage(DIB_FORMAT_PCX) {}
CDibImagePCX::~CDibImagePCX() = default;

bool CDibImagePCX::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  uint8_t hdr[128];
  if (hFile->Read(hdr, 1, sizeof(hdr)) != sizeof(hdr)) {
    SetLastError("Can't read PCX image");
    return false;
  }
  if (hdr[0] != 10) {
    SetLastError("Error: Not a PCX file");
    return false;
  }
  if (hdr[2] != 1) {
    SetLastError("PCX file has unknown encoding scheme");
    return false;
  }
  const uint32_t bits = hdr[3];
  // The window is inclusive: min 0 and max 319 give a width of 320.
  const int32_t width = static_cast<int32_t>(ntohs(U16(hdr + 8))) - ntohs(U16(hdr + 4)) + 1;
  const int32_t height = static_cast<int32_t>(ntohs(U16(hdr + 10))) - ntohs(U16(hdr + 6)) + 1;
  const uint32_t planes = hdr[65];
  const uint32_t bytesPerLine = ntohs(U16(hdr + 66));
  // Header-only requests report the size before any of the checks below.
  if (info.nEscape == -1) {
    SetHeaderOnly(static_cast<uint32_t>(width), static_cast<uint32_t>(height), DIB_FORMAT_PCX);
    return true;
  }
  if (planes > 4) {
    SetLastError("Can't handle image with more than 4 planes");
    return false;
  }
  // A line must hold the width in every plane, and the whole body must stay within the image limit.
  const uint64_t needBits = static_cast<uint64_t>(width > 0 ? width : 0) * bits;
  // For width 13 at 1 bit, 13 bits are needed, so bytesPerLine must be at least 2.
  if (width <= 0 || height <= 0 || planes == 0 || (bits != 1 && bits != 2 && bits != 4 && bits != 8) ||
      static_cast<uint64_t>(bytesPerLine) * 8 < needBits ||
      static_cast<uint64_t>(bytesPerLine) * planes * static_cast<uint64_t>(height) > kMaxBody) {
    SetLastError("corrupted PCX");
    return false;
  }
  const bool trueColour = bits == 8 && (planes == 3 || planes == 4);
  if (!trueColour && planes > 1 && bits != 1) {
    SetLastError(bits == 8 ? "PCX_PlanesToPixels: more than 4 planes or more than 1 bit per pixel"
                           : "PCX_UnpackPixels: Can't handle packed pixels with more than 1 plane");
    return false;
  }
  // Several 1-bit planes become that many index bits, e.g. 4 planes give a 16-colour 4-bit image.
  const uint32_t depth = trueColour ? 24 : (planes > 1 ? planes : bits);
  if (!Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), depth, DIB_FORMAT_PCX)) return false;
  Clear(0);
  SetXDPI(ntohs(U16(hdr + 12)));
  SetYDPI(ntohs(U16(hdr + 14)));
  // A fourth 8-bit plane becomes the alpha plane, which must exist before rows are written.
  if (planes == 4 && trueColour && !AlphaCreate()) return false;
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }
  if (!trueColour) {
    // The header holds a 16-entry palette from byte 16; a 1-bit single plane uses black and white
    // instead.
    SetPalette(hdr + 16, 16);
    if (planes == 1 && bits == 1) {
      SetPaletteColor(0, 0, 0, 0);
      SetPaletteColor(1, 255, 255, 255);
    }
  }

  const uint32_t lineBytes = bytesPerLine * planes;
  uint8_t* line = static_cast<uint8_t*>(std::malloc(lineBytes));
  if (!line) {
    SetLastError("can't allocate memory");
    return false;
  }
  // The budget equals the whole body, so no run can reach beyond the last line.
  PcxRunReader reader(hFile, static_cast<uint64_t>(lineBytes) * static_cast<uint64_t>(height));
  const char* failure = nullptr;
  for (int32_t y = 0; y < height && !failure; ++y) {
    if (info.nEscape) {
      failure = "Cancelled";
      break;
    }
    failure = reader.Fill(line, lineBytes);
    if (failure) break;
    // Lines arrive top first, while rows are stored bottom-up.
    const int32_t row = height - 1 - y;
    uint8_t* dst = GetBits(row);
    if (trueColour) {
      for (int32_t x = 0; x < width; ++x) {
        // Planes hold red, green and blue in turn, and the row stores them blue-green-red.
        dst[x * 3 + 2] = line[x];
        dst[x * 3 + 1] = line[bytesPerLine + x];
        dst[x * 3] = line[2 * bytesPerLine + x];
        if (planes == 4) AlphaSet(x, row, line[3 * bytesPerLine + x]);
      }
    } else if (planes == 1) {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t index;
        switch (bits) {
          case 8: index = line[x]; break;
          // Pixels pack from the high bits: at 4 bits, x 2 is the high nibble of line[1] and x 3
          // is its low nibble.
          case 4: index = static_cast<uint8_t>((line[x / 2] >> (4 - 4 * (x & 1))) & 15); break;
          case 2: index = static_cast<uint8_t>((line[x / 4] >> (6 - 2 * (x & 3))) & 3); break;
          default: index = static_cast<uint8_t>((line[x / 8] >> (7 - (x & 7))) & 1); break;
        }
        BlindSetPixelIndex(x, row, index);
      }
    } else {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t index = 0;
        for (uint32_t k = 0; k < planes; ++k) {
          // Plane k supplies bit k of the index: bits 1, 0, 1, 1 from planes 0 to 3 give 13.
          index |= static_cast<uint8_t>(((line[k * bytesPerLine + x / 8] >> (7 - (x & 7))) & 1) << k);
        }
        BlindSetPixelIndex(x, row, index);
      }
    }
  }
  std::free(line);
  if (failure) {
    SetLastError(failure);
    return false;
  }
  // An 8-bit single-plane file keeps its 256-entry palette after the body, behind a 0x0C marker
  // byte.
  if (planes == 1 && bits == 8) {
    if (hFile->GetC() != 0x0C) {
      SetLastError("bad color map signature");
      return false;
    }
    uint8_t pal[768];
    if (hFile->Read(pal, 1, sizeof(pal)) != sizeof(pal)) {
      SetLastError("corrupted PCX");
      return false;
    }
    SetPalette(pal, 256);
  }
  return true;
}
