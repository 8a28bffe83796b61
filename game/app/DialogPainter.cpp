/*
 * Paints the dialog runner's view into a caller's 0x00RRGGBB pixel buffer. Each Draw builds a
 * fresh 24-bit Canvas, fills it with the face colour, and walks the controls in their order. Each
 * kind is drawn with the Canvas primitives and a TextPainter that writes through m_text, using the
 * font that BuiltinFontSource serves from the program's own FONT resources. An open drop-down's
 * items are painted after every control, and the canvas is then copied out top row first. LoadFont
 * makes one attempt and remembers whether FreeType was already running, and m_edit carries the
 * caret of the last edit drawn from one Draw to the next.
 */
#include "game/app/DialogPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/RezFileSource.h"
#include "engine/imagecodec/DibImage.h"
#include "platform/Win32Resource.h"

namespace {

// kTextHeight26 holds the text height in 1/64 pixel, 13 * 64 = 832 for 13-pixel text; kBlinkMs is
// the caret period handed to the edit field.
constexpr const char* kFontResource = "DIALOGFONT";
constexpr const char* kFontName = "DialogFont";
constexpr int kFontGamma = 1800;
constexpr long kTextHeight26 = 13 * 64;
constexpr uint32_t kBlinkMs = 250;

// Colours 0xRRGGBB.
constexpr uint32_t kFace = 0xF0F0F0;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kFrameDark = 0xA0A0A0;
constexpr uint32_t kFrameLight = 0xFFFFFF;
constexpr uint32_t kBoxEdge = 0x333333;
constexpr uint32_t kBoxFill = 0xFFFFFF;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonPressed = 0xCCE4F7;
constexpr uint32_t kButtonEdge = 0xADADAD;
constexpr uint32_t kAccent = 0x0078D7;
constexpr uint32_t kEditEdge = 0x7A7A7A;
constexpr uint32_t kGreyText = 0x8C8C8C;
// Labels at least this many pixels tall are drawn wrapped from the top, while shorter ones stay on
// one line centred on their rectangle.
constexpr int kWrappedLabelHeight = 34;
constexpr uint32_t kChosenFill = 0xCCE8FF;

// Serves the built-in font to the text engine, which reads fonts through a file source.
class BuiltinFontSource : public CRezFileSource {
public:
  // foundName and foundSize are always cleared. With data null, only the resource's full length is
  // reported. Otherwise at most *size bytes are copied (a negative *size means no limit), and
  // *data is malloc'd when it is null. Example: a 5000-byte resource with *size 1024 copies 1024;
  // with *size -1 it copies 5000.
  bool Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) override {
    if (foundName) *foundName = nullptr;
    if (foundSize) *foundSize = 0;
    if (!path || !size) return false;
    // A null module searches the executable's own resources, of type FONT, under the requested
    // name.
    HRSRC found = FindResourceA(nullptr, path, "FONT");
    const void* bytes = found ? LockResource(LoadResource(nullptr, found)) : nullptr;
    const DWORD length = found ? SizeofResource(nullptr, found) : 0;
    // The length must fit the int32_t sizes of the interface, so an empty resource, a missing one,
    // or one of 2 GiB or more fails.
    if (!bytes || length == 0 || length > 0x7FFFFFFF) return false;
    int32_t count = static_cast<int32_t>(length);
    if (*size >= 0 && *size < count) count = *size;
    if (!data) {
      *size = static_cast<int32_t>(length);
      return true;
    }
    if (!*data) {
      *data = std::malloc(static_cast<size_t>(count));
      if (!*data) return false;
    }
    std::memcpy(*data, bytes, static_cast<size_t>(count));
    *size = count;
    return true;
  }
};

// A single source serves every painter; its address goes to the text engine's Init, so it has to
// live as long as the program.
BuiltinFontSource g_fontSource;

