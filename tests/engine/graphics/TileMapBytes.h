// Map resources written from a few records: a header, 160-byte layer records each followed by its tile
// array, image-set name list and placed objects, and a zone block; packed with zlib on request.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tilemap {

using Bytes = std::vector<uint8_t>;

// Grows the buffer with zeros when the word would end past it, then writes the value in host byte
// order.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  std::memcpy(b.data() + at, &v, 4);
}

// One placed-object record: a fixed 284-byte part followed by its four texts. param0 is word 11
// (offset 44) and time0 is word 53 (offset 212).
struct Object {
  int32_t id = 7;
  std::string logic = "MapLogic";
  std::string set;
  std::string anim;
  std::string text;
  int32_t x = 0, y = 0, z = 0, frame = -1;
  uint32_t flags = 0;
  int32_t param0 = 0;  // value 11
  int32_t time0 = 0;   // value 53
};

// The defaults give a 640 x 480 world (20 x 15 tiles of 32); a parallax of 100 moves at the main
// layer's speed.
struct Layer {
  uint32_t flags = 0;
  std::string name = "L";
  int32_t tileWidth = 32, tileHeight = 32, columns = 20, rows = 15;
  int32_t x = 0, y = 0, parallaxX = 100, parallaxY = 100;
  std::vector<std::string> sets;
  std::vector<Object> objects;
};

// headerSize is written both as the header's first word and as the offset of the layer records,
// which follow straight after the header.
struct Map {
  uint32_t headerSize = 1524;
  std::string name = "TESTMAP";
  int32_t viewX = 0, viewY = 0;
  std::vector<Layer> layers;
  std::vector<Bytes> zones;  // whole zone records
  uint32_t value748 = 0x748;
};

// Kind 1, a 20-byte record: width and height at 8 and 12, then the single value at 16.
inline Bytes ConstantZone(int32_t w, int32_t h, int32_t value) {
  Bytes r(20, 0);
  Put32(r, 0, 1);
  Put32(r, 8, static_cast<uint32_t>(w));
  Put32(r, 12, static_cast<uint32_t>(h));
  Put32(r, 16, static_cast<uint32_t>(value));
  return r;
}

// Kind 2, a 40-byte record: eight words from offset 8 (size, outside value, inside value, then the
// rectangle's edges).
inline Bytes RectangleZone(int32_t w, int32_t h, int32_t outside, int32_t inside, int32_t l, int32_t t, int32_t r,
                           int32_t btm) {
  Bytes z(40, 0);
  const int32_t v[8] = {w, h, outside, inside, l, t, r, btm};
  Put32(z, 0, 2);
  for (int i = 0; i < 8; ++i) Put32(z, 8 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(v[i]));
  return z;
}

// Kind 3: a 16-byte head with width and height, then one byte per cell, row by row.
inline Bytes CellZone(int32_t w, int32_t h, const Bytes& cells) {
  Bytes z(16, 0);
  z.reserve(16 + cells.size());  // whole before it grows, so GCC sees the copy land inside it
  Put32(z, 0, 3);
  Put32(z, 8, static_cast<uint32_t>(w));
  Put32(z, 12, static_cast<uint32_t>(h));
  z.insert(z.end(), cells.begin(), cells.end());
  return z;
}

