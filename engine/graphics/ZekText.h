// The text engine: TrueType fonts through FreeType, laid out in a rectangle and blended into 16-, 24- and
// 32-bit surfaces (or an image's surface), or into an image of the codec library.
//
// What callers may rely on:
// - Fonts come from the info file's "font" blocks, read whole through the archive file source (or from
//   disk for "system" fonts and when there is no source); they are kept by name, with one default font
//   that a null or unknown font name selects. A font that cannot be loaded is logged and skipped.
// - Sizes are in 1/64 pixel (a width of 0 means "as the height"); sizes of 0 or less and above 512 px
//   are refused. Colours are 0x00BBGGRR, alphas 0 (invisible) to 255 (opaque).
// - Texts are UTF-8; one that does not decode is refused. Lines break at CR, LF, CR LF and LF CR.
// - Rectangles are inclusive and normalised when reversed; in measure mode (kTextMeasure) they return the
//   box of the laid-out text and nothing is drawn.
// - An opaque glyph pixel gets exactly the text colour; partial coverage blends with rounding.
// - 8-bit surfaces are refused. A codec-library image is written through its pixel get and set (rows
//   counted from the bottom, the alpha plane left alone) with the same blend and gamma as a surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

class CDibImage;
class CDirSurf;
class CLogFile;
class CRezFileSource;
class CZekImage;
class CZekInfo;
struct FT_FaceRec_;

// The process-wide FreeType library. InitFreeType starts it once (false when FreeType fails);
// DoneFreeType ends it when started. Font loading starts it on demand.
bool InitFreeType();
void DoneFreeType();
bool IsFreeTypeInitialised();

// Layout flags of DrawText.
enum : DWORD {
  kTextTop = 0x1,
  kTextBottom = 0x2,  // neither top nor bottom: centred vertically
  kTextLeft = 0x4,
  kTextRight = 0x8,  // neither left nor right: each line centred
  kTextNoWrap = 0x10,
  kTextWrapOnChars = 0x20,
  kTextMeasure = 0x40,
  kTextHinting = 0x80,
  kTextBaselineTop = 0x100,
  kTextBaselineBottom = 0x200,
  kTextLineMetrics = 0x400,  // vertical extents from the font's lines instead of the glyphs' ink
  kTextClip = 0x800,
  kTextFaceLeftEdge = 0x1000,
  kTextNoAntialias = 0x2000,
};

// Largest size accepted, 512 px in 1/64 pixel.
constexpr long kTextMaxSize26 = 512 * 64;

// Called for every glyph of a drawn run. Before each run the engine fills in the run's values below.
class CZekGlyphListener {
public:
  virtual ~CZekGlyphListener() = default;
  // Before a glyph is drawn: true skips it (no drawing, no advance). May set the per-glyph switches
  // below, which the engine clears before each glyph.
  virtual bool BeforeGlyph(uint32_t codePoint) { return false; }
  // After a glyph was drawn or passed over; the answer is not used.
  virtual bool AfterGlyph(uint32_t codePoint) { return false; }

  // Run values.
  CDirSurf* m_pSurface = nullptr;
  CZekImage* m_pImage = nullptr;
  CDibImage* m_pDibImage = nullptr;
  const uint32_t* m_pText = nullptr;  // the run's code points
  int m_nTextLength = 0;
  long m_nPenX = 0;  // the pen of the glyph BeforeGlyph is given (the run's start before it), 1/64 pixel
  long m_nPenY = 0;  // baseline in 1/64 pixel
  long m_nWidth26 = 0;
  long m_nHeight26 = 0;
  COLORREF m_colour = 0;
  int m_nAlpha = 0;
  DWORD m_nFlags = 0;
  int m_nExtraAdvance = 0;
  RECT m_clip{0, 0, 0, 0};
  int m_nGlyphCount = 0;
  RECT m_measured{0, 0, 0, 0};

  // Per-glyph switches.
  bool m_bNewColour = false;
  COLORREF m_newColour = 0;
  bool m_bNewAlpha = false;
  int m_nNewAlpha = 0;
  bool m_bSkipDrawing = false;  // the glyph advances but is not drawn
};

// One loaded face with its gamma curve.
class CZekFont {
public:
  CZekFont() = default;
  ~CZekFont();
  CZekFont(const CZekFont&) = delete;
  CZekFont& operator=(const CZekFont&) = delete;

  // gamma is the info value × 0.001.
  void BuildGammaTable(double gamma);