// Turns 0xRRGGBB into a COLORREF (0x00BBGGRR) by swapping red and blue: kAccent 0x0078D7 becomes
// 0xD77800.
COLORREF ToColorRef(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// A 24-bit image of the codec library addressed from its top row.
class Canvas {
public:
  Canvas(int width, int height) : m_width(width), m_height(height) {
    m_image.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24);
  }
  bool IsValid() const { return m_image.IsValid(); }
  CDibImage* Image() { return &m_image; }

  void Pixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // The DIB stores rows bottom-up and each pixel as blue, green, red, so row y from the top is
    // row m_height-1-y, and the low byte of 0xRRGGBB goes first.
    uint8_t* p = m_image.GetBits(m_height - 1 - y) + static_cast<size_t>(x) * 3;
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
  }
  // Right and bottom exclusive.
  void Fill(int left, int top, int right, int bottom, uint32_t rgb) {
    // The range is clamped to the canvas, and an empty or inverted rectangle draws nothing.
    for (int y = std::max(0, top); y < std::min(bottom, m_height); ++y)
      for (int x = std::max(0, left); x < std::min(right, m_width); ++x) Pixel(x, y, rgb);
  }
  // Ring t is inset by t on every side and made of four one-pixel edges. Frame(0, 0, 10, 5) paints
  // rows 0 and 4 and columns 0 and 9, and thickness 2 adds the ring one pixel inside.
  void Frame(int left, int top, int right, int bottom, uint32_t rgb, int thickness = 1) {
    for (int t = 0; t < thickness; ++t) {
      Fill(left + t, top + t, right - t, top + t + 1, rgb);
      Fill(left + t, bottom - t - 1, right - t, bottom - t, rgb);
      Fill(left + t, top + t, left + t + 1, bottom - t, rgb);
      Fill(right - t - 1, top + t, right - t, bottom - t, rgb);
    }
  }
  // Every other pixel, as a system dialog marks the focus.
  void DottedFrame(int left, int top, int right, int bottom, uint32_t rgb) {
    for (int x = left; x < right; x += 2) {
      Pixel(x, top, rgb);
      Pixel(x, bottom - 1, rgb);
    }
    for (int y = top; y < bottom; y += 2) {
      Pixel(left, y, rgb);
      Pixel(right - 1, y, rgb);
    }
  }
  // pitch counts uint32_t pixels, so the buffer needs room for m_height rows of pitch each. The
  // bytes are reassembled into 0x00RRGGBB.
  void CopyTo(uint32_t* pixels, int pitch) const {
    for (int y = 0; y < m_height; ++y) {
      const uint8_t* p = m_image.GetBits(m_height - 1 - y);
      uint32_t* out = pixels + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < m_width; ++x, p += 3) out[x] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
  }

private:
  CDibImage m_image;
  int m_width;
  int m_height;
};

}  // namespace

// Example: "&Save && Quit" gives "Save & Quit". A lone trailing '&' is dropped, null text gives an
// empty string, and the output is cut to size-1 characters.
void CDialogPainter::StripMnemonics(const char* text, char* out, int size) {
  if (!out || size < 1) return;
  int n = 0;
  for (const char* p = text ? text : ""; *p && n < size - 1; ++p) {
    if (*p == '&') {
      if (p[1] != '&') continue;
      ++p;
    }
    out[n++] = *p;
  }
  out[n] = 0;
}

CDialogPainter::~CDialogPainter() {
  // The painter is withdrawn first, so the runner stops calling back into an object being
  // destroyed. The text engine then ends before FreeType does.
  Remove();
  m_text.Term();
  // The start-up options run before the game starts FreeType: leave it as it was found.
  if (m_bStartedFreeType) DoneFreeType();
}

bool CDialogPainter::LoadFont() {
  // A font that failed is not retried: every later call returns the first result.
  if (m_bFontTried) return m_bFontLoaded;
  m_bFontTried = true;
  // This is checked before the text engine is set up here, so that the destructor ends FreeType
  // only when it was down at this point.
  m_bStartedFreeType = !IsFreeTypeInitialised();
  if (!m_text.IsInitialised()) m_text.Init(nullptr, &g_fontSource, "", false);
  m_bFontLoaded = m_text.LoadFont(kFontResource, kFontName, false, 0, false, false, kFontGamma) != nullptr;
  return m_bFontLoaded;
}

bool CDialogPainter::Install() {
  bool font = LoadFont();
  // The painter is registered even without the font, and dialogs are then drawn without texts; the
  // result reports only the font.
  PlatformSetDialogPainter(&CDialogPainter::PaintCallback, this);
  m_bInstalled = true;
  return font;
}

void CDialogPainter::Remove() {
  // A painter that never installed leaves the runner's registration as it is.
  if (!m_bInstalled) return;
  PlatformSetDialogPainter(nullptr, nullptr);
  m_bInstalled = false;
}

void CDialogPainter::PaintCallback(const PlatformDialogView& view, uint32_t* pixels, int pitch, void* user) {
  // user is the this that Install registered.
  static_cast<CDialogPainter*>(user)->Draw(view, pixels, pitch);
}

namespace {

struct TextPainter {
  CZekText* text;
  bool fontLoaded;
  Canvas* canvas;

