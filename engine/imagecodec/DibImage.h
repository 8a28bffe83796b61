// CDibImage: the in-memory image of the codec library.
//
// One image holds a device-independent bitmap (40-byte header, optional palette, bottom-up pixel rows
// padded to 4 bytes), an optional alpha plane, an optional selection mask and an information block
// shared by the decoders and transforms. Row 0 of the bits is the bottom line of the picture; y
// coordinates count from it. Depths are 1, 4, 8 or 24 bits; images below 24 bits carry a palette of
// 2, 16 or 256 entries.
//
// Nothing throws. A failing operation returns false or null and leaves its reason in the 256-character
// last-error text, which the next failure overwrites. A failed decode leaves the image as it was
// (only the last-error text changes). A ghost is a shallow view of another image's buffers: it owns
// nothing, cannot be destroyed, re-created or decoded into, and must not outlive the image it views.
// No function here calls the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibFile.h"
#include "engine/imagecodec/DibGeometry.h"

#define DIBIMAGE_VERSION "DibImage 6.0.0"
// Largest pixel block that Create accepts: the padded row size x height, in bytes. Every decoder and
// transform makes its picture through Create, so none allocates or clears more.
#define DIBIMAGE_MAX_MEMORY 268435456u

// Format type numbers (dwType).
enum : uint32_t {
  DIB_FORMAT_UNKNOWN = 0,
  DIB_FORMAT_BMP = 1,
  DIB_FORMAT_GIF = 2,
  DIB_FORMAT_JPG = 3,
  DIB_FORMAT_PNG = 4,
  DIB_FORMAT_ICO = 5,
  DIB_FORMAT_TGA = 7,
  DIB_FORMAT_PCX = 8,
  DIB_FORMAT_WBMP = 9,
  DIB_FORMAT_WMF = 10,
  DIB_FORMAT_JP2 = 11,
  DIB_FORMAT_PGX = 13,
  DIB_FORMAT_PNM = 14,
  DIB_FORMAT_RAS = 15,
};
// Number of per-format option words (dwCodecOpt).
constexpr int DIB_FORMAT_COUNT = 14;

// Windows bitmap information header layout (40 bytes, little-endian fields).
struct DibInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(DibInfoHeader) == 40, "bitmap header must be 40 bytes");

// One colour: blue, green, red, reserved (alpha where an operation says so).
struct DibRgbQuad {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};
static_assert(sizeof(DibRgbQuad) == 4, "colour entry must be 4 bytes");

struct DibRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CDibImage;

struct DibImageInfo {
  uint32_t dwEffWidth;  // bytes per padded row
  uint8_t* pImage;      // first pixel row inside pDib
  CDibImage* pGhost;    // the image this one views, when it is a ghost
  CDibImage* pParent;   // owning image of a layer
  uint32_t dwType;
  char szLastError[256];
  int32_t nProgress;
  int32_t nEscape;  // non-zero: stop; -1: decoders stop after the header with only the size
  int32_t nBkgndIndex;
  DibRgbQuad nBkgndColor;
  float fQuality;
  uint8_t nJpegScale;
  int32_t nFrame;
  int32_t nNumFrames;
  uint32_t dwFrameDelay;
  int32_t xDPI;
  int32_t yDPI;
  DibRect rSelectionBox;
  uint8_t nAlphaMax;
  bool bAlphaPaletteEnabled;
  bool bEnabled;
  int32_t xOffset;
  int32_t yOffset;
  uint32_t dwCodecOpt[DIB_FORMAT_COUNT];
  DibRgbQuad last_c;  // nearest-colour cache: colour, index and validity
  uint8_t last_c_index;
  bool last_c_isvalid;
  int32_t nNumLayers;
  uint32_t dwFlags;
  uint8_t dispmeth;
  bool bGetAllFrames;
  bool bLittleEndianHost;
};

