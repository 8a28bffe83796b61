// Row blitters that blend a source rectangle carrying a per-pixel alpha map (one byte per pixel,
// 0 transparent, 255 opaque) onto a destination, optionally scaled by a global alpha and optionally also
// writing a second copy of the destination (the shadow variants).
//
// What callers may rely on:
// - A blitter object holds sixteen operations in a fixed order (see AlphaBlitOp). Operations 9 to 16 do
//   what 1 to 8 do and also write the mirror image.
// - There are four blitters, one per tier (0 plain; 1 for levels 1 and 2; 2 for level 3; 3 for level 4
//   and above). They differ only in operations 1 and 2, which from tier 1 on use the packed-pixel
//   arithmetic described at CAlphaBlitter::Blend32Global; every other operation is the plain one in all
//   four. Every blitter handles 32-bit pixels.
// - The 32-bit operations change colour bytes 0 to 2 (blue, green, red); the plain ones leave byte 3 alone,
//   the packed ones copy it with a fully opaque pixel and clear it with a partly covered one.
// - The 16-bit operations read the blend tables given in the arguments; the 24- and 16-bit operations
//   need the scratch rows.
// - The chosen blitter is process-wide state of the main thread.
#pragma once

#include <cstdint>

// Three tables for 16-bit blends, one per channel: entry [a][c1][c2] = (a*c1 + (32 - a)*c2) / 32 for a
// level a of 0 to 32 and 5-bit colours c1, c2, already shifted into the channel's place in the pixel.
struct BlendTables {
  static constexpr int kLevels = 33;
  uint16_t red[kLevels][32][32];
  uint16_t green[kLevels][32][32];
  uint16_t blue[kLevels][32][32];
  // 565 or 555 when the channels sit in that standard place (blue at bit 0), else 0; set by BuildBlendTables.
  int layout = 0;
};

// Fills the tables for a 16-bit layout. In 5-5-5 the channels go to bits 10, 5 and blueShift; in any
// other layout to redShift, greenShift + 1 (the upper five of six green bits) and blueShift. A shift
// outside 0 to 15 gives entries of 0 for that channel; bits beyond 16 are cut off.
void BuildBlendTables(BlendTables* tables, int redShift, int greenShift, int blueShift, bool rgb555);

// Arguments shared by every row operation. Row y of the rectangle (top <= y < bottom) is read and
// written at dest + y * destPitch + destOffset and, in the shadow variants, mirror + y * mirrorPitch +
// destOffset; it takes source row sourceRow + (y - top) at source + row * sourcePitch + sourceOffset.
// Each row holds right - left pixels. The alpha map starts at the first pixel's byte and skips
// alphaSkip bytes after each row.
struct AlphaRows {
  uint8_t* dest = nullptr;
  int destPitch = 0;
  int destOffset = 0;
  const uint8_t* source = nullptr;
  int sourceRow = 0;
  int sourcePitch = 0;
  int sourceOffset = 0;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  const uint8_t* alpha = nullptr;
  int alphaSkip = 0;
  int globalAlpha = 255;          // 0 to 255, for the operations that scale the map
  uint8_t* scratchA = nullptr;    // 24- and 16-bit operations: at least (right - left) * 3 bytes each
  uint8_t* scratchB = nullptr;
  uint8_t* mirror = nullptr;      // shadow variants only
  int mirrorPitch = 0;
  const BlendTables* tables = nullptr;  // 16-bit operations only
};

// Operation numbers, in the blitter's slot order.
enum AlphaBlitOp : int {
  kBlend32Global = 1,
  kBlend32 = 2,
  kBlend24Global = 3,
  kBlend24 = 4,
  kBlend555Global = 5,
  kBlend555 = 6,
  kBlend565Global = 7,
  kBlend565 = 8,
  kBlend32GlobalShadow = 9,
  kBlend32Shadow = 10,
  kBlend24GlobalShadow = 11,
  kBlend24Shadow = 12,
  kBlend555GlobalShadow = 13,
  kBlend555Shadow = 14,
  kBlend565GlobalShadow = 15,
  kBlend565Shadow = 16,
};

