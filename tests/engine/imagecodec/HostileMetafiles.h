// Metafiles made to crash the metafile libraries, hold them for minutes or make them take gigabytes: one
// generator per kind, so the large ones are written by the test and never kept as files. The small ones
// are the fuzz targets' seeds too (fuzz/codec_wmf/corpus, fuzz/codec_decode/corpus).
#pragma once

#include <cstdint>
#include <vector>

#include "BuiltinFixtures.h"

namespace hostilemf {

using builtinfix::Bytes;

// A SETDIBTODEV record whose bitmap is a valid DIB of 1 x `rows` pixels of `bits` bits a pixel, with the
// given start scan and scan count, drawing a source one row taller than the bitmap (114 bytes at 32 bits
// and one row).
Bytes WmfSetDibToDevScans(uint16_t startScan, uint16_t scanCount, uint16_t bits, int32_t rows = 1);

// An enhanced metafile of `side` x `side` pixels whose clip path is a polygon of `points` points, followed
// by `records` copies of one record (OFFSETCLIPRGN moves the clip, SAVEDC saves the state with it).
Bytes EmfClipPathThen(int points, uint32_t recordType, int records, int32_t side = 400);

// A placeable Windows metafile of `saves` SAVEDC records, then `clips` INTERSECTCLIPRECT records.
Bytes WmfSavesThenClips(int saves, int clips);

// A placeable Windows metafile with one CREATEREGION of `scans` scans of one rectangle each, selected
// as the clip.
Bytes WmfRegionOfScans(int scans);

// An enhanced metafile of `side` x `side` pixels with one solid POLYLINE16 of `points` points, each line
// running across the whole picture.
Bytes EmfSolidPolyline(int points, int32_t side = 4000);

// An enhanced metafile whose records tile the file exactly, without the end record; and the shapes
// Windows metafile without its end record.
Bytes EmfWithoutEof();
Bytes WmfWithoutEnd();
// An enhanced metafile whose header holds a description of four characters, the last a null character
// when `terminated`; with `endRecord` false the description runs to the end of the file.
Bytes EmfWithDescription(bool terminated, bool endRecord);

// A Windows metafile that writes "Hello" by EXTTEXTOUT with option bits `options`, with a clipping
// rectangle of (left, top, right, bottom) stored before the characters when `rectangle`.
Bytes WmfExtTextOut(uint16_t options, bool rectangle, const std::vector<int16_t>& box = {0, 0, 192, 96});
// The same where a logical unit is some 43,700 pixels of the picture (a window of one unit in a viewport
// of 32767 points): "Hello" one unit high at the origin, and a rectangle of `box` (logical units).
Bytes WmfMagnifiedExtTextOut(uint16_t options, const std::vector<int16_t>& box);

}  // namespace hostilemf
