// Writers of small TGA, BMP, PCX, GIF, ICO, WBMP and metafile files for the built-in decoders' tests,
// fuzz seeds and type-0 probing. Each writes the published layout from plain pixel data.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace builtinfix {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);

// --- TGA -------------------------------------------------------------------------------------------
struct TgaLayout {
  uint8_t imageType = 2;
  uint8_t depth = 24;
  uint16_t width = 3, height = 2;
  uint8_t descriptor = 0;
  uint8_t mapType = 0;
  uint16_t mapFirst = 0, mapLength = 0;
  uint8_t mapEntryBits = 24;
  Bytes map;  // raw map entries
  Bytes id;
};
// `pixels` are in file order (rows as the descriptor says), (depth + 7) / 8 bytes each. Types 9 to 11
// are run-length encoded over the whole stream, so packets may cross row ends.
Bytes WriteTga(const TgaLayout& layout, const Bytes& pixels);

// --- BMP -------------------------------------------------------------------------------------------
struct BmpLayout {
  uint32_t headerSize = 40;  // 12, 40, 64, 108 or 124
  int32_t width = 3, height = 2;
  uint16_t bpp = 24;
  uint32_t compression = 0;
  bool fileHeader = true;
  uint32_t clrUsed = 0;
  Bytes palette;         // entries as stored (3 bytes for core headers, else 4)
  uint32_t masks[3] = {0, 0, 0};  // written after a 40-byte header, or inside a larger one, for bit fields
  int32_t xppm = 3780, yppm = 3780;
  bool sizeImageFromRows = true;  // biSizeImage = rows x height, else 0
};
// `bits` are the stored pixel rows (padded, in file order) or the run-length stream.
Bytes WriteBmp(const BmpLayout& layout, const Bytes& bits);
// Packs rows of `bpp`-bit values (one value per pixel, 24-bit as 0xRRGGBB) bottom-up and padded.
Bytes PackBmpRows(int32_t width, int32_t height, uint16_t bpp, const std::vector<uint32_t>& bottomUpValues);

// --- PCX -------------------------------------------------------------------------------------------
struct PcxLayout {
  uint8_t bits = 8, planes = 1;
  uint16_t xmin = 0, ymin = 0;
  uint16_t width = 3, height = 2;
  uint16_t bytesPerLine = 0;  // 0: the least even count that holds a line
  uint16_t hres = 72, vres = 72;
  Bytes headerPalette;  // up to 16 rgb triples
  bool palette256 = false;
  uint8_t paletteMarker = 0x0C;
  Bytes palette768;
};
uint16_t PcxBytesPerLine(const PcxLayout& layout);
// `lines` hold bytesPerLine x planes bytes per scan line, top line first; they are run-length encoded
// as one stream, so runs may cross line ends.
Bytes WritePcx(const PcxLayout& layout, const Bytes& lines);

// --- GIF -------------------------------------------------------------------------------------------
struct GifFrame {
  uint16_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  Bytes localTable;  // rgb triples (2, 4, ... 256 entries), empty for none
  int transparent = -1;
  int disposal = 0;
  bool control = false;  // write a graphic control extension
  Bytes indexes;         // width x height, top line first
  int codeSize = 0;      // 0: from the table size (at least 2)
  bool clearWhenFull = true;
};
struct GifLayout {
  bool is89a = true;
  uint16_t width = 0, height = 0;
  Bytes globalTable;
  uint8_t background = 0;
  std::vector<GifFrame> frames;
  bool comment = false;
  bool application = false;
};
Bytes WriteGif(const GifLayout& layout);
// The LZW data (code size byte, sub-blocks, terminator) of the indexes.
Bytes GifLzw(const Bytes& indexes, int codeSize, bool clearWhenFull);

// --- ICO -------------------------------------------------------------------------------------------
struct IcoEntry {
  uint8_t width = 0, height = 0, colours = 0;
  uint16_t planes = 1, bitCount = 0;
  Bytes data;  // bitmap (header, palette, XOR, AND) or a PNG
};
Bytes WriteIco(uint16_t type, const std::vector<IcoEntry>& entries);
// Bitmap data of an icon entry: header (height doubled), palette (4-byte entries), XOR rows and AND
// rows, both bottom-up and padded.
Bytes IcoBitmap(int32_t width, int32_t height, uint16_t bpp, const Bytes& palette, const Bytes& xorRows,
                const Bytes& andRows, uint32_t clrUsed = 0);