// The plain blitter; the packed-pixel blitters derive from it and replace operations 1 and 2.
//
// Per pixel, m is the map byte, G the global alpha, s and d a source and a destination channel:
// - 32 bits, plain (1, 2, 9, 10): a = m * G / 255 (map only: a = m); a < 2 leaves the pixel; otherwise
//   bytes 0 to 2 become (s * a + d * (256 - a)) >> 8. The shadow variants write a byte into destination
//   and mirror only when its value changes.
// - 32 bits, packed (1 and 2 from tier 1 on): a = ((m + 1) * (G + 1) + 255) >> 8 (map only: a = m + 1);
//   a = 256 copies the whole source pixel, a = 1 leaves the pixel; otherwise bytes 0 to 2 become
//   (s * a + d * (257 - a)) >> 8 and byte 3 becomes 0.
// - 24 bits: a = m * G / 255 (map only: a = m); a = 0 leaves the pixel, a >= 255 copies the three
//   bytes, otherwise each byte is ((255 - a) * d + a * s) / 255.
// - 16 bits: the global operations use G' = G - 1 (0 becomes 255) and a = m * G' / 255 (map only:
//   a = m); a = 0 leaves the pixel, a = 255 copies it, otherwise k = (255 - a) >> 3 and the pixel is
//   the OR of the three table entries [k][d][s] (5-6-5 looks green up by its upper five bits).
class CAlphaBlitter {
 public:
  explicit CAlphaBlitter(int tier) : m_tier(tier) {}
  virtual ~CAlphaBlitter() = default;
  CAlphaBlitter(const CAlphaBlitter&) = delete;
  CAlphaBlitter& operator=(const CAlphaBlitter&) = delete;

  virtual void Blend32Global(const AlphaRows& rows) const;
  virtual void Blend32(const AlphaRows& rows) const;
  virtual void Blend24Global(const AlphaRows& rows) const;
  virtual void Blend24(const AlphaRows& rows) const;
  virtual void Blend555Global(const AlphaRows& rows) const;
  virtual void Blend555(const AlphaRows& rows) const;
  virtual void Blend565Global(const AlphaRows& rows) const;
  virtual void Blend565(const AlphaRows& rows) const;
  virtual void Blend32GlobalShadow(const AlphaRows& rows) const;
  virtual void Blend32Shadow(const AlphaRows& rows) const;
  virtual void Blend24GlobalShadow(const AlphaRows& rows) const;
  virtual void Blend24Shadow(const AlphaRows& rows) const;
  virtual void Blend555GlobalShadow(const AlphaRows& rows) const;
  virtual void Blend555Shadow(const AlphaRows& rows) const;
  virtual void Blend565GlobalShadow(const AlphaRows& rows) const;
  virtual void Blend565Shadow(const AlphaRows& rows) const;

  // Whether the blitter holds the 32-bit operations (every one here does).
  virtual bool Handles32Bit() const { return true; }

  // Runs operation 1 to 16; false for any other number.
  bool Run(int operation, const AlphaRows& rows) const;
  // 0 plain, 1 to 3 the packed-pixel blitters.
  int Tier() const { return m_tier; }

 private:
  int m_tier;
};

// The blitter of a tier (clamped to 0..3).
const CAlphaBlitter& AlphaBlitterOfTier(int tier);
// The tier a processor level selects: 4 and above 3, 3 gives 2, 1 and 2 give 1, below 1 gives 0.
int AlphaBlitterTierForLevel(int level);

// The process-wide choice. ChooseAlphaBlitter(level): -1 chooses by the processor level, -2 keeps the
// current blitter when there is one (else as -1); a level above the processor's is lowered to it.
void ChooseAlphaBlitter(int level);
// Forgets the choice, so the next ChooseAlphaBlitter(-2) chooses again.
void ForgetAlphaBlitter();
// The chosen blitter, or null when none is chosen.
const CAlphaBlitter* GetAlphaBlitter();
// The level the chosen blitter was chosen for (after lowering), or -1 when none is chosen.
int GetAlphaBlitterLevel();
// The chosen blitter's answer to Handles32Bit (false when none is chosen).
bool AlphaBlitterHandles32Bit();