// The unpacked image: header, records, then each layer's data, then the zone block.
inline Bytes BuildImage(const Map& m) {
  // Header words: name at 16, view at 720/724, layer count at 732, record offset at 736, zone
  // block offset at 740, body length at 744, and value748 at 748.
  Bytes b(m.headerSize, 0);
  Put32(b, 0, m.headerSize);
  std::memcpy(b.data() + 16, m.name.c_str(), m.name.size() + 1);
  Put32(b, 720, static_cast<uint32_t>(m.viewX));
  Put32(b, 724, static_cast<uint32_t>(m.viewY));
  Put32(b, 732, static_cast<uint32_t>(m.layers.size()));
  Put32(b, 736, m.headerSize);
  Put32(b, 748, m.value748);
  const size_t records = m.headerSize;
  // All layer records sit back to back after the header, and each layer's tiles, names and objects
  // are appended after them. For that reason every offset in a record is absolute.
  b.resize(records + 160 * m.layers.size(), 0);
  for (size_t i = 0; i < m.layers.size(); ++i) {
    const Layer& l = m.layers[i];
    const size_t r = records + 160 * i;
    Put32(b, r, 160);
    Put32(b, r + 8, l.flags);
    std::memcpy(b.data() + r + 16, l.name.c_str(), l.name.size() + 1);
    // Nine words from 88 to 120; the final constant 120 is read back by the loader as m_value120,
    // as 144 at r + 144 is read as m_value144.
    const int32_t v[] = {l.tileWidth, l.tileHeight, l.columns, l.rows, l.x, l.y, l.parallaxX, l.parallaxY, 120};
    for (size_t k = 0; k < 9; ++k) Put32(b, r + 88 + 4 * k, static_cast<uint32_t>(v[k]));
    Put32(b, r + 124, static_cast<uint32_t>(l.sets.size()));
    Put32(b, r + 128, static_cast<uint32_t>(l.objects.size()));
    Put32(b, r + 144, 144);
    // Tile entries number each tile by its index.
    Put32(b, r + 132, static_cast<uint32_t>(b.size()));
    const size_t tiles = b.size();
    const size_t count = static_cast<size_t>(l.columns) * static_cast<size_t>(l.rows);
    b.resize(tiles + 4 * count, 0);
    for (size_t t = 0; t < count; ++t) Put32(b, tiles + 4 * t, static_cast<uint32_t>(t));
    // The name list offset; each set name is followed by a comma, with the count at r + 124.
    Put32(b, r + 136, static_cast<uint32_t>(b.size()));
    for (const std::string& s : l.sets) {
      b.insert(b.end(), s.begin(), s.end());
      b.push_back(',');
    }
    // A layer without objects stores offset 0 rather than the current end.
    Put32(b, r + 140, l.objects.empty() ? 0u : static_cast<uint32_t>(b.size()));
    for (const Object& o : l.objects) {
      const size_t e = b.size();
      b.resize(e + 284, 0);
      const std::string* texts[4] = {&o.logic, &o.set, &o.anim, &o.text};
      Put32(b, e, static_cast<uint32_t>(o.id));
      // Text lengths go in words 1..4; the texts follow the fixed part in the order logic, set,
      // anim, text, with no terminators.
      for (size_t t = 0; t < 4; ++t) Put32(b, e + 4 * (1 + t), static_cast<uint32_t>(texts[t]->size()));
      Put32(b, e + 20, static_cast<uint32_t>(o.x));
      Put32(b, e + 24, static_cast<uint32_t>(o.y));
      Put32(b, e + 28, static_cast<uint32_t>(o.z));
      Put32(b, e + 32, static_cast<uint32_t>(o.frame));
      Put32(b, e + 40, o.flags);
      Put32(b, e + 44, static_cast<uint32_t>(o.param0));
      Put32(b, e + 4 * 53, static_cast<uint32_t>(o.time0));
      for (const std::string* t : texts) b.insert(b.end(), t->begin(), t->end());
    }
  }
  if (!m.zones.empty()) {
    // The zone block has a 32-byte head with the count at +8, then the zone records back to back.
    // A map without zones leaves offset 740 at 0.
    Put32(b, 740, static_cast<uint32_t>(b.size()));
    const size_t block = b.size();
    b.resize(block + 32, 0);
    Put32(b, block + 8, static_cast<uint32_t>(m.zones.size()));
    for (const Bytes& z : m.zones) b.insert(b.end(), z.begin(), z.end());
  }
  // The body length counts everything after the header; a loader can check a packed map's inflated
  // size against it.
  Put32(b, 744, static_cast<uint32_t>(b.size() - m.headerSize));
  return b;
}

// The map resource: the image as it is, or its header (flag 2) followed by the zlib-packed body.
inline Bytes Build(const Map& m, bool packed) {
  Bytes image = BuildImage(m);
  if (!packed) return image;
  // Flag 2 at offset 8 marks the body as packed; the header itself stays unpacked so its sizes can
  // be read first.
  Put32(image, 8, 2);
  const size_t bodySize = image.size() - m.headerSize;
  // compressBound gives the largest output size, and compress lowers packedSize to the real
  // length, which the final resize keeps.
  uLongf packedSize = compressBound(static_cast<uLong>(bodySize));
  Bytes out(m.headerSize + packedSize);
  std::memcpy(out.data(), image.data(), m.headerSize);
  compress(out.data() + m.headerSize, &packedSize, image.data() + m.headerSize, static_cast<uLong>(bodySize));
  out.resize(m.headerSize + packedSize);
  return out;
}

// A main layer 640 x 480 (20 x 15 tiles of 32), a half-speed background layer, and one zone of each kind.
inline Map SampleMap() {
  // Only the main layer has flag 0x1, so it becomes the main layer; its one object sits at 100,100
  // inside the first view.
  Map m;
  Layer main;
  main.flags = 0x1;
  main.name = "MAIN";
  main.sets = {"TILES_A", "TILES_B"};
  Object o;
  o.x = 100;
  o.y = 100;
  main.objects.push_back(o);
  Layer back;
  back.name = "BACK";
  back.parallaxX = back.parallaxY = 50;
  m.layers = {main, back};
  // The constant zone is 3 everywhere, the rectangle gives 5 inside 10..20 and 0 outside, and the
  // cell zone is 4 x 2 with one byte per cell.
  m.zones = {ConstantZone(20, 15, 3), RectangleZone(100, 100, 0, 5, 10, 10, 20, 20), CellZone(4, 2, {1, 1, 2, 2, 3, 3, 3, 3})};
  m.viewX = 320;
  m.viewY = 240;
  return m;
}

}  // namespace tilemap