// --- WBMP ------------------------------------------------------------------------------------------
void PutMultiByte(Bytes& b, uint32_t v);
Bytes WriteWbmp(uint32_t type, uint32_t width, uint32_t height, const Bytes& rows);

// --- metafiles -------------------------------------------------------------------------------------
// One Windows metafile record: its size in words, the function and the 16-bit parameters as stored
// (GDI's reverse order).
Bytes WmfRecord(uint16_t function, const std::vector<uint16_t>& params);
// A placeable Windows metafile with the box and units per inch, a valid checksum unless `badChecksum`,
// and a metafile of the header, `records` and the end record, with room for `objects` GDI objects.
Bytes WritePlaceableWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch, bool badChecksum = false,
                        const Bytes& records = {}, uint16_t objects = 0);
// One enhanced metafile record: type, size and the 32-bit parameters.
Bytes EmfRecord(uint32_t type, const std::vector<uint32_t>& params);
// The records one after another.
Bytes Joined(std::initializer_list<Bytes> records);
// An enhanced metafile: header record with the bounds and picture frame (0.01 mm; a reference device
// of 1024 x 768 pixels on 320 x 240 mm, so 3125 units are 100 pixels), `records` and the end record.
Bytes WriteEmf(int32_t left, int32_t top, int32_t right, int32_t bottom, const Bytes& records = {},
               const std::vector<int32_t>& frame = {0, 0, 0, 0});
// The same picture both ways, 192 x 96 pixels: over white, a red rectangle from (19, 10) to (96, 48)
// and a blue ellipse in the box (115, 29) to (173, 86), both without an outline (pixels from the top
// left). The Windows metafile draws it in twips (1440 units per inch) through its window.
Bytes WriteShapesWmf();
Bytes WriteShapesEmf(const std::vector<int32_t>& frame = {0, 0, 0, 0});
// A device-independent bitmap: 40-byte header, the colour table (4 bytes an entry, as many as the header
// counts) and the stored bits.
Bytes WriteDib(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, const Bytes& bits,
               const Bytes& palette = {});
// A 24-bit 4 x 4 bitmap, a colour to each 2 x 2 quarter: red, green over blue, yellow.
Bytes QuadrantDib();
// `dib` stretched onto (48, 24) to (144, 72) of a 192 x 96 picture over white: a DIBSTRETCHBLT record,
// and a STRETCHDIBITS record.
Bytes WriteBitmapWmf(const Bytes& dib = QuadrantDib());
Bytes WriteBitmapEmf(const Bytes& dib = QuadrantDib());
// A CREATEFONTINDIRECT record of face "Arial", and a TEXTOUT record of `text` (ASCII) at (x, y).
Bytes WmfFontRecord(int16_t height);
Bytes WmfTextOutRecord(const std::string& text, int16_t x, int16_t y);
// An EXTCREATEFONTINDIRECTW record of face "DejaVu Sans" into `slot`, and an EXTTEXTOUTW record of `text`
// (ASCII) at (20, 10) with `options` (ETO_ flags), 12 pixels a character.
Bytes EmfFontRecord(uint32_t slot, int32_t height);
Bytes EmfTextRecord(const std::string& text, uint32_t options = 0);
// `text` (ASCII) in black, 24 pixels high, from (20, 10) of a 192 x 96 picture over white: a font and a
// TEXTOUT record, and a font and an EXTTEXTOUTW record.
Bytes WriteTextWmf(const std::string& text);
Bytes WriteTextEmf(const std::string& text);

// --- bad input ---------------------------------------------------------------------------------------
using DecodeFn = std::function<bool(const Bytes& file, std::string& error)>;
// Decodes every truncation of `file` and single-byte changes (several values per byte) of its first
// `headerBytes` bytes. Returns an empty text when each gave success or a failure whose message is in
// `allowed`, else a description of the first that did not.
std::string CheckBadInput(const Bytes& file, size_t headerBytes, const DecodeFn& decode,
                          const std::set<std::string>& allowed);

}  // namespace builtinfix