class CDibImage {
public:
  explicit CDibImage(uint32_t imagetype = 0);
  CDibImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imagetype = 0);
  CDibImage(const CDibImage& src, bool copypixels, bool copyselection, bool copyalpha);
  CDibImage(const uint8_t* buffer, uint32_t size, uint32_t imagetype);
  virtual ~CDibImage();
  CDibImage(const CDibImage&) = delete;
  CDibImage& operator=(const CDibImage&) = delete;

  bool Destroy();
  bool DestroyFrames();

  // --- creation and buffers -------------------------------------------------------------------------
  // Allocates a new bitmap (pixels not cleared, palette zeroed, alpha and selection dropped); returns
  // the block or null (image empty afterwards, reason in the last error). bpp is raised to 1, 4, 8
  // or 24.
  void* Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imagetype = 0);
  // True when Create would accept this size under DIBIMAGE_MAX_MEMORY (bpp raised as Create does): the
  // rows padded to 4 bytes times the height, computed in 64 bits.
  static bool FitsMemoryLimit(uint64_t width, uint64_t height, uint32_t bpp);
  // Start of row `row` of the bits (0 = bottom line); null without bits or for a row not below the
  // height.
  uint8_t* GetBits(int32_t row = 0) const;
  uint32_t GetSize() const;
  bool IsInside(int32_t x, int32_t y) const;
  void Clear(uint8_t value = 0);

  // --- copying -----------------------------------------------------------------------------------------
  void Copy(const CDibImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
  // Takes the source's options and attributes while this image has no bits. This image's own
  // structural pointers (ghost, parent, pixel start) and its owned arrays are never taken over.
  void CopyInfo(const CDibImage& src);
  bool Transfer(CDibImage& from, bool transferFrames = true);
  void Ghost(const CDibImage* src);

  // --- accessors ---------------------------------------------------------------------------------------
  void* GetDIB() const { return pDib; }
  uint32_t GetWidth() const { return static_cast<uint32_t>(head.biWidth); }
  uint32_t GetHeight() const { return static_cast<uint32_t>(head.biHeight); }
  uint32_t GetEffWidth() const { return info.dwEffWidth; }
  uint32_t GetNumColors() const { return head.biClrUsed; }
  uint16_t GetBpp() const { return head.biBitCount; }
  uint32_t GetType() const { return info.dwType; }
  bool SetType(uint32_t type);
  bool IsValid() const { return pDib != nullptr; }
  const char* GetLastError() const { return info.szLastError; }
  uint32_t GetJpegQuality() const { return static_cast<uint32_t>(info.fQuality + 0.5f); }
  void SetJpegQuality(float quality) { info.fQuality = quality; }
  uint8_t GetJpegScale() const { return info.nJpegScale; }
  void SetJpegScale(uint8_t scale) { info.nJpegScale = scale; }
  void SetEscape(int32_t value) { info.nEscape = value; }
  int32_t GetEscape() const { return info.nEscape; }
  void SetDisposalMethod(uint8_t dm) { info.dispmeth = dm; }
  void SetRetreiveAllFrames(bool flag) { info.bGetAllFrames = flag; }
  void SetFrame(int32_t frame) { info.nFrame = frame; }
  int32_t GetFrame() const { return info.nFrame; }
  int32_t GetNumFrames() const { return info.nNumFrames; }
  int32_t GetXDPI() const { return info.xDPI; }
  int32_t GetYDPI() const { return info.yDPI; }
  void SetXDPI(int32_t dpi);
  void SetYDPI(int32_t dpi);
  uint32_t GetCodecOption(uint32_t imagetype = 0) const;
  bool SetCodecOption(uint32_t opt, uint32_t imagetype = 0);
  static uint32_t GetTypeIndexFromId(uint32_t id);
  const DibInfoHeader& GetHeader() const { return head; }
  const DibImageInfo& GetInfo() const { return info; }
  bool IsGhost() const { return info.pGhost != nullptr; }

  // Byte order for the decoders: unchanged on a little-endian host.
  uint16_t ntohs(uint16_t word) const;
  uint32_t ntohl(uint32_t dword) const;
  void bihtoh(DibInfoHeader* bih) const;

  // --- decoding ----------------------------------------------------------------------------------------
  // type 0 tries every available decoder in a fixed order; another known type runs only its decoder.
  bool Decode(CDibFile* hFile, uint32_t imagetype);
  bool Decode(const uint8_t* buffer, uint32_t size, uint32_t imagetype);

  // --- pixels (coordinates from the bottom-left; Blind* operations check nothing) ------------------
  bool IsIndexed() const { return head.biClrUsed != 0; }
  uint8_t GetPixelIndex(int32_t x, int32_t y) const;
  uint8_t BlindGetPixelIndex(int32_t x, int32_t y) const;
  void SetPixelIndex(int32_t x, int32_t y, uint8_t i);
  void BlindSetPixelIndex(int32_t x, int32_t y, uint8_t i);
  DibRgbQuad GetPixelColor(int32_t x, int32_t y, bool bGetAlpha = true) const;
  DibRgbQuad BlindGetPixelColor(int32_t x, int32_t y, bool bGetAlpha = true) const;
  void SetPixelColor(int32_t x, int32_t y, DibRgbQuad c, bool bSetAlpha = false);
  void SetPixelColor(int32_t x, int32_t y, uint32_t cr);
  void BlindSetPixelColor(int32_t x, int32_t y, DibRgbQuad c, bool bSetAlpha = false);
  uint8_t* BlindGetPixelPointer(int32_t x, int32_t y);
  void RGBtoBGR(uint8_t* buffer, int32_t length) const;
  static DibRgbQuad RGBtoRGBQUAD(uint32_t cr);

  // --- palette -----------------------------------------------------------------------------------------
  DibRgbQuad* GetPalette() const;
  uint32_t GetPaletteSize() const { return head.biClrUsed * 4; }
  DibRgbQuad GetPaletteColor(uint8_t idx) const;
  void SetPaletteColor(uint8_t idx, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha = 0);
  void SetPaletteColor(uint8_t idx, DibRgbQuad c);
  void SetPalette(const DibRgbQuad* pPal, uint32_t nColors = 256);
  void SetPalette(const uint8_t* rgbTriples, uint32_t nColors);
  void SetPalette(uint32_t n, const uint8_t* r, const uint8_t* g = nullptr, const uint8_t* b = nullptr);
  void SetGrayPalette();
  bool IsGrayScale() const;
  void SetClrImportant(uint32_t ncolors = 0);
  uint8_t GetNearestIndex(DibRgbQuad c);
  bool AlphaPaletteIsValid() const;
  int32_t GetTransIndex() const { return info.nBkgndIndex; }
  void SetTransIndex(int32_t idx);
  DibRgbQuad GetTransColor() const;
  void SetTransColor(DibRgbQuad rgb);

  // --- alpha plane (width x height bytes, rows bottom-up, 255 opaque) ------------------------------
  bool AlphaIsValid() const { return pAlpha != nullptr; }
  bool AlphaCreate();
  void AlphaDelete();
  void AlphaInvert();
  bool AlphaCopy(const CDibImage& from);
  bool AlphaSet(const CDibImage& from);
  void AlphaSet(int32_t x, int32_t y, uint8_t level);
  uint8_t AlphaGet(int32_t x, int32_t y) const;
  uint8_t* AlphaGetPointer(int32_t x = 0, int32_t y = 0) const;
  uint8_t BlindAlphaGet(int32_t x, int32_t y) const;
  bool AlphaFlip();
  bool AlphaMirror();

  // --- selection mask (width x height bytes, non-zero = inside) ----------------------------------
  bool SelectionIsValid() const { return pSelection != nullptr; }
  bool SelectionCreate();
  bool SelectionDelete();
  bool SelectionIsInside(int32_t x, int32_t y) const;
  bool SelectionCopy(const CDibImage& from);
  void SelectionSet(int32_t x, int32_t y, uint8_t level);
  uint8_t BlindSelectionGet(int32_t x, int32_t y) const;
  bool SelectionFlip();
  bool SelectionMirror();
  const DibRect& GetSelectionBox() const { return info.rSelectionBox; }

  // --- sampling at sub-pixel positions (method numbers in DibGeometry.h) ----------------------------
  // Maps a point outside the image by wrap, repeat or mirror; other methods and inside points stay.
  void OverflowCoordinates(int32_t& x, int32_t& y, int ofMethod) const;
  void OverflowCoordinates(float& x, float& y, int ofMethod) const;
  // The pixel at (x, y), or what the overflow method puts there; a null replacement means white with
  // alpha 0.
  DibRgbQuad GetPixelColorWithOverflow(int32_t x, int32_t y, int ofMethod = OM_BACKGROUND,
                                       const DibRgbQuad* rplColor = nullptr) const;
  // Kernel sums are divided by the sum of their weights, so a flat image samples to its own colour.
  DibRgbQuad GetPixelColorInterpolated(float x, float y, int inMethod = IM_BILINEAR,
                                       int ofMethod = OM_BACKGROUND,
                                       const DibRgbQuad* rplColor = nullptr) const;
  // The average colour of a w x h area centred at (xc, yc).
  DibRgbQuad GetAreaColorInterpolated(float xc, float yc, float w, float h, int inMethod,
                                      int ofMethod = OM_BACKGROUND,
                                      const DibRgbQuad* rplColor = nullptr) const;
  static float KernelBSpline(float x);
  static float KernelCubic(float t);
  static float KernelGeneralizedCubic(float t, float a = -1.0f);
  static float KernelLanczosSinc(float t, float r = 6.0f);
  static float KernelBox(float x);
  static float KernelHermite(float x);
  static float KernelHamming(float x);
  static float KernelSinc(float x);
  static float KernelBlackman(float x);
  static float KernelBessel(float x);
  static float KernelGaussian(float x);
  static float KernelQuadratic(float x);
  static float KernelMitchell(float x);
  static float KernelCatmullRom(float x);
  static float KernelHanning(float x);
  static float KernelPower(float x, float a = 2.0f);

  // --- transforms (all false without bits; size and depth changes leave the image as it was when
  // the new image cannot be created) ----------------------------------------------------------------
  bool IncreaseBpp(uint32_t nbit);
  bool GrayScale();
  bool Flip(bool bFlipSelection = true, bool bFlipAlpha = true);
  bool Mirror(bool bMirrorSelection = true, bool bMirrorAlpha = true);
  bool RotateLeft(CDibImage* iDst = nullptr);
  bool RotateRight(CDibImage* iDst = nullptr);
  bool Rotate180(CDibImage* iDst = nullptr);
  // Angle in degrees, positive turning clockwise on screen.
  bool Rotate2(float angle, int inMethod = IM_BILINEAR, int ofMethod = OM_BACKGROUND,
               const DibRgbQuad* replColor = nullptr, CDibImage* iDst = nullptr,
               bool bOptimizeRightAngles = true, bool bKeepOriginalSize = false);
  bool Negative();
  bool Resample2(int32_t newx, int32_t newy, int inMethod = IM_BICUBIC2, int ofMethod = OM_REPEAT,
                 CDibImage* iDst = nullptr, bool disableAveraging = false);
  bool Light(int32_t brightness, int32_t contrast = 0);
  bool Gamma(float gamma);
  // Maps every channel through a table of 256 bytes (the selected pixels in the box, when there is a
  // selection; the box is clamped to the image).
  bool Lut(const uint8_t* pLut);

protected:
  void SetDefaults(uint32_t imagetype);
  void SetLastError(const char* message);
  // A bare header for decoders that stop after it (escape -1): width, height and type only.
  void SetHeaderOnly(uint32_t width, uint32_t height, uint32_t imagetype);

  void* pDib;
  DibInfoHeader head;
  DibImageInfo info;
  uint8_t* pSelection;
  uint8_t* pAlpha;
  CDibImage** ppLayers;
  CDibImage** ppFrames;

private:
  // Lengths of the owned layer and frame arrays; the counts in `info` are attributes that a decoder
  // may set without building an array.
  int32_t m_nLayerArray;
  int32_t m_nFrameArray;
};
