// A packed run-length picture (PID data with flag 0x20) drawn straight into a locked 8- or 16-bit target,
// skipping transparent runs, with one of eleven pixel modes.
//
// Stream: rows one after another; control byte c < 128 is a literal run of c pixels that follow (one
// byte each, two after the 16-bit conversion), c >= 128 skips c - 128 pixels; a row ends when its pixels
// reach the width. Every walk stops at the end of the stream.
//
// What callers may rely on:
// - Init refuses displays other than 8 and 16 bits, data shorter than the 32-byte header (800 bytes
//   with the palette flag 0x80), and 16-bit streams that have no palette to convert through.
// - Draw locks the target surface itself (DrawToShadow its shadow), draws only inside the target and returns
//   false, drawing nothing, for a source rectangle outside the image, a mode that does not fit the pixel
//   sizes, or a mode whose table is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DDraw.h"

class CDirSurf;

// The table a mode reads. Modes 2, 3, 4: 65536 bytes; mode 6: 512 bytes (colours, then ramp positions);
// mode 7: 65536 16-bit pixels (16 blocks of 4096); modes 10 and 11: 256 16-bit pixels.
struct CZekPackedTable {
  const uint8_t* table8 = nullptr;
  const uint16_t* table16 = nullptr;
  size_t entries = 0;
};

class CZekPackedImage {
 public:
  static constexpr int kTableSlots = 64;

  CZekPackedImage() = default;
  ~CZekPackedImage() = default;
  CZekPackedImage(const CZekPackedImage&) = delete;
  CZekPackedImage& operator=(const CZekPackedImage&) = delete;

  bool Init(const void* data, int size, int displayDepth);
  // sourceRect is inclusive, in image pixels; the mirrored axes run from the rectangle's other edge.
  bool Draw(int destX, int destY, CDirSurf* target, const RECT& sourceRect, bool mirrorX, bool mirrorY);
  // The same into the target's system-memory shadow copy; false, drawing nothing, when the target keeps
  // none or its shadow is suspended. Frame images draw here first so that a later shadow flush keeps
  // the picture.
  bool DrawToShadow(int destX, int destY, CDirSurf* target, const RECT& sourceRect, bool mirrorX, bool mirrorY);
  // Parameter 0 takes the process-wide default table of modes 2, 3, 4, 6, 7, 10 and 11 (others keep
  // their table); n >= 1 takes the table registered in slot n (none: the mode has no table).
  void SetMode(uint32_t mode, uint32_t parameter);
  void Free();

  // Process-wide tables: one default per mode (10 and 11 share one), the reduction table of mode 7
  // (65536 entries indexed by the 16-bit destination pixel, each below 4096), and numbered tables.
  static void SetDefaultTable(uint32_t mode, const CZekPackedTable* table);
  static void SetReductionTable(const uint16_t* table);
  static void RegisterTable(uint32_t slot, const CZekPackedTable* table);

  uint32_t m_alternateRows = 0;
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_stream;
  uint32_t m_mode = 1;
  uint32_t m_level = 128;
  const CZekPackedTable* m_pTable = nullptr;
  std::unique_ptr<uint8_t[]> m_palette;  // 256 entries red, green, blue, 0
  int32_t m_transparentIndex = -1;
  uint8_t m_sourceBytes = 1;
  uint8_t m_targetBytes = 1;
  uint8_t m_is555 = 0;
  const uint16_t* m_pRed = nullptr;
  const uint16_t* m_pGreen = nullptr;
  const uint16_t* m_pBlue = nullptr;

 private:
  bool ConvertTo16();
  bool DrawInto(bool shadow, int destX, int destY, CDirSurf* target, const RECT& sourceRect, bool mirrorX,
                bool mirrorY);
};