  // Draws the text in the rectangle (right and bottom exclusive), left-aligned or centred, vertically
  // centred; returns the width it takes (0 without the font).
  int Draw(const char* utf8, RECT r, bool centred, uint32_t rgb, bool measureOnly = false, bool wrap = false) {
    if (!fontLoaded || !utf8 || !utf8[0]) return 0;
    // The engine's rectangle is inclusive, so the exclusive right and bottom edges move in by one.
    LONG left = r.left, top = r.top, right = r.right - 1, bottom = r.bottom - 1;
    // Centred text leaves out kTextLeft, and wrap trades the single unwrapped line for
    // top-anchored wrapping.
    DWORD flags = kTextLineMetrics | kTextClip | (centred ? 0 : static_cast<DWORD>(kTextLeft)) | (wrap ? kTextTop : kTextNoWrap);
    if (measureOnly) flags |= kTextMeasure;
    if (!text->DrawText(canvas->Image(), utf8, left, top, right, bottom, kFontName, 0, kTextHeight26,
                        ToColorRef(rgb), 255, 0, 0, 0, 0, 0, flags, 0))
      return 0;
    // When measuring, the width is read back from left and right after the call, inclusively,
    // hence the +1.
    return measureOnly ? static_cast<int>(right - left + 1) : 0;
  }
};

// A 13x13 cell is centred on (6, 6). Pixels within 5.6 are filled, those up to 6.6 form the ring,
// and a checked box adds a dot within 2.9. The corner (0, 0) lies 8.49 away and keeps the face
// colour; (0, 6) lies 6 away and is ring.
void DrawRadio(Canvas* c, int x, int y, bool checked) {
  const double centre = 6.0;
  for (int dy = 0; dy < 13; ++dy) {
    for (int dx = 0; dx < 13; ++dx) {
      double d = std::hypot(dx - centre, dy - centre);
      if (d <= 5.6) c->Pixel(x + dx, y + dy, kBoxFill);
      else if (d <= 6.6) c->Pixel(x + dx, y + dy, kBoxEdge);
      if (checked && d <= 2.9) c->Pixel(x + dx, y + dy, kBoxEdge);
    }
  }
}

void DrawCheck(Canvas* c, int x, int y, bool checked) {
  c->Fill(x, y, x + 13, y + 13, kBoxFill);
  c->Frame(x, y, x + 13, y + 13, kBoxEdge);
  if (!checked) return;
  // A tick two pixels thick: down from (3, 6) to (5, 8), then up to (9, 3).
  for (int i = 0; i <= 2; ++i) c->Fill(x + 3 + i, y + 6 + i, x + 4 + i, y + 8 + i, kBoxEdge);
  for (int i = 0; i <= 4; ++i) c->Fill(x + 5 + i, y + 7 - i, x + 6 + i, y + 9 - i, kBoxEdge);
}

}  // namespace

