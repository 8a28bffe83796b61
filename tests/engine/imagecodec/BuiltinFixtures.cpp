/*
 * Builds small image and metafile files in memory for decoder tests, and runs a harness that feeds
 * damaged copies of a file to a decode callback. The formats are TGA (raw or run-length), BMP,
 * PCX, GIF with LZW, ICO, WBMP, placeable WMF and EMF. Each writer takes a layout or a few values
 * plus already-packed pixel or record bytes, and builds the little-endian headers around them with
 * Put16 and Put32. Helpers such as PackBmpRows, GifLzw, WmfRecord and EmfRecord make the payloads
 * that the Write functions wrap. The WMF and EMF headers walk the record bytes they are given to
 * find sizes and counts, so every record must carry a correct size field.
 */
#include "BuiltinFixtures.h"

#include <cstring>
#include <map>
#include <utility>

namespace builtinfix {

// Writes the low byte, then the next byte; bits above 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low half first, so 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// --- TGA -------------------------------------------------------------------------------------------

Bytes WriteTga(const TgaLayout& s, const Bytes& pixels) {
  // Header order is id length, map type, image type, map first and length, entry bits, two zero
  // origin words, width, height, depth and descriptor. The id, the colour map and then the pixels
  // follow it.
  Bytes b;
  b.push_back(static_cast<uint8_t>(s.id.size()));
  b.push_back(s.mapType);
  b.push_back(s.imageType);
  Put16(b, s.mapFirst);
  Put16(b, s.mapLength);
  b.push_back(s.mapEntryBits);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, s.width);
  Put16(b, s.height);
  b.push_back(s.depth);
  b.push_back(s.descriptor);
  b.insert(b.end(), s.id.begin(), s.id.end());
  b.insert(b.end(), s.map.begin(), s.map.end());
  // Image types below 9 store the pixels as given; higher types get the run-length packets built
  // below.
  if (s.imageType < 9) {
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
  // Bytes per pixel, rounded up, so depth 15 gives 2; any partial pixel at the end of pixels is
  // ignored by n.
  const size_t px = (s.depth + 7u) / 8u;
  const size_t n = pixels.size() / px;
  auto same = [&](size_t i, size_t j) { return std::memcmp(&pixels[i * px], &pixels[j * px], px) == 0; };
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && run < 128 && same(i, i + run)) ++run;
    // A run header has the high bit set and holds run - 1, so 5 equal pixels give 132 and one copy
    // of the pixel; at most 128 pixels (255) go in one packet.
    if (run >= 2) {
      b.push_back(static_cast<uint8_t>(127 + run));
      b.insert(b.end(), pixels.begin() + static_cast<long>(i * px), pixels.begin() + static_cast<long>((i + 1) * px));
      i += run;
      continue;
    }
    // A literal packet grows until the next two pixels are equal, so a repeat starts its own run.
    // For A B C C this gives a literal header 1 with A B, then run header 129 with C.
    size_t lit = 1;
    while (i + lit < n && lit < 128 && !(i + lit + 1 < n && same(i + lit, i + lit + 1))) ++lit;
    b.push_back(static_cast<uint8_t>(lit - 1));
    b.insert(b.end(), pixels.begin() + static_cast<long>(i * px), pixels.begin() + static_cast<long>((i + lit) * px));
    i += lit;
  }
  return b;
}

// --- BMP -------------------------------------------------------------------------------------------

