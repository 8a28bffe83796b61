#include "HostileMetafiles.h"

#include <cmath>
#include <string>

namespace hostilemf {

using builtinfix::EmfRecord;
using builtinfix::Put16;
using builtinfix::WmfRecord;

namespace {

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A record's 32-bit size field, written after its body has grown.
void SetEmfSize(Bytes& record) {
  const uint32_t size = static_cast<uint32_t>(record.size());
  for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(size >> (8 * i));
}
void SetWmfSize(Bytes& record) {
  const uint32_t words = static_cast<uint32_t>(record.size() / 2);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(words >> (8 * i));
}

// Points packed as 16-bit pairs into 32-bit parameters.
uint32_t Point16(int32_t x, int32_t y) { return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16); }

}  // namespace

Bytes WmfSetDibToDevScans(uint16_t startScan, uint16_t scanCount, uint16_t bits, int32_t rows) {
  // A pixel a row, each row padded to four bytes; at 8 bits or fewer a colour table of one entry.
  const Bytes palette = bits <= 8 ? Bytes{0, 0, 0xFF, 0} : Bytes{};
  const Bytes dib = builtinfix::WriteDib(1, rows, bits, 0, Bytes(4 * static_cast<size_t>(rows), 0x80), palette);
  // Colour usage (RGB), scan count, start scan, source y and x, height, width, destination y and x. A
  // source taller than the bitmap makes libwmf cut a part out of it, the part it sizes by the scans.
  Bytes r = WmfRecord(0x0D33, {0, scanCount, startScan, 0, 0, static_cast<uint16_t>(rows + 1), 1, 0, 0});
  Append(r, dib);
  SetWmfSize(r);
  return builtinfix::WritePlaceableWmf(0, 0, 1440, 1440, 1440, false, r);
}

Bytes EmfClipPathThen(int points, uint32_t recordType, int records, int32_t side) {
  // A polygon whose points wander around the picture by the golden angle, so its edges cross often.
  std::vector<uint32_t> polygon = {0, 0, static_cast<uint32_t>(side), static_cast<uint32_t>(side),
                                   static_cast<uint32_t>(points)};
  const double centre = side / 2.0, golden = 2.399963229728653;
  for (int i = 0; i < points; ++i) {
    const double radius = centre * (0.3 + 0.7 * ((i * 7) % 10) / 10.0);
    polygon.push_back(Point16(static_cast<int32_t>(centre + radius * std::cos(i * golden)),
                              static_cast<int32_t>(centre + radius * std::sin(i * golden))));
  }
  Bytes r = builtinfix::Joined({EmfRecord(59, {}), EmfRecord(86, polygon), EmfRecord(60, {}), EmfRecord(67, {5})});
  for (int i = 0; i < records; ++i) {
    // OFFSETCLIPRGN moves the clip back and forth by a pixel; SAVEDC has no parameters.
    Append(r, recordType == 26 ? EmfRecord(26, {static_cast<uint32_t>(i % 2 ? -1 : 1), 0}) : EmfRecord(recordType, {}));
  }
  Append(r, EmfRecord(43, {0, 0, static_cast<uint32_t>(side), static_cast<uint32_t>(side)}));
  return builtinfix::WriteEmf(0, 0, side, side, r);
}

Bytes WmfSavesThenClips(int saves, int clips) {
  Bytes r;
  const Bytes save = WmfRecord(0x001E, {});
  const Bytes clip = WmfRecord(0x0416, {1000, 1000, 10, 10});  // bottom, right, top, left
  for (int i = 0; i < saves; ++i) Append(r, save);
  for (int i = 0; i < clips; ++i) Append(r, clip);
  Append(r, WmfRecord(0x041B, {1400, 1400, 0, 0}));
  return builtinfix::WritePlaceableWmf(0, 0, 1440, 1440, 1440, false, r);
}

Bytes WmfRegionOfScans(int scans) {
  // The region's header: next in chain, object type, object count, size (16 bits, not used), scans, the
  // largest scan, the bounding box; then each scan: 2 edges, top, bottom, left, right, 2 edges.
  std::vector<uint16_t> region = {0, 6, 0, 0, 0, static_cast<uint16_t>(scans), 2, 0, 0, 1100,
                                  static_cast<uint16_t>(scans)};
  for (int s = 0; s < scans; ++s) {
    const uint16_t left = static_cast<uint16_t>((s * 37) % 1000);
    region.insert(region.end(), {2, static_cast<uint16_t>(s), static_cast<uint16_t>(s + 1), left,
                                 static_cast<uint16_t>(left + 10), 2});
  }
  const Bytes r = builtinfix::Joined({WmfRecord(0x06FF, region), WmfRecord(0x012C, {0}),
                                      WmfRecord(0x041B, {1400, 1400, 0, 0})});
  return builtinfix::WritePlaceableWmf(0, 0, 1440, 1440, 1440, false, r, 1);
}