void CDialogPainter::Draw(const PlatformDialogView& view, uint32_t* pixels, int pitch) {
  if (!pixels || view.width < 1 || view.height < 1) return;
  // A new canvas is made each time, so nothing from the previous picture carries over.
  Canvas canvas(view.width, view.height);
  if (!canvas.IsValid()) return;
  canvas.Fill(0, 0, view.width, view.height, kFace);
  TextPainter text{&m_text, LoadFont(), &canvas};
  // Labels are truncated by StripMnemonics to this buffer, the edit field's text size.
  char label[CEditField::kTextSize];

  const PlatformDialogControlView* openList = nullptr;
  for (int i = 0; i < view.controlCount; ++i) {
    const PlatformDialogControlView& v = view.controls[i];
    const RECT& r = v.rect;
    // The vertical centre used to place boxes and the arrow: for a top of 10 and a bottom of 30 it
    // is 20, and the 13-pixel box spans rows 14 to 26.
    const int midY = static_cast<int>((r.top + r.bottom) / 2);
    const uint32_t ink = v.disabled ? kGreyText : kText;
    StripMnemonics(v.text, label, sizeof label);
    switch (v.kind) {
      case kDialogGroup: {
        // An etched frame whose caption interrupts its top edge.
        const int top = static_cast<int>(r.top) + 7;
        canvas.Frame(r.left + 1, top + 1, r.right, r.bottom, kFrameLight);
        canvas.Frame(r.left, top, r.right - 1, r.bottom - 1, kFrameDark);
        RECT caption{r.left + 8, r.top, r.right - 8, r.top + 15};
        int width = text.Draw(label, caption, false, kText, true);
        // Two pixels of face on each side of the measured caption break the frame line. A width of
        // 0 (no font) leaves the line whole.
        if (width > 0) canvas.Fill(caption.left - 2, caption.top, caption.left + width + 2, caption.bottom, kFace);
        text.Draw(label, caption, false, kText);
        break;
      }
      case kDialogLabel:
        // A label with room for two lines or more wraps its text from the top.
        text.Draw(label, r, false, ink, false, r.bottom - r.top >= kWrappedLabelHeight);
        break;
      case kDialogCheck:
      case kDialogRadio: {
        if (v.kind == kDialogCheck) DrawCheck(&canvas, r.left, midY - 6, v.checked);
        else DrawRadio(&canvas, r.left, midY - 6, v.checked);
        // The text starts 19 pixels right of the box: 13 for the box and 6 of gap.
        RECT t{r.left + 19, r.top, r.right, r.bottom};
        text.Draw(label, t, false, ink);
        if (v.focused) {
          // The focus frame is at least 8 pixels wide, even when the label is empty or there is no
          // font to measure it.
          int width = text.Draw(label, t, false, kText, true);
          canvas.DottedFrame(t.left - 2, midY - 9, t.left + std::max(width, 8) + 2, midY + 10, kText);
        }
        break;
      }
      case kDialogButton: {
        canvas.Fill(r.left, r.top, r.right, r.bottom, v.pressed ? kButtonPressed : kButtonFace);
        // A default button gets a two-pixel accent frame, and a focused one that is not default
        // gets a single accent line.
        canvas.Frame(r.left, r.top, r.right, r.bottom, (v.isDefault || v.focused) ? kAccent : kButtonEdge,
                     v.isDefault ? 2 : 1);
        text.Draw(label, r, true, ink);
        if (v.focused) canvas.DottedFrame(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3, kText);
        break;
      }
      case kDialogList: {
        // A closed drop-down: the chosen text and an arrow box; its open items are drawn last, on top.
        canvas.Fill(r.left, r.top, r.right, r.bottom, v.disabled ? kFace : kBoxFill);
        canvas.Frame(r.left, r.top, r.right, r.bottom, v.focused ? kAccent : kEditEdge);
        const int arrowLeft = static_cast<int>(r.right) - 18;
        canvas.Fill(arrowLeft, r.top + 1, r.right - 1, r.bottom - 1, kButtonFace);
        // Four rows, each two pixels narrower (8, 6, 4 and 2 wide) and one lower, draw a downward
        // triangle in the 18-pixel arrow box.
        for (int row = 0; row < 4; ++row)
          canvas.Fill(arrowLeft + 5 + row, midY - 2 + row, arrowLeft + 13 - row, midY - 1 + row, ink);
        RECT t{r.left + 4, r.top, arrowLeft - 2, r.bottom};
        // The raw list text is drawn here, not the stripped label, so ampersands stay as they are.
        text.Draw(v.text, t, false, ink);
        // When more than one list is open, the last one in control order is the one expanded.
        if (v.open) openList = &v;
        break;
      }
      case kDialogEdit: {
        canvas.Fill(r.left, r.top, r.right, r.bottom, kBoxFill);
        canvas.Frame(r.left, r.top, r.right, r.bottom, v.focused ? kAccent : kEditEdge);
        // The edit field keeps the caret: typing restarts it visible, then it blinks with its period.
        if (m_edit.Id != static_cast<uint32_t>(v.id) || std::strcmp(m_edit.GetText(), v.text ? v.text : "") != 0) {
          m_edit.Init(static_cast<uint32_t>(v.id), static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top),
                      CEditField::kTextSize - 1, kBlinkMs);
          for (const char* p = v.text ? v.text : ""; *p; ++p) m_edit.AddChar(*p);
        }
        m_edit.Focused = v.focused ? 1 : 0;
        m_edit.Update();
        RECT t{r.left + 4, r.top, r.right - 3, r.bottom};
        text.Draw(m_edit.GetDisplayText(), t, false, kText);
        break;
      }
      default:
        break;
    }
  }
  if (openList != nullptr) {
    for (int item = 0; item < openList->itemCount; ++item) {
      RECT row{};
      // Items for which the runner gives no row rectangle are skipped.
      if (!PlatformDialogListItemRect(openList->rect, openList->itemCount, view.height, item, &row)) continue;
      // The chosen item is the one whose text equals the list's current text.
      const bool chosen = openList->text != nullptr && std::strcmp(openList->text, openList->items[item]) == 0;
      canvas.Fill(row.left, row.top, row.right, row.bottom, chosen ? kChosenFill : kBoxFill);
      RECT t{row.left + 4, row.top, row.right - 2, row.bottom};
      text.Draw(openList->items[item], t, false, kText);
    }
    RECT first{}, last{};
    int lastItem = openList->itemCount - 1;
    // The search steps back to the last item that has a row, so the frame closes under the last
    // visible item; when item 0 has no row, no frame is drawn.
    while (lastItem > 0 && !PlatformDialogListItemRect(openList->rect, openList->itemCount, view.height, lastItem, &last))
      --lastItem;
    if (PlatformDialogListItemRect(openList->rect, openList->itemCount, view.height, 0, &first) &&
        PlatformDialogListItemRect(openList->rect, openList->itemCount, view.height, lastItem, &last))
      canvas.Frame(first.left, first.top, first.right, last.bottom, kBoxEdge);
  }
  canvas.CopyTo(pixels, pitch);
}