Bytes PackBmpRows(int32_t width, int32_t height, uint16_t bpp, const std::vector<uint32_t>& values) {
  // Each row is padded to a multiple of 4 bytes: width 5 at 4 bpp gives (20 + 31) / 32 * 4 = 4
  // bytes. Rows are written in the order of values, one value per pixel, row-major.
  const size_t row = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // Zero-filled so the sub-byte depths can OR their bits in.
  Bytes b(row * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* r = &b[row * static_cast<size_t>(y)];
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = values[static_cast<size_t>(y) * width + x];
      switch (bpp) {
        // At 1 bpp the leftmost pixel takes the most significant bit.
        case 1: r[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
        // At 4 bpp even x takes the high nibble.
        case 4: r[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: r[x] = static_cast<uint8_t>(v); break;
        case 16: r[x * 2] = static_cast<uint8_t>(v); r[x * 2 + 1] = static_cast<uint8_t>(v >> 8); break;
        case 24: r[x * 3] = static_cast<uint8_t>(v); r[x * 3 + 1] = static_cast<uint8_t>(v >> 8); r[x * 3 + 2] = static_cast<uint8_t>(v >> 16); break;
        // 32 bpp copies the value in host byte order; depths not listed leave the row zero.
        case 32: std::memcpy(r + x * 4, &v, 4); break;
        default: break;
      }
    }
  }
  return b;
}

Bytes WriteBmp(const BmpLayout& s, const Bytes& bits) {
  Bytes info;
  // Negative heights mark top-down rows; the image size still needs the row count.
  const int64_t absH = s.height < 0 ? -static_cast<int64_t>(s.height) : s.height;
  // Same padded stride as PackBmpRows.
  const uint32_t rows = ((static_cast<uint32_t>(s.width) * s.bpp + 31) / 32) * 4;
  // The 12-byte header has only 16-bit width and height, planes and depth, and no compression
  // fields.
  if (s.headerSize == 12) {
    Put32(info, 12);
    Put16(info, static_cast<uint32_t>(s.width));
    Put16(info, static_cast<uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
  } else {
    Put32(info, s.headerSize);
    Put32(info, static_cast<uint32_t>(s.width));
    Put32(info, static_cast<uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
    Put32(info, s.compression);
    // Image size is written only when asked for, as stride times rows; otherwise 0.
    Put32(info, s.sizeImageFromRows ? rows * static_cast<uint32_t>(absH) : 0);
    Put32(info, static_cast<uint32_t>(s.xppm));
    Put32(info, static_cast<uint32_t>(s.yppm));
    Put32(info, s.clrUsed);
    Put32(info, 0);
    // Headers larger than 40 bytes get a zero-filled tail; the three masks fill its first 12 bytes
    // only when the header reaches 52 bytes.
    if (s.headerSize > 40) {
      // Masks open the extra bytes of the larger headers; the rest is zero.
      Bytes extra(s.headerSize - 40, 0);
      if (s.headerSize >= 52) {
        for (int k = 0; k < 3; ++k) std::memcpy(&extra[4 * k], &s.masks[k], 4);
      }
      info.insert(info.end(), extra.begin(), extra.end());
    } else if (s.compression == 3) {
      // A 40-byte header with compression 3 keeps its masks after the header, before the palette.
      for (uint32_t m : s.masks) Put32(info, m);
    }
  }
  Bytes b;
  if (s.fileHeader) {
    // The offset of the bits covers the 14-byte file header, the info header and the palette.
    // Without fileHeader the output starts at the info header.
    const uint32_t off = 14 + static_cast<uint32_t>(info.size() + s.palette.size());
    b.push_back('B');
    b.push_back('M');
    Put32(b, off + static_cast<uint32_t>(bits.size()));
    Put32(b, 0);
    Put32(b, off);
  }
  b.insert(b.end(), info.begin(), info.end());
  b.insert(b.end(), s.palette.begin(), s.palette.end());
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

// --- PCX -------------------------------------------------------------------------------------------

uint16_t PcxBytesPerLine(const PcxLayout& s) {
  // An explicit bytes-per-line wins. Otherwise width times bits is rounded up to bytes, then to an
  // even count: width 5 at 1 bit gives 1, then 2.
  if (s.bytesPerLine) return s.bytesPerLine;
  uint32_t n = (static_cast<uint32_t>(s.width) * s.bits + 7) / 8;
  if (n & 1) ++n;
  return static_cast<uint16_t>(n);
}

Bytes WritePcx(const PcxLayout& s, const Bytes& lines) {
  // Fixed 128-byte header; fields not set below stay zero.
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = s.bits;
  auto at16 = [&](size_t o, uint32_t v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
  };
  at16(4, s.xmin);
  at16(6, s.ymin);
  // The window holds inclusive maximum coordinates: xmin 0 and width 8 store 7.
  at16(8, static_cast<uint32_t>(s.xmin + s.width - 1));
  at16(10, static_cast<uint32_t>(s.ymin + s.height - 1));
  at16(12, s.hres);
  at16(14, s.vres);
  // At most 48 bytes of header palette are copied; the rest stays zero.
  if (!s.headerPalette.empty()) std::memcpy(&b[16], s.headerPalette.data(), s.headerPalette.size() < 48 ? s.headerPalette.size() : 48);
  b[65] = s.planes;
  at16(66, PcxBytesPerLine(s));
  at16(68, 1);
  // Runs of up to 63 equal bytes are taken across lines as one stream, so a run may cross a row or
  // plane boundary.
  for (size_t i = 0; i < lines.size();) {
    size_t run = 1;
    while (i + run < lines.size() && run < 63 && lines[i + run] == lines[i]) ++run;
    // A count byte is needed for runs and for any single byte whose top two bits are set. Without
    // it that byte would read as a count, so 0xC5 is written as C1 C5 and four zeros as C4 00.
    if (run > 1 || (lines[i] & 0xC0) == 0xC0) {
      b.push_back(static_cast<uint8_t>(0xC0 | run));
    }
    b.push_back(lines[i]);
    i += run;
  }
  // The marker and a 768-byte palette, zero-padded or cut to 768, follow the image data.
  if (s.palette256) {
    b.push_back(s.paletteMarker);
    Bytes pal = s.palette768;
    pal.resize(768, 0);
    b.insert(b.end(), pal.begin(), pal.end());
  }
  return b;
}

// --- GIF -------------------------------------------------------------------------------------------

Bytes GifLzw(const Bytes& indexes, int codeSize, bool clearWhenFull) {
  // Bits are packed least significant first into acc, and whole bytes move to packed as soon as
  // they are complete.
  Bytes packed;
  uint32_t acc = 0;
  int count = 0;
  int width = codeSize + 1;
  // Clear and end codes sit just above the index values; the first free table code follows them.
  const int clear = 1 << codeSize, end = clear + 1;
  auto emit = [&](int code) {
    acc |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      packed.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      count -= 8;
    }
  };
  // Maps (prefix code, next index) to a code; single indexes are their own codes, so only longer
  // strings are stored.
  std::map<std::pair<int, int>, int> dict;
  int next = clear + 2;
  // The stream always starts with a clear code, even for empty input.
  emit(clear);
  if (!indexes.empty()) {
    int w = indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
      const int c = indexes[i];
      // Extends the current string while it is in the table; otherwise it emits the prefix and
      // adds the new string.
      auto it = dict.find({w, c});
      if (it != dict.end()) {
        w = it->second;
        continue;
      }
      emit(w);
      if (next < 4096) {
        dict[{w, c}] = next++;
        // Width grows after the code equal to 1 << width is assigned. With codeSize 2, width 3
        // covers codes up to 7, and assigning code 8 moves it to 4; it stops at 12.
        if (next - 1 == (1 << width) && width < 12) ++width;
      } else if (clearWhenFull) {
        emit(clear);
        dict.clear();
        next = clear + 2;
        width = codeSize + 1;
      }
      w = c;
    }
    // Flushes the string still pending after the last index.
    emit(w);
  }
  emit(end);
  // Pads the last partial byte with zero bits.
  if (count > 0) packed.push_back(static_cast<uint8_t>(acc));
  Bytes b;
  b.push_back(static_cast<uint8_t>(codeSize));
  // The code-size byte comes first, then sub-blocks of at most 255 bytes, each after its length,
  // then a zero terminator. For example, 600 bytes become blocks of 255, 255 and 90.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = packed.size() - i < 255 ? packed.size() - i : 255;
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i + n));
  }
  b.push_back(0);
  return b;
}