  bool m_bLoaded = false;
  FT_FaceRec_* m_pFace = nullptr;
  double m_gamma = 3.0;
  uint8_t m_gammaTable[256] = {};
  CLogFile* m_pLog = nullptr;
  CZekGlyphListener* m_pListener = nullptr;
  unsigned m_nLibraryGeneration = 0;  // which start of FreeType opened the face
};

struct CZekFontEntry {
  std::unique_ptr<CZekFont> font;
  std::vector<char> name;       // terminated
  std::vector<uint8_t> data;    // the whole font file; FreeType reads it for as long as the face lives
  bool wrapOnChars = false;
  const char* GetName() const { return name.data(); }
};

class CZekText {
public:
  CZekText() = default;
  virtual ~CZekText();
  CZekText(const CZekText&) = delete;
  CZekText& operator=(const CZekText&) = delete;

  // Refused when already initialised. Keeps the info file and the file source (either may be null) and
  // the fonts folder (a "\" is appended when it ends in neither "\" nor "/"); with loadFonts loads the
  // default fonts first and then the others.
  bool Init(CZekInfo* infoFile, CRezFileSource* fileSource, const char* fontsFolder, bool loadFonts);
  void Term();
  bool IsInitialised() const { return m_bInitialised; }

  // One pass over the "font" blocks: those whose "default" equals loadDefaultFonts. False only when the
  // info file has no "font" type.
  bool LoadFontsFromInfoFile(bool loadDefaultFonts);
  // Loads one font file and appends it to the list; null on failure. A gamma of 0 or less counts as 3000.
  CZekFontEntry* LoadFont(const char* file, const char* name, bool system, int index, bool fromDisk,
                          bool wrapOnChars, int gamma);
  // First font of that name (ignoring case), or null.
  CZekFontEntry* FindFont(const char* name) const;
  CZekFontEntry* GetDefaultFont() const { return m_pDefault; }
  int GetFontCount() const { return static_cast<int>(m_fonts.size()); }

  virtual bool DrawText(CZekImage* image, CDirSurf* surface, const char* text, LONG& left, LONG& top, LONG& right,
                        LONG& bottom, const char* fontName, long width26, long height26, COLORREF colour, int alpha,
                        int shadowDx, int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing,
                        DWORD flags, int extraAdvance);
  // The same drawing into an image of the codec library; rectangles count from its top row.
  bool DrawText(CDibImage* image, const char* text, LONG& left, LONG& top, LONG& right, LONG& bottom,
                const char* fontName, long width26, long height26, COLORREF colour, int alpha, int shadowDx,
                int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance);
  // The "val" of the "text" block whose "id" is key, drawn as DrawText draws it; false when absent.
  bool DrawTextByKey(CZekImage* image, CDirSurf* surface, const char* key, LONG& left, LONG& top, LONG& right,
                     LONG& bottom, const char* fontName, long width26, long height26, COLORREF colour, int alpha,
                     int shadowDx, int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing,
                     DWORD flags, int extraAdvance);
  // On the named font (false when not found), or on every font for a null name; null removes it.
  bool SetGlyphListener(CZekGlyphListener* listener, const char* fontName);

  void SetLogFile(CLogFile* log) { m_pLog = log; }
  CZekInfo* GetInfoFile() const { return m_pInfo; }
  const char* GetFontsFolder() const { return m_fontsFolder.data(); }
  // Lines of the last layout, and whether one of them did not fit the width.
  int GetLineCount() const { return m_nLines; }
  bool GetOverflow() const { return m_bOverflow; }

private:
  struct Glyph;
  struct Line {
    int start;
    int end;
  };
  // One of the targets (or none in measure mode).
  bool DrawTextInto(CZekImage* image, CDirSurf* surface, CDibImage* dibImage, const char* text, LONG& left, LONG& top,
                    LONG& right, LONG& bottom, const char* fontName, long width26, long height26, COLORREF colour,
                    int alpha, int shadowDx, int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing,
                    DWORD flags, int extraAdvance);
  bool ReadFontData(const char* path, bool fromArchive, std::vector<uint8_t>* data);
  void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  std::vector<std::unique_ptr<CZekFontEntry>> m_fonts;
  CZekInfo* m_pInfo = nullptr;
  CRezFileSource* m_pSource = nullptr;
  CZekFontEntry* m_pDefault = nullptr;
  std::vector<char> m_fontsFolder = std::vector<char>(1, 0);
  bool m_bInitialised = false;
  int m_nLines = 0;
  bool m_bOverflow = false;
  CLogFile* m_pLog = nullptr;
};