Bytes EmfSolidPolyline(int points, int32_t side) {
  std::vector<uint32_t> line = {0, 0, static_cast<uint32_t>(side), static_cast<uint32_t>(side),
                                static_cast<uint32_t>(points)};
  // From one edge to the other and back, at heights spread over the picture.
  for (int i = 0; i < points; ++i) {
    line.push_back(Point16(i % 2 ? side - 1 : 0, static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % side)));
  }
  return builtinfix::WriteEmf(0, 0, side, side, EmfRecord(87, line));
}

Bytes EmfWithoutEof() {
  Bytes file = builtinfix::WriteEmf(0, 0, 192, 96, EmfRecord(43, {10, 10, 100, 50}));
  file.resize(file.size() - 20);  // the end record
  const uint32_t bytes = static_cast<uint32_t>(file.size()), records = 2;
  for (int i = 0; i < 4; ++i) {
    file[48 + i] = static_cast<uint8_t>(bytes >> (8 * i));
    file[52 + i] = static_cast<uint8_t>(records >> (8 * i));
  }
  return file;
}

Bytes WmfWithoutEnd() {
  Bytes file = builtinfix::WriteShapesWmf();
  file.resize(file.size() - 6);
  // The metafile header's size, in words.
  const uint32_t words = static_cast<uint32_t>((file.size() - 22) / 2);
  for (int i = 0; i < 4; ++i) file[22 + 6 + i] = static_cast<uint8_t>(words >> (8 * i));
  return file;
}

Bytes EmfWithDescription(bool terminated, bool endRecord) {
  Bytes file = builtinfix::WriteEmf(0, 0, 192, 96);
  file.resize(100);  // the header alone
  // Four UTF-16 characters right after the header's fixed fields.
  const std::string text = terminated ? std::string("ABC", 4) : "ABCD";
  for (char c : text) Put16(file, static_cast<uint8_t>(c));
  SetEmfSize(file);
  if (endRecord) Append(file, EmfRecord(14, {0, 16, 0}));
  const uint32_t fields[][2] = {{48, static_cast<uint32_t>(file.size())}, {52, endRecord ? 2u : 1u},
                                {60, static_cast<uint32_t>(text.size())}, {64, 100}};
  for (const auto& [at, value] : fields) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  return file;
}

namespace {

// EXTTEXTOUT of "Hello" at (x, y) with `options`, the rectangle `box` when it is not empty.
Bytes ExtTextOutRecord(int16_t x, int16_t y, uint16_t options, const std::vector<int16_t>& box) {
  const std::string text = "Hello";
  std::vector<uint16_t> params = {static_cast<uint16_t>(y), static_cast<uint16_t>(x), static_cast<uint16_t>(text.size()),
                                  options};
  for (int16_t v : box) params.push_back(static_cast<uint16_t>(v));
  for (size_t i = 0; i < text.size(); i += 2) {
    const uint16_t hi = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | (hi << 8)));
  }
  return WmfRecord(0x0A32, params);
}

}  // namespace

Bytes WmfExtTextOut(uint16_t options, bool rectangle, const std::vector<int16_t>& box) {
  // Twips through the window, as the text fixture: "Hello" 24 pixels high from (20, 10).
  std::vector<int16_t> twips;
  if (rectangle) {
    for (int16_t v : box) twips.push_back(static_cast<int16_t>(v * 15));
  }
  const Bytes r = builtinfix::Joined({WmfRecord(0x020B, {0, 0}), WmfRecord(0x020C, {1440, 2880}),
                                      builtinfix::WmfFontRecord(-360), WmfRecord(0x012D, {0}),
                                      ExtTextOutRecord(300, 150, options, twips)});
  return builtinfix::WritePlaceableWmf(0, 0, 2880, 1440, 1440, false, r, 1);
}

Bytes WmfMagnifiedExtTextOut(uint16_t options, const std::vector<int16_t>& box) {
  // MM_ANISOTROPIC, a window of 1 x 1 in a viewport of 32767 x 32767, a font one unit high.
  const Bytes r = builtinfix::Joined({WmfRecord(0x0103, {8}), WmfRecord(0x020C, {1, 1}), WmfRecord(0x020E, {32767, 32767}),
                                      builtinfix::WmfFontRecord(-1), WmfRecord(0x012D, {0}),
                                      ExtTextOutRecord(0, 0, options, box)});
  return builtinfix::WritePlaceableWmf(0, 0, 96, 96, 96, false, r, 1);
}

}  // namespace hostilemf