namespace {
// Smallest field value with 2 << bits >= entries: 256 entries give 7, 16 give 3, and 2 or fewer
// give 0. The stored table size is 2 to the power of bits + 1.
uint8_t TableBits(size_t entries) {
  uint8_t bits = 0;
  while ((2u << bits) < entries) ++bits;
  return bits;
}
}  // namespace

Bytes WriteGif(const GifLayout& s) {
  Bytes b = {'G', 'I', 'F', '8', static_cast<uint8_t>(s.is89a ? '9' : '7'), 'a'};
  Put16(b, s.width);
  Put16(b, s.height);
  const size_t globalEntries = s.globalTable.size() / 3;
  // The flags byte sets the table bit, all colour-resolution bits and the size field, or is 0 when
  // there is no global table.
  b.push_back(static_cast<uint8_t>(globalEntries ? (0x80 | 0x70 | TableBits(globalEntries)) : 0));
  b.push_back(s.background);
  // Pixel aspect byte, left at 0.
  b.push_back(0);
  b.insert(b.end(), s.globalTable.begin(), s.globalTable.end());
  // Application extension: an 11-byte identifier, one 3-byte data sub-block, then a zero
  // terminator.
  if (s.application) {
    const char app[] = "NETSCAPE2.0";
    b.push_back(0x21);
    b.push_back(0xFF);
    b.push_back(11);
    b.insert(b.end(), app, app + 11);
    b.insert(b.end(), {3, 1, 0, 0, 0});
  }
  if (s.comment) {
    // Comment extension with one 5-byte text sub-block and a terminator.
    b.insert(b.end(), {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0});
  }
  for (const GifFrame& f : s.frames) {
    // A graphic control block is written when requested, or when transparency or disposal need it.
    // The flags hold disposal in bits 2 and up and transparency in bit 0, with a delay of 10.
    if (f.control || f.transparent >= 0 || f.disposal) {
      b.insert(b.end(), {0x21, 0xF9, 4});
      b.push_back(static_cast<uint8_t>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
      Put16(b, 10);
      b.push_back(static_cast<uint8_t>(f.transparent >= 0 ? f.transparent : 0));
      b.push_back(0);
    }
    b.push_back(0x2C);
    Put16(b, f.left);
    Put16(b, f.top);
    Put16(b, f.width);
    Put16(b, f.height);
    const size_t localEntries = f.localTable.size() / 3;
    // Descriptor flags: the local table bit and its size field, plus 0x40 for interlace.
    b.push_back(static_cast<uint8_t>((localEntries ? 0x80 | TableBits(localEntries) : 0) | (f.interlaced ? 0x40 : 0)));
    b.insert(b.end(), f.localTable.begin(), f.localTable.end());
    Bytes order;
    if (f.interlaced) {
      // Interlace stores rows in four passes; for height 5 the order is 0, 4, 2, 1, 3. Indexes
      // must hold width times height values.
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p) {
        for (int y = start[p]; y < f.height; y += step[p]) {
          order.insert(order.end(), f.indexes.begin() + y * f.width, f.indexes.begin() + (y + 1) * f.width);
        }
      }
    } else {
      order = f.indexes;
    }
    // A zero codeSize comes from the table in use, the local one before the global. 16 entries
    // give 4, and 2 entries or no table give the minimum of 2.
    int codeSize = f.codeSize;
    if (!codeSize) {
      const size_t entries = localEntries ? localEntries : globalEntries;
      codeSize = TableBits(entries) + 1;
      if (codeSize < 2) codeSize = 2;
    }
    const Bytes lzw = GifLzw(order, codeSize, f.clearWhenFull);
    b.insert(b.end(), lzw.begin(), lzw.end());
  }
  // Trailer byte ends the file.
  b.push_back(0x3B);
  return b;
}

// --- ICO -------------------------------------------------------------------------------------------

Bytes IcoBitmap(int32_t width, int32_t height, uint16_t bpp, const Bytes& palette, const Bytes& xorRows,
                const Bytes& andRows, uint32_t clrUsed) {
  // Icon bitmaps double the height because the XOR image and the AND mask are stacked; the image
  // size is the sum of both row buffers, which the caller must pad.
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height * 2));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(xorRows.size() + andRows.size()));
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, clrUsed);
  Put32(b, 0);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), xorRows.begin(), xorRows.end());
  b.insert(b.end(), andRows.begin(), andRows.end());
  return b;
}

// The 6-byte header holds zero, the type and the count. A 16-byte directory entry per image
// follows, then the image data in the same order; with 2 entries the first data starts at offset
// 38.
Bytes WriteIco(uint16_t type, const std::vector<IcoEntry>& entries) {
  Bytes b;
  Put16(b, 0);
  Put16(b, type);
  Put16(b, static_cast<uint32_t>(entries.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const IcoEntry& e : entries) {
    b.push_back(e.width);
    b.push_back(e.height);
    b.push_back(e.colours);
    b.push_back(0);
    Put16(b, e.planes);
    Put16(b, e.bitCount);
    Put32(b, static_cast<uint32_t>(e.data.size()));
    Put32(b, offset);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const IcoEntry& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
  return b;
}

// --- WBMP ------------------------------------------------------------------------------------------

void PutMultiByte(Bytes& b, uint32_t v) {
  // Splits the value into 7-bit groups, least significant first; they are then written most
  // significant first, with the high bit set on every byte but the last. 200 becomes 0x81 0x48,
  // and 0 becomes a single 0. Five groups cover 32 bits.
  uint8_t tmp[5];
  int n = 0;
  do {
    tmp[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n > 0) {
    --n;
    b.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
  }
}

Bytes WriteWbmp(uint32_t type, uint32_t width, uint32_t height, const Bytes& rows) {
  Bytes b;
  PutMultiByte(b, type);
  // Fixed header byte of 0 between the type and the size.
  b.push_back(0);
  PutMultiByte(b, width);
  PutMultiByte(b, height);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// --- metafiles -------------------------------------------------------------------------------------

Bytes WmfRecord(uint16_t function, const std::vector<uint16_t>& params) {
  // The size counts 16-bit words: 2 for the size field, 1 for the function, then one per
  // parameter. Two parameters give 5 words, or 10 bytes.
  Bytes b;
  Put32(b, static_cast<uint32_t>(3 + params.size()));
  Put16(b, function);
  for (uint16_t p : params) Put16(b, p);
  return b;
}

Bytes WritePlaceableWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch, bool badChecksum,
                        const Bytes& records, uint16_t objects) {
  Bytes b;
  // The 22-byte placeable header: the key, a zero handle, the bounds, units per inch, a reserved
  // zero and a checksum.
  Put32(b, 0x9AC6CDD7u);
  Put16(b, 0);
  Put16(b, static_cast<uint16_t>(left));
  Put16(b, static_cast<uint16_t>(top));
  Put16(b, static_cast<uint16_t>(right));
  Put16(b, static_cast<uint16_t>(bottom));
  Put16(b, inch);
  Put32(b, 0);
  uint16_t sum = 0;
  // The checksum XORs the 10 words written so far; badChecksum flips its lowest bit.
  for (int i = 0; i < 10; ++i) sum ^= static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  Put16(b, badChecksum ? static_cast<uint16_t>(sum ^ 1) : sum);
  // Metafile header (9 words), the records and the end record (3 words).
  uint32_t largest = 3;
  // Records are walked by their word counts until a zero size or fewer than 4 bytes remain. The
  // largest starts at 3, the size of the end record.
  for (size_t at = 0; at + 4 <= records.size();) {
    const uint32_t words = records[at] | (records[at + 1] << 8) | (records[at + 2] << 16) | (records[at + 3] << 24);
    if (words == 0) break;
    if (words > largest) largest = words;
    at += 2 * static_cast<size_t>(words);
  }
  // Standard header: type 1, 9 header words, the version, total words, the object count, the
  // largest record and zero parameters. The total is 9 + records / 2 + 3, so records must have an
  // even byte length.
  Put16(b, 1);
  Put16(b, 9);
  Put16(b, 0x0300);
  Put32(b, static_cast<uint32_t>(9 + records.size() / 2 + 3));
  Put16(b, objects);
  Put32(b, largest);
  Put16(b, 0);
  b.insert(b.end(), records.begin(), records.end());
  // End record: 3 words, function 0.
  Put32(b, 3);
  Put16(b, 0);
  return b;
}

Bytes EmfRecord(uint32_t type, const std::vector<uint32_t>& params) {
  // The size is in bytes: 8 for type and size plus 4 per parameter.
  Bytes b;
  Put32(b, type);
  Put32(b, static_cast<uint32_t>(8 + 4 * params.size()));
  for (uint32_t p : params) Put32(b, p);
  return b;
}

Bytes Joined(std::initializer_list<Bytes> records) {
  Bytes all;
  // Concatenates records in the order given.
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

Bytes WriteEmf(int32_t left, int32_t top, int32_t right, int32_t bottom, const Bytes& records,
               const std::vector<int32_t>& frame) {
  // The header record is 100 bytes: bounds, frame values, signature, version, file size, record
  // count, handles and the reference device size.
  Bytes b;
  Put32(b, 1);    // EMR_HEADER
  Put32(b, 100);  // record size
  Put32(b, static_cast<uint32_t>(left));
  Put32(b, static_cast<uint32_t>(top));
  Put32(b, static_cast<uint32_t>(right));
  Put32(b, static_cast<uint32_t>(bottom));
  for (int32_t f : frame) Put32(b, static_cast<uint32_t>(f));
  Put32(b, 0x464D4520u);
  Put32(b, 0x10000);
  // Total bytes: the header, the records and the 20-byte end record.
  Put32(b, static_cast<uint32_t>(100 + records.size() + 20));  // bytes in the file
  // Starts at 2 for the header and end records, and adds one for each record walked by its byte
  // size until a zero size or the end.
  uint32_t count = 2;
  for (size_t at = 0; at + 8 <= records.size(); ++count) {
    const uint32_t size = records[at + 4] | (records[at + 5] << 8) | (records[at + 6] << 16) | (records[at + 7] << 24);
    if (size == 0) break;
    at += size;
  }
  Put32(b, count);  // records
  Put16(b, 8);      // handles
  Put16(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  // Reference device of 1024 x 768 pixels and 320 x 240 millimetres.
  Put32(b, 1024);
  Put32(b, 768);
  Put32(b, 320);
  Put32(b, 240);
  // Pads the header to exactly 100 bytes, or cuts it to 100.
  b.resize(100, 0);
  b.insert(b.end(), records.begin(), records.end());
  // End record: no palette entries, the palette offset, and the size repeated last.
  Put32(b, 14);  // EMR_EOF
  Put32(b, 20);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 20);
  return b;
}

Bytes WriteShapesWmf() {
  // 1440 units per inch: 15 units a pixel. GDI stores the parameters in reverse order.
  Bytes r;
  // Appends one record to r.
  const auto add = [&r](uint16_t function, const std::vector<uint16_t>& params) {
    const Bytes rec = WmfRecord(function, params);
    r.insert(r.end(), rec.begin(), rec.end());
  };
  add(0x020B, {0, 0});                   // SetWindowOrg
  // 2880 x 1440 units at 1440 per inch give 192 x 96 pixels. The rectangle's 285, 150, 1440 and
  // 720 become pixels 19, 10, 96 and 48, the same shape the EMF writer draws.
  add(0x020C, {1440, 2880});             // SetWindowExt
  add(0x02FA, {5, 0, 0, 0, 0});          // CreatePenIndirect: null pen (object 0)
  add(0x012D, {0});                      // SelectObject
  add(0x02FC, {0, 0x00FF, 0x0000, 0});   // CreateBrushIndirect: solid red (object 1)
  add(0x012D, {1});
  add(0x041B, {720, 1440, 150, 285});    // Rectangle: bottom, right, top, left
  add(0x02FC, {0, 0x0000, 0x00FF, 0});   // solid blue (object 2)
  add(0x012D, {2});
  // In pixels the ellipse is left 115, top 29, right 173, bottom 86, matching WriteShapesEmf.
  add(0x0418, {1290, 2595, 435, 1725});  // Ellipse
  // The objects are one pen and two brushes.
  return WritePlaceableWmf(0, 0, 2880, 1440, 1440, false, r, 3);
}

Bytes WriteShapesEmf(const std::vector<int32_t>& frame) {
  Bytes r;
  // Appends one record to r; objects are later selected by the slot number given first in each
  // create record.
  const auto add = [&r](uint32_t type, const std::vector<uint32_t>& params) {
    const Bytes rec = EmfRecord(type, params);
    r.insert(r.end(), rec.begin(), rec.end());
  };
  add(37, {0x80000008u});             // EMR_SELECTOBJECT: the stock null pen
  // Brush fields are slot, style, colour (red in the low byte) and hatch.
  add(39, {1, 0, 0x000000FFu, 0});    // EMR_CREATEBRUSHINDIRECT: solid red
  add(37, {1});
  add(43, {19, 10, 96, 48});          // EMR_RECTANGLE
  add(39, {2, 0, 0x00FF0000u, 0});    // solid blue
  add(37, {2});
  add(42, {115, 29, 173, 86});        // EMR_ELLIPSE
  // Coordinates are in pixels, inside bounds of 192 x 96.
  return WriteEmf(0, 0, 192, 96, r, frame);
}

Bytes WriteDib(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, const Bytes& bits, const Bytes& palette) {
  // A 40-byte info header with no file header. The image size is the byte count of bits, and the
  // colours-used count is palette bytes / 4.
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  Put32(b, static_cast<uint32_t>(bits.size()));
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(palette.size() / 4));
  Put32(b, 0);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

Bytes QuadrantDib() {
  // Rows bottom-up, blue, green, red bytes, 12 bytes a row.
  Bytes bits;
  // Byte order in each colour is blue, green, red.
  const uint8_t blue[] = {0xFF, 0, 0}, yellow[] = {0, 0xFF, 0xFF}, red[] = {0, 0, 0xFF}, green[] = {0, 0xFF, 0};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The first two rows stored are the bottom of the picture, so the top half is red and green
      // and the bottom half is blue and yellow. Each row is 12 bytes, already a multiple of 4.
      const uint8_t* c = y < 2 ? (x < 2 ? blue : yellow) : (x < 2 ? red : green);
      bits.insert(bits.end(), c, c + 3);
    }
  }
  return WriteDib(4, 4, 24, 0, bits);
}

namespace {

// The source size of a bitmap record: the DIB's own width and height.
uint16_t DibSide(const Bytes& dib, size_t at) { return static_cast<uint16_t>(dib[at] | (dib[at + 1] << 8)); }

}  // namespace

Bytes WriteBitmapWmf(const Bytes& dib) {
  // SRCCOPY; the whole source from (0, 0); destination 96 x 48 pixels (1440 x 720 twips) at (48, 24).
  Bytes r = WmfRecord(0x0B41, {0x0020, 0x00CC, DibSide(dib, 8), DibSide(dib, 4), 0, 0, 720, 1440, 360, 720});
  r.insert(r.end(), dib.begin(), dib.end());
  // Pads to a whole word, then overwrites the size field, because WmfRecord counted only the
  // parameters and not the DIB.
  if (r.size() % 2) r.push_back(0);
  const uint32_t words = static_cast<uint32_t>(r.size() / 2);
  for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(words >> (8 * i));
  return WritePlaceableWmf(0, 0, 2880, 1440, 1440, false, r, 1);
}

Bytes WriteBitmapEmf(const Bytes& dib) {
  // Bounds, destination (48, 24), the whole source from (0, 0), header and colour table at 80, bits after
  // them, colour table of RGB values, SRCCOPY, destination size 96 x 48.
  const uint32_t headerBytes = 40 + 4 * (dib[32] | (dib[33] << 8));
  // The 18 parameters make an 80-byte record prefix, so the DIB header sits at 80. The bounds are
  // inclusive: 48 + 96 - 1 = 143 and 24 + 48 - 1 = 71.
  Bytes r = EmfRecord(81, {48, 24, 143, 71, 48, 24, 0, 0, DibSide(dib, 4), DibSide(dib, 8), 80, headerBytes, 80 + headerBytes,
                           static_cast<uint32_t>(dib.size() - headerBytes), 0, 0x00CC0020u, 96, 48});
  r.insert(r.end(), dib.begin(), dib.end());
  while (r.size() % 4) r.push_back(0);
  const uint32_t size = static_cast<uint32_t>(r.size());
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return WriteEmf(0, 0, 192, 96, r);
}

Bytes WmfFontRecord(int16_t height) {
  // CreateFontIndirect: height, width, escapement, orientation, normal weight, flags, face "Arial" in 32
  // bytes.
  std::vector<uint16_t> font = {static_cast<uint16_t>(height), 0, 0, 0, 400, 0, 0, 0, 0};
  const std::string face = "Arial";
  for (size_t i = 0; i < 32; i += 2) {
    const uint16_t lo = i < face.size() ? static_cast<uint8_t>(face[i]) : 0;
    const uint16_t hi = i + 1 < face.size() ? static_cast<uint8_t>(face[i + 1]) : 0;
    font.push_back(static_cast<uint16_t>(lo | (hi << 8)));
  }
  return WmfRecord(0x02FB, font);
}

Bytes WmfTextOutRecord(const std::string& text, int16_t x, int16_t y) {
  // TextOut: length, the characters padded to words, then y and x.
  std::vector<uint16_t> out = {static_cast<uint16_t>(text.size())};
  for (size_t i = 0; i < text.size(); i += 2) {
    const uint16_t hi = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    out.push_back(static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | (hi << 8)));
  }
  out.push_back(static_cast<uint16_t>(y));
  out.push_back(static_cast<uint16_t>(x));
  return WmfRecord(0x0521, out);
}

Bytes WriteTextWmf(const std::string& text) {
  // SelectObject 0 picks the font, the only object created. The text at (300, 150) lands at pixel
  // (20, 10), the same point as the EMF text.
  const Bytes r = Joined({WmfRecord(0x020B, {0, 0}), WmfRecord(0x020C, {1440, 2880}),
                          WmfFontRecord(-360),  // a character height of 24 pixels
                          WmfRecord(0x012D, {0}), WmfTextOutRecord(text, 300, 150)});
  return WritePlaceableWmf(0, 0, 2880, 1440, 1440, false, r, 1);
}

Bytes EmfFontRecord(uint32_t slot, int32_t height) {
  // EXTCREATEFONTINDIRECTW: the slot, height, width, escapement, orientation, normal weight, flags, face
  // "DejaVu Sans" in 32 UTF-16 units.
  std::vector<uint32_t> font = {slot, static_cast<uint32_t>(height), 0, 0, 0, 400, 0, 0};
  const std::string face = "DejaVu Sans";
  for (size_t i = 0; i < 32; i += 2) {
    const uint32_t lo = i < face.size() ? static_cast<uint8_t>(face[i]) : 0;
    const uint32_t hi = i + 1 < face.size() ? static_cast<uint8_t>(face[i + 1]) : 0;
    // Two UTF-16 units a word, each byte widened to one unit, so only single-byte characters map
    // directly.
    font.push_back(lo | (hi << 16));
  }
  return EmfRecord(82, font);
}

Bytes EmfTextRecord(const std::string& text, uint32_t options) {
  // EXTTEXTOUTW: bounds, advanced graphics mode, scales, then the text record: reference point (20, 10)
  // (text aligned by its top), character count, offset of the UTF-16 string, options, rectangle, offset
  // of the advances (12 pixels each).
  const uint32_t n = static_cast<uint32_t>(text.size());
  // The string starts 76 bytes into the record: 8 header bytes plus 17 parameters. The advances
  // follow it, rounded to 4 bytes, so 5 characters put them at 76 + 12 = 88.
  const uint32_t offString = 76, offDx = offString + (n * 2 + 3) / 4 * 4;
  std::vector<uint32_t> out = {0, 0, 192, 96, 1, 0, 0, 20, 10, n, offString, options, 0, 0, 0, 0, offDx};
  for (uint32_t i = 0; i < n; i += 2) {
    const uint32_t hi = i + 1 < n ? static_cast<uint8_t>(text[i + 1]) : 0;
    out.push_back(static_cast<uint8_t>(text[i]) | (hi << 16));
  }
  // One advance per character.
  for (uint32_t i = 0; i < n; ++i) out.push_back(12);
  return EmfRecord(84, out);
}

Bytes WriteTextEmf(const std::string& text) {
  // The font goes in slot 1 and is selected before the text is drawn.
  return WriteEmf(0, 0, 192, 96, Joined({EmfFontRecord(1, -24), EmfRecord(37, {1}), EmfTextRecord(text)}));
}

// --- bad input ---------------------------------------------------------------------------------------

std::string CheckBadInput(const Bytes& file, size_t headerBytes, const DecodeFn& decode,
                          const std::set<std::string>& allowed) {
  // A case passes when decode succeeds or reports an error listed in allowed; otherwise it gets a
  // description of the case and the error.
  auto judge = [&](const Bytes& data, const std::string& what) -> std::string {
    std::string error;
    if (decode(data, error) || allowed.count(error)) return std::string();
    return what + " failed with \"" + error + "\"";
  };
  // Tries every proper prefix, from empty to one byte short, and returns the first failure.
  for (size_t n = 0; n < file.size(); ++n) {
    const std::string r = judge(Bytes(file.begin(), file.begin() + static_cast<long>(n)), "truncation to " + std::to_string(n));
    if (!r.empty()) return r;
  }
  // Only the first headerBytes bytes, clamped to the file size, are altered, one byte at a time.
  if (headerBytes > file.size()) headerBytes = file.size();
  for (size_t i = 0; i < headerBytes; ++i) {
    const uint8_t original = file[i];
    // Fixed edge values plus the inverted, incremented and decremented original. Values equal to
    // the original are skipped, but equal values within the list can be tried twice.
    const uint8_t values[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, static_cast<uint8_t>(original ^ 0xFF),
                              static_cast<uint8_t>(original + 1), static_cast<uint8_t>(original - 1)};
    for (uint8_t v : values) {
      if (v == original) continue;
      Bytes changed = file;
      changed[i] = v;
      const std::string r = judge(changed, "byte " + std::to_string(i) + " = " + std::to_string(v));
      if (!r.empty()) return r;
    }
  }
  // An empty result means every case passed.
  return std::string();
}

}  // namespace builtinfix
